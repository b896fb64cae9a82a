#pragma once
// The client service invoice's screen ("Factura client servicii"): the
// list with its multi-row actions (similar invoices at a date and rate,
// printing on one printer, PDF export, PDF for e-mail), and the document
// with the client and its picker, the delegate, the series (when series
// are in use), the totals, the collections entered on the invoice and the
// service lines (their VAT editable when FACTOUT-TVAEditabilLinie is 1).
// ShowGeneratedInvoices shows a day's unconfirmed contract invoices.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFBODocServClient;
class TFFLookupForm;

class TFFFacturaIesireServ : public TFFDocOut {
    Q_OBJECT
public:
    explicit TFFFacturaIesireServ(QObject* owner = nullptr);

    void FormCreate() override;
    void ActionList1Update() override;
    bool SupportsCSVImport() override { return true; }

    TFBODocServClient* Invoice() const;
    QAction* action(const char* name) const;

    // The invoices selected in the list, in list order (none selected:
    // none; the multi-row actions then do nothing and ask nothing).
    QList<int> SelectedInvoices() const;
    void ShowGeneratedInvoices(const QDate& Date);

    Q_INVOKABLE void acCloneazaMultipluExecute();
    Q_INVOKABLE void acTiparireMultiplaExecute();
    Q_INVOKABLE void acExportPDFExecute();
    Q_INVOKABLE void acTrimitePDFemailExecute();
    Q_INVOKABLE void acAlegeClientExecute();
    // The client picker, with Typed (a character typed into the client
    // box) as its first filter text.
    void ChooseClient(const QString& Typed);
    Q_INVOKABLE void acCreeazaMachetaExecute();

private:
    QAction* makeAction(const QString& caption, const char* name, std::function<void()> run);
    void ReportFailures(const QStringList& Failures, const QString& Done);
    TFFLookupForm* m_clientPicker = nullptr;
    bool m_restricted = false;
};

} // namespace pv
