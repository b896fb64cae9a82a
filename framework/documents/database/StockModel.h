#pragma once
// The stock model of the documents (docs/stock-model.md): stock held as
// entries with their cost and origin, outgoing lines taking from named
// entries, returns and cancellations reversing exactly the elements of
// another document, transfers moving entries, the cost methods computed from
// the entries, and reservations held by a session or by a saved document.
//
// Kinds plug in their own stock lists and stock-out procedures by name:
// each is the model's list or stock-out under rules of the kind (how batches
// are chosen, how close to its best-before date an entry may be).
//
//   stock in / out   _DoStocTranIn, _DoStocTranOut, _DoStocTransfer,
//                    _DoStocAnulare, _CheckDocToTran
//   lists            _StocPVLotBBD (the default picker list), _StocPMP,
//                    _StocReturDocument
//   reservations     ReserveStock, _StocOut, _StocRezervareDocument,
//                    _StocEliberareRezervare

#include <QString>

#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::documents::stock {

// The order in which entries are taken when a line names none.
enum class BatchChoice {
    // Earliest best-before date first (entries without a date last), then
    // the oldest entry.
    EarliestExpiry,
    // The oldest entry first, whatever its date.
    OldestEntry,
};

struct StockRules {
    BatchChoice choice = BatchChoice::EarliestExpiry;
    // Entries whose best-before date falls within this many days of the
    // document's date (or today's) are neither listed nor taken; 0 lets
    // every entry through, expired ones too.
    int minDaysToExpiry = 0;
};

// Registers a stock list of the picker under `name` (parameters @Nume,
// @IdGestiune, @IsModif, @IdProdus, @IdDocument, @Date, all optional): one
// row per entry with something on hand, under the rules.
void registerStockList(const QString& name, StockRules rules);

// Registers a stock-out procedure under `name` with the standard
// parameters (@IdGestiune, @BBD, @Lot, @IdProdus, @IdCelula, @Cant,
// @IdSpatiu, @IdElemDocument, @IdDocument, @Cost, @IdRaft,
// @IdElemTranOrig): it reserves the line's quantity for the session, from
// the named entry or from the entries the rules choose.
void registerStockOut(const QString& name, StockRules rules);

// Registers under `name` the confirmation's stock step of outgoing
// documents (@IdSpatiu, @IdDocument) taking what lines do not hold under
// the rules (_DoStocTranOut is this with the default rules).
void registerStockTranOut(const QString& name, StockRules rules);

// The model's own procedures (the list above).
void registerStockProcedures();

// Plays back every stock element of a document (unconfirming, deleting):
// outgoing elements go back to their entries and their lines hold them
// again for this session; entries the document made go, refused when
// anything took from them since; what it put back into other entries comes
// out again, refused when it is no longer free.
void reverseDocumentStock(db::Connection& con, qint64 idSpatiu, qint64 idDocument);

// Makes one line of a document a new entry of its own at `cost` per unit:
// its quantity (Cant), product, location, batch, date, cell and shelf (a
// composed product, valued at what its components cost). Unconfirming
// plays it back like any entry the document made.
void addLineEntry(db::Connection& con, qint64 idSpatiu, qint64 idDocument, qint64 idElemDocument, Money cost);

// Removes the reservations of sessions that are gone (a document's own
// reservations stay).
void purgeDeadReservations(db::Connection& con);
// The same for the steps a user repeats line after line (the stock list, a
// line's reservation): skipped when this session swept less than a tenth of
// a second ago and found then no reservation of another session. True when
// it swept.
bool purgeDeadReservationsNowAndThen(db::Connection& con);

} // namespace pv::documents::stock
