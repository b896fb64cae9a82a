#pragma once
// "PV Investitie": work received for investments, as an incoming document
// whose lines are not stock: each line is a described item with quantity
// and unit price, charged to one investment open for costs (state code A).
// Its value (quantity x price) is exact to the fourth decimal and the
// document's value is the sum of its lines', in fixed point. Confirming it
// charges the lines to their investments (_sp_MF_DoInvestment) and posts
// it (the document framework's posting, 231 = 404 on the demo company).

#include <QPointer>

#include "assets/documents/BODocInMF.h"

namespace pv {

class TFFLookupForm;

class TFBOPVInvestitie : public TFBODocInMF {
    Q_OBJECT

public:
    explicit TFBOPVInvestitie(QObject* owner = nullptr);

    ds::DataSet* Investitii() const;
    TFFLookupForm* InvestmentPicker();

    void RecalculateDetailRow() override;
    void RefreshData() override;

    Q_INVOKABLE void BOManager_MD_OnAddDetailInv();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdInv();
    Q_INVOKABLE void BOManager_M_OnCheckMasterInv();
    Q_INVOKABLE void DetailCantDocChangeInv(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPretDocChangeInv(pv::ds::Field* Sender);

private:
    void lineValue();
    QPointer<TFFLookupForm> m_picker;
};

} // namespace pv
