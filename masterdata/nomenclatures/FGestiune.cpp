#include "masterdata/nomenclatures/FGestiune.h"

#include "framework/data/Resource.h"
#include "masterdata/nomenclatures/BOGestiune.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFGestiune::TFFGestiune(QObject* owner) : TFFMaster(owner)
{
    LoadClassResource(this, &staticMetaObject);
    connect(DBGrid1(), &wdg::DBGrid::cellActivated, this, [this] {
        if (onAccountColumn() && Gestiune())
            RunShowingErrors([this] { Gestiune()->ChooseAccountSymbol(0); });
    });
}

TFBOGestiune* TFFGestiune::Gestiune() const { return qobject_cast<TFBOGestiune*>(BO); }

bool TFFGestiune::onAccountColumn() const
{
    const wdg::DBGrid* g = DBGrid1();
    const int column = g->currentIndex().column();
    return column >= 0 && column == g->columns().indexOf(QStringLiteral("SymbolCont"));
}

bool TFFGestiune::GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    if (Grid == DBGrid1() && Key >= Qt::Key_0 && Key <= Qt::Key_9 && onAccountColumn() && Gestiune()) {
        Gestiune()->ChooseAccountSymbol(Key);
        return true;
    }
    return TFFMaster::GridKeyDown(Grid, Key, Shift);
}

} // namespace pv
