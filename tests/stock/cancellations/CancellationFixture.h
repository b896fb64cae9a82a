#pragma once
// The fixture of the cancellation and return tests: the demo company with a
// product, a store, a client with its work point, the program started as
// the administrator; goods received and sold through the document bases;
// the stock and the account balances read from the raw rows (the shared
// part: tests/support/StockDocumentFixture.h).

#include "stock/cancellations/BODocAnulareIesire.h"
#include "tests/support/StockDocumentFixture.h"

namespace pv::test {

constexpr int Product = 9101, Client = 9101, WorkPoint = 9101, Store = 9101;

class CancellationFixture : public StockDocumentFixture {
protected:
    void SetUp() override
    {
        StockDocumentFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        RescanResources();
        RegisterKind(QStringLiteral("TFBODocTestReceptieStoc"), QStringLiteral("TFBODocIn"));
        RegisterKind(QStringLiteral("TFBODocTestFacturaClient"), QStringLiteral("TFBODocOut"));
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (%1, 'Depozit anulari')").arg(Store));
        con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IsActiv, IsServici, PretVanzare, CodProdus) "
                                   "values (%1, 'Lapte anulari', 1, 0, 5, 'LA1')").arg(Product));
        con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) "
                                   "values (%1, 1, 1)").arg(Product));
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient) values (%1, 'Client anulari SRL', 1)").arg(Client));
        con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) "
                                   "values (%1, %2, 'Sediu client', 1)").arg(WorkPoint).arg(Client));
        startProgram();
    }

    // 10 of batch A at 2.50 into the store.
    void receive() { bringIn(QStringLiteral("TFBODocTestReceptieStoc"), {Product, Store, 10, 2.5}); }

    // A confirmed client invoice of the client's work point: `quantity` of
    // batch A at `price` (5.00 unless given) plus 19% VAT.
    // Another outgoing type (a delivery note, a consumption voucher) when
    // `type` is given.
    int invoice(double quantity, double price = 5, int type = -1005)
    {
        return takeOut(QStringLiteral("TFBODocTestFacturaClient"), {Product, Store, quantity, price, 19}, Client, WorkPoint, type);
    }

    // What is left of the product's entries, by batch, at cost.
    QStringList stock() { return entries(Product, true, true); }

    // A new client-invoice cancellation with the client's work point chosen
    // and, when `pick` is set, that invoice picked from the candidates.
    std::unique_ptr<TFBODocAnulareIesire> newCancellation(int pick)
    {
        auto bo = make<TFBODocAnulareIesire>(QStringLiteral("TFBODocAnulareFacturaClient"));
        bo->AddMaster();
        bo->Master()->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(Client);
        bo->Master()->post();
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), WorkPoint)
            << "the client's first work point is chosen";
        if (pick)
            EXPECT_TRUE(choose(*bo, pick));
        return bo;
    }

    std::unique_ptr<TFBODocAnulareIesire> newCancellationWithoutPick() { return newCancellation(0); }
};

} // namespace pv::test
