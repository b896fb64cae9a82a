/*
 * Holds the behaviour that client invoices share, as a class template laid over a document base B
 * and instantiated at the end for two bases. Field handlers keep payment term and due date in
 * step, look up VAT rates and fill cost centres after a line is posted. Totals are built by
 * resetting, adding line by line and writing the sums to the head, and a new collection row starts
 * from that amount to pay. A number taken during a save is remembered until the save succeeds, so
 * that a rollback can put the old one back. Most database and dialog work is passed to
 * sales::steps functions, which receive the document itself.
 */
#include "sales/invoices/ClientInvoice.h"

#include <QRegularExpression>
#include <QSet>
#include <stdexcept>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/BODocOut.h"
#include "framework/documents/BODocServ.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "sales/database/SalesInvoiceKinds.h"
#include "sales/invoices/ClientInvoiceSteps.h"

namespace pv {

namespace clientinvoice {
// A missing field and a null one both count as zero, so callers can subtract or add without
// testing first.
Money moneyOf(const ds::Field* f) { return f && !f->isNull() ? f->asMoney() : Money(); }
} // namespace clientinvoice

// SyncInvoiceHead, PostCollections and WithCollections test this result before use, so a document
// without the component passes through them unharmed.
template <class B>
TQivClientDataSet* TFBOClientInvoice<B>::Incasari() const
{
    return this->template Component<TQivClientDataSet>(QStringLiteral("Incasari"));
}

template <class B>
ds::DataSet* TFBOClientInvoice<B>::Client() const
{
    return this->template Component<ds::DataSet>(QStringLiteral("Client"));
}

template <class B>
ds::DataSet* TFBOClientInvoice<B>::qSerieDocument() const
{
    return this->template Component<ds::DataSet>(QStringLiteral("qSerieDocument"));
}

template <class B>
ds::DataSet* TFBOClientInvoice<B>::qAlocari() const
{
    return this->template Component<ds::DataSet>(QStringLiteral("qAlocari"));
}

// ------------------------------------------------------------------ head

template <class B>
void TFBOClientInvoice<B>::PutInvoiceHeadDefaults()
{
    ds::DataSet* m = this->Master();
    m->fieldByName(QStringLiteral("ProcDiscFact"))->setAsMoney(Money());
    m->fieldByName(QStringLiteral("Curs"))->setAsMoney(Money::fromInt(1));
    // Zero days makes the invoice due on its own date: when this change reaches TermChanged,
    // DataPlataLim becomes DataDocument plus 0, or stays untouched if DataDocument is still null.
    m->fieldByName(QStringLiteral("TermenPlata"))->setAsInteger(0);
}

// Derives the due date from the term: a document of 10 March with a term of 30 gets 9 April.
// Writing DataPlataLim can fire DueDateChanged, which shares m_termGuard and so returns at once;
// without the guard the two handlers would keep calling each other.
template <class B>
void TFBOClientInvoice<B>::TermChanged()
{
    if (m_termGuard)
        return;
    documents::GuardScope guard(m_termGuard);
    ds::DataSet* m = this->Master();
    const ds::Field* date = m->fieldByName(QStringLiteral("DataDocument"));
    if (date->isNull())
        return;
    const int term = m->fieldByName(QStringLiteral("TermenPlata"))->asInteger();
    // The time is set to midnight, so a time of day in DataDocument does not carry over into the
    // due date.
    m->fieldByName(QStringLiteral("DataPlataLim"))->setValue(QDateTime(date->asDateTime().date().addDays(term), QTime(0, 0)));
}

// The reverse of TermChanged, under the same guard: a due date 15 days after the document gives a
// term of 15, and one 5 days before it gives -5. If either date is null the term keeps its value.
template <class B>
void TFBOClientInvoice<B>::DueDateChanged()
{
    if (m_termGuard)
        return;
    documents::GuardScope guard(m_termGuard);
    ds::DataSet* m = this->Master();
    const ds::Field* date = m->fieldByName(QStringLiteral("DataDocument"));
    const ds::Field* due = m->fieldByName(QStringLiteral("DataPlataLim"));
    if (date->isNull() || due->isNull())
        return;
    m->fieldByName(QStringLiteral("TermenPlata"))->setAsInteger(int(date->asDateTime().date().daysTo(due->asDateTime().date())));
}

template <class B>
void TFBOClientInvoice<B>::SyncInvoiceHead(int IdTipTran)
{
    // The qualified name runs TFBODoc's handler directly, without virtual dispatch, so an override
    // in a derived class is not entered from here.
    TFBODoc::BOManager_MD_OnSyncMasterDetail();
    sales::steps::LoadSeries(*this, qSerieDocument(), IdTipTran, SeriesMode);
    TQivClientDataSet* c = Incasari();
    if (!c || !ProgramConnection())
        return;
    // The query is closed before its parameters change and then reopened, so the collections shown
    // belong to the current head and not to the one viewed before.
    c->close();
    c->paramByName(QStringLiteral("IdSpatiu")).value = this->Master()->fieldByName(QStringLiteral("IdSpatiu"))->value();
    c->paramByName(QStringLiteral("IdDocument")).value = this->Master()->fieldByName(QStringLiteral("IdDocument"))->value();
    c->open();
}

// ------------------------------------------------------------------ collections

template <class B>
void TFBOClientInvoice<B>::CollectionBeforeInsert()
{
    // A collection row still being edited is posted first so that its amount is in the sum. The
    // sum is taken before the insert because CollectionAfterInsert already stands on the new row.
    PostIfEditing(*Incasari());
    m_collectedBeforeInsert = sales::steps::SumColumn(Incasari(), QStringLiteral("Valoare"));
}

template <class B>
void TFBOClientInvoice<B>::CollectionAfterInsert(ds::DataSet* DataSet)
{
    ds::DataSet* m = this->Master();
    DataSet->fieldByName(QStringLiteral("IdSpatiu"))->setValue(m->fieldByName(QStringLiteral("IdSpatiu"))->value());
    DataSet->fieldByName(QStringLiteral("IdDocument"))->setValue(m->fieldByName(QStringLiteral("IdDocument"))->value());
    DataSet->fieldByName(QStringLiteral("IdDocumentFinanciar"))->setAsInteger(GetNextId(QStringLiteral("DocumentFinanciar")));
    // The new row proposes what is still uncollected: with 119.00 to pay and 50.00 already entered
    // it starts at 69.00. It comes out zero or negative when the rows already cover or exceed
    // ValDePlata.
    DataSet->fieldByName(QStringLiteral("Valoare"))
        ->setAsMoney(clientinvoice::moneyOf(m->fieldByName(QStringLiteral("ValDePlata"))) - m_collectedBeforeInsert);
}

// Records the source document in the head and posts it at once, so any other pending head edits
// are posted too. WriteOwnRowsInTran deals with the link itself later, during the save.
template <class B>
void TFBOClientInvoice<B>::LinkSourceOnHead(int IdSpatiu, int IdDocument, const QVariant& Number, const QVariant& Date)
{
    ds::DataSet* m = this->Master();
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("IdSpatiuNesosit"))->setAsInteger(IdSpatiu);
    m->fieldByName(QStringLiteral("IdDocumentNesosit"))->setAsInteger(IdDocument);
    m->fieldByName(QStringLiteral("NumarNesosit"))->setValue(Number);
    m->fieldByName(QStringLiteral("DataNesosit"))->setValue(Date);
    m->post();
}

template <class B>
void TFBOClientInvoice<B>::PostCollections()
{
    if (TQivClientDataSet* c = Incasari(); c && c->isActive())
        PostIfEditing(*c);
}

// The && stops at KeepsCollections, so a document that keeps no collections never reaches the
// offer, whatever Ask says.
template <class B>
bool TFBOClientInvoice<B>::OfferAdvanceAllocation(bool Ask)
{
    return KeepsCollections() && sales::steps::OfferAdvanceAllocation(*this, qAlocari(), Ask);
}

template <class B>
void TFBOClientInvoice<B>::ShowCollections()
{
    sales::steps::ShowCollections(*this, this->template Component<ds::DataSet>(QStringLiteral("qIncasari")));
}

template <class B>
bool TFBOClientInvoice<B>::ChooseDelegate()
{
    return sales::steps::ChooseDelegate(*this, this->template Component<ds::DataSet>(QStringLiteral("Delegati")), m_delegatePicker);
}

// ------------------------------------------------------------------ lines

template <class B>
void TFBOClientInvoice<B>::LinePosted()
{
    // FillDefaultCostCentres holds this flag while it works, so a line post it causes does not
    // start the filling again.
    if (!m_fillingCostCentres)
        FillDefaultCostCentres();
}

template <class B>
void TFBOClientInvoice<B>::FillDefaultCostCentres()
{
    if (!KeepsCostCentres())
        return;
    TQivClientDataSet* rows = this->DetailXCentruCost();
    if (!rows || !rows->isActive() || this->Detail()->isEmpty() || !ProgramConnection())
        return;
    documents::GuardScope filling(m_fillingCostCentres);
    // The cost centre rows are moved to the current line before they are filled; in the other
    // order the defaults could be worked out against another line's rows.
    FollowLineCostCentres();
    sales::steps::FillLineCostCentres(*this, rows);
}

// Turns the VAT code into its rate through _TVAEx and _TVA. A code that is not found leaves
// ProcTVA as it was, and a null code is ignored. The guard stops a code change caused by the write
// to ProcTVA from running the lookup again.
template <class B>
void TFBOClientInvoice<B>::VatCodeChanged(ds::Field* Sender, bool IgnoreCase)
{
    if (m_vatGuard || Sender->isNull() || !ProgramConnection())
        return;
    documents::GuardScope guard(m_vatGuard);
    const QVariant rate = ProgramConnection()->scalar(
        IgnoreCase ? QStringLiteral("select T.Valoare from _TVAEx X inner join _TVA T on T.IdTVA = X.IdTVA where upper(X.Cod) = upper(:c)")
                   : QStringLiteral("select T.Valoare from _TVAEx X inner join _TVA T on T.IdTVA = X.IdTVA where X.Cod = :c"),
        db::params({{QStringLiteral("c"), Sender->asString()}}));
    if (!rate.isNull())
        this->Detail()->fieldByName(QStringLiteral("ProcTVA"))->setValue(rate);
}

// ------------------------------------------------------------------ totals

template <class B>
void TFBOClientInvoice<B>::ResetTotals()
{
    // The sums must be cleared before each new pass over the lines, because AddLineToTotals only
    // adds and a second pass would double them.
    B::ResetTotals();
    m_base = m_vat = m_vatPayable = m_discount = Money();
}

// The discount is the undiscounted line value, rounded to the cent, less the net: 2 pieces at
// 50.00 with a net of 90.00 add 10.00. Reverse-charge VAT enters m_vat but not m_vatPayable, so it
// is shown without being owed.
template <class B>
void TFBOClientInvoice<B>::AddLineToTotals(Money Quantity, Money Price, Money Net, Money Vat, bool ReverseCharge)
{
    m_base += Net;
    m_discount += sales::RoundCents(sales::LineNet(Quantity, Price, Money(), Money())) - Net;
    m_vat += Vat;
    if (!ReverseCharge)
        m_vatPayable += Vat;
}

// Puts the sums in the head without posting it, so the head stays in edit state for the caller.
// With a base of 100.00 and 19.00 of reverse-charge VAT, ValTVA is 19.00 while ValDePlata is
// 100.00, so base plus ValTVA need not equal the amount to pay.
template <class B>
Money TFBOClientInvoice<B>::WriteInvoiceTotals()
{
    ds::DataSet* m = this->Master();
    EditIfBrowse(*m);
    const Money toPay = m_base + m_vatPayable;
    m->fieldByName(QStringLiteral("BazaImpozitare"))->setAsMoney(m_base);
    // Rounding waits until here: three lines of 0.3333 give 0.9999 and so 1.00, where rounding
    // each line first would give 0.99.
    m->fieldByName(QStringLiteral("ValTVA"))->setAsMoney(sales::RoundCents(m_vat));
    m->fieldByName(QStringLiteral("ValDePlata"))->setAsMoney(toPay);
    m->fieldByName(QStringLiteral("RestDePlata"))->setAsMoney(toPay);
    m->fieldByName(QStringLiteral("ValDiscTot"))->setAsMoney(m_discount);
    return toPay;
}

// ------------------------------------------------------------------ save

template <class B>
void TFBOClientInvoice<B>::TakeInvoiceNumber(int IdTipTran, bool Administrative)
{
    ds::DataSet* m = this->Master();
    // The old values must be stored before GiveInvoiceNumber changes them; UpdatesRolledBack
    // writes these back, nulls included.
    m_taken = {true, m->fieldByName(QStringLiteral("Numar"))->value(), m->fieldByName(QStringLiteral("NumarDocument"))->value()};
    sales::steps::GiveInvoiceNumber(*this, IdTipTran, Administrative);
}

template <class B>
void TFBOClientInvoice<B>::UpdatesRolledBack() noexcept
{
    B::UpdatesRolledBack();
    // The record is copied and cleared before the restore, so a second rollback with no number
    // taken in between changes nothing in the head.
    const TakenNumber taken = m_taken;
    m_taken = TakenNumber();
    if (!taken.taken)
        return;
    // The series' step went with the transaction: the invoice gets its
    // number again at the next save.
    try {
        ds::DataSet* m = this->Master();
        EditIfBrowse(*m);
        m->fieldByName(QStringLiteral("Numar"))->setValue(taken.numar);
        m->fieldByName(QStringLiteral("NumarDocument"))->setValue(taken.numarDocument);
        // The function is noexcept, so an exception escaping from the restore would end the
        // program; it is caught here instead.
        m->post();
    } catch (...) {
    }
}

template <class B>
void TFBOClientInvoice<B>::InvoiceSaved()
{
    // A later failing save must not take the number back.
    m_taken = TakenNumber();
    // The steps after a save come only once the taken number is forgotten, so an error in them
    // cannot lead to the number being withdrawn. The advance offer comes last.
    TFBODocLife::BOManager__AfterUpdates();
    OfferAdvanceAllocation(true);
}

// Both side-set lists pass through here, so the collections are included for a confirmed document
// as well as for an open one.
template <class B>
QList<ds::DataSet*> TFBOClientInvoice<B>::WithCollections(QList<ds::DataSet*> Sets) const
{
    if (KeepsCollections() && Incasari())
        Sets << Incasari();
    return Sets;
}

template <class B>
QList<ds::DataSet*> TFBOClientInvoice<B>::SideDataSets() const
{
    return WithCollections(B::SideDataSets());
}

template <class B>
QList<ds::DataSet*> TFBOClientInvoice<B>::SideDataSetsOfConfirmed() const
{
    return WithCollections(B::SideDataSetsOfConfirmed());
}

template <class B>
void TFBOClientInvoice<B>::WriteOwnRowsInTran()
{
    B::WriteOwnRowsInTran();
    // The source document's link follows the head.
    sales::steps::WriteSourceLink(*this);
}

// ------------------------------------------------------------------ templates and copies

template <class B>
void TFBOClientInvoice<B>::TemplateScrolled(ds::DataSet* DataSet)
{
    sales::steps::FollowTemplate(*this, DataSet);
}

template <class B>
bool TFBOClientInvoice<B>::ChooseTemplate()
{
    // CreateTemplate uses the same template type, so the templates made from invoices are the kind
    // offered here.
    return sales::steps::ChooseTemplate(*this, sales::TipMachetaFactura, m_templatePicker);
}

template <class B>
int TFBOClientInvoice<B>::CreateTemplate()
{
    ds::DataSet* d = this->Detail();
    if (!d->isActive() || d->isEmpty())
        RaiseError(QStringLiteral("Documentul nu are linii din care sa se faca macheta!"));
    return documents::CreateTemplate(*this, sales::TipMachetaFactura, m_templatePicker);
}

// Returns 0 when there is no current invoice, the user declines, or CloneDate yields no date;
// otherwise the result of the cloning step.
template <class B>
int TFBOClientInvoice<B>::CloneInvoice()
{
    ds::DataSet* m = this->Master();
    if (!m->isActive() || m->isEmpty())
        return 0;
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa creati o factura similara?"), MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return 0;
    QVariant date;
    if (!CloneDate(date))
        return 0;
    return sales::steps::CloneInvoice(*this, MasterSelect(), date);
}

// ------------------------------------------------------------------ printing, PDF, e-mail

template <class B>
void TFBOClientInvoice<B>::Print()
{
    // The preview prints the file the export and the printer use.
    ds::DataSet* m = this->Master();
    // Names and values are matched by position, so the two lists must keep the same order.
    DataModulePrintReport(ReportFile(), {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocument")},
                          {m->fieldByName(QStringLiteral("IdSpatiu"))->asString(), m->fieldByName(QStringLiteral("IdDocument"))->asString()});
}

template <class B>
void TFBOClientInvoice<B>::PrintToPrinter(const QString& PrinterName)
{
    ds::DataSet* m = this->Master();
    DataModulePrintReport(ReportFile(), {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocument")},
                          {m->fieldByName(QStringLiteral("IdSpatiu"))->asString(), m->fieldByName(QStringLiteral("IdDocument"))->asString()},
                          true, PrinterName);
}

template <class B>
QString TFBOClientInvoice<B>::ExportInvoicePdf(const QString& Folder, const QString& FileName)
{
    return sales::steps::ExportReportPdf(*this, ReportFile(), Folder, FileName);
}

template <class B>
bool TFBOClientInvoice<B>::SendInvoiceByEmail(const QString& Folder, const QString& FileName)
{
    // The export is passed as a callback so that the mailed PDF is produced by ExportInvoicePdf,
    // with the report file this document chooses.
    return sales::steps::QueueInvoiceMail(*this, Folder, FileName,
                                          [this](const QString& f, const QString& n) { return ExportInvoicePdf(f, n); });
}

template <class B>
QStringList TFBOClientInvoice<B>::ExportInvoicesPdf(const QList<int>& IdDocuments, const QString& Folder)
{
    // Two invoices of one number never share a file.
    QSet<QString> used;
    // The set of used names lives outside the callback and is captured by reference, so it carries
    // over from one invoice to the next. The callback reads the number and id from the current
    // head, and so relies on each document being current when it runs.
    return sales::steps::ForEachDocument(*this, IdDocuments, [&] {
        ExportInvoicePdf(Folder, sales::steps::PdfNameFor(used, this->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString(),
                                                          this->CurrentIdDocument()));
    });
}

template <class B>
QStringList TFBOClientInvoice<B>::SendInvoicesByEmail(const QList<int>& IdDocuments, const QString& Folder)
{
    QSet<QString> used;
    return sales::steps::ForEachDocument(*this, IdDocuments, [&] {
        // The callback returns nothing, so a false result is turned into an exception to let
        // ForEachDocument know that this invoice failed.
        if (!SendInvoiceByEmail(Folder, sales::steps::PdfNameFor(used, this->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString(),
                                                                 this->CurrentIdDocument())))
            throw std::runtime_error("e-mailul nu a fost trimis");
    });
}

template <class B>
QStringList TFBOClientInvoice<B>::PrintInvoicesToPrinter(const QList<int>& IdDocuments, const QString& PrinterName)
{
    return sales::steps::ForEachDocument(*this, IdDocuments, [&] { PrintToPrinter(PrinterName); });
}

// ------------------------------------------------------------------ import, list

template <class B>
void TFBOClientInvoice<B>::ImportInvoices(ds::DataSet* Documents, ds::DataSet* Lines, ds::DataSet* CostCentreRows,
                                          const QString& Procedure)
{
    // The base's import runs first and the XML text is built next, both before the transaction
    // opens, so an error in either leaves no transaction of this method behind. The commit is
    // reached only if the procedure call returns normally.
    B::ImportRecords(Documents, Lines, CostCentreRows);
    const QString text = sales::steps::InvoiceImportXml(Documents, Lines, CostCentreRows);
    DataModuleTransactionScope tran;
    db::Params p;
    p.set(QStringLiteral("@DataSet"), text);
    p.set(QStringLiteral("@IdSpatiu"), documents::InstallationLocation());
    RequireProgramConnection().callProcedure(Procedure, p);
    tran.commit();
}

// Cuts the list query just before its type filter so that callers can add their own condition. The
// match is literal, including case and spacing: if the filter's text in qMaster changes, indexOf
// gives -1, left(-1) returns the whole query, and an appended "where" would follow the existing
// one.
template <class B>
QString TFBOClientInvoice<B>::MasterSelect() const
{
    const QString sql = this->template Component<TQivQuery>(QStringLiteral("qMaster"))->SQL().join(QLatin1Char('\n'));
    return sql.left(sql.indexOf(QLatin1String("where D.IdTipTran = :IdTipTran"))).trimmed();
}

template <class B>
QString TFBOClientInvoice<B>::GetMasterSQL()
{
    // One invoice by its key (the document map, a report's "Vezi document",
    // a note's links): the list's columns with its rows beside the head
    // joined left, so that an invoice that has not all of them (one written
    // by another program, the demo's cancelled and returned invoices) still
    // opens with its head and lines instead of an empty window.
    static const QRegularExpression inner(QStringLiteral("\\binner join\\b"), QRegularExpression::CaseInsensitiveOption);
    // Every inner join in the select is replaced, whatever its case. The two %d places stand for
    // IdSpatiu and then IdDocument, in that order.
    return MasterSelect().replace(inner, QStringLiteral("left join")) +
           QStringLiteral("\nwhere D.IdSpatiu = %d and D.IdDocument = %d");
}

template <class B>
void TFBOClientInvoice<B>::OpenListWhere(const QString& Condition)
{
    // The select goes in with its inner joins kept, unlike in GetMasterSQL, so an invoice lacking
    // a joined row can open by key and still be absent from such a list.
    sales::steps::OpenListWhere(*this, MasterSelect(), Condition);
}

// The member bodies are in this source file, so other files can link only against the bases
// instantiated here; a new base class needs its own line.
template class TFBOClientInvoice<TFBODocOut>;
template class TFBOClientInvoice<TFBODocServ>;

} // namespace pv
