/*
 * Gives an attribute row its value through the cached lookup description of the row's parameter.
 * ChooseAttributeValue checks the row, finds or makes the description, then takes one of three
 * ways: the calendar, the first value of a query, or a list or tree picker. Each way writes
 * through setRowValue, and a guard object posts the row on the way out. A false result means that
 * no value was written.
 */
#include "framework/forms/AttributeValuePicker.h"

#include <QDialog>
#include <memory>

#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupDinamic.h"
#include "framework/forms/FTreeDinamic.h"
#include "framework/forms/PickDate.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

// Only a browsing row is put into edit here; a row already being edited or inserted keeps its
// state.
void setRowValue(ds::DataSet* rows, const QString& value)
{
    if (rows->state() == ds::DataSetState::Browse)
        rows->edit();
    rows->fieldByName(QStringLiteral("Valoare"))->setValue(value);
}

} // namespace

bool ChooseAttributeValue(
    QWidget* Parent, ds::DataSet* Rows, const QString& ParamKey, const QPoint& At, bool WithDatePicker)
{
    TFBODictionary* dictionary = FBODictionary();
    if (!Rows || !Rows->isActive() || Rows->isEmpty() || !dictionary || ParamKey.isEmpty())
        return false;
    ds::Field* value = Rows->fieldByName(QStringLiteral("Valoare"));
    TLookupQuery* entry = dictionary->FindLookupQuery(ParamKey);
    if (!entry) {
        // The description is made when a value of the parameter is first
        // shown; a row never shown with a value makes it here.
        QString ignored;
        // Called for its side effect, the cached description; the returned text is not used and
        // the lookup is searched again.
        dictionary->GetAttributeValueText(value->value(), ParamKey, value, ignored);
        entry = dictionary->FindLookupQuery(ParamKey);
    }
    // Decided before the guard below exists, so this exit leaves the row's edit state alone.
    if (!entry || (entry->IsDateTime && !WithDatePicker))
        return false;

    // Runs on every exit from here on, cancelling included, so a row that was already in edit
    // before the call is posted too. The catch is needed because an exception leaving a destructor
    // would end the program.
    struct Done {
        TLookupQuery* entry;
        ds::DataSet* rows;
        ~Done()
        {
            entry->InUse = false;
            try {
                if (rows->state() != ds::DataSetState::Browse)
                    rows->post();
            } catch (...) {
                // A value the dataset refuses stays in edit for the user.
            }
        }
    } done{entry, Rows};

    if (entry->IsDateTime) {
        // Read in the same short locale format that is written below. Text that is no date gives
        // an invalid QDate.
        const QDate from = QDate::fromString(value->asString().trimmed(), QLocale().dateFormat(QLocale::ShortFormat));
        const QDate chosen = PickDate(from, QDate(1899, 12, 30).addDays(365000));
        if (!chosen.isValid())
            return false;
        setRowValue(Rows, QLocale().toString(chosen, QLocale::ShortFormat));
        return true;
    }
    if (entry->IsList) {
        // Computed by the parameter's procedure: its first value.
        if (!entry->Query)
            return false;
        // Closed and opened again, so that the value comes from a fresh run. No row or no column
        // stores an empty text and still returns true.
        entry->Query->close();
        entry->Query->open();
        QString text;
        if (!entry->Query->eof() && entry->Query->fieldCount() > 0)
            text = entry->Query->value(0).toString();
        setRowValue(Rows, text);
        return true;
    }
    if (!entry->DataSet)
        return false;

    // Set only for the pickers, which browse the entry's own dataset; the guard clears it.
    entry->InUse = true;
    const QString current = value->asString().trimmed();
    std::unique_ptr<QDialog> picker;
    if (entry->IsTree) {
        auto* tree = new TFFTreeDinamic(Parent);
        tree->DataSource1->setDataSet(entry->DataSet.get());
        tree->SetTreeFields(entry->ParentId, entry->TreeKey, entry->LookupField, QStringLiteral("0"));
        picker.reset(tree);
    } else {
        auto* list = new TFFLookupDinamic(Parent);
        list->DataSource1->setDataSet(entry->DataSet.get());
        list->SetListField(entry->LookupField, entry->Name, entry->Width);
        picker.reset(list);
    }
    if (!current.isEmpty()) {
        try {
            entry->DataSet->locate(entry->KeyField, current);
        } catch (...) {
            // A value the lookup cannot find leaves the picker on its first row.
        }
    }
    picker->move(At);
    // With an empty dataset there is no row to take a key from, so even an accepted picker changes
    // nothing.
    if (RunModal(*picker) != QDialog::Accepted || entry->DataSet->isEmpty())
        return false;
    // The picker leaves the dataset's cursor on the chosen row. The key is stored, not the text
    // the user saw.
    setRowValue(Rows, entry->DataSet->fieldByName(entry->KeyField)->asString());
    return true;
}

} // namespace pv
