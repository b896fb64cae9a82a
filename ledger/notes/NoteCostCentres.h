#pragma once
// The cost-centre split of the note's lines (NotaXCentruCost): the rows of
// one line and account, the remainder left to split, the dialog's checks,
// the cost-centre picker by level, the templates of the note's document
// type, pasted rows and the split copied to the other lines. It owns the
// picker, the tree's root and the guard that lets rows be added only by its
// own operations; TFBONotaContabila forwards its public methods here.

#include <QString>
#include <QVariant>

#include "ledger/notes/NoteSection.h"

namespace pv {

class TFFAlegereCentruCost;

class NoteCostCentres : public NoteSection {
public:
    explicit NoteCostCentres(TFBONotaContabila& note) : NoteSection(note) {}

    bool AccountHasCostCentres(const QString& ColumnName);
    void FilterSplitRows(int IdAccountingNoteDetail, int IdAccount);
    void ShowLineCostCentres(const QString& ColumnName);
    void RefreshSplitRemainder();
    bool CheckCostCentreSplit();
    bool FilterCostCentresByLevel(int Level);
    void AddSplitRow();
    void PickCostCentre(int Key, int Level);
    void ChooseCostCentreTemplate();
    void ApplyCostCentreTemplate(int IdMachetaCentruCost);
    void AddRemainderSplitRow();
    void AddSimilarSplitRow();
    void DeleteSplitRow();
    void PasteSplitRows(const QString& Text);
    void FillSimilarCostCentres();

    // The split dataset's events.
    void BeforeInsert();
    void AfterInsert(ds::DataSet* DataSet);
    void ProcentChange(ds::Field* Sender);

    // A new row of the shown line and account (rows are added only here).
    void appendSplitRow();

private:
    TFFAlegereCentruCost& centrePicker();
    QString centreName(const QVariant& IdCentruCost);

    TFFAlegereCentruCost* m_centrePicker = nullptr;
    QString m_centreRoot = QStringLiteral("0");
    bool m_splitInsertAllowed = false;
};

} // namespace pv
