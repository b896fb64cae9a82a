#pragma once
// The mail layer of the program: sends the mails queued in _Alert_Mail
// (invoices sent by e-mail, alerts) through the SMTP server of the
// settings, and stamps each one sent (DataTrimitere). A mail the server
// refuses stays queued and is reported; the others go on.
//
// Settings (_AppParam): EMAIL_SMTP_SERVER (Valoare: the host, ValoareMin:
// the port, default 25), EMAIL_SMTP_FROM (Valoare: the sender's address),
// EMAIL_SMTP_USER (Valoare: user name, ValoareMin: password; empty: no
// authentication).

#include <QStringList>

namespace pv::db {
class Connection;
}

namespace pv::sales {

struct MailQueueResult {
    int sent = 0;
    QStringList failures; // "recipient: reason"
};

MailQueueResult SendQueuedMail(db::Connection& con);

} // namespace pv::sales
