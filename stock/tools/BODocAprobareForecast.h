#pragma once
// The forecast approval (type -355): the centre gathers the supply orders
// the warehouses computed from their sales forecast (one order per
// warehouse), approves a quantity for each ordered line while watching the
// central stock of each product, reserves, confirms, and finally has the
// server process it into one delivery note per warehouse.
//
// Its "lines" are the lines of the gathered orders: the approval stores
// only its head, its links to the orders (Comenzi, saved with it) and the
// approved quantities. Every change is stored at once: an order added or
// removed, a quantity approved (the server then holds that much stock for
// the approval).

#include "framework/documents/BODocOut.h"

namespace pv {

class TFFLookupForm;
class TQivClientDataSet;

class TFBODocAprobareForecast : public TFBODocOut {
    Q_OBJECT

public:
    using TFBODocOut::TFBODocOut;

    TQivClientDataSet* Comenzi() const;
    ds::DataSet* qComandaLK() const;
    ds::DataSet* qProduseForecast() const;
    TFFLookupForm* OrderPicker() const { return m_orderPicker; }

    // "Adauga comanda": an order of a warehouse not in the approval yet.
    void AddOrder();
    // "Sterge comanda": the current order and its lines' approved
    // quantities go.
    void RemoveOrder();
    // "Genereaza aprobare": the approval is marked reserved.
    void GenerateApproval();
    // "Proceseaza avize": the server makes the delivery notes.
    void ProcessNotes();
    bool CanEditOrders() const;
    bool CanProcess() const;
    void RefreshOrders();
    void ApproveLine();
    // The products grid moved one row (Page Up / Page Down of the lines).
    void MoveProduct(int step);

    void ResetTotals() override {}
    void WriteTotals() override {}
    void AddRowToTotals() override {}

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnAddDetail() {}
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetail();
    Q_INVOKABLE void BOManager__BeforeCancelUpdatesForecast();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void DetailAfterPost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailCantAprobataChange(pv::ds::Field* Sender);
    Q_INVOKABLE void qProduseForecastAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void qProduseForecastCalcFields(pv::ds::DataSet* DataSet);

protected:
    void DataModuleCreate() override;
    QList<ds::DataSet*> SideDataSets() const override;
    void PrepareSave() override;
    // The order lines' values are the orders' own: none is written here.
    void WriteOwnRowsInTran() override {}

private:
    void refreshProducts(const QVariant& product);
    void filterLinesToProduct();

    TFFLookupForm* m_orderPicker = nullptr;
    bool m_savingLine = false;
    bool m_processing = false;
};

} // namespace pv
