#pragma once
// Product hierarchies, each a tree of categories (a category hangs under
// another of the same hierarchy, or at the top). The tree is edited in
// memory and saved with the hierarchy. A subtree is found by the parent
// links, never by the text of the ids.

#include <functional>

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOIerarhiiCategorii : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // Set by the editor to its tree refresh; run after a save and after a
    // hierarchy is deleted.
    std::function<void()> OnCategoriesChanged;

    // The categories under Parent (null: the top ones), by name.
    QList<QPair<int, QString>> ChildCategories(const QVariant& Parent) const;
    // A new category of the current hierarchy; answers its id.
    int AddCategory(const QString& Name, const QVariant& Parent);
    void RenameCategory(int Id, const QString& Name);
    // The category and everything under it, children before parents.
    void DeleteCategoryTree(int Id);
    // Every category of the hierarchy, then the hierarchy itself.
    void DeleteHierarchy();

    void AfterUpdates() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();

private:
    bool locateCategory(int Id);
};

} // namespace pv
