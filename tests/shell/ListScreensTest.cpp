// Every list screen the main window opens, on both engines, under the
// rights table: read-only without the right to change, editable with it, and
// a head-office screen read-only away from the head office (a screen that
// is not the head office's, read-only at the head office); a head-office
// setting of 2 leaves the screen's flag out. Every resource of the program
// loads onto its class or kind.
#include <gtest/gtest.h>

#include <QAction>

#include "app/Program.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/Resource.h"
#include "framework/data/MessageHook.h"
#include "framework/forms/FMaster.h"
#include "ledger/FLocatie.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DBGrid.h"
#include "shell/MainForm.h"
#include "tests/support/ResourceCheck.h"
#include "tests/support/ScreenTest.h"

using namespace pv;
using pv::test::HeadOffice;
using pv::test::Right;

namespace {

// The test's own kind of the locations screen (KindLocatiiScurt.xml).
void registerTestKinds()
{
    RegisterStartupClasses();
    RescanResources();
    RegisterKind(QStringLiteral("TFFTestLocatiiScurt"), QStringLiteral("TFFLocatie"));
}

class ListScreensTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (!HasFatalFailure() && !IsSkipped())
            registerTestKinds();
    }
};

} // namespace

TEST_P(ListScreensTest, EveryListScreenFollowsTheRightsAndTheHeadOffice)
{
    const QList<ActionDef> screens = pv::test::ListScreenActions();
    ASSERT_FALSE(screens.isEmpty());
    QStringList targets;
    for (const ActionDef& s : screens)
        targets << s.target;
    EXPECT_TRUE(targets.contains(QStringLiteral("TFFLocatie"))) << targets.join(u' ').toStdString();

    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::Ok;
    });
    // A user whose only rights are the ones each case gives.
    const int user = 7;
    addUser(user, QStringLiteral("Operator"));
    struct Case {
        const char* name;
        Right right;
        HeadOffice headOffice;
    };
    const Case cases[] = {
        {"full right at the head office", Right::Full, HeadOffice::Yes},
        {"change right at the head office", Right::Modify, HeadOffice::Yes},
        {"view right at the head office", Right::View, HeadOffice::Yes},
        {"full right away from the head office", Right::Full, HeadOffice::No},
        {"view right away from the head office", Right::View, HeadOffice::No},
        {"full right, flag ignored", Right::Full, HeadOffice::Ignored},
        {"view right, flag ignored", Right::View, HeadOffice::Ignored},
    };
    for (const ActionDef& screen : screens) {
        SCOPED_TRACE(screen.name.toStdString());
        // The screen's own head-office flag, as its design gives it.
        setRight(screen.name, Right::Full, user);
        setHeadOffice(HeadOffice::Yes);
        startProgram(user);
        auto* first = openScreen<TFFMaster>(screen.name);
        ASSERT_NE(first, nullptr) << messages.join(u'\n').toStdString();
        const bool headOfficeScreen = first->BOControl()->IsHeadOffice();
        EXPECT_EQ(ClassOrKindName(first).compare(screen.target, Qt::CaseInsensitive), 0);

        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            setRight(screen.name, c.right, user);
            setHeadOffice(c.headOffice);
            startProgram(user);
            auto* f = openScreen<TFFMaster>(screen.name);
            ASSERT_NE(f, nullptr) << messages.join(u'\n').toStdString();
            EXPECT_EQ(f->RightsLevel, int(c.right));
            const bool editable = int(c.right) > 0
                                  && (c.headOffice == HeadOffice::Ignored
                                      || (c.headOffice == HeadOffice::Yes) == headOfficeScreen);
            EXPECT_EQ(f->DBGrid1()->readOnly(), !editable);
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(modals.isEmpty());
}

// The main window opens a screen's kind by its name, as it opens classes,
// and tells the kind's window from its class's.
TEST_P(ListScreensTest, TheMainWindowOpensAKindAndTellsItFromItsClass)
{
    QAction* action = mainForm().CatalogueAction(QStringLiteral("acLocatie"));
    ASSERT_NE(action, nullptr);
    auto* kind = qobject_cast<TFFLocatie*>(mainForm().OpenChild(QStringLiteral("TFFTestLocatiiScurt"), action, false));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(KindName(kind), QStringLiteral("TFFTestLocatiiScurt"));
    EXPECT_EQ(kind->windowTitle(), QStringLiteral("Locatii (scurt)"));
    EXPECT_EQ(kind->objectName(), QStringLiteral("FFTestLocatiiScurt"));
    // The class's design under the kind's: same columns, the type hidden.
    ASSERT_EQ(kind->DBGrid1()->columns().count(), 4);
    EXPECT_FALSE(kind->DBGrid1()->columns().find(QStringLiteral("Tip"))->visible());
    EXPECT_TRUE(kind->DBGrid1()->columns().find(QStringLiteral("Denumire"))->visible());
    EXPECT_EQ(kind->RightsLevel, 2);
    ASSERT_TRUE(kind->dsMaster()->dataSet() && kind->dsMaster()->dataSet()->isActive());

    // The command opens the class's own screen beside it; each is found again
    // by its name.
    auto* plain = openScreen<TFFLocatie>(QStringLiteral("acLocatie"));
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, kind);
    EXPECT_EQ(plain->windowTitle(), QStringLiteral("Locatii"));
    EXPECT_EQ(mainForm().ChildWindows().size(), 2);
    EXPECT_EQ(mainForm().OpenChild(QStringLiteral("TFFTestLocatiiScurt"), action, false), kind);
    EXPECT_EQ(mainForm().ChildWindows().size(), 2);
    EXPECT_TRUE(modals.isEmpty());
}

TEST(ProgramResources, EveryResourceOfTheProgramLoads)
{
    registerTestKinds();
    pv::test::ExpectEveryResourceLoads();
}

PV_INSTANTIATE_DB_TEST(ListScreensTest);
