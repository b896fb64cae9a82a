// The firm's own money operations as the user works them, on both engines:
// a bank transfer that changes currency at the incoming rate, confirmed
// and posted through the ledger as one master document; cash deposit
// vouchers whose bank side the bank statement confirms, only for the
// vouchers the user ticks.
#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QDir>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include "cashbank/cash/FCasa.h"
#include "tests/support/DocumentNotes.h"
#include "cashbank/ops/BODocFinanciarAvansDecontare.h"
#include "cashbank/ops/BODocFinanciarPropriu.h"
#include "cashbank/ops/FDocFinanciarAvansDecontare.h"
#include "cashbank/ops/BODocFinanciarTransfer.h"
#include "cashbank/ops/FDocFinanciarPropriu.h"
#include "cashbank/ops/FDocFinanciarTransfer.h"
#include "cashbank/ops/FTipPlataSalariat.h"
#include "ledger/accounts/AccountPicker.h"
#include "framework/data/BOMaster.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "payments/documents/NewDocumentContext.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "shell/FBCommon.h"
#include "shell/FFEroare.h"
#include "shell/MainForm.h"
#include "tests/cashbank/CashBankScreenTest.h"
#include "tests/support/MenuInput.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

// Joins the lines with a newline so that a mismatch prints as readable text. An empty list gives
// an empty string, and both the order and the number of lines count in a comparison.
std::string joined(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

// Fixture of the tests below, run once per database engine. It adds the fixed date, account texts,
// the reading of posted notes and the start of an employee payment. What the program says gathers
// in the list said, so a test compares the whole list after a step and clears it before the next
// one.
class OpsScreenTest : public CashBankScreenTest {
protected:

    // A day of the demo company's open financial year.
    QDate today() { return QDate(2025, 6, 10); }
    // "Plata salariat" opened (or `f`, back on its list) on a new payment of
    // "Prime" to the first active person, of `value` typed; null when the
    // screen did not open.
    TFFDocFinanciarPropriu* newEmployeePayment(const QString& value, TFFDocFinanciarPropriu* f = nullptr)
    {
        // The lowest active id above 1 is the person several tests settle on, each with its own
        // copy of this choice. The combo is picked by text, so the name is read rather than the
        // id.
        const QString name =
            scalar(QStringLiteral("select Nume from _Persoana where IdPersoana = (select min(IdPersoana) from _Persoana "
                                  "where IsActiv = 1 and IdPersoana > 1)"))
                .toString();
        // A form passed in is still showing the document saved before. acMasterDetail takes it
        // back to its list first, since the acNewMaster below starts from there.
        if (f)
            EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
        else
            f = shown(openScreen<TFFDocFinanciarPropriu>(QStringLiteral("acPlataSalariat")));
        // GoogleTest's ASSERT macros cannot be used in a function that returns a value, so the
        // helper returns null and the calling test asserts on it.
        if (!f)
            return nullptr;
        // The new document is left unsaved, with neither a desk nor an account picked here: the
        // caller chooses where the money comes from and then saves.
        EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
        PickDate(f, "edData", today());
        Pick(f, "cbSalariat", name);
        Pick(f, "cbTipPlata", QStringLiteral("Prime"));
        Type(f, "edValDocument", value);
        return f;
    }
    QString accountText(int id)
    {
        // The account combos are picked by their text, so tests that know an account by its id
        // (101 in lei, 102 in euro) turn it into its number here.
        return scalar(QStringLiteral("select NrCont from _ContBanca where IdContBanca = %1").arg(id)).toString();
    }
    // The debit and credit sums of an account symbol over the notes of a
    // master document, from the note rows.
    QStringList postedLines(int master)
    {
        // Each row reads "debit=credit value", for example "581=5121.01 4950". The value is cast
        // to an integer, so amounts with decimals need another query. Sorting is on the text,
        // which puts "5124.01=581" before "581=5121.01". Notes are found through the link to the
        // master document; one linked to a single financial document does not show up here.
        return rows(QStringLiteral(
            "select DA.Symbol || '=' || CA.Symbol || ' ' || cast(cast(D.DebitValue as integer) as varchar(20)) "
            "from _C_DocXDocument L "
            "inner join _C_AccountingNote N on N.IdDoc = L.IdDoc "
            "inner join _C_AccountingNoteDetail D on D.IdSpatiu = N.IdSpatiu and D.IdAccountingNote = N.IdAccountingNote "
            "inner join _C_Account DA on DA.IdAccount = D.IdDebitAccount "
            "inner join _C_Account CA on CA.IdAccount = D.IdCreditAccount "
            "where L.IdDocumentFinanciarMaster = %1 order by 1")
                        .arg(master));
    }

};

} // namespace

// Takes one transfer through its whole life: refused without a rate, saved unconfirmed, confirmed
// and posted, refused unconfirmation in a closed month, and unconfirmed in an open one. Each stage
// starts from the state the one before it left, so the order of the steps matters.
TEST_P(OpsScreenTest, ABankTransferChangesCurrencyAtTheIncomingRateAndPostsWhenConfirmed)
{
    // With the rates of the euro account's currency removed, choosing that account finds none. A
    // rate already in the database would be taken by itself, and the refusals further down could
    // not be reached.
    programConnection().execute(QStringLiteral(
        "delete from _CursValutar where IdValuta = (select IdValuta from _ContBanca where IdContBanca = 102)"));
    auto* f = shown(openScreen<TFFDocFinanciarTransfer>(QStringLiteral("acTransferBanca")));
    ASSERT_NE(f, nullptr);
    TFBODocFinanciarTransfer* bo = f->Transfer();
    ASSERT_NE(bo, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    Type(f, "edNumar", QStringLiteral("T-7"));
    // The date goes in before the accounts, because the rate is looked up for the document's date
    // as soon as the euro account is chosen. The message below names that day.
    PickDate(f, "edData", today());
    Pick(f, "cbContIesire", accountText(101));
    Pick(f, "cbContIntrare", accountText(102));
    // The euro account's currency came with it; the day has no euro rate:
    // the leg is left without one (not the lei rate it had before).
    EXPECT_EQ(joined(said), joined({QStringLiteral("Nu s-a gasit cursul valutei EUR la data 10/06/2025!")}));
    // Messages add up in said. Without this the next comparison would still contain the missing
    // rate.
    said.clear();
    Type(f, "edValoareIesire", QStringLiteral("4950"));
    // The master record is the outgoing leg and this detail record the incoming one, so the two
    // values and currencies are checked on different data sets.
    ds::DataSet* in = bo->Detail();
    EXPECT_EQ(in->fieldByName(QStringLiteral("IdValuta"))->asInteger(),
              scalar(QStringLiteral("select IdValuta from _ContBanca where IdContBanca = 102")).toInt());
    // The incoming leg took the master's date and number.
    EXPECT_EQ(in->fieldByName(QStringLiteral("Data"))->asDateTime().date(), today());
    EXPECT_EQ(in->fieldByName(QStringLiteral("Numar"))->asString(), QStringLiteral("T-7"));
    // Without an incoming rate nothing is stored.
    EXPECT_TRUE(in->fieldByName(QStringLiteral("Curs"))->isNull());
    // 999 is deliberately not what the rate will give. When 1000 stands here later, it was worked
    // out from the rate and not kept from this typing.
    Type(f, "edValoareIntrare", QStringLiteral("999"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(joined(said), joined({QStringLiteral("Introduceti cursurile valutelor!")}));
    said.clear();
    // A rate of 0 is refused as it is typed.
    Type(f, "edCursIntrare", QStringLiteral("0"));
    // The refusal comes from the editor as the value is entered, before any save, so a single
    // message is expected.
    EXPECT_EQ(joined(said), joined({QStringLiteral("Introduceti o valoare pozitiva!")}));
    said.clear();
    // The rate is typed with a decimal comma. The incoming value follows from it: 4950 lei / 4.95
    // = 1000 euro, replacing the 999.
    Type(f, "edCursIntrare", QStringLiteral("4,95"));
    EXPECT_EQ(in->fieldByName(QStringLiteral("ValDocument"))->asMoney(), Money::fromInt(1000));
    // The outgoing value is the fixed side: entering the incoming rate must not change it.
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("ValDocument"))->asMoney(), Money::fromInt(4950));

    // Saved unconfirmed: stored, nothing posted.
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    // An empty list means the save raised no message. The messages are streamed out so that a
    // failure shows what was said.
    EXPECT_TRUE(said.isEmpty()) << joined(said);
    // The number alone could belong to a document of another kind, so the kind -120011 is asked
    // for as well. A missing row reads as 0, which the assertion below stops on before the id is
    // used in more queries.
    const int master = scalar(QStringLiteral("select IdDocumentFinanciarMaster from _DocumentFinanciarMaster "
                                             "where Numar = 'T-7' and IdTipDocument = -120011"))
                           .toInt();
    ASSERT_NE(master, 0);
    // One row per leg as direction, value, own bank account and confirmation. Descending order of
    // Sens puts "O" (out) before "I" (in), which is the order of the expected list.
    EXPECT_EQ(rows(QStringLiteral("select D.Sens || '|' || cast(cast(D.ValDocument as integer) as varchar(20)) || '|' || "
                                  "cast(B.IdContBancaProprie as varchar(10)) || '|' || cast(D.IsConfirmat as varchar(5)) "
                                  "from _DocumentFinanciarMasterXDoc X inner join _DocumentFinanciar D on "
                                  "D.IdSpatiu = X.IdSpatiu and D.IdDocumentFinanciar = X.IdDocumentFinanciar "
                                  "inner join _DocumentBanca B on B.IdSpatiu = D.IdSpatiu and B.IdDocumentFinanciar = "
                                  "D.IdDocumentFinanciar where X.IdDocumentFinanciarMaster = %1 order by D.Sens desc")
                       .arg(master)),
              (QStringList{QStringLiteral("O|4950|101|0"), QStringLiteral("I|1000|102|0")}))
        << joined(rows(QStringLiteral("select 1")));
    // The same query gives two lines once the transfer is confirmed, so the empty list here ties
    // the posting to the confirmation and not to the save.
    EXPECT_TRUE(postedLines(master).isEmpty());

    // Confirmed: both legs confirmed, the transfer posted through the
    // transit account in the same save.
    Click(f, "chkConfirmat");
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << joined(said);
    // The flag is 0 or 1 on each of the two legs, so a sum of 2 means both were confirmed; 1 would
    // mean that one leg was left behind.
    EXPECT_EQ(scalar(QStringLiteral("select sum(IsConfirmat) from _DocumentFinanciar where IdDocumentFinanciar in "
                                    "(select IdDocumentFinanciar from _DocumentFinanciarMasterXDoc "
                                    "where IdDocumentFinanciarMaster = %1)")
                         .arg(master))
                  .toInt(),
              2);
    // Both lines are in lei: the euro leg enters at 1000 x 4.95 = 4950, the same as what left the
    // lei account. Account 581 is credited and debited with the same sum and ends at zero.
    EXPECT_EQ(joined(postedLines(master)), joined({QStringLiteral("5124.01=581 4950"), QStringLiteral("581=5121.01 4950")}));
    // A confirmed transfer is locked. It can be edited again once it is unconfirmed, which the
    // rest of the test does.
    EXPECT_FALSE(bo->IsEditable());

    // "Deconfirma document" in a closed month is refused and keeps the note;
    // in an open one it opens the transfer again and takes its note away.
    auto monthState = [&](int state) {
        // Sets the state of the accounting period that contains the test day: 0 closes it and 1
        // opens it. The day is bound as midnight so that it compares with the period's limits on
        // both engines.
        programConnection().execute(
            QStringLiteral("update _C_AccountPeriod set State = :s where StartDate <= :d and EndDate >= :d"),
            db::params({{QStringLiteral("s"), state}, {QStringLiteral("d"), QDateTime(today(), QTime(0, 0))}}));
    };
    // The visibility of the actions is worked out in this update. It is called directly because
    // the next line reads the result at once.
    f->ActionList1Update();
    ASSERT_TRUE(f->acDeconfirmaDocument()->isVisible());
    monthState(0);
    {
        // A collector of its own holds what is said during the refused attempt. The check looks
        // for the one message among its lines, so other lines beside it do not matter.
        Said refused;
        EXPECT_TRUE(Click(f, "btnDeconfirma"));
        EXPECT_TRUE(refused.lines.contains(
            QStringLiteral("Luna contabila a documentului este inchisa: documentul nu se poate deconfirma!")))
            << refused.text();
    }
    // Both lines of the note must survive the refusal; a half removed note would show here as one
    // line.
    EXPECT_EQ(postedLines(master).size(), 2);
    monthState(1);
    // The same button as in the refused attempt: the state of the month is the one thing that
    // changed between the two clicks.
    EXPECT_TRUE(Click(f, "btnDeconfirma"));
    EXPECT_TRUE(postedLines(master).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select IsFinalizat from _DocumentFinanciarMaster where IdDocumentFinanciarMaster = %1")
                         .arg(master))
                  .toInt(),
              0);
}

// The same form class as the bank transfer, opened for cash. The desk must differ on the two
// sides, and the stored document must load again from its id alone.
TEST_P(OpsScreenTest, ACashTransferNeedsTwoDesksAndOpensByItsId)
{
    // The second desk copies the currency of desk 101. The two legs are then in the same currency,
    // and the refusal below can come from nothing but the repeated desk.
    programConnection().execute(QStringLiteral(
        "insert into _Casa (IdCasa, Denumire, IsActiv, IdValuta, IdLocatie, SymbolCont) "
        "select 102, 'Casa punct', 1, IdValuta, 1, '5311' from _Casa where IdCasa = 101"));
    auto* f = shown(openScreen<TFFDocFinanciarTransfer>(QStringLiteral("acTransferCasa")));
    ASSERT_NE(f, nullptr);
    TFBODocFinanciarTransfer* bo = f->Transfer();
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    Type(f, "edNumar", QStringLiteral("TC-1"));
    PickDate(f, "edData", today());
    Pick(f, "cbCasaIesire", QStringLiteral("Casa sediu"));
    Pick(f, "cbCasaIntrare", QStringLiteral("Casa sediu"));
    // Both legs in lei at rate 1: the value typed out arrives whole.
    Type(f, "edValoareIesire", QStringLiteral("250"));
    // With rate 1 on both sides the conversion is 250 x 1 / 1 = 250, filled in without typing the
    // incoming value.
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("ValDocument"))->asMoney(), Money::fromInt(250));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    // The save is refused but the document stays open with what was typed. Changing the incoming
    // desk is then enough for the next save to pass.
    EXPECT_EQ(joined(said), joined({QStringLiteral("Introduceti case diferite")}));
    said.clear();
    Pick(f, "cbCasaIntrare", QStringLiteral("Casa punct"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << joined(said);
    // Cash transfers are stored under the kind -120012, where bank transfers have -120011.
    const int master = scalar(QStringLiteral("select IdDocumentFinanciarMaster from _DocumentFinanciarMaster "
                                             "where Numar = 'TC-1' and IdTipDocument = -120012"))
                           .toInt();
    ASSERT_NE(master, 0);
    // Opened by its id (the document navigation) in a fresh object.
    auto* other = shown(openScreen<TFFDocFinanciarTransfer>(QStringLiteral("acTransferCasa")));
    ASSERT_NE(other, nullptr);
    other->OpenDocument(1, master);
    ds::DataSet* m = other->Transfer()->Master();
    // Opening by id must load this one document. The count is asserted first because the checks
    // after it read the current record.
    ASSERT_EQ(m->recordCount(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Numar"))->asString(), QStringLiteral("TC-1"));
    // Desk 102 is the one chosen after the refusal, so this also shows that the corrected incoming
    // leg was stored and not the first choice.
    EXPECT_EQ(other->Transfer()->Detail()->fieldByName(QStringLiteral("IdCasa"))->asInteger(), 102);
}

// The vouchers are entered on one run of the screen and confirmed on another, opened as a bank
// statement opens it. The bank side of the vouchers is read by the same query before and after, so
// the difference is what the confirmation did.
TEST_P(OpsScreenTest, TheStatementConfirmsOnlyTheTickedVouchersAtItsDate)
{
    // Three unconfirmed vouchers of the demo desk to the lei account,
    // typed on the voucher screen (the only desk is taken by itself).
    auto* f = shown(openScreen<TFFDocFinanciarPropriuDepunere>(QStringLiteral("acDepunereNumerar")));
    ASSERT_NE(f, nullptr);
    const QDate day = today();
    // Three different values make three separate vouchers. FV-2, the middle one, is left unticked
    // later, so confirming a run of neighbouring rows would be noticed.
    for (const auto& [number, value] : {std::pair{"FV-1", "300"}, std::pair{"FV-2", "200"}, std::pair{"FV-3", "150"}}) {
        // The first voucher starts from the list. After a save the form stays on the document,
        // where a new one is started by another action, so the view shown decides which to click.
        EXPECT_TRUE(pv::test::ClickAction(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster"));
        EXPECT_EQ(f->Voucher()->Master()->fieldByName(QStringLiteral("IdCasa"))->asInteger(), 101);
        Type(f, "edNumar", QString::fromLatin1(number));
        PickDate(f, "edData", day);
        Pick(f, "cbContPropriu", accountText(101));
        Type(f, "edValoare", QString::fromLatin1(value));
        EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    }
    // Checked once after the loop, as the list keeps the messages of all three saves.
    EXPECT_TRUE(said.isEmpty()) << joined(said);
    // Follows the "I" link from each voucher to its bank document and gives lines such as
    // "FV-1|0". A missing confirmation flag counts as 0. The rows are ordered by number, so the
    // expected lists can be written out in full.
    const QString bankSide = QStringLiteral(
        "select DM.Numar || '|' || cast(coalesce(DI.IsConfirmat, 0) as varchar(5)) from _DocumentFinanciarMaster DM "
        "inner join _DocumentFinanciarMasterXDoc X on X.IdSpatiu = DM.IdSpatiu and X.IdDocumentFinanciarMaster = "
        "DM.IdDocumentFinanciarMaster and X.Tip = 'I' inner join _DocumentFinanciar DI on DI.IdSpatiu = X.IdSpatiu and "
        "DI.IdDocumentFinanciar = X.IdDocumentFinanciar where DM.IdTipDocument = -220001 order by DM.Numar");
    EXPECT_EQ(joined(rows(bankSide)), joined({QStringLiteral("FV-1|0"), QStringLiteral("FV-2|0"), QStringLiteral("FV-3|0")}));
    f->close();

    // From the statement of that account and day: the three are listed;
    // FV-1 and FV-3 ticked and confirmed.
    startProgram();
    mainForm().show();
    // Two days after the vouchers, 12 June against 10 June, so that the date of the confirmed
    // documents tells whether it came from the statement or from the voucher.
    const QDate statementDay = day.addDays(2);
    // Stays at -1 when the voucher window never opens, which keeps that failure apart from a
    // window that opened on an empty list.
    int listed = -1;
    {
        // The context is handed to no call: it acts by being alive while the screen opens. The
        // action must therefore be triggered inside this block, and the context ends with it.
        payments::NewDocumentContext ctx;
        ctx.values.bankAccount = 101;
        ctx.values.date = statementDay;
        // Stands in for running the dialog modally: the lambda works the window and returns its
        // result. A dialog of another class is rejected, so an unexpected one cannot hang the
        // test. The previous runner is kept to be put back afterwards.
        ModalRunner previous = SetModalRunner([&](QDialog* d) {
            auto* v = qobject_cast<TFFDocFinanciarPropriuDepunere*>(d);
            if (!v)
                return int(QDialog::Rejected);
            v->show();
            ds::DataSet* m = v->Voucher()->Master();
            listed = m->recordCount();
            wdg::DBGrid* list = v->DBGrid1();
            // Columns are found by field name, so the test does not depend on their order in the
            // grid.
            const int numberColumn = list->columns().indexOf(QStringLiteral("Numar"));
            const int tickColumn = list->columns().indexOf(QStringLiteral("Selectat"));
            for (const char* number : {"FV-1", "FV-3"}) {
                int row = -1;
                // Looks for the row by the number it displays, as the order of the list is not
                // assumed. The row stays at -1 when no cell matches.
                for (int r = 0; r < list->model()->rowCount(); ++r)
                    if (list->model()->index(r, numberColumn).data().toString() == QLatin1String(number))
                        row = r;
                EXPECT_GE(row, 0) << number;
                // The lambda returns a value, so ASSERT cannot be used in it. The failed
                // expectation is recorded and the voucher skipped, instead of clicking in row -1.
                if (row < 0)
                    continue;
                pv::test::ClickTickInCell(list, row, tickColumn);
            }
            // "Confirma" clicked; it closes the window, which its caller
            // frees once the modal run ends (no events are run between).
            v->ActionList1Update();
            // The confirming action's state was brought up to date just before, with the ticks
            // already made. The button is then pressed as the user would press it.
            EXPECT_TRUE(pv::test::PressActionButton(v, v->acConfirmaExtras()));
            return int(QDialog::Accepted);
        });
        mainForm().CatalogueAction(QStringLiteral("acDepunereNumerar"))->trigger();
        // The runner refers to local variables of this test, so it must be replaced before they go
        // out of scope.
        SetModalRunner(std::move(previous));
    }
    // All three vouchers are offered although two are confirmed: the choice is made by the ticks
    // and not by the list.
    EXPECT_EQ(listed, 3);
    // The question is asked once for the whole selection and not once per voucher.
    EXPECT_EQ(joined(said), joined({QStringLiteral("Doriti confirmarea foilor de varsamant cu prima zi din extras?")}));
    EXPECT_EQ(joined(rows(bankSide)), joined({QStringLiteral("FV-1|1"), QStringLiteral("FV-2|0"), QStringLiteral("FV-3|1")}));
    // At the statement's date; the cash side is left as it was.
    const auto confirmedDays = programConnection().select(QStringLiteral(
        "select DI.Data from _DocumentFinanciar DI where DI.IdTipDocument = -220000 and DI.IsConfirmat = 1"));
    // Exactly the two ticked vouchers have a confirmed bank document. The count is asserted before
    // the loop, which would pass without checking anything on an empty result.
    ASSERT_EQ(confirmedDays.rowCount(), 2);
    for (const auto& r : confirmedDays.rows)
        EXPECT_EQ(r[0].toDateTime().date(), statementDay);
    // The voucher itself, the cash side, keeps its own confirmation flag; confirming from the
    // statement must not set it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciarMaster where IdTipDocument = -220001 "
                                    "and IsConfirmat = 1"))
                  .toInt(),
              0);
}

// One withdrawal tried in several ways before it is stored: settlement against desk, a desk of the
// wrong currency, then the right desk with another type of withdrawal. The stored row is read once
// at the end.
TEST_P(OpsScreenTest, AWithdrawalGoesToADeskOfItsCurrencyOrToASettlement)
{
    // A euro desk beside the demo's lei desk.
    programConnection().execute(QStringLiteral(
        "insert into _Casa (IdCasa, Denumire, IsActiv, IdValuta, IdLocatie, SymbolCont) "
        "select 103, 'Casa euro', 1, IdValuta, 1, '5314' from _ContBanca where IdContBanca = 102"));
    auto* f = shown(openScreen<TFFDocFinanciarPropriu>(QStringLiteral("acRetragereBanca")));
    ASSERT_NE(f, nullptr);
    TFBODocFinanciarPropriu* bo = f->Operation();
    ds::DataSet* m = bo->Master();
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    // The direction is set by the new document itself, with nothing chosen yet: money goes out of
    // the account.
    EXPECT_EQ(m->fieldByName(QStringLiteral("Sens"))->asString(), QStringLiteral("O"));
    Type(f, "edNumar", QStringLiteral("R-1"));
    PickDate(f, "edData", today());
    Pick(f, "cbContPropriu", accountText(101));
    Type(f, "edValDocument", QStringLiteral("700"));
    // A settlement chosen, then a desk: the desk replaces the settlement.
    Pick(f, "cbDecont", QStringLiteral("1 din"));
    // Makes sure a settlement was really taken. Without this check the null expected after the
    // desk is chosen would prove nothing.
    EXPECT_FALSE(m->fieldByName(QStringLiteral("IdDecont"))->isNull());
    // The euro desk serves two checks: it clears the settlement, and with the lei account 101 it
    // makes the save fail on the currencies.
    Pick(f, "cbCasa", QStringLiteral("Casa euro"));
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdDecont"))->isNull());
    Click(f, "chkConfirmat");
    // Drops whatever the choices above may have said, so that the comparison holds the message of
    // the save alone.
    said.clear();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(joined(said), joined({QStringLiteral("Valutele difera!!")}));
    said.clear();
    Pick(f, "cbCasa", QStringLiteral("Casa sediu"));
    // "Tip retragere": into the desk unless the user says otherwise; the
    // type chosen is also the withdrawal's operation.
    auto* type = Control<QComboBox>(f, "cbTipRetragere");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->currentText(), QStringLiteral("RC - Retragere in casa"));
    QStringList types;
    // Gathers the texts offered, leaving out an empty item if there is one. They must match the
    // active entries of dictionary -100 in text and in order.
    for (int i = 0; i < type->count(); ++i)
        if (!type->itemText(i).isEmpty())
            types << type->itemText(i);
    EXPECT_EQ(types, rows(QStringLiteral("select Cod || ' - ' || Nume from _ElemDictionar where IdDic = -100 and IsActiv = 1 "
                                         "order by Nume")));
    // The beginning of the item is enough to pick it; the name after the code is not repeated
    // here.
    Pick(f, "cbTipRetragere", QStringLiteral("RS - "));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << joined(said);
    // The id of the "RS" entry is read from the dictionary. It is expected twice in the stored
    // row, as the operation and as the document's extra type, and arg fills both places marked %1.
    const QString salaries =
        scalar(QStringLiteral("select cast(IdElemDic as varchar(10)) from _ElemDictionar where IdDic = -100 and Cod = 'RS'")).toString();
    // Inner joins over the document, its desk, bank, employee and extra rows: if one of them was
    // not written, no line comes back and the comparison fails. The expected line has value 700,
    // desk 101 and confirmation 1.
    EXPECT_EQ(joined(rows(QStringLiteral(
                  "select D.Numar || '|' || cast(cast(D.ValDocument as integer) as varchar(20)) || '|' || "
                  "cast(C.IdCasa as varchar(10)) || '|' || cast(B.IdTipDocBanca as varchar(10)) || '|' || "
                  "cast(D.IsConfirmat as varchar(5)) || '|' || cast(S.IdTipOperatie as varchar(10)) || '|' || "
                  "cast(E.IdTipDocEx as varchar(10)) "
                  "from _DocumentFinanciar D inner join _DocumentCasa C on C.IdSpatiu = D.IdSpatiu and "
                  "C.IdDocumentFinanciar = D.IdDocumentFinanciar inner join _DocumentBanca B on B.IdSpatiu = D.IdSpatiu "
                  "and B.IdDocumentFinanciar = D.IdDocumentFinanciar inner join _DocumentFinanciarSalariat S on "
                  "S.IdSpatiu = D.IdSpatiu and S.IdDocumentFinanciar = D.IdDocumentFinanciar inner join _DocumentFinanciarEx E "
                  "on E.IdSpatiu = D.IdSpatiu and E.IdDocumentFinanciar = D.IdDocumentFinanciar "
                  "where D.IdTipDocument = -10006"))),
              joined({QStringLiteral("R-1|700|101|-10003|1|%1|%1").arg(salaries)}));
    // No settlement link was written for a withdrawal into a desk.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciarMasterXDoc X inner join _DocumentFinanciar D "
                                    "on D.IdSpatiu = X.IdSpatiu and D.IdDocumentFinanciar = X.IdDocumentFinanciar "
                                    "where D.IdTipDocument = -10006"))
                  .toInt(),
              0);
}

// The money adds up as follows: an advance of 1000 less a receipt of 600 leaves 400, which the
// employee returns. That 400 is followed through the total of the settlement, the split of the
// advance and the posted note.
TEST_P(OpsScreenTest, ASettlementPostsTheDifferenceBetweenAdvancesAndWhatWasSpent)
{
    auto& con = programConnection();
    const int person =
        scalar(QStringLiteral("select min(IdPersoana) from _Persoana where IsActiv = 1 and IdPersoana > 1")).toInt();
    // Stops here when there is no active person besides number 1, as the documents below would
    // belong to nobody.
    ASSERT_NE(person, 0);
    const QString name = scalar(QStringLiteral("select Nume from _Persoana where IdPersoana = %1").arg(person)).toString();
    // The employee's advance of 1,000 and a fiscal receipt of 600 he paid,
    // both confirmed in lei; a receipt of someone else is never offered.
    const auto document = [&](int id, int type, const char* number, int value, QVariant operation, int who) {
        // Writes the document straight to the tables, already confirmed, in the currency of desk
        // 101 and at rate 1. No conversion then enters the sums checked below.
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, Numar, Data, ValDocument, "
                                   "IdTipDocument, IdValuta, Curs, IsConfirmat, IsAnulat, Sens, IsAlocat, IsStornat) "
                                   "values (1, :id, :nr, :d, :v, :t, (select IdValuta from _Casa where IdCasa = 101), 1, 1, "
                                   "0, 'O', 1, 0)"),
                    db::params({{QStringLiteral("id"), id}, {QStringLiteral("nr"), QString::fromLatin1(number)},
                                {QStringLiteral("d"), QDateTime(today(), QTime())}, {QStringLiteral("v"), value},
                                {QStringLiteral("t"), type}}));
        // The second row ties the document to a person and to an operation. The operation may be
        // null, as it is for the receipts, and IsNotInDecont is 0.
        con.execute(QStringLiteral("insert into _DocumentFinanciarSalariat (IdSpatiu, IdDocumentFinanciar, IdPersoana, "
                                   "IdTipOperatie, IsNotInDecont) values (1, :id, :p, :o, 0)"),
                    db::params({{QStringLiteral("id"), id}, {QStringLiteral("p"), who}, {QStringLiteral("o"), operation}}));
    };
    document(980001, -110110, "AV-9", 1000, -120140, person);
    document(980002, -110109, "BF-77", 600, QVariant(), person);
    // This receipt differs from BF-77 in its owner, person 1. If it were offered, the list of
    // documents further down would have two rows instead of one.
    document(980003, -110109, "BF-78", 90, QVariant(), 1);

    auto* f = shown(openScreen<TFFDocFinanciarAvansDecontare>(QStringLiteral("acAvansDecontareDiferenta")));
    ASSERT_NE(f, nullptr);
    TFBODocFinanciarAvansDecontare* bo = f->Settlement();
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipDocument"))->asInteger(), -120018);
    // The number is proposed by the new document; the test never types one.
    EXPECT_FALSE(m->fieldByName(QStringLiteral("Numar"))->isNull());
    // No employee yet: nothing is offered.
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::Click(f, "btnAdaugaAvans"));
    EXPECT_EQ(joined(said), joined({QStringLiteral("Alegeti salariatul")}));
    said.clear();
    PickDate(f, "edData", today());
    Pick(f, "cbSalariat", name);
    Type(f, "edDescriere", QStringLiteral("Deplasare Iasi"));

    // Row counts seen in the chooser, in the order they were taken. They are compared outside the
    // hook, so a chooser that never opened shows up as an empty list.
    QList<int> offered;
    {
        // The hook answers the dialogs opened while this block lasts. It rejects those that are
        // not the chooser and works the chooser itself.
        ScopedModalHook chooser([&](QDialog& d) {
            auto* c = qobject_cast<TFFIntroducereDecont*>(&d);
            if (!c)
                return int(QDialog::Rejected);
            offered << c->Grid()->model()->rowCount();
            // Found by the beginning of its own number, whatever the case.
            Type(c, "edNumar", QStringLiteral("av-9"));
            Click(c, "btnAdauga");
            // Counted again after the add. The advance is now on the settlement and must no longer
            // be offered, so the count drops from 1 to 0.
            offered << c->Grid()->model()->rowCount();
            // The chooser is left as cancelled, yet the advance stays: the add button has already
            // put it on the settlement.
            return int(QDialog::Rejected);
        });
        f->ActionList1Update();
        EXPECT_TRUE(pv::test::Click(f, "btnAdaugaAvans"));
    }
    EXPECT_EQ(offered, (QList<int>{1, 0}));
    // Emptied because the same list is used for the second chooser, the one for the documents
    // being settled.
    offered.clear();
    {
        ScopedModalHook chooser([&](QDialog& d) {
            auto* c = qobject_cast<TFFIntroducereDecont*>(&d);
            if (!c)
                return int(QDialog::Rejected);
            // The one row is BF-77. The advance belongs to the other list, and the receipt of
            // person 1 is left out.
            offered << c->Grid()->model()->rowCount();
            Click(c, "btnAdauga");
            return int(QDialog::Rejected);
        });
        EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    }
    EXPECT_EQ(offered, (QList<int>{1}));
    EXPECT_TRUE(said.isEmpty()) << joined(said);
    EXPECT_EQ(m->fieldByName(QStringLiteral("ValoareTotala"))->asMoney(), Money::fromInt(400));
    // The lines are read from the database before acSalveaza is clicked, so adding a document to
    // the settlement already writes its line. Null amounts are shown as -1 to tell them from a
    // real 0: the receipt's line has neither amount.
    const int id = m->fieldByName(QStringLiteral("IdDocumentFinanciarMaster"))->asInteger();
    // The database split the advance: 600 used by this settlement, 400 left.
    EXPECT_EQ(joined(rows(QStringLiteral("select X.Tip || '|' || cast(cast(coalesce(X.ValAlocata, -1) as integer) as "
                                         "varchar(20)) || '|' || cast(cast(coalesce(X.ValTransferata, -1) as integer) as "
                                         "varchar(20)) from _DocumentFinanciarMasterXDoc X "
                                         "where X.IdDocumentFinanciarMaster = %1 order by X.Tip")
                              .arg(id))),
              joined({QStringLiteral("A|600|400"), QStringLiteral("D|-1|-1")}));

    // Finalised with a difference: asked, then posted (the 400 back to the
    // cash desk) in the save.
    Click(f, "chkFinalizat");
    // The tick has just changed the document, so the actions are brought up to date before the
    // save is clicked.
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    // Exactly one question is expected, and the posting follows from the same save without another
    // click.
    EXPECT_EQ(joined(said), joined({QStringLiteral("Valoarea decontului difera de 0!\nDoriti sa salvati si sa contati "
                                                   "decontul?")}));
    // The 400 not spent goes into the desk (5311) against the account of the advances (542).
    EXPECT_EQ(joined(postedLines(id)), joined({QStringLiteral("5311=542 400")}));
    EXPECT_FALSE(bo->IsEditable());
}

// Two documents on the same form class: an advance paid out and a rest collected. They are read
// back by the same query, and the difference to watch is the allocation flag, 0 for the advance
// and 1 for the rest.
TEST_P(OpsScreenTest, AnAdvanceIsPaidFromADeskOrAnAccountAndARestCollectedIsAllocated)
{
    const QString name =
        scalar(QStringLiteral("select Nume from _Persoana where IdPersoana = (select min(IdPersoana) from _Persoana "
                              "where IsActiv = 1 and IdPersoana > 1)"))
            .toString();
    auto* f = shown(openScreen<TFFDocFinanciarPropriu>(QStringLiteral("acAvansDecontare")));
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->Operation()->Master();
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    // The only desk is taken; the operation is the advance's.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdCasa"))->asInteger(), 101);
    // Set on the new document without a choice by the user. It is stored later as the last part of
    // the line read back.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipOperatie"))->asInteger(), -120140);
    // An account replaces the desk and brings the default bank transaction;
    // the desk chosen again takes the account and its transaction away.
    Pick(f, "cbContPropriu", accountText(101));
    // Desk and account exclude each other. The desk taken by default has to go as soon as an
    // account is chosen, or the payment would have two sources.
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdCasa"))->isNull());
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipDocBanca"))->asInteger(), 1602);
    Pick(f, "cbCasa", QStringLiteral("Casa sediu"));
    // Going back to the desk clears both bank fields. A transaction type left behind would
    // describe a bank payment that no longer exists.
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdContBancaProprie"))->isNull());
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdTipDocBanca"))->isNull());
    PickDate(f, "edData", today());
    Type(f, "edValDocument", QStringLiteral("250"));
    Click(f, "chkConfirmat");
    said.clear();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    // The employee was left out on purpose while everything else is filled in, so this is the one
    // message expected.
    EXPECT_EQ(joined(said), joined({QStringLiteral("Introduceti persoana!")}));
    said.clear();
    Pick(f, "cbSalariat", name);
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << joined(said);
    // The desk is a left join and reads 0 when there is none, while the bank rows are counted. A
    // payment from a desk therefore ends with "101|0" before its operation, and a stray bank row
    // would turn the 0 into 1.
    const QString stored = QStringLiteral(
        "select cast(cast(D.ValDocument as integer) as varchar(20)) || '|' || cast(D.IsConfirmat as varchar(5)) || '|' || "
        "cast(D.IsAlocat as varchar(5)) || '|' || cast(coalesce(C.IdCasa, 0) as varchar(10)) || '|' || "
        "cast((select count(*) from _DocumentBanca B where B.IdSpatiu = D.IdSpatiu and B.IdDocumentFinanciar = "
        "D.IdDocumentFinanciar) as varchar(5)) || '|' || cast(S.IdTipOperatie as varchar(10)) "
        "from _DocumentFinanciar D left join _DocumentCasa C on C.IdSpatiu = D.IdSpatiu and C.IdDocumentFinanciar = "
        "D.IdDocumentFinanciar inner join _DocumentFinanciarSalariat S on S.IdSpatiu = D.IdSpatiu and "
        "S.IdDocumentFinanciar = D.IdDocumentFinanciar where D.IdTipDocument = %1 and D.Data = :day");
    // Reads the documents of one kind dated on the test day, one line each. A comparison with a
    // single line also proves that no second document of that kind was stored for the day.
    const auto read = [&](int type) {
        QStringList out;
        for (const auto& r : programConnection()
                                 .select(stored.arg(type), db::params({{QStringLiteral("day"), QDateTime(today(), QTime())}}))
                                 .rows)
            out << r[0].toString();
        return joined(out);
    };
    // In order: value 250, confirmed, not allocated, desk 101, no bank row, operation of the
    // advance.
    EXPECT_EQ(read(-110110), "250|1|0|101|0|-120140");

    // The rest given back is allocated with its confirmation.
    auto* c = shown(openScreen<TFFDocFinanciarPropriu>(QStringLiteral("acRestDecont")));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(c, "acNewMaster"));
    PickDate(c, "edData", today());
    Pick(c, "cbSalariat", name);
    Type(c, "edValDocument", QStringLiteral("40"));
    Click(c, "chkConfirmat");
    c->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(c, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << joined(said);
    // The third part is 1 here: confirming the rest also allocated it, unlike the advance above.
    EXPECT_EQ(read(-110113), "40|1|1|101|0|-120142");
    // Posted into the desk against the advances: 5311 = 542 40.00.
    const int rest = scalar(QStringLiteral("select IdDocumentFinanciar from _DocumentFinanciar where IdTipDocument = -110113"))
                         .toInt();
    // The note is looked up by the document's own id, not by a master. The amount comes in
    // hundredths, so 4000 stands for 40.00.
    EXPECT_EQ(DocumentNoteLines(programConnection(), QStringLiteral("IdDocumentFinanciar"), rest),
              QStringList{QStringLiteral("5311|542|4000")});
}

// A payment with no source is refused at confirmation, and choosing an account afterwards is
// enough to save it. The stored row must then be allocated as well.
TEST_P(OpsScreenTest, AnEmployeePaymentNeedsADeskOrAnAccountAndIsAllocatedWhenConfirmed)
{
    auto* f = newEmployeePayment(QStringLiteral("800"));
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->Operation()->Master();
    // Neither a desk nor an account: refused.
    Pick(f, "cbContPropriu", accountText(101));
    // No choice on the screen leaves both sources empty, as picking one replaces the other. The
    // account is picked so that no desk is left, then its two fields are cleared in the record
    // itself.
    m->fieldByName(QStringLiteral("IdContBancaProprie"))->clear();
    m->fieldByName(QStringLiteral("IdTipDocBanca"))->clear();
    Click(f, "chkConfirmat");
    said.clear();
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(joined(said), joined({QStringLiteral("Introduceti casa sau contul din care se face plata!")}));
    said.clear();
    // Choosing the account again brings back its default transaction type, the 1602 expected in
    // the stored row.
    Pick(f, "cbContPropriu", accountText(101));
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << joined(said);
    // The name of the operation is read through the dictionary, so the line shows that the type
    // picked by its text was stored as the matching entry.
    EXPECT_EQ(joined(rows(QStringLiteral(
                  "select cast(cast(D.ValDocument as integer) as varchar(20)) || '|' || cast(D.IsAlocat as varchar(5)) || '|' || "
                  "cast(B.IdTipDocBanca as varchar(10)) || '|' || E.Nume from _DocumentFinanciar D "
                  "inner join _DocumentBanca B on B.IdSpatiu = D.IdSpatiu and B.IdDocumentFinanciar = D.IdDocumentFinanciar "
                  "inner join _DocumentFinanciarSalariat S on S.IdSpatiu = D.IdSpatiu and S.IdDocumentFinanciar = "
                  "D.IdDocumentFinanciar inner join _ElemDictionar E on E.IdElemDic = S.IdTipOperatie "
                  "where D.IdTipDocument = -110104"))),
              "800|1|1602|Prime");
}

// "Plata salariat" confirmed posts its type's account (421 for "Prime")
// against the cash desk's or the bank account's own account, for the value
// typed; "Deconfirmare" takes its note away.
TEST_P(OpsScreenTest, AnEmployeePaymentPostsItsTypesAccountAndUnpostsWhenUnconfirmed)
{
    // The expected note is built from the account's own symbol in the database. The assertion
    // makes sure it is an analytic account of 5121 before anything is compared with it.
    const QString bank = scalar(QStringLiteral("select SymbolCont from _ContBanca where IdContBanca = 101")).toString();
    ASSERT_TRUE(bank.startsWith(QStringLiteral("5121."))) << bank.toStdString();
    // The same payment twice, from the desk and from the bank account. The debit stays 421 and the
    // credit follows the source.
    const struct {
        const char* control;
        QString choice;
        QString expected;
    } cases[] = {{"cbCasa", QStringLiteral("Casa sediu"), QStringLiteral("421=5311 812.35")},
                 {"cbContPropriu", accountText(101), QStringLiteral("421=") + bank + QStringLiteral(" 812.35")}};
    // Null for the first case, so the screen is opened; for the second the same form is handed
    // back and returns to its list.
    TFFDocFinanciarPropriu* f = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        f = newEmployeePayment(QStringLiteral("812.35"), f);
        ASSERT_NE(f, nullptr);
        ds::DataSet* m = f->Operation()->Master();
        Pick(f, c.control, c.choice);
        Click(f, "chkConfirmat");
        said.clear();
        EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.isEmpty()) << joined(said);
        const int id = m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger();
        // An employee payment has no master document, so its note is found through
        // IdDocumentFinanciar. The value keeps its decimals here, as the integer cast of
        // postedLines would lose the .35.
        const QString lines = QStringLiteral(
            "select DA.Symbol || '=' || CA.Symbol || ' ' || cast(D.DebitValue as varchar(30)) from _C_DocXDocument L "
            "inner join _C_AccountingNote N on N.IdDoc = L.IdDoc "
            "inner join _C_AccountingNoteDetail D on D.IdSpatiu = N.IdSpatiu and D.IdAccountingNote = N.IdAccountingNote "
            "inner join _C_Account DA on DA.IdAccount = D.IdDebitAccount "
            "inner join _C_Account CA on CA.IdAccount = D.IdCreditAccount "
            "where L.IdDocumentFinanciar = %1 order by 1").arg(id);
        const QStringList posted = rows(lines);
        // Asserted before the first line is used. The comparison after it is on the beginning of
        // the text, so trailing zeros printed by an engine make no difference.
        ASSERT_EQ(posted.size(), 1) << joined(posted);
        EXPECT_TRUE(posted[0].startsWith(c.expected)) << posted[0].toStdString();
        // Unconfirmed ("Deconfirmare"): the note goes.
        EXPECT_TRUE(pv::test::ClickAction(f, "acDeconfirmare"));
        // The question first, then the result: both belong to one click, and the unconfirming goes
        // ahead between them.
        EXPECT_EQ(joined(said), joined({QStringLiteral("Doriti sa deconfirmati documentul?"),
                                        QStringLiteral("Documentul s-a deconfirmat cu succes!")}));
        EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(id))
                      .toInt(),
                  0);
        // The same query that found one line now finds none, so the note is gone and not merely
        // marked.
        EXPECT_TRUE(rows(lines).isEmpty()) << joined(rows(lines));
        said.clear();
    }
}

// Two users differ in their right on the same action: the one with Modify must not find the
// cancelled voucher, the one with Full must.
TEST_P(OpsScreenTest, CancelledVouchersAreListedByTheRightNotByTheUserId)
{
    auto* f = shown(openScreen<TFFDocFinanciarPropriuDepunere>(QStringLiteral("acDepunereNumerar")));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    Type(f, "edNumar", QStringLiteral("FV-9"));
    PickDate(f, "edData", today());
    Type(f, "edValoare", QStringLiteral("120"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << joined(said);
    // Closed before the voucher is cancelled behind the screen, and before the program is
    // restarted for other users.
    f->close();
    programConnection().execute(QStringLiteral("update _DocumentFinanciarMaster set IsAnulat = 1 where Numar = 'FV-9' "
                                               "and IdTipDocument = -220001"));
    const auto listed = [&](int user) {
        // The program is restarted as the given user, so the screen opens with that user's rights.
        // The result is 1 for found, 0 for not found and -1 when the screen did not open, which
        // matches neither expectation.
        stopProgram();
        startProgram(user);
        auto* v = shown(openScreen<TFFDocFinanciarPropriuDepunere>(QStringLiteral("acDepunereNumerar")));
        if (!v)
            return -1;
        ds::DataSet* m = v->Voucher()->Master();
        // The list may not be loaded yet on a screen just opened; locating in a closed data set
        // would not tell a hidden voucher from an unread one.
        if (!m->isActive())
            m->open();
        const bool found = m->locate(QStringLiteral("Numar"), QStringLiteral("FV-9"));
        v->close();
        return found ? 1 : 0;
    };
    // A cashier with the right to change vouchers does not see it; one
    // with the full right does, whoever he is.
    addUser(51, QStringLiteral("casier"));
    setRight(QStringLiteral("acDepunereNumerar"), Right::Modify, 51);
    EXPECT_EQ(listed(51), 0);
    // A second user gets the full right, instead of raising that of the first, so nothing from the
    // earlier run can decide the result.
    addUser(52, QStringLiteral("sef casier"));
    setRight(QStringLiteral("acDepunereNumerar"), Right::Full, 52);
    EXPECT_EQ(listed(52), 1);
}

// "Creaza document nou" above each list of a settlement: the item opens the
// kind's form on a new document of the settlement's employee; what it saved
// becomes a line of that list (an advance "A", a settled document "D").
TEST_P(OpsScreenTest, ASettlementsNewDocumentMenusAddWhatTheFormSaved)
{
    // The same person is needed by id and by name: the name to pick in the combo, the id to check
    // what the new document was given.
    const int person =
        scalar(QStringLiteral("select min(IdPersoana) from _Persoana where IsActiv = 1 and IdPersoana > 1")).toInt();
    const QString name = scalar(QStringLiteral("select Nume from _Persoana where IdPersoana = %1").arg(person)).toString();
    auto* f = shown(openScreen<TFFDocFinanciarAvansDecontare>(QStringLiteral("acAvansDecontareDiferenta")));
    ASSERT_NE(f, nullptr);
    TFBODocFinanciarAvansDecontare* bo = f->Settlement();
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    PickDate(f, "edData", today());
    // No employee yet: no menu.
    said.clear();
    EXPECT_TRUE(Click(f, "btnCreazaDecont"));
    EXPECT_EQ(joined(said), joined({QStringLiteral("Alegeti persoana!")}));
    said.clear();
    Pick(f, "cbSalariat", name);
    // Each case has the button, the menu it pops up, the item in it, the kind of the document
    // created, the value typed and the expected type of the line.
    const struct {
        const char* button;
        const char* menu;
        const char* item;
        int kind;
        const char* value;
        const char* tip;
    } cases[] = {{"btnCreazaAvans", "pmAvansNou", "Dispozitie de plata", -110110, "500", "A"},
                 {"btnCreazaDecont", "pmDecontNou", "Dispozitie de incasare", -110113, "40", "D"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Reset for each case, so a form that never opened leaves 0 and is caught below instead of
        // reusing the id of the case before.
        int saved = 0;
        int presetPerson = 0;
        // Works the payment form opened by the menu item. An error window adds its text to said,
        // and a dialog of another class adds its class name. Either way the check for an empty
        // list fails with the reason in its output.
        ModalRunner previous = SetModalRunner([&](QDialog* d) {
            if (auto* e = qobject_cast<TFFEroare*>(d))
                said << e->errorText();
            auto* doc = qobject_cast<TFFDocFinanciarPropriu*>(d);
            if (!doc) {
                said << QString::fromLatin1(d->metaObject()->className());
                return int(QDialog::Rejected);
            }
            doc->show();
            ds::DataSet* dm = doc->Operation()->Master();
            // Read before anything is typed, so the employee can only have come from the
            // settlement.
            presetPerson = dm->fieldByName(QStringLiteral("IdPersoana"))->asInteger();
            PickDate(doc, "edData", today());
            Type(doc, "edValDocument", QString::fromLatin1(c.value));
            Click(doc, "chkConfirmat");
            doc->ActionList1Update();
            EXPECT_TRUE(pv::test::ClickAction(doc, "acSalveaza"));
            // The id is read after the save, while the form is still alive; the checks outside the
            // runner need it.
            saved = dm->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger();
            return int(QDialog::Accepted);
        });
        // Puts the previous runner back when the pass ends, also when an ASSERT leaves the test
        // early. The runner refers to variables of this pass, which would be gone otherwise.
        struct RunnerBack {
            ModalRunner runner;
            ~RunnerBack() { SetModalRunner(std::move(runner)); }
        } back{std::move(previous)};
        // The button clicked, the item clicked in the menu it pops up.
        ASSERT_TRUE(Click(f, c.button));
        auto* menu = f->findChild<QMenu*>(QLatin1String(c.menu));
        ASSERT_NE(menu, nullptr);
        // The item is chosen in the menu already popped up, and the form runs inside this call.
        // When it returns, the runner has finished and saved is set.
        ASSERT_TRUE(ChooseInShownMenu(menu, QLatin1String(c.item)));
        EXPECT_TRUE(said.isEmpty()) << joined(said);
        ASSERT_NE(saved, 0);
        EXPECT_EQ(presetPerson, person);
        EXPECT_EQ(scalar(QStringLiteral("select IdTipDocument from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(saved))
                      .toInt(),
                  c.kind);
        // The result must be the single letter, so the document is linked to the settlement once
        // and on the right list.
        EXPECT_EQ(joined(rows(QStringLiteral("select Tip from _DocumentFinanciarMasterXDoc where IdDocumentFinanciarMaster = %1 "
                                             "and IdDocumentFinanciar = %2")
                                  .arg(bo->Master()->fieldByName(QStringLiteral("IdDocumentFinanciarMaster"))->asInteger())
                                  .arg(saved))),
                  c.tip);
    }
    // The advance of 500 less the 40 given back.
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("ValoareTotala"))->asMoney(), Money::fromInt(460));
}

// A settlement chosen on an advance payment is the employee's own and
// brings what the settlement has left to pay; the employee cannot change
// once the document is on a settlement. The difference payment, opened by
// its class name, is paid in lei from an account (or without one), never
// from a desk, and is allocated with its confirmation.
TEST_P(OpsScreenTest, AnAdvanceTakesItsEmployeesSettlementAndTheDifferenceIsPaidApart)
{
    auto& con = programConnection();
    // Two different active people, in the order of their ids: the first owns the settlement used,
    // the second owns the one that must be refused.
    const QList<int> people = [&] {
        QList<int> out;
        for (const QString& r : rows(QStringLiteral("select cast(IdPersoana as varchar(10)) from _Persoana where IsActiv = 1 "
                                                     "and IdPersoana > 1 order by IdPersoana")))
            out << r.toInt();
        return out;
    }();
    ASSERT_GE(people.size(), 2);
    const auto nameOf = [&](int person) {
        return scalar(QStringLiteral("select Nume from _Persoana where IdPersoana = %1").arg(person)).toString();
    };
    // D-31 belongs to the first person and is finalised with a total of -250, meaning 250 still to
    // be paid to him. D-32 belongs to the second person. Both are written directly, so their
    // totals do not depend on documents.
    con.execute(QStringLiteral("insert into _DocumentFinanciarMaster (IdSpatiu, IdDocumentFinanciarMaster, Numar, Data, IsFinalizat, "
                               "IsAnulat, Descriere, IdTipDocument, IdPersoana, ValoareTotala) values "
                               "(1, 983101, 'D-31', :d, 1, 0, 'Decont ramas', -120018, %1, -250), "
                               "(1, 983102, 'D-32', :d, 0, 0, 'Decont altcuiva', -120018, %2, 0)")
                    .arg(people[0])
                    .arg(people[1]),
                db::params({{QStringLiteral("d"), QDateTime(today(), QTime())}}));
    // Opened from the settlements' screen, with its rights.
    auto* settlements = shown(openScreen<TFFDocFinanciarAvansDecontare>(QStringLiteral("acAvansDecontareDiferenta")));
    ASSERT_NE(settlements, nullptr);
    auto* d = qobject_cast<TFFDocFinanciarPropriu*>(
        mainForm().OpenChild(QStringLiteral("TFFDocFinanciarPlataAvansDecontareDiferenta"), settlements, false));
    ASSERT_NE(d, nullptr);
    shown(d);
    // The form class is shared with the other payments, so the title tells that the class name
    // opened the right kind.
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Plata diferenta avans spre decontare"));
    ds::DataSet* dm = d->Operation()->Master();
    EXPECT_TRUE(pv::test::ClickAction(d, "acNewMaster"));
    EXPECT_EQ(dm->fieldByName(QStringLiteral("IdTipOperatie"))->asInteger(), -120141);
    EXPECT_EQ(dm->fieldByName(QStringLiteral("IdValuta"))->asInteger(),
              scalar(QStringLiteral("select IdValuta from _Valuta where Nume = 'RON'")).toInt());
    EXPECT_TRUE(dm->fieldByName(QStringLiteral("IdCasa"))->isNull());
    // The desk is missing as a control and not merely left empty, so the user has no way to choose
    // one.
    EXPECT_EQ(d->findChild<QWidget*>(QStringLiteral("cbCasa")), nullptr);
    PickDate(d, "edData", today());
    Type(d, "edNumar", QStringLiteral("DIF-1"));
    Pick(d, "cbSalariat", nameOf(people[0]));
    Pick(d, "cbContPropriu", accountText(101));
    EXPECT_EQ(dm->fieldByName(QStringLiteral("IdTipDocBanca"))->asInteger(), 1602);
    Type(d, "edValDocument", QStringLiteral("250"));
    Click(d, "chkConfirmat");
    d->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(d, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << joined(said);
    // "11" is the confirmation and the allocation side by side. After it come the operation of the
    // difference, account 101 and 0 desk rows.
    EXPECT_EQ(rows(QStringLiteral("select cast(D.IsConfirmat as varchar(2)) || cast(D.IsAlocat as varchar(2)) || ' ' || "
                                  "cast(S.IdTipOperatie as varchar(10)) || ' ' || cast(B.IdContBancaProprie as varchar(10)) || ' ' || "
                                  "cast((select count(*) from _DocumentCasa C where C.IdSpatiu = D.IdSpatiu "
                                  "and C.IdDocumentFinanciar = D.IdDocumentFinanciar) as varchar(5)) "
                                  "from _DocumentFinanciar D inner join _DocumentFinanciarSalariat S on S.IdSpatiu = D.IdSpatiu "
                                  "and S.IdDocumentFinanciar = D.IdDocumentFinanciar inner join _DocumentBanca B on "
                                  "B.IdSpatiu = D.IdSpatiu and B.IdDocumentFinanciar = D.IdDocumentFinanciar where D.Numar = 'DIF-1'")),
              QStringList{QStringLiteral("11 -120141 101 0")});
    // The screens of the two kinds are one class: the first is closed
    // before the other opens.
    d->close();
    // Runs the events left by the closing before the next screen is asked for.
    QCoreApplication::processEvents();
    said.clear();

    auto* f = shown(openScreen<TFFDocFinanciarPropriu>(QStringLiteral("acAvansDecontare")));
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->Operation()->Master();
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    said.clear();
    // Tried on purpose before an employee is chosen. It is the first of three refused choices,
    // whose messages are compared together at the end.
    Pick(f, "cbDecont", QStringLiteral("D-31 din"));
    Pick(f, "cbSalariat", nameOf(people[0]));
    Pick(f, "cbDecont", QStringLiteral("D-32 din"));
    // The refused settlement must not remain on the document.
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdDecont"))->isNull());
    Pick(f, "cbDecont", QStringLiteral("D-31 din"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdDecont"))->asInteger(), 983101);
    // The value is brought by the settlement: a total of -250 becomes a payment of 250, without
    // typing.
    EXPECT_EQ(m->fieldByName(QStringLiteral("ValDocument"))->asMoney(), Money::fromInt(250));
    Pick(f, "cbSalariat", nameOf(people[1]));
    // The second person was picked, yet the record keeps the first: the refusal put the choice
    // back as well as giving the message.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPersoana"))->asInteger(), people[0]);
    EXPECT_EQ(joined(said), joined({QStringLiteral("Alegeti salariatul"), QStringLiteral("Decontul nu este al salariatului!"),
                                    QStringLiteral("Nu puteti modifica salariatul daca documentul este atasat la un avans!")}));
    said.clear();
    // The payment is dropped unsaved, so it cannot appear in the lists compared below.
    EXPECT_TRUE(ClickAction(f, "acAnuleaza"));

    // The two payments share their kind: each list holds the documents of
    // its own operation (the demo's advance AV-1, the difference DIF-1).
    const auto listed = [](ds::DataSet* list) {
        // Reads the numbers by row and field and sorts them, so the order in which the screen
        // lists its documents does not matter.
        QStringList numbers;
        for (int r = 0; r < list->recordCount(); ++r)
            numbers << list->value(r, list->fieldByName(QStringLiteral("Numar"))).toString();
        numbers.sort();
        return numbers;
    };
    const auto ofOperation = [&](const char* code) {
        // The expected list comes from the tables: documents of the shared kind -110110 whose
        // operation has the given code.
        return rows(QStringLiteral("select D.Numar from _DocumentFinanciar D inner join _DocumentFinanciarSalariat S on "
                                   "S.IdSpatiu = D.IdSpatiu and S.IdDocumentFinanciar = D.IdDocumentFinanciar "
                                   "inner join _ElemDictionar O on O.IdElemDic = S.IdTipOperatie "
                                   "where D.IdTipDocument = -110110 and O.Cod = '%1' order by D.Numar")
                        .arg(QLatin1String(code)));
    };
    const QStringList advances = ofOperation("AD");
    EXPECT_TRUE(advances.contains(QStringLiteral("AV-1"))) << joined(advances);
    // Reads the list again after the cancelled entry, so that it is compared as it stands in the
    // database.
    EXPECT_TRUE(ClickAction(f, "acReciteste"));
    EXPECT_EQ(listed(m), advances);
    f->close();
    QCoreApplication::processEvents();
    auto* again = qobject_cast<TFFDocFinanciarPropriu*>(
        mainForm().OpenChild(QStringLiteral("TFFDocFinanciarPlataAvansDecontareDiferenta"), settlements, false));
    ASSERT_NE(again, nullptr);
    // DIF-1 is of the same kind as the advances but the only one with this operation. An advance
    // in this list would mean that the screens filter by kind alone.
    EXPECT_EQ(listed(again->Operation()->Master()), (QStringList{QStringLiteral("DIF-1")}));
}

// "Tipareste" prints the settlement's report: with the setting "Sufix rpt"
// the suffixed one when it is there, else Decont.rpt; with no Decont.rpt it
// says the file is missing rather than doing nothing.
TEST_P(OpsScreenTest, TheSettlementPrintsItsSuffixedReportOrTheCommonOne)
{
    // Four prints in a fixed order: no file, the common file, the suffixed file, and a suffix
    // without a file. Each builds on the files written before it.
    QStringList printed;
    // Takes the place of the preview window and records the title of each report, so nothing is
    // shown. The previous previewer is put back at the end because this one refers to a local
    // list.
    const auto previous = TFBCommon::setReportPreviewer([&](const report::ReportLayout&, const QString& title) {
        printed << title;
    });
    const QString folder = common().ReportFolder();
    QDir().mkpath(folder);
    const auto writeReport = [&](const QString& file, const QString& title) {
        // Writes a very small layout: the two parameters, one query that returns the settlement's
        // id and one field that prints it. The title goes into the layout's name.
        QFile report(QDir(folder).filePath(file));
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        report.write(QStringLiteral(R"(<report name="%1">
  <parameter name="@IdSpatiu" type="string"/>
  <parameter name="@IdDocumentFinanciarMaster" type="string"/>
  <dataset name="D"><![CDATA[select :IdDocumentFinanciarMaster as Decont]]></dataset>
  <detail dataset="D" height="6"><field width="40" height="5" source="Decont"/></detail>
</report>)")
                         .arg(title)
                         .toUtf8());
    };
    const auto suffix = [&](const QString& value) {
        // The old row is deleted first, so there is at most one setting. An empty value stops
        // there and leaves no setting.
        programConnection().execute(QStringLiteral("delete from _Initializari where Nume = 'Sufix rpt'"));
        if (!value.isEmpty())
            programConnection().execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('Sufix rpt', '%1')").arg(value));
    };
    auto* f = shown(openScreen<TFFDocFinanciarAvansDecontare>(QStringLiteral("acAvansDecontareDiferenta")));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "Descriere", QStringLiteral("Deplasare Cluj")));
    EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    const auto print = [&] {
        // Returns the titles of this one print, joined. An empty string means that nothing was
        // previewed.
        printed.clear();
        Click(f, "btnTipareste");
        return printed.join(QLatin1Char(','));
    };
    // The file may be there already, so it is removed to make the first print find nothing.
    QFile::remove(QDir(folder).filePath(QStringLiteral("Decont.rpt")));
    suffix(QString());
    EXPECT_EQ(print(), QString());
    // The count is asserted before the first message is read. The folder in the middle of the
    // message depends on the machine, so just its beginning and its end are compared.
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("Nu exista fisierul raport: "))) << said[0].toStdString();
    EXPECT_TRUE(said[0].endsWith(QStringLiteral("Decont.rpt"))) << said[0].toStdString();
    said.clear();
    // The preview is titled by the report file printed.
    writeReport(QStringLiteral("Decont.rpt"), QStringLiteral("Decont general"));
    // The title is "Decont", from the file name, and not "Decont general", the name written inside
    // the layout.
    EXPECT_EQ(print(), QStringLiteral("Decont"));
    writeReport(QStringLiteral("DecontFirma.rpt"), QStringLiteral("Decont firma"));
    suffix(QStringLiteral("Firma"));
    EXPECT_EQ(print(), QStringLiteral("DecontFirma"));
    // There is no DecontAlta.rpt, so the print falls back to the common file without a message.
    suffix(QStringLiteral("Alta"));
    EXPECT_EQ(print(), QStringLiteral("Decont"));
    EXPECT_TRUE(said.isEmpty()) << joined(said);
    TFBCommon::setReportPreviewer(previous);
}

// The settlement's "Nota contabila": its documents' notes (the demo's
// advance paid from the bank and its two posted fiscal receipts) are
// offered to choose from (closing the choice shows none); a settlement
// whose documents made no note says so.
TEST_P(OpsScreenTest, TheSettlementsNoteIsChosenAmongItsDocumentsNotes)
{
    auto* f = shown(openScreen<TFFDocFinanciarAvansDecontare>(QStringLiteral("acAvansDecontareDiferenta")));
    ASSERT_NE(f, nullptr);
    TFBODocFinanciarAvansDecontare* bo = f->Settlement();
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "Descriere", QStringLiteral("Deplasare Cluj")));
    // Clicking the row made the settlement current, so its id can be read from the master record.
    const int id = bo->Master()->fieldByName(QStringLiteral("IdDocumentFinanciarMaster"))->asInteger();
    // The notes expected are those linked to the settlement's documents one by one. Their ids are
    // cast to text and sorted as text, in the form the grid shows them.
    const QStringList expected = rows(QStringLiteral(
        "select cast(A.IdAccountingNote as varchar(20)) from _DocumentFinanciarMasterXDoc X inner join _C_DocXDocument L "
        "on L.IdSpatiu = X.IdSpatiu and L.IdDocumentFinanciar = X.IdDocumentFinanciar inner join _C_AccountingNote A "
        "on A.IdDoc = L.IdDoc where X.IdDocumentFinanciarMaster = %1 order by 1").arg(id));
    ASSERT_EQ(expected.size(), 3);
    QStringList offered;
    // Reads the last column of the choice, which holds the note's id, and then closes the window
    // without choosing. Dialogs with another title are closed the same way and add nothing.
    ScopedModalHook hook([&](QDialog& d) {
        if (d.windowTitle() == QLatin1String("Alegeti nota contabila generata!"))
            if (auto* grid = d.findChild<QAbstractItemView*>())
                for (int r = 0; r < grid->model()->rowCount(); ++r)
                    offered << grid->model()->index(r, grid->model()->columnCount() - 1).data().toString();
        return int(QDialog::Rejected);
    });
    // The main window's "Nota contabila" over the settlement shown; closing
    // the choice ends it silently (nothing said, no note shown).
    const auto showNote = [&] {
        // The main window's actions follow the document shown, so they are updated before the
        // action is looked at. A missing or disabled action is reported as a failure and not
        // triggered.
        mainForm().UpdateDocumentActions();
        QAction* note = mainForm().CatalogueAction(QStringLiteral("acShowCN"));
        EXPECT_TRUE(note && note->isEnabled()) << "\"Nota contabila\" is not offered";
        if (note && note->isEnabled())
            note->trigger();
    };
    showNote();
    // Compared as lists, so the order of the notes offered counts as well as which ones they are.
    EXPECT_EQ(offered, expected);
    EXPECT_TRUE(said.isEmpty()) << joined(said);

    // A settlement with no document has no note.
    programConnection().execute(QStringLiteral("insert into _DocumentFinanciarMaster (IdSpatiu, IdDocumentFinanciarMaster, "
                                               "Numar, Data, IsFinalizat, IsAnulat, Descriere, IdTipDocument) values "
                                               "(1, 984101, 'D-41', :d, 0, 0, 'Fara note', -120018)"),
                                db::params({{QStringLiteral("d"), QDateTime(today(), QTime())}}));
    // The settlement was inserted behind the screen, so the list has to be read again before its
    // row can be clicked.
    EXPECT_TRUE(ClickAction(f, "acReciteste"));
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "Descriere", QStringLiteral("Fara note")));
    showNote();
    // The message replaces the choice: with no note to offer, the user is told so.
    EXPECT_EQ(joined(said), joined({QStringLiteral("Documentul nu are nota contabila")}));
}

// Runs the fixture's tests on the database engines. The test below this line is included too,
// because GoogleTest pairs tests with their parameters when the program starts.
PV_INSTANTIATE_DB_TEST(OpsScreenTest);

// The payment types' screen opens from its action; a digit typed in "Cont"
// starts the account picker's search with it, and what is chosen there is
// the type's account; Escape in the picker changes nothing.
TEST_P(OpsScreenTest, APaymentTypesAccountIsChosenWithThePicker)
{
    mainForm().CatalogueAction(QStringLiteral("acTipPlataSalariat"))->trigger();
    // The opening is noted by class name, which is enough to show that the action leads to this
    // screen. The form used in the rest of the test is created directly, so that it can be kept
    // and worked on.
    EXPECT_TRUE(modals.contains(QStringLiteral("pv::TFFTipPlataSalariat"))) << joined(modals);

    auto* f = shown(CreateForm<TFFTipPlataSalariat>(&mainForm()));
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = qobject_cast<TFBOMaster*>(f->BO)->Master();
    wdg::DBGrid* grid = f->DBGrid1();
    // Makes "Prime" the current record; the grid row and the id used later are taken from it.
    ASSERT_TRUE(m->locate(QStringLiteral("Nume"), QStringLiteral("Prime")));
    const QVariant id = m->fieldByName(QStringLiteral("IdElemDic"))->value();
    EXPECT_EQ(m->fieldByName(QStringLiteral("Cod"))->asString(), QStringLiteral("421"));

    // -1 means that the picker has not opened. It differs from 0, which is what the picker gets
    // when it is opened without a typed key.
    int initialKey = -1;
    // Tells the hook what to do: while empty, the picker is closed without a choice; once set,
    // that account is searched and taken.
    QString symbol;
    ScopedModalHook hook([&](QDialog& d) {
        auto* picker = qobject_cast<TFFAlegereCont*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        initialKey = picker->InitialKey;
        if (symbol.isEmpty())
            return int(QDialog::Rejected);
        // Types the symbol into the picker's search box and presses its add button. The result
        // returned is the one the picker set itself, so a failed choice does not count as
        // accepted.
        pv::test::TypeInto(picker->Edit1, symbol);
        picker->btnAdauga->click();
        return picker->result();
    });
    const int row = grid->currentIndex().row();
    // Elsewhere than in "Cont" a digit is the grid's own.
    pv::test::ClickCell(grid, row, grid->columns().indexOf(QStringLiteral("Nume")));
    // False leaves the key to the grid, and the -1 checked next shows that no picker was opened.
    EXPECT_FALSE(f->GridKeyDown(grid, Qt::Key_4, Qt::NoModifier));
    EXPECT_EQ(initialKey, -1);

    const int column = grid->columns().indexOf(QStringLiteral("Cod"));
    ASSERT_GE(column, 0);
    // The field is named Cod but the user sees "Cont": the account symbol is kept in the code of
    // the dictionary entry.
    EXPECT_EQ(grid->columns().find(QStringLiteral("Cod"))->title(), QStringLiteral("Cont"));
    pv::test::ClickCell(grid, row, column);
    // True means the key was used up. The picker received it as its first key and was then closed,
    // so the account remains 421.
    EXPECT_TRUE(f->GridKeyDown(grid, Qt::Key_4, Qt::NoModifier));
    EXPECT_EQ(initialKey, int(Qt::Key_4));
    EXPECT_EQ(m->fieldByName(QStringLiteral("Cod"))->asString(), QStringLiteral("421"));

    symbol = QStringLiteral("4426");
    // Activating the cell opens the picker without a digit, so the key recorded before is
    // overwritten with 0. This time the hook chooses 4426.
    emit grid->cellActivated(row, column);
    EXPECT_EQ(initialKey, 0);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Cod"))->asString(), QStringLiteral("4426"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    // Read back by the id kept at the start, so the change is checked on the same entry, whatever
    // the current record is after the save.
    EXPECT_EQ(scalar(QStringLiteral("select Cod from _ElemDictionar where IdElemDic = %1").arg(id.toInt())).toString(),
              QStringLiteral("4426"));
}
