// The statement's confirmations of documents that wait for the bank: the
// account's bank payments saved unconfirmed and the client invoices it
// collects. The lists are ticked (and the invoices' amounts edited) in
// their pickers and never saved with the statement; only the procedures
// change data, one transaction per run, and the notes they made then join
// the statement.
#include "cashbank/bank/BOExtrasBancaNota.h"

#include <QDateTime>

#include "cashbank/CashBankRows.h"
#include "cashbank/database/CashBankProcedureGroups.h"
#include "cashbank/database/StoredAmounts.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

using namespace pv::cashbank;

namespace {

// Confirming a payment from the statement is confirming it in its own
// window: the user needs the full right (the one that confirms) on each
// payment's kind. The first payment of a kind he may not confirm refuses
// the whole run, named by its number.
void requireConfirmRightOnKinds(db::Connection& con, const QList<QPair<qint64, qint64>>& payments)
{
    DictionaryHost* host = dictionaryHost();
    if (!host)
        return;
    // Runs before any transaction is opened, so a refusal here leaves nothing to undo. The
    // payments are looked at in list order, and the first refused one ends the check.
    for (const auto& [spatiu, id] : payments) {
        // The rights are kept by class name, so the payment's kind is first turned into its class.
        // The inner join gives no row for a payment deleted in the meantime; such a payment passes
        // here and is caught by ConfirmSelectedPayments, which reads each one again after the run.
        const db::ResultSet rs = con.select(
            QStringLiteral("select C.DenumireClasa, DF.Numar, T.Nume from _DocumentFinanciar DF "
                           "inner join _TipTranDelphiClass C on C.IdTipTran = DF.IdTipDocument "
                           "left join _ElemDictionar T on T.IdElemDic = DF.IdTipDocument "
                           "where DF.IdSpatiu = :IdSpatiu and DF.IdDocumentFinanciar = :Id"),
            db::params({{QStringLiteral("IdSpatiu"), spatiu}, {QStringLiteral("Id"), id}}));
        for (const auto& row : rs.rows) {
            // Level 2 or higher passes, level 1 or 0 refuses; a class for which the host reports
            // no level is not refused here. The message names the kind from the dictionary and
            // falls back to the class name when the dictionary has none.
            const std::optional<int> level = host->classRightLevel(row[0].toString());
            if (level && *level < 2)
                RaiseError(QStringLiteral("Nu aveti drept de confirmare pentru documentele de tip %1 (plata %2)!")
                               .arg(row[2].toString().isEmpty() ? row[0].toString() : row[2].toString(),
                                    row[1].toString()));
        }
    }
}

// Tells whether at least one entry carries the tick. Callers use it before asking the user
// anything, so no question appears for an empty or unticked list.
bool anyTicked(ds::DataSet* list, const char* tick = "Selected")
{
    if (!hasRow(list))
        return false;
    // A tick just clicked may still sit in a row being edited. Posting first makes it count here
    // and in the loops that follow.
    if (list->state() != ds::DataSetState::Browse)
        list->post();
    // Values are read by row number, so the user's current row does not move.
    ds::Field* ticked = F(list, tick);
    for (int row = 0; row < list->recordCount(); ++row)
        if (list->value(row, ticked).toInt() == 1)
            return true;
    return false;
}

bool asked(const char* question)
{
    // Any answer other than Yes counts as a refusal.
    return ShowMessage(QString::fromLatin1(question), MessageKind::Confirmation, MessageButtons::YesNo)
        == MessageButton::Yes;
}

// Every entry of a list ticked (or none).
void tickAll(ds::DataSet* list, bool State)
{
    // An empty or closed list is left alone. Otherwise the walk uses the cursor, because edit and
    // post work on the current row; the list is left at its end, not on the row the user was on.
    if (!hasRow(list))
        return;
    for (list->first(); !list->eof(); list->next()) {
        list->edit();
        F(list, "Selected")->setValue(State ? 1 : 0);
        list->post();
    }
}

} // namespace

TQivClientDataSet* TFBOExtrasBancaNota::PlatiNeconfirmate() const
{
    return Component<TQivClientDataSet>(QStringLiteral("PlatiNeconfirmate"));
}

TQivClientDataSet* TFBOExtrasBancaNota::FacturiConfirmare() const
{
    return Component<TQivClientDataSet>(QStringLiteral("FacturiConfirmare"));
}

QVariant TFBOExtrasBancaNota::dayOfStatementEnd() const
{
    // Only the date part is kept, at midnight: an end date stored as 31 March 17:45 gives 31 March
    // 00:00.
    return QDateTime(F(Master(), "Data")->asDateTime().date(), QTime());
}

void TFBOExtrasBancaNota::requireAccountAndStart()
{
    ds::DataSet* m = Master();
    // Both checks come before the post, so an incomplete header is reported with its own message
    // and stays in edit for the user to complete.
    if (!hasRow(m) || F(m, "IdContBanca")->isNull())
        RaiseError(QStringLiteral("Elegeti contul bancar"));
    if (F(m, "DataInitial")->isNull())
        RaiseError(QStringLiteral("Alegeti data initiala"));
    // The header's pending values are posted before the callers read them as parameters of their
    // lists.
    if (m->state() != ds::DataSetState::Browse)
        m->post();
}

// `each` is given the connection but not the row: it must read its values from the current row of
// `list`, which the loop sets before every call. It must therefore not move or reopen the list.
// With rows 1 and 3 of three ticked, it runs twice, on row 1 and then on row 3.
void TFBOExtrasBancaNota::confirmTicked(ds::DataSet* list, const std::function<void(db::Connection&)>& each,
                                        const char* tick)
{
    db::Connection& con = RequireProgramConnection();
    {
        // One scope covers all the calls. If one of them throws, the commit is not reached and the
        // earlier entries of the run are not kept either.
        db::TransactionScope tran(con);
        const int back = list->recNo();
        // Record numbers start at 1, unlike the row indexes from 0 used with value(row, field).
        for (int recNo = 1; recNo <= list->recordCount(); ++recNo) {
            list->setRecNo(recNo);
            if (F(list, tick)->asInteger() == 1)
                each(con);
        }
        list->setRecNo(back);
        tran.commit();
    }
    // Comes after the commit, so the statement takes up only notes of a run that succeeded as a
    // whole.
    AddPendingNotes();
}

namespace {

// A picker's list reads from the range's start when " De la" is ticked
// (else from the first day), up to its end when " pana la" is ticked (else
// up to `lastDay`), as year-month-day texts.
void setPickerDates(TQivClientDataSet* list, const TFBOExtrasBancaNota::PickerDates& range, const QDate& lastDay)
{
    // For a statement ending on 31 March, with only " De la" ticked at 10 March, the list gets
    // 20240310 and 20240331 (in 2024). A box ticked without a valid date counts as not ticked.
    const QString format = QStringLiteral("yyyyMMdd");
    // No lower bound is sent as null, while the upper bound below always has a value.
    setParam(list, "DataInceput", range.fromOn && range.from.isValid() ? QVariant(range.from.toString(format)) : QVariant());
    setParam(list, "Data", (range.toOn && range.to.isValid() ? range.to : lastDay).toString(format));
}

} // namespace

void TFBOExtrasBancaNota::ConfirmBankPayments()
{
    requireAccountAndStart();
    ds::DataSet* m = Master();
    TQivClientDataSet* list = PlatiNeconfirmate();
    // The list is closed before its parameters change and opened after, so it is read with the new
    // account and dates. The other pickers follow the same order.
    list->close();
    setParam(list, "IdContBanca", F(m, "IdContBanca")->value());
    // Without an upper bound from the user, the payments offered stop at the statement's end date.
    // ConfirmCardCollections uses the server's date there instead.
    setPickerDates(list, PickerRange, F(m, "Data")->asDateTime().date());
    list->open();
}

void TFBOExtrasBancaNota::SelectAllPayments(bool State) { tickAll(PlatiNeconfirmate(), State); }

TQivClientDataSet* TFBOExtrasBancaNota::PlatiNeconfirmateFisier() const
{
    return Component<TQivClientDataSet>(QStringLiteral("PlatiNeconfirmateFisier"));
}

void TFBOExtrasBancaNota::ChooseRowPayment()
{
    requireAccountAndStart();
    TQivClientDataSet* rows = FisierBanca();
    if (!hasRow(rows))
        return;
    TQivClientDataSet* list = PlatiNeconfirmateFisier();
    list->close();
    setParam(list, "IdContBanca", F(Master(), "IdContBanca")->value());
    setParam(list, "Data", F(Master(), "Data")->asDateTime().date().toString(QStringLiteral("yyyyMMdd")));
    // The row's amount may stand on either side, so the two are added instead of asking which one
    // is filled: debit 250 and credit 0 look for payments of 250.
    setParam(list, "Valoare", QVariant::fromValue(F(rows, "Debit")->asMoney() + F(rows, "Credit")->asMoney()));
    list->open();
}

// Takes the row the cursor is on; the ticks set by SelectAllRowPayments are not read here. Nothing
// is confirmed yet, only the payment's id is written on the file row.
void TFBOExtrasBancaNota::TakeRowPayment()
{
    TQivClientDataSet* list = PlatiNeconfirmateFisier();
    if (!hasRow(list))
        return;
    writeRow(QStringLiteral("IdDocumentFinanciar = :v"), F(list, "IdDocumentFinanciar")->value());
}

void TFBOExtrasBancaNota::SelectAllRowPayments(bool State) { tickAll(PlatiNeconfirmateFisier(), State); }

void TFBOExtrasBancaNota::ConfirmSelectedPayments()
{
    TQivClientDataSet* list = PlatiNeconfirmate();
    // Nothing ticked is said, not passed over in silence.
    if (!anyTicked(list))
        RaiseError(QStringLiteral("Nu este bifata nicio plata de confirmat!"));
    if (!asked("Doriti confirmarea platilor selectate?"))
        return;
    // The day and the keys are gathered before the database work, because the same keys serve
    // three steps: the rights check, the confirmation itself and the reading back of each payment.
    const QVariant day = dayOfStatementEnd();
    // The ticked payments are confirmed together (each as its own
    // confirmation would, refused at the first that cannot be).
    QList<QPair<qint64, qint64>> ticked;
    const int back = list->recNo();
    for (int recNo = 1; recNo <= list->recordCount(); ++recNo) {
        list->setRecNo(recNo);
        if (F(list, "Selected")->asInteger() == 1)
            ticked.append({F(list, "IdSpatiu")->value().toLongLong(), F(list, "IdDocumentFinanciar")->value().toLongLong()});
    }
    list->setRecNo(back);
    db::Connection& con = RequireProgramConnection();
    // Must stay ahead of the transaction: one payment of a forbidden kind stops the whole
    // selection before anything is confirmed.
    requireConfirmRightOnKinds(con, ticked);
    {
        db::TransactionScope tran(con);
        // This run does not use confirmTicked, because the payments go to the procedure as one set
        // and their result has to be checked before the commit.
        ConfirmPayments(con, ticked, day);
        // A ticked payment the run left unconfirmed is named, with the
        // reason, and nothing of the run is kept.
        for (const auto& [spatiu, id] : ticked) {
            // Read on the same connection inside the open transaction, so it sees what the run has
            // just written. An error raised from this loop skips the commit.
            const db::ResultSet rs = con.select(
                QStringLiteral("select Numar, IsConfirmat, IsAnulat from _DocumentFinanciar "
                               "where IdSpatiu = :IdSpatiu and IdDocumentFinanciar = :Id"),
                db::params({{QStringLiteral("IdSpatiu"), spatiu}, {QStringLiteral("Id"), id}}));
            if (rs.isEmpty())
                RaiseError(QStringLiteral("O plata bifata nu mai exista (a fost stearsa de alt utilizator)!"));
            // The flag decides, not the absence of an error from the run. The cancelled state is
            // added to the message only when it is the case, so another cause gives just the
            // payment's number.
            if (rs.rows[0][1].toInt() != 1)
                RaiseError(QStringLiteral("Plata %1 nu a fost confirmata%2!")
                               .arg(rs.rows[0][0].toString(),
                                    rs.rows[0][2].toInt() == 1 ? QStringLiteral(": este anulata") : QString()));
        }
        tran.commit();
    }
    AddPendingNotes();
}

TQivClientDataSet* TFBOExtrasBancaNota::CarduriNeconfirmate() const
{
    return Component<TQivClientDataSet>(QStringLiteral("CarduriNeconfirmate"));
}

bool TFBOExtrasBancaNota::CardAllocationBySum() const
{
    // Only the value "1", spaces around it ignored, turns amount mode on. A missing setting reads
    // as "0", where cards are confirmed without an allocated amount.
    return DictionaryGetInitDef(QStringLiteral("AlocareCardSuma"), QStringLiteral("0")).trimmed() == QLatin1String("1");
}

void TFBOExtrasBancaNota::ConfirmCardCollections()
{
    requireAccountAndStart();
    TQivClientDataSet* list = CarduriNeconfirmate();
    list->close();
    setParam(list, "IdContBanca", F(Master(), "IdContBanca")->value());
    // The default upper bound is the server's current date, so cards dated after the statement's
    // end are offered too.
    setPickerDates(list, PickerRange, GetServerDate());
    list->open();
    // Each opening starts with no amount to share out. RefreshRowCards relies on this order and
    // sets the row's amount after calling this method.
    CardAmount = Money();
}

void TFBOExtrasBancaNota::CarduriNeconfirmateSelectedChange(ds::Field* Sender)
{
    // SelectAllCards sets the ticks and the amounts itself. Without the flag, each tick it makes
    // would first put the card's full available value here.
    if (m_selectingAllCards || !CardAllocationBySum())
        return;
    ds::DataSet* list = CarduriNeconfirmate();
    // A tick proposes everything the card has available and removing it puts zero back; the user
    // may then lower the amount.
    F(list, "ValoareAlocata")->setAsMoney(Sender->asInteger() == 1 ? F(list, "ValoareDisponibila")->asMoney() : Money());
}

// In amount mode with CardAmount 100 and cards of 60, 70 and 20 available, the first takes 60, the
// second 40, and the third stays unticked with 0. With CardAmount at zero nothing is ticked.
// Outside amount mode every card follows State and no amount is touched.
void TFBOExtrasBancaNota::SelectAllCards(bool State)
{
    TQivClientDataSet* list = CarduriNeconfirmate();
    if (!hasRow(list))
        return;
    const bool bySum = CardAllocationBySum();
    Money remaining = CardAmount;
    m_selectingAllCards = true;
    // The flag is cleared by the destructor, so it is also reset when an edit or post throws. Left
    // on, it would keep later single ticks from proposing their amount.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_selectingAllCards};
    for (list->first(); !list->eof(); list->next()) {
        list->edit();
        // In amount mode a card is ticked only while something remains to share out, so the order
        // of the list decides which cards are covered.
        const bool tick = State && (remaining > Money() || !bySum);
        F(list, "Selected")->setValue(tick ? 1 : 0);
        if (bySum) {
            const Money available = F(list, "ValoareDisponibila")->asMoney();
            // An unticked card gets zero, which also clears an amount left from an earlier
            // selection.
            const Money part = tick ? (available < remaining ? available : remaining) : Money();
            F(list, "ValoareAlocata")->setAsMoney(part);
            remaining -= part;
        }
        list->post();
    }
}

// The total is taken from ValoareAlocata in amount mode and from Valoare otherwise. Rows are read
// by number, so it can be refreshed without moving the cursor; an empty list gives zero.
Money TFBOExtrasBancaNota::UpdateCardTotal()
{
    ds::DataSet* list = CarduriNeconfirmate();
    Money total;
    if (!hasRow(list))
        return total;
    // The posted rows only: a row being edited counts once it is posted.
    ds::Field* value = F(list, CardAllocationBySum() ? "ValoareAlocata" : "Valoare");
    for (int row = 0; row < list->recordCount(); ++row)
        if (list->value(row, F(list, "Selected")).toInt() == 1)
            total += moneyOf(list->value(row, value));
    return total;
}

void TFBOExtrasBancaNota::ConfirmSelectedCards()
{
    TQivClientDataSet* list = CarduriNeconfirmate();
    if (!anyTicked(list) || !asked("Doriti confirmarea incasarilor selectate?"))
        return;
    ds::DataSet* m = Master();
    const QVariant day = dayOfStatementEnd();
    const bool bySum = CardAllocationBySum();
    // The callback reads the card from the list's current row, which confirmTicked sets, while the
    // account and day are the same for all the cards.
    confirmTicked(list, [&](db::Connection& con) {
        const Money allocated = F(list, "ValoareAlocata")->asMoney();
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), F(list, "IdSpatiu")->value());
        p.set(QStringLiteral("@IdAccountingNote"), F(list, "IdAccountingNote")->value());
        p.set(QStringLiteral("@Data"), day);
        p.set(QStringLiteral("@IdContBanca"), F(m, "IdContBanca")->value());
        // The amount is sent only in amount mode and when above zero: an allocation of 40 goes as
        // 40. In all other cases the parameter is null, not 0.
        p.set(QStringLiteral("@ValAlocat"), bySum && allocated > Money() ? QVariant::fromValue(allocated) : QVariant());
        con.callProcedure(QStringLiteral("_C_ConfirmareCard"), p);
    });
}

TQivClientDataSet* TFBOExtrasBancaNota::qGetBorderouri() const
{
    return Component<TQivClientDataSet>(QStringLiteral("qGetBorderouri"));
}

bool TFBOExtrasBancaNota::ConfirmReceiptBorder()
{
    ds::DataSet* m = Master();
    if (!hasRow(m) || F(m, "IdContBanca")->isNull())
        RaiseError(QStringLiteral("Elegeti contul bancar"));
    // The end date is required here, and the start date is not, because it sets the limit of the
    // list and is also the day ConfirmCurrentBorder sends.
    if (F(m, "Data")->isNull())
        RaiseError(QStringLiteral("Alegeti data finala"));
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    TQivClientDataSet* list = qGetBorderouri();
    list->close();
    // Dated on or before the end date: before the day after it.
    setParam(list, "Data", QDateTime(F(m, "Data")->asDateTime().date().addDays(1), QTime()));
    list->open();
    if (!list->isEmpty())
        return true;
    ShowMessage(QStringLiteral("Nu aveti borderouri de confirmat!"), MessageKind::Information, MessageButtons::Ok);
    return false;
}

// Works on the current border only; this picker has no ticks, so the transaction and the taking up
// of the notes are done here, in the same order as in confirmTicked.
void TFBOExtrasBancaNota::ConfirmCurrentBorder()
{
    TQivClientDataSet* list = qGetBorderouri();
    if (!hasRow(list) || !asked("Doriti sa confirmati borderoul?"))
        return;
    ds::DataSet* m = Master();
    db::Connection& con = RequireProgramConnection();
    {
        db::TransactionScope tran(con);
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), F(list, "IdSpatiu")->value());
        p.set(QStringLiteral("@IdDocumentFinanciarMaster"), F(list, "IdDocumentFinanciarMaster")->value());
        // The day goes to this procedure as year-month-day text, while the other confirmations
        // send a date value at midnight.
        p.set(QStringLiteral("@Data"), F(m, "Data")->asDateTime().date().toString(QStringLiteral("yyyyMMdd")));
        p.set(QStringLiteral("@IdContBanca"), F(m, "IdContBanca")->value());
        con.callProcedure(QStringLiteral("_DoConfirmareBorderou"), p);
        tran.commit();
    }
    AddPendingNotes();
}

TQivClientDataSet* TFBOExtrasBancaNota::NCS() const { return Component<TQivClientDataSet>(QStringLiteral("NCS")); }

TQivClientDataSet* TFBOExtrasBancaNota::NCSDetail() const
{
    return Component<TQivClientDataSet>(QStringLiteral("NCSDetail"));
}

void TFBOExtrasBancaNota::CreateSalaryTaxPayments()
{
    ds::DataSet* m = Master();
    // Only the account is needed, so requireAccountAndStart, which also asks for the start date,
    // is not used.
    if (!hasRow(m) || F(m, "IdContBanca")->isNull())
        RaiseError(QStringLiteral("Elegeti contul bancar"));
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    TQivClientDataSet* notes = NCS();
    notes->close();
    notes->open();
    // The accounts are read again in both cases. Without the second branch, accounts of a note
    // chosen earlier would stay on screen when there are no notes.
    if (hasRow(notes))
        LoadNoteAccounts(F(notes, "IdSpatiu")->value(), F(notes, "IdAccountingNote")->value());
    else
        LoadNoteAccounts(QVariant(), QVariant());
}

// Closing the list drops ticks and edited amounts not yet used for payments, so choosing another
// note starts afresh.
void TFBOExtrasBancaNota::LoadNoteAccounts(const QVariant& IdSpatiu, const QVariant& IdAccountingNote)
{
    TQivClientDataSet* accounts = NCSDetail();
    accounts->close();
    setParam(accounts, "IdSpatiu", IdSpatiu);
    setParam(accounts, "IdAccountingNote", IdAccountingNote);
    accounts->open();
}

void TFBOExtrasBancaNota::NCSDetailValoarePlataValidate(ds::Field* Sender)
{
    // Paying exactly what is left is accepted: with 300.00 left, 300.00 passes and 300.01 is
    // refused.
    if (Sender->asMoney() > F(NCSDetail(), "DePlata")->asMoney())
        RaiseError(QStringLiteral("Valoarea de plata este mai mica decat suma platita !"));
}

void TFBOExtrasBancaNota::NCSDetailSelectatValidate(ds::Field* Sender)
{
    // Only setting the tick is refused, with Abort and so without a message text; removing a tick
    // is let through.
    if (Sender->asInteger() == 1 && F(NCSDetail(), "DePlata")->asMoney() <= Money())
        Abort();
}

void TFBOExtrasBancaNota::SelectAllNoteAccounts(bool State)
{
    TQivClientDataSet* accounts = NCSDetail();
    if (!hasRow(accounts))
        return;
    // Accounts paid already stay as they are.
    for (accounts->first(); !accounts->eof(); accounts->next()) {
        // The skip is needed for more than speed: ticking such an account would run into the Abort
        // of NCSDetailSelectatValidate and end the loop before the accounts after it.
        if (F(accounts, "DePlata")->asMoney() <= Money())
            continue;
        accounts->edit();
        F(accounts, "selectat")->setValue(State ? 1 : 0);
        accounts->post();
    }
}

void TFBOExtrasBancaNota::CreatePaymentsForNotes()
{
    TQivClientDataSet* accounts = NCSDetail();
    if (!anyTicked(accounts, "selectat") || !asked("Doriti sa creati plati pentru notele contabile selectate ?"))
        return;
    ds::DataSet* m = Master();
    const QVariant day = dayOfStatementEnd();
    // Declared outside the callback and captured by reference, so the number taken for the first
    // ticked account is still there for the following ones. Three ticked accounts give three
    // payments with one number.
    QString number;
    confirmTicked(
        accounts,
        [&](db::Connection& con) {
            // One number for the whole run, taken inside its transaction.
            if (number.isEmpty())
                number = QString::number(GetNextDocNumber(QStringLiteral("NumarDocumentFinanciar")));
            db::Params p;
            p.set(QStringLiteral("@IdSpatiu"), F(accounts, "IdSpatiu")->value());
            p.set(QStringLiteral("@IdPersoana"), DictionaryUserId());
            p.set(QStringLiteral("@IdContBanca"), F(m, "IdContBanca")->value());
            // The amount is the one edited in the list, which NCSDetailValoarePlataValidate keeps
            // from exceeding what is left to pay.
            p.set(QStringLiteral("@Valoare"), QVariant::fromValue(F(accounts, "ValoarePlata")->asMoney()));
            p.set(QStringLiteral("@Data"), day);
            p.set(QStringLiteral("@Symbol"), F(accounts, "SymbolC")->value());
            p.set(QStringLiteral("@Explicatie"), F(accounts, "Explicatie")->value());
            p.set(QStringLiteral("@IdAccountingNote"), F(accounts, "IdAccountingNote")->value());
            p.set(QStringLiteral("@Numar"), number);
            con.callProcedure(QStringLiteral("spCreateDocFinanciarTaxeSalarii"), p);
        },
        "selectat");
}

TQivClientDataSet* TFBOExtrasBancaNota::FisierBancaCard() const
{
    return Component<TQivClientDataSet>(QStringLiteral("FisierBancaCard"));
}

void TFBOExtrasBancaNota::ReopenRowCards()
{
    TQivClientDataSet* rows = FisierBanca();
    TQivClientDataSet* cards = FisierBancaCard();
    cards->close();
    // The list is opened even without a current file row, with a fixed id in place of the row's
    // own, so the cards of the previous row do not remain shown.
    setParam(cards, "IdExtrasOnline", hasRow(rows) ? F(rows, "IdExtrasOnline")->value() : QVariant(-99999));
    cards->open();
}

void TFBOExtrasBancaNota::RefreshRowCards()
{
    ConfirmCardCollections();
    TQivClientDataSet* rows = FisierBanca();
    // Set after the opening, which clears it. As in ChooseRowPayment, both sides are added, so the
    // amount is found whichever side holds it.
    if (hasRow(rows))
        CardAmount = F(rows, "Credit")->asMoney() + F(rows, "Debit")->asMoney();
}

void TFBOExtrasBancaNota::StoreRowCards()
{
    TQivClientDataSet* rows = FisierBanca();
    TQivClientDataSet* list = CarduriNeconfirmate();
    if (!hasRow(rows) || !anyTicked(list) || !asked("Doriti confirmarea incasarilor selectate?"))
        return;
    // A processed row has already had its cards confirmed, so cards stored for it now would no
    // longer be used.
    if (F(rows, "Prelucrat")->asInteger() == 1)
        RaiseError(QStringLiteral("Inregistrarea a mai fost prelucrata!"));
    const bool bySum = CardAllocationBySum();
    const QVariant row = F(rows, "IdExtrasOnline")->value();
    db::Connection& con = RequireProgramConnection();
    {
        db::TransactionScope tran(con);
        ds::Field* ticked = F(list, "Selected");
        for (int r = 0; r < list->recordCount(); ++r) {
            if (list->value(r, ticked).toInt() != 1)
                continue;
            // Outside amount mode the whole available value is stored, not the card's original
            // Valoare: a card of 100 with 30 already confirmed stores 70.
            const Money value =
                StoredAmount(list->value(r, F(list, bySum ? "ValoareAlocata" : "ValoareDisponibila")));
            // A ticked card with nothing allocated leaves no record.
            if (value <= Money())
                continue;
            // These records are added to those the row already has; nothing is replaced.
            // DeleteRowCards is the way to start over.
            con.execute(QStringLiteral("insert into _ExtrasOnlineCarduri (IdExtrasOnlineCarduri, IdExtrasOnline, IdSpatiu, "
                                       "IdAccountingNote, Valoare) values (:id, :r, :s, :n, :v)"),
                        db::params({{QStringLiteral("id"), GetNextId(QStringLiteral("ExtrasOnlineCarduri"))},
                                    {QStringLiteral("r"), row},
                                    {QStringLiteral("s"), list->value(r, F(list, "IdSpatiu"))},
                                    {QStringLiteral("n"), list->value(r, F(list, "IdAccountingNote"))},
                                    {QStringLiteral("v"), QVariant::fromValue(value)}}));
        }
        tran.commit();
    }
    // Both lists are read again after the commit: the row's stored cards, then the picker, which
    // also gets the row's amount back in CardAmount.
    ReopenRowCards();
    RefreshRowCards();
}

void TFBOExtrasBancaNota::DeleteRowCards()
{
    TQivClientDataSet* rows = FisierBanca();
    if (!hasRow(rows))
        return;
    // Removes all the cards kept for the row, not just the current one, through the shared helper
    // that refuses a row already turned into a document.
    changeRowAllocations(QStringLiteral("delete from _ExtrasOnlineCarduri where IdExtrasOnline = :Id"),
                         F(rows, "IdExtrasOnline")->value());
    ReopenRowCards();
}

void TFBOExtrasBancaNota::ConfirmInvoiceCollections()
{
    requireAccountAndStart();
    TQivClientDataSet* list = FacturiConfirmare();
    list->close();
    setParam(list, "IdValuta", F(Master(), "IdValuta")->value());
    // The filter of an earlier use is switched off, so the picker opens with all the invoices of
    // the currency.
    list->setFiltered(false);
    list->open();
}

void TFBOExtrasBancaNota::FilterInvoicesByClient(const QString& Text)
{
    TQivClientDataSet* list = FacturiConfirmare();
    // Blank text, spaces included, means no filter, so clearing the box brings all the invoices
    // back.
    if (Text.trimmed().isEmpty()) {
        list->setFiltered(false);
        return;
    }
    // The text and the client's name are both compared in capitals, so the case typed does not
    // matter.
    QString literal = Text.toUpper();
    // A quote is doubled so that it stays inside the filter's text: typing o'neil gives
    // UPPER(Client) like '%O''NEIL%'.
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    list->setFilter(QStringLiteral("UPPER(Client) like '%") + literal + QStringLiteral("%'"));
    list->setFiltered(true);
}

void TFBOExtrasBancaNota::GenerateCollectionOrders()
{
    TQivClientDataSet* list = FacturiConfirmare();
    if (!anyTicked(list) || !asked("Doriti sa generati OP -urile de incasare?"))
        return;
    ds::DataSet* m = Master();
    const QVariant day = dayOfStatementEnd();
    confirmTicked(list, [&](db::Connection& con) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), F(list, "IdSpatiu")->value());
        p.set(QStringLiteral("@IdDocument"), F(list, "IdDocument")->value());
        p.set(QStringLiteral("@Data"), day);
        p.set(QStringLiteral("@IdContBanca"), F(m, "IdContBanca")->value());
        // RestDePlata is the column the user may edit in the picker, so a smaller amount typed
        // there makes a partial collection.
        p.set(QStringLiteral("@Valoare"), QVariant::fromValue(F(list, "RestDePlata")->asMoney()));
        con.callProcedure(QStringLiteral("_DoIncasareFacturi"), p);
    });
    // The collected invoices leave the list.
    const bool filtered = list->filtered();
    // The currency parameter set at the first opening is still in place, so closing and opening is
    // enough to read the list again.
    list->close();
    list->open();
    // Puts back the state noted before the closing, so a client filter the user had on still
    // applies to the fresh list.
    list->setFiltered(filtered);
}

} // namespace pv
