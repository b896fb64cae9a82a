#pragma once
// The columns that name a partner (_Firma.IdFirma) or a product
// (_Produs.IdProdus), as each subsystem declares them for its own tables.
//
// Merging two partners or two products moves every declared column from the
// merged-away row to the kept one. A column is found here, never by its
// name in the catalogue: a producer (_Produs.IdProducator) or a payee of a
// deduction (_HR_AngajatRetinere.IdBeneficiar) names a partner under a name
// of its own, and a column called IdFirma may name another kind of firm.
// A subsystem that adds a table naming a partner or a product adds its
// column to its declaration (SubsystemDatabase::references).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace pv::db {
class Connection;
}

namespace pv::database {

enum class MasterKind { Partner, Product };

struct MasterReference {
    MasterKind kind = MasterKind::Partner;
    QString table;
    QString column;
    // When the kept row already has a row under the same key (its primary
    // key or a unique index holding the column), these amounts of the
    // merged-away row's twin are added to it (balances). Empty: the kept
    // row's twin stays as it is (a setting of its own) and the other goes.
    QStringList summed;
};

// A subsystem's own work in a merge, run in the merge's transaction before
// the columns move (the ledger marks the months whose balances change).
using MergeStep =
    std::function<void(pv::db::Connection& con, MasterKind kind, const QVariant& source, const QVariant& destination)>;

inline MasterReference partnerColumn(const QString& table, const QString& column, const QStringList& summed = {})
{
    return MasterReference{MasterKind::Partner, table, column, summed};
}

inline MasterReference productColumn(const QString& table, const QString& column, const QStringList& summed = {})
{
    return MasterReference{MasterKind::Product, table, column, summed};
}

// The core schema's own columns (CoreReferences.cpp).
QList<MasterReference> coreMasterReferences();

// Every column of that kind that the core and the registered subsystems
// declare, in the subsystems' dependency order.
QList<MasterReference> masterReferences(MasterKind kind);

// The merge steps of the core and the registered subsystems, in the same
// order.
QList<MergeStep> mergeSteps();

} // namespace pv::database
