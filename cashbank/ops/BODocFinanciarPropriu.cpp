/*
 * Fills in, checks and stores the money documents the firm makes on its own bank accounts and cash
 * desks, withdrawals and employees' payments and collections among them. A new row gets its
 * defaults by kind, then the values of the current NewDocumentContext, if there is one. While the
 * user edits, the field handlers keep account, desk, settlement and currency consistent with one
 * another, often by setting another field whose own handler then has to end the chain.
 * ValidateHeader makes the final checks on the master row, and WriteOwnRowsInTran then replaces
 * the bank, cash and settlement link rows from it. Which branch applies depends on the row's
 * IdTipDocument and on members such as OperationCode, SettlementTip and EmployeePayment, two of
 * which are already needed when the module is created or a row is added.
 */
#include "cashbank/ops/BODocFinanciarPropriu.h"

#include "cashbank/CashBankRows.h"
#include "framework/data/BOMaster.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "payments/documents/NewDocumentContext.h"
#include "platform/db/Connection.h"

namespace pv {

using namespace pv::cashbank;

namespace ownops {

constexpr int OwnBankDocument = -10003;
constexpr int WithdrawalKind = -10006;
constexpr int WithdrawalToDesk = -400003;
// Written each time an employee's document gets an account, so it replaces a transaction type
// chosen earlier.
constexpr int DefaultBankTransaction = 1602;
constexpr int RestCollection = -110113;
constexpr int EmployeePaymentKind = -110104;

} // namespace ownops

TFBODocFinanciarPropriu::TFBODocFinanciarPropriu(QObject* owner) : TFBODocFinanciar(owner) {}

TQivClientDataSet* TFBODocFinanciarPropriu::qContPropriu() const
{
    return Component<TQivClientDataSet>(QStringLiteral("qContPropriu"));
}

TQivClientDataSet* TFBODocFinanciarPropriu::qCasaT() const { return Component<TQivClientDataSet>(QStringLiteral("qCasaT")); }

bool TFBODocFinanciarPropriu::IsWithdrawal() const
{
    return F(Master(), "IdTipDocument")->asInteger() == ownops::WithdrawalKind;
}

// The base step runs first; the waiting context is told of the document only when there is a real
// id, since 0 means no current document.
void TFBODocFinanciarPropriu::BOManager__AfterUpdatesPropriu()
{
    BOManager__AfterUpdates();
    if (CurrentIdDocument() != 0)
        payments::NewDocumentContext::DocumentSaved(CurrentIdDocument());
}

namespace {
// Must match the text of the list's SQL exactly and stand on one line of it. Reworded there, both
// replacements below find nothing and raise no error: the list is no longer narrowed and
// GetMasterSQL no longer picks one document.
const QString KindCondition = QStringLiteral("where D.IdTipDocument = :IdTipDocument");
}

// For the codes AD and DAD the list shows only documents of that operation. The condition is added
// to the SQL before the base creation runs and is kept in m_operationCondition, because
// GetMasterSQL has to find the same text again.
void TFBODocFinanciarPropriu::DataModuleCreate()
{
    if (OperationCode == QLatin1String("AD") || OperationCode == QLatin1String("DAD")) {
        // The code is the kind resource's own text, never the user's.
        m_operationCondition = QStringLiteral(
                                   " and S.IdTipOperatie in (select O.IdElemDic from _ElemDictionar O where O.Cod = '%1' and "
                                   "O.IdDic in (select IdDic from _Dictionar where Nume = 'TipOperatiePlataSpreDecontare'))")
                                   .arg(OperationCode);
        QStringList lines = qMaster()->SQL();
        for (QString& line : lines)
            line.replace(KindCondition, KindCondition + m_operationCondition);
        qMaster()->SetSQL(lines);
    }
    TFBODocFinanciar::DataModuleCreate();
}

QString TFBODocFinanciarPropriu::GetMasterSQL()
{
    // One document by its id, whichever of the kind's operations it has
    // (a document opened from a settlement or the document map).
    QString text = masterlist::ListSQL(qMaster()).join(QLatin1Char('\n'));
    // With no operation code to narrow by, m_operationCondition is empty and only the kind
    // condition is replaced. The two %d stay in the text for the caller to fill, location first,
    // then document.
    text.replace(KindCondition + m_operationCondition, QStringLiteral("where D.IdSpatiu = %d and D.IdDocumentFinanciar = %d"));
    return text;
}

void TFBODocFinanciarPropriu::BOManager__OnInitializeDictionaryPropriu()
{
    // Opening a list that is already open would keep its old rows, so each is closed first to be
    // read again.
    for (TQivClientDataSet* list : {qContPropriu(), qCasaT(), Component<TQivClientDataSet>(QStringLiteral("qAvans")),
                                     Component<TQivClientDataSet>(QStringLiteral("qSalariat")),
                                     Component<TQivClientDataSet>(QStringLiteral("qTipPlata")),
                                     Component<TQivClientDataSet>(QStringLiteral("qTipRetragere"))}) {
        list->close();
        list->open();
    }
}

// Defaults go from the shared to the particular: base id, direction and rate 1 for each kind, then
// either the employee branch, which returns early, or the bank branch. A default for all kinds
// belongs above the first branch.
void TFBODocFinanciarPropriu::BOManager_M_OnPutMasterIdPropriu()
{
    TFBODocFinanciar::BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    F(m, "Sens")->setValue(NewSens);
    F(m, "Curs")->setAsMoney(Money::fromInt(1));
    if (IsEmployeeDocument() && !EmployeePayment) {
        // The kind's operation type, by its code.
        const QVariant type = RequireProgramConnection().scalar(
            QStringLiteral("select min(IdElemDic) from _ElemDictionar where Cod = :c and IdDic in (select IdDic from "
                           "_Dictionar where Nume in ('TipOperatiePlataSpreDecontare', 'TipOperatieIncasareSpreDecontare'))"),
            db::params({{QStringLiteral("c"), OperationCode}}));
        if (type.isNull())
            RaiseError(NewSens == QLatin1String("I")
                           ? QStringLiteral("Nu exista dictionarul de dispozitie de incasare!")
                           : (IsDifferencePayment()
                                  ? QStringLiteral("Nu exista dictionarul de Tip Operatie Diferenta avans spre decontare!")
                                  : QStringLiteral("Nu exista dictionarul de Dispozitie de plata!")));
        F(m, "IdTipOperatie")->setValue(type);
    }
    if (IsEmployeeDocument()) {
        F(m, "IsNotInDecont")->setValue(0);
        // The lei default comes before the desk is chosen, because the desk's change handler puts
        // the desk's own currency over it.
        if (FBODictionary())
            F(m, "IdValuta")->setValue(FBODictionary()->GetRonCurrencyId());
        if (F(m, "IdTipDocument")->asInteger() == ownops::RestCollection)
            F(m, "IdTipDocEx")->setValue(-400001);
        // The difference is paid in lei, never from a desk.
        if (IsDifferencePayment())
            return;
        // The desk: the only one, else the first of the working location.
        TQivClientDataSet* desks = qCasaT();
        if (!desks->isActive())
            desks->open();
        // With one desk in the list it is taken wherever it is; with three, the first whose
        // IdLocatie is the current location. If none matches, IdCasa stays empty and
        // ValidateHeader asks for a desk or an account.
        if (desks->recordCount() == 1) {
            desks->first();
            F(m, "IdCasa")->setValue(F(desks, "IdCasa")->value());
        } else if (FBODictionary() && desks->locate(QStringLiteral("IdLocatie"), FBODictionary()->GetCurrentLocation())) {
            F(m, "IdCasa")->setValue(F(desks, "IdCasa")->value());
        }
        return;
    }
    F(m, "IdTipDocBanca")->setValue(ownops::OwnBankDocument);
    if (IsWithdrawal()) {
        F(m, "IsNotInDecont")->setValue(0);
        // Setting this also fills IdTipOperatie, through MasterIdTipDocExChange.
        F(m, "IdTipDocEx")->setValue(ownops::WithdrawalToDesk);
    }
}

// Carries over what the opener of the new document already knew. A zero account or person means
// not given and leaves the field alone. The person is used only for withdrawals and employee
// documents.
void TFBODocFinanciarPropriu::BOManager_MD_OnAddMasterPropriu()
{
    TFBOMasterDetail::BOManager_MD_OnAddMaster();
    const payments::NewDocumentContext* ctx = payments::NewDocumentContext::Current();
    if (!ctx || !hasRow(Master()))
        return;
    ds::DataSet* m = Master();
    if (ctx->values.bankAccount != 0)
        F(m, "IdContBancaProprie")->setValue(ctx->values.bankAccount);
    // Dates ten years back or more are ignored: one 4000 days old leaves Data as it was. A future
    // date gives a negative count and is accepted.
    if (ctx->values.date.isValid() && ctx->values.date.daysTo(GetServerDate()) < 3650)
        F(m, "Data")->setValue(QDateTime(ctx->values.date, QTime()));
    if ((IsWithdrawal() || IsEmployeeDocument()) && ctx->values.person != 0)
        F(m, "IdPersoana")->setValue(ctx->values.person);
}

// An unconfirmed document passes without a check, so it can be saved while still incomplete in
// this respect.
void TFBODocFinanciarPropriu::CheckAllocation()
{
    if (F(Master(), "IsConfirmat")->asInteger() == 1)
        CheckConfirmation();
}

// For these kinds allocation is not a separate step: IsAlocat takes the value of IsConfirmat both
// when it is set and when it is taken back. Other kinds keep their own IsAlocat.
void TFBODocFinanciarPropriu::MasterIsConfirmatChange(ds::Field* Sender)
{
    const int kind = F(Master(), "IdTipDocument")->asInteger();
    if (kind == ownops::RestCollection || kind == ownops::EmployeePaymentKind || IsDifferencePayment())
        F(Master(), "IsAlocat")->setValue(Sender->value());
}

// The other half of the pair is in MasterIdContBancaProprieChange. Each handler clears the other
// field only if it still holds a value; without that test the two would call each other without
// end.
void TFBODocFinanciarPropriu::MasterIdTipDocBancaChange(ds::Field* Sender)
{
    // A difference payment's account and bank transaction go together.
    if (IsDifferencePayment() && Sender->isNull() && !F(Master(), "IdContBancaProprie")->isNull())
        F(Master(), "IdContBancaProprie")->clear();
}

// The comparison is with the old value, so putting back the employee the row had before is
// accepted. To change to another one, the settlement has to be cleared first.
void TFBODocFinanciarPropriu::MasterIdPersoanaValidate(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    if (IsEmployeeDocument() && !F(m, "IdDecont")->isNull()
        && Sender->value().toLongLong() != F(m, "IdPersoana")->oldValue().toLongLong())
        RaiseError(QStringLiteral("Nu puteti modifica salariatul daca documentul este atasat la un avans!"));
}

// The employee must be chosen before the settlement, since the settlement is checked against him.
// It is looked up in the document's own IdSpatiu, so one from another location is refused like one
// of another employee.
void TFBODocFinanciarPropriu::MasterIdDecontValidate(ds::Field* Sender)
{
    if (!IsEmployeeDocument() || Sender->isNull())
        return;
    ds::DataSet* m = Master();
    if (F(m, "IdPersoana")->isNull())
        RaiseError(QStringLiteral("Alegeti salariatul"));
    const db::ResultSet s = RequireProgramConnection().select(
        QStringLiteral("select IdPersoana, ValoareTotala from _DocumentFinanciarMaster where IdSpatiu = :s "
                       "and IdDocumentFinanciarMaster = :m"),
        db::params({{QStringLiteral("s"), F(m, "IdSpatiu")->value()}, {QStringLiteral("m"), Sender->value()}}));
    // The empty test must come first, because rows[0] exists only when the settlement was found.
    if (s.isEmpty() || s.rows[0][0].toLongLong() != F(m, "IdPersoana")->value().toLongLong())
        RaiseError(QStringLiteral("Decontul nu este al salariatului!"));
    // An advance or difference payment pays what the settlement has left.
    const Money left = moneyOf(s.rows[0][1]);
    // ValoareTotala is signed but a document's value must be positive: a difference of -120
    // proposes 120. A difference of 0 leaves the value already entered, as does a SettlementTip
    // other than A.
    if (SettlementTip == QLatin1String("A") && left != Money())
        F(m, "ValDocument")->setAsMoney(left < Money() ? -left : left);
}

// Choosing an account drops the desk, sets the bank transaction type and takes over the account's
// currency. Clearing it leaves the currency as it was, and for a difference payment clears the
// transaction type too.
void TFBODocFinanciarPropriu::MasterIdContBancaProprieChange(ds::Field* Sender)
{
    // An employee's document is paid from a desk or from an account.
    if (IsEmployeeDocument() && !Sender->isNull()) {
        if (!F(Master(), "IdCasa")->isNull())
            F(Master(), "IdCasa")->clear();
        F(Master(), "IdTipDocBanca")->setValue(ownops::DefaultBankTransaction);
    }
    if (IsDifferencePayment() && Sender->isNull() && !F(Master(), "IdTipDocBanca")->isNull()) {
        F(Master(), "IdTipDocBanca")->clear();
        return;
    }
    TQivClientDataSet* accounts = qContPropriu();
    if (!accounts->isActive())
        accounts->open();
    // An account that is not in the list changes nothing, so the currency stays as it was.
    if (!Sender->isNull() && accounts->locate(QStringLiteral("IdContBanca"), Sender->value()))
        F(Master(), "IdValuta")->setValue(F(accounts, "IdValuta")->value());
}

// For an employee's document the desk replaces the account and its transaction type, and brings
// its own currency. Clearing the desk changes nothing, which is what lets the account handler
// clear it without being called back into a loop.
void TFBODocFinanciarPropriu::MasterIdCasaChange(ds::Field* Sender)
{
    if (IsEmployeeDocument() && !Sender->isNull()) {
        ds::DataSet* m = Master();
        if (!F(m, "IdContBancaProprie")->isNull()) {
            F(m, "IdContBancaProprie")->clear();
            F(m, "IdTipDocBanca")->clear();
        }
        TQivClientDataSet* desks = qCasaT();
        if (!desks->isActive())
            desks->open();
        if (desks->locate(QStringLiteral("IdCasa"), Sender->value()))
            F(m, "IdValuta")->setValue(F(desks, "IdValuta")->value());
        return;
    }
    // A withdrawal goes into a cash desk or to a settlement, not both.
    if (!Sender->isNull() && !F(Master(), "IdDecont")->isNull())
        F(Master(), "IdDecont")->clear();
}

// Counterpart of the last step of MasterIdCasaChange: for a withdrawal, whichever of desk and
// settlement is chosen last stays. The field is looked for first, so a master without an IdCasa
// column is accepted.
void TFBODocFinanciarPropriu::MasterIdDecontChange(ds::Field* Sender)
{
    if (!Sender->isNull() && Master()->findField(QStringLiteral("IdCasa")) && !F(Master(), "IdCasa")->isNull())
        F(Master(), "IdCasa")->clear();
}

void TFBODocFinanciarPropriu::MasterIdTipDocExChange(ds::Field* Sender)
{
    // A withdrawal's type is its employee operation; the other kinds keep
    // their own operation.
    if (IsWithdrawal())
        F(Master(), "IdTipOperatie")->setValue(Sender->value());
}

// Stops at the first failed check. Employee documents have their own list and return before the
// base checks, so a rule added to the base ValidateHeader does not reach them.
void TFBODocFinanciarPropriu::ValidateHeader()
{
    ds::DataSet* m = Master();
    if (IsEmployeeDocument()) {
        if (F(m, "IdTipOperatie")->isNull())
            RaiseError(QStringLiteral("Introduceti tipul operatiei!"));
        if (F(m, "IdPersoana")->isNull())
            RaiseError(QStringLiteral("Introduceti persoana!"));
        if (F(m, "IdValuta")->isNull())
            RaiseError(QStringLiteral("Introduceti valuta!"));
        if (F(m, "Curs")->isNull() || F(m, "Curs")->asMoney() <= Money())
            RaiseError(QStringLiteral("Introduceti un curs pozitiv!"));
        if (F(m, "ValDocument")->isNull() || F(m, "ValDocument")->asMoney() <= Money())
            RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
        if (F(m, "Data")->isNull())
            RaiseError(QStringLiteral("Introduceti data documentului!"));
        // The number may be in the row or still only in the document object; it is missing only
        // when both are empty.
        if (F(m, "Numar")->isNull() && BODocument()->DocumentNumber().trimmed().isEmpty())
            RaiseError(QStringLiteral("Introduceti numarul documentului!"));
        // Comparing the two null tests demands both or neither: an account without a type fails,
        // and so does a type without an account.
        if (F(m, "IdTipDocBanca")->isNull() != F(m, "IdContBancaProprie")->isNull())
            RaiseError(QStringLiteral("Introduceti si contul si tipul de tranzactie bancara sau stergeti-le pe amandoua "
                                      "pentru plata cash!"));
        // After the check above, no account means a cash payment, so a desk is needed. Only a
        // difference payment may have neither.
        if (F(m, "IdContBancaProprie")->isNull() && F(m, "IdCasa")->isNull() && !IsDifferencePayment())
            RaiseError(EmployeePayment ? QStringLiteral("Introduceti casa sau contul din care se face plata!")
                                       : QStringLiteral("Introduceti ori contul ori casa din care se face plata!"));
        return;
    }
    TFBODocFinanciar::ValidateHeader();
    if (F(m, "IdValuta")->isNull())
        RaiseError(QStringLiteral("Introduceti valuta!"));
    if (F(m, "IdContBancaProprie")->isNull())
        RaiseError(QStringLiteral("Introduceti contul societatii!"));
    if (F(m, "ValDocument")->isNull() || F(m, "ValDocument")->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
    if (F(m, "Curs")->isNull() || F(m, "Curs")->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti un curs positiv!"));
    if (!IsWithdrawal())
        return;
    const payments::NewDocumentContext* ctx = payments::NewDocumentContext::Current();
    // A context that names a person stands for a withdrawal started for that employee, so the
    // question about the missing desk and settlement is not asked.
    const bool fromSettlement = ctx && ctx->values.person != 0;
    // Without a desk there are no currencies to compare, so the checks end here. Any answer but
    // Yes gives up the save through Abort, with no further message.
    if (F(m, "IdCasa")->isNull()) {
        if (!fromSettlement && F(m, "IdDecont")->isNull()
            && ShowMessage(QStringLiteral("Nu ati ales nici o casa nici un decont!\r\nDoriti sa salvati documentul?"),
                           MessageKind::Confirmation, MessageButtons::YesNo)
                   != MessageButton::Yes)
            Abort();
        return;
    }
    // Account, desk and document must share one currency, as the document has a single value for
    // both sides. An account in euro with a desk in lei fails the first comparison; both in euro
    // with the document in lei fails the second.
    TQivClientDataSet* desks = qCasaT();
    TQivClientDataSet* accounts = qContPropriu();
    if (!desks->isActive())
        desks->open();
    if (!accounts->isActive())
        accounts->open();
    if (!desks->locate(QStringLiteral("IdCasa"), F(m, "IdCasa")->value()))
        RaiseError(QStringLiteral("Nu s-a gasit casa!"));
    if (!accounts->locate(QStringLiteral("IdContBanca"), F(m, "IdContBancaProprie")->value()))
        RaiseError(QStringLiteral("Nu s-a gasit contul propriu!"));
    if (F(accounts, "IdValuta")->value() != F(desks, "IdValuta")->value())
        RaiseError(QStringLiteral("Valutele difera!!"));
    if (F(m, "IdValuta")->value() != F(desks, "IdValuta")->value())
        RaiseError(QStringLiteral("Valutele difera!"));
}

// For kind 4400 the direction must be filled in before the save goes on; a Sens of blanks only
// counts as empty.
void TFBODocFinanciarPropriu::BOManager__BeforeUpdatesPropriu()
{
    ds::DataSet* m = Master();
    if (hasRow(m) && F(m, "IdTipDocument")->asInteger() == 4400 && F(m, "Sens")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti tipul dobanzii!"));
    TFBODocLife::BOManager__BeforeUpdates();
}

// Rows are deleted and written again instead of updated, so a document moved from an account to a
// desk keeps no bank row behind. No transaction is opened here: the method relies on the caller's,
// without which a failed insert would leave the document without the rows just deleted.
void TFBODocFinanciarPropriu::WriteOwnRowsInTran()
{
    TFBODocFinanciar::WriteOwnRowsInTran();
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    db::Connection& con = RequireProgramConnection();
    db::Params key;
    key.set(QStringLiteral("s"), F(m, "IdSpatiu")->value());
    key.set(QStringLiteral("d"), F(m, "IdDocumentFinanciar")->value());
    // The bank and cash rows, each only when chosen.
    con.execute(QStringLiteral("delete from _DocumentBanca where IdSpatiu = :s and IdDocumentFinanciar = :d"), key);
    con.execute(QStringLiteral("delete from _DocumentCasa where IdSpatiu = :s and IdDocumentFinanciar = :d"), key);
    if (!F(m, "IdContBancaProprie")->isNull()) {
        // A copy is extended, so that key still holds just the two ids for the statements that
        // follow.
        db::Params bank = key;
        bank.set(QStringLiteral("c"), F(m, "IdContBanca")->value());
        bank.set(QStringLiteral("p"), F(m, "IdContBancaProprie")->value());
        bank.set(QStringLiteral("t"), F(m, "IdTipDocBanca")->value());
        con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdContBanca, IdContBancaProprie, "
                                   "IdTipDocBanca) values (:s, :d, :c, :p, :t)"),
                    bank);
    }
    if (!F(m, "IdCasa")->isNull()) {
        db::Params cash = key;
        cash.set(QStringLiteral("c"), F(m, "IdCasa")->value());
        con.execute(QStringLiteral("insert into _DocumentCasa (IdSpatiu, IdDocumentFinanciar, IdCasa) values (:s, :d, :c)"),
                    cash);
    }
    // Both kinds of link go, whatever SettlementTip is now, so the document ends up on one
    // settlement at most; links with another Tip are kept. This comes before the test on IdDecont
    // so that clearing the settlement really detaches the document.
    con.execute(QStringLiteral("delete from _DocumentFinanciarMasterXDoc where IdSpatiu = :s and IdDocumentFinanciar = :d "
                               "and Tip in ('A', 'D')"),
                key);
    if (F(m, "IdDecont")->isNull())
        return;
    // key can be extended directly here, as no later statement needs it with the two ids alone.
    key.set(QStringLiteral("m"), F(m, "IdDecont")->value());
    key.set(QStringLiteral("t"), SettlementTip);
    con.execute(QStringLiteral("insert into _DocumentFinanciarMasterXDoc (IdSpatiu, IdDocumentFinanciarMaster, "
                               "IdDocumentFinanciar, Tip) values (:s, :m, :d, :t)"),
                key);
}

} // namespace pv

#include "moc_BODocFinanciarPropriu.cpp"
