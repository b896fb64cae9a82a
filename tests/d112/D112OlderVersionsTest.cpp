// The declaration forms of 2017, 2018 and July 2019 on the demo company,
// both engines: which form lists a declaration of a month, and the fields
// only an older form has, written to its file and to no other.
#include <gtest/gtest.h>

#include <memory>

#include "d112/D112Catalogue.h"
#include "d112/D112Classes.h"
#include "d112/D112Versions.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "d112/file/DeclarationLayouts.h"
#include "tests/d112/D112Fixture.h"

using namespace pv;
using namespace pv::d112;

namespace {

class D112OlderVersionsTest : public pv::test::D112Test {
protected:
    void SetUp() override
    {
        D112Test::SetUp();
        // Every version's class name, as the program registers them.
        RegisterD112Classes();
    }
    // A copy of the demo declaration for another month; its number.
    int copyFor(int An, int Luna)
    {
        db::Params p;
        p.set(QStringLiteral("@IdDeclaratie"), 1);
        programConnection().callProcedure(QStringLiteral("sv_CopiazaDeclaratie"), p);
        const int id = scalar(QStringLiteral("select max(IdDeclaratie) from sv_soc where IdFG = 2")).toInt();
        programConnection().execute(QStringLiteral("update sv_soc set An = :a, Luna = :l where IdFG = 2 and IdDeclaratie = :d"),
            db::params({{QStringLiteral("a"), An}, {QStringLiteral("l"), Luna}, {QStringLiteral("d"), id}}));
        return id;
    }
    // The declaration file's lines of a declaration, as the procedure gives them.
    QString fileOf(int idDeclaratie)
    {
        db::Params p;
        p.set(QStringLiteral("@IdFG"), 2);
        p.set(QStringLiteral("@IdDeclaratie"), idDeclaratie);
        p.set(QStringLiteral("@Tip"), QStringLiteral("DUK"));
        const db::ResultSet rs = programConnection().callProcedure(QStringLiteral("sv_GenereazaXML"), p);
        QStringList lines;
        for (const auto& row : rs.rows)
            lines << row[0].toString();
        return lines.join(QLatin1Char('\n'));
    }
};

} // namespace

// The month of a declaration decides its form: the version table says
// which, and the list of that form's business object, and no other, holds
// the declaration.
TEST_P(D112OlderVersionsTest, EachFormListsTheDeclarationsOfItsMonths)
{
    struct Case {
        int An, Luna;
        const char* token; // nullptr: no form lists the month
    };
    const Case cases[] = {
        {2016, 12, nullptr}, {2017, 1, "2017"}, {2017, 12, "2017"}, {2018, 1, "2018"}, {2018, 3, "2018"},
        {2018, 4, "201804"}, {2018, 5, "201804"}, {2018, 6, "201806"}, {2018, 12, "201806"},
        {2019, 6, "201902"}, {2019, 7, "Velmora"}, {2019, 12, "Velmora"}, {2020, 1, "202001"},
    };
    QHash<int, QString> expected{{1, QStringLiteral("2501")}}; // declaration -> form; 1 is the demo's
    for (const Case& k : cases) {
        const D112Version* v = D112VersionForMonth(k.An, k.Luna);
        EXPECT_EQ(v ? v->token : QString(), QString::fromLatin1(k.token)) << k.An << "-" << k.Luna;
        expected.insert(copyFor(k.An, k.Luna), QString::fromLatin1(k.token));
    }
    for (const D112Version& v : D112Versions()) {
        std::unique_ptr<TFBOD1122501Velmora> bo(
            CreateByClassName<TFBOD1122501Velmora>(v.boClass, nullptr, QStringLiteral("no class")));
        ASSERT_NE(bo, nullptr) << v.boClass.toStdString();
        bo->Master()->open();
        QList<int> listed, own;
        for (bo->Master()->first(); !bo->Master()->eof(); bo->Master()->next())
            listed << bo->Master()->fieldByName(QStringLiteral("idDeclaratie"))->asInteger();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            if (it.value() == v.token)
                own << it.key();
        std::sort(listed.begin(), listed.end());
        std::sort(own.begin(), own.end());
        EXPECT_EQ(listed, own) << v.token.toStdString();
    }
}

// A field only the forms of 2017 and 2018 have goes to their files; the
// person's section C of July 2019 goes only to the files from then on.
TEST_P(D112OlderVersionsTest, AnOlderFormsFieldsAreWrittenToItsFileOnly)
{
    installDeclarationLayouts();
    const int old = copyFor(2017, 11);
    const int mid = copyFor(2019, 8);
    for (int d : {old, mid}) {
        const db::Params key = db::params({{QStringLiteral("d"), d}});
        programConnection().execute(QStringLiteral("update sv_AsigA set A_10 = 55 where IdFG = 2 and IdDeclaratie = :d"), key);
        programConnection().execute(QStringLiteral("update sv_socSecC set C6_baza = 14000, C6_ct = 70 "
                                                   "where IdFG = 2 and IdDeclaratie = :d"), key);
    }
    const QString f2017 = fileOf(old);
    EXPECT_TRUE(f2017.contains(QStringLiteral("xmlns=\"mfp:anaf:dgti:declaratie_unica:declaratie:v2\"")));
    EXPECT_TRUE(f2017.contains(QStringLiteral(" A_10=\"55\"")));
    EXPECT_TRUE(f2017.contains(QStringLiteral("<angajatorC6 C6_baza=\"14000\" C6_ct=\"70\"/>")));
    EXPECT_TRUE(f2017.contains(QStringLiteral(" B4_8=\""))); // read from its column, as the form has it
    EXPECT_FALSE(f2017.contains(QStringLiteral("<asiguratC")));
    EXPECT_FALSE(f2017.contains(QStringLiteral("B48X")));

    const QString f2019 = fileOf(mid);
    EXPECT_TRUE(f2019.contains(QStringLiteral("xmlns=\"mfp:anaf:dgti:declaratie_unica:declaratie:v4\"")));
    EXPECT_FALSE(f2019.contains(QStringLiteral("A_10")));
    EXPECT_FALSE(f2019.contains(QStringLiteral("angajatorC6")));
    EXPECT_TRUE(f2019.contains(QStringLiteral("<asiguratC")));
}

// A declaration saved in a form of 2018 keeps what that form has not: the
// comment, the person's section C and the fields of later forms stay as
// they were, while the person's summary CAS is written from B48X alone.
TEST_P(D112OlderVersionsTest, SavingInAnOlderFormKeepsWhatItLacks)
{
    const int d = copyFor(2018, 2);
    const db::Params key = db::params({{QStringLiteral("d"), d}});
    auto value = [&](const QString& sql) { return programConnection().scalar(sql, key); };
    programConnection().execute(QStringLiteral("update sv_soc set Comentariu = 'pastrat', bifa_AgCon = 2 "
                                               "where IdFG = 2 and IdDeclaratie = :d"), key);
    programConnection().execute(QStringLiteral("update sv_socAsigurat set motivExc = 3, bifa_pilon2 = 1 "
                                               "where IdFG = 2 and IdDeclaratie = :d"), key);
    programConnection().execute(QStringLiteral("update sv_AsigB234 set B4_8 = 100, B4_17 = 7 "
                                               "where IdFG = 2 and IdDeclaratie = :d"), key);
    const int sectionC = value(QStringLiteral("select count(*) from sv_AsigC where IdDeclaratie = :d")).toInt();
    ASSERT_GT(sectionC, 0);
    const int idAsigB = value(QStringLiteral("select min(A.IdAsig) from sv_socAsigurat A inner join sv_AsigB234 B "
                                             "on B.IdFG = A.IdFG and B.IdDeclaratie = A.IdDeclaratie "
                                             "and B.IdAsigurat = A.IdAsigurat where A.IdDeclaratie = :d")).toInt();

    std::unique_ptr<TFBOD1122501Velmora> bo(
        CreateByClassName<TFBOD1122501Velmora>(QStringLiteral("TFBOD1122018Velmora"), nullptr, QStringLiteral("-")));
    EXPECT_FALSE(bo->Component<ds::DataSet>(QStringLiteral("AsigC")));
    ds::DataSet* m = bo->Master();
    m->open();
    ASSERT_EQ(m->recordCount(), 1);
    bo->LockDocument();
    bo->GoToDetail();
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });

    m->edit();
    m->fieldByName(QStringLiteral("nume_declar"))->setValue(QStringLiteral("Ionescu"));
    bo->Save();
    ds::DataSet* asig = bo->Asig();
    ASSERT_TRUE(asig->locate(QStringLiteral("IdAsig"), idAsigB));
    bo->ReopenInsuredSections(2);
    ds::DataSet* b234 = bo->DataSet(QStringLiteral("AsigB234"));
    asig->edit();
    asig->fieldByName(QStringLiteral("numeAsig"))->setValue(QStringLiteral("Nou"));
    b234->edit();
    b234->fieldByName(QStringLiteral("B48X"))->setValue(QVariant::fromValue(Money::fromInt(250)));
    bo->SaveInsuredPerson();
    EXPECT_EQ(value(QStringLiteral("select nume_declar from sv_soc where IdDeclaratie = :d")).toString(),
              QStringLiteral("Ionescu"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from sv_socAsigurat where IdDeclaratie = :d "
                                   "and numeAsig = 'Nou'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select cast(max(B4_8) as integer) from sv_AsigB234 where IdDeclaratie = :d")).toInt(), 250);

    // The field B4_8 alone is not what the form writes.
    b234->edit();
    b234->fieldByName(QStringLiteral("B4_8"))->setValue(QVariant::fromValue(Money::fromInt(999)));
    bo->SaveInsuredPerson();
    EXPECT_EQ(value(QStringLiteral("select cast(max(B4_8) as integer) from sv_AsigB234 where IdDeclaratie = :d")).toInt(), 250);

    EXPECT_EQ(value(QStringLiteral("select Comentariu from sv_soc where IdDeclaratie = :d")).toString(),
              QStringLiteral("pastrat"));
    EXPECT_EQ(value(QStringLiteral("select bifa_AgCon from sv_soc where IdDeclaratie = :d")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from sv_socAsigurat where IdDeclaratie = :d "
                                   "and (motivExc <> 3 or bifa_pilon2 <> 1)")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select cast(min(B4_17) as integer) from sv_AsigB234 where IdDeclaratie = :d")).toInt(), 7);
    EXPECT_EQ(value(QStringLiteral("select count(*) from sv_AsigC where IdDeclaratie = :d")).toInt(), sectionC);
    // The original declaration is untouched.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_socAsigurat where IdDeclaratie = 1 "
                                    "and numeAsig = 'Nou'")).toInt(), 0);
}

// The rules of the older forms: a new insured person gets his keys only and
// waits unposted; a new section row leaves the person's section as it is;
// 2017 lists its obligations by code, 2018 by name.
TEST_P(D112OlderVersionsTest, OlderFormsRulesOfNewRowsAndObligations)
{
    copyFor(2017, 5);
    std::unique_ptr<TFBOD1122501Velmora> bo(
        CreateByClassName<TFBOD1122501Velmora>(QStringLiteral("TFBOD1122017Velmora"), nullptr, QStringLiteral("-")));
    bo->Master()->open();
    bo->LockDocument();
    bo->GoToDetail();
    ds::DataSet* asig = bo->Asig();
    ASSERT_TRUE(asig->locate(QStringLiteral("IdAsig"), 1));
    const QVariant section = asig->fieldByName(QStringLiteral("eSecAB"))->value();
    bo->ReopenInsuredSections(2);
    ds::DataSet* b1 = bo->DataSet(QStringLiteral("AsigB1"));
    b1->append();
    EXPECT_EQ(asig->state(), ds::DataSetState::Browse);
    EXPECT_EQ(asig->fieldByName(QStringLiteral("eSecAB"))->value(), section);
    b1->cancel();

    asig->append();
    EXPECT_EQ(asig->state(), ds::DataSetState::Insert);
    EXPECT_FALSE(asig->fieldByName(QStringLiteral("IdAsigurat"))->isNull());
    EXPECT_TRUE(asig->fieldByName(QStringLiteral("eSecAB"))->isNull());
    asig->cancel();

    // The obligations: "code-name" in the codes' numeric order.
    ds::DataSet* creante = bo->DataSet(QStringLiteral("qCreante"));
    QList<int> codes;
    for (creante->first(); !creante->eof(); creante->next()) {
        const QString code = creante->fieldByName(QStringLiteral("CodXML"))->asString();
        EXPECT_TRUE(creante->fieldByName(QStringLiteral("Obligatie"))->asString().startsWith(code + QLatin1Char('-')));
        codes << code.toInt();
    }
    ASSERT_GT(codes.size(), 1);
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    std::unique_ptr<TFBOD1122501Velmora> later(
        CreateByClassName<TFBOD1122501Velmora>(QStringLiteral("TFBOD1122018Velmora"), nullptr, QStringLiteral("-")));
    later->Master()->open();
    ds::DataSet* names = later->DataSet(QStringLiteral("qCreante"));
    names->first();
    EXPECT_FALSE(names->fieldByName(QStringLiteral("Obligatie"))->asString().startsWith(
        names->fieldByName(QStringLiteral("CodXML"))->asString() + QLatin1Char('-')));
}

PV_INSTANTIATE_DB_TEST(D112OlderVersionsTest);

namespace {

// A company without the demo: what the scripts give every company.
class D112ObligationsTest : public pv::test::ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        RegisterD112Classes();
    }
    // The obligation codes a form's section A offers, in code order, each
    // with its budget code after a colon when it has one.
    QStringList obligationsOf(const QString& boClass)
    {
        std::unique_ptr<TFBOD1122501Velmora> bo(
            CreateByClassName<TFBOD1122501Velmora>(boClass, nullptr, QStringLiteral("-")));
        bo->Master()->open();
        ds::DataSet* list = bo->DataSet(QStringLiteral("qCreante"));
        QMap<int, QString> codes;
        for (list->first(); !list->eof(); list->next()) {
            const QString budget = list->fieldByName(QStringLiteral("Cod_Bugetar"))->asString();
            codes.insert(list->fieldByName(QStringLiteral("CodXML"))->asInteger(),
                         list->fieldByName(QStringLiteral("CodXML"))->asString() +
                             (budget.isEmpty() ? QString() : QLatin1Char(':') + budget));
        }
        return codes.values();
    }
};

} // namespace

// Each form offers the obligations of its own months: the employer's
// contributions of 2017 only in 2017, the work insurance contribution from
// 2018; a budget code of the months wins over the list's own; an
// obligation a user adds to the list without months is offered by every
// form.
TEST_P(D112ObligationsTest, EachFormOffersTheObligationsOfItsOwnYears)
{
    // Every obligation with the budget code of its kind (the income tax's
    // 20470101XX, the contributions' 5502XXXXXX); the work accident
    // contribution of 2017 is 416, the employer's CAS 411 ends with 2017 and
    // 481, 482 follow it.
    const QStringList y2017 = {QStringLiteral("411:5502XXXXXX"), QStringLiteral("412:5502XXXXXX"),
                               QStringLiteral("416:5502XXXXXX"), QStringLiteral("421:5502XXXXXX"),
                               QStringLiteral("422:5502XXXXXX"), QStringLiteral("423:5502XXXXXX"),
                               QStringLiteral("431:5502XXXXXX"), QStringLiteral("432:5502XXXXXX"),
                               QStringLiteral("439:5502XXXXXX"), QStringLiteral("602:20470101XX")};
    const QStringList fromAll2018 = {QStringLiteral("412:5502XXXXXX"), QStringLiteral("432:5502XXXXXX"),
                                     QStringLiteral("480:5502XXXXXX"), QStringLiteral("481:5502XXXXXX"),
                                     QStringLiteral("482:5502XXXXXX"), QStringLiteral("602:20470101XX")};
    EXPECT_EQ(obligationsOf(QStringLiteral("TFBOD1122017Velmora")), y2017);
    EXPECT_EQ(obligationsOf(QStringLiteral("TFBOD1122018Velmora")), fromAll2018);
    EXPECT_EQ(obligationsOf(QStringLiteral("TFBOD1122501Velmora")), fromAll2018);

    programConnection().execute(QStringLiteral("update sv_ObligatiiPerioade set CodBugetar = '5502AAAAAA' "
                                               "where Cod = '411'"));
    programConnection().execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) "
                                               "values (112399, 'Obligatie a firmei', 1123, 1, '999')"));
    EXPECT_EQ(obligationsOf(QStringLiteral("TFBOD1122017Velmora")).first(), QStringLiteral("411:5502AAAAAA"));
    const QStringList now = obligationsOf(QStringLiteral("TFBOD1122501Velmora"));
    EXPECT_EQ(now.first(), QStringLiteral("412:5502XXXXXX"));
    EXPECT_EQ(now.last(), QStringLiteral("999"));
    EXPECT_EQ(obligationsOf(QStringLiteral("TFBOD1122017Velmora")).last(), QStringLiteral("999"));
}

PV_INSTANTIATE_DB_TEST(D112ObligationsTest);
