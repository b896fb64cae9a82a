#pragma once
// The text of a declaration file, written line by line: one element a line
// (a start tag, an empty element or an end tag), each line at most a given
// length (a longer tag breaks between its attributes, which XML allows), so
// that every line fits one row of the declaration's result.
//
// Values are written the way the form reads them: empty values are left
// out, text loses the blanks at its ends (not its tabs or line breaks, which
// another program's file may hold) and is escaped, amounts are whole numbers where the form
// has them so, dates are day.month.year.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pv::d112 {

// How a value is written.
enum class XmlValueKind {
    Text,         // text without the blanks at its ends
    Whole,        // a number rounded half away from zero to a whole number
    Decimal,      // a number with its decimals, trailing zeros dropped
    Date,         // dd.MM.yyyy
};

// The text of a value as an attribute holds it (before escaping); empty for
// a null value, an empty or blank text. A value that is not a number where
// one is wanted raises pv::db::DbError naming `name`.
QString xmlValueText(const QVariant& value, XmlValueKind kind, const QString& name);

// Whether the value writes anything (what xmlValueText would give is not
// empty), without writing it.
bool hasXmlValue(const QVariant& value, XmlValueKind kind);

// Escapes text for an attribute value between double quotes: & < > " ' and
// the line breaks and tabs (kept as character references); characters XML
// does not allow at all are dropped.
QString xmlAttributeEscape(const QString& text);

struct XmlAttribute {
    QString name;
    QString value;  // unescaped; an empty value is left out
};

class DeclarationXmlWriter {
public:
    explicit DeclarationXmlWriter(int maxLineLength = 800) : m_max(maxLineLength) {}

    void declaration();  // <?xml version="1.0" encoding="UTF-8"?>
    void start(const QString& element, const QList<XmlAttribute>& attributes);
    void empty(const QString& element, const QList<XmlAttribute>& attributes);
    void end(const QString& element);

    // The same one attribute at a time: open, the attributes (an empty
    // value is left out), then closeTag (">" or "/>" when empty).
    void openTag(const QString& element);
    void attribute(const QString& name, const QString& value);
    // An attribute kept as another program wrote it: written even empty.
    void keptAttribute(const QString& name, const QString& value);
    // The value of a column, written as xmlValueText gives it, escaped;
    // numbers go straight into the line without a text of their own.
    void attribute(const QString& name, const QVariant& value, XmlValueKind kind, const QString& column);
    void closeTag(bool empty);

    const QStringList& lines() const { return m_lines; }
    QStringList takeLines() { return std::move(m_lines); }

private:
    qsizetype beginAttribute(const QString& name);
    void endAttribute(qsizetype at);

    int m_max;
    QStringList m_lines;
    QString m_line;
};

} // namespace pv::d112
