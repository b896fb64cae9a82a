#include "framework/forms/FShowQuery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFShowQuery::TFFShowQuery(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFShowQuery"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(647, 309);
    dsObject = new wdg::DataSource(this);
    dsObject->setObjectName(QStringLiteral("dsObject"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    outer->addWidget(Panel1);
    auto* inner = new QVBoxLayout(Panel1);
    inner->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new wdg::DBGrid(Panel1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsObject);
    inner->addWidget(DBGrid1, 1);

    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(36);
    inner->addWidget(Panel2);
    auto* buttons = new QHBoxLayout(Panel2);
    buttons->setContentsMargins(4, 4, 4, 4);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), Panel2);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setVisible(false);
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnCancel, 0, Qt::AlignBottom);
    buttons->addStretch(1);
    btnExport = new QPushButton(QStringLiteral("Export"), Panel2);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setAutoDefault(false);
    buttons->addWidget(btnExport, 0, Qt::AlignBottom);
    btnOK = new QPushButton(QStringLiteral("OK"), Panel2);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    buttons->addWidget(btnOK, 0, Qt::AlignBottom);

    connect(btnOK, &QPushButton::clicked, this, [this] { CloseWith(QDialog::Accepted); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { CloseWith(QDialog::Rejected); });
    connect(btnExport, &QPushButton::clicked, this, [this] { ExportTabDelimited(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { GridDoubleClick(); });
}

void TFFShowQuery::CloseWith(int Result)
{
    SetCloseResult(*this, Result);
    close();
}

void TFFShowQuery::done(int r)
{
    TFFBaseForm::done(TakeCloseResult(*this, r));
}

void TFFShowQuery::GridDoubleClick()
{
    if (OnRowDblClick)
        OnRowDblClick(DBGrid1);
    else
        CloseWith(QDialog::Accepted);
}

void TFFShowQuery::FormShow()
{
    TFFBaseForm::FormShow();
    if (!m_aggregatesMade) {
        m_aggregatesMade = true;
        MakeAggregateEdits();
        // The new labels are translated with the rest of the form.
        TranslateForm(this);
    }
    RefreshAggregates();
}

void TFFShowQuery::MakeAggregateEdits()
{
    MakeAggregatePairs(dsObject->dataSet(), Panel2, AggregateLabels, AggregateEdits);
    if (!AggregateEdits.isEmpty())
        connect(dsObject, &wdg::DataSource::dataChanged, this, [this] { RefreshAggregates(); });
}

void TFFShowQuery::RefreshAggregates()
{
    ShowAggregateValues(dsObject->dataSet(), AggregateEdits);
}

void TFFShowQuery::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TFFBaseForm::FormKeyDown(Key, Shift);
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Key = 0;
        CloseWith(QDialog::Accepted);
    } else if (Key == Qt::Key_Escape) {
        Key = 0;
        CloseWith(QDialog::Rejected);
    } else if (Key == Qt::Key_Delete && (Shift & Qt::ControlModifier) && CtrlDelDeletes) {
        Key = 0;
        ds::DataSet* d = dsObject->dataSet();
        if (d && d->isActive() && !d->isEmpty())
            d->deleteRecord();
    }
}

void TFFShowQuery::ExportTabDelimited()
{
    ExportDataSetTabDelimited(this, dsObject->dataSet());
}

} // namespace pv
