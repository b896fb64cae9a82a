#pragma once
// "PV receptie mijloace fixe": fixed assets and inventory objects received
// into a store as an incoming stock document. A line is a product of the
// fixed-asset kind picked from the list (cancelling the picker leaves no
// line), its quantity, price and VAT rate; "Multiplu" makes one card per
// unit. The head names the supplier, without whom it is not confirmed.
// Confirming takes the goods into stock, makes the cards (_DoFisaReceptie,
// once per line) and posts the reception; unconfirming gives all of it back
// while no document acts on its cards.

#include <QPointer>

#include "assets/documents/BODocInMF.h"

namespace pv {

class TFFLookupForm;

class TFBODocPVReceptieMF : public TFBODocInMF {
    Q_OBJECT

public:
    explicit TFBODocPVReceptieMF(QObject* owner = nullptr);

    ds::DataSet* ProdusMF_OB() const;
    TFFLookupForm* ProductPicker();

    int DefaultIdGestiune() override;
    void RecalculateDetailRow() override;
    void BeforeSaveInTran() override;
    Q_INVOKABLE void Unconfirm() override;
    void RefreshData() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterIdRec();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdRec();
    Q_INVOKABLE void BOManager_MD_OnAddDetailRec();
    Q_INVOKABLE void BOManager_MD_OnModifyDetailRec();
    Q_INVOKABLE void BOManager_MD_OnCheckDetailRec();
    Q_INVOKABLE void DetailCantDocValidateRec(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPretDocValidateRec(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantValidateRec(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPretDocChangeRec(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdGestiuneValidateRec(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;

private:
    bool pickProduct();
    QPointer<TFFLookupForm> m_picker;
};

} // namespace pv
