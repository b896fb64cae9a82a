/*
 * Puts the supplier order, or the offer kind of it, on screen and passes the user's commands to
 * the business object. Each button is an action whose slot calls one method of the order, with
 * errors caught at that boundary. ActionList1Update derives what is enabled from the order's
 * state: open, new, with lines, with unsaved changes. The producer box is filled when the head is
 * built and afterwards writes its choice into ForecastProducer.
 */
#include "purchasing/orders/FComandaFurnizor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "purchasing/orders/BOComandaFurnizor.h"
#include "platform/widgets/DBGrid.h"
#include "purchasing/orders/FComandaFurnizorDialogs.h"

namespace pv {

TFFComandaFurnizor::TFFComandaFurnizor(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFComandaFurnizor"));
    // The actions are created before LoadClassResource, so they already exist when the resource is
    // loaded.
    m_acFurnizor = action("acAlegeFurnizor", "...", &TFFComandaFurnizor::ChooseSupplier);
    m_acOferte = action("acOferte", "Oferte", &TFFComandaFurnizor::ShowOffers);
    m_acForecast = action("acForecast", "Forecast", &TFFComandaFurnizor::RunForecast);
    m_acCalcul = action("acCalcul", "Calcul", &TFFComandaFurnizor::Recalculate);
    m_acTiparire = action("acTiparire", "Tiparire", &TFFComandaFurnizor::PrintOrder);
    LoadClassResource(this, &staticMetaObject);
}

// Wraps a member function in an action. Exceptions stop here instead of passing into Qt's signal
// delivery: EAbort ends the command silently, anything else goes to the form host's handler.
QAction* TFFComandaFurnizor::action(const char* name, const char* caption, void (TFFComandaFurnizor::*run)())
{
    QAction* a = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QLatin1String(name), QLatin1String(caption));
    connect(a, &QAction::triggered, this, [this, run] {
        try {
            (this->*run)();
        } catch (const EAbort&) {
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    return a;
}

// Null when BO is unset or of another class, which is why callers test the result.
TFBOComandaFurnizor* TFFComandaFurnizor::Order() const { return qobject_cast<TFBOComandaFurnizor*>(BO); }

QWidget* TFFComandaFurnizor::HeadPlaceholder(const QString& name, QWidget* parent)
{
    if (name != QLatin1String("phProducator"))
        return TFFMasterDetail::HeadPlaceholder(name, parent);
    // The base knows nothing of this placeholder, so the box is made here; the event filter gives
    // it the Delete key.
    m_producer = new QComboBox(parent);
    m_producer->setObjectName(QStringLiteral("cbProducatorForecast"));
    m_producer->installEventFilter(this);
    return m_producer;
}

void TFFComandaFurnizor::HeadBuilt()
{
    TFFMasterDetail::HeadBuilt();
    TFBOComandaFurnizor* o = Order();
    if (m_producer && o) {
        m_producer->clear();
        // The first entry is blank and carries 0, the value ForecastProducer starts with. The
        // signal is connected after the filling, so loading the list does not write to the order.
        m_producer->addItem(QString(), 0);
        ds::DataSet* producers = o->Producers();
        if (producers->isActive())
            for (producers->first(); !producers->eof(); producers->next())
                m_producer->addItem(producers->fieldByName(QStringLiteral("Nume"))->asString(),
                                    producers->fieldByName(QStringLiteral("IdFirma"))->asInteger());
        connect(m_producer, &QComboBox::currentIndexChanged, this, [this] {
            if (TFBOComandaFurnizor* order = Order())
                order->ForecastProducer = m_producer->currentData().toInt();
        });
    }
    // A key typed in the supplier's box opens the supplier picker.
    if (auto* supplier = findChild<QWidget*>(QStringLiteral("lcbFurnizor")))
        supplier->installEventFilter(this);
}

bool TFFComandaFurnizor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == m_producer && key == Qt::Key_Delete) {
            // Delete goes back to the blank entry, and the index change then sets ForecastProducer
            // to 0.
            m_producer->setCurrentIndex(0);
            return true;
        }
        // The key range covers digits, letters and the few signs coded between them. The typed
        // text is handed over as the start of the search, and the key is consumed so the box does
        // not handle it as well.
        if (watched->objectName() == QLatin1String("lcbFurnizor") && key >= Qt::Key_0 && key <= Qt::Key_Z
            && Order() && Order()->IsOpen()) {
            // Errors are handled here because an exception must not leave an event filter.
            try {
                Order()->ChooseSupplier(static_cast<QKeyEvent*>(event)->text());
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
            return true;
        }
    }
    return TFFMasterDetail::eventFilter(watched, event);
}

void TFFComandaFurnizor::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    TFBOComandaFurnizor* o = Order();
    if (!o)
        return;
    ds::DataSet* m = o->Master();
    const bool has = m->isActive() && !m->isEmpty();
    const bool open = o->IsOpen();
    const bool isNew = has && m->updateStatus() == ds::UpdateStatus::Inserted;
    const bool lines = o->Detail()->isActive() && !o->Detail()->isEmpty();
    // The supplier can change only while there are no lines; the same holds for the fields
    // disabled further down.
    m_acFurnizor->setEnabled(open && !lines);
    m_acOferte->setVisible(!o->Offer);
    // The supplier field is read only when the order is open, and offers need a supplier to be
    // listed for.
    m_acOferte->setEnabled(open && !m->fieldByName(QStringLiteral("IdFurnizor"))->isNull());
    m_acForecast->setVisible(!o->Offer);
    m_acForecast->setEnabled(open);
    m_acCalcul->setVisible(!o->Offer);
    m_acCalcul->setEnabled(open);
    // Printing is offered only when nothing is left unsaved.
    m_acTiparire->setEnabled(has && !o->HasChanges());
    if (auto* confirmed = findChild<QCheckBox*>(QStringLiteral("chkConfirmata")))
        confirmed->setEnabled(open && o->RightsLevel() >= 2);
    if (auto* cancelled = findChild<QCheckBox*>(QStringLiteral("chkAnulata"))) {
        // A head not yet saved has nothing to cancel, so the box stays hidden until then.
        cancelled->setVisible(has && !isNew);
        cancelled->setEnabled(open);
    }
    for (const char* name : {"lcbFurnizor", "lcbPunctLucru", "edDeLa", "edPanaLa", "lcbComandaAprovizionare"})
        if (auto* w = findChild<QWidget*>(QLatin1String(name)))
            w->setEnabled(open && (!lines || QLatin1String(name).startsWith(QLatin1String("ed"))));
    for (const char* name : {"edNrZileMedie", "edZileAprovizionare", "edMarja", "lcbValuta"})
        if (auto* w = findChild<QWidget*>(QLatin1String(name)))
            w->setEnabled(open && !lines);
    if (m_producer)
        m_producer->setEnabled(open);
    if (DBGrid2())
        DBGrid2()->setReadOnly(!open);
}

void TFFComandaFurnizor::ChooseSupplier()
{
    if (TFBOComandaFurnizor* o = Order(); o && o->IsOpen())
        o->ChooseSupplier();
}

void TFFComandaFurnizor::ShowOffers()
{
    TFBOComandaFurnizor* o = Order();
    if (!o || !o->IsOpen())
        return;
    // The offers are opened before the dialog runs, so each showing lists them afresh.
    o->OpenOffers();
    RunModal(*o->OffersDialog());
}

// Like the two commands below, this checks only that an order exists; when it may run is decided
// by the enabled state set in ActionList1Update.
void TFFComandaFurnizor::RunForecast()
{
    if (TFBOComandaFurnizor* o = Order())
        o->RunForecast();
}

void TFFComandaFurnizor::Recalculate()
{
    if (TFBOComandaFurnizor* o = Order())
        o->CalculValori();
}

void TFFComandaFurnizor::PrintOrder()
{
    if (TFBOComandaFurnizor* o = Order())
        o->Print();
}

} // namespace pv

#include "moc_FComandaFurnizor.cpp"
