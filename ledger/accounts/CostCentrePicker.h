#pragma once
// The cost-centre picker: a modal dialog that shows a caller's cost centres
// (fields IdCentruCost, IdP, CentruCost and, for the code search, Cod) as a
// tree and lets the user choose one. The caller creates it once, points
// DataSource1 at its dataset, sets the locate routines, and before each use
// puts the current name into "Denumire" (selected) or a typed character into
// InitialKey, and the tree's root value.
//
// Enter in "Denumire" searches the names for the text (anywhere in the name,
// case ignored) from the record after the current one, wrapping round, so
// pressing it again finds the next match; Shift or Ctrl with Enter chooses.
// Closing hides the dialog and stops the tree following the caller's
// dataset until it is shown again.

#include "ledger/accounts/TreePicker.h"

namespace pv {

class TFFAlegereCentruCost : public TFFTreePicker {
    Q_OBJECT
public:
    // A caller's search over its own dataset (the whole text of the box).
    using TLocateTextEvent = std::function<void(const QString& Text)>;

    explicit TFFAlegereCentruCost(QObject* owner = nullptr);

    // Edit1 is "Denumire" (name search), Edit2 "Cod" (code search).
    TLocateTextEvent OnLocateName;
    TLocateTextEvent OnLocateCode;
    // A character (0: none) that becomes the content of "Denumire" when the
    // dialog shows; it stays set until the caller changes it.
    QChar InitialKey;

    // Moves to the next record (after the current one, wrapping round) whose
    // tree text contains Text, case ignored; without a match (or with an
    // empty text) the dataset stays where it was. True when one was found.
    bool SearchContent(const QString& Text);

    void FormShow() override;
    void FormClose(TCloseAction& Action) override;

protected:
    void Edit1Changed(const QString& Text) override;
    void Edit2Changed(const QString& Text) override;
    bool SearchBoxKey(QLineEdit* Box, int Key, Qt::KeyboardModifiers Modifiers) override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
};

// Points the picker's tree at `CostCentres` and shows it modally, starting
// with `CurrentName` selected in "Denumire" and the tree rooted at
// `RootValue`. True when the user chose: `CostCentres` stands on the choice.
bool PickCostCentre(TFFAlegereCentruCost& Picker, ds::DataSet& CostCentres, const QString& CurrentName,
                    const QString& RootValue = QStringLiteral("0"));

// A locate routine over `DataSet`'s field (partial, case ignored); an empty
// text moves nothing.
std::function<void(const QString&)> LocateOnField(ds::DataSet* DataSet, const QString& FieldName);

} // namespace pv
