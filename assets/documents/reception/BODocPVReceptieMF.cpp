/*
 * Adds the rules of a fixed-asset reception to an incoming stock document. The store is chosen on
 * the head first, since each new line copies it, and it cannot be exchanged while lines exist.
 * Adding or modifying a line goes through pickProduct, which leaves ProdusMF_OB on the chosen row
 * for the caller to read. Field handlers check quantities and prices as they are entered,
 * RecalculateDetailRow checks the difference of quantities again, and BeforeSaveInTran holds back
 * a confirmation without a supplier.
 */
#include "assets/documents/reception/BODocPVReceptieMF.h"

#include <QDialog>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

namespace {

ds::Field* recf(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }
// Null counts as zero, so an empty quantity or price fails the "greater than zero" checks below.
Money recMoney(const ds::Field* f) { return f->isNull() ? Money() : f->asMoney(); }

} // namespace

TFBODocPVReceptieMF::TFBODocPVReceptieMF(QObject* owner) : TFBODocInMF(owner) {}

ds::DataSet* TFBODocPVReceptieMF::ProdusMF_OB() const { return Component<ds::DataSet>(QStringLiteral("ProdusMF_OB")); }

void TFBODocPVReceptieMF::DataModuleCreate()
{
    // The store and supplier lists are opened only over an open connection; otherwise they stay
    // closed, and RefreshData passes over closed lists.
    TFBODocIn::DataModuleCreate();
    if (RequireProgramConnection().isOpen())
        for (const char* list : {"GestiuneMF", "FurnizorMF"})
            Component<ds::DataSet>(QString::fromLatin1(list))->open();
}

void TFBODocPVReceptieMF::RefreshData()
{
    TFBODocIn::RefreshData();
    for (ds::DataSet* d : {ProdusMF_OB(), Component<ds::DataSet>(QStringLiteral("GestiuneMF")),
                           Component<ds::DataSet>(QStringLiteral("FurnizorMF"))})
        if (d->isActive()) {
            d->close();
            d->open();
        }
}

int TFBODocPVReceptieMF::DefaultIdGestiune() { return recf(Master(), "IdGestiune")->asInteger(); }

TFFLookupForm* TFBODocPVReceptieMF::ProductPicker()
{
    // Created once over ProdusMF_OB and reused. The form's columns are replaced by the product and
    // its unit.
    if (!m_picker) {
        m_picker = TFFLookupForm::Create1(this, true, QString(), QStringLiteral("Mijloace fixe / Obiecte de inventar"),
                                          ProdusMF_OB());
        m_picker->setObjectName(QStringLiteral("FFLookupProdusMF"));
        auto& cols = m_picker->cxGrid1->columns();
        cols.clear();
        cols.add(QStringLiteral("Produs"), QStringLiteral("Produs"), 300);
        cols.add(QStringLiteral("Impachetare"), QStringLiteral("UM"), 80);
        m_picker->GridPrepared = true;
        m_picker->resize(600, 300);
    }
    return m_picker;
}

// True only when the user accepted and the list has a row. The query is run again at each call, so
// products added meanwhile are offered.
bool TFBODocPVReceptieMF::pickProduct()
{
    ds::DataSet* products = ProdusMF_OB();
    products->close();
    products->open();
    return RunModal(*ProductPicker()) == QDialog::Accepted && !products->isEmpty();
}

// A new reception names no partner: its supplier is picked by the user
// (the company itself is no supplier of its own assets).
void TFBODocPVReceptieMF::BOManager_M_OnPutMasterIdRec()
{
    TFBODocIn::BOManager_M_OnPutMasterId();
    recf(Master(), "DataIntroducere")->setValue(GetServerDate());
}

// The reception posts the supplier's debt (231 = 404, 4426 = 404 with the
// supplier on 404): it is not confirmed without one.
void TFBODocPVReceptieMF::BeforeSaveInTran()
{
    ds::DataSet* m = Master();
    // A draft may be saved without a supplier, and so may a cancelled reception.
    if (!documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return;
    const ds::Field* partner = recf(m, "IdPartener");
    const TFBODictionary* dictionary = FBODictionary();
    // With HostIdFirma 12, partner 12 is refused and partner 15 passes. When the company's id is 0
    // or there is no dictionary, only a missing partner is refused.
    if (partner->isNull() || partner->asInteger() == 0
        || (dictionary && dictionary->HostIdFirma != 0 && partner->asInteger() == dictionary->HostIdFirma))
        RaiseError(QStringLiteral("Introduceti furnizorul!"));
}

void TFBODocPVReceptieMF::BOManager_MD_OnPutDetailIdRec()
{
    BOManager_MD_OnPutDetailId();
    ds::DataSet* d = Detail();
    recf(d, "ProcDisc")->setValue(0);
    // 36500 days is about a hundred years, so the goods do not expire in practice.
    recf(d, "BBD")->setValue(QDateTime(GetServerDate().addDays(36500), QTime(0, 0)));
    recf(d, "Lot")->setValue(QStringLiteral("MF"));
    recf(d, "IsMFMultiplu")->setValue(0);
    // The line holds its own copy of the store, which is why MasterIdGestiuneValidateRec refuses a
    // change of the head's store once lines exist.
    recf(d, "IdGestiune")->setValue(recf(Master(), "IdGestiune")->value());
}

// A line for a product picked from the list; leaving the picker leaves no
// line.
void TFBODocPVReceptieMF::BOManager_MD_OnAddDetailRec()
{
    ds::DataSet* m = Master();
    if (recf(m, "IdGestiune")->isNull())
        RaiseError(QStringLiteral("Alegeti o gestiune!"));
    // A refusal stops the adding only while the head is in browse state; a head being inserted or
    // edited goes on to the picker.
    if (!BOManager_MD_OnCanInsertDetail() && m->state() == ds::DataSetState::Browse)
        return;
    // The picker comes before the line is made, so there is nothing to take back when the user
    // leaves it.
    if (!pickProduct())
        return;
    BOManager_MD_OnAddDetail();
    ds::DataSet* d = Detail();
    ds::DataSet* products = ProdusMF_OB();
    recf(d, "IdProdus")->setValue(recf(products, "IdProdus")->value());
    recf(d, "Produs")->setValue(recf(products, "Produs")->value());
    recf(d, "ProcTVA")->setValue(recf(products, "ProcTVA")->value());
}

// "Modifica": another product; the line keeps its VAT rate.
void TFBODocPVReceptieMF::BOManager_MD_OnModifyDetailRec()
{
    ds::DataSet* d = Detail();
    if (!BOManager_MD_OnCanModifyDetail() || !pickProduct())
        return;
    EditIfBrowse(*d);
    // The rate is read before the product is changed and written back after it, so anything the
    // product's change does to the rate is undone: a line at 9 stays at 9.
    const QVariant vat = recf(d, "ProcTVA")->value();
    recf(d, "IdProdus")->setValue(recf(ProdusMF_OB(), "IdProdus")->value());
    recf(d, "Produs")->setValue(recf(ProdusMF_OB(), "Produs")->value());
    recf(d, "ProcTVA")->setValue(vat);
    d->post();
}

void TFBODocPVReceptieMF::BOManager_MD_OnCheckDetailRec()
{
    ds::DataSet* d = Detail();
    // With 10 on the supplier's document and 8 received, a reason is required; with 10 and 10 it
    // is not. A reason made of spaces counts as missing.
    if (recMoney(recf(d, "Cant")) != recMoney(recf(d, "CantDoc")) && recf(d, "MotivDif")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti motivul diferentei"));
}

void TFBODocPVReceptieMF::DetailCantDocValidateRec(ds::Field* Sender)
{
    if (recMoney(Sender) <= Money())
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva"));
}

void TFBODocPVReceptieMF::DetailPretDocValidateRec(ds::Field* Sender)
{
    if (recMoney(Sender) <= Money())
        RaiseError(QStringLiteral("Introduceti un pret pozitiv"));
}

void TFBODocPVReceptieMF::DetailCantValidateRec(ds::Field* Sender)
{
    // Zero is allowed here, unlike for CantDoc: goods on the document may not have arrived at all,
    // and the line then needs its reason.
    if (recMoney(Sender) < Money())
        RaiseError(QStringLiteral("Introduceti o cantitate >= 0"));
}

void TFBODocPVReceptieMF::DetailPretDocChangeRec(ds::Field* Sender)
{
    // The base handler runs first, so the two prices set below stand. Both equal the document's
    // price because the line's discount is 0.
    DetailPretDocChange(Sender);
    ds::DataSet* d = Detail();
    recf(d, "PretFaraDisc")->setValue(Sender->value());
    recf(d, "PretCuDisc")->setValue(Sender->value());
}

void TFBODocPVReceptieMF::MasterIdGestiuneValidateRec(ds::Field* Sender)
{
    // Clearing the store passes, and so does any choice while the document has no lines.
    if (!Sender->isNull() && Detail()->isActive() && !Detail()->isEmpty())
        RaiseError(QStringLiteral("Nu puteti modifica gestiunea daca aveti elemente in document!"));
}

// The lines' checks of every save: the quantity and price rules (the
// received goods carry the reception's batch and date).
void TFBODocPVReceptieMF::RecalculateDetailRow()
{
    TFBODocIn::RecalculateDetailRow();
    // Checked after the base's recalculation, so the quantities compared are the ones it leaves on
    // the line.
    BOManager_MD_OnCheckDetailRec();
}




void TFBODocPVReceptieMF::Unconfirm() { UnconfirmDocument(); }

} // namespace pv

#include "moc_BODocPVReceptieMF.cpp"
