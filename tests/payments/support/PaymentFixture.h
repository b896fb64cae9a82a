#pragma once
// What the payment tests share: partners and confirmed invoices written as
// the partner and invoice screens leave them, the payment screens opened
// from their main-window actions, a document's head typed, the allocation
// dialog worked through its controls, the program's error window read, and
// the raw figures (rests, allocation rows) the tests check against.

#include <functional>
#include <optional>

#include <QDialog>

#include "framework/data/MessageHook.h"
#include "shell/MainForm.h"
#include "tests/support/StockDocumentFixture.h"

namespace pv {
class TFFDocFinanciar;
class TFFIntroducere;
class TFBODocFinanciarAlocare;
class TFFFacturaAlocarePerioada;
} // namespace pv

class QAction;

namespace pv::test {

struct PaymentInvoice {
    int id;
    const char* number;
    int dayOffset; // days before today
    double due;
};

// A confirmed invoice as the invoice screens leave it: head, invoice row
// with its amount due and rest, its own row (`ownTable`), its location row.
struct RawInvoice {
    int id;
    QString number;
    QDateTime day;
    double due;
    int type; // the transaction type: -1005 a client invoice, 819 a supplier's
    int partner;
    QString ownTable;
    int docXDoc;                // the location row's id
    int point = 0;              // the work point; 0 leaves it empty
    std::optional<double> vat;  // the invoice's VAT, where the test needs it
};

class PaymentFixture : public StockDocumentFixture {
protected:
    // The payment classes and resources, the test's rows, the program
    // started; then the program's error window keeps its text in `errors`
    // and every window is rejected.
    void SetUp() override;
    void TearDown() override;
    // The test's own rows, written before the program starts.
    virtual void writeRows() {}
    // Each window the program shows, before it is rejected.
    virtual void noteWindow(QDialog*) {}
    // A client and a supplier firm (fiscal code "RO" and the id).
    void writePartners(int client, const QString& clientName, int supplier, const QString& supplierName);
    void writeWorkPoint(int id, int firm, const QString& name);
    void writeInvoice(const RawInvoice& i);
    // `i` dated its offset before today, its location row `docXDocBase` + id.
    void writeInvoice(const PaymentInvoice& i, int type, int partner, int point, const QString& ownTable, int docXDocBase);

    // The screen of a main-window action, shown.
    template <class F = TFFDocFinanciar>
    F* openForm(const char* action)
    {
        auto* f = openScreen<F>(QString::fromLatin1(action));
        if (f) {
            mainForm().show();
            f->show();
        }
        return f;
    }
    static TFBODocFinanciarAlocare* boOf(TFFDocFinanciar* f);
    // "Adauga" on the list, the partner picked (an empty one is left as the
    // screen puts it), the value and number typed.
    void newDocument(TFFDocFinanciar* f, const QString& partner, const QString& value, const QString& number);
    // The document `id` entered from the screen's list as a user does: back
    // on the list, "Reciteste", its row clicked, "Vezi Detalii". False when
    // the list does not show it.
    static bool enterFromList(TFFDocFinanciar* f, int id);
    // `open` shows the window D; `work` acts on its controls (the error
    // windows shown meanwhile are recorded).
    template <class D>
    void inWindow(const std::function<void()>& open, const std::function<void(D&)>& work)
    {
        bool shown = false;
        ScopedModalHook hook([&](QDialog& d) {
            if (recordError(d, errors))
                return int(QDialog::Accepted);
            auto* window = qobject_cast<D*>(&d);
            if (!window)
                return int(QDialog::Rejected);
            shown = true;
            work(*window);
            return int(QDialog::Accepted);
        });
        open();
        EXPECT_TRUE(shown) << D::staticMetaObject.className() << " opened " << errorText();
    }
    // `open` shows "Facturi"; `work` acts on its controls.
    void inAllocationDialog(const std::function<void()>& open, const std::function<void(TFFIntroducere&)>& work);
    // "Adauga" on the lines opens "Facturi".
    void inDialog(TFFDocFinanciar* f, const std::function<void(TFFIntroducere&)>& work);
    // The button of `action` on `form` opens "Alocare factura pe perioada":
    // `months` and `start` typed, "Aloca pe " clicked, `work` done on the dialog (the error
    // windows shown meanwhile are recorded).
    void inPeriodDialog(QWidget* form, const char* action, int months, const QDate& start,
                        const std::function<void(TFFFacturaAlocarePerioada&)>& work);
    // The invoice found by typing its number in "Cautare numar".
    static void find(TFFIntroducere& d, const char* number);

    // A figure read back (money columns come as Money).
    static double num(const QVariant& v);
    double number(const QString& sql);
    // The error window's text of an operation that failed.
    static bool recordError(QDialog& d, QStringList& errors);
    std::string errorText() const;

    double invoiceRest(int invoice);
    // The stored rest of each invoice against its amount due minus every
    // raw allocation row of documents not cancelled.
    void expectRestsFollowRawRows(const QList<PaymentInvoice>& invoices, const char* table);
    // invoice -> allocated, from the raw allocation rows of the document.
    QMap<int, double> allocations(const char* table, int document);

    QStringList errors;
    ModalRunner m_previousRunner;
};

} // namespace pv::test
