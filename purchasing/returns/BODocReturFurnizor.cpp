/*
 * Runs the return of goods or services to a supplier, built on the outgoing document. The user
 * picks a partner, then the document being returned, and only then lines, which are offered from
 * that document alone. Flags such as ServiceLines, InvoicePrices, DiscountFlags and VatCodes
 * decide how a line gets its price, discount and VAT code. Field handlers keep the prices in step,
 * while m_choosing, m_filling and m_vatSync tell them that the code itself is writing. On saving,
 * the links to the returned lines are written in the transaction, and a confirmed return then runs
 * its procedures.
 */
#include "purchasing/returns/BODocReturFurnizor.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "framework/data/DataModuleServices.h"
#include "framework/data/Resource.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/FStocOut.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/format/FormatSettings.h"
#include "stock/cancellations/SourceDocument.h"

namespace pv {

namespace supplier_return {

// A field that is missing or null counts as zero, so the calculations can read fields that a given
// kind of document does not have.
Money moneyField(const ds::DataSet* d, const char* name)
{
    const ds::Field* f = d->findField(QLatin1String(name));
    return f && !f->isNull() ? f->asMoney() : Money();
}

// A missing or closed dataset counts as having no lines.
bool hasLines(const ds::DataSet* d) { return d && d->isActive() && !d->isEmpty(); }

} // namespace supplier_return

using supplier_return::hasLines;
using supplier_return::moneyField;

TFBODocReturFurnizor::TFBODocReturFurnizor(QObject* owner) : TFBODocOut(owner) {}

ds::DataSet* TFBODocReturFurnizor::DocumentInitial() const { return Component<ds::DataSet>(QStringLiteral("DocumentInitial")); }

void TFBODocReturFurnizor::DataModuleCreate()
{
    TFBODocOut::DataModuleCreate();
    // The list query is kept as loaded, because GetMasterSQL derives the single-document query
    // from this text.
    m_listSQL = qMaster()->SQL().join(QLatin1Char('\n'));
    stock::OpenLists(*this, OpenLists);
    stock::SyncWorkPoints(*this);
}

// Turns the list query into one for a single document. The condition on IdTipTran is matched
// letter for letter, so a change of its spacing in the query leaves the list condition in place.
// The two %d are left for the caller to fill, the space first and then the document.
QString TFBODocReturFurnizor::GetMasterSQL()
{
    QString sql = m_listSQL;
    sql.replace(QStringLiteral("where D.IdTipTran = :IdTipTran"), QStringLiteral("where D.IdSpatiu = %d and D.IdDocument = %d"));
    sql.remove(QStringLiteral("--filtru--"));
    return sql;
}

// ------------------------------------------------------------------ head

void TFBODocReturFurnizor::BOManager_M_OnPutMasterId()
{
    TFBODocOut::BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("IsAnulat"))->setAsInteger(0);
    // Today unless the user dates it otherwise: lines are picked against a
    // dated document.
    m->fieldByName(QStringLiteral("DataDocument"))->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    // The partner is preset from the program's settings; when the setting is absent or null the
    // field is left for the user.
    if (HostPartner) {
        const QVariant host = RequireProgramConnection().scalar(
            QStringLiteral("select cast(Valoare as integer) from _Initializari where Nume = 'HostIdFirma'"));
        if (!host.isNull())
            m->fieldByName(QStringLiteral("IdPartener"))->setValue(host);
    }
}

void TFBODocReturFurnizor::BOManager_MD_OnGoToDetail()
{
    // Calls the TFBODoc step directly, so whatever TFBODocOut has for this event is not run.
    TFBODoc::BOManager_MD_OnGoToDetail();
    // The work points offered are the document's partner's.
    stock::SyncWorkPoints(*this);
}

void TFBODocReturFurnizor::MasterDataDocumentChangeRetur(ds::Field* Sender)
{
    TFBODoc::MasterDataDocumentChange(Sender);
    // Only an empty accounting date follows the document date; one already filled stays as it is
    // when the document is dated again.
    if (ds::Field* accounting = Master()->findField(QStringLiteral("DataContabila")); accounting && accounting->isNull())
        accounting->setValue(Sender->value());
}

void TFBODocReturFurnizor::MasterIdPartenerChange(ds::Field*)
{
    // While a returned document is being taken over, the work point is not replaced by the
    // partner's first one.
    if (!m_choosing)
        stock::ChooseFirstWorkPoint(*this);
}

// Guards both the partner and the work point. Either one is locked as soon as a returned document
// is chosen or lines exist, because both were used to find that document. The field's name only
// selects the message.
void TFBODocReturFurnizor::MasterSourceValidate(ds::Field* Sender)
{
    if (m_choosing)
        return;
    const bool partner = Sender->fieldName().compare(QStringLiteral("IdPartener"), Qt::CaseInsensitive) == 0;
    if (!Master()->fieldByName(QStringLiteral("IdDocumentReturnat"))->isNull())
        RaiseError(partner ? QStringLiteral("Nu puteti modifica furnizorul deoarece ati ales documentul initial!")
                           : QStringLiteral("Nu puteti modifica punctul de lucru deoarece ati ales documentul initial!"));
    if (hasLines(Detail()))
        RaiseError(QStringLiteral("Aveti inregistrari in document!"));
}

void TFBODocReturFurnizor::MasterCalcFields(ds::DataSet* DataSet)
{
    const ds::Field* number = DataSet->fieldByName(QStringLiteral("NumarDocumentReturnat"));
    const ds::Field* date = DataSet->fieldByName(QStringLiteral("DataDocumentReturnat"));
    // The text is empty only when both number and date are null; with either one present the
    // separator is shown.
    DataSet->fieldByName(QStringLiteral("DocumentReturnat"))
        ->setAsString(number->isNull() && date->isNull()
                          ? QString()
                          : number->asString() + QStringLiteral(" / ")
                                + date->asDateTime().date().toString(formatSettings().shortDateFormat));
}

void TFBODocReturFurnizor::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    // An empty NumberMessage switches off both checks, the one on the date included. A number made
    // only of spaces counts as missing.
    if (!NumberMessage.isEmpty()) {
        if (m->fieldByName(QStringLiteral("DataDocument"))->isNull())
            RaiseError(QStringLiteral("Introduceti data documentului!"));
        if (m->fieldByName(QStringLiteral("NumarDocument"))->asString().trimmed().isEmpty())
            RaiseError(NumberMessage);
    }
}

void TFBODocReturFurnizor::PrepareSave()
{
    // A return stands on its returned document from its first save.
    if (Master()->fieldByName(QStringLiteral("IdDocumentReturnat"))->isNull())
        RaiseError(QStringLiteral("Alegeti documentul returnat!"));
    // Comes after the check, so a return without its document is refused before the base class
    // prepares anything.
    TFBODocOut::PrepareSave();
}

bool TFBODocReturFurnizor::CanChooseInitialDocument()
{
    return IsEditable() && !hasLines(Detail());
}

// Lets the user pick the returned document and copies its identity to the head. The checks run
// before the list is opened, and cancelling leaves the head untouched. Existing lines refuse the
// choice, since they would still belong to the document chosen before.
void TFBODocReturFurnizor::ChooseInitialDocument()
{
    ds::DataSet* m = Master();
    ds::DataSet* list = DocumentInitial();
    list->close();
    // Both null and 0 mean that no partner has been chosen.
    if (m->fieldByName(QStringLiteral("IdPartener"))->isNull() || m->fieldByName(QStringLiteral("IdPartener"))->asInteger() == 0)
        RaiseError(QStringLiteral("Alegeti mai intai furnizorul!"));
    if (RequireWorkPoint && m->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger() == 0)
        RaiseError(QStringLiteral("Alegeti mai intai punctul de lucru!"));
    if (hasLines(Detail()))
        RaiseError(QStringLiteral("Aveti inregistrari in document!"));
    list->paramByName(QStringLiteral("IdSpatiu")).value = m->fieldByName(QStringLiteral("IdSpatiu"))->value();
    list->paramByName(QStringLiteral("IdPartener")).value = m->fieldByName(QStringLiteral("IdPartener"))->value();
    // Sent as an integer, so the query receives a number here and not a null.
    list->paramByName(QStringLiteral("IdPunctLucru")).value = m->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger();
    list->open();
    // Accepting an empty list counts as no choice, as there is no current row to copy from.
    if (PickFromDataSet(list, this, Translate(QStringLiteral("Document initial"))) != QDialog::Accepted || list->isEmpty())
        return;
    // Held until the method ends, so the handlers for partner and work point stay quiet during the
    // writes and the synchronisation below.
    documents::GuardScope choosing(m_choosing);
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("NumarDocumentReturnat"))->setValue(list->fieldByName(QStringLiteral("NumarDocument"))->value());
    m->fieldByName(QStringLiteral("DataDocumentReturnat"))->setValue(list->fieldByName(QStringLiteral("DataDocument"))->value());
    m->fieldByName(QStringLiteral("IdDocumentReturnat"))->setValue(list->fieldByName(QStringLiteral("IdDocument"))->value());
    // Prices taken from the invoice make sense only in its own currency and at its rate.
    if (InvoicePrices)
        stock::CopyFields(*list, *m, QStringLiteral("IdValuta;Curs"));
    SyncMasterDetail();
}

// ------------------------------------------------------------------ lines

void TFBODocReturFurnizor::BOManager_MD_OnAddDetail()
{
    if (Master()->fieldByName(QStringLiteral("IdDocumentReturnat"))->isNull())
        RaiseError(QStringLiteral("Alegeti documentul returnat!"));
    // The stock list must hold the returned document's rows before the base class offers them for
    // picking.
    FilterStock(QString());
    TFBODocOut::BOManager_MD_OnAddDetail();
}

// The text passed in is not used: what is offered depends on the returned document alone. The
// dataset is closed first so that opening it runs the query with the new parameters.
void TFBODocReturFurnizor::FilterStock(const QString&)
{
    ds::DataSet* stock = spStock();
    stock->close();
    stock->paramByName(QStringLiteral("IdSpatiu")).value = Master()->fieldByName(QStringLiteral("IdSpatiu"))->value();
    stock->paramByName(QStringLiteral("IdDocument")).value = Master()->fieldByName(QStringLiteral("IdDocumentReturnat"))->value();
    // A return priced at cost sends back goods only: the returned
    // document's non-stock lines are not offered.
    if (!InvoicePrices && !ServiceLines) {
        stock->setFilter(QStringLiteral("IsNotStock = 0"));
        stock->setFiltered(true);
    }
    stock->open();
}

void TFBODocReturFurnizor::FillLineFromStock(double Quantity)
{
    // The writes below would otherwise be refused by DetailStockLineValidate, which keeps quantity
    // and price of a stock line from being changed by hand.
    documents::GuardScope filling(m_filling);
    const ds::DataSet* s = spStock();
    ds::DataSet* d = Detail();
    // With 5 left to return, 5 passes and 6 is refused. Only service lines are checked here.
    if (ServiceLines && moneyField(s, "CantRamasa") < Money::fromDouble(Quantity))
        RaiseError(QStringLiteral("Nu puteti depasi cantitatea ramasa de retunat"));
    // The line may lack some of these fields and they are then skipped, but a field the line does
    // have must exist in the stock list too.
    for (const char* name : {"IdProdus", "IdGestiune", "IdCelula", "BBD", "Lot", "Produs", "ProcTVA", "ProcDisc"})
        if (ds::Field* target = d->findField(QLatin1String(name)))
            target->setValue(s->fieldByName(QLatin1String(name))->value());
    const Money quantity = Money::fromDouble(Quantity);
    d->fieldByName(QStringLiteral("CantDoc"))->setAsMoney(quantity);
    d->fieldByName(QStringLiteral("Cant"))->setAsMoney(quantity);
    // A non-stock line of the returned invoice goes back as such: nothing
    // reserved, no entry, its quantity and price left editable.
    const bool notStock = ServiceLines || s->fieldByName(QStringLiteral("IsNotStock"))->asInteger() != 0;
    d->fieldByName(QStringLiteral("IsNotStock"))->setAsInteger(notStock ? 1 : 0);
    if (ServiceLines) {
        // The price confirmed or typed by the user, above 0.
        const Money offered = moneyField(s, "PretCuDisc");
        const QVariant typed = AskUnitPrice(offered == Money() ? QStringLiteral("Introduceti pretul unitar")
                                                               : QStringLiteral("Modificati pretul unitar?"),
                                            offered);
        // Cancelling the price prompt stops the whole addition without a message of its own.
        if (typed.isNull())
            Abort();
        const Money price = typed.value<Money>();
        // Also catches text that is not a number, which AskUnitPrice hands back as zero.
        if (price <= Money())
            RaiseError(QStringLiteral("Introduceti o valoare mai mare decat 0"));
        for (const char* name : {"PretDoc", "PretFaraDisc", "PretCuDisc"})
            d->fieldByName(QLatin1String(name))->setAsMoney(price);
        // Despite their names these two fields hold the returned line, the one WriteOwnRowsInTran
        // stores as the parent.
        d->fieldByName(QStringLiteral("IdSpatiuChild"))->setValue(s->fieldByName(QStringLiteral("IdSpatiu"))->value());
        d->fieldByName(QStringLiteral("IdElemDocumentChild"))->setValue(s->fieldByName(QStringLiteral("IdElemDocument"))->value());
    } else if (InvoicePrices) {
        d->fieldByName(QStringLiteral("PretDoc"))->setValue(s->fieldByName(QStringLiteral("PretDoc"))->value());
        d->fieldByName(QStringLiteral("PretFaraDisc"))->setValue(s->fieldByName(QStringLiteral("PretFaraDisc"))->value());
        d->fieldByName(QStringLiteral("PretCuDisc"))->setValue(s->fieldByName(QStringLiteral("PretCuDisc"))->value());
        d->fieldByName(QStringLiteral("IdSpatiuChild"))->setValue(s->fieldByName(QStringLiteral("IdSpatiu"))->value());
        d->fieldByName(QStringLiteral("IdElemDocumentChild"))->setValue(s->fieldByName(QStringLiteral("IdElemDocument"))->value());
    } else {
        // At cost, the price and the price after discounts are the same value; only the price
        // before discounts comes from its own field.
        const QVariant cost = s->fieldByName(QStringLiteral("Cost"))->value();
        d->fieldByName(QStringLiteral("PretDoc"))->setValue(cost);
        d->fieldByName(QStringLiteral("PretFaraDisc"))->setValue(s->fieldByName(QStringLiteral("PretFaraDisc"))->value());
        d->fieldByName(QStringLiteral("PretCuDisc"))->setValue(cost);
    }
    // Names the stock entry being sent back. WriteOwnRowsInTran links the line to it and skips
    // lines where it is null or 0.
    if (!notStock)
        d->fieldByName(QStringLiteral("IdElemTranReturnat"))->setValue(s->fieldByName(QStringLiteral("IdElemTranOrig"))->value());
    // The returned line's VAT code, else the one its rate names.
    if (VatCodes) {
        // A list without this field, or with a blank code, falls back on the rate copied above, so
        // ProcTVA must already be filled.
        const ds::Field* code = s->findField(QStringLiteral("CodTVA"));
        if (code && !code->asString().trimmed().isEmpty())
            d->fieldByName(QStringLiteral("CodTVA"))->setValue(code->value());
        else
            DetailProcTVAChange(d->fieldByName(QStringLiteral("ProcTVA")));
    }
    // Runs last because it needs the price and the discount percentage already on the line. With
    // DiscountFlags off it leaves the prices set above.
    ApplyLineDiscounts();
}

void TFBODocReturFurnizor::DetailPriceChange(ds::Field*) { ApplyLineDiscounts(); }

void TFBODocReturFurnizor::MasterProcDiscFactValidate(ds::Field* Sender)
{
    // Both ends are accepted and an empty discount is allowed. A full 100 is still refused by
    // ApplyLineDiscounts when the discount is said to be included in the price.
    if (!Sender->isNull() && (Sender->asMoney() < Money() || Sender->asMoney() > Money::fromInt(100)))
        RaiseError(QStringLiteral("Introduceti o valoare intre 0 si 100!"));
}

// Derives the prices before and after discounts from PretDoc. The head's two flags say which of
// the discounts, line or invoice, that price already contains: an included one is taken back out
// for the price before, and one not included is taken off for the price after.
void TFBODocReturFurnizor::ApplyLineDiscounts()
{
    if (!DiscountFlags)
        return;
    ds::DataSet* d = Detail();
    const ds::DataSet* m = Master();
    const Money hundred = Money::fromInt(100);
    const Money price = moneyField(d, "PretDoc");
    const Money invoice = moneyField(m, "ProcDiscFact");
    const Money line = moneyField(d, "ProcDisc");
    // A discount taken off, and one already in the price taken back out.
    auto off = [&](const Money& v, const Money& percent) { return v * (hundred - percent) / hundred; };
    auto without = [&](const Money& v, const Money& percent) {
        // At 100 the division below would be by zero, and above it the price would change sign.
        if (percent >= hundred)
            RaiseError(QStringLiteral("Nu poate inclus in pret un discount de 100%"));
        return v * hundred / (hundred - percent);
    };
    const bool lineIncluded = documents::FlagSet(m, "IsDiscInPret");
    const bool invoiceIncluded = documents::FlagSet(m, "IsDiscFactInPret");
    Money before, after;
    // With an invoice discount of 10 and a line discount of 5, a price of 100 containing neither
    // gives 100 before and 100 * 0.90 * 0.95 = 85.50 after.
    if (!lineIncluded && !invoiceIncluded) {
        before = price;
        after = off(off(price, invoice), line);
    } else if (lineIncluded && !invoiceIncluded) {
        // The same goods entered at 95, line discount included: 95 * 100 / 95 = 100 before and 95
        // * 0.90 = 85.50 after.
        before = without(price, line);
        after = off(price, invoice);
    } else if (!lineIncluded) {
        // Entered at 90, invoice discount included: 90 * 100 / 90 = 100 before and 90 * 0.95 =
        // 85.50 after.
        before = without(price, invoice);
        after = off(price, line);
    } else {
        // Entered at 85.50 with both included: taking out the invoice discount gives 95, taking
        // out the line's gives 100. The price after is the one entered.
        before = without(without(price, invoice), line);
        after = price;
    }
    EditIfBrowse(*d);
    d->fieldByName(QStringLiteral("PretFaraDisc"))->setAsMoney(before);
    d->fieldByName(QStringLiteral("PretCuDisc"))->setAsMoney(after);
}

void TFBODocReturFurnizor::DetailCodTVAChange(ds::Field* Sender)
{
    // Skipped while the code is being set from the rate, otherwise the two handlers would keep
    // answering each other.
    if (!VatCodes || m_vatSync || Sender->isNull())
        return;
    documents::GuardScope syncing(m_vatSync);
    const QVariant rate = RequireProgramConnection().scalar(
        QStringLiteral("select T.Valoare from _TVAEx E inner join _TVA T on T.IdTVA = E.IdTVA where E.Cod = :c"),
        db::params({{QStringLiteral("c"), Sender->value()}}));
    // A code with no rate in the tables leaves the line's rate unchanged. The rate's own handler,
    // running under the guard, does not write the code back but still recalculates the prices.
    if (!rate.isNull())
        Detail()->fieldByName(QStringLiteral("ProcTVA"))->setValue(rate);
}

void TFBODocReturFurnizor::DetailProcTVAChange(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    if (VatCodes && !m_vatSync) {
        documents::GuardScope syncing(m_vatSync);
        const Money rate = Sender->asMoney();
        // Only these rates lead to a code: 9 gives TVA9, and only if _TVAEx has it. For another
        // rate the line keeps the code it had.
        for (int known : {0, 9, 24}) {
            if (rate != Money::fromInt(known))
                continue;
            const QString code = QStringLiteral("TVA%1").arg(known);
            if (!RequireProgramConnection()
                     .scalar(QStringLiteral("select Cod from _TVAEx where Cod = :c"), db::params({{QStringLiteral("c"), code}}))
                     .isNull())
                Detail()->fieldByName(QStringLiteral("CodTVA"))->setAsString(code);
        }
    }
    // Whatever the rate, the line's prices follow.
    ApplyLineDiscounts();
}

// Returns an invalid QVariant on cancel and a Money otherwise, so the caller can tell a cancelled
// prompt from a price of zero.
QVariant TFBODocReturFurnizor::AskUnitPrice(const QString& Caption, const Money& Default)
{
    QDialog prompt;
    prompt.setObjectName(QStringLiteral("FPretUnitar"));
    prompt.setWindowTitle(Translate(Caption));
    auto* layout = new QVBoxLayout(&prompt);
    layout->addWidget(new QLabel(Translate(Caption), &prompt));
    auto* value = new QLineEdit(Default.toPlainString(), &prompt);
    value->setObjectName(QStringLiteral("edtValue"));
    layout->addWidget(value);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &prompt);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &prompt, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &prompt, &QDialog::reject);
    layout->addWidget(buttons);
    if (RunModal(prompt) != QDialog::Accepted)
        return QVariant();
    bool ok = false;
    // A decimal comma is accepted: "12,50" reads as 12.50. With a thousands point, "1.234,50"
    // becomes "1.234.50", which does not parse and yields zero.
    const double typed = value->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return QVariant::fromValue(ok ? Money::fromDouble(typed) : Money());
}

void TFBODocReturFurnizor::ReserveStock()
{
    // Non-stock lines and service returns have no goods to hold, so the base reservation is
    // skipped for them.
    if (!ServiceLines && Detail()->fieldByName(QStringLiteral("IsNotStock"))->asInteger() == 0)
        TFBODocOut::ReserveStock();
}

void TFBODocReturFurnizor::Unconfirm()
{
    // For kinds that may not be unconfirmed the request is ignored without a message.
    if (MayUnconfirm)
        UnconfirmDocument();
}

void TFBODocReturFurnizor::DetailStockLineValidate(ds::Field* Sender)
{
    // Non-stock lines stay editable, and so does a line while FillLineFromStock is writing it. The
    // field's name selects the message: CantDoc for the quantity, any other field for the price.
    if (m_filling || Detail()->fieldByName(QStringLiteral("IsNotStock"))->asInteger() != 0)
        return;
    RaiseError(Sender->fieldName().compare(QStringLiteral("CantDoc"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("Nu puteti modifica cantitatea la un produs stocabil returnat!")
                   : QStringLiteral("Nu puteti modifica pretul la un produs stocabil returnat!"));
}

// ------------------------------------------------------------------ totals

void TFBODocReturFurnizor::ResetTotals()
{
    // The own sums restart together with those of the base class; AddRowToTotals adds each line to
    // them and WriteTotals puts the result on the head.
    TFBODocOut::ResetTotals();
    m_base = m_vat = Money();
}

void TFBODocReturFurnizor::AddRowToTotals()
{
    TFBODocOut::AddRowToTotals();
    const ds::DataSet* d = Detail();
    // The totals are the sums of the lines as the document prints and posts
    // them: each line's value and VAT to the ban.
    const LineAmounts line = LineValues();
    m_base += line.Valoare;
    // A reverse-charge line's VAT is the buyer's: not on the document.
    const ds::Field* code = d->findField(QStringLiteral("CodTVA"));
    // A line of 100 with a VAT of 9 adds 100 and 9, but with a code starting with TI, in either
    // letter case, it adds 100 and no VAT.
    if (!(code && code->asString().trimmed().startsWith(QStringLiteral("TI"), Qt::CaseInsensitive)))
        m_vat += line.ValTVA;
}

void TFBODocReturFurnizor::WriteTotals()
{
    TFBODocOut::WriteTotals();
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    // The document's value is written for every kind; the separate base, VAT and amount to pay
    // only for kinds with InvoiceTotals.
    m->fieldByName(QStringLiteral("ValDocument"))->setAsMoney(m_base + m_vat);
    if (InvoiceTotals) {
        m->fieldByName(QStringLiteral("BazaImpozitare"))->setAsMoney(m_base);
        m->fieldByName(QStringLiteral("ValTVA"))->setAsMoney(m_vat);
        m->fieldByName(QStringLiteral("ValDePlata"))->setAsMoney(m_base + m_vat);
    }
}

// Values the current line, so whoever calls it must first place Detail on the row wanted.
TFBODoc::LineAmounts TFBODocReturFurnizor::LineValues() const
{
    // The goods leave at the price they are returned at; the VAT is the
    // line's on that value.
    LineAmounts a;
    const ds::DataSet* d = Detail();
    // To the ban, as every document's line: on the price after the
    // discounts where the kind keeps discounts.
    a.Valoare = (moneyField(d, "CantDoc") * moneyField(d, DiscountFlags ? "PretCuDisc" : "PretDoc")).rounded(2);
    a.ValTVA = (a.Valoare * moneyField(d, "ProcTVA") / Money::fromInt(100)).rounded(2);
    a.ValCost = a.Valoare;
    return a;
}

// ------------------------------------------------------------------ the save road

void TFBODocReturFurnizor::WriteOwnRowsInTran()
{
    // Writes what ties the return's lines to the returned ones. The base rows go first, and each
    // statement tolerates rows left by an earlier save, so saving again does not fail on
    // duplicates.
    TFBODocOut::WriteOwnRowsInTran();
    ds::DataSet* d = Detail();
    if (!hasLines(d))
        return;
    db::Connection& con = RequireProgramConnection();
    const int position = d->recNo();
    d->disableControls();
    // Used on both ways out, since the loop moves the current row and the controls are disabled.
    // The range test leaves the position alone when the remembered row number does not exist.
    auto restore = [&] {
        if (position >= 1 && position <= d->recordCount())
            d->setRecNo(position);
        d->enableControls();
    };
    try {
        for (d->first(); !d->eof(); d->next()) {
            const QVariant line = d->fieldByName(QStringLiteral("IdElemDocument"))->value();
            const QVariant entry = d->fieldByName(QStringLiteral("IdElemTranReturnat"))->value();
            const QVariant parent = d->fieldByName(QStringLiteral("IdElemDocumentChild"))->value();
            // Shared by the two link inserts: s and l are this return's space and line, ps and p
            // those of the returned line.
            db::Params p = db::params({{QStringLiteral("s"), CurrentIdSpatiu()}, {QStringLiteral("l"), line},
                                       {QStringLiteral("e"), entry}, {QStringLiteral("ps"), d->fieldByName(QStringLiteral("IdSpatiuChild"))->value()},
                                       {QStringLiteral("p"), parent}});
            // The entry the line takes its goods from.
            if (!entry.isNull() && entry.toLongLong() != 0)
                con.execute(QStringLiteral("insert into _ElemReturDocumentTranzactie (IdSpatiu, IdElemDocument, IdElemTranReturnat) "
                                           "values (:s, :l, :e) on conflict (IdSpatiu, IdElemDocument, IdElemTranReturnat) "
                                           "do nothing"),
                            p);
            // Unlike the links, an existing row is updated, because the VAT code of a saved line
            // may have changed since.
            if (VatCodes)
                con.execute(QStringLiteral("insert into _ElemDocumentFactura (IdSpatiu, IdElemDocument, CodTVA) values (:s, :l, :c) "
                                           "on conflict (IdSpatiu, IdElemDocument) do update set CodTVA = excluded.CodTVA"),
                            db::params({{QStringLiteral("s"), CurrentIdSpatiu()}, {QStringLiteral("l"), line},
                                        {QStringLiteral("c"), d->fieldByName(QStringLiteral("CodTVA"))->value()}}));
            // The returned line as parent, the return's line as child: read
            // back from the same side (qDetail).
            if (!parent.isNull() && parent.toLongLong() != 0)
                con.execute(QStringLiteral("insert into _ElemDocumentXElemDocument (IdSpatiu, IdElemDocument, IdSpatiuChild, "
                                           "IdElemDocumentChild, Tip) values (:ps, :p, :s, :l, 'RF') on conflict "
                                           "(IdSpatiu, IdElemDocument, IdSpatiuChild, IdElemDocumentChild) do nothing"),
                            p);
        }
    } catch (...) {
        // The screen is put back in order first, then the error goes on to the caller, so that the
        // failed write is not taken for a success.
        restore();
        throw;
    }
    restore();
}

void TFBODocReturFurnizor::BOManager__AfterUpdatesTran()
{
    // Calls TFBODocLife directly, so a version of this step in a class between the two is not run.
    TFBODocLife::BOManager__AfterUpdatesTran();
    ds::DataSet* m = Master();
    // The procedures below are for a document that stands confirmed; a draft or a cancelled return
    // ends here.
    if (!documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return;
    // A sign of 0 means that this kind of return does not touch the credit.
    if (CreditSign != 0)
        RunDocumentProcedure(QStringLiteral("spCredit"),
                             {{QStringLiteral("@Sens"), CreditSign}, {QStringLiteral("@Tip"), QStringLiteral("F")}});
    // Runs after the credit step, so it finds that step's changes already made.
    RunDocumentProcedure(QStringLiteral("spDupaConfirmare"));
}

} // namespace pv

#include "moc_BODocReturFurnizor.cpp"
