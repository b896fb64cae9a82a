/*
 * Implements the modal tree dialog for choosing a cost centre, working directly on the caller's
 * dataset, so the chosen row is simply the one on which that dataset stands. PickCostCentre binds
 * the dataset, presets the name box and runs the dialog; FormShow and FormClose switch the data
 * link on and off around it. Typing goes to the caller's locate routines, while Enter in the name
 * box goes to SearchContent.
 */
#include "ledger/accounts/CostCentrePicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DTClientTree.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFAlegereCentruCost::TFFAlegereCentruCost(QObject* owner) : TFFTreePicker(owner)
{
    setObjectName(QStringLiteral("FFAlegereCentruCost"));
    setWindowTitle(QStringLiteral("Alegere cont"));
    Label1->setText(QStringLiteral("Denumire"));
    Label2->setText(QStringLiteral("Cod"));
    const QString hint = QStringLiteral("Apasati ENTER pentru a cauta in continut");
    Edit1->setToolTip(hint);
    Edit2->setToolTip(hint);
    DTClientTree1->setKeyFieldName(QStringLiteral("IdCentruCost"));
    DTClientTree1->setParentFieldName(QStringLiteral("IdP"));
    DTClientTree1->setListFieldName(QStringLiteral("CentruCost"));
    // Only a default: PickCostCentre sets the root value again at each use.
    DTClientTree1->setParentOfRootValue(QStringLiteral("0"));
    DTClientTree1->setUseFilter(false);
}

void TFFAlegereCentruCost::FormShow()
{
    TFFTreePicker::FormShow();
    // A null character means that no key opened the dialog, and the text set by PickCostCentre
    // stays. Otherwise the character replaces it and the cursor goes behind it, so typing
    // continues the word.
    if (!InitialKey.isNull()) {
        Edit1->setText(QString(InitialKey));
        Edit1->setCursorPosition(1);
    }
    DataSource1->setEnabled(true);
    DTClientTree1->viewport()->update();
    UpdateAddEnabled();
}

void TFFAlegereCentruCost::FormClose(TCloseAction& Action)
{
    TFFTreePicker::FormClose(Action);
    DataSource1->setEnabled(false);
}

void TFFAlegereCentruCost::Edit1Changed(const QString& Text)
{
    if (OnLocateName)
        OnLocateName(Text);
}

void TFFAlegereCentruCost::Edit2Changed(const QString& Text)
{
    if (OnLocateCode)
        OnLocateCode(Text);
}

bool TFFAlegereCentruCost::SearchContent(const QString& Text)
{
    ds::DataSet* d = DataSet();
    if (!d || !d->isActive() || d->isEmpty() || Text.isEmpty())
        return false;
    ds::Field* f = d->findField(DTClientTree1->listFieldName());
    if (!f)
        return false;
    const QString wanted = Text.toUpper();
    const int start = d->recNo();
    const int count = d->recordCount();
    // Every other record once, from the one after the start, wrapping round.
    for (int step = 1; step < count; ++step) {
        // Record numbers start at 1. With 5 records and a start at 3, the steps visit 4, 5, 1 and
        // 2; the start record itself is not tested.
        d->setRecNo((start - 1 + step) % count + 1);
        if (f->asString().toUpper().contains(wanted))
            return true;
    }
    d->setRecNo(start);
    return false;
}

// Returning true reports the key as handled. Other keys, and Enter in the code box, return false.
bool TFFAlegereCentruCost::SearchBoxKey(QLineEdit* Box, int Key, Qt::KeyboardModifiers Modifiers)
{
    if (Box != Edit1 || (Key != Qt::Key_Return && Key != Qt::Key_Enter))
        return false;
    if (Modifiers & (Qt::ShiftModifier | Qt::ControlModifier))
        Choose();
    else
        SearchContent(Edit1->text());
    return true;
}

void TFFAlegereCentruCost::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Enter in "Denumire" is the content search (SearchBoxKey); Enter in
    // "Cod" does nothing special.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && focusWidget() == Edit2) {
        // Zeroing the key consumes Enter, and the base handler is not called for it.
        Key = 0;
        return;
    }
    TFFTreePicker::FormKeyDown(Key, Shift);
}

bool PickCostCentre(TFFAlegereCentruCost& Picker, ds::DataSet& CostCentres, const QString& CurrentName,
                    const QString& RootValue)
{
    Picker.DataSource1->setDataSet(&CostCentres);
    Picker.DTClientTree1->setParentOfRootValue(RootValue);
    {
        // Blocks the text-changed signal, so presetting the name does not start a search that
        // would move the dataset.
        const QSignalBlocker quiet(Picker.Edit1);
        Picker.Edit1->setText(CurrentName);
    }
    // Selects the preset text, so that the first typed character replaces it.
    Picker.Edit1->setSelection(0, 300);
    Picker.UpdateAddEnabled();
    return RunModal(Picker) == QDialog::Accepted;
}

std::function<void(const QString&)> LocateOnField(ds::DataSet* DataSet, const QString& FieldName)
{
    // The returned routine may outlive the dataset; QPointer then reads as null and the call does
    // nothing.
    QPointer<ds::DataSet> data(DataSet);
    return [data, FieldName](const QString& Text) {
        if (data && data->isActive() && !Text.isEmpty())
            data->locate(FieldName, Text, ds::LocateOption::CaseInsensitive | ds::LocateOption::PartialKey);
    };
}

} // namespace pv

#include "moc_CostCentrePicker.cpp"
