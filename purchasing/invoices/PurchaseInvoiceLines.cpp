// The supplier invoice's lines: a new line's defaults, the product picked
// or read by name, the duplicate and category checks, the line events and
// the stock location of each kind of line.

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
#include "purchasing/invoices/PurchaseInvoiceDetail.h"

namespace pv {

using namespace invoice_detail;

// During an import the ids come from the half-open range nextId to endId: with nextId 500 and
// endId 503, three lines get 500, 501 and 502. A fourth line, or a line added outside an import,
// takes its id from BOManager_MD_OnPutDetailId instead. The defaults follow the ids, and the full
// deductibility comes last.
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
        // An import uses the date and the stock flag that ReadForImport stored, so adding a line
        // costs no call to the server for the date.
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

// Returns the lowest id of the dictionary entry with code 100, or null if there is none. The
// answer is cached even when it is null, because the optional then holds a null value. Without a
// connection the optional stays empty, so the next call tries again.
QVariant TFBOFacturaIntrareAlte::FullDeductibility()
{
    if (!m_fullDeductibility)
        if (db::Connection* con = ProgramConnection())
            m_fullDeductibility =
                con->scalar(QStringLiteral("select min(IdElemDic) from _ElemDictionar where IdDic = -542 and Cod = '100'"));
    return m_fullDeductibility.value_or(QVariant());
}

// The values are written in this order by BOManager_MD_OnPutDetailIdInvoice, which holds the
// pricing and location guards meanwhile. The BBD lies 36500 days ahead, a little under a hundred
// years: 2024-01-01 gives 2123-12-08. That keeps it later than the current date, as
// DetailBBDValidate demands.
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

// In an import, a product whose prices were read beforehand gets them from memory, along with the
// header's stock location. A null product, one without stored prices, or a change outside an
// import goes through the base class.
void TFBOFacturaIntrareAlte::DetailIdProdusChangeIn(ds::Field* Sender)
{
    const auto found = m_import.on && !Sender->isNull() ? m_import.prices.constFind(Sender->asInteger()) : m_import.prices.cend();
    if (found == m_import.prices.cend()) {
        TFBODocIn::DetailIdProdusChangeIn(Sender);
        return;
    }
    ds::DataSet* d = Detail();
    // The order must match the price lists stored by ReadProductsByName and ReadForImport: sale,
    // retail, wholesale. The second value is read from the product's PretAmanuntMax but lands in
    // the line's PretAmanunt.
    const char* fields[] = {"PretVanzare", "PretAmanunt", "PretRidicata"};
    for (int i = 0; i < 3; ++i)
        d->fieldByName(QString::fromLatin1(fields[i]))->setValue(found->value(i));
    d->fieldByName(QStringLiteral("IdGestiune"))->setAsInteger(DefaultIdGestiune());
}

// The import answers from the set of categorised products gathered in advance instead of asking
// the base class for each line. With the category check switched off, m_import.categories is false
// and the base class decides.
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
    // The outer coalesce makes a missing setting, or an empty subquery, read as '1', so there is a
    // hierarchy to compare with in either case.
    const QString text = con.scalar(QStringLiteral("select coalesce((select trim(S.Valoare) from _Initializari S "
                                                   "where S.Nume = 'IerarhieVanzare'), '1')"))
                             .toString();
    bool whole = false;
    const qint64 n = text.toLongLong(&whole);
    // Turning the number back into text must give the same text. '12' is bound as a number, but
    // '012' parses to 12, differs from its own text and so stays text.
    if (whole && QString::number(n) == text)
        return n;
    return text;
}

// The fragment refers to the product as P and to the hierarchy as :h, so the statement around it
// must use that alias and bind that parameter. The type of the variant from SalesHierarchy picks
// the form, hence both must use the same value.
static QString CategorisedProduct(const QVariant& hierarchy)
{
    return hierarchy.typeId() == QMetaType::LongLong
        ? QStringLiteral("exists (select 1 from _ProdXCategXIer PC where PC.IdProdus = P.IdProdus and PC.IdIerarhieProduse = :h)")
        : QStringLiteral("exists (select 1 from _ProdXCategXIer PC where PC.IdProdus = P.IdProdus "
                         "and cast(PC.IdIerarhieProduse as varchar(20)) = :h)");
}

// Call this before ReadForImport, which relies on the categories flag set here. It fills the
// import's prices and categorised products as it goes, and returns the product id under each name
// as the database returns it. A name that matches no product is absent from the result.
QHash<QString, QVariant> TFBOFacturaIntrareAlte::ReadProductsByName(QStringList names)
{
    db::Connection& con = RequireProgramConnection();
    // The check is on unless the setting is exactly '1'; a missing setting counts as '0' and
    // leaves it on.
    m_import.categories = DictionaryGetInitDef(QStringLiteral("NoCategory"), QStringLiteral("0")) != QLatin1String("1");
    // Each name's first product, with its prices (a product without a
    // valid VAT rate has none) and whether it has a category: one
    // statement for all the names.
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
    // An empty list would leave nothing to put in the IN clause. The return comes after the
    // categories flag is set, since ReadForImport needs the flag even when no names were read.
    if (names.isEmpty())
        return out;
    db::Params p;
    // The parameter is bound only when the statement contains :h; without the category check the
    // column is a plain 0.
    if (m_import.categories)
        p.add({QStringLiteral("h"), hierarchy});
    p.add({QStringLiteral("n"), db::Connection::textList(names)});
    const db::ResultSet found =
        con.select(QStringLiteral("select P.Nume, P.IdProdus, P.IdTVA, P.PretVanzare, P.PretAmanuntMax, P.PretRidicata, %1 "
                                  "from _Produs P where P.Nume in (%2)")
                       .arg(categorised, con.textsOf(QStringLiteral("n"))),
                   p);
    for (const auto& r : found.rows) {
        const int id = r[1].toInt();
        QVariant& known = out[r[0].toString()];
        // Several products may share a name and the rows come in no set order, so the lowest id is
        // kept: 40 then 12, or 12 then 40, both end as 12. The prices and categories below are
        // stored for each of those products, not just the one kept.
        if (known.isNull() || id < known.toInt())
            known = r[1];
        // A product without a known rate gets no entry, so DetailIdProdusChangeIn later hands it
        // to the base class.
        if (!r[2].isNull() && rates.contains(r[2].toLongLong()))
            m_import.prices.insert(id, QVariantList{r[3], r[4], r[5]});
        if (r[6].toInt() == 1)
            m_import.categorised.insert(id);
    }
    return out;
}

// Prepares what the lines of an import need: the date, the stock flag, a block of line ids, and
// the prices and categories of the given products. It adds to what ReadProductsByName has already
// stored and does not clear it.
void TFBOFacturaIntrareAlte::ReadForImport(const QList<int>& products, int lines)
{
    db::Connection& con = RequireProgramConnection();
    m_import.serverDate = GetServerDate();
    m_import.notInStock = flagOf(Master(), "IsNotInStock");
    // The ids are reserved in a transaction of their own, committed at once. For 3 lines starting
    // at 500, endId becomes 503, the first id that is not ours.
    if (lines > 0) {
        DataModuleTransactionScope tran;
        m_import.nextId = database::procedures::takeIds(con, QStringLiteral("ElemDocument"), lines);
        tran.commit();
        m_import.endId = m_import.nextId + lines;
    }
    // The categories and prices of the products not read with their names
    // (those the import created), a block of products per statement.
    QList<int> ids = products;
    // Sorting brings equal ids together, which std::unique needs: 7, 3, 7 becomes 3, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    constexpr int Block = 200;
    // Each pass takes up to 200 ids and the last one takes the rest: 450 products give blocks of
    // 200, 200 and 50. No products means no pass at all.
    for (int from = 0; from < ids.size(); from += Block) {
        QStringList block;
        for (int i = from; i < std::min<int>(from + Block, int(ids.size())); ++i)
            block << QString::number(ids[i]);
        const QString in = block.join(QLatin1Char(','));
        // The inner join drops products without a valid VAT rate, the same rule that
        // ReadProductsByName applies through its set of rate ids.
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
    // Switched on last, because the line handlers read the stored date, ids and prices as soon as
    // they see it. If a read above throws, this call has not switched the handlers over.
    m_import.on = true;
}

TFBOFacturaIntrareAlte::PickedProduct TFBOFacturaIntrareAlte::PickedProduct::of(const ds::DataSet* list)
{
    return {list->fieldByName(QStringLiteral("IdProdus"))->value(), list->fieldByName(QStringLiteral("Produs"))->value(),
            list->fieldByName(QStringLiteral("IsServici"))->value(), list->fieldByName(QStringLiteral("IsMijlocFix"))->value(),
            list->fieldByName(QStringLiteral("ProcTVA"))->value()};
}

void TFBOFacturaIntrareAlte::TakeProduct(ds::DataSet* list) { TakeProduct(PickedProduct::of(list)); }

// Puts the line into edit mode if it is only being browsed, and leaves posting to the caller. The
// id goes in first, so the picked name, flags and VAT rate are written after anything the id's own
// change event does.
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
        // Adding and modifying a line share this one picker. The flag is therefore looked at when
        // the event fires, not when the picker is made, and only a new line is checked for
        // duplicates.
        m_productPicker->OnAdd = [this](QObject*) {
            if (m_pickingNewLine)
                CheckDuplicateProduct();
        };
    }
    return m_productPicker;
}

// Asks once, at the first line that already has the product, however many there are. It returns
// silently when the product list is closed or empty, or when no line matches.
void TFBOFacturaIntrareAlte::CheckDuplicateProduct()
{
    ds::DataSet* list = ProdusIntrareAll();
    if (!list->isActive() || list->isEmpty())
        return;
    ds::DataSet lines;
    // The search walks a cloned cursor, so the current line of the detail set does not move.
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

// The supplier and its work point must be present, and the header is posted, before the picker
// opens. Nothing is appended until a product is accepted, so cancelling leaves no empty line
// behind.
void TFBOFacturaIntrareAlte::BOManager_MD_OnAddDetailInvoice()
{
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("IdPartener"))->isNull() || m->fieldByName(QStringLiteral("IdPunctLucru"))->isNull())
        RaiseError(QStringLiteral("Introduceti furnizorul cu punctul de lucru!"));
    PostIfEditing(*m);
    ds::DataSet* list = ProdusIntrareAll();
    TFFFacturaIntrareAlteProdus* picker = ProductPicker();
    {
        // The flag is up only while the picker is open and drops on the early return too.
        documents::GuardScope adding(m_pickingNewLine);
        if (RunModal(*picker) != QDialog::Accepted || !list->isActive() || list->isEmpty())
            return;
    }
    ds::DataSet* d = Detail();
    {
        // Any line still being edited is posted before the append, both under the line edit guard.
        // The guard is released before the product is filled in.
        documents::GuardScope guard(LineEditGuard);
        PostIfEditing(*d);
        d->append();
    }
    TakeProduct(list);
    // This has to follow TakeProduct, since the location depends on the service and fixed asset
    // flags just written. Forced, it puts the header's location first for goods.
    ChooseLineStockLocation(true);
    d->post();
}

// Replaces the product on the current line. Unlike adding, it asks nothing about duplicates and
// does not force the stock location.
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

// A line invoiced for 10 and received as 8 needs a reason for the difference; one made only of
// spaces does not count.
void TFBOFacturaIntrareAlte::BOManager_MD_OnCheckDetailInvoice()
{
    const ds::DataSet* d = Detail();
    if (moneyOf(d, "Cant") != moneyOf(d, "CantDoc") && d->fieldByName(QStringLiteral("MotivDif"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti motivul diferentei"));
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

// Totals are worked out after a delete unless a totalling is already under way; the import and
// repricing flags tested after a post play no part here.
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

// The base handler runs first, so the recalculation sees whatever it changed.
void TFBOFacturaIntrareAlte::DetailPretDocChangeInvoice(ds::Field* Sender)
{
    DetailPretDocChange(Sender);
    DetailPricingChange(Sender);
}

// Rate and code set each other. The guard breaks that circle: a new rate writes the code, and
// DetailCodTVAChange then returns at once. The recalculation stands outside the guard, so a rate
// that came from a code change still reprices the line.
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

// No value means the list is closed or lacks the code, which differs from a found entry whose rate
// is null. The lookup moves the current row of qTVAEx.
std::optional<QVariant> TFBOFacturaIntrareAlte::RateOfVatCode(const QString& code)
{
    ds::DataSet* codes = Component<ds::DataSet>(QStringLiteral("qTVAEx"));
    if (codes->isActive() && codes->locate(QStringLiteral("Cod"), code))
        return codes->fieldByName(QStringLiteral("Valoare"))->value();
    return std::nullopt;
}

// An unknown code leaves the line's rate as it was.
void TFBOFacturaIntrareAlte::DetailCodTVAChange(ds::Field* Sender)
{
    if (m_vatGuard)
        return;
    documents::GuardScope guard(m_vatGuard);
    if (const auto rate = RateOfVatCode(Sender->asString()))
        Detail()->fieldByName(QStringLiteral("ProcTVA"))->setValue(*rate);
}

// Both ends are allowed: 0 and 100 pass, 100.5 is refused. An empty percentage counts as 0.
void TFBOFacturaIntrareAlte::DetailCustomsPercentValidate(ds::Field* Sender)
{
    const Money v = Sender->isNull() ? Money() : Sender->asMoney();
    if (v < Money() || v > Money::fromInt(100))
        RaiseError(QStringLiteral("Procentul trebuie sa fie intre 0 si 100"));
}

// Zero is refused here, while DetailCantValidateInvoice accepts it: goods may be invoiced and not
// received. An empty value passes.
void TFBOFacturaIntrareAlte::DetailCantDocValidateInvoice(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva"));
}

// A service line may have a negative price, and zero passes for any line. The result depends on
// IsServici at the moment the price is set.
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

// Only the date part is compared, so today is refused at any hour and tomorrow passes.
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

// Returns 0 when the list is closed or has no such code; callers take 0 to mean that no location
// was found. The lookup moves the list's current row.
int TFBOFacturaIntrareAlte::LocationByCode(const QString& code) const
{
    ds::DataSet* locations = Component<ds::DataSet>(QStringLiteral("qGestiune"));
    if (!locations->isActive() || !locations->locate(QStringLiteral("Cod"), code))
        return 0;
    return locations->fieldByName(QStringLiteral("IdGestiune"))->asInteger();
}

// A forced call goes ahead even while the guard is up. Holding the guard during the write keeps
// DetailIdGestiuneChange from turning the new location back into line flags.
void TFBOFacturaIntrareAlte::ChooseLineStockLocation(bool forced)
{
    if (m_locationGuard && !forced)
        return;
    documents::GuardScope guard(m_locationGuard);
    ds::DataSet* d = Detail();
    // On invoices of this kind IdGestiune carries the article's class instead of a stock location.
    if (m_kind->serviceLines) {
        SetLineArticleClass();
        return;
    }
    const int location = StockLocationFor(flagOf(d, "IsServici"), flagOf(d, "IsMijlocFix"), flagOf(d, "IsObiectInventar"),
                                          flagOf(d, "IsFunctiune"), forced);
    ds::Field* f = d->fieldByName(QStringLiteral("IdGestiune"));
    // A location of 0 leaves the field alone, and an equal one is not written again, which spares
    // needless edits and change events.
    if (location && (f->isNull() || f->asInteger() != location)) {
        EditIfBrowse(*d);
        f->setAsInteger(location);
    }
}

// Forced goods take the header's location whatever their other flags: with 7 in the header the
// answer is 7. Unforced, the flags choose a code, so a fixed asset that is an inventory object in
// use gives OBINVFOL. If that code is not in the list, goods fall back to the header's location
// and services to 0.
int TFBOFacturaIntrareAlte::StockLocationFor(bool service, bool fixedAsset, bool inventoryObject, bool functioning, bool forced)
{
    int location = 0;
    if (forced && !service)
        location = DefaultIdGestiune();
    if (forced && service)
        location = LocationByCode(QStringLiteral("SERV"));
    if (!location) {
        QString code;
        // The fixed asset flag is tested before the service flag, so an unforced line with both
        // gets a fixed asset code.
        if (fixedAsset)
            code = inventoryObject ? (functioning ? QStringLiteral("OBINVFOL") : QStringLiteral("OBINV")) : QStringLiteral("MIJFIX");
        else
            code = service ? QStringLiteral("SERV") : QStringLiteral("MATERIAL");
        location = LocationByCode(code);
    }
    // A service without a location returns 0, which makes ChooseLineStockLocation leave the field
    // as it is.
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
    // Without a product or a connection the class stays ArticleOther, as it does when the product
    // is not found.
    if (!product.isNull() && ProgramConnection()) {
        const db::ResultSet kind = RequireProgramConnection().select(
            QStringLiteral("select coalesce(IsMaterialConsumabil, 0), coalesce(IsMijlocFix, 0) from _Produs where IdProdus = :p"),
            db::params({{QStringLiteral("p"), product}}));
        // Consumable is tested first, so a product marked both consumable and fixed asset is
        // classed as a consumable. The inventory object flag matters only for fixed assets and is
        // read from the line, not the product.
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

// The reverse of ChooseLineStockLocation: a location set on the line decides its flags. The guard
// keeps DetailLineKindChange from choosing another location in answer. Service invoices are left
// out because their IdGestiune is a class, not a location.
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

// OBINVFOL sets both flags and OBINV only the first. An empty or unknown location, or a closed
// list, clears both.
TFBOFacturaIntrareAlte::LocationKind TFBOFacturaIntrareAlte::LocationKindOf(const QVariant& location)
{
    ds::DataSet* locations = Component<ds::DataSet>(QStringLiteral("qGestiune"));
    QString code;
    if (!location.isNull() && locations->isActive() && locations->locate(QStringLiteral("IdGestiune"), location))
        code = locations->fieldByName(QStringLiteral("Cod"))->asString();
    return {code == QLatin1String("OBINV") || code == QLatin1String("OBINVFOL"), code == QLatin1String("OBINVFOL")};
}

void TFBOFacturaIntrareAlte::DetailLineKindChange(ds::Field*) { ChooseLineStockLocation(false); }

// Only the value 0 is refused, and only on a line whose Tip is AVIZ in upper or lower case; 1 and
// empty pass.
void TFBOFacturaIntrareAlte::DetailIsNotStockValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asInteger() == 0
        && Detail()->fieldByName(QStringLiteral("Tip"))->asString().compare(QLatin1String("AVIZ"), Qt::CaseInsensitive) == 0)
        RaiseError(QStringLiteral("Nu puteti introduce in stoc articole provenite dintr-un aviz!"));
}

// The header's stock location, or 1 when the header has none.
int TFBOFacturaIntrareAlte::DefaultIdGestiune()
{
    const ds::Field* f = Master()->fieldByName(QStringLiteral("IdGestiune"));
    return f->isNull() ? 1 : f->asInteger();
}

} // namespace pv
