/*
 * Edits the split of a value over cost centres in a modal grid and keeps the allocated and
 * remaining amounts shown beneath it. ShowSplit binds the window to a source, fits the columns to
 * its levels and fields, and posts a pending row after closing. The source does the arithmetic and
 * adds the rows; the window asks it to recalculate after additions, deletions, typed values and
 * other data changes. The handlers rely on the source and the editability that ShowSplit stored.
 */
#include "framework/documents/forms/FCentreCost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/DataSetUtils.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFCentreCost::TFFCentreCost(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFCentreCost"));
    setWindowTitle(QStringLiteral("Centre de cost"));
    resize(760, 360);
    m_rows = new wdg::DataSource(this);
    m_rows->setObjectName(QStringLiteral("dsCentruCost"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("Adauga"), this);
    m_add->setObjectName(QStringLiteral("btnAdauga"));
    m_delete = new QPushButton(QStringLiteral("Sterge"), this);
    m_delete->setObjectName(QStringLiteral("btnSterge"));
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSource(m_rows);
    // All four level columns are made here; ShowSplit looks them up by these names and hides those
    // not in use.
    for (int level = 1; level <= 4; ++level)
        m_grid->columns().add(QStringLiteral("CentruCost%1").arg(level), QStringLiteral("Centru cost %1").arg(level), 150);
    m_grid->columns().add(QStringLiteral("Cant"), QStringLiteral("Cantitate"), 70);
    m_grid->columns().add(QStringLiteral("Procent"), QStringLiteral("Procent"), 70);
    m_grid->columns().add(QStringLiteral("Valoare"), QStringLiteral("Valoare"), 90);
    m_grid->columns().add(QStringLiteral("Explicatie"), QStringLiteral("Explicatie"), 180);
    layout->addWidget(m_grid, 1);
    m_rest = new QLabel(this);
    m_rest->setObjectName(QStringLiteral("lblRamas"));
    layout->addWidget(m_rest);
    // Keeps exceptions of the button handlers from leaving a Qt slot. It captures nothing, so each
    // connection can hold its own copy.
    const auto guarded = [](const std::function<void()>& work) {
        try {
            work();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    };
    connect(m_add, &QPushButton::clicked, this, [this, guarded] { guarded([this] { Add(); }); });
    connect(m_delete, &QPushButton::clicked, this, [this, guarded] { guarded([this] { Delete(); }); });
    // The rest follows a value typed, before its row is posted too (not
    // while a row is being added: Add shows it once the row is there).
    connect(m_rows, &wdg::DataSource::fieldChanged, this, [this](ds::Field* field) {
        if (!m_adding && field && field->fieldName().compare(QLatin1String("Valoare"), Qt::CaseInsensitive) == 0)
            ShowRest();
    });
}

QString TFFCentreCost::RestText() const { return m_rest->text(); }

int TFFCentreCost::ShowSplit(CostCentreSplitSource& Source, bool Editable)
{
    // Only the address is kept, and it stays set after the window closes, so the source must
    // outlive the window's use of it.
    m_source = &Source;
    m_editable = Editable;
    ds::DataSet* split = Source.CostCentreRows();
    m_rows->setDataSet(split);
    // The levels in use, titled with their types.
    const QStringList levels = Source.CostCentreLevels();
    // With two levels, columns 1 and 2 take the titles at indexes 0 and 1, and columns 3 and 4 are
    // hidden. An empty title within the list hides its column too.
    for (int level = 1; level <= 4; ++level) {
        wdg::GridColumn* column = m_grid->columns().find(QStringLiteral("CentruCost%1").arg(level));
        const QString title = level <= levels.size() ? levels.at(level - 1) : QString();
        column->setVisible(!title.isEmpty());
        if (!title.isEmpty())
            column->setTitle(title);
    }
    // A line's rows split its quantity, a document's its value by a
    // percentage: each column where the rows have its field.
    for (const char* name : {"Cant", "Procent"})
        m_grid->columns().find(QLatin1String(name))->setVisible(split->findField(QLatin1String(name)) != nullptr);
    // Set at every showing, because the same window may be opened first for an editable document
    // and later for a locked one.
    m_grid->setReadOnly(!Editable);
    m_add->setEnabled(Editable);
    m_delete->setEnabled(Editable);
    // The window is reused, so the same rows may be connected again; the unique connection keeps
    // the rest from being recalculated twice for one change.
    connect(split, &ds::DataSet::dataChanged, this, &TFFCentreCost::ShowRest, Qt::UniqueConnection);
    // Binding alone need not signal a change, so the label is filled before the window opens.
    ShowRest();
    const int result = RunModal(*this);
    // What was typed is kept for the save, however the window was closed.
    if (split->isActive())
        PostIfEditing(*split);
    return result;
}

void TFFCentreCost::ShowRest()
{
    // No source is set until the first ShowSplit.
    if (!m_source)
        return;
    // Comes before the reading, so that both amounts shown reflect the rows as they are now.
    m_source->RecalcCostCentreRest();
    m_rest->setText(QStringLiteral("Alocat: %1   Ramas: %2")
                        .arg(m_source->CostCentreSplit().toString(2), m_source->CostCentreRest().toString(2)));
}

void TFFCentreCost::Add()
{
    if (!m_source || !m_editable)
        return;
    // A value still in the cell editor is stored in its own row before the new row becomes
    // current.
    m_grid->commitEditor();
    // Silences the typed-value handler while the source fills the new row. The flag has to be
    // cleared on failure as well, or the rest would stop following typed values until a later
    // addition succeeded.
    m_adding = true;
    try {
        m_source->AddCostCentreRow();
    } catch (...) {
        m_adding = false;
        // Passed on to the click handler, which reports it.
        throw;
    }
    m_adding = false;
    ShowRest();
}

void TFFCentreCost::Delete()
{
    // Before the first ShowSplit there is no source, and the null rows end the method below.
    ds::DataSet* split = m_source ? m_source->CostCentreRows() : nullptr;
    // Checked here as well as through the disabled button, so a locked document or an empty split
    // is left unchanged.
    if (!split || !m_editable || !split->isActive() || split->isEmpty())
        return;
    split->deleteRecord();
    ShowRest();
}

} // namespace pv

#include "moc_FCentreCost.cpp"
