#pragma once
// Widgets the report windows share.

#include <QBoxLayout>
#include <QPushButton>
#include <QString>

namespace pv::reports {

// A push button found by its object name (how the windows' tests press it)
// that Enter in an editor of the window does not press.
inline QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The designer's declaration windows: a list on the left, the current entry
// on the right, the window's close button alone below them.
inline void LayOutListAndEntry(QWidget* window, QLayout* list, int listStretch, QLayout* entry, int entryStretch,
                               QPushButton* close)
{
    auto* top = new QHBoxLayout;
    top->addLayout(list, listStretch);
    top->addLayout(entry, entryStretch);
    auto* v = new QVBoxLayout(window);
    v->addLayout(top, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    v->addLayout(bottom);
    window->resize(900, 600);
}

} // namespace pv::reports
