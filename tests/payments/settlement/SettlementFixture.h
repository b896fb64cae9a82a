#pragma once
// The settlements' tests: a client and a supplier with confirmed invoices
// written as the invoice screens leave them, the payment screens opened
// from their main-window actions, and the sums the tests check computed
// from the raw rows.

#include "tests/payments/support/PaymentFixture.h"

namespace pv::test {

using SettlementInvoice = PaymentInvoice;

class SettlementFixture : public PaymentFixture {
protected:
    static constexpr int Client = 9501, ClientPoint = 9501, Supplier = 9502, SupplierPoint = 9502;
    static const QList<SettlementInvoice>& ClientInvoices();
    static const QList<SettlementInvoice>& SupplierInvoices();

    void writeRows() override;
    void noteWindow(QDialog* d) override;

    void writeInvoice(const SettlementInvoice& i, int type, int partner, int point, const QString& ownTable);
    // A bank collection (or payment) made on its screen, allocated through
    // the dialog (`number` of each invoice -> amount typed, "" the whole
    // invoice), confirmed and allocated: its id.
    int confirmedBankDocument(const char* action, const QString& partner, const QString& value, const QString& number,
                              const QList<QPair<const char*, QString>>& allocations);

    // The raw figures: the partner balance against its confirmed invoices
    // minus its confirmed, not cancelled documents; what the notes of a
    // document put on an account.
    double partnerBalance(int partner, const char* tip);
    double rawBalance(int partner, char sens);
    double notedOn(int document, const char* account, bool debit);
};

} // namespace pv::test
