#pragma once
// The screen of the supplier invoice family: the invoice head (supplier,
// work point, number and series, discounts, payment term and due date,
// totals, reception number and accounting date), the lines with their
// prices, VAT code and stock location, and the commands the invoice offers
// ("Creeaza factura similara"; the comma-separated import for the kinds
// that take it). Each kind is a resource of this class.

#include <functional>

#include "framework/documents/forms/FDoc.h"

class QAction;

namespace pv {

class TFFAlocariInvestitii;
class TFFFacturaIntrareLeasing;
class TFFFacturaAlocarePerioada;

class TFFFacturaIntrareAlte : public TFFDocIn {
    Q_OBJECT
public:
    explicit TFFFacturaIntrareAlte(QObject* owner = nullptr);

    QAction* acCloneazaFactura() const { return m_acClone; }
    void FormCreate() override;
    void ActionList1Update() override;
    bool SupportsCSVImport() override;
    // Asks, then copies the current invoice to the chosen date.
    Q_INVOKABLE void acCloneazaFacturaExecute();
    // The line menu's sources and templates.
    QAction* acAlegeMacheta() const { return m_acApplyTemplate; }
    QAction* acCreeazaMacheta() const { return m_acCreateTemplate; }
    QAction* acAlegeFacturaNesosita() const { return m_acNotReceived; }
    QAction* acStergeNesosit() const { return m_acClearSource; }
    QAction* acListaAvize() const { return m_acDeliveryNotes; }
    // The supplier's advances, the invoice's payment documents, the
    // supplier's contracts and the reception differences.
    QAction* acAloca() const { return m_acAloca; }
    QAction* acAlocari() const { return m_acAlocari; }
    QAction* acContracte() const { return m_acContracte; }
    QAction* acTiparireDiferente() const { return m_acDiferente; }
    // "..." beside the supplier box, and a character typed into the box: the
    // suppliers' list, filtered by what was typed (the picker is kept).
    QAction* acAlegeFurnizor() const { return m_acSupplier; }
    void ChooseSupplier(const QString& typed);
    // The period allocation of the current line (the dialog is kept).
    QAction* acAlocarePePerioada() const { return m_acPeriod; }
    TFFFacturaAlocarePerioada* PeriodDialog() const { return m_periodDialog; }
    // A foreign invoice's customs declaration.
    QAction* acAlegeDVI() const { return m_acDVI; }
    // A line of one of the supplier's open leasing rates.
    QAction* acRataLeasing() const { return m_acLeasingRate; }
    // "Scadenta leasing": the rates the current line bills (the dialog is kept).
    QAction* acScadentaLeasing() const { return m_acSchedule; }
    TFFFacturaIntrareLeasing* LeasingDialog() const { return m_leasingDialog; }
    // The investments the lines are charged to (the dialog is kept).
    QAction* acInvestitii() const { return m_acInvestments; }
    TFFAlocariInvestitii* InvestmentsDialog() const { return m_investmentsDialog; }

private:
    QAction* addMenuAction(const QString& name, const QString& caption, const std::function<void()>& run);
    QAction* m_acClone = nullptr;
    QAction* m_acSupplier = nullptr;
    class TFFLookupForm* m_supplierPicker = nullptr;
    bool SupplierBoxOpen();
    QAction* m_acApplyTemplate = nullptr;
    QAction* m_acCreateTemplate = nullptr;
    QAction* m_acNotReceived = nullptr;
    QAction* m_acClearSource = nullptr;
    QAction* m_acDeliveryNotes = nullptr;
    QAction* m_acAloca = nullptr;
    QAction* m_acAlocari = nullptr;
    QAction* m_acContracte = nullptr;
    QAction* m_acDiferente = nullptr;
    QAction* m_acDVI = nullptr;
    QAction* m_acLeasingRate = nullptr;
    QAction* m_acPeriod = nullptr;
    QAction* m_acInvestments = nullptr;
    QAction* m_acSchedule = nullptr;
    TFFFacturaIntrareLeasing* m_leasingDialog = nullptr;
    void ShowLeasingSchedule();
    TFFAlocariInvestitii* m_investmentsDialog = nullptr;
    void ShowInvestmentAllocations();
    TFFFacturaAlocarePerioada* m_periodDialog = nullptr;
    void ShowPeriodAllocation();
};

} // namespace pv
