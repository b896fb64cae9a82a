/*
 * Shows the leasing rates linked to an invoice line and lets the user change the current link's
 * value and kind. The grid and the edit boxes share one data source, so they follow the same
 * current row by themselves; the kind box is a plain combo kept in step by hand: ShowKind reads
 * the row into it and TakeKind writes a pick back. The caller hands over the links with SetDataSet
 * and sets the mode with SetEditable; linking another rate and the check before closing are left
 * to its callbacks.
 */
#include "purchasing/invoices/FFacturaIntrareLeasing.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/DataSetUtils.h"
#include "framework/forms/ButtonRow.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {
// The link kinds as stored and as shown.
const QStringList KindCodes{QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("T")};
// Paired with KindCodes by position, so both lists must keep the same order and length: picking
// "Casco", index 1, stores "C", and a stored "T" shows index 2, "Rata + Casco".
const QStringList KindNames{QStringLiteral("Rata"), QStringLiteral("Casco"), QStringLiteral("Rata + Casco")};
} // namespace

TFFFacturaIntrareLeasing::TFFFacturaIntrareLeasing(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFFacturaIntrareLeasing"));
    setWindowTitle(QStringLiteral("Contract lesasing scadentar"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    m_links = new wdg::DataSource(this);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("gridScadentar"));
    m_grid->setDataSource(m_links);
    m_grid->setReadOnly(true);
    m_grid->columns().add(QStringLiteral("Numar"), QStringLiteral("Numar"));
    m_grid->columns().add(QStringLiteral("Tip"), QStringLiteral("Tip"));
    m_grid->columns().add(QStringLiteral("NumarContract"), QStringLiteral("Numar contract"));
    m_grid->columns().add(QStringLiteral("NumarRata"), QStringLiteral("Numar rata"));
    m_grid->columns().add(QStringLiteral("Valoare"), QStringLiteral("Valoare"));
    layout->addWidget(m_grid, 1);
    auto* panel = new QFormLayout();
    m_value = new wdg::DBEdit(this);
    m_value->setObjectName(QStringLiteral("edValoare"));
    m_value->setDataSource(m_links);
    m_value->setDataField(QStringLiteral("Valoare"));
    panel->addRow(QStringLiteral("Valoare (in moneda contractului)"), m_value);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbTip"));
    m_kind->addItems(KindNames);
    panel->addRow(QStringLiteral("Tip factura"), m_kind);
    for (const auto& [field, caption] : {std::pair{"NumarContract", "Numar contract"}, std::pair{"NumarRata", "Numar rata"}}) {
        auto* edit = new wdg::DBEdit(this);
        edit->setDataSource(m_links);
        edit->setDataField(QString::fromLatin1(field));
        edit->setReadOnly(true);
        panel->addRow(QString::fromLatin1(caption), edit);
    }
    layout->addLayout(panel);
    layout->addWidget(new QLabel(QStringLiteral("Inainte de a alege macheta pozitionati-va intai pe rata dorita"), this));
    const QList<QPushButton*> buttons = AddButtonRow(this, layout, {{QStringLiteral("btnAlegeContract"), QStringLiteral("Alege contract")},
                                                                   {QStringLiteral("btnInchide"), QStringLiteral("Inchide")}});
    m_choose = buttons[0];
    m_close = buttons[1];
    // OnChoose is looked up at the click, so it may be assigned after construction; while it is
    // empty the button does nothing.
    connect(m_choose, &QPushButton::clicked, this, [this] {
        if (OnChoose)
            RunShowingErrors(OnChoose);
    });
    connect(m_close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    // The activated signal comes from a user's pick, not from setCurrentIndex, so ShowKind moving
    // the box does not write to the link.
    connect(m_kind, &QComboBox::activated, this, [this](int index) { RunShowingErrors([this, index] { TakeKind(index); }); });
    for (auto signal : {&wdg::DataSource::scrolled, &wdg::DataSource::dataChanged, &wdg::DataSource::recordChanged})
        connect(m_links, signal, this, &TFFFacturaIntrareLeasing::ShowKind);
}

void TFFFacturaIntrareLeasing::SetDataSet(ds::DataSet* Links)
{
    m_links->setDataSet(Links);
    ShowKind();
}

void TFFFacturaIntrareLeasing::SetEditable(bool editable)
{
    m_choose->setVisible(editable);
    m_value->setReadOnly(!editable);
    m_kind->setEnabled(editable);
}

void TFFFacturaIntrareLeasing::ShowKind()
{
    if (m_showing)
        return;
    ds::DataSet* links = m_links->dataSet();
    const bool has = links && links->isActive() && !links->isEmpty();
    m_showing = true;
    // A code that is not in KindCodes gives -1 from indexOf, which leaves the box blank, as does a
    // missing, closed or empty dataset; spaces around the code are trimmed before the search.
    m_kind->setCurrentIndex(has ? int(KindCodes.indexOf(links->fieldByName(QStringLiteral("Tip"))->asString().trimmed())) : -1);
    m_showing = false;
}

// A kind picked sets the link's value from its rate (the object's rule).
void TFFFacturaIntrareLeasing::TakeKind(int index)
{
    ds::DataSet* links = m_links->dataSet();
    if (m_showing || index < 0 || !links || !links->isActive() || links->isEmpty())
        return;
    EditIfBrowse(*links);
    links->fieldByName(QStringLiteral("Tip"))->setAsString(KindCodes.at(index));
    // Posted at once, so the pick is not left as an open edit until the user leaves the row.
    links->post();
}

// The check runs whatever the result code; when RunShowingErrors returns false, the base class is
// not reached and the dialog stays up.
void TFFFacturaIntrareLeasing::done(int result)
{
    if (OnCheckClose && !RunShowingErrors(OnCheckClose))
        return;
    TFFBaseForm::done(result);
    hide();
}

} // namespace pv

#include "moc_FFacturaIntrareLeasing.cpp"
