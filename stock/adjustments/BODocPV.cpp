/*
 * Runs a family of stock adjustment documents from one table row per kind: the row, looked up at
 * creation by class or kind name, decides the codes, procedures, head location, line rule and
 * stored columns. A line starts from a row of the stock list, gets its "new" values, and is
 * checked by CheckLine on post for some rules and again before saving. The sales location, read
 * when the dictionaries load, is shared by the head defaults, the location check and the line
 * filling, so it has to be loaded before them. Totals gather cost line by line and end in the
 * head's ValCost.
 */
#include "stock/adjustments/BODocPV.h"

#include <stdexcept>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/EventLog.h"
#include "framework/data/FormControl.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/FStocOut.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "stock/database/AdjustmentKinds.h"

namespace pv {

using stock::HeadLocation;
using stock::LineModify;
using stock::LineRule;

namespace {

// A missing field, a null and text made of spaces count alike as not filled in.
bool blank(const ds::Field* f) { return !f || f->isNull() || f->asString().trimmed().isEmpty(); }
// Null and missing become 0, so comparing two empty values finds them equal, and an empty value
// also equals a stored 0.
int orZero(const ds::Field* f) { return f && !f->isNull() ? f->asInteger() : 0; }

} // namespace

TFBODocPV::TFBODocPV(QObject* owner) : TFBODocOut(owner) {}

// Throws instead of returning a default, so code that runs before DataModuleCreate has found the
// row, or under a name without a row, stops at once. It is a logic_error because the cause is in
// the program and not in what the user typed.
const stock::AdjustmentKind& TFBODocPV::Kind() const
{
    if (!m_kind)
        throw std::logic_error(QStringLiteral("%1 is not a kind of the stock adjustment family")
                                   .arg(ClassOrKindName(this))
                                   .toStdString());
    return *m_kind;
}

ds::DataSet* TFBODocPV::qGestiune() const { return Component<ds::DataSet>(QStringLiteral("qGestiune")); }

// ------------------------------------------------------------------ creation

void TFBODocPV::DataModuleCreate()
{
    // The row has to be found first, because every step below reads it through Kind(), which
    // throws when the lookup gave nothing.
    m_kind = stock::AdjustmentKindByName(ClassOrKindName(this));
    const stock::AdjustmentKind& k = Kind();
    ApplyKindCodes(*this, k);
    Procedure(QStringLiteral("spStoc"))->setProcedureName(k.checkStock ? QStringLiteral("_CheckDocToTran") : QString());
    Procedure(QStringLiteral("spStocOut"))->setProcedureName(QString::fromLatin1(k.stockOut));
    // The parameter names in this text are the ones SetStockLocation and RefreshStockForProduct
    // assign before the list is opened, so a renamed parameter must change in those places too.
    if (auto* list = Component<TQivClientDataSet>(QStringLiteral("spStock")))
        list->Set_SQL({QStringLiteral("exec %1 :Nume, :IdGestiune, :IsModif, :IdProdus, :IdDocument, :Date")
                           .arg(QString::fromLatin1(k.stockList))});
    WritePVColumns();
    // The inherited creation runs last, with the codes, the procedure names and the extended line
    // statements already in place.
    TFBODocOut::DataModuleCreate();
}

// Matches the setting's name without regard to case. Without a connection the result is empty,
// which the caller for the sales location treats as a missing value.
QString TFBODocPV::Setting(const QString& name)
{
    db::Connection* con = ProgramConnection();
    if (!con)
        return {};
    return con->scalar(QStringLiteral("select Valoare from _Initializari where upper(Nume) = upper(:n)"),
                       db::params({{QStringLiteral("n"), name}}))
        .toString();
}

// Works on the document passed in and on the row given, not on this object's own members, so it
// can also set up a document that is not of this class.
void TFBODocPV::ApplyKindCodes(TFBODoc& bo, const stock::AdjustmentKind& k)
{
    TBODocument* doc = bo.BODocument();
    doc->SetIdTipTran(k.idTipTran);
    doc->SetIdCategTran(k.idCategTran);
    doc->SetDocumentNumber(QString::fromUtf8(k.counter));
    doc->SetDescriere(QString::fromUtf8(k.description));
    bo.Procedure(QStringLiteral("spTran"))->setProcedureName(QString::fromLatin1(k.posting));
    bo.AllowEmptyDocument = k.allowEmpty;
}

void TFBODocPV::WritePVColumns()
{
    // The line's "new" side, in the same statement lists as the line: only
    // the columns of the kind's row.
    AddExtensionRow(uDetail(), QStringLiteral("_ElemPV"), QStringLiteral("IdElemDocument"),
                    QString::fromLatin1(Kind().pvColumns).split(QLatin1Char(','), Qt::SkipEmptyParts));
}

// Adds a second table to the line's own insert, modify and delete. For table _ElemPV, key
// IdElemDocument and one column LotNou, the values part is (:IdSpatiu, :IdElemDocument, :LotNou)
// and the update part is LotNou = excluded.LotNou. An empty column list leaves the statements as
// they were.
void TFBODocPV::AddExtensionRow(TProviderUpdateSQL* update, const QString& table, const QString& key,
                                const QStringList& columns)
{
    if (columns.isEmpty())
        return;
    QStringList values, updates;
    for (const QString& c : columns) {
        values << QLatin1Char(':') + c;
        updates << c + QStringLiteral(" = excluded.") + c;
    }
    const QString upsert = QStringLiteral("insert into %1 (IdSpatiu, %2, %3) values (:IdSpatiu, :%2, %4) "
                                          "on conflict (IdSpatiu, %2) do update set %5")
                               .arg(table, key, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                                    updates.join(QStringLiteral(", ")));
    // The same upsert serves insert and modify: a line saved earlier without an extension row gets
    // one on its next change, where a plain update would find no row to touch.
    update->SetInsertSQL(update->InsertSQL() << QStringLiteral("!") << upsert);
    update->SetModifySQL(update->ModifySQL() << QStringLiteral("!") << upsert);
    // On delete the extension row goes first and the line after it, the reverse of the insert
    // order. The OLD_ parameters take the key as it was stored.
    update->SetDeleteSQL(
        QStringList{QStringLiteral("delete from %1 where IdSpatiu = :OLD_IdSpatiu and %2 = :OLD_%2").arg(table, key),
                    QStringLiteral("!")}
        + update->DeleteSQL());
}

void TFBODocPV::BOManager__OnInitializeDictionary()
{
    TFBODoc::BOManager__OnInitializeDictionary();
    // Without a connection the lists stay closed and the sales location is not read.
    if (!ProgramConnection())
        return;
    ReopenDataSets({qGestiune(), Component<ds::DataSet>(QStringLiteral("qPersoana"))}, true);
    // The product and location lists are reopened just for kinds that store "new" values on their
    // lines.
    if (*Kind().pvColumns)
        ReopenDataSets({Component<ds::DataSet>(QStringLiteral("qProdus")), Component<ds::DataSet>(QStringLiteral("qLocatii"))},
                       true);
    OpenKindLists();
    const HeadLocation where = Kind().location;
    if (where == HeadLocation::SalesOut || where == HeadLocation::NotSales) {
        // The sales location is a setting the company must have.
        const QString text = Setting(QStringLiteral("IdGestiuneVanzare"));
        if (text.trimmed().isEmpty())
            RaiseError(QStringLiteral("Nu s-a putut lua valoarea pentru IdGestiuneVanzare !"));
        m_salesLocation = SettingAsInteger(QStringLiteral("IdGestiuneVanzare"), text);
        // For kinds that take goods out of the sales location, the stock list is pointed there
        // already, before a head exists.
        if (where == HeadLocation::SalesOut)
            spStock()->paramByName(QStringLiteral("IdGestiune")).value = m_salesLocation;
    }
}

// ------------------------------------------------------------------ head

void TFBODocPV::BOManager_M_OnPutMasterId()
{
    TFBODocOut::BOManager_M_OnPutMasterId();
    ds::Field* location = Master()->fieldByName(QStringLiteral("IdGestiune"));
    // Fixed and sales kinds get their location here; the others start with what the inherited step
    // left. NewHeadDefaults comes last, so an override finds the location already set.
    switch (Kind().location) {
    case HeadLocation::Fixed:
        location->setAsInteger(Kind().fixedLocation);
        break;
    case HeadLocation::SalesOut:
        location->setAsInteger(m_salesLocation);
        break;
    default:
        break;
    }
    NewHeadDefaults();
}

// Guards the head's location, since the lines were picked from that location's stock. An empty
// value passes, which lets PrepareSave clear the location of a document that has lines.
void TFBODocPV::MasterIdGestiuneValidate(ds::Field* Sender)
{
    // A kind whose lines come from every location (the composition's head
    // names where its product goes) may change it at any time.
    if (Sender->isNull() || Kind().location == HeadLocation::None)
        return;
    if (Detail()->isActive() && !Detail()->isEmpty())
        RaiseError(QStringLiteral("Nu puteti modifica gestiunea daca aveti elemente in document!"));
    // These kinds move goods into the sales location (FillLineFromStock writes it as the
    // destination), so taking them from there would move nothing.
    if (Kind().location == HeadLocation::NotSales && Sender->asInteger() == m_salesLocation)
        RaiseError(QStringLiteral("Gestiunea aleasa trebuie sa difere de gestiunea de vanzare!"));
    // The next opening lists the new location's stock.
    spStock()->close();
}

// ------------------------------------------------------------------ lines

void TFBODocPV::SetStockLocation()
{
    ds::DataSet* list = spStock();
    const ds::Field* head = Master()->fieldByName(QStringLiteral("IdGestiune"));
    list->paramByName(QStringLiteral("IdGestiune")).value = head->isNull() ? QVariant() : head->value();
    list->paramByName(QStringLiteral("IdDocument")).value = CurrentIdDocument();
    list->paramByName(QStringLiteral("Date")).value = Master()->fieldByName(QStringLiteral("DataDocument"))->value();
    // For this rule a name filter left from an earlier search is dropped, so the next opening does
    // not start narrowed by it.
    if (Kind().rule == LineRule::NewPlaceOrPerson)
        list->paramByName(QStringLiteral("Nume")).value = QString();
}

void TFBODocPV::BOManager_MD_OnAddDetail()
{
    // Kinds without a head location skip both the demand for one and the setting of the list's
    // parameters.
    if (Kind().location != HeadLocation::None) {
        if (Master()->fieldByName(QStringLiteral("IdGestiune"))->isNull())
            RaiseError(QStringLiteral("Alegeti o gestiune!"));
        SetStockLocation();
    }
    Trace(QStringLiteral("BOManager_MD_OnAddDetail"));
    TFBODocOut::BOManager_MD_OnAddDetail();
}

// Depending on the kind, changing a line does nothing, prepares the stock list, or replaces the
// line: it is deleted, its product's stock is listed again and the picker opens. In the last case,
// closing the picker without a choice leaves the document without that line.
void TFBODocPV::BOManager_MD_OnModifyDetail()
{
    switch (Kind().modify) {
    case LineModify::None:
        return;
    case LineModify::Parameter:
        SetStockLocation();
        return;
    case LineModify::RePick:
        break;
    }
    Trace(QStringLiteral("BOManager_MD_OnModifyDetail"));
    // A tick still being edited on the head is posted first, so the test below reads the current
    // IsConfirmat.
    PostIfEditing(*Master());
    if (documents::FlagSet(Master(), "IsConfirmat"))
        RaiseError(QStringLiteral("Ca sa moficati trebuie ca documentul sa nu fie bifat ca si confirmat!"));
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    // Read before the deletion, because afterwards the current record is another line or none.
    const QVariant product = d->fieldByName(QStringLiteral("IdProdus"))->value();
    // The line gives its stock back, the document is saved without it and
    // the user picks that product again.
    if (Kind().location != HeadLocation::NotSales)
        Save();
    DeleteDetail();
    // The deletion has to be stored before the list is reopened, otherwise the quantity of the
    // removed line would still count as taken.
    Save();
    RefreshStockForProduct(product);
    RunModal(*StockPicker());
}

// Lists the stock of one product by opening with IsModif 1 and its id. The list is closed first
// because new parameter values do not change rows already fetched.
void TFBODocPV::RefreshStockForProduct(const QVariant& IdProdus)
{
    Trace(QStringLiteral("RefreshModif"));
    ds::DataSet* list = spStock();
    list->close();
    SetStockLocation();
    list->paramByName(QStringLiteral("IsModif")).value = 1;
    list->paramByName(QStringLiteral("IdProdus")).value = IdProdus;
    list->open();
    // Later openings list every product again.
    list->paramByName(QStringLiteral("IsModif")).value = 0;
    list->paramByName(QStringLiteral("IdProdus")).value = QVariant();
}

// Completes the line the inherited step has filled from the current stock row, with the additions
// the kind asks for.
void TFBODocPV::FillLineFromStock(double Quantity)
{
    TFBODocOut::FillLineFromStock(Quantity);
    ds::DataSet* d = Detail();
    ds::DataSet* stock = spStock();
    const stock::AdjustmentKind& k = Kind();
    // Kinds without a line cost keep their prices null, not 0. LineAmount counts a null price as
    // nothing, so such lines add nothing to ValCost.
    if (!k.lineCost)
        for (const char* price : {"PretDoc", "PretFaraDisc", "PretCuDisc"})
            d->fieldByName(QLatin1String(price))->clear();
    if (ds::Field* text = d->findField(QStringLiteral("Descriere")))
        if (const ds::Field* source = stock->findField(QStringLiteral("Descriere")); source && !source->isNull())
            text->setValue(source->value());
    if (k.rule == LineRule::NewPlaceOrPerson) {
        // A new line's "new" place and person start as the old ones.
        d->fieldByName(QStringLiteral("IdCelulaNoua"))->setValue(d->fieldByName(QStringLiteral("IdCelula"))->value());
        d->fieldByName(QStringLiteral("IdRaftNou"))->setValue(d->fieldByName(QStringLiteral("IdRaft"))->value());
        if (const ds::Field* person = stock->findField(QStringLiteral("Responsabil")))
            d->fieldByName(QStringLiteral("Raft"))->setValue(person->value());
    }
    if (k.location == HeadLocation::NotSales)
        d->fieldByName(QStringLiteral("IdGestiuneNou"))->setAsInteger(m_salesLocation);
}

void TFBODocPV::ReserveStock()
{
    Trace(QStringLiteral("PutStocOut"));
    TFBODocOut::ReserveStock();
}

// Two rules are enforced as soon as a line is posted; for the others, the line may stay incomplete
// until PrepareSave walks the lines.
bool TFBODocPV::ChecksLineOnPost() const
{
    return Kind().rule == LineRule::NewBatch || Kind().rule == LineRule::NewProduct;
}

// Returns the refusal text for the current line, or an empty string when it passes. It does not
// raise, so PrepareSave can restore the screen before it reports the error.
QString TFBODocPV::CheckLine() const
{
    const ds::DataSet* d = Detail();
    auto field = [d](const char* name) { return d->findField(QLatin1String(name)); };
    switch (Kind().rule) {
    case LineRule::None:
        return {};
    case LineRule::NewBatch:
        if (field("BBDNou")->isNull())
            return QStringLiteral("Introduceti BBD-ul nou!");
        if (blank(field("LotNou")))
            return QStringLiteral("Introduceti Lot-ul nou");
        return {};
    case LineRule::NewProduct:
        return field("IdProdusNou")->isNull() ? QStringLiteral("Introduceti produsul nou!") : QString();
    case LineRule::NewLocation:
        if (field("IdGestiuneNou")->isNull())
            return QStringLiteral("Adaugati gestiunea noua!");
        // Staying in the same IdGestiune is allowed if the location differs: from 5 to 5 passes
        // with IdLocatieNou 3 against the document's 2, and is refused with 2 against 2.
        if (orZero(field("IdGestiuneNou")) == orZero(field("IdGestiune"))
            && orZero(field("IdLocatieNou")) == GetIdLocatie())
            return QStringLiteral("Introduceti gestiunea sau locatia noua diferit de cel vechi!");
        return {};
    case LineRule::NewLocationDistinct:
        if (field("IdGestiuneNou")->isNull())
            return QStringLiteral("Adaugati gestiunea noua!");
        // Here a different IdLocatieNou does not help: from 5 to 5 is refused whatever location is
        // given.
        if (orZero(field("IdGestiuneNou")) == orZero(field("IdGestiune")))
            return QStringLiteral("Gestiunea noua trebuie sa fie diferita de cea veche!");
        return {};
    case LineRule::NewPlaceOrPerson:
        return field("IdCelulaNoua")->isNull() ? QStringLiteral("Introduceti locatia noua!") : QString();
    }
    return {};
}

void TFBODocPV::RecalculateDetailRow()
{
    // The move report: a line must change its place or its person (checked
    // while the totals walk the lines, before the other checks).
    if (Kind().rule != LineRule::NewPlaceOrPerson)
        return;
    const ds::DataSet* d = Detail();
    auto same = [d](const char* a, const char* b) {
        return orZero(d->fieldByName(QLatin1String(a))) == orZero(d->fieldByName(QLatin1String(b)));
    };
    // FillLineFromStock copies the old place and person into the new ones, so an untouched line is
    // refused here. Cell 7 to 7 with both shelves empty fails; cell 7 to 8 passes, even with the
    // same person.
    if (same("IdCelulaNoua", "IdCelula") && same("IdRaftNou", "IdRaft"))
        RaiseError(QStringLiteral("Locatia noua sau responsabilul nou trebuie sa difere de valorile vechi!"));
}

void TFBODocPV::BOManager_MD_OnCheckDetail()
{
    // A picked line is stored without its new values; any later post of it
    // asks for them.
    if (!ChecksLineOnPost() || LineEditGuard)
        return;
    const QString refusal = CheckLine();
    if (!refusal.isEmpty())
        RaiseError(refusal);
}

// Checks each line before the document is saved, whether or not it was checked on post, and stops
// at the first refusal so the user lands on the line to correct.
void TFBODocPV::PrepareSave()
{
    TFBODocOut::PrepareSave();
    ds::DataSet* d = Detail();
    if (d->isActive() && Kind().rule != LineRule::None) {
        const int position = d->recNo();
        QString refusal;
        // The walk moves the current record, so the bound controls are held still meanwhile.
        d->disableControls();
        d->first();
        while (!d->eof()) {
            refusal = CheckLine();
            if (!refusal.isEmpty())
                break;
            d->next();
        }
        // The first line refused stays current; else the line that was.
        if (refusal.isEmpty() && d->recordCount() > 0)
            d->setRecNo(position >= 1 && position <= d->recordCount() ? position : d->recordCount());
        // Controls come back before the error is raised, since raising leaves the method and would
        // keep the screen frozen.
        d->enableControls();
        if (!refusal.isEmpty())
            RaiseError(refusal);
    }
    // Done after the line checks, so a refused document keeps its location and the user can go on
    // picking lines.
    if (Kind().location == HeadLocation::NotStored) {
        // The destruction report's location only served to pick its lines.
        ds::Field* location = Master()->fieldByName(QStringLiteral("IdGestiune"));
        if (!location->isNull()) {
            EditIfBrowse(*Master());
            location->clear();
            Master()->post();
        }
    }
}

void TFBODocPV::Unconfirm() { UnconfirmDocument(); }

// The two %d places are filled with the space id first and the document id second. The inner join
// means a document without its _C_DocXDocument row is not returned, while the left join keeps one
// whose location is unknown, with Locatie null.
QString TFBODocPV::GetMasterSQL()
{
    return QStringLiteral("select D.*, X.IdLocatie, L.Nume as Locatie from _Document D "
                          "inner join _C_DocXDocument X on X.IdSpatiu = D.IdSpatiu and X.IdDocument = D.IdDocument "
                          "left join _PunctLucruPropriu L on L.IdSpatiu = X.IdLocatie "
                          "where D.IdSpatiu = %d and D.IdDocument = %d");
}

// ------------------------------------------------------------------ totals

void TFBODocPV::ResetTotals() { m_costTotal = Money(); }

void TFBODocPV::AddRowToTotals() { m_costTotal += LineAmount(Detail(), "Cant", "PretDoc"); }

// The amount is left unrounded here. Quantity 3 at price 2.50 gives 7.50; a null quantity or price
// gives zero instead of an error.
Money TFBODocPV::LineAmount(const ds::DataSet* lines, const char* quantity, const char* price)
{
    const ds::Field* q = lines->fieldByName(QLatin1String(quantity));
    const ds::Field* p = lines->fieldByName(QLatin1String(price));
    return q->isNull() || p->isNull() ? Money() : q->asMoney() * p->asMoney();
}

// Closes before setting the parameters, so the reopened rows belong to the current document and
// not to the one shown before.
void TFBODocPV::ReopenForDocument(ds::DataSet* DataSet)
{
    DataSet->close();
    DataSet->paramByName(QStringLiteral("IdSpatiu")).value = CurrentIdSpatiu();
    DataSet->paramByName(QStringLiteral("IdDocument")).value = CurrentIdDocument();
    DataSet->open();
}

// Rounds once, to 4 decimals, on the finished sum, so that line roundings do not add up.
void TFBODocPV::WriteTotals() { Master()->fieldByName(QStringLiteral("ValCost"))->setAsMoney(m_costTotal.rounded(4)); }

// Writes entries such as the object's name followed by " - PutStocOut"; an object without a name
// is logged under its class or kind name.
void TFBODocPV::Trace(const QString& step) const
{
    // The transfer into the sales location traces its steps.
    if (Kind().location != HeadLocation::NotSales)
        return;
    const QString name = objectName().isEmpty() ? ClassOrKindName(this) : objectName();
    TryLogEvent(name + QStringLiteral(" - ") + step);
}

} // namespace pv

#include "moc_BODocPV.cpp"
