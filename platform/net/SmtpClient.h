#pragma once
// Sends one e-mail by SMTP (RFC 5321): EHLO, STARTTLS when the server offers
// it (or TLS from the first byte on a TLS port), AUTH LOGIN when a user name
// is given, MAIL FROM, RCPT TO for every recipient, DATA with a MIME message
// (an HTML body and the files attached in base64). The call waits for each
// answer within a time limit and never throws: the result says which step
// the server refused, with its answer.
//
// The encrypted connection checks the server's certificate (the system's
// authorities plus any the caller adds) and its name; a failed check ends
// the call, never falls back to plain text. Credentials go over a plain
// connection only to a server reached on the loopback address: elsewhere
// they would show to the network, so the call stops before AUTH.

#include <QString>
#include <QStringList>

namespace pv::net {

enum class SmtpSecurity {
    // TLS from the first byte on port 465, otherwise STARTTLS whenever the
    // server offers it.
    Automatic,
    // TLS from the first byte whatever the port.
    Tls,
};

struct SmtpServer {
    QString host;
    int port = 25;
    QString userName;
    QString password;
    int timeoutMs = 15000;
    SmtpSecurity security = SmtpSecurity::Automatic;
    // Further certificate authorities to trust (PEM), beside the system's.
    QByteArray extraCaCertificatesPem;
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
