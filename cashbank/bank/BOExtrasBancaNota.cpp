/*
 * Keeps a bank statement built from accounting notes: lines come singly or all together from the
 * available notes, and the closing balance is the opening one plus their signed values. A
 * statement file can be imported and then processed by a stored procedure, after which the
 * available notes are added as lines. A save has three steps that share m_finaliseOlder: first the
 * period is checked and the user asked about older statements, then the procedures validate
 * balances and carry out the answer, and last the header is read back. The changes from an import
 * wait in the header for a later save.
 */
#include "cashbank/bank/BOExtrasBancaNota.h"

#include <algorithm>

#include "cashbank/CashBankRows.h"
#include "cashbank/database/Mt940Reader.h"
#include "cashbank/database/StatementImport.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

using namespace pv::cashbank;

namespace statementbo {

// A note line's debit and credit by its side: "C" credits the account
// (a negative value), any other side debits it, no side follows the sign.
void splitDebitCredit(ds::DataSet* d)
{
    const Money v = moneyOf(F(d, "Valoare")->value());
    const QString side = F(d, "TipCont")->asString();
    Money debit, credit;
    // Without a side, 25.00 gives debit 25.00 and credit 0.00, while -25.00 gives debit 0.00 and
    // credit 25.00.
    if (side.isEmpty()) {
        debit = v >= Money() ? v : Money();
        credit = v < Money() ? -v : Money();
    } else if (side == QLatin1String("C")) {
        // With side "C" the value is negated without testing its sign: -40.00 becomes a credit of
        // 40.00.
        credit = -v;
    } else {
        debit = v;
    }
    // Both fields are written every time, so a line whose side changes keeps no old amount on the
    // other one.
    F(d, "Debit")->setAsMoney(debit);
    F(d, "Credit")->setAsMoney(credit);
}

// Cuts the time of day, so the bounds of the period reach the database as midnight of their day.
QDateTime dayOf(const QVariant& v) { return QDateTime(v.toDateTime().date(), QTime()); }

} // namespace statementbo

using namespace statementbo;

TQivClientDataSet* TFBOExtrasBancaNota::DocAsociat() const
{
    return Component<TQivClientDataSet>(QStringLiteral("DocAsociat"));
}

TQivClientDataSet* TFBOExtrasBancaNota::FisierBanca() const
{
    return Component<TQivClientDataSet>(QStringLiteral("FisierBanca"));
}

ds::DataSet* TFBOExtrasBancaNota::ContBancaProprie() const
{
    return Component<ds::DataSet>(QStringLiteral("ContBancaProprie"));
}

// A null result means that there is no statement to work on; the methods using it test for null
// before they go to the database.
QVariant TFBOExtrasBancaNota::statementId() const
{
    return hasRow(Master()) ? F(Master(), "IdAccountingNoteMaster")->value() : QVariant();
}

void TFBOExtrasBancaNota::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    // Without a dictionary the user counts as an ordinary one.
    const bool super = FBODictionary() && FBODictionary()->SuperMode;
    // The parameter list has to be loaded before IsSuperUser is looked up in it by name.
    if (Master()->params().isEmpty())
        Master()->fetchParams();
    Master()->paramByName(QStringLiteral("IsSuperUser")).value = super ? 1 : 0;
    db::Connection* con = ProgramConnection();
    if (!con)
        return;
    {
        // The chain of balances is put right before any statement shows;
        // a failure here keeps the screen closed.
        db::TransactionScope tran(*con);
        db::Params p;
        p.set(QStringLiteral("@Data"), QStringLiteral("20140101"));
        con->callProcedure(QStringLiteral("_C_ValideazaSolduriExtrasContAll"), p);
        tran.commit();
    }
    // This runs in a transaction of its own, after the first one is committed, so a failed
    // correction does not undo the balances already put right.
    try {
        db::TransactionScope tran(*con);
        db::Params p;
        p.set(QStringLiteral("@debug"), 0);
        con->callProcedure(QStringLiteral("_C_CorecteazaExtrasNote"), p);
        tran.commit();
    } catch (const std::exception&) {
        // The correction is a courtesy: the screen opens without it.
    }
}

void TFBOExtrasBancaNota::BOManager__OnInitializeDictionary()
{
    for (const char* name : {"ContBancaProprie", "TipDocumentBanca"}) {
        ds::DataSet* list = Component<ds::DataSet>(QLatin1String(name));
        // A list that is already open has to be closed for its rows to be read again.
        list->close();
        list->open();
    }
}

QString TFBOExtrasBancaNota::GetMasterSQL()
{
    // A header with a null location is found under location 0, because of the coalesce.
    // SoldFinalBanca is the SoldFinalFisier column under another name, and DiferentaSold is worked
    // out by the query, so it is null while no file balance is stored.
    return QStringLiteral(
        "select D.IdAccountingNoteMaster, D.IdSpatiu, D.IdDocumentC, D.Valoare, D.IdPersoana, D.MomentOperare, "
        "D.Comment, D.IdAccountingNote, E.IdContBanca, E.IdLocatie, E.SoldInitial, E.SoldFinal, E.IsFirst, "
        "E.DataInitial, E.Data, E.Numar, E.IsAnulat, E.IsConfirmat, cb.NrCont, cb.SymbolCont, cb.IdValuta, "
        "cb.IdBanca, cb.IdPunctLucru, P.Nume as Locatie, E.SoldFinalFisier as SoldFinalBanca, "
        "E.SoldFinal - E.SoldFinalFisier as DiferentaSold "
        "from _C_AccountingNoteMaster D "
        "inner join _ExtrasCont E on E.IdAccountingNoteMaster = D.IdAccountingNoteMaster "
        "inner join _ContBanca cb on E.IdContBanca = cb.IdContBanca "
        "left join _PunctLucruPropriu P on P.IdSpatiu = D.IdSpatiu "
        "where coalesce(D.IdSpatiu, 0) = %d and D.IdAccountingNoteMaster = %d");
}

// Takes the base lock first and the server lock second; UnlockDocument releases them in the
// opposite order. Both use the same location, id and -1, which must stay equal for the unlock to
// meet its lock. A header without an id has nothing to lock on the server.
void TFBOExtrasBancaNota::LockDocument()
{
    TFBOMasterDetail::LockDocument();
    if (hasRow(Master()) && !F(Master(), "IdAccountingNoteMaster")->isNull())
        LockDocumentOnServer(F(Master(), "IdSpatiu")->asInteger(), F(Master(), "IdAccountingNoteMaster")->asInteger(), -1);
}

void TFBOExtrasBancaNota::UnlockDocument()
{
    if (hasRow(Master()) && !F(Master(), "IdAccountingNoteMaster")->isNull())
        UnlockDocumentOnServer(F(Master(), "IdSpatiu")->asInteger(), F(Master(), "IdAccountingNoteMaster")->asInteger(), -1);
    TFBOMasterDetail::UnlockDocument();
}

void TFBOExtrasBancaNota::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    // The id is drawn when the header is created, before the first save, because each line copies
    // it in addNoteToLines.
    F(m, "IdAccountingNoteMaster")->setValue(GetNextId(QStringLiteral("AccountingNoteMaster")));
    F(m, "IdSpatiu")->setValue(FBODictionary() ? FBODictionary()->GetHostLocation() : 1);
    F(m, "IsConfirmat")->setValue(0);
    F(m, "IsAnulat")->setValue(0);
    F(m, "IdPersoana")->setValue(DictionaryUserId());
    F(m, "MomentOperare")->setValue(GetServerDateTime());
    F(m, "SoldInitial")->setAsMoney(Money());
    F(m, "SoldFinal")->setAsMoney(Money());
}

void TFBOExtrasBancaNota::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (F(m, "DataInitial")->isNull())
        RaiseError(QStringLiteral("Introduceti data de inceput!"));
    if (F(m, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data de sfarsit!"));
    if (F(m, "Data")->asDateTime().date() < F(m, "DataInitial")->asDateTime().date())
        RaiseError(QStringLiteral("Data de inceput trebuie sa fie mai mica sau egala cu data de sfarsit!"));
}

// The one rule behind the three Can methods: a confirmed or cancelled statement has fixed lines.
// The note-adding methods ask it again through CanInsertDetail.
bool TFBOExtrasBancaNota::linesEditable()
{
    ds::DataSet* m = Master();
    return hasRow(m) && F(m, "IsConfirmat")->asInteger() != 1 && F(m, "IsAnulat")->asInteger() != 1;
}

bool TFBOExtrasBancaNota::CanInsertDetail() { return linesEditable(); }

bool TFBOExtrasBancaNota::CanModifyDetail() { return linesEditable(); }

bool TFBOExtrasBancaNota::CanDeleteDetail() { return linesEditable() && hasRow(Detail()); }

void TFBOExtrasBancaNota::MasterIdContBancaValidate(ds::Field* Sender)
{
    // Choosing the same account again passes; only a different one is refused once there are
    // lines, since those notes were picked for the old account.
    if (hasRow(Detail()) && Sender->value() != Sender->oldValue())
        RaiseError(QStringLiteral("Nu puteti modifica contul deoarece aveti elemente in extras!"));
}

void TFBOExtrasBancaNota::MasterIdContBancaChange(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    ds::DataSet* m = Master();
    db::Params p;
    // @Data goes in null and is read back after the call as the proposed start date.
    // ReadOpeningBalance calls the same procedure with a date filled in.
    p.set(QStringLiteral("@Data"), QVariant());
    p.set(QStringLiteral("@IdContBanca"), Sender->value());
    const db::ResultSet rs = RequireProgramConnection().callProcedure(QStringLiteral("_C_GetSoldInitialExtrasCont"), p);
    // The currency follows the account when the account is in the open list; otherwise IdValuta
    // keeps its value. The search also moves the list's current row.
    if (ContBancaProprie()->isActive() && ContBancaProprie()->locate(QStringLiteral("IdContBanca"), Sender->value()))
        F(m, "IdValuta")->setValue(F(ContBancaProprie(), "IdValuta")->value());
    // With the limit below, a date 464 days back is still used, while one exactly 465 days back is
    // not, because the comparison includes equality.
    const QDateTime next = p.value(QStringLiteral("@Data")).toDateTime();
    // Only a recent statement gives the next one its start: after 465 days
    // the chain is too old to follow.
    if (!next.isValid() || next.date() <= GetServerDate().addDays(-465))
        return;
    // Setting DataInitial fires MasterDataInitialChange, which calls ReadOpeningBalance. The flag
    // makes that call return at once, so the procedure is not run a second time and its warnings
    // do not appear. It has to be cleared on the failing path too, or later changes of the start
    // date would no longer read a balance.
    m_fillingFromAccount = true;
    try {
        F(m, "DataInitial")->setValue(QDateTime(next.date(), QTime()));
        if (!rs.isEmpty())
            F(m, "SoldInitial")->setAsMoney(moneyOf(rs.value(0, QStringLiteral("SoldFinal"))));
    } catch (...) {
        m_fillingFromAccount = false;
        throw;
    }
    m_fillingFromAccount = false;
}

void TFBOExtrasBancaNota::MasterDataInitialValidate(ds::Field* Sender)
{
    // ReadOpeningBalance does nothing without an account, so a date entered first would leave the
    // opening balance unread.
    if (!Sender->isNull() && F(Master(), "IdContBanca")->isNull())
        RaiseError(QStringLiteral("Alegeti intai un cont banca!"));
}

void TFBOExtrasBancaNota::MasterDataInitialChange(ds::Field* Sender)
{
    // Clearing the start date keeps the opening balance already there, but the assignment below
    // still clears the end date.
    if (!Sender->isNull())
        ReadOpeningBalance();
    // The end date follows the start date until the user changes it.
    F(Master(), "Data")->setValue(Sender->value());
}

void TFBOExtrasBancaNota::ReadOpeningBalance()
{
    ds::DataSet* m = Master();
    if (m_fillingFromAccount || !hasRow(m) || F(m, "DataInitial")->isNull() || F(m, "IdContBanca")->isNull())
        return;
    db::Params p;
    p.set(QStringLiteral("@Data"), dayOf(F(m, "DataInitial")->value()));
    p.set(QStringLiteral("@IdContBanca"), F(m, "IdContBanca")->value());
    const db::ResultSet rs = RequireProgramConnection().callProcedure(QStringLiteral("_C_GetSoldInitialExtrasCont"), p);
    // When the procedure gives no row, the opening balance stays as it was, whether typed or read
    // earlier.
    if (rs.isEmpty())
        return;
    // Called from a field event the header is already being edited, so edit() is needed only from
    // the browse state.
    if (m->state() == ds::DataSetState::Browse)
        m->edit();
    F(m, "SoldInitial")->setAsMoney(moneyOf(rs.value(0, QStringLiteral("SoldFinal"))));
    if (rs.value(0, QStringLiteral("IsOlder")).toInt() == 1)
        ShowMessage(QStringLiteral("Exista un extras de cont mai vechi nefinalizat. \rSoldul initial al extrasului "
                                   "curent se va modifica la finalizarea extrasului anterior! "));
    if (rs.value(0, QStringLiteral("IsNewer")).toInt() == 1)
        ShowMessage(QStringLiteral("Exista un extras de cont mai nou finalizat. \rLa finalizarea acestui extras cel "
                                   "ulterior se va definaliza!"));
}

void TFBOExtrasBancaNota::RecalculateFinalBalance()
{
    ds::DataSet* m = Master();
    // A confirmed statement keeps its closing balance, even if the lines loaded here would add up
    // to something else.
    if (!hasRow(m) || F(m, "IsConfirmat")->asInteger() == 1)
        return;
    // Line values carry their sign, so they are simply added: an opening of 200.00 with lines of
    // 50.00 and -80.00 closes at 170.00. If the bank's file says 165.00, DiferentaSold becomes
    // 5.00.
    Money sum = moneyOf(F(m, "SoldInitial")->value());
    ds::DataSet* d = Detail();
    if (d->isActive())
        for (int row = 0; row < d->recordCount(); ++row)
            sum += moneyOf(d->value(row, F(d, "Valoare")));
    // There are three outcomes: a new total writes both the balance and the difference, an
    // unchanged total with a stale difference writes the difference alone, and when both fit the
    // header is not touched and does not look modified.
    if (F(m, "SoldFinal")->isNull() || moneyOf(F(m, "SoldFinal")->value()) != sum) {
        if (m->state() == ds::DataSetState::Browse)
            m->edit();
        F(m, "SoldFinal")->setAsMoney(sum);
        writeBalanceDifference();
    } else if (!F(m, "SoldFinalBanca")->isNull()
               && moneyOf(F(m, "DiferentaSold")->value()) != sum - moneyOf(F(m, "SoldFinalBanca")->value())) {
        if (m->state() == ds::DataSetState::Browse)
            m->edit();
        writeBalanceDifference();
    }
}

// A null difference means that there is no bank balance to compare with, so a shown 0.00 really
// says that the two agree. Callers must have the header in edit state already.
void TFBOExtrasBancaNota::writeBalanceDifference()
{
    ds::DataSet* m = Master();
    // Shown, never hidden: what the statement closes at less what the bank
    // says it closes at.
    if (F(m, "SoldFinalBanca")->isNull())
        F(m, "DiferentaSold")->setValue(QVariant());
    else
        F(m, "DiferentaSold")->setAsMoney(moneyOf(F(m, "SoldFinal")->value()) - moneyOf(F(m, "SoldFinalBanca")->value()));
}

// Describes the last imported file for display and changes nothing. The result stays empty when
// there is no statement or no file balance was read for it.
TFBOExtrasBancaNota::FileHeader TFBOExtrasBancaNota::LastFileHeader() const
{
    FileHeader h;
    const QVariant id = statementId();
    if (id.isNull())
        return h;
    const StatementFileBalances b = FileBalancesOf(RequireProgramConnection(), id.toLongLong());
    if (!b.read)
        return h;
    // The amount is written without its sign and with a decimal comma, because the word in front
    // carries the sign: -12.50 becomes "Debitor 12,50" and 12.50 becomes "Creditor 12,50". Zero
    // counts as "Creditor".
    const auto written = [](Money m) {
        QString amount = (m < Money() ? -m : m).toString(2);
        return amount.replace(QLatin1Char('.'), QLatin1Char(','));
    };
    h.account = b.account;
    h.currency = b.currency;
    h.opening = (b.opening < Money() ? QStringLiteral("Debitor ") : QStringLiteral("Creditor ")) + written(b.opening);
    h.explanation = QStringLiteral("Balanta %1 din data %2")
                        .arg(b.intermediate ? QStringLiteral("Intermediara") : QStringLiteral("Deschidere"),
                             b.openingDate.toString(QStringLiteral("dd/MM/yyyy")));
    // The statement opens where the account's statement before it closed;
    // a file that opens elsewhere says so.
    const db::ResultSet stored =
        RequireProgramConnection().select(QStringLiteral("select SoldInitial from _ExtrasCont where IdAccountingNoteMaster = :Id"),
                                          db::params({{QStringLiteral("Id"), id}}));
    // The comparison uses the opening balance stored in the database, so one changed on screen but
    // not saved does not count. With 150.00 in the file and 120.00 stored, the message reports a
    // difference of 30.00.
    const Money opening = stored.isEmpty() ? Money() : moneyOf(stored.rows[0][0]);
    if (opening != b.opening)
        h.difference = QStringLiteral("Soldul initial din fisier %1 difera de soldul final al extrasului anterior %2 cu %3!")
                           .arg(b.opening.toString(2), opening.toString(2), (b.opening - opening).toString(2));
    return h;
}

void TFBOExtrasBancaNota::CalculValori() { RecalculateFinalBalance(); }

void TFBOExtrasBancaNota::RefreshAvailableNotes()
{
    TQivClientDataSet* notes = DocAsociat();
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    // The list depends on the account, the period and the statement itself, taken from the header
    // as it stands, unsaved edits included. The parameters are set before reopening so that the
    // reading uses them.
    setParam(notes, "IdContBanca", F(m, "IdContBanca")->value());
    setParam(notes, "DataInceput", dayOf(F(m, "DataInitial")->value()));
    setParam(notes, "DataSfarsit", dayOf(F(m, "Data")->value()));
    setParam(notes, "IdAccountingNoteMaster", F(m, "IdAccountingNoteMaster")->value());
    reopenKeepingRow(notes);
}

void TFBOExtrasBancaNota::addNoteToLines()
{
    ds::DataSet* d = Detail();
    ds::DataSet* n = DocAsociat();
    // The callers append a row first, so the line is normally in insert state here and this does
    // not add a second one.
    if (d->state() == ds::DataSetState::Browse)
        d->append();
    F(d, "IdAccountingNoteMaster")->setValue(F(Master(), "IdAccountingNoteMaster")->value());
    F(d, "IdAccountingNote")->setValue(F(n, "IdAccountingNote")->value());
    // The location is the one of the note, not of the statement, because it goes with the note's
    // own id.
    F(d, "IdSpatiu")->setValue(F(n, "IdSpatiu")->value());
    F(d, "DocumentDate")->setValue(F(n, "DocumentDate")->value());
    F(d, "DocumentNumber")->setValue(F(n, "DocumentNumber")->value());
    F(d, "Denumire")->setValue(F(n, "TipDocument")->value());
    F(d, "Valoare")->setValue(F(n, "Valoare")->value());
    F(d, "Coment")->setValue(F(n, "Comment")->value());
    F(d, "Partener")->setValue(F(n, "Partener")->value());
    // A note with an amount in Credit gets side "C", one without gets "D". For Valoare -40.00 and
    // Credit 40.00 the line ends with debit 0.00 and credit 40.00. The split reads both Valoare
    // and TipCont, so it has to come last.
    F(d, "TipCont")->setValue(moneyOf(F(n, "Credit")->value()) != Money() ? QStringLiteral("C") : QStringLiteral("D"));
    splitDebitCredit(d);
}

void TFBOExtrasBancaNota::AddCurrentNote()
{
    TQivClientDataSet* n = DocAsociat();
    // A note of value zero would not move the balance and is not taken as a line.
    if (!hasRow(n) || !CanInsertDetail() || moneyOf(F(n, "Valoare")->value()) == Money())
        return;
    if (!Detail()->isActive())
        SyncMasterDetail();
    Detail()->append();
    addNoteToLines();
    Detail()->post();
    // The order matters: the posted line enters the total, the total is saved with the line, and
    // the notes are read again once the database knows the line.
    RecalculateFinalBalance();
    Save();
    RefreshAvailableNotes();
}

void TFBOExtrasBancaNota::AddAllNotes()
{
    TQivClientDataSet* n = DocAsociat();
    if (!hasRow(n) || !CanInsertDetail())
        return;
    if (!Detail()->isActive())
        SyncMasterDetail();
    // The notes are not read again inside the loop, since that would disturb the row it stands on.
    // One total and one save follow for the whole lot.
    for (n->first(); !n->eof(); n->next()) {
        Detail()->append();
        addNoteToLines();
        Detail()->post();
    }
    RecalculateFinalBalance();
    Save();
    RefreshAvailableNotes();
}

void TFBOExtrasBancaNota::AddPendingNotes()
{
    // The notes are read first, so the lines come from the account and period the header has now,
    // not from an older reading.
    RefreshAvailableNotes();
    AddAllNotes();
    // AddAllNotes returns early when there is nothing to add, and the balance still has to be
    // brought up to date in that case.
    RecalculateFinalBalance();
}

void TFBOExtrasBancaNota::BOManager_MD_OnDeleteDetail()
{
    TFBOMasterDetail::BOManager_MD_OnDeleteDetail();
    // Comes after the base has handled the deletion and before the save, so the stored closing
    // balance fits the remaining lines.
    RecalculateFinalBalance();
    Save();
}

void TFBOExtrasBancaNota::BOManager__BeforeUpdatesStatement()
{
    TFBOMasterDetail::BOManager__BeforeUpdates();
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (!hasRow(m))
        return;
    const QDate start = F(m, "DataInitial")->asDateTime().date();
    const QDate end = F(m, "Data")->asDateTime().date();
    if (d->isActive())
        for (int row = 0; row < d->recordCount(); ++row) {
            const QDate day = d->value(row, F(d, "DocumentDate")).toDateTime().date();
            // Both ends belong to the period: for 1 to 15 March, lines dated on the 1st and the
            // 15th pass and one dated on the 16th stops the save. A line without a valid date is
            // not tested.
            if (day.isValid() && (day < start || day > end))
                RaiseError(QStringLiteral("Aveti documente in extras cu data in afara perioadei alese!"));
        }
    // Cleared at the start of each save, so a "yes" left from an earlier save that failed is not
    // carried out now.
    m_finaliseOlder = false;
    if (F(m, "IsConfirmat")->asInteger() == 1) {
        db::Params p;
        p.set(QStringLiteral("@IdAccountingNoteMaster"), F(m, "IdAccountingNoteMaster")->value());
        // Asked only for a statement being saved as confirmed. The answer is kept in the member
        // for BOManager__AfterUpdatesTran, which acts on it without opening a dialog of its own.
        const db::ResultSet older =
            RequireProgramConnection().callProcedure(QStringLiteral("_C_VerificaExtraseNefinalizate"), p);
        if (!older.isEmpty())
            m_finaliseOlder = ShowMessage(QStringLiteral("Aveti extrase mai vechi nefinalizate! Doriti sa le finalizati?"),
                                          MessageKind::Confirmation, MessageButtons::YesNo)
                              == MessageButton::Yes;
    }
    // The recalculation can put the header into edit state, so the post has to come after it for
    // the new balance to be part of this save.
    RecalculateFinalBalance();
    if (m->state() != ds::DataSetState::Browse)
        m->post();
}

void TFBOExtrasBancaNota::BOManager__AfterUpdatesTran()
{
    const QVariant id = statementId();
    if (id.isNull())
        return;
    db::Connection& con = RequireProgramConnection();
    db::Params p;
    p.set(QStringLiteral("@IdAccountingNoteMaster"), id);
    // This statement's balances are validated before the older ones are finalised. No transaction
    // is opened here, so an exception goes straight to the save that called this.
    con.callProcedure(QStringLiteral("_C_ValideazaSolduriExtrasCont"), p);
    if (m_finaliseOlder) {
        db::Params q;
        q.set(QStringLiteral("@IdAccountingNoteMaster"), id);
        con.callProcedure(QStringLiteral("_C_FinalizeazaExtraseNefinalizate"), q);
    }
}

void TFBOExtrasBancaNota::BOManager__AfterUpdates()
{
    // The database may have moved the balances of this statement and of
    // the ones after it: the header is read again.
    const QVariant id = statementId();
    if (id.isNull())
        return;
    const db::ResultSet rs = RequireProgramConnection().select(
        QStringLiteral("select SoldInitial, SoldFinal, IsConfirmat, SoldFinalFisier from _ExtrasCont "
                       "where IdAccountingNoteMaster = :Id"),
        db::params({{QStringLiteral("Id"), id}}));
    ds::DataSet* m = Master();
    if (rs.isEmpty() || m->state() != ds::DataSetState::Browse)
        return;
    // Whether the file balance is null is compared apart from its amount, so a missing balance and
    // one of 0.00 count as different.
    const bool differs = moneyOf(rs.rows[0][0]) != moneyOf(F(m, "SoldInitial")->value())
                         || moneyOf(rs.rows[0][1]) != moneyOf(F(m, "SoldFinal")->value())
                         || rs.rows[0][2].toInt() != F(m, "IsConfirmat")->asInteger()
                         || rs.rows[0][3].isNull() != F(m, "SoldFinalBanca")->isNull()
                         || moneyOf(rs.rows[0][3]) != moneyOf(F(m, "SoldFinalBanca")->value());
    // When older statements were just finalised, the header is taken over again even if the
    // compared values agree.
    if (!differs && !m_finaliseOlder)
        return;
    // The values the database gave, taken as stored (no change to save).
    m->edit();
    F(m, "SoldInitial")->setValue(rs.rows[0][0]);
    F(m, "SoldFinal")->setValue(rs.rows[0][1]);
    F(m, "IsConfirmat")->setValue(rs.rows[0][2]);
    F(m, "SoldFinalBanca")->setValue(rs.rows[0][3].isNull() ? QVariant() : QVariant::fromValue(moneyOf(rs.rows[0][3])));
    writeBalanceDifference();
    m->post();
    m->mergeChangeLog();
    // The answer is used up with this save.
    m_finaliseOlder = false;
}

// Saves what is pending, reads the file, asks about twin accounts, stores the rows in one
// transaction and then brings the header up to date. Returns the row count of the import, or -1
// when the user declines the account; the save made at the start stands in both cases. File and
// database errors end as messages to the user.
int TFBOExtrasBancaNota::ImportStatementFile(const QString& fileName, bool reimport)
{
    ds::DataSet* m = Master();
    if (!hasRow(m) || F(m, "IdContBanca")->isNull())
        RaiseError(QStringLiteral("Alegeti contul bancar!"));
    // The statement's row must exist before its file rows do.
    if (m->state() != ds::DataSetState::Browse || m->changeCount() > 0 || Detail()->changeCount() > 0)
        Save();
    Mt940File file;
    try {
        // Reading comes before the transaction, so a file that cannot be read leaves no statement
        // rows half stored.
        file = ReadMt940File(fileName);
    } catch (const BankFileError& e) {
        RaiseError(e.message());
    }
    // Two own accounts of one IBAN and currency both match the file: the
    // user says whether the statement's is the one it goes to.
    {
        // Each row pairs another own account of the same currency with the statement's account,
        // whose number and symbol repeat in columns 3 and 4. Two accounts without a currency count
        // as having the same one, through the -1.
        const db::ResultSet same = RequireProgramConnection().select(
            QStringLiteral("select O.IdContBanca, O.NrCont, O.SymbolCont, C.NrCont, C.SymbolCont from _ContBanca C "
                           "inner join _ContBanca O on O.IdContBanca <> C.IdContBanca "
                           "and coalesce(O.IdValuta, -1) = coalesce(C.IdValuta, -1) "
                           "and cast(O.IdFirma as varchar(20)) = (select trim(Valoare) from _Initializari where Nume = 'HostIdFirma') "
                           "where C.IdContBanca = :c"),
            db::params({{QStringLiteral("c"), F(m, "IdContBanca")->value()}}));
        QStringList others;
        QString own;
        for (const auto& r : same.rows) {
            own = QStringLiteral("%1 (%2)").arg(r[3].toString(), r[4].toString());
            // Both numbers are normalised before they are compared, so a difference in writing
            // alone does not hide a twin account.
            if (NormalisedAccount(r[1].toString()) == NormalisedAccount(r[3].toString()))
                others << QStringLiteral("%1 (%2)").arg(r[1].toString(), r[2].toString());
        }
        // No question is asked unless the file holds a statement for this very account. With no
        // other account of that currency the result is empty, and its first row must not be read.
        const bool matches = std::any_of(file.statements.cbegin(), file.statements.cend(), [&](const Mt940Statement& s) {
            return !same.isEmpty() && SameAccount(s, same.rows[0][3].toString());
        });
        if (!others.isEmpty() && matches
            && ShowMessage(QStringLiteral("Fisierul se potriveste si cu alte conturi proprii cu acelasi IBAN si aceeasi valuta: "
                                          "%1.\nDoriti sa il importati in contul extrasului, %2?")
                               .arg(others.join(QStringLiteral(", ")), own),
                           MessageKind::Confirmation, MessageButtons::YesNo)
                   != MessageButton::Yes)
            return -1;
    }
    db::Connection& con = RequireProgramConnection();
    StatementImportResult result;
    try {
        db::TransactionScope tran(con);
        // An exception here skips the commit and is turned into a message below, so the header is
        // not touched after a failed import.
        result = ImportStatementRows(con, F(m, "IdAccountingNoteMaster")->asInteger(), file, reimport);
        tran.commit();
    } catch (const BankFileError& e) {
        RaiseError(e.message());
    } catch (const db::DbError& e) {
        RaiseError(e.message());
    }
    // The statement's period reaches the latest transaction, the account's
    // first statement opens with the file's balance, and the bank's closing
    // balance stands beside the statement's; the changes wait for the
    // user's save (the import stored the opening balance already).
    const StatementFileBalances bank = FileBalancesOf(con, F(m, "IdAccountingNoteMaster")->asInteger());
    // The bank's closing balance as stored: no change of the user's.
    const bool pending = m->changeCount() > 0;
    // The bank's closing balance gets an edit and a post of its own, apart from the changes
    // further down, so that it can be merged without them.
    m->edit();
    F(m, "SoldFinalBanca")->setAsMoney(bank.closing);
    writeBalanceDifference();
    m->post();
    // Merging settles the whole change log, not just this field. With other changes waiting it
    // would mark them as saved and they would be lost for the next save, so the log is then left
    // as it is.
    if (!pending)
        m->mergeChangeLog();
    // The end date only moves forward: with an end of 31 March, a latest transaction on 2 April
    // moves it to 2 April, while one on 28 March changes nothing.
    const bool later = result.latest.isValid() && result.latest > F(m, "Data")->asDateTime().date();
    const bool opens = result.first && moneyOf(F(m, "SoldInitial")->value()) != bank.opening;
    if (later || opens) {
        // This second edit comes after the merge, so the new end date and opening balance remain
        // as changes for the user to save.
        m->edit();
        if (later)
            F(m, "Data")->setValue(QDateTime(result.latest, QTime()));
        if (opens)
            F(m, "SoldInitial")->setAsMoney(bank.opening);
        m->post();
    }
    // Follows the possible change of the opening balance, on which both the total and the
    // difference to the bank depend.
    RecalculateFinalBalance();
    ReopenFileRows();
    return result.rows;
}

void TFBOExtrasBancaNota::ReopenFileRows()
{
    TQivClientDataSet* rows = FisierBanca();
    // Without a statement the query gets -1, a number instead of a null parameter. The new value
    // takes effect through the close and open below.
    setParam(rows, "IdAccountingNoteMaster", statementId().isNull() ? QVariant(-1) : statementId());
    rows->close();
    rows->open();
}

void TFBOExtrasBancaNota::ProcessStatementFile()
{
    const QVariant id = statementId();
    if (id.isNull())
        return;
    // The rows are read again first, so the emptiness test speaks of this statement's file as it
    // is stored now.
    ReopenFileRows();
    if (FisierBanca()->isEmpty())
        return;
    db::Connection& con = RequireProgramConnection();
    {
        db::TransactionScope tran(con);
        db::Params p;
        p.set(QStringLiteral("@IdAccountingNoteMaster"), id);
        p.set(QStringLiteral("@NumeFisier"), QString());
        con.callProcedure(QStringLiteral("_C_PrelucreazaFisier"), p);
        // The processing is committed before the lines are added, so a failure in AddPendingNotes
        // does not undo it.
        tran.commit();
    }
    // The procedure worked on the database, so the rows loaded before it may be out of date.
    ReopenFileRows();
    AddPendingNotes();
}

void TFBOExtrasBancaNota::DeleteCancelledStatement()
{
    ds::DataSet* m = Master();
    // Deleting takes two steps: the statement is cancelled first, and the check below then makes
    // sure that the cancelling itself was saved, so the database and the screen agree before the
    // question is asked.
    if (!hasRow(m) || F(m, "IsAnulat")->asInteger() != 1)
        RaiseError(QStringLiteral("Extrasul trebuie anulat inainte de stergere!"));
    if (m->state() != ds::DataSetState::Browse || m->changeCount() > 0)
        RaiseError(QStringLiteral("Extrasul trebuie sa fie salvat inainte de stergere!"));
    if (ShowMessage(QStringLiteral("Doriti sa stergeti extrasul?"), MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    db::Connection& con = RequireProgramConnection();
    {
        db::TransactionScope tran(con);
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), QVariant());
        p.set(QStringLiteral("@IdAccountingNoteMaster"), F(m, "IdAccountingNoteMaster")->value());
        con.callProcedure(QStringLiteral("_C_Delete_Extras"), p);
        tran.commit();
    }
    // The procedure removed the statement behind the dataset's back, so the header is closed and
    // opened again to stop showing it.
    Master()->close();
    Master()->open();
}

void TFBOExtrasBancaNota::PrintAccountSheet()
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    db::Connection& con = RequireProgramConnection();
    // The ledger account is found through the bank account's symbol. No matching symbol gives
    // null, and the user is told instead of getting a report without an account.
    const QVariant account = con.scalar(
        QStringLiteral("select A.IdAccount from _ContBanca CB "
                       "inner join _C_Account A on A.Symbol = CB.SymbolCont where CB.IdContBanca = :c"),
        db::params({{QStringLiteral("c"), F(m, "IdContBanca")->value()}}));
    if (account.isNull())
        RaiseError(QStringLiteral("Contul bancar nu are cont contabil!"));
    // The ledger's account sheet of the bank's account over the statement's
    // days: the opening balance, every movement with its running balance,
    // the closing balance; in lei, as the books keep it.
    const QDate start = dayOf(F(m, "DataInitial")->value()).date();
    const QDate end = F(m, "Data")->asDateTime().date();
    const QString format = QStringLiteral("dd/MM/yyyy");
    // Names and values pair up by position, so the two lists must keep the same order. Dates go as
    // day/month/year text, and the last one is the day after the end: for 31/03/2024 it is
    // 01/04/2024.
    DataModulePrintReport(QStringLiteral("Cont_FisaContului.rpt"),
                          {QStringLiteral("@IdAccount"), QStringLiteral("@StartDate"), QStringLiteral("@EndDate"),
                           QStringLiteral("@EndNext")},
                          {account.toString(), start.toString(format), end.toString(format), end.addDays(1).toString(format)});
}

void TFBOExtrasBancaNota::FlagGetText(ds::Field* Sender, QString& Text, bool)
{
    // Changes only the displayed text: 1 reads "DA" and every other value reads "nu", while the
    // field keeps its number.
    Text = Sender->asInteger() == 1 ? QStringLiteral("DA") : QStringLiteral("nu");
}

} // namespace pv

#include "moc_BOExtrasBancaNota.cpp"
