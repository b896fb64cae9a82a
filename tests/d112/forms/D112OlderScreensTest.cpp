// The screens of the forms of 2017, 2018 and July 2019 on the demo company,
// both engines, each opened through its own main-window command over a
// declaration of its months: caption, business object, the pages of an
// insured person by his sections, the fields only that form shows, and
// the duplicate where the form has it.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include "d112/BOD1122501Velmora.h"
#include "d112/forms/FD1122501Velmora.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRadioGroup.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::d112::D112Page;

namespace {

class D112OlderScreensTest : public pv::test::ScreenTest {
protected:
    // A copy of the demo declaration moved to the month.
    void declarationOf(int An, int Luna)
    {
        db::Params p;
        p.set(QStringLiteral("@IdDeclaratie"), 1);
        programConnection().callProcedure(QStringLiteral("sv_CopiazaDeclaratie"), p);
        programConnection().execute(
            QStringLiteral("update sv_soc set An = :a, Luna = :l where IdDeclaratie = "
                           "(select max(IdDeclaratie) from sv_soc)"),
            db::params({{QStringLiteral("a"), An}, {QStringLiteral("l"), Luna}}));
    }
    // The declarations are edited where the installation's head-office
    // setting lets the administrator edit them.
    void startEditing()
    {
        setHeadOffice(pv::test::HeadOffice::Ignored);
        startProgram();
    }
    TFFD1122501Velmora* open(const QString& action)
    {
        auto* f = openScreen<TFFD1122501Velmora>(action);
        mainForm().show();
        if (f)
            f->show();
        if (f && f->BO && !f->BO->Component<ds::DataSet>(QStringLiteral("Master"))->isActive())
            f->acReciteste()->trigger();
        return f;
    }
    static QString tabs(TFFD1122501Velmora* f)
    {
        QStringList out;
        for (int i = 0; i < f->pgcDetail()->count(); ++i)
            if (f->pgcDetail()->isTabVisible(i))
                out << QString::number(i);
        return out.join(QLatin1Char(' '));
    }
    static QString shownFields(TFFD1122501Velmora* f, D112Page page)
    {
        QStringList out;
        for (const char* field : {"dbA_10", "dbA_81", "dbB4_4", "dbB48X", "dbB4_8", "dbC6_baza", "dbC5_ct", "dbC4_ct",
                 "dbComentariu", "dbcifAf1", "dbE3_18"})
            if (f->Page(page)->findChild<QWidget*>(QString::fromLatin1(field)))
                out << QString::fromLatin1(field).mid(2);
        return out.join(QLatin1Char(' '));
    }
};

} // namespace

TEST_P(D112OlderScreensTest, EachFormsCommandOpensItsScreenOverItsMonths)
{
    struct Case {
        const char* action;
        int An, Luna;
        const char* caption;
        const char* boClass;
        bool sectionC;    // eSecAB 3 shows sections A and C
        bool duplicate;   // the duplicate is offered in the open declaration
        const char* sectionA; // what the person's section A page shows of the fields tested
        const char* sectionB;
        const char* employerC;
    };
    const Case cases[] = {
        {"acD1122017Velmora", 2017, 6, "Declaratia D112 (2017)", "TFBOD1122017Velmora", false, false, "A_10", "B4_4 B48X",
            "C6_baza"},
        {"acD1122018Velmora", 2018, 2, "Declaratia D112 (2018 ian - martie)", "TFBOD1122018Velmora", false, false, "",
            "B48X", "C4_ct"},
        {"acD112201804Velmora", 2018, 4, "Declaratia D112 (2018 aprilie - mai)", "TFBOD112201804Velmora", false, true,
            "", "B48X", "C4_ct"},
        {"acD112201806Velmora", 2018, 9, "Declaratia D112 (2018 iunie - decembrie)", "TFBOD112201806Velmora", false,
            false, "", "B48X", "C4_ct"},
        {"acD112Velmora", 2019, 8, "Declaratia D112 (2019)", "TFBOD112Velmora", true, false, "A_81", "B4_8",
            "C5_ct C4_ct"},
    };
    startEditing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        declarationOf(c.An, c.Luna);
        TFFD1122501Velmora* f = open(QString::fromLatin1(c.action));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), QLatin1String(c.caption));
        ASSERT_NE(f->BOD112(), nullptr);
        EXPECT_EQ(ClassOrKindName(f->BOD112()), QLatin1String(c.boClass));
        ds::DataSet* m = f->BO->Component<ds::DataSet>(QStringLiteral("Master"));
        ASSERT_EQ(m->recordCount(), 1); // its own month only
        EXPECT_EQ(m->fieldByName(QStringLiteral("An"))->asInteger(), c.An);

        // A person of sections A and C, as the payroll run stores him (the
        // screen offers no such choice).
        programConnection().execute(
            QStringLiteral("update sv_socAsigurat set eSecAB = 3, eSecD = 0 where IdFG = %1 and IdDeclaratie = %2")
                .arg(m->fieldByName(QStringLiteral("IdFG"))->asInteger())
                .arg(m->fieldByName(QStringLiteral("idDeclaratie"))->asInteger()));
        f->acMasterDetail()->trigger();
        f->ActionList1Update();
        ASSERT_TRUE(f->InDetailView);
        EXPECT_EQ(tabs(f), QStringLiteral("0 1 2 3 4 6"));
        QAction* copy = f->Action(QStringLiteral("acCopiazaDeclaratie"));
        EXPECT_EQ(copy->isVisible(), c.duplicate);
        EXPECT_EQ(copy->objectName(), QStringLiteral("acCopiazaDeclaratie")); // the name of 2019-04..06 is its own
        EXPECT_EQ(shownFields(f, D112Page::AsiguratiSectiuneA), QLatin1String(c.sectionA));
        EXPECT_EQ(shownFields(f, D112Page::AsiguratiSectiuneB), QLatin1String(c.sectionB));
        EXPECT_EQ(shownFields(f, D112Page::SocSecBC), QLatin1String(c.employerC));

        // A person of sections A and C: both pages in July 2019; before, no
        // section page at all (the older forms have no section C).
        ds::DataSet* asig = f->BO->Component<ds::DataSet>(QStringLiteral("Asig"));
        ASSERT_FALSE(asig->isEmpty());
        ASSERT_TRUE(pv::test::ClickTab(f->pgcDetail(), int(D112Page::Asigurati)));
        ASSERT_TRUE(pv::test::Click(f->Page(D112Page::Asigurati), "btnVeziSectiuni"));
        EXPECT_EQ(tabs(f), QLatin1String(c.sectionC ? "4 5 7 9 11" : "4 5 11"));
        // The section choice offers A and B (and C from July 2019): A and C
        // together is none of them.
        ASSERT_TRUE(pv::test::ClickTab(f->pgcDetail(), int(D112Page::Asigurat)));
        auto* choice = pv::test::Control<wdg::DBRadioGroup>(f->Page(D112Page::Asigurat), "dbeSecAB");
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->count(), c.sectionC ? 3 : 2);
        EXPECT_EQ(choice->itemIndex(), -1);
        QTest::mouseClick(choice->button(1), Qt::LeftButton);
        ASSERT_TRUE(pv::test::Click(f->Page(D112Page::Asigurat), "btnVeziSectiuniAsigurat"));
        EXPECT_EQ(tabs(f), QStringLiteral("4 5 8 11"));
        EXPECT_EQ(f->pgcDetail()->currentIndex(), int(D112Page::AsiguratiSectiuneB));
        EXPECT_EQ(choice->itemIndex(), 1);
        ScopedMessageHook no([](const MessageRequest&) { return MessageButton::No; });
        ASSERT_TRUE(pv::test::ClickTab(f->pgcDetail(), int(D112Page::Asigurati)));
        f->close();
    }
}

// The form of July 2019 starts a medical certificate only where the
// certificates' page is not shown yet, from the button of section B and of
// section C alike (the later forms: whenever pressed away from section B,
// and never from section C).
TEST_P(D112OlderScreensTest, TheFormOf2019StartsACertificateOnlyWhileItsPageIsHidden)
{
    startEditing();
    declarationOf(2019, 8);
    // Ionescu: section B without a certificate.
    programConnection().execute(QStringLiteral("update sv_socAsigurat set eSecAB = 1, eSecD = 0 where numeAsig = "
                                               "'Ionescu' and IdDeclaratie = (select max(IdDeclaratie) from sv_soc)"));
    TFFD1122501Velmora* f = open(QStringLiteral("acD112Velmora"));
    ASSERT_NE(f, nullptr);
    ScopedMessageHook no([](const MessageRequest&) { return MessageButton::No; });
    f->acMasterDetail()->trigger();
    ASSERT_TRUE(f->InDetailView);
    ds::DataSet* asig = f->BO->Component<ds::DataSet>(QStringLiteral("Asig"));
    ds::DataSet* certificates = f->BO->Component<ds::DataSet>(QStringLiteral("AsigD"));
    auto* list = f->Page(D112Page::Asigurati)->findChild<wdg::DBGrid*>(QStringLiteral("grdAsigurati"));
    ASSERT_NE(list, nullptr);
    struct Case {
        const char* person;
        D112Page page;      // the section page shown, with the button pressed
        const char* button;
        bool certificatesShown; // the person's pages show the certificates already
    };
    const Case cases[] = {
        {"Georgescu", D112Page::AsiguratiSectiuneB, "btnConcediiMedicale", true}, // B with a certificate
        {"Ionescu", D112Page::AsiguratiSectiuneB, "btnConcediiMedicale", false},
        {"Dumitrescu", D112Page::AsiguratiSectiuneC, "btnConcediiMedicaleC", true}, // section C shows them always
        {"St\u0103nescu", D112Page::AsiguratiSectiuneC, "btnConcediiMedicaleC", false}, // A and C
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.person);
        ASSERT_TRUE(pv::test::ClickTab(f->pgcDetail(), int(D112Page::Asigurati)));
        ASSERT_TRUE(pv::test::ClickRow(list, "numeAsig", QString::fromUtf8(c.person)));
        ASSERT_TRUE(pv::test::Click(f->Page(D112Page::Asigurati), "btnVeziSectiuni"));
        ASSERT_EQ(f->pgcDetail()->currentIndex(), int(c.page));
        EXPECT_EQ(f->pgcDetail()->isTabVisible(int(D112Page::AsiguratiSectiuneD)), c.certificatesShown);
        const int before = certificates->recordCount();
        ASSERT_TRUE(pv::test::Click(f->Page(c.page), c.button));
        EXPECT_EQ(f->pgcDetail()->currentIndex(), int(D112Page::AsiguratiSectiuneD));
        EXPECT_TRUE(f->pgcDetail()->isTabVisible(int(D112Page::AsiguratiSectiuneD)));
        if (c.certificatesShown) {
            EXPECT_EQ(certificates->state(), ds::DataSetState::Browse);
            EXPECT_EQ(certificates->recordCount(), before);
        } else {
            // A new certificate of the person, given up again.
            ASSERT_EQ(certificates->state(), ds::DataSetState::Insert);
            EXPECT_EQ(certificates->fieldByName(QStringLiteral("IdAsigurat"))->value(),
                asig->fieldByName(QStringLiteral("IdAsigurat"))->value());
            certificates->cancel();
        }
    }
    ASSERT_TRUE(pv::test::ClickTab(f->pgcDetail(), int(D112Page::Asigurati)));
    f->close();
}

PV_INSTANTIATE_DB_TEST(D112OlderScreensTest);
