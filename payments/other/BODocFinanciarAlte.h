#pragma once
// Money paid or received for something else than an invoice: the other
// payments and collections by cash and by bank. A document names its
// beneficiary (or payer) either as a firm or as a natural person (each
// choice clears the other; a person carries the kind of operation), takes
// its explanation from the explanations of the other financial documents,
// and goes through a cash desk (_DocumentCasa) or a bank account
// (_DocumentBanca). It has no allocation lines: its whole value is what it
// pays or collects. A bank payment may spread its value over months
// (document actions -2, one per month).
//
// Each kind is a row of the family table (payments/database/PaymentKinds.h)
// naming this class; the row says cash or bank and the side.

#include "payments/documents/BODocFinanciarAlocare.h"

namespace pv {

class TFBODocFinanciarAlte : public TFBODocFinanciarAlocare {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocFinanciarAlte(QObject* owner = nullptr);

    bool NeedsPartner() const override { return false; }
    bool IsCash() const;

    // Nothing to allocate: the value is not split over lines.
    void CalculValori() override;
    void ValidateHeader() override;

    // The value spread over `Months` months from `Start`: one action row
    // per month (its last day), the month's part rounded to two decimals,
    // the last month taking the rest. Stored with the next save.
    void SplitOverPeriod(int Months, const QDate& Start);
    // The months' parts against the value, when the rows belong to a line.
    void CheckPeriodAllocation();

    Q_INVOKABLE void BOManager_M_OnPutMasterIdAlte();
    Q_INVOKABLE void BOManager__BeforeUpdatesAlte();
    Q_INVOKABLE void MasterIdPartenerChangeAlte(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPersoanaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdCasaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValDocumentValidateAlte(pv::ds::Field* Sender);
    Q_INVOKABLE void uMasterExecuteCondition(pv::TProviderUpdateSQL* Sender, int UpdateKind, int Index, bool& Accept);

protected:
    void DataModuleCreate() override;

private:
    int m_personInsert = -1;
    int m_personModify = -1;
};

} // namespace pv
