#pragma once
// The bonus lists: for a period, the bonuses the server computes
// (_spCalculeazaBonus) from the bonus definitions, one line per invoice
// line (or collection) and person. A list is computed, saved, confirmed
// ("Confirmat" needs the confirming right), unconfirmed and deleted.
//
// - A recalculation replaces the lines in memory only: they are stored by
//   "Salveaza", so cancelling (or a calculation that fails) keeps the list
//   stored as it was.
// - Undoing or deleting a confirmed list needs the confirming right too.
// - Deleting removes the lines before the head, in one transaction.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOAcordareBonus : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // The rights level that confirms a list (and undoes or deletes one).
    static constexpr int ConfirmingRight = 2;

    void CalculateBonuses();
    void Unconfirm();
    void DeleteList();
    bool IsEditable() override;

    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    // A line's percent is typed while the list is editable; lines are
    // neither added nor deleted by hand.
    Q_INVOKABLE bool BOManager_MD_OnCanModifyDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetail() { return false; }
    Q_INVOKABLE bool BOManager_MD_OnCanDeleteDetail() { return false; }
    Q_INVOKABLE void DetailProcentChange(pv::ds::Field* Sender);

private:
    bool m_filling = false;
};

} // namespace pv
