/*
 * Checks the rows that give groups their rights and users their groups, and starts a new
 * membership from the current one. A right needs its group, command and level, and its pair of
 * group and command is looked up in the database when it is new or changed. A membership has its
 * three required fields checked here, with no duplicate query.
 */
#include "shell/admin/BOGrupXActiune.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "shell/admin/AdminChecks.h"

namespace pv {

void TFBOGrupXActiune::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    admin::RequireField(m, QStringLiteral("IdGrup"), QStringLiteral("Alegeti grupul!"));
    admin::RequireField(m, QStringLiteral("IdActiune"), QStringLiteral("Alegeti actiunea!"));
    admin::RequireField(m, QStringLiteral("IdDrept"), QStringLiteral("Alegeti dreptul!"));
    const QVariant group = m->fieldByName(QStringLiteral("IdGrup"))->value();
    const QVariant action = m->fieldByName(QStringLiteral("IdActiune"))->value();
    const QVariant oldGroup = m->fieldByName(QStringLiteral("IdGrup"))->oldValue();
    // An unchanged pair skips the query, which would otherwise count the row's own saved copy.
    // Changing just the level of (2, 7) returns here; moving it to (2, 8) goes on to count rows
    // for (2, 8). A new row has a null old group and is queried too.
    const QVariant oldAction = m->fieldByName(QStringLiteral("IdActiune"))->oldValue();
    // A row moved to another group or command may not land on a pair that
    // already has its level.
    if (!oldGroup.isNull() && oldGroup == group && oldAction == action)
        return;
    const qint64 n = RequireProgramConnection()
                         .scalar(QStringLiteral("select count(*) from _GrupXActiuneXDrept "
                                                "where IdGrup = :G and IdActiune = :A"),
                             db::params({{QStringLiteral("G"), group}, {QStringLiteral("A"), action}}))
                         .toLongLong();
    if (n > 0)
        RaiseError(QStringLiteral("Grupul are deja un drept pentru aceasta actiune!"));
}

void TFBOGrupXUtilizator::BOManager_M_OnPutMasterId()
{
    Master()->fieldByName(QStringLiteral("AlegereLocatie"))->setValue(1);
}

void TFBOGrupXUtilizator::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    admin::RequireField(m, QStringLiteral("IdSpatiu"), QStringLiteral("Alegeti locatia!"));
    admin::RequireField(m, QStringLiteral("IdGrup"), QStringLiteral("Alegeti grupul!"));
    admin::RequireField(m, QStringLiteral("IdPersoana"), QStringLiteral("Alegeti utilizatorul!"));
}

void TFBOGrupXUtilizator::AddSameLocationAndGroup()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    // A row still in edit or insert is posted first, so its values are settled before they are
    // copied.
    if ((m->state() == ds::DataSetState::Edit || m->state() == ds::DataSetState::Insert))
        m->post();
    // Both values are read before AddMaster, because afterwards the fields refer to the added row.
    const QVariant location = m->fieldByName(QStringLiteral("IdSpatiu"))->value();
    const QVariant group = m->fieldByName(QStringLiteral("IdGrup"))->value();
    AddMaster();
    m->fieldByName(QStringLiteral("IdSpatiu"))->setValue(location);
    m->fieldByName(QStringLiteral("IdGrup"))->setValue(group);
}

void TFBOGrupXActiune::BOManagerInitializeDictionary() { admin::ReopenSharedLookups({"Grup", "Actiune", "Drept"}); }

void TFBOGrupXUtilizator::BOManagerInitializeDictionary()
{
    admin::ReopenSharedLookups({"UtilizatorG", "Grup", "PunctLucruPropriu"});
}

} // namespace pv

#include "moc_BOGrupXActiune.cpp"
