/*
 * Supplies the id, the name check and the list query for the master rows of one table.
 */
#include "framework/forms/BOPunctLucruPropriu.h"

#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

void TFBOPunctLucruPropriu::BOManager_M_OnPutMasterId()
{
    Master()->fieldByName(QStringLiteral("IdSpatiu"))->setValue(GetNextId(QStringLiteral("PunctLucruPropriu")));
}

void TFBOPunctLucruPropriu::BOManager_M_OnCheckMaster()
{
    // A name made only of spaces counts as missing.
    if (Master()->fieldByName(QStringLiteral("Nume"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Completati denumirea!"));
}

QString TFBOPunctLucruPropriu::GetListSQL()
{
    // The text has two %d places, so whoever formats it must supply two numbers; a row matches
    // only when both equal its id.
    return QStringLiteral("select IdSpatiu, Nume, NumeDB, IdPunctLucru from _PunctLucruPropriu "
                          "where IdSpatiu = %d and IdSpatiu = %d");
}

} // namespace pv

#include "moc_BOPunctLucruPropriu.cpp"
