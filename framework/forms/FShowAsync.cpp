#include "framework/forms/FShowAsync.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "framework/data/Translation.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFShowAsync::TFFShowAsync(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FFShowAsync"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(640, 400);
    DataSource1 = new wdg::DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new wdg::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(true);
    layout->addWidget(DBGrid1, 1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    layout->addWidget(btnOK, 0, Qt::AlignRight);
    // OK closes the window, which frees itself.
    connect(btnOK, &QPushButton::clicked, this, &QWidget::close);
    TranslateForm(this);
    // Centred on the desktop, not on the window that asked for it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TFFShowAsync::~TFFShowAsync()
{
    // The grid lets go of the rows before they are freed.
    DataSource1->setDataSet(nullptr);
}

void TFFShowAsync::SetDataSet(ds::DataSet* dataSet, bool owned)
{
    DataSource1->setDataSet(dataSet);
    if (owned)
        m_owned.reset(dataSet);
}

} // namespace pv

#include "moc_FShowAsync.cpp"
