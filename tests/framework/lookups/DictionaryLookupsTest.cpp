// The dictionary's shared lookup lists on a fresh company database (both
// engines): every one is there under its name, opens, and shows the columns
// its users bind to; the lists with parameters find the right rows.

#include <gtest/gtest.h>

#include <QObject>
#include <QWidget>

#include "database/Demo.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "tests/framework/data/QtPrinters.h"
#include "tests/support/TestDatabase.h"

using namespace pv;

namespace {

// Checks the dictionary's shared lookups against a real database, once for each engine the fixture
// is instantiated with. SetUp builds the whole set as direct children of `owner`, and the tests
// fetch them from there by object name. A typical test inserts a few rows, sets a list's
// parameters, opens it and compares the rows, closing it between parameter values so that each
// opening reads afresh. The last tests point the resource loader at `owner` through
// SetSharedLookupOwner, which has to happen before a resource naming a shared list is loaded.
class DictionaryLookupsTest : public pv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so without
        // this check the lines below would go on to use a connection that may not exist.
        if (HasFatalFailure() || IsSkipped())
            return;
        db::Connection* con = &connection();
        // The service is registered under the fixture's own address, the key that TearDown gives
        // back. The lambda holds a plain pointer to the fixture's connection, so the registration
        // must not outlive it.
        RegisterCounterService(this, CounterService{{}, {}, {}, [con] { return con; }});
        CreateDictionaryLookups(&owner);
    }
    void TearDown() override
    {
        // Goes before the base TearDown, so that the counter service is gone while the connection
        // it returns still belongs to a live test.
        UnregisterCounterService(this);
        DbTest::TearDown();
    }

    // Looks among the direct children only, so a namesake deeper in the tree does not count. A
    // missing list is recorded as a failure but null is still returned, because ASSERT cannot be
    // used in a function that returns a value; callers must stop on null themselves.
    ds::DataSet* dataSet(const QString& name)
    {
        auto* d = owner.findChild<ds::DataSet*>(name, Qt::FindDirectChildrenOnly);
        EXPECT_NE(d, nullptr) << name.toStdString();
        return d;
    }

    void exec(const QString& sql) { connection().execute(sql); }

    // Keeps the dataset's own field order, so a comparison with a written list checks order and
    // letter case as well as presence.
    static QStringList fieldNames(const ds::DataSet& d)
    {
        QStringList names;
        for (const ds::Field* f : d.fields())
            names << f->fieldName();
        return names;
    }

    // A member returning void so that it can use ASSERT. A fatal failure ends only this function,
    // and the calling test carries on after it.
    void openEveryLookup();

    // Parent of all the lookups made in SetUp. Googletest makes a new fixture for each test, so
    // parameters set or lists opened in one test are not seen by the next.
    QObject owner;
};

// What other modules bind to, written out by hand: a wrong list in the
// resource cannot pass by restating itself.
TEST_P(DictionaryLookupsTest, ListsShowTheColumnsTheirUsersBindTo)
{
    // Nothing is opened in this test, so the names compared are those of the fields declared on
    // each list, not columns reported by the database. Case matters: Client is expected to give
    // IDFIRMA while Partener gives IdFirma.
    const struct {
        const char* name;
        QStringList fields;
    } expected[] = {
        {"Boolean", {"Val", "Nume"}},
        {"Salariat", {"Idpersoana", "Nume"}},
        {"Actiune", {"IdActiune", "Nume", "DelphiTag"}},
        {"Partener", {"Partener", "CodFiscal", "IdFirma"}},
        {"Furnizor", {"Furnizor", "IdFirma", "ProcDisc", "TermenPlata", "IsExtern", "IdValuta", "CodFiscal"}},
        {"FurnizorExternDVI",
         {"IdFirma", "Furnizor", "IdFirma_1", "IdTip", "TransportInclus", "ProcDisc", "TrPlataAplicatDVI",
          "ValMinComanda", "ValMaxComanda", "TermenPlata", "ValDisc", "TermenLivrare", "IdValuta", "IdTipExtern",
          "IdModLivrare", "IsExtern", "TipExtern"}},
        {"Client", {"IDFIRMA", "NUME", "Cod", "CodFiscal"}},
        {"ProdusIntrareAll",
         {"Produs", "CodProdus", "ProcTVA", "Impachetare", "IsServici", "IsMijlocFix", "IdProdus", "IdTVA",
          "IsMaterialConsumabil", "Cont"}},
        {"Categorie", {"IdCategorieProduse", "Nume", "IdIerarhieProduse", "IdParinte", "Ierarhie", "Ierarhie2"}},
        {"Gestiune", {"IdGestiune", "Nume", "SymbolCont", "Cod", "IdParinte"}},
        {"TVAEx", {"Cod", "Denumire", "IdTVA", "IsActiv", "Valoare"}},
        {"ContBancaProprie", {"IdContBanca", "IdBanca", "Banca", "IdValuta", "NrCont"}},
        {"Cont",
         {"IdAccount", "IdAccountSystem", "IdParent", "Name", "Type", "IdClassification", "Symbol", "Level",
          "HasAnalitics", "HasCostCenter", "IdValuta", "HasPartner", "IdP", "ContTitlu", "IsCant", "IdJurnal"}},
        {"TipDocumente", {"IdElemDic", "Nume", "FileRepositoryPath"}},
        {"qTipCentruCostInit", {"IdTipCentruCost", "Name", "IsActiv", "IsMandatory", "Ordine", "VizibilMF"}},
        {"Perioade", {"IdAccountPeriod", "IdPeriod", "State", "IsOperationalClosed", "An"}},
        {"GetNotaFromDocument", {"IdSpatiu", "IdAccountingNote", "TranContabil", "Data", "Valoare", "ShowNC"}},
        {"AlegeLuna", {"Luna", "LNume"}},
        {"Fake", {"Cant", "IdSpatiu", "IdPeriod", "AllPeriod", "SaveInformation", "PromptLogin", "Luna"}},
        {"User", {"IdPersoana", "Persoana", "NivAccesConta", "AlegereLocatie", "IdSpatiu"}},
    };
    for (const auto& e : expected) {
        ds::DataSet* d = dataSet(QString::fromLatin1(e.name));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(fieldNames(*d), e.fields) << e.name;
    }
}

// Every shared lookup exists under its name and is of its kind; every
// dataset opens with its declared fields bound to columns of the same name
// (a declared field the text does not give fails the opening), and the
// lists without persistent fields show columns. None but the
// location-choice buffer takes edits.
void DictionaryLookupsTest::openEveryLookup()
{
    // Taken as a copy because removeDuplicates works in place. It returns how many entries it
    // removed, so 0 means the names were unique and the list is unchanged.
    QStringList names = DictionaryLookupNames();
    EXPECT_EQ(names.size(), 106);
    EXPECT_EQ(names.removeDuplicates(), 0);
    // Entries of these two lists are checked for their kind only and never opened. With 3 commands
    // and 9 data sources among 106 names, 94 datasets remain to be opened.
    const QStringList commands = {"CererePrintare", "DocumentTiparire", "UpdateLog"};
    const QStringList sources = {"tipdtipdo", "dsLocatii", "dsValuta", "dsContBancaProprie", "dsTipDocBanca",
                                 "dsTipDocFinanciar", "dsTipDocumentContabil", "dsTipDeductibilitate",
                                 "dsBoolean"};
    // The dictionaries the lists known by name look up.
    int id = 1000;
    // The nine names get ids from 1000 to 1008. A row that conflicts with one already there is
    // left out, so dictionaries that came with the schema or the demo company stay as they are;
    // the id still moves on.
    for (const char* dic : {"TipTran", "ModLivrare", "ModPlata", "TipFurnizorExtern", "TIPGRUPAMIJFIX",
                            "TIPPRODUS", "Impachetare", "DCI", "Tip cont"})
        connection().execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) values (:Id, :Nume) "
                                            "on conflict do nothing"),
                             db::params({{"Id", id++}, {"Nume", QString::fromLatin1(dic)}}));

    int datasets = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QObject* c = owner.findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
        // A missing component ends the whole walk, since nothing below can work on null. The trace
        // above adds the lookup's name to the failure.
        ASSERT_NE(c, nullptr);
        if (commands.contains(name)) {
            EXPECT_NE(qobject_cast<db::Command*>(c), nullptr);
            continue;
        }
        if (sources.contains(name)) {
            auto* s = qobject_cast<wdg::DataSource*>(c);
            ASSERT_NE(s, nullptr);
            EXPECT_NE(s->dataSet(), nullptr);
            continue;
        }
        auto* d = qobject_cast<ds::DataSet*>(c);
        ASSERT_NE(d, nullptr);
        // Counted before the opening is tried, so a list that fails to open is reported once and
        // does not also upset the total at the end.
        ++datasets;
        // Creating the lookups must not open them; opening is left to whoever uses a list.
        EXPECT_FALSE(d->isActive());
        // Only null parameters are filled, so a default set by the lookup itself is kept. The
        // value just has to suit the type: "x" for text, 15 March 2024 for a date, 1 for the rest.
        // Whether it finds a row does not matter here. The loop variable is a reference, so the
        // value lands in the dataset's own parameter.
        for (db::Param& p : d->params())
            if (p.isNull())
                p.value = p.type == db::FieldType::String ? QVariant(QStringLiteral("x"))
                          : p.type == db::FieldType::DateTime ? QVariant(QDateTime(QDate(2024, 3, 15), QTime()))
                                                              : QVariant(1);
        // Caught for each list, so that one run reports every list that does not open instead of
        // stopping at the first.
        try {
            d->open();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "does not open: " << e.what();
            continue;
        }
        EXPECT_GT(d->fieldCount(), 0);
        EXPECT_EQ(d->canModify(), name == QLatin1String("Fake"));
    }
    // Ties the three groups together: a name listed above as a command or source that the
    // dictionary does not share would leave this sum short.
    EXPECT_EQ(datasets, names.size() - commands.size() - sources.size());
}

// Apart from what the schema brings and the dictionary rows added by openEveryLookup, the tables
// are empty here, which shows that no list needs company data merely to open.
TEST_P(DictionaryLookupsTest, EveryLookupOpensOnAFreshDatabase)
{
    openEveryLookup();
}

// The demo company's rows come through the lists a first login reads.
TEST_P(DictionaryLookupsTest, EveryLookupOpensOnTheDemoCompany)
{
    // Must come before openEveryLookup: the lists stay open after it, and the checks below read
    // the rows fetched at that moment.
    database::loadDemoCompany(connection(), QStringLiteral("demo-password"));
    openEveryLookup();
    ds::DataSet* locatii = dataSet("Locatii");
    ASSERT_NE(locatii, nullptr);
    // openEveryLookup only records a list that fails to open, so this test has to make sure itself
    // that the list is open before searching it.
    ASSERT_TRUE(locatii->isActive());
    EXPECT_TRUE(locatii->locate("Nume", "Sediu central"));
    ds::DataSet* aviz = dataSet("PartenerAviz");
    ASSERT_NE(aviz, nullptr);
    ASSERT_EQ(aviz->recordCount(), 1);
    EXPECT_EQ(aviz->fieldByName("Nume")->asString(), "Porvento Demo SRL");
    EXPECT_EQ(dataSet("ExercitiuFinanciar")->recordCount(), 2);
    EXPECT_TRUE(dataSet("Valuta")->locate("Nume", "RON"));
    EXPECT_TRUE(dataSet("UtilizatorG")->locate("NumeUtilizator", "admin"));
}

TEST_P(DictionaryLookupsTest, BooleanIsTheYesNoList)
{
    ds::DataSet* b = dataSet("Boolean");
    ASSERT_NE(b, nullptr);
    b->open();
    ASSERT_EQ(b->recordCount(), 2);
    // Finds the row whose Val equals the second argument and gives its Nume: 1 gives "DA" and 0
    // gives "nu".
    EXPECT_EQ(b->lookup("Val", 1, "Nume").toString(), "DA");
    EXPECT_EQ(b->lookup("Val", 0, "Nume").toString(), "nu");
    auto* s = owner.findChild<wdg::DataSource*>("dsBoolean");
    ASSERT_NE(s, nullptr);
    // Compares pointers: the data source has to serve this very list, so that opening the list
    // also fills whatever is bound to the source.
    EXPECT_EQ(s->dataSet(), b);
}

TEST_P(DictionaryLookupsTest, InfoProdusReadsTheProductOfItsParameter)
{
    // The VAT ids and rates are crossed with the products on purpose. Product 10 uses rate id 2
    // and must show 9, product 11 uses rate id 1 and must show 19, so showing the id or always the
    // first rate would fail.
    exec("insert into _TVA (IdTVA, IsActiv, Valoare) values (1, 1, 19), (2, 1, 9)");
    exec("insert into _Produs (IdProdus, Nume, IdTVA, PretVanzare, IsServici, CodComerc) values "
         "(10, 'Paracetamol', 2, 12.3456, 0, 'W123'), (11, 'Transport', 1, 100, 1, null)");
    ds::DataSet* p = dataSet("InfoProdus");
    ASSERT_NE(p, nullptr);
    for (const auto& [id, nume, tva, pret, servici] :
         {std::tuple{10, "Paracetamol", 9, "12.3456", 0}, std::tuple{11, "Transport", 19, "100", 1}}) {
        // Closing first makes the next open run the query with the new parameter. On the first
        // pass the list is still closed and this changes nothing.
        p->close();
        p->params().set("IdProdus", id);
        p->open();
        ASSERT_EQ(p->recordCount(), 1) << id;
        EXPECT_EQ(p->fieldByName("Nume")->asString(), QString::fromLatin1(nume));
        EXPECT_EQ(p->fieldByName("ProcTVA")->asMoney(), pv::Money::fromInt(tva));
        // The expected price is parsed from text, so the four decimals of 12.3456 are compared as
        // money and do not pass through a floating point number.
        EXPECT_EQ(p->fieldByName("PretVanzare")->asMoney(), *pv::Money::parse(QString::fromLatin1(pret)));
        EXPECT_EQ(p->fieldByName("IsServici")->asInteger(), servici);
    }
    p->close();
    // Product 12 does not exist. The list must come back empty, with no error and without keeping
    // the row of product 11.
    p->params().set("IdProdus", 12);
    p->open();
    EXPECT_TRUE(p->isEmpty());
}

TEST_P(DictionaryLookupsTest, PartnerIsFoundByFiscalCodeWhateverItsSpacesAndCase)
{
    // The second code is stored with spaces around it and in lower case, so tidying only the
    // parameter is not enough: "RO456" finds partner 2 only if the stored value is evened out too.
    exec("insert into _Firma (IdFirma, Nume, CodFiscal) values (1, 'Alfa SRL', 'RO123'), (2, 'Beta SA', ' ro456 '), "
         "(3, 'O''Neil SRL', '789')");
    ds::DataSet* q = dataSet("qGetPartener");
    ASSERT_NE(q, nullptr);
    // An id of 0 means that no partner may be found. "RO12" is the beginning of "RO123", so a
    // match on part of the code would show up here; an empty code must not match anyone.
    const struct {
        const char* code;
        int id;
    } cases[] = {{"RO123", 1}, {"  ro123 ", 1}, {"RO456", 2}, {"ro456", 2}, {"RO12", 0}, {"", 0}};
    for (const auto& c : cases) {
        q->close();
        q->params().set("CodFiscal", QString::fromLatin1(c.code));
        q->open();
        if (c.id == 0) {
            EXPECT_TRUE(q->isEmpty()) << c.code;
        } else {
            ASSERT_EQ(q->recordCount(), 1) << c.code;
            EXPECT_EQ(q->fieldByName("IdFirma")->asInteger(), c.id) << c.code;
        }
    }

    // A name with an apostrophe is a value, not SQL.
    ds::DataSet* n = dataSet("qGetPartenerByNume");
    ASSERT_NE(n, nullptr);
    // The leading space and the lower case show that the search by name is as tolerant as the one
    // by fiscal code.
    n->params().set("Partener", QStringLiteral(" o'neil srl"));
    n->open();
    ASSERT_EQ(n->recordCount(), 1);
    EXPECT_EQ(n->fieldByName("Nume")->asString(), QStringLiteral("O'Neil SRL"));
    n->close();
    // Pasted into the query text, this would make the condition true for all three partners. Bound
    // as a parameter it is just a name that nobody has.
    n->params().set("Partener", QStringLiteral("x' or '1' = '1"));
    n->open();
    EXPECT_TRUE(n->isEmpty());
}

TEST_P(DictionaryLookupsTest, SupplierShowsItsFiscalCodeOnlyWhenItHasOne)
{
    // One firm for each case: Alfa has a fiscal code, Beta has none, Gama is not active and Delta
    // is not a supplier. Only the first two may be listed.
    exec("insert into _Firma (IdFirma, Nume, CodFiscal, IsFurnizor, IsActiv) values "
         "(1, 'Alfa', 'RO1', 1, 1), (2, 'Beta', null, 1, 1), (3, 'Gama', 'RO3', 1, 0), (4, 'Delta', 'RO4', 0, 1)");
    // Beta gets no row here on purpose. It must still be listed, with its supplier terms null, so
    // the list cannot demand a matching _Furnizor row.
    exec("insert into _Furnizor (IdFirma, ProcDisc, TermenPlata) values (1, 2.5, 30)");
    ds::DataSet* f = dataSet("Furnizor");
    ASSERT_NE(f, nullptr);
    f->open();
    ASSERT_EQ(f->recordCount(), 2);
    // The code is shown twice in different dress: joined to the name as "Alfa - RO1", and by
    // itself with the prefix " CF: ".
    EXPECT_EQ(f->fieldByName("Furnizor")->asString(), "Alfa - RO1");
    EXPECT_EQ(f->fieldByName("CodFiscal")->asString(), " CF: RO1");
    EXPECT_EQ(f->fieldByName("TermenPlata")->asInteger(), 30);
    f->next();
    // In SQL, joining text with a null normally gives null, so this checks that a firm without a
    // code keeps its bare name, with no dangling " - ".
    EXPECT_EQ(f->fieldByName("Furnizor")->asString(), "Beta");
    EXPECT_TRUE(f->fieldByName("CodFiscal")->isNull());
    EXPECT_TRUE(f->fieldByName("ProcDisc")->isNull());
}

// The lists of a dictionary known by name look it up by that name: on every
// opening, or only while nobody set the parameter.
TEST_P(DictionaryLookupsTest, DictionaryListsFindTheirDictionaryByName)
{
    exec("delete from _Dictionar where Nume in ('TIPPRODUS', 'TipTran')"); // the schema's own
    // With the ids fixed at 5, 6 and 7, the parameter's value after an opening tells which
    // dictionary the list picked.
    exec("insert into _Dictionar (IdDic, Nume) values (5, 'TipTran'), (6, 'TIPPRODUS'), (7, 'Alt')");
    exec("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values "
         "(1, 'Factura', 5, 1, 'F'), (2, 'Aviz', 5, 1, 'A'), (3, 'Marfa', 6, 1, null), (4, 'Altceva', 7, 1, null)");

    ds::DataSet* t = dataSet("TipTran");
    ASSERT_NE(t, nullptr);
    // TipTran is a list that looks its dictionary up on every opening, so the 7 set here must be
    // replaced by 5, the id found by name.
    t->params().set("IdDictionar", 7);
    t->open();
    EXPECT_EQ(t->params().value("IdDictionar").toInt(), 5);
    ASSERT_EQ(t->recordCount(), 2);
    // Factura has the lower id and was inserted first, so finding Aviz on the first row shows that
    // the list is ordered by name.
    EXPECT_EQ(t->fieldByName("Nume")->asString(), "Aviz");
    // Renamed dictionaries are seen at the next opening.
    t->close();
    // The old holder gives up the name before dictionary 7 takes it, so only one dictionary is
    // called TipTran at a time. The reopened list must then move to 7 and its single element.
    exec("update _Dictionar set Nume = 'Vechi' where IdDic = 5");
    exec("update _Dictionar set Nume = 'TipTran' where IdDic = 7");
    t->open();
    EXPECT_EQ(t->params().value("IdDictionar").toInt(), 7);
    EXPECT_EQ(t->recordCount(), 1);

    ds::DataSet* p = dataSet("TipProdus");
    ASSERT_NE(p, nullptr);
    // TipProdus is of the other kind. With its parameter unset it finds dictionary 6 by name; once
    // the caller sets 7, that value is respected and "Altceva" is listed.
    p->open();
    EXPECT_EQ(p->params().value("IdDictionar").toInt(), 6);
    EXPECT_EQ(p->fieldByName("Nume")->asString(), "Marfa");
    p->close();
    p->params().set("IdDictionar", 7);
    p->open();
    EXPECT_EQ(p->fieldByName("Nume")->asString(), "Altceva");

    // A missing dictionary is named.
    exec("delete from _Dictionar where Nume = 'ModLivrare'");
    ds::DataSet* m = dataSet("ModLivrare");
    ASSERT_NE(m, nullptr);
    try {
        // The opening itself must raise the error. An empty list would look like a dictionary
        // without elements and hide the missing row.
        m->open();
        ADD_FAILURE() << "opened without its dictionary";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), "Nu exista dictionarul ModLivrare");
    }
}

TEST_P(DictionaryLookupsTest, AccountsAtADateTakeTheAttributesValidThen)
{
    // Account 401 says 0 for HasAnalitics in its own row, while the dated attribute below says 1,
    // so the value read tells which of the two was used.
    exec("insert into _C_Account (IdAccount, Name, Symbol, HasAnalitics, IdParent) values "
         "(1, 'Furnizori', '401', 0, null), (2, 'Clienti', '4111', 1, 1)");
    exec("insert into _C_Account_Attribute (IdAccount, DataStart, DataEnd, HasAnalitics) values "
         "(1, '2024-01-01 00:00:00.000', '2024-07-01 00:00:00.000', 1)");
    ds::DataSet* c = dataSet("Cont");
    ASSERT_NE(c, nullptr);
    // The attribute holds from its start day up to, but not including, its end day. On 30 June the
    // dated 1 applies; on 1 July, the end day itself, the account's own 0 is back, as it was on 31
    // December before the start.
    const struct {
        QDate day;
        int hasAnalitics;
    } cases[] = {{QDate(2023, 12, 31), 0}, {QDate(2024, 1, 1), 1}, {QDate(2024, 6, 30), 1}, {QDate(2024, 7, 1), 0}};
    for (const auto& k : cases) {
        c->close();
        // Qt turns a valid date with an invalid time into midnight, so each case asks for the very
        // start of its day, which is also how the limits are stored.
        c->params().set("Data", QDateTime(k.day, QTime()));
        c->open();
        // Both accounts must be listed on each date. Having no attribute valid that day must not
        // drop an account, nor may an attribute double it.
        ASSERT_EQ(c->recordCount(), 2);
        ASSERT_TRUE(c->locate("Symbol", "401"));
        EXPECT_EQ(c->fieldByName("HasAnalitics")->asInteger(), k.hasAnalitics) << k.day.toString().toStdString();
        // Account 401 has a null IdParent, and IdP reads as 0 for it.
        EXPECT_EQ(c->fieldByName("IdP")->asInteger(), 0);
        EXPECT_EQ(c->fieldByName("ContTitlu")->asString(), "401 - Furnizori");
    }
}

// A partner's VAT-on-collection status at a date: closed periods include
// their first and last day, an open one runs on.
TEST_P(DictionaryLookupsTest, VatOnCollectionIsThatOfThePeriodHoldingTheDate)
{
    // The last two rows are there to be ignored. Without the filter on Tip, the 'ALT' row would
    // answer for 31 December 2023; without the filter on the firm, the row of firm 2 would turn up
    // on all dates.
    exec("insert into _FirmaXPerioada (IdFirma, Tip, DeLa, PanaLa, Valoare) values "
         "(1, 'TVA', '2024-01-01 00:00:00.000', '2024-06-30 00:00:00.000', 1), "
         "(1, 'TVA', '2024-07-01 00:00:00.000', null, 0), "
         "(1, 'ALT', '2020-01-01 00:00:00.000', null, 5), "
         "(2, 'TVA', '2020-01-01 00:00:00.000', null, 1)");
    ds::DataSet* t = dataSet("qTipTVAIncasare");
    ASSERT_NE(t, nullptr);
    // The end day counts here, unlike for the account attributes: 30 June still gives 1 and 1 July
    // gives 0 from the next period. That one has a null end, so 2031 falls in it as well.
    const struct {
        QDate day;
        int valoare; // -1: no period
    } cases[] = {{QDate(2023, 12, 31), -1}, {QDate(2024, 1, 1), 1}, {QDate(2024, 6, 30), 1},
                 {QDate(2024, 7, 1), 0},    {QDate(2031, 1, 1), 0}};
    for (const auto& c : cases) {
        t->close();
        t->params().set("IdFirma", 1);
        t->params().set("Data", QDateTime(c.day, QTime()));
        t->open();
        if (c.valoare < 0) {
            EXPECT_TRUE(t->isEmpty()) << c.day.toString().toStdString();
        } else {
            // Exactly one row, so neighbouring periods must not both answer on the day one follows
            // the other.
            ASSERT_EQ(t->recordCount(), 1) << c.day.toString().toStdString();
            EXPECT_EQ(t->fieldByName("Valoare")->asInteger(), c.valoare) << c.day.toString().toStdString();
        }
    }
}

TEST_P(DictionaryLookupsTest, OnlyOneValidPickingPerDocument)
{
    auto* cmd = owner.findChild<db::Command*>("DocumentTiparire");
    ASSERT_NE(cmd, nullptr);
    // Sets all the parameters and runs the command once. Only the document changes between calls;
    // a refusal reaches the caller as an exception from execute().
    auto run = [&](int idDocument) {
        cmd->params().set("IdSpatiu", 1);
        cmd->params().set("IdDocument", idDocument);
        cmd->params().set("IdTipTran", 3);
        cmd->params().set("IdPersoanaEmitere", 7);
        cmd->params().set("Data", QDateTime(QDate(2024, 5, 2), QTime(10, 0)));
        cmd->execute();
    };
    run(100);
    try {
        // The same document again, while its first picking is still valid. The database has to
        // refuse it, and the message must arrive unchanged in the DbError.
        run(100);
        ADD_FAILURE() << "a second valid picking was accepted";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), "Exista un picking valid sau deja confirmat");
    }
    // The rule applies to each document separately, so the picking of 100 does not stand in the
    // way of 101.
    run(101);
    // An annulled picking no longer counts.
    exec("update _DocumentTiparire set Stare = 'A' where IdDocument = 100");
    run(100);
    // Two rows: the annulled picking, which stays in the table, and the new one. The refused
    // attempt in between must have left nothing behind.
    EXPECT_EQ(connection().scalar("select count(*) from _DocumentTiparire where IdDocument = 100").toInt(), 2);
    EXPECT_EQ(connection().scalar("select IdPersoanaEmitere from _DocumentTiparire where IdDocument = 101").toInt(), 7);
}

TEST_P(DictionaryLookupsTest, PrintRequestAndLogCommandsWriteTheirRows)
{
    auto* print = owner.findChild<db::Command*>("CererePrintare");
    ASSERT_NE(print, nullptr);
    // No id is passed for the request. Two runs of the same command must still give two different
    // values of IdCererePrintare, which is what the count of distinct ids checks.
    for (int doc : {5, 6}) {
        print->params().set("IdSpatiu", 1);
        print->params().set("IdDocument", doc);
        print->params().set("IdTipTran", 2);
        // The apostrophe has to survive the trip to the table, which it does when the name is
        // bound as a value.
        print->params().set("Utilizator", QStringLiteral("d'Artagnan"));
        print->params().set("Data", QDateTime(QDate(2024, 5, 2), QTime()));
        print->execute();
    }
    EXPECT_EQ(connection().scalar("select count(distinct IdCererePrintare) from _CererePrintare").toInt(), 2);
    EXPECT_EQ(connection().scalar("select Utilizator from _CererePrintare where IdDocument = 6").toString(),
              "d'Artagnan");

    exec("insert into LOG_LOG (Id, TableName, data, Flag) values (1, 'Error: x', getdate(), 0), "
         "(2, 'Error: y', getdate(), 0)");
    auto* log = owner.findChild<db::Command*>("UpdateLog");
    ASSERT_NE(log, nullptr);
    log->params().set("Id", 2);
    // execute() returns the number of rows changed. Together with the sum of 1 below, it shows
    // that entry 2 was flagged and entry 1 left alone.
    EXPECT_EQ(log->execute(), 1);
    EXPECT_EQ(connection().scalar("select sum(Flag) from LOG_LOG").toInt(), 1);
    EXPECT_EQ(connection().scalar("select Flag from LOG_LOG where Id = 2").toInt(), 1);
}

// The login list takes the stored form of the password; a user without a
// stored password never matches, an empty one included.
TEST_P(DictionaryLookupsTest, UserMatchesOnlyAStoredPassword)
{
    exec("insert into _Persoana (IdPersoana, Nume, IsActiv) values (1, 'Ana', 1), (2, 'Ion', 1), (3, 'Vechi', 0)");
    exec("insert into _Utilizator (IdPersoana, NumeUtilizator, Parola) values "
         "(1, 'ana', 'h1'), (2, 'ion', null), (3, 'vechi', 'h3')");
    // All three users belong to a group, so when a login finds nothing the reason is the password
    // or the inactive person, not a missing membership.
    exec("insert into _GrupXUtilizator (IdGrup, IdPersoana, IdSpatiu, AlegereLocatie) values "
         "(1, 1, 2, 0), (1, 2, 1, 1), (1, 3, 1, 1)");
    ds::DataSet* u = dataSet("User");
    ASSERT_NE(u, nullptr);
    // An id of 0 means no row. Ion has no stored password and must match neither an empty text nor
    // a null; Vechi gives the right password but is not active.
    const struct {
        const char* user;
        QVariant password;
        int id;
    } cases[] = {{"ana", "h1", 1}, {"ana", "h2", 0}, {"ion", "", 0}, {"ion", QVariant(), 0}, {"vechi", "h3", 0}};
    for (const auto& c : cases) {
        u->close();
        u->params().set("NumeUtilizator", QString::fromLatin1(c.user));
        u->params().set("Parola", c.password);
        u->open();
        if (c.id == 0) {
            EXPECT_TRUE(u->isEmpty()) << c.user;
        } else {
            ASSERT_EQ(u->recordCount(), 1);
            EXPECT_EQ(u->fieldByName("IdPersoana")->asInteger(), c.id);
            EXPECT_EQ(u->fieldByName("Persoana")->asString(), "Ana");
            EXPECT_EQ(u->fieldByName("IdSpatiu")->asInteger(), 2);
            EXPECT_EQ(u->fieldByName("AlegereLocatie")->asInteger(), 0);
        }
    }
}

// A lookup the dictionary defines itself keeps the dictionary's
// definition; the components that only served ours are not made.
TEST_P(DictionaryLookupsTest, TheOwnersOwnDefinitionOfALookupStays)
{
    // A second owner, apart from the fixture's, because the predefined lists have to be in place
    // under their names before CreateDictionaryLookups runs on it.
    QObject dictionary;
    auto* locatii = new TQivQuery(&dictionary);
    locatii->setObjectName("Locatii");
    auto* fake = new ds::DataSet(&dictionary);
    fake->setObjectName("Fake");
    CreateDictionaryLookups(&dictionary);
    // Finding the same pointers shows that the predefined objects were neither replaced nor
    // shadowed by new ones of the same name.
    EXPECT_EQ(dictionary.findChild<ds::DataSet*>("Locatii", Qt::FindDirectChildrenOnly), locatii);
    EXPECT_EQ(dictionary.findChild<ds::DataSet*>("Fake", Qt::FindDirectChildrenOnly), fake);
    EXPECT_EQ(dictionary.findChild<QObject*>("qFAke"), nullptr);
    EXPECT_EQ(dictionary.findChild<QObject*>("dspFake"), nullptr);
    auto* dsLocatii = dictionary.findChild<wdg::DataSource*>("dsLocatii");
    ASSERT_NE(dsLocatii, nullptr);
    // The data source is still made, and it has to serve the owner's Locatii; otherwise whatever
    // is bound to dsLocatii would show another list.
    EXPECT_EQ(dsLocatii->dataSet(), locatii);
    EXPECT_NE(dictionary.findChild<QObject*>("qClient"), nullptr);
}

// A form's resource binds a lookup field, a grid column and a lookup combo
// to three shared lists by name; its own dataset opens as it is applied.
const char* const CashForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<Form class="QWidget">
  <TQuery name="Casa" Active="true">
    <SQL><![CDATA[
      select IdCasa, Denumire, IsActiv, IdValuta, IdLocatie from _Casa where IdCasa in (1, 2) order by IdCasa
    ]]></SQL>
    <Field name="IdCasa" type="Integer"/>
    <Field name="Denumire" type="String" size="100"/>
    <Field name="IsActiv" type="SmallInt"/>
    <Field name="IdValuta" type="Integer"/>
    <Field name="IdLocatie" type="Integer"/>
    <LookupField name="Valuta" type="String" size="10" LookupDataSet="FBODictionary.Valuta"
                 KeyFields="IdValuta" LookupKeyFields="IdValuta" LookupResultField="Nume"/>
  </TQuery>
  <TDataSource name="dsCasa" DataSet="Casa"/>
  <TDBGrid name="Grid">
    <Column FieldName="IsActiv" Title="Activ" ListSource="fbodictionary.dsBoolean" KeyField="Val" ListField="Nume"/>
  </TDBGrid>
  <TDBLookupComboBox name="cbLocatie" DataSource="dsCasa" DataField="IdLocatie"
                     ListSource="FBODictionary.dsLocatii" KeyField="IdSpatiu" ListField="Nume"/>
</Form>
)";

// Loads CashForm onto widgets made in code and follows the shared lists through to the text shown,
// first for desk 1 and then for desk 2, where the active flag, the currency and the location all
// differ.
TEST_P(DictionaryLookupsTest, ResourcesBindToTheSharedListsByName)
{
    database::loadDemoCompany(connection(), QStringLiteral("demo-password"));
    // The demo's euro stands in for the currency of the second cash desk.
    exec("update _Valuta set IdValuta = 50 where Nume = 'EUR'");
    // The exchange rates refer to the currency by its id, so they have to follow the euro to its
    // new number.
    exec("update _CursValutar set IdValuta = 50 where IdValuta = 2");
    exec("insert into _Casa (IdCasa, Denumire, IsActiv, IdValuta, IdLocatie) values (1, 'Casa lei', 1, 1, 1)");
    exec("insert into _Casa (IdCasa, Denumire, IsActiv, IdValuta, IdLocatie) values (2, 'Casa euro', 0, 50, null)");
    // Tells the loader where to look for names that start with FBODictionary. CashForm also writes
    // that prefix in lower case, for dsBoolean, so the prefix must be recognised in either case.
    SetSharedLookupOwner(&owner);
    // The dictionary's users open the lists they bind to.
    for (const char* list : {"Valuta", "Boolean", "Locatii"})
        dataSet(QString::fromLatin1(list))->open();

    QWidget form;
    auto* grid = new wdg::DBGrid(&form);
    // The resource describes widgets that already exist on the form and finds them by object name,
    // so both names must be set before the text is loaded.
    grid->setObjectName("Grid");
    auto* combo = new wdg::DBLookupCombo(&form);
    combo->setObjectName("cbLocatie");
    LoadResourceText(&form, CashForm, "CashForm.xml");

    auto* casa = form.findChild<ds::DataSet*>("Casa");
    ASSERT_NE(casa, nullptr);
    ASSERT_TRUE(casa->isActive());
    ASSERT_EQ(casa->recordCount(), 2);
    // The lookup field must use the shared dataset itself, not a copy, so that it reads the rows
    // opened above: currency id 1 becomes "RON".
    EXPECT_EQ(casa->fieldByName("Valuta")->lookupDataSet(), dataSet("Valuta"));
    EXPECT_EQ(casa->fieldByName("Valuta")->asString(), "RON");

    wdg::GridColumn* activ = grid->columns().find("IsActiv");
    ASSERT_NE(activ, nullptr);
    EXPECT_EQ(activ->lookupDataSet(), dataSet("Boolean"));
    auto* dsCasa = form.findChild<wdg::DataSource*>("dsCasa");
    ASSERT_NE(dsCasa, nullptr);
    // The grid's entry in the resource names no data source, so it is attached here; until then
    // the grid has no rows to draw cells from.
    grid->setDataSource(dsCasa);
    // The cells show the list's text in place of the stored number: IsActiv is 1 for the first
    // desk and 0 for the second.
    EXPECT_EQ(grid->cellText(0, 0), "DA");
    EXPECT_EQ(grid->cellText(1, 0), "nu");

    EXPECT_EQ(combo->listSource(), owner.findChild<wdg::DataSource*>("dsLocatii"));
    EXPECT_EQ(combo->dataSource(), dsCasa);
    EXPECT_EQ(combo->currentText(), "Sediu central");

    // Moving to desk 2 must refresh both bindings: currency 50 gives "EUR", and the null location
    // has to empty the combo instead of leaving "Sediu central" in it.
    casa->next();
    EXPECT_EQ(casa->fieldByName("Valuta")->asString(), "EUR");
    EXPECT_EQ(combo->currentText(), "");
}

// A name the dictionary does not share, a shared lookup of the wrong kind,
// a dictionary that has made no lookups and a dataset that does not open
// are faults of the resource, named with the file and the line.
TEST_P(DictionaryLookupsTest, ResourceFaultsAboutSharedListsNameTheFileAndLine)
{
    SetSharedLookupOwner(&owner);
    const struct {
        const char* element;
        const char* name;
        const char* reason;
        bool withOwner;
    } cases[] = {
        {R"(<TQuery name="Casa"><Field name="IdValuta" type="Integer"/><LookupField name="Valuta" type="String" )"
         R"(LookupDataSet="FBODictionary.Valute" KeyFields="IdValuta" LookupKeyFields="IdValuta" )"
         R"(LookupResultField="Nume"/></TQuery>)",
         "FBODictionary.Valute", "names no shared lookup", true},
        // The dictionary's own helper of a list is not shared.
        {R"(<TDataSource name="dsConturi" DataSet="FBODictionary.qCont"/>)", "FBODictionary.qCont",
         "names no shared lookup", true},
        // A list where a data source belongs.
        {R"(<TDBGrid name="Grid"><Column FieldName="IdValuta" ListSource="FBODictionary.Valuta" )"
         R"(KeyField="IdValuta" ListField="Nume"/></TDBGrid>)",
         "FBODictionary.Valuta", "ListSource is not of the right kind", true},
        {R"(<TDataSource name="dsBool" DataSet="FBODictionary.Boolean"/>)", "FBODictionary.Boolean",
         "shared lookups are not created", false},
        {R"(<TQuery name="Lipsa" Active="true"><SQL>select X from _NuExista</SQL></TQuery>)", "Lipsa",
         "does not open", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        // Set again for each case. A null owner stands for a dictionary that has made no lookups,
        // which must be told apart from an unknown name.
        SetSharedLookupOwner(c.withOwner ? &owner : nullptr);
        QWidget form;
        (new wdg::DBGrid(&form))->setObjectName("Grid");
        const QByteArray text = QByteArray("<Form class=\"QWidget\">\n\n") + c.element + "\n</Form>\n";
        try {
            LoadResourceText(&form, text, "Faults.xml");
            ADD_FAILURE() << "loaded";
        } catch (const ResourceError& e) {
            EXPECT_EQ(e.file(), "Faults.xml");
            EXPECT_EQ(e.line(), 3);
            // For a binding fault the name is the full reference as written in the resource; for a
            // dataset that does not open it is the dataset's own name, "Lipsa".
            EXPECT_EQ(e.name(), QString::fromLatin1(c.name));
            EXPECT_TRUE(e.reason().contains(QString::fromLatin1(c.reason))) << e.reason().toStdString();
        }
    }
    SetSharedLookupOwner(&owner);
}

// Googletest runs TEST_P bodies only for the parameters an instantiation supplies, so without this
// line none of the tests above would run.
PV_INSTANTIATE_DB_TEST(DictionaryLookupsTest);

} // namespace
