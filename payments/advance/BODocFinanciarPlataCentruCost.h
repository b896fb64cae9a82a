#pragma once
// Payments per cost centre: a supplier payment from an own bank account
// or from a cash desk whose lines allocate it not to whole invoices but to the cost-centre
// lines of the supplier's open invoices (one line per invoice and
// cost-centre line). A kind of the payment family (payments/database/
// PaymentKinds.cpp) on a class of its own: its lines, its open lines and
// its dialog ("Facturi", TFFIntroducereCentruCost) differ.
//
// Lines are made only by the dialog's operations, each saving the document
// at once (a failed save takes the lines it made back): a typed amount on
// the current open line (held to the invoice's rest, the line's own rest
// and what is left of the document), the line whole (as far as its rest,
// the invoice's and the document go), in list order. A line already in the
// document is refused. Every save groups the lines back onto the invoices
// (_GrupeazaPlataPeFactura), so the invoices' rests count them as they
// count any payment; an allocated document cannot keep a rest.

#include "payments/documents/BODocFinanciarAlocare.h"

namespace pv {

class TFFIntroducereCentruCost;

class TFBODocFinanciarPlataCentruCost : public TFBODocFinanciarAlocare {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocFinanciarPlataCentruCost(QObject* owner = nullptr);

    TFFIntroducereCentruCost* CostCentreDialog() const { return m_ccDialog; }

    // "Adauga val.", "Adauga tot", "Adauga pe rand", "Filtreaza".
    void AllocateAmount(double Amount, double Equivalent) override;
    void AllocateLine();
    void AllocateLinesInOrder();
    void RefreshOpenInvoices() override;

    void CheckConfirmation() override;
    void CheckAllocation() override;

    // The family's head check, then the money's source.
    void BOManager_M_OnCheckMaster() override;
    Q_INVOKABLE void BOManager_MD_OnAddDetailAlocare();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetailAlocare();
    // A desk and an own account exclude each other; each gives the
    // document its currency, the account its bank transaction type.
    Q_INVOKABLE void MasterIdCasaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdContBancaProprieChange(pv::ds::Field* Sender);
    bool PaidByBank() const override;

protected:
    void DataModuleCreate() override;
    void WriteOwnRowsInTran() override;

private:
    bool LineInDocument(int line) const;
    // The money comes from an own account with its bank transaction type,
    // or from a desk.
    void CheckPaymentSource();
    void AppendLine(const Money& amount);
    void SaveLines(int linesBefore);

    TFFIntroducereCentruCost* m_ccDialog = nullptr;
};

} // namespace pv
