/*
 * Extends the document register for lines priced by quantity and unit price. A change of either
 * one recomputes the line's value inside RecomputeLine, and FollowLineValue carries the result on
 * to the amounts that depend on it. The work categories are tied together by their paths:
 * ChooseCategory lists what lies under the level above, and DocumentCCCategoryValidate refuses a
 * value whose path does not begin with that of the level above.
 */
#include "payments/maintenance/BODocumenteFBDetalii.h"

#include <cmath>

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/widgets/DTClientTree.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace docfbdetail {

ds::Field* DF(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

} // namespace docfbdetail

using docfbdetail::DF;

void TFBODocumenteFBDetalii::BOManager_M_OnPutMasterIdDetalii()
{
    BOManager_M_OnPutMasterId();
    DF(Master(), "Detaliu")->setValue(1);
}

// The user's id is added to whatever the base handler sets, and it must be there before the query
// runs.
void TFBODocumenteFBDetalii::MasterBeforeOpenDetalii(ds::DataSet* DataSet)
{
    MasterBeforeOpen(DataSet);
    DataSet->params().set(QStringLiteral("IdOperator"), DictionaryUserId());
}

void TFBODocumenteFBDetalii::DocumentCCCantitateChange(ds::Field*)
{
    RecomputeLine([](ds::DataSet* l) {
        // While one of the two factors is still empty, the value already on the line is left as it
        // is.
        if (DF(l, "Cantitate")->isNull() || DF(l, "PretUnitar")->isNull())
            return;
        const double value = DF(l, "Cantitate")->asFloat() * DF(l, "PretUnitar")->asFloat();
        // Rounded to four decimals before it becomes money: 3 x 1.23456 = 3.70368 is stored as
        // 3.7037.
        DF(l, "Valoare")->setAsMoney(Money::fromDouble(std::round(value * 10000.0) / 10000.0));
        FollowLineValue(l);
    });
}

// The value in currency of a detailed line follows its value; typed, it
// changes nothing else.
void TFBODocumenteFBDetalii::DocumentCCValoareValutaChangeDetalii(ds::Field*) {}

// An empty result also serves as "no restriction", since every path starts with the empty string.
QString TFBODocumenteFBDetalii::PathOf(const QVariant& category) const
{
    if (category.isNull())
        return {};
    auto* list = Component<ds::DataSet>(QStringLiteral("qCategorieLucrari"));
    return list->lookup(QStringLiteral("IdCategoriiLucrariFB"), category, QStringLiteral("Cale")).toString();
}

void TFBODocumenteFBDetalii::DocumentCCCategoryValidate(ds::Field* Sender)
{
    // Level 2 offers the categories under the line's level 1, level 3 those
    // under its level 2.
    if (Sender->isNull())
        return;
    const ds::DataSet* l = Sender->dataSet();
    const QString name = Sender->fieldName();
    const char* parent = name.compare(QStringLiteral("CL2"), Qt::CaseInsensitive) == 0   ? "CL1"
                         : name.compare(QStringLiteral("CL3"), Qt::CaseInsensitive) == 0 ? "CL2"
                                                                                          : nullptr;
    // CL1 has no level above it, and a level whose parent is empty has nothing to be compared
    // with, so both pass.
    if (!parent || DF(l, parent)->isNull())
        return;
    const QString above = PathOf(DF(l, parent)->value());
    const QString path = PathOf(Sender->value());
    if (!path.startsWith(above))
        RaiseError(QStringLiteral("Categoria aleasa nu este o subcategorie a categoriei de pe nivelul anterior!"));
}

void TFBODocumenteFBDetalii::DocumentCCCalcFields(ds::DataSet* DataSet)
{
    ds::Field* out = DF(DataSet, "PretUnitarValuta");
    const ds::Field* rate = DF(DataSet, "Curs");
    // A missing or zero rate gives an empty price instead of a division by zero.
    if (DF(DataSet, "PretUnitar")->isNull() || rate->isNull() || rate->asFloat() == 0) {
        out->setValue(QVariant());
        return;
    }
    // For example, 100 lei at a rate of 4.97 gives 20.1207.
    out->setAsFloat(std::round(DF(DataSet, "PretUnitar")->asFloat() / rate->asFloat() * 10000.0) / 10000.0);
}

bool TFBODocumenteFBDetalii::ChooseCategory(int level)
{
    ds::DataSet* l = DocumentCC();
    // The level builds the field names below, so only 1 to 3 may pass: level 2 reads its parent
    // from CL1 and writes CL2.
    if (level < 1 || level > 3 || !l->isActive() || l->isEmpty())
        return false;
    const QByteArray own = QByteArray("CL") + QByteArray::number(level);
    const QByteArray before = QByteArray("CL") + QByteArray::number(level - 1);
    const QString above = level == 1 ? QString() : PathOf(DF(l, before.constData())->value());
    auto* list = Component<ds::DataSet>(QStringLiteral("qCategoriiNivel"));
    // Closed first so that the new path takes effect when the list is opened again.
    list->close();
    list->params().set(QStringLiteral("Cale"), above);
    list->open();
    // The picker is created at the first use and kept; only the list behind it changes from call
    // to call.
    if (!m_categoryPicker) {
        m_categoryPicker = CreateForm<TFFAlegereCentruCost>(this);
        m_categoryPicker->setWindowTitle(QStringLiteral("Categorii lucrari"));
        m_categoryPicker->DTClientTree1->setKeyFieldName(QStringLiteral("IdCategoriiLucrariFB"));
        m_categoryPicker->DTClientTree1->setListFieldName(QStringLiteral("Nume"));
        m_categoryPicker->OnLocateName = LocateOnField(list, QStringLiteral("Nume"));
    }
    m_categoryPicker->InitialKey = QChar();
    const QVariant current = DF(l, own.constData())->value();
    if (!current.isNull())
        list->locate(QStringLiteral("IdCategoriiLucrariFB"), current);
    const QString name = current.isNull() ? QString() : list->fieldByName(QStringLiteral("Nume"))->asString();
    // With an empty list there is no row to take an id from, so this counts as nothing chosen.
    if (!PickCostCentre(*m_categoryPicker, *list, name, QStringLiteral("-1")) || list->isEmpty())
        return false;
    // A line already being edited or inserted stays in that state, and the post below also keeps
    // its other pending changes.
    if (l->state() != ds::DataSetState::Edit && l->state() != ds::DataSetState::Insert)
        l->edit();
    DF(l, own.constData())->setValue(list->fieldByName(QStringLiteral("IdCategoriiLucrariFB"))->value());
    l->post();
    return true;
}

void TFBODocumenteFBDetalii::ClearCategories()
{
    ds::DataSet* l = DocumentCC();
    if (!l->isActive() || l->isEmpty())
        return;
    if (l->state() != ds::DataSetState::Edit && l->state() != ds::DataSetState::Insert)
        l->edit();
    // Emptied from the deepest level up, so no level is left standing for a moment without the one
    // above it.
    for (const char* name : {"CL3", "CL2", "CL1"})
        DF(l, name)->clear();
    l->post();
}

} // namespace pv

#include "moc_BODocumenteFBDetalii.cpp"
