#pragma once
// Small answers every document base needs from the dictionary and the
// database: this installation's location and the id of the currency "RON".

namespace pv::ds {
class DataSet;
}

namespace pv::documents {

// Whether a flag field (IsConfirmat, IsAnulat) holds 1.
bool FlagSet(const ds::DataSet* DataSet, const char* FieldName);

// Reads a dataset again with its parameters as they stand, standing on its
// first row as after opening it. One already open, in browse mode and with
// nothing unsaved is read in place: its fields stay (a list read at every
// name typed made a field object per column each time, and the fields it
// keeps tell the reader their columns' types, so nothing is guessed from
// the values).
void ReadAgain(ds::DataSet& DataSet);

// Sets a guard flag for a scope and gives it its former value when the
// scope ends, also on an error.
struct GuardScope {
    bool& flag;
    bool before;
    explicit GuardScope(bool& f) : flag(f), before(f) { flag = true; }
    ~GuardScope() { flag = before; }
};

// The location that owns new documents: the dictionary's current location,
// else the setting "IdSpatiu" (1 when not set), so that a business object
// used without a logged-in dictionary still stamps its documents.
int InstallationLocation();
// The id of the currency "RON"; null when the currency list lacks it.
int RonCurrencyId();

} // namespace pv::documents
