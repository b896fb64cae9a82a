// The client order screen's dialogs on the demo company, worked through
// their controls: the stock dialog's batches (Ctrl+D), equivalents and
// Medex rows; the order's invoices and the client's overdue invoices; the
// own-units order's stock by warehouse; and the "Anulat" / "Confirmat" /
// picking-list controls with and without picking lists, in the order
// window and in the confirmation window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Money.h"
#include "platform/report/ReportEngine.h"
#include "shell/ExceptionHook.h"
#include "shell/FBCommon.h"
#include "platform/widgets/DBEditors.h"
#include "sales/orders/BOComandaClient.h"
#include "sales/orders/FComandaClient.h"
#include "sales/orders/FComandaClientDialogs.h"
#include "stock/tools/FStocDepozit.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Amounts read with scalar can arrive either as Money or as a plain number. Money has to be
// unpacked by type; the rest goes through QVariant's own conversion, which yields 0 for a null, so
// a sum over no rows compares as 0.
double dialogAmount(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
}

// Stock goes in through SQL and the stock procedure, while orders are begun through the screen's
// own controls. GoogleTest builds a new fixture object for each test, so the receipt counter and
// the collected messages start empty every time.
class OrderDialogsTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so it
        // has to be checked again here before the program is touched.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Orders are entered at a shop, not at the head office.
        setHeadOffice(pv::test::HeadOffice::No);
    }
    // Goods received into the sales location: (product, quantity, best-before).
    void receive(const QList<std::tuple<int, double, QDate>>& lines)
    {
        auto& con = programConnection();
        const int doc = 889500 + ++m_receipts;
        // The sales location is whatever the demo's settings name, not a constant. The setting's
        // value is stored as text, hence the cast, and its name is matched regardless of case.
        const QVariant store = con.scalar(
            QStringLiteral("select cast(Valoare as integer) from _Initializari where upper(Nume) = 'IDGESTIUNEVANZARE'"));
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                                   "IdCategTran, IdTipTran) values (1, :d, '2026-03-01 00:00:00', 0, 1, 702, 9825)"),
                    db::params({{QStringLiteral("d"), doc}}));
        // n numbers both the lines and their lots, so two batches of one product in the same
        // receipt become L1 and L2 and differ in lot as well as in best-before date.
        int n = 0;
        for (const auto& [product, quantity, bbd] : lines)
            con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, "
                                       "Cant, PretDoc, PretCuDisc, IdGestiune, Lot, BBD, IsNotStock) values "
                                       "(1, :e, :d, :p, :q, :q, 3, 3, :g, :lot, :bbd, 0)"),
                        db::params({{QStringLiteral("e"), doc * 10 + ++n}, {QStringLiteral("d"), doc},
                                    {QStringLiteral("p"), product}, {QStringLiteral("q"), quantity},
                                    {QStringLiteral("g"), store}, {QStringLiteral("lot"), QStringLiteral("L%1").arg(n)},
                                    {QStringLiteral("bbd"), QDateTime(bbd, QTime(0, 0))}}));
        // The procedure is handed nothing but the document's key, so the header and its lines must
        // already be in the tables when it is called. The inserts above merely describe the
        // receipt; this call turns it into stock.
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdDocument"), doc);
        con.callProcedure(QStringLiteral("_DoStocTranIn"), p);
    }

    // The demo's ordering client, picked in the head of a new order.
    void newOrder(TFFComandaClient* f)
    {
        TFBOComandaClient* bo = f->Order();
        // Takes the lowest client id that already has a document of type 352, the type the orders
        // in these tests carry. The id is then turned into a name, because the combo box is
        // searched by its visible text.
        const QVariant client =
            programConnection().scalar(QStringLiteral("select min(IdPartener) from _Document where IdTipTran = 352"));
        const QString name = programConnection()
                                 .scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(client.toInt()))
                                 .toString();
        // A new order is begun by a different action depending on whether the window shows the
        // list or an order's page, so the helper works from both.
        pv::test::ClickAction(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster");
        wdg::DBLookupCombo* clients = nullptr;
        for (auto* combo : f->findChildren<wdg::DBLookupCombo*>())
            if (combo->dataField() == QLatin1String("IdPartener"))
                clients = combo;
        // The combo is found by the field it edits, not by its object name. A failed ASSERT here
        // or below ends this helper alone; the calling test goes on with its next statement.
        ASSERT_NE(clients, nullptr);
        static_cast<QComboBox*>(clients)->showPopup();
        const int row = clients->findText(name);
        ASSERT_GE(row, 0);
        // The click marks the row in the popup and Return commits it. Pending events are then run
        // so that the choice has reached the order before the field is read.
        pv::test::ClickCell(clients->view(), row, 0);
        QTest::keyClick(clients->view(), Qt::Key_Return);
        QCoreApplication::processEvents();
        // The choice was made by name, so the id in the order's head is compared to prove that the
        // intended client was picked and that the value went through the data binding.
        ASSERT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger(), client.toInt());
    }

    // Filled by the message hook of the stock dialog test, which expects it to stay empty.
    QStringList shownMessages;

private:
    int m_receipts = 0;
};

// One click on "add line" drives the whole test. The stock dialog opens inside that click, and its
// own buttons open further dialogs, so the same modal hook is entered again while its stock branch
// is still running. Results are gathered in locals and compared once the click has returned.
TEST_P(OrderDialogsTest, TheStockDialogShowsBatchesEquivalentsAndMedexRows)
{
    auto& con = programConnection();
    // Two products of one active substance; the first has a batch in its
    // critical interval of 30 days and one far from it.
    con.execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) select 88990, 'DCI test' where not exists "
                               "(select 1 from _Dictionar where IdDic = 88990)"));
    // Both products point at this entry through IdDCI, which makes them equivalents of one
    // another. Its name is also what the caption of the equivalents dialog must end with.
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, IdDic, Nume, IsActiv) values (88991, 88990, "
                               "'Paracetamolum', 1)"));
    // The critical interval of 30 days belongs to the first product; the second has 0. CodComerc
    // is the code by which the Medex rows below are tied to the products.
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IsActiv, IsServici, PretVanzare, IdDCI, "
                               "NrZileIntervalCritic, CodComerc) values (88901, 'Zz Algocalmin', 1, 0, 5, 88991, 30, 'W88901'), "
                               "(88902, 'Zz Paracetamol', 1, 0, 4, 88991, 0, 'W88902')"));
    // Two list versions, starting in 2020 and in 2025. Product code W88901 has a row in both, so
    // the test can tell whether the older version's row, 'Vechi', is wrongly shown beside the
    // newer one.
    con.execute(QStringLiteral("insert into _MedexVersion (IdMedex, DataValabilitateStart) values (88801, '2020-01-01 00:00:00'), "
                               "(88802, '2025-01-01 00:00:00')"));
    con.execute(QStringLiteral("insert into _Medex (IdMedex, Cod_Comerc, Denumire) values (88801, 'W88901', 'Vechi'), "
                               "(88802, 'W88901', 'Algocalmin 500 mg'), (88802, 'W88902', 'Altul')"));
    // Best-before dates are counted from the current day, so the first batch stays 10 days from
    // its date, inside the 30-day interval, whenever the test is run.
    const QDate today = QDate::currentDate();
    receive({{88901, 4, today.addDays(10)}, {88901, 6, today.addDays(400)}, {88902, 7, today.addDays(400)}});

    auto* f = openScreen<TFFComandaClient>(QStringLiteral("acComandaClient"));
    ASSERT_NE(f, nullptr);
    TFBOComandaClient* bo = f->Order();
    newOrder(f);
    pv::ScopedMessageHook messages([&](const MessageRequest& m) {
        shownMessages << m.text;
        return MessageButton::Ok;
    });
    QStringList batches, criticalColours, equivalents, medex;
    QString equivalentsCaption;
    int chosenProduct = 0;
    // Dialogs are told apart by class, and the specific ones must be tried first: the last branch
    // accepts whatever dialog has a grid and would otherwise swallow the batches and equivalents.
    pv::ScopedModalHook hook([&](QDialog& dialog) {
        if (auto* det = qobject_cast<TFFComandaClientStocDet*>(&dialog)) {
            wdg::DBGrid* g = det->Grid();
            for (int r = 0; r < g->model()->rowCount(); ++r) {
                batches << g->cellText(r, 0).trimmed();
                criticalColours << g->cellStyle(r, 0).background.name();
            }
            QTest::keyClick(g, Qt::Key_Return);
            EXPECT_FALSE(det->isVisible()) << "Enter closes the batches";
            return int(QDialog::Rejected);
        }
        if (auto* dci = qobject_cast<TFFComandaClientStocDCI*>(&dialog)) {
            equivalentsCaption = dci->windowTitle();
            wdg::DBGrid* g = dci->Grid();
            for (int r = 0; r < g->model()->rowCount(); ++r)
                equivalents << g->cellText(r, 0);
            // The second equivalent, Enter: it becomes the stock's row.
            pv::test::ClickCell(g, 1, 0);
            // Return confirms the clicked row. Unlike the other branches this one reports
            // Accepted, so the stock dialog treats the equivalent as chosen and moves to it.
            QTest::keyClick(g, Qt::Key_Return);
            EXPECT_FALSE(dci->isVisible());
            return int(QDialog::Accepted);
        }
        if (auto* stock = qobject_cast<TFFComandaClientStock*>(&dialog)) {
            // The search text is the prefix given to both test products, so two rows are expected
            // and the demo's own products stay out of the way.
            pv::test::Type(stock, "edProdus", QStringLiteral("Zz"));
            EXPECT_EQ(bo->spStock()->recordCount(), 2);
            // The batches are those of the current stock row, so the cursor is put on the first
            // product, the one with batches of 4 and 6.
            bo->spStock()->first();
            QTest::keyClick(stock->StockGrid(), Qt::Key_D, Qt::ControlModifier);
            pv::test::Click(stock, "btnEchivalente");
            // Read straight after the equivalents dialog has closed: the choice made there must
            // have moved the stock cursor from product 88901 to 88902.
            chosenProduct = bo->spStock()->fieldByName(QStringLiteral("IdProdus"))->asInteger();
            // The cursor now stands on the equivalent. Without going back to the first row, the
            // Medex button would look up code W88902 instead of W88901.
            bo->spStock()->first();
            pv::test::Click(stock, "btnMedex");
            return int(QDialog::Rejected);
        }
        // The Medex rows in the list viewer.
        if (auto* g = dialog.findChild<wdg::DBGrid*>())
            for (int r = 0; r < g->model()->rowCount(); ++r)
                for (int c = 0; c < g->model()->columnCount(); ++c)
                    if (g->cellText(r, c).contains(QStringLiteral("Algocalmin")) || g->cellText(r, c) == QLatin1String("Vechi"))
                        medex << g->cellText(r, c);
        return int(QDialog::Rejected);
    });
    pv::test::ClickAction(f, "acAddDetail");
    EXPECT_TRUE(shownMessages.isEmpty()) << shownMessages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(batches, (QStringList{QStringLiteral("4"), QStringLiteral("6")})) << "earliest first";
    // The size is asserted fatally because the next lines index both entries; with fewer batches
    // they would read past the end of the list.
    ASSERT_EQ(criticalColours.size(), 2);
    EXPECT_NE(criticalColours[0], criticalColours[1]) << "the batch 10 days from its date is marked";
    EXPECT_TRUE(criticalColours[0] == QColor(Qt::yellow).name() || criticalColours[0] == QColor(0x80, 0, 0).name());
    EXPECT_EQ(equivalentsCaption, QStringLiteral("Stoc DCI - Paracetamolum"));
    EXPECT_EQ(equivalents, (QStringList{QStringLiteral("Zz Algocalmin"), QStringLiteral("Zz Paracetamol")}));
    EXPECT_EQ(chosenProduct, 88902);
    // The viewer branch keeps cells that contain 'Algocalmin' or equal 'Vechi'. A row from the
    // 2020 version would therefore add a second entry and fail the comparison.
    EXPECT_EQ(medex, (QStringList{QStringLiteral("Algocalmin 500 mg")})) << "the last list's rows of the product's code";
}

TEST_P(OrderDialogsTest, TheOrdersInvoicesAndTheClientsOverdueInvoicesShowInTheirDialogs)
{
    auto* f = openScreen<TFFComandaClient>(QStringLiteral("acComandaClient"));
    ASSERT_NE(f, nullptr);
    TFBOComandaClient* bo = f->Order();
    // The list may not have been opened with the screen. It is opened here without a filter, so
    // the warning about that is switched off first; otherwise it could interrupt the test.
    if (!bo->Master()->isActive()) {
        bo->Filter()->SetWarnIfNotFiltered(false);
        bo->Master()->open();
    }
    // The demo's invoiced order.
    ds::DataSet* m = bo->Master();
    // The loop has no body on purpose: it leaves the cursor on the first confirmed order, or at
    // the end when there is none, which the assertion below turns into a failure.
    for (m->first(); !m->eof() && !documents::FlagSet(m, "IsConfirmat"); m->next()) {
    }
    ASSERT_FALSE(m->eof());
    const int order = m->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    const int client = m->fieldByName(QStringLiteral("IdPartener"))->asInteger();
    // The order opened from the list (its row double clicked).
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::DoubleClickRow(f->DBGrid1(), "IdDocument", order));
    // The link table leads from the order to the document made from it. That invoice's line count
    // is what the lines grid must show later.
    const QVariant invoice = programConnection().scalar(
        QStringLiteral("select IdDocumentChild from _DocumentXDocument where IdDocument = %1").arg(order));
    const int invoiceLines =
        programConnection().scalar(QStringLiteral("select count(*) from _ElemDocument where IdDocument = %1").arg(invoice.toInt())).toInt();
    ASSERT_GT(invoiceLines, 0);
    // The overdue invoices: the client's confirmed ones with more than 1 left.
    programConnection().execute(
        QStringLiteral("update _Factura set RestDePlata = 12.5 where IdDocument = %1").arg(invoice.toInt()));
    // The invoice needs both changes to count as overdue here: 12.50 left to pay lies above the
    // threshold of 1, and unconfirmed invoices are left out.
    programConnection().execute(QStringLiteral("update _Document set IsConfirmat = 1 where IdDocument = %1").arg(invoice.toInt()));
    // The expected sum is computed by a separate query over all of the client's qualifying
    // invoices, not fixed at 12.50, because the demo may hold others. For the same reason the row
    // count is checked as at least 1.
    const double owed = dialogAmount(programConnection().scalar(
        QStringLiteral("select sum(F.RestDePlata) from _Factura F inner join _Document D on D.IdSpatiu = F.IdSpatiu and "
                       "D.IdDocument = F.IdDocument inner join _FacturaOut FO on FO.IdSpatiu = F.IdSpatiu and FO.IdDocument = "
                       "F.IdDocument where D.IdPartener = %1 and D.IsConfirmat = 1 and D.IsAnulat = 0 and FO.IsAnulata = 0 "
                       "and F.RestDePlata > 1")
            .arg(client)));

    // Starting at -1 keeps "the dialog never opened" apart from "the grid was empty"; the second
    // is a valid result for linesBefore, which must be 0.
    int documents = -1, linesBefore = -1, linesAfter = -1, overdueRows = -1;
    QString overdueSum;
    pv::ScopedModalHook hook([&](QDialog& dialog) {
        if (auto* d = qobject_cast<TFFFacturiComanda*>(&dialog)) {
            documents = d->DocumentsGrid()->model()->rowCount();
            linesBefore = d->LinesGrid()->model()->rowCount();
            pv::test::Click(d, "btnDetaliu");
            // Counted a second time after the detail button, since the lines are loaded on
            // request; the earlier count proves that the grid was empty until then.
            linesAfter = d->LinesGrid()->model()->rowCount();
            pv::test::Click(d, "btnInchide");
        }
        if (auto* d = qobject_cast<TFFShowFacturiScadente*>(&dialog)) {
            // The footer is looked up by field name, ignoring case, so the test does not depend on
            // where the column stands in the grid.
            wdg::DBGrid* g = d->Grid();
            overdueRows = g->model()->rowCount();
            for (int c = 0; c < g->columns().count(); ++c)
                if (g->columns().at(c)->fieldName().compare(QLatin1String("Restdeplata"), Qt::CaseInsensitive) == 0)
                    overdueSum = g->footerText(c);
        }
        return int(QDialog::Rejected);
    });
    pv::test::Click(f, "btnFacturiComanda");
    EXPECT_EQ(documents, 1);
    EXPECT_EQ(linesBefore, 0) << "lines show on demand";
    EXPECT_EQ(linesAfter, invoiceLines);
    pv::test::Click(f, "btnFacturiScadente");
    EXPECT_GE(overdueRows, 1);
    EXPECT_EQ(overdueSum, QLocale().toString(owed, 'f', 2));

    // "Fisa client": the client's sheet from the program's reports, with
    // the invoice and what it has left to pay.
    const QString sheet = QStringLiteral(PV_SOURCE_DIR "/app/Rapoarte/FisaClienti.rpt");
    QDir().mkpath(DataModuleReportFolder());
    const QString installed = QDir(DataModuleReportFolder()).filePath(QStringLiteral("FisaClienti.rpt"));
    // QFile::copy refuses to overwrite, so a report left in the folder by an earlier run would
    // make the copy fail. The copy is removed again once the sheet has been previewed.
    QFile::remove(installed);
    ASSERT_TRUE(QFile::copy(sheet, installed));
    QStringList said, texts;
    int previews = 0;
    // Replaces the preview window with a collector that keeps the texts of every page. The lambda
    // refers to local variables, so the previous previewer must be put back before this test ends,
    // whatever the click does.
    const auto previous = TFBCommon::setReportPreviewer([&](const report::ReportLayout& layout, const QString&) {
        ++previews;
        for (const auto& page : layout.pages)
            texts << page.texts();
    });
    {
        pv::ScopedMessageHook messages([&](const MessageRequest& m) {
            said << m.text;
            return MessageButton::Ok;
        });
        pv::test::Click(f, "btnFisaClient");
    }
    TFBCommon::setReportPreviewer(previous);
    QFile::remove(installed);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(previews, 1) << "the sheet is previewed";
    // What the sheet sums: every confirmed, live invoice of the client.
    const double sheetTotal = dialogAmount(programConnection().scalar(
        QStringLiteral("select sum(coalesce(F.RestDePlata, F.ValDePlata)) from _Factura F inner join _Document D on "
                       "D.IdSpatiu = F.IdSpatiu and D.IdDocument = F.IdDocument left join _FacturaOut FO on FO.IdSpatiu = "
                       "F.IdSpatiu and FO.IdDocument = F.IdDocument where D.IdPartener = %1 and D.IdTipTran in (-1005, "
                       "-120002) and D.IsConfirmat = 1 and D.IsAnulat = 0 and coalesce(FO.IsAnulata, 0) = 0")
            .arg(client)));
    // Contains on a string list compares whole entries, so the amount must be printed as a text of
    // its own; being part of a longer text would not do.
    EXPECT_TRUE(texts.contains(QStringLiteral("12.50"))) << "the order's invoice with what it has left";
    EXPECT_TRUE(texts.contains(QLocale().toString(sheetTotal, 'f', 2))) << texts.join(QLatin1Char('|')).toStdString();
}

// Adding a line asks first when the client lacks an authorisation the
// product needs (one expired yesterday counts as lacking, one valid today
// does not) and when the warehouse holds the product within its critical
// interval before its best-before date; "No" adds nothing. A client whose
// invoices are overdue past its blocking term, for more than its blocking
// value, gets no stock dialog at all.
TEST_P(OrderDialogsTest, ALineAsksForAuthorisationsAndCriticalDatesAndAnOverdueClientGetsNoLine)
{
    auto& con = programConnection();
    const QDate today = QDate::currentDate();
    con.execute(QStringLiteral("insert into _TipAutorizatie (IdTipAutorizatie, Nume) values (88971, 'Zq Stupefiante')"));
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IsActiv, IsServici, PretVanzare, NrZileIntervalCritic) "
                               "values (88911, 'Zq Morfina', 1, 0, 5, 0), (88912, 'Zq Sirop', 1, 0, 5, 30), "
                               "(88913, 'Zq Vitamina', 1, 0, 5, 30)"));
    con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) "
                               "values (88911, 1, 1), (88912, 1, 1), (88913, 1, 1)"));
    // The morphine alone requires this authorisation, and its interval is 0 with a batch 400 days
    // away, so the authorisation is the one question it can raise. The syrup and the vitamin can
    // be stopped by their dates alone.
    con.execute(QStringLiteral("insert into _ProdusXTipAutorizatie (IdTipAutorizatie, IdProdus) values (88971, 88911)"));
    // The syrup's batch is 10 days from its date, the vitamin's 40.
    receive({{88911, 9, today.addDays(400)}, {88912, 9, today.addDays(10)}, {88913, 9, today.addDays(40)}});

    auto* f = openScreen<TFFComandaClient>(QStringLiteral("acComandaClient"));
    ASSERT_NE(f, nullptr);
    TFBOComandaClient* bo = f->Order();
    newOrder(f);
    const int client = bo->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger();
    // Each call adds a separate authorisation row, so the id must be new. The expiry is stored as
    // midnight at the start of its day; one that ends today has to count as valid all day long.
    const auto authorise = [&](int id, const QDate& until) {
        con.execute(QStringLiteral("insert into _FirmaXTipAutorizatie (IdAutorizatie, IdFirma, IdTipAutorizatie, Numar, "
                                   "DataEmitere, DataExpirare) values (:id, :f, 88971, 'A1', :from, :until)"),
                    db::params({{QStringLiteral("id"), id}, {QStringLiteral("f"), client},
                                {QStringLiteral("from"), QDateTime(today.addYears(-1), QTime(0, 0))},
                                {QStringLiteral("until"), QDateTime(until, QTime(0, 0))}}));
    };
    authorise(88981, today.addDays(-1));

    const QString authorisation = QStringLiteral("Clientul nu are toate autorizatiile necesare pentru acest produs! \r\n"
                                                 "Doriti sa introduceti produsul?");
    const QString critical = QStringLiteral("Produsul este in intervalul critic! Doriti sa-l introduceti in comanda?");
    // The hook reads this variable when a question appears, so a case sets its answer before
    // typing. Messages with just an Ok button get Ok; every text is recorded either way.
    MessageButton answer = MessageButton::No;
    QStringList asked;
    pv::ScopedMessageHook messages([&](const MessageRequest& m) {
        asked << m.text;
        return m.buttons == MessageButtons::Ok ? MessageButton::Ok : answer;
    });
    // The cases run in order within one stock dialog, so linesAfter is a running total: 0, 0, 1,
    // 2, 3. A case that expects no question still answers No, so an unexpected question also shows
    // up as a missing line.
    struct Case {
        const char* product;
        MessageButton answer;
        QString asked;
        int linesAfter;
        bool authoriseFirst;
    };
    const QList<Case> cases{
        {"Zq Morfina", MessageButton::No, authorisation, 0, false},
        {"Zq Sirop", MessageButton::No, critical, 0, false},
        {"Zq Vitamina", MessageButton::No, QString(), 1, false},
        {"Zq Sirop", MessageButton::Yes, critical, 2, false},
        {"Zq Morfina", MessageButton::No, QString(), 3, true},
    };
    int cycles = 0;
    pv::ScopedModalHook hook([&](QDialog& dialog) {
        auto* d = qobject_cast<TFFComandaClientStock*>(&dialog);
        if (!d)
            return int(QDialog::Rejected);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.product);
            if (c.authoriseFirst)
                authorise(88982, today);
            // Both must be set before the quantity is typed, since typing it ends with Enter,
            // which adds the line and raises the question at once. An authorisation inserted just
            // above must be noticed while the dialog stays open.
            answer = c.answer;
            asked.clear();
            pv::test::Type(d, "edProdus", QString::fromLatin1(c.product));
            // Makes sure the search has landed on the intended product; otherwise the quantity
            // would be added to another row and the question checked for the wrong one.
            EXPECT_EQ(bo->spStock()->fieldByName(QStringLiteral("Produs"))->asString(), QString::fromLatin1(c.product));
            // Enter in the quantity box adds.
            pv::test::Type(d, "edCantComanda", QStringLiteral("1"));
            EXPECT_EQ(asked, c.asked.isEmpty() ? QStringList() : QStringList{c.asked}) << asked.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(bo->Detail()->recordCount(), c.linesAfter);
            ++cycles;
        }
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible()) << "Esc closes";
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    // The expectations of the cases live inside the hook. If the stock dialog had not opened they
    // would never have run and the test would pass unnoticed, so the number of finished cases is
    // checked.
    ASSERT_EQ(cycles, cases.size());

    // Overdue: one invoice 40 days old, 30 days to pay, 150 left; the
    // client's other invoices paid.
    con.execute(QStringLiteral("update _Factura set RestDePlata = 0 where IdDocument in (select IdDocument from _Document "
                               "where IdPartener = %1)").arg(client));
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdPartener, NumarDocument) values (1, 889601, :d, 0, 1, 701, -1005, :f, 'Q1')"),
                db::params({{QStringLiteral("d"), QDateTime(today.addDays(-40), QTime(0, 0))}, {QStringLiteral("f"), client}}));
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, RestDePlata) values (1, 889601, 150, 150)"));
    con.execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, TermenPlata, IsAnulata) values (1, 889601, 30, 0)"));
    // The blocking terms are set below with an update, which changes nothing when the client has
    // no row in _Client, so one is added if needed.
    if (con.scalar(QStringLiteral("select count(*) from _Client where IdFirma = %1").arg(client)).toInt() == 0)
        con.execute(QStringLiteral("insert into _Client (IdFirma) values (%1)").arg(client));
    // The two unblocked cases sit exactly on the limits: with 5 and 150 the debt of 150 is not
    // above 150, and with 10 and 100 the age of 40 days is not above 30 + 10. Reaching a limit
    // does not block; it has to be exceeded.
    struct Block {
        int days;
        int value;
        bool blocked;
    };
    // 40 days > 30 + 5 and 150 > 100: blocked; the value must be passed,
    // and the days too.
    for (const Block& b : {Block{5, 100, true}, Block{5, 150, false}, Block{10, 100, false}}) {
        // Packs both limits into one number for the failure message: 5 days and 100 gives 5100, 10
        // days and 100 gives 10100.
        SCOPED_TRACE(b.days * 1000 + b.value);
        con.execute(QStringLiteral("update _Client set TermenPlataBlocare = %1, ValTermenPlataBlocare = %2 where IdFirma = %3")
                        .arg(b.days).arg(b.value).arg(client));
        asked.clear();
        cycles = 0;
        int opened = 0;
        // Takes the place of the case hook for one pass, so the lines are not entered again. It
        // counts the stock dialogs and closes them with Escape.
        pv::ScopedModalHook count([&](QDialog& dialog) {
            if (qobject_cast<TFFComandaClientStock*>(&dialog)) {
                ++opened;
                QTest::keyClick(&dialog, Qt::Key_Escape);
            }
            return int(QDialog::Rejected);
        });
        // The refusal is raised as an application error, not as a question, so it is caught
        // through the exception handler and kept in the same list. The click below is checked with
        // EXPECT, not ASSERT, so that the previous handler is restored even when it fails.
        ApplicationExceptionHandler previous = SetApplicationExceptionHandler([&](const ApplicationError& e) { asked << e.message; });
        EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
        SetApplicationExceptionHandler(previous);
        EXPECT_EQ(opened, b.blocked ? 0 : 1);
        EXPECT_EQ(asked, b.blocked ? QStringList{QStringLiteral("Clientul a depasit termenul de plata maxim de 5 zile!")}
                                   : QStringList());
    }
}

TEST_P(OrderDialogsTest, TheOwnUnitsOrderShowsTheStockOfEveryWarehouse)
{
    programConnection().execute(QStringLiteral(
        "insert into _ElemStocImagine (IdElemStocImagine, IdSpatiu, IdProdus, CantUV, Cost, CMP, Lot) select 88001, IdSpatiu, "
        "(select min(IdProdus) from _Produs), 7.5, 2, 2, 'L1' from _PunctLucruPropriu where IdSpatiu = 1"));
    // The same window class serves the own-units order; the command it is opened by decides the
    // mode, and with it whether the warehouse stock action is visible.
    auto* f = openScreen<TFFComandaClient>(QStringLiteral("acComandaClientAviz"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->findChild<QAction*>(QStringLiteral("acStocDepozit"))->isVisible(), true);
    QString total;
    int rows = -1;
    pv::ScopedModalHook hook([&](QDialog& dialog) {
        if (auto* d = qobject_cast<TFFStocDepozit*>(&dialog)) {
            // The inserted stock is a single row of 7.5, so the grid must have one row and the
            // footer of its third column must show the same 7.5 with two decimals.
            rows = d->Grid()->model()->rowCount();
            total = d->Grid()->footerText(2);
        }
        return int(QDialog::Rejected);
    });
    // "Stoc depozite" on a new order's page.
    mainForm().show();
    f->show();
    pv::test::ClickAction(f, "acNewMaster");
    pv::test::Click(f, "btnStocDepozite");
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(total, QLocale().toString(7.5, 'f', 2));
}

// Goes through three set-ups in turn: no picking lists, the order window with picking lists, and
// the confirmation window. The last one then confirms a real order and checks what saving wrote.
TEST_P(OrderDialogsTest, TheConfirmationControlsFollowPickingListsAndTheOrder)
{
    auto& con = programConnection();
    struct Seen {
        bool confirmat, pickingBox, pickingDate;
    };
    auto seen = [](TFFComandaClient* f) {
        auto* box = f->findChild<QCheckBox*>(QStringLiteral("chkPickingList"));
        auto* date = f->findChild<QWidget*>(QStringLiteral("edPickingListDate"));
        // Shown or hidden by the rules (the document page itself may not be
        // showing).
        return Seen{!f->chkConfirmat()->isHidden(), !box->isHidden(), !date->isHidden()};
    };
    // Without picking lists the order is confirmed directly.
    {
        auto* f = openScreen<TFFComandaClient>(QStringLiteral("acComandaClient"));
        ASSERT_NE(f, nullptr);
        const Seen s = seen(f);
        EXPECT_TRUE(s.confirmat);
        EXPECT_FALSE(s.pickingBox);
        EXPECT_FALSE(s.pickingDate);
        f->close();
        // The picking-list setting is written between two runs of the program, so that the next
        // screen starts with it in force.
        stopProgram();
    }
    // An existing setting is deleted first, whatever the case of its name, so that the new value
    // is the one row under that name.
    con.execute(QStringLiteral("delete from _Initializari where upper(Nume) = 'TIPPICKINGLIST'"));
    con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('TipPickingList', 'C')"));
    // Orders are entered at a shop, not at the head office.
    setHeadOffice(pv::test::HeadOffice::No);
    // The demo's open order, made a picking list.
    const int order = con.scalar(QStringLiteral("select min(IdDocument) from _Document where IdTipTran = 352 and IsConfirmat = 0"))
                          .toInt();
    // The picking-list time is a fixed past value so that it can be recognised after saving: a
    // fresh stamp would differ from 10:00 on 2 March 2026.
    con.execute(QStringLiteral("update _ComandaClient set IsPickingList = 1, PickingListDate = '2026-03-02 10:00:00' "
                               "where IdDocument = %1")
                    .arg(order));
    auto* orders = openScreen<TFFComandaClient>(QStringLiteral("acComandaClient"));
    ASSERT_NE(orders, nullptr);
    {
        const Seen s = seen(orders);
        EXPECT_FALSE(s.confirmat) << "an order becomes a picking list first";
        EXPECT_TRUE(s.pickingBox);
    }
    // One order window at a time: the confirmation command only brings
    // the open one forward.
    EXPECT_EQ(openScreen<TFFComandaClient>(QStringLiteral("acComandaConfirmare")), orders);
    // As long as this window is open, the confirmation command returns it instead of opening its
    // own. It is closed, and pending events are run, before the command is given again.
    orders->close();
    QCoreApplication::processEvents();

    auto* f = openScreen<TFFComandaClient>(QStringLiteral("acComandaConfirmare"));
    ASSERT_NE(f, nullptr);
    TFBOComandaClient* bo = f->Order();
    EXPECT_TRUE(bo->IsConfirmationMode());
    {
        const Seen s = seen(f);
        EXPECT_TRUE(s.confirmat);
        EXPECT_FALSE(s.pickingBox);
        EXPECT_TRUE(s.pickingDate);
        EXPECT_FALSE(f->acNewMaster()->isVisible() && f->acNewMaster()->isEnabled()) << "no new orders here";
    }
    if (!bo->Master()->isActive()) {
        bo->Filter()->SetWarnIfNotFiltered(false);
        bo->Master()->open();
    }
    EXPECT_EQ(bo->Master()->recordCount(), 1) << "only the picking lists waiting";
    // Its row double clicked.
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::DoubleClickRow(f->DBGrid1(), "IdDocument", bo->Master()->fieldByName(QStringLiteral("IdDocument"))->value()));
    EXPECT_TRUE(f->chkConfirmat()->isEnabled());
    EXPECT_TRUE(f->chkAnulat()->isEnabled());
    // Three clicks in all: confirm, take it back, confirm again. The first two show that the
    // cancel box is locked and released with the confirmation; the third leaves the order
    // confirmed for the save.
    f->chkConfirmat()->click();
    EXPECT_FALSE(f->chkAnulat()->isEnabled()) << "a confirmed order is not cancelled in the same step";
    f->chkConfirmat()->click();
    EXPECT_TRUE(f->chkAnulat()->isEnabled());
    f->chkConfirmat()->click();
    {
        // Saving may show messages; they are answered with Ok so that none of them waits for a
        // user.
        pv::ScopedMessageHook answer([](const MessageRequest&) { return MessageButton::Ok; });
        pv::test::ClickAction(f, "acSalveaza");
    }
    // The row comes back as one text joined by '|', and its first field is the confirmed flag.
    // Taking value(0) gives an empty text when there is no row, so the comparison fails cleanly
    // instead of indexing an empty list.
    EXPECT_EQ(rows(QStringLiteral("select D.IsConfirmat, C.PickingListDate, (select count(*) from "
                                                           "_DocumentXDocument X where X.IdDocument = D.IdDocument) from "
                                                           "_Document D inner join _ComandaClient C on C.IdSpatiu = D.IdSpatiu "
                                                           "and C.IdDocument = D.IdDocument where D.IdDocument = %1")
                                                .arg(order))
                  .value(0)
                  .section(QLatin1Char('|'), 0, 0),
              QStringLiteral("1"));
    const QDateTime stamp = con.scalar(QStringLiteral("select PickingListDate from _ComandaClient where IdDocument = %1").arg(order))
                                .toDateTime();
    EXPECT_EQ(stamp, QDateTime(QDate(2026, 3, 2), QTime(10, 0))) << "confirming does not stamp the picking list again";
    // Confirming must produce exactly one linked document; a second one would mean that the order
    // was invoiced twice.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _DocumentXDocument where IdDocument = %1").arg(order)).toInt(), 1)
        << "the invoice is made";
    // Before the save the confirmation could still be taken back with a click; once it is stored,
    // both boxes are locked.
    EXPECT_FALSE(f->chkConfirmat()->isEnabled());
    EXPECT_FALSE(f->chkAnulat()->isEnabled());
}

// Tests written with TEST_P run only when their fixture is instantiated with parameters, so
// without this line none of the tests above would be executed.
PV_INSTANTIATE_DB_TEST(OrderDialogsTest);

} // namespace
