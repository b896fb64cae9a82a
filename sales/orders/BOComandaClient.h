#pragma once
// The client order: a client's request for goods, entered per work point,
// priced from the sales stock, checked against the client's blocking flags,
// contract and overdue debts, with a discount limit over the sales
// categories of its lines. Every line with a confirmed quantity reserves its
// stock at once in a transaction of its own (the session's until the order
// is saved, the order's afterwards). Lines come from the stock list or from
// a sales offer; the lines one offer adds share a group and go together.
// A confirmed order makes its invoice in the database, once.
//
// The own-units order (TFBOComandaClientAviz) is a kind of this class: the
// company orders for its own work points, with no client checks, offers or
// discount limit, priced at cost (or at the largest retail price for a
// work point that is not the company's own), and its confirmation makes a
// delivery note.
//
// Picking lists: where they are in use an order saved as a picking list
// queues its print request (once: the database refuses a second one) and a
// notice on the notice queue, and is confirmed later in confirmation mode.

#include "framework/documents/BODocOut.h"
#include "platform/db/Money.h"

namespace pv {

class TFBOComandaClient : public TFBODocOut {
    Q_OBJECT
    // Set by the own-units kind's resource.
    Q_PROPERTY(bool OwnUnits MEMBER OwnUnits)

public:
    explicit TFBOComandaClient(QObject* owner = nullptr);

    bool OwnUnits = false;

    // One order by its key (the document map, a report's "Vezi document"),
    // with the columns of the list's head.
    QString GetMasterSQL() override;

    ds::DataSet* Client() const;
    ds::DataSet* PunctLucru() const;
    ds::DataSet* spOferteVanzare() const;
    ds::DataSet* spStocOferta() const;
    ds::DataSet* Fake() const;
    ds::DataSet* Facturi() const;
    ds::DataSet* ElemFacturi() const;
    ds::DataSet* FacturiScadente() const;
    ds::DataSet* spStocDetaliu() const;
    ds::DataSet* spStocDCI() const;
    ds::DataSet* MedexList() const;
    ds::DataSet* StocDepozite() const;

    // --- modes and settings
    // Orders become picking lists first (the installation's picking-list
    // type "C" or "A").
    static bool PickingListsInUse();
    void SetConfirmationMode(bool On);
    bool IsConfirmationMode() const { return m_confirmationMode; }
    // The location the order's stock comes from (chosen by the work point).
    int Warehouse() const { return m_warehouse; }
    void SelectWarehouse();

    // --- checks
    // "Clientul a depasit termenul de plata maxim de N zile!" when the
    // client has overdue invoices beyond its blocking value.
    void CheckPaymentTermExceeded();

    // --- lines from stock
    void SearchStock(const QString& Text, int Criterion, bool AllProducts, int IdDci, int ExpiryIndex);
    // Adds the current stock row as a line: requested and confirmed
    // quantity, a discount percent or value, the reason of a difference,
    // and whether it is taken from the shelf. Reserves what is confirmed.
    void AddOrderLine(double Requested, double Confirmed, double DiscountPercent, double DiscountValue,
                      const QString& Reason, bool FromShelf = false);
    // Removes the current line (with its reservation) and lists its
    // product again so that it is picked anew at the same place.
    void ModifyDetail() override;
    // Leaving the stock dialog without "Modifica comanda": the line removed
    // for the change comes back as it was, holding its stock again. False
    // when there was none to bring back.
    bool RestoreModifiedLine();
    // Removes every line with its reservation.
    void DeleteAllLines();

    // The batches of the current stock row's product (the stock dialog's
    // Ctrl+D); "Alegeti un produs!" on an empty stock list.
    void OpenStockDetail();
    // The days before its best-before date in which a batch of the product
    // is critical (0: none).
    int GetCriticalInterval(int IdProdus);
    // The stock of the products with the current stock row's active
    // substance; returns the substance's name for the dialog's caption.
    QString OpenDciEquivalents();
    // The equivalent chosen in that list becomes the current stock row
    // (when the stock list shows it), and the list follows it.
    void RefreshDciEquivalents();
    // The Medex rows of the current stock row's product.
    void OpenMedex();

    // --- the order's side views
    // The invoices (own units: the delivery notes) made from the order.
    void OpenOrderInvoices();
    // The lines of the current one of them.
    void ShowInvoiceLines();
    // The client's confirmed invoices with more than 1 left to pay.
    void OpenOverdueInvoices();
    void OpenStocDepozite();

    // --- offers
    void OpenSalesOffers();
    // The entry preset from the current offer row.
    void PresetOfferEntry();
    void FilterOfferStock();
    // Adds the current offer (every element of it for an all-products
    // offer) with the quantity and bonus of the entry.
    void AddOfferToOrder();

    // --- the documents of the order
    // Generates the client invoice of the saved order dated `Date`, in a
    // transaction; the database refuses a second one. Returns its id.
    int GenerateInvoice(const QDate& Date);
    void RequestPickingListPrint();
    // The client's credit after the save: its unpaid invoices, plus the
    // order's own value while it is a picking list not yet invoiced, may
    // not go above the client's credit limit (none: no limit).
    void CheckClientCredit(int IdClient, int IdDocument);

    // --- totals
    void CalculValori() override;
    bool IsEditable() override;

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager_M_OnPutMasterIdComanda();
    Q_INVOKABLE void BOManager_M_OnCheckMasterComanda();
    Q_INVOKABLE void BOManager_MD_OnCheckDetailComanda();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetailComanda();
    Q_INVOKABLE void BOManager_MD_OnGoToDetailComanda();
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetailComanda();
    Q_INVOKABLE bool BOManager_MD_OnCanModifyDetailComanda();
    Q_INVOKABLE bool BOManager_MD_OnCanDeleteDetailComanda();
    Q_INVOKABLE void BOManager__BeforeUpdatesComanda();
    Q_INVOKABLE void BOManager__AfterUpdatesTranComanda();
    Q_INVOKABLE void MasterIdPartenerValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPartenerChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPunctLucruValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPunctLucruChangeComanda(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterProcDiscValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterProcDiscChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterTermenPlataValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailProcDiscChangeComanda(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailProcDiscValidateComanda(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailValDiscChangeComanda(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCalcFieldsComanda(pv::ds::DataSet* DataSet);

protected:
    void DataModuleCreate() override;
    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;

private:
    struct OfferEntry;
    bool HasLines() const;
    void AddLineToTotals(const ds::DataSet* Line);
    // The stock row's product already on the order at the same price,
    // neither line free.
    bool SameProductRefused(double DiscountPercent);
    // The client lacks an authorisation type the product needs, valid today
    // (qCheckAut).
    bool LacksAuthorisations(int IdProdus);
    // The warehouse holds the product within its critical interval of days
    // before its best-before date (qIsCritic).
    bool IsCritical(int IdProdus, int IdGestiune);
    void ReserveLine(bool FromShelf, int MinDays, int MaxDays);
    void DeleteLineWithGroup();
    void AddOfferElement(qint64 Related);
    void AddOfferLine(const OfferEntry& e, bool Free, qint64 Related);
    void SetCategoryValues();
    void RefreshWorkPointData();

    // The line removed by ModifyDetail, until it is replaced or restored.
    QVariantMap m_modifiedLine;
    bool m_confirmationMode = false;
    bool m_deletingAll = false;
    bool m_priceGuard = false;
    int m_warehouse = 0;
    int m_mainWorkPointType = 0;
    int m_salesWarehouse = 0;
    // Running sums of the totals (the discount limit over the lines).
    Money m_sumVal, m_sumNet, m_sumGross, m_sumDisc, m_sumAllow;
};

} // namespace pv
