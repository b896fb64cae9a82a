// The ten payroll files: the split of a declaration file into them, their
// import back into the same declaration, and the import's refusals, which
// leave the database as it was; both engines.
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>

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


// Declaration files as other payroll programs write them, by hand: the
// schema's attributes beside the form's, empty attributes, a month of two
// digits, persons out of their numbers' order, a name ending in a tab.
// The form of 2017, with the attributes the later forms dropped (tRisc,
// C1_41, C1_42, C1_6, D1, D4, E1_ct, E2_7 .. E2_130, A_20).
const char kForm2017[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<declaratieUnica xmlns="mfp:anaf:dgti:declaratie_unica:declaratie:v2" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="mfp:anaf:dgti:declaratie_unica:declaratie:v2 D112.xsd" luna_r="03" an_r="2017" d_rec="0" nume_declar="Marinescu" prenume_declar="Dan" functie_declar="Administrator">
  <angajator cif="12345674" rgCom="J40/1234/2010" caen="6201" den="Porvento Demo SRL" adrSoc="Bucuresti, Str. Fabricii nr. 12" telSoc="0211234567" faxSoc="" mailSoc="" adrFisc="" telFisc="" faxFisc="" mailFisc="" casaAng="B_" tRisc="0.150" dat="1" totalPlata_A="2190">
    <angajatorA A_codOblig="602" A_codBugetar="5503XXXXXX" A_datorat="440" A_deductibil="0" A_plata="440"/>
    <angajatorA A_codOblig="411" A_codBugetar="5502XXXXXX" A_datorat="869" A_deductibil="0" A_plata="869"/>
    <angajatorA A_codOblig="412" A_codBugetar="5502XXXXXX" A_datorat="578" A_deductibil="0" A_plata="578"/>
    <angajatorA A_codOblig="432" A_codBugetar="5502XXXXXX" A_datorat="303" A_deductibil="0" A_plata="303"/>
    <angajatorB B_cnp="2" B_sanatate="2" B_pensie="2" B_brutSalarii="5500" B_sal="2"/>
    <angajatorC1 C1_11="5500" C1_12="5500" C1_13="0" C1_41="0" C1_42="0" C1_T1="5500" C1_6="28" C1_7=""/>
    <angajatorC6 C6_baza="5500" C6_ct="28"/>
    <angajatorC7 C7_baza="5500" C7_ct="14"/>
    <angajatorD D1="2" D2="2" D3="2" D4="5500"/>
    <angajatorE1 E1_venit="0" E1_baza="0" E1_ct="0"/>
    <angajatorE2 E2_7="12" E2_8="" E2_130="7"/>
    <angajatorF1 F1_suma="440"/>
  </angajator>
  <asigurat idAsig="2" cnpAsig="2900714143483" numeAsig="St&#x103;nescu" prenAsig="Maria&#x9;" cnpAnt="" numeAnt="" prenAnt="" dataAng="01.02.2015" dataSf="" casaSn="B_" asigCI="1" asigSO="1">
    <asiguratA A_1="1" A_2="0" A_3="N" A_4="8" A_5="2500" A_6="184" A_7="0" A_8="23" A_9="2500" A_10="13" A_11="2500" A_12="138" A_13="2500" A_14="263" A_20="0"/>
    <asiguratE3 E3_1="A" E3_2="1" E3_3="1" E3_4="P" E3_8="2500" E3_12="250" E3_15="170"/>
  </asigurat>
  <asigurat idAsig="1" cnpAsig="1800515123451" numeAsig="Popescu" prenAsig="Ion" dataAng="15.03.2010" casaSn="B_" asigCI="1" asigSO="1">
    <asiguratA A_1="1" A_2="0" A_3="N" A_4="8" A_5="3000" A_6="184" A_7="0" A_8="23" A_9="3000" A_10="15" A_11="3000" A_12="165" A_13="3000" A_14="315" A_20="25"/>
    <asiguratE3 E3_1="A" E3_2="1" E3_3="1" E3_4="P" E3_8="3000" E3_12="0" E3_15="270"/>
  </asigurat>
</declaratieUnica>
)";

// The form of 2023 as an older program writes it: in Windows-1250 (the
// letters S and T with cedilla, a with breve as its single bytes), as the
// XML declaration says.
const char kForm2023In1250[] =
    "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
    "<declaratieUnica xmlns=\"mfp:anaf:dgti:declaratie_unica:declaratie:v5\" luna_r=\"05\" an_r=\"2023\" d_rec=\"0\" "
    "nume_declar=\"\xAA" "erban\" prenume_declar=\"\xDE" "ugui\" functie_declar=\"Director economic\">\r\n"
    "<angajator cif=\"12345674\" rgCom=\"J40/1234/2010\" caen=\"6201\" den=\"Porvento Demo SRL\" "
    "adrSoc=\"Bucure\xBAti\" casaAng=\"B_\" dat=\"1\" totalPlata_A=\"1750\">\r\n"
    "<angajatorA A_codOblig=\"602\" A_codBugetar=\"5503XXXXXX\" A_datorat=\"260\" A_deductibil=\"0\" A_scutit=\"0\" "
    "A_plata=\"260\"/>\r\n"
    "<angajatorA A_codOblig=\"412\" A_codBugetar=\"5502XXXXXX\" A_datorat=\"1000\" A_deductibil=\"0\" A_scutit=\"0\" "
    "A_plata=\"1000\"/>\r\n"
    "<angajatorA A_codOblig=\"432\" A_codBugetar=\"5502XXXXXX\" A_datorat=\"400\" A_deductibil=\"0\" A_scutit=\"0\" "
    "A_plata=\"400\"/>\r\n"
    "<angajatorA A_codOblig=\"480\" A_codBugetar=\"5511XXXXXX\" A_datorat=\"90\" A_deductibil=\"0\" A_scutit=\"0\" "
    "A_plata=\"90\"/>\r\n"
    "<angajatorB B_cnp=\"1\" B_sanatate=\"1\" B_pensie=\"1\" B_brutSalarii=\"4000\" B_sal=\"1\"/>\r\n"
    "<angajatorC4 C4_baza=\"4000\" C4_ct=\"90\"/>\r\n"
    "</angajator>\r\n"
    "<asigurat cnpAsig=\"1800515123451\" idAsig=\"1\" numeAsig=\"\xAA" "tef\xE3nescu\" prenAsig=\"Ion\" "
    "dataAng=\"15.03.2010\" casaSn=\"B_\" asigCI=\"1\" asigSO=\"1\">\r\n"
    "<asiguratA A_1=\"1\" A_2=\"0\" A_3=\"N\" A_4=\"8\" A_5=\"4000\" A_6=\"160\" A_7=\"0\" A_8=\"20\" A_9=\"4000\" "
    "A_11=\"4000\" A_12=\"400\" A_13=\"2600\" A_14=\"1000\" A_sal1=\"4000\" A_sal2=\"0\"/>\r\n"
    "<asiguratE3 E3_1=\"A\" E3_2=\"1\" E3_3=\"1\" E3_4=\"P\" E3_8=\"4000\" E3_12=\"0\" E3_15=\"260\"/>\r\n"
    "</asigurat>\r\n"
    "</declaratieUnica>\r\n";

// The form of 2024 as a program that writes more than the form asks: its
// own attributes on the root, the employer, an obligation, the section C
// row (an empty one among them), a person and his section A.
const char kForm2024WithOwnAttributes[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<declaratieUnica xmlns="mfp:anaf:dgti:declaratie_unica:declaratie:v5" versiuneProgram="7.4.1" luna_r="03" an_r="2024" d_rec="0" nume_declar="Marinescu" prenume_declar="Dan" functie_declar="Administrator">
  <angajator cif="12345674" codIntern="F-17" rgCom="J40/1234/2010" caen="6201" den="Porvento Demo SRL" adrSoc="Bucuresti" casaAng="B_" dat="1" totalPlata_A="1750" sucursala="Sediu &amp; depozit">
    <angajatorA A_codOblig="602" A_codBugetar="5503XXXXXX" A_datorat="260" A_deductibil="0" A_scutit="0" A_plata="260"/>
    <angajatorA A_codOblig="412" A_codBugetar="5502XXXXXX" A_datorat="1000" A_deductibil="0" A_scutit="0" A_plata="1000" nrDocPlata="OP 12" scadenta="25.04.2024"/>
    <angajatorA A_codOblig="432" A_codBugetar="5502XXXXXX" A_datorat="400" A_deductibil="0" A_scutit="0" A_plata="400"/>
    <angajatorA A_codOblig="480" A_codBugetar="5511XXXXXX" A_datorat="90" A_deductibil="0" A_scutit="0" A_plata="90"/>
    <angajatorB B_cnp="1" B_sanatate="1" B_pensie="1" B_brutSalarii="4000" B_sal="1"/>
    <angajatorC4 C4_baza="4000" notaC4="" C4_ct="90"/>
  </angajator>
  <asigurat cnpAsig="1800515123451" marca="M-7" idAsig="1" numeAsig="Popescu" prenAsig="Ion" dataAng="15.03.2010" casaSn="B_" asigCI="1" asigSO="1" sectie="Productie">
    <asiguratA A_1="1" A_2="0" A_3="N" A_4="8" A_5="4000" A_6="160" A_7="0" A_8="20" A_9="4000" A_11="4000" A_12="400" A_13="2600" A_14="1000" oreSuplimentare="4"/>
    <asiguratE3 E3_1="A" E3_2="1" E3_3="1" E3_4="P" E3_8="4000" E3_12="0" E3_15="260"/>
  </asigurat>
</declaratieUnica>
)";

// The attributes no form has that the two files above carry (the 2017 one
// with those the test adds to it).
const QStringList kOwnAttributes = {
    QStringLiteral("versiuneProgram"), QStringLiteral("codIntern"), QStringLiteral("sucursala"),
    QStringLiteral("nrDocPlata"),      QStringLiteral("scadenta"),  QStringLiteral("notaC4"),
    QStringLiteral("marca"),           QStringLiteral("sectie"),    QStringLiteral("oreSuplimentare"),
    QStringLiteral("cotaRisc"),        QStringLiteral("obsC6"),     QStringLiteral("obsC1")};

// Each element's attributes of that list, in the order written, the
// elements in order (the persons by their number).
QStringList ownAttributesInOrder(const QString& text)
{
    QStringList out;
    QXmlStreamReader xml(text);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (kOwnAttributes.contains(a.name().toString()))
                    out << xml.name().toString() + QLatin1Char('.') + a.name().toString() + QLatin1Char('=') +
                               a.value().toString();
    return out;
}

// The elements of a declaration's text in order, the persons by their
// number; each with the attributes of the form (not those of the schema's
// namespace), an empty one left out.
struct FileElement {
    QString name;
    QMap<QString, QString> attributes;
};

QList<FileElement> elementsOf(const QString& text)
{
    QList<FileElement> head;
    QMap<int, QList<FileElement>> persons;
    QXmlStreamReader xml(text);
    int person = -1;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("asigurat"))
            person = -1;
        if (token != QXmlStreamReader::StartElement)
            continue;
        FileElement e{xml.name().toString(), {}};
        for (const QXmlStreamAttribute& a : xml.attributes())
            if (a.namespaceUri().isEmpty() && !a.value().isEmpty())
                e.attributes.insert(a.name().toString(), a.value().toString());
        if (e.name == QLatin1String("asigurat"))
            person = e.attributes.value(QStringLiteral("idAsig")).toInt();
        (person >= 0 ? persons[person] : head) << e;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    for (const QList<FileElement>& p : std::as_const(persons))
        head << p;
    return head;
}

// What differs between two declarations' texts, empty when none. A number
// is the same number however it is written ("03" is 3, "5500.00" is 5500).
QString differences(const QString& expected, const QString& actual)
{
    const QList<FileElement> a = elementsOf(expected), b = elementsOf(actual);
    QStringList out;
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size() || i >= b.size() || a[i].name != b[i].name) {
            out << QStringLiteral("element %1: %2 / %3")
                       .arg(i)
                       .arg(i < a.size() ? a[i].name : QStringLiteral("-"), i < b.size() ? b[i].name : QStringLiteral("-"));
            break;
        }
        QStringList names = a[i].attributes.keys() + b[i].attributes.keys();
        names.removeDuplicates();
        for (const QString& n : names) {
            const QString x = a[i].attributes.value(n), y = b[i].attributes.value(n);
            const bool same = x == y || (number.match(x).hasMatch() && number.match(y).hasMatch() &&
                                         x.toDouble() == y.toDouble());
            if (!same)
                out << QStringLiteral("%1.%2: \"%3\" / \"%4\"").arg(a[i].name, n, x, y);
        }
    }
    return out.join(QLatin1Char('\n'));
}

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

TEST_P(D112ImportTest, OtherProgramsFilesComeBackAsTheyWereWritten)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        int year, month;
    };
    const Case cases[] = {
        {"the form of 2017", QByteArray(kForm2017), 2017, 3},
        {"the form of 2023 in Windows-1250", QByteArray(kForm2023In1250), 2023, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = decodeDeclarationFile(c.bytes, QStringLiteral("d112.xml"));
        const QStringList paths = split(withoutXmlDeclarations(text));
        ASSERT_EQ(import(paths, false), QString());
        const QVariant id = scalar(QStringLiteral("select IdDeclaratie from sv_soc where IdFG = 2 and An = %1 and Luna = %2")
                                       .arg(c.year)
                                       .arg(c.month));
        ASSERT_FALSE(id.isNull());
        const QString written = declarationText(2, id.toInt()).join(QLatin1Char('\n'));
        EXPECT_EQ(differences(text, written), QString()) << written.toStdString();
    }

    // The letters of the Windows-1250 file are the letters, not their bytes.
    EXPECT_EQ(scalar(QStringLiteral("select numeAsig from sv_socAsigurat S inner join sv_soc D on D.IdFG = S.IdFG "
                                    "and D.IdDeclaratie = S.IdDeclaratie where D.An = 2023")).toString(),
              QStringLiteral("\u015Etef\u0103nescu"));
    // The 2017 file: the tab ending a name is kept and written back as a
    // character reference; the persons are written in their numbers' order.
    const int id2017 = scalar(QStringLiteral("select IdDeclaratie from sv_soc where IdFG = 2 and An = 2017")).toInt();
    EXPECT_EQ(scalar(QStringLiteral("select prenAsig from sv_socAsigurat where IdDeclaratie = %1 and IdAsig = 2")
                         .arg(id2017))
                  .toString(),
              QStringLiteral("Maria\t"));
    const QString written = declarationText(2, id2017).join(QLatin1Char('\n'));
    EXPECT_TRUE(written.contains(QStringLiteral("prenAsig=\"Maria&#x9;\""))) << written.toStdString();
    EXPECT_LT(written.indexOf(QStringLiteral("idAsig=\"1\"")), written.indexOf(QStringLiteral("idAsig=\"2\"")));
    EXPECT_TRUE(written.contains(QStringLiteral("tRisc=\"0.150\"")));

    // Its checks are those of 2017: the file is in order by them (no work
    // insurance, no person's contributions of the later law); a fault of
    // 2017 is still found.
    auto checks = [&] {
        db::Params p;
        p.set(QStringLiteral("@IdFG"), 2);
        p.set(QStringLiteral("@IdDeclaratie"), id2017);
        con().callProcedure(QStringLiteral("sv_VerificareDate"), p);
        QStringList messages;
        for (const auto& r : con().select(QStringLiteral("select Mesaj1 from sv_Verificari where IdDeclaratie = %1 "
                                                          "order by Id").arg(id2017)).rows)
            messages << r[0].toString();
        return messages;
    };
    EXPECT_EQ(checks(), QStringList());
    con().execute(QStringLiteral("update sv_soc set totalPlata_A = 2000 where IdDeclaratie = %1").arg(id2017));
    con().execute(QStringLiteral("update sv_socAsigurat set eSecAB = 2 where IdDeclaratie = %1 and IdAsig = 1").arg(id2017));
    EXPECT_EQ(checks(),
              (QStringList{QStringLiteral("Asigurat [IdAsig = 1] Popescu Ion: sectiunea asiguratului (A sau B) nu este aleasa."),
                           QStringLiteral("Antet: totalul de plata (totalPlata_A) difera de suma platilor din sectiunea A."),
                           QStringLiteral("Sectiunea B: numarul de salariati (B_sal) difera de numarul asiguratilor din "
                                          "sectiunile A si B.")}));
}

TEST_P(D112ImportTest, AttributesNoFormHasAreKeptThroughSplitImportAndGeneration)
{
    // The 2017 file with attributes of its program on the employer, an
    // obligation, the section C row (C1 and C6 are one row) and a person.
    QString form2017 = QString::fromUtf8(kForm2017);
    form2017.replace(QStringLiteral("casaAng=\"B_\" tRisc"), QStringLiteral("casaAng=\"B_\" cotaRisc=\"1,5%\" tRisc"))
        .replace(QStringLiteral("A_codOblig=\"411\" A_codBugetar=\"5502XXXXXX\""),
                 QStringLiteral("A_codOblig=\"411\" nrDocPlata=\"OP 3\" A_codBugetar=\"5502XXXXXX\""))
        .replace(QStringLiteral("C1_7=\"\"/>"), QStringLiteral("C1_7=\"\" obsC1=\"&lt;b&gt;\"/>"))
        .replace(QStringLiteral("<angajatorC6 C6_baza=\"5500\""), QStringLiteral("<angajatorC6 obsC6=\"x\" C6_baza=\"5500\""))
        .replace(QStringLiteral("<asigurat idAsig=\"1\""), QStringLiteral("<asigurat marca=\"12\" idAsig=\"1\""));
    struct Case {
        const char* what;
        QString text;
        int year;
        QStringList kept;  // element.attribute=value in file order
    };
    const Case cases[] = {
        {"the form of 2024", QString::fromUtf8(kForm2024WithOwnAttributes), 2024,
         {QStringLiteral("declaratieUnica.versiuneProgram=7.4.1"), QStringLiteral("angajator.codIntern=F-17"),
          QStringLiteral("angajator.sucursala=Sediu & depozit"), QStringLiteral("angajatorA.nrDocPlata=OP 12"),
          QStringLiteral("angajatorA.scadenta=25.04.2024"), QStringLiteral("angajatorC4.notaC4="),
          QStringLiteral("asigurat.marca=M-7"), QStringLiteral("asigurat.sectie=Productie"),
          QStringLiteral("asiguratA.oreSuplimentare=4")}},
        {"the form of 2017", form2017, 2017,
         {QStringLiteral("angajator.cotaRisc=1,5%"), QStringLiteral("angajatorA.nrDocPlata=OP 3"),
          QStringLiteral("angajatorC1.obsC1=<b>"), QStringLiteral("angajatorC6.obsC6=x"),
          QStringLiteral("asigurat.marca=12")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ownAttributesInOrder(c.text), c.kept);  // the fixture says what the test means
        const QStringList paths = split(withoutXmlDeclarations(c.text));
        // The files carry them in a last column, on the line of their row.
        const QStringList employer = readPayrollFileLines(paths[0]);
        EXPECT_TRUE(employer[0].endsWith(QStringLiteral(",alteAtribute"))) << employer[0].toStdString();
        const QStringList obligations = readPayrollFileLines(paths[1]);
        EXPECT_TRUE(obligations[2].contains(QStringLiteral("<angajatorA nrDocPlata=")))
            << obligations.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(readPayrollFileLines(paths[8]).value(0).contains(QStringLiteral("alteAtribute")));

        ASSERT_EQ(import(paths, false), QString());
        const int id = scalar(QStringLiteral("select IdDeclaratie from sv_soc where IdFG = 2 and An = %1").arg(c.year))
                           .toInt();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_AtributeAlte where IdDeclaratie = %1").arg(id)).toInt(),
                  c.kept.size());
        const QString written = declarationText(2, id).join(QLatin1Char('\n'));
        // Every value as read, each kept attribute on its own element (the
        // obligation, the person) in the order read.
        EXPECT_EQ(differences(c.text, written), QString()) << written.toStdString();
        EXPECT_EQ(ownAttributesInOrder(written), c.kept) << written.toStdString();

        // The file written is split and imported over its declaration again
        // and comes back the same: the replaced declaration's kept
        // attributes go with its rows.
        ASSERT_EQ(import(split(written)), QString());
        EXPECT_EQ(declarationText(2, id).join(QLatin1Char('\n')), written);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_AtributeAlte where IdDeclaratie = %1").arg(id)).toInt(),
                  c.kept.size());
    }
    // An empty attribute of the program is written back empty; the
    // 2024 declaration's copy keeps them too.
    const int id2024 = scalar(QStringLiteral("select IdDeclaratie from sv_soc where IdFG = 2 and An = 2024")).toInt();
    EXPECT_TRUE(declarationText(2, id2024).join(QString()).contains(QStringLiteral("notaC4=\"\"")));
    db::Params copy;
    copy.set(QStringLiteral("@IdDeclaratie"), id2024);
    con().callProcedure(QStringLiteral("sv_CopiazaDeclaratie"), copy);
    const int copied = scalar(QStringLiteral("select max(IdDeclaratie) from sv_soc")).toInt();
    EXPECT_EQ(ownAttributesInOrder(declarationText(2, copied).join(QLatin1Char('\n'))),
              ownAttributesInOrder(declarationText(2, id2024).join(QLatin1Char('\n'))));
    db::Params flush;
    flush.set(QStringLiteral("@IdFG"), 2);
    flush.set(QStringLiteral("@IdDeclaratie"), copied);
    con().callProcedure(QStringLiteral("sv_FlushAll"), flush);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_AtributeAlte where IdDeclaratie = %1").arg(copied)).toInt(), 0);

    // The column is refused only for what cannot be written back as read.
    struct Refusal {
        const char* what;
        const char* value;
        const char* expected;
    };
    const Refusal refusals[] = {
        {"not well formed", "<angajator x=\"1\"", "coloana alteAtribute"},
        {"text outside an attribute", "<angajator x=\"1\"/>abc", "nu este intr-un atribut"},
        {"an element of another section", "<asigurat x=\"1\"/>", "elementul asigurat nu este"},
        {"an attribute the form has", "<angajator den=\"Alta\"/>", "atributul den al elementului angajator are coloana"},
        {"an attribute twice", "<angajator x=\"1\"/><angajator x=\"2\"/>", "apare de doua ori"},
        {"a namespace", "<angajator xmlns:q=\"urn:q\" q:x=\"1\"/>", "spatiu de nume"},
    };
    const QString before = snapshot();
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        const QStringList paths = split(QString::fromUtf8(kForm2024WithOwnAttributes));
        setValue(paths[0], 2, QStringLiteral("alteAtribute"), QString::fromLatin1(r.value));
        const QString message = import(paths);
        EXPECT_TRUE(message.contains(QString::fromLatin1(r.expected))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("linia 2, coloana alteAtribute"))) << message.toStdString();
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_P(D112ImportTest, TwoSessionsSplittingAtOnceKeepTheirOwnFiles)
{
    auto other = database().connect();
    auto run = [](db::Connection& c, const QByteArray& bytes) {
        storeDeclarationXml(c, withoutXmlDeclarations(decodeDeclarationFile(bytes, QStringLiteral("d112.xml"))));
        db::Params p;
        p.set(QStringLiteral("@FCO"), QStringLiteral("123"));
        c.callProcedure(QStringLiteral("_sp_ProceseazaXML"), p);
    };
    // Each stores his file before either splits it.
    storeDeclarationXml(con(), QString::fromUtf8(kForm2017));
    run(*other, QByteArray(kForm2023In1250));
    run(con(), QByteArray(kForm2017));
    for (int slot : {1, 4}) {
        SCOPED_TRACE(slot);
        const SplitCsvFile mine = splitCsvFile(con(), slot, QString());
        const SplitCsvFile theirs = splitCsvFile(*other, slot, QString());
        ASSERT_GE(mine.lines.size(), 2);
        ASSERT_GE(theirs.lines.size(), 2);
        EXPECT_EQ(mine.prefix, QStringLiteral("201703"));
        EXPECT_EQ(theirs.prefix, QStringLiteral("202305"));
        // Each file has its own version's columns.
        EXPECT_NE(mine.lines[0], theirs.lines[0]);
    }
    EXPECT_EQ(splitCsvFile(con(), 4, QString()).lines.size(), 3);    // two persons
    EXPECT_EQ(splitCsvFile(*other, 4, QString()).lines.size(), 2);   // one
}

// A file's bytes as read by `decode` (a text), or refused with a message
// naming the file and what `refusal` says (the line), never with a
// replacement character.
struct DecodeCase {
    const char* what;
    QByteArray bytes;
    QString text;         // the text read; empty: refused
    const char* refusal;  // what the refusal names
};

template <class Decode>
void expectDecoded(const QList<DecodeCase>& cases, const QString& fileName, Decode decode)
{
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.refusal) {
            EXPECT_EQ(decode(c.bytes, fileName), c.text);
            continue;
        }
        try {
            decode(c.bytes, fileName);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(QString::fromLatin1(c.refusal))) << e.what();
            EXPECT_TRUE(message.contains(fileName)) << e.what();
            EXPECT_FALSE(message.contains(QChar(0xFFFD)));
        }
    }
}

TEST(D112ImportFiles, ADeclarationFileIsReadByItsOwnEncodingOrRefused)
{
    const QList<DecodeCase> cases = {
        {"Windows-1250 by its declaration", "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<a n=\"\xAA\xE3\"/>",
         QStringLiteral("\n<a n=\"\u015E\u0103\"/>"), nullptr},
        {"ISO-8859-2 by its declaration", "<?xml version='1.0' encoding='ISO-8859-2'?><a n=\"\xE3\"/>",
         QStringLiteral("<a n=\"\u0103\"/>"), nullptr},
        {"UTF-8 with its mark and no declaration", "\xEF\xBB\xBF<a n=\"\xC4\x83\"/>", QStringLiteral("<a n=\"\u0103\"/>"),
         nullptr},
        {"UTF-8 kept with its declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"), nullptr},
        {"no declaration, not UTF-8", "<a>\n<b n=\"\xAA\"/>\n</a>", QString(), "linia 2"},
        {"UTF-8 declared, a byte of another code page", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n\n<b n=\"\xE3\"/></a>",
         QString(), "linia 4"},
        {"a byte Windows-1250 has not", "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<a n=\"\x98\"/>", QString(),
         "linia 2"},
        {"an encoding nobody knows", "<?xml version=\"1.0\" encoding=\"x-nimic\"?><a/>", QString(), "x-nimic"},
    };
    expectDecoded(cases, QStringLiteral("d.xml"), decodeDeclarationFile);
}

TEST(D112ImportFiles, APayrollFileIsReadInOneEncodingAsAWhole)
{
    const QList<DecodeCase> cases = {
        {"UTF-8", "nume\nSt\xC4\x83nescu\n", QStringLiteral("nume\nSt\u0103nescu\n"), nullptr},
        {"Windows-1250", "nume\nSt\xE3nescu \xAA" "tefan\n", QStringLiteral("nume\nSt\u0103nescu \u015Etefan\n"), nullptr},
        // One stray byte in a UTF-8 file: refused, not read as Windows-1250
        // (which would make "St\u0102\u0192nescu" of every letter).
        {"UTF-8 with a stray byte", "nume\nSt\xC4\x83nescu\nIonescu\xA0\nB\xC4\x83l\xC4\x83nescu\n", QString(), "linia 3"},
        {"UTF-8 with its mark and a stray byte", "\xEF\xBB\xBFnume\n\xE3\n", QString(), "linia 2"},
        {"neither", "nume\nx\nSt\xE3nescu\x81\n", QString(), "linia 3"},
    };
    expectDecoded(cases, QStringLiteral("A_PVP11204.csv"), decodePayrollFile);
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
