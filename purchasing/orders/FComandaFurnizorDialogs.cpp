/*
 * Drives two lookup windows that add lines to a supplier order, one from its products and one from
 * its offers. Setup must run first: it stores the order and binds the window's data source to a
 * dataset obtained from it. The window and the order thus work on the same dataset, so the add
 * calls pass at most a quantity and no row. Every add goes through Guarded, which shows errors and
 * keeps them inside the window.
 */
#include "purchasing/orders/FComandaFurnizorDialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "framework/data/QivError.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DataSource.h"
#include "purchasing/orders/BOComandaFurnizor.h"

namespace pv {

namespace orderdialogs {

// Runs a step of the dialog; its errors are shown, a silent abort is not.
template <class F>
void Guarded(F&& step)
{
    // The steps start from key events and callbacks run by Qt, which does not support exceptions
    // passing through its event handling, so nothing may leave this function.
    try {
        step();
    } catch (const EAbort&) {
    } catch (...) {
        FormHostHandleError(std::current_exception());
    }
}

} // namespace orderdialogs

TFFComandaFurnizorProdus::TFFComandaFurnizorProdus(QObject* owner) : TFFLookupForm(owner)
{
    setObjectName(QStringLiteral("FFComandaFurnizorProdus"));
}

void TFFComandaFurnizorProdus::Setup(TFBOComandaFurnizor* Order, bool WithQuantity)
{
    m_order = Order;
    dsLookup->setDataSet(Order->Products());
    setWindowTitle(QStringLiteral("Adaugare"));
    UseOneFilter(QStringLiteral("Produs"), QStringLiteral("Produs"), false);
    auto* grid = qobject_cast<QGridLayout*>(TopPanel->layout());
    // Without the quantity neither control is made and both pointers stay null; Prepare and Add
    // test edCantitate for that, and the key handling then matches neither box.
    if (WithQuantity && grid) {
        auto* producer = new QLabel(QStringLiteral("Producator"), TopPanel);
        cbProducator = new QComboBox(TopPanel);
        cbProducator->setObjectName(QStringLiteral("cbProducator"));
        // The empty entry has to stay first: ProducerChanged reads its null value as no producer,
        // and the Delete key returns to it by index 0.
        cbProducator->addItem(QString(), QVariant());
        ds::DataSet* producers = Order->Producers();
        if (producers->isActive())
            for (producers->first(); !producers->eof(); producers->next())
                cbProducator->addItem(producers->fieldByName(QStringLiteral("Nume"))->asString(),
                                      producers->fieldByName(QStringLiteral("IdFirma"))->value());
        cbProducator->installEventFilter(this);
        // Connected only after the list is filled, because the first item added to an empty box
        // already changes its current index.
        connect(cbProducator, &QComboBox::currentIndexChanged, this, [this] { ProducerChanged(); });
        auto* quantity = new QLabel(QStringLiteral("Cantitate"), TopPanel);
        edCantitate = new QLineEdit(QStringLiteral("0"), TopPanel);
        edCantitate->setObjectName(QStringLiteral("edCantitate"));
        edCantitate->installEventFilter(this);
        grid->addWidget(producer, 0, 4);
        grid->addWidget(cbProducator, 1, 4);
        grid->addWidget(quantity, 0, 5);
        grid->addWidget(edCantitate, 1, 5);
    }
    OnAdd = [this](QObject*) { Add(); };
    LoadLayoutsQuietly();
}

void TFFComandaFurnizorProdus::Prepare()
{
    if (edCantitate)
        edCantitate->setText(QStringLiteral("0"));
}

void TFFComandaFurnizorProdus::ProducerChanged()
{
    ds::DataSet* products = m_order->Products();
    const QVariant producer = cbProducator->currentData();
    // The filter is switched off before its text is cleared, and its text is set before it is
    // switched on, so it is never on with an empty text. Producer 7 gives "IdProducator = 7".
    if (producer.isNull()) {
        products->setFiltered(false);
        products->setFilter(QString());
    } else {
        products->setFilter(QStringLiteral("IdProducator = %1").arg(producer.toInt()));
        products->setFiltered(true);
    }
}

bool TFFComandaFurnizorProdus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == cbProducator && key == Qt::Key_Delete) {
            cbProducator->setCurrentIndex(0);
            return true;
        }
        // These keys open the list instead of changing the choice unseen; returning true keeps the
        // box from handling them as well.
        if (watched == cbProducator && (key == Qt::Key_Return || key == Qt::Key_Down
                                        || (key >= Qt::Key_0 && key <= Qt::Key_Z))) {
            cbProducator->showPopup();
            return true;
        }
        if (watched == edCantitate && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            Add();
            return true;
        }
    }
    return TFFLookupForm::eventFilter(watched, event);
}

void TFFComandaFurnizorProdus::Add()
{
    orderdialogs::Guarded([this] {
        Money quantity;
        if (edCantitate) {
            // A decimal comma is accepted: "2,5" is read as 2.5. Text that is no number counts as
            // quantity 0.
            const auto typed = Money::parse(edCantitate->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
            quantity = typed ? *typed : Money();
        }
        m_order->AddProduct(quantity);
        // Reached only when the product was added, so after a refusal the typed quantity stays for
        // correction.
        Prepare();
    });
}

TFFListaOferteFurnizor::TFFListaOferteFurnizor(QObject* owner) : TFFLookupForm(owner)
{
    setObjectName(QStringLiteral("FFListaOferteFurnizor"));
}

void TFFListaOferteFurnizor::Setup(TFBOComandaFurnizor* Order)
{
    m_order = Order;
    dsLookup->setDataSet(Order->Offers());
    setWindowTitle(QStringLiteral("Lista oferte furnizor"));
    UseOneFilter(QStringLiteral("Produs"), QStringLiteral("Produs"), false);
    OnAdd = [this](QObject*) { orderdialogs::Guarded([this] { m_order->AddOfferLine(); }); };
    LoadLayoutsQuietly();
}

} // namespace pv

#include "moc_FComandaFurnizorDialogs.cpp"
