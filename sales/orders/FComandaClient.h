#pragma once
// The client order's screen ("Comanda Client"): the document form of
// outgoing documents whose lines come from the order's own stock dialog
// (TFFComandaClientStock) instead of the picker, with the order's actions:
// client detail, client sheet, overdue invoices, the order's invoices, the
// client's type, the sales offers and the invoice made from the order.
// "Confirmare picking list" opens it in confirmation mode. The own-units
// order's screen (TFFComandaClientAviz) is its kind.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFBOComandaClient;
class TFFComandaClientStock;
class TFFComandaClientOferte;
class TFFFacturiComanda;
class TFFShowFacturiScadente;

class TFFComandaClient : public TFFDocOut {
    Q_OBJECT

public:
    explicit TFFComandaClient(QObject* owner = nullptr);

    TFBOComandaClient* Order() const;
    TFFComandaClientStock* StockDialog();
    TFFComandaClientOferte* OffersDialog();

    TFFFacturiComanda* OrderInvoicesDialog();
    TFFShowFacturiScadente* OverdueInvoicesDialog();

    // Shows the picking-list date and "Confirmat", and no new orders.
    Q_INVOKABLE void SetConfirmationMode(bool On = true);

    void FormCreate() override;
    bool CanAddMaster() override;
    // "Anulat", "Confirmat" and "Confirmat (picking list)" follow the
    // order: enabled while it is neither confirmed nor cancelled,
    // confirming only with the confirming right.
    void ShowDetailView() override;
    void AddDetail() override;
    void ModifyDetail() override;
    // A line is changed through the stock dialog ("Modifica comanda"): the
    // lines' "Modifica", which the outgoing screens hide, is shown.
    void ApplyRights() override;
    void ShowStockDialog(bool Modify, double Requested = 0, double Confirmed = 0);

    Q_INVOKABLE void acDetaliuClientExecute();
    Q_INVOKABLE void acFisaClientExecute();
    Q_INVOKABLE void acFacturiScadenteClientExecute();
    Q_INVOKABLE void acFacturidincomandaExecute();
    Q_INVOKABLE void acTipClientExecute();
    Q_INVOKABLE void acOferteExecute();
    // "Genereaza factura din comanda": the question, a date, the invoice.
    Q_INVOKABLE void acGenereazaFacturaExecute();
    // "Stoc depozite" (own units): the stock of every own warehouse.
    Q_INVOKABLE void acStocDepozitExecute();

private:
    QAction* addAction(const char* name, const QString& caption, void (TFFComandaClient::*run)());
    TFFComandaClientStock* m_stock = nullptr;
    TFFComandaClientOferte* m_offers = nullptr;
    TFFFacturiComanda* m_orderInvoices = nullptr;
    TFFShowFacturiScadente* m_overdue = nullptr;
    bool m_confirmationMode = false;
};

} // namespace pv
