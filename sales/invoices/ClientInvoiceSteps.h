#pragma once
// The steps that the client invoices share, whatever their lines are (the
// goods invoice on the outgoing base, the service invoice on the service
// base): the series number of a confirmed invoice, the collections
// entered on it, the cost-centre check of its lines, the delegate, the
// advance allocation offered after the save, the source document taken
// over once, the report file, the PDF and its mail, the list reopened on
// a condition, and the runs over several invoices of the list.

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

#include "framework/data/BO.h"
#include "framework/documents/TemplatesDialog.h"
#include "platform/db/Money.h"

namespace pv {
class TFBODoc;
class TFBOMasterDetail;
class TFFLookupForm;
class TFFLookUpFormMasterDetail;
class TQivClientDataSet;
namespace ds {
class DataSet;
}
} // namespace pv

namespace pv::sales::steps {

// A company setting (_Initializari) as text; Default when it has none.
QString Setting(const QString& Name, const QString& Default = QString());
// An application parameter's column ("VAL", "VALMIN", "VALMAX"), trimmed.
QString AppParam(const QString& Code, const QString& Column);

// Whether the company pays VAT at the date (its VAT period of that date
// says it does not; none means it does).
bool HostPaysVat(const QDate& Date);

// The number in a series' format: its first "%d" (with an optional width
// and zero fill, "%05d"); a format without one is followed by the number.
QString FormatNumber(const QString& Format, qint64 Number);
// Numbers the confirmed head from the administrative counter or from the
// series of its type valid at its date (the empty date becomes today's).
void GiveInvoiceNumber(TFBODoc& Bo, int IdTipTran, bool Administrative);
// The series of the type valid at the head's date; with Select, a head
// being inserted takes the one of its location.
void LoadSeries(TFBODoc& Bo, ds::DataSet* Series, int IdTipTran, bool Select);

// The sum of a dataset's column over every row, the current row kept.
Money SumColumn(ds::DataSet* Rows, const QString& Field);
// Every collection counts, whether or not one is current: what was
// collected cannot exceed what the client owes.
void CheckCollections(TFBODoc& Bo, ds::DataSet* Collections);
// FACTOUT-CCMANDATORY: -1 no check; 1 a line without cost centre stops
// the save; other values (also a missing one) ask per line.
void CheckLineCostCentres(TFBODoc& Bo);

// The delivering person, picked among the persons ("Alegeti delegatul").
bool ChooseDelegate(TFBODoc& Bo, ds::DataSet* Persons, TFFLookupForm*& Picker);
// The client of a client document or contract, picked in the lookup over
// Clients (created once, captioned Caption, filtered on "Nume", unless the
// caller made it with boxes of its own); a character the user typed into
// the client box (Typed) is its first filter text. On OK the head goes to
// edit and IdPartener := the chosen IDFIRMA, which runs the document's
// partner rules. The list's filter is off afterwards, whatever the answer.
bool ChooseClient(TFBOMasterDetail& Bo, ds::DataSet* Clients, TFFLookupForm*& Picker, const QString& Caption,
                  const QString& Typed = QString());
// A character typed into Box (or the editor inside it) runs Open with that
// character instead of reaching the box, while Enabled says the box may
// change; other keys (arrows, tab, shortcuts) go on as usual.
void OpenOnTypedKey(QWidget* Box, std::function<bool()> Enabled, std::function<void(const QString&)> Open);
// A confirmed invoice whose client has collections not yet allocated
// offers (Ask) and opens the collection allocation for that client.
bool OfferAdvanceAllocation(TFBODoc& Bo, ds::DataSet* OpenCollections, bool Ask);
// "Vezi alocari": the collections allocated to the current invoice
// (Allocations, read for it) with their total, in the rows viewer
// "Documente de incasari"; a double click opens the collection's document.
void ShowCollections(TFBODoc& Bo, ds::DataSet* Allocations);
// "Vezi contract": the client contract the invoice was made from, modal;
// nothing for an invoice of no contract.
void OpenContract(TFBODoc& Bo);

// The source document the head names (IdSpatiuNesosit, IdDocumentNesosit)
// is linked as its parent inside the save; the source is locked and asked
// there, so one proforma or delivery note is taken over once.
void WriteSourceLink(TFBODoc& Bo);

// The current line's cost-centre row (Rows already following the line):
// a line without one gets one when CENTRU_PRODUS names a cost-centre type:
// the location's centre CC_LOCATIE under the type CENTRU_LOCATIE and the
// service's or product's centres 2 and 3 (the template line's centre while
// a template is applied); a row left behind by a change of quantity or
// price follows the line's quantity.
void FillLineCostCentres(TFBODoc& Bo, TQivClientDataSet* Rows);

// The templates dialog ("Machete document") and its steps are the
// documents' own (framework/documents/TemplatesDialog.h).
using documents::ChooseTemplate;
using documents::FollowTemplate;
using documents::SaveTemplates;
// A copy of the current invoice made by the database at Date (null: the
// database's rule), in its own transaction; the list then shows it alone.
// Returns its id.
int CloneInvoice(TFBODoc& Bo, const QString& Select, const QVariant& Date);

// The CSV import's layout of the client invoices (with the comment column
// of the service invoice's header when WithComment).
TImportFields InvoiceImportLayout(bool WithComment);

// The XML text of the import's three datasets (documents, their lines,
// the lines' cost-centre rows; values escaped) that the import procedures
// read.
QString InvoiceImportXml(ds::DataSet* Documents, ds::DataSet* Lines, ds::DataSet* CostCentreRows);

// The client's report suffix.
QString ClientSuffix(TFBODoc& Bo);
// The report of the current document as Folder + FileName (the folder
// made when missing, the name never leaving it); returns the path.
QString ExportReportPdf(TFBODoc& Bo, const QString& ReportFile, const QString& Folder, const QString& FileName);
// Checks the client's address and the mail settings before any file is
// written, exports the PDF (ExportPdf), copies it to the mail server's
// folder and queues the mail in _Alert_Mail; false, with the reason shown
// and no file left, when something is missing.
bool QueueInvoiceMail(TFBODoc& Bo, const QString& Folder, const QString& FileName,
                      const std::function<QString(const QString& Folder, const QString& FileName)>& ExportPdf);

// The list reopened with the master SELECT and a condition, the filter off
// for that read; the query's text is put back afterwards, also on error.
void OpenListWhere(TFBODoc& Bo, const QString& Select, const QString& Condition);
// Runs Each on every document of the list, the master standing on it; a
// failure of one is kept ("number: reason") and the next goes on.
QStringList ForEachDocument(TFBODoc& Bo, const QList<int>& Ids, const std::function<void()>& Each);
// The PDF file of an invoice number: its number, or, when an earlier
// invoice of the same run took that name, the number and the invoice's id,
// so that equal numbers never overwrite each other's file (an invoice
// without a number: "Factura_" and its id).
QString PdfNameFor(QSet<QString>& Used, const QString& Number, int IdDocument);

} // namespace pv::sales::steps
