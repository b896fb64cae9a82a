/*
 * Shows the element columns that fit the promotion's type: the business object reports a type code
 * through the callback set in FormCreate, and ShowElementColumns applies it to the second grid.
 */
#include "sales/offers/FPromotieVanzare.h"

#include "framework/data/Resource.h"
#include "platform/widgets/DBGrid.h"
#include "sales/offers/BOPromotieVanzare.h"

namespace pv {

TFFPromotieVanzare::TFFPromotieVanzare(QObject* owner) : TFFMasterDetail(owner)
{
    LoadClassResource(this, &staticMetaObject);
}

TFBOPromotieVanzare* TFFPromotieVanzare::Offer() const { return qobject_cast<TFBOPromotieVanzare*>(BOMD()); }

void TFFPromotieVanzare::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // The cast gives null for another kind of business object, and the columns then stay as
    // loaded.
    if (TFBOPromotieVanzare* bo = Offer())
        bo->SetTypeCodeCallback([this](const QString& code) { ShowElementColumns(code); });
}

void TFFPromotieVanzare::ShowElementColumns(const QString& code)
{
    // The codes are matched exactly, in upper case. "RNP", for example, shows CantRabat and
    // ProdusGratuit but hides ProcDisc.
    const bool dcp = code == QLatin1String("DCP");
    const bool rnp = code == QLatin1String("RNP");
    const bool drgte = code == QLatin1String("DRGTE");
    const struct {
        const char* field;
        bool shown;
    } columns[] = {{"Produs", dcp || rnp},         {"CantCumparata", dcp || rnp}, {"ProcDisc", dcp || drgte},
                   {"CantRabat", rnp || drgte},    {"ProdusGratuit", rnp},        {"IsActiv", true},
                   {"ZileExpirareMin", true},      {"ZileExpirareMax", true}};
    // Fields without a grid column are passed over.
    for (const auto& c : columns)
        if (wdg::GridColumn* column = DBGrid2()->columns().find(QLatin1String(c.field)))
            column->setVisible(c.shown);
}

} // namespace pv
