#pragma once
// The base of documents whose lines are services (client and supplier
// service invoices, unreceived supplier services, assigned receivables).
//
// It keeps the document base's head, lines, lock, save road with posting
// inside the transaction and cost-centre allocation, and differs where
// services differ: lines picked from the active services and intangibles,
// a line value (`Valoare`, added by the kinds) that the cost centres are
// held to, a document without lines is never saved, confirming renumbers,
// the unconfirm road is the base's own, and document actions are per line.
// It is built on TFBODoc rather than beside it so that the save road, the
// lock and the side datasets exist once.

#include "framework/documents/BODoc.h"

namespace pv {

class TFFLookupForm;

class TFBODocServ : public TFBODoc {
    Q_OBJECT

public:
    explicit TFBODocServ(QObject* owner = nullptr);

    ds::DataSet* Servici() const;
    ds::DataSet* PunctLucru() const;

    // --- virtual operations
    void CheckNotModified() override;
    void CheckLineCostCentres() override;
    void CalcCostCentreTotals() override;
    // Confirming always takes the next number of the kind's counter... except
    // that a document that already has one keeps it (a re-confirmed service
    // document is not renumbered).
    void AssignNumberOnConfirm() override;
    void Unconfirm() override;
    Money LineValue() const override;
    virtual void BeforeConfirm();
    virtual void ExtraHook();
    virtual void AfterAddService();

    // The current cost-centre row takes what is left of the line's value.
    void FillCostCentreRemainder();
    void FilterActionsByLine();
    void FilterCostCentresByLine();

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    // The list filter's "Centru cost 1" .. "Centru cost 3" take the name of
    // the dictionary's cost-centre type of that order, when it has one.
    QString TranslateText(const QString& Text) override;
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnGoToDetail();
    Q_INVOKABLE void BOManager__BeforeUpdates();
    Q_INVOKABLE void DetailCantDocChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPretDocChangeServ(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPartenerChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataDocumentValidateServ(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailXCentruCostProcentChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailXCentruCostCantChangeServ(pv::ds::Field* Sender);
    Q_INVOKABLE void DocumentXActiuneAfterInsertServ(pv::ds::DataSet* DataSet);

    // Adds a line for the service the picker stands on (the step after the
    // picker's OK): ids of the head, product, VAT, quantity 1 and price.
    void AddServiceLine(ds::DataSet* Service);
    // The VAT code of a rate: "TVA" and the rate, when the code exists.
    QString VatCodeOf(const QVariant& Rate);
    // The "Servicii" picker, made on the first added line and kept.
    TFFLookupForm* ServicePicker() const { return m_servicePicker; }

private:
    bool m_copyingQuantity = false;
    TFFLookupForm* m_servicePicker = nullptr;
};

} // namespace pv
