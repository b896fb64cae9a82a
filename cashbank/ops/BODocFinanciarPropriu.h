#pragma once
// Own bank operations: financial documents on one of the firm's own bank
// accounts with no partner invoice (bank type -10003): bank interest
// ("Dobanda bancara", paid or collected), bank fees ("Comision bancar")
// and cash withdrawals ("Retragere numerar banca") into a cash desk or to
// an employee's advance settlement. No lines, no totals: the value is
// typed. The document's currency follows its own account. Their lines
// dataset is the link to a settlement (_DocumentFinanciarMasterXDoc, Tip
// "D", "A" for a withdrawal), written only when a settlement is chosen.

#include "framework/documents/BODocFinanciar.h"

namespace pv {

class TQivClientDataSet;

class TFBODocFinanciarPropriu : public TFBODocFinanciar {
    Q_OBJECT
    // Set by a kind's resource: the direction of a new document.
    Q_PROPERTY(QString NewSens MEMBER NewSens)
    // Set by a kind's resource: the link's Tip to a settlement.
    Q_PROPERTY(QString SettlementTip MEMBER SettlementTip)

public:
    Q_INVOKABLE explicit TFBODocFinanciarPropriu(QObject* owner = nullptr);

    QString NewSens = QStringLiteral("O");
    QString SettlementTip = QStringLiteral("D");

    TQivClientDataSet* qContPropriu() const;
    TQivClientDataSet* qCasaT() const;

    void CalculValori() override {}
    void ValidateHeader() override;
    void Unconfirm() override { UnconfirmDocument(); }

    Q_INVOKABLE void BOManager__OnInitializeDictionaryPropriu();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdPropriu();
    Q_INVOKABLE void BOManager_MD_OnAddMasterPropriu();
    Q_INVOKABLE void BOManager__BeforeUpdatesPropriu();
    Q_INVOKABLE void MasterIdContBancaProprieChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdCasaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdTipDocExChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdDecontChange(pv::ds::Field* Sender);

protected:
    bool IsWithdrawal() const;
    // The settlement link follows the master's choice (IdDecont), written
    // in the save's transaction.
    void WriteOwnRowsInTran() override;
};

} // namespace pv
