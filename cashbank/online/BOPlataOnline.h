#pragma once
// An online payment batch: unconfirmed bank payments of one own account
// gathered for the bank's online service. The batch takes its bank and
// currency from the account, which is fixed once it has a line; its lines
// come from the account's payments that stand in no batch, or are made
// from the batch itself (the payment form opened on a new document in
// online payment mode). The bank file is the database's
// (_ExportPlataOnline); the batch writes its lines to disk as they come,
// in Windows-1250, each ended by CR LF.

#include <QByteArray>
#include <QStringList>

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TQivClientDataSet;

class TFBOPlataOnline : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    TQivClientDataSet* PlatiCandidate() const;
    TQivClientDataSet* ContBancaProprie() const;

    void RefreshPaymentCandidates();
    // The current candidate becomes a line (unsaved); with skipExisting a
    // payment already on the batch is not added twice.
    void AddPaymentToBatch(bool skipExisting = true);
    void AddAllCandidates();
    // After a payment was made from the batch: it becomes a line when it
    // is a candidate.
    void AddLastSavedPayment(int idDocumentFinanciar);
    // The bank file's lines and the proposed file name (the batch saved
    // first when it has changes). Nothing when the batch is not stored.
    bool ExportLines(QStringList& lines, QString& fileName);
    // The lines as the bank reads them: Windows-1250, CR LF after each.
    // A character the code page has not refuses the file, naming it.
    static QByteArray EncodeBankFile(const QStringList& lines);
    // The current line's payment in its own form.
    void OpenBatchLineDocument();

    bool CanInsertDetail() override { return true; }
    bool CanDeleteDetail() override;
    bool CanModifyDetail() override { return false; }
    QString GetMasterSQL() override;

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void MasterIdContBancaValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdContBancaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdBancaValidate(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
};

} // namespace pv
