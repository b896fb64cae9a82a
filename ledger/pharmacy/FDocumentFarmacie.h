#pragma once
// "Incasari Farmacii" (TFFDocumentFarmacie): the list of pharmacy
// collection documents and one document with its lines; "Genereaza NC",
// "Vezi" and "Sterge NC" on the current line, "Sterge Document" for a
// cancelled document. A finalised document's page is read-only, its state
// box included.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFBODocumentFarmacie;

class TFFDocumentFarmacie : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFDocumentFarmacie(QObject* owner = nullptr);
    TFBODocumentFarmacie* Farmacie() const;

    void ShowDetailView() override;
    void SetDetailEditable() override {}
    void ActionList1Update() override;

    void Button1Click();
    void Button2Click();
    void spbVeziClick();
    void spbStergeNCClick();
};

} // namespace pv
