#pragma once
// The compensation's screen: the collection screen of the family with the
// supplier, its work point and what is left of the supplier side in the
// head, and below the client lines a second grid of the supplier lines with
// its own "Adauga" and "Sterge" (also Shift with the insert and delete
// keys), which open the supplier side's "Facturi" dialog and remove its
// current line.

#include "payments/documents/FDocFinanciar.h"

namespace pv {

class TFBODocFinCompensare;
namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFFDocFinCompensare : public TFFDocFinanciar {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocFinCompensare(QObject* owner = nullptr);

    TFBODocFinCompensare* BOCompensare() const;
    QAction* acAddDetaliuFurn() const { return m_acAddDetaliuFurn; }
    QAction* acDeleteDetailFurn() const { return m_acDeleteDetailFurn; }
    wdg::DBGrid* DBGrid3() const { return m_grid3; }

    void FormCreate() override;
    void ActionList1Update() override;
    Q_INVOKABLE void acAddDetaliuFurnExecute();
    Q_INVOKABLE void acDeleteDetailFurnExecute();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* m_acAddDetaliuFurn = nullptr;
    QAction* m_acDeleteDetailFurn = nullptr;
    wdg::DBGrid* m_grid3 = nullptr;
    wdg::DataSource* m_dsFurnizor = nullptr;
};

} // namespace pv
