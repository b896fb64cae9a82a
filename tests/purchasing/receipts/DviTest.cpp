// The customs import declaration entered through its screen (the head
// typed, each invoice in its dialog, the lines typed in the dialog's grid):
// the lines priced with their discounts, the duty, the commission and the
// import VAT on (N + C + T), the declared values held to the tolerance, and
// the confirmation that numbers the invoices and brings their goods in.
#include <QComboBox>
#include <QTest>
#include <cmath>

#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/documents/forms/FDoc.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "purchasing/receipts/BODVI.h"
#include "purchasing/receipts/FFacturaDVI.h"
#include "tests/ledger/returns/AuthoritySchema.h"
#include "tests/ledger/returns/ReturnHeader.h"
#include "tests/purchasing/receipts/ReceiptFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

// Drives the customs declaration screen with simulated typing and clicks, then compares what the
// business object holds and what reached the database with amounts worked out by hand or from the
// stored rows. SetUp seeds one external supplier and the tolerance; after that a test calls newDvi
// for the head, enter once per invoice, and confirmAndSave when it needs stored documents. The
// screen pointer and the product being picked live in the fixture, because the dialogs open inside
// a click and are answered by a hook. Screen messages come back as text, so an empty string means
// the step went through silently. Queries find the documents by this supplier id, which keeps
// other rows of the database out of the counts.
constexpr int Foreign = 9411, ForeignPoint = 9411;

class DviTest : public ReceiptFixture {
protected:
    void SetUp() override
    {
        ReceiptFixture::SetUp();
        // A fatal failure or a skip in the base SetUp leaves that function alone, not this one, so
        // it is tested here before the connection is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        // The dictionary entry comes first because the supplier row below refers to it as its
        // IdTipExtern.
        con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, Cod) values (9411, 'Furnizor DVI', "
                                   "(select min(IdDic) from _Dictionar), 'FDVI')"));
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsFurnizor, IsActiv, IsExtern) "
                                   "values (%1, 'Import GmbH', 1, 1, 1)").arg(Foreign));
        con.execute(QStringLiteral("insert into _Furnizor (IdFirma, IdTipExtern) values (%1, 9411)").arg(Foreign));
        con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (%1, %2, 'Berlin', 1)")
                        .arg(ForeignPoint)
                        .arg(Foreign));
        // The update covers a database that already has the parameter, the count and insert one
        // that lacks it. Either way the tolerance is 0.05, the figure the refusal text quotes in
        // the tolerance test.
        con.execute(QStringLiteral("update _ConfigurationParams set Valoare = '0.05' where Name = 'InvoicePermitedError'"));
        if (con.scalar(QStringLiteral("select count(*) from _ConfigurationParams where Name = 'InvoicePermitedError'")).toInt() == 0)
            con.execute(QStringLiteral("insert into _ConfigurationParams (Name, Valoare) values ('InvoicePermitedError', '0.05')"));
        // Started after the inserts, so whatever the program reads on starting already finds the
        // supplier and the tolerance.
        startProgram();
    }

    // A new declaration typed in the screen's head: number, date, the
    // supplier and the currency picked, rate, declared value and transport.
    // Answers the screen (its object is the declaration).
    TFFDoc* newDvi(double value, double transport, bool withSupplier = true)
    {
        // A test may call newDvi several times, as the loops do. The earlier screen is closed with
        // "No" to any question, and its deferred deletion is delivered at once so that it is gone
        // before the next one opens. The pointer is cleared because it would otherwise dangle.
        if (m_screen) { // the one before is dropped unsaved
            ScopedMessageHook dropping([](const MessageRequest&) { return MessageButton::No; });
            m_screen->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            m_screen = nullptr;
        }
        m_screen = openScreen<TFFDoc>(QStringLiteral("acDVI"));
        // EXPECT and a plain return stand here because ASSERT works only in functions returning
        // void. Callers therefore get a null pointer on failure.
        EXPECT_NE(m_screen, nullptr);
        if (!m_screen)
            return nullptr;
        EXPECT_TRUE(ClickAction(m_screen, "acNewMaster"));
        EXPECT_TRUE(Type(m_screen, "edDataDocument", dateText(QDate::currentDate())));
        TypeOver(m_screen->edNumarDocument(), QStringLiteral("DVI-7"));
        // Without a supplier the currency and the rate stay untyped too, which leaves a head with
        // several items missing for the refusal test. The value and transport are typed in both
        // cases.
        if (withSupplier) {
            pickIn(m_screen, "Furnizor", QStringLiteral("Import GmbH"));
            // The currency is chosen by the name of the lowest id in the table, so the tests
            // depend on no particular currency. The rate of 5 matters: the expected lei amounts
            // are the currency amounts times 5.
            pickIn(m_screen, "Valuta", scalar(QStringLiteral("select Nume from _Valuta where IdValuta = (select min(IdValuta) from _Valuta)"))
                                           .toString());
            Type(m_screen, "dbCurs", QStringLiteral("5"));
        }
        Type(m_screen, "dbValDocument", QString::number(value, 'f', 2));
        Type(m_screen, "dbValTransport", QString::number(transport, 'f', 2));
        return m_screen;
    }

    // Needs a non-null screen whose business object is a TFBODVI, since the cast is dereferenced
    // directly. The tests reach the declaration, its invoices and their lines through this object:
    // Master, Detail and DetailDetail.
    static TFBODVI& dviOf(TFFDoc* f) { return *qobject_cast<TFBODVI*>(f->BO); }
    static QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

    // Picks `text` in the head's drop-down of `field`.
    static void pickIn(QWidget* form, const char* field, const QString& text)
    {
        // The drop-down is found by the field it is bound to, not by its widget name, and the
        // first match ends the search. Running out of the loop records a failure but does not stop
        // the caller.
        for (auto* combo : form->findChildren<wdg::DBLookupCombo*>())
            if (combo->dataField() == QLatin1String(field)) {
                EXPECT_TRUE(pv::test::PickIn(static_cast<QComboBox*>(combo), text)) << field;
                return;
            }
        ADD_FAILURE() << "no drop-down of " << field;
    }

    // Filled by position, so the order of the members matters. {Product, 10, 5, 0, 10, 2, 19} is
    // 10 pieces at 5, no discount, 10 % duty, 2 % commission and 19 % VAT.
    struct Line {
        int product;
        double quantity, price, discount, duty, commission, vat;
    };
    // The value and transport are amounts in the document's currency, while invoiceDiscount is a
    // percentage. The two flags tick the boxes saying that the line discount or the invoice
    // discount is already contained in the price.
    struct Invoice {
        const char* number;
        double value, invoiceDiscount, transport;
        bool lineIncluded, invoiceIncluded;
        QList<Line> lines;
    };

    // The invoice entered in its dialog as the user does: "Adauga" on the
    // declaration's lines, the invoice's head typed, each product found
    // by its name in the picker of the dialog's "Adauga" and added with its
    // button, its line typed in the grid, then "Inchide". Answers what the screens said (empty: nothing); a dialog
    // that refused to close is left with "Renunta".
    std::string enter(TFFDoc* f, const Invoice& inv)
    {
        Said said;
        TFBODVI& dvi = dviOf(f);
        // One hook answers both dialogs and is entered again while still running: the invoice
        // dialog comes first, and its "acAdd" click opens the product picker, which lands in the
        // branch below. If the declaration refuses the invoice outright, the hook is never called
        // and the message alone is returned.
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* invoice = qobject_cast<TFFFacturaDVI*>(&dialog);
            if (!invoice) { // the product picker: its name typed, "Adauga"
                dialog.show();
                auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("edFiltrare1"));
                EXPECT_NE(box, nullptr);
                if (!box)
                    return int(QDialog::Rejected);
                // The name ends in the product id that the line loop put in m_picking just before
                // opening the picker. The filter must leave exactly one row, otherwise the button
                // could add another product.
                QTest::keyClicks(box, QStringLiteral("Cafea receptii %1").arg(m_picking));
                QCoreApplication::processEvents();
                EXPECT_EQ(dvi.ProdusIntrare()->recordCount(), 1) << "the name finds the product";
                EXPECT_TRUE(Click(&dialog, "btnAdauga"));
                return dialog.result();
            }
            EXPECT_TRUE(Type(invoice, "edDataDocument", dateText(QDate::currentDate())));
            Type(invoice, "edSerie", QStringLiteral("DE"));
            Type(invoice, "edNumarDocument", QString::fromLatin1(inv.number));
            Type(invoice, "edValDocument", QString::number(inv.value, 'f', 2));
            Type(invoice, "edProcDiscFact", QString::number(inv.invoiceDiscount));
            Type(invoice, "edValTransport", QString::number(inv.transport, 'f', 2));
            // A click toggles the box, so this relies on a new invoice starting with both boxes
            // unticked.
            if (inv.lineIncluded)
                Click(invoice, "chkDiscInPret");
            if (inv.invoiceIncluded)
                Click(invoice, "chkDiscFactInPret");
            wdg::DBGrid* grid = invoice->DBGrid2();
            for (const Line& l : inv.lines) {
                // Set before the click, because the picker runs to its end inside ClickAction and
                // reads it there.
                m_picking = l.product;
                EXPECT_TRUE(ClickAction(invoice, "acAdd")) << "the dialog adds lines";
                // recNo counts from 1 and grid rows from 0, so with the added line as the current
                // record the third line has recNo 3 and is typed in row 2.
                const int row = dvi.DetailDetail()->recNo() - 1;
                // QString::number keeps six significant digits by default, enough for the
                // quantities, prices and percentages used here, such as 7.5.
                auto cell = [&](const char* field, double v) { TypeInCell(grid, row, field, QString::number(v)); };
                // The invoiced and the received quantity are typed alike, so the stock checks and
                // the net values, which use CantDoc, can expect the same number.
                cell("CantDoc", l.quantity);
                cell("Cant", l.quantity);
                cell("PretDoc", l.price);
                cell("ProcDisc", l.discount);
                cell("ProcTaxaVamala", l.duty);
                cell("ProcComisionVamal", l.commission);
                cell("ProcTVA", l.vat);
                TypeInCell(grid, row, "BBD", QDate(2035, 1, 1).toString(QStringLiteral("dd.MM.yyyy")));
                // The unconfirming test takes goods out of this same lot, so the two texts must
                // stay equal.
                TypeInCell(grid, row, "Lot", QStringLiteral("IMP"));
            }
            ClickAction(invoice, "acClose");
            // Still visible after "acClose" means the dialog refused to close, for instance over
            // the tolerance. It is then cancelled so that the modal call can end and the caller
            // receives the collected message.
            if (invoice->isVisible()) {
                ClickAction(invoice, "acCancel");
                QCoreApplication::processEvents();
                return int(QDialog::Rejected);
            }
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(ClickAction(f, "acAddDetail"));
        return said.text();
    }

    // Ticks "Confirmat" and presses "Salveaza"; answers what was said.
    std::string confirmAndSave(TFFDoc* f)
    {
        // The collector answers "Ok" and gathers the messages of both steps. The click toggles the
        // box, so the document must be unconfirmed and editable when this is called.
        Said said(MessageButton::Ok);
        QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton);
        EXPECT_TRUE(ClickAction(f, "acSalveaza"));
        return said.text();
    }

    // The screen opened by the last newDvi. A test that closes it by itself has to clear this
    // pointer, or the next newDvi would close a deleted widget.
    TFFDoc* m_screen = nullptr;
    // Product id handed from the line loop of enter to the picker branch of its hook.
    int m_picking = 0;

    // Reads the current record, so with several invoices or lines the dataset's position decides
    // which one is measured.
    static double amount(const ds::DataSet* d, const char* field)
    {
        return d->fieldByName(QString::fromLatin1(field))->asMoney().toDouble();
    }
};

// Each case gets a new unsaved declaration with a single invoice of one line, so the invoice's
// figures and the declaration's totals can be compared with the same numbers, straight from the
// datasets in memory.
TEST_P(DviTest, LinesArePricedAndTheImportVatIsTakenOnValueDutyAndCommission)
{
    struct Case {
        Invoice invoice;
        double base, vat, discount, duty, commission, pretCuDisc;
    };
    // In A3 the price of 10 already contains the 10 % discount, so the price before it is 10 / 0.9
    // and the undiscounted value 100 / 0.9 = 111.1111. The difference from N = 100 is the expected
    // discount of 11.1111, and the 9 % VAT is still taken on 100.
    const Case cases[] = {
        // N = 50, T = 5, C = 1: VAT 19 % of 56.
        {{"A1", 50, 0, 0, false, false, {{Product, 10, 5, 0, 10, 2, 19}}}, 50, 10.64, 0, 5, 1, 5},
        // The invoice discount not included: 10 % of N = 100 gives 90 and 9 more discount.
        {{"A2", 90, 10, 0, false, false, {{Product, 10, 10, 0, 0, 0, 19}}}, 90, 17.1, 9, 0, 0, 9},
        // A line discount of 10 % included in the price: N stays 100, D = 11.1111.
        {{"A3", 100, 0, 0, true, false, {{Product, 10, 10, 10, 0, 0, 9}}}, 100, 9, 11.1111, 0, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.invoice.number);
        TFFDoc* f = newDvi(c.invoice.value, 0);
        ASSERT_NE(f, nullptr);
        // A refused invoice would leave no row to read, so the test stops here and shows the
        // message.
        ASSERT_EQ(enter(f, c.invoice), "");
        TFBODVI& dvi = dviOf(f);
        const ds::DataSet* d = dvi.Detail();
        ASSERT_EQ(d->recordCount(), 1);
        EXPECT_DOUBLE_EQ(amount(d, "BazaImpozitare"), c.base);
        EXPECT_DOUBLE_EQ(amount(d, "ValDePlata"), c.base) << "the supplier is paid without the VAT";
        EXPECT_DOUBLE_EQ(amount(d, "ValTVA"), c.vat);
        EXPECT_DOUBLE_EQ(amount(d, "ValDiscTot"), c.discount);
        EXPECT_DOUBLE_EQ(amount(dvi.DetailDetail(), "PretCuDisc"), c.pretCuDisc);
        EXPECT_DOUBLE_EQ(amount(dvi.Master(), "TaxeVamale"), c.duty);
        EXPECT_DOUBLE_EQ(amount(dvi.Master(), "ComisionVamal"), c.commission);
        EXPECT_DOUBLE_EQ(amount(dvi.Master(), "ValTotFacturi"), c.base);
        // For A1 this is 50 x 5 = 250.
        EXPECT_DOUBLE_EQ(amount(d, "ValDePlataR"), c.base * 5) << "in lei at the declaration's rate";
    }
}

// Covers two kinds of refusal: a declaration head that is not ready for invoices, and an included
// discount that has no price before it.
TEST_P(DviTest, RefusalsBeforeAnyValueIsComputed)
{
    // A missing head item refuses a new invoice, the first missing one named.
    TFFDoc* bare = newDvi(0, 0, false);
    ASSERT_NE(bare, nullptr);
    // The currency and the rate are missing as well, yet the text names the supplier alone. The
    // invoice has no lines because its dialog is not expected to open.
    EXPECT_EQ(enter(bare, {"B", 0, 0, 0, false, false, {}}), "Introduceti furnizorul!");
    EXPECT_EQ(dviOf(bare).Detail()->recordCount(), 0);
    // A discount of 100 % included in the price.
    for (bool lineSide : {true, false}) {
        // The first pass puts the 100 % on the line and ticks the line's box, the second puts it
        // on the invoice and ticks the invoice's box. Getting back to the price before an included
        // discount would mean dividing by 1 - 100 / 100, which is zero.
        TFFDoc* f = newDvi(0, 0);
        Invoice inv{"Z", 0, lineSide ? 0.0 : 100.0, 0, lineSide, !lineSide, {{Product, 1, 1, lineSide ? 100.0 : 0.0, 0, 0, 19}}};
        EXPECT_EQ(enter(f, inv), "Nu poate inclus in pret un discount de 100%");
    }
}

// The line is worth 10 x 5 = 50. A declared 50.05 differs by exactly the permitted 0.05 and
// passes, while 50.06 differs by 0.06 and is refused. The declaration's own value follows the
// invoice's, so the difference lies between the invoice and its line.
TEST_P(DviTest, TheToleranceHoldsAtEqualityAndOneCentMoreIsRefused)
{
    EXPECT_EQ(enter(newDvi(50.05, 0), {"T1", 50.05, 0, 0, false, false, {{Product, 10, 5, 0, 0, 0, 19}}}), "");
    EXPECT_EQ(enter(newDvi(50.06, 0), {"T2", 50.06, 0, 0, false, false, {{Product, 10, 5, 0, 0, 0, 19}}}), "Diferenta dintre valoare calculata si cea de pe factura nu poate sa depaseasca 0.05");
}

// Four decimals, halves away from zero as the stored money rounds them.
static double round4(double v) { return std::round(v * 10000.0) / 10000.0; }

TEST_P(DviTest, ConfirmingNumbersTheInvoicesAndBringsTheirGoodsIn)
{
    // The two invoices carry 30 + 20 = 50 of transport. The first pass declares one cent less and
    // must be refused with nothing stored; the second matches. The order matters: the checks after
    // the loop expect the documents and stock of the second pass alone.
    for (double declared : {49.99, 50.0}) {
        SCOPED_TRACE(declared);
        TFFDoc* f = newDvi(150, declared);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(enter(f, {"C1", 50, 0, 30, false, false, {{Product, 10, 5, 0, 10, 2, 19}}}), "");
        ASSERT_EQ(enter(f, {"C2", 100, 0, 20, false, false, {{OtherProduct, 4, 25, 0, 7.5, 1.5, 9}}}), "");
        const std::string said = confirmAndSave(f);
        if (declared < 50) {
            EXPECT_EQ(said, "Valoarea de transport de pe DVI nu este egala cu valoarea transportului de pe facturi!");
            EXPECT_EQ(onHand(Product), Money());
            // Counts every document of the supplier, so neither the declaration nor either invoice
            // may have been written by the refused confirmation.
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdPartener = %1").arg(Foreign)).toInt(), 0);
            continue;
        }
        EXPECT_EQ(said, "");
        EXPECT_FALSE(dviOf(f).HasChanges());
    }
    // Exactly one pass's goods: anything left from the refused one would make these larger.
    EXPECT_EQ(onHand(Product), Money::fromInt(10));
    EXPECT_EQ(onHand(OtherProduct), Money::fromInt(4));
    // The inner joins drop an invoice that lacks its _Factura or _FacturaIn row or its link to a
    // customs document, so a missing piece shows as a wrong row count. The loop reads the columns
    // by position, r[6] being the invoice's id.
    const auto rows = programConnection().select(QStringLiteral(
        "select D.IdTipTran, D.IsConfirmat, D.Numar, F.ValTVA, F.ValDePlata, FI.IdDocumentVamal, D.IdDocument "
        "from _Document D inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
        "inner join _FacturaIn FI on FI.IdSpatiu = D.IdSpatiu and FI.IdDocument = D.IdDocument "
        "inner join _DocumentVamal V on V.IdDocument = FI.IdDocumentVamal where D.IdPartener = %1 order by D.NumarDocument").arg(Foreign));
    ASSERT_EQ(rows.rowCount(), 2) << "both invoices are stored as incoming invoices of the declaration";
    // Duty, commission and import VAT from the stored lines: N = CantDoc x
    // PretCuDisc, C and T its percentages, VAT on (N + C + T).
    double duty = 0, commission = 0;
    // Duty and commission add up over both invoices because the declaration's head stores them as
    // totals; net and VAT start again for each invoice because each stores its own.
    for (const auto& r : rows.rows) {
        EXPECT_EQ(r[0].toInt(), -354);
        EXPECT_EQ(r[1].toInt(), 1);
        EXPECT_FALSE(r[2].toString().isEmpty()) << "numbered from NumarFactFurnExt";
        const auto lines = programConnection().select(QStringLiteral(
            "select E.CantDoc, E.PretCuDisc, E.ProcTVA, V.ProcTaxaVamala, V.ProcComisionVamal from _ElemDocument E "
            "inner join _ElemDocumentVamal V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument "
            "where E.IdDocument = %1").arg(r[6].toInt()));
        ASSERT_EQ(lines.rowCount(), 1);
        double net = 0, vat = 0;
        for (const auto& l : lines.rows) {
            // Each step is rounded to four decimals before the next one uses it. For C1 this gives
            // n = 50, t = 5, c = 1 and a VAT of 19 x 56 / 100 = 10.64. The percentages come from
            // the stored line, not from what was typed.
            const double n = round4(money(l[0]).toDouble() * money(l[1]).toDouble());
            const double t = round4(n * money(l[3]).toDouble() / 100), c = round4(n * money(l[4]).toDouble() / 100);
            net += n;
            duty += t;
            commission += c;
            vat += round4(money(l[2]).toDouble() * (n + c + t) / 100);
        }
        EXPECT_NEAR(money(r[3]).toDouble(), vat, 1e-9) << "import VAT";
        EXPECT_NEAR(money(r[4]).toDouble(), net, 1e-9) << "the supplier is paid the net value";
    }
    // C1: 10 x 5, T 5, C 1, VAT 10.64; C2: 4 x 25, T 7.5, C 1.5, VAT 9.765.
    EXPECT_NEAR(duty, 12.5, 1e-9);
    const auto head = programConnection().select(QStringLiteral(
        "select V.TaxeVamale, V.ComisionVamal, V.ValTotFacturi, D.Numar from _DocumentVamal V inner join _Document D "
        "on D.IdSpatiu = V.IdSpatiu and D.IdDocument = V.IdDocument where D.IdTipTran = -353 and D.IdPartener = %1").arg(Foreign));
    ASSERT_EQ(head.rowCount(), 1);
    EXPECT_NEAR(money(head.rows[0][0]).toDouble(), duty, 1e-9);
    EXPECT_NEAR(money(head.rows[0][1]).toDouble(), commission, 1e-9);
    // The net values 50 + 100, without duty, commission or import VAT.
    EXPECT_NEAR(money(head.rows[0][2]).toDouble(), 150, 1e-9);
    EXPECT_FALSE(head.rows[0][3].toString().isEmpty()) << "numbered from DVI";
    // The declaration opens by its key, with its invoices and their lines.
    const int declaration = scalar(QStringLiteral("select max(IdDocument) from _Document where IdTipTran = -353 and IdPartener = %1")
                                       .arg(Foreign))
                                .toInt();
    // A fresh object without a screen, so what it shows was loaded from the database and not left
    // over from typing.
    auto opened = make<TFBODVI>(QStringLiteral("TFBODVI"));
    opened->OpenDocument(1, declaration);
    ASSERT_EQ(opened->Master()->recordCount(), 1);
    EXPECT_EQ(opened->Detail()->recordCount(), 2);
    EXPECT_NEAR(amount(opened->Master(), "TaxeVamale"), duty, 1e-9);
}

// Confirming posts each invoice's goods owed to the supplier (its import
// VAT not to him) and the declaration: the duty and the commission into the
// goods' cost and the import VAT, both owed to customs, in lei at the
// declaration's rate. "Stergere" refuses a
// confirmed declaration; unconfirmed, it goes with its invoices and lines.
TEST_P(DviTest, ConfirmingPostsTheDeclarationAndOnlyAnUnconfirmedOneIsDeleted)
{
    TFFDoc* f = newDvi(150, 50);
    ASSERT_NE(f, nullptr);
    // The transports 30 + 20 must equal the 50 in the head, or the confirmation below would be
    // refused.
    ASSERT_EQ(enter(f, {"P1", 50, 0, 30, false, false, {{Product, 10, 5, 0, 10, 2, 19}}}), "");
    ASSERT_EQ(enter(f, {"P2", 100, 0, 20, false, false, {{OtherProduct, 4, 25, 0, 7.5, 1.5, 9}}}), "");
    ASSERT_EQ(confirmAndSave(f), "");
    const int declaration = scalar(QStringLiteral("select max(IdDocument) from _Document where IdTipTran = -353 and IdPartener = %1")
                                       .arg(Foreign))
                                .toInt();
    ASSERT_GT(declaration, 0);
    // The expected amounts from the stored rows of the declaration's invoices.
    const auto lines = programConnection().select(QStringLiteral(
        "select E.CantDoc, E.PretCuDisc, E.ProcTVA, V.ProcTaxaVamala, V.ProcComisionVamal, D.Curs from _DocumentXDocument X "
        "inner join _Document D on D.IdSpatiu = X.IdSpatiu and D.IdDocument = X.IdDocument "
        "inner join _ElemDocument E on E.IdSpatiu = X.IdSpatiuChild and E.IdDocument = X.IdDocumentChild "
        "inner join _ElemDocumentVamal V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument "
        "where X.IdDocument = %1").arg(declaration));
    ASSERT_EQ(lines.rowCount(), 2);
    double goods = 0, duty = 0, commission = 0, vat = 0;
    for (const auto& l : lines.rows) {
        // The net value stays unrounded here: each amount is converted to lei first and rounded
        // once at the end.
        const double n = money(l[0]).toDouble() * money(l[1]).toDouble(), rate = money(l[5]).toDouble();
        const double t = money(l[3]).toDouble(), c = money(l[4]).toDouble();
        goods += round4(n * rate);
        duty += round4(n * t / 100 * rate);
        commission += round4(n * c / 100 * rate);
        // The divisor 10000 covers two percentages at once, the VAT rate and the 100 + t + c. For
        // P1: 19 x 50 x 112 / 10000 = 10.64, times 5 is 53.2 lei.
        vat += round4(money(l[2]).toDouble() * n * (100 + t + c) / 10000 * rate);
    }
    EXPECT_NEAR(goods, 750, 1e-9) << "10 x 5 and 4 x 25 at 5 lei";
    // Each invoice posts its goods in lei against the supplier, no VAT.
    const QString invoiceNotes = QStringLiteral(
        "select coalesce(sum(L.DebitValue), 0) from _DocumentXDocument I inner join _C_DocXDocument X on X.IdSpatiu = I.IdSpatiuChild "
        "and X.IdDocument = I.IdDocumentChild inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
        "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
        "inner join _C_Account DA on DA.IdAccount = L.IdDebitAccount where I.IdDocument = %1 and DA.Symbol like '%2%'");
    EXPECT_NEAR(money(scalar(invoiceNotes.arg(declaration).arg(QStringLiteral("371")))).toDouble(), goods, 1e-9);
    EXPECT_EQ(money(scalar(invoiceNotes.arg(declaration).arg(QStringLiteral("4426")))).toDouble(), 0.0);
    const QString posted = QStringLiteral(
        "select coalesce(sum(L.DebitValue), 0) from _C_DocXDocument X inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
        "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
        "inner join _C_Account DA on DA.IdAccount = L.IdDebitAccount inner join _C_Account CA on CA.IdAccount = L.IdCreditAccount "
        "where X.IdSpatiu = 1 and X.IdDocument = %1 and DA.Symbol like '%2%' and CA.Symbol like '%3%'");
    // Sums the declaration's own notes for a debit and a credit account prefix. Two empty prefixes
    // give the total of all its notes, used after unconfirming.
    auto pair = [&](const char* debit, const char* credit) {
        return money(scalar(posted.arg(declaration).arg(QString::fromLatin1(debit), QString::fromLatin1(credit)))).toDouble();
    };
    EXPECT_EQ(pair("371", "401"), 0.0) << "the goods are the invoices' own posting";
    // Duty and commission are compared as one sum because both go through the same pair of
    // accounts.
    EXPECT_NEAR(pair("371", "446"), duty + commission, 1e-9);
    EXPECT_NEAR(pair("4426", "446"), vat, 1e-9);
    // The import VAT posted is the invoices' import VAT in lei.
    EXPECT_NEAR(vat, money(scalar(QStringLiteral("select sum(F.ValTVA * D.Curs) from _Factura F inner join _Document D on D.IdSpatiu = "
                                             "F.IdSpatiu and D.IdDocument = F.IdDocument where D.IdPartener = %1 and D.IdTipTran = -354")
                                  .arg(Foreign))).toDouble(),
                0.01);

    // Despite its name it counts the declaration too: 3 after the confirmation, one declaration
    // and two invoices.
    const QString invoices = QStringLiteral("select count(*) from _Document where IdPartener = %1").arg(Foreign);
    // Adds up what could remain in six places, so one zero clears them all. Customs line rows are
    // counted as orphans, rows without their document line, because once that line is gone nothing
    // ties them to the supplier.
    const QString leftOver = QStringLiteral(
        "select (select count(*) from _ElemDocument E inner join _Document D on D.IdSpatiu = E.IdSpatiu and D.IdDocument = E.IdDocument "
        "where D.IdPartener = %1) + (select count(*) from _ElemDocumentVamal V where not exists "
        "(select 1 from _ElemDocument E where E.IdSpatiu = V.IdSpatiu and E.IdElemDocument = V.IdElemDocument)) + (select count(*) from _Factura F inner join _Document D "
        "on D.IdSpatiu = F.IdSpatiu and D.IdDocument = F.IdDocument where D.IdPartener = %1) + (select count(*) from _FacturaIn F "
        "inner join _Document D on D.IdSpatiu = F.IdSpatiu and D.IdDocument = F.IdDocument where D.IdPartener = %1) "
        "+ (select count(*) from _DocumentXDocument where IdDocument = %2) + (select count(*) from _DocumentVamal where IdDocument = %2)")
                                 .arg(Foreign)
                                 .arg(declaration);
    // Goes back to the declaration if the previous action left the screen on its list, then
    // presses the action. A question and the message after it come back as two lines of one text.
    auto press = [&](const char* action) {
        Said said;
        if (!f->InDetailView)
            EXPECT_TRUE(ClickAction(f, "acMasterDetail"));
        EXPECT_TRUE(ClickAction(f, action));
        return said.text();
    };
    // The order carries the test: deletion is tried while confirmed and refused, then the document
    // is unconfirmed, and the same deletion goes through.
    EXPECT_EQ(press("acStergere"), "Documentul este confirmat si nu poate fi sters!");
    EXPECT_EQ(scalar(invoices).toInt(), 3);
    EXPECT_EQ(press("acDeconfirmare"), "Doriti sa deconfirmati documentul?\nDocumentul s-a deconfirmat cu succes!");
    EXPECT_EQ(pair("", ""), 0.0) << "unconfirmed, its notes go";
    EXPECT_EQ(money(scalar(invoiceNotes.arg(declaration).arg(QString()))).toDouble(), 0.0) << "and its invoices'";
    EXPECT_EQ(press("acStergere"), "Doriti stergerea definitiva a documentului?\nDocumentul s-a sters cu succes!");
    EXPECT_EQ(scalar(invoices).toInt(), 0) << "the declaration and its two invoices";
    EXPECT_EQ(scalar(leftOver).toInt(), 0) << "no line, invoice row or link of theirs is left";
    EXPECT_EQ(onHand(Product), Money());
}

// "Deconfirmare" takes the goods back out of stock and the invoice out of
// the posting queue; once some of the goods went out it is refused and
// nothing changes.
TEST_P(DviTest, UnconfirmingGivesTheStockBackUnlessItWasConsumed)
{
    RescanResources();
    // The outgoing kind that takeOut uses further down to consume part of the stock; the two names
    // must match.
    RegisterKind(QStringLiteral("TFBODocTestConsumFurnizor"), QStringLiteral("TFBODocOut"));
    const QString queued = QStringLiteral("select count(*) from _C_ContareInAsteptare Q inner join _Document D on D.IdSpatiu = Q.IdSpatiu "
                                          "and D.IdDocument = Q.IdDocument where D.IdPartener = %1").arg(Foreign);
    // A sum of flags over the declaration and its invoice: 2 when both are confirmed, 0 when
    // neither is, and 1 would show them out of step.
    const QString confirmed = QStringLiteral("select sum(IsConfirmat) from _Document where IdPartener = %1").arg(Foreign);
    TFFDoc* f = newDvi(50, 0);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(enter(f, {"U1", 50, 0, 0, false, false, {{Product, 10, 5, 0, 10, 2, 19}}}), "");
    ASSERT_EQ(confirmAndSave(f), "");
    ASSERT_EQ(onHand(Product), Money::fromInt(10));
    ASSERT_EQ(scalar(confirmed).toInt(), 2);
    EXPECT_GE(scalar(queued).toInt(), 1) << "the supplier's credit waits for its posting";
    auto openIt = [&] { // "Vezi Detalii" on the saved declaration
        if (!f->InDetailView)
            EXPECT_TRUE(ClickAction(f, "acMasterDetail"));
    };
    openIt();
    EXPECT_FALSE(f->chkConfirmat()->isEnabled()) << "a confirmed declaration is read-only";
    // Presses the button on the view at hand, so the declaration must be the one open on the
    // screen.
    auto unconfirm = [&] {
        Said said;
        EXPECT_TRUE(ClickAction(f, "acDeconfirmare"));
        return said.text();
    };
    EXPECT_EQ(unconfirm(), "Doriti sa deconfirmati documentul?\nDocumentul s-a deconfirmat cu succes!");
    EXPECT_EQ(onHand(Product), Money());
    EXPECT_EQ(scalar(confirmed).toInt(), 0) << "the declaration and its invoice";
    EXPECT_EQ(scalar(queued).toInt(), 0);
    // The open dataset must follow the database, since the screen decides from it whether the
    // document can be edited.
    EXPECT_EQ(dviOf(f).Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 0);
    EXPECT_TRUE(f->chkConfirmat()->isEnabled()) << "the screen may change it again";

    // Confirmed again, then 3 of the 10 sold: unconfirming is refused.
    openIt();
    // Confirming once more proves that unconfirming left a complete document, and puts the 10
    // pieces back for the consumption below.
    ASSERT_EQ(confirmAndSave(f), "");
    EXPECT_EQ(scalar(confirmed).toInt(), 2) << "confirmed again";
    ASSERT_EQ(onHand(Product), Money::fromInt(10));
    takeOut(QStringLiteral("TFBODocTestConsumFurnizor"), {Product, 1, 3, 0, 0, QStringLiteral("IMP")});
    ASSERT_EQ(onHand(Product), Money::fromInt(7));
    const std::string refused = unconfirm();
    // Matched by a fragment, so the rest of the message may vary; the next check makes sure that
    // no success was reported along with the refusal.
    EXPECT_NE(refused.find("consumat"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("cu succes"), std::string::npos);
    // Still 10 - 3 = 7: a refused unconfirmation must not take back even the pieces that are left.
    EXPECT_EQ(onHand(Product), Money::fromInt(7));
    EXPECT_EQ(scalar(confirmed).toInt(), 2) << "nothing unconfirmed";
    EXPECT_GE(scalar(queued).toInt(), 1);
}

// The screen closed by "Inchide" says nothing, empty or with a saved
// declaration in its list, in the list or on the declaration: what it
// does on closing finds its datasets still open.
TEST_P(DviTest, ClosingTheScreenSaysNothing)
{
    auto closeWith = [&](TFFDoc* f) {
        Said said;
        EXPECT_TRUE(ClickAction(f, "acInchide"));
        // The closed screen is destroyed here and events run a little longer while the collector
        // still listens, so a message raised during or just after the destruction is caught too.
        // The screen pointer is invalid afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(50);
        return said.text();
    };
    {
        auto* f = openShown<TFFDoc>("acDVI");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(closeWith(f), "") << "empty";
    }
    TFFDoc* typed = newDvi(50, 0);
    ASSERT_NE(typed, nullptr);
    ASSERT_EQ(enter(typed, {"S1", 50, 0, 0, false, false, {{Product, 10, 5, 0, 10, 2, 19}}}), "");
    ASSERT_EQ(confirmAndSave(typed), "");
    EXPECT_EQ(closeWith(typed), "") << "after its save";
    // closeWith has already destroyed this screen.
    m_screen = nullptr;
    for (bool onTheDeclaration : {false, true}) {
        auto* f = openShown<TFFDoc>("acDVI");
        ASSERT_NE(f, nullptr);
        // A newly opened screen has to read its list before the saved declaration can be found in
        // it.
        EXPECT_TRUE(ClickAction(f, "acReciteste"));
        ASSERT_GE(dviOf(f).Master()->recordCount(), 1);
        if (onTheDeclaration)
            EXPECT_TRUE(ClickAction(f, "acMasterDetail"));
        EXPECT_EQ(closeWith(f), "") << (onTheDeclaration ? "on the declaration" : "in the list");
    }
}

} // namespace

// "TVA amanata in vama" ticked on the declaration's screen: its import VAT
// is self-assessed in the month's D300, rows 7 and 20 (a declaration of
// 100 in currency at 5 lei, no duty nor commission, 21 %: base 500, VAT
// 105), in a file its schema accepts. The month's other documents stay as
// they were: the rows are compared with the same return made before.
TEST_P(DviTest, ImportVatPostponedOnTheScreenIsSelfAssessedInTheD300)
{
    auto& con = programConnection();
    // The return covers the span from MonthStart to MonthEnd, and newDvi dates its documents
    // today. Both computations below use this one header.
    InsertReturnHeader(con, 880960, QStringLiteral("300"), MonthStart(), MonthEnd());
    // Runs the return's procedure and joins the first column of its rows into one text. With false
    // it is called for the detail row it computes, with true for the XML.
    auto d300 = [&](bool file) {
        db::Params p;
        p.set(QStringLiteral("@IdDeclaratie"), 880960);
        p.set(QStringLiteral("@ExportXML"), file);
        QStringList text;
        for (const auto& r : con.callProcedure(QStringLiteral("_C_DoDeclaratie300"), p).rows)
            text << r[0].toString();
        return text.join(QLatin1Char('\n')).toUtf8();
    };
    auto cells = [&] {
        // The procedure has to run first, because the row read next holds its latest result.
        // Without exactly one row the list stays empty, and the size checks of the callers stop
        // the test before indexing it.
        d300(false);
        const auto rs = con.select(QStringLiteral("select R7_1, R7_2, R20_1, R20_2 from _C_Declaratia300_Detail where IdDeclaratie = 880960"));
        QList<qint64> out;
        if (rs.rowCount() == 1)
            for (const QVariant& v : rs.rows[0])
                out << v.toLongLong();
        return out;
    };
    const QList<qint64> before = cells();
    ASSERT_EQ(before.size(), 4);

    TFFDoc* f = newDvi(100, 0);
    ASSERT_NE(f, nullptr);
    auto* postponed = Control<QAbstractButton>(f, "chkTVAAmanat");
    ASSERT_NE(postponed, nullptr);
    EXPECT_EQ(postponed->text(), QStringLiteral("TVA amanata in vama (certificat de amanare)"));
    // Ticked before the invoice is entered, so the flag is saved together with the head when the
    // declaration is confirmed.
    QTest::mouseClick(postponed, Qt::LeftButton);
    ASSERT_EQ(enter(f, {"AM1", 100, 0, 0, false, false, {{Product, 10, 10, 0, 0, 0, 21}}}), "");
    ASSERT_EQ(confirmAndSave(f), "");
    EXPECT_EQ(scalar(QStringLiteral("select max(V.IsTVAAmanat) from _DocumentVamal V inner join _Document D on D.IdSpatiu = V.IdSpatiu "
                                    "and D.IdDocument = V.IdDocument where D.IdTipTran = -353 and D.IdPartener = %1")
                         .arg(Foreign)).toInt(),
              1);
    const QList<qint64> after = cells();
    ASSERT_EQ(after.size(), 4);
    // Differences, not totals, because the database may hold other documents of the month. 10 x 10
    // = 100 at 5 lei gives a base of 500, and 21 % of it is 105, the same in both rows. The outer
    // parentheses keep the commas from splitting the macro's arguments.
    EXPECT_EQ((QList<qint64>{after[0] - before[0], after[1] - before[1], after[2] - before[2], after[3] - before[3]}),
              (QList<qint64>{500, 105, 500, 105}));
    // Made again from the same header, now with the declaration in it, so the schema check sees
    // the postponed VAT rows filled in.
    const QByteArray xml = d300(true);
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d300-2026"), xml), QStringList()) << xml.toStdString();
}

// Parameterised tests run only once they are instantiated, so without this line none of the cases
// above would execute.
PV_INSTANTIATE_DB_TEST(DviTest);
