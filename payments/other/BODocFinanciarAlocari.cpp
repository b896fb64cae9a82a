#include "payments/other/BODocFinanciarAlocari.h"

#include "framework/data/AllocationPreset.h"
#include "framework/data/BOMaster.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "payments/database/PaymentKinds.h"
#include "payments/documents/NewDocumentContext.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace laterallocation {

// The open accounting period of the document's date. An invoice is open by
// its stored rest (_Factura.RestDePlata, written from the allocation views
// by every allocation).
const char* OpenPeriod = "exists (select 1 from _C_AccountPeriod AP where AP.State = 1 and F.Data >= AP.StartDate "
                         "and F.Data <= AP.EndDate)";

// What a screen lists, by its row of the family table.
struct Screen {
    const char* kind;
    const char* conditions;     // every partner
    const char* partnerTypes;   // opened for a partner
    bool openPeriod;
};

const Screen Screens[] = {
    // Every supplier payment, with those a supplier invoice made itself
    // (-819001 cash, -819002 bank): the invoice's "Vezi alocari" opens
    // them here.
    {"TFBODocFinanciarPlataAlocari", "F.IdTipDocument in (2032, -360, -333, -200010, -256, -1020, -819001, -819002)", "", false},
    {"TFBODocFinanciarPlataAlocariEx",
     "F.IdTipDocument in (2032, -360, -333, -200010, -256, -1020) and F.ValDisponibila > 0.05 and {Periodul} and "
     "(exists (select 1 from _Document D inner join _Factura FA on FA.IdSpatiu = D.IdSpatiu and FA.IdDocument = D.IdDocument "
     "left join _FacturaEx FE on FE.IdSpatiu = D.IdSpatiu and FE.IdDocument = D.IdDocument "
     "where D.IdPartener = F.IdPartener and D.IsAnulat = 0 and D.IsConfirmat = 1 "
     "and D.IdTipTran in (819, -354, -1023, -110115, -120001, -300004, -300006, -1022, 10935) "
     "and FA.RestDePlata > 0.05 and coalesce(FE.IsRestrictiePlata, 0) = 0 and D.DataDocument <= F.Data) "
     "or exists (select 1 from _DocumentFinanciar O where O.IdPartener = F.IdPartener and O.IsAnulat = 0 and O.IsConfirmat = 1 "
     "and O.ValDisponibila > 0.05 and O.IdTipDocument in (-361, -255, -251, -250, 2031, -1021)))",
     "", true},
    {"TFBODocFinanciarIncasareAlocari",
     "F.IsAnulat = 0 and F.IdTipDocument not in (-120014, -10005, 4399, 4400, 4401, -110100, -10006)",
     "and F.IdTipDocument not in (-120014, -10005, 4399, 4400, 4401, -110100, -10006)", false},
    {"TFBODocFinanciarIncasareAlocariEx",
     "F.IsAnulat = 0 and F.IsConfirmat = 1 and F.IdTipDocument not in (-120014, -10005, 4399, 4400, 4401, -110100, -10006) "
     "and F.ValDisponibila > 0.05 and {Periodul} and "
     "(exists (select 1 from _Document D inner join _Factura FA on FA.IdSpatiu = D.IdSpatiu and FA.IdDocument = D.IdDocument "
     "where D.IdPartener = F.IdPartener and D.IsAnulat = 0 "
     "and D.IdTipTran in (802, -1005, -120002, -1030, -300001, -300014) "
     "and FA.RestDePlata > 0.05 and D.DataDocument <= F.Data) "
     "or exists (select 1 from _DocumentFinanciar O where O.IdPartener = F.IdPartener and O.IsAnulat = 0 and O.IsConfirmat = 1 "
     "and O.ValDisponibila > 0.05 and O.IdTipDocument in (-200010, -360, 2037, -256, -1020, -333, 2032)))",
     "and F.IdTipDocument not in (-120014, -10005, 4399, 4400, 4401, -110100, -10006)", true},
};

const Screen& screenOf(const QString& kind)
{
    for (const Screen& s : Screens)
        if (kind == QLatin1String(s.kind))
            return s;
    return Screens[0];
}

} // namespace laterallocation

TFBODocFinanciarAlocari::TFBODocFinanciarAlocari(QObject* owner) : TFBODocFinanciarAlocare(owner) {}

void TFBODocFinanciarAlocari::DataModuleCreate()
{
    const laterallocation::Screen& screen = laterallocation::screenOf(ClassOrKindName(this));
    const bool payment = payments::PaymentKindByName(ClassOrKindName(this))->sens == 'O';
    // Opened for a partner (an invoice offering its partner's advances):
    // that partner's confirmed documents with something left.
    const AllocationPresetState preset = AllocationPreset();
    if (preset.active)
        m_partner = preset.partnerId;
    else if (const payments::NewDocumentContext* ctx = payments::NewDocumentContext::Current())
        m_partner = ctx->values.allocationPartner;
    QString conditions = QString::fromLatin1(screen.conditions);
    conditions.replace(QStringLiteral("{Periodul}"), QLatin1String(laterallocation::OpenPeriod));
    QStringList text = qMaster()->SQL();
    for (QString& line : text) {
        line.replace(QStringLiteral("{Sens}"), payment ? QStringLiteral("O") : QStringLiteral("I"));
        line.replace(QStringLiteral("{Conditii}"), conditions);
        line.replace(QStringLiteral("{TipuriPartener}"), QLatin1String(screen.partnerTypes));
    }
    qMaster()->SetSQL(text);
    QStringList modify = uMaster()->ModifySQL();
    // A payment keeps the allocated flag it was confirmed with.
    for (QString& line : modify)
        line.replace(QStringLiteral("{Alocat}"), payment ? QStringLiteral("IsAlocat") : QStringLiteral("coalesce(:IsAlocat, 0)"));
    uMaster()->SetModifySQL(modify);
    // The open-period payment screen does not offer invoices of type
    // -120003.
    if (screen.openPeriod && payment) {
        auto* open = Component<TQivClientDataSet>(QStringLiteral("FacturiDePlata"));
        QString types = QString::fromLatin1(payments::PaymentSideOf('O').invoiceTypes);
        types.remove(QStringLiteral(", -120003"));
        QStringList sql = open->_SQL();
        for (QString& line : sql)
            line.replace(QStringLiteral("{TipuriFacturi}"), types);
        open->Set_SQL(sql);
    }
    TFBODocFinanciarAlocare::DataModuleCreate();
    ShowPartner(m_partner);
}

QString TFBODocFinanciarAlocari::ListText() const
{
    QString text = qMaster()->property("ListText").toString();
    return text.replace(QStringLiteral("{Partener}"), QString::number(m_partner));
}

void TFBODocFinanciarAlocari::ReopenWith(const QString& text)
{
    ds::DataSet* m = Master();
    m->close();
    m->setCommandText(QString());
    qMaster()->SetSQL(text.split(QLatin1Char('\n')));
    masterlist::SetFilterProperty(this, "Active", false);
    masterlist::SetFilterProperty(this, "WarnIfNotFiltered", false);
    if (ProgramConnection())
        m->open();
}

void TFBODocFinanciarAlocari::ShowPartner(int partner)
{
    if (!qMaster()->property("ListText").isValid())
        qMaster()->setProperty("ListText", qMaster()->SQL().join(QLatin1Char('\n')));
    m_partner = partner;
    if (partner == 0 && !Master()->isActive()) {
        // The list as the user filters it.
        qMaster()->SetSQL(ListText().split(QLatin1Char('\n')));
        return;
    }
    ReopenWith(ListText());
    if (Master()->isActive())
        SyncMasterDetail();
}

QString TFBODocFinanciarAlocari::GetMasterSQL()
{
    // One document of the list by its key: only what the screen offers.
    QString text = ListText();
    text.replace(QStringLiteral("order by F.Data, F.IdDocumentFinanciar"),
                 QStringLiteral("and F.IdSpatiu = %d and F.IdDocumentFinanciar = %d"));
    return text;
}

bool TFBODocFinanciarAlocari::ShowDocument(int IdSpatiu, int IdDocumentFinanciar)
{
    const QString one = FormatText(GetMasterSQL(), {IdSpatiu, IdDocumentFinanciar});
    ReopenWith(one);
    if (Master()->isEmpty()) {
        ShowPartner(m_partner);
        return false;
    }
    SyncMasterDetail();
    return true;
}

// ------------------------------------------------------------------ the save

void TFBODocFinanciarAlocari::BOManager__BeforeUpdatesAlocari()
{
    // The document was confirmed when it was opened: here its lines are
    // what changes, and they are saved with it.
    ConfirmedOnEntry = false;
    BOManager__BeforeUpdates();
}

void TFBODocFinanciarAlocari::ValidateHeader()
{
    // The head is as it was confirmed; only its dates are checked again.
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("Data"))->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    const ds::Field* accounting = m->fieldByName(QStringLiteral("DataContabila"));
    if (accounting->isNull())
        RaiseError(QStringLiteral("Introduceti data contabila!"));
    if (accounting->asDateTime().date() > GetServerDate())
        RaiseError(QStringLiteral("Data contabila trebuie sa fie mai mica decat data curenta!"));
}

void TFBODocFinanciarAlocari::CheckConfirmation() { ValidateHeader(); }

// The partner's balance moved when the document was confirmed; allocating
// does not move it.
void TFBODocFinanciarAlocari::UpdatePartnerCredit() {}

// ------------------------------------------------------------------ the later allocations' posting

namespace {

Money moneyOf(const QVariant& v)
{
    if (v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    return Money::parse(v.toString()).value_or(Money::fromDouble(v.toDouble()));
}

} // namespace

bool TFBODocFinanciarAlocari::IsPayment() const
{
    return payments::PaymentKindByName(ClassOrKindName(this))->sens == 'O';
}

void TFBODocFinanciarAlocari::BeforeUpdatesTran()
{
    TFBODocFinanciarAlocare::BeforeUpdatesTran();
    m_allocatedBefore.clear();
    m_laterAllocation = false;
    if (!IsPayment() || CurrentIdDocument() == 0)
        return;
    // Only what changes on a payment that was already confirmed is a later
    // allocation; the lines of a payment confirmed by this very save were
    // posted with it.
    db::Connection& con = RequireProgramConnection();
    const db::Params key = db::params({{QStringLiteral("s"), CurrentIdSpatiu()}, {QStringLiteral("f"), CurrentIdDocument()}});
    if (con.scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdSpatiu = :s and IdDocumentFinanciar = :f"), key)
            .toInt()
        != 1)
        return;
    m_laterAllocation = true;
    const auto rs = con.select(QStringLiteral("select IdDocument, Valoare from _DocPlataXFactIn where IdSpatiu = :s and IdDocumentFinanciar = :f"),
                               key);
    for (const auto& r : rs.rows)
        m_allocatedBefore.insert(r[0].toInt(), moneyOf(r[1]));
}

void TFBODocFinanciarAlocari::RunPosting()
{
    // A collection is posted again with its allocations; so is a payment
    // that this very save confirms (its own note, made once).
    if (!IsPayment() || !m_laterAllocation) {
        TFBODocFinanciarAlocare::RunPosting();
        if (!IsPayment())
            return;
    }
    db::Connection& con = RequireProgramConnection();
    const int spatiu = CurrentIdSpatiu(), document = CurrentIdDocument();
    if (m_laterAllocation) {
        // Each invoice whose allocated amount moved is one later
        // allocation of that difference (negative when taken back).
        const db::Params key = db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("f"), document}});
        QHash<int, Money> moved = m_allocatedBefore;
        for (auto it = moved.begin(); it != moved.end(); ++it)
            it.value() = Money() - it.value();
        const auto rs = con.select(
            QStringLiteral("select IdDocument, Valoare from _DocPlataXFactIn where IdSpatiu = :s and IdDocumentFinanciar = :f"), key);
        for (const auto& r : rs.rows)
            moved[r[0].toInt()] = moved.value(r[0].toInt()) + moneyOf(r[1]);
        QList<int> invoices = moved.keys();
        std::sort(invoices.begin(), invoices.end());
        const QVariant now = con.serverTime();
        const QVariant allocated = Master()->fieldByName(QStringLiteral("IsAlocat"))->asInteger();
        for (int invoice : invoices) {
            if (moved.value(invoice).isZero())
                continue;
            con.execute(QStringLiteral("insert into _DocFinAlocare (IdSpatiu, IdAlocare, IdDocumentFinanciar, IdDocument, ValoareAlocata, "
                                       "IsAlocat, IdOperator, MomentOperare) values (:s, :a, :f, :d, :v, :al, :op, :m)"),
                        db::params({{QStringLiteral("s"), spatiu},
                                    {QStringLiteral("a"), GetNextId(QStringLiteral("DocFinAlocare"))},
                                    {QStringLiteral("f"), document},
                                    {QStringLiteral("d"), invoice},
                                    {QStringLiteral("v"), moved.value(invoice).toDouble()},
                                    {QStringLiteral("al"), allocated},
                                    {QStringLiteral("op"), DictionaryUserId()},
                                    {QStringLiteral("m"), now}}));
        }
    }
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), spatiu);
    p.set(QStringLiteral("@IdDocument"), document);
    p.set(QStringLiteral("@Tip"), QStringLiteral("DF"));
    p.set(QStringLiteral("@External"), 0);
    p.set(QStringLiteral("@Flag"), PostingFlag());
    con.callProcedure(QStringLiteral("_C_Contare_DFA_AlocariFacturiFurnizor"), p);
}

// ------------------------------------------------------------------ line permissions

bool TFBODocFinanciarAlocari::BOManager_MD_OnCanInsertDetailAlocari()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return false;
    // Confirmation does not freeze the lines here; cancelling does.
    return !documents::FlagSet(m, "IsAnulat");
}

bool TFBODocFinanciarAlocari::BOManager_MD_OnCanModifyDetailAlocari()
{
    if (!Detail() || !Detail()->isActive() || Detail()->isEmpty())
        return false;
    return BOManager_MD_OnCanInsertDetailAlocari();
}

bool TFBODocFinanciarAlocari::BOManager_MD_OnCanDeleteDetailAlocari()
{
    return BOManager_MD_OnCanModifyDetailAlocari() && !IsClosingLine();
}

} // namespace pv

#include "moc_BODocFinanciarAlocari.cpp"
