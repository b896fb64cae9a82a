#pragma once
// The question a screen asks before it writes a D112 file the internal
// check found errors in (the settlement's "Salveaza D112 (XML)", the D112
// screen's "Genereaza declaratie").

#include <QString>

namespace pv::d112 {

// True when there are no errors or the user chose to write the file anyway.
bool ConfirmFileDespiteErrors(int errors, const QString& first);

} // namespace pv::d112
