// Takes ids from counters and prints them, one a line: the concurrency
// tests start two of these against one SQLite file.
//   pv_counter_worker <connection-string> <counter> <count> [<procedure>]
// The procedure is _GetNextId unless named.
// A counter name holding "%1" names a new counter for each call ("Doc%1"
// takes one id from Doc0, Doc1, ...), so that every call is a first call.
#include <QCoreApplication>
#include <cstdio>
#include <stdexcept>

#include "database/DatabaseSide.h"
#include "platform/db/Procedures.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: pv_counter_worker <connection-string> <counter> <count> [<procedure>]\n");
        return 2;
    }
    try {
        pv::database::install();
        pv::db::Connection con;
        con.open(QString::fromLocal8Bit(argv[1]));
        const QString name = QString::fromLocal8Bit(argv[2]);
        const int count = QByteArray(argv[3]).toInt();
        const QString proc = argc == 5 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("_GetNextId");
        const pv::db::ProcedureDef* def = pv::db::ProcedureRegistry::instance().find(proc);
        if (!def)
            throw std::runtime_error("no such procedure");
        for (int i = 0; i < count; ++i) {
            pv::db::Params p = def->makeParams();
            p.set(QStringLiteral("@Nume"), name.contains(QLatin1String("%1")) ? name.arg(i) : name);
            p.set(QStringLiteral("@NextId"), 0);
            con.callProcedure(proc, p);
            std::printf("%lld\n", p.value(QStringLiteral("@NextId")).toLongLong());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
