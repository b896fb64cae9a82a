#pragma once
// Registration of the stored procedures, one group per file; Registry.cpp
// calls them all. The groups write their procedures with the names below.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/db/Procedures.h"

namespace pv::database::procedures {

using pv::db::FieldType;
using pv::db::ParamDirection;
using pv::db::ProcCall;
using pv::db::ProcedureDef;
using pv::db::ProcedureRegistry;
using pv::db::params;

// A procedure by its name, its parameters in order and its body.
inline ProcedureDef def(const char* name, QList<pv::db::ProcParamDef> ps, std::function<void(ProcCall&)> body)
{
    ProcedureDef d;
    d.name = QString::fromLatin1(name);
    d.params = std::move(ps);
    d.body = std::move(body);
    return d;
}

// An input parameter.
inline pv::db::ProcParamDef in(const char* name, FieldType type, int size = 0)
{
    return {QString::fromLatin1(name), type, ParamDirection::Input, size, {}};
}

// The parameters of a procedure that takes one document by its key.
inline QList<pv::db::ProcParamDef> documentKeyParams()
{
    return {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer)};
}

// A procedure's guard on the document it acts on: the head row (IdSpatiu
// and the key) of `table` exists and is confirmed, or the procedure stops
// with "Documentul nu exista!" or "Documentul nu este confirmat!". `table`
// and `keyColumn` are the caller's names, never user input.
void requireConfirmedDocument(pv::db::Connection& con, const QVariant& idSpatiu, const QVariant& idDocument,
                              const QString& table = QStringLiteral("_Document"),
                              const QString& keyColumn = QStringLiteral("IdDocument"));

void registerCounters();        // _GetNextId, _GetNextNrDoc

// Takes `count` consecutive ids of the id counter `name` (what _GetNextId
// gives one at a time) in one step and returns the first of them.
qint64 takeIds(pv::db::Connection& con, const QString& name, qint64 count);
// The same for several counters at once (name, count each; no name twice),
// the existing ones in one statement; returns the first id of each.
QList<qint64> takeIdsOfCounters(pv::db::Connection& con, const QList<QPair<QString, qint64>>& counters);
// Copies the rows of `table` that `where` selects (with `key`): every
// column as it is but those of `replaced` (column -> value; a null QVariant
// writes null), so whatever columns another piece of the program added to
// the table go with the copy. Returns how many rows it copied. `table` and
// `where` are the caller's own text, never user input.
int copyRows(pv::db::Connection& con, const QString& table, const QString& where, const pv::db::Params& key,
             const QList<QPair<QString, QVariant>>& replaced);
// Sets the integer `column` of many rows of `table`, each found by its
// integer `keyColumn` (key, value; a null value writes null), in a few
// statements whatever their number: the pairs go into a session's
// temporary table by one bulk write, then one update reads them by key.
// `table` and the columns are the caller's names, never user input.
void setColumnByKey(pv::db::Connection& con, const QString& table, const QString& keyColumn, const QString& column,
                    const QList<QPair<qint64, QVariant>>& values);
void registerDocumentSeries();  // _GetNextNrDocMax, _GetSerieDocument
void registerMessages();        // _Translate, _LOG_Event
void registerDocumentLocks();   // _LockDocument, _UnlockDocument
// The refusal "Documentul este deschis de utilizatorul <name>" when another
// live session holds the lock of the document; empty when it is free or
// this session's own. Whoever changes a document behind the lock's back
// (deleting it) asks this first.
QString documentLockRefusal(pv::db::Connection& con, qint64 idSpatiu, qint64 idDocument, qint64 idTipDocument = 0);
void registerPrintRequests();   // _DocumentTiparireAdd
void registerDictionary();      // sessions, personal parameters, rates, periods
void registerDocumentServices(); // document classes, the map of linked documents, split-VAT accounts

} // namespace pv::database::procedures
