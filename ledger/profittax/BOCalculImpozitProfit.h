#pragma once
// "Calcul impozit profit": a period's profit-tax computation in four steps.
// Step 1 takes over the period's final trial balance and evaluates the
// accounting result (group 0); steps 2 to 4 evaluate the deduction limits
// of social-protection expenses, protocol expenses and sponsorship (groups
// 1 to 3). The arithmetic is the database's (_C_CalculImpozit_Parse); a
// group is evaluated only while the saved Step is below its step, so going
// back and forward evaluates nothing twice. "Recalcul pas" lowers the saved
// Step to the page before and evaluates the page again, so the later pages
// are evaluated again as they are entered. A value the user types is kept
// (IsManual) by every later evaluation.

#include "framework/data/BOMasterDetailWizard.h"

namespace pv {

class TQivClientDataSet;

class TFBOCalculImpozitProfit : public TFBOMasterDetailWizard {
    Q_OBJECT

public:
    using TFBOMasterDetailWizard::TFBOMasterDetailWizard;

    static constexpr int StepCount = 4;

    TQivClientDataSet* Balanta() const;
    // True after a failed evaluation (the message was shown).
    bool Failed() const { return m_failed; }
    int SavedStep();

    void InitStep(int Step) override;
    void ComputeStep(int Step) override;
    void EnterStep(int Step) override;
    void ShowStep(int Step) override;
    // "Recalcul pas": the page's group evaluated again (its trial balance
    // too on the first page).
    void RecalculStep(int Step);
    // Reads the trial balance again (always when forced, else when it
    // follows another computation).
    void LoadBalanta(bool force);

    bool CanInsertDetail() override;
    bool CanModifyDetail() override;
    bool CanDeleteDetail() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetail();
    Q_INVOKABLE void LinesBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void BOManagerInitializeDictionary();
    // The template is chosen before the first step: the values of a
    // computed step belong to its template's lines.
    Q_INVOKABLE void MasterIdTemplateValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdTemplateChange(pv::ds::Field* Sender);

private:
    bool m_failed = false;
    int m_shownStep = 1;
    void saveMaster();
    void filterLines(int Step);
    void setStep(int Step);
};

} // namespace pv
