#pragma once
// A picker over a dataset: one column per visible field with its display
// label, several rows may be selected. "Adauga (F12)" (enabled while the
// list has rows) runs its owner's callback for the current row and stays
// open; "Inchide (esc)" closes it. Its owner creates it on first use and
// shows it again later (closing only hides it).

#include <functional>

#include "framework/forms/FBaseForm.h"

class QPushButton;

namespace pv::wdg {
class DBGrid;
class DataSource;
} // namespace pv::wdg

namespace pv {

class TFFLookupFormEx : public TFFBaseForm {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFLookupFormEx(QObject* owner = nullptr);

    std::function<void()> OnAdd;

    void SetDataSet(ds::DataSet* list);
    wdg::DBGrid* grid() const { return m_grid; }
    QPushButton* btnAdauga() const { return m_add; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateButtons();

    wdg::DBGrid* m_grid = nullptr;
    wdg::DataSource* m_source = nullptr;
    QPushButton* m_add = nullptr;
};

} // namespace pv
