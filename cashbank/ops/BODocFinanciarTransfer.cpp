/*
 * Keeps a transfer between two of the firm's own accounts or cash desks as one master row, the
 * outgoing leg, and one detail row, the incoming leg. Choosing an account or desk sets a leg's
 * currency, the currency and date set its rate, and the rates and values then carry the amount to
 * the other leg, with SyncingLegValues stopping the echo. The save checks both legs and copies the
 * status flags between them before anything is stored. The cash deposit voucher builds on the same
 * two legs but has its own rules for currency, confirmation and opening, and can be driven from a
 * bank statement.
 */
#include "cashbank/ops/BODocFinanciarTransfer.h"

#include "cashbank/CashBankRows.h"
#include "framework/data/BOMaster.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilCounters.h"
#include "payments/documents/NewDocumentContext.h"
#include "platform/db/Connection.h"

namespace pv {

using namespace pv::cashbank;

namespace transferrules {

// Document types written to IdTipDocument: the outgoing one on the master row, the incoming one on
// the detail row.
constexpr int OutgoingLegType = -120013;
constexpr int IncomingLegType = -120014;
constexpr int TransferBankType = -120017;
constexpr int VoucherMaster = -220001;
// The SQL text in LoadStatementVouchers repeats this number as a literal, so the two must change
// together.
constexpr int VoucherCashLeg = -10005;
constexpr int VoucherBankLeg = -220000;

// Null and zero count alike, which makes this the guard before dividing by a rate.
bool emptyOrZero(ds::Field* f) { return f->isNull() || f->asMoney() == Money(); }

// A row already being inserted or edited is left in that state, so the call can be repeated before
// each write.
void editRow(ds::DataSet* d)
{
    if (d->state() == ds::DataSetState::Browse)
        d->edit();
}

// Does nothing on a closed dataset or on one with no pending change.
void postRow(ds::DataSet* d)
{
    if (d->isActive() && d->state() != ds::DataSetState::Browse)
        d->post();
}

// Sets a flag for a scope and puts it back.
struct TransferFlag {
    // Held by reference, so the flag must outlive the scope. The destructor restores the earlier
    // value instead of false, so an inner scope does not switch off the flag of an outer one, and
    // it also runs when an exception leaves the scope.
    bool& flag;
    bool before;
    explicit TransferFlag(bool& f) : flag(f), before(f) { flag = true; }
    ~TransferFlag() { flag = before; }
};

// The rights that show cancelled documents in the lists: the full right
// on the screen's command (once given to the first user only).
constexpr int FullRight = 2;

} // namespace transferrules

using namespace transferrules;

TQivClientDataSet* TFBODocFinanciarTransfer::qCasaT() const { return Component<TQivClientDataSet>(QStringLiteral("qCasaT")); }

TQivClientDataSet* TFBODocFinanciarTransfer::qContPropriu() const
{
    return Component<TQivClientDataSet>(QStringLiteral("qContPropriu"));
}

// Reopens the desk and account lists, in which the currency lookups below search.
void TFBODocFinanciarTransfer::BOManager__OnInitializeDictionary()
{
    for (TQivClientDataSet* list : {qCasaT(), qContPropriu()}) {
        list->close();
        list->open();
    }
}

// A leg with no currency, null or 0, counts as lei. Without a dictionary any other id counts as
// foreign.
bool TFBODocFinanciarTransfer::isLei(const QVariant& idValuta)
{
    if (idValuta.isNull() || idValuta.toInt() == 0)
        return true;
    return FBODictionary() && idValuta.toInt() == FBODictionary()->GetRonCurrencyId();
}

// Returns null for an empty or unknown account, which the callers take as "leave the currency
// alone". A successful search moves the current row of the qContPropriu list.
QVariant TFBODocFinanciarTransfer::currencyOfAccount(const QVariant& idCont)
{
    TQivClientDataSet* list = qContPropriu();
    if (!list->isActive())
        list->open();
    if (idCont.isNull() || !list->locate(QStringLiteral("IdContBanca"), idCont))
        return QVariant();
    return F(list, "IdValuta")->value();
}

// Same contract as currencyOfAccount, searching the desk list by IdCasa.
QVariant TFBODocFinanciarTransfer::currencyOfDesk(const QVariant& idCasa)
{
    TQivClientDataSet* list = qCasaT();
    if (!list->isActive())
        list->open();
    if (idCasa.isNull() || !list->locate(QStringLiteral("IdCasa"), idCasa))
        return QVariant();
    return F(list, "IdValuta")->value();
}

// Returns the single incoming row, ready to be written. It is appended when the detail is empty
// and reused after that, so handlers may call this in any order without making a second leg.
ds::DataSet* TFBODocFinanciarTransfer::IncomingLeg()
{
    ds::DataSet* d = Detail();
    if (!d->isActive())
        SyncMasterDetail();
    if (d->isEmpty())
        d->append();
    else
        editRow(d);
    return d;
}

// Fills the keys and defaults of a new outgoing leg. The voucher calls this first and then
// overwrites some of the values, such as the document type.
void TFBODocFinanciarTransfer::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    const int host = FBODictionary() ? FBODictionary()->GetHostLocation() : 1;
    F(m, "IdSpatiu")->setValue(host);
    // Two separate counters: the master id is shared by both legs, while IdDocumentFinanciar is
    // the leg's own key.
    F(m, "IdDocumentFinanciarMaster")->setValue(GetNextId(QStringLiteral("DocumentFinanciarMaster")));
    F(m, "IdDocumentFinanciar")->setValue(GetNextId(QStringLiteral("DocumentFinanciar")));
    F(m, "IdTipDocument")->setValue(OutgoingLegType);
    for (const char* flag : {"IsAnulat", "IsConfirmat", "IsFinalizat", "IsAlocat", "IsStornat", "SeContabilizeaza"})
        F(m, flag)->setValue(0);
    const QDateTime now = GetServerDateTime();
    F(m, "MomentOperare")->setValue(now);
    F(m, "DataIntroducere")->setValue(now);
    F(m, "IdOperator")->setValue(DictionaryUserId());
    F(m, "Sens")->setValue(QStringLiteral("O"));
    if (Kind() == LegKind::Bank)
        F(m, "IdTipDocBanca")->setValue(TransferBankType);
    // Comes last, when the master's keys are set, so that the detail is brought in line with the
    // new document.
    SyncMasterDetail();
}

// Ties the incoming leg to the transfer through the master's IdDocumentFinanciarMaster and gives
// it its own IdDocumentFinanciar.
void TFBODocFinanciarTransfer::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    F(d, "IdSpatiu")->setValue(FBODictionary() ? FBODictionary()->GetHostLocation() : 1);
    F(d, "IdDocumentFinanciarMaster")->setValue(F(m, "IdDocumentFinanciarMaster")->value());
    F(d, "IdDocumentFinanciar")->setValue(GetNextId(QStringLiteral("DocumentFinanciar")));
    F(d, "IdTipDocument")->setValue(IncomingLegType);
    for (const char* flag : {"IsAnulat", "IsConfirmat", "IsAlocat", "IsStornat", "SeContabilizeaza"})
        F(d, flag)->setValue(0);
    F(d, "MomentOperare")->setValue(GetServerDateTime());
    F(d, "IdOperator")->setValue(DictionaryUserId());
    F(d, "Sens")->setValue(QStringLiteral("I"));
    // The test is "not cash" here but "bank" on the outgoing leg, so a kind that is neither gets
    // the bank type on its incoming side alone.
    if (Kind() != LegKind::Cash)
        F(d, "IdTipDocBanca")->setValue(TransferBankType);
}

// Sets the leg's rate from its own date and currency, so the two legs may carry rates of different
// days. Without a date the rate stays as it is; lei gets 1.
void TFBODocFinanciarTransfer::readRate(ds::DataSet* leg)
{
    if (!FBODictionary() || F(leg, "Data")->isNull())
        return;
    const QVariant currency = F(leg, "IdValuta")->value();
    editRow(leg);
    if (isLei(currency)) {
        F(leg, "Curs")->setAsMoney(Money::fromInt(1));
        return;
    }
    // A day without a rate leaves the leg without one (never the rate of
    // the currency before): the user types it, and the save asks for it.
    double rate = 0;
    try {
        rate = FBODictionary()->GetExchangeRate(currency.toInt(), F(leg, "Data")->asDateTime(), false);
    } catch (const EQivException& e) {
        // The failed lookup is only shown: rate stays 0, so the code below clears Curs and the
        // user can go on.
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Warning);
    }
    if (rate > 0)
        F(leg, "Curs")->setAsMoney(Money::fromDouble(rate));
    else
        F(leg, "Curs")->clear();
}

// Carries the amount from one leg to the other when both are in lei; with a foreign currency on
// either leg it does nothing. The value is converted through the rates, a missing source rate
// counting as 1: 500 at rate 1 gives 500 * 1 / 1 = 500.
void TFBODocFinanciarTransfer::mirrorValue(ds::DataSet* from, ds::DataSet* to)
{
    // Writing the other leg's value runs its change handler, which would mirror the amount
    // straight back; the flag ends that loop.
    if (SyncingLegValues)
        return;
    if (!isLei(F(Master(), "IdValuta")->value()) || (hasRow(Detail()) && !isLei(F(Detail(), "IdValuta")->value())))
        return;
    // The incoming row has to exist before its rate is read on the next line.
    if (to == Detail() && Detail()->isEmpty())
        IncomingLeg();
    // A target without a rate gets no value, since the formula divides by it.
    if (emptyOrZero(F(to, "Curs")) || F(from, "ValDocument")->isNull())
        return;
    const Money value = F(from, "ValDocument")->asMoney() * moneyOf(F(from, "Curs")->isNull() ? QVariant(1) : F(from, "Curs")->value())
                        / F(to, "Curs")->asMoney();
    // A zero result is not written, as ValDocumentValidate would refuse it.
    if (value == Money())
        return;
    TransferFlag syncing(SyncingLegValues);
    editRow(to);
    F(to, "ValDocument")->setAsMoney(value);
}

// Both legs carry the same number. A cleared number is passed on as null, not as an empty text.
void TFBODocFinanciarTransfer::MasterNumarChange(ds::Field* Sender)
{
    ds::DataSet* d = IncomingLeg();
    F(d, "Numar")->setValue(Sender->isNull() ? QVariant() : QVariant(Sender->asString()));
}

// The accounting date follows the document date, and the outgoing rate is read again for the new
// day.
void TFBODocFinanciarTransfer::MasterDataChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    F(m, "DataContabila")->setValue(Sender->value());
    ds::DataSet* d = IncomingLeg();
    // Only an empty incoming date is filled, so money that arrives on a later day keeps the date
    // typed for it.
    if (F(d, "Data")->isNull())
        F(d, "Data")->setValue(Sender->value());
    readRate(m);
}

// Refuses a date that CheckPeriodOpen does not accept. An empty date passes here and is asked for
// by the save.
void TFBODocFinanciarTransfer::MasterDataValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && FBODictionary())
        FBODictionary()->CheckPeriodOpen(Sender->asDateTime());
}

void TFBODocFinanciarTransfer::MasterIdValutaChange(ds::Field*) { readRate(Master()); }

void TFBODocFinanciarTransfer::MasterCursChange(ds::Field* Sender)
{
    // Lei has a fixed rate of 1: a typed 4.5 is put back to 1. The early return leaves the
    // mirroring to the handler run which that correction sets off.
    if (isLei(F(Master(), "IdValuta")->value()) && !Sender->isNull() && Sender->asMoney() != Money::fromInt(1)) {
        Sender->setAsMoney(Money::fromInt(1));
        return;
    }
    mirrorValue(Master(), Detail());
}

// Zero and negative rates are refused at once; an empty one passes, because readRate clears the
// field on a day without a rate.
void TFBODocFinanciarTransfer::CursValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
}

void TFBODocFinanciarTransfer::MasterValDocumentChange(ds::Field*) { mirrorValue(Master(), Detail()); }

// Only zero is refused, so a negative amount passes. An empty value is left to the save.
void TFBODocFinanciarTransfer::ValDocumentValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() == Money())
        RaiseError(QStringLiteral("Introduceti o valoare diferita de 0!"));
}

// The incoming leg has its own date, and so its own accounting date and rate.
void TFBODocFinanciarTransfer::DetailDataChange(ds::Field* Sender)
{
    ds::DataSet* d = Detail();
    F(d, "DataContabila")->setValue(Sender->value());
    readRate(d);
}

void TFBODocFinanciarTransfer::DetailIdValutaChange(ds::Field*) { readRate(Detail()); }

void TFBODocFinanciarTransfer::DetailCursChange(ds::Field* Sender)
{
    ds::DataSet* d = Detail();
    if (isLei(F(d, "IdValuta")->value()) && !Sender->isNull() && Sender->asMoney() != Money::fromInt(1)) {
        Sender->setAsMoney(Money::fromInt(1));
        return;
    }
    mirrorValue(d, Master());
    // A bank transfer changes currency at the incoming rate: the money that
    // left the account, valued in lei, arrives at that rate. An incoming
    // rate not typed yet gives no value (the save asks for the rates).
    if (Kind() != LegKind::Bank || emptyOrZero(Sender) || SyncingLegValues)
        return;
    ds::DataSet* m = Master();
    if (F(m, "ValDocument")->isNull())
        return;
    // Worked case: 100 out at rate 5 is 500 lei; at an incoming rate of 4 the leg receives 500 / 4
    // = 125.
    const Money out = F(m, "ValDocument")->asMoney() * (F(m, "Curs")->isNull() ? Money::fromInt(1) : F(m, "Curs")->asMoney());
    // Keeps DetailValDocumentChange from sending the computed amount back to the outgoing leg.
    TransferFlag syncing(SyncingLegValues);
    editRow(d);
    F(d, "ValDocument")->setAsMoney(out / Sender->asMoney());
}

void TFBODocFinanciarTransfer::DetailValDocumentChange(ds::Field*) { mirrorValue(Detail(), Master()); }

// First link of the chain: the account gives the currency, the currency's change handler reads the
// rate, and the rate's handler works out the value.
void TFBODocFinanciarTransfer::MasterIdContBancaProprieChange(ds::Field* Sender)
{
    const QVariant currency = currencyOfAccount(Sender->value());
    if (!currency.isNull())
        F(Master(), "IdValuta")->setValue(currency);
}

void TFBODocFinanciarTransfer::DetailIdContBancaProprieChange(ds::Field* Sender)
{
    const QVariant currency = currencyOfAccount(Sender->value());
    if (!currency.isNull())
        F(Detail(), "IdValuta")->setValue(currency);
}

// The desk starts the same chain as the bank account, with the desk's currency.
void TFBODocFinanciarTransfer::MasterIdCasaChange(ds::Field* Sender)
{
    const QVariant currency = currencyOfDesk(Sender->value());
    if (!currency.isNull())
        F(Master(), "IdValuta")->setValue(currency);
}

void TFBODocFinanciarTransfer::DetailIdCasaChange(ds::Field* Sender)
{
    const QVariant currency = currencyOfDesk(Sender->value());
    if (!currency.isNull())
        F(Detail(), "IdValuta")->setValue(currency);
}

void TFBODocFinanciarTransfer::FlagGetText(ds::Field* Sender, QString& Text, bool) { Text = FlagToText(*Sender); }

void TFBODocFinanciarTransfer::FlagSetText(ds::Field* Sender, const QString& Text) { TextToFlag(*Sender, Text); }

// A finalised or cancelled transfer is locked. With no row loaded the answer is true.
bool TFBODocFinanciarTransfer::IsEditable()
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return true;
    return F(m, "IsFinalizat")->asInteger() != 1 && F(m, "IsAnulat")->asInteger() != 1;
}

// The inherited step runs first, and with no master row there is nothing to check.
void TFBODocFinanciarTransfer::BOManager__BeforeUpdatesTransfer()
{
    TFBOMasterDetail::BOManager__BeforeUpdates();
    if (!hasRow(Master()))
        return;
    CheckBeforeSave();
}

// Every check raises or aborts before the status fields are written, so a refused save leaves the
// flags as they were.
void TFBODocFinanciarTransfer::CheckBeforeSave()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (d->isActive())
        postRow(d);
    const bool incoming = hasRow(d);
    if (F(m, "ValDocument")->isNull() || !incoming || F(d, "ValDocument")->isNull())
        RaiseError(QStringLiteral("Introduceti valorile de transfer!"));
    // An empty rate on either leg (the incoming one too: the value rule
    // divides by it) is refused before anything is stored.
    if (emptyOrZero(F(m, "Curs")) || emptyOrZero(F(d, "Curs")))
        RaiseError(QStringLiteral("Introduceti cursurile valutelor!"));
    if (F(m, "Numar")->isNull() || F(m, "Numar")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul transferului!"));
    if (F(m, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data transferului!"));
    if (Kind() == LegKind::Bank) {
        if (F(m, "IdContBancaProprie")->isNull() || F(d, "IdContBancaProprie")->isNull())
            RaiseError(QStringLiteral("Introduceti bancile din care se fac transferurile"));
        // The same account on both sides is allowed once the user agrees to treat it as an
        // overnight deposit; any other answer aborts the save. Two equal cash desks are refused
        // outright below.
        if (F(m, "IdContBancaProprie")->value() == F(d, "IdContBancaProprie")->value()
            && ShowMessage(QStringLiteral("Transferul va fi considerat ca fiind o depozitare overnight! Doriti sa continuati?"),
                           MessageKind::Confirmation, MessageButtons::YesNo)
                   != MessageButton::Yes)
            Abort();
    } else if (Kind() == LegKind::Cash) {
        if (F(m, "IdCasa")->isNull() || F(d, "IdCasa")->isNull())
            RaiseError(QStringLiteral("Introduceti casele din care se fac transferurile"));
        if (F(m, "IdCasa")->value() == F(d, "IdCasa")->value())
            RaiseError(QStringLiteral("Introduceti case diferite"));
    }
    // A date with an empty time becomes midnight, so the confirmation holds just the day.
    const QDateTime today(GetServerDate(), QTime());
    editRow(m);
    // For a transfer, IsFinalizat is the leading flag: both legs become confirmed when it is 1 and
    // unconfirmed when it is 0. The incoming leg also takes over the cancelled flag.
    F(m, "IsConfirmat")->setValue(F(m, "IsFinalizat")->asInteger());
    F(m, "DataConfirmare")->setValue(today);
    editRow(d);
    F(d, "IsConfirmat")->setValue(F(m, "IsFinalizat")->asInteger());
    F(d, "IsAnulat")->setValue(F(m, "IsAnulat")->asInteger());
    F(d, "DataConfirmare")->setValue(today);
    postRow(m);
    postRow(d);
}

// Only a finalised transfer is handed to the accounting procedure. It is identified by the master
// id with type "DFM", the same pair ShowAccountingNote uses.
void TFBODocFinanciarTransfer::BOManager__AfterUpdatesTran()
{
    ds::DataSet* m = Master();
    if (!hasRow(m) || F(m, "IsFinalizat")->asInteger() != 1)
        return;
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), F(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdDocument"), F(m, "IdDocumentFinanciarMaster")->value());
    p.set(QStringLiteral("@Tip"), QStringLiteral("DFM"));
    RequireProgramConnection().callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
}

QString TFBODocFinanciarTransfer::GetMasterSQL()
{
    // The list's own text for one transfer (the cash kind's too: navigation
    // opens either by its id).
    return ListSelect() + QStringLiteral(" where M.IdSpatiu = %d and M.IdDocumentFinanciarMaster = %d");
}

// The note is shown for a confirmed document that is not cancelled; otherwise the call does
// nothing.
void TFBODocFinanciarTransfer::ShowAccountingNote()
{
    ds::DataSet* m = Master();
    if (!hasRow(m) || !FBODictionary())
        return;
    if (F(m, "IsConfirmat")->asInteger() == 1 && F(m, "IsAnulat")->asInteger() == 0)
        FBODictionary()->ShowDocumentAccountingNote(F(m, "IdSpatiu")->asInteger(),
                                                    F(m, "IdDocumentFinanciarMaster")->asInteger(), QStringLiteral("DFM"), 0);
}

// Shared path of Cancel and Unconfirm: ask, run the stored procedure for the whole transfer,
// reload. Any answer but Yes leaves the document untouched.
void TFBODocFinanciarTransfer::runMasterProcedure(const QString& procedure, const QString& question, bool withOperator)
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    if (ShowMessage(question, MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
        return;
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), F(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdDocumentFinanciarMaster"), F(m, "IdDocumentFinanciarMaster")->value());
    // Cancelling passes the operator's id; unconfirming does not.
    if (withOperator)
        p.set(QStringLiteral("@Idoperator"), DictionaryUserId());
    {
        // If the procedure throws, commit is not reached and the error passes on without a reload.
        DataModuleTransactionScope tran;
        RequireProgramConnection().callProcedure(procedure, p);
        tran.commit();
    }
    // Stands outside the block so that the rows are read after the transaction scope has ended.
    RefreshData();
}

void TFBODocFinanciarTransfer::Cancel()
{
    runMasterProcedure(QStringLiteral("_AnulareDocumentFinanciarMaster"),
                       QStringLiteral("Sigur doriti sa anulati documentul?"), true);
}

void TFBODocFinanciarTransfer::Unconfirm()
{
    runMasterProcedure(QStringLiteral("_DeconfirmareDocumentFinanciarMaster"),
                       QStringLiteral("Sigur doriti sa deconfirmati documentul?"), false);
}

void TFBODocFinanciarTransfer::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    // Keeps the list's text as loaded from the resource. It must be taken before a derived kind
    // changes the query, because ListSelect builds the single-document texts from it.
    ListSql = qMaster()->SQL().join(QLatin1Char('\n'));
}

// Cuts the list's text at its first "where", in any letter case, so callers can add their own
// condition; whatever followed, such as an ordering, goes too. The select part must not contain
// those letters earlier, in a subquery or a name, or the cut falls there. A text without "where"
// comes back whole.
QString TFBODocFinanciarTransfer::ListSelect() const
{
    QString sql = ListSql;
    const int cut = sql.indexOf(QStringLiteral("where"), 0, Qt::CaseInsensitive);
    if (cut >= 0)
        sql.truncate(cut);
    return sql;
}

void TFBODocFinanciarTransferBanca::DataModuleCreate()
{
    TFBODocFinanciarTransfer::DataModuleCreate();
    // Cancelled bank transfers are listed only in the dictionary's super
    // mode (the list's "0 = 1" alternative).
    if (FBODictionary() && FBODictionary()->SuperMode)
        qMaster()->SetSQL(ListSql.replace(QStringLiteral("0 = 1"), QStringLiteral("1 = 1")).split(QLatin1Char('\n')));
}

// --- the cash deposit voucher

void TFBODocFinanciarPropriuDepunere::DataModuleCreate()
{
    TFBODocFinanciarTransfer::DataModuleCreate();
    ConfirmingVouchers = false;
    // Cancelled vouchers are listed to those with the full right on the
    // vouchers' command (the list's "0 = 1" alternative).
    if (DictionaryUserActionRight(-9987) >= FullRight)
        qMaster()->SetSQL(QString(ListSql).replace(QStringLiteral("0 = 1"), QStringLiteral("1 = 1")).split(QLatin1Char('\n')));
    // Opened from another screen, the voucher takes the bank account and the date from that
    // screen's context.
    if (payments::NewDocumentContext* ctx = payments::NewDocumentContext::Current()) {
        StatementAccount = ctx->values.bankAccount;
        StatementDate = ctx->values.date;
    }
}

// The shared defaults come first, because they set IdTipDocument to the transfer's type, which the
// voucher then replaces with its own.
void TFBODocFinanciarPropriuDepunere::BOManager_M_OnPutMasterIdDepunere()
{
    TFBODocFinanciarTransfer::BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    F(m, "IsAnulat")->setValue(0);
    F(m, "Tip")->setValue(QStringLiteral("O"));
    F(m, "IdTipDocument")->setValue(VoucherCashLeg);
    F(m, "Descriere")->setValue(QStringLiteral("Foaie de varsamant"));
    // A voucher started from a statement gets no preset desk.
    if (StatementMode())
        return;
    // The desk: the only one, else the first of the working location.
    TQivClientDataSet* desks = qCasaT();
    if (!desks->isActive())
        desks->open();
    if (desks->recordCount() == 1) {
        desks->first();
        F(m, "IdCasa")->setValue(F(desks, "IdCasa")->value());
    } else if (FBODictionary()) {
        const int here = FBODictionary()->GetCurrentLocation();
        // With no desk at this location IdCasa stays empty, and CheckBeforeSave asks about it when
        // the voucher is confirmed.
        if (desks->locate(QStringLiteral("IdLocatie"), here))
            F(m, "IdCasa")->setValue(F(desks, "IdCasa")->value());
    }
}

// Same order as for the master: the shared defaults first, then the voucher's own types over them.
void TFBODocFinanciarPropriuDepunere::BOManager_MD_OnPutDetailIdDepunere()
{
    TFBODocFinanciarTransfer::BOManager_MD_OnPutDetailId();
    ds::DataSet* d = Detail();
    F(d, "Tip")->setValue(QStringLiteral("I"));
    F(d, "IdTipDocBanca")->setValue(TransferBankType);
    F(d, "IdTipDocument")->setValue(VoucherBankLeg);
}

// Writing these two fields also reaches the cash leg: the bank leg's change handlers copy them to
// IsConfirmatExtras and DataExtras. Nothing is posted here; that is left to the caller.
void TFBODocFinanciarPropriuDepunere::confirmBankSide(ds::DataSet* leg)
{
    editRow(leg);
    F(leg, "IsConfirmat")->setValue(1);
    F(leg, "Data")->setValue(QDateTime(StatementDate, QTime()));
}

void TFBODocFinanciarPropriuDepunere::BOManager_MD_OnGoToDetailDepunere()
{
    TFBOMasterDetail::BOManager_MD_OnGoToDetail();
    // Opened from the bank statement: the bank side is confirmed at the
    // statement's date by the next save.
    if (StatementMode() && StatementDate.isValid() && hasRow(Master()))
        confirmBankSide(IncomingLeg());
}

void TFBODocFinanciarPropriuDepunere::BOManager_MD_OnAddMasterDepunere()
{
    TFBOMasterDetail::BOManager_MD_OnAddMaster();
    if (!StatementMode())
        return;
    ds::DataSet* d = IncomingLeg();
    F(d, "IdContBanca")->setValue(StatementAccount);
    // A statement 3649 days old still gives its date, one of 3650 days or more does not. A
    // statement later than today gives a negative count and passes.
    if (StatementDate.isValid() && StatementDate.daysTo(GetServerDate()) < 3650)
        F(d, "Data")->setValue(QDateTime(StatementDate, QTime()));
    F(d, "IsConfirmat")->setValue(1);
}

// A voucher's legs share currency and rate, so the amount is copied as it stands, an empty one
// included, with no conversion.
void TFBODocFinanciarPropriuDepunere::DepunereValDocumentChange(ds::Field* Sender)
{
    IncomingLeg();
    F(Detail(), "ValDocument")->setValue(Sender->value());
}

// The cash leg leads: its rate is read for its own date, then its currency goes to the bank leg.
void TFBODocFinanciarPropriuDepunere::DepunereIdValutaChange(ds::Field* Sender)
{
    readRate(Master());
    IncomingLeg();
    F(Detail(), "IdValuta")->setValue(Sender->value());
}

// Lei is held at 1 as in MasterCursChange, but here the rate itself is copied to the bank leg
// instead of a converted value.
void TFBODocFinanciarPropriuDepunere::DepunereCursChange(ds::Field* Sender)
{
    if (isLei(F(Master(), "IdValuta")->value()) && !Sender->isNull() && Sender->asMoney() != Money::fromInt(1)) {
        Sender->setAsMoney(Money::fromInt(1));
        return;
    }
    IncomingLeg();
    F(Detail(), "Curs")->setValue(Sender->value());
}

// Besides the usual date work, the bank leg's date is kept on the master as DataExtras.
void TFBODocFinanciarPropriuDepunere::DepunereDetailDataChange(ds::Field* Sender)
{
    TFBODocFinanciarTransfer::DetailDataChange(Sender);
    editRow(Master());
    F(Master(), "DataExtras")->setValue(Sender->value());
}

// The bank account decides the currency of the whole voucher: it is set on the master, and
// DepunereIdValutaChange passes it back to the bank leg.
void TFBODocFinanciarPropriuDepunere::DepunereDetailContChange(ds::Field* Sender)
{
    const QVariant currency = currencyOfAccount(Sender->value());
    if (currency.isNull())
        return;
    editRow(Master());
    F(Master(), "IdValuta")->setValue(currency);
}

void TFBODocFinanciarPropriuDepunere::DepunereDetailIsConfirmatChange(ds::Field* Sender)
{
    editRow(Master());
    F(Master(), "IsConfirmatExtras")->setValue(Sender->value());
}

// A voucher is locked by IsConfirmat, where a transfer is locked by IsFinalizat.
bool TFBODocFinanciarPropriuDepunere::IsEditable()
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return true;
    return F(m, "IsConfirmat")->asInteger() != 1 && F(m, "IsAnulat")->asInteger() != 1;
}

// An unconfirmed voucher needs just a currency and may otherwise be saved incomplete; the
// remaining checks apply once IsConfirmat is 1.
void TFBODocFinanciarPropriuDepunere::CheckBeforeSave()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    postRow(m);
    postRow(d);
    if (F(m, "IdValuta")->isNull())
        RaiseError(QStringLiteral("Trebuie sa selectati valuta dorita!"));
    if (F(m, "IsConfirmat")->asInteger() != 1)
        return;
    if (!hasRow(d) || F(d, "IdContBancaProprie")->isNull())
        RaiseError(QStringLiteral("Introduceti contul!"));
    // A missing desk is a question, not an error: the voucher is saved without one if the user
    // agrees.
    if (F(m, "IdCasa")->isNull()
        && ShowMessage(QStringLiteral("Nu ati ales nici o casa nici un decont!\r\nDoriti sa salvati documentul?"),
                       MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        Abort();
    if (F(m, "ValDocument")->isNull())
        RaiseError(QStringLiteral("Introduceti valoarea!"));
    if (emptyOrZero(F(m, "Curs")) || emptyOrZero(F(d, "Curs")))
        RaiseError(QStringLiteral("Introduceti cursul depunerii!"));
    if (F(m, "Numar")->isNull() || F(m, "Numar")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul depunerii!"));
    if (F(m, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data depunerii!"));
    const QDateTime today(GetServerDate(), QTime());
    editRow(m);
    // The direction is the reverse of a transfer's: here confirming finalises. The bank leg's own
    // IsConfirmat is not touched, since it is set from the bank statement.
    F(m, "IsFinalizat")->setValue(1);
    F(m, "DataConfirmare")->setValue(today);
    editRow(d);
    F(d, "IsAnulat")->setValue(F(m, "IsAnulat")->asInteger());
    F(d, "DataConfirmare")->setValue(today);
    postRow(m);
    postRow(d);
}

void TFBODocFinanciarPropriuDepunere::BOManager__AfterUpdatesDepunere()
{
    if (hasRow(Master()) && F(Master(), "IsConfirmat")->asInteger() == 1)
        ShowAccountingNote();
}

// Silent while ConfirmVouchers runs; otherwise the save of each confirmed voucher in the batch
// would open its note.
void TFBODocFinanciarPropriuDepunere::ShowAccountingNote()
{
    ds::DataSet* m = Master();
    if (ConfirmingVouchers || !hasRow(m) || !FBODictionary())
        return;
    FBODictionary()->ShowDocumentAccountingNote(F(m, "IdSpatiu")->asInteger(), F(m, "IdDocumentFinanciarMaster")->asInteger(),
                                                QStringLiteral("DFM"), 1);
}

// Selects by the bank leg's IdDocumentFinanciar, not by the master id as a transfer does, so the
// two ids must not be swapped when opening a document.
QString TFBODocFinanciarPropriuDepunere::GetMasterSQL()
{
    return ListSelect() + QStringLiteral(" where DB.IdSpatiu = %d and DB.IdDocumentFinanciar = %d");
}

void TFBODocFinanciarPropriuDepunere::OpenByIncomingLeg(int IdSpatiu, int IdDocumentFinanciar)
{
    TFBOMasterDetail::OpenDocument(IdSpatiu, IdDocumentFinanciar);
}

void TFBODocFinanciarPropriuDepunere::LoadStatementVouchers()
{
    // The window is whole days: after the day a month before the
    // statement, up to the statement's day.
    const QDate to = StatementDate.isValid() ? StatementDate : GetServerDate();
    // A statement of 15 March takes vouchers from 16 February through 15 March: the upper bound is
    // the next day with a strict comparison, so any hour of the last day counts. A missing bank
    // confirmation is read as 0, that is, still to be confirmed.
    const QString sql =
        ListSelect()
        + QStringLiteral(" where 0 <> %d + 1 and 0 <> %d + 1 and DF.IdTipDocument = -10005 and DF.IsAnulat = 0 "
                         "and DF.Data >= '%1' and DF.Data < '%2' and DB.IdContBancaProprie = %3 "
                         "and coalesce(DI.IsConfirmat, 0) = 0")
              .arg(to.addMonths(-1).addDays(1).toString(QStringLiteral("yyyy-MM-dd")),
                   to.addDays(1).toString(QStringLiteral("yyyy-MM-dd")))
              .arg(StatementAccount);
    // The two zeros fill the %d places, making both conditions 0 <> 0 + 1, which holds for every
    // row, so they filter nothing.
    masterlist::OpenOne(this, Master(), qMaster(), sql, 0, 0);
    SyncMasterDetail();
}

// Confirms the bank side of the given vouchers among the loaded rows, saving them one at a time,
// and returns how many were saved. Ids not found are skipped and not counted. An exception from a
// save ends the loop, and the scoped flags go back to their earlier values.
int TFBODocFinanciarPropriuDepunere::ConfirmVouchers(const QList<int>& masterIds)
{
    TransferFlag confirming(ConfirmingVouchers);
    int saved = 0;
    for (int id : masterIds) {
        // Lets the master move to another row for this one voucher, its save included.
        TransferFlag scroll(ScrollAllowed);
        if (!Master()->locate(QStringLiteral("IdDocumentFinanciarMaster"), id))
            continue;
        // Must follow the locate and precede IncomingLeg, so that the leg being confirmed belongs
        // to this voucher and not to the one before.
        SyncMasterDetail();
        confirmBankSide(IncomingLeg());
        postRow(Detail());
        Save();
        ++saved;
    }
    return saved;
}

} // namespace pv

#include "moc_BODocFinanciarTransfer.cpp"
