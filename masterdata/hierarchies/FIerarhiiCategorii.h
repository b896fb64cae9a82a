#pragma once
// "Ierarhii  - Categorii produse": the hierarchies, and on the card the
// tree of the current one's categories with the name box, "Adauga copil"
// and the buttons that add, rename and delete a category.

#include "framework/forms/FMasterDetail.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pv {

class TFBOIerarhiiCategorii;

class TFFIerarhiiCategorii : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFIerarhiiCategorii(QObject* owner = nullptr);

    QTreeWidget* tvCategorii = nullptr;
    QLineEdit* edCategorie = nullptr;
    QCheckBox* chkAdaugaCopil = nullptr; // "Adauga copil"
    QPushButton* btnAdauga = nullptr;
    QPushButton* btnModifica = nullptr;  // "Modifica categoria selectata"
    QPushButton* btnSterge = nullptr;    // "Sterge categoria selectata"

    TFBOIerarhiiCategorii* Ierarhii() const;

    void FormCreate() override;
    void ShowDetailView() override;
    Q_INVOKABLE void RefreshTree();

    void Adauga();
    void Modifica();
    void Sterge();

private:
    void addChildren(QTreeWidgetItem* node, const QVariant& parent);
};

} // namespace pv
