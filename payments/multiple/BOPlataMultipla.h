#pragma once
// A multiple payment ("Plata multipla"): a batch of payments from one of
// the firm's own bank accounts. Its lines pay supplier invoices (chosen in
// "Alege facturi plata multipla", whole or in part; an invoice of a
// partner under split VAT is paid in two lines, the ordinary part and the
// VAT part), proformas and other payments typed on the batch. Confirming
// the batch ("Stare" Confirmat, saved) makes the payment documents in the
// database; "Modifica plata" deletes them and returns the batch to work,
// "Sterge plata" empties it, "Genereaza fisier" writes the bank's file.
//
// Lines are added and removed only by the object's own operations (the
// guard refuses any other insert or delete silently).

#include <functional>

#include "framework/data/BOMasterDetail.h"
#include "platform/db/Money.h"

namespace pv {

class TFFAlegeFacturiPM;
class TQivClientDataSet;
class TProviderUpdateSQL;
class TFilterClientDataset;

class TFBOPlataMultipla : public TFBOMasterDetail {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBOPlataMultipla(QObject* owner = nullptr);

    // The ordinary part of a split-VAT payment: (rest - VAT) x amount /
    // rest, rounded to cents with halves to the even cent; the VAT part is
    // the amount less it.
    static Money SplitVatShare(Money rest, Money vat, Money amount);

    TQivClientDataSet* FacturiDePlata() const;
    TQivClientDataSet* ContProprie() const;
    TFFAlegeFacturiPM* Chooser() const { return m_chooser; }
    int StateOf() const;

    // --- lines
    void AddProforma();
    void AddOtherPayment();
    void DeletePaymentLine();
    // The split-VAT accounts of the batch's partners; false (after the
    // error box) when one lacks its VAT account.
    bool CheckSplitVatAccounts();

    // --- commands of the list (question, one transaction, list read again)
    void UnconfirmPayment();
    void DeletePaymentContent();
    // The bank file's lines from the database, written where `askFile`
    // (given the proposed name) says; an empty answer writes nothing.
    // Returns the file written, empty when none.
    QString ExportPaymentFile(const std::function<QString(const QString& proposed)>& askFile);
    // Writes the lines as they are, in Windows-1250, each ended by CR LF.
    static void WritePaymentFile(const QString& path, const QStringList& lines);
    void ShowPaymentDocument();
    // "Import CSV": the lines of a workbook or a comma-separated file
    // (.xlsx, .xls, .csv; its first sheet), from row 3 until column H is
    // empty or 0 (row 10000 at most): H the invoice's id, G the amount
    // paid. The whole file is read and checked first: every row must name
    // an open supplier invoice of the account's currency (the batch's own
    // lines not counted) and an amount above 0 and not above its rest, each
    // invoice once; a refusal names the file, the row and the reason and
    // changes nothing. The batch's lines are then replaced by lines built
    // as the chooser builds them (partner, type, the partner's account, a
    // split-VAT invoice in two lines) and the batch is saved.
    void ImportLinesFromSpreadsheet(const QString& path);

    // --- the invoice chooser
    void ChooseInvoices();
    void RefreshInvoiceList();
    int GetOwnAccountCurrency();
    void SumChosenAmounts();
    void SelectAllInvoices(bool checked);
    void PayChosenInvoices();
    void DistributePlannedAmount();
    void AddAllocatedInvoices();
    Money ChosenTotal() const { return m_chosenTotal; }

    void CalculValori() override;
    void ShowDocumentMap() override;

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager_M_OnPutMasterIdPM();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdPM();
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetailPM();
    Q_INVOKABLE bool BOManager_MD_OnCanDeleteDetailPM();
    Q_INVOKABLE bool BOManager_MD_OnCanModifyDetailPM();
    Q_INVOKABLE void BOManager_MD_OnAddDetailPM();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetailPM();
    Q_INVOKABLE void BOManager__BeforeUpdatesPM();
    Q_INVOKABLE void BOManager__AfterUpdatesTranPM();
    Q_INVOKABLE void BOManager__AfterUpdatesPM();
    Q_INVOKABLE void BOManager__OnInitializeDictionaryPM();
    Q_INVOKABLE void MasterCalcFieldsPM(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterStareGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void MasterStareSetText(pv::ds::Field* Sender, const QString& Text);
    Q_INVOKABLE void DetailBeforeInsertPM(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailBeforeDeletePM(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterScrollPM(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailBeforePostPM(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterPostPM(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailCalcFieldsPM(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailIdFirmaChangePM(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdContBancaValidatePM(pv::ds::Field* Sender);
    Q_INVOKABLE void uDetailExecuteConditionPM(pv::TProviderUpdateSQL* Sender, int UpdateKind, int Index, bool& Accept);
    Q_INVOKABLE void FacturiValoareAlocataValidatePM(pv::ds::Field* Sender);
    Q_INVOKABLE void FacturiSelectedChangePM(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    // Walks the lines with the partner's accounts filtered once, on the
    // line the walk comes back to, not at every line it passes.
    void RecalculateDetails() override;

private:
    void AddPaymentLine(int idTipDocument);
    // The lines of the chooser's current row (two for a split-VAT
    // invoice), checked as a line typed on the screen is, added to `rows`
    // as the batch's line table has them; returns what they pay.
    Money ChosenInvoiceLines(QList<QVariantList>& rows);
    // Adds lines for the rows `take` accepts, in list order; an invoice
    // already in the batch is skipped with a message. The batch is saved
    // with them and its lines read again; a refused line or a failed save
    // leaves the batch as it was and says why.
    void AddChosenRows(const std::function<bool(ds::DataSet&)>& take);
    // Writes the lines of the choice being saved, within the save.
    void WriteChosenLines();
    // The batch's total: its lines and `pending` not yet among them.
    void SetPaymentTotal(Money pending);
    void RunBatchCommand(int mode);
    void ReloadLines();

    TFFAlegeFacturiPM* m_chooser = nullptr;
    bool m_lineGuard = false;
    bool m_selectingAll = false;
    bool m_summing = false;
    bool m_walkingLines = false;
    // Set while an import checks its rows: the open invoices' rests leave
    // out what this batch itself holds (its lines are being replaced).
    bool m_importing = false;
    Money m_chosenTotal;
    // The lines a choice adds, written by its save.
    QList<QVariantList> m_chosenLines;
};

} // namespace pv
