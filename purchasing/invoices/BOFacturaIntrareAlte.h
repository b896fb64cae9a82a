#pragma once
// The supplier invoice and its family (sponsorship, supplier delivery note,
// foreign supplier invoice): one class, each kind a row of the family table
// (purchasing/database/PurchaseInvoiceKinds.h) and a resource of its own.
//
// Lines are priced on the client from the typed price, the line discount
// and the invoice discount by whether each discount is already in the
// typed price; value and VAT are rounded to the cent (a half away from
// zero). The totals write the invoice rows; the typed total (the
// supplier's) must stay within the configured tolerance of the computed
// one at confirmation. The save road of a confirmed invoice checks the
// number, the accounting period, the service locations, the cost centres
// and the period allocations of every line and the payments; inside the
// transaction it moves stock, posts, records the supplier's credit and
// turns the typed payments into payment documents.
//
// The class's methods are kept by concern: the head and its events here
// (BOFacturaIntrareAlte.cpp), prices and totals (PurchaseInvoiceTotals),
// lines (PurchaseInvoiceLines), payments, deductions and the customs
// declaration (PurchaseInvoicePayments), the save road and the posting
// (PurchaseInvoiceSave), leasing rates and investments
// (PurchaseInvoiceLeasing), the import and the copy (PurchaseInvoiceImport),
// templates and the documents taken over (PurchaseInvoiceSources); the
// helpers they share are in PurchaseInvoiceDetail.

#include <QDate>
#include <QHash>
#include <QSet>
#include <QVariantList>
#include <optional>

#include "framework/documents/BODocIn.h"
#include "platform/db/Money.h"

namespace pv::purchasing {
struct PurchaseInvoiceKind;
}

namespace pv {

class TFFFacturaIntrareAlteProdus;

class TFBOFacturaIntrareAlte : public TFBODocIn {
    Q_OBJECT

public:
    explicit TFBOFacturaIntrareAlte(QObject* owner = nullptr);

    const purchasing::PurchaseInvoiceKind& Kind() const;
    TQivClientDataSet* PlatiFactura() const;
    // A sponsorship's dated deductions (closed for the other kinds).
    TQivClientDataSet* DeducereSponsorizari() const;
    // Their total as the rows stand now (the row being typed included).
    Money DeductionsTotal() const { return m_runningDeductions; }
    ds::DataSet* ProdusIntrareAll() const;

    // The prices of a line by the two "discount already in the price"
    // switches, and its value and VAT rounded to the cent.
    struct LinePrices {
        Money PretCuDisc, PretFaraDisc, Valoare, ValTVA;
    };
    static LinePrices PriceLine(Money cantDoc, Money pretDoc, Money procDisc, Money procDiscFact, bool discInPrice,
                                bool invoiceDiscInPrice, Money procTVA);

    // The invoice keeps a posting date of its own ("Data contabila", on
    // which it is posted and whose period must be open), shown on its
    // screen; without one the posting date follows the invoice's date.
    virtual bool UsesPostingDate() const { return true; }

    // --- operations of the screen
    void RecalcLineValues();
    void ChooseLineStockLocation(bool forced);
    // The period allocation is offered for a stored line of a service or
    // an inventory object (the database's _CheckObiectInventar says which,
    // as a number: 0 for neither); unsaved changes must be saved first.
    int CheckInventoryObject();
    void CheckAllocationAllowed();
    void AllocateOverPeriod(int months, const QDate& start);
    void CheckPeriodAllocation(bool strict);
    virtual void CheckCostCentres();
    // A copy of the current invoice dated `date` (the database's copy);
    // the list then stands on it. Returns the new id.
    int CloneInvoice(const QDate& date);
    // "Creeaza macheta": the invoice's lines as a template of the kind's
    // template type, named and stored in the templates dialog. Returns the
    // template's id (0: none stored).
    int CreateTemplate();
    // Appends the lines of a template the user picks among the active ones
    // of the kind's template type; only on an open, unconfirmed invoice.
    // Leasing links not yet given to a line go to the template lines whose
    // code is their kind: such a line's description is filled with the
    // contract and rate numbers, it takes the contract's deductibility and
    // its first cost centre.
    void ApplyTemplate();
    // Links the invoice to a not-yet-received (or proforma) invoice of the
    // supplier that has no follower yet, picked by the user, and copies its
    // lines and their cost centres; false when the supplier has none.
    bool ChooseNotReceivedInvoice(bool proforma = false);
    void ClearSourceDocument();
    // Adds the lines of the supplier's delivery notes that no invoice bills
    // yet, picked by the user: out of stock and linked to the note's line.
    bool ShowDeliveryNoteLines();
    // The current line of that list added, out of stock and linked to the
    // note's line; nothing for a product already on the invoice.
    bool AddLineFromDeliveryNote();
    // The article picker of the lines (made once, kept); its "Adauga" on a
    // new line asks about a product already on the invoice.
    TFFFacturaIntrareAlteProdus* ProductPicker();
    void CheckDuplicateProduct();
    // The sum of the payments typed on the invoice.
    Money SumPayments() const;
    // The supplier's advance payments (confirmed outgoing payments of the
    // invoice's work point with more than 0.09 still available), offered
    // for allocation on a confirmed invoice: with `ask` the user is asked
    // first; then the payment allocation runs for the supplier alone.
    // True when it ran.
    bool OfferAdvanceAllocation(bool ask);
    // The payment documents of the invoice ("Documente de plata"), with a
    // total row; Plati() holds them afterwards.
    // A double click on a row of that list opens its document in the screen
    // its type names (_TipTranDelphiClass), modally.
    void ShowPayments();
    void OpenPaymentDocument();
    ds::DataSet* Plati() const;
    // The supplier contracts, for the invoice's supplier alone.
    bool OpenContract();
    // The reception differences report of the invoice.
    void PrintDifferences();
    // A foreign invoice: links it to a confirmed customs declaration of its
    // work point the user picks, taking the declaration's currency and
    // rate; false when there is none or the pick is cancelled.
    bool ChooseCustomsDeclaration();
    TQivClientDataSet* DVI() const;
    // The leasing schedule rates the invoice bills, each by its line.
    TQivClientDataSet* ScadentaLeasing() const;
    // The lines charged to investments (one investment per line) and the
    // investments under way they may be charged to; the foreign invoice
    // has none.
    TQivClientDataSet* DetailXInvestitie() const;
    bool HasInvestments() const;
    bool CanEditInvestments() const;
    // The allocation rows shown are the current line's.
    void FollowLineInvestments();
    // Charges the current line to an investment the user picks, at the
    // line's value; false when nothing was picked or the line has one.
    bool AddInvestmentAllocation();
    void DeleteInvestmentAllocation();
    Q_INVOKABLE void DetailXInvestitieValoareValidate(pv::ds::Field* Sender);

    // --- leasing rates billed by the invoice
    // A line of a rate the user picks among the supplier's open rates of
    // its active contracts: its article picked as for any line, one unit at
    // the rate's capital, interest and CASCO, the rate's VAT, and its link
    // "T" (the rate billed whole). A rate already on the invoice is not
    // taken twice. False when nothing was added.
    bool BillLeasingRate();
    // "Scadenta leasing": the current line's links and those not yet given
    // to a line (IdElemDocument -1).
    void FollowLineLeasingRates();
    // "Alege contract": a rate the user picks among the supplier's open ones
    // becomes two links not yet given to a line, its capital ("C") and its
    // interest ("D"); a contract already on the invoice is not taken twice.
    // The invoice's subtype follows the contract's deductibility, then a
    // template is applied (ApplyTemplate), whose lines coded "C" and "D"
    // take the two links. False when nothing was added.
    bool ChooseScheduleRate();
    // A description template filled with the contract and rate numbers
    // (each "%s" in turn; a third "%s" has nothing and is refused).
    static QString FormatTemplateDescription(const QString& text, const QString& contract, const QString& rate);
    // The link being edited must have its kind and value.
    void CheckLeasingRate();
    bool CanEditLeasingRates() const;
    Q_INVOKABLE void ScadentaLeasingAfterInsert(pv::ds::DataSet* DataSet);
    // The templates dialog shows the lines of the current template.
    Q_INVOKABLE void MachetaDocAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ScadentaLeasingTipChange(pv::ds::Field* Sender);
    Q_INVOKABLE void ScadentaLeasingValoareValidate(pv::ds::Field* Sender);
    // A line deleted takes its leasing links with it (its rates open again).
    Q_INVOKABLE void DetailBeforeDelete(pv::ds::DataSet* DataSet) override;

    // --- virtual operations
    // While an import fills its lines, answered from what it read once.
    void CheckProductCategory(int IdProdus) override;
    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;
    LineAmounts LineValues() const override;
    void RecalculateDetailRow() override;
    void BeforeRecalculateDetails() override;
    void BeforeSaveInTran() override;
    int DefaultIdGestiune() override;
    void Unconfirm() override;
    QString GetMasterSQL() override;
    TImportFields GetImportFields() override;
    void ImportRecords(ds::DataSet* Documents, ds::DataSet* Lines, ds::DataSet* CostCentreRows) override;

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager__AfterUpdatesInvoice();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdInvoice();
    Q_INVOKABLE void BOManager_M_OnCheckMasterInvoice();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdInvoice();
    // The base's (the product's prices, the default location); while an
    // import fills its lines, the prices come from what it read once.
    Q_INVOKABLE void DetailIdProdusChangeIn(pv::ds::Field* Sender);
    Q_INVOKABLE void BOManager_MD_OnAddDetailInvoice();
    Q_INVOKABLE void BOManager_MD_OnModifyDetailInvoice();
    Q_INVOKABLE void BOManager_MD_OnCheckDetailInvoice();
    Q_INVOKABLE void MasterDataDocumentChangeInvoice(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataContabilaValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPartenerChangeInvoice(pv::ds::Field* Sender);
    // Whether the supplier pays VAT on collection at the invoice's date
    // (its period in the dictionary): the invoice's VAT follows it.
    void ReadVatOnCollectionType();
    Q_INVOKABLE void MasterAfterPostInvoice(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterIdPunctLucruChangeInvoice(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCustomsPercentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterNumarDocumentChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterProcDiscFactValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDiscountChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdTipUEChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValTransportValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterTermenPlataValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterTermenPlataChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataScadentaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPricingChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailAfterPostInvoice(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterDeleteInvoice(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailCantDocChangeInvoice(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPretDocChangeInvoice(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailProcTVAChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCodTVAChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantDocValidateInvoice(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPretDocValidateInvoice(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailProcDiscValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailBBDValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantValidateInvoice(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdGestiuneChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailLineKindChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIsNotStockValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void PlatiFacturaBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void PlatiFacturaAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void PlatiFacturaValoareValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void PlatiFacturaIdCasaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void PlatiFacturaIdContBancaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DeducereSponsorizariAfterOpen(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DeducereSponsorizariAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DeducereSponsorizariAfterEdit(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DeducereSponsorizariAfterSettle(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DeducereSponsorizariBeforeDelete(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DeducereSponsorizariBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DeducereSponsorizariDataDocumentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DeducereSponsorizariValDocumentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DeducereSponsorizariValDocumentChange(pv::ds::Field* Sender);

    // The article classes of a service invoice's line (IdGestiune).
    static constexpr int ArticleOther = 1;
    static constexpr int ArticleConsumable = -3;
    static constexpr int ArticleInventoryObject = -2;
    static constexpr int ArticleFixedAsset = -10000;
    void SetLineArticleClass();

protected:
    // The invoice's subtype follows a leasing contract's deductible share
    // ("LEAS_50" at 50, else "LEAS_100"), when the company has that
    // subtype; `tell` says so to the user.
    void FollowLeasingDeductibility(const QVariant& procDeduc, bool tell);
    // A line copied from a source document has been posted (the source's
    // location and line); the cost centres are copied after it.
    virtual void AfterSourceLineCopied(const QVariant& SourceSpatiu, const QVariant& SourceLine);
    void DataModuleCreate() override;
    // A template line's product kind and its stock location.
    void FillLineFromTemplate(const TemplateLine& Line) override;
    QList<ds::DataSet*> SideDataSets() const override;
    QList<ds::DataSet*> SideDataSetsOfConfirmed() const override;
    void PrepareSave() override;
    void RunPostingChain() override;

private:
    // A payment row's cash desk or bank account chosen (Source): the row
    // becomes a payment of Kind under the invoice's number and date, and
    // the other source (OtherSource) is cleared.
    void PaymentSourceChosen(const ds::Field* Source, int Kind, const char* OtherSource);
    // The checks of a confirmed invoice before the transaction.
    void CheckTolerance();
    void CheckPayments();
    void CheckServiceLocations();
    void CheckVatAgainstSupplier();
    void CheckLeasingRatesBilledOnce();
    // The supplier's open rate the user picks in a list titled `title`
    // (qRateLeasingFurnizor stands on it); false when none is picked.
    bool PickOpenLeasingRate(const QString& title);
    // The picked rate is billed by the invoice already.
    bool PickedRateOnInvoice();
    // The leasing links awaiting a line while a template is applied: each
    // template line's code in turn, the links it gave lines to and the
    // lines' cost centres.
    struct PendingLeasingLink {
        QString kind, contractNumber, rateNumber;
        QVariant idContract, rate, procDeduc, centre, line;
    };
    struct {
        bool on = false;
        QStringList codes;
        int next = 0;
        QList<PendingLeasingLink> links;
    } m_leasingTemplate;
    // The link of the picked rate to the line `IdElemDocument`.
    void AppendLeasingLink(const QVariant& IdElemDocument);
    void RunDuplicateCheck();
    void UpdateLeiValues();
    void RecomputeAllLines();
    int LocationByCode(const QString& code) const;
    // What a line takes from the article list when its product is picked.
    struct PickedProduct {
        QVariant id, name, service, fixedAsset, vatRate;
        static PickedProduct of(const ds::DataSet* list);
    };
    void TakeProduct(ds::DataSet* list);
    void TakeProduct(const PickedProduct& product);
    // What a new line starts with (the screen's new line and an import's).
    static QList<QPair<QString, QVariant>> NewLineDefaults(const QDate& today, bool notInStock);
    // The VAT code a rate stands for, and the rate of a VAT code (none
    // when the code is not in the list).
    static QString VatCodeOfRate(const QVariant& rate); // the rate as its field holds it
    std::optional<QVariant> RateOfVatCode(const QString& code);
    // Whether a stock location holds inventory objects (and in use).
    struct LocationKind {
        bool inventoryObject = false, functioning = false;
    };
    LocationKind LocationKindOf(const QVariant& location);
    // The stock location a line of that kind goes to.
    int StockLocationFor(bool service, bool fixedAsset, bool inventoryObject, bool functioning, bool forced);
    // The id of the full deductibility, read once and kept while importing.
    QVariant FullDeductibility();

    const purchasing::PurchaseInvoiceKind* m_kind = nullptr;
    Money m_base, m_vat, m_payableVat, m_discount;
    // The fields a totals walk reads, found when it starts.
    struct TotalsFields {
        ds::DataSet* lines = nullptr;
        ds::Field *procDisc = nullptr, *notStock = nullptr, *service = nullptr, *vatCode = nullptr, *vat = nullptr,
                  *value = nullptr, *priceBefore = nullptr, *priceAfter = nullptr, *quantity = nullptr;
        bool fullInvoiceDiscountInPrice = false, discountInPrice = false;
    } m_totalsOf;
    void FindTotalsFields();
    Money m_paymentRest;
    bool m_hasStockLines = false;
    bool m_recomputePrices = false;
    bool m_dueDateGuard = false;
    bool m_vatGuard = false;
    bool m_locationGuard = false;
    bool m_pricingGuard = false;
    bool m_importing = false;
    std::optional<QVariant> m_fullDeductibility; // read once while importing
    // What an import reads once for all its lines instead of a statement or
    // more per line: the lines' ids (a block of the counter), the server's
    // date, which products have a category and the products' prices.
    struct ImportReads {
        bool on = false;
        bool notInStock = false;
        qint64 nextId = 0, endId = 0;
        QDate serverDate;
        bool categories = false;
        QSet<int> categorised;
        QHash<int, QVariantList> prices; // PretVanzare, PretAmanuntMax, PretRidicata
    } m_import;
    QHash<QString, QVariant> ReadProductsByName(QStringList names);
    void ReadForImport(const QList<int>& products, int lines);
    // The invoice's discount terms a line's pricing takes, and the prices
    // of the current line under them.
    struct InvoiceTerms {
        Money invoiceDiscount;
        bool discountInPrice = false, invoiceDiscountInPrice = false;
    };
    InvoiceTerms TermsOfInvoice() const;
    // What a line's pricing reads of the line (the customs percentages only
    // on a foreign invoice).
    struct PricingInputs {
        Money cantDoc, pretDoc, procDisc, procTVA, procComisionVamal, procTaxaVamala;
    };
    LinePrices PricesOf(const PricingInputs& line, const InvoiceTerms& terms) const;
    LinePrices PricesOfCurrentLine(const InvoiceTerms& terms) const;
    bool m_totalsGuard = false;
    bool m_partnerSourcesPending = false;
    bool m_pickingNewLine = false;
    bool m_acquisition150 = false; // the acquisition type's VAT is not paid to the supplier
    // The deductions as stored in the rows, and the value the row being
    // edited held when its edit began (0 for a new row).
    Money m_postedDeductions, m_deductionBefore, m_runningDeductions;
    void ShowDeductionTotal(Money total);
    TFFFacturaIntrareAlteProdus* m_productPicker = nullptr;
    class TFFLookupForm* m_investmentPicker = nullptr;
    TFFLookupForm* m_ratePicker = nullptr;
    TFFLookupForm* m_notReceivedPicker = nullptr;
    TFFLookupForm* m_proformaPicker = nullptr;
    class TFFListaComenziFurnizor* m_deliveryNotesDialog = nullptr;
protected:
    // The templates dialog ("Alege macheta"), created on first use.
    class TFFLookUpFormMasterDetail* m_templatePicker = nullptr;
};

} // namespace pv
