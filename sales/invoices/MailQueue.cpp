/*
 * Sends the mails waiting in the _Alert_Mail table and keeps the password of the SMTP server
 * sealed in the settings table. SendQueuedMail first gets the server from ReadSmtpServer, and a
 * failure there ends the run before the queue is read. It then takes the rows one by one, checks
 * their attachments, sends and stamps them, so a refused mail does not stop those after it. The
 * sealed password lies in the database and its key in this computer's settings, so reading or
 * storing a password needs both.
 */
#include "sales/invoices/MailQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

#include "framework/data/QivError.h"
#include "platform/db/Connection.h"
#include "platform/db/FileLocks.h"
#include "platform/net/SmtpClient.h"
#include "platform/system/SealedText.h"

namespace pv::sales {

namespace {

// The code must be given in capitals, since only the column is put through upper(). A missing
// setting gives two empty texts, the same as a blank one, so callers need no separate test.
QPair<QString, QString> mailSetting(db::Connection& con, const QString& code)
{
    const auto r = con.select(QStringLiteral("select Valoare, ValoareMin from _AppParam where upper(Cod) = :c"),
                              db::params({{QStringLiteral("c"), code}}));
    if (r.isEmpty())
        return {};
    return {r.rows[0][0].toString().trimmed(), r.rows[0][1].toString().trimmed()};
}

// A setting of this computer (on Linux ~/.config/Porvento/Porvento.conf).
QString computerSetting(const char* name)
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Porvento"),
                             QStringLiteral("Porvento"));
    return settings.value(QString::fromLatin1(name)).toString();
}

// Read again at each call and not kept, and an empty result is what the callers take as no key on
// this computer.
QByteArray passwordKey()
{
    return system::SealKeyFromText(computerSetting(MailPasswordKeySetting));
}

QString noKeyMessage()
{
    return QStringLiteral("Nu exista cheia parolei serverului de e-mail pe acest calculator (setarea %1)!")
        .arg(QString::fromLatin1(MailPasswordKeySetting));
}

// Writes the text as it comes, so the caller must have sealed it or pass an empty one. It is an
// update, so the EMAIL_SMTP_USER row must already exist to take it.
void writePassword(db::Connection& con, const QString& sealed)
{
    con.execute(QStringLiteral("update _AppParam set ValoareMin = :p where upper(Cod) = 'EMAIL_SMTP_USER'"),
                db::params({{QStringLiteral("p"), sealed}}));
}

// The real path of a file named by a queue row, when it is inside the
// attachment folder and not the company's database; empty otherwise.
// `regular` tells whether it is a regular file (a FIFO would hold the
// sending up, a device send what it holds).
QString attachmentInside(const QString& folder, const QString& named, bool& regular)
{
    regular = false;
    // canonicalFilePath resolves links and ".." and gives an empty text for a path that does not
    // exist, so a missing folder or file ends in the refusal below.
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(named.trimmed()).canonicalFilePath();
    // The slash after the folder matters: with /srv/mail as the folder, /srv/mail2/a.pdf would
    // pass a plain prefix test, but does not start with /srv/mail/.
    if (base.isEmpty() || file.isEmpty() || !file.startsWith(base + QLatin1Char('/')) || db::isOpenDatabaseFile(file))
        return {};
    struct stat st;
    // lstat does not follow links, so a link that took the file's place after its path was
    // resolved counts as not regular. A failed call leaves regular false too.
    regular = ::lstat(QFile::encodeName(file).constData(), &st) == 0 && S_ISREG(st.st_mode);
    return file;
}

} // namespace

// The error text is set only when false is returned. Host, port and user name are filled in before
// the password is dealt with, so they are set even then.
bool ReadSmtpServer(db::Connection& con, net::SmtpServer& server, QString& error)
{
    const auto host = mailSetting(con, QStringLiteral("EMAIL_SMTP_SERVER"));
    server.host = host.first;
    // An empty port gives 25, and the text 587 gives 587.
    server.port = host.second.isEmpty() ? 25 : host.second.toInt();
    const auto user = mailSetting(con, QStringLiteral("EMAIL_SMTP_USER"));
    server.userName = user.first;
    server.password.clear();
    const QString stored = user.second;
    // Leaves before the key is asked for, so a server without a stored password can be used on a
    // computer that has no key.
    if (stored.isEmpty())
        return true;
    const QByteArray key = passwordKey();
    if (key.isEmpty()) {
        error = noKeyMessage();
        return false;
    }
    if (!system::IsSealedText(stored)) {
        // Kept in clear by an older version or typed into the table: it
        // leaves the table now.
        writePassword(con, system::SealText(stored, key));
        // The clear text already read serves this call; the next one finds the sealed text and
        // goes through the unsealing below.
        server.password = stored;
        return true;
    }
    const std::optional<QString> plain = system::UnsealText(stored, key);
    // Tests for a missing result and not for an empty text, so a failed unsealing is not mistaken
    // for an empty password.
    if (!plain) {
        error = QStringLiteral("Parola serverului de e-mail nu se poate citi cu cheia acestui calculator (setarea %1)!")
                    .arg(QString::fromLatin1(MailPasswordKeySetting));
        return false;
    }
    server.password = *plain;
    return true;
}

// The key is required even to clear the password. An empty password is stored empty and not
// sealed, because ReadSmtpServer takes an empty text as no password.
void StoreSmtpPassword(db::Connection& con, const QString& password)
{
    const QByteArray key = passwordKey();
    if (key.isEmpty())
        RaiseError(noKeyMessage());
    writePassword(con, password.isEmpty() ? QString() : system::SealText(password, key));
}

MailQueueResult SendQueuedMail(db::Connection& con)
{
    MailQueueResult result;
    net::SmtpServer server;
    const QString from = mailSetting(con, QStringLiteral("EMAIL_SMTP_FROM")).first;
    QString error;
    if (!ReadSmtpServer(con, server, error)) {
        result.failures << error;
        return result;
    }
    if (server.host.isEmpty() || from.isEmpty()) {
        result.failures << QStringLiteral("Nu exista configurat serverul de e-mail (EMAIL_SMTP_SERVER, EMAIL_SMTP_FROM)!");
        return result;
    }
    // When this setting is empty, mails with attachments are refused one by one, while those
    // without still go.
    const QString folder = computerSetting(MailAttachmentFolderSetting).trimmed();
    // The loop reads the columns by position, r[0] for the id up to r[6] for the blind copies, so
    // a change in this list must be matched there.
    const auto mails = con.select(QStringLiteral("select IdAlertMail, email, Text, Subject, Attachment, copy_recipients, "
                                                 "blind_copy_recipients from _Alert_Mail where DataTrimitere is null "
                                                 "order by IdAlertMail"));
    for (const auto& r : mails.rows) {
        net::SmtpMessage m;
        m.from = from;
        m.to = net::splitAddresses(r[1].toString());
        m.htmlBody = r[2].toString();
        m.subject = r[3].toString();
        QString refused;
        for (const QString& named : r[4].toString().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            bool regular = false;
            const QString file = attachmentInside(folder, named, regular);
            if (file.isEmpty()) {
                refused = QStringLiteral("atasamentul %1 nu este in folderul atasamentelor (setarea %2 a acestui "
                                         "calculator)!")
                              .arg(named.trimmed(), QString::fromLatin1(MailAttachmentFolderSetting));
                // One bad attachment holds back the whole mail, so the recipient does not get it
                // with a file missing; the names after it are not checked.
                break;
            }
            if (!regular) {
                refused = QStringLiteral("atasamentul %1 nu este un fisier obisnuit!").arg(named.trimmed());
                break;
            }
            // Attaches the resolved path that was checked, not the name in the row, which could
            // lead elsewhere through a link.
            m.attachments << file;
        }
        if (!refused.isEmpty()) {
            result.failures << r[1].toString() + QStringLiteral(": ") + refused;
            // The row keeps its null DataTrimitere, so the next run takes it up again.
            continue;
        }
        m.cc = net::splitAddresses(r[5].toString());
        m.bcc = net::splitAddresses(r[6].toString());
        const net::SmtpResult sent = net::sendMail(server, m);
        if (!sent.ok) {
            result.failures << r[1].toString() + QStringLiteral(": ") + sent.error;
            continue;
        }
        // The stamp takes the row out of the next run's select, so it must follow a successful
        // send: set earlier, a mail the server refused would be lost from the queue.
        con.execute(QStringLiteral("update _Alert_Mail set DataTrimitere = getdate() where IdAlertMail = :i"),
                    db::params({{QStringLiteral("i"), r[0]}}));
        // Counts after the stamp. Of three queued mails with one refused, the result is sent 2 and
        // one failure.
        ++result.sent;
    }
    return result;
}

} // namespace pv::sales
