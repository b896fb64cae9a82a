#pragma once
// The supplier order: products, quantities and prices ordered from one
// supplier's work point. Lines come from the product dialog (the price and
// the stock proposed by the database), from the supplier's valid offers
// (the lowest price of each quantity band, with a word when another
// supplier offers the band cheaper) and from the replenishment forecast the
// database computes into the order inside its save. A confirmed order is
// numbered and read-only; the supplier invoices bill its lines.
//
// The supplier offer (TFBOOfertaFurnizor) is a kind of this class: the same
// head and lines over its own tables, a validity period and a quantity band
// per line instead of totals, forecast and offers; its lines are typed in
// the grid after the product is picked.

#include "framework/data/BOMasterDetail.h"
#include "platform/db/Money.h"

namespace pv {

class TFFComandaFurnizorProdus;
class TFFListaOferteFurnizor;
class TFFLookupForm;

class TFBOComandaFurnizor : public TFBOMasterDetail {
    Q_OBJECT
    // Set by the offer kind's resource.
    Q_PROPERTY(bool Offer MEMBER Offer)
    Q_PROPERTY(QString KeyCounter MEMBER KeyCounter)
    Q_PROPERTY(QString NumberCounter MEMBER NumberCounter)

public:
    explicit TFBOComandaFurnizor(QObject* owner = nullptr);

    bool Offer = false;
    QString KeyCounter = QStringLiteral("ComandaFurnizor");
    QString NumberCounter = QStringLiteral("NumarComandaFurnizor");
    // The producer the forecast asks for (0: the supplier's work point).
    int ForecastProducer = 0;

    ds::DataSet* Products() const;
    ds::DataSet* Offers() const;
    ds::DataSet* Suppliers() const;
    ds::DataSet* Producers() const;

    // A line's value: quantity x price, to four decimals, halves to even.
    static Money LineValue(Money quantity, Money price);

    // --- operations of the screen
    bool IsOpen() const;
    // The product dialog; created on first use and kept.
    TFFComandaFurnizorProdus* ProductDialog();
    TFFListaOferteFurnizor* OffersDialog();
    // Adds the product the dialog stands on with the quantity; for the
    // offer, the product alone.
    void AddProduct(Money quantity);
    // The supplier's confirmed offers valid today, per product and band.
    void OpenOffers();
    // Adds the offer row the list stands on; false when its product is
    // already on the order.
    bool AddOfferLine();
    // Saves the order and fills it with the database's proposal.
    void RunForecast();
    // Picks the supplier from the supplier list.
    bool ChooseSupplier(const QString& startText = QString());

    void CalculValori() override;
    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;
    bool CanModifyDetail() override;
    bool IsEditable() override;
    void Print() override;

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager__OnInitializeDictionaryOrder();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdOrder();
    Q_INVOKABLE void BOManager_M_OnCheckMasterOrder();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdOrder();
    Q_INVOKABLE void BOManager_MD_OnCheckDetailOrder();
    Q_INVOKABLE void BOManager_MD_OnAddDetailOrder();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetailOrder();
    Q_INVOKABLE void BOManager_MD_OnGoToDetailOrder();
    Q_INVOKABLE void BOManager__BeforeUpdatesOrder();
    Q_INVOKABLE void BOManager__BeforeUpdatesTranOrder();
    Q_INVOKABLE void BOManager__AfterUpdatesTranOrder();
    Q_INVOKABLE void MasterIdFurnizorValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdFurnizorChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPLFurnizorValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailValueChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdProdusChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailBeforeInsertOrder(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailBeforeDeleteOrder(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void FlagGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void FlagSetText(pv::ds::Field* Sender, QString Text);

protected:
    void DataModuleCreate() override;

private:
    bool HasLines() const;
    void ReopenWorkPoints();
    void ReopenApprovals();
    void AppendLine(const QVariant& product, const QVariant& name, const QVariant& vat);

    TFFComandaFurnizorProdus* m_productDialog = nullptr;
    TFFListaOferteFurnizor* m_offersDialog = nullptr;
    TFFLookupForm* m_supplierPicker = nullptr;
    bool m_lineGuard = false;
    bool m_valueGuard = false;
    bool m_forecastPending = false;
};

} // namespace pv
