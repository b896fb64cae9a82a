#pragma once
// A small modal editor of a list of elements of one record: a grid over
// DataSource1 (bound by the descendant) with "Sterge", "Adauga" and
// "Inchide". Editable when the rights and the head office match. Closing
// posts a pending edit (a failing post keeps it open) and only hides it.

#include "framework/forms/FBaseForm.h"

class QPushButton;

namespace pv::wdg {
class DataSource;
class DBGrid;
} // namespace pv::wdg

namespace pv {

class TFFEditElement : public TFFBaseForm {
    Q_OBJECT

public:
    explicit TFFEditElement(QObject* owner = nullptr);

    wdg::DataSource* DataSource1() const { return m_ds; }
    wdg::DBGrid* DBGrid1() const { return m_grid; }
    QPushButton* BitBtn1() const { return m_delete; }
    QPushButton* BitBtn2() const { return m_add; }
    QPushButton* BitBtn3() const { return m_close; }
    bool Editable() const { return m_editable; }

    void FormCreate() override;
    bool FormCloseQuery() override;
    void FormClose(TCloseAction& Action) override;
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

private:
    wdg::DataSource* m_ds = nullptr;
    wdg::DBGrid* m_grid = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_close = nullptr;
    bool m_editable = false;
};

} // namespace pv
