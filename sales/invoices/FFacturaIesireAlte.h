#pragma once
// The screen of the client invoice family: the outgoing document's screen
// with the invoice head (client with its picker, work point, discount,
// term, rate, delegate, totals, source document) and the lines with their
// VAT code (its resource, FFacturaIesireAlte.xml). Every kind's screen is a
// kind of it.
//
// The list's menu holds "Creeaza factura similara", "Export PDF", "Trimite
// PDF email" and "Tipareste facturi", acting on the invoices selected in
// the list (the current one when none is); the document's "Actiuni" hold
// "Alocare pe perioada", the templates ("Alege macheta", "Creeaza macheta")
// and "Generare comanda din factura" (invoices) or "Genereaza factura" (the
// kinds that generate invoices: a proforma, an invoice-like order, whose
// invoices then open in a client invoice window).

#include "sales/invoices/FClientInvoice.h"

namespace pv {

class TFBOFacturaIesireAlte;
class TFFFacturaAlocarePerioada;
class TFFLookupForm;

class TFFFacturaIesireAlte : public TFFClientInvoice {
    Q_OBJECT
public:
    explicit TFFFacturaIesireAlte(QObject* owner = nullptr);

    void FormCreate() override;
    void ActionList1Update() override;
    // "Import CSV" writes client invoices: offered on their screen only.
    bool SupportsCSVImport() override;

    QAction* acCloneazaFactura() const { return m_acClone; }
    QAction* acExportPDF() const { return m_acExport; }
    QAction* acEmailPDF() const { return m_acEmail; }
    QAction* acTiparireMultipla() const { return m_acPrint; }
    QAction* acGenerareComanda() const { return m_acOrder; }
    QAction* acGenereazaFactura() const { return m_acGenerate; }
    QAction* acAlegeClient() const { return m_acClient; }
    QAction* acAlegeDelegat() const { return m_acDelegate; }
    QAction* acFactproforma() const { return m_acProforma; }
    QAction* acstergeproforma() const { return m_acClearProforma; }
    QAction* acAlegeMacheta() const { return m_acApplyTemplate; }
    QAction* acCreeazaMacheta() const { return m_acCreateTemplate; }
    QAction* acAlocarePerioada() const { return m_acPeriod; }
    QAction* acAlocari() const { return m_acAdvances; }
    QAction* acVeziAlocari() const { return m_acCollections; }
    QAction* acContract() const { return m_acContract; }

    Q_INVOKABLE void acCloneazaFacturaExecute();
    Q_INVOKABLE void acExportPDFExecute();
    Q_INVOKABLE void acEmailPDFExecute();
    Q_INVOKABLE void acTiparireMultiplaExecute();
    Q_INVOKABLE void acGenerareComandaExecute();
    Q_INVOKABLE void acGenereazaFacturaExecute();
    Q_INVOKABLE void acAlocarePerioadaExecute();

    // A new client invoice window (owned by Owner) showing the invoices of
    // the generated documents: those made from the proforma IdDocProforma,
    // or (IdDocProforma 0) the not cancelled client invoices of Date. The
    // window has the user's right on client invoices; CallerRights (the
    // right of the window that generated them) when no right governs it.
    static TFFFacturaIesireAlte* OpenGeneratedInvoices(QObject* Owner, int IdDocProforma, const QDate& Date, int CallerRights);
    // The period-allocation dialog of the lines (made on first use).
    TFFFacturaAlocarePerioada* PeriodDialog();

private:
    TFBOFacturaIesireAlte* Invoice() const;
    QAction* makeAction(const QString& caption, const char* name, void (TFFFacturaIesireAlte::*slot)());
    QAction* makeAction(const QString& caption, const char* name, std::function<void(TFBOFacturaIesireAlte&)> run);

    QAction* m_acClone = nullptr;
    QAction* m_acExport = nullptr;
    QAction* m_acEmail = nullptr;
    QAction* m_acPrint = nullptr;
    QAction* m_acOrder = nullptr;
    QAction* m_acGenerate = nullptr;
    QAction* m_acClient = nullptr;
    QAction* m_acDelegate = nullptr;
    QAction* m_acProforma = nullptr;
    QAction* m_acClearProforma = nullptr;
    QAction* m_acApplyTemplate = nullptr;
    QAction* m_acCreateTemplate = nullptr;
    QAction* m_acPeriod = nullptr;
    QAction* m_acAdvances = nullptr;
    QAction* m_acCollections = nullptr;
    QAction* m_acContract = nullptr;
    QAction* m_acAdvanceLine = nullptr;
    QAction* m_acReverseAdvances = nullptr;
    TFFFacturaAlocarePerioada* m_period = nullptr;
};

} // namespace pv
