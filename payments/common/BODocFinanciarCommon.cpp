/*
 * Runs a payment or collection whose lines are of one of two sorts, decided by the code of its
 * document type: PF and IF carry invoice allocations, handled by the base class, and other types
 * carry article lines in Detail2. IsArticleKind makes that choice, and the methods that sum, add
 * and delete lines ask it first. A change of type or of current document goes through
 * ApplyDocumentType, which rereads the lists depending on the type and tells the screen through
 * two callbacks. An article line can also be spread over months, with DocumentXActiune filtered to
 * that line.
 */
#include "payments/common/BODocFinanciarCommon.h"

#include "payments/documents/AllocationFieldValues.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/ArticleLine.h"
#include "framework/documents/DocumentHelpers.h"
#include "ledger/accounts/AccountPicker.h"
#include "masterdata/common/AccountChoice.h"
#include "payments/database/PaymentKinds.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace commondoc {

// The lines are taken by value, so the caller's list stays as it was and the result has to be set
// back. For the side 'O', "{Sens}" becomes "O".
QStringList filled(QStringList lines, char sens)
{
    for (QString& line : lines)
        line.replace(QStringLiteral("{Sens}"), QString(QLatin1Char(sens)));
    return lines;
}

} // namespace commondoc

TFBODocFinanciarCommon::TFBODocFinanciarCommon(QObject* owner) : TFBODocFinanciarAlocare(owner) {}

TQivClientDataSet* TFBODocFinanciarCommon::TipuriDocument() const
{
    return Component<TQivClientDataSet>(QStringLiteral("TipuriDocument"));
}
TQivClientDataSet* TFBODocFinanciarCommon::Modalitati() const { return Component<TQivClientDataSet>(QStringLiteral("Modalitati")); }

void TFBODocFinanciarCommon::DataModuleCreate()
{
    // The side is the kind's: the list shows, and a new document takes,
    // the kinds of that side only.
    if (const payments::PaymentKind* kind = payments::PaymentKindByName(ClassOrKindName(this))) {
        // Done before the base DataModuleCreate, so the base finds SQL without placeholders.
        qMaster()->SetSQL(commondoc::filled(qMaster()->SQL(), kind->sens));
        for (const char* name : {"TipuriDocument", "TipuriTranzactie"}) {
            auto* set = Component<TQivClientDataSet>(QLatin1String(name));
            set->Set_SQL(commondoc::filled(set->_SQL(), kind->sens));
        }
    }
    TFBODocFinanciarAlocare::DataModuleCreate();
    if (ProgramConnection())
        for (const char* name : {"TipuriDocument", "Modalitati", "TipuriTranzactie", "Case", "Produse", "ConturiAvans"})
            Component<ds::DataSet>(QLatin1String(name))->open();
    // The dictionary's lists the article lines look up (VAT options,
    // deductibility types), read again for the lines typed now.
    if (ProgramConnection())
        for (const char* name : {"TVAEx", "qTipDeductibilitate"})
            if (ds::DataSet* list = documents::SharedList(name)) {
                // This list belongs to the dictionary and not to this document, so rereading it
                // refreshes it for its other users too.
                list->close();
                list->open();
            }
}

// Builds the advance's display text from its number, date and person. Without a number the text is
// cleared, so no text is made of a date or a person alone.
void TFBODocFinanciarCommon::MasterCalcFieldsCommon(ds::DataSet* DataSet)
{
    const ds::Field* number = DataSet->fieldByName(QStringLiteral("AvansNumar"));
    ds::Field* text = DataSet->fieldByName(QStringLiteral("Avans"));
    if (number->isNull())
        text->clear();
    else
        text->setAsString(allocationbo::settlementText(number, DataSet->fieldByName(QStringLiteral("AvansData")),
                                                       DataSet->fieldByName(QStringLiteral("AvansPersoana"))));
}

// Turns the list's SQL into one that reads a single document. The whole line starting with "where
// F.Sens = " is replaced, whatever side letter was filled in, and the lines after it, such as an
// "order by", stay. When it is the last line, end is -1 and the replacement runs to the end of the
// text. The two %d stand for IdSpatiu and IdDocumentFinanciar, in that order.
QString TFBODocFinanciarCommon::GetMasterSQL()
{
    QString text = qMaster()->SQL().join(QLatin1Char('\n'));
    const int at = text.indexOf(QStringLiteral("where F.Sens = "));
    const int end = text.indexOf(QLatin1Char('\n'), at);
    if (at >= 0)
        text.replace(at, (end < 0 ? text.size() : end) - at, QStringLiteral("where F.IdSpatiu = %d and F.IdDocumentFinanciar = %d"));
    return text;
}

// On success the cursor of TipuriDocument rests on the document's type, and the callers read Cod
// or Sens from that row straight away. After a false result the row must not be used.
bool TFBODocFinanciarCommon::LocateType()
{
    ds::DataSet* types = TipuriDocument();
    const ds::Field* type = Master()->fieldByName(QStringLiteral("IdTipDocument"));
    return types->isActive() && !type->isNull() && types->locate(QStringLiteral("IdTipDocumentFinanciar"), type->value());
}

// Raises when the type is missing or unknown, so a caller that can live without a type should ask
// LocateType first.
QString TFBODocFinanciarCommon::GetDocumentTypeCode()
{
    if (!LocateType())
        RaiseError(QStringLiteral("Nu exista tipul de document!"));
    return TipuriDocument()->fieldByName(QStringLiteral("Cod"))->asString().trimmed();
}

QString TFBODocFinanciarCommon::ModalityCode()
{
    const ds::Field* modality = Master()->fieldByName(QStringLiteral("IdModalitatePlata"));
    ds::DataSet* list = Modalitati();
    if (modality->isNull() || !list->isActive())
        return {};
    // Uses lookup rather than locate, so the cursor of the list does not move. A modality that is
    // not among those the current type allows gives an empty code.
    return list->lookup(QStringLiteral("IdElemDic"), modality->value(), QStringLiteral("Cod")).toString().trimmed();
}

void TFBODocFinanciarCommon::ApplyDocumentType()
{
    ds::DataSet* m = Master();
    // Applying the type can set fields of the head, whose handlers may lead back here; m_applying
    // stops that second round.
    if (m_applying || !m->isActive() || m->isEmpty())
        return;
    documents::GuardScope guard(m_applying);
    const bool found = LocateType();
    if (ProgramConnection()) {
        // The ways of payment the kind allows and the kind's transactions.
        TQivClientDataSet* modalities = Modalitati();
        modalities->close();
        // Without a known type the list is still reread, with an empty parameter, so it does not
        // go on showing what the former type allowed.
        modalities->paramByName(QStringLiteral("ModalitatePlata")).value =
            found ? TipuriDocument()->fieldByName(QStringLiteral("ModalitatePlata"))->asString() : QString();
        modalities->open();
        auto* transactions = Component<TQivClientDataSet>(QStringLiteral("TipuriTranzactie"));
        transactions->close();
        transactions->paramByName(QStringLiteral("IdTipDocument")).value = m->fieldByName(QStringLiteral("IdTipDocument"))->value();
        transactions->open();
        auto* explanations = Component<TQivClientDataSet>(QStringLiteral("Explicatii"));
        explanations->close();
        explanations->paramByName(QStringLiteral("IdTipDocument")).value = m->fieldByName(QStringLiteral("IdTipDocument"))->value();
        explanations->open();
        TakeOnlyAdvanceAccount();
    }
    // Told only after the lists are reread, because the code is looked up in the new Modalitati.
    // It is called without a known type as well, then possibly with an empty code.
    if (OnModalityChanged)
        OnModalityChanged(ModalityCode());
    // Still reads the row LocateType stopped at; TakeOnlyAdvanceAccount in between may locate
    // again, but it looks for the same type.
    if (found && OnDocumentTypeChanged)
        OnDocumentTypeChanged(TipuriDocument()->fieldByName(QStringLiteral("Cod"))->asString().trimmed());
}

void TFBODocFinanciarCommon::BOManager_MD_OnSyncMasterDetailCommon()
{
    BOManager_MD_OnSyncMasterDetailAlocare();
    // The article lines follow the document.
    if (ProgramConnection()) {
        ds::DataSet* m = Master();
        const bool any = m->isActive() && !m->isEmpty();
        TQivClientDataSet* lines = Detail2();
        lines->close();
        // Without a current document both keys are 0, since there is no row to take them from.
        for (const char* key : {"IdSpatiu", "IdDocumentFinanciar"})
            lines->paramByName(QLatin1String(key)).value = any ? m->fieldByName(QLatin1String(key))->value() : QVariant(0);
        lines->open();
    }
    // Moving to another document sets no field, so the change handler of the type does not run and
    // the lists have to be fitted to the type here.
    ApplyDocumentType();
}

void TFBODocFinanciarCommon::MasterIdTipDocumentChange(ds::Field* Sender)
{
    // The document is of the side of its kind.
    if (LocateType()) {
        // An empty side in the type's row leaves the head's side as it was.
        const QString sens = TipuriDocument()->fieldByName(QStringLiteral("Sens"))->asString().trimmed();
        if (!sens.isEmpty())
            Master()->fieldByName(QStringLiteral("Sens"))->setAsString(sens);
    }
    // The transaction belongs to the former type's list, so it is dropped before the new list is
    // read.
    Master()->fieldByName(QStringLiteral("IdTipTranzactie"))->clear();
    if (!Sender->isNull())
        ApplyDocumentType();
}

void TFBODocFinanciarCommon::ShowArticleProduct()
{
    ds::DataSet* lines = Detail2();
    if (!lines->isActive() || lines->isEmpty() || lines->fieldByName(QStringLiteral("IdTipElement"))->isNull())
        return;
    // Opens the product of the current line by its IdTipElement; without a dictionary host nothing
    // happens.
    if (DictionaryHost* host = dictionaryHost())
        host->openModalByClass(QStringLiteral("TFFProdus"), this, 0, lines->fieldByName(QStringLiteral("IdTipElement"))->asInteger());
}

// The picker offers the whole chart of accounts, so the choice is checked afterwards against
// ConturiAvans, and one outside that list is refused before the head is touched.
void TFBODocFinanciarCommon::ChooseAdvanceAccount()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || !LinesEditable())
        return;
    ds::DataSet* offered = Component<ds::DataSet>(QStringLiteral("ConturiAvans"));
    if (!offered->isActive())
        offered->open();
    ds::DataSet* chart = ChartOfAccounts(this);
    if (!m_accountPicker)
        m_accountPicker = MakeAccountPicker(this);
    // The picker starts from the symbol of the account already chosen, or from 409 when there is
    // none.
    const QString current = m->fieldByName(QStringLiteral("IdAccountAvans"))->isNull()
        ? QStringLiteral("409")
        : offered->lookup(QStringLiteral("IdAccount"), m->fieldByName(QStringLiteral("IdAccountAvans"))->value(), QStringLiteral("Symbol"))
              .toString();
    if (!PickAccount(*m_accountPicker, *chart, current, 0, MasterDataMaxAnalytics))
        return;
    const QVariant chosen = chart->fieldByName(QStringLiteral("IdAccount"))->value();
    if (!offered->locate(QStringLiteral("IdAccount"), chosen))
        RaiseError(QStringLiteral("Alegeti un cont de avans (409)!"));
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("IdAccountAvans"))->setValue(chosen);
}

// A type can be taken only while the other sort of lines is empty, because the document's value
// comes from one sort alone and the other would be left behind. So a document with article lines
// cannot become PF: its articles must be deleted first.
void TFBODocFinanciarCommon::MasterIdTipDocumentValidate(ds::Field* Sender)
{
    ds::DataSet* types = TipuriDocument();
    if (Sender->isNull() || !types->isActive())
        return;
    const bool allocations =
        types->lookup(QStringLiteral("IdTipDocumentFinanciar"), Sender->value(), QStringLiteral("Cod")).toString().trimmed()
        == QLatin1String("PF");
    ds::DataSet* other = allocations ? static_cast<ds::DataSet*>(Detail2()) : Detail();
    if (other->isActive() && !other->isEmpty())
        RaiseError(allocations ? QStringLiteral("Nu puteti alege un tip cu alocari de facturi daca documentul are articole!")
                               : QStringLiteral("Nu puteti alege un tip cu articole daca documentul are facturi alocate!"));
}

// Keeps just the source of money that fits the modality: a desk for C, an own bank account for B
// or BO. Changing from C to BO clears the desk, and CheckPaymentModality then asks for the bank.
void TFBODocFinanciarCommon::MasterIdModalitatePlataChange(ds::Field*)
{
    const QString code = ModalityCode();
    if (OnModalityChanged)
        OnModalityChanged(code);
    ds::DataSet* m = Master();
    if (code != QLatin1String("C"))
        m->fieldByName(QStringLiteral("IdCasa"))->clear();
    if (code.compare(QLatin1String("B"), Qt::CaseInsensitive) != 0 && code.compare(QLatin1String("BO"), Qt::CaseInsensitive) != 0)
        m->fieldByName(QStringLiteral("IdContBancaProprie"))->clear();
}

void TFBODocFinanciarCommon::MasterIdCasaChange(ds::Field* Sender)
{
    ds::DataSet* desks = Component<ds::DataSet>(QStringLiteral("Case"));
    if (Sender->isNull() || !desks->isActive())
        return;
    const QVariant currency = desks->lookup(QStringLiteral("IdCasa"), Sender->value(), QStringLiteral("IdValuta"));
    ds::Field* own = Master()->fieldByName(QStringLiteral("IdValuta"));
    // A desk with a currency imposes it on the document. The field is written only when the
    // currency differs, so its change handler does not run for nothing; a desk without one changes
    // nothing.
    if (!currency.isNull() && own->value() != currency)
        own->setValue(currency);
}

void TFBODocFinanciarCommon::CheckPaymentModality()
{
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("IdModalitatePlata"))->isNull())
        RaiseError(QStringLiteral("Introduceti modalitatea de plata!"));
    const QString code = ModalityCode();
    if (code == QLatin1String("C") && m->fieldByName(QStringLiteral("IdCasa"))->isNull())
        RaiseError(QStringLiteral("Introduceti casa!"));
    const bool bo = code.compare(QLatin1String("BO"), Qt::CaseInsensitive) == 0;
    if ((bo || code.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0) && m->fieldByName(QStringLiteral("IdContBancaProprie"))->isNull())
        RaiseError(QStringLiteral("Introduceti banca proprie!"));
    if (bo) {
        const ds::Field* due = m->fieldByName(QStringLiteral("DataScadenta"));
        const ds::Field* date = m->fieldByName(QStringLiteral("Data"));
        // A missing due date is refused outright, while a missing document date merely skips the
        // comparison; ValidateHeader has already refused that case.
        if (due->isNull() || (!date->isNull() && date->asDateTime().date() > due->asDateTime().date()))
            RaiseError(QStringLiteral("Introduceti o data a scadentei BO/CEC mai mare decat data documentului!"));
    }
}

// The checks run in order and the first failure raises, so the user sees one message at a time.
// The family's checks come last.
void TFBODocFinanciarCommon::ValidateHeader()
{
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("Data"))->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    if (m->fieldByName(QStringLiteral("DataContabila"))->isNull())
        RaiseError(QStringLiteral("Introduceti data contabila!"));
    // Called for its exception alone: it refuses a type that is missing or not in the list.
    GetDocumentTypeCode();
    CheckPaymentModality();
    if (m->fieldByName(QStringLiteral("Numar"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul documentului!"));
    // The family's checks: the dates, the partner, a positive value.
    TFBODocFinanciarAlocare::ValidateHeader();
}

void TFBODocFinanciarCommon::TakeOnlyAdvanceAccount()
{
    // An invoice payment without an advance account takes the only one
    // there is; with several the user chooses.
    ds::DataSet* m = Master();
    ds::DataSet* accounts = Component<ds::DataSet>(QStringLiteral("ConturiAvans"));
    // LinesEditable matters because this also runs when the user merely moves to a document;
    // without it a confirmed one would be put into edit. An account already chosen is kept.
    if (IsArticleKind() || !accounts->isActive() || accounts->recordCount() != 1
        || !m->fieldByName(QStringLiteral("IdAccountAvans"))->isNull() || !LinesEditable())
        return;
    accounts->first();
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("IdAccountAvans"))->setValue(accounts->fieldByName(QStringLiteral("IdAccount"))->value());
}

// ------------------------------------------------------------------ article lines

TQivClientDataSet* TFBODocFinanciarCommon::Detail2() const { return Component<TQivClientDataSet>(QStringLiteral("Detail2")); }

// Adds the article lines to the base's list, so whatever the base does with its side sets takes
// them in as well.
QList<ds::DataSet*> TFBODocFinanciarCommon::SideDataSets() const
{
    QList<ds::DataSet*> sides = TFBODocFinanciarAlocare::SideDataSets();
    sides << Detail2();
    return sides;
}

// Without a document, or with a type not in the list, the answer is false and the invoice
// behaviour of the base applies. PF and IF give false too, and PD, for example, gives true.
bool TFBODocFinanciarCommon::IsArticleKind()
{
    if (!Master()->isActive() || Master()->isEmpty() || !LocateType())
        return false;
    const QString code = TipuriDocument()->fieldByName(QStringLiteral("Cod"))->asString().trimmed();
    return code != QLatin1String("PF") && code != QLatin1String("IF");
}

Money TFBODocFinanciarCommon::ArticleVat() const
{
    Money vat;
    ds::DataSet* lines = Detail2();
    if (!lines->isActive())
        return vat;
    ds::DataSet walk;
    // A cloned cursor is walked, so the user's current line in Detail2 does not move.
    walk.cloneCursor(*lines, true);
    for (walk.first(); !walk.eof(); walk.next())
        if (!walk.fieldByName(QStringLiteral("ProcTVA"))->isNull())
            vat += walk.fieldByName(QStringLiteral("ProcTVA"))->asMoney();
    return vat;
}

// An invoice document needs a partner, and so does an article document of a type other than PD. A
// PD needs one only when its ProcTVA values do not sum to zero: lines with 0 and 0 need none,
// lines with 0 and 19 do.
bool TFBODocFinanciarCommon::NeedsPartner() const
{
    // IsArticleKind and GetDocumentTypeCode are not const because they move the cursor of the
    // types, hence the cast; the document's own data is not changed.
    auto* self = const_cast<TFBODocFinanciarCommon*>(this);
    if (!self->IsArticleKind())
        return true;
    if (self->GetDocumentTypeCode() != QLatin1String("PD"))
        return true;
    return !ArticleVat().isZero();
}

void TFBODocFinanciarCommon::CalculValori()
{
    if (!IsArticleKind()) {
        TFBODocFinanciarAlocare::CalculValori();
        return;
    }
    ds::DataSet* lines = Detail2();
    ds::DataSet* m = Master();
    // Posting the line below can lead back here through Detail2AfterChange; m_summing ends that
    // inner call.
    if (m_summing || !lines->isActive() || RecalculationOff)
        return;
    // A document that was already confirmed on entry and has no changes keeps its stored value.
    if (ConfirmedOnEntry && m->changeCount() == 0 && lines->changeCount() == 0)
        return;
    documents::GuardScope guard(m_summing);
    PostIfEditing(*lines);
    Money sum;
    ds::DataSet walk;
    walk.cloneCursor(*lines, true);
    // Null values are passed over, so ValPlata of 10.00, null and 5.50 gives 15.50.
    for (walk.first(); !walk.eof(); walk.next())
        if (!walk.fieldByName(QStringLiteral("ValPlata"))->isNull())
            sum += walk.fieldByName(QStringLiteral("ValPlata"))->asMoney();
    ds::Field* value = m->fieldByName(QStringLiteral("ValDocument"));
    // An equal sum leaves the head untouched, so viewing a document does not mark it as changed.
    // Otherwise the head is left in edit here, not posted.
    if (!value->isNull() && value->asMoney() == sum)
        return;
    EditIfBrowse(*m);
    value->setAsMoney(sum);
}

bool TFBODocFinanciarCommon::LinesEditable()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return false;
    // A head still being inserted is editable whatever its flags say; after that, either flag
    // closes the lines.
    if (m->state() == ds::DataSetState::Insert)
        return true;
    return !documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat");
}

bool TFBODocFinanciarCommon::CanInsertDetail()
{
    if (!IsArticleKind())
        return TFBODocFinanciarAlocare::CanInsertDetail();
    return LinesEditable();
}

bool TFBODocFinanciarCommon::CanDeleteDetail()
{
    if (!IsArticleKind())
        return TFBODocFinanciarAlocare::CanDeleteDetail();
    // Besides an editable document, deleting needs a line to delete.
    return Detail2()->isActive() && !Detail2()->isEmpty() && LinesEditable();
}

void TFBODocFinanciarCommon::BOManager_MD_OnAddDetailCommon()
{
    if (!IsArticleKind()) {
        BOManager_MD_OnAddDetailAlocare();
        return;
    }
    if (!LinesEditable())
        return;
    if (!Detail2()->isActive())
        Detail2()->open();
    // The empty line gets its keys and first values in Detail2AfterInsert.
    Detail2()->append();
}

void TFBODocFinanciarCommon::BOManager_MD_OnDeleteDetailCommon()
{
    if (!IsArticleKind()) {
        BOManager_MD_OnDeleteDetailAlocare();
        return;
    }
    if (CanDeleteDetail())
        Detail2()->deleteRecord();
}

void TFBODocFinanciarCommon::Detail2AfterInsert(ds::DataSet* DataSet)
{
    for (const char* key : {"IdSpatiu", "IdDocumentFinanciar"})
        DataSet->fieldByName(QLatin1String(key))->setValue(Master()->fieldByName(QLatin1String(key))->value());
    // The line takes its id at once, not at the save, because the rows of a spread over months
    // refer to it through IdElemDocument.
    DataSet->fieldByName(QStringLiteral("IdElemDocumentFinanciar"))->setAsInteger(GetNextId(QStringLiteral("ElemDocumentFinanciar")));
    // The expense and its VAT fully deductible until said otherwise.
    if (ds::DataSet* types = documents::SharedList("qTipDeductibilitate")) {
        // The entry is found by its code 100 and its id goes into both fields, for the expense and
        // for the VAT.
        const QVariant full = types->lookup(QStringLiteral("Cod"), QStringLiteral("100"), QStringLiteral("IdElemDic"));
        DataSet->fieldByName(QStringLiteral("IdTipDeductibilitate"))->setValue(full);
        DataSet->fieldByName(QStringLiteral("IdTipDeductibilitateTVA"))->setValue(full);
    }
    for (const char* flag : {"IsStocabil", "IsObInv", "IsInFolosinta"})
        DataSet->fieldByName(QLatin1String(flag))->setAsInteger(0);
}

void TFBODocFinanciarCommon::Detail2AfterChange(ds::DataSet*) { CalculValori(); }

// ------------------------------------------------------------------ an article line over months

void TFBODocFinanciarCommon::RestrictPeriodRows()
{
    // Narrows the period rows to the current article line: for a line with the id 42 the filter is
    // "IdElemDocument = 42". Without a line or an id the filter is lifted instead. It stays on
    // until ReleasePeriodRows is called.
    TQivClientDataSet* actions = DocumentXActiune();
    const ds::DataSet* lines = Detail2();
    const ds::Field* id = lines->isActive() && !lines->isEmpty() ? lines->fieldByName(QStringLiteral("IdElemDocumentFinanciar")) : nullptr;
    if (!id || id->isNull()) {
        ReleasePeriodRows();
        return;
    }
    actions->setFilter(QStringLiteral("IdElemDocument = %1").arg(id->asLargeInt()));
    actions->setFiltered(true);
}

void TFBODocFinanciarCommon::ReleasePeriodRows()
{
    TQivClientDataSet* actions = DocumentXActiune();
    actions->setFiltered(false);
    actions->setFilter(QString());
}

// Spreads the current line's Valoare over the given months, starting at Start. The line is posted
// before its value is read, so an amount just typed is the one spread, and without a line it
// raises.
void TFBODocFinanciarCommon::SplitLineOverPeriod(int Months, const QDate& Start)
{
    CalculValori();
    ds::DataSet* lines = Detail2();
    if (!lines->isActive() || lines->isEmpty())
        RaiseError(QStringLiteral("Nu aveti valoare de alocat!"));
    PostIfEditing(*lines);
    const ds::Field* value = lines->fieldByName(QStringLiteral("Valoare"));
    // Narrowed before the spreading, so the base sees only this line's rows. The filter is still
    // on when the method returns.
    RestrictPeriodRows();
    SpreadOverMonths(value->isNull() ? Money() : value->asMoney(), Months, Start,
                     lines->fieldByName(QStringLiteral("IdElemDocumentFinanciar"))->value());
    // The new rows alone would not show on the head; putting it into edit makes the document
    // itself count as being changed.
    EditIfBrowse(*Master());
}

void TFBODocFinanciarCommon::CheckLinePeriodAllocation()
{
    const TQivClientDataSet* actions = DocumentXActiune();
    const ds::DataSet* lines = Detail2();
    // A line that was not spread has nothing to check, so missing period rows, or a row that names
    // no line, end the check quietly.
    if (!actions->isActive() || actions->isEmpty() || actions->fieldByName(QStringLiteral("IdElemDocument"))->isNull()
        || !lines->isActive() || lines->isEmpty())
        return;
    const ds::Field* value = lines->fieldByName(QStringLiteral("Valoare"));
    // A null Valoare is compared as zero.
    CheckSpreadTotal(value->isNull() ? Money() : value->asMoney());
}

void TFBODocFinanciarCommon::Detail2AmountChange(ds::Field* Sender)
{
    // The name of the changed field tells the calculation which amount was typed. The guard is
    // passed along because the amounts it sets in turn can call this handler again.
    documents::RecalculateArticleLine(Detail2(), Sender->fieldName(), m_lineGuard);
}

void TFBODocFinanciarCommon::Detail2CodTVAChange(ds::Field* Sender) { documents::TakeVatPercent(Detail2(), Sender); }

} // namespace pv

#include "moc_BODocFinanciarCommon.cpp"
