/*
 * Ties the parameter list to the logged-in user and protects the values of automatic parameters.
 * The user's id goes into the list's query parameter and is also kept to mark rows that have no
 * person yet. The protection is double: the cell is read-only while the row is current, and the
 * check before saving compares the value with its old one.
 */
#include "shell/admin/BOParameters.h"

#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "shell/admin/AdminChecks.h"

namespace pv {

void TFBOParameters::DataModuleCreate()
{
    TFBOMaster::DataModuleCreate();
    if (TFBODictionary* dict = FBODictionary())
        SetPerson(dict->UserId);
}

void TFBOParameters::SetPerson(int IdPersoana)
{
    m_person = IdPersoana;
    Master()->params().set(QStringLiteral("IdPersoana"), IdPersoana);
}

void TFBOParameters::MasterAfterEdit(ds::DataSet* DataSet)
{
    ds::Field* person = DataSet->fieldByName(QStringLiteral("IdPersoana"));
    // A person already on the row is kept.
    if (person->isNull())
        person->setValue(m_person);
}

void TFBOParameters::MasterAfterScroll(ds::DataSet* DataSet)
{
    const bool automatic = !DataSet->isEmpty() && DataSet->fieldByName(QStringLiteral("Automatic"))->asInteger() == 1;
    DataSet->fieldByName(QStringLiteral("Valoare"))->setReadOnly(automatic);
}

void TFBOParameters::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    // The read-only flag belongs to the field, not the row, so one left by an automatic parameter
    // would still lock the new row's value.
    m->fieldByName(QStringLiteral("Valoare"))->setReadOnly(false);
    m->fieldByName(QStringLiteral("IdParam"))->setValue(GetNextId(QStringLiteral("PersonalParamDef")));
    m->fieldByName(QStringLiteral("Automatic"))->setValue(0);
}

void TFBOParameters::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    admin::RequireField(m, QStringLiteral("Name"), QStringLiteral("Introduceti denumirea parametrului!"));
    ds::Field* value = m->fieldByName(QStringLiteral("Valoare"));
    // Other columns of an automatic parameter may change; just a different value is refused.
    if (m->fieldByName(QStringLiteral("Automatic"))->asInteger() == 1 && value->value() != value->oldValue())
        RaiseError(QStringLiteral("Valoarea unui parametru automat nu se modifica!"));
}

} // namespace pv

#include "moc_BOParameters.cpp"
