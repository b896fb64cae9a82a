#pragma once
// The screen of a tree of centres kept in versions (TFBOArboreCentre): the
// types; the page of one type with its version, the tree of the version's
// centres beside their grid, and the version and history actions.

#include "framework/forms/FMasterDetail.h"

class QComboBox;
class QPushButton;

namespace pv {

class TFBOArboreCentre;
namespace wdg {
class TDTClientTree;
}

class TFFArboreCentre : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFArboreCentre(QObject* owner = nullptr);

    QComboBox* cbVersiune = nullptr;
    QPushButton* btnCreareVersiune = nullptr;
    QPushButton* btnIstoricParinte = nullptr;
    wdg::TDTClientTree* DTClientTree1 = nullptr;

    TFBOArboreCentre* Arbore() const;
    void FormCreate() override;
    void HeadBuilt() override;
    QWidget* HeadPlaceholder(const QString& name, QWidget* parent) override;
    // Fills the version box from the version list, on the chosen version.
    void RefreshVersions();
    // The tree reads its rows again.
    void RefreshTree();

protected:
    // Called by the derived constructor once its resource is applied: the
    // parent column's ellipsis opens the picker.
    void ConnectParentPicker();
};

} // namespace pv
