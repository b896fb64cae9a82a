/*
 * Turns the account grid's ellipsis and keys into calls on the product type object, which alone
 * writes the account. A handled key answers true; whatever is not meant for the accounts goes on
 * to the base form.
 */
#include "masterdata/finance/FTipProdus.h"

#include "framework/data/Resource.h"
#include "masterdata/common/AccountChoice.h"
#include "masterdata/finance/BOTipProdus.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFTipProdus::TFFTipProdus(QObject* owner) : TFFNomenclatorDetaliu(owner)
{
    LoadClassResource(this, &staticMetaObject);
    if (wdg::GridColumn* account = DBGrid2()->columns().find(QStringLiteral("Cont")))
        account->setOnEllipsis([this] {
            if (TipProdus())
                RunShowingErrors([this] { TipProdus()->ChooseAccount(0); });
        });
}

TFBOTipProdus* TFFTipProdus::TipProdus() const { return qobject_cast<TFBOTipProdus*>(BO); }

bool TFFTipProdus::GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    // Without a row that may be changed, digits and Delete keep their ordinary meaning.
    if (Grid != DBGrid2() || !TipProdus() || DBGrid2()->readOnly() || !DBGrid2()->dataSet()
        || DBGrid2()->dataSet()->isEmpty())
        return TFFNomenclatorDetaliu::GridKeyDown(Grid, Key, Shift);
    // The keypad's digits come with their modifier: the picker takes the
    // digit either way.
    if (Key >= Qt::Key_0 && Key <= Qt::Key_9 && OnAccountColumn(DBGrid2(), QStringLiteral("Cont"))) {
        TipProdus()->ChooseAccount(Key);
        return true;
    }
    // Only the plain key clears: Delete with Shift or Ctrl goes to the base form.
    if (Key == Qt::Key_Delete && Shift == Qt::NoModifier) {
        TipProdus()->ClearAccount();
        return true;
    }
    return TFFNomenclatorDetaliu::GridKeyDown(Grid, Key, Shift);
}

} // namespace pv

#include "moc_FTipProdus.cpp"
