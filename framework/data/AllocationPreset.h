#pragma once
// The allocation preset: a process-wide flag and partner id. A document
// sets both just before it runs a main-window action of another subsystem
// for its partner (the allocation of payments or of collections, the
// supplier contracts) and clears both right after, also on error; the
// screen the action creates reads the pair when it is created and then
// shows only that partner's rows.
//
// The main window runs its actions by name through the runner it
// registers; without one (no main window) nothing runs.

#include <QString>
#include <functional>

namespace pv {

struct AllocationPresetState {
    bool active = false;
    int partnerId = 0;
};

// The preset as it stands now.
AllocationPresetState AllocationPreset();

// Runs the main window's action `name` with the preset set to
// `partnerId`, and clears the preset afterwards whatever happens. False
// when no runner is registered or the runner does not know the action.
bool RunMainActionForPartner(const QString& name, int partnerId);

// Runs the main window's action `name` with no preset (a screen opening
// another one, e.g. on a new document). False as above.
bool RunMainAction(const QString& name);

// How the main window runs one of its actions by name (false: no such
// action). Returns the runner registered before; an empty runner removes it.
using MainActionRunner = std::function<bool(const QString& name)>;
MainActionRunner SetMainActionRunner(MainActionRunner runner);

} // namespace pv
