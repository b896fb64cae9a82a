#pragma once
// A form asks for one line of text: a caption, a label over a box ("edText")
// and "OK" / "Renunta" ("btnOK", "btnCancel"). Shown through RunModal, so a
// test answers it as a user does.
//
//   QString name;
//   if (AskText(form, "Machete document", "Denumire", name)) ...

#include <QString>

class QWidget;

namespace pv {

// True, with the text trimmed into `Value`, when "OK" closed the dialog with
// text in the box; `Value` is the box's first text.
bool AskText(QWidget* Parent, const QString& Caption, const QString& Label, QString& Value);

} // namespace pv
