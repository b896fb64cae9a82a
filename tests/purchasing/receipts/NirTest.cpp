// The goods receipt note on the demo company: it receives what confirmed
// supplier invoices billed without putting it in stock, a line at a time,
// never more than was billed (the database refuses it), and opens by key.
#include <atomic>
#include <chrono>
#include <thread>

#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "purchasing/receipts/BONIR.h"
#include "purchasing/receipts/FNIR.h"
#include "purchasing/receipts/FNIRAlteProdus.h"
#include "tests/purchasing/receipts/ReceiptFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

class NirTest : public ReceiptFixture {
protected:
    // A new NIR on its screen ("Adauga" on the list, or on the NIR shown):
    // the date and the number typed, the supplier picked.
    TFFNIR* newNir()
    {
        auto* f = openScreen<TFFNIR>(QStringLiteral("acNIR"));
        if (!f)
            return nullptr;
        mainForm().show();
        f->show();
        EXPECT_TRUE(ClickAction(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster"));
        EXPECT_TRUE(Type(f, "edDataDocument", today().date().toString(QStringLiteral("dd.MM.yyyy"))));
        EXPECT_TRUE(Type(f, "edNumarDocument", QStringLiteral("R%1").arg(++m_number)));
        wdg::DBLookupCombo* supplier = nullptr;
        for (auto* combo : f->findChildren<wdg::DBLookupCombo*>())
            if (combo->dataField() == QStringLiteral("Furnizor"))
                supplier = combo;
        EXPECT_NE(supplier, nullptr) << "the head shows the supplier";
        if (supplier)
            EXPECT_TRUE(PickIn(supplier, QStringLiteral("Furnizor receptii SRL")));
        return f;
    }
    static TFBONIR* nirOf(TFFNIR* f) { return qobject_cast<TFBONIR*>(f->BO); }

    // "Adauga" with the invoice line clicked in "Articole factura" and F12
    // pressed; answers the quantity it offered (-1: not offered). A picker
    // still open after F12 (No to the duplicate question) is closed.
    static double addLine(TFFNIR* f, int invoiceLine)
    {
        double offered = -1;
        TFBONIR* nir = nirOf(f);
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* picker = qobject_cast<TFFNIRAlteProdus*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            dialog.show();
            if (!ClickRow(picker->cxGrid1, "IdElemDocument", invoiceLine)) {
                dialog.hide();
                return int(QDialog::Rejected);
            }
            offered = nir->ProdusIntrare()->fieldByName(QStringLiteral("CantitateRamasa"))->asMoney().toDouble();
            QTest::keyClick(picker->NameBox(), Qt::Key_F12);
            if (dialog.isVisible())
                QTest::keyClick(picker->NameBox(), Qt::Key_Escape);
            return dialog.result();
        });
        ClickAction(f, "acAddDetail");
        return offered;
    }

    // The current line's quantity typed in its cell.
    static void setQuantity(TFFNIR* f, double quantity)
    {
        TypeInCell(f->DBGrid2(), f->DBGrid2()->currentIndex().row(), "CantDoc", QString::number(quantity));
    }

    // "Salveaza" pressed, "Confirmat" ticked first when asked: what the
    // screen said.
    static std::string save(TFFNIR* f, bool confirmed = false)
    {
        Said said(MessageButton::Yes);
        if (confirmed)
            Tick(f->chkConfirmat());
        ClickAction(f, "acSalveaza");
        return said.text();
    }

    int m_number = 0;
};

TEST_P(NirTest, APartlyReceivedInvoiceLineOffersWhatIsLeftUntilNothingIs)
{
    QList<int> lines;
    invoice({{Product, 10}}, 2.5, true, &lines);
    // Not offered: a line already in stock, an unconfirmed invoice, another supplier's.
    QList<int> stray;
    invoice({{Product, 3}}, 2.5, false, &stray);
    invoice({{Product, 3}}, 2.5, true, &stray, 819, Supplier, false);
    programConnection().execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsFurnizor, IsActiv) values (9499, 'Altul', 1, 1)"));
    invoice({{Product, 3}}, 2.5, true, &stray, 819, 9499);

    TFFNIR* f = newNir();
    ASSERT_NE(f, nullptr);
    TFBONIR* bo = nirOf(f);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), SupplierPoint)
        << "the partner's first work point";
    for (int s : stray)
        EXPECT_EQ(addLine(f, s), -1) << "line " << s << " is not receivable";
    ASSERT_EQ(addLine(f, lines[0]), 10.0);
    ds::DataSet* d = bo->Detail();
    EXPECT_EQ(d->fieldByName(QStringLiteral("PretDoc"))->asMoney(), Money::fromDouble(2.5));
    EXPECT_EQ(d->fieldByName(QStringLiteral("Lot"))->asString(), QStringLiteral("L7"));
    EXPECT_EQ(d->fieldByName(QStringLiteral("BBD"))->asDateTime().date(), today().date().addDays(36500))
        << "an expired best-before date becomes one a hundred years ahead";
    setQuantity(f, 4);
    ASSERT_EQ(save(f, true), "");
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("ValDocument"))->asMoney(), Money::fromInt(10));
    EXPECT_EQ(onHand(Product), Money::fromInt(4));
    EXPECT_FALSE(bo->Master()->fieldByName(QStringLiteral("Numar"))->asString().isEmpty()) << "numbered on confirmation";

    ASSERT_EQ(newNir(), f);
    ASSERT_EQ(addLine(f, lines[0]), 6.0) << "10 billed, 4 received";
    // The same product again is asked about; No adds nothing.
    const QStringList asked = answering(MessageButton::No, [&] { addLine(f, lines[0]); });
    EXPECT_EQ(asked, QStringList{QStringLiteral("Acest produs a mai fost introdus.\r\nDoriti sa continuati?")});
    EXPECT_EQ(bo->Detail()->recordCount(), 1);
    ASSERT_EQ(save(f, true), "");
    const int second = bo->CurrentIdDocument();
    EXPECT_EQ(onHand(Product), Money::fromInt(10));

    ASSERT_EQ(newNir(), f);
    EXPECT_EQ(addLine(f, lines[0]), -1) << "nothing left to receive";
    {
        Said yes(MessageButton::Yes);
        ClickAction(f, "acAnuleaza");
    }
    ASSERT_EQ(bo->CurrentIdDocument(), second) << "the screen is back on the second NIR";

    // Posted by the demo's template; unconfirming the second NIR takes its
    // goods out again and its note away.
    const auto notes = [&](int nir) {
        return scalar(QStringLiteral("select count(*) from _C_DocXDocument X inner join _C_AccountingNote_All N "
                                     "on N.IdDoc = X.IdDoc where X.IdDocument = %1").arg(nir)).toInt();
    };
    EXPECT_EQ(notes(second), 1);
    answering(MessageButton::Yes, [&] { ClickAction(f, "acDeconfirmare"); });
    EXPECT_EQ(onHand(Product), Money::fromInt(4));
    EXPECT_EQ(notes(second), 0);
}

TEST_P(NirTest, ReceivingMoreThanWasBilledIsRefusedByTheDatabase)
{
    QList<int> lines;
    invoice({{Product, 10}}, 2.5, true, &lines);
    TFFNIR* f = newNir();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(addLine(f, lines[0]), 10.0);
    setQuantity(f, 6);
    ASSERT_EQ(save(f), ""); // unconfirmed, yet it holds its 6
    const int nir = nirOf(f)->CurrentIdDocument();

    ASSERT_EQ(newNir(), f);
    ASSERT_EQ(addLine(f, lines[0]), 4.0);
    setQuantity(f, 5);
    const std::string refused = save(f);
    EXPECT_NE(refused.find("depaseste cantitatea facturata"), std::string::npos) << "11 of 10 received: " << refused;
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdTipTran = -356 and IdPartener = %1").arg(Supplier)).toInt(), 1)
        << "the refused NIR wrote nothing";

    // Written straight into the database the same way, it is refused too.
    auto& con = programConnection();
    con.beginTrans();
    con.execute(QStringLiteral("update _ElemDocument set CantDoc = 11 where IdSpatiu = 1 and IdDocument = %1").arg(nir));
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), nir);
    EXPECT_THROW(con.callProcedure(QStringLiteral("_VerificaReceptieNIR"), p), std::exception);
    con.rollbackTrans();
}

// Two sessions receiving the same remainder at once: the second waits for
// the first and then counts its quantity.
TEST_P(NirTest, OfTwoSessionsReceivingTheSameRemainderTheSecondIsRefused)
{
    QList<int> lines;
    invoice({{Product, 10}}, 2.5, true, &lines);
    TFFNIR* f = newNir();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(addLine(f, lines[0]), 10.0);
    setQuantity(f, 6);

    std::atomic<bool> holding{false};
    QString otherError, mineError;
    std::thread second([&] {
        try {
            auto con = database().connect();
            con->beginTrans();
            const int nir = 990001, line = 990001;
            con->execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                                        "IdTipTran, IdPartener, IdPunctLucru) values (1, %1, current_date, 0, 0, 702, -356, %2, %3)")
                             .arg(nir)
                             .arg(Supplier)
                             .arg(SupplierPoint));
            con->execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc) "
                                        "values (1, %1, %2, %3, 6, 6, 2.5)")
                             .arg(line)
                             .arg(nir)
                             .arg(Product));
            con->execute(QStringLiteral("insert into _ElemDocumentXElemDocument (IdSpatiu, IdElemDocument, IdSpatiuChild, "
                                        "IdElemDocumentChild) values (1, %1, 1, %2)")
                             .arg(lines[0])
                             .arg(line));
            db::Params p;
            p.set(QStringLiteral("@IdSpatiu"), 1);
            p.set(QStringLiteral("@IdDocument"), nir);
            con->callProcedure(QStringLiteral("_VerificaReceptieNIR"), p);
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            con->commitTrans();
        } catch (const std::exception& e) {
            otherError = QString::fromUtf8(e.what());
            holding = true;
        }
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    mineError = QString::fromStdString(save(f));
    second.join();
    EXPECT_EQ(otherError, QString());
    EXPECT_NE(mineError.indexOf(QStringLiteral("depaseste cantitatea facturata")), -1) << mineError.toStdString();
    EXPECT_EQ(money(scalar(QStringLiteral("select coalesce(sum(C.CantDoc), 0) from _ElemDocumentXElemDocument L inner join "
                                          "_ElemDocument C on C.IdSpatiu = L.IdSpatiuChild and C.IdElemDocument = L.IdElemDocumentChild "
                                          "where L.IdElemDocument = %1").arg(lines[0]))),
              Money::fromInt(6))
        << "only the first session's six are received";
}

TEST_P(NirTest, ANirOpensByItsKey)
{
    QList<int> lines;
    invoice({{Product, 2}}, 1, true, &lines);
    TFFNIR* f = newNir();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(addLine(f, lines[0]), 2.0);
    ASSERT_EQ(save(f, true), "");
    const int id = nirOf(f)->CurrentIdDocument();

    // Opened by its key as the document map and the reports' links open it:
    // the NIR's own window, on the NIR with its line.
    QStringList opened;
    int shown = 0, shownLines = -1;
    QString supplier;
    const ModalRunner previous = SetModalRunner([&](QDialog* d) {
        opened << QString::fromLatin1(d->metaObject()->className());
        if (auto* form = qobject_cast<TFFNIR*>(d)) {
            TFBONIR* bo = nirOf(form);
            shown = bo->CurrentIdDocument();
            supplier = bo->Master()->fieldByName(QStringLiteral("FurnizorS"))->asString();
            shownLines = bo->Detail()->recordCount();
        }
        return int(QDialog::Rejected);
    });
    FBODictionary()->OpenDocumentForm(1, id, QString());
    SetModalRunner(previous);
    EXPECT_EQ(opened, QStringList{QStringLiteral("pv::TFFNIR")});
    EXPECT_EQ(shown, id);
    EXPECT_EQ(supplier, QStringLiteral("Furnizor receptii SRL"));
    EXPECT_EQ(shownLines, 1);
}

} // namespace

PV_INSTANTIATE_DB_TEST(NirTest);
