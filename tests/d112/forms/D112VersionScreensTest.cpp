// The screens of the declaration versions, opened by their main-window
// commands on the demo company, both engines: one window per version, its
// own caption and business object, the editors of its own field set, the
// pages of the forms without section C and the duplicate of 2019-04..06.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTest>

#include "d112/BOD1122501Velmora.h"
#include "d112/D112Versions.h"
#include "d112/forms/FD1122501Velmora.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/DBRadioGroup.h"
#include "platform/widgets/DataAwareControl.h"
#include "shell/MainForm.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::d112::D112Page;

namespace {

// Opens the declaration windows by their main-window commands and checks what each version shows
// and offers. Apart from the first test, which goes through the commands alone, the tests get
// their window from open(), which first moves the demo declaration into a month of the version;
// enter() then goes into the document, and tabs() and control() read off the pages and editors
// found there. All cases share the same database rows, so a case sets the values it depends on
// before its window opens, and closes the window before the next one.
class D112VersionScreensTest : public pv::test::ScreenTest {
protected:
    // The screen of a version, with the demo declaration moved into one of
    // its months.
    TFFD1122501Velmora* open(const QString& token, int an, int luna)
    {
        // The month is written before the window opens, because the window reads its rows on
        // opening or in the reread below. openScreen gives back a window that is already open, so
        // one left from an earlier case would still hold the rows of the old month.
        programConnection().execute(
            QStringLiteral("update sv_soc set An = %1, Luna = %2 where IdFG = 2 and IdDeclaratie = 1").arg(an).arg(luna));
        // The token has to be one of the known versions, as the result is dereferenced at once.
        auto* f = openScreen<TFFD1122501Velmora>(pv::d112::D112VersionByToken(token)->action);
        // The reread is needed only when opening left Master inactive. A null window is passed on
        // as it is, for the caller to assert on.
        if (f && f->BO && !f->BO->Component<ds::DataSet>(QStringLiteral("Master"))->isActive())
            f->acReciteste()->trigger();
        return f;
    }
    static void enter(TFFD1122501Velmora* f)
    {
        // Two of the tests trigger this a second time, before they close the window.
        f->acMasterDetail()->trigger();
        // Brings the action states up to date at once, so that a test can read isVisible() and
        // isEnabled() straight after the switch without waiting for the event loop.
        f->ActionList1Update();
    }
    static QString tabs(TFFD1122501Velmora* f)
    {
        // The indexes come out ascending and parted by one space, so pages 4, 5, 7 and 11 give "4
        // 5 7 11"; the expected strings have to be written in the same way.
        QStringList out;
        for (int i = 0; i < f->pgcDetail()->count(); ++i)
            if (f->pgcDetail()->isTabVisible(i))
                out << QString::number(i);
        return out.join(QLatin1Char(' '));
    }
    static wdg::DataAwareControl* control(TFFD1122501Velmora* f, D112Page page, const char* name)
    {
        // The search stays within the one page, so an editor of the same name elsewhere is not
        // found. The tests count on null for an editor that the page lacks.
        return wdg::DataAwareControl::of(f->Page(page)->findChild<QWidget*>(QString::fromLatin1(name)));
    }
};

TEST_P(D112VersionScreensTest, EachCommandOpensOneWindowOfItsVersion)
{
    struct Case {
        const char* token;
        const char* caption;
    };
    // Captions are compared letter for letter, including the space before the last parenthesis in
    // 201902. Three tokens share the caption of 2022, so the caption alone does not tell the
    // versions apart; the form class, the token and the business object's class are checked beside
    // it.
    const Case cases[] = {{"201901", "Declaratia D112 (2019 ianuarie - martie)"},
                          {"201902", "Declaratia D112 (2019 aprilie-iunie )"},
                          {"202001", "Declaratia D112 (2020)"},
                          {"202002", "Declaratia D112 (2022)"},
                          {"iunie22", "Declaratia D112 (2022)"},
                          {"august22", "Declaratia D112 (2022)"},
                          {"2301", "Declaratia D112 (2023)"},
                          {"2310", "Declaratia D112 (2023 11)"},
                          {"2501", "Declaratia D112 (2025 01)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        const pv::d112::D112Version* v = pv::d112::D112VersionByToken(QString::fromLatin1(c.token));
        ASSERT_NE(v, nullptr);
        TFFD1122501Velmora* f = openScreen<TFFD1122501Velmora>(v->action);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(ClassOrKindName(f), v->formClass);
        ASSERT_NE(f->BOD112(), nullptr);
        EXPECT_EQ(f->BOD112()->Version().token, v->token);
        EXPECT_EQ(ClassOrKindName(f->BOD112()), v->boClass);
        EXPECT_EQ(f->pgcDetail()->count(), d112::D112PageCount);
        // Its command again brings the same window forward.
        EXPECT_EQ(openScreen<TFFD1122501Velmora>(v->action), f);
    }
    int d112Windows = 0;
    for (QWidget* w : mainForm().ChildWindows())
        d112Windows += qobject_cast<TFFD1122501Velmora*>(w) ? 1 : 0;
    // The loop closes nothing, so its nine tokens leave nine windows open. A command that made a
    // second window when repeated would raise the count.
    EXPECT_EQ(d112Windows, 9);
}

TEST_P(D112VersionScreensTest, TheEditorsAreThoseOfTheVersionsFieldSet)
{
    struct Case {
        const char* token;
        int an, luna;
        bool daysAbroad;    // A_8r, A_8s on section A
        // The table also uses "none", where the editor does not exist at all; with "hidden" it
        // exists on the page but is not shown.
        const char* e3Rows; // the rows 6.1 to 6.6 of E.3: "editable", "read-only" or "hidden"
        bool comment;       // the comment editor
        const char* e3_22;  // the caption of E3_22 on E.3, numbered as the form has it
    };
    const Case cases[] = {
        {"201901", 2019, 1, false, "none", false, "16. Venit scutit cf. art. 4 alin. (3) din L336/2018  (E3_22)"},
        {"201902", 2019, 4, false, "none", false, "15. Venit scutit cf. art. 4 alin. (3) din L336/2018  (E3_22)"},
        {"202001", 2020, 2, false, "editable", true, "24. Venit scutit cf. art. 4 alin. (3) din L336/2018  (E3_22)"},
        {"2301", 2023, 5, false, "editable", true, "Venit scutit L336/2018 (E3_22)"},
        {"2310", 2023, 11, true, "read-only", true, "Venit scutit L336/2018 (E3_22)"},
        {"2501", 2025, 1, false, "hidden", true, "Venit scutit L336/2018 (E3_22)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        TFFD1122501Velmora* f = open(QString::fromLatin1(c.token), c.an, c.luna);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(control(f, D112Page::AsiguratiSectiuneA, "dbA_8r") != nullptr, c.daysAbroad);
        EXPECT_EQ(control(f, D112Page::AsiguratiSectiuneA, "dbA_8s") != nullptr, c.daysAbroad);
        EXPECT_EQ(control(f, D112Page::Declaratie, "dbComentariu") != nullptr, c.comment);
        auto* e3_22 = f->Page(D112Page::AsiguratiSectiuneE)->findChild<QLabel*>(QStringLiteral("lbdbE3_22"));
        ASSERT_NE(e3_22, nullptr);
        EXPECT_EQ(e3_22->text(), QString::fromLatin1(c.e3_22));
        for (const char* e3 : {"dbE3_37", "dbE3_42"}) {
            wdg::DataAwareControl* w = control(f, D112Page::AsiguratiSectiuneE, e3);
            const QString rows = QString::fromLatin1(c.e3Rows);
            // For 201901 the rows are "none", so the editor must be null and the loop goes on to
            // the next name; for every other value it must exist, which makes the later
            // dereferences valid.
            ASSERT_EQ(w != nullptr, rows != QLatin1String("none")) << e3;
            if (!w)
                continue;
            QWidget* widget = f->Page(D112Page::AsiguratiSectiuneE)->findChild<QWidget*>(QString::fromLatin1(e3));
            // Tested with isHidden() because an editor on a page that is not in front is not
            // visible either, although it was never hidden itself.
            EXPECT_EQ(widget->isHidden(), rows == QLatin1String("hidden")) << e3;
            // The read-only state is compared only for rows that are shown; for "hidden" it is
            // left open.
            if (rows != QLatin1String("hidden"))
                EXPECT_EQ(w->readOnly(), rows == QLatin1String("read-only")) << e3;
        }
        f->close();
    }
}

// The person's section picked on his page where the form offers it (A or
// B); C, A and C (3) and medical leave come stored by the payroll run or the
// import, as here in the database.
TEST_P(D112VersionScreensTest, TheFormsWithoutSectionCShowTheirPersonsSectionsAAndBOnly)
{
    setHeadOffice(pv::test::HeadOffice::Ignored);
    startProgram();
    mainForm().show();
    // Leaving a person with a section picked: his changes are not kept.
    ScopedMessageHook no([](const MessageRequest&) { return MessageButton::No; });
    struct Case {
        // A null value stands for a person whose section was not chosen yet; 2 and 3 are stored
        // choices that the radio group does not offer.
        QVariant stored;
        int picked; // the item clicked, -1 for none
        int eSecD;
        // The visible pages at the end. With nothing stored and nothing picked, section A (7)
        // shows, the same as after picking item 0. Picking item 1 shows B (8) instead, and eSecD =
        // 1 adds page 10. A stored 2 or 3 shows none of 7, 8 and 9, so 3 with eSecD = 1 gives "4 5
        // 10 11".
        const char* tabs;
    };
    // Pages: 4 Asigurati, 5 Asigurat, 7 A, 8 B, 9 C, 10 D (CM), 11 E.
    const Case cases[] = {{QVariant(), 0, 0, "4 5 7 11"}, {QVariant(), -1, 0, "4 5 7 11"}, {QVariant(), 1, 1, "4 5 8 10 11"},
                          {2, -1, 0, "4 5 11"},           {3, -1, 1, "4 5 10 11"},          {2, -1, 1, "4 5 10 11"}};
    // Declared outside the loop because the last window is still needed after it, for the look at
    // the section C page.
    TFFD1122501Velmora* f = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabs);
        if (f) {
            f->close();
            // Carries out now any deletion that closing put off with deleteLater(), so that the
            // command below makes a new window that reads the changed rows.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The values are bound, not pasted into the text, so that a null QVariant arrives as a
        // database null. The condition names no person: all persons of the declaration get the
        // case's values, and it does not matter which one is current.
        programConnection().execute(QStringLiteral("update sv_socAsigurat set eSecAB = :a, eSecD = :d where IdFG = 2 and IdDeclaratie = 1"),
                                    db::params({{QStringLiteral("a"), c.stored}, {QStringLiteral("d"), c.eSecD}}));
        f = open(QStringLiteral("201902"), 2019, 5);
        ASSERT_NE(f, nullptr);
        f->show();
        enter(f);
        ASSERT_TRUE(f->InDetailView);
        ASSERT_TRUE(pv::test::ClickTab(f->pgcDetail(), int(D112Page::Asigurati)));
        ASSERT_TRUE(pv::test::Click(f->Page(D112Page::Asigurati), "btnVeziSectiuni"));
        // With -1 the radio group is left alone, and the stored value by itself decides the pages.
        if (c.picked >= 0) {
            ASSERT_TRUE(pv::test::ClickTab(f->pgcDetail(), int(D112Page::Asigurat)));
            auto* choice = pv::test::Control<wdg::DBRadioGroup>(f->Page(D112Page::Asigurat), "dbeSecAB");
            // Exactly two items, A and B, so the index in the table is also the index of the
            // button.
            ASSERT_TRUE(choice && choice->count() == 2);
            QTest::mouseClick(choice->button(c.picked), Qt::LeftButton);
            ASSERT_TRUE(pv::test::Click(f->Page(D112Page::Asigurat), "btnVeziSectiuniAsigurat"));
        }
        EXPECT_EQ(tabs(f), QString::fromLatin1(c.tabs));
    }
    // The section C page has nothing on it.
    int editors = 0;
    // The search goes through all levels below the page, and only data-aware controls count; plain
    // labels or containers would not make the test fail.
    for (QWidget* w : f->Page(D112Page::AsiguratiSectiuneC)->findChildren<QWidget*>())
        editors += wdg::DataAwareControl::of(w) ? 1 : 0;
    EXPECT_EQ(editors, 0);
    f->close();
}

TEST_P(D112VersionScreensTest, BackToTheListTheFormsOfEarly2019KeepItAsItWas)
{
    struct Case {
        const char* token;
        int an, luna;
        // Whether going back to the list reads the persons again. For 2501 the other user's
        // "Altul" must appear; for 201902 the name read earlier must still stand.
        bool reread;
    };
    const Case cases[] = {{"201902", 2019, 5, false}, {"2501", 2025, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        TFFD1122501Velmora* f = open(QString::fromLatin1(c.token), c.an, c.luna);
        ASSERT_NE(f, nullptr);
        enter(f);
        ds::DataSet* asig = f->BO->Component<ds::DataSet>(QStringLiteral("Asig"));
        ASSERT_TRUE(asig->locate(QStringLiteral("IdAsig"), 1)); // of section A
        // Kept before the rename, both as the expected value where nothing is reread and to put
        // the row right afterwards.
        const QString name = asig->fieldByName(QStringLiteral("numeAsig"))->asString();
        f->Action(QStringLiteral("acSectiuniAsigurat"))->trigger();
        ASSERT_TRUE(f->InsuredView);
        // Another user renames the person meanwhile.
        programConnection().execute(
            QStringLiteral("update sv_socAsigurat set numeAsig = 'Altul' where IdDeclaratie = 1 and IdAsigurat = %1")
                .arg(asig->fieldByName(QStringLiteral("IdAsigurat"))->asInteger()));
        // Selecting the list page is itself what ends the view of the person; no action is
        // triggered for it.
        f->pgcDetail()->setCurrentIndex(int(D112Page::Asigurati));
        EXPECT_FALSE(f->InsuredView);
        EXPECT_EQ(asig->fieldByName(QStringLiteral("numeAsig"))->asString(),
                  c.reread ? QStringLiteral("Altul") : name);
        // Gives the person the old name back, so that the second case starts from the same data as
        // the first.
        programConnection().execute(QStringLiteral("update sv_socAsigurat set numeAsig = '%1' where numeAsig = 'Altul'")
                                        .arg(name));
        enter(f);
        f->close();
    }
}

TEST_P(D112VersionScreensTest, OnlyTheFormOfApril2019DuplicatesAnOpenDeclaration)
{
    struct Case {
        const char* token;
        int an, luna;
        // Whether copying is offered in the list and inside an open declaration: neither in
        // 201901, both in 201902, only the list in the two later ones.
        bool inList, inDocument;
    };
    const Case cases[] = {{"201901", 2019, 2, false, false}, {"201902", 2019, 4, true, true},
                          {"202001", 2020, 1, true, false},  {"2501", 2025, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        TFFD1122501Velmora* f = open(QString::fromLatin1(c.token), c.an, c.luna);
        ASSERT_NE(f, nullptr);
        QAction* copy = f->Action(QStringLiteral("acCopiazaDeclaratie"));
        // Called by hand because enter(), which otherwise refreshes the actions, has not run yet.
        f->ActionList1Update();
        // An action that is visible but disabled, or enabled but hidden, counts as not offered.
        EXPECT_EQ(copy->isVisible() && copy->isEnabled(), c.inList);
        enter(f);
        ASSERT_TRUE(f->InDetailView);
        EXPECT_EQ(copy->isVisible() && copy->isEnabled(), c.inDocument);
        if (c.inDocument) {
            // The action reaches its handler under its own name: the open
            // declaration is duplicated.
            const auto count = [this] {
                // Counts the firm's declarations whatever their month, since only the difference
                // made by one trigger matters.
                return programConnection().scalar(QStringLiteral("select count(*) from sv_soc where IdFG = 2")).toInt();
            };
            const int before = count();
            copy->trigger();
            EXPECT_EQ(count(), before + 1);
        }
        enter(f);
        // The form of April 2019 names it acFaDuplicat.
        EXPECT_EQ(f->Action(QStringLiteral("acFaDuplicat")) == copy, QLatin1String(c.token) == QLatin1String("201902"));
        f->close();
    }
}

// The TEST_P bodies run only through an instantiation, which hands each of them its database
// engine.
PV_INSTANTIATE_DB_TEST(D112VersionScreensTest);

} // namespace
