#pragma once
// The family of stock documents that are neither purchases nor sales: the
// stock adjustment reports, the consumption vouchers, the sample, protocol
// and materials notes and the plus correction. One row per kind: its codes,
// the procedures its lines and its confirmation run, how its head location
// behaves, what a line records. The business objects read their row at
// creation, the screens and the database side (procedures, rights, the
// screen of a transaction type, demo templates) read the same row.

#include <QList>
#include <QString>

namespace pv::stock {

// The head's stock location.
enum class HeadLocation {
    None,       // no head location: lines are picked from every location
    Chosen,     // chosen by the user, required before a line is added
    NotStored,  // chosen to pick lines, never stored with the document
    Fixed,      // set on a new document (FixedLocation): a negative value lists every location
    SalesOut,   // the sales location, set on a new document
    NotSales,   // chosen by the user, never the sales location
};

// What a line records besides the batch it was picked from, and the check
// run on it before a save.
enum class LineRule {
    None,
    NewBatch,            // BBDNou and LotNou required
    NewProduct,          // IdProdusNou required
    NewLocation,         // IdGestiuneNou required, the location or own location must change
    NewLocationDistinct, // IdGestiuneNou required and different from the line's
    NewPlaceOrPerson,    // IdCelulaNoua required, it or the responsible person must change
};

// How a line is modified: only the list's location parameter is set, or the
// line is given back and picked again.
enum class LineModify { None, Parameter, RePick };

struct AdjustmentKind {
    const char* kind;        // business-object kind
    const char* cls;         // the class that implements it
    const char* form;        // its screen (kind of formClass)
    const char* formClass;
    const char* caption;     // the screen's caption
    const char* action;      // the main-window action that opens it
    int actionTag;           // the action's rights key
    int idTipTran;
    int idCategTran;
    const char* counter;     // number counter
    const char* description; // default description
    const char* stockList;   // empty: lines are typed, not picked
    const char* stockOut;
    const char* posting;     // spTran
    bool checkStock;         // _CheckDocToTran after the posting procedure
    bool allowEmpty;         // may be confirmed without lines
    HeadLocation location;
    int fixedLocation;
    bool lineCost;           // a line carries the picked entry's cost
    LineModify modify;
    LineRule rule;
    const char* pvColumns;   // the _ElemPV columns a line writes (comma-separated; empty: no _ElemPV row)
};

// The family, in the order of the main window's menu.
const QList<AdjustmentKind>& AdjustmentKinds();
// The row of a business-object kind, a screen or a transaction type;
// nullptr when none.
const AdjustmentKind* AdjustmentKindByName(const QString& kindOrForm);
const AdjustmentKind* AdjustmentKindByType(int idTipTran);

// The fixed values of the family.
constexpr int DamagedGoodsLocation = -2;   // the damaged-goods voucher's head: every location
constexpr int MoveReportLocation = -10;    // the move report's head: every location
constexpr int MonthlyAllocationAction = -5; // _DocumentXActiune rows of a line's monthly expense
constexpr int StockAccountPosting = -50001; // _ProdusContare kind of a product's stock account

} // namespace pv::stock
