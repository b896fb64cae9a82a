// Products on the demo company, both engines: the card opened from its
// command, the rules of a new product, the status texts and the kind
// flags, and the settings grids written with the product.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>

#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/accounts/AccountPicker.h"
#include "masterdata/products/BOProdus.h"
#include "masterdata/products/FProdus.h"
#include "masterdata/products/UtilDataSet.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/AccountPicking.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Two ways lead into the products screen. products() hands a test the business object, whose
// methods and datasets it then uses directly; headOfficeScreen() hands it the shown form, which it
// clicks and types into. Either way the outcome is read back with plain SQL through count(),
// scalar() or rows(), so the datasets under test are not their own witness. Rows a test inserts
// have to be in the database before the dataset that reads them is opened.
class ProductsTest : public pv::test::ScreenTest {
protected:
    // Uses EXPECT_NE and not ASSERT_NE because gtest's fatal assertions cannot be used in a
    // function that returns a value. A failed opening gives back null, so each caller stops itself
    // with its own ASSERT_NE.
    TFBOProdus* products()
    {
        auto* f = openScreen<TFFProdus>(QStringLiteral("acProdus"));
        EXPECT_NE(f, nullptr);
        return f ? f->Produs() : nullptr;
    }
    // Turns the outcome of Save() into one comparable string: empty for a save that went through,
    // "<abort>" for EAbort, otherwise the text of the exception. A test can so expect a refusal
    // and carry on with the same record.
    static QString saveMessage(TFBO* bo)
    {
        try {
            bo->Save();
        } catch (const EAbort&) {
            // Caught ahead of the general handler, so an abort gives this marker and cannot be
            // mistaken for a refusal with a text.
            return QStringLiteral("<abort>");
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
    // The products' screen of the head office (where the card is edited),
    // shown.
    TFFProdus* headOfficeScreen()
    {
        // The role is set before the program starts and the screen opens, the same order the
        // shelves test follows for a warehouse. What the card shows depends on it: the shelves
        // panel is expected to be hidden here.
        setHeadOffice(pv::test::HeadOffice::Yes);
        startProgram();
        auto* f = openScreen<TFFProdus>(QStringLiteral("acProdus"));
        if (f) {
            // The tests that use this form send it mouse clicks and key strokes, so the main
            // window and then the form are really shown. On a failed opening nothing is shown and
            // the caller gets null.
            mainForm().show();
            f->show();
        }
        return f;
    }
    static ds::Field* F(ds::DataSet* d, const char* n) { return d->fieldByName(QString::fromLatin1(n)); }
    // Serves for any single integer, not just for counts: the tests also fetch ids with min() and
    // max() and read a column such as IsActiv through it.
    int count(const QString& sql) { return scalar(sql).toInt(); }
};

// Takes one new record through its refusals in the order Save() checks them, first the name and
// then the VAT rate. A refused save leaves the record open, so the next value is set on it without
// adding it again.
TEST_P(ProductsTest, ANewProductStartsActiveWithItsDefaultsAndNeedsItsName)
{
    TFBOProdus* bo = products();
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    // The demo's list: every visible product, none of the inactive missing.
    EXPECT_EQ(m->recordCount(), count(QStringLiteral("select count(*) from _Produs where IsActiv >= 0")));
    // Keeps the equality above from passing on an empty list matched with an empty count.
    EXPECT_GT(m->recordCount(), 200);

    bo->AddMaster();
    EXPECT_EQ(F(m, "IsActiv")->asInteger(), 1);
    EXPECT_EQ(F(m, "IsActiv")->displayText(), QStringLiteral("Activ"));
    for (const char* flag : {"IsMateriePrima", "IsSistatAchiz", "IsServici", "IsMijlocFix", "IsNecorporala"})
        EXPECT_EQ(F(m, flag)->asInteger(), 0) << flag;
    // The same id that ProductTypesSchemaTest looks up at the end: the entry 'Marfa' of the
    // product types' dictionary.
    EXPECT_EQ(F(m, "IdTipProdus")->asInteger(), -1001);
    EXPECT_EQ(F(m, "IdUV")->asInteger(), -9912);
    // The cell row is there as soon as the product is added, before any save; the count on
    // _ProdXCelula further down checks that it is written along with the product.
    EXPECT_EQ(bo->ProdXCelula()->recordCount(), 1);
    const int id = F(m, "IdProdus")->asInteger();
    EXPECT_GT(id, count(QStringLiteral("select max(IdProdus) from _Produs")) - 1);

    EXPECT_EQ(saveMessage(bo), QStringLiteral("Introduceti numele produsului!"));
    // Blanks alone count as no name, so the refusal stays the same.
    F(m, "Nume")->setValue(QStringLiteral("   "));
    EXPECT_EQ(saveMessage(bo), QStringLiteral("Introduceti numele produsului!"));
    F(m, "Nume")->setValue(QStringLiteral("Vitamina C 500 mg"));
    // With the name accepted the next check comes forward. It also shows that a new product gets
    // no VAT rate by default.
    EXPECT_EQ(saveMessage(bo), QStringLiteral("Introduceti cota de TVA implicita!"));
    F(m, "IdTVA")->setValue(1);
    EXPECT_EQ(saveMessage(bo), QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Produs where IdProdus = %1 and Nume = 'Vitamina C 500 mg'").arg(id)), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ProdXCelula where IdProdus = %1").arg(id)), 1);
    // The cost centre row is written with the product even though no centre was chosen.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ProdusCentruCost where IdProdus = %1").arg(id)), 1);

    // An inactive product is kept without a name.
    bo->AddMaster();
    // IdTVA is left unset too, so with IsActiv at 0 neither of the two refusals met above applies.
    F(m, "IsActiv")->setValue(0);
    EXPECT_EQ(saveMessage(bo), QString());
}

// Each case replaces the filter's conditions, reopens the list and compares its size with a query
// that does not go through the filter.
TEST_P(ProductsTest, TheListFiltersByNameAndByCell)
{
    TFBOProdus* bo = products();
    ASSERT_NE(bo, nullptr);
    struct Case {
        const char* field;
        const char* operand;
        const char* value;
        const char* expected; // the same rows, counted directly
    };
    // The values are in lower case while the direct queries spell them as 'Paracetamol 1 g%' and
    // 'A2', so the filter has to find the rows whatever the case. The "like" value carries no % of
    // its own, yet the rows expected are those whose name begins with it. The operands are passed
    // with their surrounding blanks.
    const Case cases[] = {
        {"Produs", " like ", "paracetamol 1 g", "select count(*) from _Produs where Nume like 'Paracetamol 1 g%' and IsActiv >= 0"},
        {"Celula", " = ", "a2",
         "select count(*) from _Produs P where P.IsActiv >= 0 and exists (select 1 from _ProdXCelula X join _Celula C "
         "on C.IdCelula = X.IdCelula where X.IdProdus = P.IdProdus and C.NumeAlfa = 'A2')"},
    };
    for (const Case& c : cases) {
        TFilterClientDataset* f = bo->Filter();
        // Takes off the first condition until none is left, since the others move up after each
        // removal. A condition kept from the case before would still narrow the list.
        while (!f->Conditions().isEmpty())
            f->RemoveCondition(0);
        f->AddCondition(QString::fromLatin1(c.field), QString::fromLatin1(c.operand), QString::fromLatin1(c.value),
                        QString::fromLatin1(c.value));
        // The conditions are changed on an open list, so it is closed and opened again to read its
        // rows with the new ones.
        bo->Master()->close();
        bo->Master()->open();
        const int expected = count(QString::fromLatin1(c.expected));
        // A case that matches no row would prove nothing, as zero would equal zero.
        EXPECT_GT(expected, 0) << c.field;
        EXPECT_EQ(bo->Master()->recordCount(), expected) << c.field;
    }
}

TEST_P(ProductsTest, TheCardShowsWhatTheInstallationUses)
{
    // Written before headOfficeScreen() starts the program, so the setting is in place when the
    // screen decides on its panels.
    programConnection().execute(QStringLiteral("insert into _AppParam (Cod, Valoare) values ('PRODUS_PRETVANZARE', '1')"));
    TFFProdus* f = headOfficeScreen();
    ASSERT_NE(f, nullptr);
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false for a
    // panel on a page that is not showing, and at this point the card has not been opened yet.
    EXPECT_FALSE(f->pnlPretVanzare->isHidden());
    EXPECT_TRUE(f->pnlCentruCost->isHidden()); // no CENTRU_PRODUS
    EXPECT_TRUE(f->pnlRafturi->isHidden());    // the head office keeps no shelves
    // A service carries no packaging weights.
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdProdus", count(QStringLiteral("select min(IdProdus) from _Produs"))));
    // The action switches between the list and the card, so here it opens the card of the row just
    // clicked. A second click on it leads back to the list.
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    // QTabWidget keeps its pages in an inner stacked widget. The grid is itself a page, so its
    // parent is that stack and the stack's parent is the tab widget.
    auto* tabs = f->grdAmbalaj->parentWidget()->parentWidget();
    // Checks the climb above before the static_cast relies on it; a grid moved into another
    // container would stop the test here.
    ASSERT_NE(qobject_cast<QTabWidget*>(tabs), nullptr);
    auto* t = static_cast<QTabWidget*>(tabs);
    // Called directly so that the test need not wait for a tick. The visibility of the tab is
    // worked out in this call, which is why it is repeated after the box is ticked.
    f->ActionList1Update(); // the screen's timer
    EXPECT_TRUE(t->isTabVisible(t->indexOf(f->grdAmbalaj)));
    ASSERT_TRUE(pv::test::Tick(pv::test::Control<QAbstractButton>(f, "chkServiciu")));
    f->ActionList1Update();
    // A hidden tab keeps its place in a QTabWidget, so indexOf() still finds the page.
    EXPECT_FALSE(t->isTabVisible(t->indexOf(f->grdAmbalaj)));
    // Has to exist before the click, because the question comes up while the action runs. The tick
    // on the service box is the pending change it asks about.
    pv::test::Said said; // "Anuleaza" asks, answered Yes
    ASSERT_TRUE(pv::test::ClickAction(f, "acAnuleaza"));
    EXPECT_FALSE(f->Produs()->HasChanges());
}

TEST_P(ProductsTest, ServiceAndFixedAssetTogetherAskBeforeSaving)
{
    const int id = count(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1"));
    // Written by SQL because the dataset would not allow the pair: setting either flag there
    // clears the other, as KindFlagsExcludeEachOther shows. It is done before the screen opens, so
    // the list reads the record with both flags set.
    programConnection().execute(QStringLiteral("update _Produs set IsServici = 1, IsMijlocFix = 1 where IdProdus = %1").arg(id));
    TFFProdus* f = headOfficeScreen();
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->Produs()->Master();
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdProdus", id));
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    QStringList asked;
    // The hook takes this variable by reference, so assigning Yes further down changes the reply
    // without installing a second hook.
    MessageButton answer = MessageButton::No;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        asked << r.text;
        return answer;
    });
    // An edit that has nothing to do with the flags. It gives the save something to write, and the
    // stored CodProdus then tells whether the save happened.
    pv::test::Type(f, "edCodProdus", QStringLiteral("scurt"));
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    // Must stop the test when nothing was asked, since the next line reads asked[0].
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Ati bifat ca produsul este si servici si mijloc fix!")));
    // After No the record is still being edited with the typed code in it, so the second save
    // needs no new typing.
    EXPECT_EQ(m->state(), ds::DataSetState::Edit);
    EXPECT_NE(scalar(QStringLiteral("select CodProdus from _Produs where IdProdus = %1").arg(id)).toString(),
              QStringLiteral("scurt"));
    answer = MessageButton::Yes;
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(scalar(QStringLiteral("select CodProdus from _Produs where IdProdus = %1").arg(id)).toString(),
              QStringLiteral("scurt"));
}

// Exercises the two static conversions alone, without opening the screen. StatusValue() ignores
// case and surrounding blanks.
TEST_P(ProductsTest, StatusTextsAreReadWithoutRegardToCase)
{
    // A text that is none of the three, and an empty one, both give 0. The result alone therefore
    // does not tell "Inactiv" from an unknown text.
    const QList<std::pair<QString, int>> cases = {
        {QStringLiteral("Activ"), 1},     {QStringLiteral("activ"), 1},  {QStringLiteral(" ACTIV "), 1},
        {QStringLiteral("Invizibil"), -1}, {QStringLiteral("invizibil"), -1}, {QStringLiteral("Inactiv"), 0},
        {QStringLiteral("altceva"), 0},   {QString(), 0}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(TFBOProdus::StatusValue(text), value) << text.toStdString();
    EXPECT_EQ(TFBOProdus::StatusText(1), QStringLiteral("Activ"));
    EXPECT_EQ(TFBOProdus::StatusText(-1), QStringLiteral("Invizibil"));
    // 5 is none of the stored states, and it reads as "Inactiv" just as an unknown text reads as
    // 0.
    EXPECT_EQ(TFBOProdus::StatusText(5), QStringLiteral("Inactiv"));
}

// The rule runs whenever a flag field is given a value, so no save is needed: each case prepares
// the flags, makes one change and reads the seven fields back.
TEST_P(ProductsTest, KindFlagsExcludeEachOther)
{
    TFBOProdus* bo = products();
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    struct Case {
        const char* before; // flags set to 1 first
        const char* change;
        int value;
        const char* expectSet; // flags at 1 afterwards, the others 0
    };
    // Intangible implies fixed asset, and the cases show it both ways. From IsServici, setting
    // IsNecorporala to 1 clears the service flag and turns IsMijlocFix on as well. From both asset
    // flags, setting IsMijlocFix to 0 takes IsNecorporala down with it. In the other cases the
    // flag that is set replaces those that were on.
    const Case cases[] = {
        {"IsMijlocFix,IsNecorporala", "IsServici", 1, "IsServici"},
        {"IsServici", "IsNecorporala", 1, "IsNecorporala,IsMijlocFix"},
        {"IsMijlocFix,IsNecorporala", "IsMijlocFix", 0, ""},
        {"IsAmbalaj", "IsMijlocFix", 1, "IsMijlocFix"},
        {"IsMateriePrima", "IsProdusFinit", 1, "IsProdusFinit"},
    };
    const QStringList all = {"IsMaterialConsumabil", "IsMateriePrima", "IsAmbalaj", "IsProdusFinit",
                             "IsServici",            "IsMijlocFix",    "IsNecorporala"};
    // One unsaved record serves for every case, which is why each case starts by clearing the
    // flags the case before left behind.
    bo->AddMaster();
    for (const Case& c : cases) {
        for (const QString& f : all)
            m->fieldByName(f)->setValue(0);
        for (const QString& f : QString::fromLatin1(c.before).split(QLatin1Char(','), Qt::SkipEmptyParts))
            m->fieldByName(f)->setValue(1);
        // Setting a flag up front runs the rule as well: put the starting
        // state back exactly.
        for (const QString& f : all)
            if (!QString::fromLatin1(c.before).split(QLatin1Char(',')).contains(f))
                m->fieldByName(f)->setValue(0);
        // The single change under test. What the loops above did to the flags has been undone by
        // now, so the differences read below come from this assignment.
        m->fieldByName(QString::fromLatin1(c.change))->setValue(c.value);
        const QStringList expect = QString::fromLatin1(c.expectSet).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& f : all)
            EXPECT_EQ(m->fieldByName(f)->asInteger(), expect.contains(f) ? 1 : 0)
                << c.change << "=" << c.value << ": " << f.toStdString();
    }
    // The record has no name and was never meant to be saved. It is dropped without the question
    // because no hook is installed here to answer one.
    bo->CancelChangesWithoutQuestion();
}

// The grids list one row for each kind in the dictionary, whether or not the product has a value
// for it, and the save writes the rows that hold one. The test therefore compares the listed rows
// with the stored ones at each step.
TEST_P(ProductsTest, SettingsGridsStoreOnlyTheRowsWithAValue)
{
    TFBOProdus* bo = products();
    ASSERT_NE(bo, nullptr);
    const int id = count(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1"));
    // One extra kind for each of three grids: -70001 appears among the posting models, -61201
    // among the attributes and -3101 among the packaging weights. They must be in the dictionary
    // before OpenDocument() fills the grids.
    programConnection().execute(QStringLiteral(
        "insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) values (-70001, 'Factura', -701, 1), "
        "(-61201, 'Culoare', -612, 1), (-3101, 'Cutie carton', 31, 1)"));
    bo->OpenDocument(0, id);
    ds::DataSet* acc = bo->ProdusContare();
    // Counts the kinds listed, not the accounts stored: after the first save below just two rows
    // are left in _ProdusContare, while the grid still has eight.
    ASSERT_EQ(acc->recordCount(), 8);
    // Rows of these grids are neither added, deleted nor typed in.
    EXPECT_THROW(acc->append(), EAbort);
    // Refusals come as EAbort, and the accounts are changed instead through SetPostingAccount()
    // and ClearPostingAccount().
    EXPECT_THROW(acc->deleteRecord(), EAbort);
    EXPECT_THROW(acc->edit(), EAbort);

    // SetPostingAccount() and ClearPostingAccount() work on the current row and are not told the
    // kind, so the row has to be found first.
    ASSERT_TRUE(acc->locate(QStringLiteral("IdElemDic"), -50000));
    // Symbol and name are stored joined as well: "607" and "Cheltuieli privind marfurile" come
    // back in Cont as "607 - Cheltuieli privind marfurile".
    bo->SetPostingAccount(QStringLiteral("607"), QStringLiteral("Cheltuieli privind marfurile"), 607);
    ASSERT_TRUE(acc->locate(QStringLiteral("IdElemDic"), -50001)); // the demo's 371
    bo->ClearPostingAccount();
    ds::DataSet* model = bo->ProdusContareModel();
    ASSERT_TRUE(model->locate(QStringLiteral("IdElemDic"), -70001));
    bo->SetPostingModelAccount(QStringLiteral("ContCredit"), QStringLiteral("401"));
    ds::DataSet* attr = bo->ProdusAtribut();
    ASSERT_TRUE(attr->locate(QStringLiteral("IdElemDic"), -61201));
    // Unlike the account rows, the attribute and weight rows are edited as in any other dataset,
    // with edit(), a value and post().
    attr->edit();
    F(attr, "Valoare")->setValue(QStringLiteral("rosu"));
    attr->post();
    ds::DataSet* weight = bo->ProdusAmbalaj();
    ASSERT_TRUE(weight->locate(QStringLiteral("IdElemDic"), -3101));
    weight->edit();
    F(weight, "Greutate")->setValue(1.25);
    weight->post();
    EXPECT_EQ(saveMessage(bo), QString());
    // rows() gives one string a record with its columns joined by "|". Ids are negative, so -50002
    // sorts ahead of -50000. The stock account -50001 cleared above is gone from the table, and
    // -50002 is the demo's own, left untouched.
    EXPECT_EQ(rows(QStringLiteral("select IdTipContare, SymbolCont, Cont from _ProdusContare where IdProdus = %1 "
                                  "order by IdTipContare")
                       .arg(id)),
              (QStringList{QStringLiteral("-50002|707|707 - Venituri din vanzarea marfurilor"),
                           QStringLiteral("-50000|607|607 - Cheltuieli privind marfurile")}));
    // A model with a credit account only is not stored.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ProdusContareModel where IdProdus = %1").arg(id)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ProdusXElemDictionar where IdProdus = %1 and Valoare = 'rosu'").arg(id)), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ProdusXGreutateAmbalaj where IdProdus = %1").arg(id)), 1);

    // Emptied values leave the table; a blank text counts as empty. The
    // kinds stay listed.
    ASSERT_TRUE(attr->locate(QStringLiteral("IdElemDic"), -61201));
    attr->edit();
    F(attr, "Valoare")->setValue(QStringLiteral("  "));
    attr->post();
    ASSERT_TRUE(model->locate(QStringLiteral("IdElemDic"), -70001));
    // The credit account 401 is still in the listed row although the first save did not store it.
    // Adding the debit account completes the model, and the table then holds 371|401.
    bo->SetPostingModelAccount(QStringLiteral("ContDebit"), QStringLiteral("371"));
    EXPECT_EQ(saveMessage(bo), QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ProdusXElemDictionar where IdProdus = %1").arg(id)), 0);
    EXPECT_EQ(rows(QStringLiteral("select ContDebit, ContCredit from _ProdusContareModel where IdProdus = %1").arg(id)),
              QStringList{QStringLiteral("371|401")});
    // Delete in the model grid clears both accounts, whatever the column.
    ASSERT_TRUE(model->locate(QStringLiteral("IdElemDic"), -70001));
    bo->ClearPostingModel();
    EXPECT_EQ(saveMessage(bo), QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ProdusContareModel where IdProdus = %1").arg(id)), 0);
    // Saving and clearing took rows out of the table, but the grid still lists its eight kinds.
    EXPECT_EQ(bo->ProdusContare()->recordCount(), 8);
}

// The list's account columns against the test's own reading of
// _ProdusContare, after the accounts were changed by the card, by a merge
// of products, in place, and before their product row was written.
TEST_P(ProductsTest, TheListShowsTheAccountsAsStoredAfterEveryKindOfChange)
{
    TFFProdus* f = headOfficeScreen();
    ASSERT_NE(f, nullptr);
    TFBOProdus* bo = f->Produs();
    db::Connection& con = programConnection();
    const int id = count(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1"));
    // The second product must already have an account of kind -50002, because the update further
    // down changes that row in place.
    const int other = count(QStringLiteral("select max(IdProdus) from _Produs where IsActiv = 1 and IdProdus in "
                                           "(select IdProdus from _ProdusContare where IdTipContare = -50002)"));
    // The two products go through different changes; were they the same one, the expectations at
    // the end would contradict each other.
    ASSERT_NE(id, other);
    ds::DataSet* list = bo->Master();
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdProdus", id));
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    // The expense account chosen in the picker its cell opens (Enter on
    // it); the stock account cleared with Delete.
    wdg::DBGrid* accounts = f->grdContare;
    ASSERT_TRUE(pv::test::ClickRow(accounts, "IdElemDic", -50000));
    {
        // Made before the double click because the picker opens during it. The block ends its life
        // before the next row is clicked.
        pv::test::AccountPicking pick(QStringLiteral("607"));
        ASSERT_TRUE(pv::test::DoubleClickCell(accounts, accounts->currentIndex().row(), 1));
        EXPECT_TRUE(pick.picked);
    }
    ASSERT_TRUE(pv::test::ClickRow(accounts, "IdElemDic", -50001));
    QTest::keyClick(accounts, Qt::Key_Delete);
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_FALSE(bo->HasChanges());
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail")); // back to the list

    // The source of the merge. It brings one account the target lacks and one of a kind the target
    // already has.
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv) values (90001, 'Sursa', 1, 1)"));
    // In the merge, -50003 with '2813' passes to the target, while 'pierdut la unire' is lost
    // because the target keeps its own 607 for -50000. The row for 90003 is written before that
    // product exists; its product row follows further down.
    con.execute(QStringLiteral("insert into _ProdusContare (IdProdus, IdTipContare, Cont) values "
                               "(90001, -50003, '2813'), (90001, -50000, 'pierdut la unire'), (90003, -50007, '4111')"));
    {
        // The procedure runs inside a transaction of its own, and the commit comes before the
        // statements that follow.
        db::TransactionScope tran(con);
        db::Params p;
        p.set(QStringLiteral("@IdProdusSursa"), 90001);
        p.set(QStringLiteral("@IdProdusDestinatie"), id);
        con.callProcedure(QStringLiteral("_DoProdusMerge"), p);
        tran.commit();
    }
    con.execute(QStringLiteral("update _ProdusContare set Cont = '707.01' where IdProdus = %1 and IdTipContare = -50002").arg(other));
    // Changes the kind of a stored row, not its account: the text has to leave the column
    // "Contare|Stoc" and turn up under "Contare|Furnizor".
    con.execute(QStringLiteral("update _ProdusContare set IdTipContare = -50006 where IdProdus = %1 and IdTipContare = -50001").arg(other));
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv) values (90003, 'Conturi inainte', 1, 1)"));

    // The accounts of every listed product, kind by kind, from the raw rows.
    const int kinds[] = {-50000, -50001, -50002, -50003, -50004, -50005, -50006, -50007};
    // Product id, then kind, then the account text as stored.
    QMap<int, QMap<int, QString>> stored;
    // The account is taken from the third part to the end of the line, so a "|" inside its text
    // would not cut it short.
    for (const QString& r : rows(QStringLiteral("select IdProdus, IdTipContare, Cont from _ProdusContare")))
        stored[r.section(QLatin1Char('|'), 0, 0).toInt()][r.section(QLatin1Char('|'), 1, 1).toInt()] =
            r.section(QLatin1Char('|'), 2);
    // Goes with kinds by position: columns[k] shows the account of kinds[k], for example
    // "Contare|Venit" that of -50002. Reordering one array means reordering the other.
    const char* const columns[] = {"Contare|Cheltuiala", "Contare|Stoc", "Contare|Venit", "Contare|Amortizare",
                                   "Contare|Leasing", "Contare|Chelt. Avans", "Contare|Furnizor", "Contare|Client"};
    // The changes above went straight to the database, so the list has to read its rows again
    // before it is compared.
    ASSERT_TRUE(pv::test::ClickAction(f, "acReciteste"));
    // Differences are collected and reported together at the end, so one run names every product
    // that is wrong.
    QStringList wrong;
    for (list->first(); !list->eof(); list->next()) {
        const int product = F(list, "IdProdus")->asInteger();
        QStringList shown, expected;
        for (int k = 0; k < 8; ++k) {
            shown << F(list, columns[k])->asString();
            // value() gives an empty text for a product or kind without an account and adds
            // nothing to the maps. The [] operator would insert the missing kinds, and the
            // contains() checks below would then find them.
            expected << stored.value(product).value(kinds[k]);
        }
        if (shown != expected)
            wrong << QStringLiteral("%1: %2 (stored %3)").arg(product).arg(shown.join(QLatin1Char('|')), expected.join(QLatin1Char('|')));
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    // Eight accounts a product must neither multiply the list's rows nor drop a product that has
    // none.
    EXPECT_EQ(list->recordCount(), count(QStringLiteral("select count(*) from _Produs where IsActiv >= 0")));
    // The changes the comparison stands on did happen.
    EXPECT_EQ(stored.value(id).value(-50000), QStringLiteral("607 - Cheltuieli privind marfurile"));
    EXPECT_EQ(stored.value(id).value(-50003), QStringLiteral("2813"));
    EXPECT_FALSE(stored.value(id).contains(-50001));
    EXPECT_EQ(stored.value(other).value(-50002), QStringLiteral("707.01"));
    EXPECT_FALSE(stored.value(other).contains(-50001));
    // The kind was changed in place on this product, so finding the account under -50006 shows
    // that the update met a row.
    EXPECT_FALSE(stored.value(other).value(-50006).isEmpty());
    EXPECT_EQ(stored.value(90003).value(-50007), QStringLiteral("4111"));
}

// On the card: a repeated stock location is refused when its row is left
// and given up with Ctrl+Del; "Stare" is picked from its three texts and
// stored as the list has always read it.
TEST_P(ProductsTest, TheCardKeepsOneRowAStockLocationAndPicksTheState)
{
    const int id = count(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1"));
    TFFProdus* f = headOfficeScreen();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdProdus", id));
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    auto* tabs = f->findChild<QTabWidget*>(QStringLiteral("tabSetari"));
    ASSERT_NE(tabs, nullptr);
    // The grid's tab has to be in front before cells are clicked and keys are sent to it.
    ASSERT_TRUE(pv::test::ClickTab(tabs, tabs->indexOf(f->grdGestiune)));
    wdg::DBGrid* g = f->grdGestiune;
    ds::DataSet* rows = f->Produs()->ProdusGestiune();
    ASSERT_EQ(rows->recordCount(), 1); // the demo's "Depozit marfa Arad"
    const QString own = scalar(QStringLiteral("select Nume from _Gestiune where IdGestiune = 3")).toString();
    ASSERT_FALSE(own.isEmpty());

    pv::test::Said said;
    // A second location, with its own account.
    ASSERT_TRUE(pv::test::ClickCell(g, 0, 0));
    // Down on the last row opens a new one, which is why the next line picks in row 1, and in row
    // 2 the second time.
    QTest::keyClick(g, Qt::Key_Down);
    ASSERT_TRUE(pv::test::PickInCell(g, 1, "Gestiune", own));
    // The account is already there once the location has been picked; nothing was typed into it.
    EXPECT_EQ(F(rows, "SymbolCont")->asString(), QStringLiteral("371"));
    // Leaving the row is what makes the check for a repeated location run, so it is done after
    // each pick, first with a new location and then with the same one.
    pv::test::LeaveRow(g);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    // The same location again: refused, the row stays being edited ...
    QTest::keyClick(g, Qt::Key_Down);
    ASSERT_TRUE(pv::test::PickInCell(g, 2, "Gestiune", own));
    pv::test::LeaveRow(g);
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Produsul are definita deja gestiunea !")});
    EXPECT_EQ(rows->state(), ds::DataSetState::Edit);
    ASSERT_EQ(rows->recordCount(), 3);
    // ... and given up with Ctrl+Del, after the question.
    said.lines.clear();
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    // The question is the one line said since the list was cleared, so the refusal is not repeated
    // when the row is given up.
    EXPECT_EQ(said.lines.size(), 1) << said.text();
    EXPECT_EQ(rows->recordCount(), 2);

    // "Stare": each text picked is stored as the field has always held it.
    const QList<std::pair<QString, int>> states = {
        {QStringLiteral("Inactiv"), 0}, {QStringLiteral("Activ"), 1}, {QStringLiteral("Invizibil"), -1}};
    auto* stare = pv::test::Control<QComboBox>(f, "cbStare");
    ASSERT_NE(stare, nullptr);
    EXPECT_FALSE(stare->isEditable()); // nothing typed beside the three
    EXPECT_EQ(stare->currentText(), QStringLiteral("Activ"));
    // The order makes each pick a real change. The product starts as "Activ", so the states run
    // Inactiv, Activ, Invizibil; picking the current one first would leave the state itself
    // untested.
    for (const auto& [text, value] : states) {
        said.lines.clear();
        ASSERT_TRUE(pv::test::Pick(f, "cbStare", text));
        ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        EXPECT_EQ(count(QStringLiteral("select IsActiv from _Produs where IdProdus = %1").arg(id)), value) << text.toStdString();
        // The card stays on the product after each save, even once it is "Invizibil" and no longer
        // belongs to the list.
        EXPECT_EQ(stare->currentText(), text);
    }
    // The demo's row and the one added above. They were saved together with the state, and the row
    // given up left nothing behind.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ProdusXGestiune where IdProdus = %1").arg(id)), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ProdusXGestiune where IdProdus = %1 and IdGestiune = 3").arg(id)), 1);
}

TEST_P(ProductsTest, AnInvisibleProductOpensByItsIdOnly)
{
    const int id = count(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1"));
    // Done before the screen opens, so the list is read with the product already invisible.
    programConnection().execute(QStringLiteral("update _Produs set IsActiv = -1 where IdProdus = %1").arg(id));
    TFBOProdus* bo = products();
    ASSERT_NE(bo, nullptr);
    EXPECT_FALSE(bo->Master()->locate(QStringLiteral("IdProdus"), id));
    bo->OpenDocument(0, id);
    // OpenDocument() puts the one record asked for in place of the list, without the list's limit
    // on IsActiv.
    ASSERT_EQ(bo->Master()->recordCount(), 1);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IsActiv"))->displayText(), QStringLiteral("Invizibil"));
}

TEST_P(ProductsTest, ASimilarProductCopiesTheRecordAndItsAccountsOnly)
{
    TFBOProdus* bo = products();
    ASSERT_NE(bo, nullptr);
    const int id = count(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1"));
    bo->OpenDocument(0, id);
    ds::DataSet* m = bo->Master();
    // The change is deliberately left unsaved, to see what CreateSimilar() does with it.
    m->edit();
    F(m, "CodBare")->setValue(QStringLiteral("5941234567890"));
    bo->CreateSimilar();
    // The pending change was saved first.
    EXPECT_EQ(scalar(QStringLiteral("select CodBare from _Produs where IdProdus = %1").arg(id)).toString(),
              QStringLiteral("5941234567890"));
    // Master now stands on the copy, which has its own id before it is saved.
    const int copy = F(m, "IdProdus")->asInteger();
    EXPECT_NE(copy, id);
    EXPECT_EQ(saveMessage(bo), QString());
    // Both sides are read from the table, so the copy is compared with the source as stored,
    // including the bar code changed a moment ago.
    EXPECT_EQ(rows(QStringLiteral("select Nume, CodBare, IdTVA from _Produs where IdProdus = %1").arg(copy)),
              rows(QStringLiteral("select Nume, CodBare, IdTVA from _Produs where IdProdus = %1").arg(id)));
    EXPECT_EQ(rows(QStringLiteral("select IdTipContare, Cont from _ProdusContare where IdProdus = %1 order by 1").arg(copy)),
              rows(QStringLiteral("select IdTipContare, Cont from _ProdusContare where IdProdus = %1 order by 1").arg(id)));
    // The source does have a stock location in the demo, the single row the card test starts from,
    // so zero here means it was not copied.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ProdusXGestiune where IdProdus = %1").arg(copy)), 0);
}

TEST_P(ProductsTest, DatasetRoutines)
{
    // The time of day plays no part: one minute before midnight still gives the same day.
    EXPECT_EQ(DateToYYYYMMDD(QDateTime(QDate(2025, 1, 1), QTime(23, 59))), QStringLiteral("20250101"));
    // Month and day are padded to two digits, so 5 March gives "0305", and a missing time does no
    // harm.
    EXPECT_EQ(DateToYYYYMMDD(QDateTime(QDate(2024, 3, 5), QTime())), QStringLiteral("20240305"));

    TFBOProdus* bo = products();
    ASSERT_NE(bo, nullptr);
    const int id = count(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1"));
    bo->OpenDocument(0, id);
    ds::DataSet* cells = bo->ProdXCelula();
    ASSERT_EQ(cells->recordCount(), 1);
    // Left without post() on purpose, so that the routine meets a row still being inserted next to
    // a stored one.
    cells->append();
    F(cells, "IdCelula")->setValue(5);
    // The unposted row goes first, then every stored one.
    EmptyClientDataSet(*cells);
    EXPECT_EQ(cells->recordCount(), 0);
    EmptyClientDataSet(*cells); // nothing left: nothing happens
    EXPECT_EQ(saveMessage(bo), QString());
    // The rows were deleted and not just dropped from memory, so the save removes them from the
    // table as well.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ProdXCelula where IdProdus = %1").arg(id)), 0);
}

TEST_P(ProductsTest, TheCostCentresAreWrittenWithTheProduct)
{
    // Two rows are there to be left out of the list for type 2: 503 is inactive and 504 belongs to
    // type 3. That leaves 501 and its child 502.
    programConnection().execute(QStringLiteral(
        "insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name, IsActiv, IdP) values "
        "(501, 2, 'Vanzari', 1, null), (502, 2, 'Vanzari Vest', 1, 501), (503, 2, 'Inchis', 0, null), "
        "(504, 3, 'Proiect A', 1, null)"));
    TFBOProdus* bo = products();
    ASSERT_NE(bo, nullptr);
    // The picker's list: the active centres of the type, the top ones under 0.
    auto* centres = bo->Component<ds::DataSet>(QStringLiteral("CentruCostC"));
    // The list depends on this parameter, so it is set before open().
    centres->params().set(QStringLiteral("IdTipCentruCost"), 2);
    centres->open();
    EXPECT_EQ(centres->recordCount(), 2);
    ASSERT_TRUE(centres->locate(QStringLiteral("IdCentruCost"), 501));
    EXPECT_EQ(F(centres, "IdP")->asInteger(), 0);

    const int id = count(QStringLiteral("select min(IdProdus) from _Produs"));
    bo->OpenDocument(0, id);
    // The first argument chooses the column: 2 writes IdCentruCost2 and 3 writes IdCentruCost3,
    // which the query below reads back as 502|504.
    bo->SetCostCentre(2, 502, QStringLiteral("Vanzari Vest"));
    bo->SetCostCentre(3, 504, QStringLiteral("Proiect A"));
    EXPECT_EQ(saveMessage(bo), QString());
    EXPECT_EQ(rows(QStringLiteral("select IdCentruCost2, IdCentruCost3 from _ProdusCentruCost where IdProdus = %1").arg(id)),
              QStringList{QStringLiteral("502|504")});
    // Opened again so that the name comes from the database and not from the text handed to
    // SetCostCentre().
    bo->OpenDocument(0, id);
    EXPECT_EQ(F(bo->Master(), "CentruCost2")->asString(), QStringLiteral("Vanzari Vest"));

    // The volume is the database's: depth x width x height, never typed.
    ds::DataSet* m = bo->Master();
    m->edit();
    F(m, "Adancime")->setValue(10);
    F(m, "Latime")->setValue(20);
    F(m, "Inaltime")->setValue(5);
    EXPECT_EQ(saveMessage(bo), QString());
    // 10 x 20 x 5 = 1000, although nothing here gave Volum a value.
    EXPECT_EQ(scalar(QStringLiteral("select Volum from _Produs where IdProdus = %1").arg(id)).toInt(), 1000);
}

TEST_P(ProductsTest, TheMedexListOffersTheCurrentVersion)
{
    // Version 2 starts later than version 1, so it is the current one and the entry 'Vechi' of
    // version 1 must not be offered.
    programConnection().execute(QStringLiteral(
        "insert into _MedexVersion (IdMedex, DataValabilitateStart) values (1, '2025-01-01 00:00:00'), "
        "(2, '2025-06-01 00:00:00')"));
    programConnection().execute(QStringLiteral("insert into _Medex (IdMedex, Cod_Comerc, Denumire) values "
                                               "(1, 'W1', 'Vechi'), (2, 'W2', 'Nou B'), (2, 'W3', 'Nou A')"));
    TFBOProdus* bo = products();
    ASSERT_NE(bo, nullptr);
    auto* list = bo->Component<ds::DataSet>(QStringLiteral("qMedex"));
    list->open();
    QStringList names;
    for (list->first(); !list->eof(); list->next())
        names << F(list, "Denumire")->asString();
    // 'Nou B' was inserted ahead of 'Nou A', so this order shows that the list is sorted by name.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Nou A"), QStringLiteral("Nou B")}));
    const int id = count(QStringLiteral("select min(IdProdus) from _Produs"));
    bo->OpenDocument(0, id);
    // The code chosen ends up in the product's CodComerc, which is read back after the save.
    bo->ApplyMedexCode(QStringLiteral("W3"));
    EXPECT_EQ(saveMessage(bo), QString());
    EXPECT_EQ(scalar(QStringLiteral("select CodComerc from _Produs where IdProdus = %1").arg(id)).toString(),
              QStringLiteral("W3"));
}

// The product's accounts are chosen with the account picker, which offers
// only accounts without analytics of their own.
TEST_P(ProductsTest, PostingAccountsArePickedAmongAccountsWithoutAnalytics)
{
    TFBOProdus* bo = products();
    ASSERT_NE(bo, nullptr);
    bo->OpenDocument(0, count(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1")));
    ds::DataSet* acc = bo->ProdusContare();
    // ChoosePostingAccount() fills the current row, so the kind is located before the picker is
    // opened.
    ASSERT_TRUE(acc->locate(QStringLiteral("IdElemDic"), -50000));
    QString symbol;
    // Starts as true, so the false expected after the first attempt can come only from the hook
    // having run.
    bool enabled = true;
    // Plays the user in the picker: types the symbol, notes whether the add button is enabled and
    // presses it. symbol and enabled are shared by reference, so one hook serves both attempts.
    // Any other dialog is rejected.
    ScopedModalHook hook([&](QDialog& d) {
        auto* picker = qobject_cast<TFFAlegereCont*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        pv::test::TypeInto(picker->Edit1, symbol);
        enabled = picker->btnAdauga->isEnabled();
        // click() does nothing on a disabled Qt button, so for 5121 the picker ends without a
        // choice and the row keeps its account.
        picker->btnAdauga->click();
        return picker->result();
    });
    const QString before = F(acc, "SymbolCont")->asString();
    symbol = QStringLiteral("5121"); // has analytic accounts
    bo->ChoosePostingAccount(0);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(F(acc, "SymbolCont")->asString(), before);
    symbol = QStringLiteral("5121.01");
    bo->ChoosePostingAccount(0);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(F(acc, "SymbolCont")->asString(), QStringLiteral("5121.01"));
}

// A company made without the demo has the product types' dictionary and
// the default type a new product takes.
class ProductTypesSchemaTest : public pv::test::DbTest {};

// Runs on a bare database connection without any screen, since the schema alone is in question.
TEST_P(ProductTypesSchemaTest, TheDefaultTypeComesWithTheSchema)
{
    // An empty product table shows that the demo data is not there, so the type found next comes
    // from the schema.
    EXPECT_EQ(connection().scalar(QStringLiteral("select count(*) from _Produs")).toInt(), 0); // no demo
    // The join also checks that the entry belongs to the right dictionary, and lower() makes the
    // comparison independent of how its name is capitalised.
    EXPECT_EQ(connection()
                  .scalar(QStringLiteral("select E.Nume from _ElemDictionar E inner join _Dictionar D on D.IdDic = E.IdDic "
                                         "where E.IdElemDic = -1001 and lower(D.Nume) = 'tipprodus'"))
                  .toString(),
              QStringLiteral("Marfa"));
}

} // namespace

// gtest runs a TEST_P only for a fixture that has been instantiated, so each fixture needs a line
// of its own here.
PV_INSTANTIATE_DB_TEST(ProductsTest);
PV_INSTANTIATE_DB_TEST(ProductTypesSchemaTest);
