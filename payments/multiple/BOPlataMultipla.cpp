/*
 * Keeps a batch payment: its head, its lines, the choosing of invoices to pay, and the commands
 * that unconfirm, delete or export it. The chooser and the spreadsheet import both put amounts on
 * rows of FacturiDePlata; AddChosenRows turns those rows into m_chosenLines, the save's
 * transaction inserts them and a reread brings them to the screen. Proformas and other payments
 * are instead appended to the detail and typed there. ValoarePlata on the head follows the sum of
 * the lines. Member flags tell the dataset handlers when a bulk operation is running, so they must
 * be raised around such loops.
 */
#include "payments/multiple/BOPlataMultipla.h"

#include <QDir>

#include <QFile>
#include <QSet>
#include <cmath>
#include <QSaveFile>
#include <QStringEncoder>

#include "framework/data/DataModuleServices.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/xlsx/XlsxReader.h"
#include "payments/multiple/FAlegeFacturiPM.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Delta.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "platform/db/TransactionScope.h"

namespace pv {

namespace multipay {

// Invoices and proformas share this type. What tells them apart on a line is IdDocumentFinanciar:
// a proforma gets its own financial document, an invoice line has none.
constexpr int TipFactura = 2032;
constexpr int TipAltePlati = -110120;

ds::Field* F(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }
// A null amount counts as zero here, so sums and comparisons need no null test. Code that must
// tell null from zero has to ask the field itself, as DetailBeforePostPM does.
Money M(const ds::Field* f) { return !f || f->isNull() ? Money() : f->asMoney(); }
// Null and 0 both mean "no reference". Key columns are tested through this and not with isNull
// alone.
bool emptyId(const ds::Field* f) { return !f || f->isNull() || f->asInteger() == 0; }

// Raises a flag for the length of a scope and then puts back the value it had, not false. A nested
// use therefore does not lower the flag of the outer one, and an exception lowers it on the way
// out.
struct Flag {
    bool& flag;
    bool was;
    explicit Flag(bool& f) : flag(f), was(f) { flag = true; }
    ~Flag() { flag = was; }
};

// Half to the even cent, on the exact quotient.
Money roundHalfEvenCents(__int128 num, __int128 den)
{
    // num / den is an amount in 1/10000; cents are num / (den * 100).
    if (den < 0) {
        // The remainder test below compares against a positive divisor, so the sign is moved to
        // the numerator first.
        num = -num;
        den = -den;
    }
    const __int128 d = den * 100;
    __int128 q = num / d;
    __int128 r = num % d;
    // C++ division truncates towards zero, so a negative quotient is brought down to the floor,
    // leaving a remainder from 0 to d - 1. For -1.2350 that is q = -123, r = -50, which becomes q
    // = -124, r = 50.
    if (r < 0) {
        r += d;
        --q;
    }
    // A tie goes up only from an odd cent: 1.2350 gives q = 123, r = 50 of 100 and becomes 1.24,
    // while 1.2450 gives q = 124 and stays 1.24. The test is != 0 because q % 2 is -1 for a
    // negative odd q.
    if (2 * r > d || (2 * r == d && (q % 2 != 0)))
        ++q;
    return Money::fromRaw(qint64(q * 100));
}

} // namespace multipay

using multipay::emptyId;
using multipay::F;
using multipay::M;

TFBOPlataMultipla::TFBOPlataMultipla(QObject* owner) : TFBOMasterDetail(owner) {}

// Gives the part of a payment that goes to the net amount, in the proportion the net has in the
// rest. With a rest of 119.00, of which 19.00 VAT, a payment of 59.50 gives 100.00 * 59.50 /
// 119.00 = 50.00. The caller takes the VAT part as the difference, 9.50, so the two add up to the
// payment whatever the rounding did.
Money TFBOPlataMultipla::SplitVatShare(Money rest, Money vat, Money amount)
{
    // A zero rest has no proportion and would divide by zero; the whole amount counts as net.
    if (rest.isZero())
        return amount;
    // The product of two raw amounts can exceed 64 bits, so it is formed in 128 bits and divided
    // only once, at the end.
    return multipay::roundHalfEvenCents(__int128((rest - vat).raw()) * amount.raw(), __int128(rest.raw()));
}

TQivClientDataSet* TFBOPlataMultipla::FacturiDePlata() const { return Component<TQivClientDataSet>(QStringLiteral("FacturiDePlata")); }
TQivClientDataSet* TFBOPlataMultipla::ContProprie() const { return Component<TQivClientDataSet>(QStringLiteral("ContProprie")); }

// Returns 0 when there is no current batch, the same value as a batch in work. A caller that must
// tell the two apart has to test the master too, as BOManager_MD_OnCanInsertDetailPM does.
int TFBOPlataMultipla::StateOf() const
{
    return Master()->isActive() && !Master()->isEmpty() ? F(Master(), "Stare")->asInteger() : 0;
}

void TFBOPlataMultipla::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    // The list shows the batches of the user's location.
    Master()->paramByName(QStringLiteral("IdSpatiu")).value = documents::InstallationLocation();
    // The lookup lists are read from the database, so without a program connection they stay
    // closed.
    if (ProgramConnection())
        BOManager__OnInitializeDictionaryPM();
}

void TFBOPlataMultipla::BOManager__OnInitializeDictionaryPM()
{
    for (const char* name : {"ContProprie", "FirmaPM", "ContPartenerPM", "ExplicatiePM", "TipDocPM"}) {
        // Closing first makes open read the rows again; a list left open would keep the old ones.
        auto* list = Component<ds::DataSet>(QLatin1String(name));
        list->close();
        list->open();
    }
    // The invoice list is only closed. RefreshInvoiceList opens it when it is needed, because its
    // parameters depend on the batch's own account.
    FacturiDePlata()->close();
}

// ------------------------------------------------------------------ head

void TFBOPlataMultipla::BOManager_M_OnPutMasterIdPM()
{
    // The key is set on the head before any line exists, because BOManager_MD_OnPutDetailIdPM
    // copies IdSpatiu and IdPlata from here to each new line. The date is the server's day at
    // midnight, so the workstation's clock plays no part. State 0 lets lines be added.
    ds::DataSet* m = Master();
    F(m, "IdSpatiu")->setAsInteger(documents::InstallationLocation());
    F(m, "IdPlata")->setAsInteger(GetNextId(QStringLiteral("PlataMultipla")));
    F(m, "IdOperator")->setAsInteger(DictionaryUserId());
    F(m, "Data")->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    F(m, "Stare")->setAsInteger(0);
    F(m, "ValoarePlata")->setAsMoney(Money());
}

void TFBOPlataMultipla::MasterCalcFieldsPM(ds::DataSet* d)
{
    // What is left of the planned amount. It goes below zero when the lines exceed the plan: 1000
    // planned and 1200 on the lines shows -200.
    F(d, "ValDisponibila")->setAsMoney(M(F(d, "ValoareProgramata")) - M(F(d, "ValoarePlata")));
}

void TFBOPlataMultipla::MasterStareGetText(ds::Field* Sender, QString& Text, bool)
{
    if (Sender->isNull()) {
        Text.clear();
        return;
    }
    switch (Sender->asInteger()) {
    case -1: Text = QStringLiteral("Anulat"); break;
    case 0: Text = QStringLiteral("In lucru"); break;
    case 1: Text = QStringLiteral("Confirmat"); break;
    // A state outside -1 to 1 shows as empty text, like a null one.
    default: Text.clear();
    }
}

// The reverse of MasterStareGetText; the three texts must stay the same in both. Case and outer
// spaces do not matter, and a text that matches none of them leaves the field as it was.
void TFBOPlataMultipla::MasterStareSetText(ds::Field* Sender, const QString& Text)
{
    const QString t = Text.trimmed();
    if (t.compare(QStringLiteral("Anulat"), Qt::CaseInsensitive) == 0)
        Sender->setAsInteger(-1);
    else if (t.compare(QStringLiteral("In lucru"), Qt::CaseInsensitive) == 0)
        Sender->setAsInteger(0);
    else if (t.compare(QStringLiteral("Confirmat"), Qt::CaseInsensitive) == 0)
        Sender->setAsInteger(1);
}

void TFBOPlataMultipla::CalculValori() { SetPaymentTotal(Money()); }

// Sets the head's total to the sum of the lines plus pending, the amount of lines already chosen
// but not yet among the detail's rows. AddChosenRows needs it because its lines reach the detail
// only after the save.
void TFBOPlataMultipla::SetPaymentTotal(Money pending)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || !Detail()->isActive())
        return;
    Money total = pending;
    ds::DataSet lines;
    // The sum runs over a cloned cursor, so the user's current line does not move and no scroll
    // handler of the detail runs.
    lines.cloneCursor(*Detail(), true);
    for (lines.first(); !lines.eof(); lines.next())
        total += M(F(&lines, "Valoare"));
    // An unchanged total is not written. Writing it would mark the batch as changed after each
    // recalculation, and AddChosenRows looks at HasChanges to pick its way of saving.
    if (!F(m, "ValoarePlata")->isNull() && F(m, "ValoarePlata")->asMoney() == total)
        return;
    EditIfBrowse(*m);
    F(m, "ValoarePlata")->setAsMoney(total);
    m->post();
}

void TFBOPlataMultipla::ShowDocumentMap()
{
    TFBOMasterDetail::ShowDocumentMap();
    if (Master()->isActive() && !Master()->isEmpty() && FBODictionary())
        FBODictionary()->ShowDocumentMap(F(Master(), "IdSpatiu")->asInteger(), F(Master(), "IdPlata")->asInteger(),
                                         QStringLiteral("P"), 0, 0);
}

// ------------------------------------------------------------------ lines

void TFBOPlataMultipla::BOManager_MD_OnPutDetailIdPM()
{
    F(Detail(), "IdSpatiu")->setValue(F(Master(), "IdSpatiu")->value());
    F(Detail(), "IdPlata")->setValue(F(Master(), "IdPlata")->value());
    F(Detail(), "IsTVA")->setAsInteger(0);
}

// Lines may be added only while the batch is in work. The master is tested as well because StateOf
// also answers 0 when no batch is open.
bool TFBOPlataMultipla::BOManager_MD_OnCanInsertDetailPM() { return Master()->isActive() && !Master()->isEmpty() && StateOf() == 0; }
bool TFBOPlataMultipla::BOManager_MD_OnCanDeleteDetailPM()
{
    return BOManager_MD_OnCanInsertDetailPM() && Detail()->isActive() && !Detail()->isEmpty();
}
bool TFBOPlataMultipla::BOManager_MD_OnCanModifyDetailPM() { return BOManager_MD_OnCanDeleteDetailPM(); }

void TFBOPlataMultipla::BOManager_MD_OnAddDetailPM() { ChooseInvoices(); }
void TFBOPlataMultipla::BOManager_MD_OnDeleteDetailPM() { DeletePaymentLine(); }

void TFBOPlataMultipla::DetailBeforeInsertPM(ds::DataSet*)
{
    // Inserts that do not come through AddPaymentLine are stopped here, for instance a grid
    // appending a row by itself, which would leave a line without a type or document number.
    if (!m_lineGuard)
        Abort();
}

void TFBOPlataMultipla::DetailBeforeDeletePM(ds::DataSet*)
{
    // Deletes have to come from DeletePaymentLine or the import, which raise the guard: the first
    // also removes the other half of a split invoice and saves, the second replaces the lines as a
    // whole.
    if (!m_lineGuard)
        Abort();
}

// An invoice line keeps what the chooser gave it (the two lines of a
// split-VAT invoice are one share); proformas and other payments are typed
// on the line.
void TFBOPlataMultipla::DetailAfterScrollPM(ds::DataSet* d)
{
    // Only lines of the invoice type without a financial document of their own are fixed. The
    // read-only mark belongs to the field and not to the row, so it is set again, either way, on
    // each scroll.
    const bool fixed = F(d, "IdTipDocument")->asInteger() == multipay::TipFactura && emptyId(F(d, "IdDocumentFinanciar"));
    for (const char* name : {"Valoare", "ValDocument", "IdFirma", "IdTipDocEx"})
        F(d, name)->setReadOnly(fixed);
    // A walk over the lines filters the partner's accounts once, where it
    // ends.
    if (m_walkingLines)
        return;
    if (auto* accounts = Component<ds::DataSet>(QStringLiteral("ContPartenerPM")); accounts && accounts->isActive())
        FilterByMaster(*d, *accounts, {QStringLiteral("IdFirma")}, {QStringLiteral("IdFirma")});
}

void TFBOPlataMultipla::RecalculateDetails()
{
    {
        multipay::Flag walking(m_walkingLines);
        TFBOMasterDetail::RecalculateDetails();
    }
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    if (auto* accounts = Component<ds::DataSet>(QStringLiteral("ContPartenerPM")); accounts && accounts->isActive())
        FilterByMaster(*d, *accounts, {QStringLiteral("IdFirma")}, {QStringLiteral("IdFirma")});
}

void TFBOPlataMultipla::DetailIdFirmaChangePM(ds::Field* Sender)
{
    ds::DataSet* d = Sender->dataSet();
    // The account chosen before belonged to the previous partner, so it is cleared before the list
    // is narrowed to the new partner's accounts.
    F(d, "IdContBanca")->clear();
    if (auto* accounts = Component<ds::DataSet>(QStringLiteral("ContPartenerPM")); accounts && accounts->isActive())
        FilterByMaster(*d, *accounts, {QStringLiteral("IdFirma")}, {QStringLiteral("IdFirma")});
}

void TFBOPlataMultipla::DetailIdContBancaValidatePM(ds::Field* Sender)
{
    // Clearing the account is allowed without a partner; only setting one needs it.
    // DetailIdFirmaChangePM depends on this when it clears the field.
    if (!Sender->isNull() && emptyId(F(Sender->dataSet(), "IdFirma")))
        RaiseError(QStringLiteral("Trebuie sa se selecteze partenerul dorit!"));
}

void TFBOPlataMultipla::DetailBeforePostPM(ds::DataSet* d)
{
    // The inherited checks run first, then these in the order the user meets them. The document's
    // value may be null or zero but not negative, while the amount paid must be above zero.
    // ChosenInvoiceLines repeats the partner and amount checks for lines that never pass through
    // here, so a changed rule belongs in both places.
    DetailBeforePost(d);
    if (emptyId(F(d, "IdFirma")))
        RaiseError(QStringLiteral("Alegeti partenerul!"));
    if (!F(d, "ValDocument")->isNull() && F(d, "ValDocument")->asMoney() < Money())
        RaiseError(QStringLiteral("Alegeti o valoare pozitiva pentru valoarea documentului!"));
    if (F(d, "Valoare")->isNull() || !(F(d, "Valoare")->asMoney() > Money()))
        RaiseError(QStringLiteral("Alegeti o valoare pozitiva pentru plata documentului!"));
    if (F(d, "IdTipDocument")->asInteger() == multipay::TipAltePlati && emptyId(F(d, "IdTipDocEx")))
        RaiseError(QStringLiteral("Alegeti o explicatie pentru plata!"));
}

void TFBOPlataMultipla::DetailAfterPostPM(ds::DataSet* d)
{
    DetailAfterPost(d);
    // The total is worked out only now because the clone in SetPaymentTotal sums posted rows.
    CalculValori();
}

void TFBOPlataMultipla::DetailCalcFieldsPM(ds::DataSet* d)
{
    const int type = F(d, "IdTipDocument")->asInteger();
    QString tip = QStringLiteral("Alte plati");
    if (type == multipay::TipFactura)
        tip = emptyId(F(d, "IdDocument")) ? QStringLiteral("Proforma") : QStringLiteral("Factura");
    F(d, "TIP")->setAsString(tip);
    // Without a document date, a term or a batch date there is no due date, and the field is left
    // empty instead of showing a false 0.
    if (F(d, "DataDocument")->isNull() || F(d, "TermenPlata")->isNull() || F(Master(), "Data")->isNull()) {
        F(d, "ZileScadenta")->clear();
        return;
    }
    const QDate due = F(d, "DataDocument")->asDateTime().date().addDays(F(d, "TermenPlata")->asInteger());
    // Days from the batch's date to the due date. A document of 1 March with a 30-day term is due
    // on 31 March: a batch of 25 March shows 6, one of 5 April shows -5, which is overdue.
    F(d, "ZileScadenta")->setAsInteger(int(F(Master(), "Data")->asDateTime().date().daysTo(due)));
}

// Picks the statements that apply to a changed line. The one with index 1 runs only for a line
// with its own financial document, the others only for a line without one, so each line is written
// by one kind or the other.
void TFBOPlataMultipla::uDetailExecuteConditionPM(TProviderUpdateSQL* Sender, int, int Index, bool& Accept)
{
    const ds::Delta* delta = Sender->DeltaDataSet();
    const int field = delta ? delta->findField(QStringLiteral("IdDocumentFinanciar")) : -1;
    // The effective value is asked for, so that the test also works when the column itself was not
    // changed by the edit.
    const bool other = field >= 0 && !delta->effectiveValue(field).isNull();
    Accept = (Index == 1) == other;
}

void TFBOPlataMultipla::AddProforma() { AddPaymentLine(multipay::TipFactura); }
void TFBOPlataMultipla::AddOtherPayment() { AddPaymentLine(multipay::TipAltePlati); }

void TFBOPlataMultipla::AddPaymentLine(int idTipDocument)
{
    ds::DataSet* d = Detail();
    // A line still being edited is left alone; appending now would first post it, finished or not.
    if (d->state() == ds::DataSetState::Edit || d->state() == ds::DataSetState::Insert)
        return;
    if (!BOManager_MD_OnCanInsertDetailPM())
        return;
    // Without the guard DetailBeforeInsertPM would abort the append.
    multipay::Flag guard(m_lineGuard);
    d->append();
    F(d, "IdTipDocument")->setAsInteger(idTipDocument);
    // The line gets a financial document number at once. That number is what keeps it editable in
    // DetailAfterScrollPM, sends it to statement 1 in uDetailExecuteConditionPM and keeps it out
    // of the duplicate check in AddChosenRows.
    F(d, "IdDocumentFinanciar")->setAsInteger(GetNextId(QStringLiteral("DocumentFinanciar")));
    F(d, "IdDocument")->setValue(F(d, "IdDocumentFinanciar")->value());
}

void TFBOPlataMultipla::DeletePaymentLine()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    {
        multipay::Flag guard(m_lineGuard);
        // The document is remembered before the delete, since afterwards the cursor stands on
        // another line.
        const QVariant invoice = F(d, "IdDocument")->value();
        d->deleteRecord();
        // The other half of a split-VAT invoice goes with it.
        if (!invoice.isNull() && d->locate(QStringLiteral("IdDocument"), invoice))
            d->deleteRecord();
    }
    // The total is corrected before the save, so the deletion and the new total are stored
    // together. The invoice list is closed last because its rests were read before the deletion.
    CalculValori();
    Save();
    FacturiDePlata()->close();
}

// Reads the lines of the current batch again. Lines inserted by WriteChosenLines go straight to
// the table, so the detail knows nothing of them until this runs.
void TFBOPlataMultipla::ReloadLines()
{
    SyncDetailWithMaster(*Master(), *Detail(), true, false);
}

// ------------------------------------------------------------------ save

bool TFBOPlataMultipla::CheckSplitVatAccounts()
{
    ds::DataSet lines;
    lines.cloneCursor(*Detail(), true);
    QSet<int> seen;
    QString missing;
    for (lines.first(); !lines.eof(); lines.next()) {
        const int partner = F(&lines, "IdFirma")->asInteger();
        // Each partner is checked once, with the document date of its first line in the batch.
        // Lines without a partner are passed over.
        if (partner == 0 || seen.contains(partner))
            continue;
        seen.insert(partner);
        QString name, message;
        if (FBODictionary()) {
            FBODictionary()->CheckSplitAccounts(partner, F(&lines, "DataDocument")->asDateTime(), name, message);
        } else {
            // Without the program's dictionary (a tool working on the
            // batch), the database answers directly.
            db::Params p;
            p.set(QStringLiteral("@IdFirma"), partner);
            p.set(QStringLiteral("@Data"), F(&lines, "DataDocument")->value());
            const db::ResultSet rs = RequireProgramConnection().callProcedure(QStringLiteral("_VerificaConturiSplit"), p);
            if (!rs.isEmpty()) {
                name = rs.rows[0][rs.columnIndex(QStringLiteral("Nume"))].toString();
                message = rs.rows[0][rs.columnIndex(QStringLiteral("Mesaj"))].toString();
            }
        }
        // Any answer other than OK, an empty one included, counts the partner as missing an
        // account.
        if (message != QLatin1String("OK"))
            missing += QStringLiteral("\n") + name;
    }
    if (missing.isEmpty())
        return true;
    TranslatedMessageDlg(Translate(QStringLiteral("Urmatorii parteneri sunt in sistemul Split TVA dar nu au cont de TVA!"))
                             + QStringLiteral("\n\n") + missing.mid(2),
                         MessageKind::Error, MessageButtons::Ok);
    return false;
}

void TFBOPlataMultipla::BOManager__BeforeUpdatesPM()
{
    BOManager__BeforeUpdates();
    // Only a batch being saved as confirmed is checked; one in work can be saved with accounts
    // still missing. Abort stops the save before anything is written.
    if (StateOf() == 1 && !CheckSplitVatAccounts())
        Abort();
}

void TFBOPlataMultipla::BOManager__AfterUpdatesTranPM()
{
    // The chosen lines are inserted before the procedure is called, so a confirmation in the same
    // save finds them in the table. This step must come before the state test, because lines are
    // normally added to a batch that is still in work.
    WriteChosenLines();
    if (!Master()->isActive() || Master()->isEmpty() || F(Master(), "IdPlata")->isNull() || StateOf() != 1)
        return;
    db::Params p;
    p.set(QStringLiteral("@IdPlata"), F(Master(), "IdPlata")->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_PlataMultiplaAfterUpdates"), p);
}

// The lines show the payment documents the confirmation made.
void TFBOPlataMultipla::BOManager__AfterUpdatesPM()
{
    if (!ListMode && StateOf() == 1 && Detail()->isActive())
        ReloadLines();
}

// ------------------------------------------------------------------ commands

void TFBOPlataMultipla::RunBatchCommand(int mode)
{
    db::Connection& con = RequireProgramConnection();
    // The key is kept because reopening the master below loses the current row; it is used to find
    // the batch again.
    const QVariant id = F(Master(), "IdPlata")->value();
    {
        // The scope ends before the master is reopened, so the reread sees the committed result.
        // If the procedure fails, commit is not reached and neither is the reread.
        db::TransactionScope tran(con);
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), F(Master(), "IdSpatiu")->value());
        p.set(QStringLiteral("@IdPlataMultipla"), id);
        p.set(QStringLiteral("@Mod"), mode);
        con.callProcedure(QStringLiteral("_PlataMultiplaDeconfirmare"), p);
        tran.commit();
    }
    ReopenDataSets({Master()}, true);
    Master()->locate(QStringLiteral("IdPlata"), id);
}

void TFBOPlataMultipla::UnconfirmPayment()
{
    if (!Master()->isActive() || Master()->isEmpty())
        return;
    if (TranslatedMessageDlg(QStringLiteral("Plata selectata se va deconfirma !\r\nDoriti sa continuati?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    // Mode 0 unconfirms the batch and mode 1, in DeletePaymentContent, deletes it. Both go through
    // the same procedure, so the mode is the only difference.
    RunBatchCommand(0);
}

void TFBOPlataMultipla::DeletePaymentContent()
{
    if (!Master()->isActive() || Master()->isEmpty())
        return;
    if (TranslatedMessageDlg(QStringLiteral("Plata selectata se va sterge !\r\nDoriti sa continuati?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    RunBatchCommand(1);
}

void TFBOPlataMultipla::WritePaymentFile(const QString& path, const QStringList& lines)
{
    QString text;
    // Each line, the last included, ends with CR LF whatever the platform; the file is opened
    // without text mode, so nothing is translated later.
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    // The Romanian letters with a comma below are not in the code page: the
    // cedilla letters stand for them, as the banks' files have them.
    text.replace(QChar(0x0218), QChar(0x015E)).replace(QChar(0x0219), QChar(0x015F));
    text.replace(QChar(0x021A), QChar(0x0162)).replace(QChar(0x021B), QChar(0x0163));
    QStringEncoder encoder("windows-1250", QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        RaiseError(QStringLiteral("Codificarea Windows-1250 nu este disponibila!"));
    const QByteArray bytes = encoder(text);
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed or
    // short write leaves an earlier file with that name untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        RaiseError(QStringLiteral("Fisierul %1 nu se poate scrie: %2").arg(path, file.errorString()));
}

// Returns the path of the file written, or an empty string when there is no batch, the user
// declined a question or no name was given. Real obstacles, such as an account without an export
// code, raise an error instead. The checks come before the procedure call and the file name is
// asked for only after it, because the procedure proposes the name.
QString TFBOPlataMultipla::ExportPaymentFile(const std::function<QString(const QString&)>& askFile)
{
    if (!Master()->isActive() || Master()->isEmpty() || F(Master(), "IdPlata")->isNull())
        return {};
    // The export procedure reads the batch from the database, so pending changes have to be stored
    // first or the file would miss them.
    if (HasChanges())
        Save();
    TQivClientDataSet* own = ContProprie();
    if (!own->isActive())
        own->open();
    // The lookup also moves the list to the batch's own account, and the second test reads
    // CodExport from that row. The order of the two tests matters.
    if (!own->locate(QStringLiteral("IdContBanca"), F(Master(), "IdContBanca")->value())
        || F(own, "CodExport")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Banca proprie nu are cod de export fisier! Fisierul de plata nu se va genera!"));
    int with = 0;
    QStringList without; // the payments the file leaves out, as the user finds them
    ds::DataSet lines;
    lines.cloneCursor(*Detail(), true);
    for (lines.first(); !lines.eof(); lines.next()) {
        if (!emptyId(F(&lines, "IdContBanca"))) {
            ++with;
            continue;
        }
        ds::Field* partner = lines.findField(QStringLiteral("Partener"));
        without << QStringLiteral("%1 - %2 (%3)")
                       .arg(partner ? partner->asString().trimmed() : QString(), F(&lines, "NumarDocument")->asString().trimmed(),
                            F(&lines, "Valoare")->asMoney().toPlainString());
    }
    // If no line has a beneficiary account the file would have nothing to pay, so this is refused
    // outright. When only some lack one, the user sees which they are and decides.
    if (with == 0)
        RaiseError(QStringLiteral("Nici o plata nu are introdus contul beneficiarului! Fisierul de plata nu se va genera!"));
    if (!without.isEmpty()) {
        TranslatedMessageDlg(Translate(QStringLiteral("Platile fara contul beneficiarului nu intra in fisier:")) + QLatin1Char('\n')
                                 + without.join(QLatin1Char('\n')),
                             MessageKind::Warning, MessageButtons::Ok);
        if (TranslatedMessageDlg(QStringLiteral("Exista cel putin o plata care nu are introdus contul beneficiarului! Doriti sa continuati?"),
                                 MessageKind::Confirmation, MessageButtons::YesNo)
            != MessageButton::Yes)
            return {};
    }
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), F(Master(), "IdSpatiu")->value());
    p.set(QStringLiteral("@IdPlataMultipla"), F(Master(), "IdPlata")->value());
    const db::ResultSet rs = RequireProgramConnection().callProcedure(QStringLiteral("_ExportPlataMultipla"), p);
    QStringList text;
    QString proposed;
    const int line = rs.columnIndex(QStringLiteral("Linie"));
    const int name = rs.columnIndex(QStringLiteral("FileName"));
    for (const auto& r : rs.rows) {
        text << r[line].toString();
        // The proposed name comes with each row and the last one is kept. With no rows it stays
        // empty.
        proposed = r[name].toString();
    }
    const QString path = askFile ? askFile(proposed) : QString();
    if (path.isEmpty())
        return {};
    if (QFile::exists(path)
        && TranslatedMessageDlg(QStringLiteral("Fisierul %1 exista deja. Doriti sa il inlocuiti?").arg(path), MessageKind::Confirmation,
                                MessageButtons::YesNo)
            != MessageButton::Yes)
        return {};
    WritePaymentFile(path, text);
    SayFileWritten(path, QStringLiteral("Fisierul de plata a fost scris:"));
    return path;
}

// The line's payment document on the screen of its kind: a proforma's or
// other payment's own document, or the batch's payment allocated to the
// line's invoice.
void TFBOPlataMultipla::ShowPaymentDocument()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    // The query has two halves. The first finds the line's own document by IdDocumentFinanciar;
    // the second goes from the batch through its payment documents to the one allocated to the
    // line's invoice. An invoice line has no document of its own and passes 0 to the first half.
    // Only the first row found is used.
    const db::ResultSet rs = RequireProgramConnection().select(
        QStringLiteral("select C.DenumireClasa, F.IdSpatiu, F.IdDocumentFinanciar from _DocumentFinanciar F "
                       "left join _TipTranDelphiClass C on C.IdTipTran = F.IdTipDocument "
                       "where F.IdSpatiu = :s and F.IdDocumentFinanciar = :f "
                       "union all select C.DenumireClasa, F.IdSpatiu, F.IdDocumentFinanciar from _PlataMultiplaXDocPlata L "
                       "inner join _DocPlataXFactIn A on A.IdSpatiu = L.IdSpatiu and A.IdDocumentFinanciar = L.IdDocumentFinanciar "
                       "inner join _DocumentFinanciar F on F.IdSpatiu = L.IdSpatiu and F.IdDocumentFinanciar = L.IdDocumentFinanciar "
                       "left join _TipTranDelphiClass C on C.IdTipTran = F.IdTipDocument "
                       "where L.IdSpatiu = :s and L.IdPlataMultipla = :p and A.IdDocument = :d"),
        db::params({{QStringLiteral("s"), F(d, "IdSpatiu")->value()},
                    {QStringLiteral("f"), emptyId(F(d, "IdDocumentFinanciar")) ? QVariant(0) : F(d, "IdDocumentFinanciar")->value()},
                    {QStringLiteral("p"), F(Master(), "IdPlata")->value()},
                    {QStringLiteral("d"), F(d, "IdDocument")->value()}}));
    if (rs.isEmpty())
        return;
    const QString form = rs.rows[0][0].toString().trimmed();
    // The class name comes from a table, so it can be empty or name a screen this program has not
    // registered; both are refused before the dictionary is asked to open it.
    if (form.isEmpty() || !FindClass(form) || !dictionaryHost())
        RaiseError(QStringLiteral("Nu exista initializata forma!"));
    dictionaryHost()->openModalByClass(form, this, rs.rows[0][1].toInt(), rs.rows[0][2].toInt());
}

// ------------------------------------------------------------------ the invoice chooser

void TFBOPlataMultipla::ChooseInvoices()
{
    // The chooser is made once and reused. AddChosenRows only hides it, so its callbacks stay
    // connected for the next opening.
    if (!m_chooser) {
        m_chooser = new TFFAlegeFacturiPM(this);
        m_chooser->OnChoose = [this] { PayChosenInvoices(); };
        m_chooser->OnSelectAll = [this](bool checked) { SelectAllInvoices(checked); };
        m_chooser->SetDataSet(FacturiDePlata());
    }
    // The list is read before the window shows. If the batch has no valid own account this raises
    // an error and the window does not open.
    RefreshInvoiceList();
    m_chosenTotal = Money();
    m_chooser->ShowTotal(m_chosenTotal);
    RunModal(*m_chooser);
}

int TFBOPlataMultipla::GetOwnAccountCurrency()
{
    TQivClientDataSet* own = ContProprie();
    if (!own->isActive())
        own->open();
    // Locating the account also places the list on it, and the currency below is read from that
    // row.
    if (emptyId(F(Master(), "IdContBanca")) || !own->locate(QStringLiteral("IdContBanca"), F(Master(), "IdContBanca")->value()))
        RaiseError(QStringLiteral("Nu s-a gasit valuta contului!"));
    return F(own, "IdValuta")->asInteger();
}

// Reads the open invoices in the currency of the batch's account and brings the amounts to cents.
// The cursor goes back to the same row number, not the same invoice; if the list has become
// shorter it goes to the last row.
void TFBOPlataMultipla::RefreshInvoiceList()
{
    TQivClientDataSet* list = FacturiDePlata();
    const int position = list->isActive() ? list->recNo() : 0;
    // The currency is fetched before the list is closed, so a missing account raises its error
    // while the old list is still open.
    const int currency = GetOwnAccountCurrency();
    list->close();
    const QDate today = GetServerDate();
    list->paramByName(QStringLiteral("IdValuta")).value = currency;
    // During an import the batch's own keys are passed, because its present lines are about to be
    // replaced; otherwise -1 stands for no batch.
    list->paramByName(QStringLiteral("SpatiuExclus")).value = m_importing ? F(Master(), "IdSpatiu")->value() : QVariant(-1);
    list->paramByName(QStringLiteral("PlataExclusa")).value = m_importing ? F(Master(), "IdPlata")->value() : QVariant(-1);
    list->paramByName(QStringLiteral("Azi")).value = QDateTime(today, QTime(0, 0));
    list->paramByName(QStringLiteral("ZiuaUrmatoare")).value = QDateTime(today.addDays(1), QTime(0, 0));
    list->open();
    // The rest and the VAT share of the rest, to the cent (the days to the
    // due date come with the row). A row whose rest is already in cents and
    // that has no VAT share to work out is left as it was read.
    {
        // The posts below are not choices of the user, so both the summing and the tick handler
        // are held back.
        multipay::Flag calc(m_summing);
        multipay::Flag all(m_selectingAll);
        list->disableControls();
        ds::Field *restField = F(list, "RestDePlata"), *vatField = F(list, "ValTVA");
        const ds::Field *dueField = F(list, "ValDePlata"), *splitField = F(list, "IsTVA"),
                        *invoiceVatField = F(list, "ValTVAFactura");
        for (list->first(); !list->eof(); list->next()) {
            const Money read = M(restField);
            const Money rest = read.rounded(2);
            const Money due = M(dueField);
            Money vat;
            // The VAT still to pay is the invoice's VAT in proportion to the rest: VAT 19.00 on
            // 119.00 due, with 59.50 left, gives 19.00 * 59.50 / 119.00 = 9.50. Without split VAT,
            // or with nothing due, it stays zero, which also avoids dividing by zero.
            if (splitField->asInteger() == 1 && !due.isZero())
                vat = multipay::roundHalfEvenCents(__int128(M(invoiceVatField).raw()) * rest.raw(), __int128(due.raw()));
            if (rest == read && !restField->isNull() && vat == M(vatField) && !vatField->isNull())
                continue;
            // The two columns are worked out here and have no handlers:
            // written together, the row is changed once.
            list->edit();
            list->setFieldValues({{restField->index(), QVariant::fromValue(rest)}, {vatField->index(), QVariant::fromValue(vat)}});
            list->post();
        }
        list->enableControls();
    }
    if (list->recordCount() > 0) {
        if (position > 0 && position <= list->recordCount())
            list->setRecNo(position);
        else if (position > list->recordCount())
            list->last();
        else
            list->first();
    }
}

void TFBOPlataMultipla::FacturiValoareAlocataValidatePM(ds::Field* Sender)
{
    // A partial payment is allowed and one equal to the rest too; only more than the rest is
    // refused.
    if (M(Sender) > M(F(Sender->dataSet(), "RestDePlata")))
        RaiseError(QStringLiteral("Valoarea platita pe factura curenta depaseste restul de plata a facturii!"));
}

void TFBOPlataMultipla::FacturiSelectedChangePM(ds::Field* Sender)
{
    if (m_selectingAll)
        return;
    ds::DataSet* list = Sender->dataSet();
    EditIfBrowse(*list);
    if (Sender->asInteger() == 0)
        F(list, "ValoareAlocata")->setAsMoney(Money());
    else if (M(F(list, "ValoareAlocata")).isZero())
        F(list, "ValoareAlocata")->setAsMoney(M(F(list, "RestDePlata")));
    SumChosenAmounts();
}

void TFBOPlataMultipla::SumChosenAmounts()
{
    // The flag serves twice: it stops this method from entering itself, and bulk loops raise it to
    // avoid a full sum for each row.
    if (m_summing)
        return;
    multipay::Flag calc(m_summing);
    TQivClientDataSet* list = FacturiDePlata();
    Money total;
    ds::DataSet rows;
    rows.cloneCursor(*list, true);
    for (rows.first(); !rows.eof(); rows.next())
        total += M(F(&rows, "ValoareAlocata"));
    // The row being edited counts with what it holds now.
    if (list->state() == ds::DataSetState::Edit) {
        const int here = list->recNo();
        rows.setRecNo(here);
        // The clone holds the stored amount of the row under edit, so that one is taken out and
        // the current one put in. With 100 stored over the other rows, 0 stored here and 40 just
        // typed, the total is 100 - 0 + 40 = 140.
        total = total - M(F(&rows, "ValoareAlocata")) + M(F(list, "ValoareAlocata"));
    }
    m_chosenTotal = total;
    if (m_chooser)
        m_chooser->ShowTotal(total);
}

void TFBOPlataMultipla::SelectAllInvoices(bool checked)
{
    TQivClientDataSet* list = FacturiDePlata();
    if (!list->isActive())
        return;
    {
        multipay::Flag all(m_selectingAll);
        list->disableControls();
        const ds::Field *restField = F(list, "RestDePlata"), *selectedField = F(list, "Selected"),
                        *amountField = F(list, "ValoareAlocata");
        for (list->first(); !list->eof(); list->next()) {
            const Money rest = M(restField);
            // Rows with nothing left to pay, or a negative rest, are not ticked even by "select
            // all".
            const bool select = checked && rest > Money();
            // The amount is the whole rest or nothing, within the rest its
            // check asks for; the tick's own handler waits for the sum.
            ds::DataSet::FieldValues values{{selectedField->index(), select ? 1 : 0}};
            // An amount already on the row stays, so selecting all does not overwrite partial
            // payments. Clearing the selection sets the amounts of all rows to zero.
            if (select && M(amountField).isZero())
                values.append({amountField->index(), QVariant::fromValue(rest)});
            if (!select)
                values.append({amountField->index(), QVariant::fromValue(Money())});
            list->edit();
            list->setFieldValues(values);
            list->post();
        }
        list->first();
        list->enableControls();
    }
    // The sum is made once for the whole list, after the flag is lowered and the last row is
    // posted.
    SumChosenAmounts();
}

// Decides between two ways of paying. If a row is ticked, the ticked rows are paid after a
// question. If none is, the planned amount is spread over the list and each row that ends up with
// an amount is paid.
void TFBOPlataMultipla::PayChosenInvoices()
{
    TQivClientDataSet* list = FacturiDePlata();
    if (!list->isActive() || list->isEmpty())
        return;
    // The row under edit is posted first, otherwise a tick just made would be missed by the cloned
    // cursor.
    PostIfEditing(*list);
    bool anySelected = false;
    {
        ds::DataSet rows;
        rows.cloneCursor(*list, true);
        for (rows.first(); !rows.eof() && !anySelected; rows.next())
            anySelected = F(&rows, "Selected")->asInteger() == 1;
    }
    if (anySelected) {
        if (TranslatedMessageDlg(QStringLiteral("Doriti sa platiti facturile selectate ?"), MessageKind::Confirmation,
                                 MessageButtons::YesNo)
            != MessageButton::Yes)
            return;
        AddChosenRows([](ds::DataSet& r) { return F(&r, "Selected")->asInteger() == 1; });
        return;
    }
    DistributePlannedAmount();
    AddAllocatedInvoices();
}

// Spreads ValoareProgramata over the invoices in list order, paying each in full while the money
// lasts. With 250 planned and rests of 100, 200 and 30, the first gets 100, the second the
// remaining 150, and the loop ends there, so the third gets nothing.
void TFBOPlataMultipla::DistributePlannedAmount()
{
    TQivClientDataSet* list = FacturiDePlata();
    Money budget = M(F(Master(), "ValoareProgramata"));
    multipay::Flag calc(m_summing);
    for (list->first(); !list->eof(); list->next()) {
        const Money rest = M(F(list, "RestDePlata"));
        list->edit();
        if (rest <= budget) {
            F(list, "ValoareAlocata")->setAsMoney(rest);
            budget = budget - rest;
        }
        if (rest > budget && !budget.isZero() && M(F(list, "ValoareAlocata")).isZero()) {
            F(list, "ValoareAlocata")->setAsMoney(budget);
            list->post();
            break;
        }
        list->post();
    }
}

void TFBOPlataMultipla::AddAllocatedInvoices()
{
    AddChosenRows([](ds::DataSet& r) { return !M(F(&r, "ValoareAlocata")).isZero(); });
}

// Adds the list rows accepted by take to the batch, with the amounts in ValoareAlocata, and saves
// at once. Rows are first collected in memory, so a failed check on any of them stops the choice
// before anything is written.
void TFBOPlataMultipla::AddChosenRows(const std::function<bool(ds::DataSet&)>& take)
{
    TQivClientDataSet* list = FacturiDePlata();
    ds::DataSet* d = Detail();
    EditIfBrowse(*Master());
    PostIfEditing(*Master());
    QStringList skipped;
    // The invoices already in the batch.
    QSet<int> present;
    {
        ds::DataSet lines;
        lines.cloneCursor(*d, true);
        // Only lines without their own financial document count as invoices here. A proforma's
        // IdDocument is its own document number and must not be taken for an invoice's.
        for (lines.first(); !lines.eof(); lines.next())
            if (emptyId(F(&lines, "IdDocumentFinanciar")))
                present.insert(F(&lines, "IdDocument")->asInteger());
    }
    list->disableControls();
    // The chosen lines go to the database with the batch's save and come
    // back with the batch's other lines when they are read again after it:
    // they are not appended to the screen's lines one by one first (each
    // with its handlers, then each bound again by the save) only to be
    // replaced by that read.
    try {
        QList<QVariantList> rows;
        Money added;
        for (list->first(); !list->eof(); list->next()) {
            if (!take(*list))
                continue;
            // An invoice already in the batch is not paid twice.
            const int invoice = F(list, "IdDocument")->asInteger();
            if (present.contains(invoice)) {
                skipped << F(list, "NumarDocument")->asString();
                continue;
            }
            present.insert(invoice);
            added += ChosenInvoiceLines(rows);
        }
        // The order matters: the rows are handed over first, then the total is changed, then Save
        // runs, whose BOManager__AfterUpdatesTranPM inserts them. The detail does not hold them
        // yet, so their sum goes in as pending.
        m_chosenLines = rows;
        SetPaymentTotal(added);
        if (HasChanges()) {
            Save();
        } else if (!m_chosenLines.isEmpty()) {
            // Nothing else to save (the total as it was): the lines alone.
            db::TransactionScope tran(RequireProgramConnection());
            WriteChosenLines();
            tran.commit();
        }
        // The rows must go once they are written, or the next save of the batch would insert them
        // a second time.
        m_chosenLines.clear();
    } catch (...) {
        // Nothing of this choice stays; the batch is as it was.
        m_chosenLines.clear();
        // The total goes back to the sum of the lines. An error raised while doing so is swallowed
        // on purpose, so that the throw below passes on the first failure, which is the one the
        // user needs to see.
        try {
            CalculValori();
        } catch (...) {
        }
        list->enableControls();
        if (m_chooser)
            m_chooser->hide();
        throw;
    }
    ReloadLines();
    // The chooser closes with the choice and reads its list afresh when it
    // opens again: the list is not read back for a window nobody sees.
    list->enableControls();
    list->close();
    if (m_chooser)
        m_chooser->hide();
    // The total is now summed from the lines as they were read back. If it agrees with the one
    // already saved, nothing is written.
    CalculValori();
    if (!skipped.isEmpty())
        TranslatedMessageDlg(Translate(QStringLiteral("Facturile urmatoare sunt deja in plata si nu s-au adaugat: ")) + skipped.join(QStringLiteral(", ")),
                             MessageKind::Warning, MessageButtons::Ok);
}

void TFBOPlataMultipla::WriteChosenLines()
{
    if (m_chosenLines.isEmpty())
        return;
    // The column names must stay in the order in which ChosenInvoiceLines puts the values into a
    // row; nothing else ties the two together.
    RequireProgramConnection().insertRows(QStringLiteral("_PlataMultiplaXFactura"),
                                          {QStringLiteral("IdSpatiu"), QStringLiteral("IdPlata"), QStringLiteral("IdDocument"),
                                           QStringLiteral("Valoare"), QStringLiteral("IdContBanca"), QStringLiteral("IsTVA")},
                                          m_chosenLines);
}

// Replaces the batch's lines with those of a spreadsheet: column H holds the invoice, column G the
// amount, from row 3 on. The file is read and checked whole, then matched against the open
// invoices, and only then are lines deleted. A refused row names the file and the row number, and
// the batch keeps its lines.
void TFBOPlataMultipla::ImportLinesFromSpreadsheet(const QString& path)
{
    if (StateOf() != 0)
        RaiseError(QStringLiteral("Plata nu este in lucru! Liniile nu se pot importa."));
    struct Row {
        int line;
        int invoice;
        Money value;
    };
    // Callers count on this not returning: the code after each check uses the value as valid.
    const auto refuse = [&path](int line, const QString& reason) {
        RaiseError(Translate(QStringLiteral("Fisierul %1, linia %2: ")).arg(path).arg(line) + reason);
    };
    // The whole file is read before anything changes.
    QList<Row> rows;
    {
        xlsx::Workbook book;
        try {
            book = xlsx::Workbook::Open(path);
        } catch (const std::exception& e) {
            RaiseError(QString::fromUtf8(e.what()));
        }
        if (book.sheets().isEmpty())
            RaiseError(Translate(QStringLiteral("Fisierul %1 nu are nici o foaie.")).arg(path));
        const xlsx::ReadSheet& sheet = book.sheets().first();
        constexpr int ColumnG = 6, ColumnH = 7;
        QSet<int> seen;
        for (int line = 3; line <= 10000; ++line) {
            // Cells are addressed from 0, while line is the row number the user sees, so row 3 is
            // cell row 2 and column H is 7.
            const QVariant h = sheet.cell(line - 1, ColumnH);
            double id = 0;
            // The first blank or zero invoice ends the data; rows below it are not read.
            if (xlsx::CellIsBlank(h))
                break;
            if (!xlsx::CellToNumber(h, id) || id != std::floor(id))
                refuse(line, Translate(QStringLiteral("coloana H (factura) nu este un numar intreg: ")) + h.toString());
            if (id == 0)
                break;
            double amount = 0;
            if (!xlsx::CellToNumber(sheet.cell(line - 1, ColumnG), amount))
                refuse(line, Translate(QStringLiteral("coloana G (valoare) nu este un numar: ")) + sheet.cell(line - 1, ColumnG).toString());
            const Money value = Money::fromDouble(amount).rounded(4);
            // Tested after the rounding to four decimals, so an amount such as 0.00004 has become
            // zero and is refused.
            if (value.toDouble() <= 0)
                refuse(line, Translate(QStringLiteral("valoarea platita trebuie sa fie mai mare decat 0")));
            if (seen.contains(int(id)))
                refuse(line, Translate(QStringLiteral("factura %1 apare de mai multe ori")).arg(qint64(id)));
            seen.insert(int(id));
            rows << Row{line, int(id), value};
        }
    }
    // Each row an open invoice of the account, within its rest.
    TQivClientDataSet* list = FacturiDePlata();
    {
        // The flag covers only this one read, so later refreshes ask for the list in the usual
        // way.
        multipay::Flag importing(m_importing);
        RefreshInvoiceList();
    }
    QHash<int, Money> wanted;
    {
        multipay::Flag calc(m_summing);
        multipay::Flag all(m_selectingAll);
        for (const Row& r : rows) {
            if (!list->locate(QStringLiteral("IdDocument"), r.invoice))
                refuse(r.line, Translate(QStringLiteral("factura %1 nu este o factura de furnizor deschisa in valuta contului")).arg(r.invoice));
            // Checked here for the whole file, before any row is marked, so the message can name
            // the row of the file.
            if (r.value > M(F(list, "RestDePlata")))
                refuse(r.line, Translate(QStringLiteral("valoarea %1 depaseste restul de plata al facturii %2 (%3)"))
                                   .arg(r.value.toString(2), F(list, "NumarDocument")->asString(), M(F(list, "RestDePlata")).toString(2)));
            wanted.insert(r.invoice, r.value);
        }
        list->disableControls();
        for (list->first(); !list->eof(); list->next()) {
            list->edit();
            F(list, "Selected")->setAsInteger(wanted.contains(F(list, "IdDocument")->asInteger()) ? 1 : 0);
            // Rows not in the file get a zero amount, because value returns a default Money for a
            // missing key; this also clears earlier choices. The tick handler is held back, so it
            // cannot put the whole rest in place of the file's amount.
            F(list, "ValoareAlocata")->setAsMoney(wanted.value(F(list, "IdDocument")->asInteger()));
            list->post();
        }
        list->enableControls();
    }
    // The batch's lines are replaced; a failure leaves them as they are
    // stored.
    ds::DataSet* d = Detail();
    try {
        {
            multipay::Flag guard(m_lineGuard);
            d->first();
            // All lines go, proformas and other payments included. They must go before
            // AddChosenRows, which would otherwise find the old invoices in the batch and skip
            // them. The deletions and the new lines are then stored by the same save.
            while (!d->isEmpty())
                d->deleteRecord();
        }
        AddChosenRows([&wanted](ds::DataSet& r) { return wanted.contains(F(&r, "IdDocument")->asInteger()); });
    } catch (...) {
        // Reading the lines again drops the pending deletions; the total and the invoice list
        // follow. Errors from those two are swallowed so that the original one is passed on.
        ReloadLines();
        try {
            CalculValori();
            RefreshInvoiceList();
        } catch (...) {
        }
        throw;
    }
}

// Makes the database rows for the current invoice of the list and returns the amount they add up
// to. An ordinary invoice gives one row; a split-VAT one gives two with the same IdDocument, the
// net with IsTVA 0 and the VAT with IsTVA 1, each with its own account.
Money TFBOPlataMultipla::ChosenInvoiceLines(QList<QVariantList>& rows)
{
    TQivClientDataSet* list = FacturiDePlata();
    const QVariant spatiu = F(Master(), "IdSpatiu")->value(), plata = F(Master(), "IdPlata")->value();
    const QVariant invoice = F(list, "IdDocument")->value();
    const bool noPartner = emptyId(F(list, "IdPartener"));
    const Money amount = M(F(list, "ValoareAlocata"));
    const bool split = F(list, "IsTVA")->asInteger() == 1;
    // The checks of a line typed on the screen, in their order: its
    // account's, then those of its save.
    const auto addLine = [&](int isTva, Money value, const QVariant& account) {
        if (!account.isNull() && noPartner)
            RaiseError(QStringLiteral("Trebuie sa se selecteze partenerul dorit!"));
        if (noPartner)
            RaiseError(QStringLiteral("Alegeti partenerul!"));
        if (!F(list, "ValDePlata")->isNull() && F(list, "ValDePlata")->asMoney() < Money())
            RaiseError(QStringLiteral("Alegeti o valoare pozitiva pentru valoarea documentului!"));
        if (!(value > Money()))
            RaiseError(QStringLiteral("Alegeti o valoare pozitiva pentru plata documentului!"));
        // The values follow the column order in WriteChosenLines.
        rows.append({spatiu, plata, invoice, QVariant::fromValue(value), account, isTva});
    };
    const auto accountOf = [](const ds::Field* f) { return emptyId(f) ? QVariant() : f->value(); };
    Money first = amount;
    if (split)
        first = SplitVatShare(M(F(list, "RestDePlata")), M(F(list, "ValTVA")), amount);
    QVariant account = accountOf(F(list, "IdContBanca"));
    // Only an ordinary invoice without an account takes one from the partner's accounts. For split
    // VAT the accounts are used as the invoice has them, and a missing one is stored as null.
    if (account.isNull() && !split) {
        auto* accounts = Component<TQivClientDataSet>(QStringLiteral("qPrimulCont"));
        accounts->close();
        accounts->paramByName(QStringLiteral("IdFirma")).value = F(list, "IdPartener")->value();
        accounts->open();
        if (!accounts->isEmpty())
            account = accountOf(F(accounts, "IdContBanca"));
    }
    addLine(0, first, account);
    if (split)
        addLine(1, amount - first, accountOf(F(list, "IdContBancaTVA")));
    return amount;
}

} // namespace pv

#include "moc_BOPlataMultipla.cpp"
