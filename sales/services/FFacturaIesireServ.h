#pragma once
// The client service invoice's screen ("Factura client servicii"): the
// list with its multi-row actions (similar invoices at a date and rate,
// printing on one printer, PDF export, PDF for e-mail), and the document
// with the client and its picker, the delegate, the series (when series
// are in use), the totals, the collections entered on the invoice and the
// service lines (their VAT editable when FACTOUT-TVAEditabilLinie is 1).
// ShowGeneratedInvoices shows a day's unconfirmed contract invoices.

#include "sales/invoices/FClientInvoice.h"

namespace pv {

class TFBODocServClient;
class TFFLookupForm;

class TFFFacturaIesireServ : public TFFClientInvoice {
    Q_OBJECT
public:
    explicit TFFFacturaIesireServ(QObject* owner = nullptr);

    void FormCreate() override;
    void ActionList1Update() override;
    bool SupportsCSVImport() override { return true; }

    TFBODocServClient* Invoice() const;
    QAction* action(const char* name) const;

    void ShowGeneratedInvoices(const QDate& Date);
    void OfferSourcesOfChosenClient() override;

    Q_INVOKABLE void acCloneazaMultipluExecute();
    Q_INVOKABLE void acTiparireMultiplaExecute();
    Q_INVOKABLE void acExportPDFExecute();
    Q_INVOKABLE void acTrimitePDFemailExecute();

private:
    QAction* makeAction(const QString& caption, const char* name, std::function<void()> run);
    bool m_restricted = false;
};

} // namespace pv
