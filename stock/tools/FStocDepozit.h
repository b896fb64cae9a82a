#pragma once
// "Stoc depozit": the stock of every product in every own warehouse, over
// a list its caller binds (the own-units order's stock list), with the
// total quantity in the footer. Closing only hides it, so the caller keeps
// one and shows it again.

#include "framework/forms/FBaseForm.h"

class QPushButton;

namespace pv::ds {
class DataSet;
}
namespace pv::wdg {
class DataSource;
class DBGrid;
} // namespace pv::wdg

namespace pv {

class TFFStocDepozit : public TFFBaseForm {
    Q_OBJECT

public:
    explicit TFFStocDepozit(QObject* owner = nullptr);

    wdg::DataSource* DataSource1() const { return m_source; }
    wdg::DBGrid* Grid() const { return m_grid; }
    void FormClose(TCloseAction& Action) override;

    // The owner's dialog (made on first use) bound to `list`, shown modally.
    static int ShowFor(QObject* owner, ds::DataSet* list);

private:
    wdg::DataSource* m_source = nullptr;
    wdg::DBGrid* m_grid = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace pv
