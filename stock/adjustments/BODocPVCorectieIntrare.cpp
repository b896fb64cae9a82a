/*
 * Builds an incoming document from typed lines. Adding or modifying a line opens the picker on
 * ProdusIntrare, and TakeProduct copies the chosen row to the line. The field validators then
 * refuse wrong quantities and prices one by one, while the line check compares the two quantities
 * with each other. Line values are summed in m_total and copied to the head, whose location is
 * fixed as soon as there are lines.
 */
#include "stock/adjustments/BODocPVCorectieIntrare.h"

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FormControl.h"
#include "framework/data/QivError.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Query.h"
#include "stock/adjustments/BODocPV.h"
#include "stock/database/AdjustmentKinds.h"

namespace pv {

TFBODocPVCorectieIntrare::TFBODocPVCorectieIntrare(QObject* owner) : TFBODocIn(owner) {}

ds::DataSet* TFBODocPVCorectieIntrare::ProdusIntrare() const { return Component<ds::DataSet>(QStringLiteral("ProdusIntrare")); }

void TFBODocPVCorectieIntrare::DataModuleCreate()
{
    // The row is found by this object's class or kind name. A missing row is a fault of the
    // program's own table, not of the user's input, hence the logic_error.
    const stock::AdjustmentKind* k = stock::AdjustmentKindByName(ClassOrKindName(this));
    if (!k)
        throw std::logic_error("the plus correction has no row in the family table");
    // Applied before the base's creation step, so the codes are already in place when it runs.
    TFBODocPV::ApplyKindCodes(*this, *k);
    // No reception sheet for a correction.
    Procedure(QStringLiteral("AranjareRaft"))->setProcedureName(QString());
    TFBODocIn::DataModuleCreate();
}

void TFBODocPVCorectieIntrare::BOManager__OnInitializeDictionary()
{
    TFBODoc::BOManager__OnInitializeDictionary();
    if (ProgramConnection())
        ReopenDataSets({Component<ds::DataSet>(QStringLiteral("qGestiune")), ProdusIntrare()}, true);
}

void TFBODocPVCorectieIntrare::BOManager_M_OnPutMasterIdPlus()
{
    BOManager_M_OnPutMasterId();
    // The server's date at midnight, so the workstation's clock has no say in it.
    Master()->fieldByName(QStringLiteral("DataIntroducere"))->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    const QString firm = TFBODocPV::Setting(QStringLiteral("HostIdFirma"));
    if (!firm.trimmed().isEmpty())
        Master()->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(SettingAsInteger(QStringLiteral("HostIdFirma"), firm));
}

int TFBODocPVCorectieIntrare::DefaultIdGestiune()
{
    const ds::Field* location = Master()->fieldByName(QStringLiteral("IdGestiune"));
    return location->isNull() ? 0 : location->asInteger();
}

// The location may change only while the document has no lines. Clearing it passes this check, but
// BOManager_MD_OnAddDetail then refuses a new line until a location is chosen.
void TFBODocPVCorectieIntrare::MasterIdGestiuneValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Detail()->isActive() && !Detail()->isEmpty())
        RaiseError(QStringLiteral("Nu puteti modifica gestiunea daca aveti elemente in document!"));
}

// Needs a current row in ProdusIntrare; both callers return early when the list is empty. The
// line's quantities and price are not touched.
void TFBODocPVCorectieIntrare::TakeProduct()
{
    ds::DataSet* list = ProdusIntrare();
    ds::DataSet* d = Detail();
    EditIfBrowse(*d);
    d->fieldByName(QStringLiteral("IdProdus"))->setValue(list->fieldByName(QStringLiteral("IdProdus"))->value());
    d->fieldByName(QStringLiteral("Produs"))->setValue(list->fieldByName(QStringLiteral("Produs"))->value());
    d->fieldByName(QStringLiteral("ProcTVA"))->setValue(list->fieldByName(QStringLiteral("ProcTVA"))->value());
    d->post();
}

void TFBODocPVCorectieIntrare::BOManager_MD_OnAddDetail()
{
    if (Master()->fieldByName(QStringLiteral("IdGestiune"))->isNull())
        RaiseError(QStringLiteral("Alegeti o gestiune!"));
    ds::DataSet* d = Detail();
    {
        // A line still in edit is posted before the new row is appended. LineEditGuard covers both
        // steps and the cancel below, but is released while the picker is open and while
        // TakeProduct posts.
        documents::GuardScope guard(LineEditGuard);
        PostIfEditing(*d);
        d->append();
    }
    // Without a chosen product the row just appended is cancelled, so no line without a product is
    // left behind.
    if (PickFromDataSet(ProdusIntrare(), this, QStringLiteral("Produs")) != QDialog::Accepted || ProdusIntrare()->isEmpty()) {
        documents::GuardScope guard(LineEditGuard);
        d->cancel();
        return;
    }
    TakeProduct();
}

void TFBODocPVCorectieIntrare::BOManager_MD_OnModifyDetail()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    if (PickFromDataSet(ProdusIntrare(), this, QStringLiteral("Produs")) != QDialog::Accepted || ProdusIntrare()->isEmpty())
        return;
    // The VAT rate follows the product (it stayed the old product's).
    TakeProduct();
}

// An empty value passes; zero and negative quantities are refused.
void TFBODocPVCorectieIntrare::DetailCantDocValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva"));
}

// Zero is allowed here, unlike in CantDoc: a line with CantDoc 5 and Cant 0 passes, and
// BOManager_MD_OnCheckDetail then asks for MotivDif.
void TFBODocPVCorectieIntrare::DetailCantValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o cantitate >= 0"));
}

void TFBODocPVCorectieIntrare::DetailPretDocValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti un pret pozitiv"));
}

void TFBODocPVCorectieIntrare::DetailPretDocChangePlus(ds::Field* Sender)
{
    // Writing the price fields can lead back into this handler; the flag makes a nested call
    // return at once.
    if (m_pricing)
        return;
    documents::GuardScope guard(m_pricing);
    DetailPretDocChange(Sender);
    // Written after the base handler, so both prices end up equal to the typed one whatever it
    // calculated.
    Detail()->fieldByName(QStringLiteral("PretFaraDisc"))->setValue(Sender->value());
    Detail()->fieldByName(QStringLiteral("PretCuDisc"))->setValue(Sender->value());
}

// An empty quantity counts as 0, so a line with both empty passes. With CantDoc 10 and Cant 8 a
// reason is required, and one made of spaces does not count.
void TFBODocPVCorectieIntrare::BOManager_MD_OnCheckDetail()
{
    const ds::DataSet* d = Detail();
    const ds::Field* doc = d->fieldByName(QStringLiteral("CantDoc"));
    const ds::Field* cant = d->fieldByName(QStringLiteral("Cant"));
    const Money a = doc->isNull() ? Money() : doc->asMoney();
    const Money b = cant->isNull() ? Money() : cant->asMoney();
    if (a != b && d->fieldByName(QStringLiteral("MotivDif"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti motivul diferentei"));
}

// The total is cleared here, grows by the current line in AddRowToTotals and reaches the head in
// WriteTotals. Without the reset a second count would add to the first.
void TFBODocPVCorectieIntrare::ResetTotals() { m_total = Money(); }

// Three lines of 0.33 x 0.1234 (0.040722 each) count 0.0407 each and total 0.1221, where rounding
// only the sum would give 0.1222.
void TFBODocPVCorectieIntrare::AddRowToTotals()
{
    // Rounded line by line.
    m_total += TFBODocPV::LineAmount(Detail(), "CantDoc", "PretDoc").rounded(4);
}

void TFBODocPVCorectieIntrare::WriteTotals()
{
    Master()->fieldByName(QStringLiteral("ValCost"))->setAsMoney(m_total);
    Master()->fieldByName(QStringLiteral("ValDocument"))->setAsMoney(m_total);
}

void TFBODocPVCorectieIntrare::Unconfirm() { UnconfirmDocument(); }

} // namespace pv

#include "moc_BODocPVCorectieIntrare.cpp"
