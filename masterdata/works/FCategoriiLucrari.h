#pragma once
// Work categories as a tree ("Categorii lucrari") with the pop-up actions
// "Adauga categorie" (a sibling of the current one), "Adauga subcategorie"
// (a child) and "Sterge categorie" (the focused one; its subtree goes at
// save). A new category is named in the tree.

#include "framework/forms/FMaster.h"

class QAction;

namespace pv {

namespace wdg {
class TDTClientTree;
}

class TFFCategoriiLucrari : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFCategoriiLucrari(QObject* owner = nullptr);

    QAction* acAdauga = nullptr;
    QAction* acAdaugaCopil = nullptr;
    QAction* acSterge = nullptr;
    wdg::TDTClientTree* Tree = nullptr;
};

} // namespace pv
