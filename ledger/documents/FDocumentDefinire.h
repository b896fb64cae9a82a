#pragma once
// "Definire documente contabile": the definitions of user-defined
// documents, the page of one ("Denumire", "Activ"), the grid of its fields
// and, below, the grids of its posting models and of their element
// formulas.

#include "framework/forms/FMasterDetail.h"

namespace pv {

namespace wdg {
class DBGrid;
}

class TFFDocumentDefinire : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFDocumentDefinire(QObject* owner = nullptr);

    wdg::DBGrid* grdModele = nullptr;
    wdg::DBGrid* grdFormule = nullptr;

    void FormCreate() override;
};

} // namespace pv
