#pragma once
// The incoming delivery note (type 814) that takes back goods sent by
// confirmed, uncancelled outgoing notes (type 813) to a work point of our
// own firm. Its lines are picked from those notes' transaction lines; each
// keeps the line it takes back, and a transaction line is taken back once:
// the database holds the claim (_ElemTranReturAviz) and refuses a second,
// whichever session or note tries it.
//
// TFBOAvizIntrareReturTiparire is the kind with print requests: a head
// flag that queues the note for the print server once, a maximum number of
// lines per note, its value following the lines.

#include "framework/documents/BODocIn.h"

namespace pv {

class TFFLookUpFormMasterDetail;

class TFBOAvizIntrareRetur : public TFBODocIn {
    Q_OBJECT

public:
    using TFBODocIn::TFBODocIn;

    // The kind with print requests.
    virtual bool PrintKind() const { return false; }

    ds::DataSet* PunctLucru() const;
    ds::DataSet* DocumentInitial() const;
    ds::DataSet* Elemente() const;
    TFFLookUpFormMasterDetail* NotePicker() const { return m_picker; }

    // The picker's synchronisation: the current candidate note's lines.
    void SyncNoteLines();
    // The picker's "Adauga": the current candidate line becomes a line.
    void AddLineFromNote();

    void DataModuleCreate() override;
    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;
    void BeforeSaveInTran() override;

    Q_INVOKABLE void BOManagerInitializeDictionaryAviz();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnModifyDetail();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetail();
    Q_INVOKABLE void BOManager_MD_OnGoToDetail();
    Q_INVOKABLE void MasterIdPartenerChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataDocumentValidateAviz(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPretDocChangeAviz(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantDocValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPretDocValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DocumentInitialAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void pDetailBeforeUpdateRecord(pv::ds::Provider* Sender, pv::ds::Delta* DeltaDS, int UpdateKind,
                                               bool& Applied);

protected:
    void reopenWorkPoints(const QVariant& idFirma);
    void checkTolerance();
    bool m_linesOutOfDate = true;
    int m_maxLines = 0;

private:
    TFFLookUpFormMasterDetail* m_picker = nullptr;
    Money m_valCost;
    bool m_settingPrices = false;
};

class TFBOAvizIntrareReturTiparire : public TFBOAvizIntrareRetur {
    Q_OBJECT

public:
    using TFBOAvizIntrareRetur::TFBOAvizIntrareRetur;

    bool PrintKind() const override { return true; }
    int MaxLines() const { return m_maxLines; }
    void DataModuleCreate() override;
    void CheckDuplicate() override {}
    void WriteTotals() override;
    // Queues the note for the print server, at most once per note.
    void RequestPrint();

    Q_INVOKABLE void BOManager__AfterUpdatesTran();
};

} // namespace pv
