// The client invoice: its arithmetic (line net, VAT per line, the sum
// rounded once, reverse charge), its totals as saved against the test's
// own computation, the confirmation road (number from the series, goods
// out at cost, posting, the client's debit, the series' order) and its
// undoing, and the checks of a confirmed save.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "sales/database/SalesInvoiceKinds.h"
#include "framework/data/QivError.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/Said.h"
#include "tests/sales/invoices/InvoiceFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

// Turns decimal text into exact money, so expected values never pass through a binary
// floating-point number. The parse result is dereferenced unchecked, so the text must be a literal
// that Money::parse accepts.
Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// Checks the arithmetic functions on their own, without form or database. The first row shows why
// the order of discounts matters: 100 less 10 % is 90, less 10 % of that is 81, where a single 20
// % would give 80.
TEST(InvoiceArithmetic, LinesAreNettedAndRoundedHalfUp)
{
    struct Case {
        const char *quantity, *price, *disc, *discFact, *net;
    };
    // Both discounts apply one after the other; the net keeps four
    // decimals, a half going up (away from zero), as money is rounded.
    const Case cases[] = {
        {"1", "100", "10", "10", "81.0000"},
        {"3", "0.3333", "0", "0", "0.9999"},
        {"1", "0.0001", "50", "0", "0.0001"},   // 0.00005 -> 0.0001
        {"1", "0.0003", "50", "0", "0.0002"},   // 0.00015 -> 0.0002
        {"2.5", "4.1", "12.5", "0", "8.9688"},  // 8.96875 -> 8.9688
    };
    // The results are compared as text with four decimals, so the zeros at the end of the expected
    // values count.
    for (const Case& c : cases) {
        EXPECT_EQ(sales::LineNet(m(c.quantity), m(c.price), m(c.disc), m(c.discFact)).toString(4), QLatin1String(c.net))
            << c.quantity << " x " << c.price << " -" << c.disc << "% -" << c.discFact << "%";
    }
    // Ties tell the rounding rules apart: rounding to the even digit would give 2.34 for 2.345 and
    // 0.52 for 0.525, and rounding ties upwards would give -2.34 for -2.345. The last pair rules
    // out rounding in two steps, which would take 2.3449 to 2.345 and then to 2.35.
    const std::pair<const char*, const char*> cents[] = {
        {"2.345", "2.35"}, {"2.355", "2.36"}, {"2.505", "2.51"}, {"0.525", "0.53"}, {"0.005", "0.01"}, {"0.015", "0.02"},
        {"-2.345", "-2.35"}, {"2.3449", "2.34"}};
    for (const auto& [value, rounded] : cents)
        EXPECT_EQ(sales::RoundCents(m(value)).toString(2), QLatin1String(rounded)) << value;
    // The four-decimal step matters to whoever rounds again: 0.0050 goes to 0.01 in cents, while
    // 0.004997 taken straight to cents would be 0.00.
    EXPECT_EQ(sales::PercentOf(m("0.0263"), m("19")).toString(4), QStringLiteral("0.0050")) << "0.004997 to four decimals";
}

using InvoiceTest = InvoiceFixture;

// Gives a date in the form the invoice's date boxes use. It serves both to type a date and to
// compare what a box shows, so the pattern must stay that of the boxes.
QString day(const QDateTime& d) { return d.date().toString(QStringLiteral("dd/MM/yyyy")); }

// One invoice is saved three times: with ordinary VAT, with its first line on reverse charge, then
// with an invoice discount. Each stage builds on the lines left by the one before, so the amounts
// depend on that order. Totals are read back from the tables, not from the form.
TEST_P(InvoiceTest, TotalsAreTheLinesToTheBanAndLeaveReverseChargeUnpaid)
{
    // Each entry is product, quantity and unit cost. The cost of 4 differs from the sale price of
    // 10, so the price check further down can tell which of the two the line took.
    receive({{InvProduct, 100, 4}, {InvProduct2, 100, 1}});
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    // Collects what the program says during the test; an empty list after a save shows that the
    // save went through without a message.
    Said said(MessageButton::No);
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    ds::DataSet* head = invoiceOf(f)->Master();
    EXPECT_EQ(head->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), InvPoint) << "the client's work point";
    auto* term = Control<QLineEdit>(f, "edTermenPlata");
    auto* due = Control<QLineEdit>(f, "edDataScadenta");
    ASSERT_TRUE(term && due);
    EXPECT_EQ(term->text(), QStringLiteral("30")) << "the client's term";
    EXPECT_EQ(due->text(), day(today().addDays(30)));
    // The values 45 and 10 differ from the client's 30 and from each other, so a box that failed
    // to follow the other would still show an old value. Both are counted from today, the date of
    // the new invoice.
    Type(f, "edDataScadenta", day(today().addDays(45)));
    EXPECT_EQ(term->text(), QStringLiteral("45")) << "the due date gives the term";
    Type(f, "edTermenPlata", QStringLiteral("10"));
    EXPECT_EQ(due->text(), day(today().addDays(10))) << "and the term the date";
    wdg::DBGrid* grid = f->DBGrid2();
    addLine(f, InvProduct, QStringLiteral("1"));
    // The price is the product's sale price, not the entry's cost.
    EXPECT_EQ(invoiceOf(f)->Detail()->fieldByName(QStringLiteral("PretDoc"))->asMoney(), Money::fromInt(10));
    // Two lines whose VAT is 0.005 each: 0.0263 x 19%.
    TypeInCell(grid, 0, "PretDoc", QStringLiteral("0.0263"));
    addLine(f, InvProduct2, QStringLiteral("3"));
    TypeInCell(grid, 1, "PretDoc", QStringLiteral("0.0263"));
    TypeInCell(grid, 1, "CodTVA", QStringLiteral("TVA19F"));
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    TFBOFacturaIesireAlte* bo = invoiceOf(f);
    // The key is built after the first save and serves for all three, since the later saves change
    // this same document.
    const QString key = QStringLiteral("IdSpatiu = %1 and IdDocument = %2").arg(bo->CurrentIdSpatiu()).arg(bo->CurrentIdDocument());
    // Each line to the ban as the invoice prints it: 1 x 0.0263 = 0.03 with
    // 0.0057 = 0.01 VAT, 3 x 0.0263 = 0.08 with 0.0152 = 0.02 VAT; the
    // totals are their sums.
    EXPECT_EQ(moneyOf(QStringLiteral("select BazaImpozitare from _Factura where ") + key), m("0.11"));
    // This total proves that VAT is rounded per line: 0.01 + 0.02 = 0.03, whereas 19 % of the
    // whole base of 0.11 is 0.0209, which would give 0.02.
    EXPECT_EQ(moneyOf(QStringLiteral("select ValTVA from _Factura where ") + key), m("0.03"));
    EXPECT_EQ(moneyOf(QStringLiteral("select ValDePlata from _Factura where ") + key), m("0.14"));
    EXPECT_EQ(moneyOf(QStringLiteral("select ValDocument from _Document where ") + key), m("0.14"));

    // A reverse-charge line: its VAT is in ValTVA, not in what the client pays.
    TypeInCell(grid, 0, "CodTVA", QStringLiteral("TI19F"));
    TypeInCell(grid, 0, "PretDoc", QStringLiteral("100"));
    ClickAction(f, "acSalveaza");
    // Taking the first row with value(0) yields an empty string when the query finds nothing, so
    // the check fails instead of reading past the list.
    EXPECT_EQ(text(QStringLiteral("select ProcTVA from _ElemDocument where ") + key + QStringLiteral(" order by IdElemDocument"))
                  .value(0),
              QStringLiteral("19")) << "the code's rate";
    // The first line adds 100.00 x 19 % = 19.00 to the second line's 0.02.
    EXPECT_EQ(moneyOf(QStringLiteral("select ValTVA from _Factura where ") + key), m("19.02"));
    // The client pays both bases and the second line's VAT only: 100.00 + 0.08 + 0.02 = 100.10.
    EXPECT_EQ(moneyOf(QStringLiteral("select ValDePlata from _Factura where ") + key), m("100.10"));

    // The invoice discount applies to every line.
    Type(f, "edProcDiscFact", QStringLiteral("10"));
    // The discounted unit price and the line's base are rounded separately: 0.0263 x 90 % =
    // 0.02367 is kept as 0.0237, while the base comes from the three pieces together.
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    // 90.00 and 3 x 0.0263 x 90 % = 0.07101 = 0.07; 100.08 before it.
    EXPECT_EQ(moneyOf(QStringLiteral("select BazaImpozitare from _Factura where ") + key), m("90.07"));
    // The discount total is the fall in the rounded bases: 100.08 - 90.07 = 10.01.
    EXPECT_EQ(moneyOf(QStringLiteral("select ValDiscTot from _Factura where ") + key), m("10.01"));
    // The lines' discounted prices follow it (a return prices by them).
    EXPECT_EQ(text(QStringLiteral("select PretCuDisc from _ElemDocument where ") + key + QStringLiteral(" order by IdElemDocument")),
              (QStringList{QStringLiteral("90"), QStringLiteral("0.0237")}));
}

// The goods at cost are posted in whole bani: each line's cost, the exact
// sum of quantity x cost of the entries it took, rounded once, half up.
TEST_P(InvoiceTest, TheCostOfGoodsSoldIsPostedInWholeBani)
{
    receive({{InvProduct, 10, 1.2345}, {InvProduct2, 10, 2.345}});
    // Read after the receipt and before the invoice, so the differences below hold the invoice's
    // postings and nothing that the receipt posted.
    const Money costBefore = balance(QStringLiteral("607")), stockBefore = balance(QStringLiteral("371"));
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    Said said(MessageButton::No);
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    addLine(f, InvProduct, QStringLiteral("3"));  // 3.7035 -> 3.70
    addLine(f, InvProduct2, QStringLiteral("1")); // 2.3450 -> 2.35, a half ban up
    Tick(f->chkConfirmat());
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    const int id = invoiceOf(f)->CurrentIdDocument();
    // Sorting by product fixes the order of the expected list. The values come back as text
    // without closing zeros, hence 3.7 for 3.70.
    EXPECT_EQ(text(QStringLiteral("select V.ValCost from _ElemDocumentValoare V inner join _ElemDocument E on E.IdSpatiu = V.IdSpatiu "
                                  "and E.IdElemDocument = V.IdElemDocument where E.IdDocument = %1 order by E.IdProdus")
                       .arg(id)),
              (QStringList{QStringLiteral("3.7"), QStringLiteral("2.35")}));
    // 3.70 + 2.35 = 6.05. The unrounded costs add up to 6.0485, which also rounds to 6.05, so it
    // is the per-line values above that show where the rounding happens.
    EXPECT_EQ(balance(QStringLiteral("607")) - costBefore, m("6.05"));
    // The stock account falls by what the cost account gains, so the subtraction runs the other
    // way round.
    EXPECT_EQ(stockBefore - balance(QStringLiteral("371")), m("6.05"));
}

// Follows a confirmed invoice from its stock hold to number, stock, postings and queued debit,
// then tries a second one in the same series and finally undoes the first. The stages share the
// form, the series and the stock, so each expected quantity depends on the steps before it.
TEST_P(InvoiceTest, ConfirmingNumbersInTheSeriesTakesGoodsAtCostPostsAndDebitsTheClient)
{
    auto& con = programConnection();
    // The series has no document yet, so the first number is its minimum, 7. The format pads it to
    // five digits and the series name goes in front: FCT00007.
    con.execute(QStringLiteral("insert into _SerieDocument (IdSerieDocument, Seria, IsActiv, FormatNr, NumarMinim) "
                               "values (9301, 'FCT', 1, '%05d', 7)"));
    // The series, its link to the document type and the company setting are all stored before the
    // form opens, so the form finds them whenever it loads its lists and settings.
    con.execute(QStringLiteral("insert into _SerieDocumentXTipDocument (IdSerieDocument, IdTipDocument) values (9301, -1005)"));
    // The company numbers its client invoices in series.
    con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('Serii factura client', '1')"));
    receive({{InvProduct, 10, 4}});
    const Money clientsBefore = balance(QStringLiteral("411")), salesBefore = balance(QStringLiteral("707")),
                costBefore = balance(QStringLiteral("607"));
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    Said said(MessageButton::No);
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    auto* series = Control<QComboBox>(f, "lcbSerie");
    ASSERT_NE(series, nullptr);
    ASSERT_TRUE(PickIn(series, QStringLiteral("FCT"), Qt::MatchExactly));
    addLine(f, InvProduct, QStringLiteral("3"));
    // The demo company's open order holds stock of its own: count this
    // invoice's holds.
    const int id = invoiceOf(f)->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    // Nothing has been saved yet: the document's id exists as soon as the invoice is begun, and
    // adding the line stores the hold under that id.
    EXPECT_EQ(moneyOf(QStringLiteral("select sum(Cant) from _ELEMSTOCREZERVAT where IdDocument = %1").arg(id)), Money::fromInt(3))
        << "the line holds its stock";
    Tick(f->chkConfirmat());
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(scalar(QStringLiteral("select NumarDocument from _Document where IdDocument = %1").arg(id)).toString(),
              QStringLiteral("FCT00007"));
    // 10 received less 3 invoiced.
    EXPECT_EQ(stock(), QStringList{QStringLiteral("9301 7.000")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ELEMSTOCREZERVAT where IdDocument = %1").arg(id)).toInt(), 0)
        << "the hold was used up";
    // 3 x 10.00 sold, 19% VAT, 3 x 4.00 at cost.
    EXPECT_EQ(balance(QStringLiteral("411")) - clientsBefore, m("35.70"));
    // Balances count debits as positive, so a sale, which credits 707, lowers it by 30.
    EXPECT_EQ(balance(QStringLiteral("707")) - salesBefore, Money() - m("30"));
    EXPECT_EQ(balance(QStringLiteral("607")) - costBefore, m("12"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_ContareInAsteptare where IdDocument = %1 and Tip = 'C'").arg(id)).toInt(), 1)
        << "the client's debit is queued";

    // A second invoice of the series dated before the first is refused, and
    // its number goes back.
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    Type(f, "edDataDocument", day(today().addDays(-5)));
    ASSERT_TRUE(PickIn(series, QStringLiteral("FCT"), Qt::MatchExactly));
    addLine(f, InvProduct, QStringLiteral("1"));
    Tick(f->chkConfirmat());
    ClickAction(f, "acSalveaza");
    // The same collector was empty after the first save, so whatever it holds now comes from this
    // second invoice.
    EXPECT_FALSE(said.lines.isEmpty()) << "an earlier date in the series";
    auto* number = Control<QLineEdit>(f, "edNumarDocument");
    ASSERT_NE(number, nullptr);
    EXPECT_TRUE(number->text().isEmpty()) << "the number went back";
    // Still 7: the refused invoice took no goods out, although its line and the tick were in
    // place.
    EXPECT_EQ(stock(), QStringList{QStringLiteral("9301 7.000")});

    // Unconfirming gives everything back.
    {
        // Questions raised by the steps in this block are answered with Yes, where the outer
        // collector would answer No.
        Said yes(MessageButton::Yes);
        ClickAction(f, "acAnuleaza");
        // The first invoice is picked in the list, so the form has to leave its detail view. The
        // action is run only when the form is still there, as it may already be back in the list
        // after the cancel.
        if (f->InDetailView)
            ClickAction(f, "acMasterDetail");
        ClickAction(f, "acReciteste");
        // Unconfirming works on the current invoice, so the first one is found by its id and
        // opened beforehand.
        ASSERT_TRUE(DoubleClickRow(f->DBGrid1(), "IdDocument", id));
        ClickAction(f, "acDeconfirmare");
    }
    // The 3 pieces are back on top of the 7.
    EXPECT_EQ(stock(), QStringList{QStringLiteral("9301 10.000")});
    EXPECT_EQ(balance(QStringLiteral("411")), clientsBefore);
}

// Collections are typed in the screen's "Incasari" panel (Insert, then the
// value).
TEST_P(InvoiceTest, AConfirmedSaveRefusesCollectionsAboveTheInvoiceAndLinesWithoutCostCentres)
{
    receive({{InvProduct, 10, 4}});
    // Stored before the form opens; the test relies on it for the collections panel to be visible.
    programConnection().execute(QStringLiteral("insert into _AppParam (Cod, Valoare) values ('FACTOUT-StareIncasari', '1')"));
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBOFacturaIesireAlte* bo = invoiceOf(f);
    {
        // The first save is unconfirmed and must show nothing, so the invoice is already stored
        // when collections are typed against it.
        Answering no(MessageButton::No);
        newInvoiceFor(f, QStringLiteral("Client Facturi"));
        addLine(f, InvProduct, QStringLiteral("1"));
        ClickAction(f, "acSalveaza");
        EXPECT_TRUE(no.shown.isEmpty()) << no.shown.join(u'\n').toStdString();
    }
    TQivClientDataSet* c = bo->Incasari();
    ASSERT_TRUE(c->isActive());
    auto* paid = Control<wdg::DBGrid>(f, "grdIncasari");
    ASSERT_NE(paid, nullptr);
    ASSERT_TRUE(paid->isVisible()) << "the collections panel is asked for";
    paid->setFocus();
    QTest::keyClick(paid, Qt::Key_Insert);
    // Nothing has been collected yet, so what is left is the whole invoice: 10.00 plus 19 % VAT of
    // 1.90.
    EXPECT_EQ(c->fieldByName(QStringLiteral("Valoare"))->asMoney(), m("11.90")) << "the new collection takes what is left";
    // 12 is over the invoice by 0.10.
    ASSERT_TRUE(TypeInCell(paid, paid->currentIndex().row(), "Valoare", QStringLiteral("12")));
    // Closes the cell's editor so that the typed value is in the collection before the save looks
    // at it.
    paid->commitEditor();
    // The text is built once and run after each attempt, so it is the stored flag that is judged
    // and not the tick on the form.
    const QString confirmed = QStringLiteral("select count(*) from _Document where IsConfirmat = 1 and IdDocument = %1")
                                  .arg(bo->CurrentIdDocument());
    {
        Answering ok(MessageButton::Ok);
        Tick(f->chkConfirmat());
        ClickAction(f, "acSalveaza");
        EXPECT_EQ(scalar(confirmed).toInt(), 0);
        EXPECT_TRUE(ok.shown.contains(QStringLiteral("Valoarea incasarilor este mai mare decat valoarea facturii!")))
            << ok.shown.join(u'\n').toStdString();
        // These words open the cost centre message. Their absence shows that the amount alone
        // stopped this save.
        EXPECT_FALSE(ok.shown.join(u'\n').contains(QStringLiteral("Nu ati introdus")));
    }
    // 5 fits within 11.90, which leaves the missing cost centre as the only reason for the next
    // refusal.
    ASSERT_TRUE(TypeInCell(paid, paid->currentIndex().row(), "Valoare", QStringLiteral("5")));
    paid->commitEditor();
    // A line without a cost centre: 1 refuses, 0 asks.
    programConnection().execute(QStringLiteral("update _AppParam set Valoare = '1' where Cod = 'FACTOUT-CCMANDATORY'"));
    {
        Answering ok(MessageButton::Ok);
        Tick(f->chkConfirmat());
        ClickAction(f, "acSalveaza");
        EXPECT_EQ(scalar(confirmed).toInt(), 0);
        // Stops the test when nothing was shown, because the next check takes the first message
        // and a list without one has none to give.
        ASSERT_FALSE(ok.shown.isEmpty());
        EXPECT_TRUE(ok.shown.first().startsWith(QStringLiteral("Nu ati introdus un centru de cost pentru: Cafea boabe")))
            << ok.shown.join(u'\n').toStdString();
    }
    // The setting changes while the form stays open and the next save obeys it, so it has to be
    // read at save time and not kept from the opening.
    programConnection().execute(QStringLiteral("update _AppParam set Valoare = '0' where Cod = 'FACTOUT-CCMANDATORY'"));
    {
        Answering yes(MessageButton::Yes);
        Tick(f->chkConfirmat());
        ClickAction(f, "acSalveaza");
        EXPECT_TRUE(yes.shown.join(QLatin1Char('|')).contains(QStringLiteral("Doriti sa salvati?")));
    }
    // The checks below read rows that only a confirmed save writes, so there is no point in going
    // on without it.
    ASSERT_EQ(scalar(confirmed).toInt(), 1);
    EXPECT_EQ(moneyOf(QStringLiteral("select sum(Valoare) from _FacturaXIncasare where IdDocument = %1").arg(bo->CurrentIdDocument())),
              m("5"));
    // The collection became the client's confirmed receipt under its own
    // id, for what was typed; the rest counts it once.
    const QString doc = QStringLiteral("from _DocumentFinanciar F inner join _FacturaXIncasare I on I.IdSpatiu = F.IdSpatiu "
                                       "and I.IdDocumentFinanciar = F.IdDocumentFinanciar where F.IdDocument = %1 and F.Sens = 'I' "
                                       "and F.IsConfirmat = 1 and F.IdTipDocument = %2")
                            .arg(bo->CurrentIdDocument())
                            .arg(sales::CollectionByReceipt);
    // The same from and where part serves the count and the sum. A count of 1 rules out a join
    // that repeats the row, which would turn the sum of 5 into 10.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) ") + doc).toInt(), 1);
    EXPECT_EQ(moneyOf(QStringLiteral("select sum(F.ValDocument) ") + doc), m("5"));
    // The amount stands both as a collection of the invoice and as a receipt, yet the rest falls
    // by 5 and not by 10: 11.90 - 5 = 6.90.
    EXPECT_EQ(moneyOf(QStringLiteral("select ValDePlata - RestDePlata from _Factura where IdDocument = %1").arg(bo->CurrentIdDocument())),
              m("5"));
}

// The VAT rate of a line follows the invoice's date and not today's. Two lines are added to one
// invoice, with the date moved between them into a period when the company did not pay VAT.
TEST_P(InvoiceTest, AStockLineCarriesNoVatWhileTheCompanyIsNotAVatPayer)
{
    receive({{InvProduct, 10, 4}, {InvProduct2, 10, 1}});
    auto& con = programConnection();
    const QVariant host = scalar(QStringLiteral("select cast(Valoare as integer) from _Initializari where Nume = 'HostIdFirma'"));
    // Without the company's own id the period below would belong to nobody, and the second line
    // would be tested against no period at all.
    ASSERT_FALSE(host.isNull());
    // Not a payer from ten days ago to yesterday, a payer again from today.
    con.execute(QStringLiteral("insert into _FirmaXPerioada (IdFirma, Tip, DeLa, PanaLa, IsNeplatitorTVA) values (:f, 'TVA', :from, "
                               ":to, 1)"),
                db::params({{QStringLiteral("f"), host}, {QStringLiteral("from"), today().addDays(-10)},
                            {QStringLiteral("to"), today().addDays(-1)}}));
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    Said said(MessageButton::No);
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    ds::DataSet* d = invoiceOf(f)->Detail();
    addLine(f, InvProduct, QStringLiteral("1"));
    EXPECT_EQ(d->fieldByName(QStringLiteral("ProcTVA"))->asMoney(), Money::fromInt(19)) << "a payer today";
    // Two days ago lies inside the period, which runs from ten days ago to yesterday. The date
    // must change before the second line is added, since the rate is read straight after that.
    Type(f, "edDataDocument", day(today().addDays(-2)));
    addLine(f, InvProduct2, QStringLiteral("1"));
    EXPECT_EQ(d->fieldByName(QStringLiteral("ProcTVA"))->asMoney(), Money()) << "not a payer at the invoice's date";
}

// The longest suffix wins over the kind of name: class and then component with both suffixes, next
// either of them with the general suffix, then the plain class file. When none of these is there,
// the answer is the plain component name, even though no such file exists.
TEST(InvoiceReports, TheReportFileIsTheFirstOfClassComponentAndSuffixesFound)
{
    struct Case {
        QStringList files;
        const char* chosen;
    };
    const QString k = QStringLiteral("TFBOFacturaIesireAlte"), n = QStringLiteral("FBOFacturaIesireAlte");
    const Case cases[] = {
        {{k + QStringLiteral("GC.rpt"), n + QStringLiteral("GC.rpt"), k + QStringLiteral(".rpt")}, "TFBOFacturaIesireAlteGC.rpt"},
        {{n + QStringLiteral("GC.rpt"), k + QStringLiteral("G.rpt")}, "FBOFacturaIesireAlteGC.rpt"},
        // Only the class file and the class with the general suffix: the latter.
        {{k + QStringLiteral(".rpt"), k + QStringLiteral("G.rpt")}, "TFBOFacturaIesireAlteG.rpt"},
        {{n + QStringLiteral("G.rpt"), k + QStringLiteral(".rpt")}, "FBOFacturaIesireAlteG.rpt"},
        {{k + QStringLiteral(".rpt")}, "TFBOFacturaIesireAlte.rpt"},
        {{}, "FBOFacturaIesireAlte.rpt"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so the files of one cannot be found by the next. They stay
        // empty, because the choice depends on names alone.
        QTemporaryDir dir;
        for (const QString& f : c.files) {
            QFile file(QDir(dir.path()).filePath(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(TFBOFacturaIesireAlte::ReportFileFor(dir.path(), k, n, QStringLiteral("G"), QStringLiteral("C")),
                  QLatin1String(c.chosen))
            << c.files.join(QLatin1Char(',')).toStdString();
    }
}

// A client's report suffix (_Client.SufixRpt) is typed by users: one that
// climbs out of the reports folder is refused, even when the file it names
// is there.
TEST(InvoiceReports, AClientSuffixThatLeavesTheReportsFolderIsRefused)
{
    QTemporaryDir program;
    const QString folder = QDir(program.path()).filePath(QStringLiteral("Rapoarte"));
    // The folder named after the class makes the climb real:
    // Rapoarte/TFBOFacturaIesireAlte/../../secret.rpt leads to the file beside Rapoarte. If it
    // were missing, the path might not resolve, and a refusal could be mistaken for a file that
    // was not found.
    ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(QStringLiteral("TFBOFacturaIesireAlte"))));
    QFile secret(QDir(program.path()).filePath(QStringLiteral("secret.rpt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();
    // Covers both kinds of slash, and a climb with more steps than are needed to leave the
    // program's folder.
    for (const char* suffix : {"/../../secret", "\\..\\..\\secret", "/../../../../../../etc/hostname"}) {
        SCOPED_TRACE(suffix);
        try {
            const QString chosen = TFBOFacturaIesireAlte::ReportFileFor(
                folder, QStringLiteral("TFBOFacturaIesireAlte"), QStringLiteral("FBOFacturaIesireAlte"), QString(),
                QString::fromLatin1(suffix));
            // Reached only when a name was returned instead of a refusal. It records the failure
            // and lets the remaining suffixes run.
            ADD_FAILURE() << "chose " << chosen.toStdString();
        } catch (const pv::EQivException& e) {
            // The ending of the message is checked so that another error of the same type does not
            // count as the refusal.
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("nu este in folderul de rapoarte!"))) << e.message().toStdString();
        }
    }
}

// Supplies the parameters for the TEST_P cases, which would not run without it. The plain TEST
// cases above need no database and do not depend on it.
PV_INSTANTIATE_DB_TEST(InvoiceTest);

} // namespace
