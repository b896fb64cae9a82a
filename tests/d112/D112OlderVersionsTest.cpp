// The declaration forms of 2017, 2018 and July 2019 on the demo company,
// both engines: which form lists a declaration of a month, and the fields
// only an older form has, written to its file and to no other.
#include <gtest/gtest.h>

#include "d112/D112Catalogue.h"
#include "d112/file/DeclarationLayouts.h"
#include "tests/d112/D112Fixture.h"

using namespace pv;
using namespace pv::d112;

namespace {

class D112OlderVersionsTest : public pv::test::D112Test {
protected:
    // A copy of the demo declaration for another month; its number.
    int copyFor(int An, int Luna)
    {
        db::Params p;
        p.set(QStringLiteral("@IdDeclaratie"), 1);
        programConnection().callProcedure(QStringLiteral("sv_CopiazaDeclaratie"), p);
        const int id = scalar(QStringLiteral("select max(IdDeclaratie) from sv_soc where IdFG = 2")).toInt();
        programConnection().execute(QStringLiteral("update sv_soc set An = :a, Luna = :l where IdFG = 2 and IdDeclaratie = :d"),
            db::params({{QStringLiteral("a"), An}, {QStringLiteral("l"), Luna}, {QStringLiteral("d"), id}}));
        return id;
    }
    // The declaration file's lines of a declaration, as the procedure gives them.
    QString fileOf(int idDeclaratie)
    {
        db::Params p;
        p.set(QStringLiteral("@IdFG"), 2);
        p.set(QStringLiteral("@IdDeclaratie"), idDeclaratie);
        p.set(QStringLiteral("@Tip"), QStringLiteral("DUK"));
        const db::ResultSet rs = programConnection().callProcedure(QStringLiteral("sv_GenereazaXML"), p);
        QStringList lines;
        for (const auto& row : rs.rows)
            lines << row[0].toString();
        return lines.join(QLatin1Char('\n'));
    }
};

} // namespace

// Each form's list holds the declarations of its own months and no other.
TEST_P(D112OlderVersionsTest, EachFormListsTheDeclarationsOfItsMonths)
{
    struct Case {
        int An, Luna;
        const char* version;
    };
    const Case cases[] = {
        {2017, 1, "1701"}, {2017, 12, "1701"}, {2018, 1, "1801"}, {2018, 3, "1801"}, {2018, 4, "1804"},
        {2018, 5, "1804"}, {2018, 6, "1806"}, {2018, 12, "1806"}, {2019, 7, "1907"}, {2019, 12, "1907"},
    };
    const D112Catalogue& c = D112Catalogue::instance();
    QHash<int, QString> expected{{1, QStringLiteral("2501")}}; // declaration -> version; 1 is the demo's
    for (const Case& k : cases) {
        EXPECT_EQ(versionOfPeriod(c, k.An, k.Luna), QLatin1String(k.version)) << k.An << "-" << k.Luna;
        expected.insert(copyFor(k.An, k.Luna), QString::fromLatin1(k.version));
    }
    for (const char* v : {"1701", "1801", "1804", "1806", "1907", "2501"}) {
        const QString version = QString::fromLatin1(v);
        QString sql = D112Catalogue::selectSql(c.dataSet(version, QStringLiteral("Master")), *c.version(version));
        sql.replace(QLatin1String("--filtru--"), QString());
        QList<int> listed;
        for (const auto& row : programConnection().select(sql).rows)
            listed << row[1].toInt(); // IdFG, idDeclaratie, ...
        QList<int> own;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            if (it.value() == version)
                own << it.key();
        std::sort(listed.begin(), listed.end());
        std::sort(own.begin(), own.end());
        EXPECT_EQ(listed, own) << v;
    }
}

// A field only the forms of 2017 and 2018 have goes to their files; the
// person's section C of July 2019 goes only to the files from then on.
TEST_P(D112OlderVersionsTest, AnOlderFormsFieldsAreWrittenToItsFileOnly)
{
    installDeclarationLayouts();
    const int old = copyFor(2017, 11);
    const int mid = copyFor(2019, 8);
    for (int d : {old, mid}) {
        const db::Params key = db::params({{QStringLiteral("d"), d}});
        programConnection().execute(QStringLiteral("update sv_AsigA set A_10 = 55 where IdFG = 2 and IdDeclaratie = :d"), key);
        programConnection().execute(QStringLiteral("update sv_socSecC set C6_baza = 14000, C6_ct = 70 "
                                                   "where IdFG = 2 and IdDeclaratie = :d"), key);
    }
    const QString f2017 = fileOf(old);
    EXPECT_TRUE(f2017.contains(QStringLiteral("xmlns=\"mfp:anaf:dgti:declaratie_unica:declaratie:v2\"")));
    EXPECT_TRUE(f2017.contains(QStringLiteral(" A_10=\"55\"")));
    EXPECT_TRUE(f2017.contains(QStringLiteral("<angajatorC6 C6_baza=\"14000\" C6_ct=\"70\"/>")));
    EXPECT_TRUE(f2017.contains(QStringLiteral(" B4_8=\""))); // read from its column, as the form has it
    EXPECT_FALSE(f2017.contains(QStringLiteral("<asiguratC")));
    EXPECT_FALSE(f2017.contains(QStringLiteral("B48X")));

    const QString f2019 = fileOf(mid);
    EXPECT_TRUE(f2019.contains(QStringLiteral("xmlns=\"mfp:anaf:dgti:declaratie_unica:declaratie:v4\"")));
    EXPECT_FALSE(f2019.contains(QStringLiteral("A_10")));
    EXPECT_FALSE(f2019.contains(QStringLiteral("angajatorC6")));
    EXPECT_TRUE(f2019.contains(QStringLiteral("<asiguratC")));
}

PV_INSTANTIATE_DB_TEST(D112OlderVersionsTest);
