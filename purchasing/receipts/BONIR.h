#pragma once
// The goods receipt note (NIR): receives into stock what confirmed supplier
// invoices of the partner billed without putting it in stock. A line is
// picked from what is left of an invoice line (ProdusIntrare) and linked to
// it; confirming runs the stock transaction, the posting and the partner's
// credit record. The NIR's value is always the sum of its lines.
//
// No invoice line is received beyond what it billed: every save asks the
// database (_VerificaReceptieNIR, under a lock of each received line), so
// two NIRs entered at once cannot both take the same remainder.

#include "framework/documents/BODocIn.h"

namespace pv {

class TFFNIRAlteProdus;

class TFBONIR : public TFBODocIn {
    Q_OBJECT

public:
    explicit TFBONIR(QObject* owner = nullptr);

    ds::DataSet* ProdusIntrare() const;

    // The NIR alone by its key (the list's text with the key's condition).
    QString GetMasterSQL() override;
    // The NIR prints as the legal receipt form.
    void Print() override { PrintNIR(); }
    void RecalculateDetailRow() override;
    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;
    void Unconfirm() override;
    int DefaultIdGestiune() override;
    void PrintDifferences();

    // The invoice lines of the head's partner still to receive, read again.
    void ReopenReceivable();
    // Puts the current row of ProdusIntrare on the current line (the
    // remaining quantity, the price after discount, the link to the invoice
    // line).
    void TakeInvoiceLine(bool link);
    // "Articole factura" over ProdusIntrare, made once.
    TFFNIRAlteProdus* ProductPicker();

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdNIR();
    Q_INVOKABLE void BOManager_M_OnCheckMasterNIR();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdNIR();
    Q_INVOKABLE void BOManager_MD_OnAddDetailNIR();
    Q_INVOKABLE void BOManager_MD_OnModifyDetailNIR();
    Q_INVOKABLE void BOManager_MD_OnCheckDetailNIR();
    Q_INVOKABLE void BOManager_MD_OnGoToDetailNIR();
    Q_INVOKABLE void BOManager__AfterUpdatesTranNIR();
    Q_INVOKABLE void MasterIdPartenerChangeNIR(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantDocValidateNIR(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPretDocValidateNIR(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailProcDiscValidateNIR(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailBBDValidateNIR(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPriceChangeNIR(pv::ds::Field* Sender);

protected:
    // The lines' values, then the database's check of what is received.
    void WriteOwnRowsInTran() override;

private:
    // The picker's "Adauga" on a new line: the same product on another line
    // is asked about; No keeps the picker open.
    void CheckDuplicateProduct();
    // The receivable lines re-read and the picker shown; true when a line
    // was chosen.
    bool PickInvoiceLine(bool newLine);
    TFFNIRAlteProdus* m_picker = nullptr;
    bool m_pickingNewLine = false;
    Money m_total;
    bool m_pricing = false;
};

} // namespace pv
