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
#include "payments/documents/FIntroducere.h"
#include "payments/documents/NewDocumentContext.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Delta.h"
#include "platform/dataset/Field.h"

namespace pv {

using payments::PaymentKind;
using payments::PaymentSide;

namespace allocationbo {

bool isZero(const ds::Field* f) { return !f || f->isNull() || f->asMoney().isZero(); }
Money moneyOf(const ds::Field* f) { return !f || f->isNull() ? Money() : f->asMoney(); }
QString fill(QString text, const QHash<QString, QString>& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    return text;
}
QStringList fillAll(const QStringList& lines, const QHash<QString, QString>& values)
{
    QStringList out;
    for (const QString& l : lines)
        out << fill(l, values);
    return out;
}

} // namespace allocationbo

using allocationbo::isZero;
using allocationbo::moneyOf;

TFBODocFinanciarAlocare::TFBODocFinanciarAlocare(QObject* owner) : TFBODocFinanciar(owner) {}

TFBODocFinanciarAlocare::~TFBODocFinanciarAlocare() = default;

const PaymentKind& TFBODocFinanciarAlocare::Kind() const
{
    if (!m_kind)
        throw std::logic_error(
            QStringLiteral("%1 is not a kind of the payment family").arg(ClassOrKindName(this)).toStdString());
    return *m_kind;
}

const PaymentSide& TFBODocFinanciarAlocare::Side() const { return payments::PaymentSideOf(Kind().sens); }
bool TFBODocFinanciarAlocare::IsPayment() const { return Kind().sens == 'O'; }

TQivClientDataSet* TFBODocFinanciarAlocare::FacturiDePlata() const
{
    return Component<TQivClientDataSet>(QStringLiteral("FacturiDePlata"));
}
TQivClientDataSet* TFBODocFinanciarAlocare::PunctLucru() const { return Component<TQivClientDataSet>(QStringLiteral("PunctLucru")); }

void TFBODocFinanciarAlocare::DataModuleCreate()
{
    m_kind = payments::PaymentKindByName(ClassOrKindName(this));
    const PaymentKind& k = Kind();
    const PaymentSide& side = Side();
    TBODocument* doc = BODocument();
    doc->SetIdTipTran(k.idTipTran);
    doc->SetDescriere(QString::fromLatin1(k.name));
    AskUnallocatedRest = k.askRest;
    AllowNegativeValue = k.allowNegative;
    // The side's tables in the texts of the lines and the open invoices.
    const QHash<QString, QString> values{
        {QStringLiteral("Alocare"), QString::fromLatin1(side.allocationTable)},
        {QStringLiteral("MomentAlocare"), QString::fromLatin1(side.momentTable)},
        {QStringLiteral("Alocate"), QString::fromLatin1(side.allocatedView)},
        {QStringLiteral("AlocateFactura"), payments::AllocatedSumOf(side, QStringLiteral("D"))},
        {QStringLiteral("TabelFactura"), side.sens == 'O' ? QStringLiteral("_FacturaIn") : QStringLiteral("_FacturaOut")},
        {QStringLiteral("TipuriFacturi"), QString::fromLatin1(side.invoiceTypes)},
        {QStringLiteral("RestMinim"), QString::number(side.restAbove, 'f', 3)},
        {QStringLiteral("Parteneri"), side.sens == 'O' ? QStringLiteral("(IsFurnizor = 1 or IdFirma = %1)").arg(payments::FirmaBugetStat)
                                                        : QStringLiteral("IsClient = 1")},
        // A netting ties a payment and a collection of the partner: this
        // document on its own side, the other on the other.
        {QStringLiteral("CompensareProprie"), side.sens == 'O' ? QStringLiteral("IdDocFinPlata") : QStringLiteral("IdDocFinIncasare")},
        {QStringLiteral("CompensareAlta"), side.sens == 'O' ? QStringLiteral("IdDocFinIncasare") : QStringLiteral("IdDocFinPlata")},
        {QStringLiteral("TipuriCompensare"), side.sens == 'O' ? QStringLiteral("-361, -255, -251, -250, 2031, -1021")
                                                              : QStringLiteral("-200010, -360, 2037, -256, -1020, -333, 2032")},
        // SQLite does not fold an inner select with a limit into its outer
        // one (the open invoices' sums are then worked out once a row).
        {QStringLiteral("Separat"), ProgramConnection() && ProgramConnection()->engine() == db::Engine::SQLite
                                        ? QStringLiteral("limit -1 offset 0")
                                        : QString()}};
    qDetail()->SetSQL(allocationbo::fillAll(qDetail()->SQL(), values));
    // Read for every document opened; planning its three parts cost far more
    // than running them (7.5 ms against 0.4 ms a document on PostgreSQL).
    qDetail()->Query()->setPreparedOnServer(true);
    TProviderUpdateSQL* u = uDetail();
    u->SetInsertSQL(allocationbo::fillAll(u->InsertSQL(), values));
    u->SetModifySQL(allocationbo::fillAll(u->ModifySQL(), values));
    u->SetDeleteSQL(allocationbo::fillAll(u->DeleteSQL(), values));
    for (const char* name : {"FacturiDePlata", "qIstoricAlocari", "Parteneri"}) {
        auto* set = Component<TQivClientDataSet>(QLatin1String(name));
        set->Set_SQL(allocationbo::fillAll(set->_SQL(), values));
    }
    TFBODocFinanciar::DataModuleCreate();
    // An allocation in list order saves thousands of new lines at once: a
    // delta of new invoice allocations only goes to the server by the bulk
    // writer, any other record by record.
    if (ds::Provider* p = pDetail()) {
        p->beforeApplyUpdates = [this](ds::Provider&, ds::Delta& delta) { m_newLinesWritten = WriteNewLines(delta); };
        auto each = p->beforeUpdateRecord;
        p->beforeUpdateRecord = [this, each](ds::Provider& sender, db::Query* source, ds::Delta& delta, ds::UpdateKind kind,
                                             bool& applied) {
            if (m_newLinesWritten) {
                applied = true;
                return;
            }
            if (each)
                each(sender, source, delta, kind, applied);
        };
        p->afterApplyUpdates = [this](ds::Provider&, ds::Delta&) { m_newLinesWritten = false; };
    }
    // A bank document's kind of bank document is required.
    if (k.bank)
        if (ds::Field* f = Master()->findField(QStringLiteral("IdTipDocBanca")))
            f->setProperty("ConstraintErrorMessage", QStringLiteral("Introduceti tipul documentului banca"));
    for (const char* name : {"Parteneri", "ContProprie", "TipDocBanca", "Valute"})
        if (ProgramConnection())
            Component<ds::DataSet>(QLatin1String(name))->open();
}

QString TFBODocFinanciarAlocare::GetMasterSQL()
{
    QString text = pv::masterlist::ListSQL(qMaster()).join(QLatin1Char('\n'));
    text.replace(QStringLiteral("where F.IdTipDocument = :IdTipDocument"),
                 QStringLiteral("where F.IdSpatiu = %d and F.IdDocumentFinanciar = %d"));
    return text;
}

void TFBODocFinanciarAlocare::RereadExplanations()
{
    auto* list = findChild<ds::DataSet*>(QStringLiteral("qExplicatie"));
    if (!list || !ProgramConnection())
        return;
    list->close();
    list->open();
}

// ------------------------------------------------------------------ a new document

void TFBODocFinanciarAlocare::BOManager_M_OnPutMasterIdAlocare()
{
    BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("Sens"))->setAsString(QString(QLatin1Char(Kind().sens)));
    if (m->fieldByName(QStringLiteral("IdValuta"))->isNull() && documents::RonCurrencyId() != 0)
        m->fieldByName(QStringLiteral("IdValuta"))->setAsInteger(documents::RonCurrencyId());
    m->fieldByName(QStringLiteral("IsAvans"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("ValDisponibila"))->setAsMoney(Money());
    if (Kind().bank)
        m->fieldByName(QStringLiteral("IdTipDocBanca"))->setAsInteger(payments::TipDocBancaOrdinPlata);
    // A document made from another screen takes its account and date.
    if (const payments::NewDocumentContext* ctx = payments::NewDocumentContext::Current()) {
        if (ctx->values.bankAccount != 0)
            m->fieldByName(QStringLiteral("IdContBancaProprie"))->setAsInteger(ctx->values.bankAccount);
        if (ctx->values.date.isValid() && ctx->values.date > GetServerDate().addDays(-3650))
            m->fieldByName(QStringLiteral("Data"))->setValue(QDateTime(ctx->values.date, QTime(0, 0)));
        if (ctx->values.allocationPartner != 0)
            m->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(ctx->values.allocationPartner);
    }
    DataAlocare = QDate();
    m_removedInvoices.clear();
}

void TFBODocFinanciarAlocare::BOManager_MD_OnPutDetailIdAlocare()
{
    BOManager_MD_OnPutDetailId();
    Detail()->fieldByName(QStringLiteral("Ordine"))->setAsInteger(0);
}

void TFBODocFinanciarAlocare::BOManager_MD_OnSyncMasterDetailAlocare()
{
    BOManager_MD_OnSyncMasterDetail();
    ReloadWorkPoints();
    ReloadActions();
}

ds::DataSet* TFBODocFinanciarAlocare::CostCentreRows() const { return DetailXCentruCost(); }

TQivClientDataSet* TFBODocFinanciarAlocare::DetailXCentruCost() const
{
    return Component<TQivClientDataSet>(QStringLiteral("DetailXCentruCost"));
}

TQivClientDataSet* TFBODocFinanciarAlocare::AtributeDocument() const
{
    return Component<TQivClientDataSet>(QStringLiteral("AtributeDocument"));
}

void TFBODocFinanciarAlocare::ReloadActions()
{
    if (!ProgramConnection())
        return;
    // The split and the attributes follow the document too.
    {
        const bool any = Master()->isActive() && !Master()->isEmpty();
        const QVariant spatiu = any ? Master()->fieldByName(QStringLiteral("IdSpatiu"))->value() : QVariant(0);
        const QVariant document = any ? Master()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value() : QVariant(0);
        TQivClientDataSet* split = DetailXCentruCost();
        split->close();
        split->paramByName(QStringLiteral("IdSpatiu")).value = spatiu;
        split->paramByName(QStringLiteral("IdDocumentFinanciar")).value = document;
        split->open();
        TQivClientDataSet* attributes = AtributeDocument();
        attributes->close();
        attributes->paramByName(QStringLiteral("IdSpatiu")).value = spatiu;
        attributes->paramByName(QStringLiteral("IdDocumentFinanciar")).value = document;
        attributes->paramByName(QStringLiteral("IdTipDocument")).value =
            any ? Master()->fieldByName(QStringLiteral("IdTipDocument"))->value() : QVariant(0);
        attributes->open();
        RecalcCostCentreRest();
    }
    TQivClientDataSet* actions = DocumentXActiune();
    const bool any = Master()->isActive() && !Master()->isEmpty();
    actions->close();
    actions->paramByName(QStringLiteral("IdSpatiu")).value = any ? Master()->fieldByName(QStringLiteral("IdSpatiu"))->value() : QVariant(0);
    actions->paramByName(QStringLiteral("IdDocumentFinanciar")).value =
        any ? Master()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value() : QVariant(0);
    actions->open();
}

TQivClientDataSet* TFBODocFinanciarAlocare::DocumentXActiune() const
{
    return Component<TQivClientDataSet>(QStringLiteral("DocumentXActiune"));
}

void TFBODocFinanciarAlocare::SpreadOverMonths(const Money& Value, int Months, const QDate& Start, const QVariant& Line)
{
    ds::DataSet* m = Master();
    if (Value.isZero())
        RaiseError(QStringLiteral("Nu aveti valoare de alocat!"));
    if (Months < 1)
        RaiseError(QStringLiteral("Numarul de luni de alocat trebuie sa fie mai mare de 1!"));
    if (m->fieldByName(QStringLiteral("Data"))->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    const Money part = Money::fromDouble(Value.toDouble() / Months).rounded(2);
    const Money last = Value - Money::fromDouble(part.toDouble() * (Months - 1)).rounded(4);
    TQivClientDataSet* actions = DocumentXActiune();
    actions->disableControls();
    try {
        actions->first();
        while (!actions->isEmpty())
            actions->deleteRecord();
        QDate running = Start.isValid() ? Start : m->fieldByName(QStringLiteral("Data"))->asDateTime().date();
        for (int month = 1; month <= Months; ++month) {
            const QDate end(running.year(), running.month(), running.daysInMonth());
            actions->append();
            actions->fieldByName(QStringLiteral("IdSpatiu"))->setValue(m->fieldByName(QStringLiteral("IdSpatiu"))->value());
            actions->fieldByName(QStringLiteral("IdDocPrimar"))->setValue(m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value());
            actions->fieldByName(QStringLiteral("TipDoc"))->setAsString(QStringLiteral("DF"));
            actions->fieldByName(QStringLiteral("IdDocumentActiune"))->setAsInteger(GetNextId(QStringLiteral("DocumentActiune")));
            actions->fieldByName(QStringLiteral("IdActiuneDocument"))->setAsInteger(payments::ActiuneLunaPerioada);
            actions->fieldByName(QStringLiteral("IdElemDocument"))->setValue(Line);
            actions->fieldByName(QStringLiteral("Val1"))->setAsMoney(month == Months ? last : part);
            actions->fieldByName(QStringLiteral("DataActiune"))->setValue(QDateTime(end, QTime(0, 0)));
            actions->post();
            running = end.addDays(1);
        }
    } catch (...) {
        actions->enableControls();
        throw;
    }
    actions->enableControls();
}

void TFBODocFinanciarAlocare::CheckSpreadTotal(const Money& Value)
{
    TQivClientDataSet* actions = DocumentXActiune();
    Money sum;
    ds::DataSet copy;
    copy.cloneCursor(*actions, false);
    for (copy.first(); !copy.eof(); copy.next())
        if (!copy.fieldByName(QStringLiteral("Val1"))->isNull())
            sum = sum + copy.fieldByName(QStringLiteral("Val1"))->asMoney();
    const double difference = sum.toDouble() - Value.toDouble();
    if (difference > 0.005)
        RaiseError(QStringLiteral("Valoarea alocata este mai mare decat valoarea detaliului!"));
    if (difference < -0.005
        && TranslatedMessageDlg(Translate(QStringLiteral("Valoarea alocata este mai mica decat valoarea detaliului!")) + QStringLiteral("\r\n")
                                    + Translate(QStringLiteral("Doriti sa continuati?")),
                                MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        Abort();
}

// The split and the attributes are stored with an open document; a
// confirmed one still stores its actions.
QList<ds::DataSet*> TFBODocFinanciarAlocare::SideDataSets() const
{
    return {DocumentXActiune(), DetailXCentruCost(), AtributeDocument()};
}
QList<ds::DataSet*> TFBODocFinanciarAlocare::SideDataSetsOfConfirmed() const { return {DocumentXActiune()}; }

void TFBODocFinanciarAlocare::ReloadWorkPoints()
{
    if (!ProgramConnection())
        return;
    // The partner's bank accounts follow the partner too.
    ds::DataSet* accounts = Component<ds::DataSet>(QStringLiteral("ContPartener"));
    accounts->close();
    accounts->paramByName(QStringLiteral("IdFirma")).value = Master()->isActive() && !Master()->isEmpty()
        ? Master()->fieldByName(QStringLiteral("IdPartener"))->value()
        : QVariant(0);
    accounts->open();
    ds::DataSet* points = PunctLucru();
    points->close();
    points->paramByName(QStringLiteral("IdFirma")).value = Master()->isActive() && !Master()->isEmpty()
        ? Master()->fieldByName(QStringLiteral("IdPartener"))->value()
        : QVariant(0);
    points->open();
}

// ------------------------------------------------------------------ field rules

bool TFBODocFinanciarAlocare::HasLines() const
{
    ds::DataSet* d = Detail();
    return d && d->isActive() && !d->isEmpty();
}

void TFBODocFinanciarAlocare::MasterDataChangeAlocare(ds::Field* Sender)
{
    MasterDataChange(Sender);
    UpdateExchangeRates();
    FollowRates();
    if (Sender->isNull() || !HasLines())
        return;
    // No allocated invoice may be later than the document.
    ds::DataSet* d = Detail();
    const QDate day = Sender->asDateTime().date();
    const int position = d->recNo();
    bool later = false;
    for (d->first(); !d->eof(); d->next())
        if (!d->fieldByName(QStringLiteral("DataDocument"))->isNull()
            && d->fieldByName(QStringLiteral("DataDocument"))->asDateTime().date() > day)
            later = true;
    d->setRecNo(position);
    if (later)
        RaiseError(IsPayment() ? QStringLiteral("Nu se poate modifica data, deoarece aveti facturi alocate platii create, cu data "
                                                "mai mare decat cea setata!")
                               : QStringLiteral("Nu se poate modifica data, deoarece aveti facturi alocate incasarii create, cu "
                                                "data mai mare decat cea setata!"));
}

void TFBODocFinanciarAlocare::MasterIdPartenerChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    if (ds::DataSet* partners = Component<ds::DataSet>(QStringLiteral("Parteneri")); partners->isActive() && !Sender->isNull())
        m->fieldByName(QStringLiteral("Partener"))
            ->setValue(partners->lookup(QStringLiteral("IdFirma"), Sender->value(), QStringLiteral("Nume")));
    ReloadWorkPoints();
    ds::DataSet* points = PunctLucru();
    if (points->isActive() && !points->isEmpty()) {
        points->first();
        m->fieldByName(QStringLiteral("IdPunctLucru"))->setValue(points->fieldByName(QStringLiteral("IdPunctLucru"))->value());
    } else if (IsPayment()) {
        m->fieldByName(QStringLiteral("IdPunctLucru"))->clear();
    }
}

void TFBODocFinanciarAlocare::MasterIdPartenerValidate(ds::Field*)
{
    if (HasLines())
        RaiseError(QStringLiteral("Nu puteti modifica clientul daca aveti alocari!"));
}

void TFBODocFinanciarAlocare::MasterIdPunctLucruValidate(ds::Field*)
{
    if (HasLines())
        RaiseError(QStringLiteral("Nu puteti modifica punctul de lucru daca aveti alocari!"));
}

void TFBODocFinanciarAlocare::MasterValDocumentValidate(ds::Field* Sender)
{
    if (Sender->isNull() || Sender->asMoney().toDouble() > 0)
        return;
    if (TranslatedMessageDlg(Translate(QStringLiteral("Valoarea documentului este mai mica sau egala cu 0!")) + QStringLiteral("\n\r")
                                 + Translate(QStringLiteral("Doriti sa continuati?")),
                             MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        Abort();
}

void TFBODocFinanciarAlocare::MasterValDocumentChange(ds::Field*)
{
    if (m_writingTotals)
        return;
    if (IsPayment())
        ConvertDocumentValue();
    CalculValori();
}

void TFBODocFinanciarAlocare::ConvertDocumentValue()
{
    if (m_converting)
        return;
    ds::DataSet* m = Master();
    const double allocationRate = m->fieldByName(QStringLiteral("CursValutarAlocare"))->asFloat();
    const Money value = moneyOf(m->fieldByName(QStringLiteral("ValDocument")));
    if (allocationRate == 0 || value.isZero())
        return;
    documents::GuardScope guard(m_converting);
    EditIfBrowse(*m);
    // What the document's money comes to in the invoices' currency.
    const bool same = m->fieldByName(QStringLiteral("IdValuta"))->value() == m->fieldByName(QStringLiteral("IdValutaAlocare"))->value();
    const Money rate = moneyOf(m->fieldByName(QStringLiteral("Curs")));
    m->fieldByName(QStringLiteral("ValoareValutaFacturi"))
        ->setAsMoney(same ? value : Money::fromDouble(value.toDouble() * rate.toDouble() / allocationRate).rounded(4));
}

void TFBODocFinanciarAlocare::MasterIdValutaChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    if (!m_converting)
        m->fieldByName(QStringLiteral("IdValutaAlocare"))->setValue(Sender->value());
    UpdateExchangeRates();
    if (HasLines())
        RaiseError(QStringLiteral("Nu puteti modifica valuta, deoarece aveti facturi atasate!"));
    FollowRates();
}

void TFBODocFinanciarAlocare::FollowRates()
{
    if (m_converting || m_writingTotals)
        return;
    if (IsPayment())
        ConvertDocumentValue();
    CalculValori();
}

void TFBODocFinanciarAlocare::MasterIdValutaValidate(ds::Field* Sender)
{
    if (IsPayment() && HasLines() && Sender->value() != Sender->oldValue())
        RaiseError(QStringLiteral("Nu puteti modifica valuta daca aveti alocari!"));
}

void TFBODocFinanciarAlocare::MasterIdValutaAlocareChange(ds::Field*)
{
    UpdateExchangeRates();
    if (IsPayment() && HasLines())
        RaiseError(QStringLiteral("Nu puteti modifica valuta, deoarece aveti facturi atasate!"));
    FollowRates();
}

void TFBODocFinanciarAlocare::MasterCursValutarAlocareChange(ds::Field* Sender)
{
    if (!IsPayment() || m_converting || Sender->isNull() || Sender->asFloat() == 0)
        return;
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("IdValuta"))->value() != m->fieldByName(QStringLiteral("IdValutaAlocare"))->value())
        ConvertDocumentValue();
    CalculValori();
}

void TFBODocFinanciarAlocare::MasterValoareValutaFacturiChange(ds::Field* Sender)
{
    if (!IsPayment() || m_converting || m_writingTotals || isZero(Sender))
        return;
    ds::DataSet* m = Master();
    {
        documents::GuardScope guard(m_converting);
        EditIfBrowse(*m);
        if (m->fieldByName(QStringLiteral("IdValuta"))->value() == m->fieldByName(QStringLiteral("IdValutaAlocare"))->value()) {
            m->fieldByName(QStringLiteral("ValoareValutaFacturi"))->setValue(m->fieldByName(QStringLiteral("ValDocument"))->value());
        } else {
            // The invoices' amount typed: the allocation rate follows from it.
            const double value = moneyOf(m->fieldByName(QStringLiteral("ValDocument"))).toDouble();
            const double rate = moneyOf(m->fieldByName(QStringLiteral("Curs"))).toDouble();
            m->fieldByName(QStringLiteral("CursValutarAlocare"))
                ->setAsFloat(m->fieldByName(QStringLiteral("IdValutaAlocare"))->isNull()
                                 ? 1.0
                                 : value * rate / Sender->asMoney().toDouble());
        }
    }
    CalculValori();
}

void TFBODocFinanciarAlocare::MasterIdContBancaProprieChange(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    const QVariant currency = OwnAccountCurrency();
    if (!currency.isNull())
        Master()->fieldByName(QStringLiteral("IdValuta"))->setValue(currency);
}

QVariant TFBODocFinanciarAlocare::OwnAccountCurrency() const
{
    const ds::Field* account = Master()->fieldByName(QStringLiteral("IdContBancaProprie"));
    ds::DataSet* accounts = Component<ds::DataSet>(QStringLiteral("ContProprie"));
    if (account->isNull() || !accounts->isActive())
        return {};
    return accounts->lookup(QStringLiteral("IdContBanca"), account->value(), QStringLiteral("IdValuta"));
}

QVariant TFBODocFinanciarAlocare::ComparedCurrency() const
{
    const ds::DataSet* m = Master();
    return IsPayment() ? m->fieldByName(QStringLiteral("IdValutaAlocare"))->value() : m->fieldByName(QStringLiteral("IdValuta"))->value();
}

bool TFBODocFinanciarAlocare::AccountCurrencyDiffers() const
{
    const QVariant account = OwnAccountCurrency();
    return !account.isNull() && account.toInt() != ComparedCurrency().toInt();
}

double TFBODocFinanciarAlocare::RateOf(const QVariant& currency) const
{
    if (currency.isNull() || currency.toInt() == documents::RonCurrencyId())
        return 1.0;
    TFBODictionary* dictionary = FBODictionary();
    const ds::Field* date = Master()->fieldByName(QStringLiteral("Data"));
    if (!dictionary || date->isNull())
        return 1.0;
    return dictionary->GetExchangeRate(currency.toInt(), date->asDateTime(), true);
}

void TFBODocFinanciarAlocare::UpdateExchangeRates()
{
    ds::DataSet* m = Master();
    if (m_converting)
        return;
    documents::GuardScope guard(m_converting);
    EditIfBrowse(*m);
    // A bank document's money is in its account's currency.
    const QVariant account = OwnAccountCurrency();
    m->fieldByName(QStringLiteral("Curs"))
        ->setAsMoney(Money::fromDouble(RateOf(account.isNull() ? m->fieldByName(QStringLiteral("IdValuta"))->value() : account))
                         .rounded(4));
    m->fieldByName(QStringLiteral("CursValutarAlocare"))
        ->setAsFloat(RateOf(IsPayment() ? m->fieldByName(QStringLiteral("IdValutaAlocare"))->value()
                                        : m->fieldByName(QStringLiteral("IdValuta"))->value()));
}

// ------------------------------------------------------------------ totals and checks

void TFBODocFinanciarAlocare::ResetTotals() { m_sum = Money(); }

void TFBODocFinanciarAlocare::AddRowToTotals()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    // A collection counts the equivalent of lines allocated in another
    // currency than its own.
    const bool sameCurrency = m->fieldByName(QStringLiteral("IdValuta"))->value().toInt()
                              == m->fieldByName(QStringLiteral("IdValutaAlocare"))->value().toInt();
    if (IsPayment() || sameCurrency || m->fieldByName(QStringLiteral("IdValutaAlocare"))->isNull())
        m_sum = m_sum + moneyOf(d->fieldByName(QStringLiteral("Valoare")));
    else
        m_sum = m_sum + moneyOf(d->fieldByName(QStringLiteral("EchivalentValuta")));
}

void TFBODocFinanciarAlocare::WriteTotals()
{
    if (m_writingTotals)
        return;
    documents::GuardScope guard(m_writingTotals);
    ds::DataSet* m = Master();
    ds::Field* available = m->fieldByName(QStringLiteral("ValDisponibila"));
    if (!IsPayment()) {
        available->setAsMoney(moneyOf(m->fieldByName(QStringLiteral("ValDocument"))) - m_sum);
        return;
    }
    ds::Field* allocationCurrency = m->fieldByName(QStringLiteral("IdValutaAlocare"));
    if (allocationCurrency->isNull()) {
        documents::GuardScope converting(m_converting);
        allocationCurrency->setValue(m->fieldByName(QStringLiteral("IdValuta"))->value());
        m->fieldByName(QStringLiteral("CursValutarAlocare"))->setAsFloat(moneyOf(m->fieldByName(QStringLiteral("Curs"))).toDouble());
    }
    ds::Field* forInvoices = m->fieldByName(QStringLiteral("ValoareValutaFacturi"));
    if (m->fieldByName(QStringLiteral("IdValuta"))->value().toInt() == allocationCurrency->value().toInt()) {
        // The invoices' amount of a document in their own currency is its value.
        documents::GuardScope converting(m_converting);
        forInvoices->setAsMoney(moneyOf(m->fieldByName(QStringLiteral("ValDocument"))));
    }
    available->setAsMoney(moneyOf(forInvoices) - m_sum);
}

bool TFBODocFinanciarAlocare::PaidByBank() const { return Kind().bank; }

void TFBODocFinanciarAlocare::ValidateHeader()
{
    TFBODocFinanciar::ValidateHeader();
    ds::DataSet* m = Master();
    if (NeedsPartner() && m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        RaiseError(IsPayment() ? QStringLiteral("Alegeti furnizorul!") : QStringLiteral("Alegeti clientul!"));
    if (!PaidByBank())
        return;
    if (m->fieldByName(QStringLiteral("IdTipDocBanca"))->isNull())
        RaiseError(QStringLiteral("Introduceti tipul de document banca!"));
    // A payment dated after today is confirmed only when the user says so.
    if (IsPayment() && !m->fieldByName(QStringLiteral("Data"))->isNull()
        && m->fieldByName(QStringLiteral("Data"))->asDateTime().date() > GetServerDate()
        && TranslatedMessageDlg(QStringLiteral("Data documentului trebuie sa fie mai mica decat data curenta! Doriti sa continuati?"),
                                MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        Abort();
    // The partner's account, where the company requires it.
    const QString setting = IsPayment() ? QStringLiteral("ContFurnizorObligatoriu") : QStringLiteral("ContClientObligatoriu");
    if (DictionaryGetInitDef(setting, QStringLiteral("0")).trimmed() == QLatin1String("1")
        && m->fieldByName(QStringLiteral("IdContBanca"))->isNull())
        RaiseError(IsPayment() ? QStringLiteral("Introduceti contul bancii furnizorului!")
                               : QStringLiteral("Introduceti contul bancii clientului!"));
    if (m->fieldByName(QStringLiteral("IdContBancaProprie"))->isNull())
        RaiseError(QStringLiteral("Introduceti contul bancii proprii!"));
    // A supplier paying VAT apart must have its VAT account: the user is
    // asked before paying it without.
    if (IsPayment() && !m->fieldByName(QStringLiteral("IdPartener"))->isNull() && FBODictionary()) {
        QString name, message;
        FBODictionary()->CheckSplitAccounts(m->fieldByName(QStringLiteral("IdPartener"))->asInteger(),
                                            m->fieldByName(QStringLiteral("Data"))->asDateTime(), name, message);
        if (message.trimmed() != QLatin1String("OK")
            && ShowMessage(QStringLiteral("Partenerul %1 este intregistrat cu Split TVA dar nu are definit cont de TVA! Doriti sa "
                                         "continuati?")
                              .arg(name),
                          MessageKind::Confirmation, MessageButtons::YesNo)
                   != MessageButton::Yes)
            Abort();
    }
    // A payment in another currency than its invoices': nothing left for the
    // invoices means nothing left in the account either.
    if (IsPayment()
        && m->fieldByName(QStringLiteral("IdValuta"))->value().toInt() != m->fieldByName(QStringLiteral("IdValutaAlocare"))->value().toInt()
        && std::fabs(moneyOf(m->fieldByName(QStringLiteral("ValDisponibila"))).toDouble()) < payments::RestTolerance
        && std::fabs(AccountRest().toDouble()) >= payments::RestTolerance)
        RaiseError(QStringLiteral("Daca valoarea disponibila in valuta facturii este 0 atunci si valoarea disponibila in "
                                  "valuta contului trebuie sa fie 0!"));
}

Money TFBODocFinanciarAlocare::AccountRest() const
{
    // The document's value less each line in the account's currency: its
    // equivalent when one was typed, else the line's value.
    Money rest = moneyOf(Master()->fieldByName(QStringLiteral("ValDocument")));
    ds::DataSet* d = Detail();
    if (!d || !d->isActive())
        return rest;
    ds::DataSet copy;
    copy.cloneCursor(*d, true);
    for (copy.first(); !copy.eof(); copy.next()) {
        const Money equivalent = moneyOf(copy.fieldByName(QStringLiteral("EchivalentValuta")));
        rest = rest - (equivalent.isZero() ? moneyOf(copy.fieldByName(QStringLiteral("Valoare"))) : equivalent);
    }
    return rest;
}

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

void TFBODocFinanciarAlocare::AllocateInvoice(double Equivalent)
{
    if (AccountCurrencyDiffers() && Equivalent == 0)
        RaiseError(QStringLiteral("Alegeti echivalentul in valuta contului!"));
    ds::DataSet* open = FacturiDePlata();
    if (!open->isActive() || open->isEmpty())
        RaiseError(QStringLiteral("Alegeti o factura!"));
    CalculValori();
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
    if (AccountCurrencyDiffers() && Equivalent == 0)
        RaiseError(QStringLiteral("Alegeti echivalentul in valuta contului!"));
    ds::DataSet* open = FacturiDePlata();
    if (!open->isActive() || open->isEmpty())
        RaiseError(QStringLiteral("Alegeti o factura!"));
    CalculValori();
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

// ------------------------------------------------------------------ promissory notes

bool TFBODocFinanciarAlocare::IsPromissoryNote() const
{
    const ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return false;
    const ds::Field* type = m->findField(QStringLiteral("IdTipDocBanca"));
    return type && !type->isNull() && type->asInteger() == payments::TipDocBancaBiletOrdin;
}

bool TFBODocFinanciarAlocare::HasAction(int action) const
{
    // Read from the stored rows and the pending ones alike, without moving
    // the visible action.
    ds::DataSet* actions = DocumentXActiune();
    if (!actions->isActive())
        return false;
    ds::DataSet copy;
    copy.cloneCursor(*actions, true);
    for (copy.first(); !copy.eof(); copy.next())
        if (copy.fieldByName(QStringLiteral("IdActiuneDocument"))->asInteger() == action)
            return true;
    return false;
}

bool TFBODocFinanciarAlocare::CanDepositPromissoryNote()
{
    if (!IsPromissoryNote() || !DocumentXActiune()->isActive())
        return false;
    return documents::FlagSet(Master(), "IsConfirmat") && !HasChanges() && !HasAction(payments::ActiuneDepunereBO);
}

bool TFBODocFinanciarAlocare::CanCollectPromissoryNote()
{
    if (!IsPromissoryNote() || !DocumentXActiune()->isActive())
        return false;
    return documents::FlagSet(Master(), "IsConfirmat") && !HasChanges() && HasAction(payments::ActiuneDepunereBO)
           && !HasAction(payments::ActiuneIncasareBO);
}

void TFBODocFinanciarAlocare::AddAction(int action, const QString& question)
{
    if (TranslatedMessageDlg(question, MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
        return;
    const QDate first = Master()->fieldByName(QStringLiteral("Data"))->asDateTime().date();
    // Only a date the user chose: a calendar closed without one ends here.
    const QDate day = PickDate(first, QDate());
    if (!day.isValid())
        return;
    TQivClientDataSet* actions = DocumentXActiune();
    try {
        actions->append();
        actions->fieldByName(QStringLiteral("IdSpatiu"))->setValue(Master()->fieldByName(QStringLiteral("IdSpatiu"))->value());
        actions->fieldByName(QStringLiteral("IdDocPrimar"))
            ->setValue(Master()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value());
        actions->fieldByName(QStringLiteral("TipDoc"))->setAsString(QStringLiteral("DF"));
        actions->fieldByName(QStringLiteral("IdDocumentActiune"))->setAsInteger(GetNextId(QStringLiteral("DocumentActiune")));
        actions->fieldByName(QStringLiteral("IdActiuneDocument"))->setAsInteger(action);
        actions->fieldByName(QStringLiteral("DataActiune"))->setValue(QDateTime(day, QTime(0, 0)));
        actions->post();
        Save();
    } catch (...) {
        CancelChanges();
        throw;
    }
}

void TFBODocFinanciarAlocare::DepositPromissoryNote()
{
    AddAction(payments::ActiuneDepunereBO, QStringLiteral("Doriti sa depuneti la banca biletul la ordin?"));
}

void TFBODocFinanciarAlocare::CollectPromissoryNote()
{
    AddAction(payments::ActiuneIncasareBO, QStringLiteral("Doriti sa incasati/platiti la banca biletul la ordin?"));
}

void TFBODocFinanciarAlocare::DeleteAction()
{
    TQivClientDataSet* actions = DocumentXActiune();
    if (!actions->isActive() || actions->isEmpty())
        return;
    if (actions->fieldByName(QStringLiteral("IdActiuneDocument"))->asInteger() == payments::ActiuneDepunereBO
        && HasAction(payments::ActiuneIncasareBO))
        RaiseError(QStringLiteral("Nu puteti sterge depunerea inaintea incasarii!"));
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa stergeti actiunea?"), MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    try {
        actions->deleteRecord();
        Save();
    } catch (...) {
        CancelChanges();
        throw;
    }
}

void TFBODocFinanciarAlocare::ShowOtherAllocations()
{
    auto* other = Component<TQivClientDataSet>(QStringLiteral("qAlteAlocari"));
    other->close();
    other->paramByName(QStringLiteral("IdSpatiu")).value = Master()->fieldByName(QStringLiteral("IdSpatiu"))->value();
    other->paramByName(QStringLiteral("IdDocumentFinanciar")).value = Master()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value();
    other->open();
    ShowDataSet(other, nullptr, QStringLiteral("Alocari ext"));
}

void TFBODocFinanciarAlocare::Print()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    // The report is named after the kind's component name.
    QString name = ClassOrKindName(this);
    if (name.startsWith(QLatin1Char('T')))
        name = name.mid(1);
    DataModulePrintReport(name + QStringLiteral(".rpt"), {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocumentFinanciar")},
                          {m->fieldByName(QStringLiteral("IdSpatiu"))->asString(),
                           m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asString()},
                          false);
}

// ------------------------------------------------------------------ the save

void TFBODocFinanciarAlocare::WriteOwnRowsInTran()
{
    TFBODocFinanciar::WriteOwnRowsInTran();
    db::Connection& con = RequireProgramConnection();
    for (int invoice : std::as_const(m_removedInvoices)) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
        p.set(QStringLiteral("@IdDocument"), invoice);
        con.callProcedure(QStringLiteral("_ActualizeazaRestFactura"), p);
    }
    m_removedInvoices.clear();
    // With the statistics of the tables before this save, PostgreSQL reads
    // thousands of lines back by scanning every allocation date for every
    // line (11 s for 10,000 lines).
    if (m_manyLinesSaved && con.engine() == db::Engine::PostgreSQL)
        con.executeDirect(QStringLiteral("analyze %1, %2")
                              .arg(QLatin1String(Side().allocationTable), QLatin1String(Side().momentTable)));
    // Refused when another document took an invoice's rest meanwhile.
    RunDocumentProcedure(QStringLiteral("spVerificaAlocare"));
    // The documents netted with this one (and those no longer netted) get
    // what is available of them again; one taken beyond its value by
    // another document meanwhile refuses the save.
    QSet<int> netted = m_removedNettings;
    m_removedNettings.clear();
    ds::DataSet copy;
    copy.cloneCursor(*Detail(), true);
    for (copy.first(); !copy.eof(); copy.next())
        if (copy.fieldByName(QStringLiteral("Ordine"))->asInteger() == 1)
            netted.insert(copy.fieldByName(QStringLiteral("IdDocument"))->asInteger());
    for (int other : std::as_const(netted)) {
        const Money available = payments::RefreshAvailableValue(con, CurrentIdSpatiu(), other);
        if (available.toDouble() < -payments::RestTolerance)
            RaiseError(TranslatedFormat(QStringLiteral("Valoarea disponibila a documentului %s a fost alocata intre timp de alt "
                                                       "document! Recititi documentele."),
                                        {con.scalar(QStringLiteral("select Numar from _DocumentFinanciar where IdSpatiu = :s and "
                                                                   "IdDocumentFinanciar = :d"),
                                                    db::params({{QStringLiteral("s"), CurrentIdSpatiu()}, {QStringLiteral("d"), other}}))
                                             .toString()}));
    }
}

bool TFBODocFinanciarAlocare::HasOwnLineStatements() const
{
    // The lines' own statements are the two allocation inserts (a kind with
    // lines of its own writes them its way).
    const QString statements = uDetail()->InsertSQL().join(QLatin1Char(' ')).simplified();
    const QString own =
        QStringLiteral("insert into %1 (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare, EchivalentValuta) values (:IdSpatiu, "
                       ":IdDocumentFinanciar, :IdDocument, :Valoare, :EchivalentValuta) ! insert into %2 (IdSpatiu, "
                       "IdDocumentFinanciar, IdDocument, MomentOperare) values (:IdSpatiu, :IdDocumentFinanciar, :IdDocument, "
                       ":MomentOperare) !")
            .arg(QLatin1String(Side().allocationTable), QLatin1String(Side().momentTable));
    return statements.startsWith(own, Qt::CaseInsensitive);
}

bool TFBODocFinanciarAlocare::WriteNewLines(ds::Delta& delta)
{
    db::Connection& con = RequireProgramConnection();
    // PostgreSQL keeps the record-by-record writes: its allocation is within
    // its target with them, and benchmark runs with the bulk copy saw a
    // later posting read the deleted lines of such an allocation again for
    // every document it posted (not explained yet).
    if (delta.isEmpty() || con.engine() != db::Engine::SQLite)
        return false;
    if (!HasOwnLineStatements())
        return false;
    QList<int> at;
    for (const char* f : {"IdSpatiu", "IdDocumentFinanciar", "IdDocument", "Valoare", "EchivalentValuta", "MomentOperare", "Ordine"}) {
        at << delta.findField(QLatin1String(f));
        if (at.last() < 0)
            return false;
    }
    // Only new invoice allocations (a netting, a change or a removal goes
    // record by record, in the delta's order).
    for (const ds::DeltaRecord& r : delta.records())
        if (r.kind != ds::UpdateKind::Insert || r.newValues[std::size_t(at[6])].toInt() != 0)
            return false;
    QList<QVariantList> lines, moments;
    lines.reserve(delta.recordCount());
    moments.reserve(delta.recordCount());
    for (const ds::DeltaRecord& r : delta.records()) {
        const auto v = [&](int k) { return r.newValues[std::size_t(at[k])]; };
        lines << QVariantList{v(0), v(1), v(2), v(3), v(4)};
        moments << QVariantList{v(0), v(1), v(2), v(5)};
    }
    // Many lines to a statement: a list-order allocation writes thousands.
    con.insertRows(QString::fromLatin1(Side().allocationTable),
                   {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciar"), QStringLiteral("IdDocument"),
                    QStringLiteral("Valoare"), QStringLiteral("EchivalentValuta")},
                   lines, 64);
    con.insertRows(QString::fromLatin1(Side().momentTable),
                   {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciar"), QStringLiteral("IdDocument"),
                    QStringLiteral("MomentOperare")},
                   moments, 64);
    return true;
}

void TFBODocFinanciarAlocare::PrepareSave()
{
    TFBODocFinanciar::PrepareSave();
    TQivClientDataSet* split = DetailXCentruCost();
    if (!split || !split->isActive() || split->isEmpty() || !ProgramConnection())
        return;
    PostIfEditing(*split);
    const auto mandatory = RequireProgramConnection().select(
        QStringLiteral("select Ordine, Name from _C_TipCentruCost where IsActiv = 1 and IsMandatory = 1 and Ordine between 1 and 4 "
                       "order by Ordine"));
    if (mandatory.rows.isEmpty())
        return;
    ds::DataSet copy;
    copy.cloneCursor(*split, true);
    for (copy.first(); !copy.eof(); copy.next())
        for (const auto& level : mandatory.rows)
            if (copy.fieldByName(QStringLiteral("IdCentruCost%1").arg(level[0].toInt()))->isNull())
                RaiseError(QStringLiteral("Introduceti %1!").arg(level[1].toString()));
}

void TFBODocFinanciarAlocare::DetailXCentruCostBeforeInsert(ds::DataSet*)
{
    if (!CostCentreInsertAllowed)
        Abort();
}

void TFBODocFinanciarAlocare::DetailXCentruCostAfterChange(ds::DataSet*) { RecalcCostCentreRest(); }

void TFBODocFinanciarAlocare::DetailXCentruCostProcentChange(ds::Field* Sender)
{
    // A percentage typed gives the row its share of the document's value.
    if (Sender->isNull() || Sender->asMoney().toDouble() <= 0)
        return;
    const double value = moneyOf(Master()->fieldByName(QStringLiteral("ValDocument"))).toDouble();
    Sender->dataSet()->fieldByName(QStringLiteral("Valoare"))
        ->setAsMoney(Money::fromDouble(value * Sender->asMoney().toDouble() / 100).rounded(4));
}

void TFBODocFinanciarAlocare::RecalcCostCentreRest()
{
    Money sum;
    TQivClientDataSet* split = DetailXCentruCost();
    if (split->isActive()) {
        // A private copy keeps the visible row where it is.
        ds::DataSet copy;
        copy.cloneCursor(*split, true);
        for (copy.first(); !copy.eof(); copy.next())
            sum = sum + moneyOf(copy.fieldByName(QStringLiteral("Valoare")));
    }
    const bool any = Master()->isActive() && !Master()->isEmpty();
    m_costCentreSplit = sum;
    m_costCentreRest = (any ? moneyOf(Master()->fieldByName(QStringLiteral("ValDocument"))) : Money()) - sum;
}

QStringList TFBODocFinanciarAlocare::CostCentreLevels()
{
    QStringList names(4);
    if (!ProgramConnection())
        return names;
    const auto rs = RequireProgramConnection().select(
        QStringLiteral("select Ordine, Name from _C_TipCentruCost where IsActiv = 1 and Ordine between 1 and 4 order by Ordine"));
    for (const auto& r : rs.rows)
        names[r[0].toInt() - 1] = r[1].toString();
    while (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    return names;
}

void TFBODocFinanciarAlocare::AddCostCentreRow()
{
    TQivClientDataSet* split = DetailXCentruCost();
    if (!split->isActive())
        split->open();
    PostIfEditing(*split);
    RecalcCostCentreRest();
    const Money rest = m_costCentreRest;
    {
        documents::GuardScope allowed(CostCentreInsertAllowed);
        split->append();
    }
    ds::DataSet* m = Master();
    for (const char* key : {"IdSpatiu", "IdDocumentFinanciar"})
        split->fieldByName(QLatin1String(key))->setValue(m->fieldByName(QLatin1String(key))->value());
    split->fieldByName(QStringLiteral("IdDocumentFinanciarXCentruCost"))->setAsInteger(GetNextId(QStringLiteral("IdDocumentFinanciarXCentruCost")));
    split->fieldByName(QStringLiteral("IdTipCheltuiala"))->setAsInteger(payments::TipCheltuialaPlata);
    if (rest.toDouble() > 0)
        split->fieldByName(QStringLiteral("Valoare"))->setAsMoney(rest);
}

void TFBODocFinanciarAlocare::ShowCostCentres()
{
    if (!m_costCentres)
        m_costCentres = CreateForm<TFFDocFinanciarCentruCost>(this);
    ds::DataSet* m = Master();
    if (ProgramConnection()) {
        ds::DataSet* centres = Component<ds::DataSet>(QStringLiteral("CentreCost"));
        centres->close();
        centres->open();
    }
    const bool editable = m->isActive() && !m->isEmpty() && !documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat");
    m_costCentres->ShowSplit(*this, editable);
    // A split changed on a saved document marks it changed.
    if (editable && DetailXCentruCost()->changeCount() > 0)
        EditIfBrowse(*m);
}

void TFBODocFinanciarAlocare::AtributeDocumentBeforeInsertFin(ds::DataSet*) { Abort(); }

void TFBODocFinanciarAlocare::AtributeDocumentBeforeDeleteFin(ds::DataSet* DataSet)
{
    // Deleting an attribute clears its value; the stored value goes at the
    // next save.
    DataSet->edit();
    DataSet->fieldByName(QStringLiteral("Valoare"))->clear();
    DataSet->post();
    Abort();
}

void TFBODocFinanciarAlocare::ShowAttributes()
{
    if (!m_attributes)
        m_attributes = CreateForm<TFFAttributeDocumentView>(this);
    const ds::DataSet* m = Master();
    // Read for the document as it is now (a new document has its key since
    // its first save), unless values typed are waiting for the save.
    TQivClientDataSet* attributes = AtributeDocument();
    if (ProgramConnection() && m->isActive() && !m->isEmpty() && attributes->changeCount() == 0
        && attributes->paramByName(QStringLiteral("IdDocumentFinanciar")).value != m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value())
        ReloadActions();
    const bool editable = m->isActive() && !m->isEmpty() && !documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat");
    m_attributes->ShowAttributes(attributes, editable);
    // What was typed is kept for the save, however the dialog was closed.
    if (attributes->isActive())
        PostIfEditing(*attributes);
}

void TFBODocFinanciarAlocare::uDetailExecuteCondition(TProviderUpdateSQL* Sender, int UpdateKind, int Index, bool& Accept)
{
    // The allocation of an invoice (Ordine 0) or a netting (Ordine 1): each
    // statement writes one of the two.
    const ds::Delta* delta = Sender->DeltaDataSet();
    const int field = delta ? delta->findField(QStringLiteral("Ordine")) : -1;
    if (field < 0)
        return;
    const QVariant order = UpdateKind == int(ds::UpdateKind::Delete) ? delta->oldValue(field) : delta->effectiveValue(field);
    const bool netting = order.toInt() == 1;
    const int lastOfInvoice = UpdateKind == int(ds::UpdateKind::Modify) ? 0 : 1;
    Accept = netting ? Index > lastOfInvoice : Index <= lastOfInvoice;
}

void TFBODocFinanciarAlocare::BOManager__AfterUpdatesAlocare()
{
    BOManager__AfterUpdates();
    // Published only once it is saved.
    payments::NewDocumentContext::DocumentSaved(CurrentIdDocument());
}

void TFBODocFinanciarAlocare::Unconfirm()
{
    if (UnconfirmDocument())
        ReloadLines();
}

void TFBODocFinanciarAlocare::DeleteDocument() { TFBODocLife::DeleteDocument(); }

} // namespace pv
