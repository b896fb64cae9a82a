#pragma once
// Counters, application parameters, parameter setters and the statement
// builders of the update statements of run-time tables.
//
// The counters live on the server and are reached through the global data
// module; this layer sits below it, so the module registers itself here as
// the CounterService when it is created (and withdraws when it goes away).
// Tests may register a service of their own.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace pv::db {
class Connection;
class Query;
class Command;
} // namespace pv::db

namespace pv {

// What the global data module offers to the free routines below.
struct CounterService {
    std::function<int(const QString& name)> nextId;
    std::function<int(const QString& name)> nextDocNumber;
    std::function<void(const QString& tip, int idTipDocument, const QDateTime& dataDoc, int idSerieDocument,
                       QString& numar)>
        nextMaxDocNumber;
    // The program's connection (application parameters are read on it).
    std::function<pv::db::Connection*()> connection;
    // The first of `count` consecutive ids of the named counter, taken in
    // one step; optional (GetNextIds falls back to nextId).
    std::function<int(const QString& name, int count)> nextIds;
};

// Installs the service on behalf of `owner`; UnregisterCounterService only
// removes it when `owner` is still the one that installed it.
void RegisterCounterService(const void* owner, CounterService service);
void UnregisterCounterService(const void* owner);
bool HasCounterService();
// The connection of the registered service (the program's connection);
// nullptr when none is registered or it names none.
pv::db::Connection* CounterServiceConnection();

// The next id of the named counter (_GetNextId); a zero from the server
// raises "Cannot generate Id for <name>".
int GetNextId(const QString& TableName);
// The first of a run of consecutive ids of the named counter. `Count` asks
// for that many and tells how many were taken: all of them when the service
// takes runs, else one.
int GetNextIds(const QString& TableName, int& Count);
// The next number of a named document counter (_GetNextNrDoc).
int GetNextDocNumber(const QString& Name);
// The proposed number of a document (_GetNextNrDocMax without a series);
// an invalid DataDoc is sent as NULL; Numar is "1" when the server has none.
void GetNextMaxDocNumber(const QString& Tip, int IdTipDocument, QString& Numar, const QDateTime& DataDoc);

// A value of _AppParam: Column "VAL", "VALMIN" or "VALMAX" (any case) gives
// the text of Valoare, ValoareMin or ValoareMax of the row whose Cod equals
// Code (any case); any other column, or no such row, gives Default. The
// table is read once, on first use, for the connection of the counter
// service; later changes to it are not seen until ResetAppParamCache.
QVariant GetAppParam(const QString& Code, const QString& Column, const QVariant& Default);
void ResetAppParamCache();

// Replaces every "#Name#" (exact case) in the query's SQL text by the value
// written as an SQL literal: a string between apostrophes with each
// apostrophe inside doubled, a null as null, a date or date-time as a quoted
// 'yyyy-MM-dd[ hh:mm:ss]' text, numbers and Booleans (0/1) bare except that a
// negative number is parenthesised ("V -#d#" must not become "V --5", a
// comment). The macro stays one value whatever stands beside it.
void ReplaceSQLMacro(pv::db::Query& Query, const QString& Name, const QVariant& Value);
// The literal ReplaceSQLMacro writes for a value.
QString SqlMacroLiteral(const QVariant& Value);

// Sets every parameter whose name equals Name (without regard to case);
// a name that matches nothing changes nothing.
void SetQueryParam(pv::db::Query& Query, const QString& Name, const QVariant& Value);
void SetCommandParam(pv::db::Command& Command, const QString& Name, const QVariant& Value);

// Statement builders. Quote goes on both sides of every column and parameter
// name; with an empty Quote nothing is quoted and no table prefix is written.
QString QualifiedTablePrefix(const QString& TableName, const QString& Quote);
void BuildWhereClause(const QString& Prefix, const QString& Quote, const QStringList& KeyFields, QStringList& SQL);
void BuildDeleteSQL(const QString& TableName, const QString& Quote, const QStringList& KeyFields, QStringList& SQL);
void BuildFieldList(const QString& Prefix, const QString& Marker, const QString& Quote, const QStringList& Fields,
                    QStringList& SQL);
void BuildInsertSQL(const QString& TableName, const QString& Quote, const QStringList& Fields, QStringList& SQL);
void BuildModifySQL(const QString& TableName, const QString& Quote, const QStringList& KeyFields,
                    const QStringList& UpdateFields, QStringList& SQL);

} // namespace pv
