/*
 * Counts and appends history entries, and keeps the run's one instance behind a static pointer
 * that setting replaces without deleting the object it held.
 */
#include "framework/data/CommandHistory.h"

namespace pv {

namespace {
TCommandHistoryEvents*& instance()
{
    static TCommandHistoryEvents* h = nullptr;
    return h;
}
} // namespace

TCommandHistoryEvents* CommandHistory() { return instance(); }
void SetCommandHistory(TCommandHistoryEvents* history) { instance() = history; }

int TCommandHistoryEvents::Add(const QString& Entry)
{
    ++m_counter;
    m_items.append(Entry.isEmpty() ? QString::number(m_counter) : Entry);
    return int(m_items.size()) - 1;
}

} // namespace pv
