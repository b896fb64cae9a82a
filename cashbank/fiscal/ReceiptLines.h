#pragma once
// What a line of a fiscal paper (a receipt paid in cash or by card, one
// line of a payment of fiscal papers) shares wherever it is typed: its
// amounts from the price and quantity, the value without VAT or the amount
// paid; and the spread of its expense over months (document actions -2,
// one per month, dated the month's last day).

#include <QDate>
#include <QString>
#include <functional>

#include "framework/documents/ArticleLine.h"
#include "platform/db/Money.h"

class QObject;
class QVariant;

namespace pv::ds {
class DataSet;
class Field;
} // namespace pv::ds

namespace pv {
class TFFFacturaAlocarePerioada;
}

namespace pv::cashbank {

// The line's amounts, the shared list and the VAT percent are the
// article line's (framework/documents/ArticleLine.h).
using documents::RecalculateArticleLine;
using documents::SharedList;
using documents::TakeVatPercent;

// The value spread over `months` months from `start`: the rows of `actions`
// the caller shows (those of one line) are deleted, then one row a month is
// appended (Val1 the month's part, the value / months rounded to the cent
// with a half to the even cent, the last month taking the rest; DataActiune
// the month's last day; IdActiuneDocument -2); `keys` fills the new row's
// keys. The checks come first: "Nu aveti valoare de alocat!", the months,
// "Introduceti data documentului!" (an invalid start).
void SpreadOverMonths(ds::DataSet* actions, Money value, int months, const QDate& start,
                      const std::function<void(ds::DataSet*)>& keys);

// SpreadOverMonths for a line of a financial document: the new rows take
// the document's location and id (IdSpatiu, IdDocumentFinanciar of `head`),
// TipDoc "DF", their own ids and the line (IdElemDocument = `line`).
void SpreadLineOverMonths(ds::DataSet* actions, ds::DataSet* head, const QVariant& line, Money value, int months,
                          const QDate& start);


// The months dialog of a screen, made once for it: `spread` and `check` are
// its allocate and close callbacks, `rows` the months shown, `lines` the
// line whose value is spread, `head` the document whose date starts it.
TFFFacturaAlocarePerioada* MakeSpreadDialog(QObject* owner, std::function<void(int, const QDate&)> spread,
                                            std::function<void()> check, ds::DataSet* rows, ds::DataSet* lines,
                                            ds::DataSet* head);

// The months' parts the caller shows against the value: more by over half
// a cent refuses with `moreText`; less asks `lessText` and "Doriti sa
// continuati?" (anything but Yes aborts). Nothing to check without rows.
void CheckSpreadTotal(ds::DataSet* actions, Money value, const QString& moreText, const QString& lessText);

} // namespace pv::cashbank
