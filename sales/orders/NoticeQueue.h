#pragma once
// The notice queue of the orders: short notices (a picking list sent to
// print, a print request already there) queued from inside a save and shown
// after it, one at a time and in order, on the user-interface thread; the
// save never waits for the user. One queue in the process.
//
// A pass shows the notices queued when it starts, oldest first, each once;
// a notice queued while a box is open waits for the next pass, which the
// next notice starts. Notices still queued when the program ends are not
// shown.

#include <QObject>
#include <QStringList>
#include <functional>

namespace pv {

class NoticeQueue : public QObject {
    Q_OBJECT

public:
    static NoticeQueue& Instance();

    // Queues a notice (called on the user-interface thread). A pass starts
    // unless one is showing.
    void AddMessage(const QString& Text);
    QStringList Pending() const { return m_queue; }
    // How a notice is shown: a plain information box (no translation).
    // Tests put their own in its place.
    std::function<void(const QString&)> Show;

private:
    NoticeQueue();
    void RunPass();

    QStringList m_queue;
    bool m_showing = false;
    bool m_scheduled = false;
};

} // namespace pv
