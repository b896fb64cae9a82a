/*
 * Writes two partners with open invoices, drives a bank document through its screen from new to
 * saved, and reads back stored balances and note lines. The rows go in through writeRows, which
 * the base class calls before the program starts, so the screens find them when they open.
 * confirmedBankDocument then returns the id that the reading methods take. partnerBalance reads
 * the figure the program keeps, while rawBalance works out the same figure from invoices and
 * documents, so a test can hold one against the other.
 */
#include "tests/payments/settlement/SettlementFixture.h"

#include <QAction>

#include "framework/data/MessageHook.h"
#include "payments/documents/BODocFinanciarAlocare.h"
#include "payments/documents/FDocFinanciar.h"
#include "payments/documents/FIntroducere.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/UserInput.h"

namespace pv::test {

const QList<SettlementInvoice>& SettlementFixture::ClientInvoices()
{
    // Each entry is id, number, days before today and amount due. The dues add up to 230, the
    // client balance the tests expect while no collection counts.
    static const QList<SettlementInvoice> list{{9511, "SC-1", 30, 100}, {9512, "SC-2", 20, 50}, {9513, "SC-3", 10, 80}};
    return list;
}

const QList<SettlementInvoice>& SettlementFixture::SupplierInvoices()
{
    static const QList<SettlementInvoice> list{{9521, "SF-1", 30, 120}, {9522, "SF-2", 20, 60}};
    return list;
}

void SettlementFixture::writeRows()
{
    // Partners come first because the work points carry their ids, and the invoices carry both.
    writePartners(Client, QStringLiteral("Client Decontari SRL"), Supplier, QStringLiteral("Furnizor Decontari SRL"));
    writeWorkPoint(ClientPoint, Client, QStringLiteral("Sediu client D"));
    writeWorkPoint(SupplierPoint, Supplier, QStringLiteral("Sediu furnizor D"));
    for (const SettlementInvoice& i : ClientInvoices())
        writeInvoice(i, -1005, Client, ClientPoint, QStringLiteral("_FacturaOut"));
    for (const SettlementInvoice& i : SupplierInvoices())
        writeInvoice(i, 819, Supplier, SupplierPoint, QStringLiteral("_FacturaIn"));
}

void SettlementFixture::noteWindow(QDialog* d) { modals << QString::fromLatin1(d->metaObject()->className()); }

void SettlementFixture::writeInvoice(const SettlementInvoice& i, int type, int partner, int point, const QString& ownTable)
{
    // The base 9500 is added to the invoice id for the location row, so 9511 gets 19011 and no two
    // invoices here share one.
    PaymentFixture::writeInvoice(i, type, partner, point, ownTable, 9500);
}

int SettlementFixture::confirmedBankDocument(const char* action, const QString& partner, const QString& value,
                                             const QString& docNumber, const QList<QPair<const char*, QString>>& allocations)
{
    // A method that returns a value cannot use ASSERT, so a screen that did not open is reported
    // by EXPECT and answered with 0, which callers can test for.
    auto* f = openForm(action);
    EXPECT_NE(f, nullptr);
    if (!f)
        return 0;
    newDocument(f, partner, value, docNumber);
    EXPECT_TRUE(Pick(f, "lcbContPropriu", QStringLiteral("RO")));
    inDialog(f, [&](TFFIntroducere& d) {
        // The order of the list matters, as each entry takes from what the earlier ones left: a
        // document of 100 with SC-3 whole and then SC-1 whole gives 80 and 20.
        for (const auto& [invoice, amount] : allocations) {
            find(d, invoice);
            if (amount.isEmpty())
                Click(&d, "btnAdaugaTot");
            else
                Type(&d, "edValoare", amount);
        }
    });
    Click(f, "chkConfirmat");
    Click(f, "chkAlocat");
    EXPECT_TRUE(ClickAction(f, "acSalveaza"));
    // Read only after the save, from the document the screen is then on.
    const int doc = boOf(f)->CurrentIdDocument();
    EXPECT_EQ(number(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)), 1)
        << errors.join(QLatin1Char('|')).toStdString();
    return doc;
}

double SettlementFixture::partnerBalance(int partner, const char* tip)
{
    return number(QStringLiteral("select Sold from _SoldPartener where IdPartener = %1 and Tip = '%2'").arg(partner).arg(QLatin1String(tip)));
}

double SettlementFixture::rawBalance(int partner, char sens)
{
    // Sens 'I' picks the client transaction types and any other value the supplier one. A reversal
    // counts with its negative value: 230 - (140 - 140) leaves 230, while one collection of 10
    // leaves 220.
    const double invoices = number(QStringLiteral("select coalesce(sum(F.ValDePlata), 0) from _Factura F inner join _Document D on "
                                                  "D.IdSpatiu = F.IdSpatiu and D.IdDocument = F.IdDocument where D.IdPartener = %1 "
                                                  "and D.IsConfirmat = 1 and D.IsAnulat = 0 and D.IdTipTran in (%2)")
                                       .arg(partner)
                                       .arg(sens == 'I' ? QStringLiteral("-1005, -120002") : QStringLiteral("819")));
    const double documents = number(QStringLiteral("select coalesce(sum(ValDocument), 0) from _DocumentFinanciar where IdPartener = %1 "
                                                   "and Sens = '%2' and IsConfirmat = 1 and IsAnulat = 0")
                                        .arg(partner)
                                        .arg(QLatin1Char(sens)));
    return invoices - documents;
}

double SettlementFixture::notedOn(int document, const char* account, bool debit)
{
    // The flag only chooses which account column is joined; the amount comes from DebitValue for
    // both sides. The pattern becomes '411%' for account 411, so accounts whose symbol starts that
    // way count too. Without note lines the sum is 0.
    return number(QStringLiteral("select coalesce(sum(L.DebitValue), 0) from _C_AccountingNoteDetail L "
                                 "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and "
                                 "N.IdAccountingNote = L.IdAccountingNote inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                                 "inner join _C_Account C on C.IdAccount = L.%1 "
                                 "where X.IdDocumentFinanciar = %2 and C.Symbol like '%3%'")
                      .arg(debit ? QStringLiteral("IdDebitAccount") : QStringLiteral("IdCreditAccount"))
                      .arg(document)
                      .arg(QLatin1String(account)));
}

} // namespace pv::test
