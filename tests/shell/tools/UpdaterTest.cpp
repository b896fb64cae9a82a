// The updater refresh against a source served on the loopback address and a
// file-share folder: installed only when the SHA-256 matches the digest the
// installation expects (a digest the source publishes beside the file does
// not count); mismatch, no expected digest, a redirect to another server, a
// copy over the size limit and an unreachable source change nothing; the
// transfer password never reaches a message nor another server.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "platform/net/HttpClient.h"
#include "shell/tools/Updater.h"

namespace pv {
namespace {

// A small HTTP server on 127.0.0.1 serving fixed paths.
class LoopbackSource : public QObject {
public:
    // Both the server and its handlers live in the test's own thread, so a request is answered
    // only while that thread processes events during refresh().
    LoopbackSource()
    {
        // No port is given, so the system picks a free one. Two sources can run side by side, as
        // base() reads the port back afterwards.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting sockets, hence the loop until
            // none is left.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray request = s->readAll();
                    // The second word of "GET /upd/x HTTP/1.1" is the path, kept as it was sent:
                    // escapes such as %2e are not decoded, so the keys of files and redirects must
                    // match it literally.
                    const QByteArray path = request.split(' ').value(1);
                    requests << QString::fromUtf8(path);
                    if (request.contains("Authorization:"))
                        authorised << QString::fromUtf8(path);
                    // Looked up before files, so a path present in both is redirected. The
                    // redirect case below relies on this, as its copy is registered as a file too.
                    if (redirects.contains(QString::fromUtf8(path))) {
                        s->write("HTTP/1.1 302 Found\r\nLocation: " + redirects.value(QString::fromUtf8(path)).toUtf8()
                                 + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                        s->disconnectFromHost();
                        return;
                    }
                    const bool known = files.contains(QString::fromUtf8(path));
                    const QByteArray body = known ? files.value(QString::fromUtf8(path)) : QByteArray("missing");
                    s->write((known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") + QByteArray("Content-Length: ")
                             + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    // Qt sends the bytes still waiting to be written before it closes the
                    // connection, so the answer is not cut short.
                    s->disconnectFromHost();
                });
            }
        });
    }
    // The address ends in /upd/, so every path served under it is registered with that prefix.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/upd/").arg(m_server.serverPort()); }
    QHash<QString, QByteArray> files;
    // Path -> the Location answered with a 302.
    QHash<QString, QString> redirects;
    // Paths in order of arrival, including those answered with a 302 or a 404; a test clears the
    // list to look at one refresh alone.
    QStringList requests;
    QStringList authorised;

private:
    QTcpServer m_server;
};

QString sha256(const QByteArray& data)
{
    // toHex gives 64 lower-case digits.
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QByteArray description(const QString& digest, const QString& version = QStringLiteral("v2"))
{
    // The entry of another program comes first with version 9, so taking the first Exe instead of
    // the one under the right App Name would ask for the wrong folder. Both values are filled by a
    // single arg() call, which does not scan inserted text again: a version like "%2e%2e" arrives
    // unchanged.
    return QStringLiteral("<Configuration><App Name=\"Other\"><Exe Version=\"9\"/></App>"
                          "<App Name=\"Porvento\"><Exe Version=\"%2\" Mandatory=\"0\" UpdaterSha256=\"%1\"/></App>"
                          "</Configuration>")
        .arg(digest, version)
        .toUtf8();
}

class UpdaterTest : public ::testing::Test {
protected:
    void writeFile(const QString& name, const QByteArray& content)
    {
        // WriteOnly empties an existing file, so a second call replaces the content. The file is
        // closed, and its buffer written out, when f goes out of scope.
        QFile f(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray readFile(const QString& name)
    {
        QFile f(QDir(dir.path()).filePath(name));
        // A missing file and an empty one both read as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void configure(const QString& server)
    {
        writeFile(QStringLiteral("Configuration.xml"),
                  QStringLiteral("<Configuration CheckVersion=\"1\" Name=\"Porvento\">%1</Configuration>").arg(server).toUtf8());
    }
    void configureWeb()
    {
        // The password written here differs from the TransferPassword that refresh() sets, so the
        // two can be told apart.
        configure(QStringLiteral("<Server Type=\"WS\" AdresaWS=\"%1\" UserName=\"upd\" Password=\"in-file\"/>")
                      .arg(source.base()));
    }
    QStringList oldCopies() const
    {
        // The 2 is the first digit of the year in the timestamp. It keeps QUP.exe itself out of
        // the list.
        return QDir(dir.path()).entryList({QStringLiteral("QUP2*.exe")}, QDir::Files);
    }
    // Runs the refresh; answers the error text, empty on success.
    QString refresh()
    {
        // A new module for each call: what one refresh leaves for the next is what lies in the
        // folder.
        TDataModule1 m;
        m.Folder = dir.path();
        m.TransferPassword = QStringLiteral("s3cret-pass");
        m.ExpectedSha256 = expected;
        m.MaxDownloadBytes = maxBytes;
        try {
            m.RefreshUpdater();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
    QTemporaryDir dir;
    LoopbackSource source;
    // Must stay declared before expected, whose initialiser hashes it; members are initialised in
    // order of declaration.
    const QByteArray newUpdater = QByteArray("new updater program");
    QString expected = sha256(newUpdater);
    qint64 maxBytes = 1024;
};

TEST_F(UpdaterTest, WebSourceInstallsOnlyWhatMatchesItsDigest)
{
    writeFile(QStringLiteral("QUP.exe"), "old updater");
    configureWeb();
    // The version v2 in this description leads to the folder v2/Copy under the base address, where
    // the next line puts the program.
    source.files.insert(QStringLiteral("/upd/ServerConfiguration.xml"), description(sha256(newUpdater)));
    source.files.insert(QStringLiteral("/upd/v2/Copy/QUP.exe"), newUpdater);
    EXPECT_EQ(refresh(), QString());
    EXPECT_EQ(readFile(QStringLiteral("QUP.exe")), newUpdater);
    // The web source's old copy stays under its timestamped name.
    ASSERT_EQ(oldCopies().size(), 1);
    // The size was asserted just above, as first() must not be called on an empty list.
    EXPECT_EQ(readFile(oldCopies().first()), QByteArray("old updater"));
    // The password is a setting sent as credentials, never the file's.
    EXPECT_TRUE(source.authorised.contains(QStringLiteral("/upd/v2/Copy/QUP.exe")));

    // Now current: nothing more is downloaded.
    source.requests.clear();
    EXPECT_EQ(refresh(), QString());
    // Only the program's path is ruled out; the description may be read again.
    EXPECT_FALSE(source.requests.contains(QStringLiteral("/upd/v2/Copy/QUP.exe")));
    EXPECT_EQ(oldCopies().size(), 1);
}

TEST_F(UpdaterTest, RefusedCopiesChangeNothing)
{
    writeFile(QStringLiteral("QUP.exe"), "old updater");
    configureWeb();
    const QByteArray tampered("tampered program");
    LoopbackSource elsewhere;
    // The other server offers the right program, so following the redirect would end in a
    // successful install and the case would fail.
    elsewhere.files.insert(QStringLiteral("/upd/v2/Copy/QUP.exe"), newUpdater);
    // This is where "../v2" leads from /upd/. The matching program waits there, so the digest
    // alone would not stop that case.
    source.files.insert(QStringLiteral("/v2/Copy/QUP.exe"), newUpdater);
    struct Case {
        const char* name;
        QByteArray description;
        QByteArray copy;           // served as v2/Copy/QUP.exe unless redirected
        QString redirectTo;        // a 302 for the copy
        QString expected;          // the installation's digest
        // The new updater is 19 bytes long, so the case over the limit allows 18 and the others
        // 1024.
        qint64 maxBytes;
    } cases[] = {
        // The source answers the tampered file's own digest: not what the
        // installation expects.
        {"digest published with the file", description(sha256(tampered)), tampered, {}, sha256(newUpdater), 1024},
        {"no expected digest", description(sha256(newUpdater)), newUpdater, {}, QString(), 1024},
        {"expected digest not hex", description(sha256(newUpdater)), newUpdater, {}, QStringLiteral("z").repeated(64), 1024},
        {"version outside the source", description(sha256(newUpdater), QStringLiteral("../v2")), newUpdater, {},
         sha256(newUpdater), 1024},
        {"over the size limit", description(QString()), newUpdater, {}, sha256(newUpdater), newUpdater.size() - 1},
        {"redirect to another server", description(QString()), tampered,
         elsewhere.base().replace(QLatin1String("127.0.0.1"), QLatin1String("localhost")) + QStringLiteral("v2/Copy/QUP.exe"),
         sha256(newUpdater), 1024},
    };
    for (const Case& c : cases) {
        source.files.insert(QStringLiteral("/upd/ServerConfiguration.xml"), c.description);
        source.files.insert(QStringLiteral("/upd/v2/Copy/QUP.exe"), c.copy);
        // Without this a redirect would carry over into the cases after it.
        source.redirects.clear();
        if (!c.redirectTo.isEmpty())
            source.redirects.insert(QStringLiteral("/upd/v2/Copy/QUP.exe"), c.redirectTo);
        // refresh() takes these two from the fixture, so they must be set before it is called.
        expected = c.expected;
        maxBytes = c.maxBytes;
        const QString error = refresh();
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_FALSE(error.contains(QLatin1String("s3cret-pass"))) << c.name;
        EXPECT_EQ(readFile(QStringLiteral("QUP.exe")), QByteArray("old updater")) << c.name;
        // No timestamped copy means that the old program was not even moved aside before the
        // refusal.
        EXPECT_TRUE(oldCopies().isEmpty()) << c.name;
        EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("QUP.exe.new")))) << c.name;
    }
    // The other server never saw a request, so never the password.
    EXPECT_TRUE(elsewhere.requests.isEmpty());
    // A source nobody answers at.
    expected = sha256(newUpdater);
    // Set again so that this step does not depend on which case came last in the table.
    maxBytes = 1024;
    configure(QStringLiteral("<Server Type=\"WS\" AdresaWS=\"http://127.0.0.1:1/upd/\"/>"));
    EXPECT_FALSE(refresh().isEmpty());
    EXPECT_EQ(readFile(QStringLiteral("QUP.exe")), QByteArray("old updater"));
}

// A version with path characters, written plainly or escaped, is no
// folder name: refused before anything is asked of the source, on the web
// and on a file share alike.
TEST_F(UpdaterTest, AVersionWithPathCharactersIsRefusedEscapedOrNot)
{
    writeFile(QStringLiteral("QUP.exe"), "old updater");
    // The right program is served both outside and inside /upd/, so a version such as "../v2" that
    // slipped through would find a matching copy and install it.
    source.files.insert(QStringLiteral("/v2/Copy/QUP.exe"), newUpdater);
    source.files.insert(QStringLiteral("/upd/v2/Copy/QUP.exe"), newUpdater);
    for (const QString& version :
         {QStringLiteral("../v2"), QStringLiteral("..\\v2"), QStringLiteral("%2e%2e/v2"), QStringLiteral("%2E%2E%2Fv2"),
          QStringLiteral("%2e%2e"), QStringLiteral("v2%2f..%2f..%2fv2"), QStringLiteral("/etc"), QStringLiteral("c:v2"),
          QStringLiteral("v2?x=1"), QStringLiteral("v2#x"), QStringLiteral("v 2")}) {
        configureWeb();
        source.files.insert(QStringLiteral("/upd/ServerConfiguration.xml"), description(QString(), version));
        source.requests.clear();
        const QString error = refresh();
        // The text is checked, not just that there is an error, because a plain 404 would fail as
        // well. The Romanian words say that it is not a folder name.
        EXPECT_TRUE(error.contains(QStringLiteral("nu este un nume de folder"))) << version.toStdString() << ": "
                                                                                  << error.toStdString();
        // The version is only known from the description, so that one request has to happen; the
        // exact list shows that nothing followed it.
        EXPECT_EQ(source.requests, QStringList{QStringLiteral("/upd/ServerConfiguration.xml")}) << version.toStdString();
        EXPECT_EQ(readFile(QStringLiteral("QUP.exe")), QByteArray("old updater")) << version.toStdString();
    }
    // A version of letters, digits, dots and dashes is one.
    source.files.insert(QStringLiteral("/upd/ServerConfiguration.xml"), description(QString(), QStringLiteral("v2")));
    // Same files and settings as in the loop, so the refusals above came from the version alone.
    EXPECT_EQ(refresh(), QString());
    EXPECT_EQ(readFile(QStringLiteral("QUP.exe")), newUpdater);
}

TEST_F(UpdaterTest, RedirectWithinTheSourceIsFollowed)
{
    writeFile(QStringLiteral("QUP.exe"), "old updater");
    configureWeb();
    // The description publishes no digest here: the one the installation expects is enough.
    source.files.insert(QStringLiteral("/upd/ServerConfiguration.xml"), description(QString()));
    // The Location is a bare path, so it resolves to the same server and port. The name at the
    // target does not matter, as the program is still installed as QUP.exe.
    source.redirects.insert(QStringLiteral("/upd/v2/Copy/QUP.exe"), QStringLiteral("/upd/store/QUP-2.exe"));
    source.files.insert(QStringLiteral("/upd/store/QUP-2.exe"), newUpdater);
    EXPECT_EQ(refresh(), QString());
    EXPECT_EQ(readFile(QStringLiteral("QUP.exe")), newUpdater);
}

TEST_F(UpdaterTest, FileShareCopiesInAndDropsTheOldCopy)
{
    QTemporaryDir share;
    QDir(share.path()).mkpath(QStringLiteral("v2/Copy"));
    {
        // The inner block closes both files, so their content is on disk before the refresh reads
        // the share.
        QFile f(QDir(share.path()).filePath(QStringLiteral("ServerConfiguration.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(description(sha256(newUpdater)));
        QFile exe(QDir(share.path()).filePath(QStringLiteral("v2/Copy/QUP.exe")));
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
        exe.write(newUpdater);
    }
    // "file" in lower case is the file share too; no local copy yet.
    configure(QStringLiteral("<Server Type=\"file\" Path=\"%1\"/>").arg(share.path()));
    EXPECT_EQ(refresh(), QString());
    EXPECT_EQ(readFile(QStringLiteral("QUP.exe")), newUpdater);
    // A local program with another digest makes the next refresh need the share's copy again.
    writeFile(QStringLiteral("QUP.exe"), "stale");
    // Over the limit, the share's copy is not even read.
    maxBytes = newUpdater.size() - 1;
    EXPECT_FALSE(refresh().isEmpty());
    EXPECT_EQ(readFile(QStringLiteral("QUP.exe")), QByteArray("stale"));
    maxBytes = 1024;
    // The same stale program is replaced once the limit allows the 19 bytes, so the failure before
    // came from the limit.
    EXPECT_EQ(refresh(), QString());
    EXPECT_EQ(readFile(QStringLiteral("QUP.exe")), newUpdater);
    // Unlike the web source, the share leaves no timestamped copy, even though "stale" was
    // replaced.
    EXPECT_TRUE(oldCopies().isEmpty());
}

TEST(UpdaterNamesTest, TimestampAndAllowedAddresses)
{
    // Month and day are padded to two digits, the time parts are not: 2024, 01, 05, then 3, 4, 5
    // and 6 milliseconds give 202401053456.
    EXPECT_EQ(TDataModule1::TimestampText(QDateTime(QDate(2024, 1, 5), QTime(3, 4, 5, 6))),
              QStringLiteral("202401053456"));
    EXPECT_EQ(TDataModule1::TimestampText(QDateTime(QDate(2024, 11, 25), QTime(13, 40, 59, 120))),
              QStringLiteral("20241125134059120"));
    // https is accepted for an outside host, plain http only for the loopback names, with or
    // without a port. Other schemes are refused, even ftp to 127.0.0.1.
    const std::pair<const char*, bool> urls[] = {
        {"https://updates.example.com/x", true}, {"http://127.0.0.1:8080/x", true}, {"http://localhost/x", true},
        {"http://updates.example.com/x", false}, {"ftp://127.0.0.1/x", false},    {"file:///tmp/x", false}};
    for (const auto& [url, allowed] : urls)
        EXPECT_EQ(net::isAllowedUrl(QUrl(QString::fromLatin1(url))), allowed) << url;
}

} // namespace
} // namespace pv
