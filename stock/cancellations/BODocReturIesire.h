#pragma once
// The return of part or all of the goods of a confirmed outgoing document
// (a client invoice, a delivery note, a consumption voucher ...). The user
// picks the returned document, then adds lines from its outgoing elements
// that still have something to return (the stock picker over spElemente);
// every added or removed line stores the return, unconfirmed, so that what
// is left to return counts it at once. Confirming numbers the return and
// lets the stock model put each line's goods back into the entries its
// element took them from; the database refuses more than went out, under
// the element's lock, so of two sessions returning the same goods the
// second is refused.
//
// What differs between the kinds is data on the kind's resource root
// (besides the shared ones, TFBODocSursaIesire; a return that needs its work
// point chooses its document once):
// - ReturnedTipTran: the type of the documents the kind returns;
// - LinePrice: the element's column that prices a line ("Cost": at cost,
//   "PretFaraDisc", "PretCuDisc": the sale price), with its VAT rate;
// - InvoiceTotals: the return is a credit invoice: taxable base, VAT to
//   the cent and total (base + VAT) after the invoice discount;
// - MayUnconfirm: the return may be unconfirmed;
// - TypedValue: the user types the document's number and value
//   (ValDocument); the lines' value (ValCost, quantity x price) may differ
//   from it by no more than the configured tolerance InvoicePermitedError.

#include "stock/cancellations/BODocSursaIesire.h"

namespace pv {

class TFFStocOut;

class TFBODocReturIesire : public TFBODocSursaIesire {
    Q_OBJECT
    Q_PROPERTY(int ReturnedTipTran MEMBER ReturnedTipTran)
    Q_PROPERTY(QString LinePrice MEMBER LinePrice)
    Q_PROPERTY(bool InvoiceTotals MEMBER InvoiceTotals)
    Q_PROPERTY(bool MayUnconfirm MEMBER MayUnconfirm)
    Q_PROPERTY(bool TypedValue MEMBER TypedValue)

public:
    explicit TFBODocReturIesire(QObject* owner = nullptr);

    int ReturnedTipTran = 0;
    QString LinePrice = QStringLiteral("Cost");
    bool InvoiceTotals = false;
    bool MayUnconfirm = false;
    bool TypedValue = false;

    ds::DataSet* spElemente() const;
    TFFStocOut* StockPicker();

    // --- virtual operations
    // The picker's add: "Alegeti un produs!" without an element, else
    // AddLineFromStock.
    virtual void AddStockLine(double Quantity);
    // Reads the returnable elements again (the text is not used).
    virtual void FilterStock(const QString& Text);
    virtual int GetReturnedTipTran();
    // Fills the appended line from the current element.
    virtual void FillLineFromStock(double Quantity);
    virtual void BeforeAddReturnLine();
    virtual void BeforeChooseInitialDocument();
    virtual void AfterInitialDocumentChosen();

    // "Cautare": the returned document from the candidates.
    Q_INVOKABLE void ChooseInitialDocument();
    // Adds a line of the current element, stores the return and reads the
    // elements again; the line goes when any step fails.
    void AddLineFromStock(double Quantity);

    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;
    // The line values at the element's cost (the goods come back at what
    // they went out for).
    LineAmounts LineValues() const override;
    void Unconfirm() override;

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetail();
    Q_INVOKABLE void BOManager_MD_OnGoToDetail();
    Q_INVOKABLE void BOManager__BeforeUpdatesTran();
    Q_INVOKABLE void MasterSourceValidate(pv::ds::Field* Sender);

protected:
    QString ListCondition() const override;
    // The base's, then the typed number and value checked.
    void PrepareSave() override;
    void SyncElementParams();

private:
    TFFStocOut* m_picker = nullptr;
    Money m_base, m_vat, m_cost;
};

} // namespace pv
