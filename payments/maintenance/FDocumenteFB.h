#pragma once
// "Intretinere documente": three grids one above the other, the documents,
// the cost-centre lines of the current document and the payments of the
// current line, each edited in place, with the totals of the document below.
// Its kind "Intretinere documente in detaliu" (over TFBODocumenteFBDetalii)
// prices the lines by quantity, classifies them by work categories ("Sterge
// toate categoriile de pe linia curenta" on the lines' menu) and has no
// payments, partner card or print.

#include "framework/forms/FMaster.h"

class QLabel;

namespace pv::wdg {
class DataSource;
class DBGrid;
} // namespace pv::wdg

namespace pv {

class TFBODocumenteFB;

class TFFDocumenteFB : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFDocumenteFB(QObject* owner = nullptr);

    wdg::DBGrid* DBGrid2() const { return m_grid2; }
    wdg::DBGrid* DBGrid3() const { return m_grid3; }
    QAction* acAdaugaDocument() const { return m_acAdaugaDocument; }
    QAction* acStergeDocument() const { return m_acStergeDocument; }
    QAction* acCalculeazaFactura() const { return m_acCalculeazaFactura; }
    QAction* acAdaugaAlocare() const { return m_acAdaugaAlocare; }
    QAction* acStergeAlocare() const { return m_acStergeAlocare; }
    QAction* acAdaugaPlata() const { return m_acAdaugaPlata; }
    QAction* acStergePlata() const { return m_acStergePlata; }
    QAction* acCalculeazaRest() const { return m_acCalculeazaRest; }
    QAction* acModificaPartener() const { return m_acModificaPartener; }
    QAction* acTiparesteDocument() const { return m_acTiparesteDocument; }
    QAction* acStergeCategorii() const { return m_acStergeCategorii; }
    QLabel* lblTotal() const { return m_lblTotal; }
    QLabel* lblRest() const { return m_lblRest; }

    void FormCreate() override;
    void ActionList1Update() override;

private:
    TFBODocumenteFB* Documents() const;
    void AddDocument();
    void EditPartner();
    void PrintDocument();
    void ShowCostCentreColumns();

    wdg::DataSource* m_dsLines = nullptr;
    wdg::DataSource* m_dsPayments = nullptr;
    wdg::DBGrid* m_grid2 = nullptr;
    wdg::DBGrid* m_grid3 = nullptr;
    QLabel* m_lblTotal = nullptr;
    QLabel* m_lblRest = nullptr;
    QLabel* m_lblLineTotals = nullptr;
    QLabel* m_lblPaymentTotal = nullptr;
    QAction* m_acAdaugaDocument = nullptr;
    QAction* m_acStergeDocument = nullptr;
    QAction* m_acCalculeazaFactura = nullptr;
    QAction* m_acTiparesteDocument = nullptr;
    QAction* m_acModificaPartener = nullptr;
    QAction* m_acAdaugaAlocare = nullptr;
    QAction* m_acStergeAlocare = nullptr;
    QAction* m_acAdaugaPlata = nullptr;
    QAction* m_acStergePlata = nullptr;
    QAction* m_acCalculeazaRest = nullptr;
    QAction* m_acStergeCategorii = nullptr;
    // The detailed register's screen.
    bool Detailed() const;
    void ShowDetailedLayout();
};

} // namespace pv
