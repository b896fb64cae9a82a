#pragma once
// The settlement screen ("Lichidare salariu"): the month's settlement rows
// with the operations that give the month's results: the contributions
// owed, the payroll reports, the D112 of the month and its file.

#include "payroll/month/FStageMonth.h"

class QGroupBox;
class QPropertyAnimation;

namespace pv {

namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFBOLichidare;

class TFFLichidare : public TFFStageMonth {
    Q_OBJECT

public:
    explicit TFFLichidare(QObject* owner = nullptr);
    TFBOLichidare* Lichidare() const;

    // Fills the month's D112 from the settlement and opens it in the D112
    // screen.
    void OpenDeclaration112();

    // The employee panel (the current settlement row, its deduction lists,
    // the pay slip, the row's refetch and the employee's own form) and the
    // current row's cost-centre breakdown.
    QGroupBox* EmployeePanel() const { return m_panel; }
    wdg::DBGrid* CostCentreGrid() const { return m_centres; }
    // Slides the panel in (the grid then fills the page) or out.
    void ShowEmployeePanel(bool Show);
    // "Configurare angajat": the employee form on the current row's employee.
    void ConfigureEmployee();
    // Page Up / Page Down: the previous / next settlement row.
    bool eventFilter(QObject* watched, QEvent* event) override;

    void FormCreate() override;

private:
    void BuildEmployeePanel();
    void FollowRow();
    bool m_following = false;
    QGroupBox* m_panel = nullptr;
    QPropertyAnimation* m_slide = nullptr;
    wdg::DBGrid* m_centres = nullptr;
    wdg::DataSource* m_dsCentres = nullptr;
};

} // namespace pv
