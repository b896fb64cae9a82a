/*
 * Makes the buttons in one loop and returns them in the order given, so a caller can connect them
 * by position.
 */
#include "framework/forms/ButtonRow.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace pv {

QList<QPushButton*> AddButtonRow(QWidget* Owner, QBoxLayout* Layout, const QList<std::pair<QString, QString>>& NamesAndCaptions)
{
    QList<QPushButton*> out;
    auto* row = new QHBoxLayout();
    for (const auto& [name, caption] : NamesAndCaptions) {
        auto* b = new QPushButton(caption, Owner);
        b->setObjectName(name);
        // A push button in a dialog is auto-default unless told otherwise, and Enter could then
        // press it.
        b->setAutoDefault(false);
        b->setDefault(false);
        row->addWidget(b);
        out << b;
    }
    Layout->addLayout(row);
    return out;
}

} // namespace pv
