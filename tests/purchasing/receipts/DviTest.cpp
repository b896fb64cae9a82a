// The customs import declaration: the invoices it clears and their lines
// priced with their discounts, the duty, the commission and the import VAT
// on (N + C + T), the declared values held to the tolerance, and the
// confirmation that numbers the invoices and brings their goods in.
#include "framework/data/QivError.h"
#include "purchasing/receipts/BODVI.h"
#include "tests/purchasing/receipts/ReceiptFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

constexpr int Foreign = 9411, ForeignPoint = 9411;

class DviTest : public ReceiptFixture {
protected:
    void SetUp() override
    {
        ReceiptFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, Cod) values (9411, 'Furnizor DVI', "
                                   "(select min(IdDic) from _Dictionar), 'FDVI')"));
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsFurnizor, IsActiv, IsExtern) "
                                   "values (%1, 'Import GmbH', 1, 1, 1)").arg(Foreign));
        con.execute(QStringLiteral("insert into _Furnizor (IdFirma, IdTipExtern) values (%1, 9411)").arg(Foreign));
        con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (%1, %2, 'Berlin', 1)")
                        .arg(ForeignPoint)
                        .arg(Foreign));
        con.execute(QStringLiteral("update _ConfigurationParams set Valoare = '0.05' where Name = 'InvoicePermitedError'"));
        if (con.scalar(QStringLiteral("select count(*) from _ConfigurationParams where Name = 'InvoicePermitedError'")).toInt() == 0)
            con.execute(QStringLiteral("insert into _ConfigurationParams (Name, Valoare) values ('InvoicePermitedError', '0.05')"));
        startProgram();
    }

    std::unique_ptr<TFBODVI> newDvi(double value, double transport)
    {
        auto dvi = make<TFBODVI>(QStringLiteral("TFBODVI"));
        dvi->Master()->open();
        dvi->AddMaster();
        ds::DataSet* m = dvi->Master();
        m->fieldByName(QStringLiteral("NumarDocument"))->setAsString(QStringLiteral("DVI-7"));
        m->fieldByName(QStringLiteral("DataDocument"))->setValue(today());
        m->fieldByName(QStringLiteral("ValDocument"))->setAsFloat(value);
        m->fieldByName(QStringLiteral("ValTransport"))->setAsFloat(transport);
        m->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(Foreign);
        m->fieldByName(QStringLiteral("IdValuta"))->setValue(scalar(QStringLiteral("select min(IdValuta) from _Valuta")));
        m->fieldByName(QStringLiteral("Curs"))->setAsFloat(5);
        m->post();
        return dvi;
    }

    struct Line {
        int product;
        double quantity, price, discount, duty, commission, vat;
    };
    struct Invoice {
        const char* number;
        double value, invoiceDiscount, transport;
        bool lineIncluded, invoiceIncluded;
        QList<Line> lines;
    };

    // The invoice entered in its dialog as the user does: the head typed,
    // each product picked and its line typed in the grid, then closed.
    // Answers the error the closing raised (empty: none).
    static QString enter(TFBODVI& dvi, const Invoice& inv)
    {
        QString error;
        ScopedModalHook hook([&](QDialog&) {
            try {
                ds::DataSet* d = dvi.Detail();
                d->fieldByName(QStringLiteral("DataDocument"))->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
                d->fieldByName(QStringLiteral("Serie"))->setAsString(QStringLiteral("DE"));
                d->fieldByName(QStringLiteral("NumarDocument"))->setAsString(QString::fromLatin1(inv.number));
                d->fieldByName(QStringLiteral("ValDocument"))->setAsFloat(inv.value);
                d->fieldByName(QStringLiteral("ProcDiscFact"))->setAsFloat(inv.invoiceDiscount);
                d->fieldByName(QStringLiteral("ValTransport"))->setAsFloat(inv.transport);
                d->fieldByName(QStringLiteral("IsDiscInPret"))->setAsInteger(inv.lineIncluded ? 1 : 0);
                d->fieldByName(QStringLiteral("IsDiscFactInPret"))->setAsInteger(inv.invoiceIncluded ? 1 : 0);
                d->post();
                dvi.FilterDetailDetail();
                for (const Line& l : inv.lines) {
                    EXPECT_TRUE(dvi.AddProductLine(l.product));
                    ds::DataSet* dd = dvi.DetailDetail();
                    dd->edit();
                    dd->fieldByName(QStringLiteral("CantDoc"))->setAsFloat(l.quantity);
                    dd->fieldByName(QStringLiteral("Cant"))->setAsFloat(l.quantity);
                    dd->fieldByName(QStringLiteral("PretDoc"))->setAsFloat(l.price);
                    dd->fieldByName(QStringLiteral("ProcDisc"))->setAsFloat(l.discount);
                    dd->fieldByName(QStringLiteral("ProcTaxaVamala"))->setAsFloat(l.duty);
                    dd->fieldByName(QStringLiteral("ProcComisionVamal"))->setAsFloat(l.commission);
                    dd->fieldByName(QStringLiteral("ProcTVA"))->setAsFloat(l.vat);
                    dd->fieldByName(QStringLiteral("BBD"))->setValue(QDateTime(QDate(2035, 1, 1), QTime(0, 0)));
                    dd->fieldByName(QStringLiteral("Lot"))->setAsString(QStringLiteral("IMP"));
                    dd->post();
                }
                // What the dialog runs when it closes.
                dvi.CheckDetailDetailRows();
                dvi.AfterDetailEdit();
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
                return int(QDialog::Rejected);
            }
            return int(QDialog::Accepted);
        });
        dvi.AddDetail();
        return error;
    }

    static double amount(const ds::DataSet* d, const char* field)
    {
        return d->fieldByName(QString::fromLatin1(field))->asMoney().toDouble();
    }
};

TEST_P(DviTest, LinesArePricedAndTheImportVatIsTakenOnValueDutyAndCommission)
{
    struct Case {
        Invoice invoice;
        double base, vat, discount, duty, commission, pretCuDisc;
    };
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
        auto dvi = newDvi(c.invoice.value, 0);
        ASSERT_EQ(enter(*dvi, c.invoice), QString());
        const ds::DataSet* d = dvi->Detail();
        EXPECT_DOUBLE_EQ(amount(d, "BazaImpozitare"), c.base);
        EXPECT_DOUBLE_EQ(amount(d, "ValDePlata"), c.base) << "the supplier is paid without the VAT";
        EXPECT_DOUBLE_EQ(amount(d, "ValTVA"), c.vat);
        EXPECT_DOUBLE_EQ(amount(d, "ValDiscTot"), c.discount);
        EXPECT_DOUBLE_EQ(amount(dvi->DetailDetail(), "PretCuDisc"), c.pretCuDisc);
        EXPECT_DOUBLE_EQ(amount(dvi->Master(), "TaxeVamale"), c.duty);
        EXPECT_DOUBLE_EQ(amount(dvi->Master(), "ComisionVamal"), c.commission);
        EXPECT_DOUBLE_EQ(amount(dvi->Master(), "ValTotFacturi"), c.base);
        EXPECT_DOUBLE_EQ(amount(d, "ValDePlataR"), c.base * 5) << "in lei at the declaration's rate";
    }
}

TEST_P(DviTest, RefusalsBeforeAnyValueIsComputed)
{
    // A missing head item refuses a new invoice, the first missing one named.
    auto bare = make<TFBODVI>(QStringLiteral("TFBODVI"));
    bare->Master()->open();
    bare->AddMaster();
    try {
        bare->AddDetail();
        ADD_FAILURE() << "an invoice without a supplier";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Introduceti furnizorul!");
    }
    // A discount of 100 % included in the price.
    for (bool lineSide : {true, false}) {
        auto dvi = newDvi(0, 0);
        Invoice inv{"Z", 0, lineSide ? 0.0 : 100.0, 0, lineSide, !lineSide, {{Product, 1, 1, lineSide ? 100.0 : 0.0, 0, 0, 19}}};
        EXPECT_EQ(enter(*dvi, inv), QStringLiteral("Nu poate inclus in pret un discount de 100%"));
    }
}

TEST_P(DviTest, TheToleranceHoldsAtEqualityAndOneCentMoreIsRefused)
{
    auto equal = newDvi(50.05, 0);
    EXPECT_EQ(enter(*equal, {"T1", 50.05, 0, 0, false, false, {{Product, 10, 5, 0, 0, 0, 19}}}), QString());
    auto over = newDvi(50.06, 0);
    EXPECT_EQ(enter(*over, {"T2", 50.06, 0, 0, false, false, {{Product, 10, 5, 0, 0, 0, 19}}}),
              QStringLiteral("Diferenta dintre valoare calculata si cea de pe factura nu poate sa depaseasca 0.05"));
}

TEST_P(DviTest, ConfirmingNumbersTheInvoicesAndBringsTheirGoodsIn)
{
    for (double declared : {49.99, 50.0}) {
        SCOPED_TRACE(declared);
        auto dvi = newDvi(150, declared);
        ASSERT_EQ(enter(*dvi, {"C1", 50, 0, 30, false, false, {{Product, 10, 5, 0, 10, 2, 19}}}), QString());
        ASSERT_EQ(enter(*dvi, {"C2", 100, 0, 20, false, false, {{OtherProduct, 4, 25, 0, 0, 0, 19}}}), QString());
        dvi->Master()->edit();
        dvi->Master()->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
        dvi->Master()->post();
        if (declared < 50) {
            try {
                dvi->Save();
                ADD_FAILURE() << "transport 30 + 20 against 49.99";
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(), "Valoarea de transport de pe DVI nu este egala cu valoarea transportului de pe facturi!");
            }
            EXPECT_EQ(onHand(Product), Money());
            continue;
        }
        dvi->Save();
    }
    EXPECT_EQ(onHand(Product), Money::fromInt(10));
    EXPECT_EQ(onHand(OtherProduct), Money::fromInt(4));
    const auto rows = programConnection().select(QStringLiteral(
        "select D.IdTipTran, D.IsConfirmat, D.Numar, F.ValTVA, F.ValDePlata, FI.IdDocumentVamal, V.IdDocument "
        "from _Document D inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
        "inner join _FacturaIn FI on FI.IdSpatiu = D.IdSpatiu and FI.IdDocument = D.IdDocument "
        "inner join _DocumentVamal V on V.IdDocument = FI.IdDocumentVamal where D.IdPartener = %1 order by D.NumarDocument").arg(Foreign));
    ASSERT_EQ(rows.rowCount(), 2) << "both invoices are stored as incoming invoices of the declaration";
    for (const auto& r : rows.rows) {
        EXPECT_EQ(r[0].toInt(), -354);
        EXPECT_EQ(r[1].toInt(), 1);
        EXPECT_FALSE(r[2].toString().isEmpty()) << "numbered from NumarFactFurnExt";
    }
    // The declaration opens by its key, with its invoices and their lines.
    const int declaration = scalar(QStringLiteral("select max(IdDocument) from _Document where IdTipTran = -353 and IdPartener = %1")
                                       .arg(Foreign))
                                .toInt();
    auto opened = make<TFBODVI>(QStringLiteral("TFBODVI"));
    opened->OpenDocument(1, declaration);
    ASSERT_EQ(opened->Master()->recordCount(), 1);
    EXPECT_EQ(opened->Detail()->recordCount(), 2);
    EXPECT_DOUBLE_EQ(amount(opened->Master(), "TaxeVamale"), 5);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdTipTran = -353 and IsConfirmat = 1 and Numar is not null "
                             "and IdPartener = %1").arg(Foreign))
                  .toInt(),
              1);
}

} // namespace

PV_INSTANTIATE_DB_TEST(DviTest);
