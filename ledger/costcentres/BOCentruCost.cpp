#include "ledger/costcentres/BOCentruCost.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/PickDate.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {

ds::Field* F(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

bool HasRow(ds::DataSet* d)
{
    return d && d->isActive() && (!d->isEmpty() || d->state() == ds::DataSetState::Insert);
}

QString Day(const QVariant& v)
{
    return v.isNull() ? QString() : v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

ds::DataSet* TFBOCentruCost::Versiune() const { return Component<ds::DataSet>(QStringLiteral("qVersiune")); }
ds::DataSet* TFBOCentruCost::Istoric() const { return Component<ds::DataSet>(QStringLiteral("Istoric")); }
ds::DataSet* TFBOCentruCost::CentruCostAtribut() const
{
    return Component<ds::DataSet>(QStringLiteral("CentruCostAtribut"));
}

void TFBOCentruCost::ReloadAttributes()
{
    ds::DataSet* a = CentruCostAtribut();
    a->close();
    if (!HasRow(Master()))
        return;
    if (a->params().isEmpty())
        a->fetchParams();
    a->params().set(QStringLiteral("IdTipCentruCost"), F(Master(), "IdTipCentruCost")->value());
    a->open();
    FilterAttributes();
}

void TFBOCentruCost::FilterAttributes()
{
    ds::DataSet* a = CentruCostAtribut();
    if (!a->isActive())
        return;
    if (!HasRow(Detail())) {
        a->setFilter(QStringLiteral(" 1 = 0 "));
        a->setFiltered(true);
        return;
    }
    FilterByMaster(RecordRef(*Detail()), *a, {QStringLiteral("IdCentruCost")}, {QStringLiteral("IdCentruCost")});
}

void TFBOCentruCost::DetailAfterScroll(ds::DataSet*) { FilterAttributes(); }

void TFBOCentruCost::AtributBeforeChange(ds::DataSet*)
{
    if (!m_changingAttributeRows)
        Abort();
}

void TFBOCentruCost::DetailBeforePost(ds::DataSet* DataSet)
{
    m_postingNew = DataSet->state() == ds::DataSetState::Insert;
}

void TFBOCentruCost::DetailAfterPost(ds::DataSet* DataSet)
{
    if (!m_postingNew)
        return;
    m_postingNew = false;
    AddAttributeRows(F(DataSet, "IdCentruCost")->value(), F(DataSet, "Name")->asString());
}

namespace {
// Values of fields the user may not edit, set by the object itself.
class WritableFields {
public:
    explicit WritableFields(QList<ds::Field*> fields) : m_fields(std::move(fields))
    {
        for (ds::Field* f : m_fields) {
            m_marks << QPair<bool, bool>(f->readOnly(), f->dataReadOnly());
            f->setReadOnly(false);
            f->setDataReadOnly(false);
        }
    }
    ~WritableFields()
    {
        for (int i = 0; i < m_fields.size(); ++i) {
            m_fields[i]->setReadOnly(m_marks[i].first);
            m_fields[i]->setDataReadOnly(m_marks[i].second);
        }
    }

private:
    QList<ds::Field*> m_fields;
    QList<QPair<bool, bool>> m_marks;
};
} // namespace

void TFBOCentruCost::AddAttributeRows(const QVariant& IdCentruCost, const QString& Name)
{
    ds::DataSet* a = CentruCostAtribut();
    if (!a->isActive() || IdCentruCost.isNull() || !HasRow(Master()))
        return;
    // The attributes of the type's level, as the list reads them.
    const auto attributes = RequireProgramConnection().select(
        QStringLiteral("select A.IdAttribute, A.Nume from _C_TipCentruCost T inner join _Attribute A "
                       "on A.Tip = 'CentruCost' || coalesce(cast(T.Ordine as varchar(10)), '') "
                       "where T.IdTipCentruCost = :t order by A.Nume"),
        db::params({{QStringLiteral("t"), F(Master(), "IdTipCentruCost")->value()}}));
    QList<ds::Field*> key{F(a, "IdCentruCost"), F(a, "IdAttribute")};
    WritableFields writable({F(a, "IdCentruCost"), F(a, "Name"), F(a, "IdAttribute"), F(a, "Nume")});
    changeAttributeRows([&] {
        for (const auto& r : attributes.rows)
            if (a->findRow(key, {IdCentruCost, r[0]}) < 0)
                a->appendRecord({IdCentruCost, Name, r[0], r[1], QVariant()});
    });
}

// Rows added or dropped by the program itself: over every centre's rows
// (the list is filtered to the current one), not taken for the user's edits.
void TFBOCentruCost::changeAttributeRows(const std::function<void()>& change)
{
    ds::DataSet* a = CentruCostAtribut();
    const bool filtered = a->filtered();
    a->setFiltered(false);
    m_changingAttributeRows = true;
    try {
        change();
    } catch (...) {
        m_changingAttributeRows = false;
        a->setFiltered(filtered);
        throw;
    }
    m_changingAttributeRows = false;
    a->setFiltered(filtered);
    FilterAttributes();
}

void TFBOCentruCost::DropUnsavedAttributeRows(const QVariant& IdCentruCost)
{
    ds::DataSet* a = CentruCostAtribut();
    if (!a->isActive() || IdCentruCost.isNull())
        return;
    // A cost centre the database knows keeps its values.
    if (!RequireProgramConnection()
             .scalar(QStringLiteral("select 1 from _C_CentruCost where IdCentruCost = :c"),
                     db::params({{QStringLiteral("c"), IdCentruCost}}))
             .isNull())
        return;
    changeAttributeRows([&] {
        while (a->locate(QStringLiteral("IdCentruCost"), IdCentruCost))
            a->deleteRecord();
    });
}

void TFBOCentruCost::BOManagerInitializeDictionary()
{
    // The warehouses and expense types of the dictionary, the versions and
    // the cost types (the active elements of the expense dictionary).
    for (const char* name : {"Gestiune", "TipCheltuiala"})
        if (auto* list = qobject_cast<ds::DataSet*>(FindSharedLookup(QLatin1String(name)))) {
            list->close();
            list->open();
        }
    ds::DataSet* v = Versiune();
    v->close();
    v->open();
    if (auto* types = Component<ds::DataSet>(QStringLiteral("TipCost"))) {
        types->close();
        if (types->params().isEmpty())
            types->fetchParams();
        types->params().set(QStringLiteral("IdDic"), ExpenseDictionary);
        types->open();
    }
}

QString TFBOCentruCost::VersionName(const QVariant& IdVersiune) const
{
    ds::DataSet* v = Versiune();
    if (!v->isActive())
        v->open();
    QList<ds::Field*> key{F(v, "IdVersiune")};
    const int row = v->findRow(key, {IdVersiune});
    if (row < 0)
        return QString();
    const QVariant r = v->lookup(QStringLiteral("IdVersiune"), IdVersiune,
                                 QStringLiteral("DataInceput;DataSfarsit;IsCurrent"));
    const QVariantList l = r.toList();
    if (l.size() < 3)
        return QString();
    if (l[2].toInt() == 1)
        return Day(l[0]) + QStringLiteral(" - Versiunea curenta");
    return Day(l[0]) + QStringLiteral(" - ") + Day(l[1]);
}

QVariant TFBOCentruCost::DefaultVersion() const
{
    ds::DataSet* m = Master();
    if (!HasRow(m))
        return QVariant();
    return RequireProgramConnection().scalar(
        QStringLiteral("select min(V.IdVersiune) from _C_CentruCostVersiune V where V.IsCurrent = 1 and exists "
                       "(select 1 from _C_CentruCostIstoric H where H.IdVersiune = V.IdVersiune "
                       "and H.IdTipCentruCost = :t)"),
        db::params({{QStringLiteral("t"), F(m, "IdTipCentruCost")->value()}}));
}

void TFBOCentruCost::ChooseVersion(const QVariant& IdVersiune)
{
    m_version = IdVersiune;
    ReloadTree();
}

void TFBOCentruCost::ReloadTree()
{
    ds::DataSet* d = Detail();
    d->close();
    if (HasRow(Master()))
        d->open();
    if (OnTreeChanged)
        OnTreeChanged();
}

void TFBOCentruCost::DetailBeforeOpen(ds::DataSet* DataSet)
{
    if (DataSet->params().isEmpty())
        DataSet->fetchParams();
    DataSet->params().set(QStringLiteral("IdVersiune"), m_version.isNull() ? QVariant(0) : m_version);
    if (HasRow(Master()))
        DataSet->params().set(QStringLiteral("IdTipCentruCost"), F(Master(), "IdTipCentruCost")->value());
}

void TFBOCentruCost::SyncMasterDetail()
{
    m_version = DefaultVersion();
    ReloadTree();
    ReloadAttributes();
}

// ------------------------------------------------------------ types

void TFBOCentruCost::BOManager_M_OnPutMasterId()
{
    F(Master(), "IdTipCentruCost")->setValue(GetNextId(QStringLiteral("TipCentruCost")));
    F(Master(), "IsActiv")->setValue(1);
}

void TFBOCentruCost::BOManager_M_OnCheckMaster()
{
    ds::Field* name = F(Master(), "Name");
    if (name->isNull() || name->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti tipul centrului de cost!"));
}

// ------------------------------------------------------------ cost centres

bool TFBOCentruCost::BOManager_MD_OnCanInsertDetail() { return Master()->isActive(); }
bool TFBOCentruCost::BOManager_MD_OnCanDeleteDetail()
{
    return Detail()->isActive() && !Detail()->isEmpty();
}
bool TFBOCentruCost::BOManager_MD_OnCanModifyDetail() { return false; }

void TFBOCentruCost::BOManager_MD_OnAddDetail()
{
    if (m_version.isNull())
        RaiseError(QStringLiteral("Alegeti o versiune sau creeati una!"));
    ds::DataSet* d = Detail();
    if (!d->isActive())
        d->open();
    DefaultParent = d->isEmpty() ? QVariant() : F(d, "IdCentruCost")->value();
    d->append();
}

void TFBOCentruCost::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    F(d, "IdTipCentruCost")->setValue(F(Master(), "IdTipCentruCost")->value());
    F(d, "IdVersiune")->setValue(m_version);
    // Cost centres written without the counter (older rows, other lists)
    // are stepped over.
    db::Connection& con = RequireProgramConnection();
    int id = GetNextId(QStringLiteral("CentruCost"));
    while (!con.scalar(QStringLiteral("select 1 from _C_CentruCost where IdCentruCost = :id"),
                       db::params({{QStringLiteral("id"), id}}))
                .isNull())
        id = GetNextId(QStringLiteral("CentruCost"));
    F(d, "IdCentruCost")->setValue(id);
    m_settingParent = true;
    F(d, "IdParinte")->setValue(DefaultParent);
    F(d, "IdP")->setValue(DefaultParent.isNull() ? QVariant(0) : DefaultParent);
    m_settingParent = false;
    F(d, "IsActiv")->setValue(1);
}

void TFBOCentruCost::BOManager_MD_OnCheckDetail()
{
    ds::Field* name = F(Detail(), "Name");
    if (name->isNull() || name->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti denumirea centrului de cost!"));
}

QList<qint64> TFBOCentruCost::descendantsOf(const QVariant& id) const
{
    // Parent of every cost centre of the list, then the set grown from the
    // given one.
    // Read row by row without moving: the current row may be in an edit.
    ds::DataSet* d = Detail();
    QHash<qint64, qint64> parent;
    QList<qint64> order;
    const ds::Field* idField = F(d, "IdCentruCost");
    const ds::Field* parentField = F(d, "IdParinte");
    for (int row = 0; row < d->recordCount(); ++row) {
        const qint64 c = d->value(row, idField).toLongLong();
        const QVariant p = d->value(row, parentField);
        parent.insert(c, p.isNull() ? 0 : p.toLongLong());
        order << c;
    }
    const qint64 root = id.toLongLong();
    QList<qint64> out{root};
    for (const qint64 c : order) {
        if (c == root)
            continue;
        // Climb from the cost centre; reaching the root puts it in the set.
        QSet<qint64> seen;
        for (qint64 p = parent.value(c); p != 0 && !seen.contains(p); p = parent.value(p)) {
            seen.insert(p);
            if (p == root) {
                out << c;
                break;
            }
        }
    }
    return out;
}

QString TFBOCentruCost::ExcludeDescendants()
{
    ds::DataSet* d = Detail();
    if (!HasRow(d) || F(d, "IdCentruCost")->isNull())
        return QString();
    QStringList parts;
    for (const qint64 id : descendantsOf(F(d, "IdCentruCost")->value()))
        parts << QStringLiteral("(IdCentruCost <> %1)").arg(id);
    return parts.join(QStringLiteral(" and "));
}

void TFBOCentruCost::DetailIdParinteChange(ds::Field* Sender)
{
    if (m_settingParent)
        return;
    ds::DataSet* d = Detail();
    const QVariant parent = Sender->value();
    const QVariant before = Sender->oldValue();
    // Itself or one of its descendants as parent: the change is undone.
    if (!parent.isNull() && parent.toLongLong() != 0 && descendantsOf(F(d, "IdCentruCost")->value()).contains(parent.toLongLong())) {
        m_settingParent = true;
        Sender->setValue(before);
        m_settingParent = false;
        return;
    }
    F(d, "IdP")->setValue(parent.isNull() ? QVariant(0) : parent);
    if (d->state() != ds::DataSetState::Insert && parent != before)
        F(d, "DataModifParinte")->setValue(GetServerDateTime());
}

void TFBOCentruCost::DetailAfterOpen(ds::DataSet* DataSet)
{
    Component<ds::DataSet>(QStringLiteral("NumeCentre"))->cloneCursor(*DataSet, true);
}

ds::DataSet* TFBOCentruCost::Parinti()
{
    ds::DataSet* p = Component<ds::DataSet>(QStringLiteral("Parinti"));
    p->close();
    p->createDataSet();
    ds::DataSet* d = Detail();
    if (!HasRow(d))
        return p;
    const ds::Field* id = F(d, "IdCentruCost");
    const ds::Field* parent = F(d, "IdParinte");
    const ds::Field* name = F(d, "Name");
    const ds::Field* code = F(d, "Cod");
    for (int row = 0; row < d->recordCount(); ++row) {
        const QVariant up = d->value(row, parent);
        p->appendRecord({d->value(row, id), up.isNull() ? QVariant(0) : up, d->value(row, name), d->value(row, code)});
    }
    p->setFilter(ExcludeDescendants());
    p->setFiltered(true);
    p->first();
    return p;
}

bool TFBOCentruCost::PickParent()
{
    ds::DataSet* d = Detail();
    if (!HasRow(d))
        return false;
    ds::DataSet* list = Parinti();
    if (!m_picker) {
        m_picker = new TFFAlegereCentruCost(this);
        m_picker->OnLocateName = LocateOnField(list, QStringLiteral("CentruCost"));
        m_picker->OnLocateCode = LocateOnField(list, QStringLiteral("Cod"));
    }
    m_picker->InitialKey = QChar();
    if (!PickCostCentre(*m_picker, *list, F(d, "Parinte")->asString()) || list->isEmpty())
        return false;
    EditIfBrowse(*d);
    F(d, "IdParinte")->setValue(F(list, "IdCentruCost")->value());
    return true;
}

void TFBOCentruCost::CheckNoChildren()
{
    ds::DataSet* d = Detail();
    const QVariant id = F(d, "IdCentruCost")->value();
    QList<ds::Field*> key{F(d, "IdParinte")};
    if (d->findRow(key, {id}) >= 0)
        RaiseError(QStringLiteral("Nu puteti sterge deoarece centrul de cost are copii!"));
}

void TFBOCentruCost::DeleteDetail()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    CheckNoChildren();
    const QVariant id = F(d, "IdCentruCost")->value();
    // The delete takes the cost centre out of the chosen version only: the
    // user is told which versions keep it.
    const auto others = RequireProgramConnection().select(
        QStringLiteral("select IdVersiune from _C_CentruCostIstoric where IdCentruCost = :c and IdVersiune <> :v "
                       "order by IdVersiune"),
        db::params({{QStringLiteral("c"), id}, {QStringLiteral("v"), m_version}}));
    d->deleteRecord();
    DropUnsavedAttributeRows(id);
    if (!others.isEmpty()) {
        QStringList names;
        for (const auto& r : others.rows)
            names << VersionName(r[0]);
        ShowMessage(QStringLiteral("Centrul de cost este sters doar din versiunea aleasa; ramane in versiunile: %1")
                        .arg(names.join(QStringLiteral(", "))),
                    MessageKind::Information);
    }
    if (OnTreeChanged)
        OnTreeChanged();
}

void TFBOCentruCost::AfterUpdates()
{
    TFBOMasterDetail::AfterUpdates();
    // Cost centres added since the read get their attribute rows.
    ReloadAttributes();
}

void TFBOCentruCost::AfterUpdatesTran()
{
    TFBOMasterDetail::AfterUpdatesTran();
    db::Params none;
    RequireProgramConnection().callProcedure(QStringLiteral("spUpdatePath"), none);
}

// ------------------------------------------------------------ versions

QVariant TFBOCentruCost::CreateVersion(const QDate& Start)
{
    db::Connection& con = RequireProgramConnection();
    db::Params p;
    p.set(QStringLiteral("@IdVersiuneOld"), m_version);
    p.set(QStringLiteral("@DataNou"), QDateTime(Start, QTime(0, 0)));
    p.set(QStringLiteral("@IdVersiune"), QVariant());
    {
        DataModuleTransactionScope tran;
        con.callProcedure(QStringLiteral("_C_CreateNewCCTree"), p);
        tran.commit();
    }
    const QVariant id = p.find(QStringLiteral("@IdVersiune"))->value;
    BOManagerInitializeDictionary();
    ChooseVersion(id);
    return id;
}

void TFBOCentruCost::NewVersion()
{
    ds::DataSet* v = Versiune();
    if (!v->isActive())
        v->open();
    if (m_version.isNull() && !v->isEmpty())
        RaiseError(QStringLiteral("Alegeti o versiune din care sa creati noua versiune!"));
    if (ShowMessage(QStringLiteral("Doriti sa creati o noua versiune derivata din versiunea curenta?"),
                    MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    QDate from(1899, 12, 30), to = from.addDays(365000);
    if (!m_version.isNull()) {
        const QVariantList l = v->lookup(QStringLiteral("IdVersiune"), m_version,
                                         QStringLiteral("DataInceput;DataSfarsit")).toList();
        from = l.value(0).toDateTime().date();
        const QDate server = GetServerDate();
        const QDate end = l.value(1).isNull() ? QDate() : l.value(1).toDateTime().date();
        to = end.isValid() && end > server ? end : server;
    }
    const QDate start = PickDate(from, to);
    if (!start.isValid())
        return;
    CreateVersion(start);
}

void TFBOCentruCost::ShowParentHistory()
{
    ds::DataSet* h = Istoric();
    h->close();
    h->params().set(QStringLiteral("IdCentruCost"),
                    HasRow(Detail()) ? F(Detail(), "IdCentruCost")->value() : QVariant(-98477635));
    h->open();
    ShowDataSet(h, nullptr, QStringLiteral("Istoric parinte"));
}

} // namespace pv
