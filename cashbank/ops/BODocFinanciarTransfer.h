#pragma once
// Money moved between the firm's own bank accounts and cash desks: one
// master document (_DocumentFinanciarMaster) with two legs in
// _DocumentFinanciar, the outgoing one (Sens "O", read with the master)
// and the incoming one (Sens "I", the detail), each with its own date,
// value, currency and rate, so that a transfer may change currency on the
// way. Each leg's currency comes from its account or cash desk; the two
// values follow each other while both legs are in lei. Confirming
// ("Confirmat", IsFinalizat) confirms both legs and posts the master
// document (kind DFM) in the save's transaction; "Deconfirma document" and
// "Anuleaza document" are the database's.
//
// The kinds: the bank transfer (legs on own bank accounts), the transfer
// between cash desks, and the cash deposit voucher (cash out of a desk,
// into a bank account), whose bank side is confirmed apart, by hand or
// from the bank statement ("Confirma foile selectate").

#include <QDate>

#include "framework/data/BOMasterDetail.h"
#include "platform/db/Money.h"

namespace pv {

class TQivClientDataSet;

class TFBODocFinanciarTransfer : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    enum class LegKind { Bank, Cash, Deposit };
    virtual LegKind Kind() const = 0;

    // Set while one leg's value is written from the other's.
    bool SyncingLegValues = false;

    TQivClientDataSet* qCasaT() const;
    TQivClientDataSet* qContPropriu() const;

    // The incoming leg, made on first use (a new transfer has none until a
    // rule edits it), in edit mode.
    ds::DataSet* IncomingLeg();

    bool IsEditable() override;
    QString GetMasterSQL() override;
    void ShowAccountingNote() override;
    // "Anuleaza document" and "Deconfirma document": a question, then the
    // database's procedure in one transaction; the list is read again.
    void Cancel();
    void Unconfirm();

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager__BeforeUpdatesTransfer();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void MasterNumarChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdValutaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterCursChange(pv::ds::Field* Sender);
    Q_INVOKABLE void CursValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValDocumentChange(pv::ds::Field* Sender);
    Q_INVOKABLE void ValDocumentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailDataChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdValutaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCursChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailValDocumentChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdContBancaProprieChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdContBancaProprieChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdCasaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdCasaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void FlagGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void FlagSetText(pv::ds::Field* Sender, const QString& Text);

protected:
    void DataModuleCreate() override;
    // The list's text as the resource gives it (the one-document texts are
    // made from it), and the part before its conditions.
    QString ListSql;
    QString ListSelect() const;
    bool isLei(const QVariant& idValuta);
    void readRate(ds::DataSet* leg);
    // The value rule: one leg's value in lei written into the other leg.
    void mirrorValue(ds::DataSet* from, ds::DataSet* to);
    QVariant currencyOfAccount(const QVariant& idCont);
    QVariant currencyOfDesk(const QVariant& idCasa);
    void runMasterProcedure(const QString& procedure, const QString& question, bool withOperator);
    // The transfer's own checks of a save (also the voucher's list of
    // refusals differs: it replaces them).
    virtual void CheckBeforeSave();
};

class TFBODocFinanciarTransferBanca : public TFBODocFinanciarTransfer {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFBODocFinanciarTransferBanca(QObject* owner = nullptr) : TFBODocFinanciarTransfer(owner) {}
    LegKind Kind() const override { return LegKind::Bank; }

protected:
    void DataModuleCreate() override;
};

class TFBODocFinanciarTransferCasa : public TFBODocFinanciarTransfer {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFBODocFinanciarTransferCasa(QObject* owner = nullptr) : TFBODocFinanciarTransfer(owner) {}
    LegKind Kind() const override { return LegKind::Cash; }
};

// The cash deposit voucher: the cash side is the voucher's (IsConfirmat of
// the master row, posted), the bank side (the incoming leg's IsConfirmat,
// "Confirmat extras", with its date "Data extras") is confirmed apart.
class TFBODocFinanciarPropriuDepunere : public TFBODocFinanciarTransfer {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFBODocFinanciarPropriuDepunere(QObject* owner = nullptr) : TFBODocFinanciarTransfer(owner) {}
    LegKind Kind() const override { return LegKind::Deposit; }

    // Set while the form confirms the vouchers the user ticked.
    bool ConfirmingVouchers = false;
    // The statement confirmation mode: the own account and the date the
    // bank statement handed over (0 / null outside it).
    int StatementAccount = 0;
    QDate StatementDate;
    bool StatementMode() const { return StatementAccount != 0; }

    bool IsEditable() override;
    QString GetMasterSQL() override;
    void ShowAccountingNote() override;
    // The unconfirmed vouchers of the month before the statement's date
    // whose bank side goes to the statement's account.
    void LoadStatementVouchers();
    void OpenByIncomingLeg(int IdSpatiu, int IdDocumentFinanciar);
    // Confirms the bank side of each voucher at the statement's date, one
    // save each; returns how many were saved.
    int ConfirmVouchers(const QList<int>& masterIds);

    Q_INVOKABLE void BOManager_M_OnPutMasterIdDepunere();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdDepunere();
    Q_INVOKABLE void BOManager_MD_OnGoToDetailDepunere();
    Q_INVOKABLE void BOManager_MD_OnAddMasterDepunere();
    Q_INVOKABLE void BOManager__AfterUpdatesDepunere();
    Q_INVOKABLE void DepunereValDocumentChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DepunereIdValutaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DepunereCursChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DepunereDetailDataChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DepunereDetailContChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DepunereDetailIsConfirmatChange(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    void CheckBeforeSave() override;
    void confirmBankSide(ds::DataSet* leg);
};

} // namespace pv
