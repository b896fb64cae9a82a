// The invoices printed from their screens as the law asks them: the demo
// company's client invoice (4 x 7.50 at 21 %), its proforma (10 x 7.50) and
// its client return (2 x 6.00 of an invoice, a credit invoice), each entered
// from its screen's list and "Tiparire" pressed; the PDF the printer gets
// (read back with pdftotext) shows both parties' identification, the
// lines, the base and VAT of each rate and the totals stated here by hand,
// and the mentions a VAT code, the company's VAT on collection or a foreign
// currency call for.
#include <gtest/gtest.h>

#include <QDate>

#include "framework/documents/forms/FDoc.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

class InvoicePrintTest : public pv::test::ScreenTest {
protected:
    // The demo document of `type` whose first line has `quantity`: its key and number.
    QPair<QVariant, QString> demo(int type, double quantity, int confirmed = 1)
    {
        const auto r = programConnection().select(
            QStringLiteral("select min(D.IdDocument), min(D.NumarDocument) from _Document D inner join _ElemDocument E "
                           "on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument where D.IdTipTran = %1 "
                           "and D.IsConfirmat = %3 and E.CantDoc = %2")
                .arg(type)
                .arg(quantity)
                .arg(confirmed));
        EXPECT_FALSE(r.isEmpty() || r.rows[0][0].isNull()) << "the demo company has one of type " << type;
        return r.isEmpty() ? QPair<QVariant, QString>() : qMakePair(r.rows[0][0], r.rows[0][1].toString());
    }

    QString print(pv::test::PrintCapture& printed, const char* action, const QVariant& id)
    {
        auto* f = openScreen<TFFDoc>(QString::fromLatin1(action));
        EXPECT_NE(f, nullptr) << action;
        if (!f)
            return QString();
        f->show();
        const QString text = pv::test::PrintListed(printed, f, "IdDocument", id);
        f->close();
        return text;
    }

    // The seller and the buyer as the demo company's data give them (the
    // company's RO49RNCB... account is at BCR, as its IBAN says).
    const QStringList parties{
        QStringLiteral("Furnizor Cumpărător Porvento Demo SRL Euromedica Supply SRL"),
        QStringLiteral("C.I.F.: RO12345674 C.I.F.: RO14653522"),
        QStringLiteral("Nr. Reg. Com.: J40/1234/2020 Nr. Reg. Com.: J38/204/2018"),
        QStringLiteral("Adresa: Bd. Revolutiei nr. 10, Arad, jud. Arad Adresa: Str. Principala nr. 11, Timisoara, jud. Timis"),
        QStringLiteral("Cont: RO49RNCB0082000000000101 Cont: RO41INGB0000005000850177"),
        QStringLiteral("Banca: BCR Banca: ING Bank"),
    };
};

TEST_P(InvoicePrintTest, TheClientInvoiceProformaAndReturnPrintBothPartiesLinesRatesAndTotals)
{
    const auto invoice = demo(-1005, 4), proforma = demo(-400031, 10), ret = demo(807, 2);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The return names the invoice it corrects.
    const auto returned = programConnection().select(
        QStringLiteral("select R.NumarDocument from _ReturDocument X inner join _Document R on R.IdSpatiu = X.IdSpatiu "
                       "and R.IdDocument = X.IdDocumentReturnat where X.IdDocument = :d"),
        db::params({{QStringLiteral("d"), ret.first}}));
    ASSERT_FALSE(returned.isEmpty());
    struct Case {
        const char* action;
        QVariant id;
        QStringList shown;
    };
    const Case cases[] = {
        {"acFacturaVanzareAlte", invoice.first,
         {QStringLiteral("Factură Seria:"), QStringLiteral("Nr.: ") + invoice.second + QStringLiteral(" Data: ") + today,
          QStringLiteral("1 Paracetamol 500 mg cpr. Biofarm 4.000 7.5000 0.00 21 30.00 6.30"), QStringLiteral("Cota TVA 21% 30.00 6.30"),
          QStringLiteral("Total bază de impozitare 30.00"), QStringLiteral("Total TVA 6.30"),
          QStringLiteral("Total de plată 36.30 RON"), QStringLiteral("Termen plată (zile): 30")}},
        {"acFacturaProforma", proforma.first,
         {QStringLiteral("Factură proformă"), QStringLiteral("Nr.: ") + proforma.second,
          QStringLiteral("1 Paracetamol 500 mg cpr. Biofarm 10.000 7.5000 0.00 21 75.00 15.75"), QStringLiteral("Cota TVA 21% 75.00 15.75"),
          QStringLiteral("Total de plată 90.75 RON")}},
        {"acReturFacturaClient", ret.first,
         {QStringLiteral("Factură storno"), QStringLiteral("Nr.: ") + ret.second,
          QStringLiteral("Stornează factura seria - nr. ") + returned.rows[0][0].toString() + QStringLiteral(" din ") + today,
          QStringLiteral("1 Paracetamol 500 mg cpr. Biofarm -2.000 6.0000 0.00 21 -12.00 -2.52"), QStringLiteral("Cota TVA 21% -12.00 -2.52"),
          QStringLiteral("Total bază de impozitare -12.00"), QStringLiteral("Total TVA -2.52"),
          QStringLiteral("Total de plată -14.52 RON")}},
    };
    pv::test::PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    mainForm().show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const QString text = print(printed, c.action, c.id);
        pv::test::ExpectPrinted(text, c.shown + parties);
        // None of the mentions that no line or party calls for.
        for (const char* absent : {"TVA la încasare", "Taxare inversă", "Scutit de TVA", "Curs "})
            EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent << "\n" << text.toStdString();
    }
    EXPECT_FALSE(printed.texts[0].contains(QStringLiteral("Stornează")));
}

// The mentions by VAT code and by the company's VAT period, and the totals in
// a foreign currency: the demo invoice's line reverse charged (code "TI")
// with the company on VAT at collection, and the proforma's line exempt
// (code "SCUTIT") in euro at 4.9760 lei.
TEST_P(InvoicePrintTest, TheMentionsOfVatCodesVatOnCollectionAndCurrencyArePrinted)
{
    const auto invoice = demo(-1005, 4), proforma = demo(-400031, 10);
    auto& con = programConnection();
    con.execute(QStringLiteral("update _FirmaXPerioada set Valoare = 1 where IdFirma = 1 and Tip = 'TVA'"));
    con.execute(QStringLiteral("insert into _TVAEx (Cod, IdTVA, IsActiv, Denumire) select 'TIX', min(IdTVA), 1, 'Taxare inversa' "
                               "from _TVA where not exists (select 1 from _TVAEx where Cod = 'TIX')"));
    con.execute(QStringLiteral("insert into _TVAEx (Cod, IdTVA, IsActiv, Denumire) select 'SCUTITX', min(IdTVA), 1, "
                               "'Scutit cu drept de deducere, art. 294 alin. (1) lit. a)' from _TVA"));
    const auto code = [&](const QVariant& document, const QString& vatCode) {
        con.execute(QStringLiteral("delete from _ElemDocumentFactura where IdSpatiu = 1 and IdElemDocument in "
                                   "(select IdElemDocument from _ElemDocument where IdDocument = :d)"),
                    db::params({{QStringLiteral("d"), document}}));
        con.execute(QStringLiteral("insert into _ElemDocumentFactura (IdSpatiu, IdElemDocument, CodTVA) "
                                   "select IdSpatiu, IdElemDocument, :c from _ElemDocument where IdDocument = :d"),
                    db::params({{QStringLiteral("d"), document}, {QStringLiteral("c"), vatCode}}));
    };
    code(invoice.first, QStringLiteral("TIX"));
    code(proforma.first, QStringLiteral("SCUTITX"));
    // The proforma exempt, in euro: 10 x 7.50 = 75.00 EUR, 373.20 lei.
    con.execute(QStringLiteral("update _ElemDocument set ProcTVA = 0 where IdDocument = :d"), db::params({{QStringLiteral("d"), proforma.first}}));
    con.execute(QStringLiteral("update _ElemDocumentValoare set ValTVA = 0 where IdElemDocument in "
                               "(select IdElemDocument from _ElemDocument where IdDocument = :d)"),
                db::params({{QStringLiteral("d"), proforma.first}}));
    con.execute(QStringLiteral("update _Factura set ValTVA = 0, ValDePlata = 75 where IdDocument = :d"),
                db::params({{QStringLiteral("d"), proforma.first}}));
    con.execute(QStringLiteral("update _Document set Curs = 4.976, IdValuta = (select IdValuta from _Valuta where Nume = 'EUR') "
                               "where IdDocument = :d"),
                db::params({{QStringLiteral("d"), proforma.first}}));

    pv::test::PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    mainForm().show();
    const QString onInvoice = print(printed, "acFacturaVanzareAlte", invoice.first);
    pv::test::ExpectPrinted(onInvoice, {QStringLiteral("TVA la încasare"), QStringLiteral("Taxare inversă")});
    EXPECT_FALSE(onInvoice.contains(QStringLiteral("Scutit de TVA")));
    const QString onProforma = print(printed, "acFacturaProforma", proforma.first);
    pv::test::ExpectPrinted(onProforma, {QStringLiteral("TVA la încasare"),
                                         QStringLiteral("Scutit de TVA: Scutit cu drept de deducere, art. 294 alin. (1) lit. a)"),
                                         QStringLiteral("Cota TVA 0% 75.00 0.00"), QStringLiteral("Moneda: EUR Curs EUR: 4.9760"),
                                         QStringLiteral("Total de plată 75.00 EUR"), QStringLiteral("Total de plată în lei 373.20")});
    EXPECT_FALSE(onProforma.contains(QStringLiteral("Taxare inversă")));
}

// An invoice whose every line bills an advance (the demo's "Avans la
// contract", marked as an advance) is titled as an advance invoice.
TEST_P(InvoicePrintTest, AnInvoiceOfAdvanceLinesIsTitledAdvanceInvoice)
{
    const auto invoice = demo(-1005, 4);
    programConnection().execute(QStringLiteral("update _ElemDocument set IdProdus = (select min(IdProdus) from _Produs "
                                               "where CodProdus = 'AVANS') where IdDocument = :d"),
                                db::params({{QStringLiteral("d"), invoice.first}}));
    pv::test::PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    mainForm().show();
    pv::test::ExpectPrinted(print(printed, "acFacturaVanzareAlte", invoice.first),
                            {QStringLiteral("Factură de avans Seria:"),
                             QStringLiteral("1 Avans la contract 4.000 7.5000 0.00 21 30.00 6.30")});
}

// The demo company's open client order, 4 x 25.00 at 21 %, has neither
// invoice rows nor line values: it prints its lines' VAT and its total.
TEST_P(InvoicePrintTest, TheClientOrderPrintsItsVatAndTotal)
{
    const auto order = demo(352, 4, 0);
    pv::test::PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    mainForm().show();
    pv::test::ExpectPrinted(print(printed, "acComandaClient", order.first),
                            {QStringLiteral("Comanda clienti"), QStringLiteral("Număr: ") + order.second,
                             QStringLiteral("Partener: Euromedica Supply SRL"),
                             QStringLiteral("Hartie copiator A4 Depozit marfa Arad 4.000 25.0000 21 100.00 21.00"),
                             QStringLiteral("Total 100.00 21.00"), QStringLiteral("Total de plată 121.00")});
}

// The client delivery note's form on a document whose driver is the demo's
// Dumitru Vasile (identity card AR 123456): the parties, the lines and the
// shipping data the standard form asks, to PDF and read back.
TEST_P(InvoicePrintTest, TheDeliveryNotePrintsItsPartiesAndShippingData)
{
    const auto invoice = demo(-1005, 4);
    auto& con = programConnection();
    con.execute(QStringLiteral("update _Persoana set SerieActIdentitate = 'AR', NumarActIdentitate = '123456' where IdPersoana = 103"));
    con.execute(QStringLiteral("insert into _AvizOut (IdSpatiu, IdDocument, IdSofer) values (1, :d, 103)"),
                db::params({{QStringLiteral("d"), invoice.first}}));
    const report::ReportLayout layout =
        report::runReport(report::loadReport(QStringLiteral(PV_APP_REPORTS "/FBOAvizIesireClient.rpt")),
                          {{QStringLiteral("@IdSpatiu"), 1}, {QStringLiteral("@IdDocument"), invoice.first}}, con);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("aviz.pdf"));
    report::writePdf(layout, pdf);
    const QString text = pv::test::PrintCapture::pdfText(pdf);
    pv::test::ExpectPrinted(text, {QStringLiteral("Aviz de însoțire a mărfii"), QStringLiteral("Nr.: ") + invoice.second,
                                   parties[0], parties[1], parties[2], parties[3],
                                   QStringLiteral("1 Paracetamol 500 mg cpr. Biofarm 4.000 7.5000 21 30.00 6.30"), QStringLiteral("Total 36.30"),
                                   QStringLiteral("Date privind expediția"),
                                   QStringLiteral("Numele delegatului: Dumitru Vasile B.I./C.I. seria AR nr. 123456"),
                                   QStringLiteral("Mijlocul de transport nr.:")});
}

} // namespace

PV_INSTANTIATE_DB_TEST(InvoicePrintTest);
