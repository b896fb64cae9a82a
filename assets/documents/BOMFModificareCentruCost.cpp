/*
 * Edits a card's new split over cost centres as the document's lines, beside the split the card
 * has now. The card is chosen first, then each added line gets a centre from the picker and waits
 * in insert for its percent, typed or worked out by FillRemainder. The CentruCost set is shared: a
 * successful pick leaves the chosen centre as its current row, and the callers read it from there.
 * Checks run when a line is posted, except during FillRemainder, which raises m_bypassCheck to
 * post an unfinished line.
 */
#include "assets/documents/BOMFModificareCentruCost.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Money.h"

namespace pv {

namespace docmfcc {

ds::Field* ccField(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }

bool hasRow(const ds::DataSet* d) { return d && d->isActive() && !d->isEmpty(); }

} // namespace docmfcc

using docmfcc::ccField;

TFBOMFModificareCentruCost::TFBOMFModificareCentruCost(QObject* owner) : TFBODocumentMF(owner) {}
TFBOMFModificareCentruCost::~TFBOMFModificareCentruCost() = default;

ds::DataSet* TFBOMFModificareCentruCost::qFisaXCentruCost() const
{
    return Component<ds::DataSet>(QStringLiteral("qFisaXCentruCost"));
}
ds::DataSet* TFBOMFModificareCentruCost::CentruCost() const { return Component<ds::DataSet>(QStringLiteral("CentruCost")); }

void TFBOMFModificareCentruCost::DataModuleCreate()
{
    TFBODocumentMF::DataModuleCreate();
    // Without a connection both lists stay closed; pickCentre opens CentruCost itself when it is
    // needed.
    if (!RequireProgramConnection().isOpen())
        return;
    // The second list serves for looking up names, so a lookup neither moves the cursor of
    // CentruCost nor depends on its filter.
    for (const char* name : {"CentruCost", "CentruCostLocate"})
        if (ds::DataSet* d = Component<ds::DataSet>(QString::fromLatin1(name)))
            d->open();
}

void TFBOMFModificareCentruCost::SyncMasterDetail()
{
    TFBODocumentMF::SyncMasterDetail();
    // The card's present split is brought to the head's record after the base has synchronised its
    // own sets.
    if (ds::DataSet* old = qFisaXCentruCost())
        SyncDetailWithMaster(RecordRef(Master()), *old, true, false);
}

void TFBOMFModificareCentruCost::ChooseAsset()
{
    // Each line carries the card's id, copied by BOManager_MD_OnPutDetailId, so another card under
    // existing lines would leave them pointing at the first one.
    if (docmfcc::hasRow(Detail()))
        RaiseError(IsObiectInventar() ? QStringLiteral("Nu puteti modifica obiectul de inventar daca aveti detalii pe document!")
                                      : QStringLiteral("Nu puteti modifica mijlocul fix daca aveti detalii pe document!"));
    TFBODocumentMF::ChooseAsset();
}

void TFBOMFModificareCentruCost::AfterAssetChosen()
{
    TFBODocumentMF::AfterAssetChosen();
    // The head now names another card, so the present split has to be read again for it.
    SyncMasterDetail();
}

TFFAlegereCentruCost* TFBOMFModificareCentruCost::CostCentrePicker()
{
    if (!m_picker) {
        m_picker = CreateForm<TFFAlegereCentruCost>(this);
        m_picker->OnLocateName = LocateOnField(CentruCost(), QStringLiteral("CentruCost"));
        m_picker->OnLocateCode = LocateOnField(CentruCost(), QStringLiteral("Cod"));
    }
    return m_picker;
}

bool TFBOMFModificareCentruCost::pickCentre(const QString& current, QChar key)
{
    ds::DataSet* centres = CentruCost();
    if (!centres->isActive())
        centres->open();
    // A filter still set on the list could hide centres from the user.
    centres->setFiltered(false);
    TFFAlegereCentruCost* picker = CostCentrePicker();
    // Codes 48 to 122 run from "0" to "z", so "a" (97) starts the search and a space (32) does
    // not. When a key is taken, the current name is not passed on, and the picker starts from the
    // typed character instead.
    picker->InitialKey = !key.isNull() && key.unicode() >= 48 && key.unicode() <= 122 ? key : QChar();
    return PickCostCentre(*picker, *centres, picker->InitialKey.isNull() ? current : QString(), QStringLiteral("0"));
}

// One cost centre is on the new split once.
void TFBOMFModificareCentruCost::refuseTwice(const QVariant& centre)
{
    ds::DataSet* d = Detail();
    const auto here = d->bookmark();
    // The current line is left out by its record number. With lines on centres 5 and 8, choosing 5
    // for the second is refused, while choosing 8 again for it passes.
    const int current = d->recNo();
    bool twice = false;
    for (d->first(); !d->eof(); d->next())
        if (d->recNo() != current && SameValue(ccField(d, "IdCentruCost")->value(), centre))
            twice = true;
    // Restored before the error is raised, so the user stays on the line being changed.
    d->gotoBookmark(here);
    if (twice)
        RaiseError(QStringLiteral("Centrul de cost ales este deja pe document!"));
}

void TFBOMFModificareCentruCost::ChooseNewCostCentre()
{
    ds::DataSet* m = Master();
    if (ccField(m, "IdFisaMF")->isNull())
        RaiseError(IsObiectInventar() ? QStringLiteral("Alegeti mai intai fisa obiectului de inventar!")
                                      : QStringLiteral("Alegeti mai intai fisa mijlocului fix!"));
    if (!BOManager_MD_OnCanInsertDetail())
        return;
    if (!pickCentre(QString(), QChar()))
        return;
    const QVariant centre = ccField(CentruCost(), "IdCentruCost")->value();
    ds::DataSet* d = Detail();
    // Posting the pending line runs its checks, so a line without a centre or a percent stops the
    // new one from being added.
    PostIfEditing(*d);
    if (docmfcc::hasRow(d) && d->locate(QStringLiteral("IdCentruCost"), centre))
        RaiseError(QStringLiteral("Centrul de cost ales este deja pe document!"));
    documents::GuardScope guard(LineEditGuard);
    d->append();
    // The line is left unposted, because a post now would be refused for the missing percent.
    ccField(d, "IdCentruCost")->setValue(centre);
}

void TFBOMFModificareCentruCost::ChooseLineCostCentre(QChar key)
{
    ds::DataSet* d = Detail();
    // A first line still being inserted may not count as a row yet, so the Insert state is
    // accepted as well.
    if ((!docmfcc::hasRow(d) && d->state() != ds::DataSetState::Insert) || !IsEditable())
        return;
    const QString current = Component<ds::DataSet>(QStringLiteral("CentruCostLocate"))
                                ->lookup(QStringLiteral("IdCentruCost"), ccField(d, "IdCentruCost")->value(),
                                         QStringLiteral("CentruCost"))
                                .toString();
    if (!pickCentre(current, key))
        return;
    const QVariant centre = ccField(CentruCost(), "IdCentruCost")->value();
    // Checked before the line goes into edit, so a refused centre leaves it unchanged.
    refuseTwice(centre);
    EditIfBrowse(*d);
    ccField(d, "IdCentruCost")->setValue(centre);
}

void TFBOMFModificareCentruCost::FillRemainder()
{
    ds::DataSet* d = Detail();
    if (!docmfcc::hasRow(d) && d->state() != ds::DataSetState::Insert)
        return;
    if (d->state() != ds::DataSetState::Browse) {
        // The line may still lack its percent, which is what this method works out, so the
        // required-field checks are off for this one post.
        documents::GuardScope bypass(m_bypassCheck);
        d->post();
    }
    const QVariant current = ccField(d, "IdCentruCost")->value();
    Money others;
    const auto here = d->bookmark();
    // The current line is recognised by its centre, which works because a centre appears once on
    // the split. Its own old percent is not counted, and empty percents are skipped.
    for (d->first(); !d->eof(); d->next())
        if (!SameValue(ccField(d, "IdCentruCost")->value(), current) && !ccField(d, "Procent")->isNull())
            others += ccField(d, "Procent")->asMoney();
    d->gotoBookmark(here);
    // When the other lines already reach 100 nothing is left to give, and the line keeps its
    // percent.
    if (others >= Money::fromInt(100))
        return;
    d->edit();
    // With 30 and 25 on the other lines, this one gets 45. It stays in edit, so the user can still
    // change or cancel it.
    ccField(d, "Procent")->setValue(QVariant::fromValue(Money::fromInt(100) - others));
}

void TFBOMFModificareCentruCost::BOManager_MD_OnAddDetail() { ChooseNewCostCentre(); }
// The modify command on a line fills in what remains up to 100.
void TFBOMFModificareCentruCost::BOManager_MD_OnModifyDetail() { FillRemainder(); }

void TFBOMFModificareCentruCost::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    for (const char* name : {"IdSpatiu", "IdDocumentMF", "IdFisaMF"})
        ccField(d, name)->setValue(ccField(m, name)->value());
}

void TFBOMFModificareCentruCost::DetailBeforePostCentru(ds::DataSet* DataSet)
{
    // The inherited handling runs even when the checks below are bypassed.
    DetailBeforePost(DataSet);
    if (m_bypassCheck)
        return;
    if (ccField(DataSet, "IdCentruCost")->isNull())
        RaiseError(QStringLiteral("Introduceti centrul de cost!"));
    if (ccField(DataSet, "Procent")->isNull())
        RaiseError(QStringLiteral("Introduceti procentul pe centrul de cost!"));
}

void TFBOMFModificareCentruCost::DetailProcentValidate(ds::Field* Sender)
{
    // An emptied percent is let through here so that it can be cleared while typing; the post
    // refuses it. Both ends are allowed: 0 and 100 pass, 100.01 does not.
    if (Sender->isNull())
        return;
    const Money p = Sender->asMoney();
    if (p < Money() || p > Money::fromInt(100))
        RaiseError(QStringLiteral("Introduceti un procentu intre 0% si 100%!"));
}

} // namespace pv

#include "moc_BOMFModificareCentruCost.cpp"
