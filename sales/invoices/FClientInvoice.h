#pragma once
// The client invoices' screen base (the goods invoice family's screen and
// the service invoice's): the list's runs over the selected invoices
// (their PDF files in the "Export" folder beside the program, their PDF by
// e-mail, their printing on one printer, each failure named), the client
// picker (also opened by a character typed into the client box) and
// "Creeaza macheta". Each screen builds its own actions and says how its
// list and its messages differ.

#include <QList>
#include <QString>

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFFLookupForm;

namespace sales {
class ClientInvoiceRuns;
}

class TFFClientInvoice : public TFFDocOut {
    Q_OBJECT
public:
    explicit TFFClientInvoice(QObject* owner = nullptr);

    // The folder of the PDF files: "Export" beside the program.
    static QString ExportFolder();
    // The ids of the rows selected in a list grid, in list order; none
    // selected: the current row's when CurrentWhenNone, else none.
    static QList<int> SelectedRows(wdg::DBGrid* Grid, ds::DataSet* List, bool CurrentWhenNone);
    // The invoices selected in the list, in list order (see
    // SelectsCurrentWhenNone).
    QList<int> SelectedInvoices() const;

    Q_INVOKABLE void acAlegeClientExecute();
    // The client picker, with Typed (a character typed into the client
    // box) as its first filter text.
    void ChooseClient(const QString& Typed);
    // What the invoice offers as its client is chosen on the screen (his
    // open delivery notes and proformas): on the screen the head is posted
    // only by the save, which drops such an offer.
    virtual void OfferSourcesOfChosenClient();
    Q_INVOKABLE void acCreeazaMachetaExecute();

protected:
    sales::ClientInvoiceRuns* Runs() const;
    // The invoice numbered in series when its kind has them and the
    // company uses them ("Serii factura client"); the series box shown
    // then only. Returns whether it is.
    bool UseSeries(bool KindHasSeries);
    // The runs' common start: the invoice, and the selected invoices once
    // the user agreed to Question; null when there is nothing to do.
    sales::ClientInvoiceRuns* AskForSelected(const QString& Question, QList<int>& Ids);
    // The runs over the selected invoices, each asked first.
    void ExportSelectedPdf();
    void EmailSelectedPdf();
    void PrintSelected();
    // A character typed into the client box opens the client picker on it
    // while ClientAction is enabled.
    void OpenClientPickerOnTypedKey(QAction* ClientAction);
    // Shows what went wrong in a run over several invoices.
    void ReportFailures(const QStringList& Failures, const QString& Done);

    // What the screens do differently: whether the current invoice counts
    // as selected when none is, the first line of the failures' message,
    // the client picker's caption, and whether the export folder is
    // shown after an export.
    bool SelectsCurrentWhenNone = true;
    QString FailuresHeading;
    QString ClientPickerCaption = QStringLiteral("Nume");
    bool ShowsExportFolder = true;

private:
    TFFLookupForm* m_clientPicker = nullptr;
};

} // namespace pv
