// The field catalogue: what it derives for a version, the faults it
// refuses, and its statements against the schema of both engines.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include "d112/D112Catalogue.h"
#include "platform/xml/SchemaValidator.h"
#include "tests/support/TestDatabase.h"

using namespace pv::d112;

namespace {

// Two versions: a field the newer form dropped, one it added, one whose
// caption changed, and a dataset of the newer form only.
const char* const TwoVersions = R"(<?xml version="1.0" encoding="UTF-8"?>
<D112Catalogue>
  <Version id="2401" periodFrom="20240101"/>
  <Version id="2501" periodFrom="20250101" namespace="ns:v6"/>
  <DataSet name="Master" table="sv_soc" keys="IdFG" key="IdDeclaratie">
    <Field name="IdFG" type="Integer"/>
    <Field name="IdDeclaratie" type="Integer"/>
    <Field name="vechi" type="Integer" to="2401"/>
    <Field name="nou" type="Money" from="2501" nullAs="0"/>
    <Field name="den" type="String" size="100" caption="Denumire" to="2401"/>
    <Field name="den" type="String" size="200" caption="Denumire angajator" from="2501"/>
  </DataSet>
  <DataSet name="Sec" table="sv_sec" joined="sv_sec1" parent="Master" keys="IdFG IdDeclaratie" key="IdSec"
           counter="IdSec" from="2501">
    <Fields type="Money" element="e1" names="a b"/>
    <Field name="c" type="Integer" table="sv_sec1"/>
    <Field name="d" type="Integer" table="-" select="T.a + 1"/>
  </DataSet>
</D112Catalogue>)";

QStringList names(const CatalogueDataSet& ds)
{
    QStringList n;
    for (const CatalogueField& f : ds.fields)
        n << f.name + QLatin1Char(':') + f.caption;
    return n;
}

TEST(D112CatalogueTest, AVersionIsTheOlderOneWithItsDifferences)
{
    const D112Catalogue c = D112Catalogue::fromXml(TwoVersions);
    ASSERT_EQ(c.versions().size(), 2);
    EXPECT_EQ(c.version(QStringLiteral("2401"))->periodTo, QStringLiteral("20250101"));

    const CatalogueDataSet old = c.dataSet(QStringLiteral("2401"), QStringLiteral("Master"));
    EXPECT_EQ(names(old), (QStringList{"IdFG:IdFG", "IdDeclaratie:IdDeclaratie", "vechi:vechi", "den:Denumire"}));
    EXPECT_FALSE(c.hasDataSet(QStringLiteral("2401"), QStringLiteral("Sec")));
    const CatalogueDataSet now = c.dataSet(QStringLiteral("2501"), QStringLiteral("Master"));
    EXPECT_EQ(names(now), (QStringList{"IdFG:IdFG", "IdDeclaratie:IdDeclaratie", "nou:nou", "den:Denumire angajator"}));
    EXPECT_EQ(now.field(QStringLiteral("den"))->sqlType(), QStringLiteral("varchar(200)"));

    // Each version lists the headers of its own periods.
    const QString oldSelect = D112Catalogue::selectSql(old, *c.version(QStringLiteral("2401")));
    EXPECT_TRUE(oldSelect.contains(QStringLiteral("DS.An * 100 + DS.Luna >= 202401 and DS.An * 100 + DS.Luna < 202501")))
        << oldSelect.toStdString();
    EXPECT_TRUE(D112Catalogue::selectSql(now, *c.version(QStringLiteral("2501"))).contains(QStringLiteral("coalesce(DS.nou, 0) as nou")));
}

TEST(D112CatalogueTest, StatementsOfATwoTableSectionAreKeyedOnEveryKey)
{
    const D112Catalogue c = D112Catalogue::fromXml(TwoVersions);
    const CatalogueDataSet sec = c.dataSet(QStringLiteral("2501"), QStringLiteral("Sec"));
    EXPECT_EQ(sec.field(QStringLiteral("a"))->element, QStringLiteral("e1"));
    EXPECT_EQ(D112Catalogue::insertSql(sec),
              QStringLiteral("insert into sv_sec (IdFG, IdDeclaratie, IdSec, a, b)\nvalues (:IdFG, :IdDeclaratie, :IdSec, :a, :b)\n!\n"
                             "insert into sv_sec1 (IdFG, IdDeclaratie, IdSec, c)\nvalues (:IdFG, :IdDeclaratie, :IdSec, :c)"));
    EXPECT_EQ(D112Catalogue::modifySql(sec).section(QStringLiteral("\n!\n"), 1),
              QStringLiteral("update sv_sec1 set IdFG = :IdFG, IdDeclaratie = :IdDeclaratie, IdSec = :IdSec, c = :c\n"
                             "where IdFG = :OLD_IdFG and IdDeclaratie = :OLD_IdDeclaratie and IdSec = :OLD_IdSec"));
    // The companion row goes first.
    EXPECT_TRUE(D112Catalogue::deleteSql(sec).startsWith(QStringLiteral("delete from sv_sec1 ")));
    const QString select = D112Catalogue::selectSql(sec, *c.version(QStringLiteral("2501")));
    EXPECT_TRUE(select.contains(QStringLiteral("J.c as c"))) << select.toStdString();
    EXPECT_TRUE(select.contains(QStringLiteral("T.a + 1 as d")));
    EXPECT_TRUE(select.contains(QStringLiteral("where T.IdFG = :IdFG and T.IdDeclaratie = :IdDeclaratie")));
}

TEST(D112CatalogueTest, FaultsAreRefusedNamingTheLine)
{
    const struct {
        const char* xml;
        const char* reason;
    } cases[] = {
        {"<D112Catalogue>\n<Version id=\"2501\" periodFrom=\"20250101\"/>\n<Version id=\"2401\" periodFrom=\"20240101\"/>",
         ":3: versions must be listed in the order of time"},
        {"<D112Catalogue>\n<DataSet name=\"X\" table=\"t\" key=\"k\">\n<Field name=\"a\"/>", ":3: field a has no type"},
        {"<D112Catalogue>\n<Tabel/>", ":2: unknown element Tabel"},
        {"<D112Catalogue>\n<DataSet name=\"X\" table=\"t\" key=\"k\">\n<Field name=\"a\" type=\"Integer\" to=\"2401\"/>\n"
         "<Field name=\"a\" type=\"Money\" from=\"2401\"/>",
         ":4: field a is declared twice for one version"},
        {"<D112Catalogue>\n<DataSet name=\"X\" key=\"k\"/>", ":2: a dataset needs a name, a table and a key"},
    };
    for (const auto& c : cases) {
        try {
            D112Catalogue::fromXml(c.xml, QStringLiteral("t.xml"));
            ADD_FAILURE() << "taken: " << c.xml;
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromLatin1(c.reason))) << e.what();
        }
    }
}

// An insured person's row is changed and deleted by the employer, the
// declaration and the person together in every form, the oldest included:
// a copied declaration, which keeps its persons' numbers, is never touched
// through its original.
TEST(D112CatalogueTest, EveryFormWritesAPersonByAllThreeKeys)
{
    const D112Catalogue& c = D112Catalogue::instance();
    for (const CatalogueVersion& v : c.versions())
        for (const char* set : {"Asig", "AsigA", "AsigB234"}) {
            const CatalogueDataSet ds = c.dataSet(v.id, QString::fromLatin1(set));
            for (const QString& sql : {D112Catalogue::modifySql(ds), D112Catalogue::deleteSql(ds)})
                for (const char* key : {"IdFG = :OLD_IdFG", "IdDeclaratie = :OLD_IdDeclaratie",
                         "IdAsigurat = :OLD_IdAsigurat"})
                    EXPECT_TRUE(sql.contains(QLatin1String(key))) << v.id.toStdString() << " " << set << ": " << key;
        }
}

class D112CatalogueSchemaTest : public pv::test::DbTest {};

// Every statement the catalogue derives for every form runs on the schema:
// each column it reads or writes exists, on both engines.
TEST_P(D112CatalogueSchemaTest, EveryStatementRunsOnTheSchema)
{
    const D112Catalogue& c = D112Catalogue::instance();
    static const QRegularExpression param(QStringLiteral(":(\\w+)"));
    auto run = [&](const QString& sql) {
        pv::db::Params p;
        for (const auto& m : param.globalMatch(sql))
            p.set(m.captured(1), QVariant());
        if (sql.startsWith(QLatin1String("select")))
            connection().select(sql, p);
        else
            connection().execute(sql, p);
    };
    for (const CatalogueVersion& v : c.versions()) {
        SCOPED_TRACE(v.id.toStdString());
        int statements = 0;
        for (const CatalogueDataSet& ds : c.dataSets(v.id)) {
            SCOPED_TRACE(ds.name.toStdString());
            try {
                run(D112Catalogue::selectSql(ds, v).replace(QLatin1String("--filtru--"), QString()));
                for (const QString& list : {D112Catalogue::modifySql(ds), D112Catalogue::deleteSql(ds)})
                    for (const QString& s : list.split(QStringLiteral("\n!\n"))) {
                        run(s);
                        ++statements;
                    }
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
        EXPECT_GT(statements, 20);
    }
}

// The lookup lists of the declaration are the authority's whole lists in a
// company without the demo too: the 255 states (ISO 3166-1 and the
// authority's AN, CS, XK, XL, XX, X5) with the 27 states of the European
// Union marked, the 44 health insurance houses of the schema's list, the 615 activity codes and
// the obligations of section A with the months of each.
TEST_P(D112CatalogueSchemaTest, TheLookupListsAreWholeInEveryCompany)
{
    auto column = [&](const QString& sql) {
        QStringList out;
        for (const auto& r : connection().select(sql).rows)
            out << r[0].toString();
        return out;
    };
    const QStringList states = column(QStringLiteral("select Cod from sv_State order by Cod"));
    EXPECT_EQ(states.size(), 255);
    for (const char* code : {"AD", "HR", "JP", "KP", "ZW", "AN", "CS", "XK", "X5"})
        EXPECT_TRUE(states.contains(QString::fromLatin1(code))) << code;
    EXPECT_TRUE(column(QStringLiteral("select Cod from sv_State where Cod <> trim(Cod) or length(Cod) < 2")).isEmpty());
    EXPECT_EQ(column(QStringLiteral("select Cod from sv_State where StatUE = 'DA' order by Cod")),
              QStringLiteral("AT BE BG CY CZ DE DK EE ES FI FR GR HR HU IE IT LT LU LV MT NL PL PT RO SE SI SK")
                  .split(QLatin1Char(' ')));

    const QStringList houses = column(QStringLiteral("select E.Cod from _ElemDictionar E inner join _Dictionar D "
                                                     "on D.IdDic = E.IdDic where D.Nume = 'Case de asigurari' "
                                                     "order by E.Cod"));
    EXPECT_EQ(houses.size(), 44);
    EXPECT_EQ(QSet<QString>(houses.begin(), houses.end()).size(), 44);
    for (const char* code : {"_A", "_B", "_T", "AB", "IF", "SM", "VN"})
        EXPECT_TRUE(houses.contains(QString::fromLatin1(code))) << code;

    const QStringList activities =
        column(QStringLiteral("select Cod || ' ' || Denumire from _CoduriCAEN where Tip = 'Activitate' order by Cod"));
    EXPECT_EQ(activities.size(), 615);
    EXPECT_EQ(activities.first(), QStringLiteral("0111 Cultivarea cerealelor (exclusiv orez), plantelor leguminoase si a "
                                                 "plantelor producatoare de seminte oleaginoase"));
    EXPECT_EQ(activities.last(), QStringLiteral("9900 Activitati ale organizatiilor si organismelor extrateritoriale"));
    EXPECT_TRUE(activities.contains(QStringLiteral("4120 Lucrari de constructii a cladirilor rezidentiale si nerezidentiale")));

    // Each with the budget code of its kind: the income taxes that of the
    // income tax, the contributions the single account.
    EXPECT_EQ(column(QStringLiteral("select E.Cod || ':' || E.Alte from _ElemDictionar E inner join _Dictionar D "
                                    "on D.IdDic = E.IdDic where D.Nume = 'Obligatii de plata la BS si BASFS' "
                                    "and E.Cod in ('602', '412', '416', '480') order by E.Cod")),
              (QStringList{QStringLiteral("412:5502XXXXXX"), QStringLiteral("416:5502XXXXXX"),
                           QStringLiteral("480:5502XXXXXX"), QStringLiteral("602:20470101XX")}));
    // The obligations of section A of each year, each one of the dictionary:
    // those of 2017, and the ones OUG 79/2017 left and brought from 2018.
    auto obligationsOf = [&](int period) {
        return column(QStringLiteral("select P.Cod from sv_ObligatiiPerioade P inner join _ElemDictionar E "
                                     "on E.Cod = P.Cod inner join _Dictionar D on D.IdDic = E.IdDic "
                                     "where D.Nume = 'Obligatii de plata la BS si BASFS' and P.DeLa <= %1 "
                                     "and (P.PanaLa is null or P.PanaLa >= %1) order by P.Cod")
                          .arg(period));
    };
    // The work accident contribution of 2017 is 416, the employer's CAS of
    // 411 ends with it; 481 and 482 hold the employer's CAS for the
    // particular and special conditions from 2018.
    const QStringList of2017 =
        QStringLiteral("411 412 416 421 422 423 431 432 439 602").split(QLatin1Char(' '));
    const QStringList later = QStringLiteral("412 432 480 481 482 602").split(QLatin1Char(' '));
    EXPECT_EQ(obligationsOf(201701), of2017);
    EXPECT_EQ(obligationsOf(201712), of2017);
    for (int period : {201801, 201907, 202206, 202412, 202501, 202512})
        EXPECT_EQ(obligationsOf(period), later) << period;
}

PV_INSTANTIATE_DB_TEST(D112CatalogueSchemaTest);

} // namespace

namespace {

// The authority's schema of the form of 2024-2025 as the program ships it:
// for each element, its attributes with whether each is required and the
// least value of its type (0 when the type takes 0 or is not a number);
// elements whose type takes any attribute are marked open.
struct SchemaElement {
    QMap<QString, QPair<bool, int>> attributes;
    bool open = false;
};

QMap<QString, SchemaElement> schemaElements(const QString& name)
{
    const pv::xml::SchemaValidator loaded(name); // makes the shipped schemas readable
    EXPECT_TRUE(loaded.isLoaded()) << loaded.loadError().toStdString();
    QFile f(QStringLiteral(":/schemas/%1.xsd").arg(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader r(f.readAll());
    QMap<QString, QString> elementType;
    QMap<QString, SchemaElement> types;
    QMap<QString, int> least;
    QList<QPair<QString, QString>> attributeTypes; // "type/attribute", its simple type
    QString complexType, simpleType;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement() && r.name() == QLatin1String("complexType"))
            complexType.clear();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        const QString tag = r.name().toString();
        if (tag == QLatin1String("element") && a.hasAttribute(QLatin1String("type")))
            elementType.insert(a.value(QLatin1String("name")).toString(), a.value(QLatin1String("type")).toString());
        else if (tag == QLatin1String("complexType"))
            complexType = a.value(QLatin1String("name")).toString();
        else if (tag == QLatin1String("simpleType"))
            simpleType = a.value(QLatin1String("name")).toString();
        else if (tag == QLatin1String("minInclusive"))
            least.insert(simpleType, a.value(QLatin1String("value")).toString().toDouble() >= 1
                                         ? a.value(QLatin1String("value")).toInt()
                                         : 0);
        else if (tag == QLatin1String("anyAttribute") && !complexType.isEmpty())
            types[complexType].open = true;
        else if (tag == QLatin1String("attribute") && !complexType.isEmpty()) {
            const QString attribute = a.value(QLatin1String("name")).toString();
            types[complexType].attributes.insert(attribute, {a.value(QLatin1String("use")) == QLatin1String("required"), 0});
            attributeTypes.append({complexType + QLatin1Char('/') + attribute, a.value(QLatin1String("type")).toString()});
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    for (const auto& [at, type] : attributeTypes)
        types[at.section(QLatin1Char('/'), 0, 0)].attributes[at.section(QLatin1Char('/'), 1)].second = least.value(type);
    QMap<QString, SchemaElement> out;
    for (auto it = elementType.cbegin(); it != elementType.cend(); ++it)
        if (types.contains(it.value()))
            out.insert(it.key(), types.value(it.value()));
    return out;
}

} // namespace

// Every attribute of the form of 2024-2025 is a field of the catalogue on
// the element the authority's schema puts it, and every field the catalogue
// writes there is one of the schema's, with the same obligation and the
// same least value: checked both ways for each version of that form.
TEST(D112CatalogueTest, TheFormsOf2024AndLaterWriteWhatTheirSchemaHas)
{
    const D112Catalogue& c = D112Catalogue::instance();
    QStringList checked;
    for (const CatalogueVersion& v : c.versions()) {
        if (v.schema.isEmpty())
            continue;
        checked << v.id;
        SCOPED_TRACE(v.id.toStdString());
        const QMap<QString, SchemaElement> schema = schemaElements(v.schema);
        ASSERT_TRUE(schema.contains(QStringLiteral("asiguratA1")));
        QMap<QString, QMap<QString, const CatalogueField*>> written; // element: attribute: field
        const QList<CatalogueDataSet> sets = c.dataSets(v.id);
        for (const CatalogueDataSet& ds : sets) {
            if (ds.element.isEmpty())
                continue;
            for (const CatalogueField& f : ds.fields) {
                if (f.xmlName().isEmpty() || !f.select.isEmpty())
                    continue;
                const QString element = f.element.isEmpty() ? ds.element : f.element;
                EXPECT_FALSE(written[element].contains(f.xmlName())) << element.toStdString() << "/" << f.xmlName().toStdString();
                written[element].insert(f.xmlName(), &f);
            }
        }
        for (auto e = written.cbegin(); e != written.cend(); ++e) {
            ASSERT_TRUE(schema.contains(e.key())) << "the schema has no element " << e.key().toStdString();
            const SchemaElement& s = schema[e.key()];
            for (auto a = e->cbegin(); a != e->cend(); ++a) {
                const std::string at = QString(e.key() + QLatin1Char('/') + a.key()).toStdString();
                if (!s.attributes.contains(a.key())) {
                    EXPECT_TRUE(s.open) << "not in the schema: " << at;
                    continue;
                }
                EXPECT_EQ(a.value()->required, s.attributes[a.key()].first) << "required: " << at;
                EXPECT_EQ(a.value()->min, s.attributes[a.key()].second) << "least value: " << at;
            }
            for (auto a = s.attributes.cbegin(); a != s.attributes.cend(); ++a)
                EXPECT_TRUE(e->contains(a.key())) << "not in the catalogue: " << e.key().toStdString() << "/"
                                                  << a.key().toStdString();
        }
        // Every element of the schema that carries attributes is written.
        for (auto s = schema.cbegin(); s != schema.cend(); ++s)
            if (!s->attributes.isEmpty())
                EXPECT_TRUE(written.contains(s.key())) << "no field writes " << s.key().toStdString();
    }
    EXPECT_EQ(checked, (QStringList{QStringLiteral("2401"), QStringLiteral("2501")}));
}
