#pragma once
// The employer firms of the payroll (_HR_Firme) with their salary months.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOFirmaGazda : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // Removes the current firm with its months and their stage rows, after
    // the user confirms; the list is re-read.
    void DeleteFirm();

    void GoToDetail() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void DetailNewMonth(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void FlagGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void FlagSetText(pv::ds::Field* Sender, const QString& Text);
    Q_INVOKABLE void LunaGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void LunaSetText(pv::ds::Field* Sender, const QString& Text);
};

} // namespace pv
