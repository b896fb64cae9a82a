#pragma once
// "Evidenta tichete masa": one meal-voucher document per salary month
// (_HR_TichetMaster) with one line per employee (_HR_TichetPeLuna). The
// lines come from _HR_GetPersTichete; the user adjusts the travel days and
// the deducted vouchers, sets the nominal value and finalises the month's
// voucher stage. An open document holds the month's stage lock.

#include <QVariant>

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOTicheteMaster : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;
    ~TFBOTicheteMaster() override;

    // The stage's lock comment.
    static QString StageComment() { return QStringLiteral("Evidenta Tichete"); }

    // The meal voucher's value of a salary month: the parameter VAL_TM on
    // the month's last day for its firm; null when none is set.
    QVariant ValoareTichet(int IdLunaSalariu);

    // Lines of employees missing from the document / every line rebuilt.
    void AddMissingEmployees();
    void RegenerateAll();
    // The document and its lines removed, after the question.
    void DeleteDocument();

    void LockDocument() override;
    void UnlockDocument() override;
    void GoToDetail() override;
    void GoToMaster() override;
    void BeforeUpdates() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void MasterBeforePostHost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterIdLunaSalariuChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailDiurneChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailTicheteScazuteValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailTicheteScazuteChange(pv::ds::Field* Sender);

protected:
    // The month's stage lock through _LockHR (the lock of the salary-month
    // stages); a refusal raises the holder's text.
    virtual void LockMonthStage(int IdLunaSalariu);
    virtual void UnlockMonthStage(int IdLunaSalariu) noexcept;

private:
    void Generate(bool onlyMissing);
    void ReReadLines();
    int m_lockedMonth = 0;
};

} // namespace pv
