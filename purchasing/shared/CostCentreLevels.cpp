/*
 * Finds the cost-centre type that stands for a level, lets the user pick a centre of that type
 * into a document header, and shows or hides the level's editor. The lookup moves the cursor of
 * the types data set, and the name and picker functions read the row it lands on. The picker
 * narrows a shared list of centres while it runs and gives it back as it was.
 */
#include "purchasing/shared/CostCentreLevels.h"

#include <QLabel>

#include "framework/data/DataSetUtils.h"
#include "framework/forms/FBaseForm.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/dataset/DataSet.h"

namespace pv {

// The result is the caller's own data set moved to another row, not a copy, so read its fields
// before asking for another level.
ds::DataSet* CostCentreTypeOfLevel(ds::DataSet* Types, int Level)
{
    if (!Types || Level < 1 || Level > 4)
        return nullptr;
    if (!Types->isActive())
        Types->open();
    return Types->locate(QStringLiteral("Ordine"), Level) ? Types : nullptr;
}

QString CostCentreTypeNameOfLevel(ds::DataSet* Types, int Level)
{
    ds::DataSet* type = CostCentreTypeOfLevel(Types, Level);
    return type ? type->fieldByName(QStringLiteral("Name"))->asString() : QString();
}

bool ChooseCostCentreOfLevel(QObject* Owner, QPointer<TFFAlegereCentruCost>& Picker, ds::DataSet* Types,
                             ds::DataSet* Centres, ds::DataSet* Header, int Level)
{
    ds::DataSet* type = CostCentreTypeOfLevel(Types, Level);
    if (!type || !Centres)
        return false;
    if (!Centres->isActive())
        Centres->open();
    // The list may serve other pickers of the document: its filter is put
    // back once the choice is read.
    const QString filter = Centres->filter();
    const bool filtered = Centres->filtered();
    // The destructor puts the filter back on every way out, cancel included. It runs after the
    // chosen row has been copied, so the cursor is not disturbed too early.
    struct RestoreFilter {
        ds::DataSet* list;
        QString text;
        bool on;
        ~RestoreFilter()
        {
            list->setFilter(text);
            list->setFiltered(on);
        }
    } restore{Centres, filter, filtered};
    // For a type with id 7 the filter reads "IdTipCentruCost = 7".
    Centres->setFilter(QStringLiteral("IdTipCentruCost = %1").arg(type->fieldByName(QStringLiteral("IdTipCentruCost"))->asInteger()));
    Centres->setFiltered(true);
    if (!Picker) {
        Picker = CreateForm<TFFAlegereCentruCost>(Owner);
        // The name search is bound to the list given when the form is made, so one picker must
        // keep to one list.
        Picker->OnLocateName = LocateOnField(Centres, QStringLiteral("CentruCost"));
    }
    // Clears the key left from an earlier opening, since the form is reused.
    Picker->InitialKey = QChar();
    const QString name = QStringLiteral("CentruCost%1").arg(Level);
    if (!PickCostCentre(*Picker, *Centres, Header->fieldByName(name)->asString()))
        return false;
    // The header enters edit only after a choice, so a cancel leaves it untouched.
    EditIfBrowse(*Header);
    Header->fieldByName(QStringLiteral("IdCentruCost%1").arg(Level))
        ->setValue(Centres->fieldByName(QStringLiteral("IdCentruCost"))->value());
    // The name is shown read-only: only the picker writes it.
    ds::Field* shown = Header->fieldByName(name);
    // The former read-only state is remembered and put back, whichever it was.
    const bool readOnly = shown->readOnly();
    shown->setReadOnly(false);
    shown->setValue(Centres->fieldByName(QStringLiteral("CentruCost"))->value());
    shown->setReadOnly(readOnly);
    return true;
}

void ShowCostCentreLevel(QWidget* form, int level, const QString& typeName)
{
    // Level 2 looks for edCentruCost2 and lbedCentruCost2. A form without one of them is left
    // alone.
    const QString edit = QStringLiteral("edCentruCost%1").arg(level);
    if (auto* w = form->findChild<QWidget*>(edit))
        w->setVisible(!typeName.isEmpty());
    if (auto* label = form->findChild<QLabel*>(QStringLiteral("lb") + edit)) {
        label->setVisible(!typeName.isEmpty());
        label->setText(typeName);
    }
}

} // namespace pv
