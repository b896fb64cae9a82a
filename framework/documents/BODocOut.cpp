#include "framework/documents/BODocOut.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/FStocOut.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

namespace pv {

namespace {


db::Params documentKey(int IdSpatiu, int IdDocument)
{
    return db::params({{QStringLiteral("IdSpatiu"), IdSpatiu}, {QStringLiteral("IdDocument"), IdDocument}});
}

// Writes a line's fields in the order given. Setting a field recalculates
// the line and tells its viewers, once per field: a line filled from a
// picked row set some fifteen fields, and the line's calculation ran as
// often. Fields without a validate or change handler of their own are now
// written together, the line recalculated once for them; a field with a
// handler is set alone, after every field before it, so its handler sees the
// line as it always did.
class LineWriter {
public:
    explicit LineWriter(ds::DataSet& line) : m_line(line) {}

    // A null value clears the field, as CopyFieldValue does.
    void set(ds::Field& field, const QVariant& value)
    {
        if (field.onValidate || field.onChange) {
            flush();
            CopyFieldValue(field, value);
            return;
        }
        m_pending.append({field.index(), value.isValid() && !value.isNull() ? value : QVariant()});
    }

    void flush()
    {
        if (m_pending.isEmpty())
            return;
        const ds::DataSet::FieldValues values = std::exchange(m_pending, {});
        m_line.setFieldValues(values);
    }

private:
    ds::DataSet& m_line;
    ds::DataSet::FieldValues m_pending;
};

} // namespace

TFBODocOut::TFBODocOut(QObject* owner) : TFBODoc(owner) {}

ds::DataSet* TFBODocOut::spStock() const { return Component<ds::DataSet>(QStringLiteral("spStock")); }

TFFStocOut* TFBODocOut::StockPicker()
{
    if (!m_picker) {
        m_picker = new TFFStocOut(this);
        m_picker->Construct();
        // Bound to the virtual operations, so the kinds' overrides run.
        m_picker->AddStockLine = [this](double quantity) { AddStockLine(quantity); };
        m_picker->FilterStock = [this](const QString& text) { FilterStock(text); };
        m_picker->SetStockDataSet(spStock());
        m_picker->SetLinesDataSet(Detail());
    }
    return m_picker;
}

// ------------------------------------------------------------------ adding lines from stock

void TFBODocOut::AddStockLine(double Quantity)
{
    documents::GuardScope guard(LineEditGuard);
    ds::DataSet* stock = spStock();
    if (!stock->isActive() || stock->isEmpty())
        RaiseError(QStringLiteral("Alegeti un produs!"));
    if (IsProductInDocument())
        RaiseError(QStringLiteral("Acest produs este deja in document"));
    AddLineFromStock(Quantity);
}

// The kinds of the framework take a product again from another batch, so
// no line is looked at: walking every line of the document at each pick made
// adding the lines of a long document grow with the square of their count.
bool TFBODocOut::IsProductInDocument() { return false; }

void TFBODocOut::AddLineFromStock(double Quantity)
{
    documents::GuardScope guard(LineEditGuard);
    ds::DataSet* d = Detail();
    PostIfEditing(*d);
    if (ModifyMode)
        d->insert();
    else
        d->append();
    int line = 0;
    try {
        FillLineFromStock(Quantity);
        line = d->fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
        d->post();
        m_pickedEntry.clear();
        if (StockOutOpensItsTransaction()) {
            ReserveStock();
        } else {
            DataModuleTransactionScope tran;
            ReserveStock();
            tran.commit();
        }
        m_unsavedLines.insert(line);
        // The list shows what is left; only the picked row changed by this
        // line, so that row is updated instead of the list being read again.
        if (!TakePickedFromList())
            RefreshStock();
    } catch (...) {
        // No line stays without its reservation.
        if (d->state() != ds::DataSetState::Browse)
            d->cancel();
        else if (line != 0 && d->locate(QStringLiteral("IdElemDocument"), line))
            d->deleteRecord();
        throw;
    }
}

// A kind's stock list that keeps out what expires too soon counts the days
// from the document's date (its "Date" parameter), not from today.
static void GiveDocumentDate(ds::DataSet& stock, ds::DataSet& master)
{
    db::Param* day = stock.params().find(QStringLiteral("Date"));
    const ds::Field* date = master.isActive() ? master.findField(QStringLiteral("DataDocument")) : nullptr;
    if (day && date)
        day->value = date->isNull() ? QVariant() : date->value();
}

void TFBODocOut::FilterStock(const QString& Text)
{
    ds::DataSet* stock = spStock();
    stock->setFiltered(false);
    stock->paramByName(QStringLiteral("Nume")).value = Text;
    GiveDocumentDate(*stock, *Master());
    documents::ReadAgain(*stock);
}

void TFBODocOut::RefreshStock()
{
    ds::DataSet* stock = spStock();
    GiveDocumentDate(*stock, *Master());
    stock->close();
    stock->open();
}

bool TFBODocOut::TakePickedFromList()
{
    const QVariant entry = m_pickedEntry;
    m_pickedEntry.clear();
    ds::DataSet* stock = spStock();
    if (entry.isNull() || !stock->isActive() || stock->state() != ds::DataSetState::Browse)
        return false;
    ds::Field* id = stock->findField(QStringLiteral("IdElemTranOrig"));
    ds::Field* onHand = stock->findField(QStringLiteral("Stoc"));
    ds::Field* held = stock->findField(QStringLiteral("Rezervat"));
    ds::Field* free = stock->findField(QStringLiteral("Disponibil"));
    if (!id || !onHand || !held || !free)
        return false;
    if (stock->isEmpty() || id->value().toLongLong() != entry.toLongLong())
        if (!stock->locate(QStringLiteral("IdElemTranOrig"), entry))
            return false;
    // The list's CantUV is its free quantity again.
    ds::Field* freeAgain = stock->findField(QStringLiteral("CantUV"));
    const Money left = onHand->asMoney() - (held->asMoney() + m_pickedQuantity);
    const bool readOnly = stock->readOnly();
    stock->setReadOnly(false);
    try {
        if (left > Money()) {
            stock->edit();
            held->setAsMoney(held->asMoney() + m_pickedQuantity);
            free->setAsMoney(left);
            if (freeAgain)
                freeAgain->setAsMoney(left);
            stock->post();
        } else {
            // The list shows only entries with something free.
            stock->deleteRecord();
        }
        stock->mergeChangeLog();
    } catch (const std::exception&) {
        // The line holds its stock already: the list is read again instead.
        if (stock->state() != ds::DataSetState::Browse)
            stock->cancel();
        stock->setReadOnly(readOnly);
        return false;
    }
    stock->setReadOnly(readOnly);
    // Where a list read again would stand.
    stock->first();
    return true;
}

void TFBODocOut::FillLineFromStock(double Quantity)
{
    ds::DataSet* d = Detail();
    ds::DataSet* stock = spStock();
    LineWriter line(*d);
    for (const char* name : {"IdProdus", "IdGestiune", "Lot", "BBD", "IdCelula", "IdRaft", "PretVanzare", "PretAmanunt",
                             "PretRidicata", "Produs", "Gestiune", "Celula"}) {
        ds::Field* source = stock->findField(QLatin1String(name));
        ds::Field* target = d->findField(QLatin1String(name));
        if (source && target)
            line.set(*target, source->value());
    }
    // The unit cost of the entry picked ("Pret" in the lists of before).
    ds::Field* cost = stock->findField(QStringLiteral("Cost"));
    if (!cost)
        cost = stock->findField(QStringLiteral("Pret"));
    if (cost) {
        line.set(*d->fieldByName(QStringLiteral("PretDoc")), cost->value());
        line.set(*d->fieldByName(QStringLiteral("PretFaraDisc")), cost->value());
        line.set(*d->fieldByName(QStringLiteral("PretCuDisc")), cost->value());
    }
    const QVariant quantity = QVariant::fromValue(Money::fromDouble(Quantity));
    line.set(*d->fieldByName(QStringLiteral("CantDoc")), quantity);
    line.set(*d->fieldByName(QStringLiteral("Cant")), quantity);
    line.flush();
}

// The kind's own stock-out procedure when it names one.
QString TFBODocOut::StockOutProcedure()
{
    return HasProcedure(QStringLiteral("spStocOut")) ? QStringLiteral("spStocOut") : QStringLiteral("spReserveStock");
}

// A stock-out the registry runs as it stands (one that opens the
// transaction it needs itself) is called outside one: its single statement
// then needs no begin and no commit. Any other runs in a transaction of the
// line's own, which a refusal rolls back whole.
bool TFBODocOut::StockOutOpensItsTransaction()
{
    const db::ProcedureDef* def = db::ProcedureRegistry::instance().find(Procedure(StockOutProcedure())->procedureName());
    return def && !def->ownTransaction;
}

void TFBODocOut::ReserveStock()
{
    ds::DataSet* d = Detail();
    ds::DataSet* stock = spStock();
    auto line = [d](const char* name) {
        const ds::Field* f = d->findField(QLatin1String(name));
        return f ? f->value() : QVariant();
    };
    db::Params p;
    for (const char* name : {"IdSpatiu", "IdElemDocument", "IdDocument", "IdGestiune", "IdProdus", "Lot", "BBD", "IdCelula",
                             "IdRaft"})
        p.set(QLatin1Char('@') + QLatin1String(name), line(name));
    p.set(QStringLiteral("@Cant"), line("Cant"));
    p.set(QStringLiteral("@Cost"), line("PretDoc"));
    // The entry the user picked, when the stock list shows entries: the
    // line holds that one and no other.
    const ds::Field* entry = stock && stock->isActive() ? stock->findField(QStringLiteral("IdElemTranOrig")) : nullptr;
    p.set(QStringLiteral("@IdElemTranOrig"), entry ? entry->value() : QVariant());
    // Run inside the line's own transaction (AddLineFromStock begins it for
    // this alone and rolls all of it back on a refusal): a savepoint of the
    // procedure's own would only repeat that, at a write of its own.
    db::ProcedureRegistry::instance().callInCallersTransaction(RequireProgramConnection(),
                                                               Procedure(StockOutProcedure())->procedureName(), p);
    if (entry && !entry->isNull() && entry->value().toLongLong() != 0) {
        m_pickedEntry = entry->value();
        m_pickedQuantity = d->fieldByName(QStringLiteral("Cant"))->asMoney();
    }
}

// ------------------------------------------------------------------ events

void TFBODocOut::BOManager_M_OnPutMasterId()
{
    TFBODoc::BOManager_M_OnPutMasterId();
    Master()->fieldByName(QStringLiteral("DataIntroducere"))->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    if (const int ron = documents::RonCurrencyId())
        Master()->fieldByName(QStringLiteral("IdValuta"))->setAsInteger(ron);
}

void TFBODocOut::BOManager_MD_OnAddDetail()
{
    if (Master()->fieldByName(QStringLiteral("DataDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    RunModal(*StockPicker());
}

void TFBODocOut::BOManager_MD_OnDeleteDetail()
{
    documents::GuardScope guard(LineEditGuard);
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    const int spatiu = d->fieldByName(QStringLiteral("IdSpatiu"))->asInteger();
    const int line = d->fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
    const bool lineUnsaved = d->updateStatus() == ds::UpdateStatus::Inserted || m_unsavedLines.contains(line);
    const bool headUnsaved = Master()->state() == ds::DataSetState::Insert
                             || Master()->updateStatus() == ds::UpdateStatus::Inserted;
    d->deleteRecord();
    db::Connection& con = RequireProgramConnection();
    if (lineUnsaved || headUnsaved) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), spatiu);
        p.set(QStringLiteral("@IdElemDocument"), line);
        con.callProcedure(Procedure(QStringLiteral("spDelete"))->procedureName(), p);
        m_unsavedLines.remove(line);
    } else {
        con.execute(QStringLiteral("update _ELEMSTOCREZERVAT set MARKEDFD = 1, SPIDFD = pv_session_id(), "
                                   "DATALOGINFD = getdate() where IDSPATIU = :IdSpatiu and IDELEMDocument = :IdElem"),
                    db::params({{QStringLiteral("IdSpatiu"), spatiu}, {QStringLiteral("IdElem"), line}}));
    }
    spStock()->close();
}

void TFBODocOut::BOManager__BeforeCancelUpdates()
{
    db::Connection& con = RequireProgramConnection();
    const int spatiu = CurrentIdSpatiu();
    const int document = CurrentIdDocument();
    con.execute(QStringLiteral("update _ELEMSTOCREZERVAT set MARKEDFD = 0 where exists (select 1 from _ElemDocument ED "
                               "where ED.IdSpatiu = _ELEMSTOCREZERVAT.IDSPATIU "
                               "and ED.IdElemDocument = _ELEMSTOCREZERVAT.IDELEMDocument "
                               "and ED.IdSpatiu = :IdSpatiu and ED.IdDocument = :IdDocument)"),
                documentKey(spatiu, document));
    db::Params p;
    p.set(QStringLiteral("@IdDocument"), document);
    p.set(QStringLiteral("@IdSpatiu"), spatiu);
    con.callProcedure(Procedure(QStringLiteral("spAnulareRezervat"))->procedureName(), p);
    m_unsavedLines.clear();
    spStock()->close();
}

void TFBODocOut::BOManager__BeforeUpdatesTran()
{
    db::Connection& con = RequireProgramConnection();
    const int spatiu = CurrentIdSpatiu();
    const int document = CurrentIdDocument();
    con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where MARKEDFD = 1 and IDSPATIU = :IdSpatiu "
                               "and IdDocument = :IdDocument"),
                documentKey(spatiu, document));
    if (Master()->fieldByName(QStringLiteral("IsAnulat"))->asInteger() == 1)
        con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IDSPATIU = :IdSpatiu and IdDocument = :IdDocument"),
                    documentKey(spatiu, document));
    else
        // A kind whose saved documents keep their stock (an order) makes
        // the lines' reservations the document's.
        RunDocumentProcedure(QStringLiteral("spRezervaDocument"));
    TFBODoc::BOManager__BeforeUpdatesTran();
    PostIfEditing(*Master());
    m_unsavedLines.clear();
}

} // namespace pv

#include "moc_BODocOut.cpp"
