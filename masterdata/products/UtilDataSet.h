#pragma once
// Small free routines over client datasets, shared by the product object,
// the shelves and the report runners. None keeps state.
//
// The search of a text in a list of texts is IsInStringArray
// (framework/data/UtilText.h).

#include <QDateTime>
#include <QString>

namespace pv::ds {
class DataSet;
class Field;
} // namespace pv::ds

namespace pv {

// The date part as eight digits without separators: 5 March 2024 gives
// "20240305"; the time of day is ignored.
QString DateToYYYYMMDD(const QDateTime& Value);

// Drops a pending insert or edit, then deletes every record (pending
// deletes, written when the owner saves). Nothing happens to an empty one.
void EmptyClientDataSet(ds::DataSet& DataSet);

// Meant for right after a record was posted: when another record holds the
// current record's value of Field, raises Msg as it stands (a general
// error, not translated) and leaves the current record in edit state with
// a change pending. The position is kept either way.
void CheckUniqueFieldValue(ds::DataSet& DataSet, ds::Field& Field, const QString& Msg);

} // namespace pv
