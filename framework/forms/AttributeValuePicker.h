#pragma once
// The "..." of an attribute value: the row's value (a text field "Valoare")
// chosen or computed through the lookup of the attribute's parameter (the
// dictionary's cached description, made on first use): a list picker, a
// tree picker, or the first value of the parameter's procedure; a date
// parameter opens the calendar when the caller allows it. The pickers open
// at `At` (a screen point, under the clicked cell), positioned on the row's
// current value. The row is posted afterwards when it was put into edit.

#include <QPoint>
#include <QString>

class QWidget;

namespace pv::ds {
class DataSet;
}

namespace pv {

// Returns whether the row took a value.
bool ChooseAttributeValue(
    QWidget* Parent, ds::DataSet* Rows, const QString& ParamKey, const QPoint& At, bool WithDatePicker = false);

} // namespace pv
