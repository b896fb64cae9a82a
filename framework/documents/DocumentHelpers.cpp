/*
 * Answers small questions for document code, giving false, 0 or a setting's value where a field, a
 * connection or a location is absent, and reads a dataset again on request.
 */
#include "framework/documents/DocumentHelpers.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Connection.h"

namespace pv::documents {

bool FlagSet(const ds::DataSet* DataSet, const char* FieldName)
{
    const ds::Field* f = DataSet->findField(QLatin1String(FieldName));
    return f && !f->isNull() && f->asInteger() == 1;
}

void ReadAgain(ds::DataSet& DataSet)
{
    if (DataSet.isActive() && DataSet.state() == ds::DataSetState::Browse && DataSet.changeCount() == 0) {
        DataSet.refresh();
        DataSet.first();
        return;
    }
    DataSet.close();
    DataSet.open();
}

int InstallationLocation()
{
    // A current location of 0 counts as none, and the setting is asked instead.
    if (TFBODictionary* dictionary = FBODictionary())
        if (const int location = dictionary->GetCurrentLocation(); location != 0)
            return location;
    return DictionaryGetInitDefInt(QStringLiteral("IdSpatiu"), QStringLiteral("1"));
}

int RonCurrencyId()
{
    db::Connection* con = ProgramConnection();
    if (!con)
        return 0;
    // A null result converts to 0, the same answer as without a connection.
    return con->scalar(QStringLiteral("select IdValuta from _Valuta where upper(Nume) = 'RON'")).toInt();
}

} // namespace pv::documents
