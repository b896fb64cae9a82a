#pragma once
// The grid viewer of any dataset, also used as a simple picker: a grid, the
// dataset's aggregates under it, "Export" (tab-delimited text), OK and
// Cancel. Enter closes with OK, Escape with Cancel; a double click closes
// with OK unless the caller gave OnRowDblClick, which then runs instead.
// ShowDataSet and PickFromDataSet (DataSetViewers.h) open it.

#include <functional>

#include "framework/forms/FDataSetViewer.h"

namespace pv::wdg {
class DBGrid;
} // namespace pv::wdg

namespace pv {

class TFFShowQuery : public TFFDataSetViewer {
    Q_OBJECT
public:
    explicit TFFShowQuery(QObject* owner = nullptr);

    QWidget* Panel1 = nullptr;
    wdg::DBGrid* DBGrid1 = nullptr;

    // Called with the grid as sender on a double click; the window stays
    // open.
    std::function<void(QObject* Sender)> OnRowDblClick;
    // Ctrl+Del deletes the current record (a pick list whose dataset writes
    // its deletions at once).
    bool CtrlDelDeletes = false;

    // What a double click on the grid does.
    void GridDoubleClick();

    void FormShow() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
};

} // namespace pv
