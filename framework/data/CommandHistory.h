#pragma once
// The SQL runner's command history: a numbered list of the commands run in
// this session. Adding an entry counts it; an empty entry is stored as its
// number (the first empty entry reads "1"). One instance exists for the run,
// made at start-up and freed at exit.

#include <QStringList>

namespace pv {

class TCommandHistoryEvents {
public:
    // Adds the entry; returns its position in the list.
    int Add(const QString& Entry);
    int Counter() const { return m_counter; }
    const QStringList& Items() const { return m_items; }

private:
    QStringList m_items;
    int m_counter = 0;
};

// The one command history of the run (null before the start-up makes it).
TCommandHistoryEvents* CommandHistory();
void SetCommandHistory(TCommandHistoryEvents* history);

} // namespace pv
