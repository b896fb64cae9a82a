// Receipt borders of sales agents through their screen, both engines: the
// receipts an agent may put on a border, two agents' borders numbered each
// in the agent's own series, a cash border that needs its cash desk and
// deposits the money, and an unconfirmed border that is open again in the
// database and keeps its number when confirmed again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QDialog>
#include <QItemSelectionModel>
#include <QPushButton>

#include "framework/data/MessageHook.h"
#include "framework/forms/DataSetViewers.h"
#include "payments/receipts/BOBorderouChitante.h"
#include "payments/receipts/FBorderouChitante.h"
#include "platform/dataset/DataSet.h"
#include "database/Demo.h"
#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "tests/payments/support/AnsweredScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::test::Click;
using pv::test::ClickAction;
using pv::test::ClickNew;
using pv::test::InsideRow;
using pv::test::PickDate;
using pv::test::Pick;

namespace {

// Same day that writeAgentsReceipts gives the receipts it seeds, so a border dated with it can
// take them, while a receipt dated one day later must stay out of the picker.
const QDate BorderDay(2024, 3, 20);

// Two agents' fiscal receipts of the bank border type, and a confirmed
// border of the first agent holding his first receipt.
void writeAgentsReceipts(db::Connection& con)
{
    // Same filter and order as in agentName and agentId, so index 0 or 1 means the same person in
    // the seeded rows and in the tests.
    const db::ResultSet agents = con.select(QStringLiteral(
        "select IdPersoana from _Persoana where IsAgentVanzari = 1 order by IdPersoana limit 2"));
    // With fewer than two agents nothing is written at all, so no half-seeded agent is left
    // behind.
    if (agents.rows.size() < 2)
        return;
    const QVariant currency = con.scalar(QStringLiteral("select min(IdValuta) from _Valuta where upper(Nume) in ('RON', 'LEI')"));
    const QVariant client = con.scalar(QStringLiteral("select min(IdFirma) from _Firma where IsClient = 1"));
    // A null QTime with a valid date makes midnight, so the stored moment is the bare day.
    const QDateTime day(QDate(2024, 3, 20), QTime());
    // takeIds reserves a block and returns its first id; the rows below count up from it, so the
    // size asked for must match the rows written: 2 registers here, 4 receipts on the next line.
    const qint64 firstRegister = pv::database::procedures::takeIds(con, QStringLiteral("CentralizatorCasa"), 2);
    const qint64 firstReceipt = pv::database::procedures::takeIds(con, QStringLiteral("DocumentFinanciar"), 4);
    // Shared by the four receipts and the seeded border. The picker offers receipts of the
    // border's own type, so these never appear on a cash border, whose receipts carry -2031001.
    const int bankType = -2031002;
    for (int a = 0; a < 2; ++a) {
        const QVariant agent = agents.rows[a][0];
        const qint64 reg = firstRegister + a;
        pv::database::insertDemoRow(con, "_CentralizatorCasa",
                                    {{"IdSpatiu", 1}, {"IdCentralizatorCasa", reg}, {"IdAgent", agent}, {"Numar", a + 1},
                                     {"Data", day}, {"ValoareTotala", QVariant::fromValue(Money::fromInt(300 + 100 * a))},
                                     {"IsFinalizat", 1}, {"DataIntroducere", day}});
        for (int r = 0; r < 2; ++r) {
            // Two ids for each agent: offsets 0 and 1 are CH11 and CH12, offsets 2 and 3 are CH21
            // and CH22.
            const qint64 id = firstReceipt + 2 * a + r;
            // CH11 is 100, CH12 and CH21 are 200, CH22 is 300. The tests rely on these sums, such
            // as 200 + 300 = 500 for the second agent's border.
            const Money value = Money::fromInt(100 + 100 * a + 100 * r);
            // Confirmed and not cancelled, which a receipt must be to reach the picker.
            pv::database::insertDemoRow(
                con, "_DocumentFinanciar",
                {{"IdSpatiu", 1}, {"IdDocumentFinanciar", id}, {"IsAnulat", 0},
                 {"Numar", QStringLiteral("CH%1%2").arg(a + 1).arg(r + 1)}, {"Data", day},
                 {"ValDocument", QVariant::fromValue(value)}, {"ValDisponibila", QVariant::fromValue(Money())},
                 {"MomentOperare", day}, {"IdOperator", 1}, {"IdTipDocument", 2031}, {"IsStornat", 0},
                 {"DataContabila", day}, {"IdValuta", currency}, {"Curs", QVariant::fromValue(Money::fromInt(1))},
                 {"SeContabilizeaza", 0}, {"IsConfirmat", 1}, {"Sens", QStringLiteral("I")}, {"IsAlocat", 1},
                 {"IdPartener", client}, {"IdExpl", bankType}, {"Comment", QStringLiteral("Incasare agent")}});
            // The only tie between receipt and agent: the document row names the client as
            // partner, and the agent is found through the register this row points to.
            pv::database::insertDemoRow(con, "_ChitantaFiscala",
                                        {{"IdSpatiu", 1}, {"IdDocumentFinanciar", id}, {"IdCentralizatorCasa", reg}});
        }
    }
    const qint64 border = pv::database::procedures::takeIds(con, QStringLiteral("DocumentFinanciarMaster"), 1);
    // Numbered 1 and confirmed, so the first agent's next border must become 2. The total of 100
    // is that of CH11, its single receipt. The text in Descriere is how the unconfirming test
    // finds this row again.
    pv::database::insertDemoRow(con, "_DocumentFinanciarMaster",
                                {{"IdSpatiu", -1}, {"IdDocumentFinanciarMaster", border}, {"IdOperator", 1},
                                 {"Numar", QStringLiteral("1")}, {"Data", day},
                                 {"ValoareTotala", QVariant::fromValue(Money::fromInt(100))}, {"IsFinalizat", 1},
                                 {"DataIntroducere", day}, {"IsAnulat", 0}, {"Descriere", QStringLiteral("Borderou agent")},
                                 {"IdTipDocument", -2026711}, {"IdPersoana", agents.rows[0][0]},
                                 {"IdValuta", currency}});
    // The type of the border is kept in this second row under the same id, not in the master row.
    pv::database::insertDemoRow(con, "_BorderouChitante",
                                {{"IdSpatiu", -1}, {"IdDocumentFinanciarMaster", border}, {"IdExplicatie", bankType}});
    // This link is what makes CH11 taken: the picker no longer offers it, though it is still
    // confirmed and of the right type.
    pv::database::insertDemoRow(con, "_DocumentFinanciarMasterXDoc",
                                {{"IdSpatiu", 1}, {"IdDocumentFinanciarMaster", border},
                                 {"IdDocumentFinanciar", firstReceipt}, {"Tip", QStringLiteral("C")}, {"Stare", 0}});
}


// Seeds the two agents before each test and drives the screen as a user would. The usual order is
// open, newBorder, addReceipts, a click on chkConfirmat, then save. Messages shown by the program
// are read from said, and answer holds the reply its questions get.
class ReceiptBorderTest : public pv::test::AnsweredScreenTest {
protected:
    void SetUp() override
    {
        AnsweredScreenTest::SetUp();
        // A skip or a fatal failure inside the base SetUp leaves only that function, so it has to
        // be checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        writeAgentsReceipts(programConnection());
    }
    QVariant q(const QString& sql) { return scalar(sql); }
    // The index counts from 0 in the order of the agents' ids. The name is needed because the
    // cbAgent box is picked by its text.
    QString agentName(int i)
    {
        return q(QStringLiteral("select Nume from _Persoana where IdPersoana = (select IdPersoana from _Persoana where "
                                "IsAgentVanzari = 1 order by IdPersoana limit 1 offset %1)")
                     .arg(i))
            .toString();
    }
    // The id behind agentName(i), for rows and queries that are not made through the screen.
    int agentId(int i)
    {
        return q(QStringLiteral("select IdPersoana from _Persoana where IsAgentVanzari = 1 order by IdPersoana limit 1 "
                                "offset %1")
                     .arg(i))
            .toInt();
    }
    // A fiscal receipt of the agent's register.
    void receipt(int id, int agent, const char* number, const QDate& day, int confirmed, int cancelled, int type,
                 int value)
    {
        // The id is stored as given, so the caller must choose one that is free and different for
        // each receipt of a test.
        db::Params p;
        p.set(QStringLiteral("id"), id);
        p.set(QStringLiteral("cancelled"), cancelled);
        p.set(QStringLiteral("number"), QString::fromLatin1(number));
        p.set(QStringLiteral("day"), QDateTime(day, QTime()));
        p.set(QStringLiteral("value"), QVariant::fromValue(Money::fromInt(value)));
        p.set(QStringLiteral("confirmed"), confirmed);
        p.set(QStringLiteral("type"), type);
        // Document type and direction are fixed to those of the seeded receipts, so a receipt made
        // here is kept out of the picker by what its arguments say.
        programConnection().execute(
            QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, "
                           "ValDocument, IdTipDocument, IsConfirmat, Sens, IdExpl) values (1, :id, :cancelled, :number, "
                           ":day, :value, 2031, :confirmed, 'I', :type)"),
            p);
        // min picks a single register, so exactly one row is inserted. An aggregate without
        // grouping also yields a row when the agent has no register, and the register would then
        // be null.
        programConnection().execute(
            QStringLiteral("insert into _ChitantaFiscala (IdSpatiu, IdDocumentFinanciar, IdCentralizatorCasa) select 1, "
                           "%1, min(IdCentralizatorCasa) from _CentralizatorCasa where IdAgent = %2")
                .arg(id)
                .arg(agent));
    }

    TFFBorderouChitante* open()
    {
        // A fatal assertion cannot stand in a function that returns a value, so a failed opening
        // is handed back as null and each test asserts on it.
        auto* f = openScreen<TFFBorderouChitante>(QStringLiteral("acBorderouChitante"));
        if (!f)
            return nullptr;
        // Qt reports a child as visible only while its parents are shown, and the cash test reads
        // the visibility of two groups, so the windows are really shown.
        mainForm().show();
        f->show();
        return f;
    }
    void newBorder(TFFBorderouChitante* f, int agent, const QString& type)
    {
        // A failed assertion leaves this helper but not the calling test, which goes on with its
        // next step.
        ASSERT_TRUE(ClickNew(f));
        ASSERT_TRUE(PickDate(f, "edData", BorderDay));
        // Agent and type are set before any receipt is added, because together with the date they
        // decide which receipts the picker offers.
        Pick(f, "cbAgent", agentName(agent));
        Pick(f, "cbTip", type);
    }
    // "Adauga" on the lines: the picker lists the candidates; the rows
    // whose numbers are given are selected and added.
    QStringList addReceipts(TFFBorderouChitante* f, const QStringList& numbers)
    {
        QStringList offered;
        // Installed before the click on acAddDetail, since the picker is modal and runs inside
        // that click. The lambda plays the user, and its return value becomes the dialog's result.
        // It fills offered by reference, which is complete once the click returns.
        ScopedModalHook modal([&](QDialog& d) {
            auto* grid = d.findChild<wdg::DBGrid*>(QStringLiteral("cxGrid1"));
            EXPECT_NE(grid, nullptr);
            if (!grid)
                return int(QDialog::Rejected);
            d.show(); // laid out as the program shows it
            // Lets the pending layout events run, so that the rows have their real positions when
            // the click points are worked out.
            QCoreApplication::processEvents();
            const int column = grid->columns().indexOf(QStringLiteral("Numar"));
            // Counts the rows clicked so far. For CH21 and CH22 the first click sees 0 and is
            // plain, the second sees 1 and holds Ctrl; a second plain click would drop the first
            // row from the selection.
            int chosen = 0;
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                const QModelIndex cell = grid->model()->index(r, column);
                // Noted for every row, wanted or not, so the result is the picker's full list in
                // grid order and a test can also catch a receipt that should not be there.
                offered << cell.data().toString();
                // The first row wanted clicked, each other one added with Ctrl+click.
                if (numbers.contains(cell.data().toString())) {
                    // The click goes to a point in the viewport, so the row must be scrolled into
                    // view first.
                    grid->scrollTo(cell);
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, chosen++ ? Qt::ControlModifier : Qt::NoModifier,
                                      InsideRow(grid, r));
                    EXPECT_TRUE(grid->selectionModel()->isRowSelected(r, {})) << cell.data().toString().toStdString();
                }
            }
            auto* add = d.findChild<QPushButton*>(QStringLiteral("btnAdauga"));
            EXPECT_NE(add, nullptr);
            if (add)
                QTest::mouseClick(add, Qt::LeftButton);
            // Rejected is returned after adding too: the receipts join the border through the
            // button's click, not through the dialog's result.
            return int(QDialog::Rejected);
        });
        EXPECT_TRUE(ClickAction(f, "acAddDetail"));
        return offered;
    }
    void save(TFFBorderouChitante* f)
    {
        // Emptied first, so that afterwards said holds just the messages of this save.
        said.clear();
        ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    }
    // Looks at confirmed borders alone, so an open one does not count. For the first agent this
    // gives 1 from the seeded border and 2 once his second is confirmed.
    QString numberOf(int agent)
    {
        return q(QStringLiteral("select max(Numar) from _DocumentFinanciarMaster where IdTipDocument = -2026711 and "
                                "IdPersoana = %1 and IsFinalizat = 1")
                     .arg(agentId(agent)))
            .toString();
    }
};

} // namespace

TEST_P(ReceiptBorderTest, TwoAgentsBordersTakeTheirOwnReceiptsAndNumbers)
{
    const int b = agentId(1);
    // Four receipts of the second agent that each miss one condition: not confirmed, cancelled,
    // dated after the border, and of the cash type. They are in the database before the picker
    // opens, so their absence from the list is a real result.
    receipt(990001, b, "B-NECONF", BorderDay, 0, 0, -2031002, 10);
    receipt(990002, b, "B-ANULAT", BorderDay, 1, 1, -2031002, 10);
    receipt(990003, b, "B-DUPA", BorderDay.addDays(1), 1, 0, -2031002, 10);
    receipt(990004, b, "B-CASA", BorderDay, 1, 0, -2031001, 10);
    TFFBorderouChitante* f = open();
    ASSERT_NE(f, nullptr);

    newBorder(f, 1, QStringLiteral("Depunere agent in banca"));
    const QStringList offered = addReceipts(f, {QStringLiteral("CH21"), QStringLiteral("CH22")});
    // Compares the whole list, so an extra receipt fails the test as surely as a missing one.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("CH21"), QStringLiteral("CH22")}));
    ds::DataSet* m = f->dsMaster()->dataSet();
    EXPECT_EQ(f->dsDetail()->dataSet()->recordCount(), 2);
    EXPECT_EQ(m->fieldByName(QStringLiteral("ValoareTotala"))->asMoney(), Money::fromInt(500));
    // Read before the first save: the links are already stored when the picker adds the receipts.
    EXPECT_EQ(q(QStringLiteral("select count(*) from _DocumentFinanciarMasterXDoc where Tip = 'C' and IdDocumentFinanciar in "
                               "(select IdDocumentFinanciar from _DocumentFinanciar where Numar in ('CH21', 'CH22'))"))
                  .toInt(),
              2);
    EXPECT_TRUE(Click(f, "chkConfirmat"));
    save(f);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    // The second agent's first border: his own series starts at 1, though
    // the first agent already has a border numbered 1.
    EXPECT_EQ(numberOf(1), QStringLiteral("1"));
    // The number given while saving must also have come back to the record on the screen, not just
    // to the table.
    EXPECT_EQ(m->fieldByName(QStringLiteral("Numar"))->asString(), QStringLiteral("1"));
    // The cast makes both engines return a plain double, and 500 is exact in it. The query names
    // no border because this agent has a single one at this point.
    EXPECT_EQ(q(QStringLiteral("select cast(ValoareTotala as double precision) from _DocumentFinanciarMaster where "
                               "IdPersoana = %1 and IdTipDocument = -2026711")
                    .arg(b))
                  .toDouble(),
              500);

    // The first agent's second border: the receipt on his first border is
    // not offered again; the next number of his series.
    if (f->InDetailView)
        ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    newBorder(f, 0, QStringLiteral("Depunere agent in banca"));
    // CH11 sits on the seeded border, which leaves CH12 as the first agent's one free receipt.
    EXPECT_EQ(addReceipts(f, {QStringLiteral("CH12")}), QStringList{QStringLiteral("CH12")});
    EXPECT_TRUE(Click(f, "chkConfirmat"));
    save(f);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(numberOf(0), QStringLiteral("2"));
    // A receipt already on a border is offered to no other border.
    if (f->InDetailView)
        ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    newBorder(f, 1, QStringLiteral("Depunere agent in banca"));
    // CH21 and CH22 went on this agent's first border and the four others still fail their
    // conditions, so nothing is left to offer.
    EXPECT_TRUE(addReceipts(f, {}).isEmpty());
}

TEST_P(ReceiptBorderTest, ACashBorderNeedsItsDeskAndDepositsTheMoney)
{
    const int b = agentId(1);
    // The only receipt of the cash type here, since the seeded ones are all of the bank type.
    receipt(990011, b, "C-1", BorderDay, 1, 0, -2031001, 70);
    TFFBorderouChitante* f = open();
    ASSERT_NE(f, nullptr);
    newBorder(f, 1, QStringLiteral("Depunere agent in casa"));
    QWidget* desk = f->findChild<QWidget*>(QStringLiteral("grpCasa"));
    QWidget* bank = f->findChild<QWidget*>(QStringLiteral("grpBanca"));
    ASSERT_NE(desk, nullptr);
    ASSERT_NE(bank, nullptr);
    EXPECT_TRUE(desk->isVisible());
    EXPECT_FALSE(bank->isVisible());
    // Switched to bank and back, to show that the groups follow the type in both directions. It
    // ends on cash, as the rest of the test needs.
    Pick(f, "cbTip", QStringLiteral("Depunere agent in banca"));
    EXPECT_FALSE(desk->isVisible());
    EXPECT_TRUE(bank->isVisible());
    Pick(f, "cbTip", QStringLiteral("Depunere agent in casa"));
    EXPECT_TRUE(desk->isVisible());
    addReceipts(f, {QStringLiteral("C-1")});
    EXPECT_TRUE(Click(f, "chkConfirmat"));
    save(f);
    // The save is refused with this one message. The border stays on the screen with its receipt
    // and its tick, so choosing a desk and saving again is enough.
    EXPECT_EQ(said, QStringList{QStringLiteral("Alegeti casa unde se depun banii!")});
    Pick(f, "cbCasa", q(QStringLiteral("select min(Denumire) from _Casa")).toString());
    save(f);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    // The link row records how much of the receipt was deposited: the full 70.
    EXPECT_EQ(q(QStringLiteral("select cast(ValTransferata as double precision) from _DocumentFinanciarMasterXDoc where "
                               "IdDocumentFinanciar = 990011 and Tip = 'C'"))
                  .toDouble(),
              70);
}

TEST_P(ReceiptBorderTest, AnUnconfirmedBorderIsOpenInTheDatabaseAndKeepsItsNumber)
{
    TFFBorderouChitante* f = open();
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->dsMaster()->dataSet();
    // Fills the list from the database; there must be a row to click before a border can be
    // unconfirmed.
    ASSERT_TRUE(ClickAction(f, "acReciteste"));
    ASSERT_FALSE(m->isEmpty());
    // The first row clicked: the confirmed border of the first agent.
    QTest::mouseClick(f->DBGrid1()->viewport(), Qt::LeftButton, {}, InsideRow(f->DBGrid1(), 0));
    ASSERT_EQ(m->fieldByName(QStringLiteral("IsFinalizat"))->asInteger(), 1);

    // A refusal comes first, to prove that the question is asked before anything is written: the
    // stored state must still be 1.
    answer = MessageButton::No;
    ASSERT_TRUE(ClickAction(f, "acDeconfirmare"));
    EXPECT_EQ(q(QStringLiteral("select IsFinalizat from _DocumentFinanciarMaster where IdTipDocument = -2026711 and Descriere = 'Borderou agent'")).toInt(), 1);

    answer = MessageButton::Yes;
    // The refused attempt asked the same question, so the list is emptied to show that the
    // accepted one asks it exactly once.
    said.clear();
    ASSERT_TRUE(ClickAction(f, "acDeconfirmare"));
    EXPECT_EQ(said, QStringList{QStringLiteral("Doriti sa deconfirmati borderoul?")});
    // Open in the database, not only on the screen, and nothing left to save.
    EXPECT_EQ(q(QStringLiteral("select IsFinalizat from _DocumentFinanciarMaster where IdTipDocument = -2026711 and Descriere = 'Borderou agent'")).toInt(), 0);
    EXPECT_TRUE(f->InDetailView);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsFinalizat"))->asInteger(), 0);
    // Browse means no edit is pending: unconfirming wrote its change itself and does not wait for
    // a save.
    EXPECT_EQ(m->state(), ds::DataSetState::Browse);

    // Open again: it takes receipts, and confirming keeps its number.
    said.clear();
    // CH11 is already on this border, so CH12 alone is offered, and the border then holds two
    // receipts.
    EXPECT_EQ(addReceipts(f, {QStringLiteral("CH12")}), QStringList{QStringLiteral("CH12")});
    EXPECT_EQ(f->dsDetail()->dataSet()->recordCount(), 2);
    auto* confirmed = pv::test::Control<QAbstractButton>(f, "chkConfirmat");
    ASSERT_NE(confirmed, nullptr);
    EXPECT_FALSE(confirmed->isChecked());
    EXPECT_TRUE(confirmed->isEnabled());
    EXPECT_TRUE(Click(f, "chkConfirmat"));
    // The tick reaches the record at once, before the save that stores it.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsFinalizat"))->asInteger(), 1);
    save(f);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    // Number and state in one text: 1/1 says the border is confirmed again under its old number,
    // where a newly drawn one would give 2/1.
    EXPECT_EQ(q(QStringLiteral("select Numar || '/' || cast(IsFinalizat as varchar(5)) from _DocumentFinanciarMaster where "
                               "IdTipDocument = -2026711 and Descriere = 'Borderou agent'"))
                  .toString(),
              QStringLiteral("1/1"));
}


TEST_P(ReceiptBorderTest, ATotalEditedByHandIsConfirmedOnlyWhenTheUserSaysSo)
{
    TFFBorderouChitante* f = open();
    ASSERT_NE(f, nullptr);
    newBorder(f, 1, QStringLiteral("Depunere agent in banca"));
    addReceipts(f, {QStringLiteral("CH21")});
    // Typed after the receipt is added, because adding sets the total from the receipts. CH21 is
    // worth 200, so 999 is certain to differ.
    pv::test::Type(f, "edValoare", QStringLiteral("999"));
    EXPECT_TRUE(Click(f, "chkConfirmat"));
    // The stored total and state, the total as a whole number.
    const auto stored = [&] {
        const auto r = programConnection().select(
            QStringLiteral("select cast(ValoareTotala as double precision), IsFinalizat from _DocumentFinanciarMaster "
                           "where IdTipDocument = -2026711 and IdPersoana = %1")
                .arg(agentId(1)));
        // Expects exactly one border of this agent, who has none seeded. With none or several the
        // result is an empty text, which matches neither expected value.
        return r.rows.size() == 1 ? QStringLiteral("%1/%2").arg(qRound(r.rows[0][0].toDouble())).arg(r.rows[0][1].toInt())
                                  : QString();
    };
    answer = MessageButton::No;
    save(f);
    EXPECT_EQ(said, QStringList{QStringLiteral("Valoare chitantelor difera de valoarea borderoului!\nDoriti sa continuati?")});
    // The receipts were saved as they were added; the total and the
    // confirmation wait for a save the user lets through.
    EXPECT_EQ(stored(), QStringLiteral("0/0"));
    answer = MessageButton::Yes;
    // Nothing is entered again: the refused save left 999 and the tick on the screen, and this one
    // stores both. The question is asked once more, hence one message.
    save(f);
    EXPECT_EQ(said.size(), 1);
    EXPECT_EQ(stored(), QStringLiteral("999/1"));
}

// TEST_P only defines the tests; they run once this supplies the parameters for the fixture.
PV_INSTANTIATE_DB_TEST(ReceiptBorderTest);
