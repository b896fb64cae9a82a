/*
 * Copies catalogue commands into a user's rows of _CustomMenu, and registers a demo step that does
 * so for the user named admin. The rows already stored are read first, so the filling adds only
 * what is absent and can be repeated.
 */
#include "shell/database/ShellDatabase.h"

#include <QSet>

#include "database/SubsystemDatabase.h"
#include "platform/db/Connection.h"
#include "shell/catalogue/CatalogueRows.h"

namespace pv::database {

int SeedPersonalMenu(pv::db::Connection& con, int IdPersoana)
{
    const pv::db::Params who = pv::db::params({{QStringLiteral("p"), IdPersoana}});
    QSet<QString> present;
    for (const auto& r : con.select(QStringLiteral("select Menu from _CustomMenu where IdPersoana = :p"), who).rows)
        present << r[0].toString();
    QList<QVariantList> rows;
    for (const CatalogueRow& row : CatalogueRows()) {
        const QString name = QString::fromLatin1(row.name);
        // Besides the stored names, present collects those queued in this run, so a name that
        // occurs twice in the catalogue is inserted once.
        if (!OfferedInPersonalMenu(row) || present.contains(name))
            continue;
        present << name;
        // The ampersand marks a menu's access key and is dropped from the stored text: "&Open"
        // becomes "Open".
        rows.append({IdPersoana, name, QString::fromUtf8(row.caption).remove(u'&')});
    }
    if (!rows.isEmpty())
        con.insertRows(QStringLiteral("_CustomMenu"),
                       {QStringLiteral("IdPersoana"), QStringLiteral("Menu"), QStringLiteral("Caption")}, rows);
    return int(rows.size());
}

void RegisterShellDatabase()
{
    SubsystemDatabase side;
    side.name = QStringLiteral("shell");
    // The demo's administrator finds his own menu, grouped by the
    // catalogue's categories, at his first login.
    side.loadLinkedDemo = [](pv::db::Connection& con) {
        for (const auto& r : con.select(QStringLiteral("select IdPersoana from _Utilizator "
                                                       "where NumeUtilizator = 'admin'")).rows)
            SeedPersonalMenu(con, r[0].toInt());
    };
    registerSubsystemDatabase(side);
}

} // namespace pv::database
