#pragma once
// "Atribute conturi": the account attributes and the page of one with its
// values; the values are editable exactly when the attribute is (not a
// system attribute, the list open, a rights level above 0).

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFFAtributeCont : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFAtributeCont(QObject* owner = nullptr);

    // The list opens with the screen (a short list of every attribute).
    void FormCreate() override;
    void SetDetailEditable() override;
    void ShowDetailView() override;
};

} // namespace pv
