#pragma once
// Registration of the stored procedures, one group per file; Registry.cpp
// calls them all.

namespace pv::database::procedures {

void registerCounters();        // _GetNextId, _GetNextNrDoc
void registerDocumentSeries();  // _GetNextNrDocMax, _GetSerieDocument
void registerMessages();        // _Translate, _LOG_Event
void registerDocumentLocks();   // _LockDocument, _UnlockDocument
void registerPrintRequests();   // _DocumentTiparireAdd
void registerDictionary();      // sessions, personal parameters, rates, periods

} // namespace pv::database::procedures
