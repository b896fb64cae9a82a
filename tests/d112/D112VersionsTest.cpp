// The versions of the declaration form over the one business object: the
// months each lists, a field set that leaves the columns it lacks alone,
// the simpler insured-person rules of 2019-01..06 and each version's annex
// report. Both engines.
#include "tests/d112/D112Fixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "d112/D112Catalogue.h"
#include "d112/D112Classes.h"
#include "d112/D112Versions.h"
#include "d112/file/DeclarationLayouts.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/QivError.h"
#include "platform/db/Money.h"
#include "platform/report/ReportEngine.h"
#include "shell/FBCommon.h"

using namespace pv;
using pv::d112::D112Version;

namespace {

// The versions of the forms of 2019-01 to 2025; other versions may list the
// months none of these lists.
const QStringList Tokens = {QStringLiteral("201901"), QStringLiteral("201902"), QStringLiteral("202001"),
                            QStringLiteral("202002"), QStringLiteral("iunie22"), QStringLiteral("august22"),
                            QStringLiteral("2301"),   QStringLiteral("2310"),    QStringLiteral("2501")};

// One month and the version expected to list it. The same table serves the lookup test, which
// needs no database, and the test that moves the demo declaration through these months.
struct MonthCase {
    int an;
    int luna;
    const char* token; // "" : none of Tokens
};

// The months lie mostly at the edges, where one form gives way to the next: 3/2019 still belongs
// to 201901 and 4/2019 to 201902, 10/2023 to 2301 and 11/2023 to 2310. The last row shows that
// 2501 has no end within the range tried here. A new form needs its first month added, along with
// the last month of the form before it.
const MonthCase MonthCases[] = {
    {2018, 12, ""},        {2019, 1, "201901"},    {2019, 3, "201901"},   {2019, 4, "201902"},
    {2019, 6, "201902"},   {2019, 7, ""},          {2019, 12, ""},        {2020, 1, "202001"},
    {2020, 9, "202001"},   {2020, 10, "202002"},   {2022, 5, "202002"},   {2022, 6, "iunie22"},
    {2022, 7, "iunie22"},  {2022, 8, "august22"},  {2022, 12, "august22"}, {2023, 1, "2301"},
    {2023, 10, "2301"},    {2023, 11, "2310"},     {2024, 12, "2310"},    {2025, 1, "2501"},
    {2031, 6, "2501"},
};

// A month listed by a version outside Tokens gives the same empty string as a month listed by
// none, so the table holds whichever further versions exist.
QString tokenForMonth(int an, int luna)
{
    const D112Version* v = pv::d112::D112VersionForMonth(an, luna);
    return v && Tokens.contains(v->token) ? v->token : QString();
}

// The names "DataSet.Field" of a catalogue version's field set.
QSet<QString> fieldSet(const QString& catalogue)
{
    // Joining both names keeps equal field names of different datasets apart, and the set form
    // lets the tests subtract one version from another to see what was added or lost.
    QSet<QString> out;
    for (const auto& ds : pv::d112::D112Catalogue::instance().dataSets(catalogue))
        for (const auto& f : ds.fields)
            out.insert(ds.name + QLatin1Char('.') + f.name);
    return out;
}

TEST(D112Versions, EveryMonthMapsToTheVersionOfItsForm)
{
    for (const MonthCase& c : MonthCases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.luna).arg(c.an).toStdString());
        EXPECT_EQ(tokenForMonth(c.an, c.luna), QString::fromLatin1(c.token));
        // The declaration file of the month is written with the field set
        // of the business object that lists it; the months of 2024, which
        // the screen of November 2023 lists, with that of the form of 2024,
        // which holds every field of the screen's.
        if (const D112Version* v = pv::d112::D112VersionForMonth(c.an, c.luna)) {
            const QString file = pv::d112::versionOfPeriod(pv::d112::D112Catalogue::instance(), c.an, c.luna);
            EXPECT_EQ(file, c.an == 2024 ? QStringLiteral("2401") : v->catalogue);
            // The difference is empty when the file's field set holds each field of the screen's.
            // Extra fields in the file's set are allowed, which the months of 2024 need.
            EXPECT_TRUE((fieldSet(v->catalogue) - fieldSet(file)).isEmpty());
        }
    }
    // No month is listed by two versions.
    for (int an = 2010; an <= 2030; ++an)
        for (int luna = 1; luna <= 12; ++luna) {
            // Asks each version directly and not through the lookup, which returns a single
            // version and so could not reveal two that overlap.
            int listing = 0;
            for (const D112Version& v : pv::d112::D112Versions())
                listing += v.Lists(an, luna) ? 1 : 0;
            EXPECT_LE(listing, 1) << luna << "/" << an;
        }
    // Months outside 1 to 12 belong to no version, even in a year that has one.
    EXPECT_EQ(pv::d112::D112VersionForMonth(2023, 13), nullptr);
    EXPECT_EQ(pv::d112::D112VersionForMonth(2023, 0), nullptr);
}

TEST(D112Versions, EveryVersionIsItsOwnKindOfTheOneObjectAndScreen)
{
    // The registry must be filled before FindClass can find the names of the versions.
    RegisterD112Classes();
    for (const D112Version& v : pv::d112::D112Versions()) {
        SCOPED_TRACE(v.token.toStdString());
        // Addresses are compared, not contents: both lookups must lead to the very entry of the
        // version list, so a version can be recognised by its pointer.
        EXPECT_EQ(pv::d112::D112VersionOfClass(v.boClass), &v);
        EXPECT_EQ(pv::d112::D112VersionOfClass(v.formClass), &v);
        const auto bo = FindClass(v.boClass);
        const auto form = FindClass(v.formClass);
        // Both are dereferenced below, so a name that is not registered has to end the test here.
        ASSERT_TRUE(bo && form);
        // Whatever the version, the class behind the name is the same. A version differs by the
        // name it is registered under and the entry found through it, not by a C++ class of its
        // own.
        EXPECT_STREQ(bo->metaObject->className(), "pv::TFBOD1122501Velmora");
        EXPECT_STREQ(form->metaObject->className(), "pv::TFFD1122501Velmora");
        // 2025's names are the classes themselves, the others their kinds.
        EXPECT_EQ(bo->isKind(), v.token != QLatin1String("2501"));
        EXPECT_TRUE(pv::d112::D112Catalogue::instance().version(v.catalogue)) << v.catalogue.toStdString();
        // An insured person is written by all three keys in every form, so
        // a copy's person is never changed through the original.
        const auto asig = pv::d112::D112Catalogue::instance().dataSet(v.catalogue, QStringLiteral("Asig"));
        for (const QString& sql : {pv::d112::D112Catalogue::modifySql(asig), pv::d112::D112Catalogue::deleteSql(asig)})
            for (const char* key : {"IdFG = :OLD_IdFG", "IdDeclaratie = :OLD_IdDeclaratie", "IdAsigurat = :OLD_IdAsigurat"})
                EXPECT_TRUE(sql.contains(QLatin1String(key))) << key << " in " << sql.toStdString();
    }
}


TEST(D112Versions, EachGroupOfFieldsBelongsToTheFormsFromItsFirstVersionOn)
{
    // A field or a whole dataset, with the version that brought it in. The test expects it to be
    // missing in the versions before and present from there on.
    struct Group {
        const char* dataSet;
        const char* field; // "" : the dataset itself
        const char* first; // token of the first version that has it
    };
    const Group groups[] = {
        {"Master", "Comentariu", "201902"}, {"Master", "bifa_AgCon", "iunie22"},  {"SocSecC", "C2_111", "202002"},
        {"SocSecC", "C2_25", "202002"},     {"SocSecC", "C2_46a", "iunie22"},     {"SocSecE", "E2_216", "202002"},
        {"SocSecE", "E2_41a", "iunie22"},   {"Asig", "motivExc", "august22"},     {"Asig", "bifa_pilon2", "august22"},
        {"AsigA", "A_sal2", "iunie22"},     {"AsigA", "A_14D", "august22"},       {"AsigA", "A_14fP", "august22"},
        {"AsigA", "A_13C", "2301"},         {"AsigB1", "B1_17", "202001"},        {"AsigB1", "B1_sal2", "iunie22"},
        {"AsigB234", "B4_20", "202001"},    {"AsigB234", "B4_30", "202002"},      {"AsigB234", "B4_8fP", "august22"},
        {"AsigB234", "B2_7C", "2301"},      {"AsigC", "", "202001"},              {"AsigD", "D_8a", "iunie22"},
        {"AsigE3", "E3_44", "202001"},      {"AsigE3", "E3_1222", "2301"},        {"AsigE3", "E3_79", "2301"},
    };
    const pv::d112::D112Catalogue& cat = pv::d112::D112Catalogue::instance();
    for (const Group& g : groups) {
        // The position in Tokens stands for age, so that list must stay in the order of the forms.
        // A token missing from it would give -1, which each position exceeds, and the assertion
        // below stops that.
        const int first = Tokens.indexOf(QString::fromLatin1(g.first));
        ASSERT_GE(first, 0) << g.first;
        for (int i = 0; i < Tokens.size(); ++i) {
            const QString catalogue = pv::d112::D112VersionByToken(Tokens[i])->catalogue;
            // An empty field name asks for the dataset itself. AsigC, for example, starts at
            // 202001, position 2, so the forms at 0 and 1 must not have it and those from 2 to 8
            // must.
            const bool has = *g.field ? fieldSet(catalogue).contains(QStringLiteral("%1.%2").arg(g.dataSet, g.field))
                                      : cat.hasDataSet(catalogue, QString::fromLatin1(g.dataSet));
            EXPECT_EQ(has, i >= first) << g.dataSet << "." << g.field << " in " << Tokens[i].toStdString();
        }
    }
    // 2311 has the field set of 2301 and the days abroad; the form of
    // 2024-2025 (2401, 2501: one field set) has those of 2311 and the
    // attributes the authority's schema of 2024 added.
    const QSet<QString> f2301 = fieldSet(QStringLiteral("2301"));
    // The difference is taken in both directions: this one names exactly what was added, the next
    // shows that nothing was dropped.
    EXPECT_EQ(fieldSet(QStringLiteral("2311")) - f2301, (QSet<QString>{QStringLiteral("AsigA.A_8r"), QStringLiteral("AsigA.A_8s")}));
    EXPECT_TRUE((f2301 - fieldSet(QStringLiteral("2311"))).isEmpty());
    EXPECT_EQ(fieldSet(QStringLiteral("2401")), fieldSet(QStringLiteral("2501")));
    QSet<QString> added;
    for (const char* group :
         {"Master: cifS", "SocSecB: nrSal1_111 nrSal2_111 nrSal3_111 bazaCAS_111 CAS_111",
          "Asig: plata34 Timp_E3 Tcota_E4 Tsuma_E4 bifa_plataNerezident bifa_ucraina",
          "AsigB234: B3_7S B3_7C B4_7S B4_7C B4_1s B4_1r", "AsigC: C_20 C_21 C_22 C_23 C_24 C_25 C_26 C_27 C_28",
          "AsigE12: E1_41 E1_42 E1_421 E1_422",
          "AsigE3: E3_45 E3_46 E3_47 E3_48 E3_49 E3_50 E3_51 E3_70 E3_80 E3_81 E3_82 E3_83 E3_84 E3_85 E3_86 E3_88 "
          "E3_89 E3_90 E3_91 E3_92 E3_93"}) {
        const QString g = QString::fromLatin1(group);
        // Each string is a dataset, a colon and its fields, parted by spaces: "Master: cifS"
        // becomes "Master.cifS", the same form fieldSet() gives.
        for (const QString& field : g.section(QLatin1String(": "), 1).split(QLatin1Char(' ')))
            added << g.section(QLatin1Char(':'), 0, 0) + QLatin1Char('.') + field;
    }
    // The sets must be equal, so a field added to the form of 2024 without an entry in the list
    // above fails here, as does an entry the form lacks.
    EXPECT_EQ(fieldSet(QStringLiteral("2401")) - fieldSet(QStringLiteral("2311")), added);
    EXPECT_TRUE((fieldSet(QStringLiteral("2311")) - fieldSet(QStringLiteral("2401"))).isEmpty());
    // The comment of 2020-01..09 is of 200 characters, elsewhere of 2000.
    EXPECT_EQ(cat.dataSet(QStringLiteral("2001"), QStringLiteral("Master")).field(QStringLiteral("Comentariu"))->size, 200);
    EXPECT_EQ(cat.dataSet(QStringLiteral("2010"), QStringLiteral("Master")).field(QStringLiteral("Comentariu"))->size, 2000);
}

class D112VersionsTest : public pv::test::D112Test {
protected:
    // The base goes first, since it prepares the program and its database. The registration has to
    // come before version(), which makes its objects by class name.
    void SetUp() override
    {
        D112Test::SetUp();
        RegisterD112Classes();
    }
    // Makes the business object of one version and opens its list; the caller owns it. The list is
    // read here, so move the declaration with redate() before this call, or close and open Master
    // afterwards.
    std::unique_ptr<TFBOD1122501Velmora> version(const QString& token)
    {
        const D112Version* v = pv::d112::D112VersionByToken(token);
        EXPECT_NE(v, nullptr) << token.toStdString();
        std::unique_ptr<TFBOD1122501Velmora> b(
            CreateByClassName<TFBOD1122501Velmora>(v->boClass, nullptr, QString()));
        b->Master()->open();
        return b;
    }
    // Moves the demo declaration to another month.
    void redate(int an, int luna)
    {
        // Written straight to the table, past the business objects, so a list that is already open
        // does not notice until it is opened again.
        programConnection().execute(QStringLiteral("update sv_soc set An = %1, Luna = %2 where IdFG = 2 and IdDeclaratie = 1")
                                        .arg(an)
                                        .arg(luna));
    }
    static void enter(TFBOD1122501Velmora& b)
    {
        // The version must list exactly the demo declaration. A count of zero usually means that
        // redate() chose a month of another version.
        ASSERT_EQ(b.Master()->recordCount(), 1);
        // The declaration is locked before its details are opened, the order the tests keep
        // wherever they enter one. Those that go on to another version's object unlock it first.
        b.LockDocument();
        b.GoToDetail();
    }
    static void toPerson(TFBOD1122501Velmora& b, int idAsig)
    {
        // The sections are reopened after the move so that they hold the rows of this person and
        // not of the one before.
        ASSERT_TRUE(b.Asig()->locate(QStringLiteral("IdAsig"), idAsig));
        b.ReopenInsuredSections(2);
    }
};

TEST_P(D112VersionsTest, EachVersionListsTheDeclarationsOfItsMonths)
{
    // The objects of the versions live side by side through the whole table, so each month is put
    // to each of them.
    std::vector<std::unique_ptr<TFBOD1122501Velmora>> objects;
    for (const QString& t : Tokens)
        objects.push_back(version(t));
    for (const MonthCase& c : MonthCases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.luna).arg(c.an).toStdString());
        redate(c.an, c.luna);
        QStringList listing;
        for (const auto& b : objects) {
            // The month was changed behind the open list, so it has to be read again before it is
            // judged.
            b->Master()->close();
            b->Master()->open();
            if (!b->Master()->isEmpty())
                listing << b->Version().token;
        }
        // Comparing the whole list catches two faults at once: a version that fails to list its
        // month and a second one that lists it too. For 7/2019 the list must be empty.
        EXPECT_EQ(listing, c.token[0] ? QStringList{QString::fromLatin1(c.token)} : QStringList());
    }
}

TEST_P(D112VersionsTest, AVersionSavesOnlyTheColumnsOfItsForm)
{
    // Values of columns the form of January 2019 has not.
    auto& con = programConnection();
    // The values are set by SQL because the version under test has no fields for them. They are
    // distinctive, so a save that wrote null or zero over them would show.
    con.execute(QStringLiteral("update sv_soc set Comentariu = 'de pastrat', bifa_AgCon = 2 where IdDeclaratie = 1"));
    con.execute(QStringLiteral("update sv_AsigA set A_sal1 = 4321, A_12D = 17 where IdDeclaratie = 1 and IdAsigurat = 1"));
    con.execute(QStringLiteral("update sv_AsigA1 set A_11iP = 77 where IdDeclaratie = 1 and IdAsigurat = 1"));
    con.execute(QStringLiteral("update sv_socAsigurat set motivExc = 3, bifa_pilon2 = 1 where IdDeclaratie = 1 and IdAsigurat = 1"));
    redate(2019, 2);

    auto b = version(QStringLiteral("201901"));
    enter(*b);
    // The field is not merely hidden but missing from the dataset, and so is the whole dataset
    // AsigC. Code shared by the versions has to allow for a null from findField and from DataSet.
    EXPECT_EQ(b->Master()->findField(QStringLiteral("Comentariu")), nullptr);
    EXPECT_EQ(b->DataSet(QStringLiteral("AsigC")), nullptr);
    // One field is changed in each table that also holds one of the prepared columns. Without a
    // change there would be no update, and the columns would survive without proving anything.
    b->Master()->edit();
    b->Master()->fieldByName(QStringLiteral("den"))->setValue(QStringLiteral("Porvento 2019 SRL"));
    toPerson(*b, 1);
    b->Asig()->edit();
    b->Asig()->fieldByName(QStringLiteral("prenAsig"))->setValue(QStringLiteral("Ionel"));
    ds::DataSet* a = b->DataSet(QStringLiteral("AsigA"));
    EXPECT_EQ(a->findField(QStringLiteral("A_sal1")), nullptr);
    a->edit();
    a->fieldByName(QStringLiteral("A_8"))->setValue(19);
    // AsigA writes to two tables: A_8 goes to sv_AsigA and A_11i to sv_AsigA1. Both are changed so
    // that both updates run.
    a->fieldByName(QStringLiteral("A_11i"))->setValue(QVariant::fromValue(Money::fromInt(5)));
    b->Save();

    // Reads from the database and not from the datasets, so the checks see what was really stored.
    auto text = [&](const char* sql) { return scalar(QString::fromLatin1(sql)).toString(); };
    // What the form has is saved ...
    EXPECT_EQ(text("select den from sv_soc where IdDeclaratie = 1"), QStringLiteral("Porvento 2019 SRL"));
    EXPECT_EQ(text("select prenAsig from sv_socAsigurat where IdDeclaratie = 1 and IdAsigurat = 1"), QStringLiteral("Ionel"));
    EXPECT_EQ(text("select A_8 from sv_AsigA where IdDeclaratie = 1 and IdAsigurat = 1"), QStringLiteral("19"));
    // The cast to integer gives amounts the same text on both engines, whatever decimals they
    // return.
    EXPECT_EQ(text("select cast(A_11i as integer) from sv_AsigA1 where IdDeclaratie = 1 and IdAsigurat = 1"),
              QStringLiteral("5"));
    // ... and what it has not stays as it was.
    EXPECT_EQ(text("select Comentariu from sv_soc where IdDeclaratie = 1"), QStringLiteral("de pastrat"));
    EXPECT_EQ(text("select bifa_AgCon from sv_soc where IdDeclaratie = 1"), QStringLiteral("2"));
    EXPECT_EQ(text("select cast(A_sal1 as integer) from sv_AsigA where IdDeclaratie = 1 and IdAsigurat = 1"),
              QStringLiteral("4321"));
    EXPECT_EQ(text("select cast(A_12D as integer) from sv_AsigA where IdDeclaratie = 1 and IdAsigurat = 1"),
              QStringLiteral("17"));
    EXPECT_EQ(text("select cast(A_11iP as integer) from sv_AsigA1 where IdDeclaratie = 1 and IdAsigurat = 1"),
              QStringLiteral("77"));
    EXPECT_EQ(text("select motivExc from sv_socAsigurat where IdDeclaratie = 1 and IdAsigurat = 1"), QStringLiteral("3"));
    EXPECT_EQ(text("select bifa_pilon2 from sv_socAsigurat where IdDeclaratie = 1 and IdAsigurat = 1"), QStringLiteral("1"));
}

// The days worked in Romania and abroad came with the form of November
// 2023 and stay in the one of 2024-2025 (the authority's schema has them).
TEST_P(D112VersionsTest, TheDaysAbroadBelongToTheFormsFromNovember2023)
{
    // March 2024 is a month of the version 2310, which lists 2024 up to December.
    redate(2024, 3);
    auto b = version(QStringLiteral("2310"));
    enter(*b);
    toPerson(*b, 1);
    ds::DataSet* a = b->DataSet(QStringLiteral("AsigA"));
    a->edit();
    a->fieldByName(QStringLiteral("A_8r"))->setValue(15);
    a->fieldByName(QStringLiteral("A_8s"))->setValue(6);
    b->Save();
    EXPECT_EQ(scalar(QStringLiteral("select A_8r from sv_AsigA where IdDeclaratie = 1 and IdAsigurat = 1")).toInt(), 15);
    EXPECT_EQ(scalar(QStringLiteral("select A_8s from sv_AsigA where IdDeclaratie = 1 and IdAsigurat = 1")).toInt(), 6);
    // The neighbours on both sides are checked in the catalogue alone: field() gives null in 2301,
    // which came before, and a definition in 2501, which came after.
    for (const QString& other : {QStringLiteral("2301"), QStringLiteral("2501")})
        EXPECT_EQ(pv::d112::D112Catalogue::instance()
                          .dataSet(pv::d112::D112VersionByToken(other)->catalogue, QStringLiteral("AsigA"))
                          .field(QStringLiteral("A_8r")) != nullptr,
                  other == QLatin1String("2501"))
            << other.toStdString();
}

TEST_P(D112VersionsTest, TheFormsOfEarly2019KeepTheSimplerInsuredPersonRules)
{
    // The section summaries of 2025 for the demo persons.
    QHash<int, QString> summaries;
    {
        // The fixture's own object, of the form of 2025, is read first. It supplies the summaries
        // that the older form is measured against.
        auto& b = entered();
        for (b.Asig()->first(); !b.Asig()->eof(); b.Asig()->next())
            summaries.insert(f("Asig", "IdAsig")->asInteger(), f("Asig", "Sectiuni")->asString());
        b.UnlockDocument();
    }
    // The first object is unlocked and destroyed before the month changes, so that the older
    // version can take the same declaration.
    m_bo.reset();
    redate(2019, 5);
    auto b = version(QStringLiteral("201902"));
    enter(*b);
    ds::DataSet* asig = b->Asig();
    // Section C (eSecAB 2) and A and C (3) are unknown: the suffixes alone.
    for (auto it = summaries.cbegin(); it != summaries.cend(); ++it) {
        ASSERT_TRUE(asig->locate(QStringLiteral("IdAsig"), it.key()));
        const int ab = asig->fieldByName(QStringLiteral("eSecAB"))->asInteger();
        const QString s = it.value();
        // With eSecAB 0 or 1 both forms agree. Otherwise the older one drops the leading section
        // and keeps what follows from the first space on, the space included: "C E" becomes " E",
        // and a plain "C" becomes an empty string.
        const QString expected = ab <= 1 ? s : (s.contains(u' ') ? s.mid(s.indexOf(u' ')) : QString());
        EXPECT_EQ(asig->fieldByName(QStringLiteral("Sectiuni"))->asString(), expected) << it.key();
    }
    // Makes sure the demo has a person of section C at all; otherwise the loop above would never
    // try the case in which the forms differ.
    EXPECT_TRUE(summaries.values().contains(QStringLiteral("C E")) || summaries.values().contains(QStringLiteral("C")));

    // Every insured type of the one dictionary, whatever the section.
    toPerson(*b, 1);
    ds::DataSet* types = b->DataSet(QStringLiteral("qTipAsigurat"));
    // The expected number comes from the dictionary tables themselves, so the test still holds
    // when types are added.
    const int all = scalar(QStringLiteral("select count(*) from _ElemDictionar E inner join _Dictionar D on D.IdDic = E.IdDic "
                                          "where D.Nume = 'Tip asigurat dpdv contract de munca'"))
                        .toInt();
    ASSERT_GT(all, 0);
    EXPECT_EQ(types->recordCount(), all);
    ds::DataSet* e3 = b->DataSet(QStringLiteral("AsigE3"));
    e3->edit();
    e3->fieldByName(QStringLiteral("E3_1"))->setValue(QStringLiteral("B"));
    // In the form of 2025 this change filters the list; here the count has to stay the same.
    EXPECT_EQ(types->recordCount(), all);
    e3->cancel();

    // A new section A row leaves the person as he is.
    ds::DataSet* a = b->DataSet(QStringLiteral("AsigA"));
    a->append();
    EXPECT_EQ(a->fieldByName(QStringLiteral("IdAsigurat"))->asInteger(),
              asig->fieldByName(QStringLiteral("IdAsigurat"))->asInteger());
    EXPECT_GT(a->fieldByName(QStringLiteral("IdAsigA"))->asInteger(), 100);
    // In the form of 2025 a new B1 row puts the person into edit to change his section. Here the
    // person stays in browse, and the new row just takes his key.
    EXPECT_EQ(asig->state(), ds::DataSetState::Browse);
    a->cancel();

    // A new person has his keys only and stays in insert.
    asig->append();
    // Unlike in 2025, the append does not post by itself, so the person has to be posted or
    // cancelled by the caller. His section and summary stay empty too, since no defaults are set.
    EXPECT_EQ(asig->state(), ds::DataSetState::Insert);
    EXPECT_EQ(asig->fieldByName(QStringLiteral("IdDeclaratie"))->asInteger(), 1);
    EXPECT_GT(asig->fieldByName(QStringLiteral("IdAsigurat"))->asInteger(), 100);
    EXPECT_TRUE(asig->fieldByName(QStringLiteral("Sectiuni"))->asString().isEmpty());
    EXPECT_TRUE(asig->fieldByName(QStringLiteral("eSecAB"))->isNull());
    asig->cancel();
}

TEST_P(D112VersionsTest, OnlyTheFirstFormOf2019HasNoDeclarationCopy)
{
    redate(2019, 2);
    auto first = version(QStringLiteral("201901"));
    EXPECT_THROW(first->CopyDeclaration(), std::exception);
    // The refusal comes before anything is written: there is still one declaration.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_soc")).toInt(), 1);
    redate(2019, 5);
    auto second = version(QStringLiteral("201902"));
    second->CopyDeclaration();
    // The copy shows up in the same list, so it lies in a month this version covers.
    EXPECT_EQ(second->Master()->recordCount(), 2);
}

TEST_P(D112VersionsTest, TheAnnexIsPrintedFromTheVersionsReportFile)
{
    const QDir folder(common().ReportFolder());
    // The report folder may not exist yet, and QFile::copy does not create it.
    folder.mkpath(QStringLiteral("."));
    struct Case {
        const char* token;
        int an, luna;
        const char* file;
    };
    // Neighbouring versions share a file: 201901 and 202001 print from one, august22 and 2310 from
    // another. A case gives a month of its version, so that the declaration is listed.
    const Case cases[] = {{"201901", 2019, 2, "D112_Anexa1201911.rpt"},
                          {"202001", 2020, 3, "D112_Anexa1201911.rpt"},
                          {"202002", 2021, 3, "D112_Anexa1202011.rpt"},
                          {"august22", 2022, 9, "D112_Anexa1_2022_09.rpt"},
                          {"2310", 2024, 1, "D112_Anexa1_2022_09.rpt"}};
    const QStringList files = {QStringLiteral("D112_Anexa1201911.rpt"), QStringLiteral("D112_Anexa1202011.rpt"),
                               QStringLiteral("D112_Anexa1_2022_09.rpt")};
    int printed = 0;
    // The previewer is replaced by a counter, so no window opens and a print can be recognised.
    // The previous one is kept and put back at the end, because the setting is shared by the whole
    // program.
    const auto old = TFBCommon::setReportPreviewer([&](const report::ReportLayout&, const QString&) { ++printed; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        redate(c.an, c.luna);
        auto b = version(QString::fromLatin1(c.token));
        b->LockDocument();
        b->GoToDetail();
        // Each file in turn alone in the report folder: only the version's
        // own is printed from.
        for (const QString& file : files) {
            // The files are removed first so that just one name is present, and because
            // QFile::copy refuses to overwrite a file.
            for (const QString& f : files)
                QFile::remove(folder.filePath(f));
            // The same annex is copied under each name, so the content is always printable and the
            // name alone decides whether the version finds its report.
            ASSERT_TRUE(QFile::copy(QStringLiteral(PV_D112_ANNEX_FILE), folder.filePath(file)));
            const int before = printed;
            try {
                // Printing may throw when the version's file is not there. The exception is
                // ignored on purpose, since the count below is what judges the attempt.
                b->PrintAnnex11();
            } catch (const std::exception&) {
            }
            // The counter runs on through the cases, so the difference shows whether this one
            // attempt printed.
            EXPECT_EQ(printed - before, file == QLatin1String(c.file) ? 1 : 0) << file.toStdString();
        }
        // Unlocked before the next case, whose object locks the same declaration.
        b->UnlockDocument();
    }
    TFBCommon::setReportPreviewer(old);
}

TEST_P(D112VersionsTest, TheAnnexOfAnOlderFormListsThePersonsFromItsOwnReport)
{
    const QDir folder(common().ReportFolder());
    folder.mkpath(QStringLiteral("."));
    // The real report files are used here, not one annex under several names, since this test
    // reads the printed text.
    for (const char* file : {"D112_Anexa1201911.rpt", "D112_Anexa1202011.rpt"})
        ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(PV_REPORT_SOURCE_FOLDER)).filePath(QString::fromLatin1(file)),
                                folder.filePath(QString::fromLatin1(file))));
    struct Case {
        const char* token;
        int an, luna;
    };
    const Case cases[] = {{"201901", 2019, 2}, {"202002", 2021, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        redate(c.an, c.luna);
        auto b = version(QString::fromLatin1(c.token));
        b->LockDocument();
        b->GoToDetail();
        QStringList texts;
        int printed = 0;
        // The replacement collects the texts of the finished pages. It refers to the local
        // variables of this round, so it must be taken out again before they go, which happens
        // right after printing.
        const auto old = TFBCommon::setReportPreviewer([&](const report::ReportLayout& layout, const QString&) {
            ++printed;
            for (const auto& page : layout.pages)
                texts << page.texts();
        });
        b->PrintAnnex11();
        TFBCommon::setReportPreviewer(old);
        b->UnlockDocument();
        // Checked before the texts: without a printed report the searches below would just report
        // missing words.
        ASSERT_EQ(printed, 1);
        const QString all = texts.join(u'|');
        for (const char* expected : {"Porvento Demo SRL", "Popescu Ion", "1800515123451", "Georgescu Vasile", "Marinescu Dan"})
            EXPECT_TRUE(all.contains(QString::fromLatin1(expected))) << expected << " in " << all.toStdString();
        // The year comes from the month set for this case, which shows that the heading follows
        // the declaration and is not fixed text in the report.
        EXPECT_TRUE(all.contains(QString::number(c.an))) << all.toStdString();
        // The totals of the demo declaration, whatever the thousands separator.
        QStringList digits;
        // Taken by value, since remove() changes the string and the original texts are still
        // needed for the messages. Both "21.000" and "21,000" become "21000".
        for (QString t : texts)
            digits << t.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        EXPECT_TRUE(digits.contains(QStringLiteral("21000"))) << all.toStdString();
        EXPECT_TRUE(digits.contains(QStringLiteral("1365")));
    }
}

TEST_P(D112VersionsTest, TheFileOfAMonthHasTheFieldsOfItsForm)
{
    auto& con = programConnection();
    // Both values are stored once and stay for each month, so an attribute missing from a file is
    // left out because of the form and not for lack of data.
    con.execute(QStringLiteral("update sv_AsigA set A_sal1 = 4321, A_8r = 15 where IdDeclaratie = 1 and IdAsigurat = 1"));
    // A month with the namespace of its file and the groups of fields the file must or must not
    // have.
    struct Case {
        int an, luna;
        const char* ns;
        bool salary, daysAbroad, sectionC;
        bool construction;  // the construction facilities' turnover, share and mark (from 2019)
    };
    const Case cases[] = {{2017, 6, "declaratie:v2", false, false, false, false},
                          {2018, 9, "declaratie:v3", false, false, false, false},
                          {2019, 2, "declaratie:v3", false, false, false, true},
                          {2022, 6, "declaratie:v5", true, false, true, true},
                          {2023, 11, "declaratie:v5", true, true, true, true},
                          {2024, 2, "declaratie:v6", true, true, true, true},
                          {2025, 1, "declaratie:v6", true, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.luna).arg(c.an).toStdString());
        redate(c.an, c.luna);
        // The keys are those of the demo declaration, which redate() has just moved; the procedure
        // picks the form from its month.
        db::Params p = db::params({{QStringLiteral("@IdFG"), 2}, {QStringLiteral("@IdDeclaratie"), 1},
                                   {QStringLiteral("@Tip"), QStringLiteral("DUK")}});
        QStringList lines;
        // The file comes back as rows with a piece of text in the first column. They are joined in
        // order, so an attribute can be searched for wherever it stands.
        for (const auto& row : con.callProcedure(QStringLiteral("sv_GenereazaXML"), p).rows)
            lines << row[0].toString();
        const QString text = lines.join(u'\n');
        EXPECT_TRUE(text.contains(QStringLiteral("mfp:anaf:dgti:declaratie_unica:") + QString::fromLatin1(c.ns)));
        EXPECT_EQ(text.contains(QLatin1String("A_sal1=")), c.salary);
        // The stored value is searched for along with the name, so an attribute written with
        // another value would not pass in the months that have it.
        EXPECT_EQ(text.contains(QLatin1String("A_8r=\"15\"")), c.daysAbroad);
        EXPECT_EQ(text.contains(QLatin1String("<asiguratC")), c.sectionC);
        // The leading space and the equals sign pin down the whole attribute name, so a longer
        // name that contains it does not count as a match.
        for (const char* attribute : {" cifAf1=", " pond1=", " bifa_CAM="})
            EXPECT_EQ(text.contains(QLatin1String(attribute)), c.construction) << attribute;
    }
}

// A TEST_P runs only when its suite is instantiated. This gives the tests of this class their
// engines; the plain TESTs above run once without a database.
PV_INSTANTIATE_DB_TEST(D112VersionsTest);

} // namespace
