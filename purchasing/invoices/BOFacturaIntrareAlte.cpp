#include "purchasing/invoices/BOFacturaIntrareAlte.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <algorithm>
#include <iterator>
#include <limits>

#include "database/procedures/Procedures.h"
#include "framework/data/BOMaster.h"
#include "framework//data/AllocationPreset.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/TemplatesDialog.h"
#include "framework/documents/forms/FFacturaIntrareAlteProdus.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"

namespace pv {

namespace invoice_detail {

using ds::moneyOf;

bool flagOf(const ds::DataSet* d, const char* name)
{
    const ds::Field* f = d->findField(QString::fromLatin1(name));
    if (!f)
        return false;
    // The value read once (the totals read several flags a line).
    const QVariant v = f->value();
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toLongLong() == 1;
    return f->asInteger() == 1;
}

QString settingText(const QString& name)
{
    db::Connection* con = ProgramConnection();
    if (!con)
        return {};
    return con->scalar(QStringLiteral("select Valoare from _Initializari where upper(Nume) = upper(:n)"),
                       db::params({{QStringLiteral("n"), name}}))
        .toString();
}

// The smallest `idColumn` of `table` for each of `names` (compared exactly,
// as `nameColumn = :n` does), a block of names per statement; names not
// found are absent. The table and column names are the caller's constants.
QHash<QString, QVariant> firstIdsByName(db::Connection& con, const QString& table, const QString& nameColumn,
                                        const QString& idColumn, QStringList names)
{
    QHash<QString, QVariant> out;
    names.removeDuplicates();
    constexpr int Block = 200;
    for (int from = 0; from < names.size(); from += Block) {
        db::Params p;
        QStringList marks;
        for (int i = from; i < std::min<int>(from + Block, int(names.size())); ++i) {
            const QString mark = QStringLiteral("n%1").arg(i - from);
            marks << QLatin1Char(':') + mark;
            // Each name is new: appended, not searched for among the others.
            p.add({mark, names[i]});
        }
        const db::ResultSet found =
            con.select(QStringLiteral("select %1, min(%2) from %3 where %1 in (%4) group by %1")
                           .arg(nameColumn, idColumn, table, marks.join(QStringLiteral(", "))),
                       p);
        for (const auto& row : found.rows)
            out.insert(row.value(0).toString(), row.value(1));
    }
    return out;
}

// The rows of a side dataset of every line (its filter to the current line
// set aside), grouped by line: a count and a sum of `column`.
struct PerLine {
    int count = 0;
    Money sum;
};
QHash<int, PerLine> rowsPerLine(ds::DataSet* rows, const char* column)
{
    QHash<int, PerLine> out;
    if (!rows || !rows->isActive())
        return out;
    // Every row, the side dataset's filter to the current line set aside.
    ds::DataSet all;
    all.cloneCursor(*rows, true, false);
    for (all.first(); !all.eof(); all.next()) {
        PerLine& p = out[all.fieldByName(QStringLiteral("IdElemDocument"))->asInteger()];
        ++p.count;
        if (column)
            p.sum += moneyOf(&all, column);
    }
    return out;
}

constexpr int ProductRightTag = -9872;

} // namespace invoice_detail

using namespace invoice_detail;

TFBOFacturaIntrareAlte::TFBOFacturaIntrareAlte(QObject* owner) : TFBODocIn(owner) {}

const purchasing::PurchaseInvoiceKind& TFBOFacturaIntrareAlte::Kind() const { return *m_kind; }

TQivClientDataSet* TFBOFacturaIntrareAlte::PlatiFactura() const
{
    return Component<TQivClientDataSet>(QStringLiteral("PlatiFactura"));
}

TQivClientDataSet* TFBOFacturaIntrareAlte::DeducereSponsorizari() const
{
    return Component<TQivClientDataSet>(QStringLiteral("DeducereSponsorizari"));
}

ds::DataSet* TFBOFacturaIntrareAlte::ProdusIntrareAll() const { return Component<ds::DataSet>(QStringLiteral("ProdusIntrareAll")); }

void TFBOFacturaIntrareAlte::DataModuleCreate()
{
    m_kind = purchasing::PurchaseInvoiceKindByName(ClassOrKindName(this));
    if (!m_kind)
        throw std::logic_error("the supplier invoice kind has no row in the family table");
    TBODocument* doc = BODocument();
    doc->SetIdTipTran(m_kind->idTipTran);
    doc->SetIdCategTran(m_kind->idCategTran);
    doc->SetDocumentNumber(QString::fromUtf8(m_kind->counter));
    doc->SetDescriere(QString::fromUtf8(m_kind->description));
    // Posted as an incoming invoice; no reception sheet is queued.
    Procedure(QStringLiteral("spAfterUpdatesTran"))->setProcedureName(QStringLiteral("_C_ContareDocInTranFacturaIntrare"));
    // The foreign invoice records the supplier's debt in the shelf step.
    Procedure(QStringLiteral("AranjareRaft"))
        ->setProcedureName(m_kind->foreignCurrency ? QStringLiteral("_DoDocFinFurnMinus") : QString());
    // A service invoice moves no stock: its supplier's debt is the step.
    if (m_kind->serviceLines)
        Procedure(QStringLiteral("spStoc"))->setProcedureName(QStringLiteral("_DoDocFinFurnMinus"));
    TFBODocIn::DataModuleCreate();
}

QList<ds::DataSet*> TFBOFacturaIntrareAlte::SideDataSets() const
{
    QList<ds::DataSet*> sides = TFBODocIn::SideDataSets();
    sides << PlatiFactura() << ScadentaLeasing();
    if (HasInvestments())
        sides << DetailXInvestitie();
    if (m_kind && m_kind->deductions)
        sides << DeducereSponsorizari();
    if (m_kind && m_kind->foreignCurrency)
        sides << DVI();
    return sides;
}

QList<ds::DataSet*> TFBOFacturaIntrareAlte::SideDataSetsOfConfirmed() const
{
    // A confirmed sponsorship still takes its later deductions.
    QList<ds::DataSet*> sides = TFBODocIn::SideDataSetsOfConfirmed();
    if (m_kind && m_kind->deductions)
        sides << DeducereSponsorizari();
    return sides;
}

void TFBOFacturaIntrareAlte::BOManager__OnInitializeDictionary()
{
    TFBODoc::BOManager__OnInitializeDictionary();
    if (!ProgramConnection())
        return;
    ReopenDataSets({Component<ds::DataSet>(QStringLiteral("qFurnizor")), Component<ds::DataSet>(QStringLiteral("qValuta")),
                    Component<ds::DataSet>(QStringLiteral("qTVAEx")), Component<ds::DataSet>(QStringLiteral("qGestiune")),
                    Component<ds::DataSet>(QStringLiteral("qCasaPlata")), Component<ds::DataSet>(QStringLiteral("qContBancaPlata")),
                    ProdusIntrareAll()},
                   true);
}

// ------------------------------------------------------------------ prices and totals

Money TFBOFacturaIntrareAlte::RoundHalfEven(Money value, int decimals)
{
    decimals = qBound(0, decimals, 4);
    qint64 unit = 1;
    for (int k = decimals; k < 4; ++k)
        unit *= 10;
    const qint64 raw = value.raw();
    qint64 q = raw / unit;
    const qint64 r = raw % unit;
    const qint64 twice = 2 * (r < 0 ? -r : r);
    if (twice > unit || (twice == unit && (q % 2 != 0)))
        q += raw < 0 ? -1 : 1;
    return Money::fromRaw(q * unit);
}

TFBOFacturaIntrareAlte::LinePrices TFBOFacturaIntrareAlte::PriceLine(Money cantDoc, Money pretDoc, Money procDisc,
                                                                      Money procDiscFact, bool discInPrice,
                                                                      bool invoiceDiscInPrice, Money procTVA)
{
    const Money hundred = Money::fromInt(100);
    const Money one = Money::fromInt(1);
    const Money line = one - procDisc / hundred;
    const Money invoice = one - procDiscFact / hundred;
    LinePrices p;
    if (!discInPrice && !invoiceDiscInPrice) {
        p.PretCuDisc = pretDoc * invoice * line;
        p.PretFaraDisc = pretDoc;
    } else if (discInPrice && !invoiceDiscInPrice) {
        p.PretCuDisc = pretDoc * invoice;
        p.PretFaraDisc = line == Money() ? pretDoc : pretDoc / line;
    } else if (!discInPrice && invoiceDiscInPrice) {
        p.PretCuDisc = pretDoc * line;
        p.PretFaraDisc = invoice == Money() ? pretDoc : pretDoc / invoice;
    } else {
        p.PretCuDisc = pretDoc;
        p.PretFaraDisc = invoice == Money() || line == Money() ? pretDoc : pretDoc / invoice / line;
    }
    // The value from the exact product of quantity and price (both of four
    // decimals), rounded once to the cent.
    const __int128 exact = __int128(cantDoc.raw()) * p.PretCuDisc.raw(); // scale 10^8
    const __int128 cent = 1000000;                                       // 10^8 / 10^2
    __int128 q = exact / cent;
    const __int128 r = exact % cent;
    const __int128 twice = 2 * (r < 0 ? -r : r);
    if (twice > cent || (twice == cent && (q % 2 != 0)))
        q += exact < 0 ? -1 : 1;
    p.Valoare = Money::fromRaw(qint64(q * 100));
    const __int128 vatExact = __int128(p.Valoare.raw()) * procTVA.raw(); // scale 10^8, percent
    const __int128 vatCent = 100000000;                                  // percent / 100 and to the cent
    __int128 v = vatExact / vatCent;
    const __int128 vr = vatExact % vatCent;
    const __int128 vtwice = 2 * (vr < 0 ? -vr : vr);
    if (vtwice > vatCent || (vtwice == vatCent && (v % 2 != 0)))
        v += vatExact < 0 ? -1 : 1;
    p.ValTVA = Money::fromRaw(qint64(v * 100));
    return p;
}

TFBOFacturaIntrareAlte::InvoiceTerms TFBOFacturaIntrareAlte::TermsOfInvoice() const
{
    const ds::DataSet* m = Master();
    return {moneyOf(m, "ProcDiscFact"), flagOf(m, "IsDiscInPret"), flagOf(m, "IsDiscFactInPret")};
}

TFBOFacturaIntrareAlte::LinePrices TFBOFacturaIntrareAlte::PricesOf(const PricingInputs& line, const InvoiceTerms& terms) const
{
    LinePrices p = PriceLine(line.cantDoc, line.pretDoc, line.procDisc, terms.invoiceDiscount, terms.discountInPrice,
                             terms.invoiceDiscountInPrice, line.procTVA);
    if (m_kind->foreignCurrency) {
        // A foreign invoice keeps its values at four decimals; its VAT is
        // the import VAT, on the value with the customs duty and commission.
        const Money hundred = Money::fromInt(100);
        p.Valoare = (line.cantDoc * p.PretCuDisc).rounded(4);
        const Money customs = Money::fromInt(1) + line.procComisionVamal / hundred + line.procTaxaVamala / hundred;
        p.ValTVA = (p.Valoare * customs * line.procTVA / hundred).rounded(4);
    }
    return p;
}

TFBOFacturaIntrareAlte::LinePrices TFBOFacturaIntrareAlte::PricesOfCurrentLine(const InvoiceTerms& terms) const
{
    const ds::DataSet* d = Detail();
    PricingInputs line{moneyOf(d, "CantDoc"), moneyOf(d, "PretDoc"), moneyOf(d, "ProcDisc"), moneyOf(d, "ProcTVA"), {}, {}};
    if (m_kind->foreignCurrency) {
        line.procComisionVamal = moneyOf(d, "ProcComisionVamal");
        line.procTaxaVamala = moneyOf(d, "ProcTaxaVamala");
    }
    return PricesOf(line, terms);
}

void TFBOFacturaIntrareAlte::RecalcLineValues()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty() && d->state() == ds::DataSetState::Browse)
        return;
    documents::GuardScope guard(m_pricingGuard);
    EditIfBrowse(*d);
    const LinePrices p = PricesOfCurrentLine(TermsOfInvoice());
    d->fieldByName(QStringLiteral("PretCuDisc"))->setAsMoney(p.PretCuDisc);
    d->fieldByName(QStringLiteral("PretFaraDisc"))->setAsMoney(p.PretFaraDisc);
    d->fieldByName(QStringLiteral("Valoare"))->setAsMoney(p.Valoare);
    d->fieldByName(QStringLiteral("ValTVA"))->setAsMoney(p.ValTVA);
}

void TFBOFacturaIntrareAlte::ResetTotals()
{
    m_base = m_vat = m_payableVat = m_discount = Money();
    m_hasStockLines = false;
    FindTotalsFields();
    // An acquisition of the type "ACH_150" owes none of its VAT to the
    // supplier.
    m_acquisition150 = false;
    const ds::Field* type = Master()->findField(QStringLiteral("IdTipUE"));
    if (m_kind->foreignCurrency && type && !type->isNull())
        if (db::Connection* con = ProgramConnection())
            m_acquisition150 = con->scalar(QStringLiteral("select Cod from _ElemDictionar where IdElemDic = :t"),
                                           db::params({{QStringLiteral("t"), type->value()}}))
                                   .toString()
                                   .trimmed()
                                   .compare(QLatin1String("ACH_150"), Qt::CaseInsensitive)
                               == 0;
}

// What a totals walk reads of each line is found once for the walk, and
// what it reads of the head (the walk does not change the head).
void TFBOFacturaIntrareAlte::FindTotalsFields()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    auto field = [d](const char* name) { return d->findField(QString::fromLatin1(name)); };
    m_totalsOf = {d,
                  field("ProcDisc"),
                  field("IsNotStock"),
                  field("IsServici"),
                  field("CodTVA"),
                  field("ValTVA"),
                  field("Valoare"),
                  field("PretFaraDisc"),
                  field("PretCuDisc"),
                  field("CantDoc"),
                  flagOf(m, "IsDiscFactInPret") && moneyOf(m, "ProcDiscFact") == Money::fromInt(100),
                  flagOf(m, "IsDiscInPret")};
}

namespace {
Money amountOf(const ds::Field* f)
{
    if (!f)
        return Money();
    const QVariant v = f->value();
    if (v.isNull())
        return Money();
    return v.typeId() == qMetaTypeId<Money>() ? *static_cast<const Money*>(v.constData()) : f->asMoney();
}
bool flagOf(const ds::Field* f)
{
    if (!f)
        return false;
    const QVariant v = f->value();
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toLongLong() == 1;
    return f->asInteger() == 1;
}
} // namespace

void TFBOFacturaIntrareAlte::AddRowToTotals()
{
    ds::DataSet* d = Detail();
    if (m_totalsOf.lines != d)
        FindTotalsFields(); // not inside a walk that found them
    const TotalsFields& t = m_totalsOf;
    if (m_recomputePrices) {
        RecalcLineValues();
        PostIfEditing(*d);
    }
    const Money hundred = Money::fromInt(100);
    if (t.fullInvoiceDiscountInPrice || (t.discountInPrice && amountOf(t.procDisc) == hundred))
        RaiseError(QStringLiteral("Nu poate inclus in pret un discount de 100%"));
    if (!flagOf(t.notStock) && !flagOf(t.service))
        m_hasStockLines = true;
    // Reverse-charge lines (a code beginning with "TI") add no VAT to pay;
    // a foreign invoice still shows their VAT.
    if (!t.vatCode)
        d->fieldByName(QStringLiteral("CodTVA")); // names the missing field
    const bool reverseCharge = t.vatCode->asString().startsWith(QLatin1String("TI"), Qt::CaseInsensitive);
    const Money vat = amountOf(t.vat);
    if (!reverseCharge || m_kind->foreignCurrency)
        m_vat += vat;
    if (!reverseCharge && !m_acquisition150)
        m_payableVat += vat;
    m_base += amountOf(t.value);
    m_discount += ((amountOf(t.priceBefore) - amountOf(t.priceAfter)) * amountOf(t.quantity)).rounded(4);
}

void TFBOFacturaIntrareAlte::WriteTotals()
{
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("BazaImpozitare"))->setAsMoney(m_base);
    m->fieldByName(QStringLiteral("ValTVA"))->setAsMoney(m_vat);
    m->fieldByName(QStringLiteral("ValDePlata"))->setAsMoney(m_base + m_payableVat);
    m->fieldByName(QStringLiteral("RestDePlata"))->setAsMoney(m_base + m_payableVat);
    m->fieldByName(QStringLiteral("ValDiscTot"))->setAsMoney(m_discount);
    m->fieldByName(QStringLiteral("ValCost"))->setAsMoney(m_base);
    if (settingText(QStringLiteral("Calcul val factura automat")).trimmed() == QLatin1String("1"))
        m->fieldByName(QStringLiteral("ValDocument"))->setAsMoney(m_base + m_payableVat);
    UpdateLeiValues();
}

void TFBOFacturaIntrareAlte::UpdateLeiValues()
{
    ds::DataSet* m = Master();
    const Money rate = m_kind->foreignCurrency ? moneyOf(m, "Curs") : Money::fromInt(1);
    m->fieldByName(QStringLiteral("BazaImpozitareR"))->setAsMoney(moneyOf(m, "BazaImpozitare") * rate);
    m->fieldByName(QStringLiteral("ValTVAR"))->setAsMoney(moneyOf(m, "ValTVA") * rate);
    m->fieldByName(QStringLiteral("ValDePlataR"))->setAsMoney(moneyOf(m, "ValDePlata") * rate);
}

TFBODoc::LineAmounts TFBOFacturaIntrareAlte::LineValues() const
{
    // The values the line was priced at; the cost is the value in lei.
    const ds::DataSet* d = Detail();
    LineAmounts a;
    a.Valoare = moneyOf(d, "Valoare");
    a.ValTVA = moneyOf(d, "ValTVA");
    const Money rate = m_kind->foreignCurrency && !moneyOf(Master(), "Curs").isZero() ? moneyOf(Master(), "Curs")
                                                                                        : Money::fromInt(1);
    a.ValCost = (a.Valoare * rate).rounded(2);
    return a;
}

void TFBOFacturaIntrareAlte::RecomputeAllLines()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || m_recomputePrices)
        return;
    documents::GuardScope guard(m_recomputePrices);
    // Totalling posts the head; a change of a head field (the rate a new
    // date sets, a discount) is followed by more of its own rules, which
    // need the head still in edit.
    ds::DataSet* m = Master();
    const bool editing = m->state() == ds::DataSetState::Edit || m->state() == ds::DataSetState::Insert;
    CalculValori();
    if (editing && m->state() == ds::DataSetState::Browse)
        m->edit();
}

// ------------------------------------------------------------------ new documents and lines

void TFBOFacturaIntrareAlte::BOManager_M_OnPutMasterIdInvoice()
{
    BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    const QDateTime today(GetServerDate(), QTime(0, 0));
    m->fieldByName(QStringLiteral("ValTransport"))->setAsMoney(Money());
    m->fieldByName(QStringLiteral("IsDiscInPret"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("IsDiscFactInPret"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("TermenPlata"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("DataIntroducere"))->setValue(today);
    m->fieldByName(QStringLiteral("ProcDiscFact"))->setAsMoney(Money());
    m->fieldByName(QStringLiteral("HasCreditNote"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("IsNotInStock"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("IdTipPlataTVA"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("DataNIR"))->setValue(today);
    if (m_kind->foreignCurrency)
        m->fieldByName(QStringLiteral("Curs"))->setAsMoney(Money::fromInt(1));
}

void TFBOFacturaIntrareAlte::BOManager_M_OnCheckMasterInvoice()
{
    // No required-field walk on the head: the field validators and the
    // confirmation's checks say what is missing.
}

void TFBOFacturaIntrareAlte::BOManager_MD_OnPutDetailIdInvoice()
{
    ds::DataSet* d = Detail();
    if (m_import.on && m_import.nextId < m_import.endId) {
        // An imported line takes the next id of the block its import took.
        d->fieldByName(QStringLiteral("IdSpatiu"))->setValue(Master()->fieldByName(QStringLiteral("IdSpatiu"))->value());
        d->fieldByName(QStringLiteral("IdDocument"))->setValue(Master()->fieldByName(QStringLiteral("IdDocument"))->value());
        d->fieldByName(QStringLiteral("IdElemDocument"))->setValue(m_import.nextId++);
    } else {
        BOManager_MD_OnPutDetailId();
    }
    {
        // The defaults would each place and price the line again: it is
        // placed and priced once they are all in (an import does both
        // itself when the line's values are in).
        documents::GuardScope pricing(m_pricingGuard);
        documents::GuardScope placing(m_locationGuard);
        const QDate today = m_import.on ? m_import.serverDate : GetServerDate();
        const bool notInStock = m_import.on ? m_import.notInStock : flagOf(Master(), "IsNotInStock");
        for (const auto& [name, value] : NewLineDefaults(today, notInStock))
            d->fieldByName(name)->setValue(value);
    }
    if (!m_import.on) {
        ChooseLineStockLocation(false);
        RecalcLineValues();
    }
    // An import adds many lines at once: it reads the full deductibility once.
    if (!m_importing)
        m_fullDeductibility.reset();
    if (const QVariant full = FullDeductibility(); !full.isNull())
        d->fieldByName(QStringLiteral("IdTipDeductibilitate"))->setAsInteger(full.toInt());
}

QVariant TFBOFacturaIntrareAlte::FullDeductibility()
{
    if (!m_fullDeductibility)
        if (db::Connection* con = ProgramConnection())
            m_fullDeductibility =
                con->scalar(QStringLiteral("select min(IdElemDic) from _ElemDictionar where IdDic = -542 and Cod = '100'"));
    return m_fullDeductibility.value_or(QVariant());
}

QList<QPair<QString, QVariant>> TFBOFacturaIntrareAlte::NewLineDefaults(const QDate& today, bool notInStock)
{
    return {{QStringLiteral("ProcDisc"), QVariant::fromValue(Money())},
            {QStringLiteral("BBD"), QDateTime(today.addDays(36500), QTime(0, 0))},
            {QStringLiteral("Lot"), QStringLiteral(" - ")},
            {QStringLiteral("IsObiectInventar"), 0},
            {QStringLiteral("IsFunctiune"), 0},
            {QStringLiteral("IsNotStock"), notInStock ? 1 : 0},
            {QStringLiteral("ProcTaxaVamala"), QVariant::fromValue(Money())},
            {QStringLiteral("ProcComisionVamal"), QVariant::fromValue(Money())}};
}

void TFBOFacturaIntrareAlte::DetailIdProdusChangeIn(ds::Field* Sender)
{
    const auto found = m_import.on && !Sender->isNull() ? m_import.prices.constFind(Sender->asInteger()) : m_import.prices.cend();
    if (found == m_import.prices.cend()) {
        TFBODocIn::DetailIdProdusChangeIn(Sender);
        return;
    }
    ds::DataSet* d = Detail();
    const char* fields[] = {"PretVanzare", "PretAmanunt", "PretRidicata"};
    for (int i = 0; i < 3; ++i)
        d->fieldByName(QString::fromLatin1(fields[i]))->setValue(found->value(i));
    d->fieldByName(QStringLiteral("IdGestiune"))->setAsInteger(DefaultIdGestiune());
}

void TFBOFacturaIntrareAlte::CheckProductCategory(int IdProdus)
{
    if (!m_import.on || !m_import.categories) {
        TFBODocIn::CheckProductCategory(IdProdus);
        return;
    }
    if (!m_import.categorised.contains(IdProdus))
        RaiseError(QStringLiteral("Produsul nu are asociat o categorie!"));
}

// The sales hierarchy whose categories a product must have one of, read
// once (:h), not again for each product. A whole number is bound as one and
// compared with the column itself, which the category's index then serves;
// another text is compared with the column as text.
static QVariant SalesHierarchy(db::Connection& con)
{
    const QString text = con.scalar(QStringLiteral("select coalesce((select trim(S.Valoare) from _Initializari S "
                                                   "where S.Nume = 'IerarhieVanzare'), '1')"))
                             .toString();
    bool whole = false;
    const qint64 n = text.toLongLong(&whole);
    if (whole && QString::number(n) == text)
        return n;
    return text;
}

static QString CategorisedProduct(const QVariant& hierarchy)
{
    return hierarchy.typeId() == QMetaType::LongLong
        ? QStringLiteral("exists (select 1 from _ProdXCategXIer PC where PC.IdProdus = P.IdProdus and PC.IdIerarhieProduse = :h)")
        : QStringLiteral("exists (select 1 from _ProdXCategXIer PC where PC.IdProdus = P.IdProdus "
                         "and cast(PC.IdIerarhieProduse as varchar(20)) = :h)");
}

QHash<QString, QVariant> TFBOFacturaIntrareAlte::ReadProductsByName(QStringList names)
{
    db::Connection& con = RequireProgramConnection();
    m_import.categories = DictionaryGetInitDef(QStringLiteral("NoCategory"), QStringLiteral("0")) != QLatin1String("1");
    // Each name's first product, with its prices (a product without a
    // valid VAT rate has none) and whether it has a category: one
    // statement a block of names.
    QHash<QString, QVariant> out;
    names.removeDuplicates();
    out.reserve(names.size());
    // Whether a product has a VAT rate is told from the rates' ids, read
    // once: not a join per product.
    QSet<qint64> rates;
    for (const auto& r : con.select(QStringLiteral("select IdTVA from _TVA")).rows)
        rates.insert(r[0].toLongLong());
    const QVariant hierarchy = m_import.categories ? SalesHierarchy(con) : QVariant();
    const QString categorised = m_import.categories
        ? QStringLiteral("case when %1 then 1 else 0 end").arg(CategorisedProduct(hierarchy))
        : QStringLiteral("0");
    constexpr int Block = 200;
    // The text of a block and its parameters are made once for every block
    // of the same size (all but the last): only the names change.
    QString sql;
    db::Params p;
    int madeFor = -1;
    const int first = m_import.categories ? 1 : 0;
    for (int from = 0; from < names.size(); from += Block) {
        const int count = std::min<int>(Block, int(names.size()) - from);
        if (count != madeFor) {
            p.clear();
            if (m_import.categories)
                p.add({QStringLiteral("h"), hierarchy});
            QStringList marks;
            for (int i = 0; i < count; ++i) {
                const QString mark = QStringLiteral("n%1").arg(i);
                marks << QLatin1Char(':') + mark;
                p.add({mark, QVariant()});
            }
            sql = QStringLiteral("select P.Nume, P.IdProdus, P.IdTVA, P.PretVanzare, P.PretAmanuntMax, P.PretRidicata, %1 "
                                 "from _Produs P where P.Nume in (%2)")
                      .arg(categorised, marks.join(QStringLiteral(", ")));
            madeFor = count;
        }
        for (int i = 0; i < count; ++i)
            p[first + i].value = names[from + i];
        const db::ResultSet found = con.select(sql, p);
        for (const auto& r : found.rows) {
            const int id = r[1].toInt();
            QVariant& known = out[r[0].toString()];
            if (known.isNull() || id < known.toInt())
                known = r[1];
            if (!r[2].isNull() && rates.contains(r[2].toLongLong()))
                m_import.prices.insert(id, QVariantList{r[3], r[4], r[5]});
            if (r[6].toInt() == 1)
                m_import.categorised.insert(id);
        }
    }
    return out;
}

void TFBOFacturaIntrareAlte::ReadForImport(const QList<int>& products, int lines)
{
    db::Connection& con = RequireProgramConnection();
    m_import.serverDate = GetServerDate();
    m_import.notInStock = flagOf(Master(), "IsNotInStock");
    if (lines > 0) {
        DataModuleTransactionScope tran;
        m_import.nextId = database::procedures::takeIds(con, QStringLiteral("ElemDocument"), lines);
        tran.commit();
        m_import.endId = m_import.nextId + lines;
    }
    // The categories and prices of the products not read with their names
    // (those the import created), a block of products per statement.
    QList<int> ids = products;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    constexpr int Block = 200;
    for (int from = 0; from < ids.size(); from += Block) {
        QStringList block;
        for (int i = from; i < std::min<int>(from + Block, int(ids.size())); ++i)
            block << QString::number(ids[i]);
        const QString in = block.join(QLatin1Char(','));
        const db::ResultSet prices = con.select(
            QStringLiteral("select P.IdProdus, P.PretVanzare, P.PretAmanuntMax, P.PretRidicata from _Produs P "
                           "inner join _TVA on _TVA.IdTVA = P.IdTVA where P.IdProdus in (%1)")
                .arg(in));
        for (const auto& r : prices.rows)
            m_import.prices.insert(r[0].toInt(), QVariantList{r[1], r[2], r[3]});
        if (m_import.categories) {
            const QVariant hierarchy = SalesHierarchy(con);
            const db::ResultSet categorised = con.select(
                QStringLiteral("select P.IdProdus from _Produs P where P.IdProdus in (%1) and %2").arg(in, CategorisedProduct(hierarchy)),
                db::params({{QStringLiteral("h"), hierarchy}}));
            for (const auto& r : categorised.rows)
                m_import.categorised.insert(r[0].toInt());
        }
    }
    m_import.on = true;
}

TFBOFacturaIntrareAlte::PickedProduct TFBOFacturaIntrareAlte::PickedProduct::of(const ds::DataSet* list)
{
    return {list->fieldByName(QStringLiteral("IdProdus"))->value(), list->fieldByName(QStringLiteral("Produs"))->value(),
            list->fieldByName(QStringLiteral("IsServici"))->value(), list->fieldByName(QStringLiteral("IsMijlocFix"))->value(),
            list->fieldByName(QStringLiteral("ProcTVA"))->value()};
}

void TFBOFacturaIntrareAlte::TakeProduct(ds::DataSet* list) { TakeProduct(PickedProduct::of(list)); }

void TFBOFacturaIntrareAlte::TakeProduct(const PickedProduct& product)
{
    ds::DataSet* d = Detail();
    EditIfBrowse(*d);
    d->fieldByName(QStringLiteral("IdProdus"))->setValue(product.id);
    d->fieldByName(QStringLiteral("Produs"))->setValue(product.name);
    d->fieldByName(QStringLiteral("IsServici"))->setValue(product.service);
    d->fieldByName(QStringLiteral("IsMijlocFix"))->setValue(product.fixedAsset);
    d->fieldByName(QStringLiteral("ProcTVA"))->setValue(product.vatRate);
}

TFFFacturaIntrareAlteProdus* TFBOFacturaIntrareAlte::ProductPicker()
{
    // Made on first use and kept: hidden, not freed, when it closes.
    if (!m_productPicker) {
        m_productPicker = TFFFacturaIntrareAlteProdus::CreateLookup(this, ProdusIntrareAll(), QString(), QStringLiteral("Produs"));
        m_productPicker->OnAdd = [this](QObject*) {
            if (m_pickingNewLine)
                CheckDuplicateProduct();
        };
    }
    return m_productPicker;
}

void TFBOFacturaIntrareAlte::CheckDuplicateProduct()
{
    ds::DataSet* list = ProdusIntrareAll();
    if (!list->isActive() || list->isEmpty())
        return;
    ds::DataSet lines;
    lines.cloneCursor(*Detail(), true, false);
    const int product = list->fieldByName(QStringLiteral("IdProdus"))->asInteger();
    for (lines.first(); !lines.eof(); lines.next())
        if (lines.fieldByName(QStringLiteral("IdProdus"))->asInteger() == product) {
            // No keeps the picker open for another choice.
            if (TranslatedMessageDlg(QStringLiteral("Acest produs a mai fost introdus.\r\nDoriti sa continuati?"),
                                     MessageKind::Confirmation, MessageButtons::YesNo)
                != MessageButton::Yes)
                Abort();
            return;
        }
}

void TFBOFacturaIntrareAlte::BOManager_MD_OnAddDetailInvoice()
{
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("IdPartener"))->isNull() || m->fieldByName(QStringLiteral("IdPunctLucru"))->isNull())
        RaiseError(QStringLiteral("Introduceti furnizorul cu punctul de lucru!"));
    PostIfEditing(*m);
    ds::DataSet* list = ProdusIntrareAll();
    TFFFacturaIntrareAlteProdus* picker = ProductPicker();
    {
        documents::GuardScope adding(m_pickingNewLine);
        if (RunModal(*picker) != QDialog::Accepted || !list->isActive() || list->isEmpty())
            return;
    }
    ds::DataSet* d = Detail();
    {
        documents::GuardScope guard(LineEditGuard);
        PostIfEditing(*d);
        d->append();
    }
    TakeProduct(list);
    ChooseLineStockLocation(true);
    d->post();
}

void TFBOFacturaIntrareAlte::BOManager_MD_OnModifyDetailInvoice()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    ds::DataSet* list = ProdusIntrareAll();
    if (RunModal(*ProductPicker()) != QDialog::Accepted || !list->isActive() || list->isEmpty())
        return;
    TakeProduct(list);
    d->post();
}

void TFBOFacturaIntrareAlte::BOManager_MD_OnCheckDetailInvoice()
{
    const ds::DataSet* d = Detail();
    if (moneyOf(d, "Cant") != moneyOf(d, "CantDoc") && d->fieldByName(QStringLiteral("MotivDif"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti motivul diferentei"));
}

// ------------------------------------------------------------------ head events

void TFBOFacturaIntrareAlte::RunDuplicateCheck()
{
    ds::DataSet* m = Master();
    if (!m->fieldByName(QStringLiteral("DataDocument"))->isNull()
        && !m->fieldByName(QStringLiteral("NumarDocument"))->asString().trimmed().isEmpty() && ProgramConnection())
        CheckDuplicate();
}

void TFBOFacturaIntrareAlte::MasterDataDocumentChangeInvoice(ds::Field* Sender)
{
    MasterDataDocumentChange(Sender);
    ds::DataSet* m = Master();
    if (!Sender->isNull() && Sender->asDateTime().date() > GetServerDate())
        RaiseError(QStringLiteral("Introduceti o data mai mica decat ziua curenta!"));
    RunDuplicateCheck();
    m->fieldByName(QStringLiteral("DataContabila"))->setValue(Sender->value());
    m->fieldByName(QStringLiteral("DataNIR"))->setValue(Sender->value());
    ReadVatOnCollectionType();
    if (!Sender->isNull() && !m_dueDateGuard) {
        documents::GuardScope guard(m_dueDateGuard);
        m->fieldByName(QStringLiteral("DataScadenta"))
            ->setValue(QDateTime(Sender->asDateTime().date().addDays(m->fieldByName(QStringLiteral("TermenPlata"))->asInteger()),
                                 QTime(0, 0)));
    }
    if (m_kind->foreignCurrency && ProgramConnection() && !m->fieldByName(QStringLiteral("IdValuta"))->isNull()) {
        const QVariant rate = RequireProgramConnection().scalar(
            QStringLiteral("select Curs from _CursValutar where IdValuta = :v and Data = (select max(Data) from _CursValutar "
                           "where IdValuta = :v and Data <= :d)"),
            db::params({{QStringLiteral("v"), m->fieldByName(QStringLiteral("IdValuta"))->value()},
                        {QStringLiteral("d"), Sender->value()}}));
        if (!rate.isNull()) {
            m->fieldByName(QStringLiteral("Curs"))->setValue(rate);
            m->fieldByName(QStringLiteral("CursTransport"))->setValue(rate);
        }
    }
}

void TFBOFacturaIntrareAlte::MasterDataContabilaValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asDateTime().date() > GetServerDate())
        RaiseError(QStringLiteral("Introduceti o data mai mica decat ziua curenta!"));
}

void TFBOFacturaIntrareAlte::MasterIdPartenerChangeInvoice(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    ds::DataSet* points = Component<ds::DataSet>(QStringLiteral("PunctLucru"));
    if (!ProgramConnection() || Sender->isNull())
        return;
    points->close();
    points->paramByName(QStringLiteral("IdFirma")).value = Sender->value();
    points->open();
    ds::DataSet* suppliers = Component<ds::DataSet>(QStringLiteral("qFurnizor"));
    if (suppliers->isActive() && suppliers->locate(QStringLiteral("IdFirma"), Sender->value())) {
        m->fieldByName(QStringLiteral("TermenPlata"))->setValue(suppliers->fieldByName(QStringLiteral("TermenPlata"))->isNull()
                                                                    ? QVariant(0)
                                                                    : suppliers->fieldByName(QStringLiteral("TermenPlata"))->value());
        m->fieldByName(QStringLiteral("ProcDiscFact"))->setAsMoney(moneyOf(suppliers, "ProcDisc"));
        EditIfBrowse(*m);
        if (m_kind->foreignCurrency)
            m->fieldByName(QStringLiteral("IdTipFurnizorExtern"))->setValue(suppliers->fieldByName(QStringLiteral("IdTipExtern"))->value());
    }
    points->first();
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("IdPunctLucru"))->setValue(points->isEmpty() ? QVariant()
                                                                                : points->fieldByName(QStringLiteral("IdPunctLucru"))->value());
    ReadVatOnCollectionType();
    // The supplier's sources are offered once the head is posted.
    m_partnerSourcesPending = m_kind->partnerSources && !m_importing;
}

void TFBOFacturaIntrareAlte::ReadVatOnCollectionType()
{
    ds::DataSet* m = Master();
    QObject* dictionary = FBODictionary();
    auto* periods = dictionary ? dictionary->findChild<ds::DataSet*>(QStringLiteral("qTipTVAIncasare")) : nullptr;
    if (!periods || !ProgramConnection() || m->fieldByName(QStringLiteral("IdPartener"))->isNull()
        || m->fieldByName(QStringLiteral("DataDocument"))->isNull())
        return;
    periods->close();
    periods->params().set(QStringLiteral("IdFirma"), m->fieldByName(QStringLiteral("IdPartener"))->value());
    periods->params().set(QStringLiteral("Data"), m->fieldByName(QStringLiteral("DataDocument"))->value());
    periods->open();
    EditIfBrowse(*m);
    // No period at the date: VAT paid as invoiced.
    m->fieldByName(QStringLiteral("IdTipPlataTVA"))
        ->setAsInteger(periods->isEmpty() ? 0 : periods->fieldByName(QStringLiteral("Valoare"))->asInteger());
}

void TFBOFacturaIntrareAlte::MasterAfterPostInvoice(ds::DataSet*)
{
    if (!m_partnerSourcesPending)
        return;
    m_partnerSourcesPending = false;
    // In turn, each only when the supplier has candidates: its
    // not-yet-received invoices, its proformas, its delivery-note lines.
    ChooseNotReceivedInvoice(false);
    if (Master()->fieldByName(QStringLiteral("IdDocumentNesosit"))->isNull())
        ChooseNotReceivedInvoice(true);
    ShowDeliveryNoteLines();
}

void TFBOFacturaIntrareAlte::MasterNumarDocumentChange(ds::Field*) { RunDuplicateCheck(); }

void TFBOFacturaIntrareAlte::MasterProcDiscFactValidate(ds::Field* Sender)
{
    const Money v = Sender->isNull() ? Money() : Sender->asMoney();
    if (v < Money() || v > Money::fromInt(100))
        RaiseError(QStringLiteral("Discountul pe factura trebuie sa fie intre 0 si 100"));
}

void TFBOFacturaIntrareAlte::MasterDiscountChange(ds::Field*)
{
    // Every line is priced again with the invoice's discount settings.
    if (m_importing)
        return;
    RecomputeAllLines();
}

void TFBOFacturaIntrareAlte::MasterValTransportValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o valoare de transport mai mare sau egal cu 0"));
}

void TFBOFacturaIntrareAlte::MasterTermenPlataValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asInteger() < 0)
        RaiseError(QStringLiteral("Introduceti un termen de plata mai mare decat 0!"));
}

void TFBOFacturaIntrareAlte::MasterTermenPlataChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    const ds::Field* date = m->fieldByName(QStringLiteral("DataDocument"));
    if (m_dueDateGuard || date->isNull())
        return;
    documents::GuardScope guard(m_dueDateGuard);
    m->fieldByName(QStringLiteral("DataScadenta"))
        ->setValue(QDateTime(date->asDateTime().date().addDays(Sender->asInteger()), QTime(0, 0)));
}

void TFBOFacturaIntrareAlte::MasterDataScadentaChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    const ds::Field* date = m->fieldByName(QStringLiteral("DataDocument"));
    if (m_dueDateGuard || date->isNull() || Sender->isNull())
        return;
    documents::GuardScope guard(m_dueDateGuard);
    m->fieldByName(QStringLiteral("TermenPlata"))
        ->setAsInteger(int(date->asDateTime().date().daysTo(Sender->asDateTime().date())));
}

// ------------------------------------------------------------------ line events

void TFBOFacturaIntrareAlte::DetailPricingChange(ds::Field*)
{
    if (!m_pricingGuard)
        RecalcLineValues();
}

void TFBOFacturaIntrareAlte::DetailAfterPostInvoice(ds::DataSet* DataSet)
{
    DetailAfterPost(DataSet);
    // The totals follow every line (not while every line is priced again,
    // nor line by line during an import, which totals once at its end:
    // totalling after each of n lines costs n squared).
    if (!m_recomputePrices && !m_totalsGuard && !m_importing) {
        documents::GuardScope guard(m_totalsGuard);
        CalculValori();
    }
}

void TFBOFacturaIntrareAlte::DetailAfterDeleteInvoice(ds::DataSet* DataSet)
{
    DetailAfterDeleteDoc(DataSet);
    if (!m_totalsGuard) {
        documents::GuardScope guard(m_totalsGuard);
        CalculValori();
    }
}

void TFBOFacturaIntrareAlte::DetailCantDocChangeInvoice(ds::Field* Sender)
{
    // The received quantity follows the invoiced one.
    DetailCantDocChange(Sender);
    DetailPricingChange(Sender);
}

void TFBOFacturaIntrareAlte::DetailPretDocChangeInvoice(ds::Field* Sender)
{
    DetailPretDocChange(Sender);
    DetailPricingChange(Sender);
}

void TFBOFacturaIntrareAlte::DetailProcTVAChange(ds::Field* Sender)
{
    if (!m_vatGuard) {
        documents::GuardScope guard(m_vatGuard);
        Detail()->fieldByName(QStringLiteral("CodTVA"))->setAsString(VatCodeOfRate(Sender->value()));
    }
    if (!m_pricingGuard)
        RecalcLineValues();
}

QString TFBOFacturaIntrareAlte::VatCodeOfRate(const QVariant& rate)
{
    return rate.isNull() ? QString() : QStringLiteral("TVA") + rate.value<Money>().toPlainString();
}

std::optional<QVariant> TFBOFacturaIntrareAlte::RateOfVatCode(const QString& code)
{
    ds::DataSet* codes = Component<ds::DataSet>(QStringLiteral("qTVAEx"));
    if (codes->isActive() && codes->locate(QStringLiteral("Cod"), code))
        return codes->fieldByName(QStringLiteral("Valoare"))->value();
    return std::nullopt;
}

void TFBOFacturaIntrareAlte::DetailCodTVAChange(ds::Field* Sender)
{
    if (m_vatGuard)
        return;
    documents::GuardScope guard(m_vatGuard);
    if (const auto rate = RateOfVatCode(Sender->asString()))
        Detail()->fieldByName(QStringLiteral("ProcTVA"))->setValue(*rate);
}

void TFBOFacturaIntrareAlte::DetailCustomsPercentValidate(ds::Field* Sender)
{
    const Money v = Sender->isNull() ? Money() : Sender->asMoney();
    if (v < Money() || v > Money::fromInt(100))
        RaiseError(QStringLiteral("Procentul trebuie sa fie intre 0 si 100"));
}

void TFBOFacturaIntrareAlte::DetailCantDocValidateInvoice(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva"));
}

void TFBOFacturaIntrareAlte::DetailPretDocValidateInvoice(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() < Money() && !flagOf(Detail(), "IsServici"))
        RaiseError(QStringLiteral("Introduceti un pret pozitiv"));
}

void TFBOFacturaIntrareAlte::DetailProcDiscValidate(ds::Field* Sender)
{
    const Money v = Sender->isNull() ? Money() : Sender->asMoney();
    if (v < Money() || v > Money::fromInt(100))
        RaiseError(QStringLiteral("Procentul discount trebuie sa fie intre 0 si 100"));
}

void TFBOFacturaIntrareAlte::DetailBBDValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asDateTime().date() <= (m_import.on ? m_import.serverDate : GetServerDate()))
        RaiseError(QStringLiteral("Introduceti un BBD mai mare decat data curenta"));
}

void TFBOFacturaIntrareAlte::DetailCantValidateInvoice(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o cantitate >= 0"));
}

int TFBOFacturaIntrareAlte::LocationByCode(const QString& code) const
{
    ds::DataSet* locations = Component<ds::DataSet>(QStringLiteral("qGestiune"));
    if (!locations->isActive() || !locations->locate(QStringLiteral("Cod"), code))
        return 0;
    return locations->fieldByName(QStringLiteral("IdGestiune"))->asInteger();
}

void TFBOFacturaIntrareAlte::ChooseLineStockLocation(bool forced)
{
    if (m_locationGuard && !forced)
        return;
    documents::GuardScope guard(m_locationGuard);
    ds::DataSet* d = Detail();
    if (m_kind->serviceLines) {
        SetLineArticleClass();
        return;
    }
    const int location = StockLocationFor(flagOf(d, "IsServici"), flagOf(d, "IsMijlocFix"), flagOf(d, "IsObiectInventar"),
                                          flagOf(d, "IsFunctiune"), forced);
    ds::Field* f = d->fieldByName(QStringLiteral("IdGestiune"));
    if (location && (f->isNull() || f->asInteger() != location)) {
        EditIfBrowse(*d);
        f->setAsInteger(location);
    }
}

int TFBOFacturaIntrareAlte::StockLocationFor(bool service, bool fixedAsset, bool inventoryObject, bool functioning, bool forced)
{
    int location = 0;
    if (forced && !service)
        location = DefaultIdGestiune();
    if (forced && service)
        location = LocationByCode(QStringLiteral("SERV"));
    if (!location) {
        QString code;
        if (fixedAsset)
            code = inventoryObject ? (functioning ? QStringLiteral("OBINVFOL") : QStringLiteral("OBINV")) : QStringLiteral("MIJFIX");
        else
            code = service ? QStringLiteral("SERV") : QStringLiteral("MATERIAL");
        location = LocationByCode(code);
    }
    if (!location)
        location = service ? 0 : DefaultIdGestiune();
    return location;
}

void TFBOFacturaIntrareAlte::SetLineArticleClass()
{
    // The article's class: a consumable, an inventory object, a fixed
    // asset, or any other article.
    ds::DataSet* d = Detail();
    int cls = ArticleOther;
    const QVariant product = d->fieldByName(QStringLiteral("IdProdus"))->value();
    if (!product.isNull() && ProgramConnection()) {
        const db::ResultSet kind = RequireProgramConnection().select(
            QStringLiteral("select coalesce(IsMaterialConsumabil, 0), coalesce(IsMijlocFix, 0) from _Produs where IdProdus = :p"),
            db::params({{QStringLiteral("p"), product}}));
        if (!kind.isEmpty() && kind.rows[0][0].toInt() == 1)
            cls = ArticleConsumable;
        else if (!kind.isEmpty() && kind.rows[0][1].toInt() == 1)
            cls = flagOf(d, "IsObiectInventar") ? ArticleInventoryObject : ArticleFixedAsset;
    }
    ds::Field* f = d->fieldByName(QStringLiteral("IdGestiune"));
    if (f->isNull() || f->asInteger() != cls) {
        EditIfBrowse(*d);
        f->setAsInteger(cls);
    }
}

void TFBOFacturaIntrareAlte::AfterSourceLineCopied(const QVariant&, const QVariant&) {}

void TFBOFacturaIntrareAlte::DetailIdGestiuneChange(ds::Field* Sender)
{
    if (m_locationGuard || m_kind->serviceLines)
        return;
    documents::GuardScope guard(m_locationGuard);
    const LocationKind kind = LocationKindOf(Sender->value());
    ds::DataSet* d = Detail();
    d->fieldByName(QStringLiteral("IsObiectInventar"))->setAsInteger(kind.inventoryObject);
    d->fieldByName(QStringLiteral("IsFunctiune"))->setAsInteger(kind.functioning);
}

TFBOFacturaIntrareAlte::LocationKind TFBOFacturaIntrareAlte::LocationKindOf(const QVariant& location)
{
    ds::DataSet* locations = Component<ds::DataSet>(QStringLiteral("qGestiune"));
    QString code;
    if (!location.isNull() && locations->isActive() && locations->locate(QStringLiteral("IdGestiune"), location))
        code = locations->fieldByName(QStringLiteral("Cod"))->asString();
    return {code == QLatin1String("OBINV") || code == QLatin1String("OBINVFOL"), code == QLatin1String("OBINVFOL")};
}

void TFBOFacturaIntrareAlte::DetailLineKindChange(ds::Field*) { ChooseLineStockLocation(false); }

void TFBOFacturaIntrareAlte::DetailIsNotStockValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asInteger() == 0
        && Detail()->fieldByName(QStringLiteral("Tip"))->asString().compare(QLatin1String("AVIZ"), Qt::CaseInsensitive) == 0)
        RaiseError(QStringLiteral("Nu puteti introduce in stoc articole provenite dintr-un aviz!"));
}

int TFBOFacturaIntrareAlte::DefaultIdGestiune()
{
    const ds::Field* f = Master()->fieldByName(QStringLiteral("IdGestiune"));
    return f->isNull() ? 1 : f->asInteger();
}

// ------------------------------------------------------------------ payments

Money TFBOFacturaIntrareAlte::SumPayments() const
{
    Money sum;
    ds::DataSet* p = PlatiFactura();
    if (!p || !p->isActive())
        return sum;
    ds::DataSet all;
    all.cloneCursor(*p, true, false);
    for (all.first(); !all.eof(); all.next())
        sum += moneyOf(&all, "Valoare");
    return sum;
}

void TFBOFacturaIntrareAlte::PlatiFacturaBeforeInsert(ds::DataSet*)
{
    if (!m_kind->payments)
        RaiseError(QStringLiteral("Documentul nu are plati!"));
    CalculValori();
    // What is left to pay, read before the new row exists.
    m_paymentRest = moneyOf(Master(), "ValDePlata") - SumPayments();
}

void TFBOFacturaIntrareAlte::PlatiFacturaAfterInsert(ds::DataSet* DataSet)
{
    ds::DataSet* m = Master();
    DataSet->fieldByName(QStringLiteral("IdSpatiu"))->setValue(m->fieldByName(QStringLiteral("IdSpatiu"))->value());
    DataSet->fieldByName(QStringLiteral("IdDocument"))->setValue(m->fieldByName(QStringLiteral("IdDocument"))->value());
    DataSet->fieldByName(QStringLiteral("IdDocumentFinanciar"))->setAsInteger(GetNextId(QStringLiteral("DocumentFinanciar")));
    DataSet->fieldByName(QStringLiteral("Valoare"))->setAsMoney(m_paymentRest < Money() ? Money() : m_paymentRest);
    DataSet->fieldByName(QStringLiteral("IdTipDoc"))->setAsInteger(purchasing::CashPaymentKind);
}

void TFBOFacturaIntrareAlte::PlatiFacturaValoareValidate(ds::Field* Sender)
{
    // Refused on every row, new or stored (the database refuses it too).
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
}

void TFBOFacturaIntrareAlte::PlatiFacturaIdCasaChange(ds::Field* Sender)
{
    if (Sender->isNull() || Sender->asInteger() == 0)
        return;
    ds::DataSet* p = PlatiFactura();
    ds::DataSet* m = Master();
    p->fieldByName(QStringLiteral("IdTipDoc"))->setAsInteger(purchasing::CashPaymentKind);
    p->fieldByName(QStringLiteral("NumarDocument"))->setValue(m->fieldByName(QStringLiteral("NumarDocument"))->value());
    p->fieldByName(QStringLiteral("DataDocument"))->setValue(m->fieldByName(QStringLiteral("DataDocument"))->value());
    p->fieldByName(QStringLiteral("IdContBanca"))->setAsInteger(0);
}

void TFBOFacturaIntrareAlte::PlatiFacturaIdContBancaChange(ds::Field* Sender)
{
    if (Sender->isNull() || Sender->asInteger() == 0)
        return;
    ds::DataSet* p = PlatiFactura();
    ds::DataSet* m = Master();
    p->fieldByName(QStringLiteral("IdTipDoc"))->setAsInteger(purchasing::BankPaymentKind);
    p->fieldByName(QStringLiteral("NumarDocument"))->setValue(m->fieldByName(QStringLiteral("NumarDocument"))->value());
    p->fieldByName(QStringLiteral("DataDocument"))->setValue(m->fieldByName(QStringLiteral("DataDocument"))->value());
    p->fieldByName(QStringLiteral("IdCasa"))->setAsInteger(0);
}

// ------------------------------------------------------------------ sponsorship deductions

namespace invoice_detail {

Money sumOfDeductions(ds::DataSet* rows)
{
    Money sum;
    if (!rows->isActive())
        return sum;
    ds::DataSet all;
    all.cloneCursor(*rows, true, false);
    for (all.first(); !all.eof(); all.next())
        sum += moneyOf(&all, "ValDocument");
    return sum;
}

} // namespace invoice_detail

void TFBOFacturaIntrareAlte::ShowDeductionTotal(Money total)
{
    // The running total is the rows' (the grid's footer shows it); the
    // head's ValDeducere is the stored total and is not touched here: a
    // change of the head would read the side rows again and lose the
    // deductions not saved yet.
    m_runningDeductions = total;
}

void TFBOFacturaIntrareAlte::DeducereSponsorizariAfterOpen(ds::DataSet* DataSet)
{
    m_postedDeductions = sumOfDeductions(DataSet);
    m_deductionBefore = Money();
    m_runningDeductions = m_postedDeductions;
}

void TFBOFacturaIntrareAlte::DeducereSponsorizariAfterInsert(ds::DataSet* DataSet)
{
    ds::DataSet* m = Master();
    m_deductionBefore = Money();
    DataSet->fieldByName(QStringLiteral("IdDocumentChild"))->setAsInteger(GetNextId(QStringLiteral("Document")));
    DataSet->fieldByName(QStringLiteral("IdSpatiuChild"))->setValue(m->fieldByName(QStringLiteral("IdSpatiu"))->value());
    DataSet->fieldByName(QStringLiteral("IdSpatiu"))->setValue(m->fieldByName(QStringLiteral("IdSpatiu"))->value());
    DataSet->fieldByName(QStringLiteral("IdDocument"))->setValue(m->fieldByName(QStringLiteral("IdDocument"))->value());
}

void TFBOFacturaIntrareAlte::DeducereSponsorizariAfterEdit(ds::DataSet* DataSet)
{
    m_deductionBefore = moneyOf(DataSet, "ValDocument");
}

void TFBOFacturaIntrareAlte::DeducereSponsorizariAfterSettle(ds::DataSet* DataSet)
{
    // Posted, cancelled or deleted: the total is the rows' again.
    m_postedDeductions = sumOfDeductions(DataSet);
    m_deductionBefore = Money();
    ShowDeductionTotal(m_postedDeductions);
}

void TFBOFacturaIntrareAlte::DeducereSponsorizariBeforeDelete(ds::DataSet* DataSet)
{
    ShowDeductionTotal(m_postedDeductions - moneyOf(DataSet, "ValDocument"));
}

void TFBOFacturaIntrareAlte::DeducereSponsorizariBeforePost(ds::DataSet* DataSet)
{
    // A deduction whose value was refused (or never typed) keeps its row
    // open: it is not written as a deduction of nothing.
    if (DataSet->fieldByName(QStringLiteral("DataDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti data deducerii!"));
    if (DataSet->fieldByName(QStringLiteral("ValDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti valoarea deducerii!"));
}

void TFBOFacturaIntrareAlte::DeducereSponsorizariDataDocumentValidate(ds::Field* Sender)
{
    const ds::Field* head = Master()->fieldByName(QStringLiteral("DataDocument"));
    if (!Sender->isNull() && !head->isNull() && head->asDateTime().date() > Sender->asDateTime().date())
        RaiseError(QStringLiteral("Trebuie sa se introduca o data a deducerii mai mare decat data documentului!"));
}

void TFBOFacturaIntrareAlte::DeducereSponsorizariValDocumentValidate(ds::Field* Sender)
{
    const Money value = Sender->isNull() ? Money() : Sender->asMoney();
    if (value < Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
    // The deductions together may reach the sponsorship's value, not pass it.
    if (m_postedDeductions - m_deductionBefore + value > moneyOf(Master(), "ValDocument"))
        RaiseError(QStringLiteral("Totalul deducerilor trebuie sa fie mai mic decat valoarea sponzorizarii!"));
}

void TFBOFacturaIntrareAlte::DeducereSponsorizariValDocumentChange(ds::Field* Sender)
{
    ShowDeductionTotal(m_postedDeductions - m_deductionBefore + (Sender->isNull() ? Money() : Sender->asMoney()));
}

// ------------------------------------------------------------------ customs declaration

TQivClientDataSet* TFBOFacturaIntrareAlte::DVI() const { return Component<TQivClientDataSet>(QStringLiteral("DVI")); }

bool TFBOFacturaIntrareAlte::ChooseCustomsDeclaration()
{
    ds::DataSet* m = Master();
    if (!m_kind->foreignCurrency || !m->isActive() || m->isEmpty() || documents::FlagSet(m, "IsConfirmat")
        || documents::FlagSet(m, "IsAnulat") || m->fieldByName(QStringLiteral("IdPunctLucru"))->isNull())
        return false;
    ds::DataSet* list = Component<ds::DataSet>(QStringLiteral("qDVI"));
    list->close();
    list->paramByName(QStringLiteral("IdPunctLucru")).value = m->fieldByName(QStringLiteral("IdPunctLucru"))->value();
    list->open();
    if (list->isEmpty() || PickFromDataSet(list, this, QStringLiteral("DVI")) != QDialog::Accepted)
        return false;
    ds::DataSet* link = DVI();
    if (!link->isActive())
        return false;
    while (!link->isEmpty()) {
        link->first();
        link->deleteRecord();
    }
    link->append();
    link->fieldByName(QStringLiteral("IdSpatiu"))->setValue(m->fieldByName(QStringLiteral("IdSpatiu"))->value());
    link->fieldByName(QStringLiteral("IdDocument"))->setValue(m->fieldByName(QStringLiteral("IdDocument"))->value());
    for (const char* f : {"NumarDocument", "DataDocument", "ValDocument", "ValTotFacturi"})
        link->fieldByName(QString::fromLatin1(f))->setValue(list->fieldByName(QString::fromLatin1(f))->value());
    link->fieldByName(QStringLiteral("IdSpatiuDVI"))->setValue(list->fieldByName(QStringLiteral("IdSpatiu"))->value());
    link->fieldByName(QStringLiteral("IdDocumentDVI"))->setValue(list->fieldByName(QStringLiteral("IdDocument"))->value());
    link->post();
    // The invoice is in the declaration's currency, at its rate.
    EditIfBrowse(*m);
    if (!list->fieldByName(QStringLiteral("IdValuta"))->isNull())
        m->fieldByName(QStringLiteral("IdValuta"))->setValue(list->fieldByName(QStringLiteral("IdValuta"))->value());
    if (!list->fieldByName(QStringLiteral("Curs"))->isNull()) {
        m->fieldByName(QStringLiteral("Curs"))->setValue(list->fieldByName(QStringLiteral("Curs"))->value());
        m->fieldByName(QStringLiteral("CursTransport"))->setValue(list->fieldByName(QStringLiteral("Curs"))->value());
    }
    return true;
}

void TFBOFacturaIntrareAlte::MasterIdPunctLucruChangeInvoice(ds::Field*)
{
    // A declaration is of one work point: another one drops the link.
    ds::DataSet* link = m_kind && m_kind->foreignCurrency ? DVI() : nullptr;
    if (!link || !link->isActive())
        return;
    while (!link->isEmpty()) {
        link->first();
        link->deleteRecord();
    }
}

// ------------------------------------------------------------------ advances, allocations, contracts

bool TFBOFacturaIntrareAlte::OfferAdvanceAllocation(bool ask)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || !documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return false;
    ds::DataSet* advances = Component<ds::DataSet>(QStringLiteral("qAlocari"));
    advances->close();
    advances->paramByName(QStringLiteral("IdPunctLucru")).value = m->fieldByName(QStringLiteral("IdPunctLucru"))->value();
    advances->open();
    const bool none = advances->isEmpty() || advances->fieldByName(QStringLiteral("IdDocumentFinanciar"))->isNull();
    advances->close();
    if (none)
        return false;
    if (ask
        && TranslatedMessageDlg(QStringLiteral("Aveti plati in avans pentru acest partener. Doriti sa faceti alocari la aceste plati?"),
                                MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        return false;
    return RunMainActionForPartner(QStringLiteral("acAlocarePlati"), m->fieldByName(QStringLiteral("IdPartener"))->asInteger());
}

ds::DataSet* TFBOFacturaIntrareAlte::Plati() const { return Component<ds::DataSet>(QStringLiteral("Plati")); }

void TFBOFacturaIntrareAlte::ShowPayments()
{
    ds::DataSet* list = Plati();
    list->close();
    list->paramByName(QStringLiteral("IdSpatiu")).value = CurrentIdSpatiu();
    list->paramByName(QStringLiteral("IdDocument")).value = CurrentIdDocument();
    list->open();
    ShowDataSet(list, nullptr, QStringLiteral("Documente de plata"));
}

bool TFBOFacturaIntrareAlte::OpenContract()
{
    const ds::Field* partner = Master()->fieldByName(QStringLiteral("IdPartener"));
    return RunMainActionForPartner(QStringLiteral("acContractFurnizori"), partner->isNull() ? 0 : partner->asInteger());
}

void TFBOFacturaIntrareAlte::PrintDifferences()
{
    DataModulePrintReport(QStringLiteral("DiferenteNIR.rpt"), {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocument")},
                          {QString::number(CurrentIdSpatiu()), QString::number(CurrentIdDocument())});
}

void TFBOFacturaIntrareAlte::BOManager__AfterUpdatesInvoice()
{
    BOManager__AfterUpdates();
    // After the commit: the supplier's advances may be allocated now.
    if (m_kind->payments)
        OfferAdvanceAllocation(true);
}

// ------------------------------------------------------------------ period allocation

void TFBOFacturaIntrareAlte::AllocateOverPeriod(int months, const QDate& start)
{
    CalculValori();
    ds::DataSet* d = Detail();
    const Money value = moneyOf(d, "Valoare");
    if (value.isZero())
        RaiseError(QStringLiteral("Nu aveti valoare de alocat!"));
    if (months <= 0)
        RaiseError(QStringLiteral("Numarul de luni de alocat trebuie sa fie mai mare de 1!"));
    if (Master()->fieldByName(QStringLiteral("DataDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    ds::DataSet* rows = ElemDocXActiune();
    while (!rows->isEmpty())
        rows->deleteRecord();
    const QList<Money> parts = SplitEvenly(value, months);
    QDate from = start;
    for (const Money& part : parts) {
        const QDate last(from.year(), from.month(), from.daysInMonth());
        rows->append();
        rows->fieldByName(QStringLiteral("IdElemDocument"))->setValue(d->fieldByName(QStringLiteral("IdElemDocument"))->value());
        rows->fieldByName(QStringLiteral("IdActiuneDocument"))->setAsInteger(-1);
        rows->fieldByName(QStringLiteral("DataActiune"))->setValue(QDateTime(last, QTime(0, 0)));
        rows->fieldByName(QStringLiteral("Val1"))->setAsMoney(part);
        rows->post();
        from = last.addDays(1);
    }
}

void TFBOFacturaIntrareAlte::CheckPeriodAllocation(bool strict)
{
    ds::DataSet* d = Detail();
    const QHash<int, PerLine> rows = rowsPerLine(ElemDocXActiune(), "Val1");
    const auto it = rows.find(d->fieldByName(QStringLiteral("IdElemDocument"))->asInteger());
    if (it == rows.end() || it->count == 0)
        return;
    const Money diff = it->sum - moneyOf(d, "Valoare");
    const Money half = Money::fromDouble(0.005);
    if (diff > half)
        RaiseError(QStringLiteral("Valoarea alocata este mai mare decat valoarea detaliului!"));
    if (diff < -half) {
        if (strict)
            RaiseError(QStringLiteral("Valoarea alocata este mai mica decat valoarea detaliului!"));
        if (TranslatedMessageDlg(QStringLiteral("Valoarea alocata este mai mica decat valoarea detaliului!\r\nDoriti sa continuati?"),
                                 MessageKind::Confirmation, MessageButtons::YesNo)
            != MessageButton::Yes)
            Abort();
    }
}

// ------------------------------------------------------------------ the save road

void TFBOFacturaIntrareAlte::RecalculateDetailRow()
{
    TFBODocIn::RecalculateDetailRow();
    CheckLineVatAndQuantity();
    const ds::DataSet* d = Detail();
    if (moneyOf(d, "PretDoc").isZero())
        RaiseError(QStringLiteral("Trebuie sa se introduca pretul produselor adaugate!"));
}

void TFBOFacturaIntrareAlte::BeforeRecalculateDetails()
{
    CheckMaster();
    TFBODocIn::BeforeRecalculateDetails();
    ds::DataSet* m = Master();
    if (!documents::FlagSet(m, "IsConfirmat") && !flagOf(m, "HasCreditNote"))
        return;
    if (m->fieldByName(QStringLiteral("NumarDocument"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul facturii!"));
    if (FBODictionary() && !m->fieldByName(QStringLiteral("DataContabila"))->isNull())
        FBODictionary()->CheckPeriodOpen(m->fieldByName(QStringLiteral("DataContabila"))->asDateTime());
    if (m_kind->foreignCurrency && m->fieldByName(QStringLiteral("IdTipUE"))->isNull())
        RaiseError(QStringLiteral("Introduceti tipul achizitiei!"));
    CheckTolerance();
}

void TFBOFacturaIntrareAlte::CheckTolerance()
{
    ds::DataSet* m = Master();
    QVariant allowed;
    if (FBODictionary())
        allowed = FBODictionary()->GetConfigurationParam(QStringLiteral("InvoicePermitedError"));
    else if (db::Connection* con = ProgramConnection()) {
        allowed = con->scalar(QStringLiteral("select Valoare from _ConfigurationParams where Name = 'InvoicePermitedError'"));
        if (allowed.isNull())
            RaiseError(QStringLiteral("Nu exista configurarea: %1").arg(QStringLiteral("InvoicePermitedError")));
    }
    const std::optional<Money> limit = Money::parse(allowed.toString().trimmed());
    if (!limit)
        RaiseError(QStringLiteral("Nu exista configurarea: %1").arg(QStringLiteral("InvoicePermitedError")));
    Money diff = moneyOf(m, "ValDocument") - moneyOf(m, "ValDePlata");
    if (diff < Money())
        diff = -diff;
    if (diff > *limit)
        RaiseError(QStringLiteral("Diferenta dintre valoare calculata si cea de pe factura nu poate sa depaseasca %1")
                       .arg(allowed.toString().trimmed()));
}

void TFBOFacturaIntrareAlte::CheckCostCentres()
{
    const int rule = GetAppParam(QStringLiteral("FACTOUT-CCMANDATORY"), QStringLiteral("VAL"), 0).toInt();
    if (rule == -1)
        return;
    const QHash<int, PerLine> centres = rowsPerLine(DetailXCentruCost(), nullptr);
    ds::DataSet lines;
    lines.cloneCursor(*Detail(), true, false);
    for (lines.first(); !lines.eof(); lines.next()) {
        if (centres.value(lines.fieldByName(QStringLiteral("IdElemDocument"))->asInteger()).count > 0)
            continue;
        const QString text = QStringLiteral("Nu ati introdus un centru de cost pentru: ")
                             + lines.fieldByName(QStringLiteral("Produs"))->asString() + QStringLiteral("  ")
                             + lines.fieldByName(QStringLiteral("Descriere"))->asString();
        if (rule == 1) {
            TranslatedMessageDlg(text, MessageKind::Error);
            Abort();
        }
        if (TranslatedMessageDlg(text + QStringLiteral("\n\r! Doriti sa salvati?"), MessageKind::Confirmation,
                                 MessageButtons::YesNo)
            != MessageButton::Yes)
            Abort();
    }
}

void TFBOFacturaIntrareAlte::CheckPayments()
{
    if (!m_kind->payments)
        return;
    ds::DataSet all;
    if (PlatiFactura() && PlatiFactura()->isActive()) {
        all.cloneCursor(*PlatiFactura(), true, false);
        for (all.first(); !all.eof(); all.next())
            if (moneyOf(&all, "Valoare") < Money())
                RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
    }
    const Money due = moneyOf(Master(), "ValDePlata");
    if (due > Money() && SumPayments() > due)
        RaiseError(QStringLiteral("Suma platilor nu poate sa fie mai mare decat valoarea de plata a facturii!"));
}

void TFBOFacturaIntrareAlte::CheckServiceLocations()
{
    if (m_kind->serviceLines)
        return; // its lines carry an article class, not a location
    const int service = LocationByCode(QStringLiteral("SERV"));
    if (!service)
        return;
    ds::DataSet lines;
    lines.cloneCursor(*Detail(), true, false);
    for (lines.first(); !lines.eof(); lines.next()) {
        const bool onService = lines.fieldByName(QStringLiteral("IdGestiune"))->asInteger() == service;
        if (flagOf(&lines, "IsServici") && !onService)
            RaiseError(QStringLiteral("Gestiunea trebuie sa fie de servicii!"));
        if (!flagOf(&lines, "IsServici") && onService)
            RaiseError(QStringLiteral("Gestiunea nu trebuie sa fie de servicii!"));
    }
}

void TFBOFacturaIntrareAlte::PrepareSave()
{
    ds::DataSet* m = Master();
    TFBODocIn::PrepareSave();
    if (!documents::FlagSet(m, "IsConfirmat"))
        return;
    if (flagOf(m, "HasCreditNote"))
        RaiseError(QStringLiteral("Factura poate fi confirmata doar prin salvarea credit notei atasate!"));
    // Lines without cost centres are asked about once each (All stops the
    // questions); the cost-centre rule of the company then applies.
    CheckCostCentres();
    // Every line's period allocation, strictly (not only the last line's).
    {
        ds::DataSet* d = Detail();
        const QHash<int, PerLine> rows = rowsPerLine(ElemDocXActiune(), "Val1");
        ds::DataSet lines;
        lines.cloneCursor(*d, true, false);
        const Money half = Money::fromDouble(0.005);
        for (lines.first(); !lines.eof(); lines.next()) {
            const auto it = rows.find(lines.fieldByName(QStringLiteral("IdElemDocument"))->asInteger());
            if (it == rows.end() || it->count == 0)
                continue;
            const Money diff = it->sum - moneyOf(&lines, "Valoare");
            if (diff > half)
                RaiseError(QStringLiteral("Valoarea alocata este mai mare decat valoarea detaliului!"));
            if (diff < -half)
                RaiseError(QStringLiteral("Valoarea alocata este mai mica decat valoarea detaliului!"));
        }
    }
    CheckPayments();
    CheckServiceLocations();
}

// ------------------------------------------------------------------ leasing rates

TQivClientDataSet* TFBOFacturaIntrareAlte::ScadentaLeasing() const
{
    return Component<TQivClientDataSet>(QStringLiteral("ScadentaLeasing"));
}

bool TFBOFacturaIntrareAlte::CanEditLeasingRates() const { return !documents::FlagSet(Master(), "IsConfirmat"); }

void TFBOFacturaIntrareAlte::CheckLeasingRate()
{
    TQivClientDataSet* links = ScadentaLeasing();
    if (!links->isActive())
        return;
    PostIfEditing(*links);
    if (links->isEmpty())
        return;
    if (links->fieldByName(QStringLiteral("Tip"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti tipul facturii!"));
    if (links->fieldByName(QStringLiteral("Valoare"))->isNull())
        RaiseError(QStringLiteral("Introduceti valoarea!"));
}

void TFBOFacturaIntrareAlte::ScadentaLeasingAfterInsert(ds::DataSet* DataSet)
{
    DataSet->fieldByName(QStringLiteral("IdSpatiu"))->setValue(Master()->fieldByName(QStringLiteral("IdSpatiu"))->value());
    DataSet->fieldByName(QStringLiteral("IdDocument"))->setValue(Master()->fieldByName(QStringLiteral("IdDocument"))->value());
}

void TFBOFacturaIntrareAlte::ScadentaLeasingTipChange(ds::Field* Sender)
{
    // The kind billed sets the value, while the rate is among the open
    // ones of the service invoice's list (the supplier's, on the invoice).
    ds::DataSet* rates = Component<ds::DataSet>(QStringLiteral("qScadentar"));
    if (!rates)
        rates = Component<ds::DataSet>(QStringLiteral("qRateLeasingFurnizor"));
    ds::DataSet* links = Sender->dataSet();
    if (!rates || !rates->isActive())
        return;
    bool found = false;
    for (rates->first(); !rates->eof(); rates->next())
        if (rates->fieldByName(QStringLiteral("IdContractLeasing"))->value() == links->fieldByName(QStringLiteral("IdContractLeasing"))->value()
            && rates->fieldByName(QStringLiteral("Numar"))->asInteger() == links->fieldByName(QStringLiteral("Numar"))->asInteger()) {
            found = true;
            break;
        }
    if (!found)
        return;
    const Money rate = moneyOf(rates, "Rata"), casco = moneyOf(rates, "Casco");
    const QString kind = Sender->asString().trimmed();
    if (kind == QLatin1String("R"))
        links->fieldByName(QStringLiteral("Valoare"))->setAsMoney(rate);
    else if (kind == QLatin1String("C"))
        links->fieldByName(QStringLiteral("Valoare"))->setAsMoney(casco);
    else if (kind == QLatin1String("T"))
        links->fieldByName(QStringLiteral("Valoare"))->setAsMoney(rate + casco);
}

void TFBOFacturaIntrareAlte::ScadentaLeasingValoareValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
}

namespace {
// A percent as read from a dataset or the database (a money value there).
double PercentOf(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
}
} // namespace

bool TFBOFacturaIntrareAlte::PickOpenLeasingRate(const QString& title)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return false;
    if (m->fieldByName(QStringLiteral("IdPartener"))->isNull() || m->fieldByName(QStringLiteral("IdPunctLucru"))->isNull())
        RaiseError(QStringLiteral("Introduceti furnizorul cu punctul de lucru!"));
    ds::DataSet* rates = Component<ds::DataSet>(QStringLiteral("qRateLeasingFurnizor"));
    rates->close();
    rates->paramByName(QStringLiteral("IdPartener")).value = m->fieldByName(QStringLiteral("IdPartener"))->value();
    rates->open();
    if (rates->isEmpty()) {
        TranslatedMessageDlg(QStringLiteral("Furnizorul nu are rate de leasing nefacturate!"), MessageKind::Information);
        return false;
    }
    return PickFromDataSet(rates, this, title) == QDialog::Accepted;
}

bool TFBOFacturaIntrareAlte::PickedRateOnInvoice()
{
    ds::DataSet* rates = Component<ds::DataSet>(QStringLiteral("qRateLeasingFurnizor"));
    const QVariant contract = rates->fieldByName(QStringLiteral("IdContractLeasing"))->value();
    const int number = rates->fieldByName(QStringLiteral("Numar"))->asInteger();
    TQivClientDataSet* links = ScadentaLeasing();
    PostIfEditing(*links);
    // Every link of the invoice, the current line's filter set aside.
    ds::DataSet all;
    all.cloneCursor(*links, true, false);
    for (all.first(); !all.eof(); all.next())
        if (all.fieldByName(QStringLiteral("IdContractLeasing"))->value() == contract
            && all.fieldByName(QStringLiteral("Numar"))->asInteger() == number) {
            TranslatedMessageDlg(QStringLiteral("Aceasta rata a mai fost introdusa!"), MessageKind::Information);
            return true;
        }
    return false;
}

void TFBOFacturaIntrareAlte::AppendLeasingLink(const QVariant& IdElemDocument)
{
    ds::DataSet* rates = Component<ds::DataSet>(QStringLiteral("qRateLeasingFurnizor"));
    TQivClientDataSet* links = ScadentaLeasing();
    links->append();
    links->fieldByName(QStringLiteral("IdContractLeasing"))->setValue(rates->fieldByName(QStringLiteral("IdContractLeasing"))->value());
    links->fieldByName(QStringLiteral("Numar"))->setValue(rates->fieldByName(QStringLiteral("Numar"))->value());
    links->fieldByName(QStringLiteral("NumarRata"))->setValue(rates->fieldByName(QStringLiteral("Numar"))->value());
    links->fieldByName(QStringLiteral("NumarContract"))->setValue(rates->fieldByName(QStringLiteral("NumarContract"))->value());
    links->fieldByName(QStringLiteral("IdElemDocument"))->setValue(IdElemDocument);
    links->fieldByName(QStringLiteral("Tip"))->setAsString(QStringLiteral("T"));
    links->fieldByName(QStringLiteral("Valoare"))->setAsMoney(moneyOf(rates, "Valoare"));
    links->post();
}

bool TFBOFacturaIntrareAlte::BillLeasingRate()
{
    if (!PickOpenLeasingRate(QStringLiteral("Alege rata leasing")) || PickedRateOnInvoice())
        return false;
    ds::DataSet* rates = Component<ds::DataSet>(QStringLiteral("qRateLeasingFurnizor"));
    // The rate's line: its article picked as for any line.
    ds::DataSet* d = Detail();
    const int before = d->isActive() ? d->recordCount() : 0;
    BOManager_MD_OnAddDetailInvoice();
    if (!d->isActive() || d->recordCount() == before)
        return false;
    EditIfBrowse(*d);
    d->fieldByName(QStringLiteral("CantDoc"))->setAsMoney(Money::fromInt(1));
    d->fieldByName(QStringLiteral("PretDoc"))->setAsMoney(moneyOf(rates, "Valoare"));
    if (!rates->fieldByName(QStringLiteral("ProcTVA"))->isNull())
        d->fieldByName(QStringLiteral("ProcTVA"))->setValue(rates->fieldByName(QStringLiteral("ProcTVA"))->value());
    d->fieldByName(QStringLiteral("Descriere"))
        ->setAsString(QStringLiteral("Rata %1 contract leasing %2")
                          .arg(rates->fieldByName(QStringLiteral("Numar"))->asInteger())
                          .arg(rates->fieldByName(QStringLiteral("NumarContract"))->asString()));
    d->post();
    AppendLeasingLink(d->fieldByName(QStringLiteral("IdElemDocument"))->value());
    return true;
}

void TFBOFacturaIntrareAlte::FollowLineLeasingRates()
{
    TQivClientDataSet* links = ScadentaLeasing();
    ds::DataSet* d = Detail();
    if (!links || !links->isActive())
        return;
    PostIfEditing(*links);
    const bool noLine = !d->isActive() || d->isEmpty() || d->fieldByName(QStringLiteral("IdElemDocument"))->isNull();
    // The links no line has yet are shown with every line's: the user sees
    // what a template has not placed.
    links->setFilter(noLine ? QStringLiteral("IdElemDocument = -1")
                            : QStringLiteral("IdElemDocument = -1 or IdElemDocument = ")
                                  + d->fieldByName(QStringLiteral("IdElemDocument"))->asString());
    links->setFiltered(true);
}

bool TFBOFacturaIntrareAlte::ChooseScheduleRate()
{
    if (!PickOpenLeasingRate(QStringLiteral("Alege scadentar")))
        return false;
    ds::DataSet* rates = Component<ds::DataSet>(QStringLiteral("qRateLeasingFurnizor"));
    const QVariant contract = rates->fieldByName(QStringLiteral("IdContractLeasing"))->value();
    TQivClientDataSet* links = ScadentaLeasing();
    PostIfEditing(*links);
    const QString filter = links->filter();
    const bool filtered = links->filtered();
    links->setFiltered(false);
    for (links->first(); !links->eof(); links->next())
        if (links->fieldByName(QStringLiteral("IdContractLeasing"))->value() == contract) {
            links->setFilter(filter);
            links->setFiltered(filtered);
            TranslatedMessageDlg(QStringLiteral("Acest contract a mai fost introdus!"), MessageKind::Information);
            return false;
        }
    // The rate's capital and its interest, each to be carried by a line.
    for (const auto& [kind, amount] : {std::pair{"C", "Capital"}, std::pair{"D", "Dobanda"}}) {
        links->append();
        links->fieldByName(QStringLiteral("IdContractLeasing"))->setValue(contract);
        links->fieldByName(QStringLiteral("Numar"))->setValue(rates->fieldByName(QStringLiteral("NumarRata"))->value());
        links->fieldByName(QStringLiteral("NumarRata"))->setValue(rates->fieldByName(QStringLiteral("NumarRata"))->value());
        links->fieldByName(QStringLiteral("NumarContract"))->setValue(rates->fieldByName(QStringLiteral("NumarContract"))->value());
        links->fieldByName(QStringLiteral("IdElemDocument"))->setAsInteger(-1);
        links->fieldByName(QStringLiteral("Tip"))->setAsString(QString::fromLatin1(kind));
        links->fieldByName(QStringLiteral("Valoare"))->setAsMoney(moneyOf(rates, amount));
        links->post();
    }
    links->setFilter(filter);
    links->setFiltered(filtered);
    FollowLeasingDeductibility(rates->fieldByName(QStringLiteral("ProcDeduc"))->value(), false);
    ApplyTemplate();
    if (filtered)
        FollowLineLeasingRates();
    return true;
}

void TFBOFacturaIntrareAlte::FollowLeasingDeductibility(const QVariant& procDeduc, bool tell)
{
    ds::DataSet* m = Master();
    const bool half = !procDeduc.isNull() && qRound(PercentOf(procDeduc)) == 50;
    const QVariant subtype = RequireProgramConnection().scalar(
        QStringLiteral("select min(E.IdElemDic) from _ElemDictionar E where E.Cod = :c and E.IdDic = 7"),
        db::params({{QStringLiteral("c"), half ? QStringLiteral("LEAS_50") : QStringLiteral("LEAS_100")}}));
    if (subtype.isNull() || m->fieldByName(QStringLiteral("IdCategTran"))->asInteger() == subtype.toInt())
        return;
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("IdCategTran"))->setValue(subtype);
    if (tell)
        TranslatedMessageDlg(QStringLiteral("S-a modificat tipul tranzactiei!"), MessageKind::Information);
}

QString TFBOFacturaIntrareAlte::FormatTemplateDescription(const QString& text, const QString& contract, const QString& rate)
{
    const QStringList args{contract, rate};
    QString out;
    int used = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('%') && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
            if (next == QLatin1Char('s')) {
                if (used >= args.size())
                    RaiseError(QStringLiteral("Descrierea machetei nu se poate completa: %1").arg(text));
                out += args[used++];
                ++i;
                continue;
            }
            RaiseError(QStringLiteral("Descrierea machetei nu se poate completa: %1").arg(text));
        }
        out += text[i];
    }
    return out;
}

// ------------------------------------------------------------------ investments

TQivClientDataSet* TFBOFacturaIntrareAlte::DetailXInvestitie() const
{
    return Component<TQivClientDataSet>(QStringLiteral("DetailXInvestitie"));
}

bool TFBOFacturaIntrareAlte::HasInvestments() const { return m_kind && !m_kind->foreignCurrency; }

bool TFBOFacturaIntrareAlte::CanEditInvestments() const
{
    return !documents::FlagSet(Master(), "IsConfirmat") && !documents::FlagSet(Master(), "IsAnulat");
}

void TFBOFacturaIntrareAlte::FollowLineInvestments()
{
    ds::DataSet* rows = DetailXInvestitie();
    ds::DataSet* d = Detail();
    if (!rows || !rows->isActive())
        return;
    const bool noLine = !d->isActive() || d->isEmpty() || d->fieldByName(QStringLiteral("IdElemDocument"))->isNull();
    rows->setFilter(noLine ? QStringLiteral("IdElemDocument = -2147483647")
                           : QStringLiteral("IdElemDocument = ") + d->fieldByName(QStringLiteral("IdElemDocument"))->asString());
    rows->setFiltered(true);
}

bool TFBOFacturaIntrareAlte::AddInvestmentAllocation()
{
    ds::DataSet* d = Detail();
    TQivClientDataSet* rows = DetailXInvestitie();
    if (!HasInvestments() || !CanEditInvestments() || !d->isActive() || d->isEmpty())
        return false;
    PostIfEditing(*d);
    FollowLineInvestments();
    // The investment's costs are read per line: a line goes to one.
    if (!rows->isEmpty())
        RaiseError(QStringLiteral("Linia este alocata deja unei investitii!"));
    ds::DataSet* candidates = Component<ds::DataSet>(QStringLiteral("qInvestitie"));
    candidates->close();
    candidates->open();
    if (PickFromDataSet(candidates, this, QStringLiteral("Investitii")) != QDialog::Accepted || candidates->isEmpty())
        return false;
    rows->append();
    rows->fieldByName(QStringLiteral("IdSpatiu"))->setValue(d->fieldByName(QStringLiteral("IdSpatiu"))->value());
    rows->fieldByName(QStringLiteral("IdElemDocument"))->setValue(d->fieldByName(QStringLiteral("IdElemDocument"))->value());
    rows->fieldByName(QStringLiteral("Produs"))->setValue(d->fieldByName(QStringLiteral("Produs"))->value());
    rows->fieldByName(QStringLiteral("Descriere"))->setValue(d->fieldByName(QStringLiteral("Descriere"))->value());
    rows->fieldByName(QStringLiteral("Valoare"))->setAsMoney(moneyOf(d, "Valoare"));
    for (const char* f : {"IdInvestitie", "Denumire", "MijFix"})
        rows->fieldByName(QString::fromLatin1(f))->setValue(candidates->fieldByName(QString::fromLatin1(f))->value());
    rows->post();
    return true;
}

void TFBOFacturaIntrareAlte::DeleteInvestmentAllocation()
{
    TQivClientDataSet* rows = DetailXInvestitie();
    if (!CanEditInvestments() || !rows || !rows->isActive())
        return;
    FollowLineInvestments();
    if (!rows->isEmpty())
        rows->deleteRecord();
}

void TFBOFacturaIntrareAlte::DetailXInvestitieValoareValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
}

void TFBOFacturaIntrareAlte::DetailBeforeDelete(ds::DataSet* DataSet)
{
    TFBODocIn::DetailBeforeDelete(DataSet);
    const QVariant line = DataSet->fieldByName(QStringLiteral("IdElemDocument"))->value();
    // The line's investment goes with it.
    if (TQivClientDataSet* charged = DetailXInvestitie(); charged && charged->isActive() && !line.isNull()) {
        PostIfEditing(*charged);
        const QString filter = charged->filter();
        const bool filtered = charged->filtered();
        charged->setFilter(QStringLiteral("IdElemDocument = ") + line.toString());
        charged->setFiltered(true);
        while (!charged->isEmpty()) {
            charged->first();
            charged->deleteRecord();
        }
        charged->setFilter(filter);
        charged->setFiltered(filtered);
    }
    TQivClientDataSet* links = ScadentaLeasing();
    if (!links || !links->isActive())
        return;
    PostIfEditing(*links);
    links->first();
    while (!links->eof())
        if (!line.isNull() && links->fieldByName(QStringLiteral("IdElemDocument"))->value() == line)
            links->deleteRecord();
        else
            links->next();
}

// Billed once: a rate this invoice bills whole (a "T" link, or its
// capital "C" and interest "D" links) may not be billed whole by another
// invoice that was not returned. The rate's row is written first, so a
// second session billing it waits here and then sees this one's links.
void TFBOFacturaIntrareAlte::CheckLeasingRatesBilledOnce()
{
    TQivClientDataSet* links = ScadentaLeasing();
    if (!links || !links->isActive() || links->isEmpty())
        return;
    // The kinds of link each rate has on this invoice.
    struct Rate {
        QVariant spatiu, contract, number, document;
        QString contractNumber;
        QSet<QString> kinds;
    };
    QList<Rate> rates;
    ds::DataSet all;
    all.cloneCursor(*links, true, false);
    for (all.first(); !all.eof(); all.next()) {
        const QVariant contract = all.fieldByName(QStringLiteral("IdContractLeasing"))->value();
        const QVariant number = all.fieldByName(QStringLiteral("Numar"))->value();
        auto it = std::find_if(rates.begin(), rates.end(), [&](const Rate& r) { return r.contract == contract && r.number == number; });
        if (it == rates.end()) {
            rates.append({all.fieldByName(QStringLiteral("IdSpatiu"))->value(), contract, number,
                          all.fieldByName(QStringLiteral("IdDocument"))->value(),
                          all.fieldByName(QStringLiteral("NumarContract"))->asString(), {}});
            it = std::prev(rates.end());
        }
        it->kinds.insert(all.fieldByName(QStringLiteral("Tip"))->asString().trimmed());
    }
    db::Connection& con = RequireProgramConnection();
    for (const Rate& r : rates) {
        if (!r.kinds.contains(QStringLiteral("T")) && !(r.kinds.contains(QStringLiteral("C")) && r.kinds.contains(QStringLiteral("D"))))
            continue;
        const db::Params rate = db::params({{QStringLiteral("s"), r.spatiu}, {QStringLiteral("c"), r.contract},
                                            {QStringLiteral("n"), r.number}, {QStringLiteral("d"), r.document}});
        con.execute(QStringLiteral("update _C_ContractLeasingScadentar set Numar = Numar where IdSpatiu = :s "
                                   "and IdContractLeasing = :c and Numar = :n"),
                    rate);
        if (con.scalar(QStringLiteral("select count(*) from _C_ContractLeasingScadentarXFactura X where X.IdSpatiu = :s "
                                      "and X.IdContractLeasing = :c and X.Numar = :n and X.IdDocument <> :d "
                                      "and (X.Tip = 'T' or (X.Tip = 'D' and exists (select 1 from _C_ContractLeasingScadentarXFactura Y "
                                      "where Y.IdSpatiu = X.IdSpatiu and Y.IdContractLeasing = X.IdContractLeasing "
                                      "and Y.Numar = X.Numar and Y.IdDocument = X.IdDocument and Y.Tip = 'C'))) "
                                      "and not exists (select 1 from _ReturDocument R inner join _Document RD on "
                                      "RD.IdSpatiu = R.IdSpatiu and RD.IdDocument = R.IdDocument where R.IdSpatiu = X.IdSpatiu "
                                      "and R.IdDocumentReturnat = X.IdDocument and RD.IsConfirmat = 1)"),
                       rate)
                .toInt()
            > 0)
            RaiseError(QStringLiteral("Rata %1 a contractului %2 a mai fost facturata!").arg(r.number.toInt()).arg(r.contractNumber));
    }
}

void TFBOFacturaIntrareAlte::BeforeSaveInTran()
{
    CheckLeasingRatesBilledOnce();
    ds::DataSet* m = Master();
    if (documents::FlagSet(m, "IsConfirmat") && m_hasStockLines
        && m->fieldByName(QStringLiteral("NrPVReceptie"))->asString().trimmed().isEmpty()) {
        EditIfBrowse(*m);
        m->fieldByName(QStringLiteral("NrPVReceptie"))
            ->setAsString(QString::number(GetNextDocNumber(QString::fromUtf8(m_kind->receiptCounter))));
        m->post();
    }
}

void TFBOFacturaIntrareAlte::CheckVatAgainstSupplier()
{
    ds::DataSet* m = Master();
    db::Connection& con = RequireProgramConnection();
    const db::ResultSet supplier = con.select(QStringLiteral("select CodFiscal from _Firma where IdFirma = :f"),
                                              db::params({{QStringLiteral("f"), m->fieldByName(QStringLiteral("IdPartener"))->value()}}));
    if (supplier.isEmpty())
        return;
    // A supplier without a fiscal code is not known to be foreign nor a VAT
    // payer: nothing is decided about its lines' VAT.
    const QString code = supplier.rows[0][0].toString().trimmed();
    if (code.isEmpty())
        return;
    const bool vatPayer = code.contains(QLatin1String("RO"), Qt::CaseInsensitive);
    ds::DataSet lines;
    lines.cloneCursor(*Detail(), true, false);
    for (lines.first(); !lines.eof(); lines.next()) {
        const bool zero = moneyOf(&lines, "ProcTVA").isZero();
        if (!vatPayer && !zero && !m_kind->foreignCurrency)
            RaiseError(QStringLiteral("Codul TVA trebuie sa fie egal cu 0"));
        if (vatPayer && zero
            && TranslatedMessageDlg(QStringLiteral("Codul TVA trebuie sa fie mai mare ca 0, doriti sa continuati? "),
                                    MessageKind::Error, MessageButtons::OkCancel)
                   != MessageButton::Ok)
            Abort();
    }
}

void TFBOFacturaIntrareAlte::RunPostingChain()
{
    TFBODocIn::RunPostingChain();
    ds::DataSet* m = Master();
    if (!documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return;
    CheckVatAgainstSupplier();
    RunDocumentProcedure(QStringLiteral("spDoCredit"), {{QStringLiteral("@Sens"), 1}, {QStringLiteral("@Tip"), QStringLiteral("F")}});
    if (m_kind->payments) {
        db::Params key;
        key.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
        key.set(QStringLiteral("@IdDocument"), CurrentIdDocument());
        RequireProgramConnection().callProcedure(QStringLiteral("_DoDocFinanciarPlata"), key);
    }
}

void TFBOFacturaIntrareAlte::Unconfirm() { UnconfirmDocument(); }

QString TFBOFacturaIntrareAlte::GetMasterSQL()
{
    // The list's text on one document (its filter line and order dropped).
    QString sql = pv::masterlist::ListSQL(qMaster()).join(QLatin1Char('\n'));
    const int where = sql.lastIndexOf(QStringLiteral("where D.IdTipTran = :IdTipTran"));
    if (where >= 0)
        sql = sql.left(where);
    return sql + QStringLiteral("where D.IdSpatiu = %d and D.IdDocument = %d");
}

// ------------------------------------------------------------------ import and cloning

TImportFields TFBOFacturaIntrareAlte::GetImportFields()
{
    if (!m_kind->csvImport)
        return {};
    const QString h = QStringLiteral("header"), l = QStringLiteral("detail"), c = QStringLiteral("detailofdetail");
    return {{QStringLiteral("Data"), QStringLiteral("datetime"), h},
            {QStringLiteral("Numar"), QStringLiteral("varchar(50)"), h},
            {QStringLiteral("CodFiscal"), QStringLiteral("varchar(50)"), h},
            {QStringLiteral("Partener"), QStringLiteral("varchar(100)"), h},
            {QStringLiteral("TermenPlata"), QStringLiteral("int"), h},
            {QStringLiteral("DataScadenta"), QStringLiteral("datetime"), h},
            {QStringLiteral("DataNIR"), QStringLiteral("datetime"), h},
            {QStringLiteral("NumarNIR"), QStringLiteral("varchar(50)"), h},
            {QStringLiteral("Comentariu"), QStringLiteral("varchar(1000)"), h},
            {QStringLiteral("ProcDiscFactura"), QStringLiteral("money"), h},
            {QStringLiteral("Produs"), QStringLiteral("varchar(100)"), l},
            {QStringLiteral("Cantitate"), QStringLiteral("money"), l},
            {QStringLiteral("PretUnitar"), QStringLiteral("money"), l},
            {QStringLiteral("CodTVA"), QStringLiteral("varchar(20)"), l},
            {QStringLiteral("ProcDiscDetail"), QStringLiteral("money"), l},
            {QStringLiteral("Gestiune"), QStringLiteral("varchar(100)"), l},
            {QStringLiteral("Cont"), QStringLiteral("varchar(20)"), l},
            {QStringLiteral("CentruCost"), QStringLiteral("varchar(100)"), c},
            {QStringLiteral("Valoare"), QStringLiteral("money"), c}};
}

void TFBOFacturaIntrareAlte::ImportRecords(ds::DataSet* Documents, ds::DataSet* Lines, ds::DataSet*)
{
    TFBODocIn::ImportRecords(Documents, Lines, nullptr);
    ds::DataSet* m = Master();
    if (!m_kind->csvImport || !Documents || Documents->recordCount() != 1 || !m->isActive() || m->isEmpty())
        return;
    if (documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        RaiseError(QStringLiteral("Documentul este confirmat sau anulat!"));
    db::Connection& con = RequireProgramConnection();
    auto text = [](ds::DataSet* s, const char* name) {
        const ds::Field* f = s->findField(QString::fromLatin1(name));
        return f && !f->isNull() ? f->asString().trimmed() : QString();
    };
    auto has = [](ds::DataSet* s, const char* name) {
        const ds::Field* f = s->findField(QString::fromLatin1(name));
        return f && !f->isNull();
    };
    // Every reference is resolved before anything is written: a partner,
    // product, VAT code or location that is not found is named, and the
    // invoice stays as it was.
    Documents->first();
    QStringList missing;
    QVariant partner;
    if (!text(Documents, "Partener").isEmpty()) {
        partner = con.scalar(QStringLiteral("select min(IdFirma) from _Firma where Nume = :n"),
                             db::params({{QStringLiteral("n"), text(Documents, "Partener")}}));
        if (partner.isNull())
            missing << QStringLiteral("partenerul %1").arg(text(Documents, "Partener"));
    } else if (!text(Documents, "CodFiscal").isEmpty()) {
        partner = con.scalar(QStringLiteral("select min(IdFirma) from _Firma where CodFiscal = :c"),
                             db::params({{QStringLiteral("c"), text(Documents, "CodFiscal")}}));
        if (partner.isNull())
            missing << QStringLiteral("codul fiscal %1").arg(text(Documents, "CodFiscal"));
    }
    struct ImportLine {
        bool created = false; // its product made by this import
        QVariant product, location;
        QString name, vatCode, account, locationName;
        QVariant quantity, price, discount;
    };
    QList<ImportLine> rows;
    QStringList toCreate;
    // The lines are read through a cursor of their own: moving the file's
    // lines would filter their cost-centre rows to each line in turn, which
    // the invoice's lines do not take.
    ds::DataSet fileLines;
    if (Lines) {
        fileLines.cloneCursor(*Lines, false, false);
        // The file's fields found once for all its lines.
        auto field = [&](const char* name) { return fileLines.findField(QString::fromLatin1(name)); };
        const ds::Field *product = field("Produs"), *account = field("Cont"), *vatCode = field("CodTVA"),
                        *location = field("Gestiune"), *discount = field("ProcDiscDetail");
        const ds::Field* quantity = fileLines.fieldByName(QStringLiteral("Cantitate"));
        const ds::Field* price = fileLines.fieldByName(QStringLiteral("PretUnitar"));
        auto textOf = [](const ds::Field* f) { return f && !f->isNull() ? f->asString().trimmed() : QString(); };
        rows.reserve(fileLines.recordCount());
        for (fileLines.first(); !fileLines.eof(); fileLines.next()) {
            ImportLine l;
            l.name = textOf(product);
            if (l.name.isEmpty())
                continue; // no line without a product
            l.account = textOf(account);
            l.vatCode = textOf(vatCode).remove(QLatin1Char('%'));
            l.locationName = textOf(location);
            l.quantity = quantity->value();
            l.price = price->value();
            if (discount && !discount->isNull())
                l.discount = discount->value();
            rows << std::move(l);
        }
    }
    // Each name of the file is looked up once, a block of names per
    // statement: a file of many lines is not a statement per line.
    QStringList names, vatCodes, locationNames;
    for (const ImportLine& l : rows) {
        names << l.name;
        if (!l.vatCode.isEmpty())
            vatCodes << l.vatCode;
        if (!l.locationName.isEmpty())
            locationNames << l.locationName;
    }
    // What was read for the import goes when it ends, whichever way.
    m_import = {};
    struct EndImportReads {
        ImportReads& reads;
        ~EndImportReads() { reads = {}; }
    } endReads{m_import};
    const QHash<QString, QVariant> productIds = ReadProductsByName(names);
    const QHash<QString, QVariant> knownVatCodes = firstIdsByName(con, QStringLiteral("_TVAEx"), QStringLiteral("Cod"),
                                                                  QStringLiteral("Cod"), vatCodes);
    const QHash<QString, QVariant> locationIds = firstIdsByName(con, QStringLiteral("_Gestiune"), QStringLiteral("Nume"),
                                                                QStringLiteral("IdGestiune"), locationNames);
    for (ImportLine& l : rows) {
        l.product = productIds.value(l.name);
        if (!l.vatCode.isEmpty() && !knownVatCodes.contains(l.vatCode))
            missing << QStringLiteral("codul TVA %1").arg(l.vatCode);
        if (!l.locationName.isEmpty()) {
            l.location = locationIds.value(l.locationName);
            if (l.location.isNull())
                missing << QStringLiteral("gestiunea %1").arg(l.locationName);
        }
        if (l.product.isNull() && !toCreate.contains(l.name))
            toCreate << l.name;
    }
    if (!missing.isEmpty())
        RaiseError(QStringLiteral("Nu s-au gasit: %1").arg(missing.join(QStringLiteral(", "))));
    // Missing products are created only with the right to products.
    if (!toCreate.isEmpty()) {
        // The product list's command (acProdus, rights key -9872).
        if (DictionaryUserActionRight(ProductRightTag) < 1)
            RaiseError(QStringLiteral("Nu exista articolele: %1").arg(toCreate.join(QStringLiteral(", "))));
        for (const QString& name : toCreate)
            if (TranslatedMessageDlg(QStringLiteral("Nu exista articolul %1! Doriti sa-l creati?").arg(name),
                                     MessageKind::Confirmation, MessageButtons::YesNo)
                != MessageButton::Yes)
                Abort();
        DataModuleTransactionScope tran;
        for (ImportLine& l : rows) {
            if (!l.product.isNull())
                continue;
            db::Params p;
            p.set(QStringLiteral("@Nume"), l.name);
            p.set(QStringLiteral("@ProcTVA"), l.vatCode);
            p.set(QStringLiteral("@Cont"), l.account);
            const db::ResultSet created = con.callProcedure(QStringLiteral("_AddNewProdus"), p);
            l.product = created.rows.value(0).value(0);
            for (ImportLine& other : rows)
                if (other.name == l.name) {
                    other.product = l.product;
                    other.created = true;
                }
        }
        tran.commit();
        ReopenDataSets({ProdusIntrareAll()}, true);
    }
    documents::GuardScope importing(m_importing);
    EditIfBrowse(*m);
    if (has(Documents, "Data"))
        m->fieldByName(QStringLiteral("DataDocument"))->setValue(Documents->fieldByName(QStringLiteral("Data"))->value());
    if (has(Documents, "Numar"))
        m->fieldByName(QStringLiteral("NumarDocument"))->setValue(Documents->fieldByName(QStringLiteral("Numar"))->value());
    if (has(Documents, "TermenPlata"))
        m->fieldByName(QStringLiteral("TermenPlata"))->setValue(Documents->fieldByName(QStringLiteral("TermenPlata"))->value());
    if (has(Documents, "DataScadenta"))
        m->fieldByName(QStringLiteral("DataScadenta"))->setValue(Documents->fieldByName(QStringLiteral("DataScadenta"))->value());
    if (!partner.isNull())
        m->fieldByName(QStringLiteral("IdPartener"))->setValue(partner);
    if (has(Documents, "DataNIR"))
        m->fieldByName(QStringLiteral("DataNIR"))->setValue(Documents->fieldByName(QStringLiteral("DataNIR"))->value());
    if (has(Documents, "NumarNIR"))
        m->fieldByName(QStringLiteral("NrPVReceptie"))->setValue(Documents->fieldByName(QStringLiteral("NumarNIR"))->value());
    if (has(Documents, "Comentariu"))
        m->fieldByName(QStringLiteral("Comentariu"))->setValue(Documents->fieldByName(QStringLiteral("Comentariu"))->value());
    if (has(Documents, "ProcDiscFactura"))
        m->fieldByName(QStringLiteral("ProcDiscFact"))->setValue(Documents->fieldByName(QStringLiteral("ProcDiscFactura"))->value());
    m->post();
    ds::DataSet* d = Detail();
    ds::DataSet* products = ProdusIntrareAll();
    // What a pick takes from the article list, by id, for the products of
    // the file (locating each product in a long list is a walk of the
    // list); the list's fields found once for the walk.
    QHash<int, PickedProduct> listed;
    if (products->isActive()) {
        QSet<int> wanted;
        for (const ImportLine& l : rows)
            if (!l.product.isNull())
                wanted.insert(l.product.toInt());
        ds::DataSet list;
        list.cloneCursor(*products, true, false);
        const ds::Field* id = list.fieldByName(QStringLiteral("IdProdus"));
        const ds::Field* name = list.fieldByName(QStringLiteral("Produs"));
        const ds::Field* service = list.fieldByName(QStringLiteral("IsServici"));
        const ds::Field* fixedAsset = list.fieldByName(QStringLiteral("IsMijlocFix"));
        const ds::Field* rate = list.fieldByName(QStringLiteral("ProcTVA"));
        listed.reserve(wanted.size());
        for (list.first(); !list.eof() && !wanted.isEmpty(); list.next())
            if (const QVariant product = id->value(); wanted.remove(product.toInt()))
                listed.insert(product.toInt(), PickedProduct{product, name->value(), service->value(), fixedAsset->value(),
                                                             rate->value()});
    }
    // The lookup columns of a line (its VAT code's and location's names)
    // are worked out when it is shown, not at each value the import types.
    const bool autoCalc = d->autoCalcFields();
    d->setAutoCalcFields(false);
    struct RestoreAutoCalc {
        ds::DataSet* d;
        bool on;
        ~RestoreAutoCalc() { d->setAutoCalcFields(on); }
    } restore{d, autoCalc};
    m_fullDeductibility.reset();
    {
        // Only the products the import created: the others were read with
        // their names.
        QList<int> ids;
        for (const ImportLine& l : rows)
            if (l.created)
                ids << l.product.toInt();
        ReadForImport(ids, int(rows.size()));
    }
    QVariant lastListed;
    // The side rows follow the last line once, not every line appended.
    d->disableControls();
    struct FollowAtEnd {
        TFBOFacturaIntrareAlte* bo;
        ds::DataSet* d;
        ~FollowAtEnd()
        {
            d->enableControls();
            bo->FollowCurrentLine();
        }
    } followAtEnd{this, d};
    // A line is built whole before it joins the invoice: the values the
    // new line's defaults, the product taken and the typed values would
    // give it through their field handlers one by one, each product's part
    // worked out once, and its prices. It is appended as a posted row in one
    // step; the fields' checks and the line's check at post then run on it.
    const int fieldCount = d->fieldCount();
    QHash<QString, int> column;
    for (int i = 0; i < fieldCount; ++i)
        column.insert(d->field(i)->fieldName().toLower(), i);
    auto at = [&](const char* name) {
        const int i = column.value(QString::fromLatin1(name).toLower(), -1);
        if (i < 0)
            RaiseError(QStringLiteral("Campul %1 lipseste").arg(QString::fromLatin1(name)));
        return i;
    };
    // Values by field position, later ones over earlier ones (as a field
    // set twice keeps its last value).
    using Values = ds::DataSet::FieldValues;
    // A filtered list of lines would not show an appended line to check.
    bool buildsLines = !m_kind->serviceLines && !d->filtered();
    Values base;
    QList<int> checked; // the fields with a check, in field order
    int cIdElem = -1, cCantDoc = -1, cCant = -1, cPretDoc = -1, cCodTVA = -1, cProcTVA = -1, cProcDisc = -1, cGestiune = -1,
        cInventar = -1, cFunctiune = -1, cServici = -1, cMijlocFix = -1, cIdProdus = -1, cProdus = -1, cPretCuDisc = -1,
        cPretFaraDisc = -1, cValoare = -1, cValTVA = -1, cComision = -1, cTaxa = -1;
    const InvoiceTerms terms = TermsOfInvoice();
    int cPrices[3] = {-1, -1, -1};
    LocationKind defaultKind;
    int defaultLocation = 0;
    if (buildsLines) {
        base << qMakePair(at("IdSpatiu"), m->fieldByName(QStringLiteral("IdSpatiu"))->value())
             << qMakePair(at("IdDocument"), m->fieldByName(QStringLiteral("IdDocument"))->value());
        for (const auto& [name, value] : NewLineDefaults(m_import.serverDate, m_import.notInStock))
            base << qMakePair(at(name.toLatin1().constData()), value);
        if (const QVariant full = FullDeductibility(); !full.isNull())
            base << qMakePair(at("IdTipDeductibilitate"), QVariant(full.toInt()));
        cIdElem = at("IdElemDocument"), cCantDoc = at("CantDoc"), cCant = at("Cant"), cPretDoc = at("PretDoc");
        cCodTVA = at("CodTVA"), cProcTVA = at("ProcTVA"), cProcDisc = at("ProcDisc"), cGestiune = at("IdGestiune");
        cInventar = at("IsObiectInventar"), cFunctiune = at("IsFunctiune"), cServici = at("IsServici");
        cMijlocFix = at("IsMijlocFix"), cIdProdus = at("IdProdus"), cProdus = at("Produs");
        cPretCuDisc = at("PretCuDisc"), cPretFaraDisc = at("PretFaraDisc"), cValoare = at("Valoare"), cValTVA = at("ValTVA");
        cComision = at("ProcComisionVamal"), cTaxa = at("ProcTaxaVamala");
        cPrices[0] = at("PretVanzare"), cPrices[1] = at("PretAmanunt"), cPrices[2] = at("PretRidicata");
        for (int i = 0; i < fieldCount; ++i)
            if (d->field(i)->onValidate)
                checked << i;
        // The line's pricing reads amounts; a field of another kind would
        // read them its own way: such a line goes through the handlers.
        for (int c : {cCantDoc, cPretDoc, cProcDisc, cProcTVA, cComision, cTaxa})
            buildsLines = buildsLines && d->field(c)->dataType() == ds::FieldType::Money;
        // The location a product taken goes to, as the product's handler
        // places it (the invoice's, the same for every line of a file).
        defaultLocation = DefaultIdGestiune();
        defaultKind = LocationKindOf(defaultLocation);
    }
    // The VAT code of each rate met, worked out once (a file has few rates).
    QHash<qint64, QString> codesOfRates;
    auto vatCodeOf = [&](const QVariant& listRate) -> const QString& {
        const QVariant rate = d->field(cProcTVA)->convert(listRate);
        const qint64 key = rate.isNull() ? std::numeric_limits<qint64>::min() : rate.value<Money>().raw();
        auto found = codesOfRates.constFind(key);
        if (found == codesOfRates.cend())
            found = codesOfRates.insert(key, VatCodeOfRate(rate));
        return *found;
    };
    // A product's part of its lines, as taking it on the screen sets it.
    auto addProductPart = [&](Values& line, const PickedProduct& p, const QVariantList& prices) {
        line << qMakePair(cIdProdus, p.id) << qMakePair(cProdus, p.name) << qMakePair(cServici, p.service)
             << qMakePair(cMijlocFix, p.fixedAsset) << qMakePair(cProcTVA, p.vatRate);
        for (int i = 0; i < 3; ++i)
            line << qMakePair(cPrices[i], prices.value(i));
        line << qMakePair(cGestiune, QVariant(defaultLocation)) << qMakePair(cInventar, QVariant(int(defaultKind.inventoryObject)))
             << qMakePair(cFunctiune, QVariant(int(defaultKind.functioning)))
             << qMakePair(cCodTVA, QVariant(vatCodeOf(p.vatRate)));
    };
    // What every built line shares (the new line's defaults) comes first,
    // then the line's own values over it.
    // A field's check runs on each line's own value, and on a shared value
    // once, on the first line that keeps it: the same value gets the same
    // answer on every line.
    std::vector<bool> baseSet(std::size_t(fieldCount), false), lineSet(std::size_t(fieldCount), false),
        baseChecked(std::size_t(fieldCount), false);
    for (auto& [i, v] : base) {
        v = d->field(i)->convert(v);
        baseSet[std::size_t(i)] = true;
    }
    // An amount of the built line as its field will hold it: its last value
    // given (the shared ones come first), null as zero.
    auto amountOf = [&](const Values& line, int c) {
        for (qsizetype k = line.size() - 1; k >= 0; --k)
            if (line[k].first == c) {
                const QVariant amount = d->field(c)->convert(line[k].second);
                return amount.isNull() ? Money() : amount.value<Money>();
            }
        return Money();
    };
    // A built line: the shared values, then from `own` on the line's own.
    Values line;
    line.reserve(base.size() + 32);
    auto appendBuilt = [&](qsizetype own) {
        // Priced as the screen prices a line, the invoice's terms read once
        // for the file (the lines do not change them).
        PricingInputs inputs{amountOf(line, cCantDoc), amountOf(line, cPretDoc), amountOf(line, cProcDisc),
                             amountOf(line, cProcTVA), {}, {}};
        if (m_kind->foreignCurrency) {
            inputs.procComisionVamal = amountOf(line, cComision);
            inputs.procTaxaVamala = amountOf(line, cTaxa);
        }
        const LinePrices p = PricesOf(inputs, terms);
        const qsizetype ownEnd = line.size();
        line << qMakePair(cPretCuDisc, QVariant::fromValue(p.PretCuDisc))
             << qMakePair(cPretFaraDisc, QVariant::fromValue(p.PretFaraDisc)) << qMakePair(cValoare, QVariant::fromValue(p.Valoare))
             << qMakePair(cValTVA, QVariant::fromValue(p.ValTVA));
        if (!d->appendPostedRecord(line))
            RaiseError(QStringLiteral("Linia importata nu este in lista liniilor"));
        auto markOwn = [&](bool on) {
            for (qsizetype k = own; k < ownEnd; ++k)
                lineSet[std::size_t(line[k].first)] = on;
        };
        try {
            markOwn(true);
            for (int i : checked) {
                const std::size_t k = std::size_t(i);
                const bool mine = lineSet[k], shared = !mine && baseSet[k] && !baseChecked[k];
                ds::Field* f = d->field(i);
                if ((mine || shared) && !f->isNull())
                    f->onValidate(*f);
                if (shared)
                    baseChecked[k] = true;
            }
            markOwn(false);
            // The line's check at post, on the line as appended.
            if (d->beforePost)
                d->beforePost(*d);
        } catch (...) {
            markOwn(false);
            documents::GuardScope guard(LineEditGuard);
            d->deleteRecord();
            throw;
        }
    };
    if (buildsLines)
        d->reserveRows(int(rows.size()));
    int stockLocations[2][2] = {{-1, -1}, {-1, -1}}; // by service, fixed asset
    // A line refused half way through the file takes the lines imported
    // before it back with it: the invoice keeps no part of a refused file.
    const qint64 firstBuiltId = m_import.nextId;
    QSet<qint64> handledIds; // lines added through the handlers
    auto takeBackImported = [&] {
        if (d->state() != ds::DataSetState::Browse)
            d->cancel();
        documents::GuardScope guard(LineEditGuard);
        const ds::Field* id = d->fieldByName(QStringLiteral("IdElemDocument"));
        for (d->first(); !d->eof();) {
            const qint64 line = id->isNull() ? -1 : id->asLargeInt();
            if ((line >= firstBuiltId && line < m_import.nextId) || handledIds.contains(line))
                d->deleteRecord();
            else
                d->next();
        }
    };
    try {
        for (const ImportLine& l : rows) {
            const auto listedProduct = l.product.isNull() ? listed.cend() : listed.constFind(l.product.toInt());
            const auto prices = l.product.isNull() ? m_import.prices.cend() : m_import.prices.constFind(l.product.toInt());
            if (buildsLines && listedProduct != listed.cend() && prices != m_import.prices.cend() && m_import.nextId < m_import.endId) {
                line.clear();
                line << base;
                const qsizetype own = line.size();
                addProductPart(line, *listedProduct, *prices);
                lastListed = l.product;
                line << qMakePair(cIdElem, d->field(cIdElem)->convert(QVariant(m_import.nextId++))) << qMakePair(cCantDoc, l.quantity) << qMakePair(cCant, l.quantity)
                     << qMakePair(cPretDoc, l.price);
                bool service = listedProduct->service.toInt() != 0, fixedAsset = listedProduct->fixedAsset.toInt() != 0;
                if (!l.vatCode.isEmpty()) {
                    line << qMakePair(cCodTVA, QVariant(l.vatCode));
                    if (const auto rate = RateOfVatCode(l.vatCode))
                        line << qMakePair(cProcTVA, *rate);
                }
                if (!l.discount.isNull())
                    line << qMakePair(cProcDisc, l.discount);
                if (!l.location.isNull()) {
                    const LocationKind kind = LocationKindOf(l.location);
                    line << qMakePair(cGestiune, l.location) << qMakePair(cInventar, QVariant(int(kind.inventoryObject)))
                         << qMakePair(cFunctiune, QVariant(int(kind.functioning)));
                } else {
                    // The same for every line of a kind in one file: looked up
                    // once per kind.
                    int& location = stockLocations[service ? 1 : 0][fixedAsset ? 1 : 0];
                    if (location < 0)
                        location = StockLocationFor(service, fixedAsset, defaultKind.inventoryObject, defaultKind.functioning, true);
                    if (location && location != defaultLocation)
                        line << qMakePair(cGestiune, QVariant(location));
                }
                appendBuilt(own);
                continue;
            }
            {
                documents::GuardScope guard(LineEditGuard);
                PostIfEditing(*d);
                d->append();
            }
            {
                // Each value typed would price the line again: it is priced
                // once, when its values are in.
                documents::GuardScope pricing(m_pricingGuard);
                if (const auto found = listed.constFind(l.product.toInt()); !l.product.isNull() && found != listed.cend()) {
                    TakeProduct(*found);
                    lastListed = l.product;
                } else {
                    d->fieldByName(QStringLiteral("IdProdus"))->setValue(l.product);
                    d->fieldByName(QStringLiteral("Produs"))->setAsString(l.name);
                }
                d->fieldByName(QStringLiteral("CantDoc"))->setValue(l.quantity);
                d->fieldByName(QStringLiteral("PretDoc"))->setValue(l.price);
                if (!l.vatCode.isEmpty())
                    d->fieldByName(QStringLiteral("CodTVA"))->setAsString(l.vatCode);
                if (!l.discount.isNull())
                    d->fieldByName(QStringLiteral("ProcDisc"))->setValue(l.discount);
                if (!l.location.isNull())
                    d->fieldByName(QStringLiteral("IdGestiune"))->setValue(l.location);
                else
                    ChooseLineStockLocation(true);
            }
            RecalcLineValues();
            if (const ds::Field* id = d->fieldByName(QStringLiteral("IdElemDocument")); !id->isNull())
                handledIds.insert(id->asLargeInt());
            d->post();
        }
    } catch (...) {
        takeBackImported();
        throw;
    }
    // The article list stands on the last product taken, as a pick leaves it.
    if (!lastListed.isNull())
        products->locate(QStringLiteral("IdProdus"), lastListed);
    CalculValori();
}

int TFBOFacturaIntrareAlte::CloneInvoice(const QDate& date)
{
    if (!m_kind->cloning)
        RaiseError(QStringLiteral("Documentul nu se poate clona!"));
    const int spatiu = CurrentIdSpatiu();
    const int document = CurrentIdDocument();
    if (!document)
        return 0;
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), spatiu);
    p.set(QStringLiteral("@IdDocument"), document);
    p.set(QStringLiteral("@DataDocument"), QDateTime(date, QTime(0, 0)));
    p.set(QStringLiteral("@IdDocumentNew"), QVariant());
    int created = 0;
    {
        DataModuleTransactionScope tran;
        const db::ResultSet r = RequireProgramConnection().callProcedure(QStringLiteral("_C_CloneazaFacturaFurnizor"), p);
        created = r.rows.value(0).value(0).toInt();
        tran.commit();
    }
    OpenDocument(spatiu, created);
    return created;
}

// ------------------------------------------------------------------ templates and line sources

int TFBOFacturaIntrareAlte::CreateTemplate(const QString& name)
{
    // The template is kept under the type the kind lists its templates by.
    return SaveLinesAsTemplate(name, m_kind->templateType);
}

void TFBOFacturaIntrareAlte::ApplyTemplate()
{
    ds::DataSet* m = Master();
    if (documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return;
    const int id = documents::PickTemplate(*this, m_kind->templateType, m_templatePicker);
    if (id == 0)
        return;
    db::Connection& con = RequireProgramConnection();
    // The leasing links no line carries yet, with their contract's
    // deductible share and first cost centre.
    m_leasingTemplate = {};
    TQivClientDataSet* links = ScadentaLeasing();
    if (links && links->isActive()) {
        PostIfEditing(*links);
        ds::DataSet all;
        all.cloneCursor(*links, true, false);
        for (all.first(); !all.eof(); all.next()) {
            if (all.fieldByName(QStringLiteral("IdElemDocument"))->asInteger() != -1)
                continue;
            PendingLeasingLink link;
            link.kind = all.fieldByName(QStringLiteral("Tip"))->asString().trimmed();
            link.contractNumber = all.fieldByName(QStringLiteral("NumarContract"))->asString();
            link.rateNumber = all.fieldByName(QStringLiteral("Numar"))->asString();
            link.idContract = all.fieldByName(QStringLiteral("IdContractLeasing"))->value();
            link.rate = all.fieldByName(QStringLiteral("Numar"))->value();
            const db::ResultSet c = con.select(
                QStringLiteral("select ProcDeduc, IdCentruCost1 from _C_ContractLeasing where IdSpatiu = :s and IdContractLeasing = :c"),
                db::params({{QStringLiteral("s"), all.fieldByName(QStringLiteral("IdSpatiu"))->value()}, {QStringLiteral("c"), link.idContract}}));
            if (!c.isEmpty()) {
                link.procDeduc = c.rows[0][0];
                link.centre = c.rows[0][1];
            }
            m_leasingTemplate.links << link;
        }
    }
    if (!m_leasingTemplate.links.isEmpty()) {
        // The template lines' codes, in the order their lines are appended.
        const db::ResultSet codes = con.select(
            QStringLiteral("select coalesce(E.Cod, '') from _ElemMachetaDocument E "
                           "inner join _MachetaDocument M on M.IdMachetaDoc = E.IdMachetaDoc "
                           "inner join _Produs P on P.IdProdus = E.IdProdus "
                           "where E.IdMachetaDoc = :m and M.IdTipDocument = :t order by E.IdElemMachetaDoc"),
            db::params({{QStringLiteral("m"), id}, {QStringLiteral("t"), m_kind->templateType}}));
        for (const auto& r : codes.rows)
            m_leasingTemplate.codes << r[0].toString().trimmed();
        m_leasingTemplate.on = true;
    }
    try {
        AppendTemplateLines(id, m_kind->templateType);
    } catch (...) {
        m_leasingTemplate = {};
        throw;
    }
    const QList<PendingLeasingLink> placed = m_leasingTemplate.links;
    m_leasingTemplate = {};
    // Each placed link gets its line, and the line its contract's centre;
    // the lines stand on the template's last line again after.
    ds::DataSet* d = Detail();
    const QVariant last = d->isActive() && !d->isEmpty() ? d->fieldByName(QStringLiteral("IdElemDocument"))->value() : QVariant();
    const QString filter = links ? links->filter() : QString();
    const bool filtered = links && links->filtered();
    if (links)
        links->setFiltered(false);
    for (const PendingLeasingLink& link : placed) {
        if (link.line.isNull())
            continue;
        for (links->first(); !links->eof(); links->next())
            if (links->fieldByName(QStringLiteral("IdElemDocument"))->asInteger() == -1
                && links->fieldByName(QStringLiteral("IdContractLeasing"))->value() == link.idContract
                && links->fieldByName(QStringLiteral("Numar"))->value() == link.rate
                && links->fieldByName(QStringLiteral("Tip"))->asString().trimmed() == link.kind) {
                links->edit();
                links->fieldByName(QStringLiteral("IdElemDocument"))->setValue(link.line);
                links->post();
                break;
            }
        if (link.centre.isNull() || !d->locate(QStringLiteral("IdElemDocument"), link.line))
            continue;
        ds::DataSet* centres = DetailXCentruCost();
        documents::GuardScope guard(CostCentreEditGuard);
        centres->append();
        centres->fieldByName(QStringLiteral("IdCentruCost1"))->setValue(link.centre);
        centres->fieldByName(QStringLiteral("Valoare"))->setAsMoney(moneyOf(d, "Valoare"));
        centres->post();
    }
    if (!last.isNull())
        d->locate(QStringLiteral("IdElemDocument"), last);
    if (links) {
        links->setFilter(filter);
        links->setFiltered(filtered);
    }
}

void TFBOFacturaIntrareAlte::MachetaDocAfterScroll(ds::DataSet* DataSet) { documents::FollowTemplate(*this, DataSet); }

void TFBOFacturaIntrareAlte::FillLineFromTemplate(const TemplateLine& Line)
{
    ds::DataSet* d = Detail();
    d->fieldByName(QStringLiteral("IsServici"))->setValue(Line.IsServici);
    d->fieldByName(QStringLiteral("IsMijlocFix"))->setValue(Line.IsMijlocFix);
    ChooseLineStockLocation(true);
    if (!m_leasingTemplate.on)
        return;
    // The first link not yet placed whose kind is the template line's code.
    const QString code = m_leasingTemplate.codes.value(m_leasingTemplate.next++);
    if (code.isEmpty())
        return;
    for (PendingLeasingLink& link : m_leasingTemplate.links) {
        if (!link.line.isNull() || link.kind.compare(code, Qt::CaseInsensitive) != 0)
            continue;
        link.line = d->fieldByName(QStringLiteral("IdElemDocument"))->value();
        d->fieldByName(QStringLiteral("Descriere"))
            ->setAsString(FormatTemplateDescription(Line.Descriere.toString(), link.contractNumber, link.rateNumber));
        // The line's deductibility is the contract's share ("LEAS_100"
        // when the contract gives none), where the company has it.
        const QString share = link.procDeduc.isNull() ? QStringLiteral("100") : QString::number(qRound(PercentOf(link.procDeduc)));
        const QVariant type = RequireProgramConnection().scalar(
            QStringLiteral("select min(IdElemDic) from _ElemDictionar where IdDic = -542 and Cod = :c"),
            db::params({{QStringLiteral("c"), QString(QStringLiteral("LEAS_") + share)}}));
        if (!type.isNull())
            d->fieldByName(QStringLiteral("IdTipDeductibilitate"))->setValue(type);
        return;
    }
}

bool TFBOFacturaIntrareAlte::ChooseNotReceivedInvoice(bool proforma)
{
    ds::DataSet* m = Master();
    if (documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat") || m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        return false;
    TQivQuery* list = Component<TQivQuery>(proforma ? QStringLiteral("qFacturiProforme") : QStringLiteral("qFacturiNesosite"));
    list->close();
    list->paramByName(QStringLiteral("IdPartener")).value = m->fieldByName(QStringLiteral("IdPartener"))->value();
    list->open();
    if (list->isEmpty()
        || PickFromDataSet(list, this, proforma ? QStringLiteral("Alegeti factura proforma") : QStringLiteral("Alegeti factura nesosita"))
               != QDialog::Accepted)
        return false;
    const QVariant spatiu = list->fieldByName(QStringLiteral("IdSpatiu"))->value();
    const QVariant document = list->fieldByName(QStringLiteral("IdDocument"))->value();
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("IdSpatiuNesosit"))->setValue(spatiu);
    m->fieldByName(QStringLiteral("IdDocumentNesosit"))->setValue(document);
    m->fieldByName(QStringLiteral("NumarNesosit"))->setValue(list->fieldByName(QStringLiteral("NumarDocument"))->value());
    m->fieldByName(QStringLiteral("DataNesosit"))->setValue(list->fieldByName(QStringLiteral("DataDocument"))->value());
    m->post();
    db::Connection& con = RequireProgramConnection();
    const db::ResultSet lines = con.select(
        QStringLiteral("select E.IdElemDocument, E.IdProdus, P.Nume, E.CantDoc, E.PretDoc, E.ProcTVA, E.Descriere, F.CodTVA, "
                       "E.PretRidicata, F.IdTipArticol, coalesce(P.IsServici, 0), coalesce(P.IsMijlocFix, 0) "
                       "from _ElemDocument E inner join _Produs P on P.IdProdus = E.IdProdus "
                       "left join _ElemDocumentFactura F on F.IdSpatiu = E.IdSpatiu and F.IdElemDocument = E.IdElemDocument "
                       "where E.IdSpatiu = :s and E.IdDocument = :d order by E.IdElemDocument"),
        db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}}));
    ds::DataSet* d = Detail();
    ds::DataSet* centres = DetailXCentruCost();
    for (const auto& r : lines.rows) {
        {
            documents::GuardScope guard(LineEditGuard);
            PostIfEditing(*d);
            d->append();
        }
        d->fieldByName(QStringLiteral("IdProdus"))->setValue(r[1]);
        d->fieldByName(QStringLiteral("Produs"))->setValue(r[2]);
        d->fieldByName(QStringLiteral("IsServici"))->setValue(r[10]);
        d->fieldByName(QStringLiteral("IsMijlocFix"))->setValue(r[11]);
        d->fieldByName(QStringLiteral("Descriere"))->setValue(r[6]);
        d->fieldByName(QStringLiteral("CantDoc"))->setValue(r[3]);
        d->fieldByName(QStringLiteral("PretDoc"))->setValue(r[4]);
        d->fieldByName(QStringLiteral("ProcTVA"))->setValue(r[5]);
        if (!r[7].isNull())
            d->fieldByName(QStringLiteral("CodTVA"))->setValue(r[7]);
        if (!r[8].isNull())
            d->fieldByName(QStringLiteral("PretRidicata"))->setValue(r[8]);
        if (!r[9].isNull())
            d->fieldByName(QStringLiteral("IdTipArticol"))->setValue(r[9]);
        ChooseLineStockLocation(true);
        d->post();
        AfterSourceLineCopied(spatiu, r[0]);
        // The source line's cost centres come with it.
        const db::ResultSet rows = con.select(
            QStringLiteral("select IdCentruCost1, IdCentruCost2, IdCentruCost3, IdCentruCost4, Valoare from _ElemDocumentXCentruCost "
                           "where IdSpatiu = :s and IdElemDocument = :l"),
            db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), r[0]}}));
        if (centres && centres->isActive())
            for (const auto& c : rows.rows) {
                documents::GuardScope guard(CostCentreEditGuard);
                centres->append();
                for (int k = 0; k < 4; ++k)
                    if (!c[k].isNull())
                        centres->fieldByName(QStringLiteral("IdCentruCost%1").arg(k + 1))->setValue(c[k]);
                centres->fieldByName(QStringLiteral("Valoare"))->setValue(c[4]);
                centres->post();
            }
    }
    return true;
}

void TFBOFacturaIntrareAlte::ClearSourceDocument()
{
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    for (const char* f : {"IdSpatiuNesosit", "IdDocumentNesosit", "NumarNesosit", "DataNesosit"})
        m->fieldByName(QString::fromLatin1(f))->clear();
}

bool TFBOFacturaIntrareAlte::ShowDeliveryNoteLines()
{
    ds::DataSet* m = Master();
    if (documents::FlagSet(m, "IsConfirmat") || m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        return false;
    TQivClientDataSet* list = Component<TQivClientDataSet>(QStringLiteral("ListaComenziAvize"));
    list->close();
    list->paramByName(QStringLiteral("IdPartener")).value = m->fieldByName(QStringLiteral("IdPartener"))->value();
    list->open();
    if (list->isEmpty() || PickFromDataSet(list, this, QStringLiteral("Lista avize")) != QDialog::Accepted)
        return false;
    const QVariant product = list->fieldByName(QStringLiteral("IdProdus"))->value();
    if (product.isNull())
        return false;
    ds::DataSet* d = Detail();
    {
        ds::DataSet lines;
        lines.cloneCursor(*d, true, false);
        for (lines.first(); !lines.eof(); lines.next())
            if (lines.fieldByName(QStringLiteral("IdProdus"))->value() == product)
                return false;
    }
    {
        documents::GuardScope guard(LineEditGuard);
        PostIfEditing(*d);
        d->append();
    }
    ds::DataSet* products = ProdusIntrareAll();
    if (products->locate(QStringLiteral("IdProdus"), product))
        TakeProduct(products);
    d->fieldByName(QStringLiteral("IdProdus"))->setValue(product);
    d->fieldByName(QStringLiteral("Produs"))->setValue(list->fieldByName(QStringLiteral("Nume"))->value());
    d->fieldByName(QStringLiteral("Tip"))->setAsString(QStringLiteral("AVIZ"));
    d->fieldByName(QStringLiteral("IsNotStock"))->setAsInteger(1);
    d->fieldByName(QStringLiteral("CantDoc"))->setValue(list->fieldByName(QStringLiteral("Cantitate"))->value());
    d->fieldByName(QStringLiteral("PretDoc"))->setValue(list->fieldByName(QStringLiteral("Pret"))->value());
    d->fieldByName(QStringLiteral("IdElemDocumentChild"))->setValue(list->fieldByName(QStringLiteral("IdElemDocument"))->value());
    d->fieldByName(QStringLiteral("IdSpatiuChild"))->setValue(list->fieldByName(QStringLiteral("IdElemDocumentSpatiu"))->value());
    d->post();
    return true;
}

} // namespace pv
