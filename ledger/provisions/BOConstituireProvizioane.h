#pragma once
// "Constituire provizioane clienti": provision documents over overdue client
// invoices. A document is a _Document of its own transaction type; each
// line is an invoice with its unpaid amount, the deductible percentage and
// the deductible and non-deductible values, summed per partner beside the
// lines. Invoices are picked from the candidates at the document's date:
// confirmed client invoices, not cancelled, not under a payment
// restriction, with an unpaid rest, due at least the threshold's days
// before the document's date. A confirmed document is posted through the
// ledger in its save; "Deconfirmare" takes the posting back.

#include <QPointer>

#include "framework/data/BOMasterDetail.h"
#include "platform/db/Money.h"

namespace pv {

class TFFConstituireProvizioaneIntroducere;
class TFilterClientDataset;
class TQivClientDataSet;

class TFBOConstituireProvizioane : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;
    ~TFBOConstituireProvizioane() override;

    TQivClientDataSet* Facturi() const;
    TQivClientDataSet* Sumar() const;
    TQivClientDataSet* LiniiFactura() const;
    TFilterClientDataset* FilterFacturi() const;

    // The deductible value of a rest at a percentage (4 decimals, a half to
    // the even neighbour) and the rest's other part.
    static Money DeductibleOf(Money rest, Money percent);

    // "Adauga facturi ": the picker on the candidates of the document's date.
    void ChooseInvoices();
    // The candidates again at the threshold's days overdue (0 with reset).
    void ReloadInvoices(int threshold, bool reset);
    // "Filtru": the candidates' filter and order dialog ("Zile scadenta":
    // days from today to the due date; the orders "Numar document", "Data
    // document", "Data operare", "Zile scadenta"); what is chosen stays for
    // the following reloads. Cancelled, the list stays as it was.
    void FilterInvoices();
    void AddInvoiceWithValue(Money percent, Money allocated);
    void AddInvoice(Money percent);
    void AddAllInvoices(Money percent);
    void DeleteLine();
    void ShowInvoiceLines();
    void ReloadSummary();
    // "Deconfirmare": the document back to unconfirmed, its posting gone.
    void Unconfirm();
    // "Stergere": the document with its lines and links, after the question.
    void DeleteDocument();

    // The picker (made on first use and kept).
    TFFConstituireProvizioaneIntroducere* Picker();

    bool CanInsertDetail() override;
    bool CanModifyDetail() override;
    bool CanDeleteDetail() override;
    void AddDetail() override;
    void DeleteDetail() override;
    void CalculValori() override;
    QString GetMasterSQL() override;
    void AfterUpdatesTran() override;
    void AfterCancelUpdates() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetail();
    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void MasterDataDocumentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void FacturiCalcFields(pv::ds::DataSet* DataSet);

private:
    bool linesAllowed(bool needsLines);
    bool hasInvoice(int idDocument);
    void requireCandidate();
    void appendLine(Money percent);
    void afterAddition(bool summary);
    void runOnDocument(const QString& procedure);
    bool m_addingLines = false;
    int m_threshold = 0;
    bool m_ordered = false;
    QPointer<TFFConstituireProvizioaneIntroducere> m_picker;
};

} // namespace pv
