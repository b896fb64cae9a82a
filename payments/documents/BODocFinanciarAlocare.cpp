// TFBODocFinanciarAlocare: the kind and its data module, a new document, the
// spread over months, the work points and the save. The header's rules and
// totals, the lines and the actions are in BODocFinanciarAlocareHeader.cpp,
// BODocFinanciarAlocareLines.cpp and BODocFinanciarAlocareActions.cpp.

#include "payments/documents/BODocFinanciarAlocare.h"
#include "payments/documents/FDocFinanciarCentruCost.h"

#include <utility>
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

namespace allocationbo {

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
        // A client's invoice blocks it from its blocking date: dated before
        // 2012, after the client's own blocking term (the invoice's term
        // when it has none); later, ten days past the invoice's term.
        {QStringLiteral("TermenBlocare"), side.sens == 'O'
                                              ? QStringLiteral("cast(null as integer)")
                                              : QStringLiteral("(select CL.TermenPlataBlocare from _Client CL where CL.IdFirma = D.IdPartener)")},
        {QStringLiteral("Blocare"), side.sens == 'O'
                                        ? QStringLiteral("cast(null as timestamp)")
                                        : QStringLiteral("case when X.DataDocument < '2012-01-01' then fnAddDays(X.DataDocument, "
                                                         "coalesce(X.TermenBlocare, X.TermenPlata, 0)) else fnAddDays(X.DataDocument, "
                                                         "coalesce(X.TermenPlata, 0) + 10) end")},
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
    qMaster()->SetSQL(allocationbo::fillAll(qMaster()->SQL(), values));
    qDetail()->SetSQL(allocationbo::fillAll(qDetail()->SQL(), values));
    // Read for every document opened; planning its three parts cost far more
    // than running them (7.5 ms against 0.4 ms a document on PostgreSQL).
    qDetail()->Query()->setPreparedOnServer(true);
    // So are the partner's accounts and work points, the split, the
    // attributes and the actions: five texts planned once a session.
    for (const char* name : {"ContPartener", "PunctLucru", "DetailXCentruCost", "AtributeDocument", "DocumentXActiune"})
        Component<TQivClientDataSet>(QLatin1String(name))->Query()->setPreparedOnServer(true);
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

void TFBODocFinanciarAlocare::OpenDocument(int IdSpatiu, int IdDocument)
{
    // One document's head by its key, read for every document opened: kept
    // planned on the server like its lines; the list's own texts are not.
    db::Query* head = qMaster()->Query();
    head->setPreparedOnServer(true);
    try {
        TFBODocFinanciar::OpenDocument(IdSpatiu, IdDocument);
    } catch (...) {
        head->setPreparedOnServer(false);
        throw;
    }
    head->setPreparedOnServer(false);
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
    // A save that did not say otherwise before its rows were written checks.
    const bool restsChange = std::exchange(m_restsChange, true);
    if (restsChange)
        RunDocumentProcedure(QStringLiteral("spVerificaAlocare"),
                             {{QStringLiteral("@Sens"), Master()->fieldByName(QStringLiteral("Sens"))->value()}});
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
    {
        // An invoice's rest is its value less the allocations of documents
        // not cancelled: a save that changes neither (a confirmation, a
        // comment) leaves every rest as it stands.
        ds::DataSet* m = Master();
        ds::Field* cancelled = m->findField(QStringLiteral("IsAnulat"));
        m_restsChange = !m_removedInvoices.isEmpty() || Detail()->changeCount() > 0
                        || m->updateStatus() != ds::UpdateStatus::Modified
                        || (cancelled && cancelled->asInteger() != cancelled->oldValue().toInt());
    }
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

#include "moc_BODocFinanciarAlocare.cpp"
