#pragma once
// "Tipuri documente custom": a user-defined document type (its accounting
// document type "DG", its dictionary element and its own row, written
// together), its numbered versions and the fields of each. Only the
// version added since the type was opened takes field changes; a saved
// version is frozen (other changes are refused silently), versions are
// never deleted. Saving asks once more (the version becomes final) and
// makes the version's tables in the same transaction.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TQivClientDataSet;

class TFBOTipDocumentCustom : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    TQivClientDataSet* Campuri() const;
    TQivClientDataSet* ProceduriContare() const;
    // The version the fields may change in (0: none).
    int EditableVersion() const { return m_editableVersion; }

    // "Adauga versiune" and "Duplica versiune".
    void AddVersion();
    // "Sterge tip": the type the list stands on, with everything it owns,
    // after the user's yes; refused while documents of it exist.
    void DeleteType();
    void DuplicateVersion();
    // The fields shown: those of the current version row.
    void FilterFieldsByVersion();

    // The form's line actions act on the fields of the editable version.
    bool CanInsertDetail() override;
    bool CanModifyDetail() override;
    bool CanDeleteDetail() override;
    void AddDetail() override;
    void DeleteDetail() override;

    void BeforeUpdates() override;
    void AfterUpdatesTran() override;
    void AfterUpdates() override;
    void AfterCancelUpdates() override;

    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetail();
    Q_INVOKABLE void VersionsAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void VersionsBeforeChange(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void VersionsBeforeDelete(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void CampuriAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void CampuriBeforeChange(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void CampuriBeforePost(pv::ds::DataSet* DataSet);

private:
    int m_editableVersion = 0;
    bool m_internal = false;
    int currentVersion() const;
    void appendVersion();
};

} // namespace pv
