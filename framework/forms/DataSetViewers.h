#pragma once
// Opening the generic viewers and pickers on a dataset, the pieces the
// viewers share, and running any of this folder's dialogs modally.
//
// Every modal show of these dialogs goes through RunModal. The program
// runs them with exec(); tests install a modal hook that answers a dialog
// through its objects instead of waiting on it (the dialog is shown
// non-modally first):
//
//   pv::ScopedModalHook hook([](QDialog& d) {
//       d.findChild<QPushButton*>("btnOK")->click(); return d.result(); });

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

#include "framework/data/ModalRun.h"

class QLabel;
class QLineEdit;

namespace pv::ds {
class DataSet;
class Field;
} // namespace pv::ds
namespace pv::db {
class StoredProc;
}
namespace pv::wdg {
class DBGrid;
}

namespace pv {

class TFFShowAsync;

// ------------------------------------------------------------------ modal shows
// SetModalHook, RunModal and ScopedModalHook: framework/data/ModalRun.h.

// A form that closes "with OK" goes through close() (so that its close
// handling runs) and keeps the result it was asked to close with; its
// done() takes the result back with TakeCloseResult.
void SetCloseResult(QDialog& dialog, int result);
int TakeCloseResult(QDialog& dialog, int fallback);

// The file the viewers' "Export" writes to (empty: cancelled). Tests answer
// it without a window.
using ExportFileQuestion = std::function<QString(QWidget* parent, const QString& filter)>;
ExportFileQuestion SetExportFileQuestion(ExportFileQuestion question);

// ------------------------------------------------------------------ viewers

// The grid viewer over a dataset, modal (freed when the routine ends, also
// after an error). Date-time fields get the display width 10, integers 8,
// floats and money 10; any width above 20 becomes 20 (the widths stay on
// the caller's fields). Width 0: the sum of the display widths x 7 + 10,
// at most the screen width less 10. With a Parent the viewer's panel is
// placed inside it instead, and the viewer lives as long as Parent.
void ShowDataSet(ds::DataSet* DataSet, QWidget* Parent = nullptr, const QString& Caption = QString(),
                 std::function<void(QObject*)> OnDblClick = {},
                 Qt::WindowStates WindowState = Qt::WindowNoState, int Width = 0);
// The viewer with a search box over the first column; display widths above
// 30 become 30.
void ShowDataSetCX(ds::DataSet* DataSet, QWidget* Parent = nullptr, const QString& Caption = QString(),
                   Qt::WindowStates WindowState = Qt::WindowNoState);
// A non-modal viewer of the rows a stored procedure returns (the procedure
// is opened when it is not). The window frees itself when closed; it owns a
// copy of the rows, so the procedure may be reused at once.
TFFShowAsync* ShowStoredProcResult(db::StoredProc& Proc, const QString& Caption);
// The same for rows already in a dataset (the window views that dataset).
TFFShowAsync* ShowStoredProcResult(ds::DataSet* DataSet, const QString& Caption);
// The grid viewer as a picker with OK and Cancel and no "Export"; returns
// the modal result (QDialog::Accepted: the current record is the choice).
// With CtrlDelDeletes, Ctrl+Del in the list deletes the current record.
int PickFromDataSet(ds::DataSet* DataSet, QObject* Owner, const QString& Caption, bool CtrlDelDeletes = false);
// The lookup picker with one filter box on FieldName; returns the modal
// result.
int ShowLookupForm(QObject* Owner, ds::DataSet* Query, const QString& Caption, const QString& FieldName);
// The memo editor on one field, modal; it frees itself.
void ShowFieldEditor(QObject* Owner, ds::Field* Field);

// Installs ShowDataSet as what Ctrl+D on a form's grid shows. The program
// calls it once at start-up.
void InstallDataSetViewers();

// Widens each visible column of the grid to its title (plus three blanks)
// and the texts of at most MaxRecords records from the first; hidden
// columns get 0. The dataset's current record is kept. Returns the sum of
// the visible widths less the grid's client width.
int AutoFitGridColumns(wdg::DBGrid* Grid, int MaxRecords);

// ------------------------------------------------------------------ shared pieces

// The tab-delimited text of a dataset: the field names, then one line per
// record from the first to the last with each field's text; every value is
// preceded by a tab. The dataset is left after its last record.
QString TabDelimitedText(ds::DataSet& DataSet);
// Asks for the file, writes TabDelimitedText into it and opens the file as
// a document. Nothing when the dataset is not open or the question is
// cancelled.
void ExportDataSetTabDelimited(QWidget* Parent, ds::DataSet* DataSet);

// One label and one read-only box per aggregate of the dataset, placed on
// the panel (labels at top 5, boxes at top 25, each pair as wide as its
// display width x 5 + 10, 10 pixels apart from left 10); the panel becomes
// 72 pixels high when there is any.
void MakeAggregatePairs(ds::DataSet* DataSet, QWidget* Panel, QList<QLabel*>& Labels, QList<QLineEdit*>& Edits);
void ShowAggregateValues(ds::DataSet* DataSet, const QList<QLineEdit*>& Edits);

// A filter text that keeps the rows whose field, as text, begins with Text
// (case is left to the dataset's filter options). The text is matched as it
// stands: quotes, "%", "_" and "*" typed by a user are plain characters.
QString TextPrefixFilter(const QString& FieldName, const QString& Text);
// Whether the value's text begins with Text, ignoring case.
bool TextStartsWith(const QString& ValueText, const QString& Text);
// Moves the dataset to the first record whose field, as shown, begins
// with Text (case ignored); true when one does. An empty text or no field
// leaves the dataset where it is.
bool LocateTextPrefix(ds::DataSet* DataSet, ds::Field* Field, const QString& Text);

} // namespace pv
