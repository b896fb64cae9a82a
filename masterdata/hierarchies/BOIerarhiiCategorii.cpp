/*
 * Edits a hierarchy's category tree as flat detail rows linked by IdParinte, where null marks a
 * top category. ChildCategories is the one reader of those links, and the recursive delete is
 * built on it. Changes to a category first make its row current through locateCategory, then edit
 * or delete that row. OnCategoriesChanged tells the editor when the tree must be drawn again.
 */
#include "masterdata/hierarchies/BOIerarhiiCategorii.h"

#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {
ds::Field* HF(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }
} // namespace

void TFBOIerarhiiCategorii::BOManager_M_OnPutMasterId()
{
    HF(Master(), "IdIerarhieProduse")->setValue(GetNextId(QStringLiteral("IerarhieProduse")));
}

void TFBOIerarhiiCategorii::BOManager_M_OnCheckMaster()
{
    if (HF(Master(), "Nume")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti un nume!"));
}

void TFBOIerarhiiCategorii::BOManager_MD_OnPutDetailId()
{
    HF(Detail(), "IdCategorieProduse")->setValue(GetNextId(QStringLiteral("CategorieProduse")));
    // The new category joins the hierarchy that is current at this moment.
    HF(Detail(), "IdIerarhieProduse")->setValue(HF(Master(), "IdIerarhieProduse")->value());
}

void TFBOIerarhiiCategorii::BOManager_MD_OnCheckDetail()
{
    if (HF(Detail(), "Nume")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti un nume pentru categorie!"));
}

// Goes through all the detail rows by number and keeps those whose IdParinte matches; a closed
// detail gives an empty list. Names sort by character code, so capitals come before small letters:
// "Zinc" before "apa".
QList<QPair<int, QString>> TFBOIerarhiiCategorii::ChildCategories(const QVariant& Parent) const
{
    QList<QPair<int, QString>> out;
    ds::DataSet* d = Detail();
    if (!d->isActive())
        return out;
    ds::Field* parent = HF(d, "IdParinte");
    for (int row = 0; row < d->recordCount(); ++row) {
        const QVariant p = d->value(row, parent);
        if (Parent.isNull() ? p.isNull() : (!p.isNull() && p.toInt() == Parent.toInt()))
            out << qMakePair(d->value(row, HF(d, "IdCategorieProduse")).toInt(), d->value(row, HF(d, "Nume")).toString());
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return out;
}

int TFBOIerarhiiCategorii::AddCategory(const QString& Name, const QVariant& Parent)
{
    if (Name.trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti un nume pentru categorie!"));
    ds::DataSet* d = Detail();
    if (!d->isActive())
        SyncParamsFromMaster(*Master(), *d, true);
    d->append();
    HF(d, "Nume")->setValue(Name);
    // A null Parent makes a top category, the kind that ChildCategories finds when asked with
    // null.
    HF(d, "IdParinte")->setValue(Parent);
    d->post();
    return HF(d, "IdCategorieProduse")->asInteger();
}

bool TFBOIerarhiiCategorii::locateCategory(int Id)
{
    return Detail()->isActive() && Detail()->locate(QStringLiteral("IdCategorieProduse"), Id);
}

void TFBOIerarhiiCategorii::RenameCategory(int Id, const QString& Name)
{
    if (Name.trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti un nume pentru categorie!"));
    if (!locateCategory(Id))
        RaiseError(QStringLiteral("Nu s-a gasit elementul in dataset!"));
    EditIfBrowse(*Detail());
    HF(Detail(), "Nume")->setValue(Name);
    Detail()->post();
}

void TFBOIerarhiiCategorii::DeleteCategoryTree(int Id)
{
    // The list of children is a copy, so the rows deleted on the way do not disturb the loop. For
    // category 1 with children 2 and 3, those two go first and 1 last.
    for (const auto& child : ChildCategories(Id))
        DeleteCategoryTree(child.first);
    // Located only now, because deleting the children has moved the current row.
    if (!locateCategory(Id))
        RaiseError(QStringLiteral("Nu s-a gasit elementul in dataset!"));
    Detail()->deleteRecord();
}

void TFBOIerarhiiCategorii::DeleteHierarchy()
{
    for (const auto& top : ChildCategories(QVariant()))
        DeleteCategoryTree(top.first);
    // Leaving the deleted hierarchy moves the list: allowed here.
    ScrollAllowed = true;
    try {
        DeleteMaster();
    } catch (...) {
        // The permission is withdrawn on a failure as well, so that it covers this one delete and
        // no later move.
        ScrollAllowed = false;
        throw;
    }
    ScrollAllowed = false;
    // Calling an empty std::function throws, and without an editor nothing is set.
    if (OnCategoriesChanged)
        OnCategoriesChanged();
}

void TFBOIerarhiiCategorii::AfterUpdates()
{
    TFBOMasterDetail::AfterUpdates();
    if (OnCategoriesChanged)
        OnCategoriesChanged();
}

} // namespace pv

#include "moc_BOIerarhiiCategorii.cpp"
