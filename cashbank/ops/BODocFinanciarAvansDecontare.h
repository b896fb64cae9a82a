#pragma once
// An employee's advance settlement ("Decont"): for one employee and one
// currency, the advance documents he received (lines Tip "A") and the
// documents that settle them (Tip "D": what he spent or gave back), and the
// difference between the two (ValoareTotala, in lei). Finalising posts it
// as a master document (kind DFM); the database splits the advances over
// what was settled (_C_DecontTransfer) in the save's transaction and in a
// transaction of its own when the difference is worked out on screen. The
// settlement is locked on the server while it is edited.

#include "framework/data/BOMasterDetail.h"
#include "platform/db/Connection.h"

namespace pv {

class TQivClientDataSet;

class TFBODocFinanciarAvansDecontare : public TFBOMasterDetail {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocFinanciarAvansDecontare(QObject* owner = nullptr);

    TQivClientDataSet* qAvans() const;
    TQivClientDataSet* qDecont() const;

    // "DECONT-TransferAvans": an advance counts with what this settlement
    // uses of it (ValAlocata) rather than whole.
    int TransferDeconturi = 0;
    // Set by a save that cancels the settlement and its documents.
    bool CancelDocuments = false;

    // The candidates of the employee and currency, without the documents
    // already on the settlement.
    void RefreshAdvances();
    void RefreshExpenses();
    // The current candidate becomes a line of its kind.
    void AddPickedAdvance();
    void AddPickedExpense();
    // The documents a form saved for the settlement become its lines of
    // the kind (advances or settled documents): the settlement saved, its
    // candidates read again, each one found among them added.
    void AddSavedDocuments(const QList<int>& documents, bool advances);
    // The own account whose number is the employee's IBAN (the firm's card
    // in his name); 0 when none.
    int GetEmployeeCardAccount();
    // "Definalizeaza": open again; the next save posts nothing.
    void Definalize();
    // "Tipareste": Decont<suffix>.rpt of the report folder when the setting
    // "Sufix rpt" names one that exists, else Decont.rpt (with no suffix,
    // only when it exists).
    void PrintSettlement();
    // The notes of the settlement: those of its documents and its own
    // (the difference's): IdSpatiu, IdAccountingNote, "Tip doc contabil",
    // Valoare; none when the firm keeps no books ("Fara contabilitate" 1).
    pv::db::ResultSet SettlementNotes();
    QString SettlementReportFile() const;

    bool IsEditable() override;
    QString GetMasterSQL() override;
    void CalculValori() override;
    void LockDocument() override;
    void UnlockDocument() override;
    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;
    bool CanModifyDetail() override { return false; }

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager__BeforeUpdatesDecont();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetail();
    Q_INVOKABLE void MasterDataValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPersoanaValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdValutaValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void FlagGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void FlagSetText(pv::ds::Field* Sender, const QString& Text);

protected:
    void DataModuleCreate() override;

private:
    void refreshCandidates(TQivClientDataSet* list, const char* tip);
    void addPicked(TQivClientDataSet* list, const char* tip);
    // Appends one line of `tip` per document (location, id, kind name,
    // number, date, value, rate) and saves.
    void appendLines(const QList<QVariantList>& documents, const char* tip);
    void runTransfer();
    int m_lockedSpatiu = 0;
    int m_lockedDocument = 0;
    QString m_listSql;
};

} // namespace pv
