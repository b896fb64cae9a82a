#pragma once
// The shared lookup lists of the global dictionary: persons, firms,
// products, locations, currencies, VAT rates, accounts, dictionary
// elements, and the few shared commands. Business objects and forms bind
// to them by name (a lookup field whose list dataset is "Valuta", a combo
// box whose list source is "dsBoolean") or read and position them from
// code ("InfoProdus", "Furnizor", "qTipCentruCostInit").
//
// Every one is a child of the dictionary with its name as objectName, on
// the program's connection, closed until its first user opens it. The
// datasets are read-only (except "Fake", the dictionary's own buffer of
// the location choice); the data sources are pv::wdg::DataSource objects
// over them; "CererePrintare", "DocumentTiparire" and "UpdateLog" are
// commands (pv::db::Command) that their users execute after setting the
// parameters.

#include <QString>
#include <QStringList>

class QObject;

namespace pv::db {
class Connection;
}
namespace pv::ds {
class DataSet;
}

namespace pv {

// Creates every shared lookup as a named child of `owner`. Called once by
// the dictionary when it is created; the program's connection must be
// registered by then.
void CreateDictionaryLookups(QObject* owner);

// The names of the shared lookups, in the order they are created.
QStringList DictionaryLookupNames();

// Resources bind to the shared lookups by this prefix and the lookup's name
// ("FBODictionary.Valuta", "FBODictionary.dsBoolean").
inline constexpr const char* SharedLookupPrefix = "FBODictionary.";

// The object whose shared lookups those names reach: the one set here, else
// the first owner CreateDictionaryLookups filled that is still alive (the
// dictionary); nullptr before either.
QObject* SharedLookupOwner();
// Sets it (nullptr: back to the first owner filled from now on).
void SetSharedLookupOwner(QObject* owner);
// The shared lookup of that name (compared without case, as resources
// compare names) of the SharedLookupOwner; nullptr when there is no owner
// or the name is not one of DictionaryLookupNames.
QObject* FindSharedLookup(const QString& name);

// The id of a named dictionary (_Dictionar.Nume); raises "Nu exista
// dictionarul <name>" when there is none.
int GetLookupDictionaryId(db::Connection& Con, const QString& DictionaryName);

// Makes the dataset's parameter "IdDictionar" the id of the named
// dictionary before it opens: on every opening, or only while the
// parameter has no value (so that a value a user set is kept). Other
// modules' lists of the same dictionary can use it too.
void SetDictionaryParamBeforeOpen(ds::DataSet& DataSet, const QString& DictionaryName, bool EveryOpening);

} // namespace pv
