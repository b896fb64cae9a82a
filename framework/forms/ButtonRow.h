#pragma once
// A dialog's row of push buttons ("Adauga", "Sterge", "Inchide", ...): each
// captioned and named as given, none a default button (Enter stays with the
// grids and boxes of the dialog), added to the layout in order.

#include <QList>
#include <QString>
#include <utility>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace pv {

QList<QPushButton*> AddButtonRow(QWidget* Owner, QBoxLayout* Layout, const QList<std::pair<QString, QString>>& NamesAndCaptions);

} // namespace pv
