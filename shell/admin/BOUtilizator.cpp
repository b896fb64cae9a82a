#include "shell/admin/BOUtilizator.h"

#include <QRegularExpression>

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "shell/admin/AdminChecks.h"

namespace pv {

void TFBOUtilizator::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    admin::RequireField(m, QStringLiteral("IdPersoana"), QStringLiteral("Alegeti persoana utilizatorului!"));
    admin::RequireField(m, QStringLiteral("NumeUtilizator"), QStringLiteral("Introduceti numele utilizatorului!"));
    ds::Field* name = m->fieldByName(QStringLiteral("NumeUtilizator"));
    name->setValue(name->asString().trimmed());
    // The login matches each Windows account exactly, "domain\account",
    // in a list cut at ';' or ','.
    static const QRegularExpression account(QStringLiteral("^[^\\\\\\s;,]+\\\\[^\\\\\\s;,]+$"));
    for (const QString& entry :
        m->fieldByName(QStringLiteral("WindowsUsers"))->asString().split(QRegularExpression(QStringLiteral("[;,]")))) {
        if (!entry.trimmed().isEmpty() && !account.match(entry.trimmed()).hasMatch())
            RaiseError(QStringLiteral("Contul windows \"") + entry.trimmed()
                + QStringLiteral("\" trebuie scris domeniu\\cont; conturile se despart prin ';' sau ','"));
    }
    const QVariant oldId = m->fieldByName(QStringLiteral("IdPersoana"))->oldValue();
    const int id = m->fieldByName(QStringLiteral("IdPersoana"))->asInteger();
    db::Connection& con = RequireProgramConnection();
    // The saved row of this user (its old key) is not a duplicate of itself.
    const QString others = oldId.isNull() ? QStringLiteral("1 = 1") : QStringLiteral("IdPersoana <> :Old");
    db::Params p = db::params({{QStringLiteral("Nume"), name->asString()}});
    if (!oldId.isNull())
        p.set(QStringLiteral("Old"), oldId.toInt());
    if (con.scalar(QStringLiteral("select count(*) from _Utilizator where lower(NumeUtilizator) = lower(:Nume) and ")
                   + others,
               p)
            .toLongLong()
        > 0)
        RaiseError(QStringLiteral("Exista deja utilizatorul ") + name->asString());
    if (oldId.isNull() || oldId.toInt() != id) {
        db::Params q = db::params({{QStringLiteral("Id"), id}});
        if (con.scalar(QStringLiteral("select count(*) from _Utilizator where IdPersoana = :Id"), q).toLongLong() > 0)
            RaiseError(QStringLiteral("Persoana aleasa are deja un utilizator!"));
    }
}

void TFBOUtilizator::MasterCalcFields(ds::DataSet* DataSet)
{
    // A user without a password cannot log in until one is set.
    DataSet->fieldByName(QStringLiteral("Parola"))
        ->setValue(DataSet->fieldByName(QStringLiteral("AreParola"))->asInteger() == 1 ? QStringLiteral("*******")
                                                                                       : QStringLiteral("fara parola"));
}

void TFBOUtilizator::MasterBeforeDelete(ds::DataSet* DataSet)
{
    TFBODictionary* dict = FBODictionary();
    if (dict && dict->UserId != 0
        && DataSet->fieldByName(QStringLiteral("IdPersoana"))->oldValue().toInt() == dict->UserId)
        RaiseError(QStringLiteral("Nu va puteti sterge propriul utilizator!"));
}

int TFBOUtilizator::savedCurrentUser(const QString& action) const
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        RaiseError(QStringLiteral("Alegeti utilizatorul!"));
    const QVariant saved = m->fieldByName(QStringLiteral("IdPersoana"))->oldValue();
    if ((m->state() == ds::DataSetState::Edit || m->state() == ds::DataSetState::Insert)
        || m->updateStatus() != ds::UpdateStatus::Unmodified || saved.isNull())
        RaiseError(QStringLiteral("Salvati utilizatorul inainte de a ") + action + QStringLiteral("!"));
    return saved.toInt();
}

void TFBOUtilizator::SetPassword(const QString& NewPassword)
{
    const int id = savedCurrentUser(QStringLiteral("ii schimba parola"));
    TFBODictionary* dict = FBODictionary();
    if (!dict)
        RaiseError(QStringLiteral("Nu exista dictionarul aplicatiei"));
    // The database audits the change ("Parola setata").
    dict->ChangeUserPassword(id, NewPassword);
    showPasswordSet(id);
}

void TFBOUtilizator::ResetPassword(const QString& TemporaryPassword)
{
    const int id = savedCurrentUser(QStringLiteral("ii reseta parola"));
    TFBODictionary* dict = FBODictionary();
    if (!dict)
        RaiseError(QStringLiteral("Nu exista dictionarul aplicatiei"));
    // A user without any password would belong to whoever logs in first
    // under his name: the reset leaves a password the administrator hands
    // over, good for one login, at which the user chooses his own.
    // The database audits the change ("Parola resetata").
    dict->ChangeUserPassword(id, TemporaryPassword, true);
    showPasswordSet(id);
}

void TFBOUtilizator::showPasswordSet(int id)
{
    // The list reads again, so its column no longer says "fara parola".
    RefreshData();
    Master()->locate(QStringLiteral("IdPersoana"), id);
}

void TFBOUtilizator::BOManagerInitializeDictionary() { admin::ReopenSharedLookups({"Persoana"}); }

} // namespace pv

#include "moc_BOUtilizator.cpp"
