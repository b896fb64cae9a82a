#include "framework/data/MessageThread.h"

#include <QCoreApplication>

#include "framework/data/MessageHook.h"

namespace pv {

namespace {
TMessageThread*& instance()
{
    static TMessageThread* t = nullptr;
    return t;
}
} // namespace

TMessageThread* MessageThread() { return instance(); }
void SetMessageThread(TMessageThread* thread) { instance() = thread; }

TMessageThread::TMessageThread(QObject* parent) : QThread(parent) {}

TMessageThread::~TMessageThread()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stop = true;
        m_wake.wakeAll();
    }
    // A worker waiting for its box on this thread is let go (the box is
    // skipped once stopping) while we wait for it to end.
    while (isRunning() && !wait(10))
        QCoreApplication::processEvents();
    if (instance() == this)
        instance() = nullptr;
}

void TMessageThread::AddMessage(const QString& Text)
{
    QMutexLocker lock(&m_mutex);
    m_queue.append(Text);
    // The worker wakes when this thread is back in its event loop, so the
    // notices one handler queues (a save's) make one pass. While a pass runs
    // nothing is woken: what arrives now waits for the next call.
    if (!m_idle || m_wakePosted)
        return;
    m_wakePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            QMutexLocker lock(&m_mutex);
            m_wakePosted = false;
            if (m_stop || !m_idle)
                return;
            m_idle = false;
            if (!isRunning())
                start();
            m_wake.wakeAll();
        },
        Qt::QueuedConnection);
}

int TMessageThread::PendingCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_queue.size());
}

void TMessageThread::run()
{
    for (;;) {
        int count = 0;
        {
            QMutexLocker lock(&m_mutex);
            while (m_idle && !m_stop)
                m_wake.wait(&m_mutex);
            if (m_stop)
                return;
            count = int(m_queue.size());
        }
        for (int i = 0; i < count; ++i) {
            {
                QMutexLocker lock(&m_mutex);
                if (m_stop)
                    return;
                m_current = m_queue.at(i);
            }
            QMetaObject::invokeMethod(this, [this] { ShowCurrentMessage(); }, Qt::BlockingQueuedConnection);
        }
        QMutexLocker lock(&m_mutex);
        m_queue.erase(m_queue.begin(), m_queue.begin() + count);
        m_idle = true;
    }
}

void TMessageThread::ShowCurrentMessage()
{
    QString text;
    {
        QMutexLocker lock(&m_mutex);
        if (m_stop)
            return;
        text = m_current;
    }
    ShowMessage(text, MessageKind::Information);
}

} // namespace pv

#include "moc_MessageThread.cpp"
