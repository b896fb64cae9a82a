#pragma once
// The sales promotions a client order applies: the head (type, period,
// flags), its elements, and the clients and depots it is restricted to,
// all saved together by "Salveaza". The type's code decides which element
// fields an offer uses: "DCP" a discount from a bought quantity of a
// product, "RNP" free goods of another product per package bought,
// "DRGTE" a discount or free quantity on any product. The codes are
// compared without regard to case.

#include <functional>

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TQivClientDataSet;

class TFBOSpecialOffer : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    ds::DataSet* qTipOferta() const;
    TQivClientDataSet* OfertaXTPL() const;
    TQivClientDataSet* OfertaXDepozit() const;

    // The form registers here what it does when the current offer's type
    // code becomes known (it shows the element columns of that type).
    void SetTypeCodeCallback(std::function<void(const QString&)> callback) { m_onTypeCode = std::move(callback); }
    // The code of the head's type among the active types, upper case;
    // empty when the type is not found.
    QString CurrentTypeCode() const;

    Q_INVOKABLE void BOManagerInitializeDictionary();
    // A client or depot twice in one offer is refused before anything is
    // written.
    Q_INVOKABLE void BOManager__BeforeUpdatesOffer();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnGoToDetailOffer();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetailOffer();
    Q_INVOKABLE void MasterIdTipOfertaVanzareChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantCumparataValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailProcDiscValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantRabatValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantRabatGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void DetailProdusGratuitGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void OfertaXAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void OfertaXTPLBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void OfertaXDepozitBeforePost(pv::ds::DataSet* DataSet);

private:
    void TellTypeCode(bool raiseWhenUnknown);
    void ReopenRestrictions();
    bool AllProducts() const;

    std::function<void(const QString&)> m_onTypeCode;
};

} // namespace pv
