#include "sales/invoices/MailQueue.h"

#include "platform/db/Connection.h"
#include "platform/net/SmtpClient.h"

namespace pv::sales {

namespace {

QPair<QString, QString> mailSetting(db::Connection& con, const QString& code)
{
    const auto r = con.select(QStringLiteral("select Valoare, ValoareMin from _AppParam where upper(Cod) = :c"),
                              db::params({{QStringLiteral("c"), code}}));
    if (r.isEmpty())
        return {};
    return {r.rows[0][0].toString().trimmed(), r.rows[0][1].toString().trimmed()};
}

} // namespace

MailQueueResult SendQueuedMail(db::Connection& con)
{
    MailQueueResult result;
    net::SmtpServer server;
    const auto host = mailSetting(con, QStringLiteral("EMAIL_SMTP_SERVER"));
    server.host = host.first;
    server.port = host.second.isEmpty() ? 25 : host.second.toInt();
    const auto user = mailSetting(con, QStringLiteral("EMAIL_SMTP_USER"));
    server.userName = user.first;
    server.password = user.second;
    const QString from = mailSetting(con, QStringLiteral("EMAIL_SMTP_FROM")).first;
    if (server.host.isEmpty() || from.isEmpty()) {
        result.failures << QStringLiteral("Nu exista configurat serverul de e-mail (EMAIL_SMTP_SERVER, EMAIL_SMTP_FROM)!");
        return result;
    }
    const auto mails = con.select(QStringLiteral("select IdAlertMail, email, Text, Subject, Attachment, copy_recipients, "
                                                 "blind_copy_recipients from _Alert_Mail where DataTrimitere is null "
                                                 "order by IdAlertMail"));
    for (const auto& r : mails.rows) {
        net::SmtpMessage m;
        m.from = from;
        m.to = net::splitAddresses(r[1].toString());
        m.htmlBody = r[2].toString();
        m.subject = r[3].toString();
        m.attachments = QString(r[4].toString()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        m.cc = net::splitAddresses(r[5].toString());
        m.bcc = net::splitAddresses(r[6].toString());
        const net::SmtpResult sent = net::sendMail(server, m);
        if (!sent.ok) {
            result.failures << r[1].toString() + QStringLiteral(": ") + sent.error;
            continue;
        }
        con.execute(QStringLiteral("update _Alert_Mail set DataTrimitere = getdate() where IdAlertMail = :i"),
                    db::params({{QStringLiteral("i"), r[0]}}));
        ++result.sent;
    }
    return result;
}

} // namespace pv::sales
