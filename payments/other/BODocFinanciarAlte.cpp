/*
 * Keeps a payment or collection that names a firm or a person, together with its explanation and
 * its cash desk or bank account. Setup rewrites the inherited update statements so that one save
 * also writes those side rows, and remembers where the person's statement stands for
 * uMasterExecuteCondition to filter. New documents are prefilled from the current
 * NewDocumentContext, when there is one. The field handlers keep firm and person exclusive, and
 * the save step asks about missing data before handing over to the inherited save. Cash or bank,
 * payment or collection, decides the branch in nearly each step.
 */
#include "payments/other/BODocFinanciarAlte.h"

#include <QDate>
#include <cmath>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "payments/database/PaymentKinds.h"
#include "payments/documents/CashDesk.h"
#include "payments/documents/NewDocumentContext.h"
#include "platform/db/Query.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace otherfin {

// A missing or null field counts as zero, so callers need no null check of their own.
Money moneyOf(const ds::Field* f) { return !f || f->isNull() ? Money() : f->asMoney(); }

// Any answer other than Yes counts as a refusal.
bool askYes(const QString& text)
{
    return TranslatedMessageDlg(text, MessageKind::Confirmation, MessageButtons::YesNo) == MessageButton::Yes;
}

} // namespace otherfin

TFBODocFinanciarAlte::TFBODocFinanciarAlte(QObject* owner) : TFBODocFinanciarAlocare(owner) {}

bool TFBODocFinanciarAlte::IsCash() const { return Kind().cash; }

void TFBODocFinanciarAlte::DataModuleCreate()
{
    // Has to run first: the statements read from uMaster below are the ones the inherited setup
    // leaves there.
    TFBODocFinanciarAlocare::DataModuleCreate();
    // The kind's own row beside the document: a cash desk or a bank
    // account. The person's row is written only for a document naming one.
    TProviderUpdateSQL* u = uMaster();
    // Chosen once here; the insert, modify and delete lists below all use the same side table.
    const bool cash = IsCash();
    const QString sideInsert =
        cash ? QStringLiteral("insert into _DocumentCasa (IdSpatiu, IdDocumentFinanciar, IdCasa) values (:IdSpatiu, "
                              ":IdDocumentFinanciar, :IdCasa)")
             : QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdContBanca, IdContBancaProprie, "
                              "IdTipDocBanca) values (:IdSpatiu, :IdDocumentFinanciar, :IdContBanca, :IdContBancaProprie, "
                              ":IdTipDocBanca)");
    const QString sideTable = cash ? QStringLiteral("_DocumentCasa") : QStringLiteral("_DocumentBanca");
    const QString exInsert = QStringLiteral(
        "insert into _DocumentFinanciarEx (IdSpatiu, IdDocumentFinanciar, IdTipDocEx, Comentariu, LunaReferinta, AnReferinta) "
        "values (:IdSpatiu, :IdDocumentFinanciar, :IdTipDocEx, :Comentariu, :LunaReferinta, :AnReferinta)");
    const QString personInsert = QStringLiteral(
        "insert into _DocumentFinanciarSalariat (IdSpatiu, IdDocumentFinanciar, IdPersoana, IdTipOperatie) "
        "values (:IdSpatiu, :IdDocumentFinanciar, :IdPersoana, :IdTipOperatie)");
    // Matches on the OLD_ key values, the key the row had before the edit.
    auto deleteOf = [](const QString& table) {
        return QStringLiteral("delete from %1 where IdSpatiu = :OLD_IdSpatiu and IdDocumentFinanciar = :OLD_IdDocumentFinanciar")
            .arg(table);
    };
    // Keeps only the first statement, the text before the first line starting with "!"; any
    // inherited statements after it are replaced by the lists below.
    const QString head = u->InsertSQL().join(QLatin1Char('\n')).section(QStringLiteral("\n!"), 0, 0);
    const QString update = u->ModifySQL().join(QLatin1Char('\n')).section(QStringLiteral("\n!"), 0, 0);
    const QString sep = QStringLiteral("!");
    u->SetInsertSQL({head, sep, exInsert, sep, sideInsert, sep, personInsert});
    // Zero-based position among the statements, separators not counted: head 0, explanation 1,
    // desk or bank 2, person 3. Adding or moving a statement means changing this number too.
    m_personInsert = 3;
    // Side rows are deleted and inserted again rather than updated, so a row that did not exist
    // before is also written. The person's delete always runs while its insert is conditional, so
    // a document whose person was cleared loses that row.
    u->SetModifySQL({update, sep, deleteOf(QStringLiteral("_DocumentFinanciarEx")), sep, exInsert, sep, deleteOf(sideTable), sep,
                     sideInsert, sep, deleteOf(QStringLiteral("_DocumentFinanciarSalariat")), sep, personInsert});
    // Counted the same way: update 0, explanation 1 and 2, desk or bank 3 and 4, person's delete
    // 5, person's insert 6.
    m_personModify = 6;
    // The document's own row goes last, after the side rows that carry its key.
    u->SetDeleteSQL({deleteOf(QStringLiteral("_DocumentFinanciarSalariat")), sep, deleteOf(QStringLiteral("_DocumentFinanciarEx")), sep,
                     deleteOf(sideTable), sep, deleteOf(QStringLiteral("_DocumentFinanciar"))});
    // The value of the cash collection and of the bank kinds only differs
    // from zero; the explanation is required of a confirmed document.
    if (ProgramConnection())
        for (const char* name : {"qExplicatie", "Persoane", "Case"})
            Component<ds::DataSet>(QLatin1String(name))->open();
}

void TFBODocFinanciarAlte::uMasterExecuteCondition(TProviderUpdateSQL* Sender, int UpdateKind, int Index, bool& Accept)
{
    // The index means something only together with the kind of update: 3 is the person's insert on
    // a new document, but the desk or bank delete on a modified one.
    const bool personRow = (UpdateKind == int(ds::UpdateKind::Insert) && Index == m_personInsert)
                           || (UpdateKind == int(ds::UpdateKind::Modify) && Index == m_personModify);
    if (!personRow)
        return;
    // A missing parameter or a null person skips the insert; the other statements keep the Accept
    // they came with.
    const db::Param* p = Sender->Command()->params().find(QStringLiteral("IdPersoana"));
    Accept = p && !p->value.isNull();
}

// ------------------------------------------------------------------ a new document

void TFBODocFinanciarAlte::BOManager_M_OnPutMasterIdAlte()
{
    BOManager_M_OnPutMasterIdAlocare();
    ds::DataSet* m = Master();
    const payments::NewDocumentContext* ctx = payments::NewDocumentContext::Current();
    const int person = ctx ? ctx->values.person : 0;
    if (person != 0) {
        m->fieldByName(QStringLiteral("IdPersoana"))->setAsInteger(person);
        // A collection from a person whose firm exists is the firm's.
        if (!IsPayment()) {
            // min picks the lowest id when several firms belong to the person (12 out of 12 and
            // 40), and gives null when there is none, which leaves the document on the person.
            const QVariant firm = RequireProgramConnection().scalar(
                QStringLiteral("select min(IdFirma) from _Firma where IdPersoana = :p"), db::params({{QStringLiteral("p"), person}}));
            if (!firm.isNull())
                m->fieldByName(QStringLiteral("IdPartener"))->setValue(firm);
        }
    }
    // A document opened from another screen gets no default desk, and a bank document has none to
    // fill.
    if (!IsCash() || ctx)
        return;
    // The only cash desk, or the one of the working location.
    const QVariant desk = payments::DefaultCashDesk(*Component<ds::DataSet>(QStringLiteral("Case")));
    if (!desk.isNull())
        m->fieldByName(QStringLiteral("IdCasa"))->setValue(desk);
}

// ------------------------------------------------------------------ field rules

void TFBODocFinanciarAlte::MasterIdPartenerChangeAlte(ds::Field* Sender)
{
    // The person is cleared only for a real firm. MasterIdPersoanaChange empties the firm, and
    // without this test that would in turn wipe the person just entered.
    MasterIdPartenerChange(Sender);
    if (!Sender->isNull())
        Master()->fieldByName(QStringLiteral("IdPersoana"))->clear();
}

void TFBODocFinanciarAlte::MasterIdPersoanaChange(ds::Field* Sender)
{
    // The counterpart of the test in MasterIdPartenerChangeAlte: clearing the person must not
    // remove the firm just chosen.
    if (Sender->isNull())
        return;
    ds::DataSet* m = Master();
    // A person, not a firm: the firm and its work point go.
    m->fieldByName(QStringLiteral("IdPartener"))->clear();
    m->fieldByName(QStringLiteral("Partener"))->clear();
    m->fieldByName(QStringLiteral("IdPunctLucru"))->clear();
    // The operation type is saved in the person's row and differs between payments and
    // collections.
    m->fieldByName(QStringLiteral("IdTipOperatie"))
        ->setAsInteger(IsPayment() ? payments::OperatiePersoanaPlata : payments::OperatiePersoanaIncasare);
}

void TFBODocFinanciarAlte::MasterIdCasaChange(ds::Field* Sender)
{
    payments::TakeCashDeskCurrency(*Component<ds::DataSet>(QStringLiteral("Case")), *Sender, *Master());
}

void TFBODocFinanciarAlte::MasterValDocumentValidateAlte(ds::Field* Sender)
{
    // The cash payment keeps the question of a value not above zero; the
    // other kinds take any value but zero.
    if (IsPayment() && IsCash()) {
        MasterValDocumentValidate(Sender);
        return;
    }
    // Null passes here and negative values are accepted: -50 is taken, 0 is refused.
    if (!Sender->isNull() && Sender->asMoney().isZero())
        RaiseError(QStringLiteral("Introduceti valoarea documentului diferita de 0!"));
}

void TFBODocFinanciarAlte::CalculValori() {}

// ------------------------------------------------------------------ checks

void TFBODocFinanciarAlte::ValidateHeader()
{
    TFBODocFinanciarAlocare::ValidateHeader();
    const ds::DataSet* m = Master();
    // Only a payment that is not a bank one may go without an explanation.
    if ((Kind().bank || !IsPayment()) && m->fieldByName(QStringLiteral("IdTipDocEx"))->isNull())
        RaiseError(Kind().bank ? QStringLiteral("Introduceti o explicatie!") : QStringLiteral("Introduceti explicatia documentului!"));
}

void TFBODocFinanciarAlte::BOManager__BeforeUpdatesAlte()
{
    ds::DataSet* m = Master();
    // Pending edits are posted first, so the flags and fields tested below are the values about to
    // be saved.
    PostIfEditing(*m);
    const payments::NewDocumentContext* ctx = payments::NewDocumentContext::Current();
    const bool confirmed = documents::FlagSet(m, "IsConfirmat");
    // Asked only by the save that confirms the document; drafts and documents already confirmed on
    // entry go straight past.
    if (confirmed && !ConfirmedOnEntry) {
        const bool noDesk = IsCash() && m->fieldByName(QStringLiteral("IdCasa"))->isNull();
        // Either a firm or a person is enough; the question comes only when both are empty.
        const bool nobody = m->fieldByName(QStringLiteral("IdPartener"))->isNull() && m->fieldByName(QStringLiteral("IdPersoana"))->isNull();
        if (IsPayment()) {
            // A payment may go without a desk if the user agrees, and the question is left out
            // when it comes from another screen. Refusing ends the save through Abort.
            if (noDesk && !ctx && !otherfin::askYes(QStringLiteral("Nu ati introdus casa! Doriti sa continuati (plata prin decont)?")))
                Abort();
            if (nobody && !otherfin::askYes(QStringLiteral("Nu ati introdus beneficiarul! Doriti sa continuati")))
                Abort();
        } else {
            // A collection opened as new for a person needs no cash desk.
            if (noDesk && !(ctx && ctx->values.person != 0))
                RaiseError(QStringLiteral("Introduceti casa!"));
            if (nobody
                && !otherfin::askYes(Translate(QStringLiteral("Nu ati introdus partenerul (societate sau persoana)!")) + QStringLiteral("\n")
                                     + Translate(QStringLiteral("Doriti sa continuati?"))))
                Abort();
        }
    }
    // A bank payment made from another screen is saved confirmed only.
    if (ctx && IsPayment() && Kind().bank && !confirmed)
        RaiseError(QStringLiteral("Plata trebuie sa fie confirmata!"));
    // Reached only when no check above raised an error or aborted.
    BOManager__BeforeUpdates();
}

// ------------------------------------------------------------------ the spread over months

void TFBODocFinanciarAlte::SplitOverPeriod(int Months, const QDate& Start)
{
    ds::DataSet* m = Master();
    // Spreads the whole document value, with null taken as zero.
    SpreadOverMonths(otherfin::moneyOf(m->fieldByName(QStringLiteral("ValDocument"))), Months, Start, QVariant());
    // Leaves the document in edit state even if it was only being browsed.
    EditIfBrowse(*m);
}

void TFBODocFinanciarAlte::CheckPeriodAllocation()
{
    TQivClientDataSet* actions = DocumentXActiune();
    // No spread lines, or a current line without its element id, means there is no spread to
    // compare.
    if (!actions->isActive() || actions->isEmpty() || actions->fieldByName(QStringLiteral("IdElemDocument"))->isNull())
        return;
    CheckSpreadTotal(otherfin::moneyOf(Master()->fieldByName(QStringLiteral("ValDocument"))));
}

} // namespace pv

#include "moc_BODocFinanciarAlte.cpp"
