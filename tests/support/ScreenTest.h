#pragma once
// Screens as the user opens them: the demo company, the program's classes
// registered as at start-up, a chosen user logged in (without the login
// window) with the rights of their groups, the main window, and a screen
// opened through the main window's command of that name.
//
//   class MyScreenTest : public pv::test::ScreenTest {};
//   TEST_P(MyScreenTest, Something)
//   {
//       setRight(QStringLiteral("acLocatie"), Right::View);
//       auto* f = openScreen<TFFLocatie>(QStringLiteral("acLocatie"));
//       ...
//   }
//   PV_INSTANTIATE_DB_TEST(MyScreenTest);
//
// The demo's administrator (user 1, group "Administratori") has the full
// right on every command; addUser makes a user whose group has none until
// setRight gives it. Modal dialogs are not shown: their class names are
// recorded in `modals` and they answer "rejected" (those shown by the main
// window and those shown through the framework's RunModal alike; a test's
// own ScopedModalHook takes the latter over while it lives).

#include <QAction>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "shell/ActionCatalogue.h"
#include "app/Program.h"
#include "shell/MainForm.h"
#include "tests/support/ProgramTest.h"

namespace pv {
class TFBODictionary;
class TFFBaseForm;
} // namespace pv

namespace pv::test {

// The right levels of the rights table (_Drept.Rang).
enum class Right { Hidden = -100, None = -1, View = 0, Modify = 1, Full = 2 };
// The installation's head-office setting (_Initializari "IsHeadOffice").
enum class HeadOffice { No = 0, Yes = 1, Ignored = 2 };

class ScreenTest : public ProgramDbTest {
protected:
    ScreenTest();
    ~ScreenTest() override;
    void SetUp() override;
    void TearDown() override;
    QString demoCompanyPassword() const override { return QStringLiteral("Admin#Parola-1"); }

    // A user of a group of their own at the head-office location, without
    // rights.
    void addUser(int userId, const QString& name);
    // Gives the groups of the user the level on the rights tag of the
    // catalogue command `action`.
    void setRight(const QString& action, Right level, int userId = 1);
    void setHeadOffice(HeadOffice setting);

    // Starts the dictionary and the main window with the user logged in;
    // again after a change of rights or settings (they are read at start).
    void startProgram(int userId = 1);
    void stopProgram();
    pv::TMainForm& mainForm();
    int userId() const { return m_userId; }

    // Runs the catalogue command `action` (starting the program as user 1
    // when it is not running) and answers the child window of the class or
    // kind it opens, nullptr when none shows.
    pv::TFFBaseForm* openScreenForm(const QString& action);
    template <class T = pv::TFFBaseForm>
    T* openScreen(const QString& action)
    {
        return qobject_cast<T*>(openScreenForm(action));
    }
    // The same, the main window and the screen shown as the user sees them.
    template <class T>
    T* openShown(const char* action)
    {
        auto* f = openScreen<T>(QString::fromLatin1(action));
        if (f) {
            mainForm().show();
            f->show();
        }
        return f;
    }

    // Runs the main window's command `action` (the program started), whose
    // window is modal, and works that window (of class T, shown) by `work`
    // while it is open; false when no such window showed.
    template <class T>
    bool inModalScreen(const QString& action, const std::function<void(T&)>& work)
    {
        bool opened = false;
        struct RunnerBack {
            pv::ModalRunner runner;
            ~RunnerBack() { pv::SetModalRunner(std::move(runner)); }
        } back{pv::SetModalRunner([&](QDialog* d) {
            auto* f = qobject_cast<T*>(d);
            if (!f || opened)
                return int(QDialog::Rejected);
            opened = true;
            f->show();
            work(*f);
            return int(QDialog::Accepted);
        })};
        mainForm().show(); // the window's owner, shown as the user sees it
        if (QAction* command = mainForm().CatalogueAction(action))
            command->trigger();
        return opened;
    }

    // Presses the form's button of `action` as the user does: its state
    // brought up to date first (it must be shown and enabled), an error it
    // raises going to the program's error box (catch it with a Said).
    static void press(pv::TFFBaseForm* form, const char* action);

    QStringList modals;

private:
    std::unique_ptr<pv::TFBODictionary> m_dict;
    std::unique_ptr<pv::TMainForm> m_main;
    pv::ModalRunner m_previousRunner;
    std::function<int(QDialog&)> m_previousHook;
    int m_userId = 1;
};

// The catalogue commands that open a registered list screen (a class or
// kind of the list base TFFMaster) as a child window.
QList<pv::ActionDef> ListScreenActions();

} // namespace pv::test
