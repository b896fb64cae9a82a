#pragma once
// "Compensare facturi": the compensations (list), the page of one (date,
// number, partner, currency, rate, comment, the signed total,
// "Anulat" / "Confirmat") and its invoice lines, added through the chooser
// "Adaugare documente " and removed with "Sterge"; both save at once.

#include "framework/forms/FMasterDetail.h"

namespace pv {

namespace wdg {
class DBCheckBox;
}
class TFBOCompensare;
class TFFCompensareAdd;

class TFFCompensare : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFCompensare(QObject* owner = nullptr);

    TFBOCompensare* Compensare() const;
    TFFCompensareAdd* Chooser();

    wdg::DataSource* dsDeAlocat = nullptr;
    // The head's state boxes (nullptr before FormCreate builds the head).
    wdg::DBCheckBox* chkConfirmat = nullptr;
    wdg::DBCheckBox* chkAnulat = nullptr;

    void FormCreate() override;
    // The head's state boxes, found once the head is built.
    void HeadBuilt() override;
    void AddDetail() override;
    // Shows the page, then the state boxes and the page's editability for
    // the row shown.
    void ShowDetailView() override;
    // Nothing: the page's editability follows the compensation's state,
    // set with the state boxes.
    void SetDetailEditable() override;
    void UpdateStateControls();

private:
    TFFCompensareAdd* m_chooser = nullptr;
};

} // namespace pv
