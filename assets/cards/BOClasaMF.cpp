/*
 * Maintains the tree of asset classes on top of the nomenclature base. While the master list is
 * browsed, a scroll handler remembers the current row's id; a new row then takes it as its parent,
 * and a later change of parent is copied into IdP. The check raises an error for an incomplete or
 * contradictory class.
 */
#include "assets/cards/BOClasaMF.h"

#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {

ds::Field* classField(TFBOClasaMF* bo, const char* name)
{
    return bo->Master()->fieldByName(QString::fromLatin1(name));
}

} // namespace

void TFBOClasaMF::DataModuleCreate()
{
    TFBONomenclator::DataModuleCreate();
    ds::DataSet* m = Master();
    connect(m, &ds::DataSet::scrolled, this, [this, m] {
        // Scrolling in any state but Browse is ignored, so m_parent still holds the row the user
        // stood on when the insert began.
        if (m->state() != ds::DataSetState::Browse)
            return;
        m_parent = m->isEmpty() ? QVariant(0) : QVariant(classField(this, "IdClasaMF")->asInteger());
    });
}

void TFBOClasaMF::BOManager_M_OnPutMasterId()
{
    TFBONomenclator::BOManager_M_OnPutMasterId();
    classField(this, "IdParinte")->setValue(m_parent);
    classField(this, "IdP")->setValue(m_parent);
}

void TFBOClasaMF::BOManager_M_OnCheckMaster()
{
    if (classField(this, "IdGrupaMF")->isNull())
        RaiseError(QStringLiteral("Introduceti grupa mijlocului fix"));
    if (classField(this, "Cod")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti codul clasei!"));
    const ds::Field* min = classField(this, "DurMinFunc");
    const ds::Field* max = classField(this, "DurMaxFunc");
    if (min->isNull() || min->asInteger() <= 0)
        RaiseError(QStringLiteral("Introduceti durata minima de functionare ca numar pozitiv!"));
    if (max->isNull() || max->asInteger() <= 0)
        RaiseError(QStringLiteral("Introduceti durata maxima de functionare ca numar pozitiv!"));
    if (max->asInteger() < min->asInteger())
        RaiseError(QStringLiteral(
            "Durata maxima de functionare trebuie sa fie mai mare sau egala cu durata minima de functionare!"));
}

void TFBOClasaMF::MasterIdParinteChange(ds::Field* Sender)
{
    // A cleared parent becomes 0, the same value a class gets in an empty list.
    classField(this, "IdP")->setValue(Sender->isNull() ? QVariant(0) : Sender->value());
}

} // namespace pv

#include "moc_BOClasaMF.cpp"
