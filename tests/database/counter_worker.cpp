// Takes ids from one counter and prints them, one a line: the concurrency
// test starts two of these against one SQLite file.
//   pv_counter_worker <connection-string> <counter> <count>
#include <QCoreApplication>
#include <cstdio>

#include "database/DatabaseSide.h"
#include "platform/db/Procedures.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: pv_counter_worker <connection-string> <counter> <count>\n");
        return 2;
    }
    try {
        pv::database::install();
        pv::db::Connection con;
        con.open(QString::fromLocal8Bit(argv[1]));
        const QString name = QString::fromLocal8Bit(argv[2]);
        const int count = QByteArray(argv[3]).toInt();
        const pv::db::ProcedureDef* def = pv::db::ProcedureRegistry::instance().find(QStringLiteral("_GetNextId"));
        for (int i = 0; i < count; ++i) {
            pv::db::Params p = def->makeParams();
            p.set(QStringLiteral("@Nume"), name);
            p.set(QStringLiteral("@NextId"), 0);
            con.callProcedure(QStringLiteral("_GetNextId"), p);
            std::printf("%lld\n", p.value(QStringLiteral("@NextId")).toLongLong());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
