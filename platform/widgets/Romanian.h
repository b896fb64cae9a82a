#pragma once
// The program speaks Romanian: the locale of its calendars and file
// dialogs, and Qt's own texts (standard buttons, file dialog, context
// menus, window menus) in Romanian.
//
// Qt's own translation (qtbase_ro.qm, where Qt keeps its translations) is
// loaded when it is there; under it the program carries the Romanian of
// the texts a user meets most (the standard buttons first), so a machine
// without that file still shows "Da", "Nu" and "Anuleaza".

#include <QLocale>
#include <QString>

namespace pv::wdg {

// Romanian names of months and days, Monday first; numbers as the program
// writes them elsewhere (no grouping).
QLocale romanianLocale();

// Installs the translations above on the application (once) and makes
// every calendar and file dialog Romanian. Returns the path of the Qt
// translation file loaded, empty when there was none.
QString installRomanianTexts();

// The program's own Romanian for one of Qt's texts (context and source as
// Qt gives them), empty when it has none.
QString builtInRomanian(const char* context, const char* sourceText);

} // namespace pv::wdg
