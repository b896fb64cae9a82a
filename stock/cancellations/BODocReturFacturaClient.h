#pragma once
// The return of a client invoice: a credit invoice of its own. Beside the
// return base it keeps the invoice rows (_Factura with its values, and
// _FacturaOut with its series), numbers itself from the client-invoice
// series when the company uses them (setting "Serii factura client" = "1":
// the series is then required, the working location's preselected), and on
// confirmation records the financial document of the credit
// (_CreateDocFinanciarReturClient) after the posting and the client's
// credit movement, in the same transaction. Each line is linked to the
// invoice line it returns, and the return prints on the client invoice's
// report with its own figures.

#include "stock/cancellations/BODocReturIesire.h"

namespace pv {

class TFBODocReturFacturaClient : public TFBODocReturIesire {
    Q_OBJECT

public:
    explicit TFBODocReturFacturaClient(QObject* owner = nullptr);

    // Set from the setting at creation; the screen shows the series box
    // only with it.
    bool UseInvoiceSeries = false;

    ds::DataSet* qSerieDocument() const;
    // The series valid on the head's date; with the series in use, the
    // working location's chosen for a new return.
    void RefreshInvoiceSeries();
    // "Seria" + the number in the series' "FormatNr" (a printf-style
    // integer format; any other text gives the bare number).
    static QString FormatSeriesNumber(const QString& seria, const QString& format, qint64 number);

    void AssignNumberOnConfirm() override;
    // The credit takes the returned invoice's discount (ProcDiscFact).
    void AfterInitialDocumentChosen() override;
    // The returned invoice line goes with the line (linked when it is
    // stored).
    void FillLineFromStock(double Quantity) override;
    // The client invoice's report: "TFBOFacturaIesireAlte" + the setting
    // "Sufix rpt" + the client's own suffix, from the reports folder (the
    // plainer names when that one is not there).
    void Print() override;
    // That report's file name (refused when the suffixes lead it out of
    // the reports folder).
    QString ReportFile() const;

    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetail();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void MasterDataDocumentChangeRetur(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    // The invoice rows, on every save.
    void WriteOwnRowsInTran() override;
    void UpdatesRolledBack() noexcept override;

private:
    struct SeriesNumber {
        bool taken = false;
        QVariant numar, numarDocument;
    } m_seriesNumber;
};

} // namespace pv
