/*
 * Keeps a register of cash receipts and allocates their money to open invoices. Edits to the
 * register and its receipts stay in the master and detail datasets, checked by the field and row
 * handlers, until Save writes them, while allocations go straight to the database in their own
 * transactions. PrepareAllocation therefore has to come first: it stores pending edits and loads
 * the invoice and allocation lists the allocating methods read. After an allocation is written or
 * removed, ValDisponibila is worked out again from the stored rows and both lists are read again.
 * A save with IsFinalizat at 1 also numbers the register and confirms its receipts, and the stored
 * flag then closes it to changes.
 */
#include "cashbank/cash/BORegistruCasa.h"

#include "cashbank/CashBankRows.h"
#include "cashbank/database/CashIds.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "payments/database/PaymentKinds.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

using namespace pv::cashbank;

TQivClientDataSet* TFBORegistruCasa::qSerieChitanta() const
{
    return Component<TQivClientDataSet>(QStringLiteral("qSerieChitanta"));
}

TQivClientDataSet* TFBORegistruCasa::FacturiDePlata() const
{
    return Component<TQivClientDataSet>(QStringLiteral("FacturiDePlata"));
}

TQivClientDataSet* TFBORegistruCasa::AlocariChitanta() const
{
    return Component<TQivClientDataSet>(QStringLiteral("AlocariChitanta"));
}

void TFBORegistruCasa::BOManager__OnInitializeDictionary()
{
    // Closed before being opened, so a list that was already open reads its rows again.
    for (const char* name : {"qAgent", "qClient", "qPunctLucru"}) {
        ds::DataSet* list = Component<ds::DataSet>(QLatin1String(name));
        list->close();
        list->open();
    }
    // The series list is kept out of the loop because its location parameter has to be set before
    // it opens.
    RefreshReceiptSeries();
}

void TFBORegistruCasa::RefreshReceiptSeries()
{
    // The parameter goes in before the reopening that uses it; without a dictionary the location
    // falls back to 1.
    setParam(qSerieChitanta(), "IdSpatiu", FBODictionary() ? FBODictionary()->GetHostLocation() : 1);
    qSerieChitanta()->close();
    qSerieChitanta()->open();
}

// Gives a new register its own id from the CentralizatorCasa counter and its starting values: all
// agents, not finalised, today's server date and a zero total. The receipts added later copy their
// location, register id and dates from this row.
void TFBORegistruCasa::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    F(m, "IdCentralizatorCasa")->setValue(GetNextId(QStringLiteral("CentralizatorCasa")));
    F(m, "IdSpatiu")->setValue(FBODictionary() ? FBODictionary()->GetHostLocation() : 1);
    F(m, "IdAgent")->setValue(AllAgents);
    F(m, "IsFinalizat")->setValue(0);
    // The date is stored with an empty time part, while DataIntroducere keeps the full server
    // moment.
    F(m, "Data")->setValue(QDateTime(GetServerDate(), QTime()));
    F(m, "DataIntroducere")->setValue(GetServerDateTime());
    F(m, "ValoareTotala")->setAsMoney(Money());
}

void TFBORegistruCasa::DateNotAfterToday(ds::Field* Sender)
{
    // Compares calendar dates, so any hour of today passes. An empty date passes here too; the
    // register's is refused in BOManager_M_OnCheckMaster and a receipt's in
    // BOManager_MD_OnCheckDetail.
    if (!Sender->isNull() && Sender->asDateTime().date() > GetServerDate())
        RaiseError(QStringLiteral("Data trebuie sa fie mai mica decat data curenta!"));
}

void TFBORegistruCasa::DetailDataChange(ds::Field* Sender)
{
    // Clearing the date leaves the accounting date as it was.
    if (!Sender->isNull())
        F(Detail(), "DataContabila")->setValue(Sender->value());
}

void TFBORegistruCasa::BOManager_M_OnCheckMaster()
{
    if (F(Master(), "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului"));
    // The rule of DateNotAfterToday applied again to the whole row, whichever way the date got
    // into it.
    if (F(Master(), "Data")->asDateTime().date() > GetServerDate())
        RaiseError(QStringLiteral("Data trebuie sa fie mai mica decat data curenta!"));
}

// Tells whether the register still accepts changes, for the three Can methods as well as for
// allocating and removing allocations.
bool TFBORegistruCasa::open() const
{
    ds::DataSet* m = Master();
    // Tests the old value, not the one being edited: with 0 stored and Finalizat just ticked, the
    // register still counts as open, so its receipts can be corrected until the save. Reading the
    // current value would lock them at the tick.
    return hasRow(m) && F(m, "IsFinalizat")->oldValue().toInt() != 1;
}

bool TFBORegistruCasa::CanInsertDetail() { return open(); }

bool TFBORegistruCasa::CanDeleteDetail() { return open() && hasRow(Detail()); }

bool TFBORegistruCasa::CanModifyDetail() { return open() && hasRow(Detail()); }

void TFBORegistruCasa::MasterIdAgentValidate(ds::Field*)
{
    // One receipt row is enough to fix the agent, saved or not, since the test looks at the detail
    // dataset and not at the database.
    if (hasRow(Detail()))
        RaiseError(QStringLiteral("Nu puteti schimba agentul daca aveti chitante introduse!"));
}

// Prepares a new receipt: location and register id come from the master row and tie it to this
// register, its own id comes from the DocumentFinanciar counter, and the status flags start at 0.
void TFBORegistruCasa::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    F(d, "IdSpatiu")->setValue(F(m, "IdSpatiu")->value());
    F(d, "IdDocumentFinanciar")->setValue(GetNextId(QStringLiteral("DocumentFinanciar")));
    F(d, "IdCentralizatorCasa")->setValue(F(m, "IdCentralizatorCasa")->value());
    F(d, "Sens")->setValue(QStringLiteral("I"));
    for (const char* flag : {"IsConfirmat", "IsStornat", "IsAnulat", "IsAlocat"})
        F(d, flag)->setValue(0);
    F(d, "SeContabilizeaza")->setValue(1);
    F(d, "IdTipDocument")->setValue(KindCashReceipt);
    F(d, "IdOperator")->setValue(DictionaryUserId());
    F(d, "MomentOperare")->setValue(GetServerDateTime());
    // Both dates start as the register's; a later change of Data carries DataContabila along
    // through DetailDataChange.
    F(d, "Data")->setValue(F(m, "Data")->value());
    F(d, "DataContabila")->setValue(F(m, "Data")->value());
}

// Adds an empty receipt to the current register. A register that is closed to changes is left
// alone without a message, while a missing date raises an error, because the new receipt copies
// that date.
void TFBORegistruCasa::BOManager_MD_OnAddDetail()
{
    ds::DataSet* m = Master();
    if (!CanInsertDetail())
        return;
    if (F(m, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data registrului!"));
    // A register still being edited is posted first, so the receipt is appended under a settled
    // master row.
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    // The receipts may not have been opened yet for this register, and append needs an active
    // dataset.
    if (!Detail()->isActive())
        SyncMasterDetail();
    Detail()->append();
}

void TFBORegistruCasa::DetailIdSerieChitantaChange(ds::Field* Sender)
{
    // The receipt's number is the pre-printed one.
    ds::DataSet* series = qSerieChitanta();
    // locate also moves the series list to the matching row, which the next line reads. An empty
    // series, a closed list or an id not found leaves Numar unchanged.
    if (!Sender->isNull() && series->isActive() && series->locate(QStringLiteral("IdSerieChitanta"), Sender->value()))
        F(Detail(), "Numar")->setValue(F(series, "Serie")->value());
}

void TFBORegistruCasa::BOManager_MD_OnCheckDetail()
{
    // Stops at the first missing field, so the user gets one message at a time.
    ds::DataSet* d = Detail();
    // In the order the receipt's fields are asked for; the number is the
    // pre-printed one of its series.
    if (F(d, "Numar")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul chitantei"));
    if (F(d, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data chitantei"));
    // A receipt collects money: nothing or less is no value.
    if (moneyOf(F(d, "ValDocument")->value()) <= Money())
        RaiseError(QStringLiteral("Introduceti valoarea documentului"));
    if (F(d, "IdPartener")->isNull())
        RaiseError(QStringLiteral("Introduceti clientul"));
    // The work point is the client's own: its invoices are the ones the
    // receipt collects.
    TQivClientDataSet* points = Component<TQivClientDataSet>(QStringLiteral("qPunctLucru"));
    // The order of the tests matters: locate puts the list on the receipt's work point, and just
    // then does IdFirma belong to it. A point that is empty, not in the list or of another client
    // gives the same message.
    if (F(d, "IdPunctLucru")->isNull() || !points->locate(QStringLiteral("IdPunctLucru"), F(d, "IdPunctLucru")->value())
        || F(points, "IdFirma")->value().toLongLong() != F(d, "IdPartener")->value().toLongLong())
        RaiseError(QStringLiteral("Introduceti punctul de lucru"));
    if (F(d, "IdSerieChitanta")->isNull())
        RaiseError(QStringLiteral("Introduceti seria chitantei"));
    // What is left to allocate follows the value of a receipt being
    // changed (a row only looked at stays as it is).
    if (d->state() == ds::DataSetState::Browse)
        return;
    // A receipt of 100 with 30 already allocated has 70 left; raising its value to 120 makes that
    // 90.
    const Money left = moneyOf(F(d, "ValDocument")->value()) - allocatedOfReceipt();
    // Null is tested apart from the amount, so that a receipt with nothing left still gets a zero
    // written instead of staying empty.
    if (F(d, "ValDisponibila")->isNull() || moneyOf(F(d, "ValDisponibila")->value()) != left)
        F(d, "ValDisponibila")->setAsMoney(left);
}

// Counts the allocations stored for the current receipt, or 0 when there is no receipt or it has
// no id yet. The client and work point validators rely on it, so they see what is in the database
// and not the list on screen.
int TFBORegistruCasa::allocationsOfReceipt() const
{
    ds::DataSet* d = Detail();
    if (!hasRow(d) || F(d, "IdDocumentFinanciar")->isNull())
        return 0;
    return RequireProgramConnection()
        .scalar(QStringLiteral("select count(*) from _DocIncasareXFactOut where IdSpatiu = :s and IdDocumentFinanciar = :d"),
                db::params({{QStringLiteral("s"), F(d, "IdSpatiu")->value()}, {QStringLiteral("d"), F(d, "IdDocumentFinanciar")->value()}}))
        .toInt();
}

// Sums what the current receipt has allocated in the database. Both places that work out
// ValDisponibila subtract this sum, and coalesce makes it 0 for a receipt without allocations.
Money TFBORegistruCasa::allocatedOfReceipt() const
{
    ds::DataSet* d = Detail();
    if (!hasRow(d) || F(d, "IdDocumentFinanciar")->isNull())
        return Money();
    return moneyOf(RequireProgramConnection().scalar(
        QStringLiteral("select coalesce(sum(Valoare), 0) from _DocIncasareXFactOut where IdSpatiu = :s and IdDocumentFinanciar = :d"),
        db::params({{QStringLiteral("s"), F(d, "IdSpatiu")->value()}, {QStringLiteral("d"), F(d, "IdDocumentFinanciar")->value()}})));
}

void TFBORegistruCasa::DetailIdPartenerValidate(ds::Field*)
{
    // The allocated invoices were chosen for this client's work point, so the client stays fixed
    // until the allocations are removed.
    if (allocationsOfReceipt() > 0)
        RaiseError(QStringLiteral("Nu puteti modifica clientul daca aveti alocari!"));
}

void TFBORegistruCasa::DetailIdPunctLucruValidate(ds::Field*)
{
    // FacturiDePlata is filtered by the work point, so changing it would leave allocations to
    // invoices of another one.
    if (allocationsOfReceipt() > 0)
        RaiseError(QStringLiteral("Nu puteti modifica punctul de lucru daca aveti alocari!"));
}

void TFBORegistruCasa::DetailIdPartenerChange(ds::Field* Sender)
{
    // Another client: its first work point, the user may choose another.
    ds::DataSet* d = Detail();
    // Cleared before anything else, so the former client's work point cannot remain when the new
    // client is empty or has none.
    F(d, "IdPunctLucru")->clear();
    if (Sender->isNull())
        return;
    TQivClientDataSet* points = Component<TQivClientDataSet>(QStringLiteral("qPunctLucru"));
    if (!points->isActive())
        points->open();
    // Reads the rows by index, without moving the list's current row, and stops at the first match
    // in list order.
    for (int r = 0; r < points->recordCount(); ++r)
        if (points->value(r, F(points, "IdFirma")).toLongLong() == Sender->value().toLongLong()) {
            F(d, "IdPunctLucru")->setValue(points->value(r, F(points, "IdPunctLucru")));
            return;
        }
}

// Has to succeed before the allocating methods are used. The checks run in order: a receipt, an
// open register, a work point, a number, and last some money left; the lists are loaded once all
// of them pass.
void TFBORegistruCasa::PrepareAllocation()
{
    ds::DataSet* d = Detail();
    if (!hasRow(d))
        RaiseError(QStringLiteral("Alegeti o chitanta!"));
    if (!open())
        RaiseError(QStringLiteral("Registrul este finalizat!"));
    // Allocations are inserted directly into the database under the receipt's id, so the receipt
    // itself must be stored before them.
    if (HasChanges())
        Save();
    if (F(d, "IdPunctLucru")->isNull())
        RaiseError(QStringLiteral("Alegeti punctul de lucru!"));
    if (F(d, "Numar")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Adaugati numarul chitantei!"));
    // Brings ValDisponibila in line with the stored allocations before it is tested, so an
    // outdated amount neither blocks the receipt nor lets it through.
    takeAvailable();
    if (moneyOf(F(d, "ValDisponibila")->value()) <= Money())
        RaiseError(QStringLiteral("Valoarea disponibila trebuie sa fie mai mare de 0!"));
    // Both lists take their parameters from the current receipt, so they are read after the save
    // and the checks.
    RefreshOpenInvoices();
    RefreshAllocations();
}

void TFBORegistruCasa::RefreshOpenInvoices()
{
    ds::DataSet* d = Detail();
    // Without a current receipt the work point asked for is -1.
    setParam(FacturiDePlata(), "IdPunctLucru", hasRow(d) ? F(d, "IdPunctLucru")->value() : QVariant(-1));
    reopenKeepingRow(FacturiDePlata());
}

void TFBORegistruCasa::RefreshAllocations()
{
    ds::DataSet* d = Detail();
    // A receipt is identified by location and id together, so both parameters change before the
    // list is reopened; -1 is used for each when there is no receipt.
    setParam(AlocariChitanta(), "IdSpatiu", hasRow(d) ? F(d, "IdSpatiu")->value() : QVariant(-1));
    setParam(AlocariChitanta(), "IdDocumentFinanciar", hasRow(d) ? F(d, "IdDocumentFinanciar")->value() : QVariant(-1));
    AlocariChitanta()->close();
    AlocariChitanta()->open();
    // Ends on the last allocation, which makes it the one DeleteAllocation would remove next
    // unless the user picks another.
    if (!AlocariChitanta()->isEmpty())
        AlocariChitanta()->last();
}

// The receipt's available value from what is stored, saved with it.
void TFBORegistruCasa::takeAvailable()
{
    // Runs after each stored allocation or removal. The saved amount matters beyond the screen:
    // when the register is finalised, the database update reads ValDisponibila from the stored row
    // to decide whether the receipt is fully allocated.
    ds::DataSet* d = Detail();
    const Money left = moneyOf(F(d, "ValDocument")->value()) - allocatedOfReceipt();
    // An amount that already agrees needs no edit and no save; a null one is written even when the
    // result is zero.
    if (moneyOf(F(d, "ValDisponibila")->value()) == left && !F(d, "ValDisponibila")->isNull())
        return;
    // A row already being edited or inserted keeps its state, and the amount joins the changes in
    // progress.
    if (d->state() == ds::DataSetState::Browse)
        d->edit();
    F(d, "ValDisponibila")->setAsMoney(left);
    d->post();
    Save();
}

// The invoice's stored rest written again in the allocation's transaction
// (the client's credit reads it): the invoice's row lock first, so a second
// register allocating the same rest waits and then sees the first; a new
// allocation that finds the rest taken below nothing by another document
// meanwhile is refused (a removal only gives back).
void TFBORegistruCasa::refreshInvoiceRest(db::Connection& con, const QVariant& spatiu, const QVariant& invoice, bool allocating)
{
    // Must be called inside the caller's transaction, after the allocation row is inserted or
    // deleted, so that the procedure works with the new set of allocations.
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), spatiu);
    p.set(QStringLiteral("@IdDocument"), invoice);
    con.callProcedure(QStringLiteral("_ActualizeazaRestFactura"), p);
    // A removal can only raise the rest, so the check below does not concern it.
    if (!allocating)
        return;
    // Reads back the rest just written. Allocating 50 to an invoice whose rest has meanwhile
    // dropped to 30 leaves -20, which is compared with minus RestTolerance. The error leaves
    // before the caller's commit, so the new allocation is not kept.
    const db::Params key = db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("f"), invoice}});
    if (moneyOf(con.scalar(QStringLiteral("select RestDePlata from _Factura where IdSpatiu = :s and IdDocument = :f"), key))
        < -Money::fromDouble(payments::RestTolerance))
        RaiseError(QStringLiteral("Restul de plata al facturii %1 a fost alocat intre timp de alt document! Recititi facturile.")
                       .arg(con.scalar(QStringLiteral("select NumarDocument from _Document where IdSpatiu = :s and IdDocument = :f"),
                                       key)
                                .toString()));
}

// The common end of the three ways to allocate: writes one allocation between the current receipt
// and the current invoice, then brings the receipt and both lists up to date. The amount comes
// already limited by the caller.
void TFBORegistruCasa::allocateToCurrentInvoice(const Money& amount)
{
    ds::DataSet* d = Detail();
    ds::DataSet* invoices = FacturiDePlata();
    // Receipt and invoice share the receipt's location, and these three values identify an
    // allocation.
    const db::Params key = db::params({{QStringLiteral("s"), F(d, "IdSpatiu")->value()},
                                       {QStringLiteral("d"), F(d, "IdDocumentFinanciar")->value()},
                                       {QStringLiteral("f"), F(invoices, "IdDocument")->value()}});
    db::Connection& con = RequireProgramConnection();
    // A receipt holds one allocation per invoice. To change the amount, the existing allocation is
    // removed and a new one made.
    if (con.scalar(QStringLiteral("select count(*) from _DocIncasareXFactOut where IdSpatiu = :s and IdDocumentFinanciar = :d "
                                  "and IdDocument = :f"),
                   key)
            .toInt()
        > 0)
        RaiseError(QStringLiteral("Aceasta factura a mai fost alocata in acest document!"));
    {
        // The allocation, its time stamp and the invoice's rest are stored together or not at all:
        // an error before commit leaves the scope uncommitted.
        db::TransactionScope tran(con);
        db::Params p = key;
        // Stored with four decimals.
        p.set(QStringLiteral("v"), QVariant::fromValue(amount.rounded(4)));
        p.set(QStringLiteral("m"), con.serverTime());
        con.execute(QStringLiteral("insert into _DocIncasareXFactOut (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare) "
                                   "values (:s, :d, :f, :v)"),
                    p);
        con.execute(QStringLiteral("insert into _DocIncasareXFactOutMomentOperare (IdSpatiu, IdDocumentFinanciar, IdDocument, "
                                   "MomentOperare) values (:s, :d, :f, :m)"),
                    p);
        refreshInvoiceRest(con, F(d, "IdSpatiu")->value(), F(invoices, "IdDocument")->value(), true);
        tran.commit();
    }
    // Comes after the commit, since the available value is computed from the allocations in the
    // database. The invoices are read next, because their rests have changed too.
    takeAvailable();
    RefreshOpenInvoices();
    RefreshAllocations();
}

void TFBORegistruCasa::AllocateAmount(double amount)
{
    // The current row of the invoice list is the target, and its RestDePlata and the receipt's
    // ValDisponibila are the limits handed to TypedAllocation along with the typed amount.
    ds::DataSet* invoices = FacturiDePlata();
    if (!hasRow(invoices))
        RaiseError(QStringLiteral("Alegeti o factura!"));
    // A receipt cannot allocate more than its own value.
    allocateToCurrentInvoice(TypedAllocation(amount, moneyOf(F(invoices, "RestDePlata")->value()),
                                             moneyOf(F(Detail(), "ValDisponibila")->value()),
                                             QStringLiteral("Valoarea alocata nu trebuie sa depaseasca valoarea disponibila "
                                                            "a chitantei!")));
}

void TFBORegistruCasa::AllocateInvoice()
{
    ds::DataSet* invoices = FacturiDePlata();
    if (!hasRow(invoices))
        RaiseError(QStringLiteral("Alegeti o factura!"));
    // The amount is derived from the invoice's rest and the receipt's available value; nothing is
    // typed.
    const Money amount = WholeAllocation(moneyOf(F(invoices, "RestDePlata")->value()),
                                         moneyOf(F(Detail(), "ValDisponibila")->value()));
    // With nothing to allocate the method ends quietly and writes no row.
    if (amount <= Money())
        return;
    allocateToCurrentInvoice(amount);
}

// Spreads the receipt's money over the invoices in list order. Each allocation is committed
// separately, so an error part way keeps those made before it.
void TFBORegistruCasa::AllocateFIFO()
{
    ds::DataSet* invoices = FacturiDePlata();
    if (!hasRow(invoices))
        return;
    // From the first invoice, as long as the receipt has money left; the
    // list is read again after each allocation (a whole invoice leaves it).
    invoices->first();
    // ValDisponibila is read anew at each turn, because takeAvailable has just lowered it; the
    // loop ends when it reaches zero or the list is empty.
    while (hasRow(invoices) && moneyOf(F(Detail(), "ValDisponibila")->value()) > Money()) {
        // Count and position are noted beforehand, since the allocation reads the list again.
        // Positions start at 1.
        const int before = invoices->recordCount();
        const int at = invoices->recNo();
        allocateToCurrentInvoice(WholeAllocation(moneyOf(F(invoices, "RestDePlata")->value()),
                                                 moneyOf(F(Detail(), "ValDisponibila")->value())));
        // A partly allocated invoice stays in the list: the next one.
        if (invoices->recordCount() == before) {
            // The last invoice was only partly covered and there is no next one. Staying on it
            // would try the same invoice again and meet the duplicate error.
            if (at >= invoices->recordCount())
                break;
            // With three invoices and the first still listed, the position goes from 1 to 2.
            invoices->setRecNo(at + 1);
        } else if (!invoices->isEmpty()) {
            // When the invoice has left the list, the next one has moved up into its place: from
            // position 1 of 3, the loop goes on at 1 of 2. qMin keeps the position inside the
            // shorter list.
            invoices->setRecNo(qMin(at, invoices->recordCount()));
        }
    }
}

// Removes the current allocation and gives its amount back to both sides: the invoice's rest
// inside the transaction, the receipt's available value after it. Without a current allocation
// nothing happens.
void TFBORegistruCasa::DeleteAllocation()
{
    ds::DataSet* lines = AlocariChitanta();
    if (!hasRow(lines))
        return;
    if (!open())
        RaiseError(QStringLiteral("Registrul este finalizat!"));
    db::Connection& con = RequireProgramConnection();
    {
        db::TransactionScope tran(con);
        // The key comes from the allocation row itself, so the current row of the invoice list
        // plays no part.
        const db::Params key = db::params({{QStringLiteral("s"), F(lines, "IdSpatiu")->value()},
                                           {QStringLiteral("d"), F(lines, "IdDocumentFinanciar")->value()},
                                           {QStringLiteral("f"), F(lines, "IdDocument")->value()}});
        // Undone in the reverse order of allocateToCurrentInvoice: the time stamp first, then the
        // allocation it belongs to.
        con.execute(QStringLiteral("delete from _DocIncasareXFactOutMomentOperare where IdSpatiu = :s and IdDocumentFinanciar = :d "
                                   "and IdDocument = :f"),
                    key);
        con.execute(QStringLiteral("delete from _DocIncasareXFactOut where IdSpatiu = :s and IdDocumentFinanciar = :d "
                                   "and IdDocument = :f"),
                    key);
        // Inside the same transaction, so the stored rest cannot disagree with the allocations
        // left.
        refreshInvoiceRest(con, F(lines, "IdSpatiu")->value(), F(lines, "IdDocument")->value(), false);
        tran.commit();
    }
    // A receipt of 100 with 70 available, losing an allocation of 30, has 100 available again.
    takeAvailable();
    RefreshOpenInvoices();
    RefreshAllocations();
}

bool TFBORegistruCasa::HasNoReceipts() const { return !hasRow(Detail()); }

void TFBORegistruCasa::DeleteRegister()
{
    ds::DataSet* d = Detail();
    // A receipt still being typed is refused before anything is saved, so it is not stored by the
    // Save below just to block the deletion.
    if (d->isActive() && d->state() != ds::DataSetState::Browse)
        RaiseError(QStringLiteral("Salvati modificarile inainte de a sterge registrul!"));
    if (HasChanges())
        Save();
    // A register that still has receipts is left untouched, without a message.
    if (!hasRow(Master()) || !HasNoReceipts())
        return;
    // The register leaves the page it is shown on.
    const bool scrolling = ScrollAllowed;
    // Allowed just for the deletion, and the former setting is put back on both ways out, so a
    // failed deletion does not leave scrolling enabled.
    ScrollAllowed = true;
    try {
        Master()->deleteRecord();
    } catch (...) {
        ScrollAllowed = scrolling;
        throw;
    }
    ScrollAllowed = scrolling;
    // Writes the deletion to the database; until then it exists in the dataset alone.
    Save();
}

void TFBORegistruCasa::PrintRegister()
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    // The report gets the register's two-part key as text, the values in the same order as the
    // parameter names.
    DataModulePrintReport(QStringLiteral("FBORegistruCasa.rpt"), {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdCentralizatorCasa")},
                          {F(m, "IdSpatiu")->asString(), F(m, "IdCentralizatorCasa")->asString()});
}

void TFBORegistruCasa::CalculValori()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (!hasRow(m))
        return;
    Money total;
    if (d->isActive())
        for (int row = 0; row < d->recordCount(); ++row)
            total += moneyOf(d->value(row, F(d, "ValDocument")));
    // Writing only a different total keeps an unchanged register out of edit mode, where it would
    // count as modified.
    if (moneyOf(F(m, "ValoareTotala")->value()) != total) {
        if (m->state() == ds::DataSetState::Browse)
            m->edit();
        F(m, "ValoareTotala")->setAsMoney(total);
    }
}

void TFBORegistruCasa::BOManager__BeforeUpdatesRegister()
{
    // The inherited step runs first, then the total is taken from the receipts as they are about
    // to be saved.
    TFBOMasterDetail::BOManager__BeforeUpdates();
    CalculValori();
    // CalculValori may have put the register into edit mode; posting it makes the new total part
    // of this save.
    if (Master()->state() != ds::DataSetState::Browse)
        Master()->post();
}

// Completes the finalising on the stored rows, once the updates are written. The confirmation
// touches receipts with IsConfirmat at 0 and dates them with the register's date. IsAlocat becomes
// 1 when less than 0.005 is left: 0.00 counts as allocated, 0.01 does not, and a null
// ValDisponibila is judged by the full value of the receipt.
void TFBORegistruCasa::BOManager__AfterUpdatesTran()
{
    ds::DataSet* m = Master();
    // Nothing below applies to a register saved without being finalised.
    if (!hasRow(m) || F(m, "IsFinalizat")->asInteger() != 1)
        return;
    db::Connection& con = RequireProgramConnection();
    const db::Params key = db::params({{QStringLiteral("s"), F(m, "IdSpatiu")->value()},
                                       {QStringLiteral("c"), F(m, "IdCentralizatorCasa")->value()}});
    // Numbered once, when first finalised; its receipts confirmed with it.
    if (con.scalar(QStringLiteral("select Numar from _CentralizatorCasa where IdSpatiu = :s and IdCentralizatorCasa = :c"), key)
            .isNull()) {
        // The procedure hands the number back through @NextId, which is why it is passed empty and
        // read from the same parameter set afterwards.
        db::Params p;
        p.set(QStringLiteral("@Nume"), QStringLiteral("NumarCentralizatorCasa"));
        p.set(QStringLiteral("@NextId"), QVariant());
        con.callProcedure(QStringLiteral("_GetNextNrDoc"), p);
        db::Params q = key;
        q.set(QStringLiteral("n"), p.byName(QStringLiteral("@NextId")).value);
        // Goes directly to the table, and the non-null Numar is what stops a later save from
        // taking another number.
        con.execute(QStringLiteral("update _CentralizatorCasa set Numar = :n where IdSpatiu = :s and IdCentralizatorCasa = :c"), q);
    }
    // Confirmed with it, allocated when nothing is left of them.
    con.execute(QStringLiteral("update _DocumentFinanciar set IsConfirmat = 1, IsAlocat = case when abs(coalesce(ValDisponibila, "
                               "ValDocument)) < 0.005 then 1 else 0 end, DataConfirmare = "
                               "(select Data from _CentralizatorCasa where IdSpatiu = :s and IdCentralizatorCasa = :c) "
                               "where IsConfirmat = 0 and exists (select 1 from _ChitantaFiscala CF "
                               "where CF.IdSpatiu = _DocumentFinanciar.IdSpatiu "
                               "and CF.IdDocumentFinanciar = _DocumentFinanciar.IdDocumentFinanciar "
                               "and CF.IdSpatiu = :s and CF.IdCentralizatorCasa = :c)"),
                key);
    // Each receipt moves its client's balance.
    const db::ResultSet receipts =
        con.select(QStringLiteral("select IdSpatiu, IdDocumentFinanciar from _ChitantaFiscala where IdSpatiu = :s "
                                  "and IdCentralizatorCasa = :c order by IdDocumentFinanciar"),
                   key);
    // Columns follow the select list: r[0] is the location and r[1] the receipt's id. The
    // procedure is called once per receipt, in id order.
    for (const auto& r : receipts.rows) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), r[0]);
        p.set(QStringLiteral("@IdDocumentFinanciar"), r[1]);
        p.set(QStringLiteral("@Sens"), 1);
        p.set(QStringLiteral("@Tip"), QStringLiteral("C"));
        con.callProcedure(QStringLiteral("_SaveCreditDocumentIesire"), p);
    }
}

} // namespace pv

#include "moc_BORegistruCasa.cpp"
