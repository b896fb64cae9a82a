/*
 * Maintains trees of centres, where a master row is a type and the detail rows are its centres in
 * the version held by m_version. Names() supplies the tables, keys, counters and messages, so the
 * same logic serves different kinds of trees. Choosing a version or synchronising with the master
 * ends in ReloadTree, which reopens the detail with the parameters set by DetailBeforeOpen and
 * then calls OnTreeChanged. The parent of a centre is guarded twice by descendantsOf: it filters
 * the list offered by PickParent and undoes a change that would close a loop. Versions are created
 * by a stored procedure, after which the lists are read again and the new version is chosen.
 */
#include "ledger/costcentres/BOArboreCentre.h"

#include <QHash>
#include <QSet>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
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

ds::Field* TreeField(ds::DataSet* d, const QString& name) { return d->fieldByName(name); }
ds::Field* TreeField(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

bool TreeHasRow(ds::DataSet* d)
{
    // A row being inserted counts too, even if the data set still calls itself empty, so that a
    // new centre or type has a key and can be given a parent.
    return d && d->isActive() && (!d->isEmpty() || d->state() == ds::DataSetState::Insert);
}

QString TreeDay(const QVariant& v)
{
    return v.isNull() ? QString() : v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

ds::DataSet* TFBOArboreCentre::Versiune() const { return Component<ds::DataSet>(QStringLiteral("qVersiune")); }
ds::DataSet* TFBOArboreCentre::Istoric() const { return Component<ds::DataSet>(QStringLiteral("Istoric")); }

QVariant TFBOArboreCentre::CurrentKey() const
{
    return TreeHasRow(Detail()) ? TreeField(Detail(), Names().key)->value() : QVariant();
}

// Closing first forces a fresh read; opening a list that is already open would not bring in a
// version just created.
void TFBOArboreCentre::InitializeLists()
{
    ds::DataSet* v = Versiune();
    v->close();
    v->open();
}

void TFBOArboreCentre::BOManagerInitializeDictionary() { InitializeLists(); }

QString TFBOArboreCentre::VersionName(const QVariant& IdVersiune) const
{
    ds::DataSet* v = Versiune();
    if (!v->isActive())
        v->open();
    const QVariantList l = v->lookup(QStringLiteral("IdVersiune"), IdVersiune,
                                     QStringLiteral("DataInceput;DataSfarsit;IsCurrent")).toList();
    // A version that isn't found gives a list of fewer than three values, and so an empty name.
    // Otherwise the current version reads like "01/01/2024 - Versiunea curenta" and another like
    // "01/01/2023 - 31/12/2023".
    if (l.size() < 3 || IdVersiune.isNull())
        return QString();
    if (l[2].toInt() == 1)
        return TreeDay(l[0]) + QStringLiteral(" - Versiunea curenta");
    return TreeDay(l[0]) + QStringLiteral(" - ") + TreeDay(l[1]);
}

// Takes the lowest id among the current versions that hold at least one centre of the type. The
// result is null without a type or without such a version, and the tree then opens with version 0.
QVariant TFBOArboreCentre::DefaultVersion() const
{
    ds::DataSet* m = Master();
    if (!TreeHasRow(m))
        return QVariant();
    const TreeNames& n = Names();
    return RequireProgramConnection().scalar(
        QStringLiteral("select min(V.IdVersiune) from %1 V where V.IsCurrent = 1 and exists "
                       "(select 1 from %2 H where H.IdVersiune = V.IdVersiune and H.%3 = :t)")
            .arg(n.versions, n.history, n.typeKey),
        db::params({{QStringLiteral("t"), TreeField(m, n.typeKey)->value()}}));
}

void TFBOArboreCentre::ChooseVersion(const QVariant& IdVersiune)
{
    m_version = IdVersiune;
    ReloadTree();
}

// Without a type the detail stays closed, but OnTreeChanged is still called so that a view can
// clear itself.
void TFBOArboreCentre::ReloadTree()
{
    ds::DataSet* d = Detail();
    d->close();
    if (TreeHasRow(Master()))
        d->open();
    if (OnTreeChanged)
        OnTreeChanged();
}

void TFBOArboreCentre::DetailBeforeOpen(ds::DataSet* DataSet)
{
    // The parameters must exist before they are given values; they are fetched only while there
    // are none.
    if (DataSet->params().isEmpty())
        DataSet->fetchParams();
    DataSet->params().set(QStringLiteral("IdVersiune"), m_version.isNull() ? QVariant(0) : m_version);
    if (TreeHasRow(Master()))
        DataSet->params().set(Names().typeKey, TreeField(Master(), Names().typeKey)->value());
}

// A version chosen by hand is given up here: the default is worked out anew from the current type.
void TFBOArboreCentre::SyncMasterDetail()
{
    m_version = DefaultVersion();
    ReloadTree();
}

// ------------------------------------------------------------ types

void TFBOArboreCentre::BOManager_M_OnPutMasterId()
{
    // The key is assigned when the row is created, so it is known before the type is saved.
    TreeField(Master(), Names().typeKey)->setValue(GetNextId(Names().typeCounter));
    TreeField(Master(), "IsActiv")->setValue(1);
}

void TFBOArboreCentre::BOManager_M_OnCheckMaster()
{
    ds::Field* name = TreeField(Master(), "Name");
    // A name made up only of spaces is refused like a missing one.
    if (name->isNull() || name->asString().trimmed().isEmpty())
        RaiseError(Names().noTypeName);
}

// ------------------------------------------------------------ centres

bool TFBOArboreCentre::BOManager_MD_OnCanInsertDetail() { return Master()->isActive(); }
bool TFBOArboreCentre::BOManager_MD_OnCanDeleteDetail()
{
    return Detail()->isActive() && !Detail()->isEmpty() && Master()->isActive();
}
bool TFBOArboreCentre::BOManager_MD_OnCanModifyDetail() { return false; }

void TFBOArboreCentre::BOManager_MD_OnAddDetail()
{
    // A centre is stored under a version, so one has to be chosen before the row is created.
    if (m_version.isNull())
        RaiseError(QStringLiteral("Alegeti o versiune sau creeati una!"));
    ds::DataSet* d = Detail();
    if (!d->isActive())
        d->open();
    // Read before append(), which makes the new row the current one. The centre under the cursor
    // becomes the parent, and the first centre of an empty tree gets none.
    DefaultParent = d->isEmpty() ? QVariant() : TreeField(d, Names().key)->value();
    d->append();
}

void TFBOArboreCentre::BOManager_MD_OnPutDetailId()
{
    const TreeNames& n = Names();
    ds::DataSet* d = Detail();
    TreeField(d, n.typeKey)->setValue(TreeField(Master(), n.typeKey)->value());
    TreeField(d, "IdVersiune")->setValue(m_version);
    // Centres written without the counter (older rows, other lists) are
    // stepped over.
    db::Connection& con = RequireProgramConnection();
    const QString taken = QStringLiteral("select 1 from %1 where %2 = :id").arg(n.centres, n.key);
    int id = GetNextId(n.centreCounter);
    // Repeats until the key is free: if the counter gives 12 and then 13, and 12 is taken, the
    // centre gets 13.
    while (!con.scalar(taken, db::params({{QStringLiteral("id"), id}})).isNull())
        id = GetNextId(n.centreCounter);
    TreeField(d, n.key)->setValue(id);
    // While the flag is set, DetailIdParinteChange returns at once. The key and parent are still
    // being filled in here, so IdP is written by hand alongside IdParinte, with 0 for no parent.
    m_settingParent = true;
    TreeField(d, "IdParinte")->setValue(DefaultParent);
    TreeField(d, "IdP")->setValue(DefaultParent.isNull() ? QVariant(0) : DefaultParent);
    m_settingParent = false;
    TreeField(d, "IsActiv")->setValue(1);
}

void TFBOArboreCentre::BOManager_MD_OnCheckDetail()
{
    ds::Field* name = TreeField(Detail(), "Name");
    if (name->isNull() || name->asString().trimmed().isEmpty())
        RaiseError(Names().noCentreName);
}

// The result starts with the given centre itself. With 7 under 5 and 9 under 7, the call for 5
// climbs from 9 through 7 to 5 and returns 5, 7 and 9; a centre under another branch ends at 0 and
// is left out.
QList<qint64> TFBOArboreCentre::descendantsOf(const QVariant& id) const
{
    // Parent of every centre of the list, then the set grown from the given
    // one. Read row by row without moving: the current row may be in an edit.
    ds::DataSet* d = Detail();
    QHash<qint64, qint64> parent;
    QList<qint64> order;
    const ds::Field* idField = TreeField(d, Names().key);
    const ds::Field* parentField = TreeField(d, "IdParinte");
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
        // Climb from the centre; reaching the root puts it in the set.
        QSet<qint64> seen;
        // The seen set stops the climb if the stored parents already form a loop that doesn't pass
        // through the root. A parent not in the list yields 0 and ends the climb too.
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

// Builds a filter for the Parinti list, whose key field is IdCentruCost. For centre 5 with child 7
// it is "(IdCentruCost <> 5) and (IdCentruCost <> 7)"; without a current centre it is empty.
QString TFBOArboreCentre::ExcludeDescendants()
{
    const QVariant current = CurrentKey();
    if (current.isNull())
        return QString();
    QStringList parts;
    for (const qint64 id : descendantsOf(current))
        parts << QStringLiteral("(IdCentruCost <> %1)").arg(id);
    return parts.join(QStringLiteral(" and "));
}

void TFBOArboreCentre::DetailIdParinteChange(ds::Field* Sender)
{
    if (m_settingParent)
        return;
    ds::DataSet* d = Detail();
    const QVariant parent = Sender->value();
    const QVariant before = Sender->oldValue();
    // Itself or one of its descendants as parent: the change is undone.
    if (!parent.isNull() && parent.toLongLong() != 0
        && descendantsOf(TreeField(d, Names().key)->value()).contains(parent.toLongLong())) {
        m_settingParent = true;
        // Writing the old value back would be taken for another change of parent, so the flag is
        // held around it.
        Sender->setValue(before);
        m_settingParent = false;
        return;
    }
    // IdP repeats the parent with 0 instead of null, so it has to follow every accepted change.
    TreeField(d, "IdP")->setValue(parent.isNull() ? QVariant(0) : parent);
    // The date records the move of an existing centre; a centre still being inserted has no
    // earlier parent to have moved from.
    if (d->state() != ds::DataSetState::Insert && parent != before)
        TreeField(d, "DataModifParinte")->setValue(GetServerDateTime());
}

void TFBOArboreCentre::DetailAfterOpen(ds::DataSet* DataSet)
{
    // Done at every opening, because ReloadTree closes the detail and reads other rows into it.
    Component<ds::DataSet>(QStringLiteral("NumeCentre"))->cloneCursor(*DataSet, true);
}

// Builds the list of possible parents afresh from the open tree, so it also reflects changes there
// that aren't saved yet. Rows are read by number, which leaves the current centre and any edit of
// it in place. The same data set is refilled and returned on each call.
ds::DataSet* TFBOArboreCentre::Parinti()
{
    ds::DataSet* p = Component<ds::DataSet>(QStringLiteral("Parinti"));
    p->close();
    p->createDataSet();
    ds::DataSet* d = Detail();
    if (!TreeHasRow(d))
        return p;
    const ds::Field* id = TreeField(d, Names().key);
    const ds::Field* parent = TreeField(d, "IdParinte");
    const ds::Field* name = TreeField(d, "Name");
    const ds::Field* code = TreeField(d, "Cod");
    for (int row = 0; row < d->recordCount(); ++row) {
        const QVariant up = d->value(row, parent);
        // A top-level centre is written with parent 0, the same convention as IdP.
        p->appendRecord({d->value(row, id), up.isNull() ? QVariant(0) : up, d->value(row, name), d->value(row, code)});
    }
    p->setFilter(ExcludeDescendants());
    p->setFiltered(true);
    p->first();
    return p;
}

// Returns true only when a parent was chosen and written to the current centre; otherwise the
// centre is left as it was.
bool TFBOArboreCentre::PickParent()
{
    ds::DataSet* d = Detail();
    if (!TreeHasRow(d))
        return false;
    ds::DataSet* list = Parinti();
    // The picker is made once and kept. Its locate functions stay valid because Parinti() returns
    // the same component each time.
    if (!m_picker) {
        m_picker = new TFFAlegereCentruCost(this);
        m_picker->OnLocateName = LocateOnField(list, QStringLiteral("CentruCost"));
        m_picker->OnLocateCode = LocateOnField(list, QStringLiteral("Cod"));
    }
    // Clears a key left from earlier use, since this call doesn't start from typing.
    m_picker->InitialKey = QChar();
    if (!PickCostCentre(*m_picker, *list, TreeField(d, "Parinte")->asString()) || list->isEmpty())
        return false;
    // Assigning the field needs an edit or insert under way; one that has already begun is kept.
    EditIfBrowse(*d);
    TreeField(d, "IdParinte")->setValue(TreeField(list, "IdCentruCost")->value());
    return true;
}

// Searches the open detail, so only children in the chosen version count. It raises an error
// instead of returning a result, which stops DeleteDetail before anything is changed.
void TFBOArboreCentre::CheckNoChildren()
{
    ds::DataSet* d = Detail();
    const QVariant id = TreeField(d, Names().key)->value();
    QList<ds::Field*> key{TreeField(d, "IdParinte")};
    if (d->findRow(key, {id}) >= 0)
        RaiseError(Names().hasChildren);
}

void TFBOArboreCentre::DeleteDetail()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    CheckNoChildren();
    const TreeNames& n = Names();
    // The key is kept and the other versions are queried before the delete, since afterwards the
    // current row is a different one.
    const QVariant id = TreeField(d, n.key)->value();
    // The delete takes the centre out of the chosen version only.
    const auto others = RequireProgramConnection().select(
        QStringLiteral("select IdVersiune from %1 where %2 = :c and IdVersiune <> :v order by IdVersiune")
            .arg(n.history, n.key),
        db::params({{QStringLiteral("c"), id}, {QStringLiteral("v"), m_version}}));
    d->deleteRecord();
    DetailDeleted(id);
    // The message appears only if the centre lives on elsewhere and the tree has a text for it;
    // the names of those versions are put into that text.
    if (!others.isEmpty() && !n.keptIn.isEmpty()) {
        QStringList names;
        for (const auto& r : others.rows)
            names << VersionName(r[0]);
        ShowMessage(n.keptIn.arg(names.join(QStringLiteral(", "))), MessageKind::Information);
    }
    if (OnTreeChanged)
        OnTreeChanged();
}

// ------------------------------------------------------------ versions

QVariant TFBOArboreCentre::CreateVersion(const QDate& Start)
{
    db::Connection& con = RequireProgramConnection();
    db::Params p;
    p.set(QStringLiteral("@IdVersiuneOld"), m_version);
    p.set(QStringLiteral("@DataNou"), QDateTime(Start, QTime(0, 0)));
    // The procedure returns the new key through this parameter, so it must be in the set before
    // the call and is read back afterwards.
    p.set(QStringLiteral("@IdVersiune"), QVariant());
    {
        DataModuleTransactionScope tran;
        con.callProcedure(Names().newTree, p);
        tran.commit();
    }
    const QVariant id = p.find(QStringLiteral("@IdVersiune"))->value;
    // The order matters: the version list must contain the new version before it is chosen. If the
    // procedure throws, neither step runs and the chosen version stays.
    InitializeLists();
    ChooseVersion(id);
    return id;
}

void TFBOArboreCentre::NewVersion()
{
    ds::DataSet* v = Versiune();
    if (!v->isActive())
        v->open();
    // Starting from no version is allowed only while there are none at all.
    if (m_version.isNull() && !v->isEmpty())
        RaiseError(QStringLiteral("Alegeti o versiune din care sa creati noua versiune!"));
    if (ShowMessage(QStringLiteral("Doriti sa creati o noua versiune derivata din versiunea curenta?"),
                    MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    // This wide range applies only to the first version, which has no earlier one to limit it.
    QDate from(1899, 12, 30), to = from.addDays(365000);
    if (!m_version.isNull()) {
        const QVariantList l = v->lookup(QStringLiteral("IdVersiune"), m_version,
                                         QStringLiteral("DataInceput;DataSfarsit")).toList();
        from = l.value(0).toDateTime().date();
        const QDate server = GetServerDate();
        const QDate end = l.value(1).isNull() ? QDate() : l.value(1).toDateTime().date();
        // The start may lie between the source version's start and the later of its end and the
        // server's date. On 15/03/2024, a version ending 31/12/2024 allows days up to 31/12/2024,
        // while one without an end allows them up to 15/03/2024.
        to = end.isValid() && end > server ? end : server;
    }
    const QDate start = PickDate(from, to);
    // An invalid date means no day was picked, and nothing is created.
    if (!start.isValid())
        return;
    CreateVersion(start);
}

void TFBOArboreCentre::ShowParentHistory()
{
    ds::DataSet* h = Istoric();
    if (h->params().isEmpty())
        h->fetchParams();
    const QVariant current = CurrentKey();
    // Without a current centre a fixed number takes the place of the key, so the comparison and
    // the query below still have a value to work with.
    const QVariant key = current.isNull() ? QVariant(-98477635) : current;
    // History rows typed and not saved yet stay: the list is read again
    // only for another centre, and then never over them.
    if (!h->isActive() || h->params().value(Names().key) != key) {
        // Raised before close(), which would drop the pending changes; the list keeps its old
        // centre until they are saved.
        if (h->isActive() && h->changeCount() > 0)
            RaiseError(QStringLiteral("Salvati mai intai modificarile din istoricul parintelui!"));
        h->close();
        h->params().set(Names().key, key);
        h->open();
    }
    ShowDataSet(h, nullptr, QStringLiteral("Istoric parinte"));
}

} // namespace pv

#include "moc_BOArboreCentre.cpp"
