/*
 * Builds a non-committal picker window in code: a grid over a dataset supplied by SetDataSet, and
 * two buttons. Adding goes from the button or F12 to the OnAdd callback, which the owner sets and
 * which reads the chosen rows itself. After each step that can change the list, updateButtons
 * decides again whether adding is possible.
 */
#include "payments/advance/FLookupFormEx.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/QivError.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFLookupFormEx::TFFLookupFormEx(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFLookupFormEx"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(779, 484);
    auto* layout = new QVBoxLayout(this);
    m_source = new wdg::DataSource(this);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSource(m_source);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_grid, 1);
    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    m_add = new QPushButton(QStringLiteral("Adauga (F12)"), this);
    m_add->setObjectName(QStringLiteral("btnAdauga"));
    // Keeps Enter in the grid from pressing a button of the dialog by default.
    m_add->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Inchide (esc)"), this);
    close->setObjectName(QStringLiteral("btnInchide"));
    close->setAutoDefault(false);
    bottom->addWidget(m_add);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_add, &QPushButton::clicked, this, [this] {
        // EAbort is a silent cancel; other exceptions go to the host's handler here, since none
        // may escape from a slot into Qt's event loop.
        try {
            if (OnAdd)
                OnAdd();
        } catch (const EAbort&) {
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
        // Runs after a failure too, as the callback may have emptied the list.
        updateButtons();
    });
}

void TFFLookupFormEx::SetDataSet(ds::DataSet* list)
{
    m_source->setDataSet(list);
    updateButtons();
}

void TFFLookupFormEx::updateButtons()
{
    ds::DataSet* list = m_source->dataSet();
    m_add->setEnabled(list && list->isActive() && !list->isEmpty());
}

void TFFLookupFormEx::showEvent(QShowEvent* event)
{
    TFFBaseForm::showEvent(event);
    // The list may have changed while the window was hidden.
    updateButtons();
}

void TFFLookupFormEx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F12) {
        // F12 is consumed even when adding is disabled, so the base form does not see it.
        if (m_add->isEnabled())
            m_add->click();
        return;
    }
    TFFBaseForm::keyPressEvent(event);
}

} // namespace pv

#include "moc_FLookupFormEx.cpp"
