// The partner card's pages and dialogs on the demo company, both engines:
// attribute values of partners and work points, a work point's agents,
// contracts and authorisations with their checks, the client terms taken
// from a classification and their history, the account and cost-centre
// template pickers, the supplier/client enabling rules, and the card that
// another screen opens for one partner.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QComboBox>
#include <QPushButton>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookUpFormMasterDetail.h"
#include "ledger/accounts/AccountPicker.h"
#include "masterdata/partners/BOPartener.h"
#include "masterdata/partners/FPartener.h"
#include "masterdata/partners/FPartenerDialogs.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Drives the partner card through its business object: openPartner brings up the screen and moves
// the master to one partner, then a test refreshes a detail dataset before it reads or edits it.
// Changes stay in the datasets until Save writes them, so what was kept is checked with plain SQL.
// Modal dialogs are answered by scoped hooks that play the user while the call that opened the
// dialog is still running. The hooks therefore report back through captured variables, which are
// checked once that call returns.
class PartnerCardTest : public pv::test::ScreenTest {
protected:
    // Returns null both when the screen does not open and when the partner is not in the list, so
    // callers assert on the result before using it. In the second case card is already set.
    TFBOPartener* openPartner(int id)
    {
        // Answers Ok to messages raised while the card opens. The hook ends with this function, so
        // a test that expects questions later installs its own.
        ScopedMessageHook quiet([](const MessageRequest&) { return MessageButton::Ok; });
        card = openScreen<TFFPartener>(QStringLiteral("acPartener"));
        if (!card)
            return nullptr;
        TFBOPartener* bo = card->BOPartener();
        if (!bo->Master()->locate(QStringLiteral("IdFirma"), id))
            return nullptr;
        return bo;
    }
    // The result is used without a check, so the name must match the dataset's field exactly,
    // spaces included, as in "Ruta livrare".
    static ds::Field* F(ds::DataSet* d, const char* n) { return d->fieldByName(QString::fromLatin1(n)); }
    // Posts the current row and gives the refusal's text, or an empty string when the post went
    // through. A refused row stays open for editing, so a caller can set the missing field and
    // post again without edit(). Only EQivException is turned into text; another exception reaches
    // the test and fails it.
    static QString postMessage(ds::DataSet* d)
    {
        try {
            d->post();
        } catch (const EQivException& e) {
            return e.message();
        }
        return QString();
    }
    // Null until openPartner sets it. The fixture only points at the screen and does not delete
    // it.
    TFFPartener* card = nullptr;
};

TEST_P(PartnerCardTest, AttributeValuesAreOnePerAttributeAndAnEmptyValueHasNoRow)
{
    db::Connection& con = programConnection();
    // Two attributes under dictionary -611, which appear as the partner's rows, and two under
    // -613, which appear as a work point's. Both counts of 2 below come from here.
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) values "
                               "(-61101, 'Canal vanzare', -611, 1), (-61102, 'Rating', -611, 1), "
                               "(-61301, 'Program', -613, 1), (-61302, 'Suprafata', -613, 1)"));
    con.execute(
        QStringLiteral("insert into _FirmaXElemDictionar (IdFirma, IdElemDic, Valoare) values (1001, -61102, 'B')"));
    // A route of this installation's location, and one of another.
    con.execute(QStringLiteral("insert into _RutaLivrare (IdSpatiu, IdRutaLivrare, Nume) values (1, 31, 'Ruta Nord'), "
                               "(2, 32, 'Ruta altui depozit')"));
    TFBOPartener* bo = openPartner(1001);
    ASSERT_NE(bo, nullptr);
    bo->RefreshVatDetails();
    ds::DataSet* a = bo->FirmaContare();
    // Two rows although only -61102 has a stored value: an attribute without one still gets a row,
    // with an empty Valoare.
    ASSERT_EQ(a->recordCount(), 2);
    // No row is added, and deleting one only clears its value.
    EXPECT_THROW(a->append(), EAbort);
    ASSERT_TRUE(a->locate(QStringLiteral("IdElemDic"), -61102));
    EXPECT_EQ(F(a, "Valoare")->asString(), QStringLiteral("B"));
    // The delete is aborted, yet it has an effect: the row stays and its value becomes null. On
    // Save that removes the stored 'B', which is why only -61101|Retail is found in the table
    // afterwards.
    EXPECT_THROW(a->deleteRecord(), EAbort);
    EXPECT_EQ(a->recordCount(), 2);
    EXPECT_TRUE(F(a, "Valoare")->isNull());
    ASSERT_TRUE(a->locate(QStringLiteral("IdElemDic"), -61101));
    a->edit();
    F(a, "Valoare")->setValue(QStringLiteral("Retail"));
    a->post();

    // A new work point of the partner gets an empty row per work-point
    // attribute and a sales agent (who must be named).
    con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume) values (9701, 'Agent Test')"));
    bo->RefreshWorkPoints();
    ds::DataSet* pl = bo->PunctLucru();
    bo->RefreshWorkPointAttributes();
    pl->append();
    F(pl, "Nume")->setValue(QStringLiteral("Depozit Nord"));
    pl->post();
    // Read once the row is posted; the detail rows and the SQL checks below are matched against
    // this key.
    const int point = F(pl, "IdPunctLucru")->asInteger();
    // Refreshed a second time because the current work point is now the new one. The earlier call
    // ran before it existed and could not give its two rows.
    bo->RefreshWorkPointAttributes();
    ds::DataSet* pa = bo->PunctLucruContare();
    ASSERT_EQ(pa->recordCount(), 2);
    ASSERT_TRUE(pa->locate(QStringLiteral("IdElemDic"), -61301));
    EXPECT_EQ(F(pa, "IdPunctLucru")->asInteger(), point);
    pa->edit();
    F(pa, "Valoare")->setValue(QStringLiteral("L-V 8-16"));
    pa->post();
    bo->RefreshWorkPointAgents();
    ds::DataSet* ag = bo->AgentVanzariXPunctLucru();
    ag->append();
    // The first post has no agent and is refused; the same row is then completed and posted, so
    // one agent row is saved, not two.
    EXPECT_EQ(postMessage(ag), QStringLiteral("Introduceti agentul de vanzari!"));
    F(ag, "IdPersoana")->setValue(9701);
    ag->post();
    bo->RefreshDeliveryRoutes();
    ds::DataSet* routes = bo->RutaLivrare();
    routes->append();
    EXPECT_EQ(postMessage(routes), QStringLiteral("Introduceti ruta de livrare!"));
    F(routes, "IdRutaLivrare")->setValue(31);
    routes->post();
    EXPECT_EQ(F(routes, "Ruta livrare")->asString(), QStringLiteral("Ruta Nord"));
    // Two routes were inserted, but 32 belongs to location 2, so the lookup offers only route 31.
    EXPECT_EQ(bo->Component<ds::DataSet>(QStringLiteral("qRutaLivrareLK"))->recordCount(), 1);
    bo->Save();

    EXPECT_EQ(
        rows(QStringLiteral("select IdElemDic, Valoare from _FirmaXElemDictionar where IdFirma = 1001 order by 1")),
        QStringList{QStringLiteral("-61101|Retail")});
    // Attribute -61302 was shown for the work point but never filled in, so it has no row here.
    EXPECT_EQ(rows(QStringLiteral("select IdElemDic, Valoare from _PunctLucruXElemDictionar where IdPunctLucru = %1")
                       .arg(point)),
        QStringList{QStringLiteral("-61301|L-V 8-16")});
    EXPECT_EQ(
        rows(QStringLiteral("select IdPersoana from _AgentVanzariXPunctLucru where IdPunctLucru = %1").arg(point)),
        QStringList{QStringLiteral("9701")});
    EXPECT_EQ(rows(QStringLiteral("select IdSpatiu, IdRutaLivrare from _RutaLivrareXPunctLucru where IdPunctLucru = %1")
                       .arg(point)),
        QStringList{QStringLiteral("1|31")});
    // The other work point shows its own (empty) attribute rows only.
    ASSERT_TRUE(pl->locate(QStringLiteral("IdPunctLucru"), point));
    bo->RefreshWorkPointAttributes();
    EXPECT_EQ(pa->recordCount(), 2);
    for (pa->first(); !pa->eof(); pa->next())
        EXPECT_EQ(F(pa, "IdPunctLucru")->asInteger(), point);

    // A work point added in the dialog and then abandoned ("Abort") leaves
    // nothing behind: no work point, agent or attribute value is saved.
    const int before = pl->recordCount();
    card->acMasterDetail()->trigger();
    TFFPartenerPunctLucru* points = card->PunctLucruDialog();
    int abandoned = 0;
    // Runs for each modal dialog the click below opens. Only the work point's detail is filled in;
    // another dialog is simply rejected. The edits go through pl, pa and ag, the same datasets the
    // dialog works on, so they are real pending changes that the abort has to take back.
    ScopedModalHook user([&](QDialog& d) {
        auto* detail = qobject_cast<TFFPartenerPunctLucruDetaliu*>(&d);
        if (!detail)
            return int(QDialog::Rejected);
        // isVisible is false for every child of a dialog not yet on screen; isVisibleTo tells
        // whether the button would show once the dialog does.
        EXPECT_TRUE(detail->btnAbort()->isVisible() || detail->btnAbort()->isVisibleTo(detail));
        abandoned = F(pl, "IdPunctLucru")->asInteger();
        F(pl, "Nume")->setValue(QStringLiteral("Renuntat"));
        pa->first();
        pa->edit();
        F(pa, "Valoare")->setValue(QStringLiteral("x"));
        pa->post();
        ag->append();
        F(ag, "IdPersoana")->setValue(9701);
        ag->post();
        detail->btnAbort()->click();
        return int(QDialog::Rejected);
    });
    points->BitBtn2()->click();
    // Still 0 if the detail dialog never came up. Without this check the counts below would look
    // for work point 0 and pass without having tested the abort.
    ASSERT_NE(abandoned, 0);
    EXPECT_EQ(pl->recordCount(), before);
    // Saved after the abort on purpose: a change still pending in one of the three datasets would
    // reach its table now and be counted below.
    bo->Save();
    for (const char* table : {"_PunctLucru", "_PunctLucruXElemDictionar", "_AgentVanzariXPunctLucru"})
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where IdPunctLucru = %2")
                             .arg(QString::fromLatin1(table))
                             .arg(abandoned))
                      .toInt(),
            0)
            << table;
}

TEST_P(PartnerCardTest, ContractsAndAuthorisationsAreCheckedAndTakeCounterKeys)
{
    programConnection().execute(
        QStringLiteral("insert into _TipAutorizatie (IdTipAutorizatie, Nume) values (1, 'Sanitar')"));
    TFBOPartener* bo = openPartner(1002);
    ASSERT_NE(bo, nullptr);
    const QDateTime day(QDate(2025, 3, 1), QTime(0, 0));

    bo->RefreshContracts();
    ds::DataSet* c = bo->Contract();
    c->append();
    // IsActiv is filled in by the append itself, since the test never sets it; it is saved as 1,
    // the second value of "12|1".
    EXPECT_EQ(F(c, "IsActiv")->displayText(), QStringLiteral("DA"));
    // The order of the entries matters: the checks name the first empty field, so each entry gives
    // the refusal expected while the ones before it are filled. With Numar set to 12 and Data
    // empty, the post must answer "Introduceti data contractului!".
    const struct {
        const char* field;
        QVariant value;
        const char* refusal; // shown while the field is still empty
    } contract[] = {{"Numar", 12, "Introduceti numarul!"}, {"Data", day, "Introduceti data contractului!"},
        {"DataInceput", day, "Introduceti data inceputului valabilitatii!"},
        {"DataSfarsit", day.addYears(1), "introduceti data sfarsitului valabilitatii"}};
    for (const auto& step : contract) {
        EXPECT_EQ(postMessage(c), QString::fromLatin1(step.refusal)) << step.field;
        F(c, step.field)->setValue(step.value);
    }
    // All four fields are filled by now, so this post must pass; a refusal would throw out of the
    // test.
    c->post();

    bo->RefreshAuthorisations();
    ds::DataSet* a = bo->Autorizatii();
    a->append();
    // Same scheme as for the contract: one post per missing field, in the order the checks are
    // made.
    const struct {
        const char* field;
        QVariant value;
        const char* refusal;
    } permit[] = {{"Numar", QStringLiteral("A-17"), "Introduceti numarul!"},
        {"IdTipAutorizatie", 1, "Introduceti tipul autorizatiei!"}, {"DataEmitere", day, "Introduceti data emiterii!"},
        {"DataExpirare", day.addYears(5), "introduceti data expirarii"}};
    for (const auto& step : permit) {
        EXPECT_EQ(postMessage(a), QString::fromLatin1(step.refusal)) << step.field;
        F(a, step.field)->setValue(step.value);
    }
    a->post();
    // The name looked up for type 1. The field name has to be written as the dataset spells it.
    EXPECT_EQ(F(a, "Tip atuorizatie")->asString(), QStringLiteral("Sanitar"));
    bo->Save();
    EXPECT_EQ(rows(QStringLiteral("select Numar, IsActiv from _Contract where IdFirma = 1002")),
        QStringList{QStringLiteral("12|1")});
    EXPECT_EQ(rows(QStringLiteral("select Numar, IdTipAutorizatie from _FirmaXTipAutorizatie where IdFirma = 1002")),
        QStringList{QStringLiteral("A-17|1")});
    // A second contract takes the next key, not a key of the first.
    c->append();
    for (const auto& step : contract)
        F(c, step.field)->setValue(step.value);
    c->post();
    bo->Save();
    // The second contract repeats every value of the first, number 12 included, so only the key
    // can tell them apart; two distinct keys show that both rows were kept.
    EXPECT_EQ(
        scalar(QStringLiteral("select count(distinct IdContract) from _Contract where IdFirma = 1002")).toInt(), 2);
}

TEST_P(PartnerCardTest, AClassificationGivesItsTermsAndEverySaveOfThemIsKeptInTheHistory)
{
    // The amounts all differ, so a term copied into the wrong client field would show in the
    // checks below.
    programConnection().execute(QStringLiteral(
        "insert into _ClasificareClient (IdClasificareClient, Cod, CALunaraMin, CALunaraMax, VanzareLunaraMax, "
        "AdaosMinNet, TermenPlata, LimitaCredit) values (7, 'Gold', 1000, 50000, 40000, 3, 45, 20000)"));
    // The history names the person of the user who saved.
    addUser(7, QStringLiteral("Ana Operator"));
    setRight(QStringLiteral("acPartener"), pv::test::Right::Full, 7);
    // Started explicitly as user 7, with the person and the right already in place, because the
    // history rows are expected to carry this user's key and name.
    startProgram(7);
    TFBOPartener* bo = openPartner(1003);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    m->edit();
    F(m, "IsClient")->setValue(1);
    // Setting the classification copies its terms to the client row at once, before any post:
    // TermenPlata 45 arrives as TermenPlataBlocare, while LimitaCredit 20000 and CALunaraMax 50000
    // keep their names.
    F(m, "IdClasificareClient")->setValue(7);
    ds::DataSet* c = bo->Client();
    ASSERT_EQ(c->recordCount(), 1);
    EXPECT_EQ(F(c, "IdFirma")->asInteger(), 1003);
    EXPECT_EQ(F(c, "TermenPlataBlocare")->asInteger(), 45);
    EXPECT_EQ(F(c, "LimitaCredit")->asFloat(), 20000.0);
    EXPECT_EQ(F(c, "CALunaraMax")->asFloat(), 50000.0);
    EXPECT_EQ(F(m, "TipClient")->asString(), QStringLiteral("Gold"));
    bo->Save();
    c->edit();
    F(c, "CotaClient")->setValue(2.5);
    c->post();
    bo->Save();

    // The cast drops the decimals, so the credit limit reads as 20000 whichever way an engine
    // writes a decimal number.
    EXPECT_EQ(rows(QStringLiteral(
                  "select TermenPlataBlocare, cast(LimitaCredit as integer) from _Client where IdFirma = 1003")),
        QStringList{QStringLiteral("45|20000")});
    bo->RefreshClient();
    ds::DataSet* h = bo->ClientIstoric();
    // One row for each of the two saves: the first with the classification's terms, the second
    // after CotaClient became 2.5. The last row is therefore the one with the new quota.
    ASSERT_EQ(h->recordCount(), 2);
    h->last();
    EXPECT_EQ(F(h, "CotaClient")->asFloat(), 2.5);
    EXPECT_EQ(F(h, "IdOperator")->asInteger(), 7);
    EXPECT_EQ(F(h, "Operator")->asString(), QStringLiteral("Ana Operator"));
    EXPECT_FALSE(F(h, "DataModificare")->isNull());
}

TEST_P(PartnerCardTest, AccountsAndTheSuppliersTemplateAreChosenInTheirPickers)
{
    // Templates 71 and 72 share a document type and must be offered; 73 has another type and must
    // be left out.
    programConnection().execute(QStringLiteral(
        "insert into _C_MachetaCentruCost (IdMachetaCentruCost, IdTipDocument, Denumire, IsActiv) values "
        "(71, -120001, 'Achizitii marfa', 1), (72, -120001, 'Achizitii servicii', 1), (73, -1, 'Alt document', 1)"));
    TFBOPartener* bo = openPartner(1001);
    ASSERT_NE(bo, nullptr);
    bo->RefreshBankAccounts();
    ds::DataSet* conturi = bo->Conturi();
    ASSERT_FALSE(conturi->isEmpty());
    ds::DataSet* accounts = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Cont")));
    ASSERT_NE(accounts, nullptr);
    // Starts at -1 because 0 is a real result, the picker opened without a typed key; a hook that
    // never ran would otherwise pass for it.
    int shownKey = -1;
    // Plays the user in the account picker: it moves the shared account lookup to 5121 and
    // accepts, and the caller then takes the symbol from the lookup's current row. InitialKey is
    // noted to show how the picker was opened.
    ScopedModalHook pickAccount([&](QDialog& d) {
        auto* picker = qobject_cast<TFFAlegereCont*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        shownKey = picker->InitialKey;
        EXPECT_TRUE(accounts->locate(QStringLiteral("Symbol"), QStringLiteral("5121")));
        return int(QDialog::Accepted);
    });
    // The bank account's picker opens from the ellipsis of its account cell.
    TFFPartenerContBanca* banks = card->ContBancaDialog();
    // The dialog is used here without going through the card's action, so the test switches
    // editing on itself.
    banks->SetDialogEditable(true);
    wdg::DBGrid* grid = banks->grdConturi();
    // Record numbers start at 1 and grid rows at 0, so the first account, recNo 1, is row 0.
    pv::test::ClickCell(grid, conturi->recNo() - 1, grid->columns().indexOf(QStringLiteral("SymbolCont")));
    grid->clickEllipsis();
    EXPECT_EQ(shownKey, 0);
    EXPECT_EQ(F(conturi, "SymbolCont")->asString(), QStringLiteral("5121"));
    // A card mapping of the account, its picker opened by a typed digit.
    ds::DataSet* cards = bo->ContBancaXCont();
    ASSERT_TRUE(cards->isActive());
    cards->append();
    // The new mapping takes the key of the account that is current in Conturi, so that row must
    // not move before the append.
    EXPECT_EQ(F(cards, "IdContBanca")->asInteger(), F(conturi, "IdContBanca")->asInteger());
    // 53 is the key code of the digit 5; it has to reach the picker as its InitialKey.
    bo->ChooseCardAccountSymbol(53);
    EXPECT_EQ(shownKey, 53);
    EXPECT_EQ(F(cards, "SymbolCont")->asString(), QStringLiteral("5121"));
    bo->Save();
    const QString id = F(conturi, "IdContBanca")->asString();
    EXPECT_EQ(rows(QStringLiteral("select SymbolCont from _ContBanca where IdContBanca = %1").arg(id)),
        QStringList{QStringLiteral("5121")});
    EXPECT_EQ(rows(QStringLiteral("select SymbolCont from _ContBancaXContCard where IdContBanca = %1").arg(id)),
        QStringList{QStringLiteral("5121")});

    // The template picker lists the supplier documents' templates only.
    ds::DataSet* m = bo->Master();
    m->edit();
    F(m, "IsFurnizor")->setValue(1);
    m->post();
    QStringList listed;
    // Answers from here on in place of pickAccount, which is still in scope and would reject this
    // dialog.
    ScopedModalHook pickTemplate([&](QDialog& d) {
        auto* picker = qobject_cast<TFFLookUpFormMasterDetail*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("Machete centru cost"));
        ds::DataSet* t = picker->dsFactura->dataSet();
        for (t->first(); !t->eof(); t->next())
            listed << t->fieldByName(QStringLiteral("Denumire"))->asString();
        // The loop above leaves the dataset past its last row, so the choice is made after it: the
        // row current on acceptance is the template the supplier gets.
        t->locate(QStringLiteral("IdMachetaCentruCost"), 72);
        return int(QDialog::Accepted);
    });
    bo->ChooseCostCentreTemplate();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Achizitii marfa"), QStringLiteral("Achizitii servicii")}));
    EXPECT_EQ(F(bo->Furnizor(), "Denumire")->asString(), QStringLiteral("Achizitii servicii"));
    bo->Save();
    EXPECT_EQ(scalar(QStringLiteral("select IdMachetaCentruCost from _Furnizor where IdFirma = 1001")).toInt(), 72);
}

TEST_P(PartnerCardTest, SupplierAndClientRolesEnableTheirDialogs)
{
    TFBOPartener* bo = openPartner(1004);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    card->acMasterDetail()->trigger();
    auto* extern_ = card->findChild<QWidget*>(QStringLiteral("chkExtern"));
    auto* services = card->findChild<QWidget*>(QStringLiteral("chkServicii"));
    ASSERT_NE(extern_, nullptr);
    // All four combinations. The last must stay {1, 1}: the loop leaves its values in the master
    // row, and the four dialogs opened further down need both roles enabled.
    const struct {
        int supplier, client;
    } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    m->edit();
    for (const auto& c : cases) {
        F(m, "IsFurnizor")->setValue(c.supplier);
        F(m, "IsClient")->setValue(c.client);
        // Checked right after the fields are set, with no post between, so the card must follow
        // each change at once. For {0, 1} the supplier action is off, the client action on,
        // chkExtern hidden and chkServicii shown.
        EXPECT_EQ(card->acFurnizor()->isEnabled(), c.supplier == 1) << c.supplier << c.client;
        EXPECT_EQ(card->acClient()->isEnabled(), c.client == 1) << c.supplier << c.client;
        EXPECT_EQ(extern_->isVisibleTo(card), c.supplier == 1) << c.supplier << c.client;
        EXPECT_EQ(services->isVisibleTo(card), c.supplier == 1 || c.client == 1) << c.supplier << c.client;
    }
    // Each dialog opens editable for a user who may change partners, over
    // this partner's rows.
    QStringList shown;
    ScopedModalHook dialogs([&](QDialog& d) {
        shown << d.objectName();
        if (auto* banks = qobject_cast<TFFPartenerContBanca*>(&d))
            EXPECT_TRUE(banks->btnAdauga()->isEnabled());
        return int(QDialog::Rejected);
    });
    // The order of this list is the order expected in shown. Each dialog is rejected by the hook,
    // so the next one can open.
    for (QAction* a : {card->acFurnizor(), card->acClient(), card->acBanci(), card->acPunctLucru()})
        TFFBaseForm::ExecuteAction(a);
    EXPECT_EQ(shown,
        (QStringList{QStringLiteral("FFPartenerFurnizor"), QStringLiteral("FFPartenerClient"),
            QStringLiteral("FFPartenerContBanca"), QStringLiteral("FFPartenerPunctLucru")}));
    EXPECT_EQ(F(bo->Furnizor(), "IdFirma")->asInteger(), 1004);
    // The master row is still in edit with both roles set; this drops the change instead of saving
    // it.
    bo->CancelChangesWithoutQuestion();
}

TEST_P(PartnerCardTest, AnotherScreenOpensOnePartnerWithoutReadingTheList)
{
    TFFBaseForm* other = openScreenForm(QStringLiteral("acJudet"));
    ASSERT_NE(other, nullptr);
    // Made by its class name with the other screen as owner, not through openScreen. Construct has
    // to run before the business object is used.
    auto* f = CreateByClassName<TFFPartener>(QStringLiteral("TFFPartener"), other, QString());
    ASSERT_NE(f, nullptr);
    f->Construct();
    ds::DataSet* m = f->BOPartener()->Master();
    // Construct alone must not open the master; the single row counted after OpenDocument is the
    // first one read.
    EXPECT_FALSE(m->isActive());
    f->OpenDocument(0, 1005);
    EXPECT_EQ(m->recordCount(), 1);
    EXPECT_EQ(F(m, "IdFirma")->asInteger(), 1005);
    delete f;

    // Adding a partner for another screen reads no list either.
    f = CreateByClassName<TFFPartener>(QStringLiteral("TFFPartener"), other, QString());
    f->Construct();
    // Fetched again because the earlier dataset went with the deleted form. The hook captures f
    // and m by reference, so both must point at the new form before AddPartner runs.
    m = f->BOPartener()->Master();
    ScopedModalHook user([&](QDialog& d) {
        EXPECT_EQ(m->recordCount(), 1); // the new partner alone
        F(m, "Nume")->setValue(QStringLiteral("Client Nou SRL"));
        f->acSalveazaExecute();
        // Hands back the result the save left in the dialog, so acceptance comes from the card and
        // not from the hook.
        return d.result();
    });
    // Gives the key of the saved partner as its only element, which the query below uses to find
    // it.
    const QVariantList added = f->AddPartner();
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(rows(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(added.first().toInt())),
        QStringList{QStringLiteral("Client Nou SRL")});
    delete f;
}

// What the card's own editors hold is what is saved: the state chosen in
// "Stare" (typed in any case; an invisible partner, after its question), the type chosen in
// "Tip partener", and the fiscal code and bank account typed as they are
// printed, kept in one form (and the code's twin found in any form).
TEST_P(PartnerCardTest, StateTypeCodeAndAccountAreSavedAsTheCardHoldsThem)
{
    TFBOPartener* bo = openPartner(1001);
    ASSERT_NE(bo, nullptr);
    card->acMasterDetail()->trigger();
    ASSERT_TRUE(card->InRecordView);
    QStringList asked;
    // Notes each text. A message with only an Ok button gets Ok and a question gets Yes, without
    // which the save of an inactive partner would not go on.
    ScopedMessageHook answers([&](const MessageRequest& r) {
        asked << r.text;
        return r.buttons == MessageButtons::Ok ? MessageButton::Ok : MessageButton::Yes;
    });
    // Another partner's code kept as typed before codes had one form.
    programConnection().execute(QStringLiteral("update _Firma set CodFiscal = 'ro 00 14399840' where IdFirma = 1002"));
    QStringList dialogsShown;
    // Types the account while the bank dialog is open and notes every title, so the warning about
    // a partner with the same code can be looked for afterwards.
    ScopedModalHook dialogs([&](QDialog& d) {
        dialogsShown << d.windowTitle();
        if (auto* banks = qobject_cast<TFFPartenerContBanca*>(&d))
            pv::test::TypeInCell(banks->grdConturi(), 0, "NrCont", QStringLiteral("ro49 aaaa-1b31 0075 9384 0000"));
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(pv::test::Type(card, "cbStare", QStringLiteral("invizibil")));
    ASSERT_TRUE(pv::test::Type(card, "cbTipPartener", QStringLiteral("Furn")));
    // Spaces, the tab and the leading zeros go and the prefix becomes upper case: " ro
    // 0014399840\t" is kept as RO14399840. Partner 1002's 'ro 00 14399840' comes to the same code,
    // so it must be found as its twin.
    ASSERT_TRUE(pv::test::Type(card, "edtCodFiscal", QStringLiteral(" ro 0014399840\t")));
    // The action states are brought up to date by hand before a trigger, since a disabled QAction
    // ignores trigger().
    card->ActionList1Update();
    card->acBanci()->trigger();
    card->ActionList1Update();
    card->acSalveaza()->trigger();

    EXPECT_TRUE(asked.contains(QStringLiteral("Partenerul nu este activ! Doriti sa continuati?"))) << asked.join(QLatin1Char('\n')).toStdString();
    // -1 is how the invisible state is stored, and "Furn" typed in the type box was completed to
    // Furnizor.
    EXPECT_EQ(rows(QStringLiteral("select F.IsActiv, T.Tip, F.CodFiscal from _Firma F "
                                  "join _TipPartener T on T.IDTipPartener = F.IdTipPartener where F.IdFirma = 1001")),
        QStringList{QStringLiteral("-1|Furnizor|RO14399840")});
    // Spaces and the hyphen are taken out and the letters become upper case.
    EXPECT_EQ(rows(QStringLiteral("select NrCont from _ContBanca where IdFirma = 1001")),
        QStringList{QStringLiteral("RO49AAAA1B31007593840000")});
    EXPECT_EQ(F(bo->Master(), "IsActiv1")->displayText(), QStringLiteral("Invizibil"));
    // The same number is found in its old form too.
    EXPECT_TRUE(dialogsShown.contains(QStringLiteral("!! Exista partener cu acelasi cod fiscal (cu acelasi numar)!!")))
        << dialogsShown.join(QLatin1Char(',')).toStdString();
}

// In a work point's detail the county box offers the counties of the work
// point's country and the town box the towns of its county; another
// country clears the county, another county the town.
TEST_P(PartnerCardTest, AWorkPointsCountiesFollowItsCountryAndItsTownsItsCounty)
{
    TFBOPartener* bo = openPartner(1001);
    ASSERT_NE(bo, nullptr);
    card->acMasterDetail()->trigger();
    const QString arad = QStringLiteral("(select IdJudet from _Judet where Nume = 'Arad')");
    // Country 2 is the one "Rom" picks below; the saved address is expected to carry the same key.
    const int romanian = scalar(QStringLiteral("select count(*) from _Judet where IdTara = 2")).toInt();
    const QString town =
        scalar(QStringLiteral("select min(Nume) from _Oras where IdJudet = %1").arg(arad)).toString();
    ASSERT_GT(romanian, 1);
    ASSERT_FALSE(town.isEmpty());
    // Counts while the popup is open, so a box that fills its list on opening is counted with its
    // current rows.
    const auto offered = [](QComboBox* box) {
        box->showPopup();
        const int n = box->count();
        box->hidePopup();
        return n;
    };
    // The counts start at -1 because 0 is the result expected for Germany; a hook that never ran
    // must not pass for an empty list.
    int abroad = -1, counties = -1, towns = -1, point = 0;
    // Entered twice, one call inside the other: the list dialog's button opens the detail, which
    // comes back to this same hook before click() returns.
    ScopedModalHook user([&](QDialog& d) {
        if (auto* points = qobject_cast<TFFPartenerPunctLucru*>(&d)) {
            points->btnDetaliu()->click();
            return int(QDialog::Accepted);
        }
        auto* detail = qobject_cast<TFFPartenerPunctLucruDetaliu*>(&d);
        if (!detail)
            return int(QDialog::Rejected);
        auto* county = pv::test::Control<QComboBox>(detail, "cbJudet");
        auto* city = pv::test::Control<QComboBox>(detail, "cbOras");
        if (!county || !city)
            return int(QDialog::Rejected);
        point = F(bo->PunctLucru(), "IdPunctLucru")->asInteger();
        pv::test::Pick(detail, "cbTara", QStringLiteral("Germ"));
        abroad = offered(county);
        pv::test::Pick(detail, "cbTara", QStringLiteral("Rom"));
        counties = offered(county);
        pv::test::Pick(detail, "cbJudet", QStringLiteral("Arad"));
        towns = offered(city);
        pv::test::Pick(detail, "cbOras", town);
        // Back to Germany: the county and the town go.
        pv::test::Pick(detail, "cbTara", QStringLiteral("Germ"));
        EXPECT_TRUE(county->currentText().isEmpty());
        EXPECT_TRUE(city->currentText().isEmpty());
        // Chosen again in the order country, county, town, because each choice clears or narrows
        // the ones after it.
        pv::test::Pick(detail, "cbTara", QStringLiteral("Rom"));
        pv::test::Pick(detail, "cbJudet", QStringLiteral("Arad"));
        pv::test::Pick(detail, "cbOras", town);
        return int(QDialog::Accepted);
    });
    card->ActionList1Update();
    card->acPunctLucru()->trigger();
    EXPECT_EQ(abroad, 0);
    EXPECT_EQ(counties, romanian);
    EXPECT_EQ(towns, scalar(QStringLiteral("select count(*) from _Oras where IdJudet = %1").arg(arad)).toInt());
    ASSERT_NE(point, 0);
    card->acSalveaza()->trigger();
    // Inner joins: an address saved without its county or town would give no row at all, so the
    // one expected row also shows that both were kept.
    EXPECT_EQ(rows(QStringLiteral("select A.IdTara, J.Nume, O.Nume from _PunctLucru P join _Adresa A on A.IdAdresa = "
                                  "P.IdAdresa join _Judet J on J.IdJudet = A.IdJudet join _Oras O on O.IdOras = A.IdOras "
                                  "where P.IdPunctLucru = %1")
                       .arg(point)),
        QStringList{QStringLiteral("2|Arad|") + town});
}

// A TEST_P body runs only once it is instantiated; this line makes every test above run on each
// database engine.
PV_INSTANTIATE_DB_TEST(PartnerCardTest);

} // namespace
