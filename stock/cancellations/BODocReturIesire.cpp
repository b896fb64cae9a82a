/*
 * Builds a return from the lines of an earlier outgoing document. ChooseInitialDocument copies the
 * chosen document into the head, then the stock picker offers the lines in spElemente and calls
 * back AddStockLine for the one taken. Adding or deleting a line saves the document at once and
 * reloads spElemente, so the quantities left stay current. Totals are gathered row by row in
 * m_base, m_vat and m_cost between ResetTotals and WriteTotals. The checks and default number of a
 * confirmation run only with IsConfirmat set, which adding a line clears.
 */
#include "stock/cancellations/BODocReturIesire.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/FStocOut.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/format/FormatSettings.h"
#include "stock/cancellations/SourceDocument.h"

namespace pv {

namespace {

using ds::moneyOf;

// To the cent, a half to the even cent.
Money centsHalfEven(Money m)
{
    // Raw values count ten-thousandths, so 100 of them make a cent. 1.2350 is raw 12350: 123 cents
    // and a rest of 50, and as 123 is odd it becomes 1.24. 1.2450 has the even 124 and stays at
    // 1.24. Division truncates toward zero, so a negative amount leaves a negative rest and needs
    // its own branch: -1.2350 becomes -1.24.
    const qint64 raw = m.raw();
    qint64 cents = raw / 100;
    const qint64 rest = raw % 100;
    if (rest > 50 || (rest == 50 && (cents % 2) != 0))
        ++cents;
    else if (rest < -50 || (rest == -50 && (cents % 2) != 0))
        --cents;
    return Money::fromRaw(cents * 100);
}

} // namespace

TFBODocReturIesire::TFBODocReturIesire(QObject* owner) : TFBODocSursaIesire(owner) {}

ds::DataSet* TFBODocReturIesire::spElemente() const { return Component<ds::DataSet>(QStringLiteral("spElemente")); }

int TFBODocReturIesire::GetReturnedTipTran() { return ReturnedTipTran; }

QString TFBODocReturIesire::ListCondition() const { return QStringLiteral("where D.IdTipTran = :IdTipTran"); }

TFFStocOut* TFBODocReturIesire::StockPicker()
{
    // The picker is built on first use and then kept. Its callbacks lead back into this object:
    // AddStockLine for the quantity taken and FilterStock for the search text.
    if (!m_picker) {
        m_picker = new TFFStocOut(this);
        m_picker->Construct();
        m_picker->AddStockLine = [this](double quantity) { AddStockLine(quantity); };
        m_picker->FilterStock = [this](const QString& text) { FilterStock(text); };
        m_picker->FilterPanel()->setVisible(true);
        m_picker->SetStockDataSet(spElemente());
        m_picker->SetLinesDataSet(Detail());
    }
    return m_picker;
}

// ------------------------------------------------------------------ the returned document

void TFBODocReturIesire::BeforeChooseInitialDocument()
{
    // With RequireWorkPoint set, another document cannot be chosen once there are lines. This
    // check comes before the list is opened, so a refusal leaves the candidates and the head as
    // they were.
    if (RequireWorkPoint && Detail()->isActive() && !Detail()->isEmpty())
        RaiseError(QStringLiteral("Nu puteti alage un document daca aveti produse in detaliu!"));
    stock::SetCandidateParams(*this, *DocumentInitial(), GetReturnedTipTran(), RequireWorkPoint, QDate(1900, 1, 1));
}

// A hook for derived kinds. It is called with Choosing set and the head in edit, before the
// details are synchronised, so an override can copy further head fields from the chosen candidate.
void TFBODocReturIesire::AfterInitialDocumentChosen() {}

void TFBODocReturIesire::ChooseInitialDocument()
{
    BeforeChooseInitialDocument();
    ds::DataSet* list = DocumentInitial();
    // Reopening reads the candidates with the parameters just set. Closing the dialog without a
    // choice, or accepting an empty list, leaves the head untouched.
    list->close();
    list->open();
    if (PickFromDataSet(list, this, Translate(QStringLiteral("Document initial"))) != QDialog::Accepted || list->isEmpty())
        return;
    ds::DataSet* m = Master();
    // While this scope lasts MasterSourceValidate lets changes through. Without it, filling the
    // head from the chosen document could be refused by the very rule that protects the head from
    // the user.
    documents::GuardScope choosing(Choosing);
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("DocumentReturnat"))
        ->setAsString(list->fieldByName(QStringLiteral("NumarDocument"))->asString() + QLatin1Char(' ')
                      + Translate(QStringLiteral("din")) + QLatin1Char(' ')
                      + list->fieldByName(QStringLiteral("DataDocument"))->asDateTime().date().toString(
                          formatSettings().shortDateFormat));
    stock::CopyFields(*list, *m, QStringLiteral("IdValuta;Curs"));
    m->fieldByName(QStringLiteral("IdDocumentReturnat"))->setValue(list->fieldByName(QStringLiteral("IdDocument"))->value());
    AfterInitialDocumentChosen();
    // Comes last, because the details have to follow a head that already holds the chosen
    // document.
    SyncMasterDetail();
}

void TFBODocReturIesire::MasterSourceValidate(ds::Field*)
{
    // Changes made by ChooseInitialDocument itself pass. A change by the user is refused once
    // there are lines or a returned document, since both belong to the partner chosen before.
    if (Choosing)
        return;
    if (Detail()->isActive() && !Detail()->isEmpty())
        RaiseError(QStringLiteral("Nu puteti modifica partenerul daca aveti inregistrari in detaliu!"));
    if (!Master()->fieldByName(QStringLiteral("IdDocumentReturnat"))->isNull())
        RaiseError(QStringLiteral("Nu puteti modifica partenerul daca ati ales un document initial!"));
}

// ------------------------------------------------------------------ lines

void TFBODocReturIesire::SyncElementParams()
{
    // The head's IdDocumentReturnat feeds the parameter named IdDocument, so the lines offered are
    // those of the returned document and not of the return itself.
    SyncParamsFromMasterByName(RecordRef(Master()), DataSetRef(spElemente()),
                               {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentReturnat")},
                               {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocument")}, false);
}

void TFBODocReturIesire::FilterStock(const QString&)
{
    // The search text is not used: this only reloads the lines of the returned document. It is
    // also called after a line is added or deleted, because CantRamasa changes then and
    // AddLineFromStock checks against it.
    ds::DataSet* elements = spElemente();
    SyncElementParams();
    elements->close();
    elements->open();
}

void TFBODocReturIesire::BOManager_MD_OnAddDetail()
{
    // Without a returned document there is nothing to offer, so this is refused before the picker
    // is even built.
    if (Master()->fieldByName(QStringLiteral("IdDocumentReturnat"))->isNull())
        RaiseError(QStringLiteral("Alegeti documentul returnat!"));
    StockPicker();
    SyncElementParams();
    if (!spElemente()->isActive())
        spElemente()->open();
    RunModal(*StockPicker());
}

void TFBODocReturIesire::AddStockLine(double Quantity)
{
    documents::GuardScope guard(LineEditGuard);
    // The current row of spElemente is the product being returned, so an inactive or empty list
    // means that nothing was picked.
    const ds::DataSet* elements = spElemente();
    if (!elements->isActive() || elements->isEmpty())
        RaiseError(QStringLiteral("Alegeti un produs!"));
    AddLineFromStock(Quantity);
}

// A hook for derived kinds, called after the quantity check and before the head or the lines are
// touched: an override that raises leaves the document as it was.
void TFBODocReturIesire::BeforeAddReturnLine() {}

void TFBODocReturIesire::AddLineFromStock(double Quantity)
{
    const ds::DataSet* elements = spElemente();
    // The quantity as typed, against what is left in fixed point.
    if (moneyOf(elements, "CantRamasa") < Money::fromDouble(Quantity))
        RaiseError(QStringLiteral("Introduceti o cantitate mai mica sau egala cu cea ramasa de returnat!"));
    BeforeAddReturnLine();
    documents::GuardScope guard(LineEditGuard);
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    PostIfEditing(*d);
    EditIfBrowse(*m);
    // The head goes back to unconfirmed and is posted before the line is appended, so the Save
    // below stores a draft: the confirmation checks in PrepareSave and
    // BOManager__BeforeUpdatesTran pass it by.
    m->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(0);
    m->post();
    d->append();
    try {
        FillLineFromStock(Quantity);
        d->post();
        Save();
        FilterStock(QString());
    } catch (...) {
        // A line still being edited is cancelled; one already posted, as when Save fails, is
        // deleted. The error then goes on to the caller.
        if (d->state() != ds::DataSetState::Browse)
            d->cancel();
        else if (!d->isEmpty())
            d->deleteRecord();
        throw;
    }
}

void TFBODocReturIesire::FillLineFromStock(double Quantity)
{
    const ds::DataSet* e = spElemente();
    ds::DataSet* d = Detail();
    const Money q = Money::fromDouble(Quantity);
    // A field that the lines of this kind lack is skipped, but spElemente must have each one that
    // is copied, as fieldByName is used on it.
    for (const char* name : {"IdProdus", "BBD", "Lot", "IdGestiune", "Produs", "Gestiune", "ProcTVA"})
        if (ds::Field* f = d->findField(QLatin1String(name)))
            f->setValue(e->fieldByName(QLatin1String(name))->value());
    d->fieldByName(QStringLiteral("CantDoc"))->setAsMoney(q);
    d->fieldByName(QStringLiteral("Cant"))->setAsMoney(q);
    // LinePrice names the column of spElemente that holds the price. The same price goes into all
    // three price fields, so no line discount shows on the return.
    const Money price = moneyOf(e, LinePrice.toLatin1().constData());
    d->fieldByName(QStringLiteral("PretDoc"))->setAsMoney(price);
    d->fieldByName(QStringLiteral("PretCuDisc"))->setAsMoney(price);
    d->fieldByName(QStringLiteral("PretFaraDisc"))->setAsMoney(price);
    d->fieldByName(QStringLiteral("Cost"))->setValue(e->fieldByName(QStringLiteral("Cost"))->value());
    // Links the line to the movement it returns.
    d->fieldByName(QStringLiteral("IdElemTranReturnat"))->setValue(e->fieldByName(QStringLiteral("IdElemTran"))->value());
}

void TFBODocReturIesire::BOManager_MD_OnDeleteDetail()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    // A return may be stored with no line left while it is unconfirmed.
    documents::GuardScope guard(LineEditGuard);
    // The setting is raised for this one save and put back on both ways out; otherwise a failed
    // save would leave the document free to be stored empty later.
    const bool allowEmpty = AllowEmptyDocument;
    AllowEmptyDocument = true;
    try {
        d->deleteRecord();
        Save();
        // The deleted quantity can be returned again, so the list is reloaded, provided that a
        // returned document is chosen to read it from.
        if (!Master()->fieldByName(QStringLiteral("IdDocumentReturnat"))->isNull())
            FilterStock(QString());
    } catch (...) {
        AllowEmptyDocument = allowEmpty;
        throw;
    }
    AllowEmptyDocument = allowEmpty;
}

// ------------------------------------------------------------------ totals

void TFBODocReturIesire::ResetTotals()
{
    TFBODocIn::ResetTotals();
    // Cleared together with the base's totals; otherwise a recalculation would add the same rows a
    // second time.
    m_base = m_vat = m_cost = Money();
}

void TFBODocReturIesire::AddRowToTotals()
{
    TFBODocIn::AddRowToTotals();
    const ds::DataSet* d = Detail();
    // The value uses the document's quantity and price, the cost the stock quantity and cost. A
    // line of 3 at 10 with 19% VAT and a cost of 7 adds 30 to m_base, 5.70 to m_vat and 21 to
    // m_cost. The invoice discount and the rounding to cents wait for WriteTotals, so cents are
    // not rounded line by line.
    const Money value = moneyOf(d, "CantDoc") * moneyOf(d, "PretDoc");
    m_base += value;
    m_vat += value * moneyOf(d, "ProcTVA") / Money::fromInt(100);
    m_cost += moneyOf(d, "Cant") * moneyOf(d, "Cost");
}

void TFBODocReturIesire::WriteTotals()
{
    ds::DataSet* m = Master();
    // The user's value is read before the base writes its totals, which could replace it.
    const QVariant typed = m->fieldByName(QStringLiteral("ValDocument"))->value();
    TFBODocIn::WriteTotals();
    EditIfBrowse(*m);
    // With a typed value the user's total stays in ValDocument and ValCost holds the computed one,
    // so that PrepareSave can compare the two. In the other kinds ValCost is the cost of the
    // goods.
    if (TypedValue) {
        m->fieldByName(QStringLiteral("ValDocument"))->setValue(typed);
        m->fieldByName(QStringLiteral("ValCost"))->setAsMoney(m_base);
        return;
    }
    m->fieldByName(QStringLiteral("ValCost"))->setAsMoney(m_cost);
    if (!InvoiceTotals)
        return;
    // After the invoice discount: the base to four decimals, the VAT to
    // the cent, the total their sum (so that base + VAT = total).
    const Money factor = Money::fromInt(1) - moneyOf(m, "ProcDiscFact") / Money::fromInt(100);
    // With m_base 15, m_vat 2.85 and a discount of 10% the factor is 0.9: the base is 13.50, the
    // VAT 2.565 becomes 2.56 (half to the even cent) and the total is 16.06.
    const Money base = m_base * factor;
    const Money vat = centsHalfEven(m_vat * factor);
    m->fieldByName(QStringLiteral("BazaImpozitare"))->setAsMoney(base);
    m->fieldByName(QStringLiteral("ValTVA"))->setAsMoney(vat);
    m->fieldByName(QStringLiteral("ValDocument"))->setAsMoney(base + vat);
}

TFBODoc::LineAmounts TFBODocReturIesire::LineValues() const
{
    LineAmounts a = TFBODocIn::LineValues();
    const ds::DataSet* d = Detail();
    // Replaces the base's cost with stock quantity times cost, to two decimals. The head's ValCost
    // sums unrounded products instead, so the two can differ by small fractions.
    a.ValCost = (moneyOf(d, "Cant") * moneyOf(d, "Cost")).rounded(2);
    return a;
}

// ------------------------------------------------------------------ the save road

void TFBODocReturIesire::PrepareSave()
{
    TFBODocIn::PrepareSave();
    ds::DataSet* m = Master();
    // Only a typed value needs comparing, and only on confirmation: a draft may still be
    // incomplete.
    if (!TypedValue || !documents::FlagSet(m, "IsConfirmat"))
        return;
    if (m->fieldByName(QStringLiteral("NumarDocument"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul documentului"));
    const QVariant setting = FBODictionary() ? FBODictionary()->GetConfigurationParam(QStringLiteral("InvoicePermitedError"))
                                             : QVariant();
    // A missing setting converts to 0, and then the typed and computed values must be equal. The
    // sign is dropped below, so too much and too little count alike: with a tolerance of 0.05,
    // 100.04 against 100.00 passes, as does a difference of exactly 0.05, and 100.06 is refused.
    const Money tolerance = Money::fromDouble(setting.toDouble());
    Money difference = moneyOf(m, "ValDocument") - moneyOf(m, "ValCost");
    if (difference < Money())
        difference = Money() - difference;
    if (difference > tolerance)
        RaiseError(TranslatedFormat(QStringLiteral("Diferenta dintre valoare calculata si cea de pe retur nu poate sa depaseasca %s"),
                                    {tolerance.toPlainString()}));
}

void TFBODocReturIesire::BOManager_M_OnPutMasterId()
{
    TFBODocIn::BOManager_M_OnPutMasterId();
    // Written after the base's work, so whatever that left in the flags, the head starts as an
    // unconfirmed and uncancelled draft.
    Master()->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(0);
    Master()->fieldByName(QStringLiteral("IsAnulat"))->setAsInteger(0);
}

void TFBODocReturIesire::BOManager_MD_OnGoToDetail()
{
    TFBODoc::BOManager_MD_OnGoToDetail();
    stock::SyncWorkPoints(*this);
}

void TFBODocReturIesire::BOManager__BeforeUpdatesTran()
{
    TFBODocIn::BOManager__BeforeUpdatesTran();
    ds::DataSet* m = Master();
    if (!documents::FlagSet(m, "IsConfirmat"))
        return;
    EditIfBrowse(*m);
    // Only gaps are filled: a number or date already on the head stands. The fallback number is
    // the internal Numar, and the date is the server's day at midnight, so the workstation's clock
    // plays no part. Kinds with a typed value refuse a blank number in PrepareSave.
    if (m->fieldByName(QStringLiteral("NumarDocument"))->asString().trimmed().isEmpty())
        m->fieldByName(QStringLiteral("NumarDocument"))->setValue(m->fieldByName(QStringLiteral("Numar"))->value());
    if (m->fieldByName(QStringLiteral("DataDocument"))->isNull())
        m->fieldByName(QStringLiteral("DataDocument"))->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    m->post();
}

void TFBODocReturIesire::Unconfirm()
{
    // A kind that does not allow it ignores the request without a message.
    if (MayUnconfirm)
        UnconfirmDocument();
}

} // namespace pv

#include "moc_BODocReturIesire.cpp"
