#pragma once
// "Alege facturi plata multipla": the open supplier invoices a multiple
// payment may pay, most overdue first. "Selectat" ticks an invoice for its
// whole rest ("Valoare platita" may lower it); "Selecteaza tot" ticks every
// invoice with a rest; "Alege (F12)" turns the chosen amounts into lines of
// the batch (with no tick, the batch's planned amount is spread over the
// list in its order). Its owner, the batch's business object, hands it the
// two operations; closing hides it for the next use.

#include <functional>

#include "framework/forms/FBaseForm.h"
#include "platform/db/Money.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace pv::wdg {
class DBGrid;
class DataSource;
} // namespace pv::wdg

namespace pv {

class TFFAlegeFacturiPM : public TFFBaseForm {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFAlegeFacturiPM(QObject* owner = nullptr);

    std::function<void()> OnChoose;
    std::function<void(bool)> OnSelectAll;

    void SetDataSet(ds::DataSet* invoices);
    void ShowTotal(const Money& total);

    wdg::DBGrid* grid() const { return m_grid; }
    QCheckBox* selectAll() const { return m_selectAll; }
    QLabel* total() const { return m_total; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void run(const std::function<void()>& operation);

    wdg::DBGrid* m_grid = nullptr;
    wdg::DataSource* m_source = nullptr;
    QCheckBox* m_selectAll = nullptr;
    QLabel* m_total = nullptr;
};

} // namespace pv
