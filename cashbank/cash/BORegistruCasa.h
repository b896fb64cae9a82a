#pragma once
// The cash register of fiscal receipts: the receipts an agent issued on a
// day, each on a pre-printed number that the save marks used (and gives
// back when the receipt leaves it; the database keeps one receipt per
// number). Ticking "Finalizat" and saving numbers the register and
// confirms its receipts in the same transaction, marks allocated those
// with nothing left and moves their clients' balances. Each receipt is
// allocated to the open invoices of its work point through the payment
// documents' dialog, every allocation written at once with the invoice's
// stored rest (what the client's credit reads).

#include "framework/data/BOMasterDetail.h"
#include "platform/db/Money.h"

namespace pv {

namespace db {
class Connection;
}
class TQivClientDataSet;

class TFBORegistruCasa : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    TQivClientDataSet* qSerieChitanta() const;
    TQivClientDataSet* FacturiDePlata() const;
    TQivClientDataSet* AlocariChitanta() const;
    // The allocation of the current receipt: PrepareAllocation saves the
    // register and checks the receipt can allocate; the three ways of the
    // allocation dialog and the removal of the current allocation each
    // write at once and take the receipt's available value again.
    void PrepareAllocation();
    void RefreshOpenInvoices();
    void RefreshAllocations();
    void AllocateAmount(double amount);
    void AllocateInvoice();
    void AllocateFIFO();
    void DeleteAllocation();
    bool HasNoReceipts() const;
    // "Sterge registru": an empty register is deleted.
    void DeleteRegister();
    // "Tiparire": the register's report.
    void PrintRegister();
    void RefreshReceiptSeries();
    void CalculValori() override;
    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;
    bool CanModifyDetail() override;

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    // A new receipt, typed in the grid.
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager__BeforeUpdatesRegister();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void MasterIdAgentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdSerieChitantaChange(pv::ds::Field* Sender);
    // The register's date and a receipt's dates are today's or earlier.
    Q_INVOKABLE void DateNotAfterToday(pv::ds::Field* Sender);
    // A receipt's accounting date follows its date.
    Q_INVOKABLE void DetailDataChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdPartenerValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdPartenerChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdPunctLucruValidate(pv::ds::Field* Sender);

private:
    bool open() const;
    int allocationsOfReceipt() const;
    Money allocatedOfReceipt() const;
    void allocateToCurrentInvoice(const Money& amount);
    static void refreshInvoiceRest(db::Connection& con, const QVariant& spatiu, const QVariant& invoice, bool allocating);
    void takeAvailable();
};

} // namespace pv
