// The goods receipt note on the demo company: it receives what confirmed
// supplier invoices billed without putting it in stock, a line at a time,
// never more than was billed (the database refuses it), and opens by key.
#include <atomic>
#include <chrono>
#include <thread>

#include "framework/data/QivError.h"
#include "purchasing/receipts/BONIR.h"
#include "purchasing/receipts/FNIRAlteProdus.h"
#include "tests/purchasing/receipts/ReceiptFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

class NirTest : public ReceiptFixture {
protected:
    std::unique_ptr<TFBONIR> newNir()
    {
        auto nir = make<TFBONIR>(QStringLiteral("TFBONIR"));
        nir->AddMaster();
        ds::DataSet* m = nir->Master();
        m->fieldByName(QStringLiteral("DataDocument"))->setValue(today());
        m->fieldByName(QStringLiteral("NumarDocument"))->setAsString(QStringLiteral("R%1").arg(++m_number));
        m->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(Supplier);
        m->post();
        return nir;
    }

    // "Adauga" with the invoice line clicked in "Articole factura" and F12
    // pressed; answers the quantity it offered (-1: not offered). A picker
    // still open after F12 (No to the duplicate question) is closed.
    static double addLine(TFBONIR& nir, int invoiceLine)
    {
        double offered = -1;
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* picker = qobject_cast<TFFNIRAlteProdus*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            dialog.show();
            if (!ClickRow(picker->cxGrid1, "IdElemDocument", invoiceLine)) {
                dialog.hide();
                return int(QDialog::Rejected);
            }
            offered = nir.ProdusIntrare()->fieldByName(QStringLiteral("CantitateRamasa"))->asMoney().toDouble();
            QTest::keyClick(picker->NameBox(), Qt::Key_F12);
            if (dialog.isVisible())
                QTest::keyClick(picker->NameBox(), Qt::Key_Escape);
            return dialog.result();
        });
        nir.AddDetail();
        return offered;
    }

    int m_number = 0;

    static void setQuantity(TFBONIR& nir, double quantity)
    {
        ds::DataSet* d = nir.Detail();
        d->edit();
        d->fieldByName(QStringLiteral("CantDoc"))->setAsFloat(quantity);
        d->post();
    }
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

    auto first = newNir();
    EXPECT_EQ(first->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), SupplierPoint)
        << "the partner's first work point";
    for (int s : stray)
        EXPECT_EQ(addLine(*first, s), -1) << "line " << s << " is not receivable";
    ASSERT_EQ(addLine(*first, lines[0]), 10.0);
    ds::DataSet* d = first->Detail();
    EXPECT_EQ(d->fieldByName(QStringLiteral("PretDoc"))->asMoney(), Money::fromDouble(2.5));
    EXPECT_EQ(d->fieldByName(QStringLiteral("Lot"))->asString(), QStringLiteral("L7"));
    EXPECT_EQ(d->fieldByName(QStringLiteral("BBD"))->asDateTime().date(), today().date().addDays(36500))
        << "an expired best-before date becomes one a hundred years ahead";
    setQuantity(*first, 4);
    confirm(*first);
    EXPECT_EQ(first->Master()->fieldByName(QStringLiteral("ValDocument"))->asMoney(), Money::fromInt(10));
    EXPECT_EQ(onHand(Product), Money::fromInt(4));
    EXPECT_FALSE(first->Master()->fieldByName(QStringLiteral("Numar"))->asString().isEmpty()) << "numbered on confirmation";

    auto second = newNir();
    ASSERT_EQ(addLine(*second, lines[0]), 6.0) << "10 billed, 4 received";
    // The same product again is asked about; No adds nothing.
    const QStringList asked = answering(MessageButton::No, [&] { addLine(*second, lines[0]); });
    EXPECT_EQ(asked, QStringList{QStringLiteral("Acest produs a mai fost introdus.\r\nDoriti sa continuati?")});
    EXPECT_EQ(second->Detail()->recordCount(), 1);
    confirm(*second);
    EXPECT_EQ(onHand(Product), Money::fromInt(10));

    auto third = newNir();
    EXPECT_EQ(addLine(*third, lines[0]), -1) << "nothing left to receive";

    // Posted by the demo's template; unconfirming the second NIR takes its
    // goods out again and its note away.
    const auto notes = [&](int nir) {
        return scalar(QStringLiteral("select count(*) from _C_DocXDocument X inner join _C_AccountingNote_All N "
                                     "on N.IdDoc = X.IdDoc where X.IdDocument = %1").arg(nir)).toInt();
    };
    EXPECT_EQ(notes(second->CurrentIdDocument()), 1);
    answering(MessageButton::Yes, [&] { second->Unconfirm(); });
    EXPECT_EQ(onHand(Product), Money::fromInt(4));
    EXPECT_EQ(notes(second->CurrentIdDocument()), 0);
}

TEST_P(NirTest, ReceivingMoreThanWasBilledIsRefusedByTheDatabase)
{
    QList<int> lines;
    invoice({{Product, 10}}, 2.5, true, &lines);
    auto first = newNir();
    ASSERT_EQ(addLine(*first, lines[0]), 10.0);
    setQuantity(*first, 6);
    first->Save(); // unconfirmed, yet it holds its 6

    auto second = newNir();
    ASSERT_EQ(addLine(*second, lines[0]), 4.0);
    setQuantity(*second, 5);
    try {
        second->Save();
        ADD_FAILURE() << "11 of 10 received";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("depaseste cantitatea facturata")), -1) << e.what();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdTipTran = -356 and IdPartener = %1").arg(Supplier)).toInt(), 1)
        << "the refused NIR wrote nothing";

    // Written straight into the database the same way, it is refused too.
    auto& con = programConnection();
    const int nir = first->CurrentIdDocument();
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
    auto mine = newNir();
    ASSERT_EQ(addLine(*mine, lines[0]), 10.0);
    setQuantity(*mine, 6);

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
    try {
        mine->Save();
    } catch (const std::exception& e) {
        mineError = QString::fromUtf8(e.what());
    }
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
    auto nir = newNir();
    ASSERT_EQ(addLine(*nir, lines[0]), 2.0);
    confirm(*nir);
    const int id = nir->CurrentIdDocument();

    auto other = make<TFBONIR>(QStringLiteral("TFBONIR"));
    other->OpenDocument(1, id);
    ASSERT_EQ(other->Master()->recordCount(), 1);
    EXPECT_EQ(other->Master()->fieldByName(QStringLiteral("FurnizorS"))->asString(), QStringLiteral("Furnizor receptii SRL"));
    EXPECT_EQ(other->Detail()->recordCount(), 1);
}

} // namespace

PV_INSTANTIATE_DB_TEST(NirTest);
