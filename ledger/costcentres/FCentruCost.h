#pragma once
// "Centre de cost": the cost-centre types; the page of one type with its
// version, the tree of the version's cost centres beside their grid, and
// the version and history actions.

#include "framework/forms/FMasterDetail.h"

class QComboBox;
class QPushButton;

namespace pv {

class TFBOCentruCost;
namespace wdg {
class DBGrid;
class DataSource;
class TDTClientTree;
}

class TFFCentruCost : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFCentruCost(QObject* owner = nullptr);

    QComboBox* cbVersiune = nullptr;
    QPushButton* btnCreareVersiune = nullptr;
    QPushButton* btnIstoricParinte = nullptr;
    wdg::TDTClientTree* DTClientTree1 = nullptr;
    // The attributes of the current cost centre.
    wdg::DataSource* dsAtribut = nullptr;
    wdg::DBGrid* grdAtribut = nullptr;

    TFBOCentruCost* CentruCost() const;
    void FormCreate() override;
    void HeadBuilt() override;
    QWidget* HeadPlaceholder(const QString& name, QWidget* parent) override;
    // Fills the version box from the version list, on the chosen version.
    void RefreshVersions();
    // The tree reads its rows again.
    void RefreshTree();
};

} // namespace pv
