#pragma once
// "Alocare cheltuiala pe perioada (Elemente)": a line's expense spread over
// months. The caller gives the allocation rows and the lines (the line's
// value shows from its Valoare field), and two callbacks: OnAllocate with
// the months and the first month's date ("Aloca pe "), and OnCheckClose,
// asked whenever the dialog is to close (false keeps it open). Closing
// hides the dialog; the caller keeps it for the next line.

#include <QDate>
#include <functional>

#include "framework/forms/FBaseForm.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;

namespace pv::wdg {
class DBGrid;
class DataSource;
class DBEdit;
} // namespace pv::wdg

namespace pv {

class TFFBonAlocarePerioada : public TFFBaseForm {
    Q_OBJECT

public:
    explicit TFFBonAlocarePerioada(QObject* owner = nullptr);

    std::function<void(int Months, const QDate& StartDate)> OnAllocate;
    std::function<bool()> OnCheckClose;

    void SetDataSets(ds::DataSet* Rows, ds::DataSet* Lines);
    void SetStartDate(const QDate& date);

    QSpinBox* seLuni() const { return m_months; }
    QDateEdit* dtpStart() const { return m_start; }
    QPushButton* btnAloca() const { return m_allocate; }
    QPushButton* btnInchide() const { return m_close; }
    wdg::DBGrid* Grid() const { return m_grid; }

    void done(int result) override;

private:
    QSpinBox* m_months = nullptr;
    QDateEdit* m_start = nullptr;
    QPushButton* m_allocate = nullptr;
    QPushButton* m_close = nullptr;
    wdg::DBGrid* m_grid = nullptr;
    wdg::DBEdit* m_value = nullptr;
    wdg::DataSource* m_rows = nullptr;
    wdg::DataSource* m_lines = nullptr;
};

} // namespace pv
