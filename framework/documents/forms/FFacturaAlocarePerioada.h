#pragma once
// "Alocare factura pe perioada": a document line's value spread over
// months, for the documents' forms that offer it (the supplier invoices
// among them). The caller gives the allocation rows (Data, Valoare: the
// fields DataActiune and Val1) and the lines (the line's value shows from
// its Valoare field), and two callbacks: OnAllocate with the months and
// the first month's date ("Aloca pe "), and OnCheckClose(Strict = false),
// which raises to keep the dialog open. A read-only dialog (a confirmed
// document) hides "Aloca pe " and lets no row be edited. Closing hides the
// dialog; the caller keeps it for the next line.

#include <QDate>
#include <functional>

#include "framework/forms/FBaseForm.h"

class QDateEdit;
class QPushButton;
class QSpinBox;

namespace pv::wdg {
class DBGrid;
class DataSource;
class DBEdit;
} // namespace pv::wdg

namespace pv {

class TFFFacturaAlocarePerioada : public TFFBaseForm {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFFacturaAlocarePerioada(QObject* owner = nullptr);

    std::function<void(int Months, const QDate& StartDate)> OnAllocate;
    std::function<void(bool Strict)> OnCheckClose;

    void SetDataSets(ds::DataSet* Rows, ds::DataSet* Lines);
    void SetStartDate(const QDate& date);
    void SetEditable(bool editable);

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
