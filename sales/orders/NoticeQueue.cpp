/*
 * Collects notices and shows them from a zero-delay timer: AddMessage appends and schedules at
 * most one pass, and RunPass shows those queued when it began, then drops them.
 */
#include "sales/orders/NoticeQueue.h"

#include <QCoreApplication>
#include <QTimer>

#include "framework/data/MessageHook.h"

namespace pv {

NoticeQueue& NoticeQueue::Instance()
{
    static NoticeQueue* queue = new NoticeQueue();
    return *queue;
}

NoticeQueue::NoticeQueue()
{
    Show = [](const QString& text) { ShowMessage(text, MessageKind::Information, MessageButtons::Ok); };
}

void NoticeQueue::AddMessage(const QString& Text)
{
    m_queue.append(Text);
    if (m_showing || m_scheduled)
        return;
    m_scheduled = true;
    // The pass runs once the caller (a save) is done, on the event loop of
    // the user-interface thread.
    QTimer::singleShot(0, QCoreApplication::instance(), [this] { RunPass(); });
}

void NoticeQueue::RunPass()
{
    m_scheduled = false;
    if (m_showing)
        return;
    m_showing = true;
    const int count = int(m_queue.size());
    int shown = 0;
    try {
        for (; shown < count; ++shown)
            Show(m_queue.at(shown));
    } catch (...) {
        // If the second of three notices throws, shown is 1: only the first is dropped, the other
        // two stay queued, and clearing m_showing lets a later notice start a pass.
        m_queue.erase(m_queue.begin(), m_queue.begin() + shown);
        m_showing = false;
        throw;
    }
    m_queue.erase(m_queue.begin(), m_queue.begin() + count);
    m_showing = false;
}

} // namespace pv

#include "moc_NoticeQueue.cpp"
