#pragma once
// Search boxes of pickers keep what the user types. A dialog that opens
// with its search box holding the key that opened it (a "6" typed on an
// account cell) must not select that text when it gives the box the focus:
// the next key would replace it, and "628" would search "28". A box so
// marked takes the focus with the caret after its text and nothing
// selected, however the focus comes (the dialog's first focus, a click, Tab).

class QLineEdit;

namespace pv::wdg {

void keepTypedText(QLineEdit* box);

} // namespace pv::wdg
