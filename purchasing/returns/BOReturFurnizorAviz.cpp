/*
 * Builds a supplier return invoice by copying one return note into it. ChooseReturnNote shows the
 * candidate notes in a modal window, which calls back into ReadNoteLines to load the lines of the
 * current note; on acceptance the head fields and then the lines are copied and the amounts
 * recalculated. m_base and m_vat collect the totals: ResetTotals clears them, AddRowToTotals adds
 * the current line, WriteTotals puts them in the head. PrepareSave refuses an invoice without a
 * note and, on confirming, compares the typed value with the computed one. The credit movement is
 * run last, from BOManager__AfterUpdatesTran.
 */
#include "purchasing/returns/BOReturFurnizorAviz.h"

#include "purchasing/returns/FReturFactAvizAvize.h"

#include "framework/data/Resource.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/format/FormatSettings.h"

namespace pv {

using ds::moneyOf;

TFBOReturFurnizorAviz::TFBOReturFurnizorAviz(QObject* owner) : TFBODoc(owner) {}

ds::DataSet* TFBOReturFurnizorAviz::MasterAviz() const { return Component<ds::DataSet>(QStringLiteral("MasterAviz")); }
ds::DataSet* TFBOReturFurnizorAviz::DetailAviz() const { return Component<ds::DataSet>(QStringLiteral("DetailAviz")); }

void TFBOReturFurnizorAviz::DataModuleCreate()
{
    TFBODoc::DataModuleCreate();
    // Kept as loaded, so GetMasterSQL can derive the one-document text from it each time. Joining
    // with newlines keeps a "--" comment in the SQL from swallowing the line after it.
    m_listSQL = qMaster()->SQL().join(QLatin1Char('\n'));
}

QString TFBOReturFurnizorAviz::GetMasterSQL()
{
    QString sql = m_listSQL;
    // The match is on exact text: if the list's condition is worded differently, nothing is
    // replaced and the list's own filter stays. The two %d are left for the caller to fill,
    // IdSpatiu first and IdDocument second.
    sql.replace(QStringLiteral("where D.IdTipTran = :IdTipTran"), QStringLiteral("where D.IdSpatiu = %d and D.IdDocument = %d"));
    sql.remove(QStringLiteral("--filtru--"));
    return sql;
}

bool TFBOReturFurnizorAviz::CanChooseReturnNote()
{
    const ds::DataSet* m = Master();
    return m->isActive() && !m->isEmpty() && !documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat");
}

void TFBOReturFurnizorAviz::ReadNoteLines()
{
    const ds::DataSet* notes = MasterAviz();
    ds::DataSet* lines = DetailAviz();
    // Without a current note both parameters become 0, so the lines dataset is still reopened and
    // does not keep the previous note's lines.
    const bool none = !notes->isActive() || notes->isEmpty();
    lines->close();
    lines->paramByName(QStringLiteral("IdSpatiu")).value = none ? QVariant(0) : notes->fieldByName(QStringLiteral("IdSpatiu"))->value();
    lines->paramByName(QStringLiteral("IdDocument")).value = none ? QVariant(0) : notes->fieldByName(QStringLiteral("IdDocument"))->value();
    lines->open();
}

// Defined here because the header only forward-declares TFFReturFactAvizAvize, and unique_ptr
// needs the complete type to delete the window.
TFBOReturFurnizorAviz::~TFBOReturFurnizorAviz() = default;

void TFBOReturFurnizorAviz::ChooseReturnNote()
{
    if (!CanChooseReturnNote())
        return;
    ds::DataSet* notes = MasterAviz();
    ds::DataSet* lines = DetailAviz();
    // The window is made once and kept; its lower grid shows the lines of
    // the note the cursor stands on.
    if (!m_noteWindow)
        m_noteWindow = std::make_unique<TFFReturFactAvizAvize>(notes, lines, [this] { ReadNoteLines(); });
    // Reopened at each choice, so a kept window does not offer the list read the previous time.
    notes->close();
    notes->open();
    m_noteWindow->FollowNote();
    if (RunModal(*m_noteWindow) != QDialog::Accepted || notes->isEmpty())
        return;
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    // Checked before the head is touched: an invoice that already has lines keeps its note, and
    // two notes are never mixed by this copy.
    if (d->isActive() && !d->isEmpty())
        RaiseError(QStringLiteral("Aveti inregistrari in document!"));
    EditIfBrowse(*m);
    {
        // While m_copying is set, MasterIdPartenerValidate lets the partner be written; the scope
        // closes before the first line is added.
        documents::GuardScope copying(m_copying);
        for (const char* name : {"IdValuta", "IdPartener", "IdPunctLucru"})
            m->fieldByName(QLatin1String(name))->setValue(notes->fieldByName(QLatin1String(name))->value());
        // This pair links the invoice to its note; PrepareSave refuses to save while
        // IdDocumentChild is null.
        m->fieldByName(QStringLiteral("IdSpatiuChild"))->setValue(notes->fieldByName(QStringLiteral("IdSpatiu"))->value());
        m->fieldByName(QStringLiteral("IdDocumentChild"))->setValue(notes->fieldByName(QStringLiteral("IdDocument"))->value());
        m->fieldByName(QStringLiteral("NumarDocumentInitial"))->setValue(notes->fieldByName(QStringLiteral("NumarDocument"))->value());
        m->fieldByName(QStringLiteral("DataDocumentInitial"))->setValue(notes->fieldByName(QStringLiteral("DataDocument"))->value());
        // The note's prices are copied as they are: no discount on the
        // invoice, none included in its prices.
        for (const char* name : {"ProcDiscFact", "ValDiscTot", "IsDiscInPret", "IsDiscFactInPret"})
            m->fieldByName(QLatin1String(name))->setAsInteger(0);
    }
    // Read again for the accepted note, so the loop below copies the lines of the same note as the
    // head.
    ReadNoteLines();
    documents::GuardScope guard(LineEditGuard);
    for (lines->first(); !lines->eof(); lines->next()) {
        d->append();
        // A column that the invoice's lines do not have is skipped.
        for (const char* name : {"IdProdus", "BBD", "Lot", "ProcTVA", "Produs", "IdGestiune", "IdCelula"})
            if (ds::Field* target = d->findField(QLatin1String(name)))
                target->setValue(lines->fieldByName(QLatin1String(name))->value());
        // With the discounts set to 0 above, the price before and after them is the same: a note
        // price of 12.50 goes into all three fields.
        const QVariant price = lines->fieldByName(QStringLiteral("PretDoc"))->value();
        for (const char* name : {"PretDoc", "PretFaraDisc", "PretCuDisc"})
            d->fieldByName(QLatin1String(name))->setValue(price);
        d->fieldByName(QStringLiteral("CantDoc"))->setValue(lines->fieldByName(QStringLiteral("CantDoc"))->value());
        d->fieldByName(QStringLiteral("Cant"))->setValue(lines->fieldByName(QStringLiteral("CantDoc"))->value());
        d->fieldByName(QStringLiteral("IsNotStock"))->setAsInteger(1);
        // Each invoice line keeps the key of the note line it came from.
        d->fieldByName(QStringLiteral("IdSpatiuChild"))->setValue(lines->fieldByName(QStringLiteral("IdSpatiu"))->value());
        d->fieldByName(QStringLiteral("IdElemDocumentChild"))->setValue(lines->fieldByName(QStringLiteral("IdElemDocument"))->value());
        d->post();
    }
    CalculValori();
}

void TFBOReturFurnizorAviz::MasterCalcFields(ds::DataSet* DataSet)
{
    const ds::Field* number = DataSet->fieldByName(QStringLiteral("NumarDocumentInitial"));
    const ds::Field* date = DataSet->fieldByName(QStringLiteral("DataDocumentInitial"));
    // Number 125 gives "125 din " followed by the date in the short format; the text is empty only
    // when both parts are null.
    DataSet->fieldByName(QStringLiteral("DocumentInitial"))
        ->setAsString(number->isNull() && date->isNull()
                          ? QString()
                          : number->asString() + QStringLiteral(" din ")
                                + date->asDateTime().date().toString(formatSettings().shortDateFormat));
}

void TFBOReturFurnizorAviz::MasterIdPartenerValidate(ds::Field*)
{
    if (!m_copying && Detail()->isActive() && !Detail()->isEmpty())
        RaiseError(QStringLiteral("Aveti inregistrari in document!"));
}

void TFBOReturFurnizorAviz::MasterDataDocumentValidateAviz(ds::Field* Sender)
{
    // Today is accepted, and it is the server's day rather than the workstation's. An empty date
    // passes here and is caught by BOManager_M_OnCheckMaster.
    if (!Sender->isNull() && Sender->asDateTime().date() > GetServerDate())
        RaiseError(QStringLiteral("Introduceti o data mai mica sau egala cu ziua curenta!"));
}

void TFBOReturFurnizorAviz::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("DataDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    if (m->fieldByName(QStringLiteral("NumarDocument"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul documentului!"));
    if (m->fieldByName(QStringLiteral("Serie"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti seria documentului!"));
}

void TFBOReturFurnizorAviz::PrepareSave()
{
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("IdDocumentChild"))->isNull())
        RaiseError(QStringLiteral("Alegeti avizul initial!"));
    TFBODoc::PrepareSave();
    if (!documents::FlagSet(m, "IsConfirmat"))
        return;
    // With no dictionary the setting is an invalid variant, which converts to 0, so the two values
    // must then match exactly.
    const QVariant setting = FBODictionary() ? FBODictionary()->GetConfigurationParam(QStringLiteral("InvoicePermitedError"))
                                             : QVariant();
    const Money tolerance = Money::fromDouble(setting.toDouble());
    Money difference = moneyOf(m, "ValDocument") - moneyOf(m, "ValDePlata");
    if (difference < Money())
        difference = Money() - difference;
    // Typed 1190.00 against computed 1190.03 gives -0.03, turned into 0.03: accepted with a
    // tolerance of 0.05, refused with 0.02. A difference equal to the tolerance passes.
    if (difference > tolerance)
        RaiseError(TranslatedFormat(QStringLiteral("Diferenta dintre valoare calculata si cea de pe factura nu poate sa depaseasca %s"),
                                    {tolerance.toPlainString()}));
}

// ------------------------------------------------------------------ totals

void TFBOReturFurnizorAviz::ResetTotals() { m_base = m_vat = Money(); }

void TFBOReturFurnizorAviz::AddRowToTotals()
{
    const ds::DataSet* d = Detail();
    // Not rounded per line here, unlike LineValues: 3 x 0.333 adds 0.999 to the base, while the
    // line's own value is 1.00.
    const Money value = moneyOf(d, "CantDoc") * moneyOf(d, "PretDoc");
    m_base += value;
    m_vat += value * moneyOf(d, "ProcTVA") / Money::fromInt(100);
}

// The value is the one the supplier's invoice shows, typed: only the base,
// the VAT and the value to pay are computed.
void TFBOReturFurnizorAviz::WriteTotals()
{
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("BazaImpozitare"))->setAsMoney(m_base);
    m->fieldByName(QStringLiteral("ValTVA"))->setAsMoney(m_vat);
    m->fieldByName(QStringLiteral("ValDePlata"))->setAsMoney(m_base + m_vat);
}

TFBODoc::LineAmounts TFBOReturFurnizorAviz::LineValues() const
{
    LineAmounts a;
    const ds::DataSet* d = Detail();
    a.Valoare = (moneyOf(d, "CantDoc") * moneyOf(d, "PretDoc")).rounded(2);
    // VAT is taken from the already rounded value: 1.00 at 19 percent gives 0.19.
    a.ValTVA = (a.Valoare * moneyOf(d, "ProcTVA") / Money::fromInt(100)).rounded(2);
    // The cost is the line's value without VAT; no stock entry is consulted for it.
    a.ValCost = a.Valoare;
    return a;
}

void TFBOReturFurnizorAviz::BOManager__AfterUpdatesTran()
{
    TFBODocLife::BOManager__AfterUpdatesTran();
    // A draft or a cancelled invoice must not move the supplier's credit, so both flags are
    // tested.
    if (documents::FlagSet(Master(), "IsConfirmat") && !documents::FlagSet(Master(), "IsAnulat"))
        RunDocumentProcedure(QStringLiteral("spCredit"), {{QStringLiteral("@Sens"), -1}, {QStringLiteral("@Tip"), QStringLiteral("F")}});
}

} // namespace pv

#include "moc_BOReturFurnizorAviz.cpp"
