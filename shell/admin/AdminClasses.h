#pragma once
// Registers the administration editors (users, groups, rights, settings,
// personal parameters, series, attributes, dictionaries, translations) and
// their resources, after the framework's own classes.

namespace pv {

void RegisterShellAdminClasses();

} // namespace pv
