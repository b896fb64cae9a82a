// Opens its own connection, runs each statement given after the connection
// string (in order, each on its own), and closes: a second user of a
// company database for the tests that need one in another process.
//   pv_sql_worker <connection-string> <statement>...
#include <QCoreApplication>
#include <cstdio>

#include "database/DatabaseSide.h"
#include "platform/db/Connection.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: pv_sql_worker <connection-string> <statement>...\n");
        return 2;
    }
    try {
        pv::database::install();
        pv::db::Connection con;
        con.open(QString::fromLocal8Bit(argv[1]));
        for (int i = 2; i < argc; ++i)
            con.execute(QString::fromLocal8Bit(argv[i]));
        con.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
