#pragma once
// "Calcul impozit profit" (TFFCalculImpozitProfit): the computations of a
// period and, for the one open, a wizard of four pages in step order:
// "Balanta finala perioada" (the trial balance, with the accounting result
// below it), "6458 - Deducere protectie sociala", "623 - Protocol" and
// "6582 - Deductibilitate sponsorizare" (each the grid of its group's
// lines). "Inainte" on a page not computed yet computes it, on a computed
// one moves to the next page and computes that; a tab moves the same way
// (forward through every page between); "Inapoi" shows the page before;
// "Recalcul pas" computes the page again.

#include "framework/forms/FMasterDetail.h"

class QTabWidget;

namespace pv {

class TFBOCalculImpozitProfit;

namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFFCalculImpozitProfit : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFCalculImpozitProfit(QObject* owner = nullptr);
    TFBOCalculImpozitProfit* Calcul() const;

    QTabWidget* pcPasi = nullptr;
    wdg::DBGrid* grdBalanta = nullptr;
    // The lines' grid of each page (index = step - 1).
    QList<wdg::DBGrid*> grdLinii;

    int CurrentStep() const { return m_step; }
    // Moves to the page of `Step`, computing every page on the way forward.
    void MoveToStep(int Step);
    void Inainte();
    void Inapoi();
    void RecalculPas();

    QWidget* HeadPlaceholder(const QString& name, QWidget* parent) override;
    void FormCreate() override;
    void GoToDetail() override;

private:
    int m_step = 1;
    wdg::DataSource* m_dsBalanta = nullptr;
    wdg::DataSource* m_dsLinii = nullptr;
    void showPage();
    bool enter(int Step);
};

void RegisterProfitTaxClasses();

} // namespace pv
