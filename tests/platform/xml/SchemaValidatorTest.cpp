/*
 * Checks that the schemas named here load, and that validation errors point to the right place. A
 * validator is built from either a schema's name or the path of an .xsd file, and isLoaded is
 * checked before validate is relied on. validate returns a list of errors, empty for a valid
 * document.
 */
#include "platform/xml/SchemaValidator.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

using pv::xml::SchemaValidator;

TEST(SchemaValidator, EveryShippedSchemaLoads)
{
    for (const char *name : {"d112-2025", "d300-2019", "d300-2026", "d390-2021", "d394-2020", "d394-2025"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SchemaValidator::hasSchema(QString::fromLatin1(name)));
        SchemaValidator v{QString::fromLatin1(name)};
        EXPECT_TRUE(v.isLoaded()) << v.loadError().toStdString();
    }
    EXPECT_FALSE(SchemaValidator::hasSchema(QStringLiteral("d999-1900")));
}

TEST(SchemaValidator, NamesLineElementAndAttributeOfEachError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.xsd"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="decl">
    <xs:complexType>
      <xs:sequence><xs:element name="rand" maxOccurs="unbounded">
        <xs:complexType><xs:attribute name="suma" use="required">
          <xs:simpleType><xs:restriction base="xs:integer"><xs:minInclusive value="1"/></xs:restriction></xs:simpleType>
        </xs:attribute></xs:complexType>
      </xs:element></xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>)");
    f.close();
    SchemaValidator v(path);
    ASSERT_TRUE(v.isLoaded()) << v.loadError().toStdString();

    EXPECT_TRUE(v.validate("<decl><rand suma=\"5\"/><rand suma=\"12\"/></decl>").isEmpty());

    const auto errors = v.validate("<decl>\n<rand suma=\"5\"/>\n<rand suma=\"0\"/>\n<rand/>\n</decl>");
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0].line, 3);
    EXPECT_EQ(errors[0].element, QStringLiteral("rand"));
    EXPECT_EQ(errors[0].attribute, QStringLiteral("suma"));
    EXPECT_EQ(errors[1].line, 4);
    EXPECT_EQ(errors[1].attribute, QStringLiteral("suma"));

    // rand is never closed, so this is not well-formed XML; it must come back as an error in the
    // same list, with its line.
    const auto broken = v.validate("<decl><rand suma=\"5\"></decl>");
    ASSERT_FALSE(broken.isEmpty());
    EXPECT_EQ(broken.first().line, 1);
}
