#include "d112/database/DeclarationXml.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

#include "platform/db/DbTypes.h"
#include "platform/db/Money.h"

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

} // namespace

QString xmlValueText(const QVariant& value, XmlValueKind kind, const QString& name)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (kind) {
    case XmlValueKind::Text:
        return value.toString().trimmed();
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
        return kind == XmlValueKind::Whole ? m->toString(0) : m->toPlainString();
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
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        case '\t': out += QLatin1String("&#9;"); break;
        case '\n': out += QLatin1String("&#10;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
                break;  // not allowed in XML 1.0
            if (c.isHighSurrogate()) {
                if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                    out += c;
                    out += text.at(++i);
                }
                break;  // a lone half of a pair is no character
            }
            if (c.isLowSurrogate())
                break;
            out += c;
        }
    }
    return out;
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
    m_line.clear();
    m_line.reserve(m_max);
    m_line += QLatin1Char('<');
    m_line += element;
}

void DeclarationXmlWriter::attribute(const QString& name, const QString& value)
{
    if (value.isEmpty())
        return;
    const QString escaped = xmlAttributeEscape(value);
    const qsizetype size = name.size() + 3 + escaped.size();
    // Break before the attribute when it would not fit (with the closing
    // "/>"); an attribute longer than a line stays whole on a line of its own.
    if (!m_line.isEmpty() && m_line.size() + 1 + size + 2 > m_max) {
        m_lines << m_line;
        m_line.clear();
        m_line.reserve(m_max);
    } else if (!m_line.isEmpty()) {
        m_line += QLatin1Char(' ');
    }
    m_line += name;
    m_line += QLatin1String("=\"");
    m_line += escaped;
    m_line += QLatin1Char('"');
}

void DeclarationXmlWriter::closeTag(bool empty)
{
    m_line += empty ? QLatin1String("/>") : QLatin1String(">");
    m_lines << m_line;
    m_line.clear();
}

} // namespace pv::d112
