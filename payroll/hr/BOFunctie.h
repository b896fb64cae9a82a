#pragma once
// The job functions with their occupation (COR) code, and the elements of the
// payroll's code lists (the general dictionaries of kind 'HR'). Both read
// their whole list at creation.

#include "framework/data/BOMaster.h"

namespace pv {

class TFBOFunctie : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    void DataModuleCreate() override;
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManagerInitializeDictionary();
};

// Master is the list of HR dictionaries (read only); Elemente the elements
// of all of them, shown for the current dictionary. A system dictionary's
// elements cannot be added, changed or deleted.
class TFBODictionarHR : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    ds::DataSet* Elemente() const;
    bool IsSystemDictionary() const;
    // Moves the list to the dictionary of that id (the organisation chart
    // opens the editor on the internal functions).
    void GoToDictionary(int IdDic);

    void DataModuleCreate() override;
    Q_INVOKABLE void MasterAfterOpen(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void RefuseInSystemDictionary(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ElementeAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ElementeBeforePost(pv::ds::DataSet* DataSet);
};

} // namespace pv
