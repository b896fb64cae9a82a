#pragma once
// The client invoice family's business object: the client invoice, and as
// kinds of it (rows of SalesInvoiceKinds) the client delivery note, the
// proforma and the invoice-like client order.
//
// Lines come from the stock picker and reserve their stock as they are
// added; they are priced with the line and invoice discounts, and the
// totals follow the kind's rule (the invoice's: VAT per line at four
// decimals, summed and rounded once to the cent, reverse-charge "TI" lines
// not payable). A confirmed document is numbered in its series (or from the
// administrative counter), takes its goods out, is posted with the letter
// D, debits the client and has its number checked against its series, all
// inside the save. A proforma or a delivery note may be the source of an
// invoice; the lines of a delivery note already took their goods out, so
// the invoice made from it takes none.
//
// Printing chooses the report file by class, component and suffixes
// (ReportFileFor); the PDF goes to a folder and, for e-mail, is copied to
// the mail server's attachment folder with a row queued in _Alert_Mail.

#include "framework/documents/BODocOut.h"
#include "platform/db/Money.h"
#include "sales/invoices/ClientInvoice.h"

namespace pv::sales {
struct SalesInvoiceKind;
}

namespace pv {

class TQivClientDataSet;

class TFBOFacturaIesireAlte : public TFBOClientInvoice<TFBODocOut> {
    Q_OBJECT

public:
    explicit TFBOFacturaIesireAlte(QObject* owner = nullptr);

    const sales::SalesInvoiceKind& Kind() const;

    // --- series
    void LoadSeriesForDate();

    // --- lines
    void RecalcDiscountedPrice();
    // Copies the lines of a source document (a proforma or a delivery note)
    // and links it; lines of a delivery note stay out of stock here.
    void TakeSourceDocument(int IdSpatiu, int IdDocument);
    void ClearSourceDocument();
    // The partner's open proformas only ("Alege factura proforma").
    bool ChooseProforma();
    // A save posts the head as a step of its own: it offers no source
    // document (the user saving did not ask for one).
    void BeforeUpdates() override;
    // The current line's value spread over Months from StartDate (the
    // period-allocation dialog's callback); returns Months.
    int AllocateOverPeriod(int Months, const QDate& StartDate);
    // The current line's period rows against its value.
    void CheckPeriodAllocation(bool Strict);
    // "Vezi contract".
    void OpenContract();
    // The picker of the partner's open sources (proformas, and for an
    // invoice delivery notes), run by every partner change of a new
    // document; false when there was none or the user chose none.
    bool ChooseSourceDocument();
    // The offer a client's choice left pending, made at once: the screen
    // runs it right after its client picker, since on the screen the head
    // is posted only by the save, which drops the offer.
    bool OfferPendingSource();

    // --- collections
    Money SumCollections() const;
    // A product billed as an advance (a negative quantity of it reverses
    // advances billed earlier).
    bool IsAdvanceProduct(const QVariant& IdProdus) const;
    // "Factura de avans": an advance product picked ("Alegeti produsul de
    // avans"), its line appended: quantity 1 at the product's sale price
    // (the price is typed in the lines). False when none was picked.
    bool AddAdvanceLine();
    // "Storneaza avansuri": for each advance the client was billed and has
    // open (other invoices, confirmed), a line reversing it: quantity -1 at
    // the open net. Returns the lines appended.
    int ReverseOpenAdvances();
    void CheckCollectionsTotal();
    virtual void CheckCostCentres();

    // --- printing, PDF, e-mail
    // The report file for a class name K, component name N, general suffix
    // S and client suffix C: the first of K+S+C, N+S+C, K+S, N+S, K found in
    // the folder, otherwise N (the print reports it missing).
    static QString ReportFileFor(const QString& Folder, const QString& ClassName, const QString& ComponentName,
                                 const QString& GeneralSuffix, const QString& ClientSuffix);
    QString ReportFile() const override;

    // --- import
    TImportFields GetImportFields() override;
    void ImportRecords(ds::DataSet* Documents, ds::DataSet* Lines, ds::DataSet* CostCentreRows) override;

    // --- templates, copies, documents made from this one
    // Appends the lines of a template (client invoice templates) to the
    // document; nothing on a confirmed or cancelled one.
    void ApplyTemplate(int IdMachetaDoc);
    // A client order made from the confirmed invoice; returns its id.
    int GenerateOrderFromInvoice();
    // The kind's generator (a proforma's invoice, an order's invoices) for
    // the current document at Date.
    void GenerateInvoices(const QDate& Date);

    // --- list views
    void OpenByProforma(int IdDocProforma);
    void ShowInvoicesOfDate(const QDate& Date);
    void ShowContractInvoicesOfDate(const QDate& Date);

    // --- the document base's slots
    void AddRowToTotals() override;
    void WriteTotals() override;
    void AssignNumberOnConfirm() override;
    void Unconfirm() override;
    void FillLineFromStock(double Quantity) override;
    void BeforeRecalculateDetails() override;
    LineAmounts LineValues() const override;

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager_M_OnPutMasterIdFactura();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdFactura();
    Q_INVOKABLE void BOManager_M_OnCheckMasterFactura();
    Q_INVOKABLE void BOManager__BeforeUpdatesFactura();
    Q_INVOKABLE void BOManager__AfterUpdatesTranFactura();
    Q_INVOKABLE void BOManager__AfterUpdatesFactura() { InvoiceSaved(); }
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetailFactura();
    Q_INVOKABLE void MasterIdPartenerChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterAfterPostFactura(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterDataDocumentChangeFactura(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterTermenPlataChange(pv::ds::Field*) { TermChanged(); }
    Q_INVOKABLE void MasterDataScadentaChange(pv::ds::Field*) { DueDateChanged(); }
    Q_INVOKABLE void MasterCursValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterProcDiscFactChange(pv::ds::Field* Sender);
    Q_INVOKABLE void ProcDiscValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantDocValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPretDocChangeFactura(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailProcDiscChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCodTVAChange(pv::ds::Field* Sender) { VatCodeChanged(Sender, false); }
    Q_INVOKABLE void DetailProcTVAChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCalcFieldsFactura(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void IncasariBeforeInsert(pv::ds::DataSet*) { CollectionBeforeInsert(); }
    Q_INVOKABLE void IncasariAfterInsert(pv::ds::DataSet* DataSet) { CollectionAfterInsert(DataSet); }
    Q_INVOKABLE void IncasariValoareValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailAfterPostFactura(pv::ds::DataSet*) { LinePosted(); }
    Q_INVOKABLE void MachetaDocAfterScroll(pv::ds::DataSet* DataSet) { TemplateScrolled(DataSet); }

protected:
    void DataModuleCreate() override;
    // The line's stock quantity and its discounted price.
    void FillLineFromTemplate(const TemplateLine& Line) override;
    void WriteOwnRowsInTran() override;
    void RunPosting() override;
    bool KeepsCollections() const override;
    // The proforma is an offer: it keeps no cost centres.
    bool KeepsCostCentres() const override;
    void FollowLineCostCentres() override { FollowCurrentLine(); }

private:
    QString ClientSuffix() const;
    QString Setting(const QString& Name, const QString& Default = QString()) const;
    QString AppParam(const QString& Code, const QString& Column) const;
    int OptionValue(const QString& Code) const;

    const sales::SalesInvoiceKind* m_kind = nullptr;
    bool PickSource(bool ProformasOnly);
    class TFFLookupForm* m_sourcePicker = nullptr;
    class TFFLookupForm* m_advancePicker = nullptr;
    void AppendAdvanceLine(const QVariant& IdProdus, const QString& Produs, const QVariant& ProcTVA, Money Quantity, Money Price);
    bool m_offerSource = false;
    // What a line picked from stock reads of the settings, once per
    // document and day (lines are picked one after another): whether the
    // price is the entry's cost, and whether the company pays VAT that day.
    struct PickSettings {
        QVariant document;
        QDate day;
        bool costPrice = false;
        bool paysVat = true;
    } m_pickSettings;
    const PickSettings& PickSettingsFor(const QDate& Day);
    struct LineServerDay {
        QVariant document;
        QDate day;
    } m_lineServerDay;
};

} // namespace pv
