/*
 * Shows two data sets side by side in read-only grids and offers a button that runs the caller's
 * transfer. The dialog moves no data itself; it only calls OnTransfer, which the caller assigns
 * after construction.
 */
#include "masterdata/common/FMergeDialog.h"

#include <QBoxLayout>
#include <QPushButton>

#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFMergeDialog::TFFMergeDialog(ds::DataSet* Source, ds::DataSet* Destination, const QString& Caption,
    const QList<MergeColumn>& Columns, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(Caption);
    auto* box = new QVBoxLayout(this);
    auto* grids = new QHBoxLayout;
    // Both grids come from the same column list, so they share fields, order and widths; `source`
    // only selects which of the two titles is shown.
    auto grid = [&](ds::DataSet* d, const char* name, bool source) {
        auto* s = new wdg::DataSource(this);
        s->setDataSet(d);
        auto* g = new wdg::DBGrid(this);
        g->setObjectName(QString::fromLatin1(name));
        g->setDataSource(s);
        for (const MergeColumn& c : Columns)
            g->columns()
                .add(QString::fromLatin1(c.field), source ? c.sourceTitle : c.destinationTitle, c.width)
                ->setReadOnly(true);
        // Equal stretch factors share the width evenly between the grids.
        grids->addWidget(g, 1);
        return g;
    };
    grdSursa = grid(Source, "grdSursa", true);
    grdDestinatie = grid(Destination, "grdDestinatie", false);
    box->addLayout(grids, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnInchide = new QPushButton(QStringLiteral("Inchide"), this);
    btnTransfera = new QPushButton(QStringLiteral("Transfera"), this);
    buttons->addWidget(btnInchide);
    buttons->addWidget(btnTransfera);
    box->addLayout(buttons);
    connect(btnInchide, &QPushButton::clicked, this, &QDialog::reject);
    // OnTransfer is read at the click, not here, so it may be set later; while it is empty the
    // button does nothing. The dialog does not close itself after a transfer.
    connect(btnTransfera, &QPushButton::clicked, this, [this] {
        if (OnTransfer)
            OnTransfer();
    });
    resize(900, 600);
}

} // namespace pv

#include "moc_FMergeDialog.cpp"
