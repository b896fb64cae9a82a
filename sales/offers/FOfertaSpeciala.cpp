/*
 * Links the offer page to its business object: FormCreate registers a callback, and each type code
 * reported through it sets which element columns of the second grid are visible.
 */
#include "sales/offers/FOfertaSpeciala.h"

#include "framework/data/Resource.h"
#include "platform/widgets/DBGrid.h"
#include "sales/offers/BOOfertaSpeciala.h"

namespace pv {

TFFSpecialOffer::TFFSpecialOffer(QObject* owner) : TFFMasterDetail(owner)
{
    LoadClassResource(this, &staticMetaObject);
}

TFBOSpecialOffer* TFFSpecialOffer::Offer() const { return qobject_cast<TFBOSpecialOffer*>(BOMD()); }

void TFFSpecialOffer::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // Registered after the base has created the form; when BOMD is not a TFBOSpecialOffer, nothing
    // is registered.
    if (TFBOSpecialOffer* bo = Offer())
        bo->SetTypeCodeCallback([this](const QString& code) { ShowElementColumns(code); });
}

void TFFSpecialOffer::ShowElementColumns(const QString& code)
{
    // With an empty or unknown code all three are false, leaving only IsActiv and the two
    // day-limit columns.
    const bool dcp = code == QLatin1String("DCP");
    const bool rnp = code == QLatin1String("RNP");
    const bool drgte = code == QLatin1String("DRGTE");
    const struct {
        const char* field;
        bool shown;
    } columns[] = {{"Produs", dcp || rnp},         {"CantCumparata", dcp || rnp}, {"ProcDisc", dcp || drgte},
                   {"CantRabat", rnp || drgte},    {"ProdusGratuit", rnp},        {"IsActiv", true},
                   {"ZileExpirareMin", true},      {"ZileExpirareMax", true}};
    // A column that the grid doesn't have is skipped.
    for (const auto& c : columns)
        if (wdg::GridColumn* column = DBGrid2()->columns().find(QLatin1String(c.field)))
            column->setVisible(c.shown);
}

} // namespace pv

#include "moc_FOfertaSpeciala.cpp"
