#pragma once
// The two pages the list-and-record forms share: the list page with its
// read-only grid over the master, and the page of one record or document,
// whose top panel the form fills. The pages' tabs stay hidden: the form
// switches between them itself.

#include <QString>

class QAction;
class QVBoxLayout;
class QWidget;

namespace pv::wdg {
class DataSource;
class DBGrid;
class PageControl;
}

namespace pv {

class TFFBusinessForm;

struct ListDetailPages {
    wdg::PageControl* pageControl = nullptr;
    QWidget* tbMaster = nullptr;
    QWidget* tbDetail = nullptr;
    QWidget* pnlMaster = nullptr;
    wdg::DBGrid* grid1 = nullptr;
    QWidget* pnlDetail = nullptr;
    QWidget* pnlDetaliuMaster = nullptr;
    // The layout of pnlDetail: the form adds its panels below the top one.
    QVBoxLayout* detailLayout = nullptr;
};

// A plain panel with a name, for the forms' resources to find.
QWidget* NamedPanel(QWidget* parent, const QString& name);

// Builds the pages into `clientArea` (which gets a layout); the list grid
// shows `dsMaster` and keeps its tag 1 so that no rights make it editable.
ListDetailPages BuildListDetailPages(QWidget* clientArea, wdg::DataSource* dsMaster);

// Puts the list and detail panels on their pages once the form has filled
// the detail panel.
void FinishListDetailPages(const ListDetailPages& pages);

// Switches the form between its list and its record or document: `shown`
// fills the client area and `hidden` goes back to `hiddenPage`; the switch
// command names the way back with its key, and Filtreaza and Reciteste show
// with the list only. A panel is translated the first time it shows.
void ShowListDetailPanel(TFFBusinessForm& form, QWidget* shown, QWidget* hidden, QWidget* hiddenPage,
                         bool listShown, QAction* switchAction, bool& translated);

} // namespace pv
