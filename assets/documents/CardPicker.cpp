/*
 * Builds a lookup window over the caller's card list, with two filters, the caller's columns and a
 * starting size of 600 by 300.
 */
#include "assets/documents/CardPicker.h"

#include "framework/forms/FLookupForm.h"
#include "platform/widgets/DBGrid.h"

namespace pv::assets {

TFFLookupForm* MakeCardPicker(QObject* owner, ds::DataSet* cards, const QString& caption, const QList<PickerColumn>& columns)
{
    const TLookupArray filters{MakeLookupFilter(QStringLiteral("Nr Inventar"), QStringLiteral("NrInventarS")),
                               MakeLookupFilter(QStringLiteral("Denumire"), QStringLiteral("Denumire"))};
    TFFLookupForm* f = TFFLookupForm::Create2(owner, true, filters, caption, cards);
    f->setObjectName(QStringLiteral("FFLookupMijlocFix"));
    auto& cols = f->cxGrid1->columns();
    // Columns the grid already has are dropped, so it shows just the caller's, in the caller's
    // order.
    cols.clear();
    for (const PickerColumn& c : columns)
        cols.add(c.field, c.title, c.width);
    f->GridPrepared = true;
    f->resize(600, 300);
    return f;
}

} // namespace pv::assets
