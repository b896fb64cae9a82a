/*
 * Gathers warehouses' orders into one approval, stores approved quantities line by line, and has
 * the server turn the confirmed approval into notes. Lines are shown one product at a time: moving
 * in the products summary refilters Detail, and refreshProducts rebuilds both. A posted line saves
 * at once through DetailAfterPost, and the save calls back into BOManager__AfterUpdatesTran, where
 * ApproveLine passes the line to the server. Two flags steer this: m_savingLine keeps posts from
 * starting nested saves and asks for ApproveLine, while m_processing switches off the stock test
 * of PrepareSave.
 */
#include "stock/tools/BODocAprobareForecast.h"

#include <QDialog>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {

ds::Field* ForecastField(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

// Reads a field as Money whatever type it carries: null gives zero, a Money value is taken as it
// is, and text is parsed. The conversion through double comes last, only for what Money::parse
// refuses.
Money ForecastMoney(const ds::Field* f)
{
    const QVariant v = f->value();
    if (v.isNull())
        return Money();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    if (auto m = Money::parse(v.toString()))
        return *m;
    return Money::fromDouble(v.toDouble());
}

} // namespace

TQivClientDataSet* TFBODocAprobareForecast::Comenzi() const
{
    return Component<TQivClientDataSet>(QStringLiteral("Comenzi"));
}
ds::DataSet* TFBODocAprobareForecast::qComandaLK() const { return Component<ds::DataSet>(QStringLiteral("qComandaLK")); }
ds::DataSet* TFBODocAprobareForecast::qProduseForecast() const
{
    return Component<ds::DataSet>(QStringLiteral("qProduseForecast"));
}

void TFBODocAprobareForecast::DataModuleCreate()
{
    TFBODocOut::DataModuleCreate();
    // AddOrder and RemoveOrder save even when the approval has no lines at that moment, so an
    // empty document must be accepted.
    AllowEmptyDocument = true;
    m_savingLine = false;
    m_processing = false;
}

QList<ds::DataSet*> TFBODocAprobareForecast::SideDataSets() const
{
    QList<ds::DataSet*> sides = TFBODocOut::SideDataSets();
    // The links to the orders go ahead of the side datasets of the base class.
    sides.prepend(Comenzi());
    return sides;
}

void TFBODocAprobareForecast::BOManager_M_OnPutMasterId()
{
    TFBODocOut::BOManager_M_OnPutMasterId();
    ForecastField(Master(), "IsRezervat")->setAsInteger(0);
    // Zero and not null: the update in ProcessNotes looks for IsProcesat = 0, a condition that a
    // null does not meet.
    ForecastField(Master(), "IsProcesat")->setAsInteger(0);
}

// The approval's reservations are the document's, kept whatever the user
// cancels: its lines are never stock lines of its own.
void TFBODocAprobareForecast::BOManager__BeforeCancelUpdatesForecast() {}

bool TFBODocAprobareForecast::CanEditOrders() const
{
    const ds::DataSet* m = Master();
    return m->isActive() && !m->isEmpty() && !documents::FlagSet(m, "IsConfirmat");
}

// Besides being confirmed, not processed and not cancelled, the head must be in browse state with
// no pending changes. ProcessNotes works in the database from the ids alone and then reopens the
// list, so edits still held in memory would play no part in it.
bool TFBODocAprobareForecast::CanProcess() const
{
    const ds::DataSet* m = Master();
    return m->isActive() && !m->isEmpty() && documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsProcesat")
           && !documents::FlagSet(m, "IsAnulat") && m->state() == ds::DataSetState::Browse && m->changeCount() == 0;
}

void TFBODocAprobareForecast::RefreshOrders()
{
    ds::DataSet* list = qComandaLK();
    list->close();
    list->open();
    SyncDetailWithMaster(RecordRef(Master()), *Comenzi(), true, false);
}

// Reads the products summary again for the current document and the present moment, then limits
// the lines to the current product. A null product leaves the cursor where opening put it;
// otherwise the cursor goes back to that product if it is still listed.
void TFBODocAprobareForecast::refreshProducts(const QVariant& product)
{
    ds::DataSet* p = qProduseForecast();
    p->close();
    p->params().set(QStringLiteral("IdSpatiu"), ForecastField(Master(), "IdSpatiu")->value());
    p->params().set(QStringLiteral("IdDocument"), ForecastField(Master(), "IdDocument")->value());
    p->params().set(QStringLiteral("Acum"), QDateTime::currentDateTime());
    p->open();
    if (!product.isNull())
        p->locate(QStringLiteral("IdProdus"), product);
    // Called directly, since the filter must also be right when the summary opens empty or the
    // cursor did not move.
    filterLinesToProduct();
}

// Shows the lines of the current product only, so with product 42 current the filter is "IdProdus
// = 42". With no products the filter is lifted and the lines are all visible. Code that has to
// reach lines of other products must replace this filter first, as RemoveOrder does.
void TFBODocAprobareForecast::filterLinesToProduct()
{
    ds::DataSet* d = Detail();
    const ds::DataSet* p = qProduseForecast();
    if (!p->isActive() || p->isEmpty()) {
        d->setFiltered(false);
        return;
    }
    d->setFilter(QStringLiteral("IdProdus = %1").arg(ForecastField(p, "IdProdus")->asInteger()));
    d->setFiltered(true);
}

void TFBODocAprobareForecast::BOManager_MD_OnSyncMasterDetail()
{
    // The lines, the orders, then the products summary, each read afresh.
    TFBODoc::BOManager_MD_OnSyncMasterDetail();
    refreshProducts(QVariant());
}

void TFBODocAprobareForecast::qProduseForecastAfterScroll(ds::DataSet*) { filterLinesToProduct(); }

// Remaining stock is Stoc less CantTrimisa: 100 and 30 give 70. A null on either side counts as
// zero, and the result may fall below zero.
void TFBODocAprobareForecast::qProduseForecastCalcFields(ds::DataSet* DataSet)
{
    ForecastField(DataSet, "StocRamas")
        ->setValue(QVariant::fromValue(ForecastMoney(ForecastField(DataSet, "Stoc"))
                                       - ForecastMoney(ForecastField(DataSet, "CantTrimisa"))));
}

// Only the sign of step matters: the move is one row, whatever its size. The scroll then refilters
// the lines.
void TFBODocAprobareForecast::MoveProduct(int step)
{
    ds::DataSet* p = qProduseForecast();
    if (!p->isActive() || p->isEmpty())
        return;
    // Going down stops at the last row by number, so next is not called there and the cursor does
    // not run past the end.
    if (step < 0 && !p->bof())
        p->prior();
    else if (step > 0 && p->recNo() < p->recordCount())
        p->next();
}

// Links one more order to the approval, at most one per warehouse, and saves it at once. The lines
// of the new order appear only after the final synchronisation.
void TFBODocAprobareForecast::AddOrder()
{
    ds::DataSet* list = qComandaLK();
    // The picker is built on first use and kept; its list is reopened at each call, so it shows
    // the orders as they are now.
    if (!m_orderPicker)
        m_orderPicker = TFFLookupForm::Create1(this, true, QStringLiteral("Depozit"), Translate(QStringLiteral("Comenzi")),
                                               list);
    list->close();
    list->open();
    if (RunModal(*m_orderPicker) != QDialog::Accepted || list->isEmpty())
        return;
    const QVariant spatiu = ForecastField(list, "IdSpatiu")->value();
    const QVariant order = ForecastField(list, "IdDocument")->value();
    TQivClientDataSet* orders = Comenzi();
    bool sameOrder = false, sameWarehouse = false;
    for (orders->first(); !orders->eof(); orders->next()) {
        // An order is known by warehouse and number together: order 15 of warehouse 3 is not order
        // 15 of warehouse 4, so numbers are compared only within the same warehouse.
        if (SameValue(ForecastField(orders, "IdSpatiuChild")->value(), spatiu)) {
            sameWarehouse = true;
            if (SameValue(ForecastField(orders, "IdDocumentChild")->value(), order))
                sameOrder = true;
        }
    }
    // Tested first because the same order also means the same warehouse; in the other order this
    // more exact message would not be reached.
    if (sameOrder)
        RaiseError(QStringLiteral("Aceasta comanda exista deja in forecast!"));
    if (sameWarehouse)
        RaiseError(QStringLiteral("Exista o comanda introdusa de la acest depozit!"));
    orders->append();
    ForecastField(orders, "IdSpatiu")->setValue(ForecastField(Master(), "IdSpatiu")->value());
    ForecastField(orders, "IdDocument")->setValue(ForecastField(Master(), "IdDocument")->value());
    ForecastField(orders, "IdSpatiuChild")->setValue(spatiu);
    ForecastField(orders, "IdDocumentChild")->setValue(order);
    orders->post();
    Save();
    RefreshOrders();
    SyncMasterDetail();
}

// Takes the current order out: its lines first, then its link, then a save and a fresh read. Any
// answer but Yes ends the action before anything is touched.
void TFBODocAprobareForecast::RemoveOrder()
{
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa stergeti comanda din aprobare?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        Abort();
    TQivClientDataSet* orders = Comenzi();
    if (!orders->isEmpty()) {
        ds::DataSet* d = Detail();
        // The guard is held while the lines are deleted and is released at the end of this block,
        // before Save.
        documents::GuardScope guard(LineEditGuard);
        // Replaces the product filter, which would hide the order's lines for other products from
        // the loop below. The final synchronisation sets the product filter again.
        d->setFilter(QStringLiteral("IdSpatiu = %1").arg(ForecastField(orders, "IdSpatiuChild")->asInteger()));
        d->setFiltered(true);
        // Only this order's lines: another warehouse's lines keep theirs.
        const QVariant order = ForecastField(orders, "IdDocumentChild")->value();
        d->first();
        while (!d->eof()) {
            // Deleting brings the following line under the cursor, so the loop steps on only when
            // it keeps a line; doing both would skip one.
            if (SameValue(ForecastField(d, "IdDocument")->value(), order))
                d->deleteRecord();
            else
                d->next();
        }
        orders->deleteRecord();
    }
    Save();
    RefreshOrders();
    SyncMasterDetail();
}

// The first quantity entered gives the line its own reservation key, a new IdElemDocumentR with
// the approval's IdSpatiu. Later changes find the key filled and keep it, so ApproveLine sends the
// same key again. Zero counts as not filled.
void TFBODocAprobareForecast::DetailCantAprobataChange(ds::Field*)
{
    ds::DataSet* d = Detail();
    if (ForecastField(d, "IdElemDocumentR")->isNull() || ForecastField(d, "IdElemDocumentR")->asInteger() == 0) {
        ForecastField(d, "IdElemDocumentR")->setAsInteger(GetNextId(QStringLiteral("ElemDocument")));
        ForecastField(d, "IdSpatiuR")->setValue(ForecastField(Master(), "IdSpatiu")->value());
    }
}

// Stores a line as soon as it is posted, then reads products and lines again and returns to the
// same place. Posts made during a save are ignored, or they would start another save inside it.
void TFBODocAprobareForecast::DetailAfterPost(ds::DataSet*)
{
    if (m_savingLine || Saving)
        return;
    const ds::DataSet* p = qProduseForecast();
    // The product and the line's two-part key are noted before the save, because the refresh below
    // moves both cursors.
    const QVariant product = p->isActive() && !p->isEmpty() ? ForecastField(p, "IdProdus")->value() : QVariant();
    const QVariant line = ForecastField(Detail(), "IdElemDocument")->value();
    const QVariant lineSpatiu = ForecastField(Detail(), "IdSpatiu")->value();
    {
        // BOManager__AfterUpdatesTran reads this flag during Save to know that the line must be
        // approved. The block ends it before the refresh.
        documents::GuardScope flag(m_savingLine);
        Save();
    }
    refreshProducts(product);
    ds::DataSet* d = Detail();
    SyncDetailWithMaster(RecordRef(Master()), *d, true, false);
    filterLinesToProduct();
    // The line is found by number and warehouse, as lines of several warehouses stand together
    // here. If it is gone, the loop ends after the last line.
    for (d->first(); !d->eof(); d->next())
        if (SameValue(ForecastField(d, "IdElemDocument")->value(), line)
            && SameValue(ForecastField(d, "IdSpatiu")->value(), lineSpatiu))
            break;
}

// Works on the current line of Detail, so the cursor must stand on the line being approved when
// this is called.
void TFBODocAprobareForecast::ApproveLine()
{
    ds::DataSet* d = Detail();
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), ForecastField(d, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdElemDocument"), ForecastField(d, "IdElemDocument")->value());
    p.set(QStringLiteral("@IdSpatiuR"), ForecastField(d, "IdSpatiuR")->value());
    p.set(QStringLiteral("@IdElemDocumentR"), ForecastField(d, "IdElemDocumentR")->value());
    p.set(QStringLiteral("@IdDocument"), ForecastField(Master(), "IdDocument")->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_AprobareForecast"), p);
}

// Marks the head as reserved and saves. With m_savingLine set, posts of lines start no save of
// their own meanwhile, and the current line is approved again if it has a reservation key.
void TFBODocAprobareForecast::GenerateApproval()
{
    documents::GuardScope flag(m_savingLine);
    ds::DataSet* m = Master();
    try {
        EditIfBrowse(*m);
        ForecastField(m, "IsRezervat")->setAsInteger(1);
        m->post();
        Save();
        SyncMasterDetail();
    } catch (...) {
        // On an error the mark goes back to 0, so the head on screen does not claim a reservation,
        // and the error then goes on to the caller.
        EditIfBrowse(*m);
        ForecastField(m, "IsRezervat")->setAsInteger(0);
        m->post();
        throw;
    }
}

void TFBODocAprobareForecast::PrepareSave()
{
    TFBODocOut::PrepareSave();
    ds::DataSet* m = Master();
    if (!documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat") || m_processing)
        return;
    // What is approved of each product must be in the central stock.
    refreshProducts(QVariant());
    ds::DataSet* p = qProduseForecast();
    // Equal amounts pass: 100 approved with 100 in stock is accepted, with 80 it is refused. The
    // summary was read again just above, so the test uses present stock and not what the screen
    // last showed.
    for (p->first(); !p->eof(); p->next())
        if (ForecastMoney(ForecastField(p, "Stoc")) < ForecastMoney(ForecastField(p, "Aprobate")))
            RaiseError(QStringLiteral("Cantitatea din stoc nu este suficienta!"));
}

void TFBODocAprobareForecast::BOManager__AfterUpdatesTran()
{
    TFBODocLife::BOManager__AfterUpdatesTran();
    ds::DataSet* m = Master();
    db::Connection& con = RequireProgramConnection();
    // A cancelled approval first gives up its reservations, then its approved quantities, both
    // within the steps of the same save.
    if (documents::FlagSet(m, "IsAnulat")) {
        db::Params p;
        p.set(QStringLiteral("@IdDocument"), CurrentIdDocument());
        p.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
        con.callProcedure(QStringLiteral("_AnulareRezervat"), p);
        db::Params q;
        q.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
        q.set(QStringLiteral("@IdDocument"), CurrentIdDocument());
        con.callProcedure(QStringLiteral("_AnulareAprobareForecast"), q);
    }
    // Only a save started by a posted line or by GenerateApproval comes here, and a line without a
    // reservation key, on which no quantity was entered, is left out.
    if (m_savingLine && Detail()->isActive() && !Detail()->isEmpty()
        && !ForecastField(Detail(), "IdElemDocumentR")->isNull())
        ApproveLine();
}

void TFBODocAprobareForecast::ProcessNotes()
{
    // A confirmed approval's head is not saved again by the document road:
    // its processed mark and the server's notes are written in one
    // transaction of their own, the mark taken only by the first session.
    documents::GuardScope flag(m_processing);
    const int spatiu = CurrentIdSpatiu();
    const int document = CurrentIdDocument();
    db::Connection& con = RequireProgramConnection();
    {
        DataModuleTransactionScope tran;
        const int marked = con.execute(QStringLiteral("update _AprobareComenziAprovizionare set IsProcesat = 1 "
                                                      "where IdSpatiu = :s and IdDocument = :d and IsProcesat = 0"),
                                       db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}}));
        // Of two sessions processing the same approval, the first changes one row and goes on; the
        // second finds IsProcesat already 1, changes none and stops here. The commit comes only
        // after the server's procedure has returned.
        if (marked == 0)
            RaiseError(QStringLiteral("Aprobarea a fost deja procesata!"));
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), spatiu);
        p.set(QStringLiteral("@IdDocumentAprobare"), document);
        con.callProcedure(QStringLiteral("_DoComenziAprobareForecast"), p);
        tran.commit();
    }
    // The mark was written by a direct statement, so the head in memory still holds the old value;
    // reopening makes CanProcess see the new one.
    ReopenList(spatiu, document, true);
}

} // namespace pv

#include "moc_BODocAprobareForecast.cpp"
