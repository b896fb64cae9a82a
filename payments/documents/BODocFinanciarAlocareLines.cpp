// TFBODocFinanciarAlocare: the lines: the open invoices, the allocation
// dialog, allocation in list order, the saved lines kept.

#include "payments/documents/BODocFinanciarAlocare.h"
#include "payments/documents/FDocFinanciarCentruCost.h"

#include <QDate>
#include <cmath>
#include <iterator>
#include <tuple>
#include <stdexcept>

#include "framework/data/BOMaster.h"
#include "framework//data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/forms/FAttributeDocumentView.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/PickDate.h"
#include "framework/data/UtilCounters.h"
#include "payments/database/PaymentKinds.h"
#include "payments/database/PaymentProcedures.h"
#include "payments/documents/AllocationFieldValues.h"
#include "payments/documents/FIntroducere.h"
#include "payments/documents/NewDocumentContext.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Delta.h"
#include "platform/dataset/Field.h"

namespace pv {

using payments::PaymentKind;
using payments::PaymentSide;
using allocationbo::isZero;
using allocationbo::moneyOf;

// ------------------------------------------------------------------ the allocation dialog

void TFBODocFinanciarAlocare::CheckCanAllocate()
{
    CalculValori();
    if (moneyOf(Master()->fieldByName(QStringLiteral("ValDisponibila"))).toDouble() <= 0)
        RaiseError(QStringLiteral("Valoarea disponibila trebuie sa fie mai mare de 0!"));
}

void TFBODocFinanciarAlocare::BOManager_MD_OnAddDetailAlocare()
{
    ds::DataSet* m = Master();
    if (Kind().bank && m->fieldByName(QStringLiteral("IdTipDocBanca"))->isNull())
        RaiseError(QStringLiteral("Introduceti tipul documentului de banca"));
    if (m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        RaiseError(IsPayment() ? QStringLiteral("Alegeti furnizorul!") : QStringLiteral("Alegeti clientul!"));
    if (!IsPayment())
        CheckCanAllocate();
    if (!m_dialog) {
        m_dialog = new TFFIntroducere(this);
        m_dialog->OnAllocateAmount = [this](double amount, double equivalent) { AllocateAmount(amount, equivalent); };
        m_dialog->OnRefresh = [this] { RefreshOpenInvoices(); };
        m_dialog->OnAllocateInvoice = [this](double equivalent) { AllocateInvoice(equivalent); };
        m_dialog->OnAllocateFIFO = [this] { AllocateFIFO(); };
        m_dialog->OnShowLines = [this] { ShowInvoiceLines(); };
        m_dialog->OnAllocationDate = [this](const QDate& day) { DataAlocare = day; };
        m_dialog->SetDataSets(FacturiDePlata(), Detail(), Master());
        m_dialog->ShowAllocationDate(IsPayment());
        m_dialog->ShowBlockingDate(!IsPayment() && FacturiDePlata()->findField(QStringLiteral("DataBlocare")));
    }
    RefreshOpenInvoices();
    if (IsPayment() && !DataAlocare.isValid() && !m->fieldByName(QStringLiteral("Data"))->isNull())
        DataAlocare = m->fieldByName(QStringLiteral("Data"))->asDateTime().date();
    m_dialog->SetAllocationDate(DataAlocare);
    RunModal(*m_dialog);
}

QList<std::pair<QString, QVariant>> TFBODocFinanciarAlocare::OpenInvoicesParams()
{
    ds::DataSet* m = Master();
    QList<std::pair<QString, QVariant>> values;
    values.append({QStringLiteral("IdPartener"), m->fieldByName(QStringLiteral("IdPartener"))->value()});
    QVariant currency = m->fieldByName(QStringLiteral("IdValutaAlocare"))->value();
    if (currency.isNull())
        currency = m->fieldByName(QStringLiteral("IdValuta"))->value();
    values.append({QStringLiteral("IdValuta"), currency.isNull() ? QVariant(0) : currency});
    values.append({QStringLiteral("FiltruValuta"), IsPayment() ? 0 : 1});
    QDateTime day = m->fieldByName(QStringLiteral("Data"))->isNull() ? QDateTime(GetServerDate(), QTime(0, 0))
                                                                      : m->fieldByName(QStringLiteral("Data"))->asDateTime();
    // With DOCPLATA-DATAFACT the invoices dated after the document are offered too.
    if (ProgramConnection()
        && ProgramConnection()->scalar(QStringLiteral("select coalesce(max(Valoare), '0') from _AppParam where upper(Cod) = 'DOCPLATA-DATAFACT'"))
                   .toString()
                   .trimmed()
               != QLatin1String("0"))
        day = day.addDays(36500);
    values.append({QStringLiteral("Data"), QDateTime(day.date(), QTime(23, 59, 59))});
    return values;
}

void TFBODocFinanciarAlocare::RefreshOpenInvoices()
{
    TQivClientDataSet* open = FacturiDePlata();
    const int position = open->isActive() ? open->recNo() : 0;
    open->close();
    for (const auto& [name, value] : OpenInvoicesParams())
        open->paramByName(name).value = value;
    open->open();
    const int count = open->recordCount();
    if (count > 0) {
        if (position > 0 && position <= count)
            open->setRecNo(position);
        else if (position > count)
            open->last();
    }
}

void TFBODocFinanciarAlocare::CheckNotAllocated()
{
    const QVariant invoice = FacturiDePlata()->fieldByName(QStringLiteral("IdDocument"))->value();
    const int order = FacturiDePlata()->fieldByName(QStringLiteral("Ordine"))->asInteger();
    ds::DataSet* d = Detail();
    const int position = d->recNo();
    bool found = false;
    // An invoice and a financial document may share an id: a line is the
    // pair.
    for (d->first(); !d->eof(); d->next())
        if (d->fieldByName(QStringLiteral("IdDocument"))->value().toInt() == invoice.toInt()
            && d->fieldByName(QStringLiteral("Ordine"))->asInteger() == order)
            found = true;
    if (position > 0)
        d->setRecNo(position);
    if (found)
        RaiseError(QStringLiteral("Aceasta factura a mai fost alocata in acest document!"));
}

bool TFBODocFinanciarAlocare::AcceptInvoiceDate()
{
    const ds::Field* invoiceDate = FacturiDePlata()->fieldByName(QStringLiteral("DataDocument"));
    const ds::Field* date = Master()->fieldByName(QStringLiteral("Data"));
    if (invoiceDate->isNull() || date->isNull() || invoiceDate->asDateTime().date() <= date->asDateTime().date())
        return true;
    const QString question = Translate(IsPayment() ? QStringLiteral("Factura are o data mai mare decat plata!")
                                                   : QStringLiteral("Factura are o data mai mare decat incasarea!"))
                             + QStringLiteral("\n") + Translate(QStringLiteral("Doriti sa continuati?"));
    return TranslatedMessageDlg(question, MessageKind::Confirmation, MessageButtons::YesNo) == MessageButton::Yes;
}

void TFBODocFinanciarAlocare::AppendLine(const Money& amount, double equivalent, bool withEquivalent)
{
    const LineSource source(*this);
    const QDate day = DataAlocare.isValid() ? DataAlocare : Master()->fieldByName(QStringLiteral("Data"))->asDateTime().date();
    AppendLine(source, amount, equivalent, withEquivalent, QDateTime(day, QTime(0, 0)));
}

// The fields a line is made from, looked up once for a walk that appends
// thousands of lines.
TFBODocFinanciarAlocare::LineSource::LineSource(TFBODocFinanciarAlocare& bo)
{
    ds::DataSet* open = bo.FacturiDePlata();
    ds::DataSet* d = bo.Detail();
    ds::DataSet* m = bo.Master();
    static const char* const copied[] = {"IdDocument", "Tip", "Ordine", "NumarDocument", "DataDocument", "ValDePlata", "DataScadenta"};
    for (const char* f : copied) {
        from.push_back(open->fieldByName(QLatin1String(f)));
        to.push_back(d->fieldByName(QLatin1String(f))->index());
    }
    // The invoice's payment term, where both carry it: the line then holds
    // what its own read would give.
    ds::Field* term = open->findField(QStringLiteral("TermenPlata"));
    const ds::Field* lineTerm = d->findField(QStringLiteral("TermenPlata"));
    if (term && lineTerm) {
        from.push_back(term);
        to.push_back(lineTerm->index());
    }
    spatiu = d->fieldByName(QStringLiteral("IdSpatiu"))->index();
    document = d->fieldByName(QStringLiteral("IdDocumentFinanciar"))->index();
    value = d->fieldByName(QStringLiteral("Valoare"))->index();
    equivalent = d->fieldByName(QStringLiteral("EchivalentValuta"))->index();
    moment = d->fieldByName(QStringLiteral("MomentOperare"))->index();
    masterSpatiu = m->fieldByName(QStringLiteral("IdSpatiu"));
    masterDocument = m->fieldByName(QStringLiteral("IdDocumentFinanciar"));
    // A new line's events only let it in (the line guard, on while a line
    // is appended here) and give it the document's keys and the order 0,
    // which its values give it too; a kind that checks its lines on post
    // keeps the record-by-record append.
    whole = !bo.BOManager()->_MD_OnCheckDetail;
}

void TFBODocFinanciarAlocare::AppendLine(const LineSource& source, const Money& amount, double equivalent, bool withEquivalent,
                                         const QDateTime& moment)
{
    ds::DataSet* d = Detail();
    ds::DataSet::FieldValues values;
    values.reserve(6);
    values.append({source.spatiu, source.masterSpatiu->value()});
    values.append({source.document, source.masterDocument->value()});
    values.append({source.value, QVariant::fromValue(amount)});
    if (withEquivalent)
        values.append({source.equivalent, QVariant::fromValue(Money::fromDouble(equivalent).rounded(4))});
    values.append({source.moment, moment});
    if (source.whole) {
        // The invoice's columns copied as the list stores them (its dates
        // with no local time made for each).
        ds::DataSet::CopiedFields copied;
        copied.reserve(qsizetype(source.from.size()));
        for (std::size_t i = 0; i < source.from.size(); ++i)
            copied.append({source.to[i], source.from[i]});
        documents::GuardScope guard(LineEditGuard);
        d->appendPostedRecord(values, copied);
        return;
    }
    {
        documents::GuardScope guard(LineEditGuard);
        // The new line takes the document's keys in the append's event.
        d->append();
    }
    // The whole line in one write: its fields have no events of their own,
    // and the line is posted complete.
    for (std::size_t i = 0; i < source.from.size(); ++i)
        values.append({source.to[i], source.from[i]->value()});
    d->setFieldValues(values);
    d->post();
}

void TFBODocFinanciarAlocare::SaveAllocation(int linesBefore)
{
    ds::DataSet* d = Detail();
    m_manyLinesSaved = d->recordCount() - linesBefore >= 500;
    const bool onlyNewInvoices = OnlyNewInvoiceLines(linesBefore);
    try {
        EditIfBrowse(*Master());
        Save();
        m_manyLinesSaved = false;
    } catch (...) {
        m_manyLinesSaved = false;
        // The lines made by this operation go; the document stays as it
        // was before it.
        {
            documents::GuardScope guard(LineEditGuard);
            while (d->recordCount() > linesBefore) {
                d->last();
                d->deleteRecord();
            }
        }
        try {
            CalculValori();
            PostIfEditing(*Master());
        } catch (...) {
        }
        throw;
    }
    if (!onlyNewInvoices || !KeepSavedLines())
        ReloadLines();
    // The candidates are read again whole after every save: besides the
    // rests this document changed, another session's payments show at once.
    RefreshOpenInvoices();
}

bool TFBODocFinanciarAlocare::OnlyNewInvoiceLines(int linesBefore) const
{
    if (!m_removedInvoices.isEmpty() || !m_removedNettings.isEmpty())
        return false;
    ds::DataSet* d = Detail();
    const int added = d->recordCount() - linesBefore;
    // Nothing but the lines appended since `linesBefore` is waiting.
    if (added <= 0 || d->changeCount() != added)
        return false;
    ds::DataSet copy;
    copy.cloneCursor(*d, true);
    const ds::Field* order = copy.fieldByName(QStringLiteral("Ordine"));
    for (copy.setRecNo(linesBefore + 1); !copy.eof(); copy.next())
        if (order->asInteger() != 0)
            return false;
    return true;
}

namespace {
// The lines' fields as the base reads them; a kind with lines of its own
// reads them back its way.
bool BaseLineFields(const ds::DataSet& d)
{
    static const char* const names[] = {"IdSpatiu", "IdDocumentFinanciar", "IdDocument", "Valoare", "EchivalentValuta",
                                        "ValDePlata", "TermenPlata", "DataDocument", "NumarDocument", "DataScadenta",
                                        "Tip", "Ordine", "MomentOperare"};
    if (d.fieldCount() != int(std::size(names)))
        return false;
    for (const char* name : names)
        if (!d.findField(QLatin1String(name)))
            return false;
    return true;
}
} // namespace

bool TFBODocFinanciarAlocare::KeepSavedLines()
{
    ds::DataSet* d = Detail();
    if (!HasOwnLineStatements() || !BaseLineFields(*d))
        return false;
    // Every value of a new line is what the save wrote or what the open
    // invoice's read gave for the same columns the lines' read joins; the
    // lines are kept when they already stand in the order that read gives
    // (kind, invoice date, invoice), else they are read back.
    ds::DataSet copy;
    copy.cloneCursor(*d, true);
    const ds::Field* order = copy.fieldByName(QStringLiteral("Ordine"));
    const ds::Field* date = copy.fieldByName(QStringLiteral("DataDocument"));
    const ds::Field* invoice = copy.fieldByName(QStringLiteral("IdDocument"));
    int lastOrder = 0;
    QDateTime lastDate;
    int lastInvoice = 0;
    bool first = true;
    for (copy.first(); !copy.eof(); copy.next()) {
        // The engines place a missing date differently.
        if (date->isNull())
            return false;
        const int o = order->asInteger();
        const QDateTime dt = date->asDateTime();
        const int id = invoice->asInteger();
        if (!first && std::tie(lastOrder, lastDate, lastInvoice) >= std::tie(o, dt, id))
            return false;
        first = false;
        lastOrder = o;
        lastDate = dt;
        lastInvoice = id;
    }
    // Where the read would leave the cursor: a payment on its first line,
    // a collection on the line it stands on.
    if (IsPayment())
        d->first();
    return true;
}

void TFBODocFinanciarAlocare::ReloadLines()
{
    ds::DataSet* d = Detail();
    const int position = d->recNo();
    d->close();
    d->open();
    // A collection keeps its current line.
    if (!IsPayment() && position > 0 && position <= d->recordCount())
        d->setRecNo(position);
}

ds::DataSet* TFBODocFinanciarAlocare::InvoiceToAllocate(double Equivalent)
{
    if (AccountCurrencyDiffers() && Equivalent == 0)
        RaiseError(QStringLiteral("Alegeti echivalentul in valuta contului!"));
    ds::DataSet* open = FacturiDePlata();
    if (!open->isActive() || open->isEmpty())
        RaiseError(QStringLiteral("Alegeti o factura!"));
    CalculValori();
    return open;
}

void TFBODocFinanciarAlocare::AllocateInvoice(double Equivalent)
{
    ds::DataSet* open = InvoiceToAllocate(Equivalent);
    const Money rest = moneyOf(open->fieldByName(QStringLiteral("RestDePlata")));
    const Money available = moneyOf(Master()->fieldByName(QStringLiteral("ValDisponibila")));
    const Money amount = rest.toDouble() <= available.toDouble() ? rest : available;
    if (amount.toDouble() <= 0)
        return;
    CheckNotAllocated();
    if (!AcceptInvoiceDate())
        return;
    const int before = Detail()->recordCount();
    AppendLine(amount, Equivalent, true);
    SaveAllocation(before);
}

void TFBODocFinanciarAlocare::AllocateAmount(double Amount, double Equivalent)
{
    ds::DataSet* open = InvoiceToAllocate(Equivalent);
    const Money amount = Money::fromDouble(Amount).rounded(4);
    const Money rest = moneyOf(open->fieldByName(QStringLiteral("RestDePlata")));
    if (IsPayment() && amount.toDouble() > moneyOf(Master()->fieldByName(QStringLiteral("ValDisponibila"))).toDouble() + 0.00005)
        RaiseError(QStringLiteral("Valoarea alocata depaseste valoarea documentului!"));
    // A value equal to the rest is accepted.
    if (amount.toDouble() > rest.toDouble() + 0.00005)
        RaiseError(QStringLiteral("Valoarea alocata nu trebuie sa depaseasca restul de plata!"));
    if (amount.toDouble() <= 0)
        return;
    CheckNotAllocated();
    if (!AcceptInvoiceDate())
        return;
    const int before = Detail()->recordCount();
    AppendLine(amount, Equivalent, true);
    SaveAllocation(before);
    CalculValori();
}

void TFBODocFinanciarAlocare::AllocateFIFO()
{
    if (AccountCurrencyDiffers())
        RaiseError(QStringLiteral("Nu se poate introduce FIFO daca valuta contului difera de valuta facturilor!"));
    ds::DataSet* open = FacturiDePlata();
    if (!open->isActive() || open->isEmpty())
        return;
    CalculValori();
    if (IsPayment()
        || TranslatedMessageDlg(QStringLiteral("Doriti sa alocati de la primul document?"), MessageKind::Confirmation,
                                MessageButtons::YesNo)
               == MessageButton::Yes)
        open->first();
    ds::DataSet* d = Detail();
    const int before = d->recordCount();
    // The invoices the document allocates already (partly, say) are passed
    // over; the walk goes on with the next one.
    QSet<qint64> allocated;
    auto lineKey = [](const ds::DataSet* set) {
        return qint64(set->fieldByName(QStringLiteral("Ordine"))->asInteger()) << 32
               | quint32(set->fieldByName(QStringLiteral("IdDocument"))->asInteger());
    };
    {
        const int position = d->recNo();
        for (d->first(); !d->eof(); d->next())
            allocated.insert(lineKey(d));
        if (position > 0)
            d->setRecNo(position);
    }
    Money available = moneyOf(Master()->fieldByName(QStringLiteral("ValDisponibila")));
    const LineSource source(*this);
    const ds::Field* restField = open->fieldByName(QStringLiteral("RestDePlata"));
    const ds::Field* invoiceDate = open->fieldByName(QStringLiteral("DataDocument"));
    const ds::Field* date = Master()->fieldByName(QStringLiteral("Data"));
    // The document's date and the day the lines are allocated on are the
    // same for every line of the walk.
    const QDate documentDay = date->isNull() ? QDate() : date->asDateTime().date();
    const QDateTime moment(DataAlocare.isValid() ? DataAlocare : documentDay, QTime(0, 0));
    d->disableControls();
    open->disableControls();
    try {
        while (!open->eof() && available.toDouble() > 0) {
            const qint64 invoice = lineKey(open);
            if (!allocated.contains(invoice)) {
                // The question comes only for an invoice dated after the document.
                if (!invoiceDate->isNull() && documentDay.isValid() && invoiceDate->asDate() > documentDay
                    && !AcceptInvoiceDate())
                    break;
                const Money rest = moneyOf(restField);
                const Money amount = rest.toDouble() <= available.toDouble() ? rest : available;
                AppendLine(source, amount, 0, false, moment);
                allocated.insert(invoice);
                available = available - amount;
            }
            open->next();
        }
    } catch (...) {
        d->enableControls();
        open->enableControls();
        throw;
    }
    d->enableControls();
    open->enableControls();
    CalculValori();
    // What the walk appended is kept and saved, however it ended.
    if (d->recordCount() > before)
        SaveAllocation(before);
}

void TFBODocFinanciarAlocare::ShowInvoiceLines()
{
    ds::DataSet* open = FacturiDePlata();
    if (!open->isActive() || open->isEmpty())
        return;
    auto* lines = Component<TQivClientDataSet>(QStringLiteral("qElementFactura"));
    lines->close();
    lines->paramByName(QStringLiteral("IdSpatiu")).value = Master()->fieldByName(QStringLiteral("IdSpatiu"))->value();
    lines->paramByName(QStringLiteral("IdDocument")).value = open->fieldByName(QStringLiteral("IdDocument"))->value();
    lines->open();
    ShowDataSet(lines, nullptr, QStringLiteral("Elemente factura"));
}

void TFBODocFinanciarAlocare::ShowDetails()
{
    if (!HasLines())
        return;
    auto* history = Component<TQivClientDataSet>(QStringLiteral("qIstoricAlocari"));
    history->close();
    history->paramByName(QStringLiteral("IdSpatiu")).value = Detail()->fieldByName(QStringLiteral("IdSpatiu"))->value();
    history->paramByName(QStringLiteral("IdDocument")).value = Detail()->fieldByName(QStringLiteral("IdDocument"))->value();
    history->open();
    ShowDataSet(history, nullptr, QStringLiteral("Istoric alocari"));
}

void TFBODocFinanciarAlocare::BOManager_MD_OnDeleteDetailAlocare()
{
    if (!HasLines() || IsClosingLine())
        return;
    documents::GuardScope lines(LineEditGuard);
    documents::GuardScope removing(RemovingLine);
    const int invoice = Detail()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    const int order = Detail()->fieldByName(QStringLiteral("Ordine"))->asInteger();
    Detail()->deleteRecord();
    // An invoice gets its rest back; a netted document what is available.
    if (order == 0)
        m_removedInvoices.insert(invoice);
    else
        m_removedNettings.insert(invoice);
    EditIfBrowse(*Master());
    Save();
    if (FacturiDePlata()->isActive())
        RefreshOpenInvoices();
    CalculValori();
}

} // namespace pv
