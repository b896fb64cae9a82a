/*
 * Edits a short list in a grid, working straight on whatever dataset a descendant has bound to the
 * data source. FormCreate decides once whether editing is allowed and sets the buttons and the
 * grid to match. Adding only opens a new row; it is posted later, at the latest by FormCloseQuery.
 * The handlers look up the dataset each time, so it may be bound or changed after construction.
 */
#include "framework/forms/FEditElement.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/DataModuleServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {


TFFEditElement::TFFEditElement(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFEditElement"));
    m_ds = new wdg::DataSource(this);
    m_ds->setObjectName(QStringLiteral("DataSource1"));
    auto* layout = new QVBoxLayout(this);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSource(m_ds);
    layout->addWidget(m_grid, 1);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* pl = new QHBoxLayout(panel);
    m_delete = new QPushButton(QStringLiteral("Sterge"), panel);
    m_delete->setObjectName(QStringLiteral("BitBtn1"));
    m_add = new QPushButton(QStringLiteral("Adauga"), panel);
    m_add->setObjectName(QStringLiteral("BitBtn2"));
    m_close = new QPushButton(QStringLiteral("Inchide"), panel);
    m_close->setObjectName(QStringLiteral("BitBtn3"));
    // The buttons keep the state FormCreate gives them.
    for (QPushButton* b : {m_delete, m_add, m_close}) {
        SetControlTag(b, 1);
        // Enter typed in the grid must not press one of these as the dialog's default button.
        b->setAutoDefault(false);
        pl->addWidget(b);
    }
    layout->addWidget(panel);
    connect(m_delete, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { BitBtn1Click(); }); });
    connect(m_add, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { BitBtn2Click(); }); });
    // Needs no error wrapper of its own, since FormCloseQuery shows the errors of a failing post.
    connect(m_close, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

void TFFEditElement::FormCreate()
{
    TFFBaseForm::FormCreate();
    // Both conditions must hold: where the program's head office state differs from HeadOffice,
    // the list is read-only even with a RightsLevel above 0.
    m_editable = DictionaryIsHeadOffice() == HeadOffice && RightsLevel > 0;
    m_add->setEnabled(m_editable);
    m_delete->setEnabled(m_editable);
    SetEditable(this, m_editable);
}

void TFFEditElement::BitBtn1Click()
{
    // Does nothing when there is no dataset, it is closed or it has no row to delete.
    ds::DataSet* d = m_ds->dataSet();
    if (d && d->isActive() && !d->isEmpty())
        d->deleteRecord();
}

void TFFEditElement::BitBtn2Click()
{
    ds::DataSet* d = m_ds->dataSet();
    // The new row stays pending in the dataset until it is posted.
    if (d && d->isActive())
        d->append();
}

void TFFEditElement::BitBtn3Click()
{
    close();
}

bool TFFEditElement::FormCloseQuery()
{
    // With no open dataset nothing can be pending, so the window may close.
    ds::DataSet* d = m_ds->dataSet();
    if (!d || !d->isActive())
        return true;
    return RunShowingErrors([d] {
        // Only these two states hold unsaved changes; in others there is nothing to post.
        if (d->state() == ds::DataSetState::Edit || d->state() == ds::DataSetState::Insert)
            d->post();
    });
}

void TFFEditElement::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    Action = TCloseAction::caHide;
}

} // namespace pv

#include "moc_FEditElement.cpp"
