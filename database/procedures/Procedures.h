#pragma once
// Registration of the stored procedures, one group per file; Registry.cpp
// calls them all. The groups write their procedures with the names below.

#include "platform/db/Procedures.h"

namespace pv::database::procedures {

using pv::db::FieldType;
using pv::db::ParamDirection;
using pv::db::ProcCall;
using pv::db::ProcedureDef;
using pv::db::ProcedureRegistry;
using pv::db::params;

void registerCounters();        // _GetNextId, _GetNextNrDoc
void registerDocumentSeries();  // _GetNextNrDocMax, _GetSerieDocument
void registerMessages();        // _Translate, _LOG_Event
void registerDocumentLocks();   // _LockDocument, _UnlockDocument
void registerPrintRequests();   // _DocumentTiparireAdd
void registerDictionary();      // sessions, personal parameters, rates, periods
void registerDocumentServices(); // document classes, the map of linked documents, split-VAT accounts

} // namespace pv::database::procedures
