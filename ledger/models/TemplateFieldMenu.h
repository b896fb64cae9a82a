#pragma once
// The field-name pop-up of the posting-template editors: a right click on an
// expression column of a template's lines grid offers the names of the
// template's source (its columns, a separator, the formula attributes).
// Choosing a name puts it on the clipboard and, once the menu has closed,
// sends Ctrl+V to the focused control, so that the name lands in the cell
// being edited (the grids' own Ctrl+V finds no line record and does
// nothing).

#include <functional>

#include <QStringList>

class QMenu;
class QTimer;
class QWidget;

namespace pv::wdg {
class DBGrid;
}

namespace pv {

// The menu of `items` ("-" a separator), nullptr when there are none;
// choosing an item puts its text on the clipboard and starts `paste`.
QMenu* TemplateFieldMenu(QWidget* parent, const QStringList& items, QTimer* paste);

// Installs the pop-up on `grid`: expression columns are its text fields;
// `fieldList` gives the names when the menu opens. The paste timer is the
// child "Timer1" of `form` (made once, 10 ms, single shot).
void InstallTemplateFieldMenu(QWidget* form, wdg::DBGrid* grid, std::function<QStringList()> fieldList);

// The paste timer of `form` (made on first use).
QTimer* TemplateFieldPasteTimer(QWidget* form);

} // namespace pv
