#pragma once
// The mail layer of the program: sends the mails queued in _Alert_Mail
// (invoices sent by e-mail, alerts) through the SMTP server of the
// settings, and stamps each one sent (DataTrimitere). A mail the server
// refuses stays queued and is reported; the others go on.
//
// Settings (_AppParam): EMAIL_SMTP_SERVER (Valoare: the host, ValoareMin:
// the port, default 25), EMAIL_SMTP_FROM (Valoare: the sender's address),
// EMAIL_SMTP_USER (Valoare: user name, ValoareMin: the password sealed,
// see SealedText.h; empty: no authentication), EMAIL_ATTACH_PATH
// (ValoareMax: the folder the program writes the mails' attachments to).
//
// The folder the queue sends attachments from is a setting of the
// computer that sends (MailAttachmentFolderSetting), not of the database:
// a user who may change the company's settings or the queue's rows cannot
// widen what leaves the computer. Point it where EMAIL_ATTACH_PATH writes.
//
// The password's key is a setting of the computer that sends (the
// computer's settings, MailPasswordKeySetting), never the database's nor
// the program's: a password found in clear is sealed with it at the first
// sending, and without the key nothing is sent.
//
// A queue row names its attachments; only regular files inside the
// attachment folder go (their real paths, links resolved): a row naming any
// other file of the computer, or a FIFO, socket or device, stays queued and
// is reported.

#include <QString>
#include <QStringList>

namespace pv::db {
class Connection;
}

namespace pv::net {
struct SmtpServer;
}

namespace pv::sales {

// The computer setting that holds the key of the SMTP password (base64 of
// 32 bytes or more).
inline constexpr const char* MailPasswordKeySetting = "Email/CheieParolaSmtp";
// The computer setting that holds the folder the queue's attachments are
// sent from.
inline constexpr const char* MailAttachmentFolderSetting = "Email/FolderAtasamente";

struct MailQueueResult {
    int sent = 0;
    QStringList failures; // "recipient: reason"
};

// The server of the settings, its password unsealed (a clear one is sealed
// in place first). False with the reason when it cannot be had.
bool ReadSmtpServer(db::Connection& con, net::SmtpServer& server, QString& error);
// Stores the SMTP password sealed with this computer's key.
void StoreSmtpPassword(db::Connection& con, const QString& password);

MailQueueResult SendQueuedMail(db::Connection& con);

} // namespace pv::sales
