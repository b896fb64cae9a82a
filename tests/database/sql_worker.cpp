// Opens its own connection, runs each statement given after the connection
// string (in order, each on its own), and closes: a second user of a
// company database for the tests that need one in another process.
//   pv_sql_worker <connection-string> <statement>...
// A few steps in place of a statement make it a program that a test leads:
//   !drop-locks  opens and closes the company file through a descriptor of
//                its own, as a careless file dialog does (the process loses
//                its SQLite locks on it)
//   !wait        writes "waiting" on its output and waits for a line on its
//                input
//   !abort       ends the process at once, closing nothing (a crash)
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <unistd.h>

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
        for (int i = 2; i < argc; ++i) {
            const QString step = QString::fromLocal8Bit(argv[i]);
            if (step == QLatin1String("!drop-locks")) {
                QFile file(con.databaseFile());
                if (!file.open(QIODevice::ReadOnly))
                    throw std::runtime_error("the company file cannot be read");
                file.read(16);
            } else if (step == QLatin1String("!wait")) {
                std::fputs("waiting\n", stdout);
                std::fflush(stdout);
                std::string line;
                std::getline(std::cin, line);
            } else if (step == QLatin1String("!abort")) {
                ::_exit(0);
            } else {
                con.execute(step);
            }
        }
        con.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
