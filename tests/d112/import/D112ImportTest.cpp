// The ten payroll files: the split of a declaration file into them, their
// import back into the same declaration, and the import's refusals, which
// leave the database as it was; both engines.
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <future>
#include <thread>

#include "d112/database/D112Csv.h"
#include "d112/file/DeclarationLayouts.h"
#include "d112/import/CsvLayouts.h"
#include "d112/import/PayrollFiles.h"
#include "platform/db/ResultSet.h"
#include "tests/d112/D112Fixture.h"

using namespace pv;
using namespace pv::d112;

namespace {

class D112ImportTest : public pv::test::D112Test {
protected:
    void SetUp() override
    {
        D112Test::SetUp();
        installDeclarationLayouts();
        installCsvLayouts();
        ASSERT_TRUE(m_dir.isValid());
    }

    db::Connection& con() { return programConnection(); }

    QStringList declarationText(int fg, int decl)
    {
        db::Params p;
        p.set(QStringLiteral("@IdFG"), fg);
        p.set(QStringLiteral("@IdDeclaratie"), decl);
        p.set(QStringLiteral("@Tip"), QStringLiteral("DUK"));
        const db::ResultSet rs = con().callProcedure(QStringLiteral("sv_GenereazaXML"), p);
        QStringList lines;
        for (const auto& r : rs.rows)
            lines << r[0].toString();
        return lines;
    }

    // The declaration's file split into the ten files of the folder; their
    // paths in slot order.
    QStringList split(const QString& xml, const QString& fco = QStringLiteral("123"))
    {
        storeDeclarationXml(con(), withoutXmlDeclarations(xml));
        db::Params p;
        p.set(QStringLiteral("@FCO"), fco);
        con().callProcedure(QStringLiteral("_sp_ProceseazaXML"), p);
        QStringList paths;
        QString prefix;
        for (int slot = 1; slot <= 10; ++slot) {
            const SplitCsvFile f = splitCsvFile(con(), slot, prefix);
            prefix = f.prefix;
            const QString path = m_dir.filePath(prefix + QStringLiteral("_") + csvSlotCode(slot) + QStringLiteral(".csv"));
            writeCsvFile(path, f.lines);
            paths << path;
        }
        return paths;
    }

    // Stages the files and runs the processing; the fault's text, empty
    // when the import went through.
    QString import(const QStringList& paths, bool replace = true)
    {
        for (const QString& path : paths)
            stagePayrollFile(con(), path);
        db::Params p;
        p.set(QStringLiteral("@LogLevel"), 1);
        p.set(QStringLiteral("@Inlocuieste"), replace ? 1 : 0);
        const db::ResultSet rs = con().callProcedure(QStringLiteral("sv_ImpDec"), p);
        const QString message = rs.value(0, QStringLiteral("Mesaj")).toString();
        EXPECT_EQ(p.value(QStringLiteral("@RETURN_VALUE")).toInt(), message.isEmpty() ? 0 : 1);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_ImpCSVLinii")).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from CSVVelmora_impD112")).toInt(), 0);
        return message;
    }

    // A file with one value changed (by column, on the record starting at
    // `line`), or with a raw line appended or replaced.
    void setValue(const QString& path, int line, const QString& column, const QString& value)
    {
        QStringList lines = readPayrollFileLines(path);
        const QStringList header = parseCsvLines({lines[0]}, path).first().values;
        QStringList values = parseCsvLines({lines[line - 1]}, path).first().values;
        const int c = int(header.indexOf(column));
        ASSERT_GE(c, 0) << column.toStdString();
        values[c] = value;
        lines[line - 1] = csvLine(values);
        writeCsvFile(path, lines);
    }
    void setLine(const QString& path, int line, const QString& text)
    {
        QStringList lines = readPayrollFileLines(path);
        while (lines.size() < line)
            lines << QString();
        lines[line - 1] = text;
        writeCsvFile(path, lines);
    }

    // What the declarations of the database hold, to see that a refused
    // import left them as they were.
    QString snapshot()
    {
        QString s;
        for (const char* t : {"sv_soc", "sv_socCreante", "sv_socSecC", "sv_socAsigurat", "sv_AsigA", "sv_AsigA1",
                              "sv_AsigD", "sv_AsigE3", "_Counter"})
            s += QStringLiteral("%1=%2 ").arg(QString::fromLatin1(t), scalar(QStringLiteral("select count(*) from ") +
                                                                               QString::fromLatin1(t)).toString());
        return s + declarationText(2, 1).join(QLatin1Char('\n'));
    }

    QTemporaryDir m_dir;
};

TEST_P(D112ImportTest, SplitFilesImportBackIntoTheSameDeclaration)
{
    const QStringList original = declarationText(2, 1);
    const QStringList paths = split(original.join(QLatin1Char('\n')));
    ASSERT_EQ(paths.size(), 10);
    EXPECT_EQ(QFileInfo(paths[0]).fileName(), QStringLiteral("202501_PVP11201.csv"));
    EXPECT_EQ(QFileInfo(paths[9]).fileName(), QStringLiteral("202501_PVP11210.csv"));
    // The person file keys its lines by the employer and the person.
    const QStringList persons = readPayrollFileLines(paths[3]);
    ASSERT_EQ(persons.size(), 6);
    EXPECT_TRUE(persons[0].startsWith(QStringLiteral("perioada,cif,idAsig,"))) << persons[0].toStdString();

    // The month's declaration exists: without the user's consent nothing
    // is replaced.
    const QString before = snapshot();
    EXPECT_TRUE(import(paths, false).contains(QStringLiteral("exista deja")));
    EXPECT_EQ(snapshot(), before);

    ASSERT_EQ(import(paths), QString());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_soc where IdFG = 2 and An = 2025 and Luna = 1")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select FCO from sv_soc where IdFG = 2 and IdDeclaratie = 1")).toString(),
              QStringLiteral("123"));
    EXPECT_EQ(declarationText(2, 1), original);
    // The screen's section choice follows the person's rows: A&C for the
    // last person of the demo, B for the third.
    EXPECT_EQ(scalar(QStringLiteral("select eSecAB from sv_socAsigurat where IdFG = 2 and IdDeclaratie = 1 "
                                    "and IdAsig = 5")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select eSecAB from sv_socAsigurat where IdFG = 2 and IdDeclaratie = 1 "
                                    "and IdAsig = 3")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select eSecD from sv_socAsigurat where IdFG = 2 and IdDeclaratie = 1 "
                                    "and IdAsig = 2")).toInt(), 1);

    // A repeated import replaces it again under its number.
    ASSERT_EQ(import(paths), QString());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_soc")).toInt(), 1);
    EXPECT_EQ(declarationText(2, 1), original);
    EXPECT_TRUE(scalar(QStringLiteral("select Mesaj from LOG_Salvenorika order by Id desc limit 1"))
                    .toString()
                    .startsWith(QStringLiteral("Import terminat: 1 declaratii, 5 asigurati.")));
}

TEST_P(D112ImportTest, EveryFormOfTheDeclarationRoundTripsThroughTheTenFiles)
{
    // The demo declaration moved to a month of each form: its file (only
    // that form's fields, in that form's namespace), split and imported,
    // gives the same file again.
    const QList<QPair<int, int>> months = {{2017, 3},  {2018, 2}, {2018, 5}, {2018, 9}, {2019, 2},
                                           {2019, 5},  {2019, 9}, {2020, 5}, {2021, 6}, {2022, 6},
                                           {2022, 10}, {2023, 5}, {2024, 3}, {2025, 1}};
    for (const auto& [year, month] : months) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(year).arg(month).toStdString());
        con().execute(QStringLiteral("update sv_soc set An = :a, Luna = :l where IdFG = 2"),
                      db::params({{QStringLiteral("a"), year}, {QStringLiteral("l"), month}}));
        const int decl = scalar(QStringLiteral("select max(IdDeclaratie) from sv_soc where IdFG = 2")).toInt();
        const QStringList original = declarationText(2, decl);
        ASSERT_FALSE(original.isEmpty());
        if (year == 2017)
            EXPECT_TRUE(original.join(QString()).contains(QStringLiteral("declaratie_unica:declaratie:v2")));
        const QStringList paths = split(original.join(QLatin1Char('\n')));
        ASSERT_EQ(paths.size(), 10);
        ASSERT_EQ(import(paths), QString());
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_soc where IdFG = 2")).toInt(), 1);
        const int again = scalar(QStringLiteral("select max(IdDeclaratie) from sv_soc where IdFG = 2")).toInt();
        EXPECT_EQ(declarationText(2, again), original);
    }
}

TEST_P(D112ImportTest, AnotherSessionsFilesAreNeitherReadNorForgotten)
{
    const QStringList original = declarationText(2, 1);
    const QStringList paths = split(original.join(QLatin1Char('\n')));
    // Another user files a broken first file of his own meanwhile.
    const QString broken = m_dir.filePath(QStringLiteral("X_PVP11201.csv"));
    writeCsvFile(broken, {QStringLiteral("perioada,cif"), QStringLiteral("abc,1")});
    auto other = database().connect();
    stagePayrollFile(*other, broken);
    for (const QString& path : paths)
        stagePayrollFile(con(), path);
    stagePayrollFile(*other, broken);
    db::Params p;
    p.set(QStringLiteral("@LogLevel"), 1);
    p.set(QStringLiteral("@Inlocuieste"), 1);
    const db::ResultSet rs = con().callProcedure(QStringLiteral("sv_ImpDec"), p);
    EXPECT_EQ(rs.value(0, QStringLiteral("Mesaj")).toString(), QString());
    EXPECT_EQ(declarationText(2, 1), original);
    EXPECT_EQ(other->scalar(QStringLiteral("select Fisier from sv_ImpCSVLinii")).toString(),
              QStringLiteral("X_PVP11201.csv"));
}

TEST_P(D112ImportTest, ANewMonthBecomesANewDeclaration)
{
    QString xml = declarationText(2, 1).join(QLatin1Char('\n'));
    xml.replace(QStringLiteral("luna_r=\"1\""), QStringLiteral("luna_r=\"2\""));
    const QStringList paths = split(xml);
    EXPECT_EQ(QFileInfo(paths[0]).fileName(), QStringLiteral("202502_PVP11201.csv"));
    ASSERT_EQ(import(paths, false), QString());
    const QVariant id = scalar(QStringLiteral("select IdDeclaratie from sv_soc where IdFG = 2 and Luna = 2"));
    ASSERT_FALSE(id.isNull());
    EXPECT_NE(id.toInt(), 1);
    EXPECT_EQ(declarationText(2, id.toInt()).join(QLatin1Char('\n')), xml);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_socAsigurat where IdDeclaratie = ") + id.toString()).toInt(), 5);
}

TEST_P(D112ImportTest, ADeclarationAnotherUserHasOpenIsNotReplaced)
{
    const QStringList paths = split(declarationText(2, 1).join(QLatin1Char('\n')));
    const QString before = snapshot();
    auto other = database().connect();
    db::Params lock;
    lock.set(QStringLiteral("@IdSpatiu"), 2);
    lock.set(QStringLiteral("@IdDocument"), 1);
    lock.set(QStringLiteral("@IsLock"), 1);
    lock.set(QStringLiteral("@IdTipDocument"), -1);
    lock.set(QStringLiteral("@Utilizator"), QStringLiteral("Maria"));
    ASSERT_TRUE(other->callProcedure(QStringLiteral("_LockDocument"), lock).isEmpty());
    const QString refused = import(paths);
    EXPECT_TRUE(refused.contains(QLatin1String("Maria"))) << refused.toStdString();
    EXPECT_EQ(snapshot(), before);
    // Given back, the same files go in.
    lock.set(QStringLiteral("@IsLock"), 0);
    other->callProcedure(QStringLiteral("_LockDocument"), lock);
    EXPECT_EQ(import(split(declarationText(2, 1).join(QLatin1Char('\n')))), QString());
}

TEST_P(D112ImportTest, TwoSessionsImportingANewMonthMakeOneDeclaration)
{
    QString xml = declarationText(2, 1).join(QLatin1Char('\n'));
    xml.replace(QStringLiteral("luna_r=\"1\""), QStringLiteral("luna_r=\"2\""));
    const QStringList paths = split(xml);
    // Another user's program stages the same files of the new month and
    // processes them while this session's import of them is not committed.
    std::promise<void> staged, go;
    std::future<QString> other = std::async(std::launch::async, [&] {
        auto con = database().connect();
        for (const QString& path : paths)
            stagePayrollFile(*con, path);
        staged.set_value();
        go.get_future().wait();
        db::Params p;
        p.set(QStringLiteral("@LogLevel"), 1);
        p.set(QStringLiteral("@Inlocuieste"), 0);
        return con->callProcedure(QStringLiteral("sv_ImpDec"), p).value(0, QStringLiteral("Mesaj")).toString();
    });
    staged.get_future().wait();
    for (const QString& path : paths)
        stagePayrollFile(con(), path);
    con().beginTrans();
    db::Params p;
    p.set(QStringLiteral("@LogLevel"), 1);
    p.set(QStringLiteral("@Inlocuieste"), 0);
    EXPECT_EQ(con().callProcedure(QStringLiteral("sv_ImpDec"), p).value(0, QStringLiteral("Mesaj")).toString(), QString());
    go.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    con().commitTrans();
    // The other import finds the month's declaration made: it asks to replace it.
    EXPECT_TRUE(other.get().contains(QLatin1String("exista deja")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_soc where IdFG = 2 and Luna = 2")).toInt(), 1);
}

TEST_P(D112ImportTest, AFaultyLineIsNamedAndNothingStays)
{
    const QStringList original = declarationText(2, 1);
    struct Case {
        const char* what;
        int slot, line;
        const char* column;  // a value changed, or (null) the raw line below
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"too many columns", 6, 2, nullptr, "202501,12345674,1,x", "linia 2: linia are 4 coloane"},
        {"a word for an amount", 2, 3, "A_datorat", "abc", "linia 3, coloana A_datorat"},
        {"no such day", 4, 2, "dataAng", "31.02.2025", "PVP11204.csv, linia 2, coloana dataAng"},
        {"section of no person", 6, 2, "idAsig", "99", "asiguratul 99 lipseste"},
        {"a month of no version", 1, 2, "perioada", "201001", "nu corespunde niciunei versiuni"},
        {"no payroll firm", 1, 2, "cif", "999", "nu exista o firma de salarizare"},
        {"a quote never closed", 8, 2, nullptr, "202501,\"12345674,4,1", "ghilimele deschise"},
        {"an unknown column", 3, 1, nullptr, "perioada,cif,sectiune,B_nimic", "coloana B_nimic"},
        {"a line of no declaration", 2, 2, "cif", "11", "lipseste din fisierul PVP11201"},
    };
    const QString before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList paths = split(original.join(QLatin1Char('\n')));
        const QString path = paths[c.slot - 1];
        if (c.column)
            setValue(path, c.line, QString::fromLatin1(c.column), QString::fromLatin1(c.value));
        else
            setLine(path, c.line, QString::fromLatin1(c.value));
        const QString message = import(paths);
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.expected))) << message.toStdString();
        EXPECT_TRUE(message.contains(QFileInfo(path).fileName())) << message.toStdString();
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(scalar(QStringLiteral("select Mesaj from LOG_Salvenorika order by Id desc limit 1")).toString(),
                  QStringLiteral("Eroare: ") + message);
    }
}

TEST_P(D112ImportTest, FilesInWindows1250OrWithAByteOrderMarkReadTheSame)
{
    const QStringList original = declarationText(2, 1);
    const QStringList paths = split(original.join(QLatin1Char('\n')));
    // The persons' names carry Romanian letters (the demo's fifth person).
    const QString utf8 = readPayrollFileLines(paths[3]).join(QStringLiteral("\r\n"));
    ASSERT_TRUE(utf8.contains(QStringLiteral("St\u0103nescu")));

    QStringEncoder cp1250("windows-1250");
    ASSERT_TRUE(cp1250.isValid());
    // Windows-1250 has no comma-below letters: a payroll program on Windows
    // writes the cedilla ones.
    QString legacy = utf8;
    legacy.replace(QChar(0x0218), QChar(0x015E)).replace(QChar(0x0219), QChar(0x015F));
    {
        QFile f(paths[3]);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cp1250.encode(legacy));
    }
    EXPECT_EQ(readPayrollFileLines(paths[3]).join(QStringLiteral("\r\n")), legacy);
    {
        QFile f(paths[4]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("\xEF\xBB\xBF" + bytes);
    }
    ASSERT_EQ(import(paths), QString());
    EXPECT_EQ(scalar(QStringLiteral("select prenAsig from sv_socAsigurat where IdFG = 2 and IdDeclaratie = 1 "
                                    "and IdAsig = 5")).toString(),
              QStringLiteral("\u015Etefania"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_AsigCoasigurati")).toInt(), 1);
}

TEST_P(D112ImportTest, TheSplitRefusesWhatIsNotADeclarationOfAKnownForm)
{
    const QString xml = declarationText(2, 1).join(QLatin1Char('\n'));
    struct Case {
        const char* what;
        QString text;
        QString fco;
        const char* expected;
    };
    const Case cases[] = {
        {"firm code of two digits", xml, QStringLiteral("12"), "3 cifre"},
        {"firm code left as dots", xml, QStringLiteral("..."), "3 cifre"},
        {"not well formed", xml.left(xml.size() / 2) + QStringLiteral("<x"), QStringLiteral("123"), "nu este corect"},
        {"unknown namespace", QString(xml).replace(QStringLiteral("declaratie:v6"), QStringLiteral("declaratie:v99")),
         QStringLiteral("123"), "nu este o declaratie D112 cunoscuta"},
        {"an entity", QStringLiteral("<!DOCTYPE d [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>") + xml,
         QStringLiteral("123"), "tip de document"},
        {"an element of no version", QString(xml).replace(QStringLiteral("<angajatorB "), QStringLiteral("<angajatorZ ")),
         QStringLiteral("123"), "angajatorZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeDeclarationXml(con(), c.text);
        db::Params p;
        p.set(QStringLiteral("@FCO"), c.fco);
        try {
            con().callProcedure(QStringLiteral("_sp_ProceseazaXML"), p);
            ADD_FAILURE() << "accepted";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.expected))) << e.message().toStdString();
        }
    }
    // The stored text is the text as read: a quote or a semicolon in it is
    // data.
    const QString odd = QStringLiteral("x'); drop table sv_soc; --");
    storeDeclarationXml(con(), odd);
    EXPECT_EQ(scalar(QStringLiteral("select XMLBody from xx_XML")).toString(), odd);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_soc")).toInt(), 1);
}

TEST(D112ImportFiles, XmlDeclarationsAreRemovedWhereverTheyStand)
{
    EXPECT_EQ(withoutXmlDeclarations(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><a/>"
                                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>")),
              QStringLiteral("<a/>"));
    // Another declaration is left as it stands.
    const QString other = QStringLiteral("<?xml version='1.0'?><a/>");
    EXPECT_EQ(withoutXmlDeclarations(other), other);
}

TEST(D112ImportFiles, TheOtherNineAreFoundByThePrefixOfTheFirst)
{
    QTemporaryDir dir;
    auto touch = [&](const char* name) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("A_1_PVP11201.csv");
    touch("A_1_PVP11203.csv");   // the prefix is "A_", not "A_1_"
    touch("B_PVP11202.csv");     // another prefix
    touch("PVP11204.csv");       // no prefix: only for a first file without "_"
    QStringList current(10, QStringLiteral(". . ."));
    const QStringList found = lookUpPayrollFiles(dir.filePath(QStringLiteral("A_1_PVP11201.csv")), current);
    // The prefix ends at the first "_": "A_" looks for A_PVP112nn.csv.
    EXPECT_EQ(found[1], QStringLiteral(". . ."));
    EXPECT_EQ(found[2], QStringLiteral(". . ."));
    touch("A_PVP11203.csv");
    const QStringList again = lookUpPayrollFiles(dir.filePath(QStringLiteral("A_1_PVP11201.csv")), current);
    EXPECT_EQ(QFileInfo(again[2]).fileName(), QStringLiteral("A_PVP11203.csv"));
    EXPECT_EQ(again[1], QStringLiteral(". . ."));
    touch("PVP11201.csv");
    const QStringList bare = lookUpPayrollFiles(dir.filePath(QStringLiteral("PVP11201.csv")), current);
    EXPECT_EQ(QFileInfo(bare[3]).fileName(), QStringLiteral("PVP11204.csv"));
    EXPECT_EQ(bare[2], QStringLiteral(". . ."));
}

TEST(D112ImportFiles, QuotedValuesRunOverLinesAndKeepTheirCommas)
{
    const QString value = QStringLiteral("Str. \"Mare\", nr. 1\nbloc A");
    const QString line = csvLine({QStringLiteral("1"), value, QStringLiteral(" x")});
    const auto records = parseCsvLines(line.split(QLatin1Char('\n')) << QStringLiteral("2,b,c"), QStringLiteral("f"));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].values, (QStringList{QStringLiteral("1"), value, QStringLiteral(" x")}));
    EXPECT_EQ(records[1].line, 3);
}

TEST(D112ImportFiles, LinesEndWithCrLfLfOrCr)
{
    struct Case {
        const char* bytes;
        QStringList lines;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\nb", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\rb\r", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\r\n\r\nb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"a\r\r\n", {QStringLiteral("a"), QString()}},
        {"\n", {QString()}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("X_PVP11201.csv"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(readPayrollFileLines(path), c.lines);
    }
}

PV_INSTANTIATE_DB_TEST(D112ImportTest);

} // namespace
