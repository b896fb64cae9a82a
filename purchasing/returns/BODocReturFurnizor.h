#pragma once
// A return to the supplier: an outgoing document that sends back goods of
// one earlier incoming document (the returned document: a supplier
// invoice, or an incoming note between own locations). The user picks the
// supplier and its work point, then the returned document; lines come from
// the stock picker over what that document brought in and is still in
// stock, and each line holds exactly the entry it was picked from (its
// reservation and its _ElemReturDocumentTranzactie row), so the stock model
// takes the goods from that entry and no other. Confirming checks the
// returned document in the database (locked, of a type the return takes,
// confirmed, not cancelled, of the return's partner; every line an entry
// of it), takes the goods out and posts.
//
// What differs between the kinds is data on the kind's resource root:
// - RequireWorkPoint: the work point is required before the choice too
//   ("Alegeti mai intai punctul de lucru!");
// - InvoicePrices: a line is priced as the returned invoice's line (its
//   price, discount and VAT) and keeps the link to it; otherwise at the
//   entry's cost;
// - InvoiceTotals: the return is an invoice of its own (_Factura,
//   _FacturaIn): taxable base, VAT, value to pay;
// - HostPartner: the partner is the company itself (a return of an own
//   location's note);
// - CreditSign: when not 0 the supplier's credit movement (spCredit,
//   @Tip "F") with that sign after the posting;
// - NumberMessage: the number is typed and required, with that message;
// - ServiceLines: the lines return lines of a service invoice (no stock):
//   each links its invoice line and may not exceed what is left of it
//   (CantRamasa of the list); its unit price is asked ("Introduceti pretul
//   unitar", or "Modificati pretul unitar?" with the invoice's price), must
//   be above 0, and stays editable;
// - MayUnconfirm: the return may be unconfirmed;
// - VatCodes: each line carries its VAT code (_ElemDocumentFactura): the
//   code sets the rate, a rate of 0, 9 or 24 the code "TVA0", "TVA9",
//   "TVA24"; lines whose code begins with "TI" (reverse charge) add nothing
//   to the document's VAT;
// - spDupaConfirmare: a procedure the confirming save runs last (a print
//   request, the transfer note's step).

#include "framework/documents/BODocOut.h"

namespace pv {

class TFBODocReturFurnizor : public TFBODocOut {
    Q_OBJECT
    Q_PROPERTY(bool RequireWorkPoint MEMBER RequireWorkPoint)
    Q_PROPERTY(bool InvoicePrices MEMBER InvoicePrices)
    Q_PROPERTY(bool InvoiceTotals MEMBER InvoiceTotals)
    Q_PROPERTY(bool HostPartner MEMBER HostPartner)
    Q_PROPERTY(int CreditSign MEMBER CreditSign)
    Q_PROPERTY(QString NumberMessage MEMBER NumberMessage)
    Q_PROPERTY(QString OpenLists MEMBER OpenLists)
    Q_PROPERTY(bool ServiceLines MEMBER ServiceLines)
    Q_PROPERTY(bool MayUnconfirm MEMBER MayUnconfirm)
    Q_PROPERTY(bool VatCodes MEMBER VatCodes)
    Q_PROPERTY(bool DiscountFlags MEMBER DiscountFlags)

public:
    explicit TFBODocReturFurnizor(QObject* owner = nullptr);

    bool RequireWorkPoint = false;
    bool InvoicePrices = false;
    bool InvoiceTotals = false;
    bool HostPartner = false;
    int CreditSign = 0;
    QString NumberMessage;
    QString OpenLists;
    bool ServiceLines = false;
    bool MayUnconfirm = false;
    bool VatCodes = false;
    // The line prices follow the invoice's discount and its two "already in
    // the price" flags (the return invoice): the price without discounts
    // and the price after them from the typed price, the value and VAT on
    // the price after them.
    bool DiscountFlags = false;

    ds::DataSet* DocumentInitial() const;

    // "Cautare": the returned document from the supplier's candidates.
    void ChooseInitialDocument();
    bool CanChooseInitialDocument();

    void FilterStock(const QString& Text) override;
    void FillLineFromStock(double Quantity) override;
    // The unit price prompt of a service line: the price typed, null when
    // the prompt is closed without OK.
    virtual QVariant AskUnitPrice(const QString& Caption, const Money& Default);
    // Service lines hold no stock.
    void ReserveStock() override;
    void Unconfirm() override;
    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;
    LineAmounts LineValues() const override;

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnGoToDetail();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void MasterIdPartenerChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterSourceValidate(pv::ds::Field* Sender);
    // A stock line's quantity and price are those of its entry and
    // invoice line: changed only through the picker.
    Q_INVOKABLE void DetailStockLineValidate(pv::ds::Field* Sender);
    // The document base's, then an empty accounting date (a kind with
    // DataContabila) follows the date.
    Q_INVOKABLE void MasterDataDocumentChangeRetur(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCodTVAChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailProcTVAChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPriceChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterProcDiscFactValidate(pv::ds::Field* Sender);
    // "<number> / <date>" of the returned document.
    Q_INVOKABLE void MasterCalcFields(pv::ds::DataSet* DataSet);

protected:
    void DataModuleCreate() override;
    QString GetMasterSQL() override;
    // The lines' values, then each stock line's entry and the link to the
    // returned line.
    void WriteOwnRowsInTran() override;
    // "Alegeti documentul returnat!" before anything is stored.
    void PrepareSave() override;

private:
    bool m_choosing = false;
    bool m_filling = false;
    // PretFaraDisc and PretCuDisc of the current line from its PretDoc,
    // its ProcDisc and the invoice's discount, by the two flags.
    void ApplyLineDiscounts();
    bool m_vatSync = false;
    QString m_listSQL;
    Money m_base, m_vat;
};

} // namespace pv
