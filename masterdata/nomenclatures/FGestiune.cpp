/*
 * Shows the stock locations grid and sends both ways of opening the account picker, cell
 * activation and a typed digit, to the business object.
 */
#include "masterdata/nomenclatures/FGestiune.h"

#include "framework/data/Resource.h"
#include "masterdata/common/AccountChoice.h"
#include "masterdata/nomenclatures/BOGestiune.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFGestiune::TFFGestiune(QObject* owner) : TFFMaster(owner)
{
    LoadClassResource(this, &staticMetaObject);
    connect(DBGrid1(), &wdg::DBGrid::cellActivated, this, [this] {
        // Errors are shown here, because an exception must not leave a slot called by Qt.
        if (OnAccountColumn(DBGrid1(), QStringLiteral("SymbolCont")) && Gestiune())
            RunShowingErrors([this] { Gestiune()->ChooseAccountSymbol(0); });
    });
}

TFBOGestiune* TFFGestiune::Gestiune() const { return qobject_cast<TFBOGestiune*>(BO); }

bool TFFGestiune::GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    if (Grid == DBGrid1() && Key >= Qt::Key_0 && Key <= Qt::Key_9
        && OnAccountColumn(DBGrid1(), QStringLiteral("SymbolCont")) && Gestiune()) {
        Gestiune()->ChooseAccountSymbol(Key);
        // True marks the digit as used; other keys and columns go to the base class.
        return true;
    }
    return TFFMaster::GridKeyDown(Grid, Key, Shift);
}

} // namespace pv

#include "moc_FGestiune.cpp"
