#pragma once
// The documents' database side: the tables of stock and commercial
// documents (_Document, _ElemDocument and their side rows), the stock
// engine, reservations and the procedures that confirm, unconfirm and delete
// documents. Every document kind of the later subsystems stands on it.

namespace pv {

// Registers the documents' database side with the database side's registry
// (database/SubsystemDatabase.h). Called by porvento-db and by the program's
// start-up (through RegisterFrameworkDocumentsClasses()); calling it again
// does nothing more.
void RegisterDocumentsDatabase();

} // namespace pv
