#pragma once
// The client order's dialogs, made once by their owner and hidden (not
// freed) when closed:
//  - TFFComandaClientStock ("Stoc comanda client"): the stock list of the
//    order's location above, the order's lines below; the requested and
//    confirmed quantity (the confirmed one follows the stock of the current
//    row), the reason of a difference, a discount percent or value, and
//    "Adauga comanda" / "Modifica comanda" through the order. Shared with the
//    own-units order (its discount boxes hidden).
//  - TFFComandaClientOferte ("Oferte vanzare"): the client's offers, the
//    quantity bought and the bonus, the stock an offer takes from, and
//    "Adauga oferta".

#include "framework/forms/FBaseForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pv::wdg {
class DBGrid;
class DataSource;
class DBEdit;
} // namespace pv::wdg

namespace pv {

class TFBOComandaClient;

class TFFComandaClientStock : public TFFBaseForm {
    Q_OBJECT

public:
    TFFComandaClientStock(TFBOComandaClient* Order, QObject* owner = nullptr);

    // Add mode shows the filter panel; modify mode the old quantities.
    void Prepare(bool Modify, double Requested = 0, double Confirmed = 0);
    bool ModifyMode() const { return m_modify; }
    void SetDiscountVisible(bool Visible);

    QLineEdit* edProdus() const { return m_edProdus; }
    QLineEdit* edCantComanda() const { return m_edCantComanda; }
    QLineEdit* edCantConfirmata() const { return m_edCantConfirmata; }
    QLineEdit* edDisc() const { return m_edDisc; }
    QLineEdit* edDiscLei() const { return m_edDiscLei; }
    QComboBox* cbMotiv() const { return m_cbMotiv; }
    QComboBox* cbCriteriu() const { return m_cbCriteriu; }
    QComboBox* cbPerioada() const { return m_cbPerioada; }
    QCheckBox* chkToateProdusele() const { return m_chkToate; }
    QWidget* pnlMotiv() const { return m_pnlMotiv; }
    QWidget* pnlFiltru() const { return m_pnlFiltru; }
    QPushButton* btnAdauga() const { return m_btnAdauga; }
    QPushButton* btnCauta() const { return m_btnCauta; }
    wdg::DBGrid* StockGrid() const { return m_stockGrid; }

    // The search of the filter panel (Enter in the product box, "Cauta").
    void Search();
    // "Cant confirmata" := the smaller of "Cant comanda" and the current
    // row's stock; the reason follows the difference.
    void RecomputeConfirmed();
    // "Adauga comanda" / "Modifica comanda": the checks of the boxes, then
    // the order's line; false when refused (its message shown).
    bool AddToOrder();

private:
    void ResetBoxes();
    TFBOComandaClient* m_order;
    bool m_modify = false;
    QWidget* m_pnlFiltru = nullptr;
    QWidget* m_pnlMotiv = nullptr;
    QLineEdit* m_edProdus = nullptr;
    QLineEdit* m_edCantComanda = nullptr;
    QLineEdit* m_edCantConfirmata = nullptr;
    QLineEdit* m_edDisc = nullptr;
    QLineEdit* m_edDiscLei = nullptr;
    QList<QWidget*> m_discountWidgets;
    QComboBox* m_cbMotiv = nullptr;
    QComboBox* m_cbCriteriu = nullptr;
    QComboBox* m_cbPerioada = nullptr;
    QCheckBox* m_chkToate = nullptr;
    QPushButton* m_btnAdauga = nullptr;
    QPushButton* m_btnCauta = nullptr;
    wdg::DBGrid* m_stockGrid = nullptr;
    wdg::DBGrid* m_linesGrid = nullptr;
    wdg::DataSource* m_stockSource = nullptr;
    wdg::DataSource* m_linesSource = nullptr;
};

class TFFComandaClientOferte : public TFFBaseForm {
    Q_OBJECT

public:
    TFFComandaClientOferte(TFBOComandaClient* Order, QObject* owner = nullptr);

    QLineEdit* edCantitate() const { return m_edCantitate; }
    QLineEdit* edBonus() const { return m_edBonus; }
    QPushButton* btnAdaugaOferta() const { return m_btnAdauga; }
    QPushButton* btnFiltreaza() const { return m_btnFiltreaza; }
    wdg::DBGrid* OffersGrid() const { return m_offersGrid; }
    wdg::DBGrid* StockGrid() const { return m_stockGrid; }

    // The entry boxes from the order's entry record, and back.
    void ReadEntry();
    bool AddOffer();

private:
    TFBOComandaClient* m_order;
    QLineEdit* m_edCantitate = nullptr;
    QLineEdit* m_edBonus = nullptr;
    QPushButton* m_btnAdauga = nullptr;
    QPushButton* m_btnFiltreaza = nullptr;
    wdg::DBGrid* m_offersGrid = nullptr;
    wdg::DBGrid* m_stockGrid = nullptr;
    wdg::DataSource* m_offersSource = nullptr;
    wdg::DataSource* m_stockSource = nullptr;
};

} // namespace pv
