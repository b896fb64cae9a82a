#pragma once
// The creation sequence of the global dictionary: the marker files of the
// program's folder (debug and super mode), the main window's caption, the
// first open month, the login, the fixed ids read from the shared lookups,
// the lookups every window needs opened, the database lock and version
// checks and the refresh of the day's exchange rates. It keeps no state:
// what it finds goes into the dictionary's public figures.

#include "framework/data/DictionarySection.h"

namespace pv {

// A row the program relies on by name: the list it is in (a shared lookup
// of the dictionary, or a dictionary of _ElemDictionar), its name (a
// resource text) and the figure of the dictionary that keeps its id.
struct FixedIdRow {
    enum class Source { Lookup, Dictionary };
    Source source;
    const char* list;    // the lookup's or the dictionary's name
    const char* idField; // the id column of a lookup
    const char* name;
    int TFBODictionary::*target;
};
extern const FixedIdRow FixedIdRows[4];

class DictionaryStartup : public DictionarySection {
public:
    explicit DictionaryStartup(TFBODictionary& dictionary) : DictionarySection(dictionary) {}

    void DataModuleCreate();
    void LoadFixedIds();
    void OpenUserToolBar();
    void ShowFirstOpenMonth();
    void OpenCommonLookups();
    void CheckDatabaseLock();
    void CheckDatabaseVersion();
    void RefreshCurrentRates();
};

} // namespace pv
