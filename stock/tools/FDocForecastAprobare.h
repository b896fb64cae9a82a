#pragma once
// The screen of the forecast approval: the orders it gathers with "Adauga
// comanda", "Sterge comanda" and "Genereaza aprobare" in the head, the
// products summary with the central stock, and the lines of the current
// product in every warehouse, where only "Cant Aprobata" is typed. Page Up
// and Page Down in the lines move the products summary; "Proceseaza avize"
// has the server make the delivery notes of a confirmed approval.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFFDocForecastAprobare : public TFFDocOut {
    Q_OBJECT
public:
    explicit TFFDocForecastAprobare(QObject* owner = nullptr);

    QAction* acAdaugaComanda() const { return m_acAdauga; }
    QAction* acStergeComanda() const { return m_acSterge; }
    QAction* acGenereazaAprobare() const { return m_acGenereaza; }
    QAction* acProceseazaAvize() const { return m_acProceseaza; }

    void ActionList1Update() override;
    void ApplyRights() override;
    bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift) override;

private:
    QAction* m_acAdauga = nullptr;
    QAction* m_acSterge = nullptr;
    QAction* m_acGenereaza = nullptr;
    QAction* m_acProceseaza = nullptr;
};

} // namespace pv
