/*
 * Settles an employee's advances against expenses in one document whose total is the difference
 * between the two. Candidates are read for the chosen employee and currency; a picked one becomes
 * a line and is saved immediately, after which the list is read again. CalculValori keeps the
 * total in step and has the database divide the advances. In a save the checks and questions run
 * first, then the procedures for transfer, accounting and cancelling, and the answer about
 * cancelling passes between the two steps in CancelDocuments. A finalised or cancelled settlement
 * takes no changes to its lines.
 */
#include "cashbank/ops/BODocFinanciarAvansDecontare.h"

#include <QDir>
#include <QFileInfo>

#include "cashbank/CashBankRows.h"
#include "framework/data/BOMaster.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "platform/report/ReportDefinition.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/Connection.h"

namespace pv {

using namespace pv::cashbank;

namespace settlement {

// Written to new settlements and also passed to the numbering, so the two must stay the same
// value.
constexpr int SettlementType = -120018;
constexpr int SettlementLock = 2;
// The settlements' command: its full right lists the cancelled ones too.
constexpr int SettlementsTag = -9974;
constexpr int SettlementFullRight = 2;

// Only a row at rest is put into edit; one already being edited or inserted keeps its state and
// its unposted values.
void editSettlementRow(ds::DataSet* d)
{
    if (d->state() == ds::DataSetState::Browse)
        d->edit();
}

} // namespace settlement

using namespace settlement;

TFBODocFinanciarAvansDecontare::TFBODocFinanciarAvansDecontare(QObject* owner) : TFBOMasterDetail(owner) {}

TQivClientDataSet* TFBODocFinanciarAvansDecontare::qAvans() const { return Component<TQivClientDataSet>(QStringLiteral("qAvans")); }

TQivClientDataSet* TFBODocFinanciarAvansDecontare::qDecont() const
{
    return Component<TQivClientDataSet>(QStringLiteral("qDecont"));
}

void TFBODocFinanciarAvansDecontare::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    // Kept before the replacement below, so GetMasterSQL starts from the text as loaded, whatever
    // right the user has.
    m_listSql = qMaster()->SQL().join(QLatin1Char('\n'));
    // Every "0 = 1" in the list's text is turned into a true condition, so that text must not use
    // the same expression for another purpose.
    if (DictionaryUserActionRight(SettlementsTag) >= SettlementFullRight)
        qMaster()->SetSQL(QString(m_listSql).replace(QStringLiteral("0 = 1"), QStringLiteral("1 = 1")).split(QLatin1Char('\n')));
    // A missing row or a text that is not a number gives 0, and " 1 " gives 1 after trimming.
    // CalculValori only distinguishes 1 from the rest.
    if (db::Connection* con = ProgramConnection())
        TransferDeconturi = con->scalar(QStringLiteral("select Valoare from _AppParam where Cod = 'DECONT-TransferAvans'"))
                                .toString()
                                .trimmed()
                                .toInt();
}

void TFBODocFinanciarAvansDecontare::BOManager__OnInitializeDictionary()
{
    for (const char* name : {"qSalariat", "qValuta"}) {
        auto* list = Component<TQivClientDataSet>(QLatin1String(name));
        list->close();
        list->open();
    }
}

// Works from m_listSql, so DataModuleCreate must have run. The placeholders take the location
// first and the settlement's id second.
QString TFBODocFinanciarAvansDecontare::GetMasterSQL()
{
    return oneDocumentSql(m_listSql, QStringLiteral("where M.IdTipDocument"),
                          QStringLiteral("where M.IdSpatiu = %d and M.IdDocumentFinanciarMaster = %d"));
}

// With no settlement loaded the answer is true; CanInsertDetail therefore asks for a row
// separately.
bool TFBODocFinanciarAvansDecontare::IsEditable()
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return true;
    return F(m, "IsFinalizat")->asInteger() != 1 && F(m, "IsAnulat")->asInteger() != 1;
}

bool TFBODocFinanciarAvansDecontare::CanInsertDetail() { return hasRow(Master()) && IsEditable(); }

bool TFBODocFinanciarAvansDecontare::CanDeleteDetail() { return CanInsertDetail() && hasRow(Detail()); }

void TFBODocFinanciarAvansDecontare::LockDocument()
{
    TFBOMasterDetail::LockDocument();
    ds::DataSet* m = Master();
    // A settlement not yet stored has no row that another user could open, so it takes no server
    // lock.
    if (!hasRow(m) || m->state() == ds::DataSetState::Insert || m->updateStatus() == ds::UpdateStatus::Inserted)
        return;
    // Two users never edit one settlement: the second is refused, naming
    // the first.
    const int spatiu = F(m, "IdSpatiu")->asInteger();
    const int id = F(m, "IdDocumentFinanciarMaster")->asInteger();
    LockDocumentOnServer(spatiu, id, SettlementLock);
    // Remembered only after the lock succeeded. If the call above throws, m_lockedDocument is
    // unchanged and UnlockDocument does not release a lock that was never obtained.
    m_lockedSpatiu = spatiu;
    m_lockedDocument = id;
}

void TFBODocFinanciarAvansDecontare::UnlockDocument()
{
    // Uses the remembered key and not the master row, which may by now stand on another settlement
    // or be gone. 0 means that no lock is held, and the reset below makes a second call harmless.
    if (m_lockedDocument != 0)
        UnlockDocumentOnServer(m_lockedSpatiu, m_lockedDocument, SettlementLock);
    m_lockedSpatiu = 0;
    m_lockedDocument = 0;
    TFBOMasterDetail::UnlockDocument();
}

void TFBODocFinanciarAvansDecontare::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    F(m, "IdSpatiu")->setValue(FBODictionary() ? FBODictionary()->GetHostLocation() : 1);
    F(m, "IdDocumentFinanciarMaster")->setValue(GetNextId(QStringLiteral("DocumentFinanciarMaster")));
    // Comes after the key is set, so the lines are opened for the new settlement and not for the
    // one shown before.
    SyncMasterDetail();
    F(m, "IdTipDocument")->setValue(SettlementType);
    F(m, "IsAnulat")->setValue(0);
    F(m, "IsFinalizat")->setValue(0);
    // Lei until the user chooses another currency.
    if (FBODictionary())
        F(m, "IdValuta")->setValue(FBODictionary()->GetRonCurrencyId());
    F(m, "IdOperator")->setValue(DictionaryUserId());
    F(m, "DataIntroducere")->setValue(GetServerDateTime());
    QString number;
    GetNextMaxDocNumber(QStringLiteral("DFM"), SettlementType, number, QDateTime());
    F(m, "Numar")->setValue(number);
    // The lists still hold candidates of the previous employee and currency; closed, they offer
    // nothing until they are refreshed for this settlement.
    for (TQivClientDataSet* list : {qAvans(), qDecont()})
        list->close();
}

void TFBODocFinanciarAvansDecontare::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    // Only the settlement's id is set here: a line's IdSpatiu belongs to the picked document and
    // is filled by appendLines.
    F(d, "IdDocumentFinanciarMaster")->setValue(F(Master(), "IdDocumentFinanciarMaster")->value());
}

// Reads a candidate list for the settlement's employee and currency. Without an employee it raises
// an error, so callers can rely on an open list when it returns.
void TFBODocFinanciarAvansDecontare::refreshCandidates(TQivClientDataSet* list, const char*)
{
    ds::DataSet* m = Master();
    if (!hasRow(m) || F(m, "IdPersoana")->isNull())
        RaiseError(QStringLiteral("Alegeti salariatul"));
    setParam(list, "IdPersoana", F(m, "IdPersoana")->value());
    setParam(list, "IdValuta", F(m, "IdValuta")->value());
    reopenKeepingRow(list);
}

void TFBODocFinanciarAvansDecontare::RefreshAdvances() { refreshCandidates(qAvans(), "A"); }

void TFBODocFinanciarAvansDecontare::RefreshExpenses() { refreshCandidates(qDecont(), "D"); }

void TFBODocFinanciarAvansDecontare::addPicked(TQivClientDataSet* list, const char* tip)
{
    // Nothing picked, or a settlement closed to changes, ends the call silently.
    if (!hasRow(list) || !CanInsertDetail())
        return;
    // The values must stand in the order of the field names in appendLines, since they are matched
    // by position alone.
    appendLines({{F(list, "IdSpatiu")->value(), F(list, "IdDocumentFinanciar")->value(), F(list, "TipDocument")->value(),
                  F(list, "Numar")->value(), F(list, "Data")->value(), F(list, "ValDocument")->value(), F(list, "Curs")->value()}},
                tip);
    // appendLines has saved by now, so reading the list again drops the document just taken.
    reopenKeepingRow(list);
}

// Adds one line for each document, recalculates and saves. On failure the detail's pending changes
// are dropped, the total is worked out again without them and the error goes on to the caller.
void TFBODocFinanciarAvansDecontare::appendLines(const QList<QVariantList>& documents, const char* tip)
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    if (!d->isActive())
        SyncMasterDetail();
    for (const QVariantList& document : documents) {
        d->append();
        F(d, "Tip")->setValue(QLatin1String(tip));
        // Pairs names with values by position: 0 is IdSpatiu and 6 is Curs. A list that is too
        // short leaves its last fields empty, because QList::value returns an empty variant past
        // the end.
        int i = 0;
        for (const char* name : {"IdSpatiu", "IdDocumentFinanciar", "TipDocument", "Numar", "Data", "ValDocument", "Curs"})
            F(d, name)->setValue(document.value(i++));
        d->post();
    }
    CalculValori();
    // Saved at once: the candidates are the database's and leave out what
    // the settlement holds.
    try {
        Save();
    } catch (...) {
        // Without this the refused lines would stay pending and be sent again with the next save.
        d->cancelUpdates();
        CalculValori();
        throw;
    }
}

void TFBODocFinanciarAvansDecontare::AddPickedAdvance() { addPicked(qAvans(), "A"); }

void TFBODocFinanciarAvansDecontare::AddSavedDocuments(const QList<int>& documents, bool advances)
{
    // Saved before the candidates are read, because they come from the database and depend on what
    // the settlement already holds there.
    Save();
    TQivClientDataSet* list = advances ? qAvans() : qDecont();
    refreshCandidates(list, advances ? "A" : "D");
    // Located anew for each id, since addPicked reopens the list. An id that is not a candidate is
    // passed over without an error.
    for (int id : documents)
        if (list->locate(QStringLiteral("IdDocumentFinanciar"), id))
            addPicked(list, advances ? "A" : "D");
}

int TFBODocFinanciarAvansDecontare::GetEmployeeCardAccount()
{
    ds::DataSet* m = Master();
    if (!hasRow(m) || F(m, "IdPersoana")->isNull())
        return 0;
    // Both account numbers are compared in capitals and without spaces, so "ro12 abcd" matches
    // "RO12ABCD". The firm's id is cast to text instead of the setting to a number, so a setting
    // that is not numeric simply matches nothing. min() over no rows is null, which toInt turns
    // into 0, the same result as for no employee.
    return RequireProgramConnection()
        .scalar(QStringLiteral("select min(CB.IdContBanca) from _ContBanca CB inner join _Persoana P on P.IdPersoana = :p "
                               "where replace(upper(CB.NrCont), ' ', '') = replace(upper(P.IBAN), ' ', '') "
                               "and cast(CB.IdFirma as varchar(20)) = (select trim(Valoare) from _Initializari "
                               "where Nume = 'HostIdFirma')"),
                db::params({{QStringLiteral("p"), F(m, "IdPersoana")->value()}}))
        .toInt();
}

void TFBODocFinanciarAvansDecontare::AddPickedExpense() { addPicked(qDecont(), "D"); }

void TFBODocFinanciarAvansDecontare::BOManager_MD_OnDeleteDetail()
{
    // The base method runs first, so that the total below is taken over the lines that remain. The
    // save then makes the removed document visible to the candidate queries again.
    TFBOMasterDetail::BOManager_MD_OnDeleteDetail();
    CalculValori();
    Save();
}

// Opens no transaction: CalculValori wraps it in one, and AfterUpdatesTran calls it inside the
// save's.
void TFBODocFinanciarAvansDecontare::runTransfer()
{
    ds::DataSet* m = Master();
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), F(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdDocumentFinanciarMaster"), F(m, "IdDocumentFinanciarMaster")->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_C_DecontTransfer"), p);
}

// Recalculates the settlement's total from its lines, after letting the database divide the
// advances when the settlement is already stored and no save is running.
void TFBODocFinanciarAvansDecontare::CalculValori()
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    ds::DataSet* d = Detail();
    // The split of the advances is the database's: in a transaction of its
    // own here, in the save's during a save.
    if (!Saving && m->updateStatus() != ds::UpdateStatus::Inserted && m->state() != ds::DataSetState::Insert) {
        {
            // The scope ends before the lines are read again below, so they are read after the
            // commit. If the transfer throws, commit is not reached.
            DataModuleTransactionScope tran;
            runTransfer();
            tran.commit();
        }
        // Only with the setting at 1 does the total use ValAlocata, which the transfer may just
        // have changed. Lines with pending changes are not read again, as those changes would be
        // lost.
        if (TransferDeconturi == 1 && d->isActive() && d->changeCount() == 0)
            SyncMasterDetail();
    }
    // Advances count as plus and the rest as minus, each multiplied by its rate. An advance of 200
    // at 5 gives 1000, an expense of 150 at 5 gives 750 and one of 50 without a rate gives 50, so
    // the total is 1000 - 800 = 200.
    Money advances, settled;
    if (d->isActive())
        for (int row = 0; row < d->recordCount(); ++row) {
            const QVariant rate = d->value(row, F(d, "Curs"));
            const Money curs = rate.isNull() ? Money::fromInt(1) : moneyOf(rate);
            if (d->value(row, F(d, "Tip")).toString() == QLatin1String("A")) {
                // With the setting at 1 an advance counts only with the part allocated to this
                // settlement, otherwise with its full value.
                const QVariant v = d->value(row, F(d, TransferDeconturi == 1 ? "ValAlocata" : "ValDocument"));
                advances += moneyOf(v) * curs;
            } else {
                settled += moneyOf(d->value(row, F(d, "ValDocument"))) * curs;
            }
        }
    const Money difference = advances - settled;
    // Written only when it differs, so that recalculating an unchanged settlement does not mark it
    // as modified and cause a needless save.
    if (F(m, "ValoareTotala")->isNull() || F(m, "ValoareTotala")->asMoney() != difference) {
        editSettlementRow(m);
        F(m, "ValoareTotala")->setAsMoney(difference);
    }
}

void TFBODocFinanciarAvansDecontare::BOManager__BeforeUpdatesDecont()
{
    TFBOMasterDetail::BOManager__BeforeUpdates();
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    // Must precede the question about a total other than 0, which would otherwise judge an old
    // total.
    CalculValori();
    // Cleared at each save, so that a yes given earlier does not cancel documents again in
    // AfterUpdatesTran.
    CancelDocuments = false;
    if (F(m, "Numar")->isNull() || F(m, "Numar")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul decontului!"));
    if (F(m, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data decontului!"));
    // Asked only for a settlement marked as finalised; an open one may be saved with any
    // difference. Any answer but yes aborts the save.
    if (F(m, "IsFinalizat")->asInteger() != 0 && F(m, "ValoareTotala")->asMoney() != Money()
        && ShowMessage(QStringLiteral("Valoarea decontului difera de 0!\nDoriti sa salvati si sa contati decontul?"),
                       MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        Abort();
    // Comparing with the old value limits the question to the save that turns the flag to 1; later
    // saves of a cancelled settlement do not ask.
    if (F(m, "IsAnulat")->asInteger() == 1 && F(m, "IsAnulat")->oldValue().toInt() != 1)
        CancelDocuments = ShowMessage(QStringLiteral("Doriti sa anulati si documentele din decont?"), MessageKind::Confirmation,
                                      MessageButtons::YesNo)
                          == MessageButton::Yes;
    editSettlementRow(m);
    // IsConfirmat has no life of its own here: it follows IsFinalizat at each save.
    F(m, "IsConfirmat")->setValue(F(m, "IsFinalizat")->asInteger());
    if (m->state() != ds::DataSetState::Browse)
        m->post();
}

// Runs the database's part of a save, in the save's own transaction. The transfers come first,
// accounting follows only for a finalised settlement, and the documents are cancelled last.
void TFBODocFinanciarAvansDecontare::BOManager__AfterUpdatesTran()
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    db::Connection& con = RequireProgramConnection();
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), F(m, "IdSpatiu")->value());
    // The same settlement id goes to some procedures as @IdDocument and to others as
    // @IdDocumentFinanciarMaster; the names are those of the procedures and cannot be made uniform
    // here alone.
    p.set(QStringLiteral("@IdDocument"), F(m, "IdDocumentFinanciarMaster")->value());
    p.set(QStringLiteral("@IsFinalizat"), F(m, "IsFinalizat")->asInteger());
    con.callProcedure(QStringLiteral("_C_DecontTransferPartener"), p);
    runTransfer();
    if (F(m, "IsFinalizat")->asInteger() == 1) {
        db::Params post;
        post.set(QStringLiteral("@IdSpatiu"), F(m, "IdSpatiu")->value());
        post.set(QStringLiteral("@IdDocument"), F(m, "IdDocumentFinanciarMaster")->value());
        post.set(QStringLiteral("@Tip"), QStringLiteral("DFM"));
        con.callProcedure(QStringLiteral("_C_ContareDocInTran"), post);
    }
    // Decided by the user in BeforeUpdatesDecont, before the transaction's work, so no question is
    // asked here.
    if (CancelDocuments) {
        db::Params cancel;
        cancel.set(QStringLiteral("@IdSpatiu"), F(m, "IdSpatiu")->value());
        cancel.set(QStringLiteral("@IdDocumentFinanciarMaster"), F(m, "IdDocumentFinanciarMaster")->value());
        con.callProcedure(QStringLiteral("_AnulareDocumentFinanciarDecont"), cancel);
    }
}

QString TFBODocFinanciarAvansDecontare::SettlementReportFile() const
{
    const QDir folder(DataModuleReportFolder());
    const QString suffix = DictionaryGetInitDef(QStringLiteral("Sufix rpt"), QString()).trimmed();
    if (!suffix.isEmpty()) {
        const QString own = QStringLiteral("Decont") + suffix + QStringLiteral(".rpt");
        try {
            // With the suffix "X" the file DecontX.rpt is used if it exists in the report folder,
            // otherwise Decont.rpt.
            return QFileInfo::exists(report::reportFileInFolder(folder.path(), own)) ? own : QStringLiteral("Decont.rpt");
        } catch (const report::ReportError& e) {
            // Turned into the program's own error type, with the same message.
            RaiseError(e.message());
        }
    }
    // Always a name: a missing form is said ("Nu exista fisierul raport"),
    // not a button that does nothing.
    return QStringLiteral("Decont.rpt");
}

void TFBODocFinanciarAvansDecontare::PrintSettlement()
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        RaiseError(QStringLiteral("Nu exista niciun document de tiparit!"));
    // Names and values are matched by position, so the two lists must keep the same order.
    DataModulePrintReport(SettlementReportFile(), {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocumentFinanciarMaster")},
                          {F(m, "IdSpatiu")->asString(), F(m, "IdDocumentFinanciarMaster")->asString()});
}

db::ResultSet TFBODocFinanciarAvansDecontare::SettlementNotes()
{
    ds::DataSet* m = Master();
    // No settlement, or accounting switched off by the setting, gives an empty result without a
    // query.
    if (!hasRow(m) || DictionaryGetInitDef(QStringLiteral("Fara contabilitate"), QStringLiteral("0")).trimmed() == QLatin1String("1"))
        return {};
    // The first half finds the notes of the documents in the settlement. The second finds those
    // linked to the settlement itself, where IdDocumentFinanciar is null, and labels them 'Decont
    // avans'. "order by 2" sorts the joined result by IdAccountingNote.
    return RequireProgramConnection().select(
        QStringLiteral("select V.IdSpatiu, V.IdAccountingNote, V.TranContabil, N.Valoare from _vw_C_DocumenteContabile V "
                       "inner join _vw_C_NotaContabila N on N.IdSpatiu = V.IdSpatiu and N.IdAccountingNote = V.IdAccountingNote "
                       "inner join _DocumentFinanciarMasterXDoc X on X.IdSpatiu = V.IdSpatiu "
                       "and X.IdDocumentFinanciar = V.IdDocument and V.TipDocument = 'DF' "
                       "where X.IdSpatiu = :s and X.IdDocumentFinanciarMaster = :m "
                       "union all "
                       "select A.IdSpatiu, A.IdAccountingNote, 'Decont avans', N.Valoare from _C_DocXDocument L "
                       "inner join _C_AccountingNote A on A.IdDoc = L.IdDoc "
                       "inner join _vw_C_NotaContabila N on N.IdSpatiu = A.IdSpatiu and N.IdAccountingNote = A.IdAccountingNote "
                       "where L.IdSpatiu = :s and L.IdDocumentFinanciarMaster = :m and L.IdDocumentFinanciar is null "
                       "order by 2"),
        db::params({{QStringLiteral("s"), F(m, "IdSpatiu")->value()}, {QStringLiteral("m"), F(m, "IdDocumentFinanciarMaster")->value()}}));
}

// Reopens a finalised settlement after a question; for any other it does nothing. The flag is
// saved first, and as AfterUpdatesTran calls the accounting procedure only for finalised
// settlements, the call is made here separately.
void TFBODocFinanciarAvansDecontare::Definalize()
{
    ds::DataSet* m = Master();
    if (!hasRow(m) || F(m, "IsFinalizat")->asInteger() != 1)
        return;
    if (ShowMessage(QStringLiteral("Doriti definalizarea decontului?"), MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    editSettlementRow(m);
    F(m, "IsFinalizat")->setValue(0);
    m->post();
    Save();
    // Open again: its note goes.
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), F(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdDocument"), F(m, "IdDocumentFinanciarMaster")->value());
    p.set(QStringLiteral("@Tip"), QStringLiteral("DFM"));
    // Save has finished by now, so this call needs a transaction of its own.
    DataModuleTransactionScope tran;
    RequireProgramConnection().callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
    tran.commit();
}

void TFBODocFinanciarAvansDecontare::MasterDataValidate(ds::Field* Sender)
{
    // An empty date passes here and is refused only at the save, in BeforeUpdatesDecont.
    if (!Sender->isNull() && FBODictionary())
        FBODictionary()->CheckPeriodOpen(Sender->asDateTime());
}

void TFBODocFinanciarAvansDecontare::MasterIdPersoanaValidate(ds::Field*)
{
    // A save or a cancel may write the field while lines exist, so only changes outside those two
    // are refused.
    if (!Saving && !Cancelling && hasRow(Detail()))
        RaiseError(QStringLiteral("Nu puteti modifica salariatul daca aveti documente in decont!"));
}

void TFBODocFinanciarAvansDecontare::MasterIdValutaValidate(ds::Field*)
{
    // The lines were picked from candidates of the current currency, and another one would no
    // longer fit them.
    if (hasRow(Detail()))
        RaiseError(QStringLiteral("Nu puteti modifica valuta daca aveti documente in decont!"));
}

void TFBODocFinanciarAvansDecontare::FlagGetText(ds::Field* Sender, QString& Text, bool) { Text = FlagToText(*Sender); }

void TFBODocFinanciarAvansDecontare::FlagSetText(ds::Field* Sender, const QString& Text) { TextToFlag(*Sender, Text); }

} // namespace pv

#include "moc_BODocFinanciarAvansDecontare.cpp"
