#pragma once
// The user at the program: a fresh demo company, the program started as it
// starts for him (the login typed into its window), and his hands on the
// main window's menus and on the screens' controls. Each test is a few of
// the user's tasks done in one run of the program, on both engines.
//
//   TEST_P(UserTasksTest, Something)
//   {
//       asUser([&](TMainForm& main) {
//           auto* f = openFromMenu<TFFNotaContabila>(main, "Dididavuzurav", "Note contabile");
//           ...
//       });
//   }
//
// The windows the program runs modally (through its modal runner) are
// answered by the handlers the test queues with onNextModal (first come,
// first served), the others rejected; its message boxes are answered by
// `answers` in turn (Yes when none is left) and recorded in `said`, with the
// errors that escape a pressed button.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <deque>
#include <functional>

#include "app/Program.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/MessageHook.h"
#include "framework/data/ModalRun.h"
#include "shell/ExceptionHook.h"
#include "shell/FFChangeLocatie.h"
#include "shell/FFSplash.h"
#include "shell/FLoginForm.h"
#include "shell/MainForm.h"
#include "tests/support/TestDatabase.h"

namespace pv::test {

class UserAtTheScreens : public DbTest {
protected:
    static QString adminPassword() { return QStringLiteral("Admin#Parola-1"); }
    QString demoCompanyPassword() const override { return adminPassword(); }
    bool shippedDemo() const override { return true; }

    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QFile conn(m_dir.filePath(QStringLiteral("Conn.udl")));
        ASSERT_TRUE(conn.open(QIODevice::WriteOnly));
        conn.write(database().connectionString().toUtf8());
        conn.close();
#ifdef PV_APP_REPORTS
        // The report files installed beside the program, as shipped.
        const QDir reports(QStringLiteral(PV_APP_REPORTS));
        QDir(m_dir.path()).mkpath(QStringLiteral("Rapoarte"));
        for (const QString& file : reports.entryList({QStringLiteral("*.rpt")}, QDir::Files))
            QFile::copy(reports.filePath(file), m_dir.filePath(QStringLiteral("Rapoarte/") + file));
#endif
        SetOperatingSystemAccountSource([] { return QString(); });
        m_previousRunner = SetModalRunner([this](QDialog* d) { return answer(d); });
        m_previousHook = SetModalHook([this](QDialog& d) { return answer(&d); });
    }
    void TearDown() override
    {
        SetModalHook(std::move(m_previousHook));
        SetModalRunner(std::move(m_previousRunner));
        SetOperatingSystemAccountSource({});
        if (!m_oldCwd.isEmpty())
            QDir::setCurrent(m_oldCwd);
        DbTest::TearDown();
    }

public:
    // Runs the program: the login typed ("admin" and the password), then
    // the user's tasks at the main window, then the program's end.
    void asUser(const std::function<void(TMainForm&)>& tasks)
    {
        ScopedMessageHook hook([this](const MessageRequest& m) {
            said << m.text;
            if (answers.empty())
                return MessageButton::Yes;
            const MessageButton a = answers.front();
            answers.pop_front();
            return a;
        });
        ProgramStartup s;
        s.programDir = m_dir.path();
        s.runMessageLoop = false;
        bool ran = false;
        s.atMessageLoop = [&](TMainForm& main) {
            ran = true;
            const ApplicationExceptionHandler previous =
                SetApplicationExceptionHandler([this](const ApplicationError& e) {
                    said << e.message;
                    if (!e.ownError)
                        unhandled << e.message;
                });
            main.resize(1280, 860);
            main.show();
            QCoreApplication::processEvents();
            tasks(main);
            for (QWidget* w : main.ChildWindows())
                w->close();
            SetApplicationExceptionHandler(previous);
        };
        EXPECT_EQ(RunProgram(s), 0);
        EXPECT_TRUE(ran) << "the login failed: " << saidText();
        EXPECT_FALSE(loginCovered) << "the splash covers the login window";
    }

    std::string saidText() const { return said.join(QLatin1Char('\n')).toStdString(); }

    // The window of the next modal run: `handler` answers it (its result is
    // the dialog's); a handler that answers NotMine leaves that window
    // unanswered and waits for the next.
    static constexpr int NotMine = -1;
    void onNextModal(std::function<int(QDialog*)> handler) { m_modals.push_back(std::move(handler)); }

    // Clicks with the mouse the item `caption` of the drop-down `category`
    // of the user's own menu (the "Meniurile mele" toolbar); `name`, when
    // given, is the command's name where two items read alike. Answers the
    // child window the command opened (nullptr when none).
    template <class T = QWidget>
    T* openFromMenu(TMainForm& main, const char* category, const char* caption, const char* name = nullptr)
    {
        auto* bar = main.findChild<QToolBar*>(QStringLiteral("UserToolBar"));
        EXPECT_NE(bar, nullptr) << "no user menu";
        if (!bar)
            return nullptr;
        QToolButton* button = nullptr;
        for (QToolButton* b : bar->findChildren<QToolButton*>())
            if (b->text() == QLatin1String(category) && b->menu())
                button = b;
        EXPECT_NE(button, nullptr) << "no menu " << category;
        if (!button)
            return nullptr;
        return qobject_cast<T*>(clickMenuItem(main, button->menu(), caption, name));
    }

    // The same through a menu of the menu bar ("Declaratii 112", ...); a
    // null `caption`: the command of the menu bar itself is clicked.
    template <class T = QWidget>
    T* openFromMenuBar(TMainForm& main, const char* menuTitle, const char* caption)
    {
        QMenu* menu = nullptr;
        QMenuBar* bar = main.menuBar();
        for (QAction* a : bar->actions()) {
            if (a->text().remove(QLatin1Char('&')) != QLatin1String(menuTitle))
                continue;
            if (!caption && !a->menu()) {
                const QList<QWidget*> before = main.ChildWindows();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
                QCoreApplication::processEvents();
                for (QWidget* w : main.ChildWindows())
                    if (!before.contains(w))
                        return qobject_cast<T*>(w);
                return nullptr;
            }
            if (a->menu())
                menu = a->menu();
        }
        EXPECT_NE(menu, nullptr) << "no menu " << menuTitle;
        if (!menu)
            return nullptr;
        return qobject_cast<T*>(clickMenuItem(main, menu, caption, nullptr));
    }

    // Clicks the main window's tab of the child window `w` (tabs are titled
    // by their windows).
    static bool bringForward(TMainForm& main, QWidget* w)
    {
        QTabBar* tabs = main.mdiChildrenTabs();
        for (int i = 0; tabs && i < tabs->count(); ++i)
            if (tabs->tabText(i) == w->windowTitle()) {
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
                QCoreApplication::processEvents();
                return w->isVisible();
            }
        ADD_FAILURE() << "no tab for " << w->windowTitle().toStdString();
        return false;
    }

    // The child window of class T opened last.
    template <class T>
    static T* window(TMainForm& main)
    {
        T* found = nullptr;
        for (QWidget* w : main.ChildWindows())
            if (auto* t = qobject_cast<T*>(w))
                found = t;
        return found;
    }

    QStringList said;
    std::deque<MessageButton> answers;
    // The classes of the modal windows nobody answered.
    QStringList unanswered;
    bool loginCovered = false;
    // The errors shown as the program's own faults ("Eroare netratata").
    QStringList unhandled;

private:
    QWidget* clickMenuItem(TMainForm& main, QMenu* menu, const char* caption, const char* name)
    {
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().remove(QLatin1Char('&')) == QLatin1String(caption)
                && (!name || a->objectName() == QStringLiteral("tb") + QLatin1String(name)) && !item)
                item = a;
        EXPECT_NE(item, nullptr) << "no item " << caption << " in " << menu->title().toStdString();
        if (!item)
            return nullptr;
        EXPECT_TRUE(item->isEnabled()) << caption << " is disabled";
        const QList<QWidget*> before = main.ChildWindows();
        menu->popup(main.mapToGlobal(QPoint(10, 60)));
        QCoreApplication::processEvents();
        const QRect at = menu->actionGeometry(item);
        if (!at.isValid() || !menu->isVisible()) {
            ADD_FAILURE() << caption << " is not shown in its menu";
            return nullptr;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, at.center());
        QCoreApplication::processEvents();
        for (QWidget* w : main.ChildWindows())
            if (!before.contains(w))
                return w;
        // A command whose window was already open brings it forward.
        return main.ChildWindows().isEmpty() ? nullptr : main.ChildWindows().last();
    }

    int answer(QDialog* d)
    {
        if (auto* login = qobject_cast<TFLoginForm*>(d)) {
            login->show();
            // The splash steps aside for the window that waits for the user.
            if (TFFSplash* splash = FFSplash())
                loginCovered = splash->isVisible() && splash->frameGeometry().intersects(login->frameGeometry());
            login->User->setFocus();
            QTest::keyClick(login->User, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(login->User, QStringLiteral("admin"));
            login->Password->setFocus();
            QTest::keyClicks(login->Password, adminPassword());
            QTest::mouseClick(login->btnLogin, Qt::LeftButton);
            login->hide();
            return login->result();
        }
        if (!m_modals.empty()) {
            auto handler = std::move(m_modals.front());
            m_modals.pop_front();
            const int result = handler(d);
            if (result != NotMine)
                return result;
            // Not the window it waits for: it waits on.
            m_modals.push_front(std::move(handler));
        }
        unanswered << QString::fromLatin1(d->metaObject()->className());
        d->hide();
        return QDialog::Rejected;
    }

    QTemporaryDir m_dir;
    QString m_oldCwd;
    ModalRunner m_previousRunner;
    std::function<int(QDialog&)> m_previousHook;
    std::deque<std::function<int(QDialog*)>> m_modals;
};

} // namespace pv::test
