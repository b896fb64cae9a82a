#pragma once
// "Introducere bonuri fiscale cash decont": the fiscal receipts an
// employee paid in cash, entered in one grid for his settlement, one row a
// receipt. Each row is a whole payment of fiscal papers ("Alte plati bon
// fiscal") with its one line and the line's extension; saving stores every
// row confirmed and allocated, posts each, and hands the ids, in grid
// order, to the new-document context, from which the settlement adds them
// as settled documents. The list only enters new receipts. A receipt's
// expense may be spread over months, and the other receipts spread like
// the current one.

#include <QList>
#include <QPointer>

#include "framework/data/BOMaster.h"
#include "platform/db/Money.h"

namespace pv {

class TFFLookupForm;
class TQivClientDataSet;

class TFBODocMultipluBonFiscal : public TFBOMaster {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocMultipluBonFiscal(QObject* owner = nullptr);

    TQivClientDataSet* DocumentXActiune() const;
    TQivClientDataSet* Articole() const;
    // The ids of the receipts the last save stored, in grid order.
    QList<int> SavedFinancialDocuments;

    // The amounts of the current receipt after `Changed` changed.
    void RecalculateReceipt(const QString& Changed);
    void CheckReceipt();
    // The months rows shown are the current receipt's.
    void ShowReceiptSpreading();
    void SpreadOverMonths(int Months, const QDate& Start);
    void CheckSpreadTotal();
    // Every other receipt spread over as many months as the current one,
    // each from its own date.
    void SpreadLikeCurrent();
    // The pickers of the current receipt's supplier (the text typed in its
    // cell goes into the first box) and article; OK puts the pick on the row.
    void PickSupplier(const QString& Typed = QString());
    void PickArticle();
    // "Creaza nou" of the supplier picker: the partner card, a new supplier
    // for a row without one (the row takes it), else the row's supplier
    // (the row takes what the card shows); the picker closes and the
    // suppliers are read again. Nothing changes when the card is left.
    void CreateSupplier();

    Q_INVOKABLE void BOManager__OnInitializeDictionaryBon();
    Q_INVOKABLE void BOManager__BeforeUpdatesBon();
    Q_INVOKABLE void BOManager__AfterUpdatesTranBon();
    Q_INVOKABLE void BOManager__AfterUpdatesBon();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdBon();
    Q_INVOKABLE void BOManager_M_OnCheckMasterBon();
    Q_INVOKABLE void MasterAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterAmountChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterCodTVAChange(pv::ds::Field* Sender);

private:
    bool m_guard = false;
    QPointer<TFFLookupForm> m_supplierPicker;
    QPointer<TFFLookupForm> m_articlePicker;
};

} // namespace pv
