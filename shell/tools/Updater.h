#pragma once
// Keeps the separate update program (QUP.exe, beside the program) current:
// once after every login the program reads the update configuration
// (Configuration.xml, shared with the update program), asks the configured
// update source for its description of this application and, when the
// source holds a different update program, puts that copy in place of the
// local one.
//
// Nothing is installed whose SHA-256 digest differs from the one the
// installation expects (the setting Updater/Sha256, set by the
// administrator with each release of the update program): a digest the
// source itself publishes beside the file proves nothing, since whoever
// could change the file could change it too. Without that setting nothing
// is installed. The source is the configured file share (Type FILE) or an
// HTTPS address (Type WS: the description and the copies are plain GETs
// under AdresaWS, a redirect followed only within the same scheme, host and
// port); plain FTP is not a channel the program downloads from. A copy
// larger than Updater/MaxBytes (64 MiB by default) is refused. The transfer
// password is a setting (Updater/Password), never read from the
// configuration file, never sent to any server but AdresaWS's and never
// part of a message.
//
// Every failure raises an error; the caller after the login discards it.

#include <QDateTime>
#include <QObject>
#include <QString>

namespace pv {

struct UpdaterServerEntry {
    QString Mandatory;
    QString VersionFormat;
    QString Version;
    QString Path;
};

class TDataModule1 : public QObject {
    Q_OBJECT
public:
    explicit TDataModule1(QObject* parent = nullptr);

    // The folder of Configuration.xml, Temp/ and QUP.exe (the program's
    // folder by default).
    QString Folder;
    // The transfer password (from the settings unless a caller sets it).
    QString TransferPassword;
    // The expected SHA-256 of the update program, lower-case hex (from the
    // settings unless a caller sets it).
    QString ExpectedSha256;
    // The largest copy accepted, in bytes.
    qint64 MaxDownloadBytes = 64 * 1024 * 1024;

    // --- the local configuration, as read
    QString ApplicationName;
    bool CheckVersion = false;
    QString ServerType; // "FILE", "WS" or "FTP" (upper-cased)
    QString ServerPath;
    QString AdresaWS;
    QString UserName;

    void RefreshUpdater();
    void ReadLocalConfiguration();
    UpdaterServerEntry ReadServerConfiguration();

    static QString FileSha256Hex(const QString& fileName);
    static QString TimestampText(const QDateTime& when);

    static QString UpdaterFileName() { return QStringLiteral("QUP.exe"); }

private:
    QByteArray fetch(const QString& relative);
    // Puts `content` (already checked) in place of the local update program;
    // the old copy goes to its timestamped name and is kept or removed.
    void install(const QByteArray& content, bool keepOldCopy);
};

// The refresh after a login: every error is discarded.
void RefreshUpdaterQuietly(const QString& folder);

} // namespace pv
