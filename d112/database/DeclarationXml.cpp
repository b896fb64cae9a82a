#include "d112/database/DeclarationXml.h"

#include <QDate>
#include <QDateTime>
#include <charconv>
#include <cmath>

#include "platform/db/DbTypes.h"
#include "platform/db/Money.h"
#include "platform/format/XmlText.h"

namespace pv::d112 {

namespace {

std::optional<Money> moneyOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return Money::tryFromInt(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Money::tryFromDouble(value.toDouble());
    default:
        return Money::parse(value.toString().trimmed());
    }
}

bool isBlank(QStringView text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

// The text without the blanks at its ends. Only blanks go: a tab or a
// line break at an end is a character the value was written with (another
// program's file gives it as a character reference) and stays.
QStringView withoutEndBlanks(QStringView text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.sliced(first, last - first);
}

// A whole number into the text, without a text of its own.
void appendInteger(QString& out, qint64 v)
{
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out += QLatin1StringView(buffer, int(r.ptr - buffer));
}

bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

bool hasXmlValue(const QVariant& value, XmlValueKind kind)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.metaType().id() == QMetaType::QString)
        return !isBlank(*static_cast<const QString*>(value.constData()));
    return kind != XmlValueKind::Text || !isBlank(value.toString());
}

QString xmlValueText(const QVariant& value, XmlValueKind kind, const QString& name)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (kind) {
    case XmlValueKind::Text: {
        const QString text = value.toString();
        return isBlank(text) ? QString() : withoutEndBlanks(text).toString();
    }
    case XmlValueKind::Date: {
        if (value.metaType().id() == QMetaType::QDateTime)
            return value.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
        if (value.metaType().id() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return QString();
        // The storage text of a date (yyyy-MM-dd ...) on SQLite.
        const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : text;
    }
    case XmlValueKind::Whole:
    case XmlValueKind::Decimal: {
        if (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())
            return QString();
        const std::optional<Money> m = moneyOf(value);
        if (!m)
            throw pv::db::DbError(
                QStringLiteral("Valoarea campului %1 nu este un numar: %2").arg(name, value.toString()));
        return kind == XmlValueKind::Whole ? m->wholeLei().toString(0) : m->toPlainString();
    }
    }
    return QString();
}

QString xmlAttributeEscape(const QString& text)
{
    // Most values (numbers, plain names) need nothing: keep the text shared.
    bool plain = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == '&' || u == '<' || u == '>' || u == '"' || u == '\'' || (u >= 0xD800 && u <= 0xDFFF) ||
            u >= 0xFFFE) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text;
    // What XML 1.0 cannot carry is dropped (the declaration's check refuses
    // it before a file is written); the rest is escaped.
    return fmt::XmlEscaped(fmt::XmlStripForbidden(text));
}

void DeclarationXmlWriter::declaration()
{
    m_lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

void DeclarationXmlWriter::start(const QString& element, const QList<XmlAttribute>& attributes)
{
    openTag(element);
    for (const XmlAttribute& a : attributes)
        attribute(a.name, a.value);
    closeTag(false);
}

void DeclarationXmlWriter::empty(const QString& element, const QList<XmlAttribute>& attributes)
{
    openTag(element);
    for (const XmlAttribute& a : attributes)
        attribute(a.name, a.value);
    closeTag(true);
}

void DeclarationXmlWriter::end(const QString& element)
{
    m_lines << QStringLiteral("</") + element + QLatin1Char('>');
}

void DeclarationXmlWriter::openTag(const QString& element)
{
    // The line is built in one buffer that keeps its room from tag to tag;
    // each finished line is copied out at its own size.
    m_line.resize(0);
    m_line.reserve(m_max + 16);
    m_line += QLatin1Char('<');
    m_line += element;
}

void DeclarationXmlWriter::attribute(const QString& name, const QString& value)
{
    if (!value.isEmpty())
        keptAttribute(name, value);
}

void DeclarationXmlWriter::keptAttribute(const QString& name, const QString& value)
{
    const qsizetype at = beginAttribute(name);
    m_line += xmlAttributeEscape(value);
    endAttribute(at);
}

qsizetype DeclarationXmlWriter::beginAttribute(const QString& name)
{
    const qsizetype at = m_line.size();
    if (!m_line.isEmpty())
        m_line += QLatin1Char(' ');
    m_line += name;
    m_line += QLatin1String("=\"");
    return at;
}

void DeclarationXmlWriter::endAttribute(qsizetype at)
{
    m_line += QLatin1Char('"');
    // Too long with the closing "/>": the attribute starts a line of its own
    // (one longer than a line stays whole there).
    if (at > 0 && m_line.size() + 2 > m_max) {
        const QString moved = m_line.mid(at + 1);
        m_lines << QString(m_line.constData(), at);
        m_line.resize(0);
        m_line += moved;
    }
}

void DeclarationXmlWriter::attribute(const QString& name, const QVariant& value, XmlValueKind kind,
                                     const QString& column)
{
    if (!hasXmlValue(value, kind))
        return;
    const qsizetype at = beginAttribute(name);
    const int type = value.metaType().id();
    if (kind == XmlValueKind::Whole && isIntegerType(type)) {
        appendInteger(m_line, value.toLongLong());
    } else if (kind == XmlValueKind::Whole && value.metaType() == QMetaType::fromType<Money>()) {
        const Money whole = value.value<Money>().wholeLei();
        appendInteger(m_line, whole.raw() / Money::Scale);
    } else if (kind == XmlValueKind::Text && type == QMetaType::QString) {
        const QString& text = *static_cast<const QString*>(value.constData());
        const QStringView trimmed = withoutEndBlanks(text);
        m_line += xmlAttributeEscape(trimmed.size() == text.size() ? text : trimmed.toString());
    } else {
        m_line += xmlAttributeEscape(xmlValueText(value, kind, column));
    }
    endAttribute(at);
}

void DeclarationXmlWriter::closeTag(bool empty)
{
    m_line += empty ? QLatin1String("/>") : QLatin1String(">");
    m_lines << QString(m_line.constData(), m_line.size());
    m_line.resize(0);
}

} // namespace pv::d112
