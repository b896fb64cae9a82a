#pragma once
// The card of a fixed asset: the card row and its current history row
// saved together, the documents that touched it, its posting accounts, its
// cost-centre split and its two depreciation schedules, all applied in the
// card's one save. A card is made from a received line of a fixed-asset
// product ("Adauga MF"); later changes of state, value or place come
// through the fixed-asset documents, each writing a new history row.
//
// A card is locked on the server while a user has it open (the lock of its
// kind, CardLockType): a second session is refused with the holder's name,
// and a save of a card whose lock another session holds is refused too, so
// two users never overwrite each other's card.
//
// The inventory-object card (BOFisaOB.h) is this object with the
// inventory-object flag and the differences it overrides.

#include <QPointer>

#include "assets/cards/DepreciationSchedule.h"
#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFFAlegereCentruCost;
class TFFAlegereClasa;
class TFFAlegereCont;
class TFFAmortizare;
class TFFInputAmortizare;
class TFFLookupForm;
class TFFNotaCentruCostFisa;

class TFBOFisaMF : public TFBOMasterDetail {
    Q_OBJECT

public:
    explicit TFBOFisaMF(QObject* owner = nullptr);
    ~TFBOFisaMF() override;

    // --- datasets
    ds::DataSet* MF_Contare() const;
    ds::DataSet* FisaXCentruCost() const;
    ds::DataSet* Amortizare() const;
    ds::DataSet* AmortizareDetail() const;
    ds::DataSet* AmortizareReala() const;
    ds::DataSet* qTipAmortizare() const;
    ds::DataSet* GrupaMF() const;
    ds::DataSet* ClasaMF() const;
    ds::DataSet* qTipCentruCost() const;
    ds::DataSet* CentruCost() const;
    ds::DataSet* CentruCostLK() const;
    ds::DataSet* ProdusMF() const;
    ds::DataSet* Fake() const;

    // The kind the list shows and new cards get (0 fixed assets, 1
    // inventory objects).
    void SetIsObiectInventar(int kind);
    int IsObiectInventar() const { return m_isObiectInventar; }
    // Whether the card has a real schedule (fixed assets only).
    virtual bool HasRealSchedule() const { return true; }

    // --- the card's operations
    // The class picker over the classes of the card's group; the card takes
    // the chosen class. `startKey` begins the code search.
    void ChooseClass(QChar startKey = QChar());
    // The account picker for a column of the posting accounts.
    void ChooseAccount(const QString& column);
    // The card's own first (1) or second (2) cost centre.
    void ChooseCardCostCentre(int which);
    // "Adauga MF": the received lines that may still become cards; the
    // chosen one (with the typed quantity) fills the card.
    void ChooseReceptionLine();
    void TakeReceptionLine();
    void ShowSchedule();
    void ShowRealSchedule();
    // The split dialog; read-only when asked and the card is in use.
    void ShowCostCentreSplit(bool ReadOnly);
    // The card's document on the current row of its documents.
    void OpenSourceDocument();
    // Deletes the card with everything it holds, after a question.
    void DeleteCard();
    void PrintCard();
    void ShowHistory();
    // The one card of that id (any kind).
    void OpenCard(int IdFisaMF);

    // --- schedules
    void GenerateDepreciation();
    void GenerateRealDepreciation();
    // The schedules may be changed only while the card is in use.
    bool ScheduleEditable() const;

    // --- the split's commands
    void AddCostCentreRow();
    void ChooseRowCostCentre(int column, QChar key = QChar());
    void FillRemainingPercent();
    void AddSimilarCostCentreRow();
    void DeleteCostCentreRow();
    void CheckCostCentreSplit();
    // Filters the cost-centre list to the type of that order; false when no
    // such type exists (the command then ends silently).
    bool FilterToCostCentreType(int order);

    // --- the windows, made on first use and kept
    TFFAmortizare* ScheduleWindow();
    TFFInputAmortizare* InputWindow();
    TFFNotaCentruCostFisa* SplitDialog();
    TFFAlegereClasa* ClassPicker();
    TFFAlegereCentruCost* CostCentrePicker();
    TFFAlegereCont* AccountPicker();
    TFFLookupForm* ReceptionLinePicker();

    // --- framework
    void LockDocument() override;
    void UnlockDocument() override;
    void SyncMasterDetail() override;
    void RefreshData() override;
    void OpenDocument(int IdSpatiu, int IdDocument) override;
    void BeforeUpdatesTran() override;
    void AddDetail() override;
    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;
    bool CanModifyDetail() override;

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void MasterIdGrupaMFChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MF_ContareAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void FisaXCentruCostBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void FisaXCentruCostAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void FisaXCentruCostProcentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void AmortizareAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AmortizareBeforeEdit(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AmortizareBeforeDelete(pv::ds::DataSet* DataSet);
    // "Este corectie": 1 shows the translated "DA", anything else "nu".
    Q_INVOKABLE void TipGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void TipSetText(pv::ds::Field* Sender, const QString& Text);

protected:
    void DataModuleCreate() override;
    // The questions of a straight-line programmed schedule: the fixed-asset
    // card asks the start month and the months left in its dialog; the
    // inventory-object card takes the proposal as it stands.
    virtual assets::ScheduleQuestions ScheduleQuestionsFor(assets::ScheduleKind kind);
    // The card's generation input (value, months, dates, rows).
    assets::ScheduleInput ScheduleInputFor(assets::ScheduleKind kind);
    // Generates into `rows` (Amortizare or AmortizareReala).
    void Generate(assets::ScheduleKind kind);
    void OpenLookupLists();

private:
    int m_isObiectInventar = 0;
    bool m_appendingSplit = false;
    int m_lockedSpatiu = 0;
    int m_lockedCard = 0;
    QPointer<TFFAmortizare> m_schedule;
    QPointer<TFFInputAmortizare> m_input;
    QPointer<TFFNotaCentruCostFisa> m_split;
    QPointer<TFFAlegereClasa> m_classPicker;
    QPointer<TFFAlegereCentruCost> m_costCentrePicker;
    QPointer<TFFAlegereCont> m_accountPicker;
    QPointer<TFFLookupForm> m_linePicker;
};

// The inventory-object card: the same card with the inventory-object flag,
// no real schedule, and a straight-line schedule generated without the
// start-month dialog.
class TFBOFisaOB : public TFBOFisaMF {
    Q_OBJECT
public:
    explicit TFBOFisaOB(QObject* owner = nullptr);
    bool HasRealSchedule() const override { return false; }

protected:
    assets::ScheduleQuestions ScheduleQuestionsFor(assets::ScheduleKind kind) override;
};

} // namespace pv
