#pragma once
// The client service invoice: an outgoing invoice whose lines are services,
// on the service document base. It adds the series number of a confirmed
// invoice (or the administrative counter with FACTOUT-SameNo), prices in a
// line currency converted at the line's rate, the invoice discount, VAT per
// line with reverse-charge "TI" lines left out of what the client pays,
// the tolerance between the typed and the computed value, default cost
// centres per line, collections entered on the invoice, a proforma taken
// over once, line templates, similar invoices (one, or several at a date
// and rate), printing, PDF, PDF for e-mail (queued as a mail), the CSV
// import and the list of a day's unconfirmed contract invoices. A confirmed
// save posts with the letter D and debits the client ('F'), all inside
// the save; after it the client's advances are offered for allocation.

#include "framework/documents/BODocServ.h"
#include "platform/db/Money.h"
#include "sales/invoices/ClientInvoice.h"

namespace pv {

class TQivClientDataSet;
class TFFLookUpFormMasterDetail;

class TFBODocServClient : public TFBOClientInvoice<TFBODocServ> {
    Q_OBJECT

public:
    explicit TFBODocServClient(QObject* owner = nullptr);

    // A setting of the kind read at creation (the columns of Opt:
    // NrFacturaPlaja, PretVanzare, IdTipCentruCost, IdTipCentruCostLocatie,
    // IdCentruCostLocatie, TVAEditabilLinie); 0 when not set.
    int Option(const char* Column) const;

    // --- operations of the screen
    // The client's open proformas ("Alegeti factura proforma"); the chosen
    // one's lines and cost centres are appended and it is linked at save.
    bool ChooseProforma();
    void TakeProforma(int IdSpatiu, int IdDocument);
    // The offer a client's choice left pending, made at once: the screen
    // runs it right after its client picker (its head is posted only by the
    // save, which drops the offer). False when none was pending or taken.
    bool OfferPendingProforma();
    // A similar invoice of the current list row at Date; a Rate above 0
    // prices its currency lines again at it. Returns its id (0: none).
    int CloneInvoiceOnDate(Money Rate, const QDate& Date);

    // --- printing, PDF, e-mail, import, list views
    QString ReportFile() const override;
    TImportFields GetImportFields() override;
    void ImportRecords(ds::DataSet* Documents, ds::DataSet* Lines, ds::DataSet* CostCentreRows) override;
    void ShowInvoicesOfDate(const QDate& Date);

    // --- the bases' slots
    void AddRowToTotals() override;
    void WriteTotals() override;
    void BeforeConfirm() override;
    void AssignNumberOnConfirm() override;
    void AfterAddService() override;
    LineAmounts LineValues() const override;

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager__OnInitializeDictionaryServClient();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdServClient();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdServClient();
    Q_INVOKABLE void BOManager_M_OnCheckMasterServClient();
    Q_INVOKABLE void BOManager__BeforeUpdatesServClient();
    Q_INVOKABLE void BOManager__AfterUpdatesTranServClient();
    Q_INVOKABLE void BOManager__AfterUpdatesServClient() { InvoiceSaved(); }
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetailServClient();
    Q_INVOKABLE void MasterIdPartenerChangeServClient(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterAfterPostServClient(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterDataDocumentChangeServClient(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterTermenPlataChange(pv::ds::Field*) { TermChanged(); }
    Q_INVOKABLE void MasterDataScadentaChange(pv::ds::Field*) { DueDateChanged(); }
    Q_INVOKABLE void DetailPretDocChangeServClient(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPretValutaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailProcDiscChange(pv::ds::Field* Sender);
    // A VAT code is found whatever its case.
    Q_INVOKABLE void DetailCodTVAChange(pv::ds::Field* Sender) { VatCodeChanged(Sender, true); }
    Q_INVOKABLE void DetailProcTVAChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCalcFieldsServClient(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterPostServClient(pv::ds::DataSet*) { LinePosted(); }
    Q_INVOKABLE void IncasariBeforeInsert(pv::ds::DataSet*) { CollectionBeforeInsert(); }
    Q_INVOKABLE void IncasariAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void IncasariValoareValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MachetaDocAfterScroll(pv::ds::DataSet* DataSet) { TemplateScrolled(DataSet); }

protected:
    void DataModuleCreate() override;
    void RunPosting() override;
    void FollowLineCostCentres() override { FilterCostCentresByLine(); }
    // A similar invoice is made at the date the user picks.
    bool CloneDate(QVariant& Date) override;

private:
    // The line VAT: quantity x discounted price x rate, to the cent.
    void RecalcLineVat();
    // Price and currency price follow each other at the line's rate.
    void ConvertPrice(bool FromCurrency);

    QHash<QString, int> m_options;
    bool m_offerProforma = false;
};

} // namespace pv
