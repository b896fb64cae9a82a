#pragma once
// A compensation: what the firm owes one supplier netted with what one
// client owes the firm, no money moving. On screen one document; stored as
// two financial documents of equal value, number, dates and state (the
// client side, a collection, is the document itself; the supplier side a
// payment) tied by a row of _CompensareFacturiBarter. Each side allocates
// its partner's open invoices through its own "Facturi" dialog (the same
// five operations as a collection's), and every allocation saves the whole
// document. The allocation currency is the document's and is stored with
// both documents; every line carries its equivalent in it.
//
// A compensation is opened by either of its documents, and unconfirming,
// deleting and printing act on the pair (the database's step carries the
// client side's change to the supplier side).

#include <QSet>

#include "payments/documents/BODocFinanciarAlocare.h"

namespace pv {

class TFFIntroducere;

class TFBODocFinCompensare : public TFBODocFinanciarAlocare {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocFinCompensare(QObject* owner = nullptr);

    TQivClientDataSet* DetailFurnizor() const;
    TQivClientDataSet* FacturiDePlataFurn() const;
    TFFIntroducere* SupplierDialog() const { return m_supplierDialog; }

    // --- the two sides' allocations (their dialogs' operations)
    void AllocateClientAmount(double Amount, double Equivalent);
    void AllocateClientInvoice(double Equivalent);
    void AllocateClientFIFO();
    void AddSupplierAllocation();
    void DeleteSupplierAllocation();
    void AllocateSupplierAmount(double Amount, double Equivalent);
    void AllocateSupplierInvoice(double Equivalent);
    void AllocateSupplierFIFO();
    void RefreshSupplierInvoices();
    bool CanInsertSupplierLine();
    bool CanDeleteSupplierLine();

    QString GetMasterSQL() override;
    void WriteTotals() override;
    void ValidateHeader() override;
    void CheckAllocation() override;
    // The pair's balances are written after the save's own rows.
    void UpdatePartnerCredit() override {}

    Q_INVOKABLE void BOManager_M_OnPutMasterIdCompensare();
    Q_INVOKABLE void BOManager_MD_OnAddDetailCompensare();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetailCompensare();
    Q_INVOKABLE void MasterValDocumentValidateCompensare(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPartenerFurnizorChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPartenerFurnizorValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPunctLucruFurnizorValidate(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    void PrepareSave() override;
    void WriteOwnRowsInTran() override;

private:
    // One side of the compensation: its open invoices, its lines, what is
    // left of it to allocate.
    struct SideSets {
        ds::DataSet* open;
        ds::DataSet* lines;
        const char* available;
        bool supplier;
    };
    SideSets ClientSide() const;
    SideSets SupplierSide() const;
    void RequireNumber();
    void AllocateAmountOn(const SideSets& side, double amount);
    void AllocateInvoiceOn(const SideSets& side);
    void AllocateFIFOOn(const SideSets& side);
    bool Allocated(const SideSets& side, int invoice) const;
    void AppendOn(const SideSets& side, const Money& amount);
    // Saves after new lines of the side; the lines made since `before` go
    // back when the save (or the reading again) fails.
    void SaveSide(const SideSets& side, int before);
    void ReloadSide(const SideSets& side);
    void ReloadSupplierPoints();
    static Money SumOf(ds::DataSet* lines);

    TFFIntroducere* m_clientDialog = nullptr;
    TFFIntroducere* m_supplierDialog = nullptr;
    QSet<int> m_removedSupplierInvoices;
};

} // namespace pv
