#pragma once
// The supply order from forecast ("Comanda aprovizionare", type -351): the
// sales location's proposal, per product, of the quantity to replenish from
// its average daily sales, its stock and the days to cover. The user adds
// products (each forecast at once by the database) or has the database
// forecast the whole document, adjusts the requested quantities and
// confirms it; the forecast approval of the stock documents then gathers
// it, and supplier orders answer the approved orders.
//
// Its head and lines are the documents' (_Document, _ElemDocument) with the
// forecast rows the stock side keeps for them (_ComandaAprovizionare,
// _ElemComandaAprovizionare); its approval state is read from the
// approval's rows.

#include "framework/documents/BODoc.h"

namespace pv {

class TFFLookupForm;

class TFBOForecast : public TFBODoc {
    Q_OBJECT

public:
    explicit TFBOForecast(QObject* owner = nullptr);

    ds::DataSet* Products() const;
    TFFLookupForm* ProductPicker() const { return m_picker; }
    // The sales warehouse (setting IdGestiuneVanzare).
    int SalesWarehouse() const { return m_salesWarehouse; }

    // "Forecast": saves the document and has the database fill its lines.
    void RunForecast();
    bool CanRunForecast() const;
    // The line filter: "Cant < 0", "Cant = 0", "Cant > 0" or "Fara filtru".
    void FilterLines(const QString& choice);

    void ResetTotals() override {}
    void WriteTotals() override {}
    void AddRowToTotals() override {}
    void CheckProductShelf(int) override {}
    void Unconfirm() override { UnconfirmDocument(); }
    QString GetMasterSQL() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterIdForecast();
    Q_INVOKABLE void BOManager_MD_OnAddDetailForecast();
    Q_INVOKABLE void BOManager__AfterUpdatesTranForecast();
    Q_INVOKABLE void BOManager__AfterUpdatesForecast();
    Q_INVOKABLE void DetailIdProdusChangeForecast(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantCerutaValidate(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;

private:
    void CheckDays() const;
    void ForecastProduct();
    int DefaultDays(int element) const;

    TFFLookupForm* m_picker = nullptr;
    int m_salesWarehouse = 0;
    bool m_forecastPending = false;
};

} // namespace pv
