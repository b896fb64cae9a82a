#pragma once
// The partner of a document's head picked in a lookup over a list of
// partners: by the head's "..." button, or by a character typed into the
// partner box, which becomes the picker's first filter text. The screens of
// the client and the supplier documents share it.

#include <QString>
#include <functional>

class QWidget;

namespace pv {
class TFBOMasterDetail;
class TFFLookupForm;
namespace ds {
class DataSet;
}
} // namespace pv

namespace pv::documents {

// The partner picked in Picker over Partners (created once, captioned
// Caption, one filter box "Nume" on the list's "Nume", unless the caller made
// it with boxes of its own); Typed is its first filter text. On OK the head
// goes to edit and IdPartener := the chosen row's KeyField, which runs the
// document's partner rules. The list's filter is off afterwards, whatever the
// answer. False when nothing was chosen.
bool ChoosePartner(TFBOMasterDetail& Bo, ds::DataSet* Partners, TFFLookupForm*& Picker, const QString& Caption,
                   const QString& Typed, const QString& KeyField);
// A character typed into Box (or the editor inside it) runs Open with that
// character instead of reaching the box, while Enabled says the box may
// change; other keys (arrows, tab, shortcuts) go on as usual.
void OpenOnTypedKey(QWidget* Box, std::function<bool()> Enabled, std::function<void(const QString&)> Open);

} // namespace pv::documents
