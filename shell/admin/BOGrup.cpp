/*
 * Fills the key of a new group or command from a counter and checks the row: the name must be
 * present, a command also needs its tag, and a group's name or a command's tag may not already be
 * in the table. Both lists share RefuseDuplicate, which runs after the required-field checks, so
 * it compares a value that is present.
 */
#include "shell/admin/BOGrup.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "shell/admin/AdminChecks.h"

namespace pv {

namespace admin {
void RefuseDuplicate(
    TFBOMaster* bo, const QString& table, const QString& keyField, const QString& column, const QString& message)
{
    ds::DataSet* m = bo->Master();
    ds::Field* f = m->fieldByName(column);
    // The old value is the key the row was read with, so the query still recognises the saved row
    // after the key is edited.
    const QVariant oldKey = m->fieldByName(keyField)->oldValue();
    const bool text = f->value().typeId() == QMetaType::QString;
    // Names come from the list's own resource, never from the user.
    QString sql = QStringLiteral("select count(*) from %1 where %2")
                      .arg(table,
                          text ? QStringLiteral("lower(%1) = lower(:Value)").arg(column)
                               : QStringLiteral("%1 = :Value").arg(column));
    db::Params p = db::params({{QStringLiteral("Value"), f->value()}});
    // A saved row must not count as its own duplicate: with old key 5 the query adds "and IdGrup
    // <> 5". A new row has a null old key and is compared with the whole table.
    if (!oldKey.isNull()) {
        sql += QStringLiteral(" and %1 <> :OldKey").arg(keyField);
        p.set(QStringLiteral("OldKey"), oldKey);
    }
    if (RequireProgramConnection().scalar(sql, p).toLongLong() > 0)
        RaiseError(message + f->asString());
}
} // namespace admin

void TFBOGrup::BOManager_M_OnPutMasterId()
{
    Master()->fieldByName(QStringLiteral("IdGrup"))->setValue(GetNextId(QStringLiteral("Grup")));
}

void TFBOGrup::BOManager_M_OnCheckMaster()
{
    admin::RequireField(Master(), QStringLiteral("Nume"), QStringLiteral("Introduceti numele grupului!"));
    admin::RefuseDuplicate(this, QStringLiteral("_Grup"), QStringLiteral("IdGrup"), QStringLiteral("Nume"),
        QStringLiteral("Exista deja grupul "));
}

void TFBOActiune::BOManager_M_OnPutMasterId()
{
    Master()->fieldByName(QStringLiteral("IdActiune"))->setValue(GetNextId(QStringLiteral("Actiune")));
}

void TFBOActiune::BOManager_M_OnCheckMaster()
{
    admin::RequireField(Master(), QStringLiteral("Nume"), QStringLiteral("Introduceti numele actiunii!"));
    admin::RequireField(Master(), QStringLiteral("DelphiTag"), QStringLiteral("Introduceti tag-ul actiunii!"));
    admin::RefuseDuplicate(this, QStringLiteral("_Actiune"), QStringLiteral("IdActiune"), QStringLiteral("DelphiTag"),
        QStringLiteral("Exista deja o actiune cu tag-ul "));
}

} // namespace pv

#include "moc_BOGrup.cpp"
