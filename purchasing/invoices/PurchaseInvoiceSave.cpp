// The supplier invoice's save road: the period allocation of its lines, the
// checks before a confirmed save, the receipt number inside the transaction
// and the posting chain with the supplier's credit and the payments.

#include "purchasing/invoices/BOFacturaIntrareAlte.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <algorithm>
#include <iterator>
#include <limits>

#include "database/procedures/Procedures.h"
#include "framework/data/BOMaster.h"
#include "framework//data/AllocationPreset.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/TemplatesDialog.h"
#include "framework/documents/forms/FFacturaIntrareAlteProdus.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"
#include "purchasing/invoices/PurchaseInvoiceDetail.h"

namespace pv {

using namespace invoice_detail;

// ------------------------------------------------------------------ period allocation

int TFBOFacturaIntrareAlte::CheckInventoryObject()
{
    ds::DataSet* d = Detail();
    // Without a current line the answer is 0, which CheckAllocationAllowed takes as a refusal.
    if (!d->isActive() || d->isEmpty())
        return 0;
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), d->fieldByName(QStringLiteral("IdSpatiu"))->value());
    p.set(QStringLiteral("@IdElemDocument"), d->fieldByName(QStringLiteral("IdElemDocument"))->value());
    // Sent empty and read back by name from the same parameters after the call, so it must be
    // declared here for the procedure's answer to have a place.
    p.set(QStringLiteral("@Rezultat"), QVariant());
    RequireProgramConnection().callProcedure(Procedure(QStringLiteral("spCheckObiectInventar"))->procedureName(), p);
    return p.byName(QStringLiteral("@Rezultat")).value.toInt();
}

void TFBOFacturaIntrareAlte::CheckAllocationAllowed()
{
    // The line must be stored as it stands: the database judges it by its
    // stored product.
    if (HasChanges())
        RaiseError(QStringLiteral("Salvati modificarile (fara a confirma) inainte de a face aceasta operatie!"));
    if (CheckInventoryObject() == 0)
        RaiseError(QStringLiteral("Operatiune disponibila numai pentru servicii si obiecte de inventar!"));
}

// Spreads the current line's value over consecutive months, one row for each part, dated on the
// month's last day. The refusals all stand before the old rows are deleted, so a refused call
// leaves the earlier allocation as it was.
void TFBOFacturaIntrareAlte::AllocateOverPeriod(int months, const QDate& start)
{
    // Brings the totals up to date before the line's value is read for splitting.
    CalculValori();
    ds::DataSet* d = Detail();
    const Money value = moneyOf(d, "Valoare");
    if (value.isZero())
        RaiseError(QStringLiteral("Nu aveti valoare de alocat!"));
    if (months <= 0)
        RaiseError(QStringLiteral("Numarul de luni de alocat trebuie sa fie mai mare de 1!"));
    if (Master()->fieldByName(QStringLiteral("DataDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    ds::DataSet* rows = ElemDocXActiune();
    // Clears the rows the set holds, so that a second allocation replaces the first instead of
    // adding to it.
    while (!rows->isEmpty())
        rows->deleteRecord();
    const QList<Money> parts = SplitEvenly(value, months);
    QDate from = start;
    for (const Money& part : parts) {
        // Only the month of the start date matters, not its day. From 15 January 2024 over three
        // months the rows are dated 31 January, 29 February and 31 March.
        const QDate last(from.year(), from.month(), from.daysInMonth());
        rows->append();
        rows->fieldByName(QStringLiteral("IdElemDocument"))->setValue(d->fieldByName(QStringLiteral("IdElemDocument"))->value());
        rows->fieldByName(QStringLiteral("IdActiuneDocument"))->setAsInteger(-1);
        rows->fieldByName(QStringLiteral("DataActiune"))->setValue(QDateTime(last, QTime(0, 0)));
        rows->fieldByName(QStringLiteral("Val1"))->setAsMoney(part);
        rows->post();
        // Steps to the first day of the next month, which also carries December over into January
        // of the next year.
        from = last.addDays(1);
    }
}

// Compares the current line's allocated sum with its value. Too much is refused in both modes; too
// little is refused when strict and otherwise left to the user, where anything but Yes aborts.
void TFBOFacturaIntrareAlte::CheckPeriodAllocation(bool strict)
{
    ds::DataSet* d = Detail();
    const QHash<int, PerLine> rows = rowsPerLine(ElemDocXActiune(), "Val1");
    const auto it = rows.find(d->fieldByName(QStringLiteral("IdElemDocument"))->asInteger());
    // A line without allocation rows is not allocated at all, which is allowed.
    if (it == rows.end() || it->count == 0)
        return;
    const Money diff = it->sum - moneyOf(d, "Valoare");
    // Half a cent of difference is let through as rounding. For a line of 100.00, an allocation of
    // 99.99 differs by -0.01 and counts as too little.
    const Money half = Money::fromDouble(0.005);
    if (diff > half)
        RaiseError(QStringLiteral("Valoarea alocata este mai mare decat valoarea detaliului!"));
    if (diff < -half) {
        if (strict)
            RaiseError(QStringLiteral("Valoarea alocata este mai mica decat valoarea detaliului!"));
        if (TranslatedMessageDlg(QStringLiteral("Valoarea alocata este mai mica decat valoarea detaliului!\r\nDoriti sa continuati?"),
                                 MessageKind::Confirmation, MessageButtons::YesNo)
            != MessageButton::Yes)
            Abort();
    }
}

// ------------------------------------------------------------------ the save road

void TFBOFacturaIntrareAlte::RecalculateDetailRow()
{
    // The base recalculation runs first, so the VAT, quantity and price checks see the row as it
    // left it. A zero price stops the line, whether or not the invoice is being confirmed.
    TFBODocIn::RecalculateDetailRow();
    CheckLineVatAndQuantity();
    const ds::DataSet* d = Detail();
    if (moneyOf(d, "PretDoc").isZero())
        RaiseError(QStringLiteral("Trebuie sa se introduca pretul produselor adaugate!"));
}

// Checks the head before the lines are recalculated. The master check and the base's own step run
// on any save; the rest applies to a confirmed invoice or one with a credit note.
void TFBOFacturaIntrareAlte::BeforeRecalculateDetails()
{
    CheckMaster();
    TFBODocIn::BeforeRecalculateDetails();
    ds::DataSet* m = Master();
    // A draft may be saved without number or purchase type, and with totals that do not agree yet.
    if (!documents::FlagSet(m, "IsConfirmat") && !flagOf(m, "HasCreditNote"))
        return;
    if (m->fieldByName(QStringLiteral("NumarDocument"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul facturii!"));
    // The period is tested by the accounting date, not the document date, and the test is skipped
    // when that date is empty.
    if (FBODictionary() && !m->fieldByName(QStringLiteral("DataContabila"))->isNull())
        FBODictionary()->CheckPeriodOpen(m->fieldByName(QStringLiteral("DataContabila"))->asDateTime());
    if (m_kind->foreignCurrency && m->fieldByName(QStringLiteral("IdTipUE"))->isNull())
        RaiseError(QStringLiteral("Introduceti tipul achizitiei!"));
    CheckTolerance();
}

void TFBOFacturaIntrareAlte::CheckTolerance()
{
    ds::DataSet* m = Master();
    QVariant allowed;
    // The dictionary is asked first; the table is read directly only when there is no dictionary
    // but there is a connection.
    if (FBODictionary())
        allowed = FBODictionary()->GetConfigurationParam(QStringLiteral("InvoicePermitedError"));
    else if (db::Connection* con = ProgramConnection()) {
        allowed = con->scalar(QStringLiteral("select Valoare from _ConfigurationParams where Name = 'InvoicePermitedError'"));
        if (allowed.isNull())
            RaiseError(QStringLiteral("Nu exista configurarea: %1").arg(QStringLiteral("InvoicePermitedError")));
    }
    // A setting that cannot be read as an amount is reported as missing, so the comparison never
    // runs against a made-up limit.
    const std::optional<Money> limit = Money::parse(allowed.toString().trimmed());
    if (!limit)
        RaiseError(QStringLiteral("Nu exista configurarea: %1").arg(QStringLiteral("InvoicePermitedError")));
    Money diff = moneyOf(m, "ValDocument") - moneyOf(m, "ValDePlata");
    // The sign is dropped so that a shortfall and an excess are held to the same limit; a
    // difference equal to the limit passes.
    if (diff < Money())
        diff = -diff;
    if (diff > *limit)
        RaiseError(QStringLiteral("Diferenta dintre valoare calculata si cea de pe factura nu poate sa depaseasca %1")
                       .arg(allowed.toString().trimmed()));
}

// The company's setting picks the strictness: -1 skips the check, 1 refuses the first line without
// a cost centre, and other values, the default 0 among them, ask the user line by line.
void TFBOFacturaIntrareAlte::CheckCostCentres()
{
    const int rule = GetAppParam(QStringLiteral("FACTOUT-CCMANDATORY"), QStringLiteral("VAL"), 0).toInt();
    if (rule == -1)
        return;
    // Given no value field, as only the number of centre rows per line is needed here, not their
    // sum.
    const QHash<int, PerLine> centres = rowsPerLine(DetailXCentruCost(), nullptr);
    ds::DataSet lines;
    lines.cloneCursor(*Detail(), true, false);
    for (lines.first(); !lines.eof(); lines.next()) {
        if (centres.value(lines.fieldByName(QStringLiteral("IdElemDocument"))->asInteger()).count > 0)
            continue;
        const QString text = QStringLiteral("Nu ati introdus un centru de cost pentru: ")
                             + lines.fieldByName(QStringLiteral("Produs"))->asString() + QStringLiteral("  ")
                             + lines.fieldByName(QStringLiteral("Descriere"))->asString();
        if (rule == 1) {
            TranslatedMessageDlg(text, MessageKind::Error);
            Abort();
        }
        // Asked separately for each line without a centre; any answer but Yes ends the save.
        if (TranslatedMessageDlg(text + QStringLiteral("\n! Doriti sa salvati?"), MessageKind::Confirmation,
                                 MessageButtons::YesNo)
            != MessageButton::Yes)
            Abort();
    }
}

// Guards the payments as a whole: no row may be negative and together they may not pass the amount
// due. With 1000 due, 600 and 400 pass, while 600 and 401 are refused.
void TFBOFacturaIntrareAlte::CheckPayments()
{
    if (!m_kind->payments)
        return;
    ds::DataSet all;
    if (PlatiFactura() && PlatiFactura()->isActive()) {
        all.cloneCursor(*PlatiFactura(), true, false);
        for (all.first(); !all.eof(); all.next())
            if (moneyOf(&all, "Valoare") < Money())
                RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
    }
    const Money due = moneyOf(Master(), "ValDePlata");
    // The limit applies only to a positive amount due; with zero or less there is no total to hold
    // the payments against.
    if (due > Money() && SumPayments() > due)
        RaiseError(QStringLiteral("Suma platilor nu poate sa fie mai mare decat valoarea de plata a facturii!"));
}

// Holds the rule both ways: a service line must stand on the SERV location, and a line that is no
// service must not.
void TFBOFacturaIntrareAlte::CheckServiceLocations()
{
    if (m_kind->serviceLines)
        return; // its lines carry an article class, not a location
    const int service = LocationByCode(QStringLiteral("SERV"));
    // Where no location has the SERV code there is nothing to compare the lines with, so the check
    // is left out.
    if (!service)
        return;
    ds::DataSet lines;
    lines.cloneCursor(*Detail(), true, false);
    for (lines.first(); !lines.eof(); lines.next()) {
        const bool onService = lines.fieldByName(QStringLiteral("IdGestiune"))->asInteger() == service;
        if (flagOf(&lines, "IsServici") && !onService)
            RaiseError(QStringLiteral("Gestiunea trebuie sa fie de servicii!"));
        if (!flagOf(&lines, "IsServici") && onService)
            RaiseError(QStringLiteral("Gestiunea nu trebuie sa fie de servicii!"));
    }
}

// The last checks before a confirmed save. Any of them may raise or abort, so the code after this
// call can count on lines and payments that passed.
void TFBOFacturaIntrareAlte::PrepareSave()
{
    ds::DataSet* m = Master();
    TFBODocIn::PrepareSave();
    // A draft needs the base preparation alone.
    if (!documents::FlagSet(m, "IsConfirmat"))
        return;
    if (flagOf(m, "HasCreditNote"))
        RaiseError(QStringLiteral("Factura poate fi confirmata doar prin salvarea credit notei atasate!"));
    // Lines without cost centres are asked about once each (All stops the
    // questions); the cost-centre rule of the company then applies.
    CheckCostCentres();
    // Every line's period allocation, strictly (not only the last line's).
    {
        // The limits are those of the strict CheckPeriodAllocation, but that method looks at the
        // current line alone. Here the allocation rows are grouped once and each line of the clone
        // is matched by its id, leaving the user's current line in place.
        ds::DataSet* d = Detail();
        const QHash<int, PerLine> rows = rowsPerLine(ElemDocXActiune(), "Val1");
        ds::DataSet lines;
        lines.cloneCursor(*d, true, false);
        const Money half = Money::fromDouble(0.005);
        for (lines.first(); !lines.eof(); lines.next()) {
            const auto it = rows.find(lines.fieldByName(QStringLiteral("IdElemDocument"))->asInteger());
            if (it == rows.end() || it->count == 0)
                continue;
            const Money diff = it->sum - moneyOf(&lines, "Valoare");
            if (diff > half)
                RaiseError(QStringLiteral("Valoarea alocata este mai mare decat valoarea detaliului!"));
            if (diff < -half)
                RaiseError(QStringLiteral("Valoarea alocata este mai mica decat valoarea detaliului!"));
        }
    }
    CheckPayments();
    CheckServiceLocations();
}

void TFBOFacturaIntrareAlte::BeforeSaveInTran()
{
    // Stands outside the condition below, so the leasing rates are checked on drafts as well.
    CheckLeasingRatesBilledOnce();
    ds::DataSet* m = Master();
    // A receipt number is drawn once, for a confirmed invoice with stock lines that has none. A
    // number already there is kept, so saving again does not use up another.
    if (documents::FlagSet(m, "IsConfirmat") && m_hasStockLines
        && m->fieldByName(QStringLiteral("NrPVReceptie"))->asString().trimmed().isEmpty()) {
        EditIfBrowse(*m);
        m->fieldByName(QStringLiteral("NrPVReceptie"))
            ->setAsString(QString::number(GetNextDocNumber(QString::fromUtf8(m_kind->receiptCounter))));
        // Posted at once, so that the number is in the head's row before the save goes on.
        m->post();
    }
}

// Matches the lines' VAT with the supplier's fiscal code. VAT on a line from a supplier who is no
// payer is refused, except on foreign-currency kinds; a zero rate from a payer is only asked
// about.
void TFBOFacturaIntrareAlte::CheckVatAgainstSupplier()
{
    ds::DataSet* m = Master();
    db::Connection& con = RequireProgramConnection();
    const db::ResultSet supplier = con.select(QStringLiteral("select CodFiscal from _Firma where IdFirma = :f"),
                                              db::params({{QStringLiteral("f"), m->fieldByName(QStringLiteral("IdPartener"))->value()}}));
    // With no such supplier found there is no code to judge by, so the lines pass.
    if (supplier.isEmpty())
        return;
    // A supplier without a fiscal code is not known to be foreign nor a VAT
    // payer: nothing is decided about its lines' VAT.
    const QString code = supplier.rows[0][0].toString().trimmed();
    if (code.isEmpty())
        return;
    // The letters RO anywhere in the code, in either case, make the supplier a payer: RO12345 and
    // ro12345 count, a bare 12345 does not.
    const bool vatPayer = code.contains(QLatin1String("RO"), Qt::CaseInsensitive);
    ds::DataSet lines;
    lines.cloneCursor(*Detail(), true, false);
    for (lines.first(); !lines.eof(); lines.next()) {
        const bool zero = moneyOf(&lines, "ProcTVA").isZero();
        if (!vatPayer && !zero && !m_kind->foreignCurrency)
            RaiseError(QStringLiteral("Codul TVA trebuie sa fie egal cu 0"));
        if (vatPayer && zero
            && TranslatedMessageDlg(QStringLiteral("Codul TVA trebuie sa fie mai mare ca 0, doriti sa continuati? "),
                                    MessageKind::Error, MessageButtons::OkCancel)
                   != MessageButton::Ok)
            Abort();
    }
}

// Runs after the base posting and does its own part for confirmed, uncancelled invoices only: the
// VAT check, then the supplier's credit, then the payments.
void TFBOFacturaIntrareAlte::RunPostingChain()
{
    TFBODocIn::RunPostingChain();
    ds::DataSet* m = Master();
    if (!documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return;
    // Placed before the credit and payment procedures, so that a refusal or a declined question
    // comes before either of them has run.
    CheckVatAgainstSupplier();
    RunDocumentProcedure(QStringLiteral("spDoCredit"), {{QStringLiteral("@Sens"), 1}, {QStringLiteral("@Tip"), QStringLiteral("F")}});
    // Kinds without payments have nothing to turn into financial documents, so the procedure is
    // not called for them.
    if (m_kind->payments) {
        db::Params key;
        key.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
        key.set(QStringLiteral("@IdDocument"), CurrentIdDocument());
        RequireProgramConnection().callProcedure(QStringLiteral("_DoDocFinanciarPlata"), key);
    }
}

} // namespace pv
