// The main window: opening child and modal windows, the document actions'
// (N) and (P) openings, the exception hook, the password-change window and
// the start-up sequence. Offscreen; modal windows go through a modal runner
// that answers them at once.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "database/DatabaseSide.h"
#include "database/Demo.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/forms/AboutBox.h"
#include "framework/forms/FBaseForm.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/forms/FormHostServices.h"
#include "framework/data/BO.h"
#include "framework/forms/FPunctLucruPropriu.h"
#include "framework/forms/FrameworkFormsClasses.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DataAwareControl.h"
#include "platform/widgets/DataSource.h"
#include "platform/db/DbTypes.h"
#include "platform/system/PasswordHash.h"
#include "shell/ActionCatalogue.h"
#include "shell/ExceptionHook.h"
#include "shell/FFChangeLocatie.h"
#include "shell/FFChangePassword.h"
#include "shell/FFEroare.h"
#include "shell/FLoginForm.h"
#include "shell/MainForm.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/UserInput.h"

namespace pv {

// A child window of the kind the actions open.
class TFFTestChild : public TFFBaseForm {
    Q_OBJECT
public:
    // DesignFormStyle marks the form as a child window, which gives it a frame and a tab in the
    // main window. The title doubles as the tab text the tests compare.
    explicit TFFTestChild(QObject* owner = nullptr) : TFFBaseForm(owner)
    {
        DesignFormStyle = TFormStyle::fsMDIChild;
        setWindowTitle(QStringLiteral("Test child"));
    }
};

// A child window made to open maximized, as the list and document bases are.
class TFFTestMaximized : public TFFTestChild {
    Q_OBJECT
public:
    // Sets the maximized state itself, in contrast to its base class. The main window must be able
    // to tell this wish from the maximizing it applies by default.
    explicit TFFTestMaximized(QObject* owner = nullptr) : TFFTestChild(owner)
    {
        setWindowState(Qt::WindowMaximized);
    }
};

// A document form that records the documents it is asked to open.
class TFFTestDoc : public TFFBusinessForm {
    Q_OBJECT
public:
    // Derives from the business form because OpenModalByClass refuses other forms. The child style
    // does not prevent it from being shown modally.
    explicit TFFTestDoc(QObject* owner = nullptr) : TFFBusinessForm(owner)
    {
        DesignFormStyle = TFormStyle::fsMDIChild;
        setWindowTitle(QStringLiteral("Test doc"));
    }
    // Stores the two ids instead of loading anything, and notes whether the window was already on
    // screen when the load was requested.
    void OpenDocument(int IdSpatiu, int IdDocument) override
    {
        opened.append({IdSpatiu, IdDocument});
        visibleWhenOpened = isVisible();
    }
    // Static because the main window creates the form and the tests hold no pointer to it. The
    // list outlives the form, so tests clear it before counting.
    static inline QList<QPair<int, int>> opened;
    // Starts as true, so a false value proves that OpenDocument ran while the window was still
    // hidden.
    static inline bool visibleWhenOpened = true;
};

} // namespace pv

using namespace pv;

namespace {

// Answers every modal window at once and remembers which were shown.
struct ModalRecorder {
    QStringList shown;
    // Optional. When empty, a dialog counts as accepted. It is read at the moment a dialog is
    // shown, so a test can set it after creating the recorder.
    std::function<int(QDialog*)> answer;
    // The runner that was installed before, given back by the destructor.
    ModalRunner previous;
    ModalRecorder()
    {
        // The installed function captures this object's address, so the recorder has to stay where
        // it was created. It returns without an event loop, and therefore answer must do whatever
        // clicking the case needs.
        previous = SetModalRunner([this](QDialog* d) {
            shown << QString::fromLatin1(d->metaObject()->className());
            return answer ? answer(d) : int(QDialog::Accepted);
        });
    }
    ~ModalRecorder() { SetModalRunner(std::move(previous)); }
};

// Collects message boxes instead of showing them. A yes/no question is answered with No, so a test
// that needs Yes has to install a hook of its own on top.
struct MessageRecorder {
    QList<MessageRequest> seen;
    // Declared after the list it writes to, so it is constructed later and destroyed earlier than
    // that list.
    ScopedMessageHook hook{[this](const MessageRequest& m) {
        seen << m;
        return m.buttons == MessageButtons::YesNo ? MessageButton::No : MessageButton::Ok;
    }};
    QStringList texts() const
    {
        // Gives the texts in the order shown, so one comparison checks the number, order and
        // wording of the messages.
        QStringList t;
        for (const auto& m : seen)
            t << m.text;
        return t;
    }
};

// Makes the test forms available by name, as OpenChild looks them up. Several tests in the same
// process call it, so registering a class again must be harmless.
void registerTestForms()
{
    RegisterClass<TFFTestChild>();
    RegisterClass<TFFTestMaximized>();
    RegisterClass<TFFTestDoc>();
}

} // namespace

// ------------------------------------------------------------ window opening

TEST(MainFormWindows, OpenChildReusesTheOpenWindow)
{
    registerTestForms();
    TMainForm main;
    QAction owner;
    // The last argument decides what happens when the window is already open: true raises EAbort
    // after bringing it forward, false returns the existing window.
    QWidget* first = main.OpenChild(QStringLiteral("TFFTestChild"), &owner, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(main.ChildWindows().size(), 1);
    EXPECT_EQ(main.mdiChildrenTabs()->count(), 1);
    EXPECT_EQ(main.mdiChildrenTabs()->tabText(0), QStringLiteral("Test child"));

    // A second opening brings the first to the front and ends silently.
    EXPECT_THROW(main.OpenChild(QStringLiteral("TFFTestChild"), &owner, true), EAbort);
    EXPECT_EQ(main.ChildWindows().size(), 1);
    EXPECT_EQ(main.mdiChildrenTabs()->count(), 1);
    // Without the abort the open one is answered.
    EXPECT_EQ(main.OpenChild(QStringLiteral("TFFTestChild"), &owner, false), first);
    EXPECT_EQ(main.ChildWindows().size(), 1);

    // A renamed window shows its caption on its tab once it asks (a form
    // asks through the host services, not knowing the main window).
    first->setWindowTitle(QStringLiteral("Nou"));
    // Changing the caption alone does not touch the tab; the two requests that follow, through the
    // host services and directly, do.
    EXPECT_EQ(main.mdiChildrenTabs()->tabText(0), QStringLiteral("Test child"));
    FormHostRenameMdiTab(first);
    EXPECT_EQ(main.mdiChildrenTabs()->tabText(0), QStringLiteral("Nou"));
    first->setWindowTitle(QStringLiteral("Altul"));
    main.RenameMdiTab(first);
    EXPECT_EQ(main.mdiChildrenTabs()->tabText(0), QStringLiteral("Altul"));
    // A null form is accepted and leaves the tabs as they are.
    FormHostRenameMdiTab(nullptr);
    EXPECT_EQ(main.mdiChildrenTabs()->tabText(0), QStringLiteral("Altul"));

    // Destroying the window takes its tab and leaves a hole in the open-form list.
    const int listed = main.OpenForms().size();
    delete first;
    // Delivers pending deleteLater requests, which would otherwise wait for an event loop that
    // does not run here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.mdiChildrenTabs()->count(), 0);
    // The list keeps its length after a window is destroyed, so its size is not the number of open
    // windows; ChildWindows gives that.
    EXPECT_EQ(main.OpenForms().size(), listed);
    EXPECT_TRUE(main.ChildWindows().isEmpty());

    // An unknown class fails with its own message.
    try {
        // Reached after the first window is gone. The message has to carry the class name that was
        // asked for.
        main.OpenChild(QStringLiteral("TFFNuExista"), &owner, true);
        FAIL() << "an unknown class opened";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nu exista forma TFFNuExista!"));
    }
}

TEST(MainFormWindows, AMissingToolbarEditorFailsAsAMissingWindow)
{
    // Withdrawn for the test when another test registered it.
    const std::optional<ClassEntry> registered = FindClass(QStringLiteral("TFFToolBar"));
    // The registered entry was copied out first, so that it can be registered again once the
    // command has run.
    if (registered)
        UnregisterClass(QStringLiteral("TFFToolBar"));
    TMainForm main;
    MessageRecorder messages;
    QAction* toolbars = main.CatalogueAction(QStringLiteral("acToolBarrs"));
    ASSERT_NE(toolbars, nullptr);
    // Triggered through the action, as a user would. The failure must arrive as a message box,
    // since an exception may not travel back through Qt's signal call.
    toolbars->trigger();
    if (registered)
        RegisterClass(*registered);
    // The list must hold exactly this one message, with the same wording as a direct OpenChild of
    // an unknown class.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Nu exista forma TFFToolBar!")});
    EXPECT_TRUE(main.ChildWindows().isEmpty());
}

TEST(MainFormWindows, EveryChildWindowOpensFillingTheArea)
{
    registerTestForms();
    TMainForm main;
    QAction owner;
    QWidget* plain = main.OpenChild(QStringLiteral("TFFTestChild"), &owner, true);
    QWidget* big = main.OpenChild(QStringLiteral("TFFTestMaximized"), &owner, true);
    ASSERT_TRUE(plain && big);
    // The frame, not the form, carries the window state inside the MDI area, so the checks go
    // through the parent widget.
    auto* plainFrame = qobject_cast<QMdiSubWindow*>(plain->parentWidget());
    auto* bigFrame = qobject_cast<QMdiSubWindow*>(big->parentWidget());
    ASSERT_TRUE(plainFrame && bigFrame);
    EXPECT_TRUE(bigFrame->windowState() & Qt::WindowMaximized);
    // A form with no size of its own (a report, a dictionary) is not left
    // small: it fills the area as well.
    EXPECT_TRUE(plainFrame->windowState() & Qt::WindowMaximized);
    // The property records who asked for the maximizing: set for the plain form, which the main
    // window enlarged, and not set for the form that asked for it itself.
    EXPECT_TRUE(plainFrame->property("pvMaximizedByDefault").toBool());
    EXPECT_FALSE(bigFrame->property("pvMaximizedByDefault").toBool());
}

TEST(MainFormWindows, AWindowNamedAfterItOpenedGivesItsTabThatName)
{
    registerTestForms();
    TMainForm main;
    // A report window is named once its report is chosen.
    auto* second = new TFFTestChild;
    // Opened without OpenChild and with no caption, so its tab starts empty.
    second->setWindowTitle(QString());
    second->Construct();
    // A new tab is appended, so the last index belongs to the window just constructed.
    const int tab = main.mdiChildrenTabs()->count() - 1;
    EXPECT_TRUE(main.mdiChildrenTabs()->tabText(tab).isEmpty());
    // The first caption given to an unnamed window reaches its tab without a request. Once the tab
    // has a name, a further caption change does not, as the decorated title below shows.
    second->setWindowTitle(QStringLiteral("Balanta de verificare"));
    EXPECT_EQ(main.mdiChildrenTabs()->tabText(tab), QStringLiteral("Balanta de verificare"));
    // Later captions show when the form asks, as for every window.
    second->setWindowTitle(QStringLiteral("  **  Balanta  **  "));
    EXPECT_EQ(main.mdiChildrenTabs()->tabText(tab), QStringLiteral("Balanta de verificare"));
    // Deleted while the main window still exists, so that its tab can be taken away properly.
    delete second;
}

// Follows one modal opening from the class name to the dialog's result, including the ids that
// arrive at the form.
TEST(MainFormWindows, OpenModalByClassLoadsOneDocument)
{
    registerTestForms();
    TMainForm main;
    ModalRecorder modal;
    TFFTestDoc::opened.clear();
    modal.answer = [](QDialog*) { return int(QDialog::Accepted); };
    QAction owner;
    EXPECT_EQ(main.OpenModalByClass(QStringLiteral("TFFTestDoc"), &owner, 7, 1234), int(QDialog::Accepted));
    ASSERT_EQ(TFFTestDoc::opened.size(), 1);
    EXPECT_EQ(TFFTestDoc::opened[0], qMakePair(7, 1234));
    // The document has to be loaded before the dialog is shown.
    EXPECT_FALSE(TFFTestDoc::visibleWhenOpened);
    // The recorder stores the meta-object's class name, which includes the namespace.
    EXPECT_EQ(modal.shown, QStringList{QStringLiteral("pv::TFFTestDoc")});
    // Modal, not a child window.
    EXPECT_TRUE(main.ChildWindows().isEmpty());
    // A class that is not a business form is refused.
    EXPECT_THROW(main.OpenModalByClass(QStringLiteral("TFFTestChild"), &owner, 1, 1), EQivException);
}

// The same action opens a new document modally while another window requests one, and behaves as
// an ordinary child opening otherwise. A child window of that class is already open in each case
// and must stay the one child.
TEST(MainFormWindows, NewDocumentRequestOpensModally)
{
    registerTestForms();
    TMainForm main;
    ModalRecorder modal;
    QAction action;
    struct Case {
        const char* name;
        ActionOpening opening;
        bool request;
        QPair<int, int> expected; // the modal document; (0,0): none
    };
    // The two request cases differ in the first id: the (N) opening passes -10000, the (P) opening
    // passes the partner id set below, 4321. The second id is 0 in both.
    const Case cases[] = {
        {"(N) while requested", ActionOpening::ChildNewDocument, true, {-10000, 0}},
        {"(P) while requested", ActionOpening::ChildNewForPartner, true, {4321, 0}},
        {"(N) not requested", ActionOpening::ChildNewDocument, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The static list and the recorder keep their entries between cases, so both are emptied
        // for the counts below.
        TFFTestDoc::opened.clear();
        modal.shown.clear();
        ActionDef def;
        def.name = QStringLiteral("acTestDoc");
        def.target = QStringLiteral("TFFTestDoc");
        def.opening = c.opening;
        // A child window of the class is already open.
        if (main.ChildWindows().isEmpty())
            main.OpenChild(def.target, &action, true);
        // Global hand-over values that the main window reads while executing the action; they have
        // to be set before the call.
        NewDocumentRequest = c.request;
        NewDocumentPartnerId = 4321;
        if (c.request) {
            // A modal opening is not stopped by the child window already open, so this does not
            // raise EAbort.
            main.ExecuteCatalogueAction(def, &action);
            ASSERT_EQ(TFFTestDoc::opened.size(), 1);
            EXPECT_EQ(TFFTestDoc::opened[0], c.expected);
            EXPECT_EQ(modal.shown.size(), 1);
        } else {
            // Without a request the action turns to the existing child window, and that reuse ends
            // with EAbort.
            EXPECT_THROW(main.ExecuteCatalogueAction(def, &action), EAbort);
            EXPECT_TRUE(TFFTestDoc::opened.isEmpty());
            EXPECT_TRUE(modal.shown.isEmpty());
        }
        EXPECT_EQ(main.ChildWindows().size(), 1);
    }
    // The flag is global, so it is lowered for the tests that follow.
    NewDocumentRequest = false;
}

// Raises the three flags first, so the false values afterwards must come from the constructor.
// Flags left over from an earlier main window must not steer the first action of a new one.
TEST(MainFormWindows, CreationClearsTheHandOverFlags)
{
    NewDocumentRequest = OnlinePaymentMode = AccountingNoteRequested = true;
    TMainForm main;
    EXPECT_FALSE(NewDocumentRequest);
    EXPECT_FALSE(OnlinePaymentMode);
    EXPECT_FALSE(AccountingNoteRequested);
    // The constructor also installs the main window as the dictionary's host. The cast is needed
    // because the pointer to the base part is what is stored.
    EXPECT_EQ(dictionaryHost(), static_cast<DictionaryHost*>(&main));
}

// The box is created with the main window, filled from the application version and the registered
// session, and destroyed with its owner. The command shows that one box again instead of building
// another.
TEST(MainFormWindows, OneAboutBoxWithTheVersionAndTheSessionShownByItsCommand)
{
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.5.1.17"));
    {
        TMainForm main;
        ASSERT_NE(AboutBox, nullptr);
        EXPECT_EQ(AboutBox->parent(), &main);
        EXPECT_EQ(AboutBox->windowTitle(), QStringLiteral("Despre program"));
        EXPECT_EQ(AboutBox->lbVersion->text(), QStringLiteral("2.5.1 build 17"));
        // The first argument is the session number, which the box repeats as text.
        main.sessionRegistered(4242, 1);
        EXPECT_EQ(AboutBox->lbSPID->text(), QStringLiteral("4242"));

        QList<QDialog*> shown;
        ModalRecorder modal;
        // Keeps the dialog pointers, because the class name alone could not show that both
        // triggers used the same object.
        modal.answer = [&](QDialog* d) {
            shown << d;
            return int(QDialog::Accepted);
        };
        QAction* about = main.CatalogueAction(QStringLiteral("HelpAbout1"));
        ASSERT_NE(about, nullptr);
        about->trigger();
        about->trigger();
        EXPECT_EQ(shown, (QList<QDialog*>{AboutBox, AboutBox}));
    }
    // Checked after the inner block has destroyed the main window: the global pointer must be null
    // again, not left pointing to a deleted box.
    EXPECT_EQ(AboutBox, nullptr);
    QCoreApplication::setApplicationVersion(version);
}

TEST(MainFormWindows, StatusMessageTimerRestartsWithEachMessage)
{
    TMainForm main;
    // A coarse timer may end up to 5% away from its interval: measured
    // precisely, a restart shows.
    main.Timer1()->setTimerType(Qt::PreciseTimer);
    // Panel 5 carries the passing message that the timer clears after ten seconds.
    main.setStatusPanel(5, QStringLiteral("primul"));
    main.startStatusClearTimer();
    ASSERT_TRUE(main.Timer1()->isActive());
    EXPECT_EQ(main.Timer1()->interval(), 10000);
    // Let a little of the first message's time pass...
    const int started = main.Timer1()->remainingTime();
    // A second clock limits the wait to five seconds, so a timer whose remaining time does not
    // fall cannot hang the test.
    QElapsedTimer clock;
    clock.start();
    // Sleeping does not process events, so the timer cannot fire during the loop; its remaining
    // time still falls.
    while (main.Timer1()->remainingTime() > started - 100 && clock.elapsed() < 5000)
        QThread::msleep(10);
    const int aged = main.Timer1()->remainingTime();
    ASSERT_LE(aged, started - 100);
    // ...then a second message counts its ten seconds from now.
    main.setStatusPanel(5, QStringLiteral("al doilea"));
    main.startStatusClearTimer();
    // With 10000 ms at the start, the aged value is at most 9900. A restart brings the remaining
    // time back near 10000, well above aged + 50, while a timer that kept running would show no
    // more than the aged value.
    EXPECT_GT(main.Timer1()->remainingTime(), aged + 50);
    EXPECT_EQ(main.statusPanel(5), QStringLiteral("al doilea"));
    // Emits the timeout directly to run the clearing code without waiting ten seconds.
    QMetaObject::invokeMethod(main.Timer1(), "timeout", Qt::DirectConnection);
    EXPECT_TRUE(main.statusPanel(5).isEmpty());
}

// ------------------------------------------------------------ error rewriting

TEST(ExceptionHook, TranslateDbErrorRules)
{
    // Rows with a null result must come back unchanged. They mark the limits of the rules: the
    // constraint name is matched with its letter case, and "Connection failure" counts only as the
    // whole text, without a prefix or a final full stop.
    const struct {
        const char* in;
        const char* out; // nullptr: unchanged
    } cases[] = {
        {"Violation of IX_C_Account_UniqueSymbol in C_Account",
         "Ati introdus acelasi simbol pentru doua conturi diferite pe aceiasi perioada!"},
        {"'32/13/2020' is not a valid date and time", "Introduceti un format de data corect!"},
        {"Violation of PRIMARY KEY constraint 'PK__HR_TichetMaster_1'",
         "Nu se pot introduce de 2 ori tichetele pentru aceeasi luna!"},
        {"[DBNETLIB] Connection failure", nullptr},
        {"Connection failure.", nullptr},
        {"ix_c_account_uniquesymbol", nullptr},
        {"Division by zero", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const QString in = QString::fromUtf8(c.in);
        EXPECT_EQ(TranslateDbError(in), c.out ? QString::fromUtf8(c.out) : in);
    }
    // The exact text turns into a message of several lines, so its beginning and one inner line
    // are checked instead of the whole.
    const QString lost = TranslateDbError(QStringLiteral("Connection failure"));
    EXPECT_TRUE(lost.startsWith(QStringLiteral("Eroare de conectare la baza de date!\n")));
    EXPECT_TRUE(lost.contains(QStringLiteral("!\nEste indicat sa reporniti aplicatia")));
}

// Checks the barrier around code called from the event loop: an error goes to the handler and the
// call returns false, while an abort returns false without being reported.
TEST(ExceptionHook, EscapingErrorsReachTheHandlerAndAbortsDoNot)
{
    QList<ApplicationError> seen;
    ApplicationExceptionHandler old = SetApplicationExceptionHandler([&](const ApplicationError& e) { seen << e; });
    EXPECT_FALSE(GuardedCall([] { throw EQivException(QStringLiteral("al meu")); }));
    EXPECT_FALSE(GuardedCall([] { throw pv::db::DbError(QStringLiteral("din baza")); }));
    EXPECT_FALSE(GuardedCall([] { throw EAbort(); }));
    EXPECT_TRUE(GuardedCall([] {}));
    // A handler that fails itself does not let the error out.
    SetApplicationExceptionHandler([](const ApplicationError&) { throw std::runtime_error("hook failed"); });
    // The error raised by the handler itself is swallowed too; letting it out would send an
    // exception into Qt's event processing.
    EXPECT_NO_THROW(GuardedCall([] { throw std::runtime_error("x"); }));
    // Put back before the first ASSERT, which may leave the test early, because the recording
    // handler refers to a local list.
    SetApplicationExceptionHandler(std::move(old));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].message, QStringLiteral("al meu"));
    // The flag separates the program's own messages, raised as EQivException, from database
    // errors. The hook later uses it to choose between a plain message and the error dialog.
    EXPECT_TRUE(seen[0].ownError);
    EXPECT_EQ(seen[1].message, QStringLiteral("din baza"));
    EXPECT_FALSE(seen[1].ownError);
}

// ------------------------------------------------------------ with a database

namespace {
const QString AdminPassword = QStringLiteral("Admin#Parola-1");

// The demo company, a dictionary without login and the main window.
class MainFormDbTest : public pv::test::ProgramDbTest {
protected:
    QString demoCompanyPassword() const override { return AdminPassword; }
    void SetUp() override
    {
        // A failed or skipped base set-up leaves no database to work with, so the rest is left out
        // and both pointers stay null.
        ProgramDbTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        m_dict = std::make_unique<TFBODictionary>();
        m_dict->setProgramDir(programDir());
        // The dictionary has to be ready before the main window is created, since the window works
        // with it.
        m_dict->ConstructWithoutLogin();
        m_main = std::make_unique<TMainForm>();
    }
    void TearDown() override
    {
        // Destroys in the reverse order of creation: the window first, then the dictionary, then
        // the database beneath both. Resetting a null pointer after a skipped set-up does nothing.
        m_main.reset();
        m_dict.reset();
        ProgramDbTest::TearDown();
    }
    // The dictionary's one-row buffer with no location chosen.
    ds::DataSet* noLocationChosen()
    {
        // Prepares the row the location chooser writes to. It opens the buffer if needed, adds the
        // row if there is none and otherwise edits the existing one, so a second row does not
        // appear.
        ds::DataSet* fake = m_dict->Fake();
        if (!fake->isActive())
            fake->open();
        if (fake->recordCount() == 0)
            fake->append();
        else
            fake->edit();
        // The value 0 stands for no location. The row is left in its editing state, not posted,
        // and is returned so that a test can watch the id change.
        fake->fieldByName(QStringLiteral("IdSpatiu"))->setValue(0);
        return fake;
    }

    std::unique_ptr<TFBODictionary> m_dict;
    std::unique_ptr<TMainForm> m_main;
};

// A translation source whose event log cannot be written.
class BrokenLog : public TranslationSource {
public:
    // Reports no cached text and returns the server text unchanged, so the error message reaches
    // the dialog as it was raised. Only logEvent fails.
    std::optional<QString> cachedTranslation(const QString&) override { return std::nullopt; }
    QString serverTranslation(const QString& text) override { return text; }
    int logEvent(const QString&) override { throw pv::db::DbError(QStringLiteral("Connection failure")); }
};
} // namespace

// Runs error texts through the main window's hook and checks the two possible routes: a plain
// message without a log row, or the error dialog with exactly one.
TEST_P(MainFormDbTest, ErrorHookCases)
{
    struct Case {
        const char* name;
        const char* message;
        bool own;
        // Expected text of the plain message; null selects the checks for the error dialog
        // instead.
        const char* shownPlainly; // nullptr: the error dialog
        bool logged;
    };
    // Foreign text is cut after "Eroare:" and keeps the space that follows, so the result is "
    // Stoc insuficient". An own error with the same prefix stays whole, which is why the flag must
    // be examined before the text.
    const Case cases[] = {
        {"date rewrite, not logged", "'x' is not a valid date and time", false,
         "Introduceti un format de data corect!", false},
        {"text after Eroare:", "[Provider] Eroare: Stoc insuficient", false, " Stoc insuficient", false},
        {"own error shown plainly", "Documentul este blocat!", true, "Documentul este blocat!", false},
        {"own error with Eroare: stays whole", "Eroare: proprie", true, "Eroare: proprie", false},
        {"unexpected error logged", "Division by zero", false, nullptr, true},
        {"connection failure with more text", "[DBNETLIB] Connection failure", false, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New recorders for each case, so the counts start at zero.
        MessageRecorder messages;
        ModalRecorder modal;
        QString dialogText;
        bool detailsOpen = false;
        // Reads the dialog's state while it is being shown, because the runner answers at once and
        // the dialog may change afterwards.
        modal.answer = [&](QDialog* d) {
            if (auto* e = qobject_cast<TFFEroare*>(d)) {
                dialogText = e->errorText();
                detailsOpen = e->detailsVisible();
            }
            return int(QDialog::Accepted);
        };
        // Compares counts before and after, so rows already in the log from set-up or earlier
        // cases do not matter.
        const int rowsBefore = scalar(QStringLiteral("select count(*) from LOG_LOG")).toInt();
        m_main->ApplicationException({QString::fromUtf8(c.message), c.own});
        const int rowsAfter = scalar(QStringLiteral("select count(*) from LOG_LOG")).toInt();
        EXPECT_EQ(rowsAfter - rowsBefore, c.logged ? 1 : 0);
        if (c.shownPlainly) {
            ASSERT_EQ(messages.seen.size(), 1);
            EXPECT_EQ(messages.seen[0].text, QString::fromUtf8(c.shownPlainly));
            EXPECT_EQ(messages.seen[0].kind, MessageKind::Error);
            EXPECT_TRUE(modal.shown.isEmpty());
        } else {
            EXPECT_TRUE(messages.seen.isEmpty());
            EXPECT_EQ(modal.shown, QStringList{QStringLiteral("pv::TFFEroare")});
            EXPECT_EQ(dialogText, QString::fromUtf8(c.message));
            EXPECT_TRUE(detailsOpen);
            // LoggedErrorId must identify the row just written. Its TableName column holds the
            // message behind the prefix "Error: ".
            EXPECT_EQ(scalar(QStringLiteral("select TableName from LOG_LOG where Id = %1").arg(m_main->LoggedErrorId))
                          .toString(),
                      QStringLiteral("Error: ") + QString::fromUtf8(c.message));
        }
    }
}

// Sends two errors in a row from the one reused dialog. The second send must use the id of the
// second row, not one remembered from the first showing.
TEST_P(MainFormDbTest, SendMarksExactlyTheShownLogRow)
{
    MessageRecorder messages;
    ModalRecorder modal;
    int sentId = 0;
    modal.answer = [&](QDialog* d) {
        if (auto* e = qobject_cast<TFFEroare*>(d)) {
            EXPECT_TRUE(e->btnSend()->isEnabled());
            // Overwritten at each showing, so after both errors it holds the second id.
            sentId = m_main->LoggedErrorId;
            e->btnSend()->click();
        }
        return int(QDialog::Accepted);
    };
    m_main->ApplicationException({QStringLiteral("Prima eroare"), false});
    const int first = m_main->LoggedErrorId;
    // Drops the confirmation of the first send, so that just the second one is checked at the end.
    messages.seen.clear();
    m_main->ApplicationException({QStringLiteral("A doua eroare"), false});
    ASSERT_NE(sentId, 0);
    EXPECT_NE(sentId, first);
    // The same dialog is reused.
    EXPECT_EQ(modal.shown.size(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select Flag from LOG_LOG where Id = %1").arg(sentId)).toInt(), 1);
    // Both errors were sent, so two rows carry the flag. Had the second send marked the first row
    // again, the count would be 1.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from LOG_LOG where Flag = 1")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select Flag from LOG_LOG where Id = %1").arg(first)).toInt(), 1);
    ASSERT_EQ(messages.seen.size(), 1);
    EXPECT_EQ(messages.seen[0].text, QStringLiteral("Mesajul a fost trimis.Retineti Id-ul erorii: %1").arg(sentId));
}

// The log and the error may fail for the same cause. A failing log must not hide the original
// error or raise a new one from inside the hook.
TEST_P(MainFormDbTest, FailingLogWriteStillShowsTheError)
{
    MessageRecorder messages;
    ModalRecorder modal;
    QString shown;
    // Starts as true, so a false value proves that the dialog was shown with the button disabled.
    bool sendEnabled = true;
    modal.answer = [&](QDialog* d) {
        if (auto* e = qobject_cast<TFFEroare*>(d)) {
            shown = e->errorText();
            sendEnabled = e->btnSend()->isEnabled();
        }
        return int(QDialog::Accepted);
    };
    TranslationSource* real = translationSource();
    BrokenLog broken;
    // The source is a global pointer to a local object, so the real one is put back right after
    // the call.
    setTranslationSource(&broken);
    EXPECT_NO_THROW(m_main->ApplicationException({QStringLiteral("Eroarea originala"), false}));
    setTranslationSource(real);
    EXPECT_EQ(shown, QStringLiteral("Eroarea originala"));
    EXPECT_FALSE(sendEnabled);
    // An id of 0 means that no row was written, which leaves nothing to send and explains the
    // disabled button.
    EXPECT_EQ(m_main->LoggedErrorId, 0);
}

// The locations list, its first row changed and not yet saved.
static std::unique_ptr<TFFPunctLucruPropriu> openChangedLocations(const QString& newName)
{
    RegisterFrameworkFormsClasses();
    // Created without an owner, so the unique_ptr alone is responsible for deleting the form.
    std::unique_ptr<TFFPunctLucruPropriu> f(CreateByClassName<TFFPunctLucruPropriu>(
        QStringLiteral("TFFPunctLucruPropriu"), nullptr, QStringLiteral("Nu exista forma")));
    // The fixture: a form made outside the main window has no user's rights
    // and so no editable list; its row is changed in the data.
    ds::DataSet* m = f->dsMaster()->dataSet();
    // EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(m->locate(QStringLiteral("IdSpatiu"), 1));
    m->edit();
    m->fieldByName(QStringLiteral("Nume"))->setValue(newName);
    // Posting ends the edit in the data set; the database still has the old name until the form
    // saves.
    m->post();
    // Refreshes the enabled state of the actions by hand, so the save command notices the change
    // without an event loop.
    f->ActionList1Update();
    return f;
}

// Follows a database refusal from the save button to the hook, then again from the close question.
// The form has to keep its changes both times.
TEST_P(MainFormDbTest, AFailingSaveReachesTheExceptionHook)
{
    MessageRecorder messages;
    ModalRecorder modal;
    QString dialogText;
    modal.answer = [&](QDialog* d) {
        if (auto* e = qobject_cast<TFFEroare*>(d))
            dialogText = e->errorText();
        return int(QDialog::Accepted);
    };
    std::unique_ptr<TFFPunctLucruPropriu> f = openChangedLocations(QStringLiteral("Sediu nou"));
    // A second row with the key of the first cannot be saved (a key no
    // control sets: the database's own check is what is tested).
    ds::DataSet* m = f->dsMaster()->dataSet();
    // The data set accepts a second row with key 1, so the conflict comes to light when the
    // database receives the row.
    m->append();
    m->fieldByName(QStringLiteral("IdSpatiu"))->setValue(1);
    m->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Dublura"));
    m->post();
    f->ActionList1Update();
    ASSERT_TRUE(f->acSalveaza()->isEnabled());
    // Counts error rows alone, because other events may write to the same log table during a save.
    const QString errorRows = QStringLiteral("select count(*) from LOG_LOG where TableName like 'Error: %'");
    const int rowsBefore = scalar(errorRows).toInt();
    ASSERT_TRUE(pv::test::ClickAction(f.get(), "acSalveaza"));

    // The server's error is the hook's unexpected kind: logged and shown in
    // the error dialog, not in a plain box of the form.
    EXPECT_TRUE(messages.seen.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(modal.shown, QStringList{QStringLiteral("pv::TFFEroare")});
    EXPECT_FALSE(dialogText.isEmpty());
    EXPECT_EQ(scalar(errorRows).toInt(), rowsBefore + 1);
    // The logged text and the displayed text must agree, so that a reported id leads to what the
    // user saw.
    EXPECT_EQ(scalar(QStringLiteral("select TableName from LOG_LOG where Id = %1").arg(m_main->LoggedErrorId)).toString(),
              QStringLiteral("Error: ") + dialogText);
    EXPECT_TRUE(f->BO->HasChanges());
    EXPECT_TRUE(f->acSalveaza()->isEnabled()); // enabled again after the error
    // The rename of row 1 was valid by itself, yet it is not stored either: the save is undone as
    // a whole when one row fails.
    EXPECT_EQ(scalar(QStringLiteral("select Nume from _PunctLucruPropriu where IdSpatiu = 1")).toString(),
              QStringLiteral("Sediu central"));

    // The close question's save goes the same way and keeps the form.
    modal.shown.clear();
    // Placed over the recorder, which would answer No. With Yes, closing attempts the save, and
    // its failure has to refuse the close.
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    EXPECT_FALSE(f->close());
    EXPECT_EQ(modal.shown, QStringList{QStringLiteral("pv::TFFEroare")});
    EXPECT_EQ(scalar(errorRows).toInt(), rowsBefore + 2);
    EXPECT_TRUE(f->BO->HasChanges());
}

// A data control or grid line that cannot write its value reports from
// inside its catch; the error keeps its kind on the way to the hook.
TEST_P(MainFormDbTest, AControlsFailedWriteReachesTheExceptionHook)
{
    RegisterFrameworkFormsClasses();
    MessageRecorder messages;
    ModalRecorder modal;
    // Imitates a control's own handler: it passes just the text to reportError, while the caught
    // exception is still active. The kind of error is therefore to be found in that active
    // exception, and calling reportError after the catch block would lose it.
    auto failWith = [](const std::function<void()>& raise) {
        try {
            raise();
        } catch (const std::exception& e) {
            wdg::DataAwareControl::reportError(nullptr, QString::fromUtf8(e.what()));
        }
    };
    // The three calls go the three ways of the hook: a database error to the dialog, an own error
    // to a plain message, and an abort to neither, which the final counts confirm.
    failWith([] { throw pv::db::DbError(QStringLiteral("Division by zero")); });
    EXPECT_EQ(modal.shown, QStringList{QStringLiteral("pv::TFFEroare")});
    EXPECT_TRUE(messages.seen.isEmpty());
    failWith([] { throw EQivException(QStringLiteral("Completati numele!")); });
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Completati numele!")});
    failWith([] { throw EAbort(); });
    EXPECT_EQ(messages.seen.size(), 1);
    EXPECT_EQ(modal.shown.size(), 1);
}

// A session that the server ends (or a company file taken away) under a
// running program: the save fails with the lost-connection text, the hook
// shows the reconnect warning, the dictionary reconnects and registers the
// new session, and the same save then goes through.
TEST_P(MainFormDbTest, ALostConnectionIsReconnectedByTheExceptionHook)
{
    MessageRecorder messages;
    ModalRecorder modal;
    // Set before registering, because the connection row records the user; the new session's row
    // is checked for the same id 1 later.
    m_dict->UserId = 1;
    m_dict->RegisterConnection();
    const int oldIdConnection = m_dict->IdConnection();
    // Kept for comparison: a reconnect must give another session and another registration, not
    // reuse these.
    const QString oldSession = programConnection().sessionId();
    ASSERT_NE(oldIdConnection, 0);
    std::unique_ptr<TFFPunctLucruPropriu> f = openChangedLocations(QStringLiteral("Sediu mutat"));

    // On PostgreSQL a second connection ends the program's backend by its session number. The
    // 10000 is a time-out in milliseconds, so the call answers true once the backend is really
    // gone and the save cannot reach it by chance.
    if (engine() == pv::db::Engine::PostgreSQL) {
        // From a second connection, as an administrator or a server restart.
        EXPECT_TRUE(connection()
                        .scalar(QStringLiteral("select pg_terminate_backend(cast(:pid as integer), 10000)"),
                                pv::db::params({{QStringLiteral("pid"), programConnection().sessionNumber()}}))
                        .toBool());
    } else {
        // The company file is taken away and a copy put back in its place.
        programConnection().executeDirect(QStringLiteral("pragma wal_checkpoint(truncate)"));
        // The checkpoint has moved the write-ahead log into the main file, so the copy made below
        // is complete. The fixture's own connection is closed so that it does not hold the file.
        connection().close();
        const QString file = programConnection().databaseFile();
        // The open connection stays with the renamed file, while the copy gives the reconnect a
        // database under the expected path.
        ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".old")));
        ASSERT_TRUE(QFile::copy(file + QStringLiteral(".old"), file));
    }
    ASSERT_TRUE(f->acSalveaza()->isEnabled());
    ASSERT_TRUE(pv::test::ClickAction(f.get(), "acSalveaza"));

    // One message and no dialog: a lost connection is reported with its own text and is not
    // treated as an unexpected error.
    ASSERT_EQ(messages.seen.size(), 1);
    EXPECT_TRUE(messages.seen[0].text.startsWith(QStringLiteral("Eroare de conectare la baza de date!\n")));
    EXPECT_EQ(messages.seen[0].kind, MessageKind::Error);
    EXPECT_TRUE(modal.shown.isEmpty()); // not an unexpected error
    // A successful reconnect must let the program go on running.
    EXPECT_FALSE(m_main->terminated());
    const QString newSession = programConnection().sessionId();
    EXPECT_NE(newSession, oldSession);
    EXPECT_NE(m_dict->IdConnection(), oldIdConnection);
    // The dictionary has registered the user again under the new session, and the SPID column must
    // match the number of the live connection.
    EXPECT_EQ(scalar(QStringLiteral("select IdUser from _ConnectedUsers where SessionId = '%1'").arg(newSession)).toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("select SPID from _ConnectedUsers where SessionId = '%1'").arg(newSession))
                  .toLongLong(),
              programConnection().sessionNumber());

    // The change the failed save kept goes through on the new connection.
    ASSERT_TRUE(f->BO->HasChanges());
    ASSERT_TRUE(pv::test::ClickAction(f.get(), "acSalveaza"));
    // Still the one message from the failed save, so the second save went through without a
    // further report.
    EXPECT_EQ(messages.seen.size(), 1);
    EXPECT_FALSE(f->BO->HasChanges());
    EXPECT_EQ(scalar(QStringLiteral("select Nume from _PunctLucruPropriu where IdSpatiu = 1")).toString(),
              QStringLiteral("Sediu mutat"));
}

// Goes through the refusals first and the success last, since a successful change replaces the
// password that the other cases rely on. The order of the table therefore matters.
TEST_P(MainFormDbTest, PasswordChangeMessages)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, NivAccesConta) values (2, 'Ion', 1, 5)"));
    con.execute(QStringLiteral("insert into _Utilizator (IdPersoana, NumeUtilizator, Parola) values (2, 'ion', :p)"),
                pv::db::params({{QStringLiteral("p"), system::hashPassword(QStringLiteral("Vechi-1"), 1000)}}));
    con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, NivAccesConta) values (3, 'Ana', 1, 5)"));
    // A user without a stored password. An empty old password must not count as a match for NULL.
    con.execute(QStringLiteral("insert into _Utilizator (IdPersoana, NumeUtilizator, Parola) values (3, 'ana', null)"));
    // Reads the password column from the database again at each call, to show what was really
    // stored.
    auto stored = [&](int id) {
        return scalar(QStringLiteral("select Parola from _Utilizator where IdPersoana = %1").arg(id)).toString();
    };
    const QString ionBefore = stored(2);
    struct Case {
        const char* name;
        const char* user;
        const char* oldPwd;
        const char* newPwd;
        const char* confirm;
        const char* message;
        bool changed;
    };
    // The text "<hash>" is a marker that the loop replaces with the stored hash. Typing the hash
    // itself must fail, or reading the table would be enough to change a password.
    const Case cases[] = {
        {"confirmation differs", "ion", "Vechi-1", "Nou-2", "Nou-3",
         "Campul <<Confirmare parola>> difera de campul <<Parola noua>> !", false},
        {"wrong old password", "ion", "gresit", "Nou-2", "Nou-2", "Parola veche este incorecta !", false},
        {"stored hash typed as old password", "ion", "<hash>", "Nou-2", "Nou-2", "Parola veche este incorecta !", false},
        {"NULL password cannot be changed", "ana", "", "Nou-2", "Nou-2", "Parola veche este incorecta !", false},
        {"changed", "ion", "Vechi-1", "Nou-2", "Nou-2", "Parola a fost schimbata cu succes !", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder messages;
        // A new dialog for each case, so its result starts as Rejected and a refused change leaves
        // it so.
        TFFChangePassword dialog;
        // The signed-in user's name, as the dialog's showing puts it (the box is read-only).
        dialog.edtUser->setText(QString::fromUtf8(c.user));
        pv::test::TypeInto(dialog.edtOldPassword,
            QLatin1String(c.oldPwd) == QLatin1String("<hash>") ? ionBefore : QString::fromUtf8(c.oldPwd));
        pv::test::TypeInto(dialog.edtNewPassword, QString::fromUtf8(c.newPwd));
        pv::test::TypeInto(dialog.edtConfirmPassword, QString::fromUtf8(c.confirm));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(dialog.result(), c.changed ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // A refused attempt must leave the stored hash exactly as it was, not merely show the
        // message.
        if (!c.changed)
            EXPECT_EQ(stored(2), ionBefore);
    }
    // The new password is stored hashed and is the one that verifies.
    EXPECT_NE(stored(2), QStringLiteral("Nou-2"));
    // A hash cannot be compared with the plain text directly, so the new password is checked by
    // verifying it against the stored value.
    EXPECT_TRUE(system::verifyPassword(QStringLiteral("Nou-2"), stored(2)));
    EXPECT_TRUE(stored(3).isEmpty());
}

// A location is compulsory, so neither Cancel nor OK may close the window while the id is 0. Once
// one is picked, OK accepts without a message.
TEST_P(MainFormDbTest, LocationChooserRefusesNoLocation)
{
    MessageRecorder messages;
    ds::DataSet* fake = noLocationChosen();
    TFFChangeLocatie chooser(*m_dict);
    chooser.Construct();
    for (QPushButton* b : {chooser.btnCancel, chooser.btnOK}) {
        messages.seen.clear();
        // open() shows the dialog modally but returns at once, so the test can click the buttons
        // itself.
        chooser.open();
        b->click();
        EXPECT_TRUE(chooser.isVisible());
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Locatie necompletata !")});
    }
    messages.seen.clear();
    // Picking in the combo writes straight to the dictionary's buffer row, where the id changes
    // from 0 to 1.
    ASSERT_TRUE(pv::test::PickIn(chooser.cbLocatie, QStringLiteral("Sediu central")));
    EXPECT_EQ(fake->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(), 1);
    QTest::mouseClick(chooser.btnOK, Qt::LeftButton);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.result(), int(QDialog::Accepted));
    EXPECT_TRUE(messages.seen.isEmpty());
    chooser.close();
}

TEST_P(MainFormDbTest, EscapeInTheLocationChooserWithoutALocationKeepsItAlive)
{
    // As at login: the chooser shown modally by Choose, which frees it.
    MessageRecorder messages;
    ModalRecorder modal;
    ds::DataSet* fake = noLocationChosen();
    // A QPointer turns null when the dialog is deleted, so the test can ask whether it still
    // exists without touching freed memory.
    QPointer<QDialog> chooser;
    // Plays the user's part while Choose waits for the runner: it opens the dialog, presses Escape
    // with and without a location, and returns the dialog's own result.
    modal.answer = [&](QDialog* d) {
        chooser = d;
        d->open();
        // Escape must pass through the same check as the buttons; here it is refused with the
        // message and the window stays.
        QTest::keyClick(d, Qt::Key_Escape);
        // The refused close leaves the window open and not about to be freed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(chooser && chooser->isVisible());
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Locatie necompletata !")});
        // With a location, Escape closes it.
        auto* location = d->findChild<wdg::DBLookupCombo*>(QStringLiteral("cbLocatie"));
        EXPECT_TRUE(location && pv::test::PickIn(location, QStringLiteral("Sediu central")));
        EXPECT_EQ(fake->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(), 1);
        // Now that a location is set, the same key closes the window. It still counts as a
        // rejection, which is why Choose answers false.
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_TRUE(chooser && !chooser->isVisible());
        return d->result();
    };
    EXPECT_FALSE(TFFChangeLocatie::Choose(*m_dict));
    // Choose frees the dialog by a deferred deletion, so the pending request is delivered before
    // the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(chooser.isNull());
    EXPECT_EQ(messages.seen.size(), 1);
}

PV_INSTANTIATE_DB_TEST(MainFormDbTest);

#include "MainFormTest.moc"
