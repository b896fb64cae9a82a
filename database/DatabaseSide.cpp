/*
 * Arranges, once per process even when threads call together, for SQLite connections to receive
 * their functions and for the core's procedures to be registered.
 */
#include "database/DatabaseSide.h"

#include <mutex>

namespace pv::database {

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        pv::db::Connection::addOpenHook([](pv::db::Connection& con) {
            if (con.engine() == pv::db::Engine::SQLite)
                registerSqliteFunctions(con);
        });
        registerProcedures();
    });
}

} // namespace pv::database
