/*
 * Maintains two lists that are opened as soon as their module is created. Functions get a key and
 * need a name and a COR code to pass the check. The elements of the dictionaries are loaded
 * together, and a filter on IdDic, set again when the master scrolls, narrows them to the current
 * dictionary; other handlers stamp new elements with that dictionary or abort a change to a system
 * one.
 */
#include "payroll/hr/BOFunctie.h"

#include "framework/data/DataSetUtils.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "payroll/hr/HrCommon.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

using hr::F;

void TFBOFunctie::DataModuleCreate()
{
    TFBOMaster::DataModuleCreate();
    // Has to precede the open below, which reads the list under this setting.
    Filter()->SetNoRecords(false);
    Master()->open();
}

void TFBOFunctie::BOManager_M_OnPutMasterId()
{
    F(Master(), "IdFunctie")->setValue(GetNextId(QStringLiteral("Functie")));
    F(Master(), "IsActiv")->setValue(1);
}

void TFBOFunctie::BOManager_M_OnCheckMaster()
{
    hr::Require(Master(), "Denumire", "Introduceti denumirea!");
    hr::Require(Master(), "CodCOR", "Introduceti codul COR!");
}

void TFBOFunctie::BOManagerInitializeDictionary()
{
    ReopenDataSets({hr::DS(this, "qCategorie"), hr::DS(this, "qGrup")}, true);
}

ds::DataSet* TFBODictionarHR::Elemente() const { return hr::DS(this, "Elemente"); }

bool TFBODictionarHR::IsSystemDictionary() const
{
    return Master()->isActive() && !Master()->isEmpty() && F(Master(), "IsSystem")->asInteger() == 1;
}

void TFBODictionarHR::GoToDictionary(int IdDic) { Master()->locate(QStringLiteral("IdDic"), IdDic); }

void TFBODictionarHR::DataModuleCreate()
{
    TFBOMaster::DataModuleCreate();
    Filter()->SetNoRecords(false);
    Master()->open();
}

void TFBODictionarHR::MasterAfterOpen(ds::DataSet*)
{
    ReopenDataSets({Elemente()}, true);
    // Called directly because the scroll handler does nothing while Elemente is still closed.
    MasterAfterScroll(nullptr);
}

void TFBODictionarHR::MasterAfterScroll(ds::DataSet*)
{
    if (!Elemente()->isActive())
        return;
    // Without a current dictionary the filter becomes "IdDic = 0", so the elements of the previous
    // one do not stay on show.
    const int id = Master()->isEmpty() ? 0 : F(Master(), "IdDic")->asInteger();
    Elemente()->setFilter(QStringLiteral("IdDic = %1").arg(id));
    Elemente()->setFiltered(true);
}

void TFBODictionarHR::RefuseInSystemDictionary(ds::DataSet*)
{
    if (IsSystemDictionary())
        Abort();
}

void TFBODictionarHR::ElementeAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdElemDic")->setValue(GetNextId(QStringLiteral("ElemDic")));
    F(DataSet, "IdDic")->setValue(F(Master(), "IdDic")->value());
    F(DataSet, "IsActiv")->setValue(1);
}

void TFBODictionarHR::ElementeBeforePost(ds::DataSet* DataSet)
{
    hr::Require(DataSet, "Nume", "Introduceti denumirea!");
    hr::Require(DataSet, "Cod", "Introduceti codul!");
}

} // namespace pv

#include "moc_BOFunctie.cpp"
