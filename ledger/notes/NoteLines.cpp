/*
 * Keeps the amounts of a note's line in step while it is edited, and moves lines and VAT bases
 * through the clipboard. A field change runs a handler that writes other fields, whose own
 * handlers then run in turn. m_currencyGuard breaks the loop between value, rate and reference
 * amounts, and m_vatGuard the one between DebitValue and the VAT entry. The note's ManualValues
 * switches the currency rules off, which PasteLine relies on. The VAT entry is a single record in
 * the note's Fake dataset: ShowVatEntry creates it and empties it again, and while Fake is empty a
 * line's changes leave it alone.
 */
#include "ledger/notes/NoteLines.h"

#include <QClipboard>
#include <QDataStream>
#include <QGuiApplication>
#include <QHash>
#include <QIODevice>
#include <QMimeData>

#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/notes/BONotaContabila.h"

namespace pv {

// Runs for typed values and also for values written by the rate, reference and VAT handlers. The
// guards then skip only the part the caller is already computing, while the credit side, the
// deductible value and the split rows follow in both cases.
void NoteLines::DetailDebitValueChange(ds::Field* Sender)
{
    ds::DataSet* d = Detail();
    F(d, "CreditValue")->setValue(Sender->value());
    F(d, "ValoareDeductibila")->setValue(Sender->value());
    const Money rate = moneyOf(F(d, "DebitExchangeRate"));
    // A zero rate is skipped because the value is divided by it. With value 497 and rate 4.97 both
    // reference amounts become 100.
    if (!m_currencyGuard && rate.raw() != 0 && !m_note.ManualValues) {
        // Writing RefDebitValue fires its own handler, which would multiply it back into
        // DebitValue; the guard stops that.
        FlagScope guard(m_currencyGuard, true);
        const Money ref = moneyOf(Sender) / rate;
        F(d, "RefDebitValue")->setAsMoney(ref);
        F(d, "RefCreditValue")->setAsMoney(ref);
    }
    // The VAT entry follows the value back to its base and total.
    ds::DataSet* fake = m_note.Fake();
    if (!m_vatGuard && fake->isActive() && !fake->isEmpty()) {
        FlagScope guard(m_vatGuard, true);
        const Money r = LineVatRate();
        // A zero rate gives no base to work back to. With a rate of 19, a DebitValue of 19 gives
        // base 19 / 0.19 = 100 and total 100 * 1.19 = 119.
        if (r.raw() != 0) {
            EditIfBrowse(*fake);
            const Money base = moneyOf(Sender) / (r / Money::fromInt(100));
            F(fake, "BazaImpozitare")->setAsMoney(base);
            F(fake, "ValTotal")->setAsMoney(base * (Money::fromInt(1) + r / Money::fromInt(100)));
        }
    }
    // The first split row of each account follows the line's value.
    ds::DataSet* split = NotaXCentruCost();
    // Split rows are found by the line's id, so a line that has none yet has nothing to update.
    if (!split->isActive() || F(d, "IdAccountingNoteDetail")->isNull())
        return;
    FilterScope keep(split);
    for (const char* account : {"IdDebitAccount", "IdCreditAccount"}) {
        split->setFilter(QStringLiteral("IdAccountingNoteDetail = %1 and IdAccount = %2")
                             .arg(F(d, "IdAccountingNoteDetail")->asInteger())
                             .arg(F(d, account)->asInteger()));
        split->setFiltered(true);
        // An account without split rows is passed over; no row is created here.
        if (split->isEmpty())
            continue;
        // Only the first row takes the full value, and further rows of the same account keep
        // theirs.
        split->first();
        split->edit();
        F(split, "Valoare")->setValue(Sender->value());
        split->post();
    }
}

// Decides which amount stays fixed when the rate changes. At any rate but 1 the reference amount
// stays and the value follows: 100 at 4.97 gives 497. At rate 1 the value stays and the reference
// amount takes it over.
void NoteLines::DetailDebitExchangeRateChange(ds::Field* Sender)
{
    ds::DataSet* d = Detail();
    F(d, "CreditExchangeRate")->setValue(Sender->value());
    const Money rate = moneyOf(Sender);
    // The credit rate has already been copied above, so it follows even when the amounts are left
    // alone. A zero rate must stop here, or the value would be multiplied down to zero.
    if (m_note.ManualValues || m_currencyGuard || rate.raw() == 0)
        return;
    // Writing DebitValue below still runs DetailDebitValueChange, which carries it to the credit
    // side; the guard only keeps that handler from recomputing the reference amount.
    FlagScope guard(m_currencyGuard, true);
    if (rate != Money::fromInt(1))
        F(d, "DebitValue")->setAsMoney(moneyOf(F(d, "RefDebitValue")) * rate);
    else
        F(d, "RefDebitValue")->setAsMoney(moneyOf(F(d, "DebitValue")) / rate);
    F(d, "RefCreditValue")->setValue(F(d, "RefDebitValue")->value());
}

// The opposite direction to DetailDebitValueChange: the typed reference amount is multiplied by
// the rate, so 100 at 4.97 writes 497 to DebitValue, whose handler then updates the credit value.
void NoteLines::DetailRefDebitValueChange(ds::Field* Sender)
{
    if (m_currencyGuard || m_note.ManualValues)
        return;
    ds::DataSet* d = Detail();
    FlagScope guard(m_currencyGuard, true);
    F(d, "DebitValue")->setAsMoney(moneyOf(Sender) * moneyOf(F(d, "DebitExchangeRate")));
    F(d, "RefCreditValue")->setValue(Sender->value());
}

// Changes nothing in the line: it raises an error for the first thing missing, in the order debit
// account, credit account, amount. Only a null amount is refused; zero passes.
void NoteLines::RecalculateDetailRow()
{
    ds::DataSet* d = Detail();
    if (F(d, "ContD")->isNull() || F(d, "ContD")->asString().isEmpty())
        RaiseError(QStringLiteral("Introduceti contul debit!"));
    if (F(d, "ContC")->isNull() || F(d, "ContC")->asString().isEmpty())
        RaiseError(QStringLiteral("Introduceti contul credit!"));
    if (F(d, "DebitValue")->isNull())
        RaiseError(QStringLiteral("Introduceti o suma!"));
}

void NoteLines::DuplicateLine()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty() || !m_note.CanInsertDetail())
        return;
    PostIfEditing(*d);
    // The new line goes before the current one and takes its values through
    // their change rules, in this order.
    const char* const names[] = {"IdCreditAccount", "ContD", "ContC", "IdDebitAccount", "SymbolD", "SymbolC",
                                 "Explicatie", "DebitValue", "ValoareDeductibila", "IdValutaDebit",
                                 "DebitExchangeRate", "IdPartenerCredit", "IdPartenerDebit", "CodTVA"};
    // The values are read before the insert, because afterwards the fields belong to the new
    // record.
    QVariantList values;
    for (const char* name : names)
        values << F(d, name)->value();
    d->insert();
    for (int i = 0; i < int(std::size(names)); ++i) {
        const QString name = QLatin1String(names[i]);
        const QVariant& v = values[i];
        // An empty partner or VAT code is not written, so the new line keeps whatever it started
        // with and the change rules of these fields do not run for nothing.
        if ((name.startsWith(QStringLiteral("IdPartener")) && (v.isNull() || v.toInt() == 0))
            || (name == QStringLiteral("CodTVA") && v.toString().isEmpty()))
            continue;
        d->fieldByName(name)->setValue(v);
    }
}

// Handles only the ContD and ContC columns; for others Key is left as it came. Once the column is
// accepted Key is set to 0, even if the picker is then cancelled, and the original key is handed
// to the picker.
void NoteLines::PickAccount(const QString& ColumnName, int& Key)
{
    const bool debit = ColumnName.compare(QStringLiteral("ContD"), Qt::CaseInsensitive) == 0;
    const bool credit = ColumnName.compare(QStringLiteral("ContC"), Qt::CaseInsensitive) == 0;
    ds::DataSet* d = Detail();
    if ((!debit && !credit) || !d->isActive())
        return;
    const int key = Key;
    Key = 0;
    ds::DataSet* accounts = Accounts();
    if (!accounts)
        return;
    if (!accounts->isActive()) {
        // A note whose day is not typed yet offers the chart of today.
        const QDateTime day = m_note.noteDate();
        accounts->paramByName(QStringLiteral("Data")).value = day.isValid() ? day : m_note.GetServerDateTime();
        accounts->open();
    }
    // Made on first use and kept for later picks.
    if (!m_accountPicker) {
        m_accountPicker = new TFFAlegereCont(&m_note);
        m_accountPicker->OnLocateSymbol = [](const QString& t, ds::DataSet* ds) { dictionary().LocateBySymbol(t, ds); };
        m_accountPicker->OnLocateName = [](const QString& t, ds::DataSet* ds) { dictionary().LocateByName(t, ds); };
    }
    accounts->setFiltered(false);
    const char* idField = debit ? "IdDebitAccount" : "IdCreditAccount";
    const QString current = F(d, debit ? "SymbolD" : "SymbolC")->asString();
    // The qualifier is needed: inside this method a plain PickAccount would name the method
    // itself. A refused pick returns before the line is put into edit, so it stays untouched.
    if (!pv::PickAccount(*m_accountPicker, *accounts, current, key, 0))
        return;
    EditIfBrowse(*d);
    // Must be read before the new account is written, as the split row below is searched by the
    // old one; 0 stands for no account.
    const int previous = F(d, idField)->isNull() ? 0 : F(d, idField)->asInteger();
    const int chosen = F(accounts, "IdAccount")->asInteger();
    // This write runs the account's change handler, which locates the same account in the chart,
    // so Symbol and Name below are still read from the chosen record.
    F(d, idField)->setValue(chosen);
    F(d, debit ? "ContD" : "ContC")->setValue(QString(F(accounts, "Symbol")->asString() + QStringLiteral(" - ")
                                                      + F(accounts, "Name")->asString()));
    F(d, debit ? "SymbolD" : "SymbolC")->setValue(F(accounts, "Symbol")->asString());
    // The first split row of the old account follows the line to the new one.
    ds::DataSet* split = NotaXCentruCost();
    if (previous == 0 || previous == chosen || !split->isActive())
        return;
    FilterScope keep(split);
    split->setFilter(QStringLiteral("IdAccountingNoteDetail = %1 and IdAccount = %2")
                         .arg(F(d, "IdAccountingNoteDetail")->asInteger())
                         .arg(previous));
    split->setFiltered(true);
    if (split->isEmpty())
        return;
    split->first();
    split->edit();
    F(split, "IdAccount")->setValue(chosen);
    split->post();
}

void NoteLines::DetailIdValutaDebitChange(ds::Field* Sender)
{
    F(Detail(), "IdValutaCredit")->setValue(Sender->value());
}

// Returns the rate as a percentage, which callers divide by 100. A line without a code, a missing
// lookup and an unknown code all give zero.
Money NoteLines::LineVatRate()
{
    const QString code = F(Detail(), "CodTVA")->asString();
    auto* options = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("TVAEx")));
    if (code.isEmpty() || !options)
        return Money();
    if (!options->isActive())
        options->open();
    if (!options->locate(QStringLiteral("Cod"), code))
        return Money();
    return moneyOf(F(options, "Valoare"));
}

// Computes VAT and total from the base: base 100 at 19 gives DebitValue 19 and ValTotal 119. The
// caller must hold m_vatGuard, since writing DebitValue and ValTotal fires handlers that would
// compute the base again.
void NoteLines::applyVatBase()
{
    ds::DataSet* fake = m_note.Fake();
    ds::DataSet* d = Detail();
    const Money r = LineVatRate();
    const Money base = moneyOf(F(fake, "BazaImpozitare"));
    EditIfBrowse(*d);
    F(d, "DebitValue")->setAsMoney(base * r / Money::fromInt(100));
    F(d, "ValoareBaza")->setAsMoney(base);
    // Needed when the call comes from the line's VAT code, as the entry's record may then be only
    // browsed.
    EditIfBrowse(*fake);
    // Copied from the line instead of computed again, so the entry and the line show the same
    // amount.
    F(fake, "ValTVA")->setValue(F(d, "DebitValue")->value());
    F(fake, "ValTotal")->setAsMoney(base * (Money::fromInt(1) + r / Money::fromInt(100)));
}

void NoteLines::DetailCodTVAChange(ds::Field* Sender)
{
    ds::DataSet* fake = m_note.Fake();
    if (m_vatGuard || Sender->asString().isEmpty() || !fake->isActive() || fake->isEmpty())
        return;
    FlagScope guard(m_vatGuard, true);
    applyVatBase();
}

void NoteLines::FakeBazaImpozitareChange(ds::Field*)
{
    if (m_vatGuard)
        return;
    FlagScope guard(m_vatGuard, true);
    applyVatBase();
}

// Works back from a total that includes VAT: 119 at 19 gives base 119 / 1.19 = 100 and VAT 19. The
// entry is already being edited, since its own field brought control here, so only the line needs
// EditIfBrowse.
void NoteLines::FakeValTotalChange(ds::Field* Sender)
{
    if (m_vatGuard)
        return;
    FlagScope guard(m_vatGuard, true);
    const Money r = LineVatRate();
    ds::DataSet* fake = m_note.Fake();
    const Money base = moneyOf(Sender) / (Money::fromInt(1) + r / Money::fromInt(100));
    F(fake, "BazaImpozitare")->setAsMoney(base);
    ds::DataSet* d = Detail();
    EditIfBrowse(*d);
    F(d, "DebitValue")->setAsMoney(base * r / Money::fromInt(100));
    F(d, "ValoareBaza")->setAsMoney(base);
    F(fake, "ValTVA")->setValue(F(d, "DebitValue")->value());
}

namespace {
const char* const NoteVatBaseFormat = "application/x-porvento-TVABaza";
const char* const NoteLineFormat = "application/x-porvento-DetailRow";
// This order is the layout of the copied record. CopyLine writes and PasteLine reads by position,
// with no names or count stored, so a change here changes the format on both sides.
const char* const NoteLineFields[] = {"IdDebitAccount", "ContD", "SymbolD", "IdCreditAccount", "ContC", "SymbolC",
                                  "IdJurnalDebit", "IdJurnalCredit", "DebitValue", "CodTVA", "Explicatie",
                                  "IdPartenerDebit", "IdPartenerCredit", "IdValutaDebit", "IdValutaCredit",
                                  "DebitExchangeRate", "CreditExchangeRate", "RefDebitValue", "RefCreditValue"};
} // namespace

void NoteLines::ShowVatEntry()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    ds::DataSet* accounts = Accounts();
    const auto symbolOf = [&](const char* field, bool& found) {
        found = accounts && accounts->isActive() && !F(d, field)->isNull()
                && accounts->locate(QStringLiteral("IdAccount"), F(d, field)->value());
        return found ? F(accounts, "Symbol")->asString() : QString();
    };
    bool found = false;
    // The entry is for lines with a 442 account on either side. It is refused only when the credit
    // account is found and is not 442 either; a credit account that cannot be found lets it open.
    if (!symbolOf("IdDebitAccount", found).startsWith(QStringLiteral("442"))) {
        const QString credit = symbolOf("IdCreditAccount", found);
        if (found && !credit.startsWith(QStringLiteral("442")))
            return;
    }
    ds::DataSet* fake = m_note.Fake();
    // Recreating the dataset drops any earlier entry, and the one blank record lets the handlers
    // see a non-empty Fake.
    fake->close();
    fake->createDataSet();
    fake->append();
    fake->post();
    // Its destructor runs when OnShowVatEntry returns or throws. It posts a pending edit first so
    // the typed base is read, copies a non-zero base to the clipboard, then leaves Fake open but
    // empty.
    struct Reset {
        TFBONotaContabila* bo;
        ~Reset()
        {
            // An exception leaving a destructor would end the program, so errors are dropped here.
            try {
                ds::DataSet* f = bo->Fake();
                if (f->state() != ds::DataSetState::Browse)
                    f->post();
                if (moneyOf(F(f, "BazaImpozitare")).raw() != 0)
                    bo->CopyVatBase();
                f->close();
                f->createDataSet();
            } catch (...) {
            }
        }
    } reset{&m_note};
    if (m_note.OnShowVatEntry)
        m_note.OnShowVatEntry();
}

void NoteLines::CopyVatBase()
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // PasteToLine must read the same types in the same order: a double, then a string.
    out << moneyOf(F(m_note.Fake(), "BazaImpozitare")).toDouble() << F(Detail(), "CodTVA")->asString();
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(NoteVatBaseFormat), data);
    // The clipboard takes ownership of the mime object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

void NoteLines::CopyLine()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // Each value as its plain text (money with its four decimals), so the
    // record needs no type of its own on the clipboard.
    for (const char* name : NoteLineFields) {
        ds::Field* f = F(d, name);
        const bool money = f->value().metaType() == QMetaType::fromType<Money>();
        // The null flag is written before the text so that PasteLine can tell a null from an empty
        // string.
        out << f->isNull() << (f->isNull() ? QString() : money ? f->asMoney().toString(4) : f->value().toString());
    }
    QGuiApplication::clipboard()->clear();
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(NoteLineFormat), data);
    QGuiApplication::clipboard()->setMimeData(mime);
}

void NoteLines::PasteToLine()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ds::DataSet* d = Detail();
    if (!mime || !d->isActive() || d->isEmpty())
        return;
    // A VAT base wins over a copied line. It becomes the value of the current line with the usual
    // change rules on, so the credit side and reference amounts follow it.
    if (mime->hasFormat(QLatin1String(NoteVatBaseFormat))) {
        QDataStream in(mime->data(QLatin1String(NoteVatBaseFormat)));
        double base = 0;
        QString code;
        in >> base >> code;
        EditIfBrowse(*d);
        F(d, "DebitValue")->setAsMoney(Money::fromDouble(base));
        F(d, "CodTVA")->setValue(code);
        return;
    }
    if (mime->hasFormat(QLatin1String(NoteLineFormat)))
        PasteLine();
}

void NoteLines::PasteLine()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(QLatin1String(NoteLineFormat)))
        return;
    QHash<QString, QVariant> values;
    QDataStream in(mime->data(QLatin1String(NoteLineFormat)));
    for (const char* name : NoteLineFields) {
        bool isNull = true;
        QString text;
        in >> isNull >> text;
        values.insert(QLatin1String(name), isNull ? QVariant() : QVariant(text));
    }
    // With the currency rules off, the copied value, rates and reference amounts arrive as they
    // were instead of being recomputed from one another.
    FlagScope manual(m_note.ManualValues, true);
    ds::DataSet* d = Detail();
    EditIfBrowse(*d);
    // The order of the copied record: accounts, currencies and amounts, the
    // journals and partners only when given, the value last but one.
    const char* const order[] = {"IdDebitAccount", "IdCreditAccount", "ContD", "ContC", "SymbolD", "SymbolC",
                                 "IdValutaDebit", "IdValutaCredit", "DebitExchangeRate", "CreditExchangeRate",
                                 "RefDebitValue", "RefCreditValue", "IdJurnalDebit", "IdJurnalCredit", "Explicatie",
                                 "DebitValue", "CodTVA", "IdPartenerDebit", "IdPartenerCredit"};
    for (const char* name : order) {
        const QString n = QLatin1String(name);
        const QVariant& v = values.value(n);
        // Journals are written after the accounts, whose handlers set the journal from the chart.
        // A copied journal therefore replaces it, and a missing one leaves the chart's choice in
        // place.
        const bool optional = n.startsWith(QStringLiteral("IdJurnal")) || n.startsWith(QStringLiteral("IdPartener"));
        if ((optional && (v.isNull() || v.toInt() == 0)) || (n == QStringLiteral("CodTVA") && v.toString().isEmpty()))
            continue;
        // A null in the copied record clears the field, so nothing of the line's former content
        // remains there.
        if (v.isNull())
            d->fieldByName(n)->clear();
        else
            d->fieldByName(n)->setAsString(v.toString());
    }
}

// Does not open the chart itself. When the chart is closed, or the account has no journal, the
// line keeps the journal it had.
void NoteLines::accountJournal(ds::Field* account, const char* journalField)
{
    ds::DataSet* accounts = Accounts();
    if (!accounts || !accounts->isActive() || account->isNull())
        return;
    if (accounts->locate(QStringLiteral("IdAccount"), account->value()) && !F(accounts, "IdJurnal")->isNull())
        F(Detail(), journalField)->setValue(F(accounts, "IdJurnal")->value());
}

void NoteLines::DetailIdDebitAccountChange(ds::Field* Sender) { accountJournal(Sender, "IdJurnalDebit"); }

void NoteLines::DetailIdCreditAccountChange(ds::Field* Sender) { accountJournal(Sender, "IdJurnalCredit"); }

// Halves the value, so 100 gives 50. Any later change of DebitValue sets the deductible value back
// to the full amount, so this has to come after the value is final.
void NoteLines::SetHalfDeductible()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    EditIfBrowse(*d);
    F(d, "ValoareDeductibila")->setAsMoney(moneyOf(F(d, "DebitValue")) / Money::fromInt(2));
    d->post();
}

void NoteLines::DeleteNullLines()
{
    ds::DataSet* d = Detail();
    if (!d->isActive())
        return;
    // A pending edit is posted first, so that its values count in the check below.
    PostIfEditing(*d);
    d->first();
    while (!d->eof()) {
        // A line goes only when both its value and its IdDocumentFinanciar are null; a value of
        // zero keeps it. Deleting brings the next record under the cursor, so next() is called
        // only for lines that stay.
        if (F(d, "DebitValue")->isNull() && F(d, "IdDocumentFinanciar")->isNull())
            d->deleteRecord();
        else
            d->next();
    }
}

} // namespace pv
