// The supplier invoice's import from a file and its copy made by the
// database.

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
        // A foreign supplier's invoice has a copy procedure of its own.
        const QString procedure = m_kind->idTipTran == purchasing::ForeignInvoiceType
                                      ? QStringLiteral("_C_CloneazaFacturaFurnizorExtern")
                                      : QStringLiteral("_C_CloneazaFacturaFurnizor");
        const db::ResultSet r = RequireProgramConnection().callProcedure(procedure, p);
        created = r.rows.value(0).value(0).toInt();
        tran.commit();
    }
    OpenDocument(spatiu, created);
    return created;
}

} // namespace pv
