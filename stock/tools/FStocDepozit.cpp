/*
 * Shows a caller's stock list in a read-only grid inside a modal dialog that is reused. ShowFor is
 * the entry: it finds or creates the owner's dialog, binds the list and runs it. The dialog reads
 * no data by itself, so its content is whatever dataset was bound last.
 */
#include "stock/tools/FStocDepozit.h"

#include <QBoxLayout>
#include <QPushButton>

#include "framework/forms/DataSetViewers.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFStocDepozit::TFFStocDepozit(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFStocDepozit"));
    setWindowTitle(QStringLiteral("Stoc depozit"));
    resize(900, 500);
    m_source = new wdg::DataSource(this);
    m_source->setObjectName(QStringLiteral("DataSource1"));
    auto* outer = new QVBoxLayout(this);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setDataSource(m_source);
    m_grid->setReadOnly(true);
    m_grid->setTag(1);
    auto& cols = m_grid->columns();
    cols.add(QStringLiteral("Produs"), QStringLiteral("Produs"), 250);
    cols.add(QStringLiteral("Depozit"), QStringLiteral("Depozit"), 150);
    // Only the quantity column carries a footer sum; the footer row itself has to be switched on
    // separately below.
    cols.add(QStringLiteral("CantUV"), QStringLiteral("CantUV"), 80)
        ->setFooter(wdg::FooterKind::Sum, QStringLiteral("###,##0.00"));
    cols.add(QStringLiteral("Cost"), QStringLiteral("Cost"), 80);
    cols.add(QStringLiteral("CMP"), QStringLiteral("CMP"), 80);
    cols.add(QStringLiteral("BBD"), QStringLiteral("BBD"), 80);
    cols.add(QStringLiteral("Lot"), QStringLiteral("Lot"), 80);
    cols.add(QStringLiteral("Data"), QStringLiteral("Data"), 80);
    m_grid->setFooterVisible(true);
    // The stretch of 1 gives the grid the spare height when the dialog is resized.
    outer->addWidget(m_grid, 1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_ok);
    outer->addLayout(bottom);
}

void TFFStocDepozit::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    // Set after the base call so that hiding is the action that stands; ShowFor relies on it,
    // because it shows the same dialog again.
    Action = TCloseAction::caHide;
}

int TFFStocDepozit::ShowFor(QObject* owner, ds::DataSet* list)
{
    // One dialog per owner, remembered on it (a form owned by something that
    // is no widget is not its child).
    static const char* const Key = "pvStocDepozitDialog";
    // The cast gives null when the property is not set yet, which leads to the creation below.
    // Without an owner there is nowhere to remember the dialog, so each such call makes a new one.
    TFFStocDepozit* dialog = owner ? qobject_cast<TFFStocDepozit*>(owner->property(Key).value<QObject*>()) : nullptr;
    if (!dialog) {
        dialog = CreateForm<TFFStocDepozit>(owner);
        if (owner)
            owner->setProperty(Key, QVariant::fromValue<QObject*>(dialog));
    }
    // Bound on every call, not just on creation, so a reused dialog shows the list of this call.
    dialog->DataSource1()->setDataSet(list);
    return RunModal(*dialog);
}

} // namespace pv

#include "moc_FStocDepozit.cpp"
