/*
 * Adds a second grid, for the supplier lines, to the family's document screen, with its own add
 * and delete actions. The constructor builds the actions and widgets, and FormCreate joins the
 * grid to the business object's DetailFurnizor data set. From then on ActionList1Update enables
 * the actions by what the business object allows, and the buttons' work is handed to that object.
 * Shift+Insert and Shift+Delete trigger the same two actions.
 */
#include "payments/settlement/FDocFinCompensare.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QToolBar>

#include "framework/data/QivClientDataSet.h"
#include "payments/settlement/BODocFinCompensare.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"

#include <tuple>
#include "platform/widgets/DataSource.h"

namespace pv {

TFFDocFinCompensare::TFFDocFinCompensare(QObject* owner) : TFFDocFinanciar(owner)
{
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acAddDetaliuFurn = makeAction(list, QStringLiteral("acAddDetaliuFurn"), QStringLiteral("Adauga"));
    m_acDeleteDetailFurn = makeAction(list, QStringLiteral("acDeleteDetailFurn"), QStringLiteral("Sterge"));
    QWidget* panel = findChild<QWidget*>(QStringLiteral("pnlDetailGrid"));
    // The grid part is built just when the base form has this panel with a layout, which is why
    // FormCreate tests m_dsFurnizor. The widgets belong to the panel, the data source to the form.
    if (panel && panel->layout()) {
        auto* caption = new QLabel(QStringLiteral("Facturi furnizor"), panel);
        caption->setObjectName(QStringLiteral("lblFacturiFurnizor"));
        auto* bar = new QToolBar(panel);
        bar->setObjectName(QStringLiteral("ToolBarFurnizor"));
        bar->addAction(m_acAddDetaliuFurn);
        bar->addAction(m_acDeleteDetailFurn);
        NameToolButton(bar, m_acAddDetaliuFurn, "tbAddDetaliuFurn");
        NameToolButton(bar, m_acDeleteDetailFurn, "tbDeleteDetailFurn");
        m_dsFurnizor = new wdg::DataSource(this);
        m_grid3 = new wdg::DBGrid(panel);
        m_grid3->setObjectName(QStringLiteral("DBGrid3"));
        m_grid3->setDataSource(m_dsFurnizor);
        // Lines are added and removed through the two actions, not typed into the grid.
        m_grid3->setReadOnly(true);
        // The supplier lines as the client lines show them: the invoice and
        // what is allocated of it, no key.
        for (const auto& [field, title, width] :
             {std::tuple{"NumarDocument", "Numar factura", 100}, std::tuple{"DataDocument", "Data factura", 80},
              std::tuple{"ValDePlata", "Valoare factura", 90}, std::tuple{"Valoare", "Valoare alocata", 90},
              std::tuple{"EchivalentValuta", "Echivalent valuta", 90}, std::tuple{"TermenPlata", "Termen de plata", 80},
              std::tuple{"MomentOperare", "Data alocare", 80}})
            m_grid3->columns().add(QString::fromLatin1(field), QString::fromLatin1(title), width);
        panel->layout()->addWidget(caption);
        panel->layout()->addWidget(bar);
        panel->layout()->addWidget(m_grid3);
    }
}

TFBODocFinCompensare* TFFDocFinCompensare::BOCompensare() const { return qobject_cast<TFBODocFinCompensare*>(BO); }

void TFFDocFinCompensare::FormCreate()
{
    TFFDocFinanciar::FormCreate();
    // The data set is attached here and not in the constructor, because it comes from the business
    // object, which may still be absent or of another class; the cast then gives null and the grid
    // stays without data.
    if (TFBODocFinCompensare* bo = BOCompensare(); bo && m_dsFurnizor)
        m_dsFurnizor->setDataSet(bo->DetailFurnizor());
    if (DBGrid2())
        DBGrid2()->setReadOnly(true);
}

// The supplier actions follow the same view and rights conditions as each other, but each has its
// own test in the business object, so adding may be possible while deleting is not.
void TFFDocFinCompensare::ActionList1Update()
{
    TFFDocFinanciar::ActionList1Update();
    TFBODocFinCompensare* bo = BOCompensare();
    m_acAddDetaliuFurn->setEnabled(bo && InDetailView && RightsMatch() && bo->CanInsertSupplierLine());
    m_acDeleteDetailFurn->setEnabled(bo && InDetailView && RightsMatch() && bo->CanDeleteSupplierLine());
}

void TFFDocFinCompensare::acAddDetaliuFurnExecute()
{
    TFBODocFinCompensare* bo = BOCompensare();
    if (!bo)
        return;
    // The supplier lines' grid follows no row while the dialog works.
    m_dsFurnizor->setEnabled(false);
    // The data source must be enabled again on both ways out: an exception from the dialog would
    // otherwise leave the grid cut off from its lines. It is thrown on unchanged for the caller to
    // report.
    try {
        bo->AddSupplierAllocation();
    } catch (...) {
        m_dsFurnizor->setEnabled(true);
        throw;
    }
    m_dsFurnizor->setEnabled(true);
}

void TFFDocFinCompensare::acDeleteDetailFurnExecute()
{
    if (TFBODocFinCompensare* bo = BOCompensare())
        bo->DeleteSupplierAllocation();
}

// The modifiers are compared for equality, so Ctrl+Shift+Insert is not taken here and goes to the
// family's handler. A key that is taken is accepted and does not reach that handler.
void TFFDocFinCompensare::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::ShiftModifier && event->key() == Qt::Key_Insert) {
        m_acAddDetaliuFurn->trigger();
        event->accept();
        return;
    }
    if (event->modifiers() == Qt::ShiftModifier && event->key() == Qt::Key_Delete) {
        m_acDeleteDetailFurn->trigger();
        event->accept();
        return;
    }
    TFFDocFinanciar::keyPressEvent(event);
}

} // namespace pv

#include "moc_FDocFinCompensare.cpp"
