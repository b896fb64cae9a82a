#pragma once
// "Avize unitati proprii": the notes sent to own work points and their
// lines, read-only, with "Exporta in fisier" on the document page.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFFVizualizareAvize : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFVizualizareAvize(QObject* owner = nullptr);

    QAction* acExportFisier() const { return m_acExport; }
    void FormCreate() override;
    void ActionList1Update() override;
    // A viewer of the notes made elsewhere: it adds none.
    bool CanAddMaster() override { return false; }

private:
    QAction* m_acExport = nullptr;
};

} // namespace pv
