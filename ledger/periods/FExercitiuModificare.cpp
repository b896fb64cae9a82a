/*
 * Builds a display-only dialog that mirrors two fields of the current month row, State and
 * IsOperationalClosed. The constructor makes one radio button per state and keeps the state's
 * number on the button; ShowPeriod later compares those numbers with the row. Nothing is written
 * back, and the dialog does not follow the dataset, so ShowPeriod has to be called again once the
 * month changes.
 */
#include "ledger/periods/FExercitiuModificare.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/data/Resource.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {
// The items of "Stare perioada" and the state each stands for.
const std::pair<const char*, int> StateItems[] = {{"Inactiva", -1}, {"Deschisa", 1}, {"Inchisa", 0}};
} // namespace

TFFExercitiuModificare::TFFExercitiuModificare(QObject* owner) : TFFBaseForm(owner)
{
    auto* layout = new QVBoxLayout(this);
    m_group = new QGroupBox(QStringLiteral("Stare perioada"), this);
    m_group->setObjectName(QStringLiteral("rgStare"));
    auto* radios = new QVBoxLayout(m_group);
    for (const auto& [text, value] : StateItems) {
        auto* r = new QRadioButton(QLatin1String(text), m_group);
        // ShowPeriod matches on this property, so the items can be reordered or recaptioned
        // without touching it.
        r->setProperty("State", value);
        radios->addWidget(r);
    }
    m_group->setEnabled(false);
    layout->addWidget(m_group);
    m_closed = new QCheckBox(QStringLiteral("Inchisa operational"), this);
    m_closed->setObjectName(QStringLiteral("cbInchisaOperational"));
    m_closed->setEnabled(false);
    layout->addWidget(m_closed);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(ok);
    LoadClassResource(this, &staticMetaObject);
}

QRadioButton* TFFExercitiuModificare::Item(int index) const
{
    const auto items = m_group->findChildren<QRadioButton*>();
    // Items are counted in the order they were created: 0 is Inactiva, 1 Deschisa, 2 Inchisa. An
    // index outside that range gives a null pointer.
    return items.value(index);
}

void TFFExercitiuModificare::ShowPeriod(ds::DataSet* months)
{
    ds::Field* state = months->fieldByName(QStringLiteral("State"));
    ds::Field* closed = months->fieldByName(QStringLiteral("IsOperationalClosed"));
    const auto items = m_group->findChildren<QRadioButton*>();
    // Exclusive radios cannot all be cleared while exclusive: a state that
    // is none of the three shows no item.
    for (QRadioButton* r : items)
        r->setAutoExclusive(false);
    // 0 is a real state (Inchisa), so null is tested apart and checks nothing. A state of 1 checks
    // Deschisa; a state of 5 checks no item.
    for (QRadioButton* r : items)
        r->setChecked(!state->isNull() && r->property("State").toInt() == state->asInteger());
    for (QRadioButton* r : items)
        r->setAutoExclusive(true);
    m_closed->setChecked(!closed->isNull() && closed->asInteger() == 1);
}

} // namespace pv

#include "moc_FExercitiuModificare.cpp"
