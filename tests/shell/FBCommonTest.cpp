#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QFile>
#include <QTemporaryDir>

#include "database/Schema.h"
#include "framework/data/FrameworkDataClasses.h"
#include "framework/data/QivError.h"
#include "platform/db/Procedures.h"
#include "platform/format/FormatSettings.h"
#include "framework/data/BO.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/QivClientDataSet.h"
#include "shell/FAlegereSocietate.h"
#include "shell/FBCommon.h"
#include "shell/MainWindowHost.h"
#include "tests/support/ProgramTest.h"

using namespace pv;
using pv::db::Engine;

namespace {

// Keeps in plain members what Connect writes, so a test can preset the starting title or caption
// and read the result back directly. The panel array has six slots, so a panel index must lie
// between 0 and 5.
class RecordingHost : public MainWindowHost {
public:
    QString cap = QStringLiteral("Main");
    QString title = QStringLiteral("Porvento");
    QString panels[6];
    QString caption() const override { return cap; }
    void setCaption(const QString& c) override { cap = c; }
    QString applicationTitle() const override { return title; }
    void setApplicationTitle(const QString& t) override { title = t; }
    QString statusPanel(int i) const override { return panels[i]; }
    void setStatusPanel(int i, const QString& t) override { panels[i] = t; }
};

// Opening with WriteOnly truncates, so a second call on the same path replaces the content. No
// text mode is set, so line ends reach the disk exactly as given. The function returns void
// because ASSERT_TRUE needs that; a failed open leaves this helper but not the calling test. The
// file is closed on return, before Connect reads it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A program folder and a current directory of their own, with the host
// installed for the test's life.
class ConnectTest : public ::testing::Test {
protected:
    // The old directory is read before the switch, since TearDown has to go back to it. The
    // program folder and the current directory are different folders, which lets a test tell where
    // a file was looked up.
    void SetUp() override
    {
        setMainWindowHost(&host);
        oldCwd = QDir::currentPath();
        QDir::setCurrent(cwd.path());
        common.setProgramDir(programDir.path());
        // The callback reads choice when it is called, not when it is installed, so a test may
        // assign a new choice after SetUp and still have it used.
        common.setChooser([this](const QStringList& names) {
            shownNames = names;
            ++chooserShown;
            return choice(names);
        });
    }
    // Runs before the members are destroyed: the process leaves the temporary directory before
    // that directory is deleted, and the global host pointer is cleared before the host object
    // goes.
    void TearDown() override
    {
        QDir::setCurrent(oldCwd);
        setMainWindowHost(nullptr);
    }

    // Makes an SQLite database and returns its connection string.
    QString makeDatabase(const QString& name)
    {
        // The name is ignored; what separates two databases is that a further call adds another
        // TestDatabase. The vector owns them until the fixture is destroyed, so the returned
        // connection string stays usable for the whole test.
        dbs.push_back(std::make_unique<pv::test::TestDatabase>(Engine::SQLite));
        Q_UNUSED(name);
        return dbs.back()->connectionString();
    }
    // Builds the content of a connection file: Base64 of the UTF-8 text with '*' in place of the
    // '=' padding. A 31-byte text leaves one byte over after ten groups of three, so its 44
    // characters end in "**".
    QString base64Star(const QString& text)
    {
        QByteArray b = text.toUtf8().toBase64();
        b.replace('=', '*');
        return QString::fromLatin1(b);
    }

    RecordingHost host;
    // Both folders are removed with the fixture, together with whatever files a test wrote in
    // them.
    QTemporaryDir programDir, cwd;
    QString oldCwd;
    TFBCommon common;
    std::vector<std::unique_ptr<pv::test::TestDatabase>> dbs;
    // The names in the order Connect passed them, which is not necessarily the order a chooser
    // window displays.
    QStringList shownNames;
    int chooserShown = 0;
    // Answers with a position in the list it was given, or -1 for a cancelled choice. The default
    // takes the first entry.
    std::function<int(const QStringList&)> choice = [](const QStringList&) { return 0; };
};

// With neither an argument nor Databases.xml, the lookup falls back to Conn.udl. The copy in the
// program folder points to a database that does not exist, so reading the wrong one could not give
// the expected string.
TEST_F(ConnectTest, NoArgumentNoDatabasesXmlUsesConnUdlOfTheCurrentDirectory)
{
    const QString cs = makeDatabase(QStringLiteral("a"));
    // Conn.udl in the program folder must not be used.
    writeFile(QDir(programDir.path()).filePath(QStringLiteral("Conn.udl")), "Provider=SQLite;Data Source=/nonexistent.db\n");
    // The section header, the comment line and the CRLF ends must be skipped, because the chosen
    // string is later compared with the bare text.
    writeFile(QDir(cwd.path()).filePath(QStringLiteral("Conn.udl")), "[oledb]\r\n; comment\r\n" + cs.toUtf8() + "\r\n");
    ASSERT_TRUE(common.Connect());
    EXPECT_TRUE(common.Con()->isOpen());
    EXPECT_EQ(common.chosenConnectionString(), cs);
    // Without Config.xml the title and caption take the program's name.
    EXPECT_EQ(host.title, QStringLiteral("Porvento Salvenorika"));
    // The new name goes in front of the caption the host already had, here "Main", with a space
    // between.
    EXPECT_EQ(host.cap, QStringLiteral("Porvento Salvenorika Main"));
    EXPECT_EQ(host.panels[1], common.GetDataSource() + QStringLiteral("(company)"));
}

TEST_F(ConnectTest, ArgumentBeatsDatabasesXml)
{
    const QString cs = makeDatabase(QStringLiteral("a"));
    writeFile(QDir(cwd.path()).filePath(QStringLiteral("mine.udl")), cs.toUtf8());
    writeFile(QDir(programDir.path()).filePath(QStringLiteral("Databases.xml")),
              "<databases><db name=\"B\" con=\"b.con\"/><db name=\"A\" con=\"a.con\"/></databases>");
    // A relative argument is resolved against the current directory, where the file was written.
    common.setArguments({QStringLiteral("mine.udl")});
    ASSERT_TRUE(common.Connect());
    EXPECT_EQ(chooserShown, 0);
    EXPECT_EQ(common.chosenConnectionString(), cs);
}

// Checks the mapping between three orders: the file's, the one passed to the chooser, and the
// sorted one on screen. A position must refer to the file's order, or the user would pick one
// company and open another.
TEST_F(ConnectTest, ChooserListsSortedAndMapsToTheFilePosition)
{
    const QString csA = makeDatabase(QStringLiteral("a"));
    const QString csB = makeDatabase(QStringLiteral("b"));
    // The con attribute holds a relative name that is looked up in the current directory, although
    // Databases.xml itself is read from the program folder.
    writeFile(QDir(cwd.path()).filePath(QStringLiteral("b.con")), base64Star(csB).toLatin1());
    // The '*' padding and the line break at the end change nothing.
    writeFile(QDir(cwd.path()).filePath(QStringLiteral("a.con")), base64Star(csA).toLatin1() + "\r\n");
    writeFile(QDir(programDir.path()).filePath(QStringLiteral("Databases.xml")),
              "<?xml version=\"1.0\"?>\n<databases>\n <!-- two companies -->\n"
              " <db name=\"B\" con=\"b.con\"/>\n <db name=\"A\" con=\"a.con\"/>\n</databases>");
    // The real chooser window sorts and preselects.
    TFFAlegereSocietate dlg;
    // Names go in as B, A and are displayed as A, B. The preselected first row is A, whose
    // position in the original list is 1, so selectedPosition gives 1 and not the row number 0.
    dlg.setNames({QStringLiteral("B"), QStringLiteral("A")});
    EXPECT_EQ(dlg.list()->item(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(dlg.selectedPosition(), 1);

    // Feeds the real window's answer, 1, into Connect, which must then open the second entry of
    // the file, a.con.
    choice = [&](const QStringList&) { return dlg.selectedPosition(); };
    ASSERT_TRUE(common.Connect());
    EXPECT_EQ(chooserShown, 1);
    // Connect hands the names over unsorted; sorting is left to the window.
    EXPECT_EQ(shownNames, (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(common.chosenConnectionString(), csA);
}

// A single entry leaves nothing to choose, so it is taken without asking. The entries here are
// named x instead of db, which shows that the element name does not matter.
TEST_F(ConnectTest, OneEntryConnectsWithoutChooserAndCancelReturnsFalse)
{
    const QString cs = makeDatabase(QStringLiteral("a"));
    writeFile(QDir(cwd.path()).filePath(QStringLiteral("a.con")), base64Star(cs).toLatin1());
    const QString xml = QDir(programDir.path()).filePath(QStringLiteral("Databases.xml"));
    writeFile(xml, "<databases><x name=\"Only\" con=\"a.con\"/></databases>");
    ASSERT_TRUE(common.Connect());
    EXPECT_EQ(chooserShown, 0);

    // Overwrites the same file, so the second Connect on this object finds two entries and has to
    // ask.
    writeFile(xml, "<databases><x name=\"One\" con=\"a.con\"/><x name=\"Two\" con=\"a.con\"/></databases>");
    choice = [](const QStringList&) { return -1; };
    EXPECT_FALSE(common.Connect());
    // The first Connect left an open connection; after a cancelled second one it must not remain
    // open.
    EXPECT_FALSE(common.Con()->isOpen());
}

// Covers both settings of Config.xml, first together and then with the title left out.
TEST_F(ConnectTest, ConfigXmlSetsTitleAndCaption)
{
    const QString cs = makeDatabase(QStringLiteral("a"));
    writeFile(QDir(cwd.path()).filePath(QStringLiteral("Conn.udl")), cs.toUtf8());
    const QString config = QDir(programDir.path()).filePath(QStringLiteral("Config.xml"));
    writeFile(config, "<config><title name=\"Contabilitate\"/><caption name=\"Firma Demo\"/></config>");
    ASSERT_TRUE(common.Connect());
    EXPECT_EQ(host.title, QStringLiteral("Contabilitate"));
    EXPECT_EQ(host.cap, QStringLiteral("Firma Demo Main"));

    // Without a title the title stays what start-up set.
    host.title = QStringLiteral("Porvento");
    // Connect builds on the caption it finds, so the host is put back to its starting state;
    // otherwise the second call would start from "Firma Demo Main".
    host.cap = QStringLiteral("Main");
    // A Config.xml without a title differs from having no Config.xml: here the title is left
    // alone, while without the file it is replaced by the program's name.
    writeFile(config, "<config><caption name=\"X\"/></config>");
    ASSERT_TRUE(common.Connect());
    EXPECT_EQ(host.title, QStringLiteral("Porvento"));
    EXPECT_EQ(host.cap, QStringLiteral("X Main"));
}

// Table of broken inputs. For every row Connect must throw an EQivException whose message contains
// the expected part, usually the file or value at fault, so that the user knows what to correct.
TEST_F(ConnectTest, BadInputGivesAClearMessage)
{
    struct Case {
        const char* what;
        // Writes the files of one case. It runs inside the loop after the previous case's files
        // are removed, not when the table is built.
        std::function<void()> prepare;
        QString expected; // part of the message
    };
    const QString xml = QDir(programDir.path()).filePath(QStringLiteral("Databases.xml"));
    const QString config = QDir(programDir.path()).filePath(QStringLiteral("Config.xml"));
    const QString udl = QDir(cwd.path()).filePath(QStringLiteral("Conn.udl"));
    const QString cs = makeDatabase(QStringLiteral("a"));
    // The prepare functions capture the paths and the connection string by reference, so those
    // locals have to be declared before the table and outlive it.
    const std::vector<Case> cases = {
        {"missing Conn.udl", [] {}, QStringLiteral("Conn.udl")},
        {"malformed Databases.xml", [&] { writeFile(xml, "<databases><db name="); }, QStringLiteral("Databases.xml")},
        {"empty Databases.xml", [&] { writeFile(xml, "<databases/>"); }, QStringLiteral("Databases.xml")},
        // A connection file is named with its folder.
        {"missing connection file",
         [&] { writeFile(xml, "<databases><db name=\"A\" con=\"nope.con\"/></databases>"); },
         QDir(cwd.path()).filePath(QStringLiteral("nope.con"))},
        {"not Base64",
         [&] {
             // The list itself is valid here, so the failure has to come from decoding bad.con,
             // and the message must name that file with its folder.
             writeFile(xml, "<databases><db name=\"A\" con=\"bad.con\"/></databases>");
             writeFile(QDir(cwd.path()).filePath(QStringLiteral("bad.con")), "%%% not base64 %%%");
         },
         QDir(cwd.path()).filePath(QStringLiteral("bad.con"))},
        {"unknown provider",
         [&] { writeFile(udl, "Provider=SQLOLEDB.1;Password=Hidden1;Data Source=SRV"); },
         QStringLiteral("SQLOLEDB.1")},
        {"database cannot be opened",
         [&] { writeFile(udl, "Provider=SQLite;Data Source=/no/such/dir/x.db"); },
         QStringLiteral("/no/such/dir/x.db")},
        // Nested deeper than such a file ever is: refused at once, not parsed
        // for minutes.
        {"deeply nested Databases.xml",
         [&] { writeFile(xml, "<databases>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)
                                  + "</databases>"); },
         QStringLiteral("niveluri")},
        {"deeply nested Config.xml",
         [&] {
             // A working Conn.udl is needed in the Config.xml cases; without it Connect would fail
             // on the missing connection file and the test would prove nothing about Config.xml.
             writeFile(udl, cs.toUtf8());
             writeFile(config, "<config>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)
                                   + "</config>");
         },
         QDir(programDir.path()).filePath(QStringLiteral("Config.xml"))},
        {"oversized Databases.xml",
         [&] { writeFile(xml, "<databases>" + QByteArray(2 * 1024 * 1024, ' ') + "</databases>"); },
         QStringLiteral("octeti")},
        // An empty file is not a company database: refused, and left empty.
        {"empty database file",
         [&] {
             // SQLite accepts a zero-length file as a new, empty database, so opening it would not
             // fail by itself. The refusal has to come from a check on top of that.
             writeFile(QDir(cwd.path()).filePath(QStringLiteral("gol.db")), QByteArray());
             writeFile(udl, "Provider=SQLite;Data Source=" + QDir(cwd.path()).filePath(QStringLiteral("gol.db")).toUtf8());
         },
         QDir(cwd.path()).filePath(QStringLiteral("gol.db"))},
        {"malformed Config.xml",
         [&] {
             writeFile(udl, cs.toUtf8());
             // The title element is not closed before the config element ends, so the text is not
             // well-formed XML.
             writeFile(config, "<config><title name=\"x\"></config>");
         },
         QStringLiteral("Config.xml")},
    };
    for (const Case& c : cases) {
        // Files left by the previous case would decide the outcome of the next: a remaining
        // Databases.xml, for instance, is used in preference to Conn.udl. Removing a file that is
        // absent merely returns false.
        QFile::remove(xml);
        QFile::remove(config);
        QFile::remove(udl);
        c.prepare();
        // Started after prepare, so writing the large inputs does not count toward the time limit.
        QElapsedTimer clock;
        clock.start();
        try {
            common.Connect();
            // A non-fatal failure, so the remaining cases still run; the case name tells which one
            // connected unexpectedly.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EQivException& e) {
            EXPECT_TRUE(e.message().contains(c.expected)) << c.what << ": " << e.message().toStdString();
            // The unknown-provider case has a password in its connection string. The message may
            // name the provider but must not repeat the password.
            EXPECT_FALSE(e.message().contains(QStringLiteral("Hidden1"))) << c.what;
        }
        // Far below what parsing a hundred thousand levels takes.
        EXPECT_LT(clock.elapsed(), 20000) << c.what;
    }
    // Refusing the empty file is not enough: the attempt must not have written a database header
    // or tables into it either.
    EXPECT_EQ(QFileInfo(QDir(cwd.path()).filePath(QStringLiteral("gol.db"))).size(), 0);
}

// Places the file in the program folder while the current directory is elsewhere, so an absolute
// path that was joined to the current directory would not be found.
TEST_F(ConnectTest, AnAbsoluteArgumentIsUsedAsItIs)
{
    const QString cs = makeDatabase(QStringLiteral("a"));
    // Elsewhere than the current directory.
    const QString file = QDir(programDir.path()).filePath(QStringLiteral("firma.udl"));
    writeFile(file, cs.toUtf8());
    common.setArguments({file});
    ASSERT_TRUE(common.Connect());
    EXPECT_EQ(common.chosenConnectionString(), cs);

    // A missing one is named with its folder.
    common.setArguments({QStringLiteral("lipsa.udl")});
    try {
        common.Connect();
        ADD_FAILURE() << "no error";
    } catch (const EQivException& e) {
        // The argument was given without a folder; the message has to show the full path that was
        // tried, under the current directory.
        EXPECT_TRUE(e.message().contains(QDir(cwd.path()).filePath(QStringLiteral("lipsa.udl"))))
            << e.message().toStdString();
    }
}

// Tests the decoder on its own, without files. A trailing line break is ignored, and empty text is
// an error, not an empty connection string.
TEST(ConnectionFileText, DecodesStarPaddedBase64)
{
    const QString cs = QStringLiteral("Provider=SQLite;Data Source=abc");
    QByteArray b64 = cs.toUtf8().toBase64();
    // Guards the test's own input: a text whose length is a multiple of three has no padding and
    // would leave the '*' handling untested.
    ASSERT_TRUE(b64.endsWith('='));
    b64.replace('=', '*');
    EXPECT_EQ(decodeConnectionFileText(b64 + "\n", QStringLiteral("f")), cs);
    EXPECT_THROW(decodeConnectionFileText("", QStringLiteral("f")), EQivException);
}

// Starts from a German default locale, whose decimal sign is a comma, so a format still taken from
// the system locale shows up as "1,5" instead of "1.5".
TEST(ProgramFormats, DatesAndNumbersIgnoreTheSystemLocale)
{
    QLocale::setDefault(QLocale(QLocale::German));
    applyRomanianNames();
    applyProgramFormats();
    EXPECT_EQ(formatDate(QDate(2026, 3, 7)), QStringLiteral("07/03/2026"));
    // Input is read day first and needs no leading zeros; eight digits without separators are read
    // as year, month, day.
    EXPECT_EQ(parseDate(QStringLiteral("7/3/2026")), QDate(2026, 3, 7));
    EXPECT_EQ(parseDate(QStringLiteral("20260307")), QDate(2026, 3, 7));
    // The date has the right form but does not exist. The parser answers with an empty optional
    // instead of moving it into March.
    EXPECT_FALSE(parseDate(QStringLiteral("31/02/2026")).has_value());
    // Three things show in one value: rounding .891 to two decimals, a point as decimal sign, and
    // spaces between groups of thousands. Parsing must accept those spaces again.
    EXPECT_EQ(formatNumber(1234567.891, 2, true), QStringLiteral("1 234 567.89"));
    EXPECT_EQ(QLocale().toString(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(parseNumber(QStringLiteral("1 234.5")), 1234.5);
    // The name lists start at index 0: January is 0, and Sunday is 6, which matches
    // QDate::dayOfWeek() minus one.
    EXPECT_EQ(formatSettings().longMonthNames.value(0), QStringLiteral("Ianuarie"));
    EXPECT_EQ(formatSettings().longDayNames.value(6), QStringLiteral("Duminica"));
}

// The counters and the clock on both engines.
class FBCommonDbTest : public pv::test::ProgramDbTest {};

// Checks steps rather than fixed numbers: two calls for the same counter must differ by exactly
// one, whatever value it starts from. The test itself prepares no counter beforehand.
TEST_P(FBCommonDbTest, CountersGiveNextValues)
{
    const int a = common().GetNextId(QStringLiteral("_Test"));
    const int b = common().GetNextId(QStringLiteral("_Test"));
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
    const int n = common().GetNextDocNumber(QStringLiteral("NrTest"));
    EXPECT_EQ(common().GetNextDocNumber(QStringLiteral("NrTest")), n + 1);
    EXPECT_GT(common().SPID(), 0);
    const QDateTime now = common().ServerTime();
    // Allows two minutes in either direction for clock differences and slow calls. That is still
    // tight enough to catch a time zone error, since one hour would be 3600 seconds.
    EXPECT_LT(qAbs(now.secsTo(QDateTime::currentDateTime())), 120);
}

// An id of 0 must not be passed on as if it were a valid key, and a dictionary that is not found
// must be reported by name.
TEST_P(FBCommonDbTest, ZeroIdRaisesAndMissingDictionaryIsNamed)
{
    // A procedure that can give no id.
    const pv::db::ProcedureDef* real = pv::db::ProcedureRegistry::instance().find(QStringLiteral("_GetNextId"));
    ASSERT_NE(real, nullptr);
    const pv::db::ProcedureDef saved = *real;
    pv::db::ProcedureDef zero = saved;
    zero.body = [](pv::db::ProcCall& c) { c.setOut(QStringLiteral("@NextId"), 0); };
    pv::db::ProcedureRegistry::instance().add(zero);
    try {
        common().GetNextId(QStringLiteral("_Nimic"));
        ADD_FAILURE() << "no error";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot generate Id for _Nimic"));
    }
    pv::db::ProcedureRegistry::instance().add(saved);

    connection().execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) values (7, 'Judete')"));
    EXPECT_EQ(common().GetDictionaryId(QStringLiteral("Judete")), 7);
    try {
        common().GetDictionaryId(QStringLiteral("Lipsa"));
        ADD_FAILURE() << "no error";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nu exista dictionarul Lipsa"));
    }
}

// A procedure may answer with nulls. The wrappers must turn these into usable defaults, and must
// send an invalid date as null.
TEST_P(FBCommonDbTest, SeriesAndMaxNumberPassNullsAndDefaults)
{
    // Stand-ins record what the procedures receive and answer with nulls.
    auto& reg = pv::db::ProcedureRegistry::instance();
    const pv::db::ProcedureDef savedMax = *reg.find(QStringLiteral("_GetNextNrDocMax"));
    const pv::db::ProcedureDef savedSerie = *reg.find(QStringLiteral("_GetSerieDocument"));
    QVariant seenDate = QStringLiteral("unset");
    pv::db::ProcedureDef max = savedMax;
    // Captures a local by reference, so this body must be out of the registry before the test
    // returns.
    max.body = [&](pv::db::ProcCall& c) {
        seenDate = c.in(QStringLiteral("@DataDoc"));
        c.resultFromQuery(QStringLiteral("select cast(null as varchar(255)) as Numar"));
    };
    reg.add(max);
    pv::db::ProcedureDef serie = savedSerie;
    serie.body = [](pv::db::ProcCall& c) {
        c.resultFromQuery(QStringLiteral("select cast(null as varchar(100)) as Seria, cast(null as varchar(100)) as FormatNr"));
    };
    reg.add(serie);

    // Preset to a value the call would not produce, so the "1" checked below must have been
    // written by it. That is the number used when no highest number exists yet.
    QString numar = QStringLiteral("x");
    common().GetNextDocNumberMax(QStringLiteral("D"), 5, QDateTime(), 0, numar);
    EXPECT_TRUE(seenDate.isNull());
    EXPECT_EQ(numar, QStringLiteral("1"));
    common().GetNextDocNumberMax(QStringLiteral("D"), 5, QDateTime(QDate(2026, 1, 2), QTime(0, 0)), 0, numar);
    EXPECT_EQ(seenDate.toDateTime().date(), QDate(2026, 1, 2));

    QString format = QStringLiteral("?"), seria = QStringLiteral("?");
    common().GetDocumentSeries(1, format, QDateTime::currentDateTime(), 0, seria);
    // A null format becomes "%d" and a null series becomes empty. Both variables started as "?",
    // so leaving them untouched would fail.
    EXPECT_EQ(format, QStringLiteral("%d"));
    EXPECT_EQ(seria, QString());
    reg.add(savedMax);
    reg.add(savedSerie);
}

// Inserts the same row twice, first rolled back and then committed. The counts 0 and 1 show that
// statements run through Con() belong to the transaction that BeginTrans opened.
TEST_P(FBCommonDbTest, TransactionsGoThroughTheConnection)
{
    EXPECT_EQ(common().BeginTrans(), 1);
    common().Con()->execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) values (1, 'A')"));
    common().RollbackTrans();
    EXPECT_EQ(common().Con()->scalar(QStringLiteral("select count(*) from _Dictionar where Nume = 'A'")).toInt(), 0);
    EXPECT_EQ(common().BeginTrans(), 1);
    common().Con()->execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) values (1, 'A')"));
    common().CommitTrans();
    EXPECT_EQ(common().Con()->scalar(QStringLiteral("select count(*) from _Dictionar where Nume = 'A'")).toInt(), 1);
}

// A database that a newer build has upgraded is refused at connection, with
// both versions named, for the core and for a subsystem.
TEST_P(FBCommonDbTest, ADatabaseOfANewerBuildIsRefused)
{
    // Taken from the program itself instead of being written as numbers, so the test keeps working
    // when a schema version is added.
    const QMap<QString, int> latest = pv::database::latestSchemaVersions();
    for (const QString& subsystem : {QStringLiteral("core"), QStringLiteral("ledger")}) {
        SCOPED_TRACE(subsystem.toStdString());
        ASSERT_TRUE(latest.contains(subsystem));
        // One above what this program knows. If the latest were 4, a row with version 5 is added,
        // and the message must read "core version 5 is newer than this program's 4".
        const int newer = latest.value(subsystem) + 1;
        // Holds just the subsystem and version, because the delete statement below uses those two
        // parameters; the insert works on a copy extended with the time.
        const auto key = pv::db::params({{QStringLiteral("s"), subsystem}, {QStringLiteral("v"), newer}});
        pv::db::Params row = key;
        row.set(QStringLiteral("t"), QDateTime::currentDateTime());
        connection().execute(QStringLiteral("insert into _SubsystemVersion (Subsystem, Version, Name, AppliedAt) "
                                            "values (:s, :v, 'from a newer build', :t)"),
                             row);
        try {
            common().Connect();
            ADD_FAILURE() << "connected";
        } catch (const EQivException& e) {
            const QString expected = QStringLiteral("%1 version %2 is newer than this program's %3")
                                         .arg(subsystem)
                                         .arg(newer)
                                         .arg(latest.value(subsystem));
            EXPECT_TRUE(e.message().contains(expected)) << e.message().toStdString();
        }
        // The version check needs a connection to read the table, so a refusal has to close it
        // again.
        EXPECT_FALSE(common().Con()->isOpen());
        // Takes the row away, so the next subsystem is tested alone and the last Connect succeeds.
        connection().execute(QStringLiteral("delete from _SubsystemVersion where Subsystem = :s and Version = :v"), key);
    }
    // At this build's versions it connects again.
    EXPECT_TRUE(common().Connect());
}

PV_INSTANTIATE_DB_TEST(FBCommonDbTest);

} // namespace

namespace {

// Business objects reach the program's connection through the global data
// module, with nothing else wired by hand.
class ProgramWiringTest : public pv::test::ProgramDbTest {};

TEST_P(ProgramWiringTest, BusinessObjectsUseTheProgramConnection)
{
    // Creation by name finds nothing until the framework's classes are registered.
    pv::RegisterFrameworkDataClasses();
    QObject owner;
    auto* bo = pv::CreateByClassName<pv::TFBO>(QStringLiteral("TFBO"), &owner, QStringLiteral("Nu exista TFBO"));
    ASSERT_NE(bo, nullptr);
    auto* attachments = bo->findChild<pv::TQivClientDataSet*>(QStringLiteral("Atasamente"));
    ASSERT_NE(attachments, nullptr);
    // Compares addresses: the data set must use the very connection object of the program, not
    // another one to the same database. The test sets no connection on the business object itself.
    EXPECT_EQ(attachments->_Connection(), &programConnection());
    EXPECT_FALSE(bo->HasChanges());
    // Saving with nothing changed must be accepted quietly.
    EXPECT_NO_THROW(bo->Save());
}

PV_INSTANTIATE_DB_TEST(ProgramWiringTest);

} // namespace
