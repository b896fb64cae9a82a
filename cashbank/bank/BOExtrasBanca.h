#pragma once
// A bank statement kept as a financial-document master: one own account
// over a period, an opening balance from the statement of the account
// before it, and as lines the account's confirmed bank documents, each
// added from the candidates and saved at once; the closing balance is the
// opening plus the documents in and less those out. Finalising puts the
// chain right: the statement opens with the closing balance of the one
// before. Its lines show their partner (name and town) and work point, and
// beside them the notes tied to their notes.
// No screen shows it; it is made by its class name. "Adauga" on its lines
// opens the document dialog ("Facturi") over the candidates, read through
// their filter ("Tip document", "Numar document", "Data document") first.

#include <QPointer>

#include "framework/data/BOMasterDetail.h"

namespace pv {

namespace wdg {
class DataSource;
}
class TFFIntroducereDecont;
class TQivClientDataSet;

class TFBOExtrasBanca : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;
    ~TFBOExtrasBanca() override;

    TQivClientDataSet* DocAsociat() const;
    // The notes tied to the notes of the statement's documents (read with
    // the statement; no row is added there).
    TQivClientDataSet* Related() const;
    // The work points of the current line's partner.
    TQivClientDataSet* PunctLucruPartener() const;
    // The candidates read again at the row they stood on (the last when the
    // list got shorter); `askFilter` offers their filter first, and a
    // declined filter ends the operation with the list closed.
    void RefreshCandidates(bool askFilter = false);
    // The document dialog, made at the first "Adauga" and kept.
    TFFIntroducereDecont* DocumentDialog() const { return m_dialog; }
    // The current candidate becomes a line; the statement is saved at once
    // (a failed save takes the line back).
    void AddDocument();
    void CalculateBalance();
    void LoadOpeningBalance();
    // A finalised statement's chain put right in the database (inside the
    // save's transaction): it opens with the closing balance of the one
    // before it; a later finalised one that no longer fits is opened again.
    void ValidateBalances();

    void CalculValori() override { CalculateBalance(); }
    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;
    bool CanModifyDetail() override { return false; }
    QString GetMasterSQL() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetail();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetail();
    Q_INVOKABLE void BOManager__BeforeUpdates();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void BOManager__AfterUpdates();
    Q_INVOKABLE void BOManager__AfterCancelUpdates();
    Q_INVOKABLE void DetailAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailIdPartenerChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataInitialChange(pv::ds::Field* Sender);

protected:
    // The chains of the account statements are put right before any is
    // read; a failure there keeps the object from being made.
    void DataModuleCreate() override;

private:
    void readWorkPoints();

    QPointer<TFFIntroducereDecont> m_dialog;
    wdg::DataSource* m_candidatesSource = nullptr;
    wdg::DataSource* m_linesSource = nullptr;
};

} // namespace pv
