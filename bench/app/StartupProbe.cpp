// One start of the program up to its main window, in a process of its own,
// as app/main.cpp starts it and a user goes through it: the browser's engine
// installed, the application object, the program's start-up on the company
// of Conn.udl in the current folder (bench/app/startup.py makes the demo
// company for it), the login window answered as a user does (the user's
// name and password typed as keys, "Login" clicked; PV_PROBE_USER, default
// admin, and PORVENTO_ADMIN_PASSWORD), then the main window shown and
// painted. The process then prints what that start cost and ends at once:
//   wall=<ms since PV_PROBE_LAUNCH_NS, the launcher's clock at exec>
//   cpu=<ms of user and system time> rss=<MB resident> hwm=<MB peak>
//   glshare=<1 when a global shared OpenGL context exists>
// bench/app/startup.py runs it again and again and prints min / median /
// max. With --eager-gl the process asks for the shared OpenGL context at
// start-up, as the program did before the engine made it on first use.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

#include "app/Program.h"
#include "platform/system/Allocator.h"
#include "platform/web/WebEnginePage.h"
#include "shell/ExceptionHook.h"
#include "shell/FLoginForm.h"
#include "shell/MainForm.h"

namespace {

double statusMb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

void report()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double launch = qEnvironmentVariable("PV_PROBE_LAUNCH_NS").toDouble();
    const double wall = launch > 0 ? (double(now.tv_sec) * 1e9 + double(now.tv_nsec) - launch) / 1e6 : -1;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const double cpu = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    QOpenGLContext* share = QOpenGLContext::globalShareContext();
    std::printf("wall=%.1f cpu=%.1f rss=%.1f hwm=%.1f glshare=%d\n", wall, cpu, statusMb("VmRSS:"), statusMb("VmHWM:"),
                share && share->isValid() ? 1 : 0);
    std::fflush(stdout);
    std::_Exit(0);
}

// Answers the login window when it shows, as a user: the name and the
// password typed key by key into their fields, then "Login" clicked; and
// reports once the main window has been painted.
class User : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* login = qobject_cast<pv::TFLoginForm*>(watched); login && !m_answered) {
                m_answered = true;
                QTimer::singleShot(0, login, [login] {
                    QTest::keyClick(login->User, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(login->User, qEnvironmentVariable("PV_PROBE_USER", QStringLiteral("admin")));
                    QTest::keyClicks(login->Password, qEnvironmentVariable("PORVENTO_ADMIN_PASSWORD"));
                    QTest::mouseClick(login->btnLogin, Qt::LeftButton);
                });
            }
        if (event->type() == QEvent::Paint && m_main)
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == m_main)
                report();
        return false;
    }
    QWidget* m_main = nullptr;

private:
    bool m_answered = false;
};

} // namespace

int main(int argc, char** argv)
{
    bool eager = false;
    for (int i = 1; i < argc; ++i)
        eager = eager || qstrcmp(argv[i], "--eager-gl") == 0;
    if (eager)
        qputenv("PV_EAGER_GL", "1");
    pv::system::useSteadyAllocator();
    pv::web::installWebEngine();
    pv::TPvApplication app(argc, argv);
    User user;
    app.installEventFilter(&user);
    pv::ProgramStartup startup;
    startup.atMessageLoop = [&user](pv::TMainForm& mainForm) { user.m_main = &mainForm; };
    // The start failed or was given up (a message answered, the login
    // cancelled): no figures.
    const int rc = pv::RunProgram(std::move(startup));
    std::fprintf(stderr, "the program ended (%d) before its main window was shown\n", rc);
    return rc == 0 ? 2 : rc;
}
