// An invoice printed to PDF and sent by e-mail: the PDF in the export
// folder and its copy in the mail server's folder, the mail queued with
// its attachment, body and subject, and the queue sent to an SMTP server
// of the test on 127.0.0.1, which gets the PDF; a server that refuses
// leaves the mail queued and says so; a missing setting queues nothing and
// leaves no PDF behind; a batch goes on past a failing invoice.
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include <QSettings>

#include <sys/stat.h>

#include "framework/data/DataModuleServices.h"
#include "platform/net/SmtpClient.h"
#include "platform/system/SealedText.h"
#include "sales/invoices/MailQueue.h"
#include "tests/sales/invoices/InvoiceFixture.h"
#include "tests/support/MenuInput.h"
#include "tests/support/Said.h"

using namespace pv;
using namespace pv::test;

namespace {

// A one-message SMTP server: answers the dialogue and keeps what DATA
// brought; `refuseRecipients` answers RCPT TO with 550.
class TinySmtpServer {
public:
    explicit TinySmtpServer(bool refuseRecipients) : m_refuse(refuseRecipients)
    {
        m_thread = std::thread([this] { run(); });
        while (m_port == 0 && !m_failed)
            std::this_thread::yield();
    }
    ~TinySmtpServer() { m_thread.join(); }
    int port() const { return m_port; }
    QByteArray data() const { return m_data; }
    QStringList commands() const { return m_commands; }

private:
    void run()
    {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost)) {
            m_failed = true;
            return;
        }
        m_port = server.serverPort();
        if (!server.waitForNewConnection(20000))
            return;
        QTcpSocket* s = server.nextPendingConnection();
        auto say = [s](const QByteArray& line) {
            s->write(line + "\r\n");
            s->waitForBytesWritten(5000);
        };
        say("220 test ESMTP");
        bool inData = false;
        for (;;) {
            if (!s->canReadLine() && !s->waitForReadyRead(10000))
                return;
            while (s->canReadLine()) {
                const QByteArray line = s->readLine();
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
                m_commands << QString::fromLatin1(cmd);
                if (cmd.startsWith("HELO") || cmd.startsWith("MAIL"))
                    say("250 ok");
                else if (cmd.startsWith("RCPT"))
                    say(m_refuse ? "550 no such user" : "250 ok");
                else if (cmd == "DATA") {
                    inData = true;
                    say("354 go on");
                } else if (cmd == "QUIT") {
                    say("221 bye");
                    return;
                } else
                    say("500 unknown");
            }
        }
    }

    bool m_refuse;
    std::atomic<int> m_port{0};
    std::atomic<bool> m_failed{false};
    QByteArray m_data;
    QStringList m_commands;
    std::thread m_thread;
};

class InvoiceMailTest : public InvoiceFixture {
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The invoice's report, as the program ships it.
        QDir().mkpath(DataModuleReportFolder());
        QFile::remove(QDir(DataModuleReportFolder()).filePath(QStringLiteral("TFBOFacturaIesireAlte.rpt")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PV_SOURCE_DIR "/app/Rapoarte/TFBOFacturaIesireAlte.rpt"),
                                QDir(DataModuleReportFolder()).filePath(QStringLiteral("TFBOFacturaIesireAlte.rpt"))));
        receive({{InvProduct, 10, 4}});
    }
    void setMailSettings()
    {
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _AppParam (Cod, Valoare, ValoareMin, ValoareMax) values "
                                   "('EMAIL_ATTACH_PATH', null, :copy, :copy), ('EMAIL_PROFILE_CLIENT', 'facturi', null, null), "
                                   "('EMAIL_BODY_CLIENT', '<p>Va trimitem factura pentru: %s</p>', null, null), "
                                   "('EMAIL_SMTP_FROM', 'facturi@firma.test', null, null)"),
                    db::params({{QStringLiteral("copy"), m_server.path()}}));
        // The queue sends from the folder this computer's settings name.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings computer(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Porvento"), QStringLiteral("Porvento"));
        computer.setValue(QString::fromLatin1(sales::MailAttachmentFolderSetting), m_server.path());
        computer.sync();
    }
    int confirmedInvoice()
    {
        auto bo = newDocument();
        pick(*bo, InvProduct, 2);
        confirm(*bo);
        return bo->CurrentIdDocument();
    }
    // One entered on the screen: the client, the line, the comment typed,
    // "Confirmat" ticked, saved.
    int confirmedInvoiceOnScreen(TFFFacturaIesireAlte* f, const QString& comment)
    {
        Said said(MessageButton::No);
        newInvoiceFor(f, QStringLiteral("Client Facturi"));
        addLine(f, InvProduct, QStringLiteral("2"));
        EXPECT_TRUE(Type(f, "edComentariu", comment));
        Tick(f->chkConfirmat());
        ClickAction(f, "acSalveaza");
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        const int id = invoiceOf(f)->CurrentIdDocument();
        EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(id)).toInt(), 1);
        return id;
    }
    // On the invoices' list: the rows of `ids` picked (a click on the
    // first, Ctrl+click on the others), right click, `item` in the menu.
    void runOnList(TFFFacturaIesireAlte* f, const QList<int>& ids, const QString& item)
    {
        if (f->InDetailView)
            ClickAction(f, "acMasterDetail");
        wdg::DBGrid* list = f->DBGrid1();
        int last = -1;
        for (int i = 0; i < ids.size(); ++i) {
            last = ShownRowOf(list, "IdDocument", ids[i]);
            ASSERT_GE(last, 0) << "invoice " << ids[i] << " is not listed";
            QTest::mouseClick(list->viewport(), Qt::LeftButton, i ? Qt::ControlModifier : Qt::KeyboardModifiers(),
                              InsideRow(list, last));
        }
        ASSERT_EQ(f->SelectedInvoices(), ids);
        ChooseInPopup(list->viewport(), InsideRow(list, last), item);
    }
    // The file a run names after the invoice's number.
    QString fileOf(int id)
    {
        return scalar(QStringLiteral("select NumarDocument from _Document where IdDocument = %1").arg(id)).toString().remove(u' ')
               + QStringLiteral(".pdf");
    }
    QTemporaryDir m_export, m_server, m_settings;
};

TEST_P(InvoiceMailTest, AnInvoiceGoesAsPdfToTheQueueAndThroughTheLocalSmtpServer)
{
    setMailSettings();
    const int id = confirmedInvoice();
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    Said said(MessageButton::Yes);
    runOnList(f, {id}, QStringLiteral("Trimite PDF email"));
    EXPECT_EQ(said.lines, (QStringList{QStringLiteral("Doriti trimiterea pe email a facturilor selectate?"),
                                       QStringLiteral("Facturile au fost trimise.")}));
    const QString number = scalar(QStringLiteral("select NumarDocument from _Document where IdDocument = %1").arg(id)).toString();
    const QString name = fileOf(id);
    QFile pdf(QDir(TFFFacturaIesireAlte::ExportFolder()).filePath(name));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << "the blanks left the name";
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    EXPECT_TRUE(QFile::exists(QDir(m_server.path()).filePath(name))) << "copied for the mail server";
    EXPECT_EQ(text(QStringLiteral("select email, Subject, Attachment, profilename, Text from _Alert_Mail")),
              QStringList{QStringLiteral("contabil@client.test|Factura %1|%2/%3|facturi|<p>Va trimitem factura pentru: "
                                         "Cafea boabe - <BR></p>")
                              .arg(number, m_server.path(), name)});

    TinySmtpServer server(false);
    ASSERT_GT(server.port(), 0);
    programConnection().execute(QStringLiteral("insert into _AppParam (Cod, Valoare, ValoareMin) values "
                                               "('EMAIL_SMTP_SERVER', '127.0.0.1', '%1')")
                                    .arg(server.port()));
    const sales::MailQueueResult sent = sales::SendQueuedMail(programConnection());
    EXPECT_EQ(sent.sent, 1);
    EXPECT_TRUE(sent.failures.isEmpty()) << sent.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Alert_Mail where DataTrimitere is not null")).toInt(), 1);
    EXPECT_TRUE(server.commands().contains(QStringLiteral("RCPT TO:<contabil@client.test>")));
    // The PDF travels base64-encoded as an attachment of that name.
    const QByteArray data = server.data();
    EXPECT_TRUE(data.contains(QByteArray("Subject: Factura " + number.toUtf8())));
    EXPECT_TRUE(data.contains(QByteArray("filename=\"" + name.toUtf8() + "\"")));
    pdf.seek(0);
    EXPECT_TRUE(data.contains(pdf.readAll().toBase64().left(76))) << "the PDF's bytes";
}

TEST_P(InvoiceMailTest, ARefusingServerLeavesTheMailQueuedAndAMissingSettingQueuesNothing)
{
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    const int id = confirmedInvoiceOnScreen(f, QStringLiteral("Servicii martie"));
    const QString pdf = QDir(TFFFacturaIesireAlte::ExportFolder()).filePath(fileOf(id));
    QFile::remove(pdf);
    {
        // No attachment folder: a message, no mail and no PDF.
        Said said(MessageButton::Yes);
        runOnList(f, {id}, QStringLiteral("Trimite PDF email"));
        EXPECT_TRUE(said.lines.join(QLatin1Char('\n')).contains(QStringLiteral("Nu exista configurata locatia de copiere a atasamentului!")))
            << said.text();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Alert_Mail")).toInt(), 0);
    EXPECT_FALSE(QFile::exists(pdf));

    setMailSettings();
    {
        // The server's folder cannot take the copy: the error, no mail, and
        // no PDF left claiming one.
        programConnection().execute(QStringLiteral("update _AppParam set ValoareMin = :f where Cod = 'EMAIL_ATTACH_PATH'"),
                                    db::params({{QStringLiteral("f"), QDir(m_export.path()).filePath(QStringLiteral("f.pdf/sub"))}}));
        QFile blocker(QDir(m_export.path()).filePath(QStringLiteral("f.pdf")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Said said(MessageButton::Yes);
        runOnList(f, {id}, QStringLiteral("Trimite PDF email"));
        EXPECT_FALSE(said.lines.contains(QStringLiteral("Facturile au fost trimise."))) << said.text();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Alert_Mail")).toInt(), 0);
        EXPECT_FALSE(QFile::exists(pdf));
        programConnection().execute(QStringLiteral("update _AppParam set ValoareMin = ValoareMax where Cod = 'EMAIL_ATTACH_PATH'"));
    }
    {
        Said said(MessageButton::Yes);
        runOnList(f, {id}, QStringLiteral("Trimite PDF email"));
        EXPECT_TRUE(said.lines.contains(QStringLiteral("Facturile au fost trimise."))) << said.text();
    }
    EXPECT_TRUE(scalar(QStringLiteral("select Text from _Alert_Mail")).toString().contains(QStringLiteral("Servicii martie")))
        << "the comment is the body's list";
    TinySmtpServer server(true);
    programConnection().execute(QStringLiteral("insert into _AppParam (Cod, Valoare, ValoareMin) values "
                                               "('EMAIL_SMTP_SERVER', '127.0.0.1', '%1')")
                                    .arg(server.port()));
    const sales::MailQueueResult sent = sales::SendQueuedMail(programConnection());
    EXPECT_EQ(sent.sent, 0);
    ASSERT_EQ(sent.failures.size(), 1);
    EXPECT_TRUE(sent.failures.first().contains(QStringLiteral("550 no such user"))) << sent.failures.first().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Alert_Mail where DataTrimitere is null")).toInt(), 1);
}

TEST_P(InvoiceMailTest, ABatchGoesOnPastAFailingInvoiceAndReportsIt)
{
    setMailSettings();
    const int first = confirmedInvoice();
    const int second = confirmedInvoice();
    // The second client has no e-mail address.
    programConnection().execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient, IsActiv) values (9309, 'Fara mail', 1, 1)"));
    programConnection().execute(QStringLiteral("update _Document set IdPartener = 9309 where IdDocument = %1").arg(first));
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    {
        Said said(MessageButton::Yes);
        runOnList(f, {first, second}, QStringLiteral("Trimite PDF email"));
        // The failure reported, under its heading, after the run.
        EXPECT_TRUE(said.lines.join(QLatin1Char('\n')).contains(QStringLiteral("Nu s-au putut trimite toate facturile:")))
            << said.text();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Alert_Mail")).toInt(), 1) << "the second went";
    // The export of the same two: a file each, named by its number.
    for (int id : {first, second})
        QFile::remove(QDir(TFFFacturaIesireAlte::ExportFolder()).filePath(fileOf(id)));
    {
        Said said(MessageButton::Yes);
        runOnList(f, {first, second}, QStringLiteral("Export PDF"));
    }
    for (int id : {first, second})
        EXPECT_TRUE(QFile::exists(QDir(TFFFacturaIesireAlte::ExportFolder()).filePath(fileOf(id)))) << fileOf(id).toStdString();
}

// A queue row names its attachments; only files of the program's
// attachment folder go. A row naming any other file of the computer (by
// its path, by ".." or through a link) stays queued, is reported, and
// reaches no server; the good mail beside them goes.
TEST_P(InvoiceMailTest, OnlyFilesOfTheAttachmentFolderAreMailed)
{
    setMailSettings();
    QFile good(QDir(m_server.path()).filePath(QStringLiteral("Factura1.pdf")));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write("%PDF-1.4 factura");
    good.close();
    QTemporaryDir outside;
    QFile secret(QDir(outside.path()).filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("parola=secreta");
    secret.close();
    const QString link = QDir(m_server.path()).filePath(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile::link(secret.fileName(), link));
    const QString hostile[] = {
        QStringLiteral("/etc/hostname"),
        secret.fileName(),
        m_server.path() + QStringLiteral("/../") + QDir(outside.path()).dirName() + QStringLiteral("/secret.txt"),
        link,
        good.fileName() + QStringLiteral(";") + secret.fileName(),
    };
    auto queue = [&](const QString& to, const QString& attachment) {
        programConnection().execute(QStringLiteral("insert into _Alert_Mail (email, Text, Subject, DataPostare, Attachment) "
                                                   "values (:e, 'x', 'Factura', getdate(), :a)"),
                                    db::params({{QStringLiteral("e"), to}, {QStringLiteral("a"), attachment}}));
    };
    for (int i = 0; i < int(std::size(hostile)); ++i)
        queue(QStringLiteral("rau%1@client.test").arg(i), hostile[i]);
    // A FIFO in the folder would hold the sending up for good: skipped.
    const QString fifo = QDir(m_server.path()).filePath(QStringLiteral("Factura2.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    queue(QStringLiteral("fifo@client.test"), fifo);
    queue(QStringLiteral("bun@client.test"), good.fileName());
    TinySmtpServer server(false);
    ASSERT_GT(server.port(), 0);
    programConnection().execute(QStringLiteral("insert into _AppParam (Cod, Valoare, ValoareMin) values "
                                               "('EMAIL_SMTP_SERVER', '127.0.0.1', '%1')")
                                    .arg(server.port()));
    // The company's setting, which a user of the queue may change, widens
    // nothing: the folder is the computer's.
    programConnection().execute(QStringLiteral("update _AppParam set ValoareMax = '/' where Cod = 'EMAIL_ATTACH_PATH'"));
    const sales::MailQueueResult sent = sales::SendQueuedMail(programConnection());
    EXPECT_EQ(sent.sent, 1);
    ASSERT_EQ(sent.failures.size(), int(std::size(hostile)) + 1);
    for (const QString& f : sent.failures)
        if (f.startsWith(QLatin1String("fifo@")))
            EXPECT_TRUE(f.contains(QStringLiteral("nu este un fisier obisnuit"))) << f.toStdString();
        else
            EXPECT_TRUE(f.contains(QStringLiteral("nu este in folderul atasamentelor"))) << f.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Alert_Mail where DataTrimitere is null")).toInt(),
              int(std::size(hostile)) + 1);
    EXPECT_TRUE(server.commands().contains(QStringLiteral("RCPT TO:<bun@client.test>")));
    EXPECT_FALSE(server.data().contains(QByteArray("parola=secreta").toBase64().left(12)));
}

// The SMTP password is kept sealed with a key of the computer's settings:
// a clear one is sealed at the first reading, the sealed one reads back
// with the key, and without the key (or with another) nothing is read.
TEST_P(InvoiceMailTest, TheSmtpPasswordIsKeptSealedWithTheComputersKey)
{
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    const QString keySetting = QString::fromLatin1(sales::MailPasswordKeySetting);
    auto setKey = [&](const QString& key) {
        QSettings computer(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Porvento"), QStringLiteral("Porvento"));
        if (key.isEmpty())
            computer.remove(keySetting);
        else
            computer.setValue(keySetting, key);
        computer.sync();
    };
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _AppParam (Cod, Valoare, ValoareMin) values "
                               "('EMAIL_SMTP_SERVER', '127.0.0.1', '2525'), ('EMAIL_SMTP_USER', 'facturi', 'Parola-Smtp#7')"));
    const QString stored = QStringLiteral("select ValoareMin from _AppParam where Cod = 'EMAIL_SMTP_USER'");
    net::SmtpServer server;
    QString error;
    // No key on this computer: refused, and the queue sends nothing.
    setKey(QString());
    EXPECT_FALSE(sales::ReadSmtpServer(con, server, error));
    EXPECT_EQ(error, QStringLiteral("Nu exista cheia parolei serverului de e-mail pe acest calculator (setarea %1)!").arg(keySetting));
    EXPECT_EQ(sales::SendQueuedMail(con).failures, QStringList{error});

    const QString key = system::NewSealKeyText();
    setKey(key);
    error.clear();
    ASSERT_TRUE(sales::ReadSmtpServer(con, server, error)) << error.toStdString();
    EXPECT_EQ(server.userName, QStringLiteral("facturi"));
    EXPECT_EQ(server.password, QStringLiteral("Parola-Smtp#7"));
    const QString sealed = scalar(stored).toString();
    EXPECT_TRUE(system::IsSealedText(sealed)) << sealed.toStdString();
    EXPECT_FALSE(sealed.contains(QStringLiteral("Parola"))) << "no longer in clear";
    server = {};
    ASSERT_TRUE(sales::ReadSmtpServer(con, server, error));
    EXPECT_EQ(server.password, QStringLiteral("Parola-Smtp#7"));
    EXPECT_EQ(scalar(stored).toString(), sealed);

    sales::StoreSmtpPassword(con, QStringLiteral("Alta-Parola9"));
    EXPECT_FALSE(scalar(stored).toString().contains(QStringLiteral("Alta")));
    ASSERT_TRUE(sales::ReadSmtpServer(con, server, error));
    EXPECT_EQ(server.password, QStringLiteral("Alta-Parola9"));

    // Another computer's key opens nothing.
    setKey(system::NewSealKeyText());
    EXPECT_FALSE(sales::ReadSmtpServer(con, server, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Parola serverului de e-mail nu se poate citi"))) << error.toStdString();
    setKey(QString());
}

PV_INSTANTIATE_DB_TEST(InvoiceMailTest);

} // namespace
