/*
 * Supplies the rules for a location record: the active flag a new record starts with, and the
 * checks on key, name and type, each with its own message.
 */
#include "ledger/BOLocatie.h"

#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {
// A text of blanks names nothing: it counts as empty.
bool IsBlank(const ds::Field* f) { return f->isNull() || f->asString().trimmed().isEmpty(); }
} // namespace

void TFBOLocatie::BOManager_M_OnPutMasterId()
{
    Master()->fieldByName(QStringLiteral("IsActiv"))->setValue(1);
}

void TFBOLocatie::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    // The key is tested for null only, while name and type also refuse a text of blanks.
    if (m->fieldByName(QStringLiteral("IdSpatiu"))->isNull())
        RaiseError(QStringLiteral("Introduceti IdSpatiu-ul!"));
    if (IsBlank(m->fieldByName(QStringLiteral("Denumire"))))
        RaiseError(QStringLiteral("Introduceti Denumirea!"));
    if (IsBlank(m->fieldByName(QStringLiteral("Tip"))))
        RaiseError(QStringLiteral("Introduceti tipul!"));
}

} // namespace pv

#include "moc_BOLocatie.cpp"
