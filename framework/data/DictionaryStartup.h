#pragma once
// The creation sequence of the global dictionary: the marker files of the
// program's folder (debug and super mode), the main window's caption, the
// first open month, the login, the fixed ids read from the shared lookups,
// the lookups every window needs opened, the database lock and version
// checks and the refresh of the day's exchange rates. It keeps no state:
// what it finds goes into the dictionary's public figures.

#include "framework/data/DictionarySection.h"

namespace pv {

class DictionaryStartup : public DictionarySection {
public:
    explicit DictionaryStartup(TFBODictionary& dictionary) : DictionarySection(dictionary) {}

    void DataModuleCreate();
    void LoadFixedIds();
    void ShowFirstOpenMonth();
    void OpenCommonLookups();
    void CheckDatabaseLock();
    void CheckDatabaseVersion();
    void RefreshCurrentRates();
};

} // namespace pv
