/*
 * Runs a payment made of article lines, either from a cash desk or, when BankKind is set, from the
 * firm's bank account. Master and lines go through default, check and save events that mostly
 * extend the inherited ones, and change handlers keep dependent fields in step. Two side datasets
 * hang on the master: DetailPlata links the payment to a settlement, and DocumentXActiune holds
 * the spread of the lines over months. The latter is filtered to the current line, so code that
 * works on a line's spread must call FollowCurrentLine first. NewDocumentContext supplies starting
 * values when another screen asks for the document and is told the number once it is saved.
 */
#include "cashbank/fiscal/BODocFinanciarPlataAlteDoc.h"

#include <QDir>

#include "cashbank/CashBankRows.h"
#include "cashbank/fiscal/ReceiptLines.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/FinancialDocumentForm.h"
#include "payments/documents/NewDocumentContext.h"

namespace pv {

using namespace pv::cashbank;

namespace alteDoc {

// Put in IdTipDocBanca of each new bank payment; the save of a confirmed one requires that field
// to be filled.
constexpr int DefaultBankDocumentType = 1602;
// A filter that shows no action row (a document without lines).
const QString NoLine = QStringLiteral("IdElemDocument = -345345");

void reopen(ds::DataSet* list)
{
    // A shared list may be missing, and callers pass the result of the lookup straight in, so null
    // is accepted and ignored. Closing first makes the open read the data again.
    if (!list)
        return;
    list->close();
    list->open();
}

} // namespace alteDoc

TFBODocFinanciarPlataAlteDoc::TFBODocFinanciarPlataAlteDoc(QObject* owner) : TFBODocFinanciar(owner) {}

QString TFBODocFinanciarPlataAlteDoc::ReportFileName(const QString& reportFolder) const
{
    return QDir(reportFolder).filePath(FinancialDocumentForm(ClassOrKindName(this), BankKind, reportFolder));
}

TQivClientDataSet* TFBODocFinanciarPlataAlteDoc::DocumentXActiune() const
{
    return Component<TQivClientDataSet>(QStringLiteral("DocumentXActiune"));
}
TQivClientDataSet* TFBODocFinanciarPlataAlteDoc::DetailPlata() const { return Component<TQivClientDataSet>(QStringLiteral("DetailPlata")); }
TQivClientDataSet* TFBODocFinanciarPlataAlteDoc::Articole() const { return Component<TQivClientDataSet>(QStringLiteral("Articole")); }
TQivClientDataSet* TFBODocFinanciarPlataAlteDoc::PunctLucru() const { return Component<TQivClientDataSet>(QStringLiteral("PunctLucru")); }

QList<ds::DataSet*> TFBODocFinanciarPlataAlteDoc::SideDataSets() const { return {DocumentXActiune(), DetailPlata()}; }

// The setting defaults to "1", which keeps the SQL the Articole component already has. Any other
// value, a blank one included, switches to the dictionary query. That query returns IdElemDic and
// Nume, so code that reads Articole must not count on product columns.
void TFBODocFinanciarPlataAlteDoc::DataModuleCreate()
{
    m_lineGuard = false;
    // The articles of the lines: the active products, or the elements of
    // the dictionary "TipElementDocFinanciar" where the setting says so.
    if (DictionaryGetInitDef(QStringLiteral("PlataAlteDocCashArticol"), QStringLiteral("1")).trimmed() != QLatin1String("1"))
        Articole()->Set_SQL({QStringLiteral("select E.IdElemDic, E.Nume from _ElemDictionar E inner join _Dictionar D "
                                           "on D.IdDic = E.IdDic where D.Nume = 'TipElementDocFinanciar' order by E.Nume")});
    TFBODocFinanciar::DataModuleCreate();
}

QString TFBODocFinanciarPlataAlteDoc::GetMasterSQL()
{
    // The first text names the condition of the list query that gives way to the second, so
    // changing that "where" in the qMaster SQL means changing it here too. The placeholders stand
    // for IdSpatiu and IdDocumentFinanciar, in that order.
    return oneDocumentSql(qMaster()->SQL().join(QLatin1Char('\n')), QStringLiteral("where F.IdTipDocument"),
                          QStringLiteral("where F.IdSpatiu = %d and F.IdDocumentFinanciar = %d"));
}

// ------------------------------------------------------------------ business-object events

void TFBODocFinanciarPlataAlteDoc::BOManager__OnInitializeDictionaryAlteDoc()
{
    alteDoc::reopen(Articole());
    // Only the lists of the document's own kind are added: accounts and bank document types for a
    // bank payment, suppliers and cash desks for a cash one.
    QList<const char*> lists{"TVAEx", "qTipDeductibilitate", "PunctLucruText"};
    if (BankKind)
        lists << "ContBancaProprie" << "TipDocBanca";
    else
        lists << "Furnizor" << "qCasa";
    for (const char* name : lists)
        alteDoc::reopen(SharedList(name));
    alteDoc::reopen(Component<TQivClientDataSet>(QStringLiteral("qAvans")));
}

void TFBODocFinanciarPlataAlteDoc::BOManager_M_OnPutMasterIdAlteDoc()
{
    // Inherited defaults first, then those of an outgoing payment in RON at rate 1. If there is no
    // dictionary object, the currency is not set here and the master check asks for it.
    BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    F(m, "Sens")->setAsString(QStringLiteral("O"));
    if (TFBODictionary* dictionary = FBODictionary())
        F(m, "IdValuta")->setAsInteger(dictionary->GetRonCurrencyId());
    F(m, "Curs")->setAsMoney(Money::fromInt(1));
    const payments::NewDocumentContext* ctx = payments::NewDocumentContext::Current();
    if (BankKind) {
        F(m, "IdTipDocBanca")->setAsInteger(alteDoc::DefaultBankDocumentType);
        // Without a context a bank payment starts with no account set here; one is demanded only
        // when the document is confirmed.
        if (!ctx)
            return;
        if (ctx->values.bankAccount != 0)
            F(m, "IdContBancaProprie")->setAsInteger(ctx->values.bankAccount);
        // A date 3650 days or more before the server's date is ignored and the default stays. A
        // future date gives a negative difference and is accepted.
        if (ctx->values.date.isValid() && ctx->values.date.daysTo(GetServerDate()) < 3650)
            F(m, "Data")->setValue(QDateTime(ctx->values.date, QTime()));
        return;
    }
    // A cash payment made from another screen gets no proposed desk, so that screen's own choice,
    // such as a settlement, is not contradicted.
    if (ctx)
        return;
    // The only cash desk, else the desk of the working location.
    ds::DataSet* desks = SharedList("qCasa");
    if (!desks || !desks->isActive() || desks->isEmpty())
        return;
    QVariant desk;
    // With several desks the one at the current location is looked up. If none matches, the result
    // is null and the desk stays empty for the user to choose.
    if (desks->recordCount() == 1) {
        desks->first();
        desk = F(desks, "IdCasa")->value();
    } else if (TFBODictionary* dictionary = FBODictionary()) {
        desk = desks->lookup(QStringLiteral("IdLocatie"), dictionary->GetCurrentLocation(), QStringLiteral("IdCasa"));
    }
    if (!desk.isNull())
        F(m, "IdCasa")->setValue(desk);
}

void TFBODocFinanciarPlataAlteDoc::BOManager_MD_OnPutDetailIdAlteDoc()
{
    BOManager_MD_OnPutDetailId();
    ds::DataSet* d = Detail();
    if (ds::DataSet* types = SharedList("qTipDeductibilitate"))
        F(d, "IdTipDeductibilitate")->setValue(types->lookup(QStringLiteral("Cod"), QStringLiteral("100"), QStringLiteral("IdElemDic")));
    // The line takes its number at once, not at saving, because the rows of DocumentXActiune are
    // tied to it through IdElemDocument.
    F(d, "IdElemDocumentFinanciar")->setAsInteger(GetNextId(QStringLiteral("ElemDocumentFinanciar")));
    for (const char* flag : {"IsStocabil", "IsObInv", "IsInFolosinta"})
        F(d, flag)->setAsInteger(0);
    // Must come after the number is set, since the filter is built from it; called earlier it
    // would show no action row.
    FollowCurrentLine();
}

void TFBODocFinanciarPlataAlteDoc::BOManager_MD_OnCheckDetail()
{
    ds::DataSet* d = Detail();
    if (F(d, "IdTipElement")->isNull())
        RaiseError(QStringLiteral("Introduceti articolul!"));
    const Money value = F(d, "Valoare")->isNull() ? Money() : F(d, "Valoare")->asMoney();
    // Where negative values are allowed, -5 passes and only 0 is refused; otherwise both are
    // refused. A missing value was read as 0 above, so it fails either way.
    if (AllowNegativeValue) {
        if (value.isZero())
            RaiseError(QStringLiteral("Introduceti o valoare diferita de 0!"));
    } else if (value <= Money()) {
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
    }
    if (F(d, "ProcTVA")->isNull())
        RaiseError(QStringLiteral("Introduceti optiunea TVA!"));
}

void TFBODocFinanciarPlataAlteDoc::BOManager_M_OnCheckMasterAlteDoc()
{
    BOManager_M_OnCheckMaster();
    ds::DataSet* m = Master();
    // A supplier only where a line carries VAT.
    Money vat;
    ds::DataSet* d = Detail();
    if (d && d->isActive()) {
        ds::DataSet lines;
        // The lines are walked on a clone with its own cursor, so the user's current line stays
        // where it is and no scroll event of the detail runs.
        lines.cloneCursor(*d, true);
        for (lines.first(); !lines.eof(); lines.next())
            if (!F(&lines, "ProcTVA")->isNull())
                vat += F(&lines, "ProcTVA")->asMoney();
    }
    // The sum adds percentages, not amounts, and serves only as a test: lines with 0, 0 and 19
    // give 19 and require a partner, while lines all at 0 do not.
    if (vat > Money() && F(m, "IdPartener")->isNull())
        RaiseError(QStringLiteral("Introduceti partenerul!"));
    if (F(m, "IdValuta")->isNull())
        RaiseError(QStringLiteral("Introduceti valuta!"));
    if (F(m, "Curs")->isNull() || F(m, "Curs")->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti un curs pozitiv!"));
}

void TFBODocFinanciarPlataAlteDoc::BOManager__BeforeUpdatesAlteDoc()
{
    BOManager__BeforeUpdates();
    ds::DataSet* m = Master();
    // Posted before the confirmation test, so that a settlement link still being edited is not
    // left pending whichever way the handler ends.
    PostIfEditing(*DetailPlata());
    // The rules below bind confirmed documents only; a draft may be saved without account, desk or
    // settlement.
    if (!documents::FlagSet(m, "IsConfirmat"))
        return;
    if (BankKind) {
        if (F(m, "IdContBancaProprie")->isNull())
            RaiseError(QStringLiteral("Introduceti contul bancii proprii!"));
        if (F(m, "IdTipDocBanca")->isNull())
            RaiseError(QStringLiteral("Introduceti tipul documentului de banca"));
        return;
    }
    // Paid by an employee for his settlement: made from the settlement's
    // screen for the employee.
    const payments::NewDocumentContext* ctx = payments::NewDocumentContext::Current();
    if (ctx && ctx->values.person != 0)
        return;
    // A link row alone is not enough: it counts as a settlement only once it names a master
    // document.
    const bool settled = hasRow(DetailPlata()) && !F(DetailPlata(), "IdDocumentFinanciarMaster")->isNull();
    // The question appears only when both desk and settlement are missing. Anything but Yes,
    // closing the dialog included, stops the save through Abort.
    if (F(m, "IdCasa")->isNull() && !settled
        && TranslatedMessageDlg(Translate(QStringLiteral("Nu ati ales nici o casa nici un decont!")) + QStringLiteral("\r\n")
                                    + Translate(QStringLiteral("Doriti sa salvati documentul?")),
                                MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        Abort();
}

void TFBODocFinanciarPlataAlteDoc::BOManager__AfterUpdatesAlteDoc()
{
    BOManager__AfterUpdates();
    // The waiting screen is told only after the inherited step has run, and only when there is a
    // real number to pass on.
    if (CurrentIdDocument() != 0)
        payments::NewDocumentContext::DocumentSaved(CurrentIdDocument());
}

void TFBODocFinanciarPlataAlteDoc::BOManager_MD_OnGoToDetailAlteDoc()
{
    BOManager_MD_OnGoToDetail();
    ReadWorkPoints();
}

void TFBODocFinanciarPlataAlteDoc::BOManager_MD_OnSyncMasterDetailAlteDoc()
{
    BOManager_MD_OnSyncMasterDetail();
    // The side datasets are not the lines the inherited step deals with, so they are brought to
    // the current master here. The filter comes last, when the lines of the new document are in
    // place.
    const RecordRef head(Master());
    for (ds::DataSet* side : SideDataSets())
        SyncDetailWithMaster(head, *side, true, false);
    FollowCurrentLine();
}

// ------------------------------------------------------------------ totals

void TFBODocFinanciarPlataAlteDoc::CalculValori()
{
    // A line still being edited is posted first, so that the amount just typed is part of the
    // totals.
    if (Detail() && Detail()->isActive())
        PostIfEditing(*Detail());
    TFBODocFinanciar::CalculValori();
}

void TFBODocFinanciarPlataAlteDoc::ResetTotals() { m_sum = Money(); }

void TFBODocFinanciarPlataAlteDoc::AddRowToTotals()
{
    // The sum is built from ValPlata, not from Valoare. An empty one adds nothing: 100, empty and
    // 19.5 give 119.5.
    const ds::Field* paid = F(Detail(), "ValPlata");
    if (!paid->isNull())
        m_sum += paid->asMoney();
}

void TFBODocFinanciarPlataAlteDoc::WriteTotals()
{
    // Paid to its own lines whole: nothing is left to allocate elsewhere.
    ds::DataSet* m = Master();
    F(m, "ValDocument")->setAsMoney(m_sum);
    F(m, "ValDisponibila")->setAsMoney(m_sum);
}

// ------------------------------------------------------------------ field rules

void TFBODocFinanciarPlataAlteDoc::MasterIsConfirmatChange(ds::Field* Sender)
{
    F(Master(), "IsAlocat")->setValue(Sender->value());
}

void TFBODocFinanciarPlataAlteDoc::MasterValDocumentValidate(ds::Field* Sender)
{
    // Only an exact 0 is refused; an empty value passes, and so does a negative one.
    if (!Sender->isNull() && Sender->asMoney().isZero())
        RaiseError(QStringLiteral("Introduceti valoarea documentului diferita de 0!"));
}

void TFBODocFinanciarPlataAlteDoc::MasterIdCasaChange(ds::Field* Sender)
{
    // A cash desk and a settlement exclude each other.
    TQivClientDataSet* link = DetailPlata();
    // An emptied desk leaves the link alone. This matters because choosing a settlement clears the
    // desk, and that must not delete the link row just filled in.
    if (!Sender->isNull() && hasRow(link))
        link->deleteRecord();
}

void TFBODocFinanciarPlataAlteDoc::DetailPlataIdDocumentFinanciarMasterChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    if (Sender->isNull() || F(m, "IdCasa")->isNull())
        return;
    // The event comes from the link row, so the master may still be in browse state and has to be
    // put in edit before its desk is cleared.
    EditIfBrowse(*m);
    F(m, "IdCasa")->clear();
}

void TFBODocFinanciarPlataAlteDoc::DetailPlataAfterInsert(ds::DataSet* DataSet)
{
    // The link row takes the master's two keys on insert, which ties it to this payment.
    for (const char* key : {"IdSpatiu", "IdDocumentFinanciar"})
        F(DataSet, key)->setValue(F(Master(), key)->value());
    F(DataSet, "Tip")->setAsString(QStringLiteral("D"));
}

void TFBODocFinanciarPlataAlteDoc::DetailPlataAvansGetText(ds::Field* Sender, QString& Text, bool)
{
    Text.clear();
    TQivClientDataSet* settlements = Component<TQivClientDataSet>(QStringLiteral("qAvans"));
    if (Sender->isNull() || !settlements->isActive())
        return;
    // The field holds only a number; the text shown is looked up in qAvans and stays blank while
    // that list is closed.
    Text = settlements->lookup(QStringLiteral("IdDocumentFinanciarMaster"), Sender->value(), QStringLiteral("Avans")).toString();
}

void TFBODocFinanciarPlataAlteDoc::MasterIdContBancaProprieChange(ds::Field* Sender)
{
    ds::DataSet* accounts = SharedList("ContBancaProprie");
    if (Sender->isNull() || !accounts || !accounts->isActive())
        return;
    const QVariant currency = accounts->lookup(QStringLiteral("IdContBanca"), Sender->value(), QStringLiteral("IdValuta"));
    // The payment takes the currency of the chosen account. An account that is not found, or has
    // no currency, leaves the present one unchanged.
    if (!currency.isNull())
        F(Master(), "IdValuta")->setValue(currency);
}

void TFBODocFinanciarPlataAlteDoc::ReadWorkPoints()
{
    TQivClientDataSet* points = PunctLucru();
    if (!hasRow(Master()) || !ProgramConnection())
        return;
    points->close();
    // The parameter is set while the query is closed and takes effect on opening. A document
    // without a partner asks for firm 0.
    setParam(points, "IDFIRMA", F(Master(), "IdPartener")->isNull() ? QVariant(0) : F(Master(), "IdPartener")->value());
    points->open();
}

void TFBODocFinanciarPlataAlteDoc::MasterIdPartenerChange(ds::Field*)
{
    // The list must be reread for the new partner before a work point is taken from it. The first
    // row becomes the default, and 0 is written when the partner has none.
    ReadWorkPoints();
    TQivClientDataSet* points = PunctLucru();
    points->first();
    F(Master(), "IdPunctLucru")->setValue(hasRow(points) ? F(points, "IdPunctLucru")->value() : QVariant(0));
}

void TFBODocFinanciarPlataAlteDoc::MasterPunctLucruGetText(ds::Field* Sender, QString& Text, bool)
{
    Text.clear();
    ds::DataSet* names = SharedList("PunctLucruText");
    if (Sender->isNull() || !names || !names->isActive())
        return;
    Text = names->lookup(QStringLiteral("IdPunctLucru"), Sender->value(), QStringLiteral("Nume")).toString();
}

// ------------------------------------------------------------------ lines

void TFBODocFinanciarPlataAlteDoc::DetailAmountChange(ds::Field* Sender)
{
    RecalculateArticleLine(Detail(), Sender->fieldName(), m_lineGuard);
}

void TFBODocFinanciarPlataAlteDoc::DetailCodTVAChange(ds::Field* Sender) { TakeVatPercent(Detail(), Sender); }

void TFBODocFinanciarPlataAlteDoc::DetailAfterScroll(ds::DataSet* DataSet)
{
    // While controls are disabled, as in a walk over many lines, the filter is not switched for
    // each row. Code that moves the cursor that way must call FollowCurrentLine itself.
    if (!DataSet->controlsDisabled())
        FollowCurrentLine();
}

void TFBODocFinanciarPlataAlteDoc::FollowCurrentLine()
{
    TQivClientDataSet* actions = DocumentXActiune();
    ds::DataSet* d = Detail();
    // For a line numbered 57 the filter is "IdElemDocument = 57". Without a line, or before it has
    // a number, NoLine hides all the action rows.
    const QString filter = hasRow(d) && !F(d, "IdElemDocumentFinanciar")->isNull()
        ? QStringLiteral("IdElemDocument = %1").arg(F(d, "IdElemDocumentFinanciar")->asInteger())
        : alteDoc::NoLine;
    // Setting an unchanged filter again would only repeat work on each scroll, so it is skipped.
    if (actions->filtered() && actions->filter() == filter)
        return;
    actions->setFilter(filter);
    actions->setFiltered(true);
}

int TFBODocFinanciarPlataAlteDoc::SpreadOverMonths(int Months, const QDate& Start)
{
    // The order matters: totals are brought up to date, the line is posted, and the filter is set
    // on it before its value is read and spread.
    CalculValori();
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (!hasRow(d))
        RaiseError(QStringLiteral("Nu aveti valoare de alocat!"));
    PostIfEditing(*d);
    FollowCurrentLine();
    const Money value = F(d, "Valoare")->isNull() ? Money() : F(d, "Valoare")->asMoney();
    // The date is demanded only when there is something to spread; a zero value or a month count
    // of 0 or less goes on without it.
    if (!value.isZero() && Months > 0 && F(m, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    SpreadLineOverMonths(DocumentXActiune(), m, F(d, "IdElemDocumentFinanciar")->value(), value, Months, Start);
    EditIfBrowse(*m);
    return Months;
}

void TFBODocFinanciarPlataAlteDoc::CheckSpreadTotal()
{
    ds::DataSet* d = Detail();
    if (!hasRow(d))
        return;
    // The spread is compared with the line's value through the filtered dataset, so the filter
    // must stand on this line first; otherwise another line's months would be counted. An empty
    // value is compared as 0.
    FollowCurrentLine();
    cashbank::CheckSpreadTotal(DocumentXActiune(), F(d, "Valoare")->isNull() ? Money() : F(d, "Valoare")->asMoney(),
                               QStringLiteral("Valoarea alocata este mai mare decat valoarea detaliului!"),
                               QStringLiteral("Valoarea alocata este mai mica decat valoarea detaliului!"));
}

} // namespace pv

#include "moc_BODocFinanciarPlataAlteDoc.cpp"
