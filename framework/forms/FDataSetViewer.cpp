/*
 * Gives a dataset viewer its button panel, aggregate fields, export and closing rules. The
 * aggregates and the export both read the dataset held by dsObject. MakeButtonPanel comes before
 * MakeAggregates, which passes the panel on. The buttons and the Enter and Escape keys all end in
 * CloseWith, whose result done() picks up.
 */
#include "framework/forms/FDataSetViewer.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "framework/forms/DataSetViewers.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFDataSetViewer::TFFDataSetViewer(QObject* owner) : TFFBaseForm(owner)
{
    dsObject = new wdg::DataSource(this);
    dsObject->setObjectName(QStringLiteral("dsObject"));
}

QWidget* TFFDataSetViewer::MakeButtonPanel(QWidget* parent)
{
    Panel2 = new QWidget(parent);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(36);
    auto* buttons = new QHBoxLayout(Panel2);
    buttons->setContentsMargins(4, 4, 4, 4);
    btnCancel = new QPushButton(QStringLiteral("Renunta"), Panel2);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Starts hidden; Escape still cancels through FormKeyDown.
    btnCancel->setVisible(false);
    buttons->addWidget(btnCancel, 0, Qt::AlignBottom);
    buttons->addStretch(1);
    btnExport = new QPushButton(QStringLiteral("Export"), Panel2);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    buttons->addWidget(btnExport, 0, Qt::AlignBottom);
    btnOK = new QPushButton(QStringLiteral("OK"), Panel2);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    buttons->addWidget(btnOK, 0, Qt::AlignBottom);
    // Keeps a dialog from pressing one of these buttons on Enter, leaving that key to FormKeyDown.
    for (QPushButton* b : {btnCancel, btnExport, btnOK})
        b->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, [this] { CloseWith(QDialog::Accepted); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { CloseWith(QDialog::Rejected); });
    return Panel2;
}

// Does its work once and returns true for that call only. The flag is set first, so a call that
// throws is not repeated either. The dataset must already be in dsObject.
bool TFFDataSetViewer::MakeAggregates()
{
    if (m_aggregatesMade)
        return false;
    m_aggregatesMade = true;
    MakeAggregatePairs(dsObject->dataSet(), Panel2, AggregateLabels, AggregateEdits);
    if (!AggregateEdits.isEmpty())
        connect(dsObject, &wdg::DataSource::dataChanged, this, [this] { RefreshAggregates(); });
    return true;
}

void TFFDataSetViewer::RefreshAggregates()
{
    ShowAggregateValues(dsObject->dataSet(), AggregateEdits);
}

void TFFDataSetViewer::ExportTabDelimited()
{
    ExportDataSetTabDelimited(this, dsObject->dataSet());
}

// The result is recorded before close(), which carries none itself; done() then asks
// TakeCloseResult which code to finish with.
void TFFDataSetViewer::CloseWith(int Result)
{
    SetCloseResult(*this, Result);
    close();
}

void TFFDataSetViewer::done(int r)
{
    TFFBaseForm::done(TakeCloseResult(*this, r));
}

// The base form sees the key first and may change it, since Key is a reference. Setting it to 0
// before closing marks the key as used.
void TFFDataSetViewer::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TFFBaseForm::FormKeyDown(Key, Shift);
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Key = 0;
        CloseWith(QDialog::Accepted);
    } else if (Key == Qt::Key_Escape) {
        Key = 0;
        CloseWith(QDialog::Rejected);
    }
}

} // namespace pv

#include "moc_FDataSetViewer.cpp"
