#pragma once
// The screen of the common financial document: the payment and collection
// screen with the document's kind, way of payment and transaction, and the
// parts of the head the way of payment calls for ("Banca", "Casa",
// "Decont", "Alte", "BO/CEC"), told by its business object whenever the
// kind or the way of payment changes.

#include "payments/documents/FDocFinanciar.h"

class QAction;

namespace pv {

namespace wdg {
class DBGrid;
}

class TFBODocFinanciarCommon;
class TFFFacturaAlocarePerioada;

class TFFDocFinanciarCommon : public TFFDocFinanciar {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocFinanciarCommon(QObject* owner = nullptr);

    TFBODocFinanciarCommon* BOCommon() const;
    // The article lines' grid ("Articole") of the kinds that pay or collect
    // for articles; the allocations' grid of the invoice kinds.
    wdg::DBGrid* grdArticole() const { return m_grdArticole; }

    // The head's parts of a way of payment's code; another code changes
    // nothing.
    void ShowModalityPage(const QString& code);
    // The invoice allocations of "PF" and "IF": the value is typed.
    void ShowDocumentTypePage(const QString& code);

    // "Vezi produs": the product card of the current article line; shown
    // with the article lines.
    QAction* acVeziProdus() const { return m_acVeziProdus; }
    Q_INVOKABLE void acVeziProdusExecute();
    // "..." beside "Cont avans": the account tree (the business object's
    // ChooseAdvanceAccount).
    Q_INVOKABLE void acContAvansExecute();
    // "Alocare cheltuiala pe perioada": the current article line's months
    // in "Alocare factura pe perioada" (read-only on a confirmed document);
    // shown with the article lines.
    QAction* acAlocareChelt() const { return m_acAlocareChelt; }
    Q_INVOKABLE void acAlocareCheltExecute();
    TFFFacturaAlocarePerioada* PeriodDialog() const { return m_period; }

    void HeadBuilt() override;
    void ShowDetailView() override;
    void ActionList1Update() override;
    // A document opened on its own screen by its kind (OpenDocument) is
    // sized for its head.
    void OpenDocument(int IdSpatiu, int IdDocument) override;

private:
    void HookBusinessObject();
    void BuildArticleGrid();
    wdg::DBGrid* m_grdArticole = nullptr;
    QAction* m_acVeziProdus = nullptr;
    QAction* m_acContAvans = nullptr;
    QAction* m_acAlocareChelt = nullptr;
    TFFFacturaAlocarePerioada* m_period = nullptr;
    bool m_articleKind = false;
    void ShowBand(const char* name, bool shown);
};

} // namespace pv
