#pragma once
// The client order's dialogs, made once by their owner and hidden (not
// freed) when closed:
//  - TFFComandaClientStock ("Stoc comanda client"): the stock list of the
//    order's location above, the order's lines below; the requested and
//    confirmed quantity (the confirmed one follows the stock of the current
//    row), the reason of a difference, a discount percent or value, and
//    "Adauga comanda" / "Modifica comanda" through the order. Shared with the
//    own-units order (its discount boxes hidden).
//    Ctrl+D shows the batches of the current product (TFFComandaClientStocDet),
//    "Echivalente stoc" (Ctrl+E, a double click on the stock) the stock of
//    the products with the same active substance (TFFComandaClientStocDCI),
//    "Medex" the product's rows of the current Medex list.
//  - TFFComandaClientOferte ("Oferte vanzare"): the client's offers, the
//    quantity bought and the bonus, the stock an offer takes from, and
//    "Adauga oferta".
//  - TFFFacturiComanda ("Facturi din comanda"): the documents made from the
//    order above, the lines of one of them below on "Vezi detaliu".
//  - TFFShowFacturiScadente ("Facturi scadente"): one list with its sums.

#include <functional>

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

namespace pv::ds {
class DataSet;
}

namespace pv {

class TFBOComandaClient;
class TFFComandaClientStocDet;
class TFFComandaClientStocDCI;

// The batches of one product; a batch whose best-before date is closer to
// today (either side) than the product's critical interval shows on yellow.
class TFFComandaClientStocDet : public TFFBaseForm {
    Q_OBJECT

public:
    explicit TFFComandaClientStocDet(QObject* owner = nullptr);
    void Bind(ds::DataSet* Batches, int CriticalDays);
    wdg::DBGrid* Grid() const { return m_grid; }
    int CriticalDays() const { return m_criticalDays; }
    static bool IsCritical(const QDate& Bbd, int CriticalDays, const QDate& Today);
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormClose(TCloseAction& Action) override;

private:
    wdg::DBGrid* m_grid = nullptr;
    wdg::DataSource* m_source = nullptr;
    int m_criticalDays = 0;
};

// "Stoc DCI - <substance>": the stock of the equivalent products; Enter or
// a double click takes the chosen one and closes.
class TFFComandaClientStocDCI : public TFFBaseForm {
    Q_OBJECT

public:
    TFFComandaClientStocDCI(ds::DataSet* Equivalents, std::function<void()> OnChoose, QObject* owner = nullptr);
    wdg::DBGrid* Grid() const { return m_grid; }
    void Choose();
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormClose(TCloseAction& Action) override;

private:
    wdg::DBGrid* m_grid = nullptr;
    wdg::DataSource* m_source = nullptr;
    std::function<void()> m_onChoose;
};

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
    // Ctrl+D: the batches of the current product.
    void ShowBatches();
    // "Echivalente stoc" (Ctrl+E, double click on the stock).
    void ShowEquivalents();
    // "Medex": the product's rows of the current Medex list.
    void ShowMedex();
    QPushButton* btnEchivalente() const { return m_btnEchivalente; }
    QPushButton* btnMedex() const { return m_btnMedex; }
    QCheckBox* chkDinRaft() const { return m_chkDinRaft; }
    TFFComandaClientStocDet* BatchesDialog() const { return m_batches; }
    TFFComandaClientStocDCI* EquivalentsDialog() const { return m_equivalents; }
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    // Closed (Esc, the window's close) it is hidden: the order window keeps
    // it and shows it again.
    void FormClose(TCloseAction& Action) override;

private:
    void ResetBoxes();
    QPushButton* m_btnEchivalente = nullptr;
    QPushButton* m_btnMedex = nullptr;
    QCheckBox* m_chkDinRaft = nullptr;
    TFFComandaClientStocDet* m_batches = nullptr;
    TFFComandaClientStocDCI* m_equivalents = nullptr;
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
    // Hidden when closed, kept for the next time.
    void FormClose(TCloseAction& Action) override;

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

class TFFFacturiComanda : public TFFBaseForm {
    Q_OBJECT

public:
    // `OnDetail` fills `Lines` for the current document of `Documents`.
    TFFFacturiComanda(ds::DataSet* Documents, ds::DataSet* Lines, std::function<void()> OnDetail,
                      QObject* owner = nullptr);
    wdg::DBGrid* DocumentsGrid() const { return m_documents; }
    wdg::DBGrid* LinesGrid() const { return m_lines; }
    QPushButton* btnDetaliu() const { return m_btnDetaliu; }
    void FormClose(TCloseAction& Action) override;

private:
    wdg::DBGrid* m_documents = nullptr;
    wdg::DBGrid* m_lines = nullptr;
    QPushButton* m_btnDetaliu = nullptr;
};

class TFFShowFacturiScadente : public TFFBaseForm {
    Q_OBJECT

public:
    explicit TFFShowFacturiScadente(QObject* owner = nullptr);
    // The list shown, and the columns summed in the footer.
    void Bind(ds::DataSet* Invoices, const QStringList& Summed);
    wdg::DBGrid* Grid() const { return m_grid; }
    void FormClose(TCloseAction& Action) override;

private:
    wdg::DBGrid* m_grid = nullptr;
    wdg::DataSource* m_source = nullptr;
};

} // namespace pv
