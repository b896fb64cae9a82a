/*
 * Adds four order commands to the outgoing-document form and wires them to the approval's business
 * object. A triggered action looks the business object up at that moment and calls the operation
 * it was made with. What may be pressed or typed is asked of the same object at every action
 * update, after the base form has set its own state.
 */
#include "stock/tools/FDocForecastAprobare.h"

#include <QAction>

#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "platform/widgets/DBGrid.h"
#include "stock/tools/BODocAprobareForecast.h"

namespace pv {

TFFDocForecastAprobare::TFFDocForecastAprobare(QObject* owner) : TFFDocOut(owner)
{
    setObjectName(QStringLiteral("FFDocForecastAprobare"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    // Makes one action that runs a parameterless operation given as a member pointer. The business
    // object is resolved on the click, so it need not exist yet in the constructor; with none of
    // the right type the click does nothing. Errors are handed to the form host here so that they
    // don't pass through Qt's signal dispatch.
    const auto action = [this, list](const char* name, const char* caption,
                                     void (TFBODocAprobareForecast::*operation)()) {
        QAction* a = makeAction(list, QLatin1String(name), QLatin1String(caption));
        connect(a, &QAction::triggered, this, [this, operation] {
            try {
                if (auto* bo = qobject_cast<TFBODocAprobareForecast*>(BO))
                    (bo->*operation)();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        });
        return a;
    };
    m_acAdauga = action("acAdaugaComanda", "Adauga comanda", &TFBODocAprobareForecast::AddOrder);
    m_acSterge = action("acStergeComanda", "Sterge comanda", &TFBODocAprobareForecast::RemoveOrder);
    m_acGenereaza = action("acGenereazaAprobare", "Genereaza aprobare", &TFBODocAprobareForecast::GenerateApproval);
    m_acProceseaza = action("acProceseazaAvize", "Proceseaza avize", &TFBODocAprobareForecast::ProcessNotes);
    LoadClassResource(this, &staticMetaObject);
}

void TFFDocForecastAprobare::ApplyRights()
{
    TFFDocOut::ApplyRights();
    // The lines are the orders': none is added or removed here.
    acAddDetail()->setVisible(false);
    acDeleteDetail()->setVisible(false);
}

void TFFDocForecastAprobare::ActionList1Update()
{
    TFFDocOut::ActionList1Update();
    auto* bo = qobject_cast<TFBODocAprobareForecast*>(BO);
    const bool editOrders = bo && bo->CanEditOrders();
    m_acAdauga->setEnabled(editOrders);
    m_acSterge->setEnabled(editOrders);
    m_acGenereaza->setEnabled(editOrders);
    m_acProceseaza->setEnabled(bo && bo->CanProcess());
    // The lines open for typing under the same condition that enables the three order commands.
    if (DBGrid2())
        DBGrid2()->setReadOnly(!editOrders);
}

bool TFFDocForecastAprobare::GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    // The base sees the key first, but for Page Up and Page Down in the lines grid its answer is
    // dropped: the key moves the product by -1 or +1 and is reported as handled.
    const bool handled = TFFDocOut::GridKeyDown(Grid, Key, Shift);
    if (Grid != DBGrid2() || (Key != Qt::Key_PageUp && Key != Qt::Key_PageDown))
        return handled;
    if (auto* bo = qobject_cast<TFBODocAprobareForecast*>(BO))
        bo->MoveProduct(Key == Qt::Key_PageUp ? -1 : 1);
    return true;
}

} // namespace pv

#include "moc_FDocForecastAprobare.cpp"
