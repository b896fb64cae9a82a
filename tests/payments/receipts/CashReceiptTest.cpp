// The cash receipt and the payment by receipt through their screens, both
// engines: the receipt's number typed, from a document series on
// confirmation, or the agent's next free pre-printed number; the cash desk
// a new document takes; the payment's question when it names neither a
// desk nor a settlement; the demo's receipts and their border.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/forms/FLookupForm.h"
#include "payments/documents/BODocFinanciarAlocare.h"
#include "payments/documents/FDocFinanciar.h"
#include "payments/documents/FIntroducere.h"
#include "payments/documents/NewDocumentContext.h"
#include "payments/receipts/BODocFinIncasareChitanta.h"
#include "payments/receipts/FDocFinChitanta.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "shell/FFEroare.h"
#include "shell/MainForm.h"
#include "tests/payments/support/PaymentFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace cashreceipttest {

// Fixed ids let the raw inserts, updates and expected strings below name the same rows. The
// receipt numbers have no constant of their own: writeRows gives number n the id 9640 + n, so 11
// to 14 are 9651 to 9654, and those ids appear as literals in later tests.
constexpr int Client = 9601, Supplier = 9602, North = 9611, South = 9612, AgentOne = 9621, AgentTwo = 9622;
// OtherDesk is not written by writeRows. The tests that need a second cash desk insert it
// themselves, each with the currency and location its case calls for.
constexpr int Book = 9631, Series = 9661, OtherDesk = 9671, ClientInvoice = 9681, SupplierInvoice = 9682;

class CashReceiptTest : public PaymentFixture {
protected:
    // Every question is answered Yes (a rest left unallocated, say) and
    // kept with the messages.
    void SetUp() override
    {
        // The base set-up comes first, so this hook covers what the test itself does.
        PaymentFixture::SetUp();
        // The hook captures this and writes to said, so it may live no longer than the fixture. A
        // message with a lone OK button gets Ok, because Yes is not among its answers.
        m_answers = std::make_unique<ScopedMessageHook>([this](const MessageRequest& r) {
            said << r.text;
            return r.buttons == MessageButtons::Ok ? MessageButton::Ok : MessageButton::Yes;
        });
    }
    void TearDown() override
    {
        // Set-up is undone in reverse: the hook goes before the base fixture is torn down. Left to
        // the member's destructor, it would stay installed through the whole of the base TearDown.
        m_answers.reset();
        PaymentFixture::TearDown();
    }
    // This grows through the whole test, so a test that looks for one particular text clears it,
    // and errors, just before the action in question. It is declared before m_answers and is
    // therefore destroyed after the hook that writes to it.
    QStringList said;
    std::unique_ptr<ScopedMessageHook> m_answers;
    // What the program said, in its error window or a message.
    QString shown() const { return (errors + said).join(QLatin1Char('|')); }

    // These rows are the common ground of the tests. Each test starts from them and changes what
    // its own case needs, mostly by raw SQL followed by a restart of the program.
    void writeRows() override
    {
        // One client gets two work points and each of them a different agent, so a test can tell
        // whether the agent picker goes by the receipt's work point.
        writePartners(Client, QStringLiteral("Client Chitanta SRL"), Supplier, QStringLiteral("Furnizor Chitanta SRL"));
        writeWorkPoint(North, Client, QStringLiteral("Punct Nord"));
        writeWorkPoint(South, Client, QStringLiteral("Punct Sud"));
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, IsAgentVanzari) values (%1, 'Agent Chitanta Unu', 1, 1), "
                                   "(%2, 'Agent Chitanta Doi', 1, 1)")
                        .arg(AgentOne)
                        .arg(AgentTwo));
        // Agent one belongs to North alone and agent two to South alone. The expectations that the
        // second agent is missing from the picker, and that a new work point clears the agent,
        // rest on this pairing.
        con.execute(QStringLiteral("insert into _AgentVanzariXPunctLucru (IdPersoana, IdPunctLucru) values (%1, %2), (%3, %4)")
                        .arg(AgentOne)
                        .arg(North)
                        .arg(AgentTwo)
                        .arg(South));
        // The first agent's receipt book CT 11..14: 11 used by another
        // receipt, 12 cancelled.
        con.execute(QStringLiteral("insert into _Chitantier (IdChitantier, IdAgent) values (%1, %2)").arg(Book).arg(AgentOne));
        // The ids come out as 9651 for 11, 9652 for 12, 9653 for 13 and 9654 for 14. IsAlocata is
        // 0 for the four of them, and IsAnulata is 1 for number 12.
        for (int n = 11; n <= 14; ++n)
            con.execute(QStringLiteral("insert into _SerieChitanta (IdSpatiu, IdSerieChitanta, Prefix, Numar, IsAlocata, IsAnulata, "
                                       "IdChitantier) values (1, %1, 'CT', %2, 0, %3, %4)")
                            .arg(9640 + n)
                            .arg(n)
                            .arg(n == 12 ? 1 : 0)
                            .arg(Book));
        // Number 11 (id 9651) is taken by this row alone, while its IsAlocata flag stays 0. The
        // two ways of listing numbers differ on exactly this: the agent's pick list leaves 11 out,
        // the hidden list keeps it.
        con.execute(QStringLiteral("insert into _ChitantaFiscala (IdSpatiu, IdDocumentFinanciar, IdCentralizatorCasa, IdSerieChitanta) "
                                   "values (1, 9699, 9699, 9651)"));
        // A receipt series valid today at the working location.
        con.execute(QStringLiteral("insert into _SerieDocument (IdSerieDocument, Seria, NumarMinim, NumarMaxim, IsActiv, IdLocatie) "
                                   "values (%1, 'CJ', 500, 999, 1, null)")
                        .arg(Series));
        // Type 2031 is the document type by which the filter test counts the receipt screen's
        // rows. The series has no location yet; numbering() gives it the working one.
        con.execute(QStringLiteral("insert into _SerieDocumentXTipDocument (IdSerieDocument, IdTipDocument) values (%1, 2031)").arg(Series));
        // An employee's advance settlement a payment may be made within.
        con.execute(QStringLiteral("insert into _DocumentFinanciarMaster (IdSpatiu, IdDocumentFinanciarMaster, IdOperator, Numar, Data, "
                                   "IsFinalizat, IsAnulat, IdTipDocument, IdPersoana) values (1, 9697, 1, 'D-5', current_date, 0, 0, "
                                   "-120018, %1)")
                        .arg(AgentTwo));
        // The amounts are the ones typed into the documents that settle them, 200 for the receipt
        // and 90 for the payment, so adding the whole invoice leaves no rest on either side.
        writeInvoice({ClientInvoice, "FCC-1", 5, 200}, -1005, Client, North, QStringLiteral("_FacturaOut"), 9600);
        writeInvoice({SupplierInvoice, "FFC-1", 5, 90}, 819, Supplier, 0, QStringLiteral("_FacturaIn"), 9600);
    }

    // The numbering of the receipts ("Serii chitante") is read when the
    // screen is made: the program is started again with it.
    void numbering(const char* mode)
    {
        // The series belongs to the working location.
        programConnection().execute(QStringLiteral("update _SerieDocument set IdLocatie = %1 where IdSerieDocument = %2").arg(host()).arg(Series));
        // host() asks the running program's dictionary, so the series had to be moved above,
        // before this stop. The setting is then changed while the program is down, and screens
        // opened after startProgram() see it.
        stopProgram();
        // The old row is deleted first so that just one value is stored under this name, whether
        // or not one was there before.
        programConnection().execute(QStringLiteral("delete from _Initializari where Nume = 'Serii chitante'"));
        // Mode "1" brings up the document series band and "2" the agent's band. Tests that never
        // call this method get the band for typed numbers. Call it before a screen is opened,
        // since it restarts the program.
        programConnection().execute(
            QStringLiteral("insert into _Initializari (Nume, Valoare) values ('Serii chitante', '%1')").arg(QLatin1String(mode)));
        startProgram();
    }
    // The working location of the running program.
    static int host() { return FBODictionary()->GetCurrentLocation(); }
    TFFDocFinChitanta* openReceipts() { return openForm<TFFDocFinChitanta>("acChitantaCasa"); }
    void save(TFFDocFinanciar* f)
    {
        // This proves that the save action could be clicked, not that the document was stored:
        // refused saves go through here too. An ASSERT in a helper also leaves just the helper, so
        // callers check the stored rows or the messages themselves.
        ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    }
    QString stored(int doc, const QString& column)
    {
        // The column is pasted into the statement as it is, so callers may pass an expression such
        // as "Numar || '|' || Serie". It must not contain a % marker, because the second arg()
        // would take it for its own.
        return scalar(QStringLiteral("select %1 from _DocumentFinanciar where IdDocumentFinanciar = %2").arg(column).arg(doc)).toString();
    }
    // The agent picker `open` shows: the names it offers; `name` chosen.
    QStringList chooseAgent(const QString& name, const std::function<void()>& open)
    {
        // The list is filled from inside the dialog hook. It stays empty if no picker opens, and
        // it is complete even when the wanted name is not found and the picker is closed with
        // Rejected.
        QStringList offered;
        // The hook has to be in place before open() runs, because the picker is modal and is dealt
        // with while open() is still on the stack. A dialog that is not a lookup form is rejected
        // and adds no names.
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            // Walking the data set leaves its cursor past the last row, so the agent's row must be
            // clicked afterwards; pressing OK without that would not stand for the wanted name.
            ds::DataSet* agents = picker->cxGrid1->dataSet();
            for (agents->first(); !agents->eof(); agents->next())
                offered << agents->fieldByName(QStringLiteral("Nume"))->asString();
            // The agent's row clicked, then OK.
            return ClickRow(picker->cxGrid1, "Nume", name) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        open();
        return offered;
    }
    // "..." beside "Agent".
    QStringList chooseAgent(TFFDocFinChitanta* f, const QString& name)
    {
        // The ASSERT inside the lambda ends the lambda, not the test. If the button cannot be
        // clicked, the failure is recorded and an empty list comes back.
        return chooseAgent(name, [f] {
            f->ActionList1Update(); // the states the window's idle update gives
            ASSERT_TRUE(Click(f, "edAgentButton"));
        });
    }
    static bool bandShown(QWidget* f, const char* band)
    {
        // isHidden() asks whether the band itself was hidden, whereas isVisible() would also
        // depend on its parents being on screen. A name that no widget has gives false as well,
        // the same as a hidden band.
        auto* w = f->findChild<QWidget*>(QLatin1String(band));
        return w && !w->isHidden();
    }
};

} // namespace cashreceipttest

using namespace cashreceipttest;

// Typed numbers: neither series nor agent; the only cash desk is taken and
// gives the currency; the receipt keeps its own rows; allocated whole to
// the client's invoice and confirmed, it posts the cash against the client.
TEST_P(CashReceiptTest, ATypedReceiptTakesTheDeskAndPostsTheCash)
{
    // No numbering() call comes before this, so the screen works with typed numbers and the two
    // series bands stay hidden.
    auto* f = openReceipts();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(bandShown(f, "bndSerie"));
    EXPECT_FALSE(bandShown(f, "bndSerieAgent"));
    EXPECT_FALSE(bandShown(f, "bndSerieDocument"));
    newDocument(f, QStringLiteral("Client Chitanta"), QStringLiteral("200"), QStringLiteral("R-1"));
    ds::DataSet* m = f->BOFinanciar()->Master();
    // How many desks exist depends on the base data. The desk is compared only when there is
    // exactly one; the currency check after it holds for whichever desk the receipt took.
    const int desks = scalar(QStringLiteral("select count(*) from _Casa")).toInt();
    if (desks == 1)
        EXPECT_EQ(m->fieldByName(QStringLiteral("IdCasa"))->value(), scalar(QStringLiteral("select IdCasa from _Casa")));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdValuta"))->value(),
              scalar(QStringLiteral("select IdValuta from _Casa where IdCasa = %1").arg(m->fieldByName(QStringLiteral("IdCasa"))->asInteger())));
    // FCC-1 was written for this work point, which is chosen before the allocation window is
    // opened.
    ASSERT_TRUE(Pick(f, "lcbPunctLucru", QStringLiteral("Punct Nord")));
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "FCC-1");
        Click(&d, "btnAdaugaTot");
    });
    // The receipt is confirmed before its first explicit save, so the number, desk, register and
    // posting are checked as the result of one confirmed save.
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    save(f);
    // Zero means there is no stored document. The queries below would then find nothing, so the
    // test stops here with the program's own error text.
    const int doc = f->BOFinanciar()->CurrentIdDocument();
    ASSERT_NE(doc, 0) << errorText();
    // The inner joins make this a check for missing rows too: without the desk row, the fiscal
    // receipt row or the register, the result is empty. A duplicate in one of them would give two
    // strings. One string, "R-1|1|desk|register", therefore means one row of each.
    EXPECT_EQ(rows(QStringLiteral("select F.Numar || '|' || cast(F.IsConfirmat as varchar(5)) || '|' || cast(C.IdCasa as varchar(10)) "
                                  "|| '|' || cast(CC.IdCentralizatorCasa as varchar(10)) from _DocumentFinanciar F "
                                  "inner join _DocumentCasa C on C.IdDocumentFinanciar = F.IdDocumentFinanciar "
                                  "inner join _ChitantaFiscala CF on CF.IdDocumentFinanciar = F.IdDocumentFinanciar "
                                  "inner join _CentralizatorCasa CC on CC.IdSpatiu = CF.IdSpatiu and CC.IdCentralizatorCasa = "
                                  "CF.IdCentralizatorCasa where F.IdDocumentFinanciar = %1")
                       .arg(doc)),
              QStringList{QStringLiteral("R-1|1|%1|%2")
                              .arg(m->fieldByName(QStringLiteral("IdCasa"))->asInteger())
                              .arg(m->fieldByName(QStringLiteral("IdCentralizatorCasa"))->asInteger())})
        << errorText();
    expectRestsFollowRawRows({{ClientInvoice, "FCC-1", 5, 200}}, "_DocIncasareXFactOut");
    // The invoice of 200 less the receipt of 200 leaves 0.
    EXPECT_NEAR(invoiceRest(ClientInvoice), 0, 0.00005);
    // The way from receipt to posting is document, accounting document, note, note line. Only
    // lines that debit an account starting with 5311 and credit one starting with 411 are summed.
    // Without such a line coalesce gives 0, so the check fails as 0 against 200.
    EXPECT_NEAR(number(QStringLiteral("select coalesce(sum(L.DebitValue), 0) from _C_AccountingNoteDetail L "
                                      "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and N.IdAccountingNote = "
                                      "L.IdAccountingNote inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                                      "inner join _C_Account D on D.IdAccount = L.IdDebitAccount "
                                      "inner join _C_Account C on C.IdAccount = L.IdCreditAccount "
                                      "where X.IdDocumentFinanciar = %1 and D.Symbol like '5311%' and C.Symbol like '411%'")
                               .arg(doc)),
                200, 0.00005);
}

// With several cash desks a new receipt takes the one of the working
// location; with none there, none, and it is refused without one.
TEST_P(CashReceiptTest, ANewReceiptTakesTheDeskOfTheWorkingLocationOrNone)
{
    auto& con = programConnection();
    // The location is kept in a variable because the program is stopped and started twice below,
    // while the desk updates go on referring to it.
    const int here = host();
    // The update has no condition and runs before the insert, so every desk already in the table
    // moves away and the new one is the only desk at the working location.
    con.execute(QStringLiteral("update _Casa set IdLocatie = %1").arg(here + 200));
    con.execute(QStringLiteral("insert into _Casa (IdCasa, Denumire, IsActiv, IdValuta, IdLocatie) select %1, 'Casa Chitanta Punct', 1, "
                               "IdValuta, %2 from _Valuta where Nume = 'RON'")
                    .arg(OtherDesk)
                    .arg(here));
    // The desks were changed directly in the database, so the program is started again before the
    // screen is opened on them.
    stopProgram();
    startProgram();
    auto* f = openReceipts();
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("Client Chitanta"), QStringLiteral("10"), QStringLiteral("R-2"));
    EXPECT_EQ(f->BOFinanciar()->Master()->fieldByName(QStringLiteral("IdCasa"))->value().toInt(), OtherDesk);
    // The first receipt is dropped unsaved. The count of R-2 at the end can then be expected to be
    // 0 for both receipts of this test.
    f->BOFinanciar()->CancelChangesWithoutQuestion();

    // The offsets 200 and 300 keep the desks at two different locations, neither of them the
    // working one. More than one desk exists and none qualifies, so the field must stay null.
    con.execute(QStringLiteral("update _Casa set IdLocatie = %1 where IdCasa = %2").arg(here + 300).arg(OtherDesk));
    stopProgram();
    startProgram();
    // The earlier form belonged to the program that was stopped, so the pointer is replaced before
    // it is used again.
    f = openReceipts();
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("Client Chitanta"), QStringLiteral("10"), QStringLiteral("R-2"));
    EXPECT_TRUE(f->BOFinanciar()->Master()->fieldByName(QStringLiteral("IdCasa"))->isNull());
    // Texts from opening and filling the document are dropped, so what shown() finds below was
    // said by this save.
    errors.clear();
    said.clear();
    save(f);
    EXPECT_TRUE(shown().contains(QStringLiteral("Introduceti casa!"))) << shown().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciar where Numar = 'R-2'")).toInt(), 0);
}

// Numbered by a document series: an unconfirmed receipt keeps an empty
// number; confirmed, it takes the series' next number, and so does the
// next receipt.
TEST_P(CashReceiptTest, AReceiptOfADocumentSeriesIsNumberedWhenConfirmed)
{
    numbering("1");
    auto* f = openReceipts();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(bandShown(f, "bndSerieDocument"));
    EXPECT_FALSE(bandShown(f, "bndSerie"));
    QList<int> docs;
    // The two rounds take different routes to a number. The first receipt is saved unconfirmed and
    // then confirmed, the second is confirmed before its first save. Both have to draw from the
    // same series.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(ClickNew(f));
        ds::DataSet* m = f->BOFinanciar()->Master();
        // The series is on the new document without being picked: numbering() moved it to the
        // working location, and it is linked to the receipts' type.
        EXPECT_EQ(m->fieldByName(QStringLiteral("IdSerieDocument"))->asInteger(), Series);
        ASSERT_TRUE(Pick(f, "lcbPartener", QStringLiteral("Client Chitanta")));
        ASSERT_TRUE(Type(f, "edValDocument", QStringLiteral("15")));
        if (i == 0) {
            save(f);
            docs << f->BOFinanciar()->CurrentIdDocument();
            ASSERT_NE(docs.last(), 0) << errorText();
            // Coalesce lets a null number and an empty one both pass as "no number yet"; Qt
            // compares a null and an empty string as equal.
            EXPECT_EQ(stored(docs.last(), QStringLiteral("coalesce(Numar, '')")), QString()) << errorText();
        }
        ASSERT_TRUE(Click(f, "chkConfirmat"));
        save(f);
        // The first receipt's id was noted at its unconfirmed save, and the second save changes
        // that same document. Adding it again would make the list three long.
        if (i == 1)
            docs << f->BOFinanciar()->CurrentIdDocument();
        // A save can leave the screen on the document's details, so it is switched back to the
        // list before the next round starts a new receipt.
        if (f->InDetailView)
            EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    }
    ASSERT_EQ(docs.size(), 2);
    // The series runs from 500, so the first confirmed receipt gets 500 and the second 501. The
    // unconfirmed save used up no number.
    EXPECT_EQ(stored(docs[0], QStringLiteral("Numar || '|' || Serie")), QStringLiteral("500|CJ")) << errorText();
    EXPECT_EQ(stored(docs[1], QStringLiteral("Numar || '|' || Serie")), QStringLiteral("501|CJ")) << errorText();
    // One row per numbered receipt. The first receipt was saved twice, and a row for each save
    // would make this 3.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ChitantaSerieDocument where IdSerieDocument = %1").arg(Series)).toInt(), 2);
}

// Numbered by the agent's receipt book: the agent is chosen with "...",
// his next free number (not the one another receipt used, not a cancelled
// one) becomes the number, which is not typed; a new work point clears
// the agent and the number.
TEST_P(CashReceiptTest, AnAgentsReceiptTakesHisNextFreeNumber)
{
    numbering("2");
    auto* f = openReceipts();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(bandShown(f, "bndSerieAgent"));
    EXPECT_FALSE(bandShown(f, "bndSerie"));
    ASSERT_TRUE(ClickNew(f));
    ds::DataSet* m = f->BOFinanciar()->Master();
    ASSERT_TRUE(Pick(f, "lcbPartener", QStringLiteral("Client Chitanta")));
    // The work point comes before the agent because the picker offers the agents of that work
    // point, and changing it later clears the agent.
    ASSERT_TRUE(Pick(f, "lcbPunctLucru", QStringLiteral("Punct Nord")));
    ASSERT_TRUE(Type(f, "edValDocument", QStringLiteral("40")));
    const QStringList offered = chooseAgent(f, QStringLiteral("Agent Chitanta Unu"));
    EXPECT_TRUE(offered.contains(QStringLiteral("Agent Chitanta Unu")));
    EXPECT_FALSE(offered.contains(QStringLiteral("Agent Chitanta Doi"))) << "the agent of another work point";
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdAgent"))->asInteger(), AgentOne);
    // Of the book 11 to 14, number 11 is used and 12 is cancelled, so 13 is the first free one.
    // The list shows it with its prefix as "CT 13", while the document keeps just "13" in Numar.
    ASSERT_TRUE(Pick(f, "lcbSeriaLK2", QStringLiteral("CT 13")));
    EXPECT_EQ(m->fieldByName(QStringLiteral("Numar"))->asString(), QStringLiteral("13"));
    auto* numberBox = Control<QLineEdit>(f, "edNumarDocument");
    ASSERT_NE(numberBox, nullptr);
    EXPECT_TRUE(numberBox->isReadOnly());

    // Another work point: no agent, no number.
    ASSERT_TRUE(Pick(f, "lcbPunctLucru", QStringLiteral("Punct Sud")));
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdAgent"))->isNull());
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdSerieChitanta"))->isNull());
    // The save that follows has neither agent nor number, and the cleared lists make sure that the
    // refusal found is its own.
    errors.clear();
    said.clear();
    save(f);
    EXPECT_TRUE(shown().contains(QStringLiteral("Alegeti o serie de chitanta!"))) << shown().toStdString();

    // It is still the same unsaved receipt. Going back to North makes the first agent available
    // again, but he has to be chosen anew.
    ASSERT_TRUE(Pick(f, "lcbPunctLucru", QStringLiteral("Punct Nord")));
    // A letter typed in "Agent" opens the picker filtered by it.
    auto* agentBox = Control<QLineEdit>(f, "edAgent");
    ASSERT_NE(agentBox, nullptr);
    // The key press opens the picker just as the button does, so the same helper deals with it.
    // The picker's filter box can be read after it has closed because the receipt still holds the
    // picker.
    chooseAgent(QStringLiteral("Agent Chitanta Unu"), [&] { QTest::keyClick(agentBox, Qt::Key_A); });
    ASSERT_NE(f->Receipt()->AgentPicker(), nullptr);
    EXPECT_EQ(f->Receipt()->AgentPicker()->edFiltrare1->text(), QStringLiteral("a"));
    ASSERT_TRUE(Pick(f, "lcbSeriaLK2", QStringLiteral("CT 13")));
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    errors.clear();
    save(f);
    const int doc = f->BOFinanciar()->CurrentIdDocument();
    // The expected "13|9653|agent" follows from the id rule, 9640 + 13 = 9653. The agent is read
    // from the register row, so this also shows that the receipt's register was written for him.
    EXPECT_EQ(rows(QStringLiteral("select F.Numar || '|' || cast(CF.IdSerieChitanta as varchar(10)) || '|' || cast(CC.IdAgent as "
                                  "varchar(10)) from _DocumentFinanciar F inner join _ChitantaFiscala CF on CF.IdDocumentFinanciar = "
                                  "F.IdDocumentFinanciar inner join _CentralizatorCasa CC on CC.IdSpatiu = CF.IdSpatiu and "
                                  "CC.IdCentralizatorCasa = CF.IdCentralizatorCasa where F.IdDocumentFinanciar = %1")
                       .arg(doc)),
              QStringList{QStringLiteral("13|9653|%1").arg(AgentOne)})
        << errorText();

    // The next receipt of the agent is offered 14.
    if (f->InDetailView)
        EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    ASSERT_TRUE(ClickNew(f));
    ASSERT_TRUE(Pick(f, "lcbPartener", QStringLiteral("Client Chitanta")));
    ASSERT_TRUE(Pick(f, "lcbPunctLucru", QStringLiteral("Punct Nord")));
    chooseAgent(f, QStringLiteral("Agent Chitanta Unu"));
    auto* numbers = Control<QComboBox>(f, "lcbSeriaLK2");
    ASSERT_NE(numbers, nullptr);
    QStringList free;
    // The list may hold a blank entry for "nothing chosen", which is left out. With 11 and 13 used
    // and 12 cancelled, the comparison with the single "CT 14" also proves that no taken number is
    // still offered.
    for (int i = 0; i < numbers->count(); ++i)
        if (!numbers->itemText(i).isEmpty())
            free << numbers->itemText(i);
    EXPECT_EQ(free, QStringList{QStringLiteral("CT 14")});
}

// The receipt keeps, out of sight, the open cash registers (with the
// receipt's own) and the free numbers of the agent of its register: neither
// cancelled nor allocated, its own kept once it is allocated.
TEST_P(CashReceiptTest, TheHiddenRegisterListsTheFreeNumbersOfItsAgent)
{
    auto& con = programConnection();
    // Both registers belong to agent one and differ in IsFinalizat: 9691 is open and 9692 is
    // closed. Only the first may show up in the list of open registers.
    con.execute(QStringLiteral("insert into _CentralizatorCasa (IdSpatiu, IdCentralizatorCasa, IdAgent, Numar, Data, ValoareTotala, "
                               "IsFinalizat) values (1, 9691, %1, 7, '2026-03-05', 120.5, 0), (1, 9692, %1, 8, '2026-03-06', 50, 1)")
                    .arg(AgentOne));
    // Number 14 (id 9654) is marked allocated without being used by a receipt, so here the flag
    // alone has to keep it out.
    con.execute(QStringLiteral("update _SerieChitanta set IsAlocata = 1 where IdSerieChitanta = 9654"));
    numbering("2");
    auto* f = openReceipts();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(bandShown(f, "bndRegistru"));
    // What a list the user does not see holds.
    auto offered = [f](const char* name) {
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value;
        // the check of box then guards the loop. Entries that are blank after trimming are
        // skipped, so a register without number, date or total adds nothing to the result.
        QStringList items;
        auto* box = f->findChild<QComboBox*>(QLatin1String(name));
        EXPECT_NE(box, nullptr) << name;
        if (box)
            for (int i = 0; i < box->count(); ++i)
                if (!box->itemText(i).trimmed().isEmpty())
                    items << box->itemText(i).trimmed();
        return items;
    };
    ASSERT_TRUE(ClickNew(f));
    ASSERT_TRUE(Pick(f, "lcbPartener", QStringLiteral("Client Chitanta")));
    ASSERT_TRUE(Pick(f, "lcbPunctLucru", QStringLiteral("Punct Nord")));
    ASSERT_TRUE(Type(f, "edValDocument", QStringLiteral("25")));
    // The entry is made of number, date and total: 7, 2026-03-05 and 120.5 become "7 05/03/2026
    // 120.50". Register 9692 with number 8 is finalised and must be missing.
    EXPECT_EQ(offered("lcbRegistruCasa"), QStringList{QStringLiteral("7 05/03/2026 120.50")}) << "only the open register";
    chooseAgent(f, QStringLiteral("Agent Chitanta Unu"));
    ASSERT_TRUE(Pick(f, "lcbSeriaLK2", QStringLiteral("CT 13")));
    save(f);
    const int doc = f->BOFinanciar()->CurrentIdDocument();
    ASSERT_NE(doc, 0) << errorText();

    // Its number allocated and the open register closed, the receipt read
    // again still lists its own register and number.
    con.execute(QStringLiteral("update _CentralizatorCasa set IsFinalizat = 1 where IdCentralizatorCasa = 9691"));
    con.execute(QStringLiteral("update _SerieChitanta set IsAlocata = 1 where IdSerieChitanta = 9653"));
    // Going to the list, clicking the receipt's row and opening it again has the lists filled for
    // a stored receipt instead of the one just typed.
    if (f->InDetailView)
        EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdDocumentFinanciar", doc));
    EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    ASSERT_TRUE(f->InDetailView);
    // The receipt's own register has no number, date or total of its own.
    EXPECT_EQ(offered("lcbRegistruCasa"), QStringList()) << "a finalised register";
    // The numbers of the agent of the receipt's own register: 12 cancelled,
    // 14 allocated; 11, used by another receipt but not allocated, stays.
    EXPECT_EQ(offered("lcbSerieChitanta"), (QStringList{QStringLiteral("11"), QStringLiteral("13")}));
}

// A payment by receipt without a cash desk and without a settlement asks
// before it is saved confirmed; "No" saves nothing, "Yes" saves it without
// a desk row; with a desk it keeps its desk row. Opened from a settlement
// for its employee it never asks.
TEST_P(CashReceiptTest, APaymentWithoutDeskOrSettlementAsks)
{
    // Two cash desks, neither at the working location.
    programConnection().execute(QStringLiteral("update _Casa set IdLocatie = %1").arg(host() + 200));
    // With the existing desks at host() + 200 and this one at host() + 300, a new payment has no
    // desk to take by itself, which is the state the question needs.
    programConnection().execute(QStringLiteral("insert into _Casa (IdCasa, Denumire, IsActiv, IdValuta, IdLocatie) select %1, "
                                               "'Casa Chitanta Punct', 1, IdValuta, %2 from _Valuta where Nume = 'RON'")
                                    .arg(OtherDesk)
                                    .arg(host() + 300));
    stopProgram();
    startProgram();
    // The text is compared as a whole entry of asked, so its line break has to match exactly.
    const QString question = QStringLiteral("Nu ati ales nici o casa nici un decont!\r\nDoriti sa salvati documentul?");
    auto* f = openForm<TFFDocFinanciar>("acPlataChitanta");
    ASSERT_NE(f, nullptr);
    QStringList asked;
    // The hook reads this variable by reference, so the test changes its reply between two saves
    // without installing another hook. This hook answers in place of the fixture's, which would
    // say Yes.
    MessageButton answer = MessageButton::No;
    ScopedMessageHook answers([&](const MessageRequest& r) {
        asked << r.text;
        return r.buttons == MessageButtons::Ok ? MessageButton::Ok : answer;
    });
    newDocument(f, QStringLiteral("Furnizor Chitanta"), QStringLiteral("90"), QStringLiteral("PC-1"));
    EXPECT_TRUE(f->BOFinanciar()->Master()->fieldByName(QStringLiteral("IdCasa"))->isNull());
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "FFC-1");
        Click(&d, "btnAdaugaTot");
    });
    // The payment already has an id here, before the first explicit save, so the checks below can
    // look up the same row after each answer.
    const int doc = f->BOFinanciar()->CurrentIdDocument();
    ASSERT_NE(doc, 0) << errorText();
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    save(f);
    EXPECT_TRUE(asked.contains(question)) << asked.join(QLatin1Char('|')).toStdString();
    // What "No" leaves is a stored row that is still unconfirmed, not a missing one.
    EXPECT_EQ(stored(doc, QStringLiteral("IsConfirmat")), QStringLiteral("0"));
    asked.clear();
    answer = MessageButton::Yes;
    // The confirmation box is not clicked again: the tick survived the "No", and this save goes
    // through with the other answer.
    save(f);
    EXPECT_TRUE(asked.contains(question));
    EXPECT_EQ(stored(doc, QStringLiteral("IsConfirmat")), QStringLiteral("1")) << errorText();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentCasa where IdDocumentFinanciar = %1").arg(doc)).toInt(), 0);

    // A desk or a settlement, not both; one paid within a settlement asks
    // nothing and is linked to it.
    const QString link = QStringLiteral("select (select count(*) from _DocumentFinanciarMasterXDoc where IdDocumentFinanciarMaster = "
                                        "9697 and Tip = 'D' and IdDocumentFinanciar = %1) || '|' || (select count(*) from _DocumentCasa "
                                        "where IdDocumentFinanciar = %1)");
    // The first round saves an unconfirmed payment within the settlement and then moves it to a
    // desk. The second confirms it within the settlement and stops there. The link query gives
    // "settlement links|desk rows", so "1|0" means settlement only and "0|1" desk only.
    for (const bool confirmWithinSettlement : {false, true}) {
        SCOPED_TRACE(confirmWithinSettlement ? "confirmed within the settlement" : "moved to a desk");
        newDocument(f, QStringLiteral("Furnizor Chitanta"), QStringLiteral("7"), QStringLiteral("PC-D"));
        ds::DataSet* m = f->BOFinanciar()->Master();
        ASSERT_TRUE(Pick(f, "lcbCasa", QStringLiteral("Casa Chitanta Punct")));
        ASSERT_TRUE(Pick(f, "lcbDecont", QStringLiteral("D-5 din ")));
        // Choosing the settlement has emptied the desk chosen a line earlier. Further down the
        // opposite is checked: choosing a desk empties IdDecont.
        EXPECT_TRUE(m->fieldByName(QStringLiteral("IdCasa"))->isNull());
        asked.clear();
        if (confirmWithinSettlement)
            ASSERT_TRUE(Click(f, "chkConfirmat"));
        save(f);
        const int within = f->BOFinanciar()->CurrentIdDocument();
        EXPECT_FALSE(asked.contains(question)) << asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(scalar(link.arg(within)).toString(), QStringLiteral("1|0")) << shown().toStdString();
        // The confirmed payment stays in its settlement; the move to a desk is tried on the
        // unconfirmed one only.
        if (confirmWithinSettlement)
            break;
        ASSERT_TRUE(Pick(f, "lcbCasa", QStringLiteral("Casa Chitanta Punct")));
        EXPECT_TRUE(m->fieldByName(QStringLiteral("IdDecont"))->isNull());
        save(f);
        // The save has to take away the settlement link as well as write the desk row. If the old
        // link stayed, this would read "1|1".
        EXPECT_EQ(scalar(link.arg(within)).toString(), QStringLiteral("0|1")) << shown().toStdString();
        if (f->InDetailView)
            EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    }

    // From a settlement, for its employee: no question.
    asked.clear();
    // The context is not passed to any call below. It has to be alive while the action is
    // triggered, so it is declared here in the test's own scope and not inside the runner.
    payments::NewDocumentContext ctx;
    ctx.values.person = 1;
    int made = 0;
    // The runner takes the place of the dialog's own loop and also receives the dialogs opened
    // from within it. The payment form is filled in, an error window has its text collected, and
    // anything but the payment form is closed with Rejected.
    ModalRunner previous = SetModalRunner([&](QDialog* d) {
        auto* p = qobject_cast<TFFDocFinanciar*>(d);
        if (!p) {
            if (auto* e = qobject_cast<TFFEroare*>(d))
                errors << e->errorText();
            return int(QDialog::Rejected);
        }
        // Nothing else shows the form while this runner is set, so it is shown here before its
        // controls are used.
        p->show();
        Pick(p, "lcbPartener", QStringLiteral("Furnizor Chitanta"));
        Type(p, "edValDocument", QStringLiteral("5"));
        Type(p, "edNumarDocument", QStringLiteral("PC-2"));
        Click(p, "chkConfirmat");
        save(p);
        // The id is read while the form still exists. It stays 0 if the form never opened or
        // nothing was stored, and the assertion after the trigger reports that.
        made = p->BOFinanciar()->CurrentIdDocument();
        return int(QDialog::Accepted);
    });
    mainForm().CatalogueAction(QStringLiteral("acPlataChitanta"))->trigger();
    // The previous runner goes back before the checks. This one holds references to local
    // variables, and a failing ASSERT would leave the test with it still installed.
    SetModalRunner(std::move(previous));
    EXPECT_FALSE(asked.contains(question)) << asked.join(QLatin1Char('|')).toStdString();
    ASSERT_NE(made, 0) << errorText();
    EXPECT_EQ(stored(made, QStringLiteral("IsConfirmat")), QStringLiteral("1")) << errorText() << asked.join(QLatin1Char('|')).toStdString();
}

// A payment by receipt in lei for invoices in euro: the available value
// typed in euro sets the invoices' rate (the lei value over it), and is
// stored with it; once invoices are allocated at the document's own rate
// the available value is no longer typed.
TEST_P(CashReceiptTest, TypingTheAvailableValueSetsTheInvoicesRate)
{
    // This local list hides the fixture's said, and this test's hook fills it. The checks here
    // therefore read it directly and do not use shown().
    QStringList said;
    ScopedMessageHook answers([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::Yes;
    });
    auto* f = openForm<TFFDocFinanciar>("acPlataChitanta");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("Furnizor Chitanta"), QStringLiteral("100"), QStringLiteral("PC-EUR"));
    ASSERT_TRUE(Pick(f, "lcbValutaAlocare", QStringLiteral("EUR")));
    ASSERT_TRUE(Type(f, "edValDisponibila", QStringLiteral("20")));
    ds::DataSet* m = f->BOFinanciar()->Master();
    const double lei = m->fieldByName(QStringLiteral("Curs"))->asFloat();
    // With 100 typed in lei and 20 in euro, the rate is Curs * 100 / 20, which is 5 for a Curs of
    // 1. Reading Curs from the record keeps the check true to the document's own rate.
    EXPECT_NEAR(m->fieldByName(QStringLiteral("CursValutarAlocare"))->asFloat(), lei * 100 / 20, 0.00005);
    save(f);
    const int doc = f->BOFinanciar()->CurrentIdDocument();
    ASSERT_NE(doc, 0) << said.join(QLatin1Char('|')).toStdString() << errorText();
    // The rate and the euro amount are read back from the table, so a value that was right only on
    // the screen would be noticed.
    EXPECT_NEAR(number(QStringLiteral("select CursValutarAlocare from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)),
                lei * 100 / 20, 0.00005);
    EXPECT_NEAR(number(QStringLiteral("select ValoareValutaFacturi from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)),
                20, 0.00005);

    // The second payment is in lei for a lei invoice and is allocated in full, which is the state
    // in which the available value may no longer be changed.
    newDocument(f, QStringLiteral("Furnizor Chitanta"), QStringLiteral("90"), QStringLiteral("PC-RON"));
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "FFC-1");
        Click(&d, "btnAdaugaTot");
    });
    said.clear();
    // The typing is expected to be turned down, so its result is not checked; the message is what
    // shows the refusal.
    Type(f, "edValDisponibila", QStringLiteral("5"));
    EXPECT_TRUE(said.join(QLatin1Char('|')).contains(QStringLiteral("Nu puteti modifica valoarea disponibila daca aveti alocari!")))
        << said.join(QLatin1Char('|')).toStdString();
}

// A new date gives a payment by receipt each rate of its own currency on
// that day: the money's rate (1 for lei) and the invoices' rate, and the
// invoices' amount follows from both. A payment in lei of euro invoices
// and one in euro of euro invoices, with euro at 4.90 on the first day and
// 5.00 on the second.
TEST_P(CashReceiptTest, ANewDateTakesEachCurrencysRateOfThatDay)
{
    auto& con = programConnection();
    const QDate first = QDate::currentDate().addDays(-3), second = QDate::currentDate().addDays(-2);
    // Every euro rate from the first day on is removed, so the two inserted next are the only ones
    // from that day forward and the demo data cannot supply another.
    con.execute(QStringLiteral("delete from _CursValutar where IdValuta = (select IdValuta from _Valuta where Nume = 'EUR') "
                               "and Data >= :d"),
                db::params({{QStringLiteral("d"), QDateTime(first, QTime())}}));
    for (const auto& [day, rate] : {std::pair{first, 4.9}, {second, 5.0}})
        con.execute(QStringLiteral("insert into _CursValutar (IdValuta, Data, Curs) select IdValuta, :d, :c from _Valuta where Nume = 'EUR'"),
                    db::params({{QStringLiteral("d"), QDateTime(day, QTime())}, {QStringLiteral("c"), rate}}));
    // The desk decides the currency of the money, so the euro case needs a desk kept in euro. It
    // is put at the working location.
    con.execute(QStringLiteral("insert into _Casa (IdCasa, Denumire, IsActiv, IdValuta, IdLocatie) select %1, 'Casa Euro Chitanta', 1, "
                               "IdValuta, %2 from _Valuta where Nume = 'EUR'")
                    .arg(OtherDesk)
                    .arg(host()));
    stopProgram();
    startProgram();
    // One expected state of the record after a date is picked: rate is compared with Curs,
    // invoicesRate with CursValutarAlocare and invoicesAmount with ValoareValutaFacturi.
    struct Day {
        QDate day;
        double rate, invoicesRate, invoicesAmount;
    };
    struct Case {
        const char* number;
        QString desk;
        const char* value;
        Day days[2];
    };
    // The name is read from the data, and min() reduces several lei desks to one. With none it
    // gives null, which becomes an empty string and stops the test below.
    const QString leiDesk = scalar(QStringLiteral("select min(C.Denumire) from _Casa C inner join _Valuta V on V.IdValuta = C.IdValuta "
                                                  "where V.Nume = 'RON' and C.IsActiv = 1"))
                                .toString();
    ASSERT_FALSE(leiDesk.isEmpty());
    // The invoices' amount is value * rate / invoices' rate. In lei, 490 * 1 / 4.9 = 100 on the
    // first day and 490 * 1 / 5.0 = 98 on the second. In euro the two rates are equal and cancel
    // out, so 100 stays 100 on both days.
    const Case cases[] = {{"PC-LEI", leiDesk, "490", {{first, 1, 4.9, 100}, {second, 1, 5.0, 98}}},
                          {"PC-EUR", QStringLiteral("Casa Euro Chitanta"), "100", {{first, 4.9, 4.9, 100}, {second, 5.0, 5.0, 100}}}};
    auto* f = openForm<TFFDocFinanciar>("acPlataChitanta");
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->BOFinanciar()->Master();
    const auto field = [&](const char* name) { return m->fieldByName(QLatin1String(name))->asFloat(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        newDocument(f, QStringLiteral("Furnizor Chitanta"), QString::fromLatin1(c.value), QString::fromLatin1(c.number));
        ASSERT_TRUE(Pick(f, "lcbCasa", c.desk));
        ASSERT_TRUE(Pick(f, "lcbValutaAlocare", QStringLiteral("EUR")));
        // The typed value is not touched between the two dates and nothing is saved, so each
        // difference seen here comes from the new date alone.
        for (const Day& d : c.days) {
            SCOPED_TRACE(d.day.toString(Qt::ISODate).toStdString());
            ASSERT_TRUE(PickDate(f, "edDataDocument", d.day));
            EXPECT_NEAR(field("Curs"), d.rate, 0.00005);
            EXPECT_NEAR(field("CursValutarAlocare"), d.invoicesRate, 0.00005);
            EXPECT_NEAR(field("ValoareValutaFacturi"), d.invoicesAmount, 0.00005);
        }
        save(f);
        const int doc = f->BOFinanciar()->CurrentIdDocument();
        ASSERT_NE(doc, 0) << shown().toStdString();
        // The save came after the second date, so the stored row has to match that day and keep
        // nothing of the first.
        const Day& last = c.days[1];
        EXPECT_NEAR(number(QStringLiteral("select Curs from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)), last.rate,
                    0.00005);
        EXPECT_NEAR(number(QStringLiteral("select CursValutarAlocare from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)),
                    last.invoicesRate, 0.00005);
        EXPECT_NEAR(number(QStringLiteral("select ValoareValutaFacturi from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)),
                    last.invoicesAmount, 0.00005);
        if (f->InDetailView)
            EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    }
}

// The demo's receipts: one per agent, on the receipt screen's list,
// confirmed, each with its desk, its agent's register and its posting;
// the first agent's is on an open border.
TEST_P(CashReceiptTest, TheDemoHasAgentsReceiptsAndABorder)
{
    // A demo receipt reaches this list only if it has its fiscal receipt, register, desk row and
    // an accounting note; one that lacks a part drops out and the comparison fails.
    const QStringList demo = rows(QStringLiteral(
        "select F.Numar || '|' || cast(F.IsConfirmat as varchar(5)) || '|' || cast(CC.IdAgent as varchar(10)) from _DocumentFinanciar F "
        "inner join _ChitantaFiscala CF on CF.IdSpatiu = F.IdSpatiu and CF.IdDocumentFinanciar = F.IdDocumentFinanciar "
        "inner join _CentralizatorCasa CC on CC.IdSpatiu = CF.IdSpatiu and CC.IdCentralizatorCasa = CF.IdCentralizatorCasa "
        "inner join _DocumentCasa C on C.IdSpatiu = F.IdSpatiu and C.IdDocumentFinanciar = F.IdDocumentFinanciar "
        "where F.Numar like 'CHD-%' and exists (select 1 from _C_DocXDocument X inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
        "where X.IdDocumentFinanciar = F.IdDocumentFinanciar) order by F.Numar"));
    // The limit of 9000 leaves out the fixture's own agents, 9621 and 9622. The order by id pairs
    // the first agent with CHD-1 and the second with CHD-2.
    const QStringList agents =
        rows(QStringLiteral("select cast(IdPersoana as varchar(10)) from _Persoana where IsAgentVanzari = 1 and IdPersoana < 9000 "
                            "order by IdPersoana limit 2"));
    ASSERT_EQ(agents.size(), 2);
    EXPECT_EQ(demo, (QStringList{QStringLiteral("CHD-1|1|") + agents[0], QStringLiteral("CHD-2|1|") + agents[1]}));
    // The result must be CHD-1 alone, so this also shows that CHD-2 is not on the demo border.
    EXPECT_EQ(rows(QStringLiteral("select F.Numar from _DocumentFinanciarMasterXDoc X inner join _DocumentFinanciarMaster M on "
                                  "M.IdDocumentFinanciarMaster = X.IdDocumentFinanciarMaster inner join _DocumentFinanciar F on "
                                  "F.IdSpatiu = X.IdSpatiu and F.IdDocumentFinanciar = X.IdDocumentFinanciar where M.IdTipDocument = "
                                  "-2026711 and M.Descriere = 'Borderou demo' and X.Tip = 'C'")),
              QStringList{QStringLiteral("CHD-1")});
    auto* f = openReceipts();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(ClickAction(f, "acReciteste"));
    ds::DataSet* list = f->BOFinanciar()->Master();
    ASSERT_TRUE(list->isActive());
    // locate() also makes the found row the current one, and the agent read on the next line
    // belongs to it.
    EXPECT_TRUE(list->locate(QStringLiteral("Numar"), QStringLiteral("CHD-2")));
    EXPECT_EQ(list->fieldByName(QStringLiteral("IdAgent"))->asString(), agents[1]);
}

// A deleted receipt takes its fiscal receipt row and its own register row
// with it, so its pre-printed number is offered again; a receipt on a
// border is not deleted.
TEST_P(CashReceiptTest, ADeletedReceiptFreesItsNumberAndOneOnABorderStays)
{
    numbering("2");
    auto* f = openReceipts();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(ClickNew(f));
    ds::DataSet* m = f->BOFinanciar()->Master();
    ASSERT_TRUE(Pick(f, "lcbPartener", QStringLiteral("Client Chitanta")));
    ASSERT_TRUE(Pick(f, "lcbPunctLucru", QStringLiteral("Punct Nord")));
    ASSERT_TRUE(Type(f, "edValDocument", QStringLiteral("12")));
    chooseAgent(f, QStringLiteral("Agent Chitanta Unu"));
    ASSERT_TRUE(Pick(f, "lcbSeriaLK2", QStringLiteral("CT 13")));
    save(f);
    const int doc = f->BOFinanciar()->CurrentIdDocument();
    ASSERT_NE(doc, 0) << shown().toStdString();
    // The register's id has to be noted now, since after the deletion neither the record nor the
    // tables would give it.
    const int reg = m->fieldByName(QStringLiteral("IdCentralizatorCasa"))->asInteger();
    // The two counts are added up, so 2 means one fiscal receipt row and one register row, and 0
    // means both are gone.
    const QString left = QStringLiteral("select (select count(*) from _ChitantaFiscala where IdDocumentFinanciar = %1) + (select count(*) "
                                        "from _CentralizatorCasa where IdCentralizatorCasa = %2)")
                             .arg(doc)
                             .arg(reg);
    ASSERT_EQ(scalar(left).toInt(), 2);
    // On a border it stays.
    programConnection().execute(QStringLiteral("insert into _DocumentFinanciarMaster (IdSpatiu, IdDocumentFinanciarMaster, Numar, "
                                               "IsFinalizat, IsAnulat, IdTipDocument) values (-1, 9698, '7', 0, 0, -2026711)"));
    programConnection().execute(QStringLiteral("insert into _DocumentFinanciarMasterXDoc (IdSpatiu, IdDocumentFinanciarMaster, "
                                               "IdDocumentFinanciar, Tip, Stare) values (1, 9698, %1, 'C', 0)")
                                    .arg(doc));
    // The form's permissions are switched on here, so what stops the first deletion is the border.
    f->UnconfirmAllowed = f->DeleteAllowed = true;
    said.clear();
    errors.clear();
    ASSERT_TRUE(ClickAction(f, "acStergere"));
    EXPECT_TRUE(shown().contains(QStringLiteral("Chitanta se afla pe borderoul 7!"))) << shown().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)).toInt(), 1);
    // Only the link goes; border 9698 itself stays. The same deletion then succeeds, which shows
    // that being on the border was what held it back.
    programConnection().execute(QStringLiteral("delete from _DocumentFinanciarMasterXDoc where IdDocumentFinanciarMaster = 9698"));
    ASSERT_TRUE(ClickAction(f, "acStergere"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)).toInt(), 0)
        << shown().toStdString();
    EXPECT_EQ(scalar(left).toInt(), 0);
    // The number is the agent's next free one again.
    ASSERT_TRUE(ClickNew(f));
    // The work point and the agent are chosen again because this is a new receipt. Its number list
    // is built after the deletion, so 13 can appear in it once more.
    ASSERT_TRUE(Pick(f, "lcbPartener", QStringLiteral("Client Chitanta")));
    ASSERT_TRUE(Pick(f, "lcbPunctLucru", QStringLiteral("Punct Nord")));
    chooseAgent(f, QStringLiteral("Agent Chitanta Unu"));
    EXPECT_TRUE(Pick(f, "lcbSeriaLK2", QStringLiteral("CT 13")));
}

// The list filter of the payment family on the receipt screen: each
// condition keeps the receipts the test counts in their rows directly.
TEST_P(CashReceiptTest, TheReceiptListIsFilteredByTheFamilysFields)
{
    // RF-1 satisfies the partner, work point and value conditions but is unconfirmed. The
    // "Confirmat" case therefore depends on confirmed receipts from the demo data.
    programConnection().execute(QStringLiteral(
        "insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, ValDocument, ValDisponibila, "
        "IdTipDocument, IsConfirmat, Sens, IdPartener, IdPunctLucru, IsStornat, IsAlocat) values (1, 9691, 0, 'RF-1', current_date, "
        "77, 77, 2031, 0, 'I', %1, %2, 0, 0)")
                                    .arg(Client)
                                    .arg(North));
    auto* f = openReceipts();
    ASSERT_NE(f, nullptr);
    TFBODocFinanciarAlocare* bo = f->BOFinanciar();
    struct Case {
        const char* field;
        const char* operand;
        const char* value;
        const char* expected; // the same receipts counted from their rows
    };
    // The partner is given in lower case and without a wildcard, while the counting query compares
    // upper case with 'CLIENT CHIT%'. The filter is thus expected to ignore case and to match the
    // beginning of the name.
    const Case cases[] = {
        {"Partener", " like ", "client chit",
         "select count(*) from _DocumentFinanciar F inner join _Firma P on P.IdFirma = F.IdPartener where F.IdTipDocument = 2031 "
         "and upper(P.Nume) like 'CLIENT CHIT%'"},
        {"Punct lucru", " = ", "Punct Nord",
         "select count(*) from _DocumentFinanciar F inner join _PunctLucru L on L.IdPunctLucru = F.IdPunctLucru where "
         "F.IdTipDocument = 2031 and L.Nume = 'Punct Nord'"},
        {"Confirmat", " = ", "1", "select count(*) from _DocumentFinanciar F where F.IdTipDocument = 2031 and F.IsConfirmat = 1"},
        {"Valoare document", " = ", "77", "select count(*) from _DocumentFinanciar F where F.IdTipDocument = 2031 and F.ValDocument = 77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TFilterClientDataset* filter = bo->Filter();
        // Conditions left from the case before would narrow the next one, so the first is removed
        // until none is left.
        while (!filter->Conditions().isEmpty())
            filter->RemoveCondition(0);
        filter->AddCondition(QString::fromLatin1(c.field), QString::fromLatin1(c.operand), QString::fromLatin1(c.value),
                             QString::fromLatin1(c.value));
        // The list is closed and opened so that it is read again with the new condition.
        bo->Master()->close();
        bo->Master()->open();
        const int expected = scalar(QString::fromLatin1(c.expected)).toInt();
        // Without this check a condition that matches nothing could pass as 0 equal to 0.
        EXPECT_GT(expected, 0);
        EXPECT_EQ(bo->Master()->recordCount(), expected) << errorText();
    }
}

// The text the list grid `grid` shows in the column titled `title` on the
// row whose `keyField` is `key`.
static QString listCell(wdg::DBGrid* grid, const char* keyField, const QString& key, const char* title)
{
    ds::DataSet* data = grid->dataSource()->dataSet();
    // locate() also moves the grid to the row, and the cell is read from the grid's current row
    // below. If the key is missing, the returned text names it, so the failed comparison shows
    // what was not found.
    if (!data->locate(QString::fromLatin1(keyField), key))
        return QStringLiteral("<no row ") + key + QLatin1Char('>');
    // The title is matched among visible columns only, so a hidden column with the same title is
    // passed over. The position in the column list doubles as the model's column.
    for (int c = 0; c < grid->columns().count(); ++c)
        if (grid->columns().at(c)->title() == QLatin1String(title) && grid->columns().at(c)->visible())
            return grid->model()->index(grid->currentIndex().row(), c).data().toString();
    return QStringLiteral("<no column ") + QLatin1String(title) + QLatin1Char('>');
}

// An amount as a screen shows it ("1.234,50" or "1234.50").
static double shownNumber(QString text)
{
    // With a comma present, dots are thousands separators: "1.234,50" becomes "1234,50" and then
    // "1234.50". The dots have to go first, or the new decimal point would be removed with them.
    // Without a comma, "1234.50" is read as it stands.
    text.remove(QLatin1Char(' '));
    if (text.contains(QLatin1Char(',')))
        text.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    // Text that is no number, such as the "<no row ...>" marker of listCell, turns into a value no
    // expected amount comes near, so the comparison fails instead of passing by chance.
    return ok ? v : -1e9;
}

// The receipts' list names each receipt's own location; a receipt's open
// items show the day each invoice blocks the client: an invoice of 2011
// after the client's blocking term, a later one ten days past its own term.
TEST_P(CashReceiptTest, TheListNamesTheLocationAndTheOpenItemsTheirBlockingDay)
{
    auto* f = openReceipts();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(ClickAction(f, "acReciteste"));
    // The name comes from the location on the receipt's own accounting document. min() gives a
    // single value, and the assertion after it stops the test if CHD-1 has none.
    const QString location = scalar(QStringLiteral(
        "select min(P.Nume) from _DocumentFinanciar F inner join _C_DocXDocument X on X.IdSpatiu = F.IdSpatiu and "
        "X.IdDocumentFinanciar = F.IdDocumentFinanciar and X.IdDocument is null inner join _PunctLucruPropriu P on "
        "P.IdSpatiu = X.IdLocatie where F.Numar = 'CHD-1'")).toString();
    ASSERT_FALSE(location.isEmpty());
    EXPECT_EQ(listCell(f->DBGrid1(), "Numar", QStringLiteral("CHD-1"), "Locatie"), location);

    const QDate recent = QDate::currentDate().addDays(-3);
    writeInvoice(RawInvoice{9684, QStringLiteral("FCC-VECHE"), QDateTime(QDate(2011, 6, 10), QTime(0, 0)), 50, -1005, Client,
                            QStringLiteral("_FacturaOut"), 19684, North});
    writeInvoice(RawInvoice{9685, QStringLiteral("FCC-NOUA"), QDateTime(recent, QTime(0, 0)), 70, -1005, Client,
                            QStringLiteral("_FacturaOut"), 19685, North});
    // The client's row is added only if it does not exist yet, so the update after it always has a
    // row to change. The assertion on 45 confirms this before any date is compared.
    programConnection().execute(
        QStringLiteral("insert into _Client (IdFirma) select %1 where not exists (select 1 from _Client where IdFirma = %1)").arg(Client));
    programConnection().execute(QStringLiteral("update _Client set TermenPlataBlocare = 45 where IdFirma = %1").arg(Client));
    ASSERT_EQ(scalar(QStringLiteral("select TermenPlataBlocare from _Client where IdFirma = %1").arg(Client)).toInt(), 45);
    newDocument(f, QStringLiteral("Client Chitanta"), QStringLiteral("120"), QStringLiteral("R-BL"));
    ASSERT_TRUE(Pick(f, "lcbPunctLucru", QStringLiteral("Punct Nord")));
    QMap<QString, QString> blocking;
    // If the grid is missing, the ASSERT leaves just this lambda. The map then stays empty, and
    // the comparisons after it fail on empty texts.
    inDialog(f, [&](TFFIntroducere& d) {
        auto* grid = d.findChild<wdg::DBGrid*>(QStringLiteral("gridFacturi"));
        ASSERT_NE(grid, nullptr);
        for (const char* number : {"FCC-VECHE", "FCC-NOUA"})
            blocking[QLatin1String(number)] = listCell(grid, "NumarDocument", QLatin1String(number), "Data Blocare");
    });
    // 10/06/2011 + 45 days; the later invoice's term is 15 days.
    EXPECT_EQ(blocking.value(QStringLiteral("FCC-VECHE")), QStringLiteral("25/07/2011"));
    // The client's term of 45 days plays no part for this invoice: 15 days of its own term plus 10
    // give 25 days after its date.
    EXPECT_EQ(blocking.value(QStringLiteral("FCC-NOUA")), recent.addDays(15 + 10).toString(QStringLiteral("dd/MM/yyyy")));
}

// Where payments are shared out through their accounting notes, a payment
// by receipt shows as available what the confirmed allocations of its note
// leave (300 less 120); an allocation of a cancelled document counts not.
TEST_P(CashReceiptTest, WithNoteAllocationsThePaymentShowsWhatTheyLeave)
{
    auto& con = programConnection();
    // The links run from payment 9701 to accounting document 99701, from there to note 99701, and
    // from the note to the allocations written below. The stored available value is the full 300,
    // so a smaller figure on the screen has to come from the allocations.
    con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, DataContabila, "
                               "ValDocument, ValDisponibila, IdTipDocument, Sens, IsConfirmat, IsAlocat, IsStornat, IdPartener, "
                               "IdValuta, Curs, SeContabilizeaza) select 1, 9701, 0, 'PCN-1', current_date, current_date, 300, 300, "
                               "-333, 'O', 1, 0, 0, %1, IdValuta, 1, 1 from _Valuta where Nume = 'RON'")
                    .arg(Supplier));
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdDoc, IdSpatiu, IdDocumentFinanciar) values (99701, 99701, 1, 9701)"));
    con.execute(QStringLiteral("insert into _C_AccountingNote_All (IdSpatiu, IdAccountingNote, Number, Data, IdDoc) "
                               "values (1, 99701, 'N-PCN', current_date, 99701)"));
    // Two allocations of the payment's note: one confirmed (120), one of a
    // cancelled document (50).
    for (const auto& [doc, cancelled, value] : {std::tuple{9702, 0, 120}, std::tuple{9703, 1, 50}}) {
        // Both allocation documents are confirmed and differ in IsAnulat and value, so being
        // cancelled is the only reason for one of them not to count.
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, ValDocument, "
                                   "ValDisponibila, IdTipDocument, Sens, IsConfirmat, IsAlocat, IsStornat) values (1, %1, %2, 'AL-%1', "
                                   "current_date, %3, 0, -1, 'O', 1, 1, 0)")
                        .arg(doc)
                        .arg(cancelled)
                        .arg(value));
        // This row ties the allocation document to the payment's note, and the next insert holds
        // the amount allocated.
        con.execute(QStringLiteral("insert into _C_AccountingNote_Alocare (IdSpatiu, IdDocumentFinanciar, IdAccountingNoteFin) "
                                   "values (1, %1, 99701)")
                        .arg(doc));
        con.execute(QStringLiteral("insert into _C_AccountingNote_AlocareXDoc (IdSpatiu, IdAlocare, IdDocumentFinanciar, "
                                   "IdAccountingNoteDoc, ValoareAlocata) values (1, %1, %1, 1, %2)")
                        .arg(doc)
                        .arg(value));
    }
    struct Case {
        const char* setting;
        const char* shown;
    };
    // With the setting at "0" the stored 300 is shown. At "1" it is 300 - 120 = 180; if the
    // cancelled allocation counted as well, it would be 130.
    for (const Case& c : {Case{"0", "300"}, Case{"1", "180"}}) {
        SCOPED_TRACE(c.setting);
        // The setting is replaced while the program is down, and the form is opened anew in each
        // round because the last one belonged to the stopped program.
        stopProgram();
        con.execute(QStringLiteral("delete from _Initializari where Nume = 'AlocarePlataNota'"));
        con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('AlocarePlataNota', '%1')").arg(QLatin1String(c.setting)));
        startProgram();
        auto* f = openForm<TFFDocFinanciar>("acPlataChitanta");
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(ClickAction(f, "acReciteste"));
        // listCell also leaves PCN-1 as the current row, so the switch to the details below opens
        // this payment.
        const QString listed = listCell(f->DBGrid1(), "Numar", QStringLiteral("PCN-1"), "Val Disponibila");
        EXPECT_NEAR(shownNumber(listed), std::atof(c.shown), 0.005) << listed.toStdString();
        EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
        auto* available = Control<QLineEdit>(f, "edValDisponibila");
        ASSERT_NE(available, nullptr);
        // The same amount is expected in the details as in the list, so the two displays cannot
        // drift apart unnoticed.
        EXPECT_NEAR(shownNumber(available->text()), std::atof(c.shown), 0.005) << available->text().toStdString();
    }
}

// Tests written with TEST_P run only once they are instantiated with their parameters, here the
// database engines.
PV_INSTANTIATE_DB_TEST(CashReceiptTest);
