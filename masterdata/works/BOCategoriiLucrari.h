#pragma once
// Work categories: a tree of any depth. The database keeps each category's
// path (spUpdatePathCategorii after every insert); deleting a category
// deletes its subtree, found by the path.

#include "framework/data/BOMaster.h"

namespace pv {

class TFBOCategoriiLucrari : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;
};

// Adds a category under `IdParinte` (0: a root) and posts it at once; does
// nothing while the list is being edited or inserted into.
void AddWorkCategory(TFBOMaster* BO, int IdParinte);

} // namespace pv
