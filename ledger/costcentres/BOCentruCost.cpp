/*
 * Adapts the versioned tree to cost centres and keeps a third list, CentruCostAtribut, in step
 * with the current type and centre. SyncMasterDetail and AfterUpdates read that list again for the
 * type, and FilterAttributes narrows it to the current centre, also on each DetailAfterScroll.
 * Posting a new centre appends its attribute rows at once, and deleting one that was never saved
 * drops them. Both go through changeAttributeRows, the only place that lifts the block
 * AtributBeforeChange puts on row changes.
 */
#include "ledger/costcentres/BOCentruCost.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {

ds::Field* F(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

bool HasRow(ds::DataSet* d)
{
    // A dataset in Insert state can still be empty, yet it has a current record whose fields can
    // be read.
    return d && d->isActive() && (!d->isEmpty() || d->state() == ds::DataSetState::Insert);
}

} // namespace

const TFBOArboreCentre::TreeNames& TFBOCentruCost::Names() const
{
    // The texts are matched to the members of TreeNames by position and all are QString, so a
    // swapped pair would still compile.
    static const TreeNames names{
        QStringLiteral("IdCentruCost"), QStringLiteral("IdTipCentruCost"), QStringLiteral("TipCentruCost"),
        QStringLiteral("CentruCost"), QStringLiteral("_C_CentruCost"), QStringLiteral("_C_CentruCostIstoric"),
        QStringLiteral("_C_CentruCostVersiune"), QStringLiteral("_C_CreateNewCCTree"),
        QStringLiteral("Introduceti tipul centrului de cost!"), QStringLiteral("Introduceti denumirea centrului de cost!"),
        QStringLiteral("Nu puteti sterge deoarece centrul de cost are copii!"),
        QStringLiteral("Centrul de cost este sters doar din versiunea aleasa; ramane in versiunile: %1")};
    return names;
}

ds::DataSet* TFBOCentruCost::CentruCostAtribut() const
{
    return Component<ds::DataSet>(QStringLiteral("CentruCostAtribut"));
}

void TFBOCentruCost::ReloadAttributes()
{
    ds::DataSet* a = CentruCostAtribut();
    // Closed before the check, so that without a current type the list stays closed;
    // FilterAttributes, AddAttributeRows and DropUnsavedAttributeRows then return early.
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
        // A condition no row meets: without a current centre the list shows nothing instead of the
        // rows of all centres.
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
    // Read before the post, because afterwards the state no longer tells an insert from an edit;
    // DetailAfterPost uses the flag.
    m_postingNew = DataSet->state() == ds::DataSetState::Insert;
}

void TFBOCentruCost::DetailAfterPost(ds::DataSet* DataSet)
{
    if (!m_postingNew)
        return;
    // Cleared before the rows are added, so an exception there cannot make the next post look like
    // an insert.
    m_postingNew = false;
    AddAttributeRows(F(DataSet, "IdCentruCost")->value(), F(DataSet, "Name")->asString());
}

namespace {
// Values of fields the user may not edit, set by the object itself.
class WritableFields {
public:
    // Saves both read-only marks of each field, in list order, then lifts them for the lifetime of
    // the object.
    explicit WritableFields(QList<ds::Field*> fields) : m_fields(std::move(fields))
    {
        for (ds::Field* f : m_fields) {
            m_marks << QPair<bool, bool>(f->readOnly(), f->dataReadOnly());
            f->setReadOnly(false);
            f->setDataReadOnly(false);
        }
    }
    // Puts the marks back by the same index, also when an exception leaves the scope.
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

// The level is part of the attribute's Tip: a type with Ordine 2 takes the attributes of
// 'CentruCost2', one with a null Ordine those of plain 'CentruCost'.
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
    // Must outlive the changeAttributeRows call below, which writes these four fields.
    WritableFields writable({F(a, "IdCentruCost"), F(a, "Name"), F(a, "IdAttribute"), F(a, "Nume")});
    changeAttributeRows([&] {
        // A pair of centre and attribute already in the list is skipped, so a second call adds no
        // duplicates. The null at the end is the attribute's still empty value.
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
    // With the filter on, findRow and locate could miss rows of a centre that is not the current
    // one.
    a->setFiltered(false);
    m_changingAttributeRows = true;
    try {
        change();
    } catch (...) {
        // The flag and the filter are restored before rethrowing; a flag left up would let later
        // row changes pass AtributBeforeChange.
        m_changingAttributeRows = false;
        a->setFiltered(filtered);
        throw;
    }
    m_changingAttributeRows = false;
    a->setFiltered(filtered);
    // Filters again by the centre that is current now, which may differ from the one before the
    // change.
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
        // Each pass deletes the row just found, so the loop ends when the centre has none left.
        while (a->locate(QStringLiteral("IdCentruCost"), IdCentruCost))
            a->deleteRecord();
    });
}

void TFBOCentruCost::InitializeLists()
{
    TFBOArboreCentre::InitializeLists();
    // The warehouses and expense types of the dictionary and the cost types
    // (the active elements of the expense dictionary).
    for (const char* name : {"Gestiune", "TipCheltuiala"})
        if (auto* list = qobject_cast<ds::DataSet*>(FindSharedLookup(QLatin1String(name)))) {
            // Closing and opening runs the read again; a lookup that is not found is skipped.
            list->close();
            list->open();
        }
    if (auto* types = Component<ds::DataSet>(QStringLiteral("TipCost"))) {
        types->close();
        if (types->params().isEmpty())
            types->fetchParams();
        types->params().set(QStringLiteral("IdDic"), ExpenseDictionary);
        types->open();
    }
}

void TFBOCentruCost::SyncMasterDetail()
{
    // The base goes first, because ReloadAttributes reads the current rows of Master() and
    // Detail().
    TFBOArboreCentre::SyncMasterDetail();
    ReloadAttributes();
}

void TFBOCentruCost::DetailDeleted(const QVariant& IdCentruCost) { DropUnsavedAttributeRows(IdCentruCost); }

void TFBOCentruCost::AfterUpdates()
{
    TFBOMasterDetail::AfterUpdates();
    // Cost centres added since the read get their attribute rows.
    ReloadAttributes();
}

void TFBOCentruCost::AfterUpdatesTran()
{
    TFBOMasterDetail::AfterUpdatesTran();
    // callProcedure can hand output values back through its parameters, so it gets a named set
    // even though this one is empty.
    db::Params none;
    RequireProgramConnection().callProcedure(QStringLiteral("spUpdatePath"), none);
}

} // namespace pv

#include "moc_BOCentruCost.cpp"
