#pragma once
// "Alocari pe investitii": the invoice's lines (read-only) above the
// investment the current line is charged to. "Adauga" and "Sterge" run the
// caller's callbacks; the line shown below follows the line picked above
// (OnLineChanged). A read-only dialog (a confirmed invoice) hides both
// buttons and lets no value be edited. Closing hides the dialog; the
// caller keeps it.

#include <functional>

#include "framework/forms/FBaseForm.h"

class QPushButton;

namespace pv::wdg {
class DBGrid;
class DataSource;
} // namespace pv::wdg

namespace pv {

class TFFAlocariInvestitii : public TFFBaseForm {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFAlocariInvestitii(QObject* owner = nullptr);

    std::function<void()> OnAdd;
    std::function<void()> OnDelete;
    std::function<void()> OnLineChanged;

    void SetDataSets(ds::DataSet* Lines, ds::DataSet* Allocations);
    void SetEditable(bool editable);

    QPushButton* btnAdauga() const { return m_add; }
    QPushButton* btnSterge() const { return m_delete; }
    QPushButton* btnInchide() const { return m_close; }
    wdg::DBGrid* LinesGrid() const { return m_linesGrid; }
    wdg::DBGrid* AllocationsGrid() const { return m_grid; }

    void done(int result) override;

private:
    void run(const std::function<void()>& step);
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
    wdg::DBGrid* m_linesGrid = nullptr;
    wdg::DBGrid* m_grid = nullptr;
    wdg::DataSource* m_lines = nullptr;
    wdg::DataSource* m_rows = nullptr;
};

} // namespace pv
