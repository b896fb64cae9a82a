// Financial years on the demo company, both engines: a year's twelve months,
// the month's states and the buttons that follow them, the lock per year,
// the month closing with its close actions, the period check of notes, the
// balances computed from the notes and a new year opening from the previous
// year's closing amounts.
#include <gtest/gtest.h>

#include <QDate>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidgetItem>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <thread>

#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/PeriodProcedures.h"
#include "ledger/notes/BONotaContabila.h"
#include "ledger/notes/FNotaContabila.h"
#include "platform/widgets/DBEditors.h"
#include "tests/support/FinancialYearFixture.h"
#include "framework/forms/FMaster.h"
#include "ledger/periods/BOCloseAction.h"
#include "ledger/periods/BOExercitiuFinanciar.h"
#include "ledger/periods/FExercitiuFinClose.h"
#include "ledger/periods/FExercitiuFinanciar.h"
#include "ledger/periods/FExercitiuModificare.h"
#include "ledger/periods/FSoldCont.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DTDBTreeView.h"
#include "platform/widgets/DataAwareControl.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

ds::Field* F(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

// An amount as either engine returns it.
double num(const QVariant& v)
{
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>().toString(4).toDouble();
    return v.toString().toDouble();
}

class PeriodsTest : public pv::test::ScreenTest {
protected:
    // A year far from the demo's, so no demo note falls in it.
    int year() { return programConnection().serverTime().date().year() + 5; }

    TFFExercitiuFinanciar* open()
    {
        auto* f = openScreen<TFFExercitiuFinanciar>(QStringLiteral("acExercitiu"));
        return f;
    }

    // A new year with its twelve months, saved.
    void addYear(TFBOExercitiuFinanciar* bo, int y)
    {
        ds::DataSet* m = bo->Master();
        m->append();
        F(m, "Name")->setValue(QStringLiteral("Exercitiu %1").arg(y));
        F(m, "Year")->setValue(y);
        m->post();
        EXPECT_TRUE(bo->CanInsertDetail());
        bo->AddDetail();
        EXPECT_FALSE(bo->CanInsertDetail());
        bo->Save();
    }

    // The screen on a new year whose January is the books' first month,
    // open, with the months up to `lastOpen` opened too; on January.
    TFFExercitiuFinanciar* openFirstMonth(int lastOpen = 1)
    {
        auto* f = open();
        TFBOExercitiuFinanciar* bo = f->BOEF();
        addYear(bo, year());
        enter(f, year(), 1);
        bo->SetFirstMonth();
        for (int m = 2; m <= lastOpen; ++m) {
            month_(bo, m);
            bo->OpenPeriod();
        }
        month_(bo, 1);
        return f;
    }

    // The year's page, on the month `month` (1..12).
    void enter(TFFExercitiuFinanciar* f, int y, int month)
    {
        TFBOExercitiuFinanciar* bo = f->BOEF();
        ASSERT_TRUE(bo->Master()->locate(QStringLiteral("Year"), y));
        f->GoToDetail();
        month_(bo, month);
    }
    static void month_(TFBOExercitiuFinanciar* bo, int month)
    {
        ds::DataSet* d = bo->Detail();
        ASSERT_TRUE(d->locate(QStringLiteral("Month"), month));
    }

    int monthId(int y, int month)
    {
        return programConnection()
            .scalar(QStringLiteral("select IdAccountPeriod from _C_AccountPeriod where StartDate = :S"),
                    db::params({{QStringLiteral("S"), QDateTime(QDate(y, month, 1), QTime(0, 0))}}))
            .toInt();
    }
    int state(int y, int month)
    {
        return programConnection()
            .scalar(QStringLiteral("select State from _C_AccountPeriod where IdAccountPeriod = :Id"),
                    db::params({{QStringLiteral("Id"), monthId(y, month)}}))
            .toInt();
    }
    int account(const char* symbol)
    {
        return programConnection()
            .scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = :S"),
                    db::params({{QStringLiteral("S"), QString::fromLatin1(symbol)}}))
            .toInt();
    }
    int note(const QDate& day, const char* debit, const char* credit, const char* value)
    {
        ledger::NoteHeader h;
        h.Data = day;
        h.State = 1;
        ledger::NoteLine l;
        l.IdDebitAccount = account(debit);
        l.IdCreditAccount = account(credit);
        l.Value = *Money::parse(QString::fromLatin1(value));
        ledger::NoteWriter w(programConnection());
        return w.Write(h, {l});
    }
    // "initial D/C, movement D/C, final D/C" of an account in a month.
    std::string balance(const char* symbol, int y, int month, bool ifrs = false)
    {
        const int id = ifrs ? programConnection()
                                  .scalar(QStringLiteral("select IdAccount from _C_AccountIFRS where Symbol = :S"),
                                          db::params({{QStringLiteral("S"), QString::fromLatin1(symbol)}}))
                                  .toInt()
                            : account(symbol);
        const auto rs = programConnection().select(
            QStringLiteral("select InitialDebitBalance, InitialCreditBalance, DebitMovement, CreditMovement, "
                           "FinalDebitBalance, FinalCreditBalance from _C_Account_Balance where IdAccountSystem = :Sys "
                           "and IdAccount = :A and IdAccountPeriod = :P"),
            db::params({{QStringLiteral("Sys"), ifrs ? 1 : 0}, {QStringLiteral("A"), id},
                        {QStringLiteral("P"), monthId(y, month)}}));
        if (rs.isEmpty())
            return "none";
        QStringList parts;
        for (const QVariant& v : rs.rows[0])
            parts << QString::number(num(v), 'f', 2);
        return parts.join(QLatin1Char(' ')).toStdString();
    }
    // Two partners of the demo.
    QList<int> twoPartners()
    {
        QList<int> out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select IdFirma from _Firma where IdFirma > 0 order by IdFirma limit 2"))
                                 .rows)
            out << r[0].toInt();
        return out;
    }
    // Closes the current month with the given close actions ticked.
    static void closeMonth(TFBOExercitiuFinanciar* bo, const QList<int>& ticked = {})
    {
        bo->RefreshCloseActions();
        ds::DataSet* c = bo->CloseAction();
        for (int id : ticked) {
            ASSERT_TRUE(c->locate(QStringLiteral("IdCloseAction"), id));
            c->edit();
            F(c, "Executed")->setValue(1);
            c->post();
        }
        bo->ClosePeriod();
    }
    int addCloseAction(const QString& name, const QString& procedure, int order)
    {
        const int id = 9000 + programConnection().scalar(QStringLiteral("select count(*) from _C_AccountPeriodCloseAction")).toInt();
        programConnection().execute(
            QStringLiteral("insert into _C_AccountPeriodCloseAction (IdCloseAction, ActionName, ActionProcedure, "
                           "ExecuteOrder, IsActiv) values (:Id, :N, :P, :O, 1)"),
            db::params({{QStringLiteral("Id"), id}, {QStringLiteral("N"), name}, {QStringLiteral("P"), procedure},
                        {QStringLiteral("O"), order}}));
        return id;
    }
};

TEST_P(PeriodsTest, AYearGetsTwelveInactiveMonthsAndIsSavedOnlyAfterItsChecks)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = open();
    ASSERT_NE(f, nullptr);
    TFBOExercitiuFinanciar* bo = f->BOEF();
    const int leap = 2028 + 4 * ((year() - 2028 + 3) / 4);
    addYear(bo, leap);
    const auto rs = programConnection().select(
        QStringLiteral("select Name, Month, State, IsOperationalClosed, IsFirst, StartDate, EndDate from "
                       "_C_AccountPeriod where IdPeriod = (select IdPeriod from _C_Period where Year = :Y) "
                       "order by StartDate"),
        db::params({{QStringLiteral("Y"), leap}}));
    ASSERT_EQ(rs.rowCount(), 12);
    EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("Ianuarie %1").arg(leap));
    EXPECT_EQ(rs.rows[11][0].toString(), QStringLiteral("Decembrie %1").arg(leap));
    for (const auto& r : rs.rows) {
        EXPECT_EQ(r[2].toInt(), -1);
        EXPECT_EQ(r[3].toInt(), 1);
        EXPECT_EQ(r[4].toInt(), 0);
        EXPECT_EQ(r[6].toDateTime().time(), QTime(0, 0));
    }
    EXPECT_EQ(rs.rows[1][6].toDateTime().date(), QDate(leap, 2, 29));

    // A year without a name, outside the calendar or already kept is not
    // saved.
    struct Case {
        QString name;
        QVariant year;
        const char* message;
    } cases[] = {{QString(), 2090, "Introduceti denumirea exercitiului financiar!"},
                 {QStringLiteral("X"), QVariant(), "Introduceti un an fiscal valid!"},
                 {QStringLiteral("X"), leap, "Exista deja un exercitiu financiar pentru anul"}};
    for (const Case& c : cases) {
        ds::DataSet* m = bo->Master();
        m->append();
        F(m, "Name")->setValue(c.name);
        F(m, "Year")->setValue(c.year);
        try {
            m->post();
            ADD_FAILURE() << "saved: " << c.message;
        } catch (const EQivException& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QLatin1String(c.message))) << e.what();
        }
        m->cancel();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Period where Year = %1").arg(leap)).toInt(), 1);
}

TEST_P(PeriodsTest, TheLockIsPerYear)
{
    auto* f = open();
    TFBOExercitiuFinanciar* bo = f->BOEF();
    addYear(bo, year());
    enter(f, year(), 1);
    const int mine = F(bo->Master(), "IdPeriod")->asInteger();
    auto other = database().connect();
    auto lock = [&](int idPeriod) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), TFBOExercitiuFinanciar::LockSpace);
        p.set(QStringLiteral("@IdDocument"), idPeriod);
        p.set(QStringLiteral("@IsLock"), 1);
        p.set(QStringLiteral("@IdTipDocument"), 0);
        return other->callProcedure(QStringLiteral("_LockDocument"), p).rowCount();
    };
    EXPECT_EQ(lock(mine), 1) << "the same year is refused to another user";
    const int otherYear = scalar(QStringLiteral("select min(IdPeriod) from _C_Period where IdPeriod <> %1").arg(mine)).toInt();
    EXPECT_EQ(lock(otherYear), 0) << "another year stays free";
    f->BackToList();
    EXPECT_EQ(lock(mine), 0) << "leaving the page gives the lock back";
}

TEST_P(PeriodsTest, ButtonsFollowTheMonth)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = open();
    TFBOExercitiuFinanciar* bo = f->BOEF();
    addYear(bo, year());
    enter(f, year(), 1);
    // The administrator holds the right of the first month.
    EXPECT_TRUE(f->Button("BitBtn1")->isVisibleTo(f));
    auto enabled = [&](const char* name) {
        f->UpdateButtons();
        return f->Button(name)->isEnabled();
    };
    // An inactive first month of a year that is not the first: it may be
    // opened, not closed.
    EXPECT_TRUE(enabled("btnDeschide"));
    EXPECT_FALSE(enabled("btnInchide"));
    EXPECT_FALSE(enabled("btnInactiv")) << "the next month is inactive too";
    EXPECT_FALSE(enabled("btnDeschideOp")) << "operationally closed but not open";

    bo->SetFirstMonth();
    EXPECT_EQ(state(year(), 1), 1);
    EXPECT_TRUE(enabled("btnInchide"));
    EXPECT_TRUE(enabled("btnOperatii"));
    EXPECT_TRUE(enabled("btnDeschideOp"));
    bo->OpenOperational();
    EXPECT_FALSE(enabled("btnDeschideOp"));
    EXPECT_TRUE(enabled("btnInchideOp"));

    // February open while January is open: February cannot be closed first.
    month_(bo, 2);
    bo->OpenPeriod();
    EXPECT_EQ(state(year(), 2), 1);
    EXPECT_FALSE(enabled("btnInchide"));
    // The last month: inactivating depends on its own state only.
    month_(bo, 12);
    EXPECT_FALSE(enabled("btnInactiv"));
    bo->OpenPeriod();
    EXPECT_TRUE(enabled("btnInactiv"));
    bo->InactivatePeriod();
    EXPECT_EQ(state(year(), 12), -1);

    // IFRS: the first IFRS month closes, the next only after it; reopening
    // goes back from the last closed one.
    month_(bo, 1);
    bo->SetFirstIFRSMonth();
    EXPECT_TRUE(enabled("btnInchideIFRS"));
    month_(bo, 2);
    EXPECT_FALSE(enabled("btnInchideIFRS"));
    EXPECT_THROW(bo->ClosePeriodIFRS(), std::exception);
    EXPECT_EQ(F(bo->Detail(), "IsIFRSClosed")->asInteger(), 0) << "a refused IFRS close leaves no tick";
    month_(bo, 1);
    bo->ClosePeriodIFRS();
    EXPECT_TRUE(enabled("btnDeschideIFRS"));
    month_(bo, 2);
    EXPECT_TRUE(enabled("btnInchideIFRS"));
    bo->ClosePeriodIFRS();
    month_(bo, 1);
    EXPECT_FALSE(enabled("btnDeschideIFRS")) << "February is IFRS-closed after it";

    // "Inchide" through the screen: the action dialog cancelled changes
    // nothing, accepted closes the month.
    const auto dialog = TFFExercitiuFinanciar::CloseActionsDialog;
    TFFExercitiuFinanciar::CloseActionsDialog = [](TFBOExercitiuFinanciar*) { return false; };
    f->Button("btnInchide")->click();
    EXPECT_EQ(state(year(), 1), 1);
    TFFExercitiuFinanciar::CloseActionsDialog = [](TFBOExercitiuFinanciar*) { return true; };
    f->Button("btnInchide")->click();
    TFFExercitiuFinanciar::CloseActionsDialog = dialog;
    EXPECT_EQ(state(year(), 1), 0);
    EXPECT_FALSE(enabled("btnInchide"));
    EXPECT_TRUE(enabled("btnDeschide")) << "February is open, not closed";
}

TEST_P(PeriodsTest, CloseActionsRunInOrderAndOnlyRegisteredProcedures)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    QStringList ran;
    pv::db::ProcedureDef log;
    log.name = QStringLiteral("_C_Close_TestLog");
    log.params = {{QStringLiteral("@IdAccountPeriod"), db::FieldType::Integer, db::ParamDirection::Input, 0, {}},
                  {QStringLiteral("@IdCloseAction"), db::FieldType::Integer, db::ParamDirection::Input, 0, {}}};
    log.body = [&ran](db::ProcCall& call) { ran << call.in(QStringLiteral("@IdCloseAction")).toString(); };
    db::ProcedureRegistry::instance().add(log);
    EXPECT_TRUE(ledger::CloseActionProcedures().contains(QStringLiteral("_C_Close_TestLog")));
    EXPECT_FALSE(ledger::CloseActionProcedures().contains(QStringLiteral("_C_Close_CloseAccountPeriod")));

    // The close-action list keeps only registered closing procedures.
    {
        auto* list = openScreen<TFFMaster>(QStringLiteral("acCloseAction"));
        ASSERT_NE(list, nullptr);
        auto* actions = qobject_cast<TFBOCloseAction*>(list->BO);
        ASSERT_NE(actions, nullptr);
        ds::DataSet* m = actions->Master();
        m->append();
        F(m, "ActionName")->setValue(QStringLiteral("Stergere"));
        F(m, "ExecuteOrder")->setValue(1);
        F(m, "ActionProcedure")->setValue(QStringLiteral("_C_Close_CloseAccountPeriod"));
        EXPECT_THROW(m->post(), EQivException);
        F(m, "ActionProcedure")->setValue(QStringLiteral("_C_Close_TestLog"));
        m->post();
        actions->Save();
        EXPECT_EQ(scalar(QStringLiteral("select ActionProcedure from _C_AccountPeriodCloseAction where ActionName = "
                                        "'Stergere'")).toString(),
                  QStringLiteral("_C_Close_TestLog"));
        programConnection().execute(QStringLiteral("delete from _C_AccountPeriodCloseAction where ActionName = 'Stergere'"));
    }

    auto* f = openFirstMonth();
    TFBOExercitiuFinanciar* bo = f->BOEF();
    const int late = addCloseAction(QStringLiteral("Z ultima"), QStringLiteral("_C_Close_TestLog"), 20);
    const int b = addCloseAction(QStringLiteral("B doua"), QStringLiteral("_C_Close_TestLog"), 5);
    const int a = addCloseAction(QStringLiteral("A prima"), QStringLiteral("_C_Close_TestLog"), 5);
    const int bad = addCloseAction(QStringLiteral("Rea"), QStringLiteral("_C_Close_CloseAccountPeriod"), 1);

    // A procedure that is not a closing action stops the whole closing.
    try {
        closeMonth(bo, {late, b, a, bad});
        ADD_FAILURE() << "an unregistered procedure ran";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("nu este o procedura de inchidere"))) << e.what();
    }
    EXPECT_EQ(state(year(), 1), 1);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_AccountPeriodClose")).toInt(), 0);

    // Equal orders run by name.
    bo->CancelChangesWithoutQuestion();
    closeMonth(bo, {late, b, a});
    EXPECT_EQ(ran, (QStringList{QString::number(a), QString::number(b), QString::number(late)}));
    EXPECT_EQ(state(year(), 1), 0);
    // The run is recorded; the month's list shows it run and unticked.
    bo->RefreshCloseActions();
    ASSERT_TRUE(bo->CloseAction()->locate(QStringLiteral("IdCloseAction"), a));
    EXPECT_EQ(F(bo->CloseAction(), "WasExecuted")->asInteger(), 1);
    EXPECT_EQ(F(bo->CloseAction(), "Executed")->asInteger(), 0);
    db::ProcedureRegistry::instance().remove(QStringLiteral("_C_Close_TestLog"));
}

TEST_P(PeriodsTest, TheIfrsBooksTakeTheStatutoryNotesOnceAndCloseTheirResult)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = openFirstMonth();
    TFBOExercitiuFinanciar* bo = f->BOEF();
    const int y = year();
    month_(bo, 2);
    bo->OpenPeriod();
    note(QDate(y, 1, 10), "607", "401.00001", "300");
    note(QDate(y, 2, 3), "411.00001", "707", "500");
    month_(bo, 1);
    bo->SetFirstIFRSMonth();

    // From February: January's notes first, then February's; a second run
    // carries nothing again.
    month_(bo, 2);
    auto shown = bo->TransferNotesToIFRS();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].size(), 1);
    EXPECT_EQ(shown[1].size(), 1);
    shown = bo->TransferNotesToIFRS();
    EXPECT_TRUE(shown[0].isEmpty() && shown[1].isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetail L inner join _C_AccountingNote_All N "
                                    "on N.IdSpatiu = L.IdSpatiu and N.IdAccountingNote = L.IdAccountingNote inner join "
                                    "_C_AccountIFRS A on A.IdAccount = L.IdDebitAccount where N.IdAccountSystem = 1 "
                                    "and A.Symbol in ('607', '411.00001')"))
                  .toInt(),
              2);

    // The statutory month closed does not close the IFRS books: their result
    // is closed and the IFRS month computed on its own chart.
    month_(bo, 1);
    closeMonth(bo);
    bo->CloseProfitLossIFRS();
    bo->ClosePeriodIFRS();
    EXPECT_EQ(F(bo->Detail(), "IsIFRSClosed")->asInteger(), 1);
    EXPECT_EQ(balance("607", y, 1, true), "0.00 0.00 300.00 300.00 0.00 0.00");
    EXPECT_EQ(balance("121", y, 1, true), "0.00 0.00 300.00 0.00 300.00 0.00");
    EXPECT_EQ(balance("607", y, 1), "0.00 0.00 300.00 0.00 300.00 0.00") << "the statutory books keep their own";
}

// The IFRS chart takes its own opening amounts on its partner rows, in its
// own first month while it is IFRS-open; the statutory rows stay apart.
TEST_P(PeriodsTest, IfrsOpeningAmountsAreEnteredOnTheirOwnChart)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = openFirstMonth();
    TFBOExercitiuFinanciar* bo = f->BOEF();
    const int y = year();
    month_(bo, 2);
    bo->OpenPeriod();
    bo->SetFirstIFRSMonth();

    bo->ShowBalancesIFRS();
    ds::DataSet* accounts = bo->BalanceAccounts();
    ds::DataSet* rows = bo->BalancePartners();
    ASSERT_EQ(accounts, bo->SolduriIFRS());
    ASSERT_EQ(rows, bo->SolduriIFRSPartener());
    const int ifrs371 = scalar(QStringLiteral("select IdAccount from _C_AccountIFRS where Symbol = '371'")).toInt();
    ASSERT_TRUE(accounts->locate(QStringLiteral("IdAccount"), ifrs371));
    rows->append();
    EXPECT_TRUE(F(rows, "InitialCreditBalance")->readOnly()) << "an active account takes a debit only";
    EXPECT_EQ(F(rows, "IdAccount")->asInteger(), ifrs371);
    F(rows, "InitialDebitBalance")->setValue(700);
    F(rows, "IdValuta")->setValue(2);
    EXPECT_EQ(F(rows, "Valuta")->asString(), QStringLiteral("EUR"));
    // The IFRS rows read the currency names of the dictionary, the
    // statutory rows those of the object's own list.
    EXPECT_EQ(F(rows, "Valuta")->lookupDataSet(), FindSharedLookup(QStringLiteral("Valuta")));
    EXPECT_EQ(F(bo->SolduriPartener(), "Valuta")->lookupDataSet(), bo->Component<ds::DataSet>(QStringLiteral("qValuta")));
    EXPECT_FALSE(F(rows, "InitialDebitBalanceValuta")->readOnly());
    F(rows, "InitialDebitBalanceValuta")->setValue(140);
    rows->post();
    bo->SaveBalanceRows();
    EXPECT_EQ(balance("371", y, 2, true), "700.00 0.00 0.00 0.00 700.00 0.00");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Account_Balance_All where IdAccountSystem = 0 and "
                                    "InitialDebitBalance <> 0 and IdAccountPeriod = %1")
                         .arg(monthId(y, 2)))
                  .toInt(),
              0)
        << "the statutory books take nothing";
    EXPECT_DOUBLE_EQ(num(scalar(QStringLiteral("select InitialDebitBalanceValuta from _C_Account_Balance_All where "
                                               "IdAccountSystem = 1 and IdValuta = 2 and IdAccount = %1")
                                    .arg(ifrs371))),
                     140.0);

    // Changed and deleted on the same chart.
    ASSERT_TRUE(accounts->locate(QStringLiteral("IdAccount"), ifrs371));
    rows->setFilter(QStringLiteral("IdAccount = %1").arg(ifrs371));
    rows->setFiltered(true);
    ASSERT_EQ(rows->recordCount(), 1);
    rows->edit();
    F(rows, "InitialDebitBalance")->setValue(650);
    rows->post();
    bo->SaveBalanceRows();
    EXPECT_EQ(balance("371", y, 2, true), "650.00 0.00 0.00 0.00 650.00 0.00");
    rows->deleteRecord();
    bo->SaveBalanceRows();
    rows->setFiltered(false);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Account_Balance_All where IdAccountSystem = 1")).toInt(), 0);

    // The statutory list of the same month is not its first working month:
    // nothing is entered there, and no IFRS row shows in it.
    bo->ShowBalances();
    EXPECT_EQ(bo->BalancePartners(), bo->SolduriPartener());
    EXPECT_THROW(bo->SolduriPartener()->append(), EQivException);
    // January is not the IFRS first month: its IFRS rows are shut.
    month_(bo, 1);
    bo->ShowBalancesIFRS();
    EXPECT_THROW(bo->SolduriIFRSPartener()->append(), EQivException);
}

// A parent's entries taken over by its analytic account stay in their own
// chart: the IFRS chart here numbers its 5121 like the statutory one, and
// keeps its notes and balances when the statutory 5121 hands over to
// 5121.01. A partner row the child already has takes the parent's amounts.
TEST_P(PeriodsTest, TheParentsEntriesMoveToTheChildWithinItsChart)
{
    auto& con = programConnection();
    const int parent = account("5121");
    const int child = account("5121.01");
    const int ifrsParent = scalar(QStringLiteral("select IdAccount from _C_AccountIFRS where Symbol = '5121'")).toInt();
    const int other = scalar(QStringLiteral("select IdAccount from _C_AccountIFRS where Symbol = '5311'")).toInt();
    ASSERT_NE(parent, ifrsParent);
    con.execute(QStringLiteral("update _C_AccountIFRS set IdParent = %1 where IdParent = %2").arg(parent).arg(ifrsParent));
    con.execute(QStringLiteral("update _C_AccountIFRS set IdAccount = %1 where IdAccount = %2").arg(parent).arg(ifrsParent));

    const QDate day(year() + 20, 3, 4);
    pv::test::addOpenFinancialYear(con, day.year());
    const int statutoryNote = note(day, "5121", "5311", "40");
    ledger::NoteHeader h;
    h.Data = day;
    h.State = 1;
    h.IdAccountSystem = 1;
    ledger::NoteLine l;
    l.IdDebitAccount = parent;
    l.IdCreditAccount = other;
    l.Value = *Money::parse(QStringLiteral("90"));
    const int ifrsNote = ledger::NoteWriter(con).Write(h, {l});

    const int period = 987654;
    con.execute(QStringLiteral(
        "insert into _C_Account_Balance_All (IdAccountSystem, IdAccountPeriod, IdAccount, IdValuta, IdPartener, "
        "InitialDebitBalance, FinalDebitBalance, InitialDebitBalanceValuta) values "
        "(0, %1, %2, 0, 0, 100, 100, 0), (0, %1, %2, 2, 7, 50, 50, 10), (0, %1, %3, 0, 0, 30, 30, 0), "
        "(1, %1, %2, 0, 0, 999, 999, 0)")
                    .arg(period)
                    .arg(parent)
                    .arg(child));
    con.execute(QStringLiteral("insert into _C_Account_Balance (IdAccountSystem, IdAccountPeriod, IdAccount, "
                               "InitialDebitBalance) values (0, %1, %2, 180), (1, %1, %2, 999)")
                    .arg(period)
                    .arg(parent));

    // The child hangs under the parent in the statutory chart only.
    db::Params wrong;
    wrong.set(QStringLiteral("@IdContFrom"), parent);
    wrong.set(QStringLiteral("@IdContTo"), child);
    wrong.set(QStringLiteral("@IdAccountSystem"), 1);
    EXPECT_THROW(con.callProcedure(QStringLiteral("_C_TransferCont"), wrong), db::DbError);

    db::Params p;
    p.set(QStringLiteral("@IdContFrom"), parent);
    p.set(QStringLiteral("@IdContTo"), child);
    con.callProcedure(QStringLiteral("_C_TransferCont"), p);

    const auto rows = [&](const QString& table, const QString& columns) {
        QStringList out;
        const auto rs = con.select(QStringLiteral("select IdAccountSystem, IdAccount, %1 from %2 where IdAccountPeriod = "
                                                  "%3 order by IdAccountSystem, IdAccount, %1")
                                       .arg(columns, table)
                                       .arg(period));
        for (const auto& r : rs.rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << QString::number(num(v), 'f', 0);
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    };
    const QString c = QString::number(child), pa = QString::number(parent);
    EXPECT_EQ(rows(QStringLiteral("_C_Account_Balance_All"),
                   QStringLiteral("IdValuta, IdPartener, InitialDebitBalance, FinalDebitBalance, "
                                  "InitialDebitBalanceValuta")),
              (QStringList{QStringLiteral("0 %1 0 0 130 130 0").arg(c), QStringLiteral("0 %1 2 7 50 50 10").arg(c),
                           QStringLiteral("1 %1 0 0 999 999 0").arg(pa)}));
    // The parent keeps the synthetic balance it had; the child counts its
    // own rows and the parent's, once.
    const auto accountRow = [&](int system, int id) {
        return num(scalar(QStringLiteral("select InitialDebitBalance from _C_Account_Balance where IdAccountSystem = %1 "
                                         "and IdAccount = %2 and IdAccountPeriod = %3")
                              .arg(system)
                              .arg(id)
                              .arg(period)));
    };
    EXPECT_DOUBLE_EQ(accountRow(0, parent), 180.0);
    EXPECT_DOUBLE_EQ(accountRow(0, child), 180.0);
    EXPECT_DOUBLE_EQ(accountRow(0, account("512")), 180.0);
    EXPECT_DOUBLE_EQ(accountRow(1, parent), 999.0) << "the IFRS chart is not touched";
    const auto debitOf = [&](int noteId) {
        return scalar(QStringLiteral("select IdDebitAccount from _C_AccountingNoteDetail where IdAccountingNote = %1")
                          .arg(noteId))
            .toInt();
    };
    EXPECT_EQ(debitOf(statutoryNote), child);
    EXPECT_EQ(debitOf(ifrsNote), parent) << "the IFRS note keeps its own 5121";
}

// The balance screens: a click on a column title of the account list sorts
// the accounts by it, Shift + the click searches the column; amounts that round to
// 0 are drawn grey, the others in the normal colour; a double click opens
// the account's partner rows drawn the same way.
TEST_P(PeriodsTest, TheBalanceScreensSearchByTitleAndGreyTheZeroAmounts)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = openFirstMonth();
    TFBOExercitiuFinanciar* bo = f->BOEF();
    const int y = year();
    bo->ShowBalances();
    ds::DataSet* accounts = bo->Solduri();
    ASSERT_TRUE(accounts->locate(QStringLiteral("IdAccount"), account("371")));
    ds::DataSet* rows = bo->SolduriPartener();
    rows->append();
    F(rows, "InitialDebitBalance")->setValue(5000);
    rows->post();
    bo->SaveBalanceRows();

    QStringList shown;
    QString partnerStyles;
    TFFBaseForm::SetTextQuestion([](const QString& caption, const QString& prompt, QString& value) {
        EXPECT_EQ(caption, QStringLiteral("Cautare dupa camp Cont|Cont"));
        EXPECT_EQ(prompt, QStringLiteral("Introduceti filtrarea"));
        value = QStringLiteral("531");
        return true;
    });
    const auto restore = qScopeGuard([] {
        TFFBaseForm::SetTextQuestion({});
        TFFExercitiuFinanciar::ShowDialogs = [](QDialog* d) { d->exec(); };
    });
    const auto symbol = [&] { return F(accounts, "Symbol")->asString(); };
    TFFExercitiuFinanciar::ShowDialogs = [&](QDialog* dialog) {
        shown << dialog->objectName();
        auto* grid = dialog->findChild<wdg::DBGrid*>(QStringLiteral("DBGrid1"));
        ASSERT_NE(grid, nullptr);
        if (dialog->objectName() == QLatin1String("FFSoldContPartener")) {
            // Partener, Valuta, initial debit lei, initial debit currency, ..
            for (int c : {2, 3, 4})
                partnerStyles += grid->cellStyle(0, c).foreground == QColor(Qt::gray) ? QLatin1Char('g')
                                                                                       : QLatin1Char('n');
            return;
        }
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Solduri si rulaje"));
        EXPECT_TRUE(grid->footerVisible()) << "the resource's footers";
        EXPECT_EQ(grid->columns().at(2)->footer(), wdg::FooterKind::Sum);
        ASSERT_TRUE(accounts->locate(QStringLiteral("IdAccount"), account("371")));
        const int row = accounts->recNo() - 1;
        EXPECT_FALSE(grid->cellStyle(row, 2).foreground.isValid()) << "5000 in the normal colour";
        EXPECT_EQ(grid->cellStyle(row, 3).foreground, QColor(Qt::gray)) << "a zero credit";
        EXPECT_FALSE(grid->cellStyle(row, 0).foreground.isValid()) << "the symbol is no amount";
        emit grid->doubleClicked(grid->model()->index(row, 0));

        // A plain click sorts the accounts by the column: the closing debit
        // amounts ascending put the 5000 of 371 (and its parents) last.
        emit grid->titleClicked(6, Qt::NoModifier);
        accounts->last();
        EXPECT_DOUBLE_EQ(num(F(accounts, "FinalDebitBalance")->value()), 5000.0);
        emit grid->titleClicked(0, Qt::NoModifier);
        accounts->first();
        const QString firstSymbol = symbol();
        accounts->next();
        EXPECT_LT(firstSymbol, symbol());
        emit grid->titleClicked(0, Qt::ShiftModifier);
        EXPECT_EQ(symbol(), QStringLiteral("531"));
    };
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::ClickAction(f, "acSolduri"));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("FFSoldCont"), QStringLiteral("FFSoldContPartener")}));
    EXPECT_EQ(partnerStyles, QStringLiteral("ngg"));
}

// In the open first month, moving over the accounts gives the partner rows
// the sides of the current account (an active account takes no credit, a
// passive one no debit); the lei totals of the partner rows count the
// amounts of an account with analytics as 0, the currency totals their own.
TEST_P(PeriodsTest, TheAccountListSetsTheSidesAndTheLeiTotalsCountEachAmountOnce)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = openFirstMonth();
    TFBOExercitiuFinanciar* bo = f->BOEF();
    const auto symbolWhere = [&](const char* condition) {
        return scalar(QStringLiteral("select min(Symbol) from _C_Account where %1").arg(QLatin1String(condition)))
            .toString();
    };
    const QString active = symbolWhere("cast(Type as integer) = 0 and HasAnalitics < 1");
    const QString passive = symbolWhere("cast(Type as integer) = 1 and HasAnalitics < 1");
    const QString withAnalytics = symbolWhere("HasAnalitics > 0");
    ASSERT_FALSE(active.isEmpty());
    ASSERT_FALSE(passive.isEmpty());
    ASSERT_FALSE(withAnalytics.isEmpty());
    // Rows written as the balance procedure would: 300 lei and 20 in a
    // currency on the account without analytics, 700 and 40 on the one with.
    const int period = programConnection()
                           .scalar(QStringLiteral("select IdAccountPeriod from _C_AccountPeriod where StartDate = :d"),
                                   db::params({{QStringLiteral("d"), QDateTime(QDate(year(), 1, 1), QTime())}}))
                           .toInt();
    ASSERT_NE(period, 0);
    for (const auto& [symbol, lei, currency] :
         {std::tuple{active, 300, 20}, std::tuple{withAnalytics, 700, 40}})
        programConnection().execute(
            QStringLiteral("insert into _C_Account_Balance_All (IdAccount, IdAccountPeriod, IdValuta, IdPartener, "
                           "IdAccountSystem, InitialDebitBalance, InitialCreditBalance, InitialDebitBalanceValuta, "
                           "InitialCreditBalanceValuta, DebitMovement, CreditMovement, FinalDebitBalance, "
                           "FinalCreditBalance, DebitMovementValuta, CreditMovementValuta, FinalDebitBalanceValuta, "
                           "FinalCreditBalanceValuta) values (:a, :p, 0, 0, 0, :l, 0, :c, 0, 0, 0, :l, 0, 0, 0, :c, 0)"),
            db::params({{QStringLiteral("a"), account(symbol.toLatin1().constData())}, {QStringLiteral("p"), period},
                        {QStringLiteral("l"), lei}, {QStringLiteral("c"), currency}}));
    bo->ShowBalances();
    ds::DataSet* accounts = bo->Solduri();
    ds::DataSet* rows = bo->SolduriPartener();
    const auto sides = [&](const QString& symbol) -> QString {
        EXPECT_TRUE(accounts->locate(QStringLiteral("Symbol"), symbol));
        return QString(QLatin1Char(F(rows, "InitialDebitBalance")->readOnly() ? 'r' : 'w'))
            + QLatin1Char(F(rows, "InitialCreditBalance")->readOnly() ? 'r' : 'w');
    };
    EXPECT_EQ(sides(active), QStringLiteral("wr"));
    EXPECT_EQ(sides(passive), QStringLiteral("rw"));
    EXPECT_EQ(sides(withAnalytics), QStringLiteral("rr"));
    EXPECT_EQ(sides(active), QStringLiteral("wr"));

    QStringList totals;
    const auto restore = qScopeGuard([] { TFFExercitiuFinanciar::ShowDialogs = [](QDialog* d) { d->exec(); }; });
    TFFExercitiuFinanciar::ShowDialogs = [&](QDialog* dialog) {
        auto* grid = dialog->findChild<wdg::DBGrid*>(QStringLiteral("DBGrid1"));
        ASSERT_NE(grid, nullptr);
        if (dialog->objectName() != QLatin1String("FFSoldContPartener")) {
            for (const QString& symbol : {active, withAnalytics}) {
                ASSERT_TRUE(accounts->locate(QStringLiteral("Symbol"), symbol));
                emit grid->doubleClicked(grid->model()->index(accounts->recNo() - 1, 0));
            }
            return;
        }
        // Initial debit in lei, in the currency; final debit in lei.
        totals << QStringLiteral("%1 %2 %3")
                      .arg(num(grid->footerValue(2)), 0, 'f', 0)
                      .arg(num(grid->footerValue(3)), 0, 'f', 0)
                      .arg(num(grid->footerValue(10)), 0, 'f', 0);
    };
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::ClickAction(f, "acSolduri"));
    EXPECT_EQ(totals, (QStringList{QStringLiteral("300 20 300"), QStringLiteral("0 40 0")}));
}

// "Cautare" finds the first account whose symbol begins with the text and
// hands every key on to the tree: an arrow moves to the next account in the
// tree, while a typed character only extends the search text.
TEST_P(PeriodsTest, TheSearchBoxPassesItsKeysToTheAccountTree)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = open();
    TFBOExercitiuFinanciar* bo = f->BOEF();
    addYear(bo, year());
    enter(f, year(), 1);
    const auto restore = qScopeGuard([] { TFFExercitiuFinanciar::ShowDialogs = [](QDialog* d) { d->exec(); }; });
    bool shown = false;
    TFFExercitiuFinanciar::ShowDialogs = [&](QDialog* dialog) {
        auto* screen = qobject_cast<TFFSoldCont*>(dialog);
        ASSERT_NE(screen, nullptr);
        shown = true;
        ds::DataSet* accounts = screen->Accounts();
        wdg::TDTClientTree* tree = screen->Tree();
        const auto press = [&](int key, const QString& text) {
            QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
            QCoreApplication::sendEvent(screen->edCautare(), &e);
        };
        const auto symbol = [&] { return F(accounts, "Symbol")->asString(); };
        screen->edCautare()->setFocus();
        press(Qt::Key_3, QStringLiteral("3"));
        press(Qt::Key_7, QStringLiteral("7"));
        EXPECT_EQ(screen->edCautare()->text(), QStringLiteral("37"));
        EXPECT_TRUE(symbol().startsWith(QStringLiteral("37"))) << symbol().toStdString();
        press(Qt::Key_1, QStringLiteral("1"));
        EXPECT_EQ(symbol(), QStringLiteral("371"));
        QTreeWidgetItem* node = tree->currentItem();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(tree->NodeKey(node), F(accounts, "IdAccount")->asString());
        QTreeWidgetItem* below = tree->itemBelow(node);
        ASSERT_NE(below, nullptr);
        press(Qt::Key_Down, QString());
        EXPECT_EQ(tree->currentItem(), below) << "the arrow moves in the tree";
        EXPECT_EQ(F(accounts, "IdAccount")->asString(), tree->NodeKey(below)) << "and the list follows it";
        EXPECT_EQ(screen->edCautare()->text(), QStringLiteral("371"));
    };
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::ClickAction(f, "acSolduri"));
    EXPECT_TRUE(shown);
}

// The partner rows keep their order on a title click (the rows are not
// sorted there): only Shift with the click searches, here on the partner's
// name shown through its lookup.
TEST_P(PeriodsTest, ThePartnerRowsKeepTheirOrderAndSearchByTitle)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = openFirstMonth();
    TFBOExercitiuFinanciar* bo = f->BOEF();
    const int y = year();
    const db::ResultSet partners = programConnection().select(
        QStringLiteral("select IdFirma, Nume from _Firma where IdFirma > 0 and Nume is not null and Nume <> '' "
                       "order by Nume"));
    ASSERT_GE(partners.rows.size(), 2u);
    const int first = partners.rows.front()[0].toInt();
    const int last = partners.rows.back()[0].toInt();
    const QString lastName = partners.rows.back()[1].toString();
    ASSERT_NE(partners.rows.front()[1].toString().left(4).toUpper(), lastName.left(4).toUpper());
    bo->ShowBalances();
    ASSERT_TRUE(bo->Solduri()->locate(QStringLiteral("IdAccount"), account("371")));
    ds::DataSet* rows = bo->SolduriPartener();
    // Listed as entered: sorting by the partner's name or by the amount
    // would change the order.
    for (const auto& [partner, amount] : {std::pair{last, 900}, std::pair{first, 100}}) {
        rows->append();
        F(rows, "IdPartener")->setValue(partner);
        F(rows, "InitialDebitBalance")->setValue(amount);
        rows->post();
    }

    TFFBaseForm::SetTextQuestion([&](const QString& caption, const QString&, QString& value) {
        EXPECT_EQ(caption, QStringLiteral("Cautare dupa camp Partener"));
        value = lastName.left(4).toLower();
        return true;
    });
    const auto restore = qScopeGuard([] {
        TFFBaseForm::SetTextQuestion({});
        TFFExercitiuFinanciar::ShowDialogs = [](QDialog* d) { d->exec(); };
    });
    QList<QList<int>> orders;
    int found = 0;
    TFFExercitiuFinanciar::ShowDialogs = [&](QDialog* dialog) {
        auto* grid = dialog->findChild<wdg::DBGrid*>(QStringLiteral("DBGrid1"));
        ASSERT_NE(grid, nullptr);
        if (dialog->objectName() == QLatin1String("FFSoldContPartener")) {
            for (int c : {0, 2}) {
                emit grid->titleClicked(c, Qt::NoModifier);
                QList<int> order;
                for (rows->first(); !rows->eof(); rows->next())
                    order << F(rows, "IdPartener")->asInteger();
                orders << order;
            }
            rows->first();
            emit grid->titleClicked(0, Qt::ShiftModifier);
            found = F(rows, "IdPartener")->asInteger();
            return;
        }
        ds::DataSet* accounts = bo->Solduri();
        ASSERT_TRUE(accounts->locate(QStringLiteral("IdAccount"), account("371")));
        emit grid->doubleClicked(grid->model()->index(accounts->recNo() - 1, 0));
    };
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::ClickAction(f, "acSolduri"));
    EXPECT_EQ(orders, (QList<QList<int>>{{last, first}, {last, first}}));
    EXPECT_EQ(found, last);
}

// The partner screen saves each row as its navigator posts or deletes it:
// the account list shows the amounts at once, on the same account. A row
// the database refuses stays in the list with the message until it is
// mended; what is still refused when the screen closes is dropped.
TEST_P(PeriodsTest, ThePartnerRowsAreSavedAsTheyArePostedOrDeleted)
{
    QStringList messages;
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    // The navigator reports a refused post through the data controls.
    wdg::DataAwareControl::setErrorHandler([&](QWidget*, const QString& m) { messages << m; });
    const auto restoreHandler = qScopeGuard([] { wdg::DataAwareControl::setErrorHandler({}); });
    auto* f = openFirstMonth();
    TFBOExercitiuFinanciar* bo = f->BOEF();
    const int y = year();
    ds::DataSet* accounts = bo->Solduri();
    ds::DataSet* rows = bo->SolduriPartener();
    const auto saved = [&] {
        return scalar(QStringLiteral("select count(*) from _C_Account_Balance_All where IdAccount = %1 and "
                                     "IdAccountPeriod = %2")
                          .arg(account("371"))
                          .arg(monthId(y, 1)))
            .toInt();
    };
    const auto restore = qScopeGuard([] { TFFExercitiuFinanciar::ShowDialogs = [](QDialog* d) { d->exec(); }; });
    int pendingAtClose = -1;
    TFFExercitiuFinanciar::ShowDialogs = [&](QDialog* dialog) {
        auto* grid = dialog->findChild<wdg::DBGrid*>(QStringLiteral("DBGrid1"));
        ASSERT_NE(grid, nullptr);
        if (auto* partner = qobject_cast<TFFSoldContPartener*>(dialog)) {
            wdg::DBNavigator* nav = partner->DBNavigator1();
            ASSERT_NE(nav, nullptr);
            EXPECT_EQ(nav->visibleButtons(), wdg::DBNavigator::Insert | wdg::DBNavigator::Delete
                                                 | wdg::DBNavigator::Post | wdg::DBNavigator::Cancel);
            nav->confirmDeleteHook = [](QWidget*) { return true; };
            ASSERT_TRUE(nav->click(wdg::DBNavigator::Insert));
            F(rows, "InitialDebitBalance")->setValue(5000);
            ASSERT_TRUE(nav->click(wdg::DBNavigator::Post));
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(saved(), 1) << "saved on the post, before OK";
            EXPECT_EQ(rows->changeCount(), 0);
            EXPECT_EQ(F(accounts, "IdAccount")->asInteger(), account("371")) << "back on the same account";
            EXPECT_DOUBLE_EQ(num(F(accounts, "InitialDebitBalance")->value()), 5000.0) << "the list re-read";

            // Refused: the row stays as posted, with the message.
            ASSERT_TRUE(nav->click(wdg::DBNavigator::Insert));
            F(rows, "IdPartener")->setValue(scalar(QStringLiteral("select min(IdFirma) from _Firma where IdFirma > 0")));
            F(rows, "InitialDebitBalance")->setValue(-10);
            nav->click(wdg::DBNavigator::Post);
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].contains(QStringLiteral("Soldurile initiale nu pot fi negative!"))) << messages[0].toStdString();
            EXPECT_EQ(rows->recordCount(), 2);
            EXPECT_DOUBLE_EQ(num(F(rows, "InitialDebitBalance")->value()), -10.0);
            EXPECT_EQ(saved(), 1);
            // Mended and posted again: saved.
            rows->edit();
            F(rows, "InitialDebitBalance")->setValue(300);
            ASSERT_TRUE(nav->click(wdg::DBNavigator::Post));
            EXPECT_EQ(messages.size(), 1);
            EXPECT_EQ(saved(), 2);
            EXPECT_DOUBLE_EQ(num(F(accounts, "InitialDebitBalance")->value()), 5300.0);

            // Deleted through the navigator: gone from the database at once.
            ASSERT_TRUE(nav->click(wdg::DBNavigator::Delete));
            EXPECT_EQ(saved(), 1);
            EXPECT_DOUBLE_EQ(num(F(accounts, "InitialDebitBalance")->value()), 5000.0);

            // A refused row pending, a deletion refused with it: the deleted
            // row comes back as the database keeps it.
            const auto refuse = [&] {
                ASSERT_TRUE(nav->click(wdg::DBNavigator::Insert));
                F(rows, "IdValuta")->setValue(2);
                F(rows, "InitialDebitBalance")->setValue(-1);
                nav->click(wdg::DBNavigator::Post);
            };
            refuse();
            EXPECT_EQ(messages.size(), 2);
            ASSERT_TRUE(rows->locate(QStringLiteral("IdValuta"), 0));
            ASSERT_TRUE(nav->click(wdg::DBNavigator::Delete));
            EXPECT_EQ(messages.size(), 3);
            EXPECT_EQ(saved(), 1);
            ASSERT_EQ(rows->recordCount(), 1);
            EXPECT_DOUBLE_EQ(num(F(rows, "InitialDebitBalance")->value()), 5000.0);

            // Refused again and left so: the screen closes on it.
            refuse();
            EXPECT_EQ(messages.size(), 4);
            pendingAtClose = rows->changeCount();
            partner->btnOK()->click();
            return;
        }
        ASSERT_TRUE(accounts->locate(QStringLiteral("IdAccount"), account("371")));
        emit grid->doubleClicked(grid->model()->index(accounts->recNo() - 1, 0));
    };
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::ClickAction(f, "acSolduri"));
    EXPECT_GT(pendingAtClose, 0);
    EXPECT_EQ(rows->changeCount(), 0) << "the refused row is dropped when the screen closes";
    EXPECT_FALSE(bo->HasChanges());
    EXPECT_EQ(saved(), 1);
    EXPECT_EQ(balance("371", y, 1), "5000.00 0.00 0.00 0.00 5000.00 0.00");
}

// The month's dialogs are screens laid out by their resources: "Stare
// perioada" shows the month it is opened on (made once, shown again for
// another month), the close-action dialog takes its columns from its
// resource and ticks the dataset's rows, the balance list sums its amounts.
TEST_P(PeriodsTest, TheMonthsDialogsShowTheMonthThroughTheirResources)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = openFirstMonth();
    TFBOExercitiuFinanciar* bo = f->BOEF();
    bo->OpenOperational();

    struct Shown {
        QString name, caption, checked;
        bool operationalClosed;
    };
    QList<Shown> shown;
    const auto restore = qScopeGuard([] { TFFExercitiuFinanciar::ShowDialogs = [](QDialog* d) { d->exec(); }; });
    TFFExercitiuFinanciar::ShowDialogs = [&](QDialog* dialog) {
        auto* state = qobject_cast<TFFExercitiuModificare*>(dialog);
        ASSERT_NE(state, nullptr);
        QString checked;
        for (int i = 0; i < 3; ++i)
            if (state->Item(i)->isChecked())
                checked += state->Item(i)->text();
        shown.append({dialog->objectName(), dialog->windowTitle(), checked,
                      state->cbInchisaOperational()->isChecked()});
    };
    f->ModifyDetail();
    month_(bo, 2);
    f->ModifyDetail();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].name, QStringLiteral("FFExercitiuModificare"));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Stare perioada"));
    EXPECT_EQ(shown[0].checked, QStringLiteral("Deschisa"));
    EXPECT_FALSE(shown[0].operationalClosed);
    EXPECT_EQ(shown[1].checked, QStringLiteral("Inactiva"));
    EXPECT_TRUE(shown[1].operationalClosed);
    EXPECT_EQ(f->findChildren<TFFExercitiuModificare*>().size(), 1) << "made once";

    // The close-action dialog: the resource's columns over the month's
    // actions; a tick in the grid is the row's Executed.
    month_(bo, 1);
    bo->RefreshCloseActions();
    TFFExercitiuFinClose* close = f->CloseDialog();
    close->SetActions(bo->CloseAction());
    EXPECT_EQ(close->windowTitle(), QStringLiteral("Actiuni inchidere luna"));
    QStringList titles;
    for (int c = 0; c < close->DBGrid1()->columns().count(); ++c)
        titles << close->DBGrid1()->columns().at(c)->title();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("De rulat"), QStringLiteral("Ordine executie"),
                                   QStringLiteral("Actiune"), QStringLiteral("A fost executat")}));
    ASSERT_FALSE(bo->CloseAction()->isEmpty()) << "the demo's action";
    EXPECT_TRUE(close->DBGrid1()->columns().at(0)->checkBox());
    EXPECT_TRUE(close->DBGrid1()->columns().at(3)->readOnly());
}

// Months left open in the middle of the year: their balances, and those of
// the months after, follow what changed since they were computed (a note
// posted, a note removed, an opening amount changed) when they are next
// read; a month read again without a change is not recomputed.
TEST_P(PeriodsTest, OpenMonthsFollowTheirNotesWhenRead)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = openFirstMonth(4);
    TFBOExercitiuFinanciar* bo = f->BOEF();
    const int y = year();
    bo->ShowBalances();
    ASSERT_TRUE(bo->Solduri()->locate(QStringLiteral("IdAccount"), account("371")));
    ds::DataSet* rows = bo->SolduriPartener();
    rows->append();
    F(rows, "InitialDebitBalance")->setValue(5000);
    rows->post();
    bo->SaveBalanceRows();

    auto& con = programConnection();
    const auto read = [&](int month) {
        month_(bo, month);
        bo->ShowBalances();
        return balance("371", y, month);
    };
    const auto stale = [&](int month) {
        return ledger::MonthBalancesStale(con, monthId(y, month), ledger::BalanceChart::Statutory);
    };
    EXPECT_TRUE(stale(3)) << "January's opening amounts reach March";
    EXPECT_EQ(read(3), "5000.00 0.00 0.00 0.00 5000.00 0.00");
    EXPECT_FALSE(stale(3));
    EXPECT_TRUE(stale(4)) << "April is not read yet";

    // A note posted in January: February and March follow when read.
    note(QDate(y, 1, 10), "371", "401.00001", "1000");
    EXPECT_TRUE(stale(1));
    EXPECT_EQ(read(3), "6000.00 0.00 0.00 0.00 6000.00 0.00");
    EXPECT_EQ(balance("371", y, 2), "6000.00 0.00 0.00 0.00 6000.00 0.00") << "the months on the way";
    EXPECT_EQ(balance("371", y, 1), "5000.00 0.00 1000.00 0.00 6000.00 0.00");

    // A note of February removed as the removers of posted notes do.
    const int feb = note(QDate(y, 2, 3), "371", "401.00001", "250");
    EXPECT_EQ(read(2), "6000.00 0.00 250.00 0.00 6250.00 0.00");
    EXPECT_TRUE(stale(3));
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), -1);
    p.set(QStringLiteral("@IdAccountingNote"), feb);
    con.callProcedure(QStringLiteral("_C_Delete_AccountingNote"), p);
    con.execute(QStringLiteral("delete from _C_AccountingNote_All where IdSpatiu = -1 and IdAccountingNote = %1").arg(feb));
    EXPECT_EQ(read(4), "6000.00 0.00 0.00 0.00 6000.00 0.00");
    EXPECT_EQ(balance("371", y, 2), "6000.00 0.00 0.00 0.00 6000.00 0.00");

    // The opening amount changed in January reaches April.
    month_(bo, 1);
    bo->ShowBalances();
    ASSERT_TRUE(bo->Solduri()->locate(QStringLiteral("IdAccount"), account("371")));
    rows->setFilter(QStringLiteral("IdAccount = %1").arg(account("371")));
    rows->setFiltered(true);
    ASSERT_EQ(rows->recordCount(), 1);
    rows->edit();
    F(rows, "InitialDebitBalance")->setValue(4000);
    rows->post();
    bo->SaveBalanceRows();
    rows->setFiltered(false);
    EXPECT_EQ(read(4), "5000.00 0.00 0.00 0.00 5000.00 0.00");

    // A save of the screen recomputes the first month; its closing amounts
    // are the same, so the months after it stay as they are.
    EXPECT_FALSE(stale(4));
    month_(bo, 3);
    bo->CloseOperational();
    EXPECT_FALSE(stale(2));
    EXPECT_FALSE(stale(4));

    // Nothing changed: reading again recomputes nothing.
    con.execute(QStringLiteral("update _C_Account_Balance set InitialDebitBalance = 1 where IdAccountPeriod = %1 and "
                               "IdAccountSystem = 0 and IdAccount = %2")
                    .arg(monthId(y, 4))
                    .arg(account("371")));
    EXPECT_EQ(read(4), "1.00 0.00 0.00 0.00 5000.00 0.00");
}

// "Documente" lists the rows of every registered source of the month: the
// notes and the documents, and a source a later subsystem registers (here
// the user documents) once it is registered and no longer once it is gone.
TEST_P(PeriodsTest, TheMonthsDocumentsComeFromEveryRegisteredSource)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = openFirstMonth();
    TFBOExercitiuFinanciar* bo = f->BOEF();
    const int y = year();
    month_(bo, 2);
    bo->OpenPeriod();
    month_(bo, 1);
    auto& con = programConnection();
    note(QDate(y, 1, 10), "371", "401.00001", "100");
    note(QDate(y, 2, 10), "371", "401.00001", "100");
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsConfirmat, IdTipTran, "
                               "NumarDocument, Numar) values (1, 778001, :d, 1, 1, 'FA-7', 'FA-7')"),
                db::params({{QStringLiteral("d"), QDateTime(QDate(y, 1, 12), QTime(0, 0))}}));
    con.execute(QStringLiteral("insert into _C_Document (IdDocumentC, Data, Numar, IsAnulat, IsConfirmat) "
                               "values (778002, :d, 'UD-3', 1, 0)"),
                db::params({{QStringLiteral("d"), QDateTime(QDate(y, 1, 15), QTime(0, 0))}}));
    EXPECT_EQ(ledger::PeriodDocumentSources().mid(0, 2),
              (QStringList{QStringLiteral("Note contabile"), QStringLiteral("Documente")}));

    const auto listed = [&] {
        bo->OpenPeriodDocuments();
        ds::DataSet* d = bo->PeriodDocuments();
        QStringList out;
        for (d->first(); !d->eof(); d->next())
            out << QStringLiteral("%1 %2 %3/%4")
                       .arg(F(d, "Tip")->asString(), F(d, "NumarDocument")->asString())
                       .arg(F(d, "IsAnulat")->asInteger())
                       .arg(F(d, "IsConfirmat")->asInteger());
        return out;
    };
    const QStringList before = listed();
    ASSERT_EQ(before.size(), 2) << before.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(before[0].startsWith(QStringLiteral("Nota contabila "))) << "January's note only";
    EXPECT_EQ(before[1], QStringLiteral("Document FA-7 0/1"));

    const auto unregister = qScopeGuard([] { ledger::UnregisterPeriodDocumentSource(QStringLiteral("Documente test")); });
    ledger::RegisterPeriodDocumentSource(
        QStringLiteral("Documente test"),
        QStringLiteral("select 'Document utilizator' as Tip, '' as TipTran, C.Data as DataDocument, C.IsAnulat, "
                       "C.IsConfirmat, C.Numar as DocumentNumber, null as IdAccountingNote, C.Numar as NumarDocument "
                       "from _C_Document C where C.Data >= :Day and C.Data < :NextDay"));
    const QStringList with = listed();
    ASSERT_EQ(with.size(), 3);
    EXPECT_EQ(with[2], QStringLiteral("Document utilizator UD-3 1/0")) << "in the order of the dates";
    ledger::UnregisterPeriodDocumentSource(QStringLiteral("Documente test"));
    EXPECT_EQ(listed(), before);
}

// A year walked through: opening amounts, notes in three months, two months
// closed, a note in a closed month refused, a reopening, the balances equal
// to the sums of the notes, and the next year opening from the closing
// amounts of December.
TEST_P(PeriodsTest, AYearWalkedThrough)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = openFirstMonth(12);
    TFBOExercitiuFinanciar* bo = f->BOEF();
    const int y = year();

    // Opening amounts of the first month: 371 (active) takes a debit only.
    bo->ShowBalances();
    ds::DataSet* accounts = bo->Solduri();
    ASSERT_TRUE(accounts->locate(QStringLiteral("IdAccount"), account("371")));
    EXPECT_TRUE(F(accounts, "InitialDebitBalance")->isNull()) << "no balance row yet: empty amounts";
    EXPECT_EQ(F(accounts, "IdAccountPeriod")->asInteger(), monthId(y, 1));
    ds::DataSet* rows = bo->SolduriPartener();
    rows->append();
    EXPECT_TRUE(F(rows, "InitialCreditBalance")->readOnly());
    EXPECT_FALSE(F(rows, "InitialDebitBalance")->readOnly());
    F(rows, "InitialDebitBalance")->setValue(5000);
    F(rows, "IdValuta")->setValue(2);
    EXPECT_EQ(F(rows, "Valuta")->asString(), QStringLiteral("EUR")) << "the row's currency by name";
    EXPECT_FALSE(F(rows, "InitialDebitBalanceValuta")->readOnly());
    F(rows, "InitialDebitBalanceValuta")->setValue(1000);
    // Back to no currency: the currency amounts go to 0 and stay shut.
    F(rows, "IdValuta")->setValue(0);
    EXPECT_EQ(F(rows, "InitialDebitBalanceValuta")->asFloat(), 0.0);
    EXPECT_TRUE(F(rows, "InitialDebitBalanceValuta")->readOnly());
    rows->post();
    bo->SaveBalanceRows();
    ASSERT_TRUE(accounts->locate(QStringLiteral("IdAccount"), account("1012")));
    rows->append();
    EXPECT_TRUE(F(rows, "InitialDebitBalance")->readOnly()) << "a passive account takes a credit only";
    F(rows, "InitialCreditBalance")->setValue(5000);
    rows->post();
    bo->SaveBalanceRows();
    EXPECT_EQ(balance("371", y, 1), "5000.00 0.00 0.00 0.00 5000.00 0.00");
    // The read-only marks of one account do not stay on the next.
    ASSERT_TRUE(accounts->locate(QStringLiteral("IdAccount"), account("5311")));
    rows->append();
    EXPECT_FALSE(F(rows, "InitialDebitBalance")->readOnly());
    rows->cancel();
    // Any other month carries its opening amounts from the month before:
    // nothing is entered there, whatever the first month allowed.
    month_(bo, 2);
    bo->ShowBalances();
    EXPECT_THROW(rows->append(), EQivException);
    month_(bo, 1);

    note(QDate(y, 1, 10), "371", "401.00001", "1000");
    note(QDate(y, 2, 5), "401.00001", "5311", "600");
    note(QDate(y, 3, 20), "411.00001", "707", "2000");
    note(QDate(y, 3, 21), "607", "371", "800");

    closeMonth(bo);
    month_(bo, 2);
    closeMonth(bo);
    EXPECT_EQ(state(y, 1), 0);
    EXPECT_EQ(state(y, 2), 0);

    // Notes and documents dated in a closed month are refused.
    EXPECT_THROW(note(QDate(y, 2, 6), "371", "401.00001", "1"), db::DbError);
    EXPECT_THROW(FBODictionary()->CheckPeriodOpen(QDateTime(QDate(y, 2, 6), QTime(9, 0))), EQivException);
    EXPECT_NO_THROW(FBODictionary()->CheckPeriodOpen(QDateTime(QDate(y, 3, 6), QTime(9, 0))));

    EXPECT_EQ(balance("371", y, 1), "5000.00 0.00 1000.00 0.00 6000.00 0.00");
    EXPECT_EQ(balance("401", y, 1), "0.00 0.00 0.00 1000.00 0.00 1000.00") << "the synthetic account";
    EXPECT_EQ(balance("401.00001", y, 2), "0.00 1000.00 600.00 0.00 0.00 400.00");
    EXPECT_EQ(balance("5311", y, 2), "0.00 0.00 0.00 600.00 0.00 600.00");

    // January cannot reopen while February is closed; February can, and
    // takes notes again.
    month_(bo, 1);
    EXPECT_THROW(bo->OpenPeriod(), std::exception);
    EXPECT_EQ(state(y, 1), 0);
    month_(bo, 2);
    bo->OpenPeriod();
    EXPECT_EQ(state(y, 2), 1);
    note(QDate(y, 2, 6), "371", "401.00001", "100");
    closeMonth(bo);

    // March to December closed, March with the closing of income and
    // expenses (the demo's close action).
    const int incomeAction = scalar(QStringLiteral("select IdCloseAction from _C_AccountPeriodCloseAction where "
                                                   "ActionProcedure = '_C_Close_InchidereVenituriCheltuieli'"))
                                 .toInt();
    for (int m = 3; m <= 12; ++m) {
        month_(bo, m);
        closeMonth(bo, m == 3 ? QList<int>{incomeAction} : QList<int>{});
    }
    month_(bo, 2);
    bo->OpenPeriodDocuments();
    EXPECT_EQ(bo->PeriodDocuments()->recordCount(), 2) << "February's two notes";
    month_(bo, 3);
    bo->OpenCloseNotes();
    EXPECT_EQ(bo->CloseNotes()->recordCount(), 1);
    EXPECT_EQ(balance("121", y, 3), "0.00 0.00 800.00 2000.00 0.00 1200.00");
    EXPECT_EQ(balance("707", y, 3), "0.00 0.00 2000.00 2000.00 0.00 0.00");

    // Every account's movements of the year equal the sums of its notes, and
    // the trial balance of each month is even.
    const auto sums = programConnection().select(
        QStringLiteral("select A.Symbol, sum(X.D), sum(X.C) from (select L.IdDebitAccount as IdAccount, L.DebitValue "
                       "as D, 0 as C from _C_AccountingNoteDetail L inner join _C_AccountingNote_All N on N.IdSpatiu = "
                       "L.IdSpatiu and N.IdAccountingNote = L.IdAccountingNote where N.Data >= :From and N.Data < :To "
                       "union all select L.IdCreditAccount, 0, L.CreditValue from _C_AccountingNoteDetail L inner join "
                       "_C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and N.IdAccountingNote = L.IdAccountingNote "
                       "where N.Data >= :From and N.Data < :To) X inner join _C_Account A on A.IdAccount = X.IdAccount "
                       "group by A.Symbol order by A.Symbol"),
        db::params({{QStringLiteral("From"), QDateTime(QDate(y, 1, 1), QTime(0, 0))},
                    {QStringLiteral("To"), QDateTime(QDate(y + 1, 1, 1), QTime(0, 0))}}));
    ASSERT_FALSE(sums.isEmpty());
    for (const auto& r : sums.rows) {
        const auto moved = programConnection().select(
            QStringLiteral("select sum(B.DebitMovement), sum(B.CreditMovement) from _C_Account_Balance B inner join "
                           "_C_AccountPeriod P on P.IdAccountPeriod = B.IdAccountPeriod inner join _C_Account A on "
                           "A.IdAccount = B.IdAccount where B.IdAccountSystem = 0 and A.Symbol = :S and P.StartDate >= "
                           ":From and P.StartDate < :To"),
            db::params({{QStringLiteral("S"), r[0]}, {QStringLiteral("From"), QDateTime(QDate(y, 1, 1), QTime(0, 0))},
                        {QStringLiteral("To"), QDateTime(QDate(y + 1, 1, 1), QTime(0, 0))}}));
        EXPECT_DOUBLE_EQ(num(moved.rows[0][0]), num(r[1])) << r[0].toString().toStdString();
        EXPECT_DOUBLE_EQ(num(moved.rows[0][1]), num(r[2])) << r[0].toString().toStdString();
    }
    for (int m = 1; m <= 12; ++m) {
        const auto even = programConnection().select(
            QStringLiteral("select sum(FinalDebitBalance) - sum(FinalCreditBalance), sum(DebitMovement) - "
                           "sum(CreditMovement) from _C_Account_Balance_All where IdAccountSystem = 0 and "
                           "IdAccountPeriod = :P"),
            db::params({{QStringLiteral("P"), monthId(y, m)}}));
        EXPECT_NEAR(num(even.rows[0][0]), 0.0, 0.00001) << "month " << m;
        EXPECT_NEAR(num(even.rows[0][1]), 0.0, 0.00001) << "month " << m;
    }

    // The next year opens from December's closing amounts, row by row.
    f->BackToList();
    addYear(bo, y + 1);
    enter(f, y + 1, 1);
    bo->OpenPeriod();
    const QString rowsOf = QStringLiteral(
        "select IdAccount, IdPartener, IdValuta, %1 as D, %2 as C from _C_Account_Balance_All where IdAccountSystem = 0 "
        "and IdAccountPeriod = %3 and (%1 <> 0 or %2 <> 0) order by IdAccount, IdPartener, IdValuta");
    const auto closing = programConnection().select(
        rowsOf.arg(QStringLiteral("FinalDebitBalance"), QStringLiteral("FinalCreditBalance")).arg(monthId(y, 12)));
    const auto opening = programConnection().select(
        rowsOf.arg(QStringLiteral("InitialDebitBalance"), QStringLiteral("InitialCreditBalance")).arg(monthId(y + 1, 1)));
    ASSERT_EQ(opening.rowCount(), closing.rowCount());
    ASSERT_GT(opening.rowCount(), 3);
    for (int i = 0; i < opening.rowCount(); ++i)
        for (int c = 0; c < 5; ++c)
            EXPECT_DOUBLE_EQ(num(opening.rows[i][c]), num(closing.rows[i][c]));
    EXPECT_EQ(balance("371", y + 1, 1), "5300.00 0.00 0.00 0.00 5300.00 0.00");
}

// A closed month is protected by the database: each way of changing a
// posted note of it is refused and leaves the note as it was, and reading
// the balances never recomputes the closed month.
TEST_P(PeriodsTest, EveryChangeOfAClosedMonthIsRefused)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = openFirstMonth(2);
    TFBOExercitiuFinanciar* bo = f->BOEF();
    const int y = year();
    auto& con = programConnection();
    const int jan = note(QDate(y, 1, 10), "371", "401.00001", "1000.25");
    // A note of a document, as the posting of documents leaves it.
    const int docNote = note(QDate(y, 1, 11), "371", "401.00001", "10");
    const QVariant idDoc = scalar(QStringLiteral("select IdDoc from _C_AccountingNote_All where IdAccountingNote = %1").arg(docNote));
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdDoc, IdSpatiu, IdDocument) values (987650, %1, -1, 987650)")
                    .arg(idDoc.toInt()));
    // A draft left in the month, and entries on a parent account.
    ledger::NoteHeader draftHead;
    draftHead.Data = QDate(y, 1, 12);
    ledger::NoteLine draftLine;
    draftLine.IdDebitAccount = account("607");
    draftLine.IdCreditAccount = account("401.00001");
    draftLine.Value = Money::fromInt(3);
    const int draft = ledger::NoteWriter(con).Write(draftHead, {draftLine});
    const int bank = note(QDate(y, 1, 13), "5121", "5311", "40");
    closeMonth(bo);
    ASSERT_EQ(state(y, 1), 0);
    const std::string closed = balance("371", y, 1);
    EXPECT_EQ(closed, "0.00 0.00 1010.25 0.00 1010.25 0.00");

    const auto lineCount = [&] {
        return scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetail where IdAccountingNote in (%1, %2)")
                          .arg(jan)
                          .arg(docNote))
            .toInt();
    };
    const auto key = [&](int n) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), -1);
        p.set(QStringLiteral("@IdAccountingNote"), n);
        return p;
    };
    ledger::NoteLine extra;
    extra.IdDebitAccount = account("371");
    extra.IdCreditAccount = account("401.00001");
    extra.Value = Money::fromInt(5);
    const struct {
        const char* path;
        std::function<void()> change;
    } refused[] = {
        {"deleting the note", [&] { db::Params p = key(jan); con.callProcedure(QStringLiteral("_C_Delete_AccountingNote"), p); }},
        {"saving the note from the notes screen (its old date)",
         [&] { db::Params p = key(jan); con.callProcedure(QStringLiteral("_C_MarkNoteBalances"), p); }},
        {"appending lines", [&] { ledger::NoteWriter(con).AppendLines(-1, jan, {extra}); }},
        {"un-posting the document", [&] { ledger::removeDocumentNotes(con, -1, 987650); }},
        {"writing a note into the month", [&] { note(QDate(y, 1, 20), "371", "401.00001", "1"); }},
        {"validating the month's drafts",
         [&] {
             db::Params p;
             p.set(QStringLiteral("@StartDate"), QDateTime(QDate(y, 1, 1), QTime(0, 0)));
             p.set(QStringLiteral("@EndDate"), QDateTime(QDate(y, 1, 31), QTime(0, 0)));
             con.callProcedure(QStringLiteral("_C_ValideazaNotePerioada"), p);
         }},
        {"taking over the parent's entries",
         [&] {
             db::Params p;
             p.set(QStringLiteral("@IdContFrom"), account("5121"));
             p.set(QStringLiteral("@IdContTo"), account("5121.01"));
             con.callProcedure(QStringLiteral("_C_TransferCont"), p);
         }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path);
        con.beginTrans();
        EXPECT_THROW(c.change(), db::DbError);
        con.rollbackTrans();
        EXPECT_EQ(lineCount(), 2);
    }
    // Outside a transaction of the caller's too.
    {
        db::Params p;
        p.set(QStringLiteral("@StartDate"), QDateTime(QDate(y, 1, 1), QTime(0, 0)));
        p.set(QStringLiteral("@EndDate"), QDateTime(QDate(y, 1, 31), QTime(0, 0)));
        try {
            con.callProcedure(QStringLiteral("_C_ValideazaNotePerioada"), p);
            ADD_FAILURE() << "validated";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Perioada financiara este inchisa! Notele contabile nu se pot valida."));
        }
    }
    EXPECT_EQ(scalar(QStringLiteral("select State from _C_AccountingNote_All where IdAccountingNote = %1").arg(draft)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select IdDebitAccount from _C_AccountingNoteDetail where IdAccountingNote = %1")
                         .arg(bank))
                  .toInt(),
              account("5121"));
    EXPECT_EQ(balance("5121", y, 1), "0.00 0.00 40.00 0.00 40.00 0.00");
    // Un-posting the run that posted the document: refused with the reason,
    // the run stays posted.
    con.execute(QStringLiteral("insert into _C_ContareDoc (IdContare, Result) values (987650, 'Contat')"));
    con.execute(QStringLiteral("insert into _C_ElemContareDoc (IdContare, IdDocXDoc) values (987650, 987650)"));
    db::Params run;
    run.set(QStringLiteral("@IdContare"), 987650);
    run.set(QStringLiteral("@Mesaj"), QVariant());
    con.callProcedure(QStringLiteral("_C_DeConteazaPrimare"), run);
    EXPECT_TRUE(run.value(QStringLiteral("@Mesaj")).toString().contains(QStringLiteral("inchisa")))
        << run.value(QStringLiteral("@Mesaj")).toString().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select Result from _C_ContareDoc where IdContare = 987650")).toString(),
              QStringLiteral("Contat"));
    EXPECT_EQ(lineCount(), 2);

    // A note saved into the closed month by the notes screen: the mark after
    // its statements refuses it.
    const int feb = note(QDate(y, 2, 3), "371", "401.00001", "7");
    con.beginTrans();
    con.execute(QStringLiteral("update _C_AccountingNote_All set Data = :D where IdAccountingNote = %1").arg(feb),
                db::params({{QStringLiteral("D"), QDateTime(QDate(y, 1, 31), QTime(0, 0))}}));
    db::Params moved = key(feb);
    EXPECT_THROW(con.callProcedure(QStringLiteral("_C_MarkNoteBalances"), moved), db::DbError);
    con.rollbackTrans();

    // A line slipped into the closed month behind the program's back, and
    // the month marked: reading February leaves January as it was closed.
    con.execute(QStringLiteral("update _C_AccountingNoteDetail set DebitValue = 2000, CreditValue = 2000 "
                               "where IdAccountingNote = %1")
                    .arg(jan));
    ledger::MarkBalancesStale(con, QDate(y, 1, 1), 0);
    month_(bo, 2);
    bo->ShowBalances();
    EXPECT_EQ(balance("371", y, 1), closed);
    EXPECT_EQ(balance("371", y, 2), "1010.25 0.00 7.00 0.00 1017.25 0.00");
    EXPECT_FALSE(ledger::MonthBalancesStale(con, monthId(y, 2), ledger::BalanceChart::Statutory));
}

// A note open on the notes screen while its month is closed: the user's
// change is refused when saved, the note stays as the month was closed with.
TEST_P(PeriodsTest, ANoteOpenedBeforeItsMonthClosedIsNotSavedAfterwards)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = openFirstMonth(2);
    TFBOExercitiuFinanciar* bo = f->BOEF();
    const int y = year();
    // A generated note, which the screen lets the user change.
    ledger::NoteHeader h;
    h.Data = QDate(y, 1, 10);
    h.IdTipDocumentContabil = scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil")).toInt();
    ledger::NoteLine l;
    l.IdDebitAccount = account("371");
    l.IdCreditAccount = account("401.00001");
    l.Value = Money::fromInt(100);
    const int id = ledger::NoteWriter(programConnection()).Write(h, {l});
    auto* notes = openScreen<TFFNotaContabila>(QStringLiteral("acNotaContabila"));
    ASSERT_NE(notes, nullptr);
    notes->OpenDocument(-1, id);
    auto* comment = notes->findChild<wdg::DBEdit*>(QStringLiteral("edtComment"));
    ASSERT_NE(comment, nullptr);
    ASSERT_FALSE(comment->isReadOnly());
    QStringList errors;
    wdg::DataAwareControl::setErrorHandler([&](QWidget*, const QString& m) { errors << m; });
    const auto restoreHandler = qScopeGuard([] { wdg::DataAwareControl::setErrorHandler({}); });
    comment->selectAll();
    QTest::keyClicks(comment, QStringLiteral("Schimbat dupa inchidere"));
    QTest::keyClick(comment, Qt::Key_Return);
    ASSERT_EQ(notes->Nota()->Master()->fieldByName(QStringLiteral("Comment"))->asString(),
              QStringLiteral("Schimbat dupa inchidere"))
        << errors.join(QLatin1Char('\n')).toStdString() << " text: " << comment->text().toStdString()
        << " records: " << notes->Nota()->Master()->recordCount();

    closeMonth(bo);
    ASSERT_EQ(state(y, 1), 0);
    QString refusal;
    try {
        notes->Nota()->Save();
    } catch (const std::exception& e) {
        refusal = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(refusal.contains(QStringLiteral("este inchisa"))) << refusal.toStdString();
    EXPECT_NE(scalar(QStringLiteral("select coalesce(Comment, '') from _C_AccountingNote_All where IdAccountingNote = %1")
                         .arg(id))
                  .toString(),
              QStringLiteral("Schimbat dupa inchidere"));
}

// An account's balance is netted; partner rows only on an account kept per
// partner.
TEST_P(PeriodsTest, AnAccountsBalanceIsNettedAndKeepsPartnersOnlyWhereAskedFor)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = openFirstMonth();
    TFBOExercitiuFinanciar* bo = f->BOEF();
    const int y = year();
    const QList<int> partners = twoPartners();
    ASSERT_EQ(partners.size(), 2);
    const auto write = [&](const char* debit, const char* credit, const char* value, int partnerDebit,
                           int partnerCredit) {
        ledger::NoteHeader h;
        h.Data = QDate(y, 1, 15);
        h.State = 1;
        ledger::NoteLine l;
        l.IdDebitAccount = account(debit);
        l.IdCreditAccount = account(credit);
        l.IdPartenerDebit = partnerDebit;
        l.IdPartenerCredit = partnerCredit;
        l.Value = *Money::parse(QLatin1String(value));
        ledger::NoteWriter(programConnection()).Write(h, {l});
    };
    // 371 bought from one supplier, partly sold out to another partner.
    write("371", "401.00001", "500", partners[0], partners[0]);
    write("607", "371", "200.40", partners[1], partners[1]);
    write("401.00001", "5311", "120", partners[1], 0);

    bo->ShowBalances();
    ds::DataSet* accounts = bo->Solduri();
    ASSERT_TRUE(accounts->locate(QStringLiteral("IdAccount"), account("371")));
    EXPECT_DOUBLE_EQ(num(F(accounts, "FinalDebitBalance")->value()), 299.6);
    EXPECT_DOUBLE_EQ(num(F(accounts, "FinalCreditBalance")->value()), 0.0);
    EXPECT_EQ(balance("371", y, 1), "0.00 0.00 500.00 200.40 299.60 0.00");
    // The supplier account keeps its partners; the synthetic 401 nets them.
    EXPECT_EQ(balance("401", y, 1), "0.00 0.00 120.00 500.00 0.00 380.00");
    const auto partnerRows = [&](const char* symbol) {
        QStringList out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select IdPartener, FinalDebitBalance, FinalCreditBalance from "
                                                        "_C_Account_Balance_All where IdAccountSystem = 0 and IdAccount = "
                                                        "%1 and IdAccountPeriod = %2 order by IdPartener")
                                             .arg(account(symbol))
                                             .arg(monthId(y, 1)))
                                 .rows)
            out << QStringLiteral("%1 %2 %3").arg(r[0].toInt() == 0 ? 0 : partners.indexOf(r[0].toInt()) + 1)
                       .arg(num(r[1]), 0, 'f', 2)
                       .arg(num(r[2]), 0, 'f', 2);
        return out;
    };
    EXPECT_EQ(partnerRows("371"), (QStringList{"0 299.60 0.00"}));
    EXPECT_EQ(partnerRows("401.00001"), (QStringList{"1 0.00 500.00", "2 120.00 0.00"}));
}

// The closing of income and expenses closes what the accounts hold: the
// opening amounts of the first month and a month closed without the action
// included, per partner where the account keeps partners; nothing of
// classes 6 and 7 carries on.
TEST_P(PeriodsTest, TheClosingOfIncomeAndExpensesClosesTheirWholeBalances)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = openFirstMonth(3);
    TFBOExercitiuFinanciar* bo = f->BOEF();
    const int y = year();
    auto& con = programConnection();
    con.execute(QStringLiteral("update _C_Account set HasPartner = 1 where Symbol = '704'"));
    const QList<int> partners = twoPartners();
    ASSERT_EQ(partners.size(), 2);

    // Opening amounts: 607 in debit, 704 in credit for the first partner.
    bo->ShowBalances();
    ds::DataSet* accounts = bo->Solduri();
    ds::DataSet* rows = bo->SolduriPartener();
    ASSERT_TRUE(accounts->locate(QStringLiteral("IdAccount"), account("607")));
    rows->append();
    F(rows, "InitialDebitBalance")->setValue(1000);
    rows->post();
    bo->SaveBalanceRows();
    ASSERT_TRUE(accounts->locate(QStringLiteral("IdAccount"), account("704")));
    rows->append();
    F(rows, "IdPartener")->setValue(partners[0]);
    F(rows, "InitialCreditBalance")->setValue(400);
    rows->post();
    bo->SaveBalanceRows();
    const auto sale = [&](const QDate& d, const char* value, int partner) {
        ledger::NoteHeader h;
        h.Data = d;
        h.State = 1;
        ledger::NoteLine l;
        l.IdDebitAccount = account("411.00001");
        l.IdCreditAccount = account("704");
        l.IdPartenerCredit = partner;
        l.Value = *Money::parse(QLatin1String(value));
        ledger::NoteWriter(con).Write(h, {l});
    };
    sale(QDate(y, 1, 20), "250.55", partners[0]);
    sale(QDate(y, 1, 21), "100", partners[1]);
    // January closed without the action; February's expense.
    closeMonth(bo);
    note(QDate(y, 2, 10), "607", "5311", "50.25");
    const int incomeAction = scalar(QStringLiteral("select IdCloseAction from _C_AccountPeriodCloseAction where "
                                                   "ActionProcedure = '_C_Close_InchidereVenituriCheltuieli'"))
                                 .toInt();
    month_(bo, 2);
    closeMonth(bo, {incomeAction});
    ASSERT_EQ(state(y, 2), 0);

    // 121 took the expenses (1000 + 50.25) and the income (400 + 250.55 +
    // 100) of both months.
    EXPECT_EQ(balance("121", y, 2), "0.00 0.00 1050.25 750.55 299.70 0.00");
    for (const char* symbol : {"607", "704"}) {
        SCOPED_TRACE(symbol);
        const auto left = con.select(QStringLiteral("select count(*) from _C_Account_Balance_All where IdAccountSystem = 0 "
                                                    "and IdAccount = %1 and IdAccountPeriod = %2 and "
                                                    "(FinalDebitBalance <> 0 or FinalCreditBalance <> 0)")
                                         .arg(account(symbol))
                                         .arg(monthId(y, 2)));
        EXPECT_EQ(left.rows[0][0].toInt(), 0) << "no partner row keeps a balance";
        const std::string march = balance(symbol, y, 3);
        EXPECT_TRUE(march == "none" || march.rfind("0.00 0.00", 0) == 0) << "nothing carries into March: " << march;
    }
    // The closing note's 704 lines name their partners.
    const auto closingLines = con.select(QStringLiteral(
        "select L.IdPartenerDebit, L.DebitValue from _C_AccountingNoteDetail L inner join _C_AccountPeriodCloseNote C "
        "on C.IdSpatiu = L.IdSpatiu and C.IdAccountingNote = L.IdAccountingNote where C.IdAccountPeriod = %1 "
        "and L.IdDebitAccount = %2 order by L.IdPartenerDebit").arg(monthId(y, 2)).arg(account("704")));
    ASSERT_EQ(closingLines.rowCount(), 2);
    EXPECT_EQ(closingLines.rows[0][0].toInt(), partners[0]);
    EXPECT_DOUBLE_EQ(num(closingLines.rows[0][1]), 650.55);
    EXPECT_EQ(closingLines.rows[1][0].toInt(), partners[1]);
    EXPECT_DOUBLE_EQ(num(closingLines.rows[1][1]), 100.0);
}

} // namespace

// The transfer to the IFRS books keeps each side's amount in currency and
// rate, and a note not validated in the statutory books is carried as
// generated, pressed through the screen's button.
TEST_P(PeriodsTest, TheIfrsTransferKeepsCurrencyAmountsAndTheNotesState)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = openFirstMonth();
    TFBOExercitiuFinanciar* bo = f->BOEF();
    const int y = year();
    bo->SetFirstIFRSMonth();
    auto write = [&](int state, const char* debit, const char* credit, const char* value, const char* rate,
                     const char* ref, const char* creditRate, const char* creditRef) {
        ledger::NoteHeader h;
        h.Data = QDate(y, 1, 12);
        h.State = state;
        ledger::NoteLine l;
        l.IdDebitAccount = account(debit);
        l.IdCreditAccount = account(credit);
        l.Value = *Money::parse(QString::fromLatin1(value));
        l.IdValutaDebit = 1;
        l.ExchangeRate = *Money::parse(QString::fromLatin1(rate));
        l.RefValue = QVariant::fromValue(*Money::parse(QString::fromLatin1(ref)));
        l.CreditExchangeRate = QVariant::fromValue(*Money::parse(QString::fromLatin1(creditRate)));
        l.RefCreditValue = QVariant::fromValue(*Money::parse(QString::fromLatin1(creditRef)));
        return ledger::NoteWriter(programConnection()).Write(h, {l});
    };
    const int validated = write(1, "607", "401.00001", "497.5000", "4.9750", "100.0000", "4.9700", "100.1006");
    const int generated = write(0, "411.00001", "707", "248.7500", "4.9750", "50.0000", "4.9750", "50.0000");

    auto* button = f->findChild<QPushButton*>(QStringLiteral("btnTransferaRAS"));
    ASSERT_NE(button, nullptr);
    button->click();

    const auto copy = [&](int source) {
        return rows(QStringLiteral("select I.State, cast(round(L.DebitExchangeRate * 10000) as integer), "
                                   "cast(round(L.RefDebitValue * 10000) as integer), "
                                   "cast(round(L.CreditExchangeRate * 10000) as integer), "
                                   "cast(round(L.RefCreditValue * 10000) as integer), "
                                   "cast(round(L.DebitValue * 10000) as integer) from _C_AccountingNoteIFRS T "
                                   "inner join _C_AccountingNote_All I on I.IdSpatiu = T.IdSpatiuIFRS "
                                   "and I.IdAccountingNote = T.IdAccountingNoteIFRS "
                                   "inner join _C_AccountingNoteDetail L on L.IdSpatiu = I.IdSpatiu "
                                   "and L.IdAccountingNote = I.IdAccountingNote where T.IdAccountingNote = %1")
                        .arg(source));
    };
    // State, then rate, amount in currency (debit, credit) and value in
    // ten-thousandths.
    EXPECT_EQ(copy(validated), QStringList{QStringLiteral("1|49750|1000000|49700|1001006|4975000")});
    EXPECT_EQ(copy(generated), QStringList{QStringLiteral("0|49750|500000|49750|500000|2487500")});
}

// "Valideaza note" keeps the rule the note's own save keeps: a note on an
// account with analytics stays generated, the others are validated.
TEST_P(PeriodsTest, ValidatingTheMonthsNotesLeavesNotesOnAccountsWithAnalytics)
{
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = openFirstMonth();
    const int y = year();
    const auto generated = [&](const char* debit, const char* credit) {
        ledger::NoteHeader h;
        h.Data = QDate(y, 1, 20);
        ledger::NoteLine l;
        l.IdDebitAccount = account(debit);
        l.IdCreditAccount = account(credit);
        l.Value = Money::fromInt(10);
        return ledger::NoteWriter(programConnection()).Write(h, {l});
    };
    const int synthetic = generated("607", "401");
    const int analytic = generated("607", "401.00001");
    auto* button = f->findChild<QPushButton*>(QStringLiteral("btnValideazaNote"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    const auto state = [&](int id) {
        return scalar(QStringLiteral("select State from _C_AccountingNote_All where IdAccountingNote = %1").arg(id))
            .toInt();
    };
    EXPECT_EQ(state(synthetic), 0);
    EXPECT_EQ(state(analytic), 1);
}

PV_INSTANTIATE_DB_TEST(PeriodsTest);

namespace {

// Two users closing the same month at once: one closes it, the other is
// told the month is closed already, not a key the first one's rows took.
class MonthCloseRaceTest : public pv::test::DbTest {
protected:
    QString demoCompanyPassword() const override { return QStringLiteral("demo-password"); }
};

TEST_P(MonthCloseRaceTest, TheSecondClosingIsToldTheMonthIsClosed)
{
    const int y = 2091;
    auto& con = connection();
    pv::test::addOpenFinancialYear(con, y);
    con.execute(QStringLiteral("update _C_AccountPeriod set IsFirst = 1 where IdAccountPeriod = %1")
                    .arg(pv::test::financialMonthId(y, 1)));
    ledger::NoteHeader h;
    h.Data = QDate(y, 1, 10);
    h.State = 1;
    ledger::NoteLine l;
    l.IdDebitAccount = con.scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = '371'")).toInt();
    l.IdCreditAccount = con.scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = '401'")).toInt();
    l.Value = Money::fromInt(25);
    ledger::NoteWriter(con).Write(h, {l});

    const auto close = [&](db::Connection& c) {
        for (const char* proc : {"_C_Close_ValidarePerioada", "_C_Close_CloseAccountPeriod", "_C_Close_LastActions"}) {
            db::Params p;
            p.set(QStringLiteral("@IdAccountPeriod"), pv::test::financialMonthId(y, 1));
            c.callProcedure(QString::fromLatin1(proc), p);
        }
    };
    auto first = database().connect();
    first->beginTrans();
    close(*first);
    QString secondError;
    std::thread second([&] {
        try {
            auto other = database().connect();
            other->beginTrans();
            close(*other);
            other->commitTrans();
        } catch (const std::exception& e) {
            secondError = QString::fromUtf8(e.what());
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    first->commitTrans();
    second.join();
    EXPECT_EQ(secondError, QStringLiteral("Perioada a fost deja inchisa!"));
    EXPECT_EQ(con.scalar(QStringLiteral("select State from _C_AccountPeriod where IdAccountPeriod = %1")
                             .arg(pv::test::financialMonthId(y, 1)))
                  .toInt(),
              0);
}

PV_INSTANTIATE_DB_TEST(MonthCloseRaceTest);

} // namespace
