/*
 * Takes a financial document a step back: it drops the allocation, unconfirms, cancels or reverses
 * it, or deletes a payment's reversal. DataModuleCreate derives one of three modes from the kind's
 * name and completes the list query for it; the Can... methods judge the current row by that mode
 * and the row's flags. An operation takes the row's key, asks the user, then calls a stored
 * procedure in its own transaction, after which the list is read again. RunOnDocument does this
 * last part, except for the deletion of a reversal.
 */
#include "payments/settlement/BODocFinIntretinere.h"

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "payments/database/PaymentKinds.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

TFBODocFinIntretinere::TFBODocFinIntretinere(QObject* owner) : TFBODocFinanciarAlocare(owner) {}

// The family's DataModuleCreate runs last, so it finds the query with {Sens} and {Conditie}
// already filled. The same text is kept in m_listSql, from which GetMasterSQL and RunOnDocument
// work.
void TFBODocFinIntretinere::DataModuleCreate()
{
    const QString kind = ClassOrKindName(this);
    // Case is ignored and "Anulare" is looked for first; a name with neither word gives the state
    // change.
    m_mode = kind.contains(QLatin1String("Anulare"), Qt::CaseInsensitive)    ? Mode::Cancel
             : kind.contains(QLatin1String("Stornare"), Qt::CaseInsensitive) ? Mode::Reverse
                                                                              : Mode::StateChange;
    // A kind that PaymentKindByName does not find is listed as side 'O'.
    const char sens = payments::PaymentKindByName(kind) ? payments::PaymentKindByName(kind)->sens : 'O';
    // Which documents the screen lists: its side, never a compensation.
    QString condition;
    switch (m_mode) {
    case Mode::StateChange:
        // Either flag is enough: a document with IsAlocat = 1 and IsConfirmat = 0 is listed, and
        // so is one with the two values swapped.
        condition = QStringLiteral("F.IsAnulat = 0 and F.IsStornat = 0 and (F.IsAlocat = 1 or F.IsConfirmat = 1) "
                                   "and F.IdDocStornat is null");
        break;
    case Mode::Cancel:
        // IsAnulat is not tested, so cancelled documents are listed too; CanCancel turns them
        // down.
        condition = QStringLiteral("F.IsConfirmat = 1 and F.IsStornat = 0 and F.IdDocStornat is null");
        break;
    case Mode::Reverse:
        // Reversed payments and their reversing documents both stay listed, since DeleteReversal
        // can start from either.
        condition = QStringLiteral("F.IsConfirmat = 1 and F.IsAnulat = 0");
        break;
    }
    QStringList sql = qMaster()->SQL();
    for (QString& line : sql) {
        line.replace(QStringLiteral("{Sens}"), QString(QLatin1Char(sens)));
        line.replace(QStringLiteral("{Conditie}"), condition);
    }
    qMaster()->SetSQL(sql);
    m_listSql = sql;
    TFBODocFinanciarAlocare::DataModuleCreate();
}

// Makes the query of one document from the list text: what stands between "where F.Sens" and the
// last "order by" gives way to a filter on the key, so the side and mode conditions no longer
// apply. The two %d stay in the text, IdSpatiu first.
QString TFBODocFinIntretinere::GetMasterSQL()
{
    QString text = m_listSql.join(QLatin1Char('\n'));
    const int where = text.indexOf(QStringLiteral("where F.Sens"));
    const int order = text.lastIndexOf(QStringLiteral("order by"));
    // The list query must keep both marks in this order; otherwise the whole list text is
    // returned, without the %d places.
    if (where >= 0 && order > where)
        text = text.left(where) + QStringLiteral("where F.IdSpatiu = %d and F.IdDocumentFinanciar = %d\n") + text.mid(order);
    return text;
}

// An inactive or empty list, or a row without IdSpatiu, gives the key {0, 0}; the operations take
// document == 0 as nothing to work on.
TFBODocFinIntretinere::Key TFBODocFinIntretinere::CurrentKey() const
{
    const ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || m->fieldByName(QStringLiteral("IdSpatiu"))->isNull())
        return {};
    return {m->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(),
            m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger()};
}

// A null field, or one the query does not have, counts as 0, so the Can... methods need no check
// of their own for an empty list.
int TFBODocFinIntretinere::Flag(const char* name) const
{
    const ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return 0;
    const ds::Field* f = m->findField(QLatin1String(name));
    return f && !f->isNull() ? f->asInteger() : 0;
}

bool TFBODocFinIntretinere::Ask(const QString& question) const
{
    return TranslatedMessageDlg(question, MessageKind::Confirmation, MessageButtons::YesNo) == MessageButton::Yes;
}

// The key parameters are set here, and `extra` brings those that differ between procedures. An
// exception from the procedure leaves before the commit and before the list is touched.
void TFBODocFinIntretinere::RunOnDocument(const Key& key, const QString& procedure, const QList<QPair<QString, QVariant>>& extra)
{
    {
        DataModuleTransactionScope tran;
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), key.spatiu);
        p.set(QStringLiteral("@IdDocumentFinanciar"), key.document);
        for (const auto& [name, value] : extra)
            p.set(name, value);
        RequireProgramConnection().callProcedure(procedure, p);
        tran.commit();
    }
    // The list read again as the screen lists: a document that left it
    // (no longer confirmed nor allocated) is not shown again.
    qMaster()->SetSQL(m_listSql);
    ReopenList(key.spatiu, key.document, false);
    bool found = false;
    {
        // The guard covers the locate alone and ends with this block, before the details are
        // synchronised.
        documents::GuardScope scrolling(ScrollAllowed);
        found = Master()->locate(QStringLiteral("IdSpatiu;IdDocumentFinanciar"), QVariantList{key.spatiu, key.document});
    }
    if (found)
        SyncMasterDetail();
    ConfirmedOnEntry = documents::FlagSet(Master(), "IsConfirmat");
}

// ------------------------------------------------------------------ state change

bool TFBODocFinIntretinere::CanDeallocate() const { return m_mode == Mode::StateChange && Flag("IsAlocat") == 1; }
bool TFBODocFinIntretinere::CanUnconfirm() const { return m_mode == Mode::StateChange && Flag("IsConfirmat") == 1; }

void TFBODocFinIntretinere::Deallocate()
{
    const Key key = CurrentKey();
    if (key.document == 0 || !CanDeallocate())
        return;
    if (!Ask(QStringLiteral("Doriti sa dealocati documentul?")))
        return;
    // A confirmed document is posted again as a document that allocates
    // nothing; the procedure gives the invoices their rests back.
    RunOnDocument(key, QStringLiteral("_ModifStareDocumentIesire"), {{QStringLiteral("@IsConfirmat"), 1}});
}

void TFBODocFinIntretinere::UnconfirmState()
{
    const Key key = CurrentKey();
    if (key.document == 0 || !CanUnconfirm())
        return;
    // The family's unconfirmation reads the list again: the document it
    // unconfirmed may have left the list, or another row may be current.
    // The second step acts on the document the user started on.
    if (!UnconfirmDocument())
        return;
    // Answering No here leaves the family's step done and the state change not run. The flags are
    // not tested again, because they would be read from whichever row is now current.
    if (!Ask(QStringLiteral("Doriti sa deconfirmati documentul?")))
        return;
    RunOnDocument(key, QStringLiteral("_ModifStareDocumentIesire"), {{QStringLiteral("@IsConfirmat"), 0}});
}

// ------------------------------------------------------------------ cancellation and reversal

bool TFBODocFinIntretinere::CanCancel() const
{
    return m_mode == Mode::Cancel && Flag("IsConfirmat") == 1 && Flag("IsAnulat") == 0;
}

bool TFBODocFinIntretinere::CanReverse() const
{
    // A reversing document is not reversed again.
    return m_mode == Mode::Reverse && Flag("IsConfirmat") == 1 && Flag("IsStornat") == 0 && Flag("IsAnulat") == 0
           && Master()->fieldByName(QStringLiteral("IdDocStornat"))->isNull();
}

void TFBODocFinIntretinere::CancelDocument()
{
    const Key key = CurrentKey();
    if (key.document == 0 || !CanCancel())
        return;
    if (!Ask(QStringLiteral("Sigur doriti sa anulati documentul?")))
        return;
    RunOnDocument(key, QStringLiteral("_AnulareDocFinIncasare"), {{QStringLiteral("@IdOperator"), DictionaryUserId()}});
}

void TFBODocFinIntretinere::ReverseDocument()
{
    const Key key = CurrentKey();
    if (key.document == 0 || !CanReverse())
        return;
    if (!Ask(QStringLiteral("Sigur doriti sa stornati documentul?")))
        return;
    // An invalid date passes this test and is caught by the next one. For a document of 10 March
    // and a server date of 15 March, 10 to 15 March are accepted, while 9 and 16 March are
    // refused.
    if (ReversalDate.isValid() && ReversalDate > GetServerDate())
        RaiseError(QStringLiteral("Data contabila al stornarii trebuie sa fie mai mica decat ziua curenta!"));
    const ds::Field* accounting = Master()->fieldByName(QStringLiteral("DataContabila"));
    // A null DataContabila sets no lower limit.
    if (!ReversalDate.isValid() || (!accounting->isNull() && accounting->asDateTime().date() > ReversalDate))
        RaiseError(QStringLiteral("Data contabila al stornarii trebuie sa fie mai mare decat data documentului stornat!"));
    RunOnDocument(key, IsPayment() ? QStringLiteral("_StornareDocFinPlata") : QStringLiteral("_StornareDocFinIncasare"),
                  {{QStringLiteral("@IdOperator"), DictionaryUserId()},
                   {QStringLiteral("@DataContabila"), QDateTime(ReversalDate, QTime(0, 0))}});
}

// The reversing document is known by its type, the reversed payment by its filled
// IdDocumentFinanciarStornare. A collection, an unconfirmed row or unsaved changes give false.
bool TFBODocFinIntretinere::CanDeleteReversal()
{
    if (m_mode != Mode::Reverse || !IsPayment() || Flag("IsConfirmat") != 1 || HasChanges())
        return false;
    const ds::DataSet* m = Master();
    return Flag("IdTipDocument") == payments::TipStornarePlata
           || !m->fieldByName(QStringLiteral("IdDocumentFinanciarStornare"))->isNull();
}

void TFBODocFinIntretinere::DeleteReversal()
{
    const Key key = CurrentKey();
    if (key.document == 0)
        return;
    const ds::DataSet* m = Master();
    const bool isReversal = Flag("IdTipDocument") == payments::TipStornarePlata;
    if (!isReversal && m->fieldByName(QStringLiteral("IdDocumentFinanciarStornare"))->isNull())
        RaiseError(QStringLiteral("Nu aveti document de stornare!"));
    // Both ways lead to the same document: on payment 40 whose IdDocumentFinanciarStornare is 57,
    // 57 is deleted; on document 57 it is the row's own key.
    const int reversal = isReversal ? key.document : m->fieldByName(QStringLiteral("IdDocumentFinanciarStornare"))->asInteger();
    if (!Ask(QStringLiteral("Doriti sa stergeti documentul de stornare?")))
        return;
    {
        // RunOnDocument would afterwards look for the document it worked on, which here has just
        // been deleted.
        DataModuleTransactionScope tran;
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), key.spatiu);
        p.set(QStringLiteral("@IdDocumentFinanciar"), reversal);
        RequireProgramConnection().callProcedure(QStringLiteral("_DeleteDocumentFinanciar"), p);
        tran.commit();
    }
    // Started from the reversing document there is no row to return to, so 0 is passed; otherwise
    // the payment's own key is.
    ReopenList(key.spatiu, isReversal ? 0 : key.document, !isReversal);
    TranslatedMessageDlg(QStringLiteral("Documentul s-a sters cu succes!"));
}

} // namespace pv

#include "moc_BODocFinIntretinere.cpp"
