#pragma once
// Registers the shell's tool windows (SQL runner, log viewer, toolbar
// editor, printer choices, news, project tracker) by class name, so that the
// main window's commands open them.

namespace pv {

void RegisterShellToolsClasses();

} // namespace pv
