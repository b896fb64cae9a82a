#pragma once
// The product composition report: component products picked from stock
// (the 'S' lines, reserved as they are added) make one destination product
// (the 'D' line, DetailD) in the head's location. Its confirmation takes the
// components out (_DoTranDocD) and brings the product in at what they cost
// (_DoStocTranInD); nothing else runs.

#include "stock/adjustments/BODocPV.h"

namespace pv {

class TFBODocPVCompunere : public TFBODocPV {
    Q_OBJECT

public:
    explicit TFBODocPVCompunere(QObject* owner = nullptr);

    TQivClientDataSet* DetailD() const;
    ds::DataSet* ListaProduse() const;

    void FillLineFromStock(double Quantity) override;
    // "Produs destinatie": the destination product from the product list
    // (the line made when there is none, its id kept when there is).
    void ChooseDestinationProduct();
    // Puts the chosen product (the current row of ListaProduse) on the
    // destination line.
    void SetDestinationProduct();

    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetail();
    Q_INVOKABLE void MasterIdGestiuneChange(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    void OpenKindLists() override;
    void PrepareSave() override;

private:
    void EditDestination();
};

// The materials note to another own location: the company itself is the
// partner and the destination work point is required.
class TFBODocAvizIesire : public TFBODocPV {
    Q_OBJECT

public:
    explicit TFBODocAvizIesire(QObject* owner = nullptr);

    Q_INVOKABLE void BOManager_M_OnCheckMasterAviz();

protected:
    void NewHeadDefaults() override;
    void OpenKindLists() override;
};

} // namespace pv
