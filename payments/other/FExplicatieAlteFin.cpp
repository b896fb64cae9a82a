/*
 * Connects the explanations' grid to the account picker by two routes, a cell activated in the
 * account column and a digit typed.
 */
#include "payments/other/FExplicatieAlteFin.h"

#include "framework/data/Resource.h"
#include "masterdata/common/AccountChoice.h"
#include "payments/other/BOExplicatieAlteFin.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFExplicatieAlteFin::TFFExplicatieAlteFin(QObject* owner) : TFFMaster(owner)
{
    LoadClassResource(this, &staticMetaObject);
    connect(DBGrid1(), &wdg::DBGrid::cellActivated, this, [this] {
        if (OnAccountColumn(DBGrid1(), QStringLiteral("Cod")) && Explicatii())
            RunShowingErrors([this] { Explicatii()->ChooseAccount(0); });
    });
}

TFBOExplicatieAlteFin* TFFExplicatieAlteFin::Explicatii() const { return qobject_cast<TFBOExplicatieAlteFin*>(BO); }

bool TFFExplicatieAlteFin::GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    // A digit is an account's beginning, in whichever column it is typed.
    const bool digit = (Key >= Qt::Key_0 && Key <= Qt::Key_9);
    // Modifiers are not looked at, so a digit pressed with one counts too. Returning true reports
    // the key as handled; without a business object, or in another grid, the key goes to the base
    // form.
    if (Grid == DBGrid1() && digit && Explicatii()) {
        Explicatii()->ChooseAccount(Key);
        return true;
    }
    return TFFMaster::GridKeyDown(Grid, Key, Shift);
}

} // namespace pv

#include "moc_FExplicatieAlteFin.cpp"
