#pragma once
// Own bank operations and employees' advance documents. Own bank
// operations are financial documents on one of the firm's own bank
// accounts with no partner invoice (bank type -10003): bank interest
// ("Dobanda bancara", paid or collected), bank fees ("Comision bancar")
// and cash withdrawals ("Retragere numerar banca") into a cash desk or to
// an employee's advance settlement. No lines, no totals: the value is
// typed. The document's currency follows its own account. Their lines
// dataset is the link to a settlement (_DocumentFinanciarMasterXDoc, Tip
// "D", "A" for a withdrawal), written only when a settlement is chosen.
//
// The employees' kinds ("Dispozitie de plata", an advance paid in cash or
// from an own account; "Dispozitie de incasare", the rest an employee
// gives back) share the rows: a cash desk or an own account (with its
// bank transaction type), never both; the employee and the operation
// type of the kind; the settlement they join.

#include "framework/documents/BODocFinanciar.h"

namespace pv {

class TQivClientDataSet;

class TFBODocFinanciarPropriu : public TFBODocFinanciar {
    Q_OBJECT
    // Set by a kind's resource: the direction of a new document.
    Q_PROPERTY(QString NewSens MEMBER NewSens)
    // Set by a kind's resource: the link's Tip to a settlement.
    Q_PROPERTY(QString SettlementTip MEMBER SettlementTip)
    // Set by a kind's resource: an employee's advance document (paid from a
    // cash desk or an own account), with its operation type's code.
    Q_PROPERTY(QString OperationCode MEMBER OperationCode)
    // Set by a kind's resource: a payment to an employee whose payment type
    // the user chooses ("Plata salariat").
    Q_PROPERTY(bool EmployeePayment MEMBER EmployeePayment)

public:
    Q_INVOKABLE explicit TFBODocFinanciarPropriu(QObject* owner = nullptr);

    QString NewSens = QStringLiteral("O");
    QString SettlementTip = QStringLiteral("D");
    QString OperationCode;
    bool EmployeePayment = false;
    bool IsEmployeeDocument() const { return !OperationCode.isEmpty() || EmployeePayment; }
    // The difference payment of a settlement ('DAD'): from an account or
    // without one, never from a desk; allocated with its confirmation.
    bool IsDifferencePayment() const { return OperationCode == QLatin1String("DAD"); }

    TQivClientDataSet* qContPropriu() const;
    TQivClientDataSet* qCasaT() const;

    void CalculValori() override {}
    // The list's own text for one document, with its bank, cash, employee
    // and settlement columns (opening one by its id, or a new one from
    // another screen).
    QString GetMasterSQL() override;
    void ValidateHeader() override;
    void Unconfirm() override { UnconfirmDocument(); }
    // These documents allocate nothing: an allocated one (a rest collection
    // is allocated with its confirmation) needs no lines.
    void CheckAllocation() override;

    Q_INVOKABLE void BOManager__OnInitializeDictionaryPropriu();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdPropriu();
    Q_INVOKABLE void BOManager_MD_OnAddMasterPropriu();
    Q_INVOKABLE void BOManager__BeforeUpdatesPropriu();
    // The saved document goes to the screen that opened the form on a new
    // document (the statement, the settlement).
    Q_INVOKABLE void BOManager__AfterUpdatesPropriu();
    Q_INVOKABLE void MasterIdContBancaProprieChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdCasaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdTipDocExChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdDecontChange(pv::ds::Field* Sender);
    // A settlement chosen for an employee's document is his own; the
    // employee cannot change while the document is on a settlement.
    Q_INVOKABLE void MasterIdDecontValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPersoanaValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdTipDocBancaChange(pv::ds::Field* Sender);
    // A confirmed rest collection is allocated at once.
    Q_INVOKABLE void MasterIsConfirmatChange(pv::ds::Field* Sender);

protected:
    // The advance payment and the difference payment share their kind
    // (-110110): each lists only the documents of its own operation.
    void DataModuleCreate() override;
    bool IsWithdrawal() const;
    // The settlement link follows the master's choice (IdDecont), written
    // in the save's transaction.
    void WriteOwnRowsInTran() override;

private:
    // What the list adds to its kind's condition (empty: the whole kind).
    QString m_operationCondition;
};

} // namespace pv
