#pragma once
// The financial discounts and credit notes: a financial document that is
// at the same time an invoice. One row of _DocumentFinanciar is tied by its
// IdDocument to an invoice document (_Document, _Factura, the side's own
// invoice row, its VAT row) written by the same statements; the value is
// typed with its VAT rate and split into taxable base and VAT. Like the
// side's collection or payment it may be allocated to open invoices of the
// partner, and it lists the invoices it refers to ("Facturi la care se
// refera", chosen in a picker). Four kinds, one class:
//   client financial discount (-251) and credit note on an invoice (-255),
//   supplier financial discount (-256) and credit note on an invoice (2037).
//
// The VAT split, one rule per side: the VAT is the value's share at the
// rate, rounded to 2 decimals for a client (as the invoice the firm
// issues), to 4 for a supplier (as the supplier's document states it); the
// taxable base is the value less the VAT, so that base and VAT always make
// the value.

#include <QDate>

#include "payments/documents/BODocFinanciarAlocare.h"
#include "platform/db/Money.h"

namespace pv {

class TFFLookupForm;

class TFBODocFinCreditNota : public TFBODocFinanciarAlocare {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocFinCreditNota(QObject* owner = nullptr);

    struct VatSplit {
        Money base, vat, due;
    };
    // The split of `value` at `rate` percent on a side ('I' client, 'O'
    // supplier).
    static VatSplit SplitByVat(const Money& value, double rate, char sens);

    TQivClientDataSet* FacturiAsociate() const;
    TQivClientDataSet* AlegeFacturi() const;
    TFFLookupForm* Chooser() const { return m_chooser; }

    bool CanChooseInvoices();
    // The picker of candidate invoices; "Adauga" associates the invoices
    // it shows (its filter applied) and leaves it open.
    void ChooseAssociatedInvoices();
    // Every invoice shown: one already associated is said and passed over,
    // the walk goes on with the next.
    void AssociateInvoices();
    void DeleteAssociatedInvoice();
    void SplitValueByVat();
    // The last day of the reference month (0 when none is set).
    QDate ReferenceDay() const;

    QString GetMasterSQL() override;
    void ValidateHeader() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterIdCreditNota();
    Q_INVOKABLE void BOManager_MD_OnAddDetailCreditNota();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetailCreditNota();
    Q_INVOKABLE void MasterDataChangeCreditNota(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterNumarChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValDocumentChangeCreditNota(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterProcTVAChange(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    void WriteOwnRowsInTran() override;

private:
    bool IsClient() const;
    void ReloadAssociated();

    TFFLookupForm* m_chooser = nullptr;
    // Confirmed when the lines last followed the master or it was saved:
    // the print request and the credit checks run once, at confirmation.
    bool m_wasConfirmed = false;
};

} // namespace pv
