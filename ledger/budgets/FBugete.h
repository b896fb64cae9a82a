#pragma once
// "Bugete": the budgets. The detail page holds the budget's head with the
// range of the allocated values, the grid of the budget's cost centres, the
// value rows of the chosen centre and the accounts of the chosen value row.
// A row is green while its allocated value stays below its planned value,
// red once it reaches it.

#include "framework/forms/FMasterDetail.h"

class QDateEdit;
class QLabel;

namespace pv {

class TFBOBugete;
namespace wdg {
class DBGrid;
class DataSource;
}

class TFFBugete : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFBugete(QObject* owner = nullptr);

    TFBOBugete* Bugete() const;

    // The range of the allocated values (" Valori alocate ").
    QDateEdit* dtAlocatInceput = nullptr;
    QDateEdit* dtAlocatSfarsit = nullptr;
    QLabel* lblCentruCost = nullptr;
    wdg::DBGrid* grdCentre = nullptr;
    wdg::DBGrid* grdValori = nullptr;
    wdg::DBGrid* grdConturi = nullptr;

    void FormCreate() override;
    QWidget* HeadPlaceholder(const QString& name, QWidget* parent) override;
    void ShowDetailView() override;
    bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    // Shows or hides the "Valoare alocata" columns of the three grids.
    void ShowAllocatedColumns(bool Show);

private:
    wdg::DBGrid* addGrid(const QString& name, wdg::DataSource* source, QWidget* parent);
    wdg::DataSource* m_dsCentre = nullptr;
    wdg::DataSource* m_dsValori = nullptr;
    wdg::DataSource* m_dsConturi = nullptr;
};

} // namespace pv
