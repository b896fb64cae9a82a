#pragma once
// Payments of expenses documented by fiscal receipts and similar papers
// rather than by supplier invoices: a financial document whose lines are
// expense articles with their VAT, typed straight into the grid, and whose
// value is the sum of what the lines paid (it is allocated to them as soon
// as it is confirmed). Two kinds of one class:
//   - "Alte plati bon fiscal" (cash): paid from a cash desk, or by an
//     employee and carried by his advance settlement (the two exclude each
//     other); a line may be a refund (any value but 0);
//   - "Plati banca documente fiscale" (bank): paid from an own bank
//     account (typically the company card) with a bank document type;
//     values above 0; opened from a bank statement or a settlement with the
//     account and date given.
// A line's expense may be spread over months (document actions -2 of the
// line). Confirming posts the document (kind "DF", flag 101) and runs the
// database's stock step of the lines.

#include "framework/documents/BODocFinanciar.h"

namespace pv {

class TQivClientDataSet;

class TFBODocFinanciarPlataAlteDoc : public TFBODocFinanciar {
    Q_OBJECT
    // Set by the bank kind's resource.
    Q_PROPERTY(bool BankKind MEMBER BankKind)

public:
    Q_INVOKABLE explicit TFBODocFinanciarPlataAlteDoc(QObject* owner = nullptr);

    bool BankKind = false;

    TQivClientDataSet* DocumentXActiune() const;
    TQivClientDataSet* DetailPlata() const;
    TQivClientDataSet* Articole() const;
    TQivClientDataSet* PunctLucru() const;

    // The current line's expense spread over `Months` months from `Start`;
    // answers the months.
    int SpreadOverMonths(int Months, const QDate& Start);
    // The current line's months against its value without VAT.
    void CheckSpreadTotal();

    // The line being typed counts too.
    void CalculValori() override;
    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;
    void CheckConfirmation() override { ValidateHeader(); }
    void Unconfirm() override { UnconfirmDocument(); }
    QString GetMasterSQL() override;
    // The bank kind prints the payment order, the cash kind the common form.
    QString ReportFileName(const QString& reportFolder) const override;

    Q_INVOKABLE void BOManager__OnInitializeDictionaryAlteDoc();
    Q_INVOKABLE void BOManager__BeforeUpdatesAlteDoc();
    // The base's, then the document is the new-document context's saved one.
    Q_INVOKABLE void BOManager__AfterUpdatesAlteDoc();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdAlteDoc();
    Q_INVOKABLE void BOManager_M_OnCheckMasterAlteDoc();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdAlteDoc();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void BOManager_MD_OnGoToDetailAlteDoc();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetailAlteDoc();
    Q_INVOKABLE void MasterIdPartenerChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIsConfirmatChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdCasaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdContBancaProprieChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValDocumentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterPunctLucruGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void DetailAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAmountChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCodTVAChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPlataAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailPlataAvansGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void DetailPlataIdDocumentFinanciarMasterChange(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    QList<ds::DataSet*> SideDataSets() const override;

private:
    void ReadWorkPoints();
    void FollowCurrentLine();
    Money m_sum;
    bool m_lineGuard = false;
};

} // namespace pv
