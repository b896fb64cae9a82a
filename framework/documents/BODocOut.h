#pragma once
// The base of outgoing stock documents (client invoices and orders,
// outgoing delivery notes, consumption notes, stock adjustments).
//
// Lines are taken from the stock list in the picker (TFFStocOut); each line
// reserves its stock on the server the moment it is added, in a transaction
// of its own, and the reservation belongs to the session, so a session that
// dies leaves none behind. A saved line that is deleted gives its
// reservations up only when the document is saved (a cancel keeps them); a
// line never saved is handed at once to the server's line delete.

#include "framework/documents/BODoc.h"

namespace pv {

class TFFStocOut;

class TFBODocOut : public TFBODoc {
    Q_OBJECT

public:
    explicit TFBODocOut(QObject* owner = nullptr);

    ds::DataSet* spStock() const;
    // The stock picker, created on first use and kept.
    TFFStocOut* StockPicker();

    // --- virtual operations
    virtual void AddStockLine(double Quantity);
    virtual void FilterStock(const QString& Text);
    // Whether the product of the stock row picked is on a line of the
    // document already, for a kind that takes each product once (the
    // pick is then refused).
    virtual bool IsProductInDocument();
    virtual void AddLineFromStock(double Quantity);
    virtual void RefreshStock();
    // Fill the new line from the current stock row; the base copies the
    // product, location, batch, best-before date and prices of the row and
    // the quantity.
    virtual void FillLineFromStock(double Quantity);
    // Reserve the new line's stock; the base runs ReserveStock on the
    // server for the line, as a part of the transaction AddLineFromStock
    // begins for it (a refusal rolls that back whole) unless the procedure
    // opens the one it needs itself.
    virtual void ReserveStock();
    QString StockOutProcedure();
    bool StockOutOpensItsTransaction();
    // After a line reserved the entry the user picked: the picked row of
    // the list shows that hold (less free, gone when nothing is left), as
    // reading the list again would, without reading it. False when the
    // reservation did not name one entry of a list of entries (the list is
    // then read again).
    bool TakePickedFromList();

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetail();
    Q_INVOKABLE void BOManager__BeforeCancelUpdates();
    Q_INVOKABLE void BOManager__BeforeUpdatesTran();

private:
    TFFStocOut* m_picker = nullptr;
    // Lines added since the last save (their delete is immediate).
    QSet<int> m_unsavedLines;
    // The entry the last reservation named and the quantity it held of it
    // (a stock-out given an entry holds the whole quantity of it or refuses).
    QVariant m_pickedEntry;
    Money m_pickedQuantity;
};

} // namespace pv
