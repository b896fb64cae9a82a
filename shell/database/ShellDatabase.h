#pragma once
// The shell's part of a company database: no tables of its own, only the
// demo company's personal menu (_CustomMenu) of its administrator, made
// with the demo so that the menu is there before anyone logs in.

#include <QString>

namespace pv::db {
class Connection;
}

namespace pv::database {

void RegisterShellDatabase();

// Gives the user (by IdPersoana) every command of the catalogue that a
// personal menu offers and he has not got yet; answers how many were added.
// The demo's administrator may open every screen, so no right is checked
// here: the login's own fill (MeniuPersonalComplet) checks the user's
// rights for the users of other companies.
int SeedPersonalMenu(pv::db::Connection& con, int IdPersoana);

} // namespace pv::database
