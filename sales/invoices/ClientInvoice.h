#pragma once
// The client invoice's base, whatever its lines are: the goods invoice
// family stands on it over the outgoing document (TFBODocOut), the service
// invoice over the service document (TFBODocServ); each adds only what
// differs (its lines, its head rules, its posting).
//
// It holds what both invoices do alike: the collections typed on the
// invoice (new rows, kept with the document's side rows, reopened with the
// head), the payment term and the due date following each other, the
// series number given at confirmation and given back when the save rolls
// back, the totals written to the invoice rows, the delegate, the
// templates, the collections' view and the advance allocation offered
// after the save, the cost-centre row of a new line, printing, PDF and its
// mail (one invoice or several), the CSV import, the copy of an invoice and
// the list reopened on a condition. The steps themselves are in
// ClientInvoiceSteps; the resource binds each class's own handlers, which
// call the ones here.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "framework/documents/BODoc.h"
#include "platform/db/Money.h"

namespace pv {

class TQivClientDataSet;
class TFFLookupForm;
class TFFLookUpFormMasterDetail;

namespace sales {

// What the client invoices' screens ask of their invoice, whichever base
// it stands on.
class ClientInvoiceRuns {
public:
    virtual ~ClientInvoiceRuns() = default;
    virtual ds::DataSet* Client() const = 0;
    // Whether the invoice is numbered in the series the user picks.
    virtual void SetSeriesMode(bool Value) = 0;
    // "Creeaza macheta" (see TFBOClientInvoice::CreateTemplate).
    virtual int CreateTemplate() = 0;
    // The report of the current invoice as Folder + FileName; the path.
    virtual QString ExportInvoicePdf(const QString& Folder, const QString& FileName) = 0;
    // The PDF exported, copied to the mail server's folder and its mail
    // queued; false (the reason shown, no file left) when the client's
    // address or a mail setting is missing.
    virtual bool SendInvoiceByEmail(const QString& Folder, const QString& FileName) = 0;
    virtual void PrintToPrinter(const QString& PrinterName) = 0;
    // The same for several invoices of the list: every one is tried, the
    // failures come back as "number: reason".
    virtual QStringList ExportInvoicesPdf(const QList<int>& IdDocuments, const QString& Folder) = 0;
    virtual QStringList SendInvoicesByEmail(const QList<int>& IdDocuments, const QString& Folder) = 0;
    virtual QStringList PrintInvoicesToPrinter(const QList<int>& IdDocuments, const QString& PrinterName) = 0;
};

} // namespace sales

template <class DocBase>
class TFBOClientInvoice : public DocBase, public sales::ClientInvoiceRuns {
public:
    explicit TFBOClientInvoice(QObject* owner = nullptr) : DocBase(owner) {}

    TQivClientDataSet* Incasari() const;
    ds::DataSet* Client() const override;
    ds::DataSet* qSerieDocument() const;
    // The client's open collections (what OfferAdvanceAllocation offers).
    ds::DataSet* qAlocari() const;

    bool SeriesMode = false;
    void SetSeriesMode(bool Value) override { SeriesMode = Value; }

    // The delivering person, picked among the persons ("Alegeti delegatul").
    bool ChooseDelegate();
    // A confirmed invoice whose client has collections not yet allocated
    // offers (Ask) and opens the collection allocation for that client;
    // true when it was opened.
    bool OfferAdvanceAllocation(bool Ask);
    // "Vezi alocari".
    void ShowCollections();
    // The templates dialog ("Machete document"); "Adauga" appends the chosen
    // template's lines. False when nothing was added.
    bool ChooseTemplate();
    // The document's lines as a new template, named and stored in the
    // templates dialog; returns its id (0: none stored).
    int CreateTemplate() override;
    // A copy of the current invoice made by the database, after the user
    // agreed (and chose its date, for a kind that asks one); the list then
    // shows it alone. Returns its id (0: none).
    int CloneInvoice();
    // The current line's cost-centre row (see ClientInvoiceSteps).
    void FillDefaultCostCentres();

    // --- printing, PDF, e-mail
    virtual QString ReportFile() const = 0;
    void Print() override;
    void PrintToPrinter(const QString& PrinterName) override;
    QString ExportInvoicePdf(const QString& Folder, const QString& FileName) override;
    bool SendInvoiceByEmail(const QString& Folder, const QString& FileName) override;
    QStringList ExportInvoicesPdf(const QList<int>& IdDocuments, const QString& Folder) override;
    QStringList SendInvoicesByEmail(const QList<int>& IdDocuments, const QString& Folder) override;
    QStringList PrintInvoicesToPrinter(const QList<int>& IdDocuments, const QString& PrinterName) override;

    // --- the bases' slots
    QString GetMasterSQL() override;
    void ResetTotals() override;

protected:
    // Whether the kind keeps collections typed on it (they are then its
    // side rows and the advances are offered after its save).
    virtual bool KeepsCollections() const { return true; }
    // Whether the kind keeps cost centres on its lines.
    virtual bool KeepsCostCentres() const { return true; }
    // The cost-centre rows made to follow the current line.
    virtual void FollowLineCostCentres() = 0;
    // The date of a copy: false when the user chose none (no copy is made);
    // a null Date leaves it to the database.
    virtual bool CloneDate(QVariant& Date) { Date = QVariant(); return true; }

    // --- the handlers' common bodies
    // A new head's invoice values: no discount, rate 1, no term.
    void PutInvoiceHeadDefaults();
    // The due date follows the term, the term a due date typed in (whole
    // days); one guard covers both, so neither sets the other off again.
    void TermChanged();
    void DueDateChanged();
    // A head shown: its series of that date and its collections.
    void SyncInvoiceHead(int IdTipTran);
    // A new collection row: the rest the client owes, summed before the row
    // exists (walking the rows would leave it).
    void CollectionBeforeInsert();
    void CollectionAfterInsert(ds::DataSet* DataSet);
    // A posted line gets its cost-centre row (not while one is being made).
    void LinePosted();
    // The current template line followed by the lines ("Machete document").
    void TemplateScrolled(ds::DataSet* DataSet);
    // The source document (a proforma, a delivery note) named on the head.
    void LinkSourceOnHead(int IdSpatiu, int IdDocument, const QVariant& Number, const QVariant& Date);
    // Typed collections are posted before the save reads them.
    void PostCollections();
    // The VAT code typed gives the line its rate (the rate's own change is
    // held off meanwhile).
    void VatCodeChanged(ds::Field* Sender, bool IgnoreCase);
    // Committed: the number given is the invoice's for good; then the
    // advances are offered.
    void InvoiceSaved();

    // The series number of a confirmed invoice (the number it had is kept
    // until the save commits).
    void TakeInvoiceNumber(int IdTipTran, bool Administrative);
    void UpdatesRolledBack() noexcept override;
    QList<ds::DataSet*> SideDataSets() const override;
    QList<ds::DataSet*> SideDataSetsOfConfirmed() const override;
    void WriteOwnRowsInTran() override;

    // A line's share of the totals: its value and VAT to the ban, the
    // discount against its undiscounted value, its VAT payable unless it is
    // reverse-charged.
    void AddLineToTotals(Money Quantity, Money Price, Money Net, Money Vat, bool ReverseCharge);
    // The invoice rows of the totals; returns what the client pays.
    Money WriteInvoiceTotals();

    // The imported invoices handed to the kind's import procedure.
    void ImportInvoices(ds::DataSet* Documents, ds::DataSet* Lines, ds::DataSet* CostCentreRows, const QString& Procedure);
    QString MasterSelect() const;
    void OpenListWhere(const QString& Condition);

    Money m_base, m_vat, m_vatPayable, m_discount;
    Money m_collectedBeforeInsert;
    bool m_termGuard = false;
    bool m_vatGuard = false;
    bool m_priceGuard = false;
    bool m_fillingCostCentres = false;
    TFFLookupForm* m_delegatePicker = nullptr;
    TFFLookupForm* m_proformaPicker = nullptr;
    TFFLookUpFormMasterDetail* m_templatePicker = nullptr;

private:
    // The collections with the base's side rows, when the kind keeps them.
    QList<ds::DataSet*> WithCollections(QList<ds::DataSet*> Sets) const;

    struct TakenNumber {
        bool taken = false;
        QVariant numar, numarDocument;
    } m_taken;
};

} // namespace pv
