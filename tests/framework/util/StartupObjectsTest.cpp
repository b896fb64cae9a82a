// The run's notice thread and the SQL runner's command history.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "framework/data/CommandHistory.h"
#include "framework/data/MessageHook.h"
#include "framework/data/MessageThread.h"

using namespace pv;

namespace {
// Runs the user-interface thread's events until `done` or two seconds.
bool pumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}
} // namespace

TEST(MessageThreadTest, NoticesShowInOrderOncePerPass)
{
    QStringList shown;
    TMessageThread* thread = nullptr;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        EXPECT_EQ(m.kind, MessageKind::Information);
        shown << m.text;
        // A notice queued while the first box is open waits for the next call.
        if (m.text == QLatin1String("unu"))
            thread->AddMessage(QStringLiteral("in timpul"));
        return MessageButton::Ok;
    });
    TMessageThread t;
    thread = &t;
    EXPECT_FALSE(t.isRunning()); // idle until the first notice
    t.AddMessage(QStringLiteral("unu"));
    t.AddMessage(QStringLiteral("doi"));
    t.AddMessage(QStringLiteral("trei"));
    ASSERT_TRUE(pumpUntil([&] { return t.PendingCount() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("unu"), QStringLiteral("doi"), QStringLiteral("trei")}));

    t.AddMessage(QStringLiteral("patru"));
    ASSERT_TRUE(pumpUntil([&] { return t.PendingCount() == 0; }));
    EXPECT_EQ(shown.mid(3), (QStringList{QStringLiteral("in timpul"), QStringLiteral("patru")}));
}

TEST(MessageThreadTest, EndingWithNoticesQueuedShowsNone)
{
    int shown = 0;
    ScopedMessageHook hook([&](const MessageRequest&) {
        ++shown;
        return MessageButton::Ok;
    });
    {
        TMessageThread t;
        t.AddMessage(QStringLiteral("nevazut"));
        t.AddMessage(QStringLiteral("nici acesta"));
        // Ended before the user-interface thread ran a single event.
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 0);
}

TEST(CommandHistoryTest, EmptyEntriesTakeTheirNumber)
{
    TCommandHistoryEvents h;
    EXPECT_EQ(h.Add(QString()), 0);
    EXPECT_EQ(h.Add(QStringLiteral("select 1")), 1);
    EXPECT_EQ(h.Add(QString()), 2);
    EXPECT_EQ(h.Items(), (QStringList{QStringLiteral("1"), QStringLiteral("select 1"), QStringLiteral("3")}));
    EXPECT_EQ(h.Counter(), 3);
}
