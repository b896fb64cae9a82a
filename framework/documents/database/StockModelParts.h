#pragma once
// The stock model's own parts (StockModel.cpp: entries, elements, choosing
// entries, a document's lines, the procedures' registration;
// StockMovements.cpp: stock in and out, transfers, cancellations, a
// document's stock given back; StockHolds.cpp: reservations and the sweep of
// dead sessions' holds; StockReading.cpp: the stock lists and what a
// document can return). Not for use outside those files: the model's
// interface is StockModel.h.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include "database/procedures/Procedures.h"
#include "framework/documents/database/StockModel.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::documents::stock::model {

using pv::database::procedures::ProcCall;
using pv::db::Connection;

// Quantities and amounts in the fixed point of the money type.
Money amount(const QVariant& v);
QVariant value(Money m);
QString shown(Money m);

QString productName(Connection& con, const QVariant& produs);

// A stock step of one document: the elements' ids are taken from the
// counter in blocks and the document's transaction row is looked up once
// (a document of thousands of lines would otherwise pay a counter call and
// a look-up per element). Ids left over in a block are simply not used.
struct MoveScope {
    Connection& con;
    qint64 spatiu, document;
    qint64 tran = 0;
    qint64 next = 0, left = 0;
    MoveScope* previous;
    static thread_local MoveScope* current;
    MoveScope(Connection& c, qint64 s, qint64 d) : con(c), spatiu(s), document(d), previous(current) { current = this; }
    ~MoveScope() { current = previous; }
    MoveScope(const MoveScope&) = delete;
    MoveScope& operator=(const MoveScope&) = delete;
};

// One entry: what it is, what is left of it.
struct Entry {
    qint64 id = 0;
    QVariant produs, gestiune, celula, raft, lot, bbd, furnizor;
    qint64 prim = 0;
    Money cost;
};

// An entry a new pick of a document's line asks for, locked: whether it is
// an entry, its product, what is left of it and what reservations hold of
// it, in one statement after the lock (a line is picked at the user's pace,
// a few statements each). The document's lines marked for deletion (a line
// deleted to be picked again, gone at the next save) hold nothing any more.
struct PickedEntry {
    bool exists = false;
    QVariant produs;
    Money free;
};

struct Element {
    qint64 document = 0;
    QVariant line;
    int sens = 1;
    QVariant produs, gestiune, celula, raft, lot, bbd, furnizor;
    Money quantity, cost;
    qint64 orig = 0;      // 0: the element is a new entry
    qint64 prim = 0;      // 0: the element itself
    QVariant returnat;    // the element it reverses
    QVariant heldFor;     // the line of another document whose hold it took
};

// What a line asks for when it names no entry: the product in a location,
// and the batch, date and cell when it gives them.
struct Want {
    qint64 spatiu = 0;
    QVariant produs, gestiune, lot, bbd, celula;
    QDate day;
};

struct Line {
    qint64 id = 0;
    QVariant produs, gestiune, lot, bbd, celula, raft;
    Money quantity, price;
};

// The weighted cost of a product in a location: the value of its entries
// on hand over their quantity (0 when there is none).
struct Weighted {
    Money quantity, value;
    Money average() const { return quantity > Money() ? value / quantity : Money(); }
};

struct Take {
    Entry entry;
    Money quantity;
};

qint64 elementId(Connection& con);

// An entry from a row of its columns in the order IdElemTran, IdProdus,
// IdGestiune, IdCelula, IdRaft, Lot, BBD, IdFurnizor, IdElemTranPrim, Cost.
Entry entryFromRow(const QVector<QVariant>& r);
Entry readEntry(Connection& con, qint64 spatiu, qint64 id);
void lockOnly(Connection& con, qint64 spatiu, qint64 id);
Money lockEntry(Connection& con, qint64 spatiu, qint64 id);
void addToEntry(Connection& con, qint64 spatiu, qint64 id, Money delta);
Money reservedOf(Connection& con, qint64 spatiu, qint64 entry, qint64 exceptDocument = 0);
Money freeOfEntry(Connection& con, qint64 spatiu, qint64 entry, qint64 exceptDocument = 0);
PickedEntry lockForPick(Connection& con, qint64 spatiu, qint64 entry, qint64 document);
bool partsRangeUsable(Connection& con);
bool holdPickedEntry(Connection& con, qint64 spatiu, qint64 document, qint64 entry, const QVariant& produs, Money q,
                     qint64 line);

qint64 findOrMakeTransaction(Connection& con, qint64 spatiu, qint64 document, qint64 headSpatiu);
qint64 transactionOf(Connection& con, qint64 spatiu, qint64 document);
qint64 writeElement(Connection& con, qint64 spatiu, const Element& e);
qint64 takeFromEntry(Connection& con, qint64 spatiu, qint64 document, const QVariant& line, const Entry& entry,
                     Money quantity, const QVariant& returnat = QVariant(), const QVariant& heldFor = QVariant());
qint64 putBackIntoEntry(Connection& con, qint64 spatiu, qint64 document, const QVariant& line, const Entry& entry,
                        Money quantity, const QVariant& returnat, Money cost);

QDate documentDay(Connection& con, qint64 spatiu, qint64 document, const QVariant& given = QVariant());
QList<qint64> candidates(Connection& con, const Want& w, const StockRules& rules);
QString shortMessage(Connection& con, const QVariant& produs, const QVariant& lot, Money free, Money wanted);

QList<Line> stockLines(Connection& con, qint64 spatiu, qint64 document);
void requireNoElements(Connection& con, qint64 spatiu, qint64 document);
Weighted weighted(Connection& con, const QVariant& spatiu, const QVariant& produs, const QVariant& gestiune);
QList<Take> takeByRules(Connection& con, qint64 spatiu, qint64 document, const Line& line, Money remaining,
                        const StockRules& rules);
QList<Take> takeForLine(Connection& con, qint64 spatiu, qint64 document, const Line& line, const StockRules& rules);
void writeLineCosts(Connection& con, qint64 spatiu, const Line& line, Money pmp, const QList<Take>& takes);

// The procedures registered by StockModel.cpp, by the file that holds them.
// StockMovements.cpp
void doStocTranIn(ProcCall& call);
void doStocTranOut(ProcCall& call, const StockRules& rules);
void doStocTransfer(ProcCall& call);
void doStocAnulare(ProcCall& call);
void checkDocToTran(ProcCall& call);
// StockHolds.cpp
void reserve(ProcCall& call, const StockRules& rules);
void rezervareDocument(ProcCall& call);
void eliberareRezervare(ProcCall& call);
QList<db::ProcParamDef> stockOutParams();
// StockReading.cpp
void stockList(ProcCall& call, const StockRules& rules);
void stocPMP(ProcCall& call);
void stocReturDocument(ProcCall& call);

} // namespace pv::documents::stock::model
