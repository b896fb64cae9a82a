#pragma once
// Sends one e-mail by SMTP (RFC 5321) over a plain TCP connection: HELO,
// AUTH LOGIN when a user name is given, MAIL FROM, RCPT TO for every
// recipient, DATA with a MIME message (an HTML body and the files attached
// in base64). The call waits for each answer within a time limit and never
// throws: the result says which step the server refused, with its answer.
//
// Credentials travel only to a server on the loopback address: a plain
// connection elsewhere would show them to the network.

#include <QString>
#include <QStringList>

namespace pv::net {

struct SmtpServer {
    QString host;
    int port = 25;
    QString userName;
    QString password;
    int timeoutMs = 15000;
};

struct SmtpMessage {
    QString from;
    QStringList to, cc, bcc;
    QString subject;
    QString htmlBody;
    QStringList attachments; // file paths
};

struct SmtpResult {
    bool ok = false;
    QString error;
};

// The addresses of a recipient list as the mail rows keep them, split on
// ';' and ',' with the blanks dropped.
QStringList splitAddresses(const QString& list);

SmtpResult sendMail(const SmtpServer& server, const SmtpMessage& message);

} // namespace pv::net
