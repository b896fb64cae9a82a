#pragma once
// "Contract lesasing scadentar": the leasing rates the current invoice line
// bills (read-only grid) and the current link's edit panel: its value, its
// kind ("Rata", "Casco", "Rata + Casco") and, read-only, its contract and
// rate numbers; "Alege contract" links another rate (OnChoose). A read-only
// dialog (a confirmed invoice) hides "Alege contract" and lets nothing be
// typed. Closing runs OnCheckClose first (its error keeps the dialog open)
// and hides the dialog; the caller keeps it.

#include <functional>

#include "framework/forms/FBaseForm.h"

class QComboBox;
class QPushButton;

namespace pv::wdg {
class DBEdit;
class DBGrid;
class DataSource;
} // namespace pv::wdg

namespace pv {

class TFFFacturaIntrareLeasing : public TFFBaseForm {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFFacturaIntrareLeasing(QObject* owner = nullptr);

    std::function<void()> OnChoose;
    std::function<void()> OnCheckClose;

    void SetDataSet(ds::DataSet* Links);
    void SetEditable(bool editable);

    wdg::DBGrid* Grid() const { return m_grid; }
    QComboBox* cbTip() const { return m_kind; }
    wdg::DBEdit* edValoare() const { return m_value; }
    QPushButton* btnAlegeContract() const { return m_choose; }
    QPushButton* btnInchide() const { return m_close; }

    void done(int result) override;

private:
    void ShowKind();
    void TakeKind(int index);
    wdg::DataSource* m_links = nullptr;
    wdg::DBGrid* m_grid = nullptr;
    wdg::DBEdit* m_value = nullptr;
    QComboBox* m_kind = nullptr;
    QPushButton* m_choose = nullptr;
    QPushButton* m_close = nullptr;
    bool m_showing = false;
};

} // namespace pv
