#pragma once
// The cost-centre change PV of a card: the card's split as it is ("Centru
// cost vechi") beside the new split the document builds, one line per cost
// centre with its percentage ("Centru cost nou"). A cost centre is on the
// new split once (the line's key is the cost centre). Confirming makes the
// new split the card's through a new history row; the procedure requires
// the split to make 100 %.

#include "assets/documents/BODocumentMF.h"

namespace pv {

class TFFAlegereCentruCost;

class TFBOMFModificareCentruCost : public TFBODocumentMF {
    Q_OBJECT

public:
    explicit TFBOMFModificareCentruCost(QObject* owner = nullptr);
    ~TFBOMFModificareCentruCost() override;

    ds::DataSet* qFisaXCentruCost() const;
    ds::DataSet* CentruCost() const;

    void ChooseAsset() override;
    void AfterAssetChosen() override;
    void SyncMasterDetail() override;
    // A new line on the chosen cost centre; the current line's cost centre.
    void ChooseNewCostCentre();
    void ChooseLineCostCentre(QChar key = QChar());
    // "Adauga restul": the current line takes what the others leave of 100.
    void FillRemainder();

    TFFAlegereCentruCost* CostCentrePicker();

    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnModifyDetail();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void DetailBeforePostCentru(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailProcentValidate(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;

private:
    bool pickCentre(const QString& current, QChar key);
    void refuseTwice(const QVariant& centre);
    bool m_bypassCheck = false;
    QPointer<TFFAlegereCentruCost> m_picker;
};

} // namespace pv
