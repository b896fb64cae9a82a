// The page description of the declaration screen: the 2025 description as
// the program carries it, a later version written as differences on it,
// and the faults a description can have, each named with its line.
#include <gtest/gtest.h>

#include <QHash>

#include "d112/forms/D112PageDescription.h"
#include "d112/forms/D112ScreenRules.h"
#include "framework/data/Resource.h"

using namespace pv;
using namespace pv::d112;

namespace {

const QByteArray BaseText = R"(<D112Pages version="1">
  <Page name="p1" caption="Unu" dataset="Master">
    <Group name="g1" caption="Grup">
      <Edit field="a"/>
      <Edit field="b" marks="ro i"/>
    </Group>
    <Grid name="grid1" dataset="Linii">
      <Column field="x" footer="sum"/>
    </Grid>
  </Page>
  <Page name="p2" caption="Doi" dataset="Master">
    <Table name="t1" columns="A|B">
      <Row caption="r" fields="c1 - c2[i]"/>
    </Table>
  </Page>
</D112Pages>)";

QByteArray readBase(const QString& name) { return name == QLatin1String("base") ? BaseText : QByteArray(); }

QStringList childNames(const PageNode& n)
{
    QStringList out;
    for (const PageNode& c : n.children)
        out << c.name;
    return out;
}

// The fault a text gives: "line: name: reason" of its ResourceError.
QString faultOf(const QByteArray& text)
{
    try {
        ParsePageDescription(text, QStringLiteral("t.xml"), readBase);
    } catch (const ResourceError& e) {
        return QStringLiteral("%1: %2: %3").arg(e.line()).arg(e.name(), e.reason());
    }
    return QStringLiteral("no fault");
}

} // namespace

TEST(D112PageDescription, TheProgramsDescriptionHasTheTwelvePagesInOrder)
{
    const PageDescription d = LoadPageDescription(QStringLiteral("D1122501Pages"));
    EXPECT_EQ(d.version, QStringLiteral("2501"));
    ASSERT_EQ(d.pages.size(), D112PageCount);
    for (int i = 0; i < D112PageCount; ++i)
        EXPECT_EQ(d.pages[i].name, QLatin1String(D112PageNames()[i]));
    EXPECT_EQ(d.pages[6].attr(QStringLiteral("caption")), QStringLiteral("Verificare si generare declaratie"));
    // The C.2 quarantine row edits its own six fields, as the isolation row does.
    const PageNode* c2 = d.find(QStringLiteral("tblC2"));
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(
        c2->children[3].attr(QStringLiteral("fields")), QStringLiteral("C2_211 C2_212 C2_213 C2_214 C2_215 C2_216"));
    EXPECT_EQ(
        c2->children[1].attr(QStringLiteral("fields")), QStringLiteral("C2_111 C2_112 C2_113 C2_114 C2_115 C2_116"));
    // The construction blocks are never shown in this version.
    EXPECT_TRUE(d.find(QStringLiteral("gbFacilitatiConstructii"))->hasMark(QStringLiteral("hidden")));
    EXPECT_TRUE(d.find(QStringLiteral("pnlB41"))->hasMark(QStringLiteral("hidden")));
    const QStringList e3 = DescribedFields(d, QStringLiteral("AsigE3"));
    EXPECT_TRUE(e3.contains(QStringLiteral("E3_52")) && e3.contains(QStringLiteral("E3_53")));
}

TEST(D112PageDescription, AVersionIsItsBaseWithItsDifferences)
{
    const QByteArray text = R"(<D112Pages version="2" base="base">
  <Change name="g1" caption="Grup nou"/>
  <Remove name="b"/>
  <Add into="g1" after="a"><Date field="d"/><Check field="e"/></Add>
  <Replace name="grid1"><Grid name="grid2" dataset="Linii"><Column field="y"/></Grid></Replace>
  <Add><Page name="p3" caption="Trei"/></Add>
</D112Pages>)";
    const PageDescription d = ParsePageDescription(text, QStringLiteral("v2.xml"), readBase);
    EXPECT_EQ(d.version, QStringLiteral("2"));
    ASSERT_EQ(d.pages.size(), 3);
    EXPECT_EQ(d.pages[2].name, QStringLiteral("p3"));
    const PageNode* g1 = d.find(QStringLiteral("g1"));
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(g1->attr(QStringLiteral("caption")), QStringLiteral("Grup nou"));
    EXPECT_EQ(childNames(*g1), (QStringList{QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("e")}));
    EXPECT_EQ(d.find(QStringLiteral("grid1")), nullptr);
    EXPECT_EQ(childNames(d.pages[0]), (QStringList{QStringLiteral("g1"), QStringLiteral("grid2")}));
    // The base itself is read unchanged for the next version.
    const PageDescription base = ParsePageDescription(BaseText, QStringLiteral("base"));
    EXPECT_TRUE(base.find(QStringLiteral("b"))->hasMark(QStringLiteral("ro")));
    EXPECT_EQ(DescribedFields(base, QStringLiteral("master")),
        (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c1"), QStringLiteral("c2")}));
}

TEST(D112PageDescription, FaultsNameTheirLineAndNode)
{
    struct Case {
        QByteArray text;
        const char* fault;
    };
    const Case cases[] = {
        {"<Pagini/>", "1: t.xml: the root must be D112Pages"},
        {"<D112Pages>\n<Page name=\"p\"><Slider field=\"a\"/></Page></D112Pages>", "2: Slider: unknown element"},
        {"<D112Pages>\n<Page name=\"p\">\n<Edit caption=\"x\"/></Page></D112Pages>", "3: Edit: names no field"},
        {"<D112Pages>\n<Page name=\"p\"><Column field=\"a\"/></Page></D112Pages>",
            "2: Column: may not stand inside Page"},
        {"<D112Pages>\n<Page name=\"p\"/>\n<Page name=\"P\"/></D112Pages>", "3: P: named twice (first at line 2)"},
        {"<D112Pages base=\"base\">\n<Change name=\"nimic\" caption=\"x\"/></D112Pages>",
            "2: nimic: no node of that name to change"},
        {"<D112Pages base=\"base\">\n<Add into=\"g1\" after=\"z\"><Edit field=\"q\"/></Add></D112Pages>",
            "2: z: no node of that name to add after"},
        {"<D112Pages>\n<Remove name=\"a\"/></D112Pages>", "2: Remove: differences need a base"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(faultOf(c.text), QLatin1String(c.fault)) << c.text.constData();
    // A field shown twice needs no name of its own; a name given twice is a fault.
    EXPECT_EQ(faultOf("<D112Pages><Page name=\"p\"><Edit field=\"a\"/></Page><Page name=\"q\"><Edit field=\"a\"/>"
                      "</Page></D112Pages>"),
        QStringLiteral("no fault"));
}

// The screens of the older forms: each shows the fields only its form had,
// and none of them shows a field the catalogue does not give its version.
TEST(D112PageDescription, EachOlderScreenShowsItsOwnFormsFields)
{
    struct Case {
        const char* description;
        const char* dataSet;
        const char* field;
        bool shown;
    };
    const Case cases[] = {
        {"D1122017Pages", "AsigA", "A_10", true},
        {"D1122018Pages", "AsigA", "A_10", false},
        {"D112VelmoraPages", "AsigA", "A_10", false},
        {"D112VelmoraPages", "AsigA", "A_81", true},
        {"D1122018Pages", "AsigA", "A_81", false},
        {"D1122017Pages", "SocSecC", "C6_baza", true},
        {"D1122017Pages", "SocSecC", "C2_140", false},
        {"D1122018Pages", "SocSecC", "C6_baza", false},
        {"D1122018Pages", "SocSecC", "C4_ct", true},
        {"D1122018Pages", "SocSecC", "C5_ct", false},
        {"D112VelmoraPages", "SocSecC", "C5_ct", true},
        {"D1122017Pages", "AsigB234", "B4_4", true},
        {"D1122018Pages", "AsigB234", "B4_4", false},
        {"D1122018Pages", "AsigB234", "B48X", true},
        {"D1122018Pages", "AsigB234", "B4_8", false},
        {"D112VelmoraPages", "AsigB234", "B4_8", true},
        {"D112VelmoraPages", "AsigB234", "B48X", false},
        {"D112201804Pages", "Master", "Comentariu", false},
        {"D112VelmoraPages", "Master", "Comentariu", true},
        {"D1122018Pages", "Master", "cifAf1", false},
        {"D112VelmoraPages", "Master", "cifAf1", true},
        {"D1122018Pages", "AsigD", "Data_CMI", true}, // the certificates' grid keeps its column
        {"D1122018Pages", "AsigC", "C_2", false},
        {"D112VelmoraPages", "AsigC", "C_2", true},
    };
    QHash<QString, PageDescription> loaded;
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.description);
        if (!loaded.contains(name))
            loaded.insert(name, LoadPageDescription(name));
        EXPECT_EQ(DescribedFields(loaded[name], QString::fromLatin1(c.dataSet)).contains(QLatin1String(c.field)), c.shown)
            << c.description << " " << c.field;
    }
    // Every page is there, in order: a page a form lacks stays empty.
    for (const PageDescription& d : loaded) {
        ASSERT_EQ(d.pages.size(), D112PageCount) << d.source.toStdString();
        for (int i = 0; i < D112PageCount; ++i)
            EXPECT_EQ(d.pages[i].name, QLatin1String(D112PageNames()[i]));
    }
    EXPECT_TRUE(loaded[QStringLiteral("D1122018Pages")].find(QStringLiteral("tsAsiguratiSectiuneC"))->children.isEmpty());
    // E.3: the exempt income has its own row in 2018, none in 2017.
    EXPECT_EQ(loaded[QStringLiteral("D1122018Pages")].find(QStringLiteral("E3_18"))->attr(QStringLiteral("caption")),
        QStringLiteral("11. Venit scutit cf. art. 60 din Codul Fiscal (E3_18)"));
    EXPECT_EQ(loaded[QStringLiteral("D1122017Pages")].find(QStringLiteral("E3_18")), nullptr);
    EXPECT_EQ(loaded[QStringLiteral("D1122017Pages")].find(QStringLiteral("E3_11"))->attr(QStringLiteral("caption")),
        QStringLiteral("11. Numar persoane aflate in intretinere (E3_11)"));
    // The 2018 screens show the payroll tax due of the main seat alone.
    EXPECT_TRUE(loaded[QStringLiteral("D1122018Pages")].find(QStringLiteral("F1_deplata"))->hasMark(QStringLiteral("hidden")));
    auto hiddenColumns = [&](const char* description) {
        QStringList out;
        for (const PageNode& c : loaded[QString::fromLatin1(description)].find(QStringLiteral("grdSocSecF2"))->children)
            if (c.hasMark(QStringLiteral("hidden")))
                out << c.field();
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(hiddenColumns("D1122018Pages"), QStringLiteral("F2_suma_ded F2_suma_scut F2_deplata"));
    EXPECT_EQ(hiddenColumns("D112201804Pages"), QStringLiteral("F2_suma_scut"));
    EXPECT_EQ(hiddenColumns("D112VelmoraPages"), QString());
}
