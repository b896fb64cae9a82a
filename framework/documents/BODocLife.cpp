#include "framework/documents/BODocLife.h"

#include <QDebug>
#include <QRegularExpression>

#include "framework/data/BOMaster.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/FormControl.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/database/DocumentKinds.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace pv {

TFBODocLife::TFBODocLife(QObject* owner, const QString& postingLetter)
    : TFBOMasterDetail(owner), m_letter(postingLetter)
{
}

TFBODocLife::~TFBODocLife()
{
    // The server lock goes with the object.
    if (m_lockedDocument != 0)
        UnlockDocumentOnServer(m_lockedSpatiu, m_lockedDocument, m_lockedType);
}

QString TFBODocLife::HeadTable() const { return documents::requireDocumentKind(m_letter).headTable; }

QString TFBODocLife::KeyField() const
{
    // Looked up per call: a kind registered later (tests) is seen at once.
    const documents::DocumentKind kind = documents::documentKind(m_letter);
    return kind.built() ? kind.keyColumn : QStringLiteral("IdDocument");
}

QStringList TFBODocLife::PrintKeys() const { return {QStringLiteral("IdSpatiu"), KeyField()}; }

TBODocument* TFBODocLife::BODocument() const { return Component<TBODocument>(QStringLiteral("BODocument")); }
TQivQuery* TFBODocLife::CheckModif() const { return Component<TQivQuery>(QStringLiteral("CheckModif")); }
db::StoredProc* TFBODocLife::Procedure(const QString& name) const { return Component<db::StoredProc>(name); }

bool TFBODocLife::HasProcedure(const QString& name) const
{
    const db::StoredProc* sp = Procedure(name);
    return sp && !sp->procedureName().trimmed().isEmpty();
}

int TFBODocLife::CurrentIdSpatiu() const
{
    const ds::Field* f = Master()->findField(QStringLiteral("IdSpatiu"));
    return f && !f->isNull() ? f->asInteger() : 0;
}

int TFBODocLife::CurrentIdDocument() const
{
    const ds::Field* f = Master()->findField(KeyField());
    return f && !f->isNull() ? f->asInteger() : 0;
}

void TFBODocLife::RunDocumentProcedure(const QString& name, const QList<QPair<QString, QVariant>>& extra)
{
    if (!HasProcedure(name))
        return;
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
    p.set(QStringLiteral("@IdDocument"), CurrentIdDocument());
    const QString key = KeyField();
    if (key.compare(QStringLiteral("IdDocument"), Qt::CaseInsensitive) != 0)
        p.set(QLatin1Char('@') + key, CurrentIdDocument());
    for (const auto& e : extra)
        p.set(e.first, e.second);
    RequireProgramConnection().callProcedure(Procedure(name)->procedureName(), p);
}

void TFBODocLife::RunPosting()
{
    RunDocumentProcedure(QStringLiteral("spAfterUpdatesTran"), {{QStringLiteral("@Tip"), m_letter}});
}

QList<ds::DataSet*> TFBODocLife::SideDataSets() const { return {}; }
QList<ds::DataSet*> TFBODocLife::SideDataSetsOfConfirmed() const { return SideDataSets(); }
void TFBODocLife::PrepareSave() {}
void TFBODocLife::WriteOwnRowsInTran() {}
void TFBODocLife::ArrangeShelves() { RunDocumentProcedure(QStringLiteral("AranjareRaft")); }

void TFBODocLife::SyncMasterDetail()
{
    TFBOMasterDetail::SyncMasterDetail();
    const ds::DataSet* m = Master();
    const ds::Field* confirmed = m && m->isActive() && !m->isEmpty() ? m->findField(QStringLiteral("IsConfirmat")) : nullptr;
    ConfirmedOnEntry = confirmed && confirmed->oldValue().toInt() == 1;
}

void TFBODocLife::OpenDocument(int IdSpatiu, int IdDocument)
{
    TFilterClientDataset* filter = Filter();
    const bool wasActive = filter && filter->Active();
    const bool warned = filter && filter->WarnIfNotFiltered();
    if (filter) {
        filter->SetActive(false);
        filter->SetWarnIfNotFiltered(false);
    }
    try {
        // The kind's own text, else the list's columns for that one
        // document (the screen binds to the columns its list joins in),
        // else its head by key (numbers only reach the text).
        const QString own = GetMasterSQL();
        const QString plain =
            QStringLiteral("select * from %1 D where D.IdSpatiu = %d and D.%2 = %d").arg(HeadTable(), KeyField());
        const QString fromList = own.isEmpty() ? ListOneDocumentSQL() : QString();
        Master()->close();
        if (!fromList.isEmpty()) {
            try {
                masterlist::OpenOne(this, Master(), qMaster(), fromList, IdSpatiu, IdDocument);
            } catch (const db::DbError&) {
                Master()->close();
                masterlist::OpenOne(this, Master(), qMaster(), plain, IdSpatiu, IdDocument);
            }
        } else {
            masterlist::OpenOne(this, Master(), qMaster(), own.isEmpty() ? plain : own, IdSpatiu, IdDocument);
        }
        SyncMasterDetail();
    } catch (...) {
        if (filter) {
            filter->SetWarnIfNotFiltered(warned);
            filter->SetActive(wasActive);
        }
        throw;
    }
    if (filter) {
        filter->SetWarnIfNotFiltered(warned);
        filter->SetActive(wasActive);
    }
}

QString TFBODocLife::ListOneDocumentSQL() const
{
    // The list's text up to its own where (one outside every bracket), with
    // the document's key as the only condition; empty when the list does
    // not read the head as D.
    TQivQuery* q = qMaster();
    if (!q)
        return QString();
    const QStringList lines = masterlist::ListSQL(q);
    QStringList head;
    int depth = 0;
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (depth == 0 && t.startsWith(QLatin1String("where "), Qt::CaseInsensitive))
            break;
        if (depth == 0 && (t.startsWith(QLatin1String("order by"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("--"))))
            break;
        depth += line.count(QLatin1Char('(')) - line.count(QLatin1Char(')'));
        head << line;
    }
    const QString text = head.join(QLatin1Char('\n'));
    const QRegularExpression readsHead(QStringLiteral("\\bfrom\\s+%1\\s+D\\b").arg(QRegularExpression::escape(HeadTable())),
                                       QRegularExpression::CaseInsensitiveOption);
    if (head.isEmpty() || text.contains(QLatin1Char('%')) || text.contains(QLatin1Char(':')) || !readsHead.match(text).hasMatch())
        return QString();
    return text + QStringLiteral("\nwhere D.IdSpatiu = %d and D.%1 = %d").arg(KeyField());
}

// ------------------------------------------------------------------ line rules

bool TFBODocLife::IsClosingLine() const { return false; }

bool TFBODocLife::BOManager_MD_OnCanInsertDetail()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return false;
    if (m->state() == ds::DataSetState::Insert || m->updateStatus() == ds::UpdateStatus::Inserted)
        return true;
    return !documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat");
}

bool TFBODocLife::BOManager_MD_OnCanModifyDetail()
{
    if (!Detail() || !Detail()->isActive() || Detail()->isEmpty())
        return false;
    return BOManager_MD_OnCanInsertDetail();
}

bool TFBODocLife::BOManager_MD_OnCanDeleteDetail() { return BOManager_MD_OnCanModifyDetail() && !IsClosingLine(); }

void TFBODocLife::BOManager_MD_OnDeleteDetail()
{
    documents::GuardScope guard(LineEditGuard);
    TFBOMasterDetail::BOManager_MD_OnDeleteDetail();
}

void TFBODocLife::DetailBeforeInsert(ds::DataSet*)
{
    if (!LineEditGuard)
        Abort();
}

void TFBODocLife::DetailBeforeDelete(ds::DataSet*)
{
    if (!LineEditGuard)
        Abort();
}

void TFBODocLife::FlagGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = Sender->isNull() ? QString() : FlagToText(*Sender);
}

void TFBODocLife::FlagSetText(ds::Field* Sender, QString Text) { TextToFlag(*Sender, Text); }

// ------------------------------------------------------------------ lock and change test

void TFBODocLife::LockDocument()
{
    TFBOMasterDetail::LockDocument();
    const int spatiu = CurrentIdSpatiu();
    const int document = CurrentIdDocument();
    if (document != 0) {
        const int type = documents::documentKind(m_letter).lockType;
        // The server's refusal names the user who holds the document.
        LockDocumentOnServer(spatiu, document, type);
        m_lockedSpatiu = spatiu;
        m_lockedDocument = document;
        m_lockedType = type;
    }
    // A document refused here is not entered: its lock is not kept either,
    // or no one else could open it while this screen stays on its list.
    try {
        CheckNotModified();
    } catch (...) {
        UnlockDocument();
        throw;
    }
}

void TFBODocLife::RecheckLock()
{
    // A lock can be lost (a session that went away and came back under a
    // new identity) and taken by another user meanwhile: every write of the
    // document takes it again, or is refused naming who holds it.
    const int document = CurrentIdDocument();
    ds::DataSet* m = Master();
    if (document == 0 || m->state() == ds::DataSetState::Insert || m->updateStatus() == ds::UpdateStatus::Inserted)
        return;
    const int spatiu = CurrentIdSpatiu();
    const int type = documents::documentKind(m_letter).lockType;
    LockDocumentOnServer(spatiu, document, type);
    // Another document saved by the same object (opened by its key without
    // the screen's list in between) gives back the one written before.
    if (m_lockedDocument != 0 && (m_lockedSpatiu != spatiu || m_lockedDocument != document || m_lockedType != type))
        UnlockDocumentOnServer(m_lockedSpatiu, m_lockedDocument, m_lockedType);
    m_lockedSpatiu = spatiu;
    m_lockedDocument = document;
    m_lockedType = type;
}

void TFBODocLife::UnlockDocument()
{
    if (m_lockedDocument == 0)
        return;
    // Never fails the caller: the lock dies with the session anyway.
    UnlockDocumentOnServer(m_lockedSpatiu, m_lockedDocument, m_lockedType);
    m_lockedSpatiu = 0;
    m_lockedDocument = 0;
    m_lockedType = 0;
}

void TFBODocLife::CheckNotModified()
{
    TQivQuery* q = CheckModif();
    if (!q || !Master()->isActive() || Master()->isEmpty())
        return;
    q->close();
    const QString key = KeyField();
    for (const QString& name : {QStringLiteral("IdSpatiu"), key, QStringLiteral("IsAnulat"), QStringLiteral("IsConfirmat")})
        q->paramByName(name).value = Master()->fieldByName(name)->value();
    q->open();
    const bool changed = !q->isEmpty();
    q->close();
    if (changed)
        RaiseError(QStringLiteral("Documentul a fost modificat! Recititi datele!"));
}

void TFBODocLife::ShowDocumentMap()
{
    if (TFBODictionary* dictionary = FBODictionary())
        dictionary->ShowDocumentMap(CurrentIdSpatiu(), CurrentIdDocument(), m_letter, 0, 0);
}

// ------------------------------------------------------------------ numbering

QString TFBODocLife::NumberingCounter() const { return BODocument()->DocumentNumber(); }

void TFBODocLife::AssignNumberOnConfirm()
{
    ds::DataSet* m = Master();
    const QString counter = NumberingCounter();
    if (!(documents::FlagSet(m, "IsConfirmat") || ForceNumbering) || counter.trimmed().isEmpty())
        return;
    // A filled number is never replaced: a document unconfirmed and
    // confirmed again keeps it.
    if (!m->fieldByName(QStringLiteral("Numar"))->isNull())
        return;
    // A head with a printed number besides its counter's (NumarDocument)
    // takes the counter's when it has none.
    ds::Field* printed = m->findField(QStringLiteral("NumarDocument"));
    TakenNumber before;
    before.spatiu = m->fieldByName(QStringLiteral("IdSpatiu"))->value();
    before.document = m->fieldByName(KeyField())->value();
    before.numar = m->fieldByName(QStringLiteral("Numar"))->value();
    before.numarDocument = printed ? printed->value() : QVariant();
    EditIfBrowse(*m);
    const QString number = QString::number(GetNextDocNumber(counter));
    before.taken = true;
    m_takenNumber = before;
    m->fieldByName(QStringLiteral("Numar"))->setAsString(number);
    if (printed && printed->isNull())
        printed->setAsString(number);
    m->post();
}

void TFBODocLife::BeforeUpdatesTran()
{
    RecheckLock();
    m_takenNumber = TakenNumber();
    TFBOMasterDetail::BeforeUpdatesTran();
}

void TFBODocLife::UpdatesRolledBack() noexcept
{
    TFBOMasterDetail::UpdatesRolledBack();
    const TakenNumber taken = m_takenNumber;
    m_takenNumber = TakenNumber();
    if (!taken.taken)
        return;
    // The counter's step went with the transaction: a number kept here
    // would be handed out again to the next document.
    try {
        ds::DataSet* m = Master();
        const QString key = KeyField();
        if (m->state() != ds::DataSetState::Browse)
            m->cancel();
        const bool current = SameValue(m->fieldByName(QStringLiteral("IdSpatiu"))->value(), taken.spatiu)
                             && SameValue(m->fieldByName(key)->value(), taken.document);
        if (!current) {
            documents::GuardScope scrolling(ScrollAllowed);
            if (!m->locate(QStringLiteral("IdSpatiu;") + key, QVariantList{taken.spatiu, taken.document}))
                return;
        }
        m->edit();
        m->fieldByName(QStringLiteral("Numar"))->setValue(taken.numar);
        if (ds::Field* printed = m->findField(QStringLiteral("NumarDocument")))
            printed->setValue(taken.numarDocument);
        m->post();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("The number of the failed save could not be taken back:")
                             << QString::fromUtf8(e.what());
    } catch (...) {
        qWarning().noquote() << QStringLiteral("The number of the failed save could not be taken back");
    }
}

// ------------------------------------------------------------------ the save road

void TFBODocLife::BOManager__BeforeUpdates()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (ConfirmedOnEntry) {
        // A document confirmed when it was opened keeps its head and lines:
        // only the side rows are stored and the document posted again. The
        // user is told when head or lines were changed too, instead of
        // losing the change silently.
        PostIfEditing(*m);
        if (d)
            PostIfEditing(*d);
        if (m->changeCount() > 0 || (d && d->changeCount() > 0))
            RaiseError(QStringLiteral("Documentul este confirmat: modificarile antetului si ale liniilor nu se "
                                      "salveaza. Deconfirmati documentul sau anulati modificarile!"));
        QList<ds::DataSet*> sides;
        for (ds::DataSet* side : SideDataSetsOfConfirmed())
            if (side && side->isActive())
                sides << side;
        {
            DataModuleTransactionScope tran;
            RecheckLock();
            for (ds::DataSet* side : sides) {
                PostIfEditing(*side);
                if (side->changeCount() > 0)
                    side->applyUpdates(-1);
            }
            RunPosting();
            tran.commit();
        }
        Abort();
    }
    Posted = false;
    CheckConfirmRight();
    ds::Field* date = m->findField(QStringLiteral("DataDocument"));
    if (BODocument()->IsCurrentDate() && date && date->isNull()) {
        EditIfBrowse(*m);
        date->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    }
    PostIfEditing(*m);
    if (documents::FlagSet(m, "IsConfirmat")) {
        if (ds::Field* confirmedAt = m->findField(QStringLiteral("DataConfirmare"))) {
            EditIfBrowse(*m);
            confirmedAt->setValue(GetServerDateTime());
        }
    }
    PrepareSave();
}

void TFBODocLife::BOManager__BeforeUpdatesTran() { AssignNumberOnConfirm(); }

void TFBODocLife::CheckConfirmRight()
{
    // Confirming is the rights level 2's (the form's "Confirmat" box is
    // enabled for it only); the object holds the rule too, so that no other
    // road confirms a document.
    ds::DataSet* m = Master();
    if (!documents::FlagSet(m, "IsConfirmat") || RightsLevel() >= 2)
        return;
    const ds::Field* flag = m->fieldByName(QStringLiteral("IsConfirmat"));
    const bool wasConfirmed = m->updateStatus() != ds::UpdateStatus::Inserted && m->state() != ds::DataSetState::Insert
                              && flag->oldValue().toInt() == 1;
    if (!wasConfirmed)
        RaiseError(QStringLiteral("Nu aveti dreptul sa confirmati documente!"));
}

void TFBODocLife::RegisterPrimaryDocument()
{
    // Every document has its row among the primary documents, so that the
    // lists that join through it see it from its first save.
    const documents::DocumentKind kind = documents::requireDocumentKind(m_letter);
    db::Connection& con = RequireProgramConnection();
    const db::Params key = db::params({{QStringLiteral("s"), CurrentIdSpatiu()}, {QStringLiteral("d"), CurrentIdDocument()}});
    if (CurrentIdDocument() == 0
        || con.selectPrepared(QStringLiteral("select count(*) from _C_DocXDocument where IdSpatiu = :s and %1 = :d").arg(kind.linkColumn),
                              key)
                   .rows.value(0)
                   .value(0)
                   .toInt()
            > 0)
        return;
    db::Params p = key;
    p.set(QStringLiteral("id"), GetNextId(QStringLiteral("_C_DocXDocument")));
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, %1, IdLocatie) values (:id, :s, :d, :s)")
                    .arg(kind.linkColumn),
                p);
}

void TFBODocLife::BOManager__AfterUpdatesTran()
{
    RegisterPrimaryDocument();
    WriteOwnRowsInTran();
    RunPostingChain();
}

void TFBODocLife::RunPostingChain()
{
    ds::DataSet* m = Master();
    if (!documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return;
    RunDocumentProcedure(QStringLiteral("spAfterUpdatesTranFirst"));
    RunDocumentProcedure(QStringLiteral("spTran"));
    RunDocumentProcedure(QStringLiteral("spStoc"));
    ArrangeShelves();
    RunPosting();
    Posted = true;
}

void TFBODocLife::BOManager__AfterUpdates()
{
    if (Posted)
        ShowAccountingNote();
    ConfirmedOnEntry = documents::FlagSet(Master(), "IsConfirmat");
}

// ------------------------------------------------------------------ unconfirm and delete

void TFBODocLife::Unconfirm() {}

void TFBODocLife::ReopenList(int spatiu, int document, bool stayOnDocument)
{
    ds::DataSet* m = Master();
    m->disableControls();
    bool synced = false;
    try {
        documents::GuardScope scrolling(ScrollAllowed);
        TFilterClientDataset* filter = Filter();
        const bool active = filter && filter->Active();
        if (filter)
            filter->SetActive(false);
        m->close();
        m->open();
        if (filter)
            filter->SetActive(active);
        // A list that does not hold the document (one opened empty for a
        // new document) is made the document's own; that opening already
        // reads the document's lines, which are not read a second time.
        if (stayOnDocument && !m->locate(QStringLiteral("IdSpatiu;") + KeyField(), QVariantList{spatiu, document})) {
            OpenDocument(spatiu, document);
            synced = true;
        }
    } catch (...) {
        m->enableControls();
        throw;
    }
    m->enableControls();
    if (!synced)
        SyncMasterDetail();
}

bool TFBODocLife::UnconfirmDocument()
{
    if (CurrentIdDocument() == 0)
        return false;
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa deconfirmati documentul?"), MessageKind::Confirmation,
                             MessageButtons::YesNo) != MessageButton::Yes)
        return false;
    const int spatiu = CurrentIdSpatiu();
    const int document = CurrentIdDocument();
    {
        DataModuleTransactionScope tran;
        RecheckLock();
        RunDocumentProcedure(QStringLiteral("spDeconfirmaDocument"));
        tran.commit();
    }
    ReopenList(spatiu, document, true);
    ConfirmedOnEntry = documents::FlagSet(Master(), "IsConfirmat");
    TranslatedMessageDlg(QStringLiteral("Documentul s-a deconfirmat cu succes!"));
    return true;
}

void TFBODocLife::DeleteDocument()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->fieldByName(QStringLiteral("IdSpatiu"))->isNull())
        return;
    if (TranslatedMessageDlg(QStringLiteral("Doriti stergerea definitiva a documentului?"), MessageKind::Confirmation,
                             MessageButtons::YesNo) != MessageButton::Yes)
        Abort();
    {
        DataModuleTransactionScope tran;
        RunDocumentProcedure(QStringLiteral("spStergeDocument"));
        tran.commit();
    }
    UnlockDocument();
    TranslatedMessageDlg(QStringLiteral("Documentul s-a sters cu succes!"));
    ReopenList(0, 0, false);
}

} // namespace pv

#include "moc_BODocLife.cpp"
