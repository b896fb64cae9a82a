/*
 * Puts a grid over the dataset source, button panel and export that TFFDataSetViewer supplies. The
 * constructor builds the widgets, FormShow adds the aggregates when the form opens, and
 * GridDoubleClick and FormKeyDown handle the user's choices in the grid.
 */
#include "framework/forms/FShowQuery.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/Translation.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFShowQuery::TFFShowQuery(QObject* owner) : TFFDataSetViewer(owner)
{
    setObjectName(QStringLiteral("FFShowQuery"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(647, 309);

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
    inner->addWidget(MakeButtonPanel(Panel1));

    connect(btnExport, &QPushButton::clicked, this, [this] { ExportTabDelimited(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { GridDoubleClick(); });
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
    // The new labels are translated with the rest of the form.
    if (MakeAggregates())
        TranslateForm(this);
    // Stands outside the test, so the aggregates are refreshed on every show, also when
    // MakeAggregates returned false.
    RefreshAggregates();
}

void TFFShowQuery::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TFFDataSetViewer::FormKeyDown(Key, Shift);
    // Key is a reference, so a key that the base handler has set to 0 no longer matches here.
    if (Key == Qt::Key_Delete && (Shift & Qt::ControlModifier) && CtrlDelDeletes) {
        // The key is used up even when the dataset is closed or empty and nothing gets deleted.
        Key = 0;
        ds::DataSet* d = dsObject->dataSet();
        if (d && d->isActive() && !d->isEmpty())
            d->deleteRecord();
    }
}

} // namespace pv

#include "moc_FShowQuery.cpp"
