#pragma once
// "Intretinere documente in detaliu": the register's detailed documents
// (Detaliu 1). Their lines are priced by quantity and unit price and
// classified by up to three work categories, each under the one before
// (a category's path begins with its parent's); they carry no payments, so
// a save writes only the document's values. The list shows the user's own
// detailed documents, and every one of them to a user who holds the right
// to see all the register's documents.

#include "payments/maintenance/BODocumenteFB.h"

namespace pv {

class TFFAlegereCentruCost;

class TFBODocumenteFBDetalii : public TFBODocumenteFB {
    Q_OBJECT

public:
    using TFBODocumenteFB::TFBODocumenteFB;

    // "Sterge toate categoriile de pe linia curenta".
    void ClearCategories();
    // The tree pop-up of a level's work category (1 to 3) on the current
    // line: level 1 offers every category, level 2 those under the line's
    // level 1, level 3 those under its level 2, read again at each opening
    // (so a changed level above shows at once). A choice (double click or
    // "Adauga") sets the level's category. True when one was chosen.
    bool ChooseCategory(int level);
    TFFAlegereCentruCost* CategoryPicker() const { return m_categoryPicker; }

    Q_INVOKABLE void BOManager_M_OnPutMasterIdDetalii();
    Q_INVOKABLE void MasterBeforeOpenDetalii(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DocumentCCCantitateChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DocumentCCValoareValutaChangeDetalii(pv::ds::Field* Sender);
    Q_INVOKABLE void DocumentCCCategoryValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DocumentCCCalcFields(pv::ds::DataSet* DataSet);

private:
    // The path of a work category (empty for none).
    QString PathOf(const QVariant& category) const;

    TFFAlegereCentruCost* m_categoryPicker = nullptr;
};

} // namespace pv
