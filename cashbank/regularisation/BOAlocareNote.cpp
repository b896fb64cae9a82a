/*
 * Allocates what is left of a payment note to invoice notes and checks the result before it is
 * confirmed. TakeChosenNote copies the chosen note into the master row, ReloadInvoices takes its
 * parameters from that row, and AddClosingDocument adds lines from the invoices read. When a
 * confirmed document is saved, one handler validates the amounts and another runs the stored
 * procedure within the transaction. The remaining methods find and show the accounting notes
 * involved.
 */
#include "cashbank/regularisation/BOAlocareNote.h"

#include "cashbank/CashBankRows.h"
#include "framework/data/BOMaster.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "platform/db/Connection.h"

namespace pv {

using namespace pv::cashbank;

namespace {

constexpr int KindRegularizare = -120008;

Money smaller(Money a, Money b) { return a < b ? a : b; }

} // namespace

TFBOAlocareNote::TFBOAlocareNote(QObject* owner) : TFBOCompensare(owner) {}

TQivClientDataSet* TFBOAlocareNote::spNoteDeAlocat() const
{
    return Component<TQivClientDataSet>(QStringLiteral("spNoteDeAlocat"));
}

QString TFBOAlocareNote::GetMasterSQL()
{
    // The list's own text for one document (with the note's columns): the
    // location only fills an always-true term.
    QString sql = masterlist::ListSQL(qMaster()).join(QLatin1Char('\n'));
    // Both %d places must stay, and in this order: the location first, then the document id.
    sql.replace(QStringLiteral("--filtru--"), QStringLiteral("and 345345 <> %d and D.IdDocumentC = %d"));
    return sql;
}

// The inherited handler assigns the key first. The host's location, or 1 without a dictionary
// object, is only a starting value: TakeChosenNote replaces it with the note's.
void TFBOAlocareNote::BOManager_M_OnPutMasterIdRegularizare()
{
    BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    F(m, "IdTipDocument")->setValue(KindRegularizare);
    F(m, "IdSpatiu")->setValue(FBODictionary() ? FBODictionary()->GetHostLocation() : 1);
}

void TFBOAlocareNote::BOManager_M_OnCheckMasterRegularizare()
{
    ds::DataSet* m = Master();
    if (F(m, "IdAccountingNote")->isNull())
        RaiseError(QStringLiteral("Alegeti un document!"));
    if (F(m, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
}

// An empty master gives false as well, so a caller that wants to allow the first choice of a note
// has to test for the missing row itself, as the form does.
bool TFBOAlocareNote::IsEditable()
{
    ds::DataSet* m = Master();
    return hasRow(m) && F(m, "IsConfirmat")->asInteger() != 1 && F(m, "IsAnulat")->asInteger() != 1;
}

void TFBOAlocareNote::RefreshNotesToAllocate()
{
    TQivClientDataSet* notes = spNoteDeAlocat();
    notes->close();
    notes->open();
}

// Refuses when no note is current or when lines exist, since those lines were chosen for the old
// note's partner and currency. The master row is added or put into edit only after both tests, so
// a refusal changes nothing.
void TFBOAlocareNote::TakeChosenNote()
{
    TQivClientDataSet* notes = spNoteDeAlocat();
    if (!hasRow(notes))
        RaiseError(QStringLiteral("Alegeti un document!"));
    if (hasRow(Detail()))
        RaiseError(QStringLiteral("Nu puteti modifica nota daca are alocari!"));
    ds::DataSet* m = Master();
    if (!hasRow(m))
        AddMaster();
    if (m->state() == ds::DataSetState::Browse)
        m->edit();
    // The note's key: its location is the document's.
    F(m, "IdSpatiu")->setValue(F(notes, "IdSpatiu")->value());
    F(m, "IdAccountingNote")->setValue(F(notes, "IdAccountingNote")->value());
    F(m, "DocumentNumber")->setValue(F(notes, "DocumentNumber")->value());
    F(m, "DocumentDate")->setValue(F(notes, "DocumentDate")->value());
    F(m, "Denumire")->setValue(F(notes, "TipDocument")->value());
    F(m, "ValoareDocument")->setValue(F(notes, "Valoare")->value());
    // DeAlocat takes what the note has left and ValoareDocument its full value: a note of 1000
    // with 400 left gives 400 here and 1000 above.
    F(m, "DeAlocat")->setValue(F(notes, "Disponibil")->value());
    F(m, "IdTipDocumentContabil")->setValue(F(notes, "IdTipDocumentContabil")->value());
    // No lines: the partner and currency may change.
    F(m, "IdPartener")->setValue(F(notes, "IdPartener")->value());
    F(m, "IdValuta")->setValue(F(notes, "IdValuta")->value());
    F(m, "ExchangeRate")->setValue(F(notes, "ExchangeRate")->value());
    F(m, "Data")->setValue(F(notes, "DocumentDate")->value());
}

// The old list is closed before the test, so without a master row it stays closed and
// AddClosingDocument finds no invoice to add.
void TFBOAlocareNote::ReloadInvoices()
{
    TQivClientDataSet* inv = spDeAlocat();
    ds::DataSet* m = Master();
    inv->close();
    if (!hasRow(m))
        return;
    setParam(inv, "IdPartner", F(m, "IdPartener")->asInteger());
    setParam(inv, "IdValuta", F(m, "IdValuta")->asInteger());
    setParam(inv, "IdTipDocumentContabilMaster", F(m, "IdTipDocumentContabil")->value());
    setParam(inv, "IdSpatiu", F(m, "IdSpatiu")->value());
    setParam(inv, "IdAccountingNote", F(m, "IdAccountingNote")->value());
    inv->open();
}

void TFBOAlocareNote::AddClosingDocument()
{
    ds::DataSet* inv = spDeAlocat();
    if (!hasRow(inv))
        return;
    const Money available = F(inv, "Disponibil")->asMoney();
    // With 400 to allocate and 250 already taken, rest is 150. An invoice with 200 available gets
    // a line of 150, one with 100 available a line of 100.
    const Money rest = F(Master(), "DeAlocat")->asMoney() - F(Master(), "Valoare")->asMoney();
    if (available <= Money() || rest <= Money())
        return;
    appendInvoice(QVariant::fromValue(smaller(rest, available)));
}

void TFBOAlocareNote::BOManager__BeforeUpdatesRegularizare()
{
    TFBO::BOManager__BeforeUpdates();
    ds::DataSet* m = Master();
    // A document that is not confirmed leaves here, so a draft can be saved without lines or
    // before its rate is known.
    if (!hasRow(m) || F(m, "IsConfirmat")->asInteger() != 1)
        return;
    if (!hasRow(Detail()))
        RaiseError(QStringLiteral("Nu puteti confirma fara facturi!"));
    // What is left of the note, not only its value, bounds the allocation.
    if (F(m, "Valoare")->asMoney() > F(m, "ValoareDocument")->asMoney()
        || F(m, "Valoare")->asMoney() > F(m, "DeAlocat")->asMoney())
        RaiseError(QStringLiteral("Nu puteti confirma pentru ca ati supraalocat!"));
    if (F(m, "ExchangeRate")->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti un curs pozitiv!"));
}

// The IsConfirmat test is repeated because this handler is separate from the one that validates: a
// draft must not reach the procedure that writes the regularisation.
void TFBOAlocareNote::BOManager__AfterUpdatesTranRegularizare()
{
    ds::DataSet* m = Master();
    if (!hasRow(m) || F(m, "IsConfirmat")->asInteger() != 1)
        return;
    db::Params p;
    p.set(QStringLiteral("@IdDocumentC"), F(m, "IdDocumentC")->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_C_SaveRegularizare"), p);
}

int TFBOAlocareNote::RegularisationNote()
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return 0;
    // An aggregate without grouping returns a row even when nothing matches; min is then null,
    // which toInt turns into 0. If several notes match, the smallest id is taken.
    return RequireProgramConnection()
        .scalar(QStringLiteral("select min(N.IdAccountingNote) from _C_AccountingNote N "
                               "inner join _C_DocXDocument X on X.IdDoc = N.IdDoc where X.IdDocumentC = :d"),
                db::params({{QStringLiteral("d"), F(m, "IdDocumentC")->value()}}))
        .toInt();
}

void TFBOAlocareNote::ShowDocumentNote()
{
    ds::DataSet* m = Master();
    if (hasRow(m) && !F(m, "IdAccountingNote")->isNull() && FBODictionary())
        FBODictionary()->ShowAccountingNote(F(m, "IdAccountingNote")->asInteger(), F(m, "IdSpatiu")->asInteger());
}

void TFBOAlocareNote::ShowRegularisationNote()
{
    const int note = RegularisationNote();
    // RegularisationNote also gives 0 for an empty master, so past this test there is a row to
    // read IdSpatiu from.
    if (note != 0 && FBODictionary())
        FBODictionary()->ShowAccountingNote(note, F(Master(), "IdSpatiu")->asInteger());
}

void TFBOAlocareNote::ShowLineNote()
{
    ds::DataSet* d = Detail();
    if (hasRow(d) && !F(d, "IdAccountingNote")->isNull() && FBODictionary())
        FBODictionary()->ShowAccountingNote(F(d, "IdAccountingNote")->asInteger(), F(d, "IdSpatiu")->asInteger());
}

} // namespace pv

#include "moc_BOAlocareNote.cpp"
