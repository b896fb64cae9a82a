#pragma once
// The program speaks Romanian: the locale of its calendars and file
// dialogs, and Qt's own texts (standard buttons, file dialog, context
// menus, window menus) in Romanian.

#include <QLocale>

namespace pv::wdg {

// Romanian names of months and days, Monday first; numbers as the program
// writes them elsewhere (no grouping).
QLocale romanianLocale();

} // namespace pv::wdg
