#pragma once
// The notice thread: short notices (a picking list sent to the printer, ...)
// that a save queues and that the user sees afterwards, one plain message box
// at a time, on the user-interface thread; the code that queues them never
// waits for the user.
//
// One instance exists for the run (the program's start-up makes it, idle,
// and ends it at exit; notices still queued then are not shown). Queued
// notices are shown in passes: a pass shows the notices queued when it
// starts, oldest first, and the worker then sleeps until the next AddMessage,
// so a notice queued while a box is open waits for that next call and is then
// shown before the newer one.

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

namespace pv {

class TMessageThread : public QThread {
    Q_OBJECT
public:
    explicit TMessageThread(QObject* parent = nullptr);
    // Stops the worker; notices not shown yet are dropped.
    ~TMessageThread() override;

    // Queues a notice and wakes the worker, when it sleeps, as soon as the
    // user-interface thread is back in its event loop (user-interface thread
    // only).
    void AddMessage(const QString& Text);
    // Notices queued and not shown yet.
    int PendingCount() const;

protected:
    void run() override; // Execute: the worker's passes

private:
    // On the user-interface thread: the standard information box with the
    // current text, untranslated.
    void ShowCurrentMessage();

    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    QStringList m_queue;
    QString m_current;
    bool m_idle = true;
    bool m_stop = false;
    bool m_wakePosted = false;
};

// The one notice thread of the run (null before the start-up makes it).
TMessageThread* MessageThread();
void SetMessageThread(TMessageThread* thread);

} // namespace pv
