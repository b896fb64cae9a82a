#pragma once
// The fixture of the cancellation and return tests: the demo company with a
// product, a store, a client with its work point, the program started as
// the administrator; goods received and sold through the document bases;
// the stock and the account balances read from the raw rows (the shared
// part: tests/support/StockDocumentFixture.h).

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

#include "framework/documents/FStocOut.h"
#include "framework/forms/FMasterDetail.h"
#include "stock/cancellations/BODocAnulareIesire.h"
#include "tests/support/StockDocumentFixture.h"
#include "tests/support/UserInput.h"

namespace pv::test {

constexpr int Product = 9101, Client = 9101, WorkPoint = 9101, Store = 9101;
// A work point of the company itself (the own-units notes go out to it).
constexpr int OwnPoint = 9102;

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
        con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) "
                                   "values (%1, 1, 'Magazin propriu anulari', 1)").arg(OwnPoint));
        // Documents are entered away from the head office.
        setHeadOffice(HeadOffice::No);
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

    // The screen of the catalogue command `command` with a new document
    // begun by a click on "Adauga" on its list, or on "Adauga nou" when the
    // window is already open on a document (nullptr when a step failed).
    TFFMasterDetail* newOnScreen(const char* command)
    {
        auto* f = openScreen<TFFMasterDetail>(QString::fromLatin1(command));
        EXPECT_NE(f, nullptr) << command;
        if (!f || !ClickAction(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster"))
            return nullptr;
        return f;
    }

    // "Cautare" clicked and `document` chosen in its list; false when the
    // list does not offer it.
    static bool chooseOnScreen(TFFMasterDetail* f, int document)
    {
        return ChooseInList(f, "BitBtn1", "IdDocument", document);
    }

    // "Adauga" on the lines: the quantity typed in the stock picker that
    // opens and its "Adauga" clicked on the picker's first row.
    static void addOnScreen(TFFMasterDetail* f, double quantity)
    {
        bool picked = false;
        ScopedModalHook picker([&](QDialog& d) {
            if (auto* p = qobject_cast<TFFStocOut*>(&d)) {
                picked = true;
                TypeInto(p->edCant(), QString::number(quantity));
                p->btnAdauga()->click();
            }
            return int(QDialog::Rejected);
        });
        ClickAction(f, "acAddDetail");
        EXPECT_TRUE(picked) << "no stock picker opened";
    }

    // "Confirmat" ticked (when the screen shows it) and "Salveaza" clicked.
    static void confirmOnScreen(TFFMasterDetail* f)
    {
        if (auto* box = f->findChild<QAbstractButton*>(QStringLiteral("chkConfirmat")); box && box->isVisibleTo(f))
            Tick(box);
        ClickAction(f, "acSalveaza");
    }

    // The document on the screen.
    static int shown(TFFMasterDetail* f)
    {
        return f->BOMD()->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    }
};

} // namespace pv::test
