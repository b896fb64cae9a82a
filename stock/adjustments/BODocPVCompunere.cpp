/*
 * Keeps two sets of lines for one document: Detail with the components picked from stock, and
 * DetailD with the product made from them. ChooseDestinationProduct lets the user pick a row of
 * ListaProduse and hands over to SetDestinationProduct, while EditDestination makes sure there is
 * a row to write on. A change of the head's location is carried to that row, and PrepareSave
 * refuses the document until both sides are filled in. The second class here prepares the partner
 * and the list of work points for a note to another location.
 */
#include "stock/adjustments/BODocPVCompunere.h"

#include <QDate>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/DataSetViewers.h"

namespace pv {

TFBODocPVCompunere::TFBODocPVCompunere(QObject* owner) : TFBODocPV(owner) {}

TQivClientDataSet* TFBODocPVCompunere::DetailD() const { return Component<TQivClientDataSet>(QStringLiteral("DetailD")); }
ds::DataSet* TFBODocPVCompunere::ListaProduse() const { return Component<ds::DataSet>(QStringLiteral("ListaProduse")); }

void TFBODocPVCompunere::DataModuleCreate()
{
    // The base step runs first, so the procedure names set below stand over any it has assigned.
    TFBODocPV::DataModuleCreate();
    // The components go out, the product comes in at their cost.
    Procedure(QStringLiteral("spStoc"))->setProcedureName(QStringLiteral("_DoStocTranInD"));
    Procedure(QStringLiteral("spAfterUpdatesTran"))->setProcedureName(QString());
}

void TFBODocPVCompunere::OpenKindLists() { ReopenDataSets({ListaProduse()}, true); }

void TFBODocPVCompunere::BOManager_MD_OnSyncMasterDetail()
{
    TFBODoc::BOManager_MD_OnSyncMasterDetail();
    // DetailD is a dataset of its own and must be re-read for the current document too, or it
    // could go on showing another document's destination line.
    ReopenForDocument(DetailD());
}

void TFBODocPVCompunere::FillLineFromStock(double Quantity)
{
    TFBODocPV::FillLineFromStock(Quantity);
    Detail()->fieldByName(QStringLiteral("MotivDif"))->setAsString(QStringLiteral("S"));
}

void TFBODocPVCompunere::EditDestination()
{
    TQivClientDataSet* d = DetailD();
    // A closed DetailD is loaded before it is tested, so an existing destination line is found and
    // edited. A row is appended only when there is none, which keeps the document from getting a
    // second one here.
    if (!d->isActive())
        BOManager_MD_OnSyncMasterDetail();
    if (d->isEmpty())
        d->append();
    else
        EditIfBrowse(*d);
}

void TFBODocPVCompunere::ChooseDestinationProduct()
{
    ds::DataSet* list = ListaProduse();
    if (!list->isActive())
        list->open();
    // An accepted dialog over an empty list counts as a cancel, since there is no row to copy.
    // Either way a half-made edit of DetailD is dropped.
    if (PickFromDataSet(list, this, QStringLiteral("Alegeti produsul destinatie")) != QDialog::Accepted || list->isEmpty()) {
        if (DetailD()->isActive() && DetailD()->state() != ds::DataSetState::Browse)
            DetailD()->cancel();
        return;
    }
    SetDestinationProduct();
}

void TFBODocPVCompunere::SetDestinationProduct()
{
    ds::DataSet* list = ListaProduse();
    EditDestination();
    TQivClientDataSet* d = DetailD();
    if (d->fieldByName(QStringLiteral("IdElemDocument"))->isNull())
        d->fieldByName(QStringLiteral("IdElemDocument"))->setAsInteger(GetNextId(QStringLiteral("ElemDocument")));
    d->fieldByName(QStringLiteral("IdSpatiu"))->setValue(Master()->fieldByName(QStringLiteral("IdSpatiu"))->value());
    d->fieldByName(QStringLiteral("IdDocument"))->setValue(Master()->fieldByName(QStringLiteral("IdDocument"))->value());
    d->fieldByName(QStringLiteral("IdProdus"))->setValue(list->fieldByName(QStringLiteral("IdProdus"))->value());
    d->fieldByName(QStringLiteral("Produs"))->setValue(list->fieldByName(QStringLiteral("Produs"))->value());
    // The line starts as one unit at price 0, because the cost is known only from the components
    // at confirmation. Choosing a product again puts the quantity back to 1.
    d->fieldByName(QStringLiteral("Cant"))->setAsInteger(1);
    d->fieldByName(QStringLiteral("CantDoc"))->setAsInteger(1);
    d->fieldByName(QStringLiteral("PretDoc"))->setAsInteger(0);
    d->fieldByName(QStringLiteral("MotivDif"))->setAsString(QStringLiteral("D"));
    // BBD and Lot are overwritten at each choice, with 1 January 2100 and an empty text, so
    // nothing entered for a previous product carries over.
    d->fieldByName(QStringLiteral("BBD"))->setValue(QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
    d->fieldByName(QStringLiteral("Lot"))->setAsString(QString());
    d->fieldByName(QStringLiteral("IdGestiune"))->setValue(Master()->fieldByName(QStringLiteral("IdGestiune"))->value());
    // The product comes in through the composition's own step, not as a
    // line that takes stock.
    d->fieldByName(QStringLiteral("IsNotStock"))->setAsInteger(1);
    d->post();
}

// Carries the head's new location to the destination line. With DetailD open but empty,
// EditDestination appends a row, so a line can exist with a location and no product; PrepareSave
// therefore checks the two separately. The line stays in edit here and is posted at the save.
void TFBODocPVCompunere::MasterIdGestiuneChange(ds::Field* Sender)
{
    if (!Master()->fieldByName(QStringLiteral("IdDocument"))->isNull() && DetailD()->isActive()) {
        EditDestination();
        DetailD()->fieldByName(QStringLiteral("IdGestiune"))->setValue(Sender->value());
    }
}

void TFBODocPVCompunere::PrepareSave()
{
    TFBODocPV::PrepareSave();
    TQivClientDataSet* d = DetailD();
    if (!d->isActive())
        BOManager_MD_OnSyncMasterDetail();
    // The first failing check stops the save. A missing destination line is reported as a missing
    // location, and the emptiness test comes first because there is no row to read then.
    if (d->isEmpty() || d->fieldByName(QStringLiteral("IdGestiune"))->isNull())
        RaiseError(QStringLiteral("Completati gestiunea produsului destinatie !"));
    if (d->fieldByName(QStringLiteral("IdProdus"))->isNull())
        RaiseError(QStringLiteral("Alegeti produsul destinatie !"));
    if (Detail()->isEmpty())
        RaiseError(QStringLiteral("Alegeti produsele care se vor compune !"));
    PostIfEditing(*d);
}

// ------------------------------------------------------------------ materials note

TFBODocAvizIesire::TFBODocAvizIesire(QObject* owner) : TFBODocPV(owner) {}

void TFBODocAvizIesire::NewHeadDefaults()
{
    const QString firm = TFBODocPV::Setting(QStringLiteral("HOSTIDFirma"));
    // Without the setting the partner is left as it is, not set to 0.
    if (!firm.trimmed().isEmpty())
        Master()->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(SettingAsInteger(QStringLiteral("HOSTIDFirma"), firm));
}

void TFBODocAvizIesire::OpenKindLists()
{
    // The company's active work points of another own location than the
    // one chosen in the document.
    ds::DataSet* points = Component<ds::DataSet>(QStringLiteral("qPunctLucru"));
    // Closed before the parameter changes, so that the open below runs the query for the current
    // location.
    points->close();
    points->paramByName(QStringLiteral("IdLocation")).value = GetIdLocatie();
    points->open();
}

void TFBODocAvizIesire::BOManager_M_OnCheckMasterAviz()
{
    // The general head check comes first, so its messages are shown before the one about the
    // destination.
    BOManager_M_OnCheckMaster();
    if (Master()->fieldByName(QStringLiteral("IdPunctLucru"))->isNull())
        RaiseError(QStringLiteral("Introduceti locatia destinatie!"));
}

} // namespace pv

#include "moc_BODocPVCompunere.cpp"
