#pragma once
// Search boxes of pickers keep what the user types. A dialog that opens
// with its search box holding the key that opened it (a "6" typed on an
// account cell) must not select that text when it gives the box the focus:
// the next key would replace it, and "628" would search "28". A box so
// marked takes the focus with the caret after its text and nothing
// selected, however the focus comes (the dialog's first focus, a click, Tab).

//
// The keys typed while a picker opens belong to it too. A picker opened by
// a key ("6" on an account cell) may take a while the first time (its list
// is read), and the user types on: the keys that came meanwhile wait,
// addressed to the window he typed in, which the modal picker then blocks,
// and were lost ("628" read "68"). takeKeysWhileOpening(dialog, box) takes
// them, as the dialog shows, into `box` after the text it opened with.

class QLineEdit;
class QWidget;

namespace pv::wdg {

void keepTypedText(QLineEdit* box);
void takeKeysWhileOpening(QWidget* dialog, QLineEdit* box);

} // namespace pv::wdg
