#pragma once
// The leasing contracts' screen ("Contracte leasing"): the contracts, a
// contract's data and its schedule, and the import of a schedule from a
// comma-separated file ("Importa scadentar din CSV").

#include <QList>
#include <functional>

#include "framework/forms/FMasterDetail.h"

#include <QDialog>

class QAction;
class QPushButton;

namespace pv {

// The small dialog of the schedule import: "Importa scadentar din CSV"
// ends it with Import, "Vezi exemplu" with Example (the example file of
// the program's Excel folder, opened by the desktop), a close with Rejected.
class TFFImportContracteLeasing : public QDialog {
    Q_OBJECT
public:
    enum Choice { Import = QDialog::Accepted + 1, Example };
    explicit TFFImportContracteLeasing(QWidget* parent = nullptr);
    QPushButton* btnImporta = nullptr;
    QPushButton* btnExemplu = nullptr;
};

class TFBOContracteLeasing;

class TFFContracteLeasing : public TFFMasterDetail {
    Q_OBJECT
public:
    explicit TFFContracteLeasing(QObject* owner = nullptr);

    TFBOContracteLeasing* Contracts() const;
    QAction* acImportScadentar() const { return m_acImport; }
    // The ellipsis of the contract's cost centre of `Level` (1-4).
    QAction* acCentruCost(int Level) const { return m_acCentruCost.value(Level - 1); }
    void ActionList1Update() override;
    // A cost-centre level shows, titled with its type's name, only when an
    // active type of that order exists.
    void FormCreate() override;

private:
    void ImportSchedule();
    QAction* m_acImport = nullptr;
    QList<QAction*> m_acCentruCost;
};

} // namespace pv
