// A salary month's D112 as the settlement makes it: its file with every
// insured person's section A and the obligations of the month's settlement,
// the employer's obligations of 2017, the codes that follow each contract,
// and two sessions filling one new month. Both engines.
#include "tests/payroll/month/MonthFixture.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <future>
#include <thread>

#include "framework/data/QivError.h"
#include "d112/BOD1122501Velmora.h"
#include "d112/database/D112Procedures.h"
#include "payroll/database/MonthData.h"
#include "payroll/database/MonthDeclaration.h"
#include "payroll/month/BOLichidare.h"

using namespace pv;
using pv::test::Answering;

namespace {

// What a declaration file says: per insured person (by CNP) his section A
// rows, each with its attributes; the employer's obligations (code: amount
// to pay) and the header's total.
struct DeclarationFile {
    QMap<QString, QList<QXmlStreamAttributes>> sectionA;
    // every element of a person (asigurat itself included) by its name
    QMap<QString, QMap<QString, QList<QXmlStreamAttributes>>> person;
    QMap<int, qint64> obligations;
    qint64 totalPlata = -1;
    bool hasCam = false;
};

DeclarationFile readDeclaration(const QString& text)
{
    DeclarationFile out;
    QXmlStreamReader xml(text);
    QString person;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        const QXmlStreamAttributes a = xml.attributes();
        if (name == QLatin1String("angajator"))
            out.totalPlata = a.value(QLatin1String("totalPlata_A")).toLongLong();
        if (name == QLatin1String("asigurat")) {
            person = a.value(QLatin1String("cnpAsig")).toString();
            out.sectionA[person];
        }
        if (!person.isEmpty() && name.startsWith(QLatin1String("asigurat")))
            out.person[person][name] << a;
        if (name == QLatin1String("asiguratA"))
            out.sectionA[person] << a;
        if (name == QLatin1String("angajatorA"))
            out.obligations[a.value(QLatin1String("A_codOblig")).toInt()] += a.value(QLatin1String("A_plata")).toLongLong();
        if (a.hasAttribute(QLatin1String("C4_baza")) || a.hasAttribute(QLatin1String("C4_ct")))
            out.hasCam = true;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

// A person's attribute of his first element `element` ("" when absent).
QString attribute(const DeclarationFile& f, const char* cnp, const char* element, const char* name)
{
    const auto& elements = f.person.value(QString::fromLatin1(cnp));
    const auto it = elements.constFind(QString::fromLatin1(element));
    return it == elements.constEnd() || it->isEmpty() ? QString()
                                                       : it->first().value(QLatin1String(name)).toString();
}

class MonthDeclarationTest : public pv::test::MonthTest {
protected:
    void SetUp() override
    {
        MonthTest::SetUp();
        addEmployees();
    }
    Money money(const QString& sql) { return pv::database::payroll::MoneyOf(scalar(sql)); }
    static qint64 units(Money m) { return m.rounded(0).raw() / 10000; }
    static qint64 whole(const QVariant& v) { return units(pv::database::payroll::MoneyOf(v)); }

    // The month's file as the settlement's "Salveaza D112 (XML)" saves it,
    // every question answered with `answer`; empty when nothing was saved.
    QString saveFile(MessageButton answer, QStringList* asked = nullptr)
    {
        std::unique_ptr<TFBOLichidare> bo(CreateBO<TFBOLichidare>());
        bo->Master()->open();
        EXPECT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), m_stageMonth));
        bo->GoToDetail();
        QTemporaryDir dir;
        Answering answering(answer);
        try {
            bo->SaveDeclaratie112(dir.filePath(QStringLiteral("d112")));
        } catch (const EAbort&) {
            // a No to the question whether to replace corrections
        }
        if (asked)
            *asked = answering.seen;
        QFile f(dir.filePath(QStringLiteral("d112.xml")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The obligations as the test sums them from the settlement's rows: the
    // insured's contributions (with the employer's part-time top-up, due and
    // declared as the insured's) and the tax person by person in whole lei,
    // the CAM on the month's total; none that comes to zero. (The
    // employer's of 2017 are due on the month's base: the 2017 test has
    // them by the law's rates.)
    QMap<int, qint64> obligationsOfRows()
    {
        const QList<QPair<int, QStringList>> perPerson{{412, {QStringLiteral("CAS"), QStringLiteral("CASDiferenta")}},
                                                       {422, {QStringLiteral("Somaj")}},
                                                       {432, {QStringLiteral("CASS"), QStringLiteral("CASSDiferenta")}},
                                                       {602, {QStringLiteral("Impozit")}}};
        QMap<int, qint64> out;
        const auto rs = programConnection().select(
            QStringLiteral("select * from _HR_LichidareAngajat where IdLunaSalariu = %1").arg(m_stageMonth));
        for (const auto& [code, columns] : perPerson)
            for (const auto& r : rs.rows) {
                Money due;
                for (const QString& column : columns)
                    due += pv::database::payroll::MoneyOf(r[rs.columnIndex(column)]);
                out[code] += units(due);
            }
        Money cam;
        for (const auto& r : rs.rows)
            cam += pv::database::payroll::MoneyOf(r[rs.columnIndex(QStringLiteral("CAM"))]);
        out[480] = units(cam);
        for (auto it = out.begin(); it != out.end();)
            it = it.value() == 0 ? out.erase(it) : std::next(it);
        return out;
    }
};

TEST_P(MonthDeclarationTest, TheMonthsFileHasEverySectionAAndTheObligationsOfItsSettlement)
{
    // Fetched only: the contributions were never recomputed.
    runStage("_HR_GetPontaj");
    runStage("_HR_GetAvans");
    runStage("_HR_GetLichidare");

    // The declaration's own check finds faults (the firm has no fiscal
    // code): the file is saved only when the user says so.
    QStringList asked;
    EXPECT_EQ(saveFile(MessageButton::No, &asked), QString());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QLatin1String("erori"))) << asked[0].toStdString();
    EXPECT_GT(scalar("select count(*) from sv_Verificari").toInt(), 0); // kept for the D112 screen

    const DeclarationFile file = readDeclaration(saveFile(MessageButton::Yes));
    // One section A per insured person but Marin Ion, whose medical
    // certificate puts him in section B (section D has no place beside
    // section A); the contract's time: Ionescu Dan works 4 hours a day,
    // the daily norm staying 8.
    ASSERT_EQ(file.sectionA.keys(),
              (QStringList{QStringLiteral("1850101400012"), QStringLiteral("1850101400013"), QStringLiteral("2850101400011")}));
    QStringList codes;
    for (auto it = file.sectionA.cbegin(); it != file.sectionA.cend(); ++it) {
        const auto& b1 = file.person.value(it.key()).value(QStringLiteral("asiguratB1"));
        ASSERT_EQ(it->size() + b1.size(), 1) << it.key().toStdString();
        const QXmlStreamAttributes& a = it->isEmpty() ? b1.first() : it->first();
        const QString s = it->isEmpty() ? QStringLiteral("B1_") : QStringLiteral("A_");
        codes << QStringLiteral("%1 %2|%3|%4")
                     .arg(s, a.value(s + QLatin1Char('1')), a.value(s + QLatin1Char('3')), a.value(s + QLatin1Char('4')));
    }
    EXPECT_EQ(codes, (QStringList{QStringLiteral("A_ 1|P4|8"), QStringLiteral("B1_ 1|N|8"), QStringLiteral("A_ 1|N|8")}));
    EXPECT_EQ(attribute(file, "1850101400013", "asiguratD", "D_9"), QStringLiteral("01"));
    // The worked month: CAS 1575 + 525 + 877, CASS 630 + 210 + 279, tax
    // 410 + 35 + 154, CAM 142 + 47 + 79; Ionescu Dan works part time without
    // one of the law's exceptions, so the employer tops his CAS and CASS up
    // to the minimum wage's (1012.50 -> 1013 and 405): 488 and 195 more. The
    // same as the test's sum of the settlement's rows, and the header's
    // total is theirs.
    const QMap<int, qint64> worked{{412, 2977 + 488}, {432, 1119 + 195}, {480, 268}, {602, 599}};
    EXPECT_EQ(file.obligations, worked);
    EXPECT_EQ(obligationsOfRows(), worked);
    EXPECT_EQ(file.totalPlata, 2977 + 488 + 1119 + 195 + 268 + 599);

    // Pop Ana's salary raised to 7000 and the month fetched again: the next
    // file declares the new settlement, no stale obligations.
    exec("update _HR_AngajatContractAditional set SalIncadrare = 7000 where IdContractAditional = 11");
    runStage("_HR_GetLichidare");
    const DeclarationFile again = readDeclaration(saveFile(MessageButton::Yes));
    EXPECT_EQ(again.obligations, obligationsOfRows());
    EXPECT_EQ(again.obligations.value(412), 2977 + 488 - 1575 + 1750);
    qint64 total = 0;
    for (const qint64 v : again.obligations)
        total += v;
    EXPECT_EQ(again.totalPlata, total);
    EXPECT_EQ(scalar("select count(*) from sv_soc where IdFG = 1 and An = 2025 and Luna = 3").toInt(), 1);
}

TEST_P(MonthDeclarationTest, A2017DeclarationCarriesTheEmployersObligationsAndNoCam)
{
    // March 2017: the three full months at 6300, 2100 and 4050 lei, 12450
    // in all.
    exec("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (2, 1, 2017, 3)");
    exec("update _HR_AngajatContract set DeLa = '2017-01-01 00:00:00'");
    exec("update _HR_AngajatContractAditional set DeLa = '2017-01-01 00:00:00'");
    m_stageMonth = 2;
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    ASSERT_EQ(money("select sum(BazaContributii) from _HR_LichidareAngajat where IdLunaSalariu = 2"),
              Money::fromInt(12450));
    const auto d = pv::database::payroll::FillDeclaration112(programConnection(), 2);
    QMap<int, qint64> declared;
    for (const QString& r : rows(QStringLiteral("select A_codOblig, cast(A_plata as integer) from sv_socCreante "
                                                "where IdDeclaratie = %1")
                                     .arg(d.IdDeclaratie)))
        declared[r.section(QLatin1Char('|'), 0, 0).toInt()] = r.section(QLatin1Char('|'), 1).toLongLong();
    // The work accident insurance of 2017 is obligation 416 (451 is
    // another's in the authority's list).
    EXPECT_EQ(declared.keys(), (QList<int>{411, 412, 416, 421, 422, 423, 431, 432, 439, 602}));
    const QMap<int, qint64> own = obligationsOfRows();
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        EXPECT_EQ(declared.value(it.key()), it.value()) << it.key();
    // The employer's, on the month's 12450 lei: CAS 15.8 % = 1967.1, the
    // unemployment 0.5 % = 62.25, the wage guarantee fund 0.25 % =
    // 31.125, CASS 5.2 % = 647.4, leave and indemnities 0.85 % = 105.825,
    // work accidents 0.15 % = 18.675; no CAM that year.
    EXPECT_EQ(declared.value(411), 1967);
    EXPECT_EQ(declared.value(421), 62);
    EXPECT_EQ(declared.value(423), 31);
    EXPECT_EQ(declared.value(431), 647);
    EXPECT_EQ(declared.value(439), 106);
    EXPECT_EQ(declared.value(416), 19);
    // "Calculeaza dari" owes the same: each person's rounded amount would
    // give 63, 648 and 18 for the unemployment, CASS and work accidents.
    db::Params dues;
    dues.set(QStringLiteral("@IdLunaSalariu"), 2);
    programConnection().callProcedure(QStringLiteral("_HR_CalculDariLichidare"), dues);
    const QList<QPair<const char*, int>> employers{{"CAS_ANGAJATOR", 411}, {"SOMAJ_ANGAJATOR", 421}, {"FGCS", 423},
                                                   {"CASS_ANGAJATOR", 431}, {"CCI", 439}, {"ACCIDENTE", 416}};
    for (const auto& [code, obligation] : employers)
        EXPECT_EQ(whole(scalar(QStringLiteral("select Suma from _HR_DariLichidare where IdLunaSalariu = 2 and Cod = '%1'")
                                   .arg(QString::fromLatin1(code)))),
                  declared.value(obligation))
            << code;
    qint64 total = 0;
    for (const qint64 v : declared)
        total += v;
    EXPECT_EQ(whole(scalar(QStringLiteral("select totalPlata_A from sv_soc where IdDeclaratie = %1").arg(d.IdDeclaratie))),
              total);
    // The insured's unemployment contribution in his section A.
    EXPECT_EQ(whole(scalar(QStringLiteral("select sum(A_10) from sv_AsigA where IdDeclaratie = %1").arg(d.IdDeclaratie))),
              declared.value(422));

    // Its file: section A for everyone, no work-insurance section.
    db::Params p;
    p.set(QStringLiteral("@IdFG"), d.IdFG);
    p.set(QStringLiteral("@IdDeclaratie"), d.IdDeclaratie);
    QStringList lines;
    for (const auto& r : programConnection().callProcedure(QStringLiteral("_HR_FisierD112"), p).rows)
        lines << r[0].toString();
    const DeclarationFile file = readDeclaration(lines.join(QLatin1Char('\n')));
    EXPECT_EQ(file.sectionA.size(), 3);
    for (const auto& a : file.sectionA)
        EXPECT_EQ(a.size(), 1);
    EXPECT_EQ(file.obligations, declared);
    EXPECT_FALSE(file.hasCam);
    // Every obligation with its budget code: the tax on salaries the income
    // tax's, each contribution the single account of contributions; the
    // work accident contribution's risk rate in the header.
    QXmlStreamReader xml(lines.join(QLatin1Char('\n')));
    QStringList budget;
    QString risk;
    QXmlStreamAttributes c1;
    int c1Elements = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("angajatorC1")) {
            c1 = xml.attributes();
            ++c1Elements;
        }
        if (xml.name() == QLatin1String("angajatorA"))
            budget << xml.attributes().value(QLatin1String("A_codOblig")).toString() + QLatin1Char(':') +
                          xml.attributes().value(QLatin1String("A_codBugetar")).toString();
        if (xml.name() == QLatin1String("angajator"))
            risk = xml.attributes().value(QLatin1String("tRisc")).toString();
    }
    budget.sort();
    EXPECT_EQ(budget, (QStringList{QStringLiteral("411:5502XXXXXX"), QStringLiteral("412:5502XXXXXX"),
                                   QStringLiteral("416:5502XXXXXX"), QStringLiteral("421:5502XXXXXX"),
                                   QStringLiteral("422:5502XXXXXX"), QStringLiteral("423:5502XXXXXX"),
                                   QStringLiteral("431:5502XXXXXX"), QStringLiteral("432:5502XXXXXX"),
                                   QStringLiteral("439:5502XXXXXX"), QStringLiteral("602:20470101XX")}));
    EXPECT_EQ(risk, QStringLiteral("0.150"));
    // Section C.1: the employer's CAS, everyone in normal working
    // conditions: the income 12450, its base 12450 (no ceiling after
    // January), the contribution 1967 of obligation 411; the same totals.
    ASSERT_EQ(c1Elements, 1);
    const QList<QPair<const char*, const char*>> c1Expected{{"C1_11", "12450"}, {"C1_12", "12450"}, {"C1_13", "1967"},
                                                           {"C1_T1", "12450"}, {"C1_T2", "12450"}, {"C1_T3", "1967"}};
    for (const auto& [name, value] : c1Expected)
        EXPECT_EQ(c1.value(QLatin1String(name)).toString(), QLatin1String(value)) << name;
    EXPECT_FALSE(c1.hasAttribute(QLatin1String("C1_21")));
}

TEST_P(MonthDeclarationTest, TheCodesFollowEachContract)
{
    // March 2024: Pop Ana works in construction (the facilities hold),
    // Ionescu Dan 4 hours a day, Marin Ion on a continued certificate the
    // health fund pays from its first day.
    exec("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (2, 1, 2024, 3)");
    exec("update _HR_AngajatContract set IsConstructii = 1 where IdContract = 1");
    exec("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) "
         "values (2, 3, -200063, '2024-03-11 00:00:00', '2024-03-15 00:00:00')");
    exec("insert into _HR_AngajatConcediuBoala (IdConcediu, IsContinuare) values (2, 1)");
    m_stageMonth = 2;
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    const Money fund = money("select sum(CMFNUASS) from _HR_LichidareG where IdLunaSalariu = 2 and IdAngajat = 3");
    ASSERT_GT(fund, Money());
    const auto d = pv::database::payroll::FillDeclaration112(programConnection(), 2);
    const QString decl = QString::number(d.IdDeclaratie);

    // Type, contract, daily hours; the work-insurance base leaves out the
    // fund's indemnity.
    const auto base = [&](int emp) {
        return (money(QStringLiteral("select BazaContributii from _HR_LichidareAngajat where IdLunaSalariu = 2 "
                                     "and IdAngajat = %1").arg(emp)) -
                (emp == 3 ? fund : Money()))
            .rounded(0)
            .toString(0);
    };
    // Marin Ion, with his certificate, in section B.
    EXPECT_EQ(rows(QStringLiteral("select P.numeAsig, A.A_1, A.A_3, A.A_4, cast(A.A_5 as integer) from sv_AsigA A "
                                  "join sv_socAsigurat P on P.IdFG = A.IdFG and P.IdDeclaratie = A.IdDeclaratie and "
                                  "P.IdAsigurat = A.IdAsigurat where A.IdDeclaratie = %1 order by P.numeAsig")
                       .arg(decl)),
              (QStringList{QStringLiteral("Ionescu|1|P4|8|") + base(2), QStringLiteral("Pop|25|N|8|") + base(1)}));
    EXPECT_EQ(rows(QStringLiteral("select P.numeAsig, B.B1_1, B.B1_3, B.B1_4, cast(B.B1_5 as integer) from sv_AsigB1 B "
                                  "join sv_socAsigurat P on P.IdFG = B.IdFG and P.IdDeclaratie = B.IdDeclaratie and "
                                  "P.IdAsigurat = B.IdAsigurat where B.IdDeclaratie = %1 order by P.numeAsig")
                       .arg(decl)),
              QStringList{QStringLiteral("Marin|1|N|8|") + base(3)});
    EXPECT_EQ(scalar(QStringLiteral("select bifa_CAM from sv_soc where IdDeclaratie = %1").arg(decl)).toInt(), 1);
    // The section C base is the persons' and the CAM the settlement's.
    EXPECT_EQ(money(QStringLiteral("select C4_baza from sv_socSecC where IdDeclaratie = %1").arg(decl)),
              money(QStringLiteral("select sum(A_5) from sv_AsigA where IdDeclaratie = %1").arg(decl)) +
                  money(QStringLiteral("select sum(B1_5) from sv_AsigB1 where IdDeclaratie = %1").arg(decl)));
    // Marin Ion's CAM: 2.25 % of his base without the fund's part.
    EXPECT_EQ(money("select CAM from _HR_LichidareAngajat where IdLunaSalariu = 2 and IdAngajat = 3").rounded(0),
              (Money::fromInt(base(3).toLongLong()) * Money::fromInt(225) / Money::fromInt(10000)).rounded(0));
    // Her 6300 lei all under the facilities: CAS 21.25 % = 1339, CASS 630,
    // CAM base 6300; nothing outside them.
    EXPECT_EQ(rows(QStringLiteral("select cast(A_13f as integer), cast(A_13i as integer), cast(A_14f as integer), "
                                  "cast(A_14i as integer), cast(A_11f as integer), cast(A_12f as integer), "
                                  "cast(A_5f as integer), cast(A_5i as integer), cast(SalBrut_A as integer) "
                                  "from sv_AsigA1 where IdDeclaratie = %1 and A_13f is not null")
                       .arg(decl)),
              QStringList{QStringLiteral("6300|0|1339|0|6300|630|6300|0|6300")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_AsigA1 where IdDeclaratie = %1").arg(decl)).toInt(), 2);
    // The fill's stamp (the facilities' split, the certificate's row and
    // its person marked for it) is the engine's digest of the stored rows.
    EXPECT_FALSE(pv::database::payroll::StateOfMonthDeclaration(programConnection(), 2, true).edited);
}

TEST_P(MonthDeclarationTest, TwoSessionsFillingANewMonthMakeOneDeclaration)
{
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    // This session fills the month inside a transaction still open while
    // another user's program fills it too.
    db::Connection& mine = programConnection();
    mine.beginTrans();
    const int first = pv::database::payroll::FillDeclaration112(mine, 1).IdDeclaratie;
    std::promise<void> started;
    std::future<int> other = std::async(std::launch::async, [&] {
        auto con = database().connect();
        started.set_value();
        db::Params p;
        p.set(QStringLiteral("@IdLunaSalariu"), 1);
        return con->callProcedure(QStringLiteral("_HR_CompleteazaD112"), p).rows[0][1].toInt();
    });
    started.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    mine.commitTrans();
    EXPECT_EQ(other.get(), first);
    EXPECT_EQ(scalar("select count(*) from sv_soc where IdFG = 1 and An = 2025 and Luna = 3").toInt(), 1);
}

TEST_P(MonthDeclarationTest, ADeclarationCorrectedOrHeldByAnotherUserIsNotFilledOver)
{
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    const auto d = pv::database::payroll::FillDeclaration112(programConnection(), 1);
    const QString a6 = QStringLiteral("select A_6 from sv_AsigA where IdDeclaratie = %1 and IdAsigurat = 1").arg(d.IdDeclaratie);
    // Filled again as it was: no question.
    EXPECT_EQ(pv::database::payroll::FillDeclaration112(programConnection(), 1).IdDeclaratie, d.IdDeclaratie);

    // An amount or a name corrected counts as much as a number of hours:
    // the fill refuses, and once it replaced the correction (the user
    // agreeing) the month fills again without asking.
    // Two persons' amounts swapped leave every sum of the column as it was;
    // a row removed leaves the others as they were.
    for (const char* correction : {"update sv_AsigA set A_13 = A_13 + 1 where IdDeclaratie = %1 and IdAsigurat = 1",
                                   "update sv_AsigE3 set E3_8 = E3_8 + 1 where IdDeclaratie = %1 and IdAsigurat = 2",
                                   "update sv_socAsigurat set numeAsig = 'Altul' where IdDeclaratie = %1 and "
                                   "IdAsigurat = 1",
                                   "update sv_AsigE3 set E3_8 = case IdAsigurat when 1 then (select E3_8 from sv_AsigE3 "
                                   "X where X.IdDeclaratie = %1 and X.IdAsigurat = 2) else (select E3_8 from sv_AsigE3 X "
                                   "where X.IdDeclaratie = %1 and X.IdAsigurat = 1) end where IdDeclaratie = %1 and "
                                   "IdAsigurat in (1, 2)",
                                   "delete from sv_AsigE3 where IdDeclaratie = %1 and IdAsigurat = 2"}) {
        SCOPED_TRACE(correction);
        exec(QString::fromLatin1(correction).arg(d.IdDeclaratie));
        EXPECT_THROW(pv::database::payroll::FillDeclaration112(programConnection(), 1), std::exception);
        pv::database::payroll::FillDeclaration112(programConnection(), 1, true);
        EXPECT_NO_THROW(pv::database::payroll::FillDeclaration112(programConnection(), 1));
    }

    // A correction typed into the declaration.
    exec(QStringLiteral("update sv_AsigA set A_6 = 99 where IdDeclaratie = %1 and IdAsigurat = 1").arg(d.IdDeclaratie));
    QStringList asked;
    EXPECT_EQ(saveFile(MessageButton::No, &asked), QString());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QLatin1String("modificata"))) << asked[0].toStdString();
    EXPECT_EQ(scalar(a6).toInt(), 99);
    EXPECT_THROW(pv::database::payroll::FillDeclaration112(programConnection(), 1), std::exception);
    EXPECT_EQ(scalar(a6).toInt(), 99);

    // Another user opens it: no fill, not even with the user's consent.
    auto other = database().connect();
    db::Params lock;
    lock.set(QStringLiteral("@IdSpatiu"), d.IdFG);
    lock.set(QStringLiteral("@IdDocument"), d.IdDeclaratie);
    lock.set(QStringLiteral("@IsLock"), 1);
    lock.set(QStringLiteral("@IdTipDocument"), -1);
    lock.set(QStringLiteral("@Utilizator"), QStringLiteral("Maria"));
    ASSERT_TRUE(other->callProcedure(QStringLiteral("_LockDocument"), lock).isEmpty());
    try {
        pv::database::payroll::FillDeclaration112(programConnection(), 1, true);
        ADD_FAILURE() << "filled a declaration another user holds";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("Maria"))) << e.what();
    }
    EXPECT_EQ(scalar(a6).toInt(), 99);

    // Given back, the user's consent replaces the correction.
    lock.set(QStringLiteral("@IsLock"), 0);
    other->callProcedure(QStringLiteral("_LockDocument"), lock);
    EXPECT_NE(saveFile(MessageButton::Yes), QString());
    EXPECT_NE(scalar(a6).toInt(), 99);
}

// A declaration's rows written again as they were (a backup restored, the
// rows read out of the database and written back) are still the fill's:
// the month fills without asking; with a correction among them, it still
// asks, and a correction made after they were written again is seen too.
TEST_P(MonthDeclarationTest, ACorrectionIsSeenAfterTheDeclarationsRowsAreWrittenAgain)
{
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    db::Connection& con = programConnection();
    const auto d = pv::database::payroll::FillDeclaration112(con, 1);
    // Every row of every table of the declaration, its fill's digest
    // included, read and written back.
    const auto writeAgain = [&] {
        QStringList tables = pv::database::d112::DeclarationTables(); // the declaration's head last
        tables.removeAll(QStringLiteral("sv_Verificari"));
        QList<db::ResultSet> held;
        for (const QString& t : tables) {
            held << con.select(QStringLiteral("select * from %1 where IdDeclaratie = %2").arg(t).arg(d.IdDeclaratie));
            con.execute(QStringLiteral("delete from %1 where IdDeclaratie = %2").arg(t).arg(d.IdDeclaratie));
        }
        for (qsizetype i = tables.size() - 1; i >= 0; --i) {
            QStringList columns;
            for (const auto& c : held[i].columns)
                columns << c.name;
            QList<QVariantList> values;
            for (const auto& r : held[i].rows)
                values << QVariantList(r.begin(), r.end());
            if (!values.isEmpty())
                con.insertRows(tables[i], columns, values);
        }
    };
    writeAgain();
    EXPECT_NO_THROW(pv::database::payroll::FillDeclaration112(con, 1));

    const QString e38 = QStringLiteral("select cast(E3_8 as integer) from sv_AsigE3 where IdDeclaratie = %1 and IdAsigurat = 1").arg(d.IdDeclaratie);
    ASSERT_GT(scalar(e38).toInt(), 7);
    exec(QStringLiteral("update sv_AsigE3 set E3_8 = 7 where IdDeclaratie = %1 and IdAsigurat = 1").arg(d.IdDeclaratie));
    writeAgain();
    EXPECT_THROW(pv::database::payroll::FillDeclaration112(con, 1), std::exception);
    EXPECT_EQ(scalar(e38).toInt(), 7);
    // The question the settlement's screen asks before replacing it.
    QStringList asked;
    EXPECT_EQ(saveFile(MessageButton::No, &asked), QString());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(scalar(e38).toInt(), 7);

    pv::database::payroll::FillDeclaration112(con, 1, true);
    EXPECT_NE(scalar(e38).toInt(), 7);
    writeAgain();
    exec(QStringLiteral("update sv_socAsigurat set prenAsig = 'Ioana' where IdDeclaratie = %1 and IdAsigurat = 1")
             .arg(d.IdDeclaratie));
    EXPECT_THROW(pv::database::payroll::FillDeclaration112(con, 1), std::exception);
}

// Half up to the leu, as the contributions are rounded.
qint64 percentOf(qint64 base, qint64 percent) { return (base * percent + 50) / 100; }

TEST_P(MonthDeclarationTest, APartTimeContractsBasesAreTheMinimumWagesItsContributionsWereComputedOn)
{
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    const DeclarationFile file = readDeclaration(saveFile(MessageButton::Yes));

    // Ionescu Dan, 4 hours a day for 2100 lei and no exception: his CAS and
    // CASS are those of the minimum wage (4050 in 2025) for the days he
    // worked, out of the month's work days, the employer paying the rest.
    const int worked = scalar("select count(distinct Zi) from _HR_Pontaj where IdLunaSalariu = 1 and IdAngajat = 2 "
                              "and OreLucrate + OreConcediuOdihna > 0").toInt();
    const int workDays = scalar("select count(distinct Zi) from _HR_Pontaj where IdLunaSalariu = 1 and IdAngajat = 1 "
                                "and OreNorma > 0").toInt();
    ASSERT_EQ(workDays, 21);
    const qint64 minimum = (4050 * worked + workDays / 2) / workDays;
    const qint64 pay = whole(scalar("select BazaContributii from _HR_LichidareAngajat where IdLunaSalariu = 1 "
                                    "and IdAngajat = 2"));
    ASSERT_GT(minimum, pay);
    EXPECT_EQ(attribute(file, "1850101400012", "asiguratA", "A_13").toLongLong(), minimum);
    EXPECT_EQ(attribute(file, "1850101400012", "asiguratA", "A_11").toLongLong(), minimum);
    EXPECT_EQ(attribute(file, "1850101400012", "asiguratA", "A_14").toLongLong(), percentOf(minimum, 25));
    EXPECT_EQ(attribute(file, "1850101400012", "asiguratA", "A_12").toLongLong(), percentOf(minimum, 10));
    // The form of 2025 (as every one from August 2022) gives them as the
    // limit amounts too, with what the employer bears: the contribution on
    // the minimum less the one on his own pay.
    EXPECT_EQ(attribute(file, "1850101400012", "asiguratA", "A_13P").toLongLong(), minimum);
    EXPECT_EQ(attribute(file, "1850101400012", "asiguratA", "A_14P").toLongLong(), percentOf(minimum, 25));
    EXPECT_EQ(attribute(file, "1850101400012", "asiguratA", "A_14D").toLongLong(),
              percentOf(minimum, 25) - percentOf(pay, 25));
    EXPECT_EQ(attribute(file, "1850101400012", "asiguratA", "A_11P").toLongLong(), minimum);
    EXPECT_EQ(attribute(file, "1850101400012", "asiguratA", "A_12P").toLongLong(), percentOf(minimum, 10));
    EXPECT_EQ(attribute(file, "1850101400012", "asiguratA", "A_12D").toLongLong(),
              percentOf(minimum, 10) - percentOf(pay, 10));
    // A full-time employee's pay is his base: no limit amounts.
    for (const char* f : {"A_13P", "A_14P", "A_14D", "A_11P", "A_12P", "A_12D"})
        EXPECT_EQ(attribute(file, "2850101400011", "asiguratA", f), QString()) << f;
    // The contributions due to the state are on the same bases.
    runStage("_HR_CalculDariLichidare");
    // (Marin Ion, with a medical certificate, is in section B: his in B4_7.)
    qint64 declaredCasBase = 0;
    for (const auto& a : file.sectionA)
        for (const QXmlStreamAttributes& row : a)
            declaredCasBase += row.value(QLatin1String("A_13")).toLongLong();
    for (const auto& person : file.person)
        for (const QXmlStreamAttributes& row : person.value(QStringLiteral("asiguratB4")))
            declaredCasBase += row.value(QLatin1String("B4_7")).toLongLong();
    EXPECT_EQ(whole(scalar("select Baza from _HR_DariLichidare where IdLunaSalariu = 1 and Cod = '412'")),
              declaredCasBase);
    // Everyone's bases times the year's rates (CAS 25 %, CASS 10 %) are his
    // contributions.
    for (auto it = file.sectionA.cbegin(); it != file.sectionA.cend(); ++it) {
        if (it->isEmpty())
            continue; // section B
        ASSERT_EQ(it->size(), 1);
        const QXmlStreamAttributes& a = it->first();
        EXPECT_EQ(percentOf(a.value(QLatin1String("A_13")).toLongLong(), 25), a.value(QLatin1String("A_14")).toLongLong())
            << it.key().toStdString();
        EXPECT_EQ(percentOf(a.value(QLatin1String("A_11")).toLongLong(), 10), a.value(QLatin1String("A_12")).toLongLong())
            << it.key().toStdString();
    }

    // A student (the D112's reason 1) owes only his own: his bases are his
    // pay and the file says why.
    exec("update _HR_Angajat set MotivExceptie = 1 where IdAngajat = 2");
    runStage("_HR_GetLichidare");
    const DeclarationFile student = readDeclaration(saveFile(MessageButton::Yes));
    EXPECT_EQ(attribute(student, "1850101400012", "asiguratA", "A_13").toLongLong(), pay);
    EXPECT_EQ(attribute(student, "1850101400012", "asiguratA", "A_14").toLongLong(), percentOf(pay, 25));
    EXPECT_EQ(attribute(student, "1850101400012", "asiguratA", "A_14D"), QString());
    EXPECT_EQ(attribute(student, "1850101400012", "asigurat", "motivExc"), QStringLiteral("1"));
    // Without a reason the attribute is left out: the form's reasons are
    // 1 to 5, a 0 would be refused.
    EXPECT_EQ(attribute(student, "2850101400011", "asigurat", "motivExc"), QString());
}

TEST_P(MonthDeclarationTest, TechnicalUnemploymentIsDeclaredInSectionBWithItsHoursAndBases)
{
    // Pop Ana (6300 lei, 8 hours a day) on technical unemployment from
    // Tuesday 18 to Friday 21 March 2025: 4 days, 32 hours at 75 % of her
    // hour rate (Codul muncii art. 53), the other 17 days worked.
    exec("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) "
         "values (9, 1, (select IdElemDic from _ElemDictionar where IdDic = -522 and Cod = 'ST'), "
         "'2025-03-18 00:00:00', '2025-03-21 00:00:00')");
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    // The hour rate 6300 / (21 x 8) = 37.50: worked 136 h = 5100, the
    // indemnity 32 h x 37.50 x 75 % = 900; gross 6000, CAS 25 % 1500, CASS
    // 10 % 600, the work insurance's base the whole 6000.
    ASSERT_EQ(money("select sum(Salariu75) from _HR_LichidareG where IdLunaSalariu = 1 and IdAngajat = 1"),
              Money::fromInt(900));
    const DeclarationFile file = readDeclaration(saveFile(MessageButton::Yes));
    const char* ana = "2850101400011";
    EXPECT_TRUE(file.sectionA.value(QString::fromLatin1(ana)).isEmpty());
    const QStringList b1{QStringLiteral("B1_1"), QStringLiteral("B1_3"), QStringLiteral("B1_4"), QStringLiteral("B1_5"),
                         QStringLiteral("B1_6"), QStringLiteral("B1_8"), QStringLiteral("B1_9"), QStringLiteral("B1_15")};
    QStringList contract;
    for (const QString& f : b1)
        contract << attribute(file, ana, "asiguratB1", f.toLatin1().constData());
    EXPECT_EQ(contract.join(QLatin1Char('|')), QStringLiteral("1|N|8|6000|136|32|4|17"));
    QStringList totals;
    for (const char* f : {"B4_1", "B4_2", "B4_5", "B4_6", "B4_7", "B4_8", "B4_14"})
        totals << attribute(file, ana, "asiguratB4", f);
    EXPECT_EQ(totals.join(QLatin1Char('|')), QStringLiteral("17|4|6000|600|6000|1500|6000"));
    EXPECT_EQ(attribute(file, ana, "asiguratE3", "E3_1"), QStringLiteral("B"));
    EXPECT_EQ(attribute(file, ana, "asiguratE3", "E3_8"), QStringLiteral("6000"));
    // The others stay in section A; the obligations are still the sums of
    // the rows, and the declaration's own check finds its totals agree.
    EXPECT_EQ(file.sectionA.size(), 3);
    EXPECT_EQ(file.obligations, obligationsOfRows());
    const QStringList totalsFaults = rows(QStringLiteral(
        "select Mesaj1 from sv_Verificari where Mesaj1 like '%B4_%' or Mesaj1 like '%B1%' or Mesaj2 like '%B4_8%' "
        "or Mesaj2 like '%B1_5%' or Mesaj1 like '%sectiunea B%'"));
    EXPECT_EQ(totalsFaults, QStringList());
    // The D112 screen's object shows her contract row and no section A.
    {
        std::unique_ptr<TFBOD1122501Velmora> d112(CreateBO<TFBOD1122501Velmora>());
        d112->OpenDocument(1, scalar("select IdDeclaratie from sv_soc where IdFG = 1 and An = 2025 and Luna = 3").toInt());
        ASSERT_TRUE(d112->Asig()->locate(QStringLiteral("numeAsig"), QStringLiteral("Pop")));
        d112->ReopenInsuredSections(2); // as her page is entered
        EXPECT_EQ(d112->Asig()->fieldByName(QStringLiteral("eSecAB"))->asInteger(), 1);
        ds::DataSet* b1 = d112->DataSet(QStringLiteral("AsigB1"));
        ASSERT_NE(b1, nullptr);
        ASSERT_EQ(b1->recordCount(), 1);
        EXPECT_EQ(b1->fieldByName(QStringLiteral("B1_8"))->asInteger(), 32);
        EXPECT_EQ(d112->DataSet(QStringLiteral("AsigA"))->recordCount(), 0);
    }

    // March 2017, the same four days, and a second contract of 4 hours a
    // day for 1000 lei: the form of 2017 has no work insurance but the
    // insured's unemployment contribution (B4_4) and the contracts'
    // unemployment bases (B1_10); one B.1 row per contract with its own
    // hours and days (the test's sums of the timesheet's rows), the bases
    // adding up to the settlement row's.
    exec("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (2, 1, 2017, 3)");
    exec("update _HR_AngajatContract set DeLa = '2017-01-01 00:00:00'");
    exec("update _HR_AngajatContractAditional set DeLa = '2017-01-01 00:00:00'");
    exec("insert into _HR_AngajatContract (IdContract, IdAngajat, DeLa, IsActiv, IdCalendar) "
         "values (4, 1, '2017-01-01 00:00:00', 1, 1)");
    exec("insert into _HR_AngajatContractAditional (IdContractAditional, IdAngajat, IdContract, DeLa, SalIncadrare, "
         "OreLucruZi, Avans) values (41, 1, 4, '2017-01-01 00:00:00', 1000, 4, 0)");
    exec("update _HR_AngajatConcediu set DeLa = '2017-03-14 00:00:00', PanaLa = '2017-03-17 00:00:00' "
         "where IdConcediu = 9");
    m_stageMonth = 2;
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    const auto d = pv::database::payroll::FillDeclaration112(programConnection(), 2);
    const auto row = [&](const char* column) {
        return QString::number(whole(scalar(QStringLiteral("select %1 from _HR_LichidareAngajat where IdLunaSalariu = 2 "
                                                           "and IdAngajat = 1").arg(QString::fromLatin1(column)))));
    };
    const auto contractsOfTimesheet = [&] {
        QStringList out;
        for (const int annex : {11, 41}) {
            const auto sum = [&](const char* what) {
                return scalar(QStringLiteral("select %1 from _HR_Pontaj where IdLunaSalariu = 2 and "
                                             "IdContractAditional = %2")
                                  .arg(QString::fromLatin1(what))
                                  .arg(annex))
                    .toInt();
            };
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(annex == 11 ? QStringLiteral("N") : QStringLiteral("P4"))
                       .arg(sum("sum(OreLucrate)"))
                       .arg(sum("sum(OreSomajTehnic)"))
                       .arg(sum("count(distinct case when OreSomajTehnic > 0 then Zi end)"))
                       .arg(sum("count(distinct case when OreLucrate > 0 then Zi end)"));
        }
        return out;
    };
    // The fill's stamp of sections B.1 and B.4 is the engine's digest of them.
    EXPECT_FALSE(pv::database::payroll::StateOfMonthDeclaration(programConnection(), m_stageMonth, true).edited);
    const QString contractRows = QStringLiteral("select B1_3, B1_6, B1_8, B1_9, B1_15 from sv_AsigB1 where "
                                                "IdDeclaratie = %1 order by IdAsigB1").arg(d.IdDeclaratie);
    const QStringList perContract = contractsOfTimesheet();
    EXPECT_EQ(rows(contractRows), perContract);
    EXPECT_EQ(perContract.value(0).section(QLatin1Char('|'), 2, 3), QStringLiteral("32|4"));
    EXPECT_EQ(QString::number(whole(scalar(QStringLiteral("select sum(B1_10) from sv_AsigB1 where IdDeclaratie = %1")
                                               .arg(d.IdDeclaratie)))),
              row("BazaContributii"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_AsigB1 where IdDeclaratie = %1 and B1_5 is not null")
                         .arg(d.IdDeclaratie)).toInt(), 0);
    EXPECT_EQ(rows(QStringLiteral("select B4_2, cast(B4_4 as integer), cast(B4_7 as integer), cast(B4_8 as integer), "
                                  "cast(B4_6 as integer), B4_14 from sv_AsigB234 where IdDeclaratie = %1")
                       .arg(d.IdDeclaratie)),
              QStringList{QStringLiteral("4|%1|%2|%3|%4|").arg(row("Somaj"), row("BazaContributii"), row("CAS"), row("CASS"))});
    // 2017: the unemployment insurance's base is that of her own
    // unemployment contribution.
    EXPECT_EQ(QString::number(whole(scalar(QStringLiteral("select B4_3 from sv_AsigB234 where IdDeclaratie = %1")
                                               .arg(d.IdDeclaratie)))),
              row("BazaContributii"));

    // A worked line and a technical-unemployment line numbered past any
    // month's days (as an import of another program's timesheet may leave
    // them): filled again, each contract's hours and days are still those
    // of its lines, each such line a day of its own.
    exec("update _HR_Pontaj set Zi = 70 where IdLunaSalariu = 2 and IdContractAditional = 41 and Zi = "
         "(select min(Zi) from _HR_Pontaj where IdLunaSalariu = 2 and IdContractAditional = 41 and OreLucrate > 0)");
    exec("update _HR_Pontaj set Zi = 71 where IdLunaSalariu = 2 and IdContractAditional = 11 and Zi = "
         "(select max(Zi) from _HR_Pontaj where IdLunaSalariu = 2 and IdContractAditional = 11 and OreSomajTehnic > 0)");
    ASSERT_EQ(scalar("select count(*) from _HR_Pontaj where IdLunaSalariu = 2 and Zi > 62").toInt(), 2);
    EXPECT_EQ(pv::database::payroll::FillDeclaration112(programConnection(), 2).IdDeclaratie, d.IdDeclaratie);
    EXPECT_EQ(rows(contractRows), contractsOfTimesheet());
    EXPECT_EQ(rows(contractRows), perContract);
}

TEST_P(MonthDeclarationTest, TechnicalUnemploymentTheStateBoreIsDeclaredWithItsBasesAndBearsNoWorkInsurance)
{
    // March 2020 (22 work days, 176 hours): Pop Ana, 6300 lei, on technical
    // unemployment the unemployment insurance budget bears (OUG 30/2020 art.
    // XI) from Monday 16 to Tuesday 31: 96 hours at 75 % of her hour rate,
    // 2577.27, above the ceiling of 75 % of 2020's average gross salary of
    // 5429 lei (Legea 6/2020) for 96 / 176 of a month, 2220.95.
    exec("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (2, 1, 2020, 3)");
    exec("update _HR_AngajatContract set DeLa = '2017-01-01 00:00:00'");
    exec("update _HR_AngajatContractAditional set DeLa = '2017-01-01 00:00:00'");
    exec("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) "
         "values (9, 1, (select IdElemDic from _ElemDictionar where IdDic = -522 and Cod = 'STB'), "
         "'2020-03-16 00:00:00', '2020-03-31 00:00:00')");
    m_stageMonth = 2;
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    const qint64 indemnity = std::llround(std::min(6300.0 / 176 * 96 * 0.75, 5429 * 0.75 * 96 / 176));
    ASSERT_EQ(indemnity, 2221);
    EXPECT_EQ(whole(scalar("select sum(SomajTehnicBuget) from _HR_LichidareG where IdLunaSalariu = 2 and IdAngajat = 1")),
              indemnity);
    const qint64 base = whole(scalar("select BazaContributii from _HR_LichidareAngajat where IdLunaSalariu = 2 "
                                     "and IdAngajat = 1"));
    // The work insurance (2.25 %) is not due on the indemnity.
    EXPECT_EQ(whole(scalar("select CAM from _HR_LichidareAngajat where IdLunaSalariu = 2 and IdAngajat = 1")),
              ((base - indemnity) * 225 + 5000) / 10000);

    const auto d = pv::database::payroll::FillDeclaration112(programConnection(), 2);
    const auto field = [&](const char* table, const char* column) {
        return whole(scalar(QStringLiteral("select %1 from %2 where IdDeclaratie = %3 and IdAsigurat = (select "
                                           "IdAsigurat from sv_socAsigurat where IdDeclaratie = %3 and cnpAsig = "
                                           "'2850101400011')")
                                .arg(QString::fromLatin1(column), QString::fromLatin1(table))
                                .arg(d.IdDeclaratie)));
    };
    // B1_16 counts the days of the technical unemployment the state bore
    // (the form's 0..99), the amount is in B.4; B1_17 (the reduced working
    // time) stays empty.
    EXPECT_EQ(field("sv_AsigB1", "B1_16"), 12);
    EXPECT_EQ(field("sv_AsigB1", "B1_17"), 0);
    EXPECT_EQ(field("sv_AsigB1", "B1_8"), 96);
    EXPECT_EQ(field("sv_AsigB1", "B1_5"), base - indemnity);
    EXPECT_EQ(field("sv_AsigB234", "B4_18"), indemnity);
    EXPECT_EQ(field("sv_AsigB234", "B4_20"), percentOf(indemnity, 25));
    EXPECT_EQ(field("sv_AsigB234", "B4_14"), base - indemnity);
    EXPECT_EQ(field("sv_AsigB234", "B4_7"), base);
    // The others have none of it; the CAM the employer declares is the
    // month's base (the persons' bases summed) at 2.25 %, rounded once.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_AsigB1 where IdDeclaratie = %1 and B1_16 is not null")
                         .arg(d.IdDeclaratie)).toInt(), 1);
    const qint64 camBase = whole(scalar(QStringLiteral("select (select coalesce(sum(A_5), 0) from sv_AsigA where "
                                                       "IdDeclaratie = %1) + (select coalesce(sum(B1_5), 0) from "
                                                       "sv_AsigB1 where IdDeclaratie = %1)")
                                            .arg(d.IdDeclaratie)));
    EXPECT_EQ(whole(scalar(QStringLiteral("select C4_baza from sv_socSecC where IdDeclaratie = %1").arg(d.IdDeclaratie))),
              camBase);
    EXPECT_EQ(whole(scalar(QStringLiteral("select C4_ct from sv_socSecC where IdDeclaratie = %1").arg(d.IdDeclaratie))),
              (camBase * 225 + 5000) / 10000);
    // The declaration's own check finds its obligations and bases agree.
    db::Params k;
    k.set(QStringLiteral("@IdFG"), d.IdFG);
    k.set(QStringLiteral("@IdDeclaratie"), d.IdDeclaratie);
    programConnection().callProcedure(QStringLiteral("sv_VerificareDate"), k);
    EXPECT_EQ(rows(QStringLiteral("select Mesaj1 from sv_Verificari where Mesaj1 like '%difera%'")), QStringList());

    // Outside the states of emergency and alert the budget bears none: the
    // settlement refuses rather than pay it as the employer's.
    exec("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (3, 1, 2022, 3)");
    exec("update _HR_AngajatConcediu set DeLa = '2022-03-14 00:00:00', PanaLa = '2022-03-18 00:00:00' "
         "where IdConcediu = 9");
    m_stageMonth = 3;
    runStage("_HR_GetPontaj");
    EXPECT_THROW(runStage("_HR_GetLichidare"), std::exception);
}

TEST_P(MonthDeclarationTest, SuspendedHoursAndTheUnemploymentBaseAreDeclared)
{
    // Pop Ana: technical unemployment Tuesday 18 to Friday 21 March 2025
    // and unpaid leave Monday 24 and Tuesday 25 (section B); Marin Ion an
    // unjustified absence on Monday 3 March (section A).
    exec("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) "
         "values (9, 1, (select IdElemDic from _ElemDictionar where IdDic = -522 and Cod = 'ST'), "
         "'2025-03-18 00:00:00', '2025-03-21 00:00:00')");
    exec("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) "
         "values (10, 1, (select IdElemDic from _ElemDictionar where IdDic = -522 and Cod = 'CFP'), "
         "'2025-03-24 00:00:00', '2025-03-25 00:00:00')");
    runStage("_HR_GetPontaj");
    exec("update _HR_Pontaj set OreNemotivate = 8, OreLucrate = 0 where IdLunaSalariu = 1 and IdAngajat = 3 "
         "and Zi = 3");
    runStage("_HR_GetLichidare");
    const DeclarationFile file = readDeclaration(saveFile(MessageButton::Yes));
    const auto hours = [&](int emp, const char* column) {
        return QString::number(scalar(QStringLiteral("select sum(%1) from _HR_Pontaj where IdLunaSalariu = 1 "
                                                     "and IdAngajat = %2")
                                          .arg(QString::fromLatin1(column))
                                          .arg(emp))
                                   .toInt());
    };
    ASSERT_EQ(hours(1, "OreConcediuFaraPlata"), QStringLiteral("16"));
    ASSERT_EQ(hours(3, "OreNemotivate"), QStringLiteral("8"));
    EXPECT_EQ(attribute(file, "2850101400011", "asiguratB1", "B1_7"), hours(1, "OreConcediuFaraPlata"));
    // (Marin Ion, with his medical certificate, in section B.)
    EXPECT_EQ(attribute(file, "1850101400013", "asiguratB1", "B1_7"), hours(3, "OreNemotivate"));
    EXPECT_EQ(attribute(file, "1850101400012", "asiguratA", "A_7"), QStringLiteral("0"));
    // From 2018 the unemployment insurance rides on the work insurance:
    // its base is the CAM base.
    EXPECT_EQ(attribute(file, "2850101400011", "asiguratB4", "B4_3"),
              attribute(file, "2850101400011", "asiguratB4", "B4_14"));
    EXPECT_NE(attribute(file, "2850101400011", "asiguratB4", "B4_3"), QString());
}

TEST_P(MonthDeclarationTest, ThePersonsFollowTheirNamesAsTheEngineSortsThemWithTheirFirstContractsStart)
{
    // Two persons of one name (their employees' order decides) and one
    // whose name differs by a letter with a diacritic; Pop Ana also had a
    // contract, ended, years before hers.
    exec("update _Persoana set Nume = 'Zavoi Dan' where IdPersoana in (102, 103)");
    exec(QStringLiteral("update _Persoana set Nume = 'Z\u0103voi Ana' where IdPersoana = 101"));
    exec("insert into _HR_AngajatContract (IdContract, IdAngajat, DeLa, PanaLa, IsActiv, IdCalendar) "
         "values (4, 1, '2019-05-06 00:00:00', '2020-01-31 00:00:00', 0, 1)");
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    const auto d = pv::database::payroll::FillDeclaration112(programConnection(), 1);

    const QStringList declared = rows(QStringLiteral("select IdPersoana from sv_socAsigurat where IdDeclaratie = %1 "
                                                     "order by IdAsigurat")
                                          .arg(d.IdDeclaratie));
    // The engine's own order of the names (its collation), then the employees'.
    EXPECT_EQ(declared, rows(QStringLiteral("select A.IdPersoana from _HR_LichidareAngajat L join _HR_Angajat A on "
                                            "A.IdAngajat = L.IdAngajat join _Persoana P on P.IdPersoana = A.IdPersoana "
                                            "where L.IdLunaSalariu = 1 order by P.Nume, L.IdAngajat")));
    if (engine() == pv::db::Engine::SQLite) // its binary collation: the letter with a diacritic after z
        EXPECT_EQ(declared, (QStringList{QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("101")}));

    const auto hired = [&](int person) {
        return pv::database::payroll::DateOf(scalar(QStringLiteral("select dataAng from sv_socAsigurat where "
                                                                    "IdDeclaratie = %1 and IdPersoana = %2")
                                                        .arg(d.IdDeclaratie)
                                                        .arg(person)));
    };
    EXPECT_EQ(hired(101), QDate(2019, 5, 6));
    EXPECT_EQ(hired(102), QDate(2024, 1, 1));
    EXPECT_EQ(hired(103), QDate(2024, 1, 1));
}

TEST_P(MonthDeclarationTest, TheHoursWorkedAreTheLinesSumWithHoursBelowZero)
{
    // A correction entered as hours below zero on a work day, and hours on
    // a day off: the hours declared are the lines' sum, whatever lines the
    // engine reads to make it.
    runStage("_HR_GetPontaj");
    exec("update _HR_Pontaj set OreLucrate = -2 where IdLunaSalariu = 1 and IdAngajat = 1 and Zi = 4");
    exec("update _HR_Pontaj set OreLucrate = 3 where IdLunaSalariu = 1 and IdAngajat = 1 and Zi = 1");
    exec("update _HR_Pontaj set OreLucrate = 1 where IdLunaSalariu = 1 and IdAngajat = 2 and Zi = 1");
    runStage("_HR_GetLichidare");
    const DeclarationFile file = readDeclaration(saveFile(MessageButton::Yes));
    const auto worked = [&](int emp) {
        return QString::number(scalar(QStringLiteral("select sum(OreLucrate) from _HR_Pontaj where IdLunaSalariu = 1 "
                                                     "and IdAngajat = %1")
                                          .arg(emp))
                                   .toInt());
    };
    // 21 days of 8 hours but Tuesday 4 (-2), and Saturday 1 (3) for Pop
    // Ana; 21 days of 4 hours and Saturday's hour for Ionescu Dan.
    ASSERT_EQ(worked(1), QStringLiteral("161"));
    ASSERT_EQ(worked(2), QStringLiteral("85"));
    EXPECT_EQ(attribute(file, "2850101400011", "asiguratA", "A_6"), worked(1));
    EXPECT_EQ(attribute(file, "1850101400012", "asiguratA", "A_6"), worked(2));
}

TEST_P(MonthDeclarationTest, TheMonthsRowsWriterTakesNullsAndRefusesAValueOfAnotherKind)
{
    auto& con = programConnection();
    {
        pv::database::payroll::BatchInsert out(con, QStringLiteral("sv_socSecB"),
                                               {QStringLiteral("IdFG"), QStringLiteral("IdDeclaratie"),
                                                QStringLiteral("IdSocSecB"), QStringLiteral("B_brutSalarii"),
                                                QStringLiteral("B_sal")});
        out.add({1, 999, 1, QVariant::fromValue(Money::fromInt(5)), QVariant()});
        out.add({1, 999, 2, QVariant::fromValue(nullptr), QVariant(QMetaType::fromType<int>())});
        // A float is no kind the month's rows are made of.
        EXPECT_THROW(out.add({1, 999, 3, 2.5, QVariant()}), pv::db::DbError);
    }
    EXPECT_EQ(scalar("select count(*) from sv_socSecB where IdDeclaratie = 999").toInt(), 2);
    EXPECT_EQ(whole(scalar("select B_brutSalarii from sv_socSecB where IdDeclaratie = 999 and IdSocSecB = 1")), 5);
    EXPECT_TRUE(scalar("select B_brutSalarii from sv_socSecB where IdDeclaratie = 999 and IdSocSecB = 2").isNull());
}

TEST_P(MonthDeclarationTest, DatesStoredWithATimeOfDayCountAsTheDayTheyName)
{
    // The last millisecond of a day is still that day: an annex starting
    // late on the 10th, its contract ending late on the 20th, an employee
    // leaving at noon on the 25th, and a first contract started late on a
    // day of 2019.
    exec("update _HR_AngajatContractAditional set DeLa = '2025-03-10 23:59:59.999' where IdContractAditional = 11");
    exec("update _HR_AngajatContract set PanaLa = '2025-03-20 23:59:59.999' where IdContract = 1");
    exec("update _HR_Angajat set DataIncetare = '2025-03-25 12:00:00' where IdAngajat = 3");
    exec("insert into _HR_AngajatContract (IdContract, IdAngajat, DeLa, PanaLa, IsActiv, IdCalendar) "
         "values (4, 2, '2019-05-06 23:59:59.999', '2020-01-31 00:00:00', 0, 1)");
    auto& con = programConnection();
    QMap<int, QPair<QDate, QDate>> days;
    for (const auto& a : pv::database::payroll::LoadAnnexes(con, pv::database::payroll::LoadMonth(con, 1)))
        days.insert(a.IdAngajat, {a.from, a.to});
    EXPECT_EQ(days.value(1), qMakePair(QDate(2025, 3, 10), QDate(2025, 3, 20)));
    EXPECT_EQ(days.value(2), qMakePair(QDate(2025, 3, 1), QDate(2025, 3, 31)));
    EXPECT_EQ(days.value(3), qMakePair(QDate(2025, 3, 1), QDate(2025, 3, 25)));

    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    const auto d = pv::database::payroll::FillDeclaration112(con, 1);
    EXPECT_EQ(pv::database::payroll::DateOf(scalar(QStringLiteral("select dataAng from sv_socAsigurat where "
                                                                  "IdDeclaratie = %1 and IdPersoana = 102")
                                                       .arg(d.IdDeclaratie))),
              QDate(2019, 5, 6));
}

TEST_P(MonthDeclarationTest, From2017AugustTheEmployersOwnContributionsAreOnAPartTimersMinimumWage)
{
    // August 2017: Ionescu Dan 4 hours a day for 600 lei, under the minimum
    // wage of 1450 (HG 1/2017); the employer owes his own CAS (15.8 %) and
    // CASS (5.2 %) on the minimum wage for the days he worked (OG 4/2017).
    exec("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (2, 1, 2017, 8)");
    exec("update _HR_AngajatContract set DeLa = '2017-01-01 00:00:00'");
    exec("update _HR_AngajatContractAditional set DeLa = '2017-01-01 00:00:00'");
    exec("update _HR_AngajatContractAditional set SalIncadrare = 600 where IdContractAditional = 21");
    m_stageMonth = 2;
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");

    // The test's own sums of the settlement's rows and timesheet.
    Money base;
    for (const auto& r : programConnection()
                             .select(QStringLiteral("select BazaContributii from _HR_LichidareAngajat where IdLunaSalariu = 2"))
                             .rows)
        base += pv::database::payroll::MoneyOf(r[0]);
    ASSERT_EQ(base, Money::fromInt(6300 + 600 + 4050));
    const int worked = scalar("select count(distinct Zi) from _HR_Pontaj where IdLunaSalariu = 2 and IdAngajat = 2 "
                              "and OreLucrate + OreConcediuOdihna > 0").toInt();
    const int workDays = scalar("select count(distinct Zi) from _HR_Pontaj where IdLunaSalariu = 2 and IdAngajat = 2 "
                                "and OreNorma > 0").toInt();
    ASSERT_GT(workDays, 0);
    const Money pay = money("select BazaContributii from _HR_LichidareAngajat where IdLunaSalariu = 2 and IdAngajat = 2");
    const Money gap = (Money::fromInt(1450) * Money::fromInt(worked) / Money::fromInt(workDays)).rounded(2) - pay;
    ASSERT_GT(gap, Money());
    const qint64 cas = units(((base + gap) * Money::fromInt(158) / Money::fromInt(1000)));
    const qint64 cass = units(((base + gap) * Money::fromInt(52) / Money::fromInt(1000)));

    const auto d = pv::database::payroll::FillDeclaration112(programConnection(), 2);
    db::Params p;
    p.set(QStringLiteral("@IdFG"), d.IdFG);
    p.set(QStringLiteral("@IdDeclaratie"), d.IdDeclaratie);
    QStringList lines;
    for (const auto& r : programConnection().callProcedure(QStringLiteral("_HR_FisierD112"), p).rows)
        lines << r[0].toString();
    const DeclarationFile file = readDeclaration(lines.join(QLatin1Char('\n')));
    EXPECT_EQ(file.obligations.value(411), cas);
    EXPECT_EQ(file.obligations.value(431), cass);
    // The other employer's contributions stay on the pay itself.
    EXPECT_EQ(file.obligations.value(421), units(base * Money::fromInt(5) / Money::fromInt(1000)));
    qint64 total = 0;
    for (const qint64 v : file.obligations)
        total += v;
    EXPECT_EQ(file.totalPlata, total);
    // Computed so by the settlement too: its rows' employer CAS and CASS.
    EXPECT_EQ(units(money("select CASAngajator from _HR_LichidareAngajat where IdLunaSalariu = 2 and IdAngajat = 2")),
              units((pay + gap) * Money::fromInt(158) / Money::fromInt(1000)));
}

TEST_P(MonthDeclarationTest, TheSettlementsCamIsTheDeclarationsRoundedOnceOnTheMonthsBase)
{
    // Three full months at 4240 lei, 8 h a day, no leave: CAM 2.25 % is
    // 95.40 each, 95 each rounded (285), but 286.20 on the month's 12720.
    exec("delete from _HR_AngajatConcediuBoala where IdConcediu = 1");
    exec("delete from _HR_AngajatConcediu where IdConcediu = 1");
    exec("update _HR_AngajatContractAditional set SalIncadrare = 4240, OreLucruZi = 8");
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    ASSERT_EQ(money("select sum(BazaContributii) from _HR_LichidareAngajat where IdLunaSalariu = 1"),
              Money::fromInt(12720));
    ASSERT_EQ(money("select sum(CAM) from _HR_LichidareAngajat where IdLunaSalariu = 1"), Money::fromInt(285));
    const auto d = pv::database::payroll::FillDeclaration112(programConnection(), 1);
    EXPECT_EQ(whole(scalar(QStringLiteral("select A_plata from sv_socCreante where IdDeclaratie = %1 and A_codOblig = 480")
                               .arg(d.IdDeclaratie))),
              286);
    EXPECT_EQ(whole(scalar(QStringLiteral("select C4_ct from sv_socSecC where IdDeclaratie = %1").arg(d.IdDeclaratie))), 286);
    // "Calculeaza dari" owes what the declaration declares, to the leu.
    db::Params dues;
    dues.set(QStringLiteral("@IdLunaSalariu"), 1);
    programConnection().callProcedure(QStringLiteral("_HR_CalculDariLichidare"), dues);
    EXPECT_EQ(whole(scalar("select Suma from _HR_DariLichidare where IdLunaSalariu = 1 and Cod = '480'")), 286);
    QMap<int, qint64> declared;
    for (const QString& r : rows(QStringLiteral("select A_codOblig, cast(A_plata as integer) from sv_socCreante "
                                                "where IdDeclaratie = %1")
                                     .arg(d.IdDeclaratie)))
        declared[r.section(QLatin1Char('|'), 0, 0).toInt()] = r.section(QLatin1Char('|'), 1).toLongLong();
    for (const int code : {412, 432, 480, 602})
        EXPECT_EQ(whole(scalar(QStringLiteral("select Suma from _HR_DariLichidare where IdLunaSalariu = 1 and Cod = '%1'")
                                   .arg(code))),
                  declared.value(code))
            << code;
}

TEST_P(MonthDeclarationTest, TheHeaderAndTheInsuredPeriodsEndComeFromTheCompanyAndSurviveRefills)
{
    // The company's own data: the employer firm's CAEN code and health
    // house, the firm's registry number and address, the declarant of the
    // settings.
    exec("update _HR_Firme set CodCAEN = '6201', CasaAng = 'CJ' where idFG = 1");
    exec("insert into _Adresa (IdAdresa, Adresa, Telefon, Email) values (900, 'Str. Lunga 1, Cluj-Napoca', "
         "'0264111222', 'firma@test.ro')");
    exec("update _Firma set NrRegComert = 'J12/1/2020', IdAdresa = 900 where IdFirma = 1");
    exec("update _AppParam set Valoare = 'Pop' where Cod = 'D112_NUME_DECLARANT'");
    exec("update _AppParam set Valoare = 'Ana' where Cod = 'D112_PRENUME_DECLARANT'");
    exec("update _AppParam set Valoare = 'Contabil' where Cod = 'D112_FUNCTIE_DECLARANT'");
    // February's declaration: another CAEN code (the company's wins) and
    // the CAM choice the company's data lack (carried over).
    exec("insert into sv_soc (IdFG, IdDeclaratie, An, Luna, cif, den, caen, casaAng, datCAM, nume_declar, "
         "totalPlata_A) values (1, 900, 2025, 2, 12345674, 'Firma test SRL', '4690', 'B_', 1, 'Vechi', 0)");
    // Ionescu Dan's contract ends on Friday 14 March.
    exec("update _HR_AngajatContract set PanaLa = '2025-03-14 00:00:00' where IdContract = 2");
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    auto fill = [&] { return pv::database::payroll::FillDeclaration112(programConnection(), 1, true).IdDeclaratie; };
    const int d = fill();
    auto header = [&](const char* column) {
        return scalar(QStringLiteral("select %1 from sv_soc where IdDeclaratie = %2").arg(QString::fromLatin1(column)).arg(d))
            .toString();
    };
    auto endOf = [&](int person) {
        const QVariant v = scalar(
            QStringLiteral("select dataSf from sv_socAsigurat where IdDeclaratie = %1 and IdPersoana = %2").arg(d).arg(person));
        return v.isNull() ? QDate() : v.toDateTime().date();
    };
    EXPECT_EQ(header("caen"), QStringLiteral("6201"));
    EXPECT_EQ(header("casaAng"), QStringLiteral("CJ"));
    EXPECT_EQ(header("rgCom"), QStringLiteral("J12/1/2020"));
    EXPECT_EQ(header("adrSoc"), QStringLiteral("Str. Lunga 1, Cluj-Napoca"));
    EXPECT_EQ(header("telSoc"), QStringLiteral("0264111222"));
    EXPECT_EQ(header("mailSoc"), QStringLiteral("firma@test.ro"));
    EXPECT_EQ(header("nume_declar"), QStringLiteral("Pop"));
    EXPECT_EQ(header("prenume_declar"), QStringLiteral("Ana"));
    EXPECT_EQ(header("functie_declar"), QStringLiteral("Contabil"));
    EXPECT_EQ(header("datCAM").toInt(), 1);
    EXPECT_EQ(endOf(102), QDate(2025, 3, 14));
    EXPECT_FALSE(endOf(101).isValid());

    // The clerk types a CAEN code, a phone and Pop Ana's end; two refills
    // keep them, and the contract's end stays.
    exec(QStringLiteral("update sv_soc set caen = '6202', telSoc = '0740000000' where IdDeclaratie = %1").arg(d));
    exec(QStringLiteral("update sv_socAsigurat set dataSf = '2025-03-20 00:00:00' where IdDeclaratie = %1 and "
                        "IdPersoana = 101")
             .arg(d));
    for (int refill = 0; refill < 2; ++refill) {
        SCOPED_TRACE(refill);
        EXPECT_EQ(fill(), d);
        EXPECT_EQ(header("caen"), QStringLiteral("6202"));
        EXPECT_EQ(header("telSoc"), QStringLiteral("0740000000"));
        EXPECT_EQ(header("casaAng"), QStringLiteral("CJ"));
        EXPECT_EQ(endOf(101), QDate(2025, 3, 20));
        EXPECT_EQ(endOf(102), QDate(2025, 3, 14));
    }
    // The file says them.
    m_stageMonth = 1;
    const QString file = saveFile(MessageButton::Yes);
    EXPECT_TRUE(file.contains(QLatin1String("caen=\"6202\""))) << file.left(600).toStdString();
    EXPECT_TRUE(file.contains(QLatin1String("dataSf=\"14.03.2025\""))) << file.toStdString();
}

PV_INSTANTIATE_DB_TEST(MonthDeclarationTest);

} // namespace
