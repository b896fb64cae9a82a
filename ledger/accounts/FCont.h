#pragma once
// "Plan contabil": the chart of accounts of one account system as a tree
// beside the list, and the page of one account with its settings, its
// attributes, its revaluation accounts and its cost-centre split.

#include "framework/forms/FMasterDetail.h"

class QLineEdit;
class QPushButton;
class QGroupBox;

namespace pv::wdg {
class DBGrid;
class DBLookupCombo;
class DBCheckBox;
class DBRadioGroup;
class TDTClientTree;
} // namespace pv::wdg

namespace pv {

class TFBOCont;

class TFFCont : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFCont(QObject* owner = nullptr);

    TFBOCont* Chart() const;

    // --- components
    wdg::DBLookupCombo* cbSistem = nullptr;       // "Sistem contabil"
    QLineEdit* edCautare = nullptr;               // "Cautare"
    wdg::TDTClientTree* DTClientTree1 = nullptr;  // the chart as a tree
    wdg::DataSource* dsTree = nullptr;
    wdg::DataSource* dsFake = nullptr;
    wdg::DataSource* dsAccountSystem = nullptr;
    wdg::DataSource* dsAtributList = nullptr;
    wdg::DataSource* dsCentruCost = nullptr;
    wdg::DataSource* dsTipCentruCostList = nullptr;
    wdg::DBRadioGroup* rgTip = nullptr;
    wdg::DBCheckBox* chkReev = nullptr;
    QGroupBox* gbReevaluare = nullptr;
    wdg::DBGrid* gridAtribute = nullptr;
    wdg::DBGrid* gridCentruCost = nullptr;
    QAction* acDeleteMaster = nullptr;  // "Sterge cont"
    QAction* acSyncIFRS = nullptr;      // "Sincronizare IFRS"
    QAction* acPreluareSold = nullptr;  // "Preia sold/rulaj parinte"

    // Typing in "Cautare": the first account whose symbol starts with the
    // text (case ignored).
    void SearchChanged(const QString& Text);

    void FormCreate() override;
    void HeadBuilt() override;
    void ShowDetailView() override;
    void ShowListView() override;
    void OpenDocument(int IdSpatiu, int IdDocument) override;

    Q_INVOKABLE void acDeleteMasterExecute();
    Q_INVOKABLE void acSyncIFRSExecute();
    Q_INVOKABLE void acPreluareSoldExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateRevaluationGroup();
};

} // namespace pv
