#pragma once
// A written return against the authority's own schema of its period
// (libxml2, through the program's validator), and its elements read back
// for the sums a test works out by hand. An XDP package (the returns
// written for the authority's PDF forms) is checked on the return it
// carries inside xfa:data.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QXmlStreamReader>

#include "platform/xml/SchemaValidator.h"

namespace pv::test {

// The authority's part of a written file, as an XML file of its own.
inline QByteArray AuthorityPart(const QByteArray& file)
{
    const qsizetype data = file.indexOf("<xfa:data>");
    if (data < 0)
        return file;
    const qsizetype begin = file.indexOf('<', data + 10);
    const qsizetype end = file.indexOf("</xfa:data>");
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + file.mid(begin, end - begin);
}

// The schema's complaints about the file ("line: message"), none when the
// file is valid.
inline QStringList SchemaErrors(const QString& schema, const QByteArray& file)
{
    pv::xml::SchemaValidator v(schema);
    EXPECT_TRUE(v.isLoaded()) << v.loadError().toStdString();
    QStringList out;
    for (const auto& e : v.validate(AuthorityPart(file)))
        out << QStringLiteral("%1: %2").arg(e.line).arg(e.message);
    return out;
}

struct ReturnElement {
    QString name;
    QXmlStreamAttributes attributes;
    QString text(const char* a) const { return attributes.value(QLatin1String(a)).toString(); }
    qint64 number(const char* a) const { return attributes.value(QLatin1String(a)).toLongLong(); }
    bool has(const char* a) const { return attributes.hasAttribute(QLatin1String(a)); }
};

// Every element of the return, in the file's order (the package's own
// elements left out).
inline QList<ReturnElement> ReturnElements(const QByteArray& file)
{
    QList<ReturnElement> out;
    QXmlStreamReader r(AuthorityPart(file));
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement())
            out << ReturnElement{r.name().toString(), r.attributes()};
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

inline QList<ReturnElement> Named(const QList<ReturnElement>& all, const char* name)
{
    QList<ReturnElement> out;
    for (const auto& e : all)
        if (e.name == QLatin1String(name))
            out << e;
    return out;
}

} // namespace pv::test
