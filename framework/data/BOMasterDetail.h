#pragma once
// The base of the master-detail business objects (documents and the like):
// a list of masters and the detail lines of the current one. The object
// follows its form between the list page (list mode) and the page of one
// document (detail mode); in detail mode Master stays on the open document.

#include "framework/data/BO.h"

namespace pv::ds {
class Provider;
}

namespace pv {

class TProviderUpdateSQL;
class TFilterClientDataset;

class TFBOMasterDetail : public TFBO {
    Q_OBJECT

public:
    explicit TFBOMasterDetail(QObject* owner = nullptr);

    TQivQuery* qMaster() const;
    ds::Provider* pMaster() const;
    ds::DataSet* Master() const;
    TProviderUpdateSQL* uMaster() const;
    TQivQuery* qDetail() const;
    ds::Provider* pDetail() const;
    ds::DataSet* Detail() const;
    TProviderUpdateSQL* uDetail() const;
    TFilterClientDataset* Filter() const;

    // --- state
    bool InDetail = false;
    bool AddingMaster = false;
    bool Recalculating = false;
    bool RecalcDisabled = false;
    bool ScrollAllowed = false;

    // --- virtual operations
    virtual void EmptyDetail();
    virtual void CheckMaster();
    virtual void CheckDetail();
    virtual void PutMasterId();
    // Runs RecalculateDetailRow on every line and comes back to the line it
    // started on (the new last one when lines were removed past it).
    virtual void RecalculateDetails();
    virtual void RecalculateDetailRow();
    virtual void BeforeRecalculateDetails();
    // The SELECT of one document: a format text with two %d, the location
    // id first, the document id second. Empty in the base.
    virtual QString GetMasterSQL();
    virtual void GoToDetail();
    virtual void GoToMaster();
    virtual void SyncMasterDetail();
    virtual void AddMaster();
    virtual void BeforeGoToDetail();
    virtual void AddDetail();
    virtual void DeleteDetail();
    virtual void ModifyDetail();
    virtual bool CanDeleteDetail();
    virtual bool CanInsertDetail();
    virtual bool CanModifyDetail();
    virtual bool CanViewDetail();
    virtual void CalculValori();
    // Hooks around entering and leaving a document; nothing in the base.
    // Documents lock on the server with LockDocumentOnServer and give the
    // lock back with UnlockDocumentOnServer.
    virtual void LockDocument();
    virtual void UnlockDocument();
    virtual bool IsEditable();
    virtual void ShowAccountingNote();
    virtual void ShowPostingModel();
    virtual void DeleteMaster();
    virtual bool ReturnFalse();

    void CheckCanChangeLocation() override;
    QString GetFilterDescription() override;
    // Previews the document's report through the global data module with
    // the current master's keys (PrintKeys) as "@<key>" parameters.
    void Print() override;
    // The master's fields that name the printed document (IdSpatiu and
    // IdDocument; documents kept in tables of their own name their keys).
    virtual QStringList PrintKeys() const;
    // Opens the one document GetMasterSQL's text selects, and its lines.
    void OpenDocument(int IdSpatiu, int IdDocument) override;

    // The report file: <kind name>.rpt in `reportFolder` for a kind, else
    // <class name>.rpt, else <component name>.rpt there when only that
    // exists, else the report of the nearest base class that has one (the
    // family's form, titled by the document's own type). A kind that prints
    // by other keys than its base class names its family's form itself.
    virtual QString ReportFileName(const QString& reportFolder) const;

    // Takes the server lock of a document for this session; raises the
    // server's refusal (which names the holder) when another user has it.
    static void LockDocumentOnServer(int IdSpatiu, int IdDocument, int IdTipDocument = 0,
                                     const QString& UserName = QString());
    // Gives the lock back; never fails.
    static void UnlockDocumentOnServer(int IdSpatiu, int IdDocument, int IdTipDocument = 0) noexcept;

    // --- handlers bound by the resource
    Q_INVOKABLE void MasterAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterBeforeScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterPost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterDelete(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void pMasterBeforeUpdateRecord(pv::ds::Provider* Sender, pv::ds::Delta* DeltaDS, int UpdateKind,
                                               bool& Applied);
    Q_INVOKABLE void pDetailBeforeUpdateRecord(pv::ds::Provider* Sender, pv::ds::Delta* DeltaDS, int UpdateKind,
                                               bool& Applied);
    Q_INVOKABLE void pMasterUpdateError(pv::ds::Provider* Sender, pv::ds::Delta* DeltaDS, int UpdateKind,
                                        int& Response);
    Q_INVOKABLE void pDetailUpdateError(pv::ds::Provider* Sender, pv::ds::Delta* DeltaDS, int UpdateKind,
                                        int& Response);
    Q_INVOKABLE QVariant pMasterDataRequest(pv::ds::Provider* Sender, const QVariant& Input);
    Q_INVOKABLE void BOManagerFilterData();
    Q_INVOKABLE void BOManagerRefreshData();
    Q_INVOKABLE void BOManager__BeforeUpdates();
    Q_INVOKABLE void BOManager_MD_OnAddMaster();
    Q_INVOKABLE void BOManager_MD_OnGoToDetail();
    Q_INVOKABLE void BOManager_MD_OnGoToMaster();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetail();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetail();

protected:
    void DataModuleCreate() override;

private:
    bool defaultLineRule(bool needsLines);
};

} // namespace pv
