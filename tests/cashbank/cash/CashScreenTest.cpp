// The cash screens as the user works them, on both engines: cash desks
// typed in their grid; bank operations tied to a financial document kind
// whose dictionary row they never change; a cash desk register taking the
// desk's documents from its chooser, its balances, its finalisation and
// who may open it again; the cash book printed per desk, its end date kept
// only once printed.
#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "cashbank/cash/BOCasa.h"
#include "cashbank/cash/BORegistruCasa.h"
#include "cashbank/cash/BORegistruCasaNota.h"
#include "cashbank/cash/FRegistruCasa.h"
#include "cashbank/cash/FCasa.h"
#include "cashbank/cash/FRegistruCasaNota.h"
#include "framework/data/BOMaster.h"
#include "framework/data/MessageHook.h"
#include "framework/data/ModalRun.h"
#include "framework/data/QivError.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FMaster.h"
#include "ledger/accounts/AccountPicker.h"
#include "payments/documents/FIntroducere.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/format/FormatSettings.h"
#include "platform/report/ReportEngine.h"
#include "shell/FBCommon.h"
#include "tests/support/PrintCapture.h"
#include "tests/cashbank/CashBankScreenTest.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/Said.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

// Reads an amount from a query result, which may arrive as Money or as plain text or a number.
// Null becomes zero, so a NULL column and a stored 0 compare equal. A test that must tell them
// apart has to check for null itself before calling this.
Money stored(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    // Text such as "1400.00" is parsed as Money first. The way through double is taken only when
    // parsing fails, so exact decimals are not rounded on the normal path.
    return v.isNull() ? Money() : Money::parse(v.toString()).value_or(Money::fromDouble(v.toDouble()));
}

// Joins messages or rows into one string, so a failed comparison shows the whole list and the same
// call can serve as the failure text. An empty list and a list holding one empty string both give
// "", so it cannot tell them apart.
std::string text(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

class CashScreenTest : public CashBankScreenTest {
protected:
    // Hands Ok to the base fixture. A test that needs another answer queues it in answers before
    // the step that asks, as the bank operations test does with Yes.
    CashScreenTest() : CashBankScreenTest(MessageButton::Ok) {}


    // Gives the query's single value as an int. It also reads plain flag columns such as
    // IsFinalizat. A null or non-numeric value comes back as 0, so an expectation of 0 does not
    // prove that a row was there.
    int count(const QString& sql) { return scalar(sql).toInt(); }

};

} // namespace

TEST_P(CashScreenTest, CashDesksAreTypedInTheirGrid)
{
    auto* f = shown(openScreen<TFFMaster>(QStringLiteral("acCasaMonetar")));
    ASSERT_NE(f, nullptr);
    // The grid is typed with names while the table keeps ids. The location is therefore looked up
    // by id 1 here, and the same 1 is expected back as IdLocatie once the row is saved.
    const QString location = scalar(QStringLiteral("select Nume from _PunctLucruPropriu where IdSpatiu = 1")).toString();
    // The currency's name is taken as the table spells it, whatever its case, because the same
    // text is typed in the grid and compared with the joined row afterwards.
    const QString euro = scalar(QStringLiteral("select Nume from _Valuta where upper(Nume) = 'EUR'")).toString();
    ASSERT_FALSE(euro.isEmpty());
    // A desk without a location is refused; with one it is kept, active.
    typeRow(f, {{"Denumire", QStringLiteral("Casa valuta")}, {"Valuta", euro}}, {QStringLiteral("Valuta")});
    EXPECT_EQ(text(said), text({QStringLiteral("Introduceti locatia!")}));
    QTest::keyClick(f->DBGrid1(), Qt::Key_Escape); // the refused row given up
    // said gathers messages until it is cleared. Without this the refusal of the first row would
    // still be there when the second row is expected to bring no message.
    said.clear();
    typeRow(f, {{"Denumire", QStringLiteral("Casa valuta")}, {"Valuta", euro}, {"Locatie", location}},
            {QStringLiteral("Valuta"), QStringLiteral("Locatie")});
    EXPECT_TRUE(said.isEmpty()) << text(said);
    // For EUR the row reads "Casa valuta|EUR|1|1|": location 1, active 1, then nothing for the
    // account not chosen yet. The coalesce is needed because joining a null with || would make the
    // whole string null.
    EXPECT_EQ(rows(QStringLiteral("select C.Denumire || '|' || V.Nume || '|' || cast(C.IdLocatie as varchar(10)) || '|' || "
                                  "cast(C.IsActiv as varchar(10)) || '|' || coalesce(C.SymbolCont, '') from _Casa C "
                                  "inner join _Valuta V on V.IdValuta = C.IdValuta where C.Denumire = 'Casa valuta'")),
              QStringList{QStringLiteral("Casa valuta|") + euro + QStringLiteral("|1|1|")});

    // A digit typed on the desk's account opens the account picker with it;
    // the account chosen there is the desk's.
    const QString leaf = scalar(QStringLiteral("select min(A.Symbol) from _C_Account A where A.Symbol like '5311%' and not exists "
                                               "(select 1 from _C_Account B where B.Symbol like A.Symbol || '_%')"))
                             .toString();
    // The query takes the lowest symbol beginning with 5311 that no other symbol extends by at
    // least one character. An account with sub-accounts is passed over, and min keeps the choice
    // the same on each run.
    ASSERT_FALSE(leaf.isEmpty());
    wdg::DBGrid* grid = f->DBGrid1();
    ds::DataSet* desks = qobject_cast<TFBOMaster*>(f->BO)->Master();
    const int deskRow = ShownRowOf(grid, "Denumire", QStringLiteral("Casa valuta"));
    ASSERT_GE(deskRow, 0);
    ASSERT_TRUE(ClickCell(grid, deskRow, grid->columns().indexOf(QStringLiteral("SymbolCont"))));
    // The key typed below changes whichever desk is current in the data set. This makes sure that
    // the click moved the data set to the new desk and not only the grid's cursor.
    ASSERT_EQ(desks->fieldByName(QStringLiteral("Denumire"))->asString(), QStringLiteral("Casa valuta"));
    grid->setFocus();
    // Starts at a value that is no key, so a picker that never opened fails the comparison below
    // instead of passing by chance.
    int initialKey = -1;
    {
        // The picker runs modally inside the key press, so the code that works it must be in place
        // before the key is sent. The block ends the hook right after, so that it does not answer
        // dialogs opened later. A dialog of another type is rejected.
        ScopedModalHook picker([&](QDialog& d) {
            auto* p = qobject_cast<TFFAlegereCont*>(&d);
            if (!p)
                return int(QDialog::Rejected);
            initialKey = p->InitialKey;
            // Emptied first, so the box holds exactly the chosen symbol, whatever the picker put
            // in it for the key that opened it.
            p->Edit1->clear();
            QTest::keyClicks(p->Edit1, leaf);
            p->btnAdauga->click();
            // Passes on the result the button itself gave the dialog. A fixed Accepted would hide
            // a picker that did not take the account.
            return p->result();
        });
        QTest::keyClick(grid, Qt::Key_5);
    }
    EXPECT_EQ(initialKey, int(Qt::Key_5));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(rows(QStringLiteral("select SymbolCont from _Casa where Denumire = 'Casa valuta'")), QStringList{leaf}) << text(said);
}

TEST_P(CashScreenTest, BankOperationsNeverTouchTheirKindsDictionaryRow)
{
    // The dictionary is added only where the data lacks it, so the test runs both with and without
    // it already present.
    if (count(QStringLiteral("select count(*) from _Dictionar where IdDic = 23")) == 0)
        programConnection().execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) values (23, 'TipDocFinanciar')"));
    // The kind's id, -99601, is expected again below as the bank operation's own
    // IdOperatiuneBancara. That shared id is why a change to the operation could reach the kind's
    // row by mistake.
    programConnection().execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, IdDic, Nume, IsActiv, Cod) "
                                               "values (-99601, 23, 'Comision bancar', 1, 'CB')"));
    // Joins the name, code and active flag of the kind into one value. The same query runs after
    // the renaming and after the deletion, so a change to any of the three shows as a different
    // string.
    const QString kind = QStringLiteral("select Nume || '|' || Cod || '|' || cast(IsActiv as varchar(5)) from _ElemDictionar "
                                        "where IdElemDic = -99601");
    auto* f = shown(openScreen<TFFMaster>(QStringLiteral("acOperatiuniBancare")));
    ASSERT_NE(f, nullptr);
    // Only "Comision" is typed for the document kind, the beginning of "Comision bancar". The id
    // -99601 found in the saved row shows that it was matched to the right kind.
    typeRow(f, {{"Denumire", QStringLiteral("Comision lunar")}, {"Sens", QStringLiteral("-1")},
                {"DocumentFinanciar", QStringLiteral("Comision")}},
            {QStringLiteral("DocumentFinanciar")});
    EXPECT_TRUE(said.isEmpty()) << text(said);
    EXPECT_EQ(rows(QStringLiteral("select cast(IdOperatiuneBancara as varchar(10)) || '|' || Denumire from _OperatiuneBancara")),
              QStringList{QStringLiteral("-99601|Comision lunar")});
    // Renamed, then deleted: the kind's own row stays as it was.
    wdg::DBGrid* grid = f->DBGrid1();
    const int row = ShownRowOf(grid, "IdOperatiuneBancara", -99601);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(TypeInCell(grid, row, "Denumire", QStringLiteral("Comision administrare")));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    // The query has no condition, so it relies on this test's operation being the only one in the
    // table. Demo data with an operation of its own would make this check and the count of 0 below
    // fail.
    EXPECT_EQ(rows(QStringLiteral("select Denumire from _OperatiuneBancara")), QStringList{QStringLiteral("Comision administrare")});
    EXPECT_EQ(rows(kind), QStringList{QStringLiteral("Comision bancar|CB|1")});
    // Ctrl+Del on its row, the question answered.
    ASSERT_TRUE(ClickRow(grid, "IdOperatiuneBancara", -99601));
    // Queued before the key press, because the question is asked while the key is being handled.
    answers << MessageButton::Yes;
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from _OperatiuneBancara")), 0);
    EXPECT_EQ(rows(kind), QStringList{QStringLiteral("Comision bancar|CB|1")});
}

TEST_P(CashScreenTest, ARegisterTakesTheDesksDocumentsAndStaysFinalisedWithoutTheRight)
{
    auto& con = programConnection();
    // Taken from the server's clock, so the documents inserted below carry the same day that is
    // later picked in the register.
    const QDate today = con.serverTime().date();
    // What the demo already has for a register of the desk: confirmed, not
    // cancelled documents in its currency, in no register, not bank
    // documents (but the bank's cash withdrawals and deposits).
    const int demo = count(QStringLiteral(
        "select count(*) from _DocumentFinanciar D where D.IdSpatiu = 1 and D.IsConfirmat = 1 and coalesce(D.IsAnulat, 0) = 0 "
        "and D.IdValuta = (select IdValuta from _Casa where IdCasa = 101) and not exists (select 1 from _C_RegistruCasaXDoc X "
        "where X.IdSpatiu = D.IdSpatiu and X.IdDocumentFinanciar = D.IdDocumentFinanciar) and (D.IdTipDocument in (-10005, -10006) "
        "or not exists (select 1 from _DocumentBanca B where B.IdSpatiu = D.IdSpatiu and B.IdDocumentFinanciar = D.IdDocumentFinanciar)) "
        // fiscal receipts only when paid from a desk (an employee's are not)
        "and (D.IdTipDocument <> -110109 or exists (select 1 from _DocumentCasa C where C.IdSpatiu = D.IdSpatiu "
        "and C.IdDocumentFinanciar = D.IdDocumentFinanciar))"));
    // Two confirmed cash documents of today at the desk's location.
    for (const auto& [id, sens, value] : {std::tuple{970001, "I", 250}, std::tuple{970002, "O", 100}})
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, Numar, Data, ValDocument, "
                                   "IdTipDocument, IdValuta, IsConfirmat, IsAnulat, Sens) values (1, :id, :nr, :d, :v, 2031, "
                                   "(select IdValuta from _Casa where IdCasa = 101), 1, 0, :s)"),
                    db::params({{QStringLiteral("id"), id}, {QStringLiteral("nr"), QString::number(id)},
                                {QStringLiteral("d"), QDateTime(today, QTime())},
                                {QStringLiteral("v"), value}, {QStringLiteral("s"), QString::fromLatin1(sens)}}));
    // A second desk of the location.
    con.execute(QStringLiteral("insert into _Casa (IdCasa, Denumire, IdValuta, IdLocatie, IsActiv) "
                               "select 9102, 'Casa filiala', IdValuta, IdLocatie, 1 from _Casa where IdCasa = 101"));
    // The demo's register of the 15th: 500 + 1200 - 300.
    EXPECT_EQ(stored(scalar(QStringLiteral("select SoldFinal from _C_RegistruCasa where IdCasa = 101"))), Money::fromInt(1400));

    // The register opens from the document's table, with the rights of the
    // cash desks' command.
    startProgram();
    // The action is passed along with the form's class name because TFFCasa is opened directly
    // here, not by triggering a command of its own.
    auto* f = shown(qobject_cast<TFFCasa*>(mainForm().OpenChild(
        QStringLiteral("TFFCasa"), mainForm().findChild<QAction*>(QStringLiteral("acCasaMonetar")), false)));
    ASSERT_NE(f, nullptr);
    TFBOCasa* bo = f->Register();
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    auto* date = Control<wdg::DBDateEdit>(f, "edData");
    ASSERT_NE(date, nullptr);
    // Picked before a desk on purpose. The register needs its desk first, so the date is refused
    // with a message and does not stay in the record.
    PickDate(f, "edData", today);
    EXPECT_EQ(text(said), text({QStringLiteral("Alegeti intai o casa!")}));
    said.clear();
    // The refused date stays in its box to be corrected: Escape drops it.
    QTest::keyClick(date, Qt::Key_Escape);
    EXPECT_TRUE(date->text().isEmpty()) << date->text().toStdString();
    Pick(f, "cbCasa", QStringLiteral("Casa sediu"));
    EXPECT_TRUE(said.isEmpty()) << text(said);
    // The same date is picked again now that the desk is known. This time the message is only a
    // warning: an older register of the desk is not finalised yet, but the date is kept and the
    // register can be saved.
    PickDate(f, "edData", today);
    EXPECT_EQ(text(said), text({QStringLiteral("Exista un registru de casa mai vechi nefinalizat. \rSoldul initial al "
                                               "registrului de casa curent se va modifica la finalizarea registrului de "
                                               "casa anterior! ")}));
    said.clear();
    Type(f, "edNumar", QStringLiteral("2"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    ds::DataSet* m = bo->Master();
    // The opening balance is carried over from the demo register's closing balance, 500 + 1200 -
    // 300 = 1400, although that register is still open. This is the figure the warning said may
    // change later.
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldInitial"))->asMoney(), Money::fromInt(1400));

    // Filled while the chooser is open and compared after it has closed. Comparing whole lists
    // also catches a hook that never ran, since both would then be empty.
    QList<int> offered, attached;
    // Stays in force until the test ends, so it also meets modal dialogs opened later. Those that
    // are not this chooser are rejected.
    ScopedModalHook chooser([&](QDialog& d) {
        auto* c = qobject_cast<TFFIntroducereDecont*>(&d);
        if (!c)
            return int(QDialog::Rejected);
        EXPECT_EQ(c->windowTitle(), QStringLiteral("Facturi"));
        QStringList headers;
        for (int col = 0; col < c->Grid()->model()->columnCount(); ++col)
            headers << c->Grid()->model()->headerData(col, Qt::Horizontal).toString();
        EXPECT_EQ(headers.join(QLatin1Char('|')), QStringLiteral("Tip document|Tip operatie|Numar|Data|Valoare"));
        offered << c->Grid()->model()->rowCount();
        attached << c->LinesGrid()->model()->rowCount();
        // Each click adds one document: it leaves the upper list and appears in the lower one.
        // With demo candidates counted as demo, the upper list goes from demo + 2 to demo + 1,
        // stays there after the filter, and ends at demo.
        Click(c, "btnAdauga");
        offered << c->Grid()->model()->rowCount();
        attached << c->LinesGrid()->model()->rowCount();
        // "Filtreaza" reads the candidates again: the one added stays out.
        Click(c, "SpeedButton1");
        offered << c->Grid()->model()->rowCount();
        Click(c, "btnAdauga");
        offered << c->Grid()->model()->rowCount();
        attached << c->LinesGrid()->model()->rowCount();
        // The chooser is closed as rejected, yet both documents are expected in the register
        // below. Adding takes effect at the button and does not wait for the dialog's result.
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    // The demo register's documents are not offered again; each one added
    // shows among the register's lines below.
    EXPECT_EQ(offered, (QList<int>{demo + 2, demo + 1, demo + 1, demo}));
    EXPECT_EQ(attached, (QList<int>{0, 1, 2}));
    EXPECT_TRUE(said.isEmpty()) << text(said);
    // The document with Sens "I" adds its 250 and the one with "O" takes off its 100, so 1400
    // becomes 1550. The sum also requires that the two documents added were the test's own and not
    // other candidates of the demo.
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldFinal"))->asMoney(), Money::fromInt(1400 + 250 - 100));
    const int id = m->fieldByName(QStringLiteral("IdDocumentFinanciarMaster"))->asInteger();
    // Read from the database without a save in between, so the links must already have been
    // written when the chooser closed.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _DocumentFinanciarMasterXDoc where IdDocumentFinanciarMaster = %1").arg(id)), 2);
    // Another desk cannot be chosen while the register has documents.
    const QString otherDesk = QStringLiteral("Casa filiala");
    {
        // The refusal is read from an object of its own, which lives only for this block, and not
        // from the fixture's said.
        Said refused;
        Pick(f, "cbCasa", otherDesk);
        EXPECT_EQ(refused.text(), text({QStringLiteral("Nu puteti modifica casa deoarece aveti elemente in registrul de casa!")}));
    }
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdCasa"))->asInteger(), 101);
    // The refused choice may leave the register in edit. It is cancelled then, so that the
    // finalising below is the only change saved.
    if (m->state() != ds::DataSetState::Browse)
        EXPECT_TRUE(ClickAction(f, "acAnuleaza"));

    Click(f, "chkFinalizat");
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    // The closing balance is cast to an integer before it is turned to text, so the comparison
    // with "1|1550" does not depend on how many decimals an engine prints.
    EXPECT_EQ(rows(QStringLiteral("select cast(M.IsFinalizat as varchar(5)) || '|' || cast(cast(R.SoldFinal as integer) as "
                                  "varchar(20)) from _DocumentFinanciarMaster M inner join _C_RegistruCasa R on "
                                  "R.IdSpatiu = M.IdSpatiu and R.IdDocumentFinanciarMaster = M.IdDocumentFinanciarMaster "
                                  "where M.IdDocumentFinanciarMaster = %1")
                       .arg(id)),
              QStringList{QStringLiteral("1|1550")});
    // Once finalised and saved, the register takes no more documents.
    EXPECT_FALSE(bo->CanInsertDetail());

    // A user with only the right to modify the cash desks cannot open it again.
    stopProgram();
    // The program is stopped before the user and the right are written, and the new session starts
    // as that user. The pointers taken so far belong to the stopped program: f and bo are fetched
    // again below, while m and date must not be used any more.
    addUser(50, QStringLiteral("casier"));
    setRight(QStringLiteral("acCasaMonetar"), Right::Modify, 50);
    startProgram(50);
    f = shown(qobject_cast<TFFCasa*>(mainForm().OpenChild(
        QStringLiteral("TFFCasa"), mainForm().findChild<QAction*>(QStringLiteral("acCasaMonetar")), false)));
    ASSERT_NE(f, nullptr);
    bo = f->Register();
    // The new session's screen has its own current row, so the register is found again by the id
    // kept from the first session.
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdDocumentFinanciarMaster", id));
    EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    // Drops whatever was said while the screen opened, so only the attempt to open the register
    // again is checked.
    said.clear();
    Click(f, "chkFinalizat");
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(text(said), text({QStringLiteral("Nu aveti dreptul sa definalizati registrul de casa!")}));
    // The message alone would not show that nothing was saved, so the stored flag is read as well.
    // It must still be 1.
    EXPECT_EQ(count(QStringLiteral("select IsFinalizat from _DocumentFinanciarMaster where IdDocumentFinanciarMaster = %1").arg(id)), 1);
}

TEST_P(CashScreenTest, TheCashBookStartsAtTheDesksFirstDayAndKeepsItsEndOnlyOncePrinted)
{
    QStringList printed;
    // A print now only adds its title to the list and shows no preview. The previewer is shared by
    // the whole program, so the one replaced is kept and put back at the end of the test.
    const auto previous = TFBCommon::setReportPreviewer([&](const report::ReportLayout&, const QString& title) {
        printed << title;
    });
    auto* f = shown(openScreen<TFFRegistruCasaNota>(QStringLiteral("acCasa")));
    ASSERT_NE(f, nullptr);
    TFBORegistruCasaNota* bo = f->CashBook();
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdCasa", 101));
    // Never printed: the book starts at the demo register's day.
    EXPECT_EQ(bo->NextStartDay(), QDate(2024, 3, 15));
    const QDate today = programConnection().serverTime().date();
    // The end date typed over the box's text.
    f->edDataRegistru->setFocus();
    QTest::keyClick(f->edDataRegistru, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f->edDataRegistru, today.toString(QStringLiteral("dd/MM/yyyy")));
    // Makes sure the box understood the typed text as a date. The text is written as dd/MM/yyyy,
    // so a box expecting another order would fail here and not later in the print.
    ASSERT_EQ(f->edDataRegistru->date(), today);
    // No report file: nothing printed, nothing kept.
    Click(f, "btnPrint");
    // Exactly one message is expected, whatever its wording. What matters is the next check: a
    // print that fails leaves no row in _C_RegistruCasaRaport, so the next book still starts at
    // the same day.
    EXPECT_EQ(said.size(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_RegistruCasaRaport")), 0);
    said.clear();

    // The report folder need not exist yet, so it is made before the layout is written into it.
    const QString folder = common().ReportFolder();
    QDir().mkpath(folder);
    QFile report(QDir(folder).filePath(QStringLiteral("C_RegistruCasa.rpt")));
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    // A layout just large enough to print. Its data set only returns the three parameters it is
    // given, so the print depends on no cash data and the test is about the end date alone.
    report.write(R"(<report name="Registru de casa">
  <parameter name="@IdCasa" type="string"/>
  <parameter name="@StartDate" type="string"/>
  <parameter name="@EndDate" type="string"/>
  <dataset name="Casa"><![CDATA[select :IdCasa as Cont, :StartDate as DeLa, :EndDate as PanaLa]]></dataset>
  <detail dataset="Casa" height="6">
    <field width="40" height="5" source="Cont"/>
    <field x="40" width="40" height="5" source="DeLa"/>
    <field x="80" width="40" height="5" source="PanaLa"/>
  </detail>
</report>)");
    // Closed before printing, so the buffered text is on disk when the layout is read.
    report.close();
    Click(f, "btnPrint");
    EXPECT_TRUE(said.isEmpty()) << text(said);
    EXPECT_EQ(printed.size(), 1);
    // The same click that left nothing behind without a layout now stores the end date, which the
    // next start day is worked out from.
    EXPECT_EQ(scalar(QStringLiteral("select Data from _C_RegistruCasaRaport where IdCasa = 101")).toDateTime().date(),
              today);
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdCasa", 101));
    // The next book starts the day after.
    EXPECT_EQ(bo->NextStartDay(), today.addDays(1));
    TFBCommon::setReportPreviewer(previous);
}

// The cash book of "Casa sediu" (account 5311) printed from its screen to
// PDF: every movement posted on 5311, whatever document wrote it, from the
// desk's first register to today, the head with its period, and a closing
// balance equal to 5311's final balance in the trial balance of the same
// day; the desk's own register documents, which are posted nowhere, are not
// in it.
TEST_P(CashScreenTest, TheCashBookIsTheMovementOfItsAccountAndClosesAtTheTrialBalance)
{
    auto& con = programConnection();
    const QDate today = con.serverTime().date();
    // The trial balance of the year up to today: 5311's closing balance.
    const report::ReportDefinition balanceReport =
        report::loadReport(QStringLiteral(PV_APP_REPORTS "/Cont_BalantaVerificare.rpt"));
    // The report's own queries are run without its screen. The expected figure therefore comes
    // from another path than the cash book, and the two can disagree if either is wrong. The
    // period's id is looked up by the year of the server's date.
    const report::ReportData balance = report::fetchReportData(
        balanceReport,
        {{QStringLiteral("@IdPeriod"), con.scalar(QStringLiteral("select IdPeriod from _C_Period where Year = %1").arg(today.year()))},
         {QStringLiteral("@StartDate"), QDate(today.year(), 1, 1)},
         {QStringLiteral("@EndDate"), today},
         {QStringLiteral("@EndNext"), today.addDays(1)}},
        con);
    // From here on rows names this data set and hides the fixture's rows() function for the rest
    // of the test.
    const report::DatasetRows& rows = balance.datasets.value(QStringLiteral("balanta"));
    // Both stay invalid unless a row for exactly 5311 is found, so a missing account stops the
    // test below and is not taken for a zero balance.
    QVariant debit, credit;
    for (const auto& row : rows.rows)
        if (row.value(rows.columnIndex(QStringLiteral("Cont"))).toString() == QStringLiteral("5311")) {
            debit = row.value(rows.columnIndex(QStringLiteral("SoldFinalDebit")));
            credit = row.value(rows.columnIndex(QStringLiteral("SoldFinalCredit")));
        }
    ASSERT_TRUE(debit.isValid()) << "5311 is in the trial balance";
    // The trial balance has one column for a debit balance and one for a credit balance. Their
    // difference gives a single signed amount, below zero for a balance on the credit side.
    const Money closing = stored(debit) - stored(credit);
    // Cash went through 5311 besides the registers: receipts, cash sales.
    ASSERT_GT(count(QStringLiteral("select count(*) from _C_AccountingNoteDetail D inner join _C_Account A "
                                   "on A.IdAccount = D.IdDebitAccount where A.Symbol = '5311'")),
              0);

    // Points the program at the application's own layouts and collects the text of each print, so
    // the real cash book is checked here and not a small stand-alone layout.
    pv::test::PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    auto* f = shown(openScreen<TFFRegistruCasaNota>(QStringLiteral("acCasa")));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdCasa", 101));
    f->edDataRegistru->setFocus();
    QTest::keyClick(f->edDataRegistru, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f->edDataRegistru, today.toString(QStringLiteral("dd/MM/yyyy")));
    Click(f, "btnPrint");
    EXPECT_TRUE(said.isEmpty()) << text(said);
    ASSERT_EQ(printed.texts.size(), 1);
    const QString& book = printed.texts[0];
    // The desk was never printed, so its period begins on 15/03/2024, the day of its first
    // register, and opens at 0.00. The trial balance begins on 1 January of the current year, but
    // the two can still agree because both state the account's balance at the end of today.
    pv::test::ExpectPrinted(book, {QStringLiteral("Registru de casă"),
                                   QStringLiteral("Perioada 15/03/2024 - ") + today.toString(QStringLiteral("dd/MM/yyyy")),
                                   QStringLiteral("Casa: Casa sediu Cont: 5311"), QStringLiteral("Sold inițial: 0.00"),
                                   QStringLiteral("Sold final ") + formatMoney(closing, 2, true)});
    // If the account's balance happened to be 1400, the print check above could not tell a book
    // built from the registers from one built from the account.
    EXPECT_NE(closing, Money::fromInt(1400)) << "not the registers' own balance";
}

TEST_P(CashScreenTest, ReceiptsTakeTheirPrintedNumbersAndTheFinalisedRegisterConfirmsThem)
{
    auto& con = programConnection();
    // Gives three free receipt numbers, CH501 to CH503, with ids 990001 to 990003. Two are used
    // and the third shows that numbers not taken stay free.
    for (int n = 1; n <= 3; ++n)
        con.execute(QStringLiteral("insert into _SerieChitanta (IdSpatiu, IdSerieChitanta, Prefix, Numar, IsAlocata, IsAnulata) "
                                   "values (1, %1, 'CH', %2, 0, 0)")
                        .arg(990000 + n)
                        .arg(500 + n));
    const QString client = scalar(QStringLiteral("select Nume from _Firma where IdFirma = 1010")).toString();
    // The first active work point by name, with the id deciding between equal names. If the client
    // had none, value(0) would give an empty string and not fail.
    const QString point = rows(QStringLiteral("select Nume from _PunctLucru where IdFirma = 1010 and IsActiv = 1 "
                                              "order by Nume, IdPunctLucru")).value(0);
    // The demo's own receipts.
    const int demo = count(QStringLiteral("select count(*) from _ChitantaFiscala"));
    auto* f = shown(openScreen<TFFRegistruCasa>(QStringLiteral("acRegistruCasa")));
    ASSERT_NE(f, nullptr);
    TFBORegistruCasa* bo = f->Register();
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    // The register is saved while still empty, so it exists before receipts are added to it.
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    // Adds one receipt as a user would: a new line, its cells, then a save. The client comes
    // before the work point because the points offered depend on the client. Nothing is checked
    // about the outcome, so the caller looks at said or at the data sets.
    const auto addReceipt = [&](const QString& number, const QString& value) {
        EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
        wdg::DBGrid* grid = f->DBGrid2();
        // Adding a line leaves the grid's cursor on it, so the current row is the new receipt's.
        const int row = grid->currentIndex().row();
        PickInCell(grid, row, "SerieChitanta", number);
        TypeInCell(grid, row, "ValDocument", value);
        PickInCell(grid, row, "Client", client);
        // Enter in the client's cell goes on to its work point.
        PickInCell(grid, row, "PunctLucru", point);
        EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    };
    addReceipt(QStringLiteral("CH501"), QStringLiteral("120"));
    // The comma is the decimal sign in the grid, so this is 80.5. With the first receipt the
    // register's total becomes 120 + 80.5 = 200.5.
    addReceipt(QStringLiteral("CH502"), QStringLiteral("80,5"));
    EXPECT_TRUE(said.isEmpty()) << text(said);
    const QString numbers = QStringLiteral("select Prefix || cast(Numar as varchar(10)) || '|' || cast(IsAlocata as varchar(5)) "
                                           "from _SerieChitanta where IdSerieChitanta > 990000 order by Numar");
    // Saving a receipt marks its number as taken. The condition on the id keeps to the three
    // numbers inserted above, provided the demo's ids are lower.
    EXPECT_EQ(text(rows(numbers)), text({QStringLiteral("CH501|1"), QStringLiteral("CH502|1"), QStringLiteral("CH503|0")}));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("ValoareTotala"))->asMoney(), *Money::parse(QStringLiteral("200.5")));
    // A number serves one receipt: the database refuses a second one.
    addReceipt(QStringLiteral("CH502"), QStringLiteral("10"));
    // The refused receipt is still a pending change, which shows that the save did not go through.
    // Left there, it would be sent again with the finalising below.
    EXPECT_GT(bo->Detail()->changeCount(), 0);
    said.clear();
    // Both data sets give up their pending changes, the receipts first and then the register, so
    // only the two saved receipts are finalised.
    bo->Detail()->cancelUpdates();
    bo->Master()->cancelUpdates();
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ChitantaFiscala")), demo + 2);

    Click(f, "chkFinalizat");
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << text(said);
    const int id = bo->Master()->fieldByName(QStringLiteral("IdCentralizatorCasa"))->asInteger();
    EXPECT_FALSE(scalar(QStringLiteral("select Numar from _CentralizatorCasa where IdCentralizatorCasa = %1").arg(id)).isNull());
    // Finalising the register must confirm each of its receipts. The document's Numar is the
    // prefix joined to the series number, as in CH501.
    EXPECT_EQ(rows(QStringLiteral("select D.Numar || '|' || cast(D.IsConfirmat as varchar(5)) || '|' || cast(D.IdTipDocument "
                                  "as varchar(10)) from _DocumentFinanciar D inner join _ChitantaFiscala CF on "
                                  "CF.IdSpatiu = D.IdSpatiu and CF.IdDocumentFinanciar = D.IdDocumentFinanciar "
                                  "where CF.IdCentralizatorCasa = %1 order by D.Numar")
                       .arg(id)),
              (QStringList{QStringLiteral("CH501|1|2031"), QStringLiteral("CH502|1|2031")}));
    EXPECT_FALSE(bo->CanInsertDetail());
}

// A receipt collects the open invoices of its client's work point: an
// amount typed on the first ("Adauga val.", never above the invoice's rest
// or what the receipt has left), then "Adauga pe rand" takes the rest on
// the next; "Sterge alocare" gives one back. Finalising marks allocated
// only a receipt with nothing left and moves the client's balance: the
// invoices due less the receipts, from the test's own figures.
TEST_P(CashScreenTest, AReceiptIsAllocatedToItsWorkPointsInvoicesAndMovesTheClientsBalance)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient, IsFurnizor, IsActiv, CodFiscal) "
                               "values (9901, 'Client Chitanta SRL', 1, 0, 1, 'RO9901')"));
    // Two work points of the client: the first by name has no invoices.
    con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (9901, 9901, 'Sediu Chitanta', 1), "
                               "(9902, 9901, 'Magazin Chitanta', 1)"));
    con.execute(QStringLiteral("insert into _SerieChitanta (IdSpatiu, IdSerieChitanta, Prefix, Numar, IsAlocata, IsAnulata) "
                               "values (1, 990101, 'CA', 701, 0, 0)"));
    // The days count from ten days ago: FC-1 is dated nine days ago and FC-2 eight days ago. Their
    // amounts, 100 and 80, are the base of the figures checked below, so changing one means
    // working those out again.
    const struct {
        int id;
        const char* number;
        int day;
        int due;
    } invoices[] = {{9911, "FC-1", 1, 100}, {9912, "FC-2", 2, 80}};
    const QDate today = QDate::currentDate();
    for (const auto& i : invoices) {
        // One set of parameters serves the three inserts that make up an invoice. The second and
        // third use only some of the names. RestDePlata starts equal to the full amount because
        // nothing has been collected yet.
        const db::Params p = db::params({{QStringLiteral("d"), i.id},
                                         {QStringLiteral("n"), QString::fromLatin1(i.number)},
                                         {QStringLiteral("day"), QDateTime(today.addDays(-10 + i.day), QTime())},
                                         {QStringLiteral("v"), i.due}});
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                                   "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Numar, NumarDocument, ValDocument, Curs) "
                                   "values (1, :d, :day, 0, 1, 702, 802, (select IdValuta from _Valuta where Nume = 'RON'), 9901, "
                                   "9901, :n, :n, :v, 1)"),
                    p);
        con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, RestDePlata) values (1, :d, :v, :v)"), p);
        con.execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, TermenPlata) values (1, :d, 15)"), p);
    }
    auto* f = shown(openScreen<TFFRegistruCasa>(QStringLiteral("acRegistruCasa")));
    ASSERT_NE(f, nullptr);
    TFBORegistruCasa* bo = f->Register();
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    wdg::DBGrid* grid = f->DBGrid2();
    const int row = grid->currentIndex().row();
    PickInCell(grid, row, "SerieChitanta", QStringLiteral("CA701"));
    TypeInCell(grid, row, "ValDocument", QStringLiteral("150"));
    PickInCell(grid, row, "Client", QStringLiteral("Client Chitanta SRL"));
    // Choosing the client fills in its first active work point by name, and "Magazin Chitanta"
    // sorts before "Sediu Chitanta". The invoices belong to the other one, so the point must be
    // changed below before there is anything to allocate.
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("PunctLucru"))->asString(), QStringLiteral("Magazin Chitanta"));
    // The work point column offers the client's own points only.
    const int pointColumn = grid->columns().indexOf(QStringLiteral("PunctLucru"));
    ASSERT_GE(pointColumn, 0);
    // Its drop-down opened with F2 on the cell clicked.
    ASSERT_TRUE(ClickCell(grid, row, pointColumn));
    QTest::keyClick(grid, Qt::Key_F2);
    QStringList points;
    // The grid may keep editors that are not in use, so only the visible one is read. Its blank
    // entry is left out because it is no work point.
    for (QComboBox* e : grid->viewport()->findChildren<QComboBox*>())
        if (e->isVisible())
            for (int i = 0; i < e->count(); ++i)
                if (!e->itemText(i).isEmpty())
                    points << e->itemText(i);
    EXPECT_EQ(points, rows(QStringLiteral("select Nume from _PunctLucru where IdFirma = 9901 and IsActiv = 1 order by Nume")));
    PickInCell(grid, row, "PunctLucru", QStringLiteral("Sediu Chitanta"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    ASSERT_TRUE(said.isEmpty()) << text(said);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("PunctLucru"))->asString(), QStringLiteral("Sediu Chitanta"));
    QStringList offered;
    ScopedModalHook dialog([&](QDialog& d) {
        auto* a = qobject_cast<TFFIntroducere*>(&d);
        if (!a)
            return int(QDialog::Rejected);
        // Both open invoices of the chosen work point should be listed. Had the receipt stayed on
        // the client's first point, there would be none.
        for (int r = 0; r < a->gridFacturi()->model()->rowCount(); ++r)
            offered << a->gridFacturi()->model()->index(r, 0).data().toString();
        pv::test::ClickCell(a->gridFacturi(), 0, 0);
        // One hundredth above the rest of 100 left on the first invoice, which brings the refusal
        // checked below. The 100 typed next is exactly the rest and is accepted.
        Type(a, "edValoare", QStringLiteral("100,01"));
        Type(a, "edValoare", QStringLiteral("100"));
        Click(a, "btnAdaugaPeRand");
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(pv::test::ClickAction(f, "acAlocareFacturi"));
    EXPECT_EQ(text(said), text({QStringLiteral("Valoarea alocata nu trebuie sa depaseasca restul de plata!")}));
    said.clear();
    EXPECT_EQ(offered.size(), 2);
    const int receipt = bo->Detail()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger();
    const QString allocations = QStringLiteral("select cast(IdDocument as varchar(10)) || ' ' || cast(cast(Valoare as integer) as varchar(10)) "
                                               "from _DocIncasareXFactOut where IdDocumentFinanciar = %1 order by IdDocument")
                                    .arg(receipt);
    // The receipt of 150 covers all of the first invoice's 100, which leaves 50 for the second,
    // less than its 80.
    EXPECT_EQ(rows(allocations), (QStringList{QStringLiteral("9911 100"), QStringLiteral("9912 50")}));
    // The invoices' stored rests, which the client's credit reads, follow
    // each allocation at once.
    const auto storedRest = [&](int invoice) {
        return stored(scalar(QStringLiteral("select RestDePlata from _Factura where IdDocument = %1").arg(invoice)));
    };
    // The rests after allocation are 100 - 100 = 0 and 80 - 50 = 30.
    EXPECT_EQ(storedRest(9911), Money());
    EXPECT_EQ(storedRest(9912), Money::fromInt(30));
    // A function and not a value, because what is left of the receipt is read again after an
    // allocation is deleted: 0 first, then 50.
    const auto available = [&] {
        return stored(scalar(QStringLiteral("select ValDisponibila from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(receipt)));
    };
    EXPECT_EQ(available(), Money());
    // The allocation made last is the grid's current one.
    EXPECT_EQ(f->gridAlocari()->model()->rowCount(), 2);
    // Called directly so that the actions follow the new allocations before the click, without
    // waiting for the program to refresh them.
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acStergeAlocare"));
    EXPECT_EQ(rows(allocations), QStringList{QStringLiteral("9911 100")});
    EXPECT_EQ(available(), Money::fromInt(50));
    // The 50 returns to both sides: the receipt has 50 available again and the second invoice owes
    // 30 + 50 = 80.
    EXPECT_EQ(storedRest(9912), Money::fromInt(80));

    Click(f, "chkFinalizat");
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << text(said);
    // "10" means confirmed but not fully allocated, because 50 of the 150 is still free after the
    // deletion above.
    EXPECT_EQ(scalar(QStringLiteral("select cast(IsConfirmat as varchar(2)) || cast(IsAlocat as varchar(2)) from _DocumentFinanciar "
                                    "where IdDocumentFinanciar = %1").arg(receipt)).toString(),
              QStringLiteral("10"));
    Money due;
    for (const auto& i : invoices)
        due += Money::fromInt(i.due);
    const db::ResultSet balance = con.select(QStringLiteral("select ValFacturi, ValPlati, Sold from _SoldPartener where IdPartener = 9901"));
    // The test writes no balance row for this client, so the one found here comes from the
    // program's own work.
    ASSERT_EQ(balance.rowCount(), 1);
    EXPECT_EQ(stored(balance.rows[0][0]), due);
    // The whole receipt counts as paid, not only the 100 still allocated. The balance is therefore
    // 180 - 150 = 30, although the invoices together still show 80 to be paid.
    EXPECT_EQ(stored(balance.rows[0][1]), Money::fromInt(150));
    EXPECT_EQ(stored(balance.rows[0][2]), due - Money::fromInt(150));
}

// Another document that takes an invoice's rest while the register's
// dialog still lists it: the register's allocation is refused and writes
// nothing, the rest stays the other document's.
TEST_P(CashScreenTest, ARestTakenMeanwhileIsNotAllocatedTwice)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient, IsFurnizor, IsActiv, CodFiscal) "
                               "values (9921, 'Client Concurent SRL', 1, 0, 1, 'RO9921')"));
    con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (9921, 9921, 'Sediu Concurent', 1)"));
    con.execute(QStringLiteral("insert into _SerieChitanta (IdSpatiu, IdSerieChitanta, Prefix, Numar, IsAlocata, IsAnulata) "
                               "values (1, 992101, 'CC', 801, 0, 0)"));
    const db::Params invoice = db::params({{QStringLiteral("day"), QDateTime(QDate::currentDate().addDays(-5), QTime())}});
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, IdTipTran, "
                               "IdValuta, IdPartener, IdPunctLucru, Numar, NumarDocument, ValDocument, Curs) values (1, 9931, :day, 0, 1, "
                               "702, 802, (select IdValuta from _Valuta where Nume = 'RON'), 9921, 9921, 'FC-C', 'FC-C', 60, 1)"),
                invoice);
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, RestDePlata) values (1, 9931, 60, 60)"));
    con.execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, TermenPlata) values (1, 9931, 15)"));
    auto* f = shown(openScreen<TFFRegistruCasa>(QStringLiteral("acRegistruCasa")));
    ASSERT_NE(f, nullptr);
    TFBORegistruCasa* bo = f->Register();
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    wdg::DBGrid* grid = f->DBGrid2();
    const int row = grid->currentIndex().row();
    PickInCell(grid, row, "SerieChitanta", QStringLiteral("CC801"));
    TypeInCell(grid, row, "ValDocument", QStringLiteral("50"));
    // The work point is not picked here. The client has only one, and choosing the client fills it
    // in.
    PickInCell(grid, row, "Client", QStringLiteral("Client Concurent SRL"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    ASSERT_TRUE(said.isEmpty()) << text(said);
    const int receipt = bo->Detail()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger();
    ScopedModalHook dialog([&](QDialog& d) {
        auto* a = qobject_cast<TFFIntroducere*>(&d);
        if (!a)
            return int(QDialog::Rejected);
        // The list was read when the dialog opened and shows the invoice with its full rest of 60.
        EXPECT_EQ(a->gridFacturi()->model()->rowCount(), 1);
        pv::test::ClickCell(a->gridFacturi(), 0, 0);
        // Another user's collection takes 30 of the 60 meanwhile.
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, ValDocument, "
                                   "ValDisponibila, IdTipDocument, Sens, IsConfirmat, IsAlocat, IsStornat, IdPartener) values (1, 9941, 0, "
                                   "'IB-C', current_date, 30, 0, -250, 'I', 1, 1, 0, 9921)"));
        con.execute(QStringLiteral("insert into _DocIncasareXFactOut (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare) "
                                   "values (1, 9941, 9931, 30)"));
        // Tries to take the receipt's 50 against a listed rest of 60. With the other document's 30
        // only 30 is really left, so the allocation must be judged by the current data and not by
        // the list.
        Click(a, "btnAdaugaTot");
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(pv::test::ClickAction(f, "acAlocareFacturi"));
    EXPECT_EQ(text(said), text({QStringLiteral("Restul de plata al facturii FC-C a fost alocat intre timp de alt document! "
                                               "Recititi facturile.")}));
    // Nothing may be written for the receipt, not even the 30 that would still fit.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _DocIncasareXFactOut where IdDocumentFinanciar = %1").arg(receipt)), 0);
    // The other document's rows were inserted without touching the stored rest, so 60 is what
    // stood before. An allocation of 50 that went through would have left 10.
    EXPECT_EQ(stored(scalar(QStringLiteral("select RestDePlata from _Factura where IdDocument = 9931"))), Money::fromInt(60))
        << "the refused allocation's transaction wrote nothing";
}

// The register's date and a receipt's date are today's or earlier; the
// receipt's accounting date follows its date.
TEST_P(CashScreenTest, RegisterAndReceiptDatesAreNotAfterToday)
{
    programConnection().execute(QStringLiteral("insert into _SerieChitanta (IdSpatiu, IdSerieChitanta, Prefix, Numar, IsAlocata, "
                                               "IsAnulata) values (1, 993101, 'CD', 901, 0, 0)"));
    const QString client = scalar(QStringLiteral("select Nume from _Firma where IdFirma = 1010")).toString();
    const QString refused = QStringLiteral("Data trebuie sa fie mai mica decat data curenta!");
    const QDate today = QDate::currentDate();
    auto* f = shown(openScreen<TFFRegistruCasa>(QStringLiteral("acRegistruCasa")));
    ASSERT_NE(f, nullptr);
    TFBORegistruCasa* bo = f->Register();
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ds::DataSet* m = bo->Master();
    struct Case {
        QDate day;
        bool accepted;
    };
    // The order matters: a refused date first, then two accepted ones. Today comes last and is the
    // date the register is saved with.
    for (const Case& c : {Case{today.addDays(1), false}, Case{today.addDays(-1), true}, Case{today, true}}) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        said.clear();
        PickDate(f, "edData", c.day);
        // Each pair of checks works both ways. The message must appear exactly when the date is
        // refused, and the field must hold the day exactly when it is accepted, so a warning that
        // still lets the date through fails.
        EXPECT_EQ(said.contains(refused), !c.accepted) << text(said);
        EXPECT_EQ(m->fieldByName(QStringLiteral("Data"))->asDateTime().date() == c.day, c.accepted);
    }
    said.clear();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    ASSERT_TRUE(said.isEmpty()) << text(said);
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    wdg::DBGrid* grid = f->DBGrid2();
    const int row = grid->currentIndex().row();
    ds::DataSet* d = bo->Detail();
    // The accepted date comes last and stays on the receipt. Being two days before the register's
    // own date, it also shows that a receipt may be older than its register.
    for (const Case& c : {Case{today.addDays(1), false}, Case{today.addDays(-2), true}}) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        said.clear();
        TypeInCell(grid, row, "Data", c.day.toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(said.contains(refused), !c.accepted) << text(said);
        EXPECT_EQ(d->fieldByName(QStringLiteral("Data"))->asDateTime().date() == c.day, c.accepted);
    }
    said.clear();
    PickInCell(grid, row, "SerieChitanta", QStringLiteral("CD901"));
    TypeInCell(grid, row, "ValDocument", QStringLiteral("10"));
    PickInCell(grid, row, "Client", client);
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    ASSERT_TRUE(said.isEmpty()) << text(said);
    const int receipt = d->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger();
    const db::ResultSet dates = programConnection().select(
        QStringLiteral("select Data, DataContabila from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(receipt));
    // The accounting date was not typed anywhere in the test, so finding it two days ago shows
    // that it was taken from the receipt's date and not from today.
    ASSERT_EQ(dates.rowCount(), 1);
    EXPECT_EQ(dates.rows[0][0].toDateTime().date(), today.addDays(-2));
    EXPECT_EQ(dates.rows[0][1].toDateTime().date(), today.addDays(-2));
}

// A receipt is saved only complete: its fields are asked for in order,
// the number (its series'), the value, the client.
TEST_P(CashScreenTest, AReceiptAsksForItsFieldsInOrder)
{
    programConnection().execute(QStringLiteral("insert into _SerieChitanta (IdSpatiu, IdSerieChitanta, Prefix, Numar, IsAlocata, "
                                               "IsAnulata) values (1, 993201, 'CE', 911, 0, 0)"));
    const QString client = scalar(QStringLiteral("select Nume from _Firma where IdFirma = 1010")).toString();
    auto* f = shown(openScreen<TFFRegistruCasa>(QStringLiteral("acRegistruCasa")));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    wdg::DBGrid* grid = f->DBGrid2();
    const int row = grid->currentIndex().row();
    // What the user fills in after each refusal. The closures hold references to the grid, the row
    // and the client, which do not change, because a refused line stays the current one.
    const std::function<void()> typed[] = {[&] { PickInCell(grid, row, "SerieChitanta", QStringLiteral("CE911")); },
                                           [&] { TypeInCell(grid, row, "ValDocument", QStringLiteral("0")); },
                                           [&] { TypeInCell(grid, row, "ValDocument", QStringLiteral("12")); },
                                           [&] { PickInCell(grid, row, "Client", client); }};
    // One message for each save, in step with the entries above: nothing typed, number picked,
    // value 0, value 12, client picked. The value is asked for twice because 0 counts as not
    // filled in. The empty last entry stands for a save without messages.
    const QStringList expected = {QStringLiteral("Introduceti numarul chitantei"), QStringLiteral("Introduceti valoarea documentului"),
                                  QStringLiteral("Introduceti valoarea documentului"), QStringLiteral("Introduceti clientul"),
                                  QString()};
    for (int step = 0; step < expected.size(); ++step) {
        SCOPED_TRACE(step);
        said.clear();
        EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        EXPECT_EQ(text(said), expected[step].isEmpty() ? std::string() : text({expected[step]}));
        // There is one expectation more than there are entries, since the last save has nothing to
        // fill in after it. The check keeps the index within the array.
        if (step < int(std::size(typed)))
            typed[step]();
    }
    // Of the five saves only the last may write. An earlier one that got through would have left
    // an incomplete receipt under this number.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ChitantaFiscala where IdSerieChitanta = 993201")), 1);
}

// A register without receipts is deleted by "Sterge registru", offered
// only while it has none.
TEST_P(CashScreenTest, OnlyARegisterWithoutReceiptsIsDeleted)
{
    auto* f = shown(openScreen<TFFRegistruCasa>(QStringLiteral("acRegistruCasa")));
    ASSERT_NE(f, nullptr);
    TFBORegistruCasa* bo = f->Register();
    // The demo has registers of its own, so the new one is checked by the difference and later by
    // its id.
    const int before = count(QStringLiteral("select count(*) from _CentralizatorCasa"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    const int id = bo->Master()->fieldByName(QStringLiteral("IdCentralizatorCasa"))->asInteger();
    EXPECT_EQ(count(QStringLiteral("select count(*) from _CentralizatorCasa")), before + 1);
    QAction* remove = f->findChild<QAction*>(QStringLiteral("acStergeRegistru"));
    {
        // Errors raised during the deletion are collected apart from the fixture's said, and both
        // must stay empty.
        Said errors;
        EXPECT_TRUE(pv::test::ClickAction(f, "acStergeRegistru"));
        EXPECT_TRUE(errors.lines.isEmpty()) << errors.text();
    }
    EXPECT_TRUE(said.isEmpty()) << text(said);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _CentralizatorCasa where IdCentralizatorCasa = %1").arg(id)), 0);
    // The demo's register has its receipts: not offered.
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdCentralizatorCasa",
                         scalar(QStringLiteral("select min(IdCentralizatorCasa) from _ChitantaFiscala"))));
    EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    // Brings the action's visibility in line with the register just opened before it is read.
    f->ActionList1Update();
    EXPECT_FALSE(remove->isVisible());
}

// A TEST_P body runs only once its suite is instantiated. This line supplies the database engines
// as parameters, so each test above runs on them.
PV_INSTANTIATE_DB_TEST(CashScreenTest);
