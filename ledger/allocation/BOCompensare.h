#pragma once
// Compensation of invoices of one partner against each other: invoices
// whose still unsettled values have opposite signs (customer invoices
// positive, supplier invoices negative) are added until the signed total is
// 0, then the compensation is confirmed and the database posts it inside
// the save (_C_SaveCompensare). Every change of lines is saved at once; a
// save that fails removes the line it was adding, so the client keeps no
// line the database does not have.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TQivClientDataSet;

class TFBOCompensare : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    TQivClientDataSet* spDeAlocat() const;

    // Re-reads the partner's invoices in the compensation's currency.
    virtual void ReloadInvoices();
    // "Adauga document": the current invoice with all it has left.
    virtual void AddDocument();
    // "Adauga Inchidere": the current invoice with what brings the total to
    // 0 (nothing when the total is 0 or has the invoice's sign).
    virtual void AddClosingDocument();
    void CopyInvoiceToLine();
    // Header Valoare := the lines' sum.
    void CalculValori() override;

    QString GetMasterSQL() override;
    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;
    bool CanModifyDetail() override { return false; }

    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetail();
    Q_INVOKABLE void MasterDataValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPartenerValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdValutaValidate(pv::ds::Field* Sender);
    // "Anulat" and "Confirmat" read and typed as "DA" / "nu".
    Q_INVOKABLE void FlagGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void FlagSetText(pv::ds::Field* Sender, const QString& Text);

protected:
    // Appends the current invoice as a line of `value`, saves at once and
    // re-reads the invoices (a failed save takes the line back).
    void appendInvoice(const QVariant& value);
    bool editableLines();
};

} // namespace pv
