/*
 * Handles a document that closes a note: one of the partner's notes is chosen, its data is copied
 * to the head, and what the note had allocated is reversed by lines of negative value. The list in
 * FakeBileteOrdin is shared by the picker, ApplyChosenNote and the reference's change handler;
 * ReloadNotes refills it. Lines with TipDoc 1 belong to the note, while reversals made here get
 * TipDoc 2, and totals and line locking depend on that mark. Both allocation methods end in
 * ReverseAllocation, which saves at once. The save itself refuses a note that another document
 * already closes.
 */
#include "payments/closing/BODocFinInchidereBO.h"

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "payments/database/PaymentKinds.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace noteclosing {

// A missing or null field counts as zero, so sums and comparisons need no null checks of their
// own.
Money moneyOf(const ds::Field* f) { return !f || f->isNull() ? Money() : f->asMoney(); }

} // namespace noteclosing

TFBODocFinInchidereBO::TFBODocFinInchidereBO(QObject* owner) : TFBODocFinanciarAlocare(owner) {}

TFBODocFinInchidereBO::~TFBODocFinInchidereBO() = default;

TQivClientDataSet* TFBODocFinInchidereBO::FakeBileteOrdin() const
{
    return Component<TQivClientDataSet>(QStringLiteral("FakeBileteOrdin"));
}

void TFBODocFinInchidereBO::DataModuleCreate()
{
    // The kind's direction letter replaces {Sens} in each line of the notes query. This is done
    // before the base's DataModuleCreate, so that step already meets the finished text. The loop
    // works on copies of the lines, which is why the whole list is set back.
    const payments::PaymentKind* kind = payments::PaymentKindByName(ClassOrKindName(this));
    if (kind) {
        QStringList sql;
        for (QString line : FakeBileteOrdin()->_SQL())
            sql << line.replace(QStringLiteral("{Sens}"), QString(QLatin1Char(kind->sens)));
        FakeBileteOrdin()->Set_SQL(sql);
    }
    TFBODocFinanciarAlocare::DataModuleCreate();
}

void TFBODocFinInchidereBO::ReloadNotes()
{
    // Without a connection the list is left as it was.
    if (!ProgramConnection())
        return;
    TQivClientDataSet* notes = FakeBileteOrdin();
    ds::DataSet* m = Master();
    // With no document, both parameters become 0. A new document without an id also passes 0
    // rather than null, because a comparison with null in SQL is never true and could leave the
    // list empty.
    const bool any = m->isActive() && !m->isEmpty();
    notes->close();
    notes->paramByName(QStringLiteral("IdPartener")).value = any ? m->fieldByName(QStringLiteral("IdPartener"))->value() : QVariant(0);
    const QVariant self = any ? m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value() : QVariant();
    notes->paramByName(QStringLiteral("IdDocumentFinanciar")).value = self.isNull() ? QVariant(0) : self;
    notes->open();
}

// ------------------------------------------------------------------ the note

void TFBODocFinInchidereBO::ChooseNote()
{
    ds::DataSet* m = Master();
    // Quietly does nothing when there is no document or it may not be edited; a missing partner is
    // reported, since the notes are listed per partner.
    if (!m->isActive() || m->isEmpty() || !IsEditable())
        return;
    if (m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        RaiseError(IsPayment() ? QStringLiteral("Alegeti furnizorul!") : QStringLiteral("Alegeti clientul!"));
    ReloadNotes();
    // The picker is created once and kept. It stays bound to the same dataset, so reloading that
    // dataset is enough to show the current partner's notes.
    if (!m_picker)
        m_picker = TFFLookupForm::Create1(this, true, QStringLiteral("Numar"), QStringLiteral("Bilete la ordin"), FakeBileteOrdin());
    if (RunModal(*m_picker) == QDialog::Accepted)
        ApplyChosenNote();
}

// Copies the current row of the notes list to the head, so the list must still stand on the chosen
// note. Afterwards it saves the document and reads its lines again.
void TFBODocFinInchidereBO::ApplyChosenNote()
{
    ds::DataSet* m = Master();
    TQivClientDataSet* note = FakeBileteOrdin();
    EditIfBrowse(*m);
    if (!note->isActive() || note->isEmpty() || note->fieldByName(QStringLiteral("IdDocumentFinanciar"))->isNull())
        return;
    auto value = [&](const char* name) { return note->fieldByName(QLatin1String(name))->value(); };
    // Comes before the other fields because the reference's change handler writes NumarBO and the
    // value too; the assignments below then have the last word.
    m->fieldByName(QStringLiteral("IdDocumentFinanciarRef"))->setValue(value("IdDocumentFinanciar"));
    const QString day = note->fieldByName(QStringLiteral("DataContabila"))->isNull()
        ? QString()
        : note->fieldByName(QStringLiteral("DataContabila"))->asDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    // Number, day and value are joined by dashes and cut to 40 characters: note 125 of 5 March
    // 2024 gives 125-05/03/2024- and then the value with two decimals. Without a date the middle
    // part is empty.
    m->fieldByName(QStringLiteral("NumarBO"))
        ->setAsString(QString(note->fieldByName(QStringLiteral("Numar"))->asString() + QLatin1Char('-') + day + QLatin1Char('-')
                              + noteclosing::moneyOf(note->fieldByName(QStringLiteral("ValDocument"))).toString(2))
                          .left(40));
    // The partner's account is replaced just when the note names one; the own account below is
    // taken over even when it is null.
    if (!value("IdContBanca").isNull())
        m->fieldByName(QStringLiteral("IdContBanca"))->setValue(value("IdContBanca"));
    m->fieldByName(QStringLiteral("IdContBancaProprie"))->setValue(value("IdContBancaProprie"));
    // A collection is dated as the note; a payment keeps its own date.
    if (!IsPayment() && !value("Data").isNull())
        m->fieldByName(QStringLiteral("Data"))->setValue(value("Data"));
    m->fieldByName(QStringLiteral("IdValuta"))->setValue(value("IdValuta"));
    m->fieldByName(QStringLiteral("Curs"))->setValue(value("Curs"));
    m->fieldByName(QStringLiteral("CursValutarAlocare"))->setValue(value("CursValutarAlocare"));
    Save();
    ds::DataSet* d = Detail();
    // Reopened after the save, so the lines are read for the reference now stored.
    d->close();
    d->open();
}

// Keeps the note's number and value on the head in step with the reference. Clearing the reference
// empties both, but leaves ValDocument as it is.
void TFBODocFinInchidereBO::MasterIdDocumentFinanciarRefChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    if (Sender->isNull()) {
        m->fieldByName(QStringLiteral("NumarBO"))->clear();
        m->fieldByName(QStringLiteral("ValDocumentRef"))->clear();
        return;
    }
    TQivClientDataSet* note = FakeBileteOrdin();
    // When the list is closed or does not hold this note, the head keeps its present values.
    if (!note->isActive() || !note->locate(QStringLiteral("IdDocumentFinanciar"), Sender->value()))
        return;
    m->fieldByName(QStringLiteral("NumarBO"))->setAsString(note->fieldByName(QStringLiteral("Numar"))->asString().left(40));
    m->fieldByName(QStringLiteral("ValDocumentRef"))->setValue(note->fieldByName(QStringLiteral("ValDocument"))->value());
    m->fieldByName(QStringLiteral("ValDocument"))->setValue(note->fieldByName(QStringLiteral("ValDocument"))->value());
}

void TFBODocFinInchidereBO::MasterIdPartenerChangeBO(ds::Field* Sender)
{
    MasterIdPartenerChange(Sender);
    // The list is refilled for the new partner before the old reference is dropped, because that
    // note belonged to the previous partner.
    ReloadNotes();
    ds::Field* ref = Master()->fieldByName(QStringLiteral("IdDocumentFinanciarRef"));
    if (!ref->isNull())
        ref->clear();
}

// ------------------------------------------------------------------ lines and value

void TFBODocFinInchidereBO::BOManager_MD_OnAddDetailBO()
{
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("IdTipDocBanca"))->isNull())
        RaiseError(QStringLiteral("Introduceti tipul documentului de banca"));
    // The two directions differ: a collection needs its note's number before lines can be added,
    // while a payment must already have at least one line.
    if (!IsPayment() && m->fieldByName(QStringLiteral("NumarBO"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Trebuie sa selectati bonul de ordine pentru inchidere"));
    if (IsPayment() && (!Detail()->isActive() || Detail()->isEmpty()))
        RaiseError(QStringLiteral("Trebuie sa se specifice un bilet de ordin"));
    BOManager_MD_OnAddDetailAlocare();
}

void TFBODocFinInchidereBO::RefreshOpenInvoices()
{
    TQivClientDataSet* open = FacturiDePlata();
    // The place is kept by row number, not by invoice, since a reversal can remove rows. From row
    // 5, with 4 rows left after the reload, the cursor lands on row 4.
    const int position = open->isActive() ? open->recNo() : 0;
    open->close();
    ds::DataSet* m = Master();
    open->paramByName(QStringLiteral("IdSpatiu")).value = m->fieldByName(QStringLiteral("IdSpatiu"))->value();
    open->paramByName(QStringLiteral("IdDocumentFinanciar")).value = m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value();
    open->open();
    const int count = open->recordCount();
    if (position > 0 && count > 0)
        open->setRecNo(qMin(position, count));
}

// Takes back part or all of the allocation on the current open row. An existing own line for the
// same item is enlarged, otherwise a new one is appended; either way the document is saved and its
// values recalculated. An amount of zero or less does nothing.
void TFBODocFinInchidereBO::ReverseAllocation(const Money& amount, double Equivalent)
{
    if (amount.toDouble() <= 0)
        return;
    // The note's invoice is already among the lines (as the note's): that
    // is what is reversed, so no check that it is allocated here.
    if (!IsPayment() && !AcceptInvoiceDate())
        return;
    ds::DataSet* d = Detail();
    // Taken before any line is added, so SaveAllocation can tell how many lines there were.
    const int before = d->recordCount();
    // A document holds one line per invoice or netted document: a further
    // reversal of the same allocation or netting grows the line it has. An
    // invoice and a financial document may share an id: a line is the pair.
    const QVariant invoice = FacturiDePlata()->fieldByName(QStringLiteral("IdDocument"))->value();
    const int order = FacturiDePlata()->fieldByName(QStringLiteral("Ordine"))->asInteger();
    for (d->first(); !d->eof(); d->next()) {
        // Lines with TipDoc 1 are skipped because they are the note's; Ordine and IdDocument
        // together identify the item.
        if (d->fieldByName(QStringLiteral("TipDoc"))->asInteger() != 1 && d->fieldByName(QStringLiteral("Ordine"))->asInteger() == order
            && d->fieldByName(QStringLiteral("IdDocument"))->value().toInt() == invoice.toInt()) {
            d->edit();
            ds::Field* value = d->fieldByName(QStringLiteral("Valoare"));
            // Own lines are negative, so a further reversal subtracts: a line of -100 with another
            // 40 reversed becomes -140.
            value->setAsMoney(value->asMoney() - amount);
            // A zero equivalent leaves the stored one untouched.
            if (Equivalent != 0) {
                ds::Field* equivalent = d->fieldByName(QStringLiteral("EchivalentValuta"));
                equivalent->setAsMoney(equivalent->asMoney() - Money::fromDouble(Equivalent).rounded(4));
            }
            d->post();
            SaveAllocation(before);
            CalculValori();
            return;
        }
    }
    // Its equivalent in the account's currency is given back as well.
    AppendLine(-amount, -Equivalent, true);
    // The line is the document's own and shows the invoice's amount due (a
    // netted document's value) as it stands, positive.
    {
        // The guard is held just for this edit and is released at the closing brace, before the
        // save.
        documents::GuardScope guard(LineEditGuard);
        // Relies on AppendLine having put the new line at the end.
        d->last();
        d->edit();
        ds::Field* due = d->fieldByName(QStringLiteral("ValDePlata"));
        if (!due->isNull())
            due->setAsMoney(-due->asMoney());
        // Marks the line as the document's own, so the search above finds it next time and
        // AddRowToTotals counts it.
        d->fieldByName(QStringLiteral("TipDoc"))->setValue(2);
        d->post();
    }
    SaveAllocation(before);
    CalculValori();
}

void TFBODocFinInchidereBO::AllocateAmount(double Amount, double Equivalent)
{
    ds::DataSet* open = InvoiceToAllocate(Equivalent);
    const Money amount = Money::fromDouble(Amount).rounded(4);
    // Equal to what is left of the note's allocation is accepted.
    if (amount.toDouble() > noteclosing::moneyOf(open->fieldByName(QStringLiteral("RestDePlata"))).toDouble() + 0.00005)
        RaiseError(QStringLiteral("Valoarea alocata nu trebuie sa depaseasca restul de plata!"));
    ReverseAllocation(amount, Equivalent);
}

void TFBODocFinInchidereBO::AllocateInvoice(double Equivalent)
{
    ds::DataSet* open = InvoiceToAllocate(Equivalent);
    // The whole of what is left of the note's allocation: reversing gives
    // the document back what it takes, so its available value is no limit.
    ReverseAllocation(noteclosing::moneyOf(open->fieldByName(QStringLiteral("RestDePlata"))), Equivalent);
}

// Adds up the signed values of every line, the note's included, unlike the totals, which skip
// those. Lines of 500 and -200 give 300. The cursor returns to its row, and controls are disabled
// so that the grid does not follow the walk.
Money TFBODocFinInchidereBO::LinesValueSum() const
{
    ds::DataSet* d = Detail();
    Money sum;
    if (!d->isActive() || d->isEmpty())
        return sum;
    const int position = d->recNo();
    d->disableControls();
    for (d->first(); !d->eof(); d->next())
        sum += noteclosing::moneyOf(d->fieldByName(QStringLiteral("Valoare")));
    d->setRecNo(position);
    d->enableControls();
    return sum;
}

bool TFBODocFinInchidereBO::IsClosingLine() const
{
    // The note's own allocations stay the note's.
    const ds::DataSet* d = Detail();
    // Answering true for TipDoc 1 treats the note's line as a closing one; other lines are judged
    // by the base.
    if (d && d->isActive() && !d->isEmpty() && d->fieldByName(QStringLiteral("TipDoc"))->asInteger() == 1)
        return true;
    return TFBODocFinanciarAlocare::IsClosingLine();
}

void TFBODocFinInchidereBO::AddRowToTotals()
{
    // What is left of the document is what its own lines did not take.
    if (Detail()->fieldByName(QStringLiteral("TipDoc"))->asInteger() == 1)
        return;
    TFBODocFinanciarAlocare::AddRowToTotals();
}

// Runs the base's validation first, then the closing's own limits. An empty value passes these, a
// negative one is refused, and zero is accepted as long as the lines allow it.
void TFBODocFinInchidereBO::MasterValDocumentValidateBO(ds::Field* Sender)
{
    MasterValDocumentValidate(Sender);
    if (Sender->isNull())
        return;
    const Money value = Sender->asMoney();
    if (value.toDouble() < 0)
        RaiseError(QStringLiteral("Valoare documentului de inchidere trebuie sa fie pozitiva!"));
    const Money lines = LinesValueSum();
    // Equal to what the lines hold is enough: the document closes the
    // note's allocations and its own, no more.
    if (!Detail()->isEmpty() && value.toDouble() < lines.toDouble() - payments::RestTolerance)
        RaiseError(QStringLiteral("Valoarea documentului de inchidere trebuie sa fie mai mare sau egala cu suma liniilor (%1)!")
                       .arg(lines.toString(2)));
}

// ------------------------------------------------------------------ the save

void TFBODocFinInchidereBO::WriteOwnRowsInTran()
{
    TFBODocFinanciarAlocare::WriteOwnRowsInTran();
    ds::DataSet* m = Master();
    const ds::Field* ref = m->fieldByName(QStringLiteral("IdDocumentFinanciarRef"));
    // A document without a note, or a cancelled one, holds no claim on a note and needs no check.
    if (ref->isNull() || documents::FlagSet(m, "IsAnulat"))
        return;
    db::Connection& con = RequireProgramConnection();
    db::Params p = db::params({{QStringLiteral("s"), CurrentIdSpatiu()},
                               {QStringLiteral("f"), CurrentIdDocument()},
                               {QStringLiteral("r"), ref->value()}});
    // The note's row lock first: of two documents closing it at once, the
    // second waits here and then sees the first.
    con.execute(QStringLiteral("update _DocumentFinanciar set IdDocumentFinanciarRef = IdDocumentFinanciarRef "
                               "where IdSpatiu = :s and IdDocumentFinanciar = :r"),
                p);
    // Cancelled documents and this one are left out, so saving the same closing again does not
    // conflict with itself.
    const db::ResultSet other = con.select(QStringLiteral("select min(X.Numar), count(*) from _DocumentFinanciar X "
                                                          "where X.IdSpatiu = :s and X.IdDocumentFinanciarRef = :r "
                                                          "and X.IsAnulat = 0 and X.IdDocumentFinanciar <> :f"),
                                           p);
    // An aggregate without grouping returns a row even when nothing matches, so the count decides.
    // If several documents match, the message names the one with the lowest number.
    if (!other.isEmpty() && other.rows[0][1].toInt() > 0) {
        const QString note =
            con.scalar(QStringLiteral("select Numar from _DocumentFinanciar where IdSpatiu = :s and IdDocumentFinanciar = :r"), p)
                .toString();
        RaiseError(QStringLiteral("Biletul la ordin %1 este deja inchis de documentul %2!")
                       .arg(note, other.rows[0][0].toString()));
    }
}

} // namespace pv

#include "moc_BODocFinInchidereBO.cpp"
