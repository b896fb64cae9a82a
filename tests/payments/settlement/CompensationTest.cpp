// A compensation made on its screen: the client's invoices netted with the
// supplier's, each side allocated through its own "Facturi" dialog, then
// confirmed, unconfirmed and deleted. The invoices' rests, the two
// documents, the notes and both partners' balances are checked against the
// test's own sums.
#include <QAction>

#include "framework/data/MessageHook.h"
#include "payments/documents/FIntroducere.h"
#include "payments/settlement/BODocFinCompensare.h"
#include "payments/settlement/FDocFinCompensare.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "tests/payments/settlement/SettlementFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

class CompensationTest : public SettlementFixture {
protected:
    // "Adauga" of the supplier lines opens the supplier side's dialog.
    void inSupplierDialog(TFFDocFinCompensare* f, const std::function<void(TFFIntroducere&)>& work)
    {
        inAllocationDialog([f] { ASSERT_TRUE(ClickAction(f, "acAddDetaliuFurn")); }, work);
    }
    double rest(int invoice) { return invoiceRest(invoice); }
};

TEST_P(CompensationTest, AClientAndASupplierInvoiceOfDifferentAmountsAreNettedAndGiveTheirRestsBack)
{
    // A supplier invoice of another work point is not the compensation's.
    programConnection().execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (9503, %1, "
                                               "'Depozit furnizor D', 1)")
                                    .arg(Supplier));
    writeInvoice({9529, "SF-9", 5, 40}, 819, Supplier, 9503, QStringLiteral("_FacturaIn"));
    QStringList questions;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        questions << m.text;
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = qobject_cast<TFFDocFinCompensare*>(openForm("acCompensare"));
    ASSERT_NE(f, nullptr) << errors.join(QLatin1Char('|')).toStdString();
    auto* bo = f->BOCompensare();
    newDocument(f, QStringLiteral("Client Decontari"), QStringLiteral("130"), QStringLiteral("CMP-1"));
    ASSERT_TRUE(Pick(f, "lcbFurnizor", QStringLiteral("Furnizor Decontari")));
    ASSERT_TRUE(Pick(f, "lcbPunctLucruFurnizor", QStringLiteral("Sediu furnizor D")));

    // The client side: 10 typed on SC-2, then in list order from the first
    // invoice, passing over SC-2, which it allocates in part already.
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "SC-2");
        Type(&d, "edValoare", "10");
        Click(&d, "btnAdaugaPeRand");
    });
    const int client = bo->CurrentIdDocument();
    ASSERT_NE(client, 0) << errors.join(QLatin1Char('|')).toStdString();
    const int supplier = bo->Master()->fieldByName(QStringLiteral("IdDocumentFinanciarFurnizor"))->asInteger();
    ASSERT_NE(supplier, client);
    const QMap<int, double> clientLines{{9512, 10}, {9511, 100}, {9513, 20}};
    EXPECT_EQ(allocations("_DocIncasareXFactOut", client), clientLines) << errors.join(QLatin1Char('|')).toStdString();

    // The supplier side: the list is the supplier's invoices of the work
    // point chosen; SF-1 whole, then 10 of SF-2; more than is left refused.
    inSupplierDialog(f, [&](TFFIntroducere& d) {
        QStringList offered;
        ds::DataSet* open = d.gridFacturi()->dataSet();
        for (open->first(); !open->eof(); open->next())
            offered << open->fieldByName(QStringLiteral("NumarDocument"))->asString();
        EXPECT_EQ(offered, (QStringList{QStringLiteral("SF-1"), QStringLiteral("SF-2")}));
        find(d, "SF-1");
        Click(&d, "btnAdaugaTot");
        find(d, "SF-2");
        errors.clear();
        Type(&d, "edValoare", "10.01");
        EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("Ati depasit valoare disponibila de compensare!")))
            << errors.join(QLatin1Char('|')).toStdString();
        find(d, "SF-2");
        Type(&d, "edValoare", "10");
    });
    const QMap<int, double> supplierLines{{9521, 120}, {9522, 10}};
    EXPECT_EQ(allocations("_DocPlataXFactIn", supplier), supplierLines) << errors.join(QLatin1Char('|')).toStdString();
    // The supplier lines' grid shows the invoices and their amounts, no key.
    auto* supplierGrid = f->findChild<wdg::DBGrid*>(QStringLiteral("DBGrid3"));
    ASSERT_NE(supplierGrid, nullptr);
    QStringList headers;
    for (int c = 0; c < supplierGrid->model()->columnCount(); ++c)
        headers << supplierGrid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers.join(QLatin1Char('|')).toStdString(),
              "Numar factura|Data factura|Valoare factura|Valoare alocata|Echivalent valuta|Termen de plata|Data alocare");
    QStringList shown;
    for (int r = 0; r < supplierGrid->model()->rowCount(); ++r)
        shown << supplierGrid->model()->index(r, 0).data().toString();
    EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(), "SF-1|SF-2");

    ASSERT_TRUE(Click(f, "chkConfirmat"));
    ASSERT_TRUE(Click(f, "chkAlocat"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(supplier)).toInt(), 1)
        << errors.join(QLatin1Char('|')).toStdString();
    // Two documents of one number, value and state; the allocation currency
    // stored; each line with its equivalent.
    EXPECT_EQ(rows(QStringLiteral("select Sens, IdPartener, Numar, cast(ValDocument as double precision), IsConfirmat, IsAlocat, "
                                  "case when IdValutaAlocare = IdValuta then 1 else 0 end from _DocumentFinanciar "
                                  "where IdDocumentFinanciar in (%1, %2) order by Sens")
                       .arg(client)
                       .arg(supplier)),
              (QStringList{QStringLiteral("I|%1|CMP-1|130|1|1|1").arg(Client), QStringLiteral("O|%1|CMP-1|130|1|1|1").arg(Supplier)}));
    EXPECT_EQ(number(QStringLiteral("select count(*) from _DocIncasareXFactOut where IdDocumentFinanciar = %1 "
                                    "and EchivalentValuta = Valoare").arg(client)),
              3);
    for (const auto& [invoices, lines] : {std::pair{ClientInvoices(), clientLines},
                                          std::pair{SupplierInvoices(), supplierLines}})
        for (const SettlementInvoice& i : invoices)
            EXPECT_NEAR(rest(i.id), i.due - lines.value(i.id), 0.00005) << i.number;
    EXPECT_NEAR(rest(9529), 40, 0.00005);
    double clientSum = 0, supplierSum = 0;
    for (double v : clientLines)
        clientSum += v;
    for (double v : supplierLines)
        supplierSum += v;
    EXPECT_NEAR(partnerBalance(Client, "C"), rawBalance(Client, 'I'), 0.00005);
    EXPECT_NEAR(partnerBalance(Client, "C"), 230 - clientSum, 0.00005);
    EXPECT_NEAR(partnerBalance(Supplier, "F"), rawBalance(Supplier, 'O'), 0.00005);
    EXPECT_NEAR(partnerBalance(Supplier, "F"), 220 - supplierSum, 0.00005);
    EXPECT_NEAR(notedOn(client, "411", false), 130, 0.00005);
    EXPECT_NEAR(notedOn(client, "401", true), 130, 0.00005);

    // Opened by either of its documents, it is the same compensation.
    for (int id : {client, supplier}) {
        bo->OpenDocument(1, id);
        ASSERT_EQ(bo->Master()->recordCount(), 1) << id;
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdDocumentFinanciarFurnizor"))->asInteger(), supplier);
        EXPECT_EQ(bo->DetailFurnizor()->recordCount(), 2);
    }

    // Unconfirmed, both documents are; the balances are back.
    f->UnconfirmAllowed = f->DeleteAllowed = true;
    ASSERT_TRUE(ClickAction(f, "acDeconfirmare"));
    EXPECT_EQ(scalar(QStringLiteral("select sum(IsConfirmat) from _DocumentFinanciar where IdDocumentFinanciar in (%1, %2)")
                         .arg(client)
                         .arg(supplier))
                  .toInt(),
              0)
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(notedOn(client, "411", false), 0, 0.00005);
    EXPECT_NEAR(partnerBalance(Client, "C"), 230, 0.00005);
    EXPECT_NEAR(partnerBalance(Supplier, "F"), 220, 0.00005);
    // Deleted, both go with their lines, and every invoice is owed whole.
    ASSERT_TRUE(ClickAction(f, "acStergere"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciar where IdDocumentFinanciar in (%1, %2)").arg(client).arg(supplier))
                  .toInt(),
              0)
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _CompensareFacturiBarter where IdDocumentFinanciarClient = %1").arg(client)).toInt(),
              0);
    for (const auto& invoices : {ClientInvoices(), SupplierInvoices()})
        for (const SettlementInvoice& i : invoices)
            EXPECT_NEAR(rest(i.id), i.due, 0.00005) << i.number;
}

PV_INSTANTIATE_DB_TEST(CompensationTest);

} // namespace
