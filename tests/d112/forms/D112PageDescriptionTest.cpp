// The page descriptions of the declaration screens as the program carries
// them: the 2025 one and the older forms' descriptions on it. The format
// itself is tested in tests/framework/forms (PageDescriptionTest).
#include <gtest/gtest.h>

#include <QHash>

#include "d112/forms/D112ScreenRules.h"

using namespace pv;
using namespace pv::d112;

TEST(D112PageDescription, TheProgramsDescriptionHasTheTwelvePagesInOrder)
{
    const PageDescription d = LoadD112Pages(QStringLiteral("D1122501Pages"));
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
            loaded.insert(name, LoadD112Pages(name));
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
