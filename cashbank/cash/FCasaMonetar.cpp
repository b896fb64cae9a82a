#include "cashbank/cash/FCasaMonetar.h"

#include "cashbank/cash/BOCasaMonetar.h"
#include "framework/data/Resource.h"
#include "masterdata/common/AccountChoice.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFCasaMonetar::TFFCasaMonetar(QObject* owner) : TFFMaster(owner)
{
    LoadClassResource(this, &staticMetaObject);
    if (wdg::GridColumn* account = DBGrid1()->columns().find(QStringLiteral("SymbolCont")))
        account->setEllipsisButton(true);
    connect(DBGrid1(), &wdg::DBGrid::ellipsisClicked, this, [this] {
        if (OnAccountColumn(DBGrid1(), QStringLiteral("SymbolCont")) && Desks())
            RunShowingErrors([this] { Desks()->ChooseAccount(0); });
    });
}

TFBOCasaMonetar* TFFCasaMonetar::Desks() const { return qobject_cast<TFBOCasaMonetar*>(BO); }

bool TFFCasaMonetar::GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    // A digit typed on the account starts the account's search; elsewhere
    // it is the text typed (a desk's name may hold digits).
    const bool digit = Key >= Qt::Key_0 && Key <= Qt::Key_9;
    if (Grid == DBGrid1() && digit && Desks() && OnAccountColumn(DBGrid1(), QStringLiteral("SymbolCont"))) {
        Desks()->ChooseAccount(Key);
        return true;
    }
    return TFFMaster::GridKeyDown(Grid, Key, Shift);
}

} // namespace pv

#include "moc_FCasaMonetar.cpp"
