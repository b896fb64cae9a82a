/*
 * Handles discount and credit-note documents for clients and suppliers, each stored as a financial
 * document together with the invoice it writes. Setup points the master and picker queries at the
 * outgoing or incoming invoice table. From then on, changes to the header's value, date, number
 * and VAT rate are carried into the invoice fields of the same master record. A second set holds
 * the invoices associated with the document and is reloaded whenever the master changes. The save
 * compares the confirmed flag with the state remembered in m_wasConfirmed, so the steps tied to
 * confirmation run on the change and not on every later save.
 */
#include "payments/settlement/BODocFinCreditNota.h"

#include <cmath>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "payments/database/PaymentKinds.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace creditnotebo {

// A missing field and a null one both count as zero, so callers can calculate on a header that is
// still half filled.
Money noteMoney(const ds::Field* f) { return !f || f->isNull() ? Money() : f->asMoney(); }

// The invoice each kind writes: its type and category.
int invoiceTypeOf(int kind)
{
    // The supplier credit note has no case of its own: it takes the default, -505, as would a kind
    // added later without a case here.
    switch (kind) {
    case payments::TipDiscountClient:
        return -503;
    case payments::TipCreditNotaClient:
        return 834;
    case payments::TipDiscountFurnizor:
        return -504;
    default:
        return -505;
    }
}
constexpr int CategoryOfCreditNotes = -350;
// Used for every client-side print request, whichever invoice type the document itself has; a
// client discount is stored as -503 but queued for printing as 834.
constexpr int PrintRequestType = 834;

// The list is taken by value, so the component's own lines stay as they were until the caller sets
// the result back. Lines without a placeholder pass through unchanged.
QStringList filled(QStringList lines, const QString& table, const QString& types)
{
    for (QString& l : lines) {
        l.replace(QStringLiteral("{TabelFactura}"), table);
        l.replace(QStringLiteral("{TipuriFacturi}"), types);
    }
    return lines;
}

} // namespace creditnotebo
using creditnotebo::noteMoney;

TFBODocFinCreditNota::TFBODocFinCreditNota(QObject* owner) : TFBODocFinanciarAlocare(owner) {}

TQivClientDataSet* TFBODocFinCreditNota::FacturiAsociate() const
{
    return Component<TQivClientDataSet>(QStringLiteral("FacturiAsociate"));
}
TQivClientDataSet* TFBODocFinCreditNota::AlegeFacturi() const { return Component<TQivClientDataSet>(QStringLiteral("AlegeFacturi")); }

// The client side is simply whatever is not a payment; validation, the reference month, printing
// and the credit checks all branch on this.
bool TFBODocFinCreditNota::IsClient() const { return !IsPayment(); }

void TFBODocFinCreditNota::DataModuleCreate()
{
    const payments::PaymentKind* kind = payments::PaymentKindByName(ClassOrKindName(this));
    // A class or kind name that is not found is treated as incoming, that is, the client side with
    // _FacturaOut.
    const char sens = kind ? kind->sens : 'I';
    const QString table = sens == 'I' ? QStringLiteral("_FacturaOut") : QStringLiteral("_FacturaIn");
    const QString types = QString::fromLatin1(payments::PaymentSideOf(sens).invoiceTypes);
    // The placeholders are replaced in the insert, modify and delete statements alike, so all
    // three write to the same invoice table. This is done before the base class's own setup runs.
    // The picker's SQL is chosen here too, and the supplier credit note takes its query whole,
    // without filling.
    TProviderUpdateSQL* u = uMaster();
    u->SetInsertSQL(creditnotebo::filled(u->InsertSQL(), table, types));
    u->SetModifySQL(creditnotebo::filled(u->ModifySQL(), table, types));
    u->SetDeleteSQL(creditnotebo::filled(u->DeleteSQL(), table, types));
    // A supplier's credit note on an invoice is attached to the invoices
    // that wait for it.
    if (kind && kind->idTipTran == payments::TipCreditNotaFurnizor)
        AlegeFacturi()->Set_SQL(Component<TQivClientDataSet>(QStringLiteral("AlegeFacturiCreditNota"))->_SQL());
    else
        AlegeFacturi()->Set_SQL(creditnotebo::filled(AlegeFacturi()->_SQL(), table, types));
    TFBODocFinanciarAlocare::DataModuleCreate();
    if (ds::Field* rate = Master()->findField(QStringLiteral("ProcTVA")))
        rate->setProperty("ConstraintErrorMessage", QStringLiteral("Alegeti procentul de TVA!"));
    // The VAT rates are opened only when there is a program connection; without one the module is
    // still created.
    if (ProgramConnection())
        Component<ds::DataSet>(QStringLiteral("CoteTVA"))->open();
}

QString TFBODocFinCreditNota::GetMasterSQL()
{
    QString text = qMaster()->SQL().join(QLatin1Char('\n'));
    // The match is on the literal text of the clause: if the query's where line is reworded,
    // nothing is replaced and the text goes out with its old condition. The two %d marks stay in
    // the result, space first and document second, for the caller to fill.
    text.replace(QStringLiteral("where F.IdTipDocument = :IdTipDocument"),
                 QStringLiteral("where F.IdSpatiu = %d and F.IdDocumentFinanciar = %d"));
    return text;
}

// ------------------------------------------------------------------ a new document, its fields

void TFBODocFinCreditNota::BOManager_M_OnPutMasterIdCreditNota()
{
    // The inherited numbering runs first; the invoice half of the record then gets an id of its
    // own from the Document counter, separate from the financial document's.
    BOManager_M_OnPutMasterIdAlocare();
    ds::DataSet* m = Master();
    const QDate today = GetServerDate();
    m->fieldByName(QStringLiteral("IdDocument"))->setAsInteger(GetNextId(QStringLiteral("Document")));
    m->fieldByName(QStringLiteral("DataIntroducere"))->setValue(QDateTime(today, QTime(0, 0)));
    m->fieldByName(QStringLiteral("Data"))->setValue(QDateTime(today, QTime(0, 0)));
    m->fieldByName(QStringLiteral("DataDocument"))->setValue(QDateTime(today, QTime(0, 0)));
    // The caption is cut to 50 characters.
    m->fieldByName(QStringLiteral("Descriere"))->setAsString(QString::fromLatin1(Kind().caption).left(50));
    m->fieldByName(QStringLiteral("IdCategTran"))->setAsInteger(creditnotebo::CategoryOfCreditNotes);
    m->fieldByName(QStringLiteral("IdTipTran"))->setAsInteger(creditnotebo::invoiceTypeOf(Kind().idTipTran));
    // The reference month starts as the current one and exists for the client side only;
    // ReferenceDay later turns it into a date.
    if (IsClient()) {
        m->fieldByName(QStringLiteral("AnReferinta"))->setAsInteger(today.year());
        m->fieldByName(QStringLiteral("LunaReferinta"))->setAsInteger(today.month());
    }
    // A new document has never been confirmed, so a first save with the flag already set counts as
    // the confirmation.
    m_wasConfirmed = false;
}

// The invoice date follows the document date, also when that is cleared, because the raw value is
// copied.
void TFBODocFinCreditNota::MasterDataChangeCreditNota(ds::Field* Sender)
{
    MasterDataChangeAlocare(Sender);
    Master()->fieldByName(QStringLiteral("DataDocument"))->setValue(Sender->value());
}

void TFBODocFinCreditNota::MasterNumarChange(ds::Field* Sender)
{
    Master()->fieldByName(QStringLiteral("NumarDocument"))->setValue(Sender->value());
}

// The inherited handler reacts first, then the split is recalculated from the new value.
void TFBODocFinCreditNota::MasterValDocumentChangeCreditNota(ds::Field* Sender)
{
    MasterValDocumentChange(Sender);
    SplitValueByVat();
}

void TFBODocFinCreditNota::MasterProcTVAChange(ds::Field*) { SplitValueByVat(); }

// The value includes VAT, so the tax is taken out of it and not added on top: 119 at a rate of 19
// gives 119 * 19 / 119 = 19 VAT and a base of 100. The tax is rounded to 2 decimals for 'I' and to
// 4 otherwise. The base is what remains after that rounding, so base and VAT always add up to the
// value.
TFBODocFinCreditNota::VatSplit TFBODocFinCreditNota::SplitByVat(const Money& value, double rate, char sens)
{
    VatSplit s;
    s.due = value;
    const double share = rate <= 0 ? 0 : value.toDouble() * rate / (100 + rate);
    s.vat = Money::fromDouble(share).rounded(sens == 'I' ? 2 : 4);
    s.base = value - s.vat;
    return s;
}

void TFBODocFinCreditNota::SplitValueByVat()
{
    ds::DataSet* m = Master();
    const ds::Field* rate = m->fieldByName(QStringLiteral("ProcTVA"));
    // An empty rate counts as 0, which leaves the whole value as base; an empty value gives three
    // zeros.
    const VatSplit s = SplitByVat(noteMoney(m->fieldByName(QStringLiteral("ValDocument"))), rate->isNull() ? 0 : rate->asFloat(),
                                  Kind().sens);
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("BazaImpozitare"))->setAsMoney(s.base);
    m->fieldByName(QStringLiteral("ValTVA"))->setAsMoney(s.vat);
    m->fieldByName(QStringLiteral("ValDePlata"))->setAsMoney(s.due);
}

// Returns the last day of the reference month by stepping to the first of the next month and back
// one day, so month 2 of 2024 gives 29 February. A missing, empty or out-of-range month or year
// gives an invalid date, which the save takes as nothing to check.
QDate TFBODocFinCreditNota::ReferenceDay() const
{
    const ds::DataSet* m = Master();
    const ds::Field* month = m->findField(QStringLiteral("LunaReferinta"));
    const ds::Field* year = m->findField(QStringLiteral("AnReferinta"));
    if (!month || !year || month->isNull() || year->isNull() || month->asInteger() < 1 || month->asInteger() > 12)
        return {};
    const QDate first(year->asInteger(), month->asInteger(), 1);
    return first.addMonths(1).addDays(-1);
}

void TFBODocFinCreditNota::ValidateHeader()
{
    // The two sides are validated separately: a supplier document gets only the inherited checks,
    // a client document only those below.
    if (!IsClient()) {
        TFBODocFinanciarAlocare::ValidateHeader();
        return;
    }
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("Data"))->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    const ds::Field* accounting = m->fieldByName(QStringLiteral("DataContabila"));
    if (accounting->isNull())
        RaiseError(QStringLiteral("Introduceti data contabila!"));
    // Only a later day is refused; an accounting date of today passes.
    if (accounting->asDateTime().date() > GetServerDate())
        RaiseError(QStringLiteral("Data contabila trebuie sa fie mai mica decat data curenta!"));
    if (noteMoney(m->fieldByName(QStringLiteral("ValDocument"))).toDouble() <= 0)
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
    // The invoice is addressed to a client.
    if (m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        RaiseError(QStringLiteral("Alegeti clientul!"));
}

// ------------------------------------------------------------------ lines and associated invoices

void TFBODocFinCreditNota::BOManager_MD_OnAddDetailCreditNota()
{
    // The rate is required before the first line is added, as the base and VAT in the header
    // depend on it.
    if (Master()->fieldByName(QStringLiteral("ProcTVA"))->isNull())
        RaiseError(QStringLiteral("Adaugati procentul de TVA!"));
    BOManager_MD_OnAddDetailAlocare();
}

void TFBODocFinCreditNota::BOManager_MD_OnSyncMasterDetailCreditNota()
{
    BOManager_MD_OnSyncMasterDetailAlocare();
    // Remembers the state as loaded, so that saving a document which was already confirmed does
    // not count as a new confirmation.
    m_wasConfirmed = documents::FlagSet(Master(), "IsConfirmat");
    ReloadAssociated();
}

void TFBODocFinCreditNota::ReloadAssociated()
{
    if (!ProgramConnection())
        return;
    TQivClientDataSet* set = FacturiAsociate();
    // With no current document the set is still opened, with both keys at 0, so it is active
    // either way once there is a connection.
    const bool any = Master()->isActive() && !Master()->isEmpty();
    set->close();
    set->paramByName(QStringLiteral("IdSpatiu")).value = any ? Master()->fieldByName(QStringLiteral("IdSpatiu"))->value() : QVariant(0);
    set->paramByName(QStringLiteral("IdDocumentFinanciar")).value =
        any ? Master()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value() : QVariant(0);
    set->open();
}

// Confirmed and cancelled documents are closed to changes of their associated invoices; both
// choosing and deleting ask here.
bool TFBODocFinCreditNota::CanChooseInvoices()
{
    const ds::DataSet* m = Master();
    return m->isActive() && !m->isEmpty() && !documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat");
}

void TFBODocFinCreditNota::ChooseAssociatedInvoices()
{
    if (!CanChooseInvoices())
        return;
    TQivClientDataSet* candidates = AlegeFacturi();
    candidates->close();
    candidates->paramByName(QStringLiteral("IdPartener")).value = Master()->fieldByName(QStringLiteral("IdPartener"))->value();
    candidates->paramByName(QStringLiteral("IdPunctLucru")).value = Master()->fieldByName(QStringLiteral("IdPunctLucru"))->value();
    const QDate today = GetServerDate();
    // The two parameters are the midnights at the start and the end of today, by the server's
    // clock.
    candidates->paramByName(QStringLiteral("Azi")).value = QDateTime(today, QTime(0, 0));
    candidates->paramByName(QStringLiteral("Maine")).value = QDateTime(today.addDays(1), QTime(0, 0));
    // The picker is created once and kept; each call only reopens its candidates with the current
    // partner and work point.
    if (!m_chooser) {
        m_chooser = TFFLookupForm::Create1(this, false, QStringLiteral("NumarDocument"), QStringLiteral("Facturi asociate"),
                                           candidates);
        m_chooser->OnAdd = [this](QObject*) { AssociateInvoices(); };
    }
    candidates->open();
    RunModal(*m_chooser);
}

void TFBODocFinCreditNota::AssociateInvoices()
{
    TQivClientDataSet* candidates = AlegeFacturi();
    TQivClientDataSet* associated = FacturiAsociate();
    if (!candidates->isActive() || !associated->isActive())
        return;
    const ds::DataSet* m = Master();
    QSet<int> already;
    {
        // The existing rows are read through a separate cursor, so the current row of the
        // associated set does not move while they are collected.
        ds::DataSet copy;
        copy.cloneCursor(*associated, true);
        for (copy.first(); !copy.eof(); copy.next())
            already.insert(copy.fieldByName(QStringLiteral("IdDocument"))->asInteger());
    }
    QStringList twice;
    candidates->disableControls();
    try {
        // The invoices the picker shows (its filter applied).
        for (candidates->first(); !candidates->eof(); candidates->next()) {
            const int invoice = candidates->fieldByName(QStringLiteral("IdDocument"))->asInteger();
            // Invoices already attached are skipped and named together in one message at the end.
            // With 11 attached and 10 and 11 shown, 10 is added and 11 reported.
            if (already.contains(invoice)) {
                twice << candidates->fieldByName(QStringLiteral("NumarDocument"))->asString();
                continue;
            }
            associated->append();
            associated->fieldByName(QStringLiteral("IdSpatiu"))->setValue(m->fieldByName(QStringLiteral("IdSpatiu"))->value());
            associated->fieldByName(QStringLiteral("IdDocumentFinanciar"))
                ->setValue(m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value());
            for (const char* f : {"IdDocument", "NumarDocument", "DataDocument", "ValDePlata"})
                associated->fieldByName(QLatin1String(f))->setValue(candidates->fieldByName(QLatin1String(f))->value());
            associated->post();
            // Recorded at once, so an invoice that appears twice among the candidates is also
            // added only once.
            already.insert(invoice);
        }
    } catch (...) {
        // Controls are enabled again on failure too, otherwise the picker would stay frozen; rows
        // posted before the error remain in the set.
        candidates->enableControls();
        throw;
    }
    candidates->enableControls();
    if (!twice.isEmpty())
        TranslatedMessageDlg(Translate(QStringLiteral("Acest document mai este asociat!")) + QStringLiteral("\n") + twice.join(QStringLiteral(", ")),
                             MessageKind::Warning, MessageButtons::Ok);
}

void TFBODocFinCreditNota::DeleteAssociatedInvoice()
{
    TQivClientDataSet* associated = FacturiAsociate();
    if (associated->isActive() && !associated->isEmpty() && CanChooseInvoices())
        associated->deleteRecord();
}

// ------------------------------------------------------------------ the save

void TFBODocFinCreditNota::WriteOwnRowsInTran()
{
    TFBODocFinanciarAlocare::WriteOwnRowsInTran();
    // Read once and compared with m_wasConfirmed below: confirmed now but not before means that
    // this save is the confirmation.
    const bool confirmed = documents::FlagSet(Master(), "IsConfirmat");
    // A client's discount is printed once, when it is confirmed.
    if (IsClient() && confirmed && !m_wasConfirmed) {
        db::Params p;
        p.set(QStringLiteral("id"), GetNextId(QStringLiteral("CererePrintare")));
        p.set(QStringLiteral("s"), CurrentIdSpatiu());
        p.set(QStringLiteral("d"), Master()->fieldByName(QStringLiteral("IdDocument"))->value());
        p.set(QStringLiteral("t"), creditnotebo::PrintRequestType);
        p.set(QStringLiteral("u"), DictionaryUserPerson());
        RequireProgramConnection().execute(QStringLiteral("insert into _CererePrintare (IdCererePrintare, IdSpatiu, IdDocument, "
                                                          "IdTipTran, Utilizator, Data) values (:id, :s, :d, :t, (select "
                                                          "NumeUtilizator from _Utilizator where IdPersoana = :u), getdate())"),
                                           p);
    }
    // A supplier's credit note on an invoice lowers the cost of its
    // invoices at every save of the confirmed document (the database
    // replaces what an earlier save wrote).
    if (confirmed && Kind().idTipTran == payments::TipCreditNotaFurnizor) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
        p.set(QStringLiteral("@IdDocumentFinanciar"), CurrentIdDocument());
        RequireProgramConnection().callProcedure(QStringLiteral("_ScadeCostFacturaDiscount"), p);
    }
    // At the confirmation, the client's credit and mark-up are checked at
    // the end of the reference month.
    if (IsClient() && confirmed && !m_wasConfirmed && ReferenceDay().isValid()) {
        // An invalid reference day skips both checks, while the printing above does not depend on
        // it.
        const int partner = Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger();
        const QDateTime day(ReferenceDay(), QTime(0, 0));
        FBODictionary()->CheckClientCredit(partner, 0, day, false);
        FBODictionary()->CheckClientMarkUp(partner, 0, day);
    }
    // Updated last, so if any step above throws, the old state is kept and the next attempt still
    // counts as the confirmation. Saving an unconfirmed document resets it, and a later
    // confirmation prints and checks again.
    m_wasConfirmed = confirmed;
}

} // namespace pv

#include "moc_BODocFinCreditNota.cpp"
