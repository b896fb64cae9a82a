#pragma once
// The fixture of the purchasing cancellation and return tests: the demo
// company with a product, a store, a supplier with two work points, the
// program started as the administrator; goods bought through the incoming
// base (a supplier invoice, type 819) and consumed through the outgoing
// one; stock and account balances read from the raw rows (the shared part:
// tests/support/StockDocumentFixture.h).

#include "stock/cancellations/BODocAnulareIesire.h"
#include "tests/support/StockDocumentFixture.h"

namespace pv::test {

constexpr int Product = 9301, Supplier = 9301, WorkPoint = 9301, OtherPoint = 9302, Store = 9301;

class ReturnsFixture : public StockDocumentFixture {
protected:
    void SetUp() override
    {
        StockDocumentFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        RescanResources();
        RegisterKind(QStringLiteral("TFBODocTestFacturaFurnizor"), QStringLiteral("TFBODocIn"));
        RegisterKind(QStringLiteral("TFBODocTestConsumFurnizor"), QStringLiteral("TFBODocOut"));
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (%1, 'Depozit retururi')").arg(Store));
        con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IsActiv, IsServici, PretVanzare, CodProdus) "
                                   "values (%1, 'Faina retur', 1, 0, 5, 'FR1')").arg(Product));
        con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) "
                                   "values (%1, 1, 1)").arg(Product));
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsFurnizor, IsClient) "
                                   "values (%1, 'Furnizor retururi SRL', 1, 0)").arg(Supplier));
        con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) "
                                   "values (%1, %2, 'A Sediu furnizor', 1)").arg(WorkPoint).arg(Supplier));
        con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) "
                                   "values (%1, %2, 'B Depozit furnizor', 1)").arg(OtherPoint).arg(Supplier));
        startProgram();
    }

    // A confirmed supplier invoice of the work point: `quantity` of batch A
    // at 2.50 plus 19% VAT, received into the store and posted.
    int buy(double quantity, int workPoint = WorkPoint)
    {
        return bringIn(QStringLiteral("TFBODocTestFacturaFurnizor"), {Product, Store, quantity, 2.5, 19}, Supplier, workPoint);
    }

    // `quantity` of batch A taken out of the store by a confirmed document.
    void consume(double quantity) { takeOut(QStringLiteral("TFBODocTestConsumFurnizor"), {Product, Store, quantity}); }

    // What is left of the product's entries, by batch, and the balance of
    // every account the notes touch by its three-digit symbol.
    QStringList stock() { return entries(Product, false, false); }
    QMap<QString, Money> balances() { return StockDocumentFixture::balances(3); }
};

} // namespace pv::test
