#pragma once
// The settlements' tests: a client and a supplier with confirmed invoices
// written as the invoice screens leave them, the payment screens opened
// from their main-window actions, and the sums the tests check computed
// from the raw rows.

#include <functional>

#include "tests/support/StockDocumentFixture.h"

namespace pv {
class TFFDocFinanciar;
class TFFIntroducere;
class TFBODocFinanciarAlocare;
} // namespace pv

namespace pv::test {

struct SettlementInvoice {
    int id;
    const char* number;
    int dayOffset; // days before today
    double due;
};

class SettlementFixture : public StockDocumentFixture {
protected:
    static constexpr int Client = 9501, ClientPoint = 9501, Supplier = 9502, SupplierPoint = 9502;
    static const QList<SettlementInvoice>& ClientInvoices();
    static const QList<SettlementInvoice>& SupplierInvoices();

    void SetUp() override;
    void TearDown() override;

    void writeInvoice(const SettlementInvoice& i, int type, int partner, int point, const QString& ownTable);
    TFFDocFinanciar* openForm(const char* action);
    static TFBODocFinanciarAlocare* boOf(TFFDocFinanciar* f);
    // "Adauga" on the list, the partner picked, the value and number typed.
    void newDocument(TFFDocFinanciar* f, const QString& partner, const QString& value, const QString& number);
    // "Adauga" on the lines opens "Facturi"; `work` acts on its controls.
    void inDialog(TFFDocFinanciar* f, const std::function<void(TFFIntroducere&)>& work);
    static void find(TFFIntroducere& d, const char* number);
    // A bank collection (or payment) made on its screen, allocated through
    // the dialog (`number` of each invoice -> amount typed, "" the whole
    // invoice), confirmed and allocated: its id.
    int confirmedBankDocument(const char* action, const QString& partner, const QString& value, const QString& number,
                              const QList<QPair<const char*, QString>>& allocations);

    static double num(const QVariant& v);
    double number(const QString& sql);
    static bool recordError(QDialog& d, QStringList& errors);

    // The raw figures: an invoice's rest against its amount due minus every
    // allocation row of documents not cancelled; the partner balance
    // against its confirmed invoices minus its confirmed, not cancelled
    // documents; what the notes of a document put on an account.
    void expectRestsFollowRawRows(const QList<SettlementInvoice>& invoices, const char* table);
    double partnerBalance(int partner, const char* tip);
    double rawBalance(int partner, char sens);
    double notedOn(int document, const char* account, bool debit);
    QMap<int, double> allocations(const char* table, int document);

    QStringList errors;
    ModalRunner m_previousRunner;
};

} // namespace pv::test
