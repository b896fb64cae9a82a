#include "masterdata/products/FMergeProdus.h"

#include <QBoxLayout>
#include <QPushButton>

#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFMergeProdus::TFFMergeProdus(ds::DataSet* Source, ds::DataSet* Destination, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFMergeProdus"));
    setWindowTitle(QStringLiteral("Transfer produs"));
    auto* box = new QVBoxLayout(this);
    auto* grids = new QHBoxLayout;
    auto grid = [&](ds::DataSet* d, const char* name) {
        auto* s = new wdg::DataSource(this);
        s->setDataSet(d);
        auto* g = new wdg::DBGrid(this);
        g->setObjectName(QString::fromLatin1(name));
        g->setDataSource(s);
        g->columns().add(QStringLiteral("Nume"), QStringLiteral("Nume"), 250)->setReadOnly(true);
        g->columns().add(QStringLiteral("CodProdus"), QStringLiteral("Cod"), 90)->setReadOnly(true);
        grids->addWidget(g, 1);
        return g;
    };
    grdSursa = grid(Source, "grdSursa");
    grdDestinatie = grid(Destination, "grdDestinatie");
    box->addLayout(grids, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnInchide = new QPushButton(QStringLiteral("Inchide"), this);
    btnTransfera = new QPushButton(QStringLiteral("Transfera"), this);
    buttons->addWidget(btnInchide);
    buttons->addWidget(btnTransfera);
    box->addLayout(buttons);
    connect(btnInchide, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnTransfera, &QPushButton::clicked, this, [this] {
        if (OnTransfer)
            OnTransfer();
    });
    resize(900, 600);
}

} // namespace pv
