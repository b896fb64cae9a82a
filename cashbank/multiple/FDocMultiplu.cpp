/*
 * Enters new rows in a grid and keeps a second, read-only grid beneath it with the cost centre
 * split of the current row. FormCreate opens the rows empty, adds the first one and builds the
 * lower grid. After that the record signals of the main grid's source lead to ShowSplit, which
 * lets the business object fill the split and binds it again. Saving and cancelling are handed to
 * the business object, and the form closes only when that call returns normally.
 */
#include "cashbank/multiple/FDocMultiplu.h"

#include <QAction>
#include <QBoxLayout>
#include <QToolBar>

#include "cashbank/multiple/BODocMultiplu.h"
#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFDocMultiplu::TFFDocMultiplu(QObject* owner) : TFFMaster(owner)
{
    setObjectName(QStringLiteral("FFDocMultiplu"));
    m_acCentruCost = makeAction(this, QStringLiteral("acCentruCost"), QStringLiteral("Centru cost"));
    if (ToolBar1())
        ToolBar1()->addAction(m_acCentruCost);
    // Qt does not support an exception leaving a slot, so whatever the handler throws ends here
    // and goes to the form host.
    connect(m_acCentruCost, &QAction::triggered, this, [this] {
        try {
            acCentruCostExecute();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    m_acCentruCostSimilar = new QAction(QStringLiteral("Centru cost similar"), this);
    m_acCentruCostSimilar->setObjectName(QStringLiteral("acCentruCostSimilar"));
    DBGrid1()->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBGrid1()->addAction(m_acCentruCostSimilar);
    connect(m_acCentruCostSimilar, &QAction::triggered, this, [this] {
        try {
            if (TFBODocMultiplu* bo = Documents())
                bo->CopyCostCentresToAll();
            ShowSplit();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    LoadClassResource(this, &staticMetaObject);
}

TFBODocMultiplu* TFFDocMultiplu::Documents() const { return qobject_cast<TFBODocMultiplu*>(BO); }

void TFFDocMultiplu::FormCreate()
{
    TFFMaster::FormCreate();
    TFBODocMultiplu* bo = Documents();
    if (!bo)
        return;
    bo->OpenEmpty();
    bo->AddMaster();
    // Under the documents, the split of the current one with its centres'
    // names.
    if (!m_split) {
        // Built once: a second FormCreate finds m_split set and only refreshes what it shows.
        m_splitSource = new wdg::DataSource(this);
        m_split = new wdg::DBGrid(DBGrid1()->parentWidget());
        m_split->setObjectName(QStringLiteral("gridCentruCost"));
        m_split->setReadOnly(true);
        m_split->setDataSource(m_splitSource);
        auto& cols = m_split->columns();
        for (int level = 1; level <= 4; ++level)
            cols.add(QStringLiteral("CentruCost%1").arg(level), QStringLiteral("Centru cost %1").arg(level), 150);
        cols.add(QStringLiteral("Valoare"), QStringLiteral("Valoare"), 100);
        // indexOf + 1 places the split directly below the documents; in a layout of another type
        // it stays a plain child of the same parent.
        if (auto* box = qobject_cast<QBoxLayout*>(DBGrid1()->parentWidget()->layout()))
            box->insertWidget(box->indexOf(DBGrid1()) + 1, m_split);
        m_split->setMaximumHeight(140);
        // Qt::UniqueConnection works with a member function as the slot, not with a lambda, which
        // is why ShowSplit is connected directly.
        for (auto signal : {&wdg::DataSource::recordChanged, &wdg::DataSource::scrolled})
            connect(DBGrid1()->dataSource(), signal, this, &TFFDocMultiplu::ShowSplit, Qt::UniqueConnection);
    }
    ShowSplit();
}

void TFFDocMultiplu::ShowSplit()
{
    TFBODocMultiplu* bo = Documents();
    // Until FormCreate has built the source, a call ends here.
    if (!bo || !m_splitSource)
        return;
    bo->ShowCurrentSplit();
    // Going through null makes the second assignment a change even when CurrentSplit returns the
    // same data set as before.
    m_splitSource->setDataSet(nullptr);
    m_splitSource->setDataSet(bo->CurrentSplit());
}

void TFFDocMultiplu::acCentruCostExecute()
{
    // A cell still being edited is written to its row first, so that the split window works on the
    // values the user sees.
    DBGrid1()->commitEditor();
    if (TFBODocMultiplu* bo = Documents())
        bo->ShowCostCentres();
    ShowSplit();
}

void TFFDocMultiplu::OpenDocument(int, int) {}

void TFFDocMultiplu::acSalveazaExecute()
{
    RequireVisible(acSalveaza());
    if (BO)
        BO->Save();
    close();
}

void TFFDocMultiplu::acAnuleazaExecute()
{
    RequireVisible(acAnuleaza());
    if (BO)
        BO->CancelChanges();
    close();
}

} // namespace pv

#include "moc_FDocMultiplu.cpp"
