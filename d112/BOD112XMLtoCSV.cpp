/*
 * Gives a new row of the vehicle list its key, refuses a row without a registration number, and
 * holds the pointer through which other code reaches the module.
 */
#include "d112/BOD112XMLtoCSV.h"

#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {
TFBOD112XMLtoCSV* g_module = nullptr;
} // namespace

TFBOD112XMLtoCSV::TFBOD112XMLtoCSV(QObject* owner) : TFBOMaster(owner)
{
    // The first one made is the program's; a later one (a test's) leaves it.
    if (!g_module)
        g_module = this;
}

TFBOD112XMLtoCSV::~TFBOD112XMLtoCSV()
{
    // A later instance was never registered, so its end must leave the first one's pointer alone.
    if (g_module == this)
        g_module = nullptr;
}

TFBOD112XMLtoCSV* FBOD112XMLtoCSV() { return g_module; }

void TFBOD112XMLtoCSV::BOManager_M_OnPutMasterId()
{
    Master()->fieldByName(QStringLiteral("IdVehicul"))->setValue(GetNextId(QStringLiteral("Vehicul")));
}

void TFBOD112XMLtoCSV::BOManager_M_OnCheckMaster()
{
    // A null value and one of blanks only both count as missing.
    const ds::Field* f = Master()->fieldByName(QStringLiteral("Matricola"));
    if (f->isNull() || f->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceni numarul vehiculului!"));
}

} // namespace pv

#include "moc_BOD112XMLtoCSV.cpp"
