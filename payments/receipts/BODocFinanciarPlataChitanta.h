#pragma once
// The payment by receipt: a supplier payment in cash, paid from a cash desk
// (_DocumentCasa, written only while a desk is chosen) or within an
// employee's advance settlement. A confirmed payment with neither asks
// before it is saved, unless a settlement opened it for its employee.

#include "payments/documents/BODocFinanciarAlocare.h"

namespace pv {

class TFBODocFinanciarPlataChitanta : public TFBODocFinanciarAlocare {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocFinanciarPlataChitanta(QObject* owner = nullptr);

    Q_INVOKABLE void BOManager_M_OnPutMasterIdPlataChitanta();
    Q_INVOKABLE void BOManager__BeforeUpdatesPlataChitanta();
    Q_INVOKABLE void MasterIdCasaChange(pv::ds::Field* Sender);
    // A desk or a settlement, not both: choosing one clears the other.
    Q_INVOKABLE void MasterIdDecontChange(pv::ds::Field* Sender);
    // The available value typed in the invoices' currency sets their rate:
    // CursValutarAlocare = Curs x ValDocument / ValDisponibila. Refused
    // while invoices are allocated at the document's own rate.
    Q_INVOKABLE void MasterValDisponibilaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValDisponibilaValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void qDecontCalcFields(pv::ds::DataSet* DataSet);
    bool RestFollowsNoteAllocations() const override { return true; }

protected:
    void DataModuleCreate() override;
};

} // namespace pv
