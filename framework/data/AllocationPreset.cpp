/*
 * Runs main-window actions by name, with or without a partner preset. The runner and the preset
 * are function-local statics that the accessors hand out by reference; PresetScope keeps the
 * preset raised for as long as the runner call lasts.
 */
#include "framework/data/AllocationPreset.h"

#include <utility>

namespace pv {

namespace {

AllocationPresetState& presetRef()
{
    static AllocationPresetState state;
    return state;
}

MainActionRunner& runnerRef()
{
    static MainActionRunner runner;
    return runner;
}

// Sets the preset for its lifetime; cleared on every way out.
class PresetScope {
public:
    explicit PresetScope(int partnerId) { presetRef() = {true, partnerId}; }
    ~PresetScope() { presetRef() = {}; }
    PresetScope(const PresetScope&) = delete;
    PresetScope& operator=(const PresetScope&) = delete;
};

} // namespace

AllocationPresetState AllocationPreset() { return presetRef(); }

bool RunMainActionForPartner(const QString& name, int partnerId)
{
    // A copy, so an action that replaces the runner while it runs does not destroy the function
    // being called.
    const MainActionRunner runner = runnerRef();
    if (!runner)
        return false;
    PresetScope preset(partnerId);
    return runner(name);
}

bool RunMainAction(const QString& name)
{
    const MainActionRunner runner = runnerRef();
    return runner && runner(name);
}

MainActionRunner SetMainActionRunner(MainActionRunner runner) { return std::exchange(runnerRef(), std::move(runner)); }

} // namespace pv
