#pragma once
// Text that goes into an XML file the program writes. XML 1.0 has no way to
// carry most control characters (not even as &#1;), nor U+FFFE, U+FFFF or a
// lone surrogate: a file holding one is ill-formed and every reader refuses
// it. Writers check each value with XmlForbiddenChar and refuse the record
// that holds one (XmlForbiddenCharMessage says which record and field), or
// drop such characters with XmlStripForbidden where the text is free and
// losing them changes nothing; XmlEscaped escapes what XML does allow.

#include <QString>
#include <QStringView>

#include <optional>

namespace pv::fmt {

struct XmlForbiddenCharAt {
    qsizetype position; // index in the text (UTF-16 units), 0-based
    char32_t code;      // the code point (a lone surrogate as its unit)
};

// The first character XML 1.0 does not allow, if any. Allowed: tab, line
// feed, carriage return, U+0020..U+D7FF, U+E000..U+FFFD, U+10000..U+10FFFF.
std::optional<XmlForbiddenCharAt> XmlForbiddenChar(QStringView text);
// "U+0001", "U+FFFE": how a message names a character.
QString XmlCharName(char32_t code);
// Empty when the text may go into XML; otherwise the refusal that names the
// record and field, e.g. "Documentul 12, campul Partener: caracterul U+0001
// (pozitia 4) nu este permis intr-un fisier XML".
QString XmlForbiddenCharMessage(QStringView text, const QString& where);
// The text without the characters XML 1.0 does not allow.
QString XmlStripForbidden(QStringView text);
// & < > " ' escaped, and tab, line feed and carriage return as character
// references (an attribute keeps them only so); usable in text and in
// attribute values between either kind of quotes. Forbidden characters are
// not touched: check first.
QString XmlEscaped(QStringView text);

} // namespace pv::fmt
