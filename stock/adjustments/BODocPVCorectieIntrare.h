#pragma once
// The plus correction report: quantities found in excess brought into the
// head's stock location at a cost the user types. An incoming document:
// lines are typed (a product chosen from the products that may be bought,
// quantity, cost, batch, date), not picked from stock. Its codes are its
// row of the family table.
//
// The report keeps the date the user gave it, and a line whose product is
// changed takes the new product's VAT rate.

#include "framework/documents/BODocIn.h"

namespace pv {

class TFBODocPVCorectieIntrare : public TFBODocIn {
    Q_OBJECT

public:
    explicit TFBODocPVCorectieIntrare(QObject* owner = nullptr);

    ds::DataSet* ProdusIntrare() const;

    int DefaultIdGestiune() override;
    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;
    void Unconfirm() override;
    // Puts the product list's current row on the current line (with its
    // VAT rate).
    void TakeProduct();

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdPlus();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnModifyDetail();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void MasterIdGestiuneValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantDocValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPretDocValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPretDocChangePlus(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;

private:
    Money m_total;
    bool m_pricing = false;
};

} // namespace pv
