// The SMTP client against a small server of the test: STARTTLS offered means
// the login goes only inside TLS; a TLS port is TLS from the first byte; an
// untrusted certificate ends the call before the login; a server elsewhere
// than the loopback address that offers no encryption never gets the login.

#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkInterface>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

#include <atomic>
#include <thread>

#include "platform/net/SmtpClient.h"

namespace {

// A file that cannot be opened gives an empty array, not an error; SetUp asserts on the
// certificate so that a missing fixture doesn't show up later as a failed handshake.
QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(PV_FIXTURES_DIR "/tls/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SslServer : public QTcpServer {
protected:
    // The stock QTcpServer would make a plain QTcpSocket here. An QSslSocket can start unencrypted
    // and switch to TLS on the same connection, and run() casts the pending connection to that
    // type. The socket is a child of the server and is destroyed with it.
    void incomingConnection(qintptr descriptor) override
    {
        auto* s = new QSslSocket(this);
        s->setSocketDescriptor(descriptor);
        addPendingConnection(s);
    }
};

// Plain never offers STARTTLS, StartTls offers it after EHLO, and Tls encrypts before the
// greeting. StartTlsWithInjection behaves as StartTls but sends one extra unencrypted line
// together with its go-ahead.
enum class Offer { Plain, StartTls, Tls, StartTlsWithInjection };

// One connection's SMTP dialogue; every line the client sent is kept with
// "tls " in front when it came over TLS.
class TestSmtpServer {
public:
    // Returns once the server listens or has failed, so port() is usable straight away. Port 0
    // means "not listening yet", and m_failed ends the wait when no port will come.
    TestSmtpServer(Offer offer, const QHostAddress& address) : m_offer(offer), m_address(address)
    {
        m_thread = std::thread([this] { run(); });
        while (m_port == 0 && !m_failed)
            std::this_thread::yield();
    }
    // Joins even when an ASSERT leaves the test early; destroying a std::thread that is still
    // joinable would terminate the program.
    ~TestSmtpServer() { finish(); }
    // Waits for the dialogue's end: what the server kept is read after it.
    void finish()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    int port() const { return m_port; }
    bool failed() const { return m_failed; }
    QStringList lines() const { return m_lines; }
    QByteArray data() const { return m_data; }

private:
    void run()
    {
        // The server and its socket are created and used on this thread, which has no event loop,
        // so progress comes from the blocking waitFor calls. Their time limits also keep finish()
        // from hanging when a client stalls or never connects.
        SslServer server;
        // No port is given, so the system picks a free one and test runs do not collide on a fixed
        // number.
        if (!server.listen(m_address)) {
            m_failed = true;
            return;
        }
        m_port = server.serverPort();
        if (!server.waitForNewConnection(20000))
            return;
        auto* s = static_cast<QSslSocket*>(server.nextPendingConnection());
        // The certificate and key must be in place before startServerEncryption, whether that
        // comes at once or after STARTTLS.
        s->setLocalCertificate(QSslCertificate(fixture("mail-server-cert.pem"), QSsl::Pem));
        s->setPrivateKey(QSslKey(fixture("mail-server-key.pem"), QSsl::Rsa, QSsl::Pem));
        // Sends one write and waits for it to leave, as no event loop would push it out later. The
        // line end is added here, so a reply of several lines carries only its inner breaks.
        auto say = [s](const QByteArray& line) {
            s->write(line + "\r\n");
            s->flush();
            s->waitForBytesWritten(5000);
        };
        if (m_offer == Offer::Tls) {
            s->startServerEncryption();
            if (!s->waitForEncrypted(10000))
                return;
        }
        say("220 test ESMTP");
        bool inData = false;
        int authStep = 0;
        for (;;) {
            // Buffered lines are checked first: waitForReadyRead waits for new bytes and would
            // stall on a line that has already arrived. A timeout or a closed connection ends the
            // dialogue.
            if (!s->canReadLine() && !s->waitForReadyRead(10000))
                return;
            while (s->canReadLine()) {
                const QByteArray line = s->readLine();
                // Mail content goes to m_data, not m_lines, until a line with a lone dot. This
                // comes before the command checks, so a body line that looks like a command is not
                // answered as one.
                if (inData) {
                    if (line == ".\r\n") {
                        inData = false;
                        say("250 queued");
                    } else {
                        m_data += line;
                    }
                    continue;
                }
                const QByteArray cmd = line.trimmed();
                // The prefix reflects the socket's state when the line is handled, so STARTTLS
                // itself is kept without "tls " and the EHLO after the upgrade has it.
                m_lines << (s->isEncrypted() ? QStringLiteral("tls ") : QString()) + QString::fromLatin1(cmd);
                const bool offerStartTls = m_offer == Offer::StartTls || m_offer == Offer::StartTlsWithInjection;
                // AUTH LOGIN sets step 1; the next line is taken as the user name and moves to 2,
                // the one after as the password and returns to 0. Neither is checked here: the
                // tests compare the recorded lines.
                if (authStep == 1 || authStep == 2) {
                    say(authStep == 1 ? "334 UGFzc3dvcmQ6" : "235 welcome");
                    authStep = authStep == 1 ? 2 : 0;
                } else if (cmd.startsWith("EHLO")) {
                    // AUTH is advertised even before encryption, so a client willing to log in
                    // unencrypted would do so and be caught in m_lines. After the upgrade STARTTLS
                    // is no longer offered.
                    if (offerStartTls && !s->isEncrypted()) {
                        say("250-test greets you");
                        say("250-AUTH LOGIN PLAIN");
                        say("250 STARTTLS");
                    } else {
                        say("250-test greets you");
                        say("250 AUTH LOGIN PLAIN");
                    }
                } else if (cmd == "STARTTLS" && offerStartTls) {
                    // The go-ahead must leave unencrypted, before the handshake starts. The
                    // injected line shares its write, so it reaches the client ahead of any TLS
                    // bytes.
                    say(m_offer == Offer::StartTlsWithInjection ? "220 go ahead\r\n250 injected" : "220 go ahead");
                    s->startServerEncryption();
                    if (!s->waitForEncrypted(10000))
                        return;
                } else if (cmd == "AUTH LOGIN") {
                    authStep = 1;
                    say("334 VXNlcm5hbWU6");
                } else if (cmd.startsWith("MAIL") || cmd.startsWith("RCPT")) {
                    say("250 ok");
                } else if (cmd == "DATA") {
                    inData = true;
                    say("354 go on");
                } else if (cmd == "QUIT") {
                    say("221 bye");
                    // Lets the client close first, for up to two seconds, before leaving run()
                    // destroys the socket.
                    s->waitForDisconnected(2000);
                    return;
                } else {
                    say("502 not here");
                }
            }
        }
    }

    Offer m_offer;
    QHostAddress m_address;
    // Atomic because the constructor polls both of these while the server thread sets them.
    std::atomic<int> m_port{0};
    std::atomic<bool> m_failed{false};
    // Filled by the server thread without a lock, as is m_data; the join in finish() is what makes
    // reading them from the test correct.
    QStringList m_lines;
    QByteArray m_data;
    std::thread m_thread;
};

// The addresses and the subject reappear in the expected dialogue and data, so a change here needs
// the same change there.
pv::net::SmtpMessage message()
{
    pv::net::SmtpMessage m;
    m.from = QStringLiteral("facturi@firma.test");
    m.to = {QStringLiteral("client@client.test")};
    m.subject = QStringLiteral("Factura 12");
    m.htmlBody = QStringLiteral("<p>Factura atasata</p>");
    return m;
}

// Leaves the security setting at its default; the TLS port test sets it itself. Without
// trustTestCertificate the client has no reason to accept the server's certificate.
pv::net::SmtpServer serverAt(const QString& host, int port, bool trustTestCertificate)
{
    pv::net::SmtpServer s;
    s.host = host;
    s.port = port;
    s.userName = QStringLiteral("vanzari");
    s.password = QStringLiteral("Par0la#Mail");
    s.timeoutMs = 10000;
    if (trustTestCertificate)
        s.extraCaCertificatesPem = fixture("mail-server-cert.pem");
    return s;
}

// The base64 forms of the login in serverAt, as AUTH LOGIN carries them; they must change together
// with it, or the checks that the password was not sent would pass for the wrong reason.
const QString UserB64 = QStringLiteral("dmFuemFyaQ==");        // "vanzari"
const QString PasswordB64 = QStringLiteral("UGWgJVbsU04llZl="); // "Par0la#Mail"

class SmtpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS library on this computer";
        ASSERT_FALSE(fixture("mail-server-cert.pem").isEmpty());
    }
};

TEST_F(SmtpClientTest, StartTlsOfferedTheLoginGoesOnlyAfterTheUpgrade)
{
    TestSmtpServer server(Offer::StartTls, QHostAddress::LocalHost);
    ASSERT_FALSE(server.failed());
    const auto r = pv::net::sendMail(serverAt(QStringLiteral("127.0.0.1"), server.port(), true), message());
    server.finish();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The exact list proves the order: one plain EHLO, the upgrade, then a second EHLO inside TLS
    // before the login. The message body is absent because run() keeps it apart.
    EXPECT_EQ(server.lines(), (QStringList{QStringLiteral("EHLO porvento"), QStringLiteral("STARTTLS"),
                                           QStringLiteral("tls EHLO porvento"), QStringLiteral("tls AUTH LOGIN"),
                                           QStringLiteral("tls ") + UserB64, QStringLiteral("tls ") + PasswordB64,
                                           QStringLiteral("tls MAIL FROM:<facturi@firma.test>"),
                                           QStringLiteral("tls RCPT TO:<client@client.test>"), QStringLiteral("tls DATA"),
                                           QStringLiteral("tls QUIT")}));
    EXPECT_TRUE(server.data().contains("Subject: Factura 12"));
}

TEST_F(SmtpClientTest, ATlsPortIsEncryptedFromTheFirstByte)
{
    TestSmtpServer server(Offer::Tls, QHostAddress::LocalHost);
    ASSERT_FALSE(server.failed());
    auto s = serverAt(QStringLiteral("localhost"), server.port(), true);
    s.security = pv::net::SmtpSecurity::Tls;
    const auto r = pv::net::sendMail(s, message());
    server.finish();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(server.lines().isEmpty());
    for (const QString& l : server.lines())
        EXPECT_TRUE(l.startsWith(QStringLiteral("tls "))) << l.toStdString();
    EXPECT_TRUE(server.lines().contains(QStringLiteral("tls ") + PasswordB64));
}

// A certificate the client cannot trust, or bytes slipped in after the
// STARTTLS answer, end the call: no plain fallback, no login.
TEST_F(SmtpClientTest, AFailedUpgradeEndsTheCallBeforeTheLogin)
{
    struct Case {
        Offer offer;
        bool trust;
        const char* error;
    };
    // In the first case only trust is missing. In the second the certificate is trusted, so the
    // injected line is the one thing left that can stop the call.
    for (const Case& c : {Case{Offer::StartTls, false, "Conexiunea criptata cu serverul de e-mail 127.0.0.1 nu s-a putut stabili"},
                          Case{Offer::StartTlsWithInjection, true, "STARTTLS: serverul a trimis date inaintea criptarii"}}) {
        TestSmtpServer server(c.offer, QHostAddress::LocalHost);
        ASSERT_FALSE(server.failed());
        const auto r = pv::net::sendMail(serverAt(QStringLiteral("127.0.0.1"), server.port(), c.trust), message());
        server.finish();
        EXPECT_FALSE(r.ok);
        // Only the start is compared, which leaves room for details after the fixed text.
        EXPECT_TRUE(r.error.startsWith(QString::fromLatin1(c.error))) << r.error.toStdString();
        for (const QString& l : server.lines()) {
            EXPECT_FALSE(l.contains(QStringLiteral("AUTH"))) << l.toStdString();
            EXPECT_FALSE(l.contains(PasswordB64));
        }
    }
}

TEST_F(SmtpClientTest, AServerElsewhereWithoutEncryptionNeverGetsTheLogin)
{
    QHostAddress elsewhere;
    // Takes the first IPv4 address that is neither loopback nor link-local. Connecting to it stays
    // on this computer, yet the client sees a host that is not the loopback.
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal()) {
            elsewhere = a;
            break;
        }
    if (elsewhere.isNull())
        GTEST_SKIP() << "this computer has no address beside the loopback";
    {
        TestSmtpServer server(Offer::Plain, elsewhere);
        ASSERT_FALSE(server.failed());
        const auto r = pv::net::sendMail(serverAt(elsewhere.toString(), server.port(), true), message());
        server.finish();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QStringLiteral("Serverul de e-mail %1 nu ofera o conexiune criptata (STARTTLS): datele de "
                                          "autentificare nu se trimit necriptat")
                               .arg(elsewhere.toString()));
        // The server would have accepted AUTH LOGIN here, so its absence is the client's own
        // decision; QUIT shows that it still ended the session properly.
        EXPECT_EQ(server.lines(), (QStringList{QStringLiteral("EHLO porvento"), QStringLiteral("QUIT")}));
    }
    {
        // Without a login the plain connection carries the mail as before.
        TestSmtpServer server(Offer::Plain, elsewhere);
        auto s = serverAt(elsewhere.toString(), server.port(), true);
        // With the login cleared there is nothing to protect, so the same unencrypted server is
        // now accepted. A new server is needed because each one handles a single connection.
        s.userName.clear();
        s.password.clear();
        const auto r = pv::net::sendMail(s, message());
        server.finish();
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(server.data().contains("Subject: Factura 12"));
    }
}

} // namespace
