/*
 * Settles open invoices from what is left of an earlier advance document. The head is filled from
 * a picked candidate, the inherited allocation makes the lines, and ValDisponibila then holds the
 * remainder that later checks are measured against. The totals need one order: ResetTotals clears
 * m_lines, AddRowToTotals adds each row to it and WriteTotals puts the result in the head, with
 * m_writing raised so that its own writes do not start another pass. IsPayment() picks the
 * supplier or the client arithmetic throughout. A confirmed save runs the closing procedure with
 * its rows, while an unconfirm or a delete recomputes the advance afterwards.
 */
#include "payments/advance/BODocFinanciarAlocariAvans.h"

#include <cmath>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "payments/advance/FLookupFormEx.h"
#include "payments/database/PaymentKinds.h"
#include "payments/documents/FIntroducere.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace advancebo {

// A missing field or a null counts as zero, so callers can add and compare without testing first.
Money amountOf(const ds::Field* f) { return !f || f->isNull() ? Money() : f->asMoney(); }

} // namespace advancebo

using advancebo::amountOf;

TFBODocFinanciarAlocariAvans::TFBODocFinanciarAlocariAvans(QObject* owner) : TFBODocFinanciarAlocare(owner) {}

void TFBODocFinanciarAlocariAvans::DataModuleCreate()
{
    TFBODocFinanciarAlocare::DataModuleCreate();
    // A kind without a counter name keeps whatever numbering the base class has set up.
    if (Kind().numberCounter)
        BODocument()->SetDocumentNumber(QString::fromLatin1(Kind().numberCounter));
}

// The side is asked at each call, so callers need not know which of the two candidate queries is
// in use.
TQivClientDataSet* TFBODocFinanciarAlocariAvans::AdvanceDocuments() const
{
    return Component<TQivClientDataSet>(IsPayment() ? QStringLiteral("qAvansFurnizor") : QStringLiteral("qAvansClient"));
}

// ------------------------------------------------------------------ the advance document

bool TFBODocFinanciarAlocariAvans::CanChooseAdvance() const
{
    const ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return false;
    // Existing lines were measured against the present advance, so another one can be chosen only
    // once they are gone.
    ds::DataSet* d = Detail();
    if (d && d->isActive() && !d->isEmpty())
        return false;
    // A row not yet saved passes whatever its flags say. A saved one must have both IsConfirmat
    // and IsAnulat off.
    return m->updateStatus() == ds::UpdateStatus::Inserted
           || (!documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat"));
}

void TFBODocFinanciarAlocariAvans::ChooseAdvanceDocument()
{
    if (!CanChooseAdvance())
        return;
    TQivClientDataSet* candidates = AdvanceDocuments();
    // Closed and opened again so that each choice reads the candidates afresh, since rests change
    // as closings are saved.
    candidates->close();
    candidates->open();
    if (candidates->isEmpty())
        return;
    // Built on first use and then reused. The head is filled only through OnAdd, so leaving the
    // dialog without it changes nothing.
    if (!m_picker) {
        m_picker = new TFFLookupFormEx(this);
        m_picker->setWindowTitle(QStringLiteral("Alegeti document avans"));
        m_picker->SetDataSet(candidates);
        m_picker->OnAdd = [this] { FillFromAdvanceDocument(); };
    }
    RunModal(*m_picker);
}

void TFBODocFinanciarAlocariAvans::FillFromAdvanceDocument()
{
    ds::DataSet* c = AdvanceDocuments();
    // The conditions are tested again because this runs from the picker's callback, some time
    // after ChooseAdvanceDocument tested them.
    if (!c->isActive() || c->isEmpty() || !CanChooseAdvance())
        return;
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    const auto take = [&](const char* to, const char* from) {
        m->fieldByName(QLatin1String(to))->setValue(c->fieldByName(QLatin1String(from))->value());
    };
    take("IdDocumentFinanciarRef", "idDocumentFinanciar");
    take("NumarDF", "Numar");
    take("DataDF", "Data");
    take("Tip", "Tip");
    take("IdPartener", "idPartener");
    // On the supplier side ValDocument and ValoareValutaFacturi keep the starting rests, in the
    // account's and in the invoices' currency. WriteTotals subtracts the lines from these two to
    // get ValDisponibilaCont and ValDisponibila, so they must not be overwritten with a remainder.
    if (IsPayment()) {
        take("IdValuta", "IdValuta");
        take("IdValutaAlocare", "IdValutaAlocare");
        take("ValDisponibilaCont", "ValDisponibilaCont");
        take("ValDocument", "ValDisponibilaCont");
        take("ValoareValutaFacturi", "ValDisponibila");
        take("ValDisp", "ValDisponibila");
        take("ValoareDF", "ValDocument");
    } else {
        // On the client side ValDisp keeps the starting rest. ValDocument gets the same amount
        // only as a first value, because WriteTotals replaces it with the lines' total.
        take("ValDisp", "ValDisponibila");
        take("ValDocument", "ValDisponibila");
        take("ValoareDF", "ValDocument");
        take("IdValuta", "IdValuta");
        take("IdValutaAlocare", "IdValuta");
    }
    CalculValori();
}

// ------------------------------------------------------------------ totals

Money TFBODocFinanciarAlocariAvans::LinesAccountTotal() const
{
    Money total;
    ds::DataSet* d = Detail();
    if (!d || !d->isActive())
        return total;
    // The walk uses a cloned cursor, so the detail's own current row does not move.
    ds::DataSet copy;
    copy.cloneCursor(*d, true);
    for (copy.first(); !copy.eof(); copy.next()) {
        // A line of 100 without an equivalent and a line of 50 with an equivalent of 250 add up to
        // 350.
        const Money equivalent = amountOf(copy.fieldByName(QStringLiteral("EchivalentValuta")));
        total = total + (equivalent.isZero() ? amountOf(copy.fieldByName(QStringLiteral("Valoare"))) : equivalent);
    }
    return total;
}

void TFBODocFinanciarAlocariAvans::ResetTotals()
{
    TFBODocFinanciarAlocare::ResetTotals();
    // Without this, each new pass would add the lines on top of the previous sum.
    m_lines = Money();
}

void TFBODocFinanciarAlocariAvans::AddRowToTotals()
{
    TFBODocFinanciarAlocare::AddRowToTotals();
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    // A client closing counts a line's equivalent when the invoices are in
    // another currency than the advance.
    const ds::Field* allocation = m->fieldByName(QStringLiteral("IdValutaAlocare"));
    // An allocation currency that is not set counts as the same currency, so the line's value is
    // used.
    const bool same = allocation->isNull() || allocation->value().toInt() == m->fieldByName(QStringLiteral("IdValuta"))->value().toInt();
    const Money equivalent = amountOf(d->fieldByName(QStringLiteral("EchivalentValuta")));
    // For a line of 100 with an equivalent of 490 and differing currencies, a client closing adds
    // 490. A supplier closing adds 100, because its m_lines is subtracted from a rest in the
    // invoices' currency.
    m_lines = m_lines
              + (IsPayment() || same || equivalent.isZero() ? amountOf(d->fieldByName(QStringLiteral("Valoare"))) : equivalent);
}

void TFBODocFinanciarAlocariAvans::WriteTotals()
{
    if (m_writing)
        return;
    // While the flag is up, the change handlers of ValDocument and ValoareValutaFacturi skip
    // CalculValori, which would otherwise start the totals again in the middle of these writes.
    documents::GuardScope guard(m_writing);
    ds::DataSet* m = Master();
    if (m->isEmpty())
        return;
    EditIfBrowse(*m);
    // Sets a field only when it is null or differs, so an unchanged total sets off no change
    // handler.
    const auto write = [](ds::Field* f, const Money& value) {
        if (f->isNull() || f->asMoney() != value)
            f->setAsMoney(value);
    };
    // With starting rests of 1000 in the account's currency and 200 in the invoices', a line of 50
    // with an equivalent of 250 leaves ValDisponibilaCont 750 and ValDisponibila 150.
    if (IsPayment()) {
        write(m->fieldByName(QStringLiteral("ValDisponibilaCont")),
              amountOf(m->fieldByName(QStringLiteral("ValDocument"))) - LinesAccountTotal());
        write(m->fieldByName(QStringLiteral("ValDisponibila")),
              amountOf(m->fieldByName(QStringLiteral("ValoareValutaFacturi"))) - m_lines);
    } else {
        // With ValDisp 200 and lines of 50 in total, ValDocument becomes 50 and ValDisponibila
        // 150. The subtraction starts from ValDisp, which is not written here, so repeating the
        // pass gives the same result.
        write(m->fieldByName(QStringLiteral("ValDocument")), m_lines);
        write(m->fieldByName(QStringLiteral("ValDisponibila")), amountOf(m->fieldByName(QStringLiteral("ValDisp"))) - m_lines);
    }
}

// ------------------------------------------------------------------ checks

void TFBODocFinanciarAlocariAvans::ValidateHeader()
{
    // Asked before the inherited checks, since without the reference there is no advance to
    // measure the lines against. The last check lets the remainder fall below zero by less than
    // payments::RestTolerance.
    if (Master()->fieldByName(QStringLiteral("IdDocumentFinanciarRef"))->isNull())
        RaiseError(QStringLiteral("Alegeti documentul avans!"));
    TFBODocFinanciarAlocare::ValidateHeader();
    // What the lines took cannot pass what the advance had left.
    if (amountOf(Master()->fieldByName(QStringLiteral("ValDisponibila"))).toDouble() <= -payments::RestTolerance)
        RaiseError(QStringLiteral("Valoarea alocata depaseste valoarea disponibila a documentului avans!"));
}

void TFBODocFinanciarAlocariAvans::CheckConfirmation()
{
    ds::DataSet* d = Detail();
    if (!d || !d->isActive() || d->isEmpty())
        RaiseError(QStringLiteral("Nu aveti nici un element in document!"));
    if (IsPayment()) {
        // The closing posts and takes from the advance what its lines
        // settle, in the account's currency.
        const Money total = LinesAccountTotal();
        ds::DataSet* m = Master();
        // If the advance had 1000 left and the lines take 250, the value drops from 1000 to 250
        // here. An equal value is left alone, so the head is not put into edit for nothing.
        if (amountOf(m->fieldByName(QStringLiteral("ValDocument"))) != total) {
            EditIfBrowse(*m);
            m->fieldByName(QStringLiteral("ValDocument"))->setAsMoney(total);
        }
    }
    // Comes last so that the header is checked with the value just written.
    ValidateHeader();
}

void TFBODocFinanciarAlocariAvans::UpdatePartnerCredit() {}

void TFBODocFinanciarAlocariAvans::AllocateAmount(double Amount, double Equivalent)
{
    // Brings ValDisponibila up to date with the present lines before it is used as the limit.
    CalculValori();
    const double available = amountOf(Master()->fieldByName(QStringLiteral("ValDisponibila"))).toDouble();
    // The amount is rounded to four decimals and the slack is half of the last one: with 100
    // available, 100.0000 passes and 100.0001 is refused.
    if (Money::fromDouble(Amount).rounded(4).toDouble() > available + 0.00005)
        RaiseError(QStringLiteral("Valoarea alocata depaseste valoarea disponibila a documentului avans!"));
    ds::DataSet* m = Master();
    // An equivalent that was typed is kept. The ratio is used only for a supplier closing whose
    // two currencies differ.
    if (IsPayment() && Equivalent == 0
        && m->fieldByName(QStringLiteral("IdValuta"))->value().toInt() != m->fieldByName(QStringLiteral("IdValutaAlocare"))->value().toInt()) {
        // The advance's own ratio of its account rest to its invoice rest.
        const double invoices = amountOf(m->fieldByName(QStringLiteral("ValoareValutaFacturi"))).toDouble();
        const double account = amountOf(m->fieldByName(QStringLiteral("ValDocument"))).toDouble();
        // With 1000 in the account's currency against 200 in the invoices', an amount of 50 gets
        // an equivalent of 250. Without a positive invoice rest there is no ratio, and the
        // equivalent stays 0.
        if (invoices > 0)
            Equivalent = Money::fromDouble(Amount * account / invoices).rounded(4).toDouble();
    }
    TFBODocFinanciarAlocare::AllocateAmount(Amount, Equivalent);
}

void TFBODocFinanciarAlocariAvans::RefreshOpenInvoices()
{
    TFBODocFinanciarAlocare::RefreshOpenInvoices();
    if (!IsPayment())
        return;
    // The inherited refresh has already opened the list with its partner and other parameters. It
    // is opened a second time here with the currency filter on.
    TQivClientDataSet* open = FacturiDePlata();
    const int position = open->recNo();
    open->close();
    open->paramByName(QStringLiteral("FiltruValuta")).value = 1;
    open->open();
    // The filtered list can be shorter, so the old position is restored only if it still exists.
    if (position > 0 && position <= open->recordCount())
        open->setRecNo(position);
}

// ------------------------------------------------------------------ field rules

void TFBODocFinanciarAlocariAvans::MasterValDocumentChange(ds::Field*)
{
    // Changes made by WriteTotals itself are ignored; any other change of the value moves the
    // remainder.
    if (!m_writing)
        CalculValori();
}

// A value of 0 or less is refused when confirming; no question here.
void TFBODocFinanciarAlocariAvans::MasterValDocumentValidate(ds::Field*) {}

// The advance fixed the rates: a changed allocation rate recomputes nothing.
void TFBODocFinanciarAlocariAvans::MasterCursValutarAlocareChange(ds::Field*) {}

void TFBODocFinanciarAlocariAvans::MasterValoareValutaFacturiChange(ds::Field*)
{
    // This field is the supplier side's starting rest, so ValDisponibila has to be worked out
    // again from it.
    if (!m_writing)
        CalculValori();
}

void TFBODocFinanciarAlocariAvans::MasterDataChangeAlocare(ds::Field* Sender)
{
    // The inherited date handler goes first, so the totals are computed from whatever it leaves in
    // the head.
    MasterDataChange(Sender);
    CalculValori();
}

// ------------------------------------------------------------------ the save

void TFBODocFinanciarAlocariAvans::WriteOwnRowsInTran()
{
    // The inherited rows are written before the procedure runs, so it can count this closing. A
    // save with IsConfirmat off does not run it.
    TFBODocFinanciarAlocare::WriteOwnRowsInTran();
    if (documents::FlagSet(Master(), "IsConfirmat"))
        RunDocumentProcedure(QStringLiteral("spInchidereAvans"));
}

void TFBODocFinanciarAlocariAvans::RecomputeAdvance(int spatiu, int advance)
{
    // Nothing is recomputed without an advance or without a connection.
    if (advance == 0 || !ProgramConnection())
        return;
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), spatiu);
    p.set(QStringLiteral("@IdDocumentFinanciar"), advance);
    RequireProgramConnection().callProcedure(QStringLiteral("_C_CalculInchidereAvans"), p);
}

void TFBODocFinanciarAlocariAvans::Unconfirm()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    // Both keys and the flag are read before the inherited call, which may change the row.
    // Comparing the flag before and after means the advance is recomputed only when the closing
    // really went from confirmed to unconfirmed.
    const int spatiu = m->fieldByName(QStringLiteral("IdSpatiu"))->asInteger();
    const int advance = m->fieldByName(QStringLiteral("IdDocumentFinanciarRef"))->asInteger();
    const bool wasConfirmed = documents::FlagSet(m, "IsConfirmat");
    TFBODocFinanciarAlocare::Unconfirm();
    // The advance gets back what the closing had taken.
    if (wasConfirmed && !documents::FlagSet(Master(), "IsConfirmat"))
        RecomputeAdvance(spatiu, advance);
}

void TFBODocFinanciarAlocariAvans::DeleteDocument()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    // The keys are kept in locals because the row may be gone after the inherited delete, and the
    // recompute still needs them.
    const int spatiu = m->fieldByName(QStringLiteral("IdSpatiu"))->asInteger();
    const int advance = m->fieldByName(QStringLiteral("IdDocumentFinanciarRef"))->asInteger();
    const int document = m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger();
    TFBODocFinanciarAlocare::DeleteDocument();
    if (!ProgramConnection())
        return;
    // Asks the database whether the document is really gone. If the delete did not go through, the
    // row is still counted and the advance is left as it was.
    const QVariant still = ProgramConnection()->scalar(
        QStringLiteral("select count(*) from _DocumentFinanciar where IdSpatiu = :s and IdDocumentFinanciar = :d"),
        db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}}));
    if (still.toInt() == 0)
        RecomputeAdvance(spatiu, advance);
}

void TFBODocFinanciarAlocariAvans::ShowAccountingNote()
{
    const ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || !FBODictionary())
        return;
    // Only a confirmed closing that is not cancelled has a note to show; for others the call ends
    // silently.
    if (m->fieldByName(QStringLiteral("IsConfirmat"))->asInteger() != 1 || m->fieldByName(QStringLiteral("IsAnulat"))->asInteger() == 1)
        return;
    FBODictionary()->ShowDocumentAccountingNote(m->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(),
                                                m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger(), QStringLiteral("DF"), 0);
}

} // namespace pv

#include "moc_BODocFinanciarAlocariAvans.cpp"
