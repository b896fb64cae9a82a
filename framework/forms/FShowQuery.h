#pragma once
// The grid viewer of any dataset, also used as a simple picker: a grid, the
// dataset's aggregates under it, "Export" (tab-delimited text), OK and
// Cancel. Enter closes with OK, Escape with Cancel; a double click closes
// with OK unless the caller gave OnRowDblClick, which then runs instead.
// ShowDataSet and PickFromDataSet (DataSetViewers.h) open it.

#include <QList>
#include <functional>

#include "framework/forms/FBaseForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pv::wdg {
class DataSource;
class DBGrid;
} // namespace pv::wdg

namespace pv {

class TFFShowQuery : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFShowQuery(QObject* owner = nullptr);

    wdg::DataSource* dsObject = nullptr;
    QWidget* Panel1 = nullptr;
    wdg::DBGrid* DBGrid1 = nullptr;
    QWidget* Panel2 = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Called with the grid as sender on a double click; the window stays
    // open.
    std::function<void(QObject* Sender)> OnRowDblClick;
    // Ctrl+Del deletes the current record (a pick list whose dataset writes
    // its deletions at once).
    bool CtrlDelDeletes = false;

    // Asks for a file and writes the dataset as tab-delimited text into it
    // (see WriteTabDelimited), then opens the file as a document.
    void ExportTabDelimited();
    // The label and the value box made for each aggregate on show.
    QList<QLabel*> AggregateLabels;
    QList<QLineEdit*> AggregateEdits;

    // Closes the window with a result (OK, Cancel), through the form's
    // close handling.
    void CloseWith(int Result);
    // What a double click on the grid does.
    void GridDoubleClick();

    void FormShow() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void done(int r) override;

private:
    void MakeAggregateEdits();
    void RefreshAggregates();
    bool m_aggregatesMade = false;
};

} // namespace pv
