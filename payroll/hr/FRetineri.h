#pragma once
// The payments and deductions list, a list page and a record page: the
// record names its employee ("Alege"), type, dates, amount and how it is
// taken (advance or settlement, value or percentage, gross or net), with
// the salary months that applied it. An applied row is read only; a
// scheduled one may still get an end ("X").

#include <QVariant>

#include "framework/forms/FMasterEx.h"

class QPushButton;

namespace pv::wdg {
class DBDateEdit;
class DBGrid;
} // namespace pv::wdg

namespace pv {

class TFBORetineri;

class TFFRetineri : public TFFMasterEx {
    Q_OBJECT

public:
    explicit TFFRetineri(QObject* owner = nullptr);

    TFBORetineri* BORetineri() const;
    QPushButton* btnAlege() const { return m_alege; }
    QPushButton* btnX() const { return m_x; }
    wdg::DBDateEdit* EndDateBox() const { return m_end; }
    wdg::DBGrid* AppliedMonthsGrid() const { return m_luni; }

    void FormCreate() override;
    void ActionList1Update() override;
    void SetDetailEditable() override;
    // Shows the employee list; true when one was chosen.
    virtual bool ChooseEmployeeDialog();

private:
    // The record page follows the row: editable only while no month applied
    // it (an applied scheduled row without end keeps its end box), the end
    // box shown for a scheduled row, "X" for an applied scheduled row.
    void FollowRow();

    QPushButton* m_alege = nullptr;
    QPushButton* m_x = nullptr;
    wdg::DBDateEdit* m_end = nullptr;
    QWidget* m_endLabel = nullptr;
    wdg::DBGrid* m_luni = nullptr;
    wdg::DataSource* m_dsLuni = nullptr;
    wdg::DataSource* m_dsTip = nullptr;
    QVariant m_shownId;
};

} // namespace pv
