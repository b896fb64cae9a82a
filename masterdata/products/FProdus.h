#pragma once
// "Produs": the list of products and the card of one, with its settings
// grids. Document screens open it modally on one product
// (OpenModalByClass with the product's id).

#include "framework/forms/FMasterDetail.h"

class QPushButton;
class QTabWidget;

namespace pv {

namespace wdg {
class DBGrid;
}

class TFBOProdus;

class TFFProdus : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFProdus(QObject* owner = nullptr);

    wdg::DataSource* dsContare = nullptr;
    wdg::DataSource* dsContareModel = nullptr;
    wdg::DataSource* dsAtribut = nullptr;
    wdg::DataSource* dsAmbalaj = nullptr;
    wdg::DataSource* dsGestiune = nullptr;
    wdg::DataSource* dsTipProdus = nullptr;
    wdg::DataSource* dsTVA = nullptr;
    wdg::DataSource* dsUV = nullptr;
    wdg::DBGrid* grdContare = nullptr;      // "Conturi contare"
    wdg::DBGrid* grdContareModel = nullptr; // "Model contare"
    wdg::DBGrid* grdAtribute = nullptr;
    wdg::DBGrid* grdAmbalaj = nullptr;      // "Greutati ambalaje"
    wdg::DBGrid* grdGestiune = nullptr;     // "Gestiune"
    QPushButton* btnCreazaSimilar = nullptr;
    wdg::DataSource* dsZona = nullptr;
    wdg::DataSource* dsRaft = nullptr;
    wdg::DataSource* dsRaftR = nullptr;
    wdg::DataSource* dsZonaList = nullptr;
    wdg::DataSource* dsRaftList = nullptr;
    wdg::DataSource* dsRaftRList = nullptr;
    // "Zona de rafturi", "Raft", "Raft rezerva": editable where the rest of
    // the card is read-only; absent at the head office and without picking
    // lists.
    QWidget* pnlRafturi = nullptr;
    QWidget* pnlPretVanzare = nullptr;
    QWidget* pnlCentruCost = nullptr;

    TFBOProdus* Produs() const;

    void FormCreate() override;
    void ActionList1Update() override;
    // One product alone, on the card page, 930 by 730.
    void OpenDocument(int IdSpatiu, int IdDocument) override;
    // The ellipsis of an attribute's value: a list under the cell.
    Q_INVOKABLE void ChooseAttributeValue();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_btnMedex = nullptr;
};

} // namespace pv
