/*
 * Delivers one message over a blocking SMTP dialogue. sendMail validates the addresses and loads
 * the attachments, then drives a Session through connecting, greeting, optional login, envelope
 * and message data, in that order. Each step sends a line and compares the reply code with the one
 * expected; the first mismatch leaves its reason in the session, and sendMail copies it into the
 * result and closes the connection. The helpers below the class encode headers and bodies for the
 * message.
 */
#include "platform/net/SmtpClient.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUuid>

namespace pv::net {

namespace {

// Holds the socket, the last error and the lines of the last reply. It keeps only a reference to
// the server settings, which must outlive it.
class Session {
public:
    Session(const SmtpServer& s) : m_server(s)
    {
        if (!s.extraCaCertificatesPem.isEmpty()) {
            // The extra authorities go into a copy of the default configuration, so they apply to
            // this socket alone. It has to be set before the connection starts.
            QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
            conf.addCaCertificates(QSslCertificate::fromData(s.extraCaCertificatesPem, QSsl::Pem));
            m_socket.setSslConfiguration(conf);
        }
    }

    bool connect()
    {
        // Port 465 means TLS from the start even when the setting is Automatic.
        const bool tls = m_server.security == SmtpSecurity::Tls || m_server.port == 465;
        if (tls) {
            if (!QSslSocket::supportsSsl()) {
                m_error = QStringLiteral("Criptarea TLS nu este disponibila pe acest calculator");
                return false;
            }
            m_socket.connectToHostEncrypted(m_server.host, quint16(m_server.port));
        } else {
            m_socket.connectToHost(m_server.host, quint16(m_server.port));
        }
        if (!m_socket.waitForConnected(m_server.timeoutMs)) {
            m_error = QStringLiteral("Serverul de e-mail %1:%2 nu raspunde: %3")
                          .arg(m_server.host)
                          .arg(m_server.port)
                          .arg(m_socket.errorString());
            return false;
        }
        // The handshake has to finish before the greeting is read, as the server sends its 220
        // line inside the encrypted channel.
        if (tls && !waitEncrypted())
            return false;
        // The server speaks first in SMTP, so nothing is sent before this reply.
        return expect(220, QStringLiteral("conectare"));
    }

    // EHLO, and HELO when the server does not know EHLO; then STARTTLS
    // whenever offered on a plain connection, and EHLO again over TLS (the
    // capabilities read before the upgrade are not to be trusted).
    bool greet()
    {
        if (!command("EHLO porvento", 250, QStringLiteral("EHLO"))) {
            // After HELO there are no capabilities, so no STARTTLS is tried and the connection
            // stays as it was opened.
            m_capabilities.clear();
            return command("HELO porvento", 250, QStringLiteral("HELO"));
        }
        // The first reply line is the server's greeting, not a capability. The list is copied
        // because the next reply overwrites m_lines.
        m_capabilities = m_lines.mid(1);
        if (m_socket.isEncrypted() || !offers("STARTTLS"))
            return true;
        if (!QSslSocket::supportsSsl()) {
            m_error = QStringLiteral("Criptarea TLS nu este disponibila pe acest calculator");
            return false;
        }
        if (!command("STARTTLS", 220, QStringLiteral("STARTTLS")))
            return false;
        // Anything the server sent after its answer would be read as if it
        // came over TLS (a known injection); a sound server sends nothing.
        if (m_socket.bytesAvailable() > 0) {
            m_error = QStringLiteral("STARTTLS: serverul a trimis date inaintea criptarii");
            return false;
        }
        m_socket.startClientEncryption();
        if (!waitEncrypted() || !command("EHLO porvento", 250, QStringLiteral("EHLO")))
            return false;
        m_capabilities = m_lines.mid(1);
        return true;
    }

    bool encrypted() const { return m_socket.isEncrypted(); }
    // Looks at the address actually connected to, not at the configured host name.
    bool onLoopback() const { return m_socket.peerAddress().isLoopback(); }

    // Sends a command (nothing when empty) and reads the answer: its code
    // must be `code`.
    bool command(const QByteArray& line, int code, const QString& step)
    {
        if (!line.isEmpty()) {
            // write only queues the bytes; the loop below pushes them out. The time limit applies
            // to each wait, so a large message may take longer in total as long as it keeps
            // moving.
            m_socket.write(line + "\r\n");
            // A long message goes out in several writes.
            while (m_socket.bytesToWrite() > 0)
                if (!m_socket.waitForBytesWritten(m_server.timeoutMs)) {
                    m_error = QStringLiteral("%1: %2").arg(step, m_socket.errorString());
                    return false;
                }
        }
        return expect(code, step);
    }

    // Reads one whole reply and compares its code exactly. For "250-mail", "250-STARTTLS", "250
    // SIZE 1000" the loop stops at the third line and m_lines holds "mail", "STARTTLS" and "SIZE
    // 1000".
    bool expect(int code, const QString& step)
    {
        // A reply is one or more lines; the last has a blank after its code.
        QByteArray last;
        m_lines.clear();
        for (;;) {
            while (!m_socket.canReadLine()) {
                if (!m_socket.waitForReadyRead(m_server.timeoutMs)) {
                    m_error = QStringLiteral("%1: serverul nu a raspuns (%2)").arg(step, m_socket.errorString());
                    return false;
                }
            }
            last = m_socket.readLine().trimmed();
            m_lines << last.mid(4);
            // A bare code such as "250" also ends the reply, and the size test keeps at(3) inside
            // the line.
            if (last.size() < 4 || last.at(3) != '-')
                break;
        }
        // Text that is no number converts to 0 and so counts as a refusal.
        if (last.left(3).toInt() != code) {
            m_error = QStringLiteral("%1: serverul a refuzat (%2)").arg(step, QString::fromUtf8(last));
            return false;
        }
        return true;
    }

    void quit()
    {
        // Called on failure paths too, where the connection may never have opened. It waits at
        // most a second for the sending and does not read the answer.
        if (m_socket.state() == QAbstractSocket::ConnectedState) {
            m_socket.write("QUIT\r\n");
            m_socket.waitForBytesWritten(1000);
            m_socket.disconnectFromHost();
        }
    }

    QString error() const { return m_error; }
    void setError(const QString& e) { m_error = e; }

private:
    bool offers(const QByteArray& capability) const
    {
        // Only the first word is compared, since a capability may carry parameters, as in "SIZE
        // 1000".
        for (const QByteArray& c : m_capabilities)
            if (c.split(' ').value(0).compare(capability, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    bool waitEncrypted()
    {
        if (m_socket.waitForEncrypted(m_server.timeoutMs))
            return true;
        QStringList why;
        // Certificate problems are listed here. When there are none, as after a timeout or a
        // dropped connection, the socket's own error is used.
        for (const QSslError& e : m_socket.sslHandshakeErrors())
            why << e.errorString();
        if (why.isEmpty())
            why << m_socket.errorString();
        m_error = QStringLiteral("Conexiunea criptata cu serverul de e-mail %1 nu s-a putut stabili: %2")
                      .arg(m_server.host, why.join(QStringLiteral("; ")));
        return false;
    }

    const SmtpServer& m_server;
    QSslSocket m_socket;
    QString m_error;
    QList<QByteArray> m_lines, m_capabilities;
};

QByteArray encodedHeader(const QString& text)
{
    bool ascii = true;
    // Control characters count as not plain, so a line break in a subject is encoded and cannot
    // begin another header line. "é" becomes =?UTF-8?B?w6k=?=.
    for (QChar c : text)
        ascii = ascii && c.unicode() >= 32 && c.unicode() < 127;
    if (ascii)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray wrapped(const QByteArray& base64)
{
    QByteArray out;
    // MIME limits encoded lines to 76 characters: 100 characters give lines of 76 and 24. Every
    // line ends with a line break, so the boundary that follows starts a line of its own.
    for (int i = 0; i < base64.size(); i += 76)
        out += base64.mid(i, 76) + "\r\n";
    return out;
}

// A line of the body that starts with a dot gets another (RFC 5321 4.5.2).
QByteArray dotStuffed(const QByteArray& data)
{
    QByteArray out;
    // Splitting on "\n" leaves any "\r" at the end of its line, so the line endings come back
    // unchanged. The last piece gets no line break, as it had none.
    const QList<QByteArray> lines = data.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray l = lines[i];
        if (l.startsWith('.'))
            l.prepend('.');
        out += l;
        if (i + 1 < lines.size())
            out += '\n';
    }
    return out;
}

} // namespace

QStringList splitAddresses(const QString& list)
{
    QStringList out;
    // Commas become semicolons first, so one split serves both: "a; b,, c" gives "a", "b" and "c".
    for (QString a : QString(list).replace(QLatin1Char(','), QLatin1Char(';')).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        a = a.trimmed();
        if (!a.isEmpty())
            out << a;
    }
    return out;
}

SmtpResult sendMail(const SmtpServer& server, const SmtpMessage& message)
{
    SmtpResult r;
    const QStringList recipients = message.to + message.cc + message.bcc;
    if (recipients.isEmpty()) {
        r.error = QStringLiteral("Mesajul nu are destinatari");
        return r;
    }
    // Addresses are placed between angle brackets in command lines. A line break would end the
    // command and start another, and a bracket would close the address early, so either one
    // refuses the whole message.
    for (const QString& a : recipients + QStringList{message.from})
        if (a.contains(QLatin1Char('\r')) || a.contains(QLatin1Char('\n')) || a.contains(QLatin1Char('<'))
            || a.contains(QLatin1Char('>'))) {
            r.error = QStringLiteral("Adresa \"%1\" nu este valida").arg(a);
            return r;
        }
    // The attachments are read before anything is sent.
    QList<QPair<QString, QByteArray>> files;
    // One unreadable file stops the call before a connection is opened, so no message goes out
    // with an attachment missing.
    for (const QString& path : message.attachments) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            r.error = QStringLiteral("Atasamentul %1 nu se poate citi").arg(path);
            return r;
        }
        files.append({QFileInfo(path).fileName(), f.readAll()});
    }
    Session s(server);
    auto fail = [&] {
        r.error = s.error();
        s.quit();
        return r;
    };
    if (!s.connect() || !s.greet())
        return fail();
    // This can be decided only after the greeting, which is where STARTTLS may have encrypted the
    // connection. Without a user name there is nothing to protect and the mail goes on.
    if (!server.userName.isEmpty() && !s.encrypted() && !s.onLoopback()) {
        s.setError(QStringLiteral("Serverul de e-mail %1 nu ofera o conexiune criptata (STARTTLS): datele de "
                                  "autentificare nu se trimit necriptat")
                       .arg(server.host));
        return fail();
    }
    if (!server.userName.isEmpty()
        && (!s.command("AUTH LOGIN", 334, QStringLiteral("AUTH"))
            || !s.command(server.userName.toUtf8().toBase64(), 334, QStringLiteral("AUTH"))
            || !s.command(server.password.toUtf8().toBase64(), 235, QStringLiteral("AUTH"))))
        return fail();
    if (!s.command("MAIL FROM:<" + message.from.toUtf8() + ">", 250, QStringLiteral("MAIL FROM")))
        return fail();
    // Every recipient has to be accepted. One refusal ends the call before DATA, so nobody
    // receives the message.
    for (const QString& to : recipients)
        if (!s.command("RCPT TO:<" + to.toUtf8() + ">", 250, QStringLiteral("RCPT TO %1").arg(to)))
            return fail();
    // 354 is the go-ahead for the content; the final verdict comes after the closing dot.
    if (!s.command("DATA", 354, QStringLiteral("DATA")))
        return fail();
    // The underscore is not in the base64 alphabet, so no encoded line can be mistaken for this
    // boundary.
    const QByteArray boundary = "=_pv_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray data;
    // Bcc recipients appear only in the RCPT commands and get no header, so the others do not see
    // them.
    data += "From: <" + message.from.toUtf8() + ">\r\n";
    data += "To: " + message.to.join(QStringLiteral(", ")).toUtf8() + "\r\n";
    if (!message.cc.isEmpty())
        data += "Cc: " + message.cc.join(QStringLiteral(", ")).toUtf8() + "\r\n";
    data += "Subject: " + encodedHeader(message.subject) + "\r\n";
    data += "MIME-Version: 1.0\r\n";
    // The empty line ends the message headers; each part below has its own headers and its own
    // empty line.
    data += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    data += "--" + boundary + "\r\nContent-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    data += wrapped(message.htmlBody.toUtf8().toBase64());
    for (const auto& [name, bytes] : files) {
        data += "--" + boundary + "\r\nContent-Type: application/octet-stream; name=\"" + encodedHeader(name)
                + "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + encodedHeader(name)
                + "\"\r\n\r\n";
        data += wrapped(bytes.toBase64());
    }
    // The two trailing hyphens mark the last boundary and close the multipart body.
    data += "--" + boundary + "--";
    // The dot is added after stuffing so that it is not doubled. With the line break that command
    // appends, it forms the lone dot line that ends the data.
    if (!s.command(dotStuffed(data) + "\r\n.", 250, QStringLiteral("DATA")))
        return fail();
    // The message is already accepted here, so a failure while closing does not change the result.
    s.quit();
    r.ok = true;
    return r;
}

} // namespace pv::net
