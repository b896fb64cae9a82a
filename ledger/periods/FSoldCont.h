#pragma once
// The balance screens of a month ("Vezi solduri", "Vezi solduri IFRS"):
// TFFSoldCont, every account of the chart as a tree beside a grid with its
// opening amounts, movements and closing amounts; TFFSoldContPartener, the
// partner and currency rows of one account, where the opening amounts of
// the first working month are entered. Their layouts are resources
// (FSoldCont.xml, FSoldContPartener.xml).
//
// As every base form's grids, a click on a column title sorts a client
// dataset's rows by the column (the account list; the partner rows are the
// business object's own and keep the order they were read and entered in)
// and Shift with the click searches the column; amounts that round to a
// whole 0 are drawn grey.

#include <functional>

#include "framework/forms/FBaseForm.h"

class QLineEdit;
class QPushButton;

namespace pv::wdg {
class DBGrid;
class DBNavigator;
class DataSource;
class TDTClientTree;
} // namespace pv::wdg

namespace pv {

// Draws the amounts (money and float columns) that round to a whole 0 in
// grey, unless the cell is selected.
void GreyZeroAmounts(wdg::DBGrid* grid);

class TFFSoldCont : public TFFBaseForm {
    Q_OBJECT

public:
    explicit TFFSoldCont(QObject* owner = nullptr);

    // Points the grid and the tree at an account list (statutory or IFRS).
    void SetAccounts(ds::DataSet* accounts);
    ds::DataSet* Accounts() const;

    wdg::DBGrid* DBGrid1() const { return m_grid; }
    wdg::TDTClientTree* Tree() const { return m_tree; }
    QLineEdit* edCautare() const { return m_search; }

    // A double click on an account row (the financial-year screen opens the
    // account's partner rows).
    std::function<void()> OnAccountDoubleClick;

    // Typing in "Cautare": the first account whose symbol begins with the
    // text, without regard to case.
    // Every key pressed in the box also goes on to the tree, so the arrow
    // keys move through the accounts while the text stays typed.
    void edCautareChange(const QString& text);

private:
    wdg::DataSource* m_source = nullptr;
    wdg::DBGrid* m_grid = nullptr;
    wdg::TDTClientTree* m_tree = nullptr;
    QLineEdit* m_search = nullptr;
};

class TFFSoldContPartener : public TFFBaseForm {
    Q_OBJECT

public:
    explicit TFFSoldContPartener(QObject* owner = nullptr);

    void SetRows(ds::DataSet* rows);
    wdg::DBGrid* DBGrid1() const { return m_grid; }
    // Insert, delete, post and cancel; each posted or deleted row is saved
    // at once by the rows' business object.
    wdg::DBNavigator* DBNavigator1() const { return m_navigator; }
    QPushButton* btnOK() const { return m_ok; }

private:
    wdg::DataSource* m_source = nullptr;
    wdg::DBGrid* m_grid = nullptr;
    wdg::DBNavigator* m_navigator = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace pv
