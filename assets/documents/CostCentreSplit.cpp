#include "assets/documents/CostCentreSplit.h"

#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Money.h"

namespace pv::assets::split {

bool FilterToLevel(ds::DataSet* types, ds::DataSet* centres, int level)
{
    if (!types->isActive())
        types->open();
    if (!types->locate(QStringLiteral("Ordine"), level))
        return false;
    if (!centres->isActive())
        centres->open();
    centres->setFilter(QStringLiteral("IdTipCentruCost = %1").arg(types->fieldByName(QStringLiteral("IdTipCentruCost"))->asInteger()));
    centres->setFiltered(true);
    return true;
}

void Check(ds::DataSet* split, ds::DataSet* types)
{
    PostIfEditing(*split);
    if (!split->isActive() || split->isEmpty())
        RaiseError(QStringLiteral("Introduceti centre de cost!"));
    if (!types->isActive())
        types->open();
    Money total;
    const auto here = split->bookmark();
    for (split->first(); !split->eof(); split->next()) {
        for (int level = 1; level <= 4; ++level)
            if (types->locate(QStringLiteral("Ordine"), level)
                && types->fieldByName(QStringLiteral("IsMandatory"))->asInteger() == 1
                && split->fieldByName(QStringLiteral("IdCentruCost%1").arg(level))->isNull())
                RaiseError(QStringLiteral("Introduceti %1!").arg(types->fieldByName(QStringLiteral("Name"))->asString()));
        if (split->fieldByName(QStringLiteral("Procent"))->isNull())
            RaiseError(QStringLiteral("Introduceti Procentul pe centrul de cost!"));
        total += split->fieldByName(QStringLiteral("Procent"))->asMoney();
    }
    split->gotoBookmark(here);
    if (total != Money::fromInt(100))
        RaiseError(QStringLiteral("Valoarea alocata pe centrele de cost trebuie sa fie 100!"));
}

QString StartColumnPicker(TFFAlegereCentruCost& picker, QChar key, ds::DataSet* names, const QVariant& current)
{
    if (!key.isNull() && key.unicode() >= 48 && key.unicode() <= 122) {
        picker.InitialKey = key;
        return QString();
    }
    picker.InitialKey = QChar();
    if (current.isNull() || !names)
        return QString();
    if (!names->isActive())
        names->open();
    return names->lookup(QStringLiteral("IdCentruCost"), current, QStringLiteral("CentruCost")).toString();
}

} // namespace pv::assets::split
