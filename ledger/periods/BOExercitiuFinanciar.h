#pragma once
// Financial years and their months (TFBOExercitiuFinanciar): generating a
// year's twelve months, the state changes of a month (inactive -1, closed
// 0, open 1; the operational close apart), the month closing with its close
// actions, the IFRS state of a month and the balances of a month's
// accounts with the partner and currency rows where opening amounts are
// entered.
//
// Every state change is a save of the object: the month row is written,
// then, inside the same transaction, the procedure the change asked for
// (reopening, the closing sequence, the IFRS reopening), then
// _C_CheckSolduriInitiale. The IFRS closing runs its procedure before the
// statements. A failure rolls all of it back.
//
// The page of a year is locked on the server per year: two users may work
// on different years, not on the same one.

#include <QVariant>

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOExercitiuFinanciar : public TFBOMasterDetail {
    Q_OBJECT

public:
    explicit TFBOExercitiuFinanciar(QObject* owner = nullptr);
    ~TFBOExercitiuFinanciar() override;

    // The lock pair of a year's page: (LockSpace, IdPeriod).
    static constexpr int LockSpace = -10000;
    // The right that makes a month the first working month of the books
    // ("Seteaza prima luna"), an action of its own.
    static constexpr int FirstMonthRightTag = -2026500;

    ds::DataSet* CloseAction() const;
    ds::DataSet* Solduri() const;
    ds::DataSet* SolduriIFRS() const;
    ds::DataSet* SolduriPartener() const;
    ds::DataSet* SolduriIFRSPartener() const;
    // The account list and the partner rows last opened by ShowBalances or
    // ShowBalancesIFRS: the partner screen and its rules work on these.
    ds::DataSet* BalanceAccounts() const;
    ds::DataSet* BalancePartners() const;
    ds::DataSet* CloseNotes() const;
    ds::DataSet* PeriodDocuments() const;

    // The current month's id (0 without one).
    int CurrentAccountPeriod() const;

    // --- month state (each asks first; "No" changes nothing)
    void InactivatePeriod();
    void OpenPeriod();
    void CloseOperational();
    void OpenOperational();
    // The current month becomes the first working month of the books.
    void SetFirstMonth();
    bool CanSetFirstMonth() const;

    // --- closing
    // Refreshes the month's close actions (the dialog ticks them), asks,
    // then saves with the closing sequence.
    void RefreshCloseActions();
    void ClosePeriod();
    void ExecuteSelectedCloseActions();
    // The sequence: with Close the validation, the ticked actions in
    // ExecuteOrder (then by name), the closing and the last actions; without
    // Close the ticked actions only. Only close-action procedures run.
    void RunCloseActions(bool Close);

    // --- IFRS
    void SetFirstIFRSMonth();
    void ClosePeriodIFRS();
    void OpenPeriodIFRS();
    // The previous month's notes (when it is of the same year) then the
    // current month's; answers the rows carried over, previous month first.
    QList<QList<QVariantList>> TransferNotesToIFRS();
    void CloseProfitLossIFRS();

    // --- the month's views
    void ValidateNotes();
    void OpenPeriodDocuments();
    void OpenCloseNotes();
    // "Vezi solduri" / "Vezi solduri IFRS": refused with unsaved changes;
    // opens the account list and the partner rows of the current month in
    // the chart's variant. Opening amounts are entered in the chart's first
    // month while it is open (statutory: IsFirst and State 1; IFRS:
    // IsIFRSFirst and not IFRS-closed).
    void ShowBalances();
    void ShowBalancesIFRS();
    // Saves the partner rows at once and re-reads the account list on the
    // same account (run after each posted or deleted row).
    void SaveBalanceRows();
    // Drops the partner rows the database refused (the screen closed on
    // them): the rows show again what the database holds.
    void DiscardBalanceRows();
    // The read-only marks of the partner rows' amounts for the account
    // `Type` / `HasAnalitics` (rules of the first working month).
    void ApplyOpeningSides(int Type, int HasAnalitics);
    void ApplyCurrencySides();

    // --- button enabling of the current month
    struct Buttons {
        bool Inactivate = false, Open = false, Close = false, CloseActions = false, CloseOperational = false,
             OpenOperational = false, ValidateNotes = false, CloseIFRS = false, OpenIFRS = false;
    };
    Buttons ComputeButtons();

    // --- overrides
    bool HasChanges() override;
    void LockDocument() override;
    void UnlockDocument() override;
    void BeforeUpdatesTran() override;
    void AfterUpdatesTran() override;
    void AfterUpdates() override;

    // --- handlers
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanModifyDetail();
    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void FlagGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void FlagSetText(pv::ds::Field* Sender, const QString& Text);
    Q_INVOKABLE void YearStateGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void YearStateSetText(pv::ds::Field* Sender, const QString& Text);
    Q_INVOKABLE void MonthStateGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void RefuseRowChange(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void CloseActionBeforeEdit(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void SolduriPartenerBeforeChange(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void SolduriPartenerAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void SolduriPartenerCalcFields(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void SolduriPartenerAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void SolduriAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void SolduriPartenerIdValutaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void SolduriPartenerAfterPost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void SolduriPartenerAfterDelete(pv::ds::DataSet* DataSet);

private:
    bool ask(const QString& question);
    void showBalancesOf(bool ifrs);
    void refreshBalances(int IdAccountPeriod);
    // Whether the months' list is the current year's.
    bool monthsOfYear() const;
    void changeMonth(const char* field, const QVariant& value, bool* flag);
    void reopenMonths(int keepOn);
    void setFirstMonthOf(const QString& question, const QString& procedure);
    void reopenWithMonth(ds::DataSet* d, int IdAccountPeriod);
    void callMonthProcedure(const QString& name, int IdAccountPeriod);
    int nextPeriodState(int offset);
    int calendarIFRSClosed(int months);

    bool m_closing = false;
    bool m_opening = false;
    bool m_ifrsClosing = false;
    bool m_ifrsOpening = false;
    int m_lockedYear = 0;
    int m_balanceType = 0;
    int m_balanceAnalitics = 0;
    bool m_openingEditable = false;
    bool m_ifrsBalances = false;
};

} // namespace pv
