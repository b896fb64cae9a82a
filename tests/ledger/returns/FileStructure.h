#pragma once
// The structure sheet of the authority's return files (root element,
// namespace, per element its attributes with their types and whether they
// are required, the simple types' restrictions), read from its markdown
// summary, and the check of a written file against one of its forms:
// element by element, every attribute known to its element, every required
// one present, every value within its type.

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace pv::test {

struct SheetType {
    QString base;
    double min = -1e300, max = 1e300;
    int maxLength = -1;
    QStringList oneOf;
    QString pattern;
};

struct SheetAttribute {
    QString type;
    bool required = false;
};

struct SheetForm {
    QString ns;
    QStringList elements; // in the sheet's order; the first is the root
    QHash<QString, QHash<QString, SheetAttribute>> attributes;
    QHash<QString, SheetType> types;
};

// The form whose heading starts with `title` ("D394, in force from September 2025").
inline SheetForm ReadSheetForm(const QString& title)
{
    QFile f(QStringLiteral(PV_RETURN_STRUCTURES));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    SheetForm form;
    const QStringList sections = text.split(QRegularExpression(QStringLiteral("^### "), QRegularExpression::MultilineOption));
    for (const QString& s : sections) {
        if (!s.startsWith(title))
            continue;
        form.ns = QRegularExpression(QStringLiteral("namespace `([^`]+)`")).match(s).captured(1);
        const QStringList parts = s.split(QStringLiteral("#### Simple types"));
        static const QRegularExpression typeRow(QStringLiteral("^\\| (\\w+) \\| xs:(\\w+) \\| (.*) \\|$"),
                                                QRegularExpression::MultilineOption);
        for (auto it = typeRow.globalMatch(parts.value(1)); it.hasNext();) {
            const auto m = it.next();
            SheetType t;
            t.base = m.captured(2);
            for (const QString& r : m.captured(3).split(QStringLiteral("; "))) {
                if (r.startsWith(QLatin1String("minInclusive=")))
                    t.min = r.mid(13).toDouble();
                else if (r.startsWith(QLatin1String("maxInclusive=")))
                    t.max = r.mid(13).toDouble();
                else if (r.startsWith(QLatin1String("maxLength=")))
                    t.maxLength = r.mid(10).toInt();
                else if (r.startsWith(QLatin1String("one of: ")))
                    t.oneOf = r.mid(8).split(QStringLiteral(", "));
                else if (r.startsWith(QLatin1String("pattern=")))
                    t.pattern = r.mid(8);
            }
            form.types.insert(m.captured(1), t);
        }
        const QStringList elements = parts.value(0).split(QStringLiteral("#### Element `"));
        static const QRegularExpression attrRow(QStringLiteral("^\\| (\\w+) \\| (\\w+) \\| (yes|) \\|$"),
                                                QRegularExpression::MultilineOption);
        for (int i = 1; i < elements.size(); ++i) {
            const QString name = elements[i].section(QLatin1Char('`'), 0, 0);
            form.elements << name;
            auto& attrs = form.attributes[name];
            for (auto it = attrRow.globalMatch(elements[i]); it.hasNext();) {
                const auto m = it.next();
                attrs.insert(m.captured(1), {m.captured(2), m.captured(3) == QLatin1String("yes")});
            }
        }
    }
    EXPECT_FALSE(form.elements.isEmpty()) << title.toStdString();
    return form;
}

// What is wrong with `value` for the type, empty when nothing.
inline QString TypeFault(const SheetForm& form, const QString& typeName, const QString& value)
{
    if (!form.types.contains(typeName))
        return {}; // a type the sheet gives inline
    const SheetType& t = form.types[typeName];
    if (t.base == QLatin1String("integer")) {
        static const QRegularExpression integer(QStringLiteral("^-?\\d+$"));
        if (!integer.match(value).hasMatch())
            return QStringLiteral("not an integer");
        if (value.toDouble() < t.min || value.toDouble() > t.max)
            return QStringLiteral("out of range");
    }
    if (t.base == QLatin1String("double")) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok || d < t.min || d > t.max)
            return QStringLiteral("not a number in range");
    }
    if (t.maxLength >= 0 && value.size() > t.maxLength)
        return QStringLiteral("longer than %1").arg(t.maxLength);
    if (!t.oneOf.isEmpty() && !t.oneOf.contains(value))
        return QStringLiteral("not in the list");
    if (!t.pattern.isEmpty() &&
        !QRegularExpression(QStringLiteral("^(?:%1)$").arg(t.pattern)).match(value).hasMatch())
        return QStringLiteral("does not match %1").arg(t.pattern);
    return {};
}

// Checks every element of the form's namespace in `xml` (an XML file or an
// XDP package holding one); returns the names of the elements seen, in order.
inline QStringList CheckAgainstSheet(const SheetForm& form, const QByteArray& xml)
{
    QStringList seen;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.namespaceUri().toString() != form.ns)
            continue;
        const QString name = r.name().toString();
        seen << name;
        if (!form.attributes.contains(name)) {
            ADD_FAILURE() << "element " << name.toStdString() << " is not in the sheet";
            continue;
        }
        const auto& known = form.attributes[name];
        QSet<QString> present;
        for (const QXmlStreamAttribute& a : r.attributes()) {
            const QString attr = a.name().toString();
            present.insert(attr);
            if (!known.contains(attr)) {
                ADD_FAILURE() << name.toStdString() << "." << attr.toStdString() << " is not in the sheet";
                continue;
            }
            const QString fault = TypeFault(form, known[attr].type, a.value().toString());
            EXPECT_TRUE(fault.isEmpty()) << name.toStdString() << "." << attr.toStdString() << "=\""
                                         << a.value().toString().toStdString() << "\": " << fault.toStdString();
        }
        for (auto it = known.cbegin(); it != known.cend(); ++it)
            if (it->required)
                EXPECT_TRUE(present.contains(it.key())) << name.toStdString() << " lacks " << it.key().toStdString();
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    if (!seen.isEmpty())
        EXPECT_EQ(seen.first(), form.elements.first()) << "root";
    return seen;
}

} // namespace pv::test
