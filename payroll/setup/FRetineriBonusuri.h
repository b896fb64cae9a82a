#pragma once
// "Retineri/Premieri": the employee list with its ticks, the pages of the
// deduction and bonus kinds with one input each, and the button that
// applies the input to every ticked employee.

#include <QHash>

#include "framework/forms/FMaster.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabBar;

namespace pv::wdg {
class DataSource;
}

namespace pv {

class TFFRetineriBonusuri : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFRetineriBonusuri(QObject* owner = nullptr);

    void FormCreate() override;

    QTabBar* Pages() const { return m_pages; }
    QCheckBox* SelectAllBox() const { return m_selectAll; }
    QPushButton* ApplyButton() const { return m_apply; }
    // The input rows shown on the current page (by the field they edit).
    QStringList VisibleInputs() const;

private:
    void PageChanged(int index);
    QTabBar* m_pages = nullptr;
    QCheckBox* m_selectAll = nullptr;
    QPushButton* m_apply = nullptr;
    QLabel* m_typeLabel = nullptr;
    QWidget* m_deduction = nullptr;
    QWidget* m_bonus = nullptr;
    wdg::DataSource* m_dsRetinere = nullptr;
    wdg::DataSource* m_dsBonus = nullptr;
    QHash<QString, wdg::DataSource*> m_lists;
    // The rows of the deduction input shown only on some pages.
    QList<QWidget*> m_limitRows;
};

} // namespace pv
