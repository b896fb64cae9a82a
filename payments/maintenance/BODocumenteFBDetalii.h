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

class TFBODocumenteFBDetalii : public TFBODocumenteFB {
    Q_OBJECT

public:
    using TFBODocumenteFB::TFBODocumenteFB;

    // "Sterge toate categoriile de pe linia curenta".
    void ClearCategories();

    Q_INVOKABLE void BOManager_M_OnPutMasterIdDetalii();
    Q_INVOKABLE void MasterBeforeOpenDetalii(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DocumentCCCantitateChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DocumentCCValoareValutaChangeDetalii(pv::ds::Field* Sender);
    Q_INVOKABLE void DocumentCCCategoryValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DocumentCCCalcFields(pv::ds::DataSet* DataSet);

private:
    // The path of a work category (empty for none).
    QString PathOf(const QVariant& category) const;
};

} // namespace pv
