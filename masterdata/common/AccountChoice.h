#pragma once
// Choosing an account for a master-data row: the account picker made once
// per business object, searching the chart by symbol and by name
// (case-insensitive, partial), and the dictionary's chart of accounts
// opened with its filter off.

#include <QPointer>

class QObject;
class QString;

namespace pv {

class TFBO;
class TFFAlegereCont;

namespace ds {
class DataSet;
}
namespace wdg {
class DBGrid;
}

// The analytics limit of the picker for master-data rows: only an account
// without analytic accounts of its own is chosen (postings go to leaves).
constexpr int MasterDataMaxAnalytics = 0;

// A new picker owned by `owner` with the chart's two searches.
TFFAlegereCont* MakeAccountPicker(QObject* owner);
// The dictionary's chart of accounts ("Cont"), open (at the server's date
// where it takes one) and unfiltered; an error when there is none.
ds::DataSet* ChartOfAccounts(TFBO* bo);
// Whether the current cell of `grid` is in the column of `field`: the
// account column where a digit typed opens the picker.
bool OnAccountColumn(const wdg::DBGrid* grid, const QString& field);
// Opens the account picker (made once into `picker`) on the account the
// current row's `field` holds, `Key` typed into its search, and writes the
// chosen leaf account's symbol into that field, posting the row when `post`;
// false when there is no row or nothing was chosen.
bool ChooseAccountInto(TFBO* bo, ds::DataSet* row, QPointer<TFFAlegereCont>& picker, const QString& field, int Key,
                       bool post);

} // namespace pv
