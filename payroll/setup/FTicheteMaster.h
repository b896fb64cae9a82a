#pragma once
// "Evidenta tichete masa": the voucher documents, the page of one with its
// month, nominal value, comment and "Finalizat", the buttons that fetch the
// employees or delete the document, and the grid of its lines.

#include "framework/forms/FMasterDetail.h"

class QPushButton;

namespace pv {

class TFFTicheteMaster : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFTicheteMaster(QObject* owner = nullptr);

    void FormCreate() override;
    // The stage rule of the month on the document page: the month box, the
    // nominal value, the comment, the lines and the generating and delete
    // buttons are editable only while the document is new or its month is
    // open with its voucher stage not finalised; "Finalizat" only while the
    // month is open.
    void ActionList1Update() override;
    // Switching between the list and the record removes the month filter.
    void ShowDetailView() override;
    void ShowListView() override;
    // Opening the month drop-down lists only months whose voucher stage is
    // not finalised.
    void FilterOpenMonths();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ClearMonthFilter();
    QWidget* m_luna = nullptr;
    wdg::DataSource* m_dsLuni = nullptr;
};

} // namespace pv
