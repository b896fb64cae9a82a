/*
 * Shows one dataset field as a set of radio buttons and writes the clicked button's value back. A
 * click runs clickItem, which asks userChanged() first, keeps the choice in m_chosen and calls
 * commit(); showField and writeField translate between the field's text and that index. m_buttons
 * and m_values are filled together, so one index serves both.
 */
#include "platform/widgets/DBRadioGroup.h"

#include <QBoxLayout>
#include <QRadioButton>

#include "platform/dataset/Field.h"

namespace pv::wdg {

DBRadioGroup::DBRadioGroup(QWidget* parent) : QFrame(parent), DataAwareControl(this) {}

void DBRadioGroup::setItems(const QList<QPair<QString, QString>>& items, Qt::Orientation orientation)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_values.clear();
    // A widget that still has a layout does not take another, so the old one goes first.
    delete layout();
    auto* box = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    for (const auto& [caption, value] : items) {
        auto* b = new QRadioButton(caption, this);
        b->setAutoExclusive(false); // the field decides which one is checked
        const int index = int(m_buttons.size());
        connect(b, &QRadioButton::clicked, this, [this, index] { clickItem(index); });
        box->addWidget(b);
        m_buttons << b;
        m_values << value;
    }
    box->addStretch(1);
    refresh();
}

int DBRadioGroup::itemIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked())
            return i;
    return -1;
}

bool DBRadioGroup::clickItem(int i)
{
    if (i < 0 || i >= m_buttons.size())
        return false;
    if (!userChanged()) {
        // The click has already checked the button; this puts the field's own choice back.
        refresh();
        return false;
    }
    m_chosen = i;
    for (int k = 0; k < m_buttons.size(); ++k)
        m_buttons[k]->setChecked(k == i);
    return commit();
}

void DBRadioGroup::showField(ds::Field* f)
{
    const QString text = f && !f->isNull() ? f->asString() : QString();
    m_chosen = -1;
    // Empty text matches no item, even one whose value is empty; with equal values the last item
    // wins.
    for (int i = 0; i < m_values.size(); ++i)
        if (!text.isEmpty() && m_values[i].compare(text, Qt::CaseInsensitive) == 0)
            m_chosen = i;
    for (int k = 0; k < m_buttons.size(); ++k)
        m_buttons[k]->setChecked(k == m_chosen);
}

void DBRadioGroup::writeField(ds::Field* f)
{
    if (m_chosen < 0)
        f->clear();
    else
        f->setText(m_values[m_chosen]);
}

void DBRadioGroup::applyEditable(bool editable)
{
    for (QRadioButton* b : m_buttons)
        b->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
}

} // namespace pv::wdg

#include "moc_DBRadioGroup.cpp"
