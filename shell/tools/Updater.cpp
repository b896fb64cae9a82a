/*
 * Brings a local program file in line with the copy a configured source publishes, judging by
 * SHA-256 digest and not by version number. RefreshUpdater drives the run: the local configuration
 * fills the members that name the source, fetch reads the source's description through them, and
 * the same fetch then brings the program file for install to put in place. ReadLocalConfiguration
 * has to run first, since fetch depends on the ServerType, ServerPath and AdresaWS it sets.
 * Failures travel as exceptions from RaiseError, and RefreshUpdaterQuietly is where they stop.
 */
#include "shell/tools/Updater.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include "framework/data/QivError.h"
#include "platform/net/HttpClient.h"

namespace pv {

namespace {

QDomDocument readUpdaterXml(const QByteArray& content, const QString& what)
{
    QDomDocument doc;
    if (!doc.setContent(content))
        RaiseError(QStringLiteral("Fisierul %1 nu este un XML valid").arg(what));
    return doc;
}

// Accepts either separator, since a share may be written with backslashes. The final slash matters
// for URLs too: "a.xml" resolved against "/upd" gives "/a.xml", against "/upd/" it gives
// "/upd/a.xml".
QString withPathSeparator(const QString& path)
{
    return path.endsWith(u'/') || path.endsWith(u'\\') ? path : path + u'/';
}

// A SHA-256 digest is 32 bytes, so 64 hex digits. An unset value is empty and already fails on its
// length.
bool isSha256Hex(const QString& text)
{
    if (text.size() != 64)
        return false;
    for (QChar c : text)
        if (!c.isDigit() && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F'))
            return false;
    return true;
}

} // namespace

TDataModule1::TDataModule1(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule1"));
    Folder = QCoreApplication::applicationDirPath();
    // A default QSettings takes its place from the application's organisation and name, so these
    // must be set before a module is created.
    const QSettings settings;
    TransferPassword = settings.value(QStringLiteral("Updater/Password")).toString();
    // Lower case because toHex() yields lower-case digits and the digests are compared as plain
    // strings.
    ExpectedSha256 = settings.value(QStringLiteral("Updater/Sha256")).toString().trimmed().toLower();
    const qint64 limit = settings.value(QStringLiteral("Updater/MaxBytes")).toLongLong();
    // An absent, unreadable, zero or negative setting leaves the default limit standing.
    if (limit > 0)
        MaxDownloadBytes = limit;
}

// Hashes the file in blocks of 16384 bytes, so its size does not decide the memory used. A file
// that cannot be opened gives an empty string, which equals no real digest; RefreshUpdater
// therefore treats a missing program as one to be replaced.
QString TDataModule1::FileSha256Hex(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (!f.atEnd())
        hash.addData(f.read(16384));
    return QString::fromLatin1(hash.result().toHex());
}

QString TDataModule1::TimestampText(const QDateTime& when)
{
    // Year, month and day with their zeros; the time parts without padding.
    const QTime t = when.time();
    // A time of 09:07:03.045 adds "97345" after the eight digits of the date.
    return when.date().toString(QStringLiteral("yyyyMMdd")) + QString::number(t.hour()) + QString::number(t.minute())
        + QString::number(t.second()) + QString::number(t.msec());
}

// Fills the members that describe the application and its source. Missing attributes, or a missing
// Server element, leave empty strings and raise nothing here; an empty ServerType is refused later
// by fetch.
void TDataModule1::ReadLocalConfiguration()
{
    const QString file = QDir(Folder).filePath(QStringLiteral("Configuration.xml"));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Nu s-a putut deschide fisierul de configurare ") + file + u'!');
    const QDomDocument doc = readUpdaterXml(f.readAll(), file);
    const QDomElement root = doc.documentElement();
    ApplicationName = root.attribute(QStringLiteral("Name"));
    CheckVersion = root.attribute(QStringLiteral("CheckVersion")) == QLatin1String("1");
    const QDomElement server = root.firstChildElement(QStringLiteral("Server"));
    // Upper-cased because fetch compares with "FILE" and "WS" exactly.
    ServerType = server.attribute(QStringLiteral("Type")).toUpper();
    ServerPath = server.attribute(QStringLiteral("Path"));
    AdresaWS = server.attribute(QStringLiteral("AdresaWS"));
    UserName = server.attribute(QStringLiteral("UserName"));
    // A Password attribute of the file is deliberately not read: the
    // transfer password is a setting.
}

// Returns the whole content found at a path below the source, from the file share or over HTTP
// according to ServerType. It never returns a partial result as a sign of failure: an unreadable
// file, a size over the limit or a failed request raises an error.
QByteArray TDataModule1::fetch(const QString& relative)
{
    if (ServerType == QLatin1String("FILE")) {
        const QString file = withPathSeparator(ServerPath) + relative;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            RaiseError(QStringLiteral("Nu s-a putut deschide fisierul de configurare ") + file
                       + QStringLiteral("!\r Mesajul este : ") + f.errorString());
        if (f.size() > MaxDownloadBytes)
            RaiseError(QStringLiteral("Fisierul %1 depaseste %2 octeti").arg(file).arg(MaxDownloadBytes));
        // The read has its own bound, so a file that grows after the size check still cannot fill
        // the memory.
        return f.read(MaxDownloadBytes + 1);
    }
    if (ServerType == QLatin1String("WS")) {
        const QUrl base(withPathSeparator(AdresaWS));
        net::HttpRequest request;
        // Resolving lets an absolute address in `relative` replace the base altogether, which is
        // why scheme, host and port are compared before the password is attached.
        request.url = base.resolved(QUrl(relative));
        // The password goes to the configured server only.
        if (request.url.scheme() != base.scheme() || request.url.host() != base.host()
            || request.url.port() != base.port())
            RaiseError(QStringLiteral("Adresa %1 nu este a sursei de actualizare").arg(relative));
        request.userName = UserName;
        request.password = TransferPassword;
        // The comparison above covers the first address only; this extends the same limit to
        // redirects.
        request.sameOriginOnly = true;
        request.maxBytes = MaxDownloadBytes;
        const net::HttpResult result = net::httpGet(request);
        if (!result.ok)
            RaiseError(result.error);
        return result.body;
    }
    // Any other type, an empty one included, ends here. There is no return after it, so RaiseError
    // must not come back.
    RaiseError(QStringLiteral("Sursa de actualizare %1 nu este permisa").arg(ServerType));
}

// Returns the entry of the first child element whose Name equals ApplicationName, case included.
// With no match the entry stays empty, and its empty Version tells RefreshUpdater to stop.
UpdaterServerEntry TDataModule1::ReadServerConfiguration()
{
    const QByteArray content = fetch(QStringLiteral("ServerConfiguration.xml"));
    QDir(Folder).mkpath(QStringLiteral("Temp"));
    // The copy on disk is a by-product: the parsing below works on the bytes in memory, so failing
    // to write it does not end the run. QSaveFile replaces an earlier copy only on commit.
    QSaveFile copy(QDir(Folder).filePath(QStringLiteral("Temp/ServerConfiguration.xml")));
    if (copy.open(QIODevice::WriteOnly)) {
        copy.write(content);
        copy.commit();
    }
    const QDomDocument doc = readUpdaterXml(content, QStringLiteral("ServerConfiguration.xml"));
    UpdaterServerEntry entry;
    for (QDomElement app = doc.documentElement().firstChildElement(); !app.isNull();
         app = app.nextSiblingElement()) {
        if (app.attribute(QStringLiteral("Name")) != ApplicationName)
            continue;
        const QDomElement exe = app.firstChildElement(QStringLiteral("Exe"));
        entry.Version = exe.attribute(QStringLiteral("Version"));
        entry.Mandatory = exe.attribute(QStringLiteral("Mandatory"));
        entry.VersionFormat = exe.attribute(QStringLiteral("VersionFormat"));
        entry.Path = exe.attribute(QStringLiteral("Path"));
        break;
    }
    return entry;
}

// Works in three moves: write the new file under a ".new" name, rename the old one away, rename
// the new one into place. Each failed rename removes the ".new" file before the error is raised.
void TDataModule1::install(const QByteArray& content, bool keepOldCopy)
{
    const QDir dir(Folder);
    const QString target = dir.filePath(UpdaterFileName());
    // The new copy is written completely beside the old one first, so that
    // a failure leaves the old one where it was.
    const QString incoming = target + QStringLiteral(".new");
    {
        // The inner scope closes the file before it is renamed; Windows refuses to rename a file
        // that is still open this way.
        QFile f(incoming);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
            RaiseError(QStringLiteral("Nu s-a putut scrie %1").arg(incoming));
    }
    // A newly created file has no execute permission on Unix-like systems.
    QFile::setPermissions(incoming, QFile::permissions(incoming) | QFile::ExeOwner | QFile::ExeUser);
    QString old;
    if (QFileInfo::exists(target)) {
        old = dir.filePath(QStringLiteral("QUP") + TimestampText(QDateTime::currentDateTime())
                           + QStringLiteral(".exe"));
        // Owner write permission clears the read-only attribute on Windows, which would otherwise
        // block the later removal.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        if (!QFile::rename(target, old)) {
            QFile::remove(incoming);
            RaiseError(QStringLiteral("Nu s-a putut redenumi %1").arg(target));
        }
    }
    // QFile::rename does not overwrite an existing file, so the old program must have left this
    // name first.
    if (!QFile::rename(incoming, target)) {
        QFile::remove(incoming);
        // Puts the former program back under its own name. `old` is empty on a first installation,
        // when there is nothing to restore.
        if (!old.isEmpty())
            QFile::rename(old, target);
        RaiseError(QStringLiteral("Nu s-a putut inlocui %1").arg(target));
    }
    if (!old.isEmpty() && !keepOldCopy)
        QFile::remove(old);
}

void TDataModule1::RefreshUpdater()
{
    ReadLocalConfiguration();
    const UpdaterServerEntry entry = ReadServerConfiguration();
    if (entry.Version.isEmpty())
        return; // the source does not know this application
    if (ServerType != QLatin1String("FILE") && ServerType != QLatin1String("WS"))
        return;
    // The version names a folder of the source, nothing outside it: letters,
    // digits, '.', '_' and '-' only, so that no separator, escape ("%2e%2e",
    // "%2f"), query or fragment reaches the path, and never "..".
    static const QRegularExpression folderName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]*$"));
    // "2.1" passes; ".2" fails because the first character may not be a dot, and "2..1" passes the
    // pattern but fails the second test.
    if (!folderName.match(entry.Version).hasMatch() || entry.Version.contains(QLatin1String("..")))
        RaiseError(QStringLiteral("Versiunea publicata nu este un nume de folder: %1").arg(entry.Version));
    // Tested before the local file is hashed, so that a missing or mistyped setting is reported as
    // such and not as a mismatch after a download.
    if (!isSha256Hex(ExpectedSha256))
        RaiseError(QStringLiteral("Amprenta SHA-256 asteptata a programului de actualizare nu este setata "
                                  "(Updater/Sha256)"));
    const QString local = QDir(Folder).filePath(UpdaterFileName());
    // The usual end of a run: the local program already has the expected digest, and nothing is
    // downloaded.
    if (FileSha256Hex(local) == ExpectedSha256)
        return;
    // For version "2.1" the path is "2.1/Copy/QUP.exe".
    const QByteArray content = fetch(withPathSeparator(entry.Version) + QStringLiteral("Copy/") + UpdaterFileName());
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
    // The digest is taken from the same bytes in memory that install writes, so the file cannot
    // change at the source between check and use.
    if (digest != ExpectedSha256)
        RaiseError(QStringLiteral("Programul de actualizare primit nu are amprenta asteptata; nu a fost instalat"));
    // The file share's old copy goes once the new one is in place; the
    // web source's stays under its timestamped name.
    install(content, ServerType == QLatin1String("WS"));
}

void RefreshUpdaterQuietly(const QString& folder)
{
    try {
        TDataModule1 module;
        if (!folder.isEmpty())
            module.Folder = folder;
        // Without a configuration file there is no source to ask, so this is a normal end and no
        // error is built.
        if (!QFileInfo::exists(QDir(module.Folder).filePath(QStringLiteral("Configuration.xml"))))
            return;
        module.RefreshUpdater();
    } catch (...) {
    }
}

} // namespace pv

#include "moc_Updater.cpp"
