/*
 * Checks how buildDeclarationText turns a layout and database rows into XML. SetUp creates small
 * tables holding declaration 10 and some rows of declaration 11, layout() describes which table
 * and column feed which element, and outline() parses the returned lines into a flat list that can
 * be compared at once. The test builds declaration 10 in both the DUK and PDF types, then passes a
 * declaration number without rows and two altered layouts, each of which must end in DbError.
 */
#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include "d112/database/DeclarationText.h"
#include "platform/db/DbTypes.h"
#include "tests/support/TestDatabase.h"

using namespace pv;
using namespace pv::d112;

namespace {

// A small declaration of two persons in tables of its own: the layout alone
// decides the file's shape.
class DeclarationTextTest : public pv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so this one
        // has to stop by itself before it uses the connection.
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = connection();
        con.executeDirect(QStringLiteral("create table tH (IdFG integer, IdDeclaratie integer, An integer, "
                                         "Luna integer, den varchar(200), cif numeric(18,4))"));
        con.executeDirect(QStringLiteral("create table tS (IdFG integer, IdDeclaratie integer, IdS integer, "
                                         "S_suma numeric(18,4), S_text varchar(20))"));
        con.executeDirect(QStringLiteral("create table tP (IdFG integer, IdDeclaratie integer, IdAsigurat integer, "
                                         "IdAsig integer, numeAsig varchar(75), dataAng timestamp(3))"));
        con.executeDirect(QStringLiteral("create table tPS (IdFG integer, IdDeclaratie integer, IdAsigurat integer, "
                                         "IdPS integer, P_1 integer)"));
        con.executeDirect(QStringLiteral("create table tPS2 (IdFG integer, IdDeclaratie integer, IdAsigurat integer, "
                                         "IdPS integer, P_2 varchar(10))"));
        // The ampersand, the quotes and the Ș must survive escaping and parsing. The row of
        // declaration 11 would show up in the outline if the filter on IdDeclaratie were lost.
        con.executeDirect(QStringLiteral(
            "insert into tH values (1, 10, 2025, 3, 'Firma & \"Fiii\" Ștefan', 987), (1, 11, 2025, 4, 'Alta', 1)"));
        // Inserted out of IdS order on purpose. Row 1 has only an amount, row 2 has both values,
        // and row 3 has a null and a blank text, so it must leave no element at all.
        con.executeDirect(QStringLiteral("insert into tS values (1, 10, 2, 20.5, 'doi'), (1, 10, 1, 1234.4999, null), "
                                         "(1, 10, 3, null, '  '), (1, 11, 1, 99, 'alta')"));
        // IdAsigurat ties a person to the section rows, while IdAsig gives the order in the file.
        // They run opposite ways here: IdAsigurat 5 is IdAsig 1 and comes first, so mixing up the
        // two keys changes the result.
        con.executeDirect(QStringLiteral("insert into tP values (1, 10, 7, 2, 'Pop', '2025-03-01 00:00:00'), "
                                         "(1, 10, 5, 1, 'Ionescu', null), (1, 11, 5, 1, 'Alta', null)"));
        con.executeDirect(QStringLiteral("insert into tPS values (1, 10, 7, 1, 71), (1, 10, 5, 2, 52), "
                                         "(1, 10, 5, 1, 51), (1, 11, 5, 1, 99)"));
        con.executeDirect(QStringLiteral("insert into tPS2 values (1, 10, 7, 1, 'x')"));
        // The companion rows of tPS; (5, 2) has none.
        con.executeDirect(QStringLiteral("create table tPSj (IdFG integer, IdDeclaratie integer, IdAsigurat integer, "
                                         "IdPS integer, P_j varchar(10))"));
        // The rows (6, 2, 'c') and (declaration 11, 5, 2, 'd') are near misses for person 5's row
        // 2. A join that dropped IdAsigurat or IdDeclaratie from its condition would pick one of
        // them up and write P_1=52.
        con.executeDirect(QStringLiteral("insert into tPSj values (1, 10, 7, 1, 'a'), (1, 10, 5, 1, 'b'), "
                                         "(1, 10, 6, 2, 'c'), (1, 11, 5, 2, 'd')"));
    }

    // The flag decides whether persons are nested in the employer element or follow it under the
    // root; the rest of the layout is the same.
    DeclarationLayout layout(bool inside) const
    {
        using K = XmlValueKind;
        DeclarationLayout l;
        l.rootNamespace = QStringLiteral("urn:test");
        l.personsInsideEmployer = inside;
        // The order of this list matters. asigS2 stands before asigS, and person 2's sections are
        // expected in that order. S_text names an element of its own, angT, so one row of tS can
        // fill two elements. The test alters entry 2 (angS) by index, so a new entry goes after
        // it.
        l.elements = {
            {QStringLiteral("decl"), XmlLevel::Root, QStringLiteral("tH"), {}, {},
             {{QStringLiteral("Luna"), QStringLiteral("luna_r"), K::Whole}, {QStringLiteral("An"), QStringLiteral("an_r"), K::Whole}}},
            {QStringLiteral("ang"), XmlLevel::Employer, QStringLiteral("tH"), {}, {},
             {{QStringLiteral("cif"), QStringLiteral("cif"), K::Whole}, {QStringLiteral("den"), QStringLiteral("den"), K::Text}}},
            {QStringLiteral("angS"), XmlLevel::EmployerSection, QStringLiteral("tS"), {}, QStringLiteral("IdS"),
             {{QStringLiteral("S_suma"), QStringLiteral("S_suma"), K::Whole}, {QStringLiteral("S_text"), QStringLiteral("S_text"), K::Text, QStringLiteral("angT")}}},
            {QStringLiteral("asig"), XmlLevel::Person, QStringLiteral("tP"), {}, QStringLiteral("IdAsig"),
             {{QStringLiteral("IdAsig"), QStringLiteral("idAsig"), K::Whole}, {QStringLiteral("numeAsig"), QStringLiteral("numeAsig"), K::Text},
              {QStringLiteral("dataAng"), QStringLiteral("dataAng"), K::Date}}},
            {QStringLiteral("asigS2"), XmlLevel::PersonSection, QStringLiteral("tPS2"), {}, QStringLiteral("IdPS"),
             {{QStringLiteral("P_2"), QStringLiteral("P_2"), K::Text}}},
            {QStringLiteral("asigS"), XmlLevel::PersonSection, QStringLiteral("tPS"), QStringLiteral("tPSj"),
             QStringLiteral("IdPS"),
             {{QStringLiteral("P_1"), QStringLiteral("P_1"), K::Whole}, {QStringLiteral("j.P_j"), QStringLiteral("P_j"), K::Text}}},
        };
        return l;
    }

    // Each element as "depth name attr=value ...", in document order.
    static QStringList outline(const QStringList& lines)
    {
        QXmlStreamReader xml(lines.join(QStringLiteral("\r\n")));
        QStringList out;
        int depth = 0;
        while (!xml.atEnd()) {
            const auto t = xml.readNext();
            if (t == QXmlStreamReader::EndElement)
                --depth;
            if (t != QXmlStreamReader::StartElement)
                continue;
            // The depth is written before it is raised, so the root is 0 and a child is one more
            // than its parent.
            QString s = QString::number(depth++) + QLatin1Char(' ') + xml.name().toString();
            for (const QXmlStreamAttribute& a : xml.attributes())
                s += QLatin1Char(' ') + a.name().toString() + QLatin1Char('=') + a.value().toString();
            out << s;
        }
        // The loop also ends at a parse error, which would otherwise look like a merely shorter
        // outline.
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        return out;
    }
};

TEST_P(DeclarationTextTest, LayoutPlacesRowsAndLeavesEmptyValuesOut)
{
    const QStringList duk = buildDeclarationText(connection(), layout(true), 1, 10, QStringLiteral("DUK"));
    EXPECT_EQ(duk.first(), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // Whole amounts are rounded: 1234.4999 gives 1234 and 20.5 gives 21. Person 1's row with
    // P_1=52 is absent because it has no companion in tPSj, and the null dataAng leaves its
    // attribute out.
    EXPECT_EQ(outline(duk),
              (QStringList{QStringLiteral("0 decl luna_r=3 an_r=2025"),
                           QStringLiteral("1 ang cif=987 den=Firma & \"Fiii\" Ștefan"),
                           QStringLiteral("2 angS S_suma=1234"),
                           QStringLiteral("2 angS S_suma=21"),
                           QStringLiteral("2 angT S_text=doi"),
                           QStringLiteral("2 asig idAsig=1 numeAsig=Ionescu"),
                           QStringLiteral("3 asigS P_1=51 P_j=b"),
                           QStringLiteral("2 asig idAsig=2 numeAsig=Pop dataAng=01.03.2025"),
                           QStringLiteral("3 asigS2 P_2=x"),
                           QStringLiteral("3 asigS P_1=71 P_j=a")}));
    // The outline holds local names and no namespace declarations, so the root's namespace is
    // checked separately.
    QXmlStreamReader ns(duk.join(QLatin1Char('\n')));
    ns.readNextStartElement();
    EXPECT_EQ(ns.namespaceUri(), QStringLiteral("urn:test"));

    // The form's data has no XML declaration of its own; older versions put
    // the persons after the employer.
    const QStringList pdf = buildDeclarationText(connection(), layout(false), 1, 10, QStringLiteral("PDF"));
    EXPECT_TRUE(pdf.first().startsWith(QLatin1String("<decl "))) << pdf.first().toStdString();
    const QStringList o = outline(pdf);
    // Entries 0 to 4 are the root, the employer and its three section elements, so 5 is the first
    // person, now at depth 1 instead of 2.
    EXPECT_EQ(o.value(5), QStringLiteral("1 asig idAsig=1 numeAsig=Ionescu"));

    // tH has no row for declaration 12, and that must be an error, not an empty file.
    EXPECT_THROW(buildDeclarationText(connection(), layout(true), 1, 12, QStringLiteral("DUK")), pv::db::DbError);
    // Each case starts from a fresh layout, so only one entry is wrong at a time. A column may
    // carry the j. prefix, as j.P_j does, but not further SQL text.
    DeclarationLayout bad = layout(true);
    bad.elements[2].attributes[0].column = QStringLiteral("S_suma from tS; drop table tS");
    EXPECT_THROW(buildDeclarationText(connection(), bad, 1, 10, QStringLiteral("DUK")), pv::db::DbError);
    bad = layout(true);
    bad.elements[2].table = QStringLiteral("tS t, tH");
    EXPECT_THROW(buildDeclarationText(connection(), bad, 1, 10, QStringLiteral("DUK")), pv::db::DbError);
}

PV_INSTANTIATE_DB_TEST(DeclarationTextTest);

} // namespace
