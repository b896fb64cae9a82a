/*
 * Handles documents that move assets to another cost centre or person, optionally with a split of
 * the head over several cost centres. Adding an asset copies the card's values to a line as old
 * and new ones, then lays the head's destination over the new ones. Because that happens once,
 * when the line is added, the source and the receiver are locked while lines exist. Split rows
 * follow the head through SyncLinesAndSplit, can be inserted only under m_splitGuard and are
 * checked in PrepareSave. The deductibility rows are rewritten as part of the save.
 */
#include "assets/documents/movement/BOBonMiscareMF.h"

#include "assets/documents/CostCentreSplit.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {

ds::Field* mvf(ds::DataSet* d, const QString& name) { return d->fieldByName(name); }
bool mvHasRow(const ds::DataSet* d) { return d && d->isActive() && !d->isEmpty(); }

} // namespace


TFBOBonMiscareMF::TFBOBonMiscareMF(QObject* owner) : TFBODocumentMasterMF(owner) {}

ds::DataSet* TFBOBonMiscareMF::Split() const { return Component<ds::DataSet>(QStringLiteral("Split")); }
ds::DataSet* TFBOBonMiscareMF::CentruCost() const { return Component<ds::DataSet>(QStringLiteral("CentruCost")); }
ds::DataSet* TFBOBonMiscareMF::qTipCentruCost() const { return Component<ds::DataSet>(QStringLiteral("qTipCentruCost")); }

void TFBOBonMiscareMF::DataModuleCreate()
{
    TFBODocumentMasterMF::DataModuleCreate();
    // The lookups are opened only when the connection is open, so the module can also be created
    // without one.
    if (RequireProgramConnection().isOpen())
        for (const char* name : {"CentruCost", "CentruCostLocate", "qTipCentruCost", "Persoana", "Departament", "TipDeductibilitate"})
            Component<ds::DataSet>(QString::fromLatin1(name))->open();
}

void TFBOBonMiscareMF::RefreshData()
{
    TFBODocumentMasterMF::RefreshData();
    // Only lookups that are already open are read again; one that is closed stays closed.
    for (const char* name : {"CentruCost", "CentruCostLocate", "qTipCentruCost", "Persoana", "TipDeductibilitate"})
        if (auto* d = Component<ds::DataSet>(QString::fromLatin1(name)); d && d->isActive()) {
            d->close();
            d->open();
        }
}

// The lines, then the split of the same head.
void TFBOBonMiscareMF::SyncLinesAndSplit()
{
    TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail();
    ds::DataSet* m = Master();
    ds::DataSet* s = Split();
    // Without a master row both keys fall back to 0 instead of staying on the previous head's.
    const QVariant spatiu = m->isActive() && !m->isEmpty() ? mvf(m, QStringLiteral("IdSpatiu"))->value() : QVariant(0);
    const QVariant head = m->isActive() && !m->isEmpty() ? mvf(m, QStringLiteral("IdDocumentMFMaster"))->value() : QVariant(0);
    // When the split is already open for this head it is left alone, which keeps its current row
    // and its unsaved changes.
    if (s->isActive() && SameValue(s->params().value(QStringLiteral("IdSpatiu")), spatiu)
        && SameValue(s->params().value(QStringLiteral("IdDocumentMFMaster")), head))
        return;
    if (s->isActive() && s->changeCount() > 0)
        return; // a new head's rows stay until it is saved
    s->close();
    s->params().set(QStringLiteral("IdSpatiu"), spatiu);
    s->params().set(QStringLiteral("IdDocumentMFMaster"), head);
    s->open();
}

void TFBOBonMiscareMF::SplitBeforeInsert(ds::DataSet*)
{
    // An insert that does not come from this class, such as one started in a grid, is stopped
    // here. AddSplitRow and ChooseSplitCostCentre hold the guard around their append.
    if (!m_splitGuard)
        Abort();
}

void TFBOBonMiscareMF::SplitAfterInsert(ds::DataSet* DataSet)
{
    ds::DataSet* m = Master();
    mvf(DataSet, QStringLiteral("IdSpatiu"))->setValue(mvf(m, QStringLiteral("IdSpatiu"))->value());
    mvf(DataSet, QStringLiteral("IdDocumentMFMaster"))->setValue(mvf(m, QStringLiteral("IdDocumentMFMaster"))->value());
    mvf(DataSet, QStringLiteral("IdDocumentMFMasterCC"))->setValue(GetNextId(QStringLiteral("DocumentMFMasterCC")));
    // One row alone takes the whole. A second row starts at 100 too, so the two add up to 200
    // until the percentages are edited.
    mvf(DataSet, QStringLiteral("Procent"))->setValue(100);
}

void TFBOBonMiscareMF::MasterIdPersoanaDestValidate(ds::Field*)
{
    // AfterAssetAdded copies the receiver into a line when the line is made, so a later change on
    // the head would not reach the lines already there.
    if (mvHasRow(Detail()))
        RaiseError(ReceiverLocked);
}

TFFAlegereCentruCost* TFBOBonMiscareMF::CostCentrePicker()
{
    // The picker is created at first use and then shared by the source and the split columns. Both
    // searches, by name and by code, run on the CentruCost dataset, so they see it as the caller
    // has filtered it.
    if (!m_picker) {
        m_picker = CreateForm<TFFAlegereCentruCost>(this);
        m_picker->OnLocateName = LocateOnField(CentruCost(), QStringLiteral("CentruCost"));
        m_picker->OnLocateCode = LocateOnField(CentruCost(), QStringLiteral("Cod"));
    }
    return m_picker;
}

void TFBOBonMiscareMF::ChooseSourceCostCentre()
{
    // The cards offered by AddAsset depend on the source, so it can no longer change once a line
    // was picked under it.
    if (mvHasRow(Detail()))
        RaiseError(SourceLocked);
    if (!IsEditable())
        return;
    // The dataset may still carry the filter of an earlier split choice, so it is either cleared
    // here or set to the first level.
    if (!SourceOfFirstLevel) {
        if (!CentruCost()->isActive())
            CentruCost()->open();
        CentruCost()->setFiltered(false);
    } else if (!assets::split::FilterToLevel(qTipCentruCost(), CentruCost(), 1))
        Abort();
    ds::DataSet* m = Master();
    TFFAlegereCentruCost* picker = CostCentrePicker();
    // The picker is shared, so a key left from a split column is cleared before it opens.
    picker->InitialKey = QChar();
    if (!PickCostCentre(*picker, *CentruCost(), mvf(m, QStringLiteral("CentruCostSursa"))->asString(), QStringLiteral("0")))
        return;
    // The master goes into edit only after a centre was picked; giving up leaves the document
    // untouched.
    EditIfBrowse(*m);
    mvf(m, QStringLiteral("IdCentruCostSursa"))->setValue(mvf(CentruCost(), QStringLiteral("IdCentruCost"))->value());
    ds::Field* name = mvf(m, QStringLiteral("CentruCostSursa"));
    // The name is read-only to the user, so the flag is lifted for this one write and then
    // restored.
    const bool ro = name->readOnly();
    name->setReadOnly(false);
    name->setValue(mvf(CentruCost(), QStringLiteral("CentruCost"))->value());
    name->setReadOnly(ro);
}

void TFBOBonMiscareMF::ChooseSplitCostCentre(QChar key, int order)
{
    if (!IsEditable() || !assets::split::FilterToLevel(qTipCentruCost(), CentruCost(), order))
        return;
    ds::DataSet* s = Split();
    // The order selects both the level of the centres offered and the column written: order 2
    // fills IdCentruCost2.
    const QString column = QStringLiteral("IdCentruCost%1").arg(order);
    TFFAlegereCentruCost* picker = CostCentrePicker();
    const QString current =
        assets::split::StartColumnPicker(*picker, key, CentruCost(), mvHasRow(s) ? mvf(s, column)->value() : QVariant());
    if (!PickCostCentre(*picker, *CentruCost(), current, QStringLiteral("0")))
        return;
    documents::GuardScope guard(m_splitGuard);
    // A row already in insert or edit is written to directly. From browse, an empty split gets its
    // first row, which needs the guard, and otherwise the current row is edited.
    if (s->state() == ds::DataSetState::Browse) {
        if (s->isEmpty())
            s->append();
        else
            s->edit();
    }
    mvf(s, column)->setValue(mvf(CentruCost(), QStringLiteral("IdCentruCost"))->value());
}

void TFBOBonMiscareMF::AddSplitRow()
{
    if (!IsEditable())
        return;
    ds::DataSet* s = Split();
    {
        // The row left open before is posted first. The appended row stays in insert state, so the
        // choice that follows fills it instead of adding another.
        documents::GuardScope guard(m_splitGuard);
        PostIfEditing(*s);
        s->append();
    }
    ChooseSplitCostCentre(QChar(), 1);
}

void TFBOBonMiscareMF::DeleteSplitRow()
{
    ds::DataSet* s = Split();
    if (IsEditable() && mvHasRow(s))
        s->deleteRecord();
}

void TFBOBonMiscareMF::AddAsset()
{
    // The parameter has to be set before the base runs, so that the cards are chosen for the
    // head's present source.
    MijlocFix()->params().set(QStringLiteral("IdCentruCostSursa"), mvf(Master(), QStringLiteral("IdCentruCostSursa"))->value());
    TFBODocumentMasterMF::AddAsset();
}

// The card's old values are the new ones too; the head's destination and
// receiver, when set, replace them.
void TFBOBonMiscareMF::AfterAssetAdded()
{
    ds::DataSet* d = Detail();
    ds::DataSet* cards = MijlocFix();
    // The two lists are paired by position, line field first and card field second: the twelfth
    // pair fills CentruCostNew from CentruCost1. A field added to one list needs its partner at
    // the same place in the other.
    CopyFieldsByName(*d, *cards,
                     {QStringLiteral("IdGestiune"), QStringLiteral("IdGestiune_1"), QStringLiteral("IdLocatie"),
                      QStringLiteral("IdLocatie_1"), QStringLiteral("IdPersoanaResponsabil_1"), QStringLiteral("IdDepartament_1"),
                      QStringLiteral("IdCentruCost"), QStringLiteral("IdCentruCost_1"), QStringLiteral("IdCentruCost2"),
                      QStringLiteral("IdCentruCost2_1"), QStringLiteral("CentruCostOld"), QStringLiteral("CentruCostNew"),
                      QStringLiteral("CentruCostOld2"), QStringLiteral("CentruCostNew2"), QStringLiteral("EnterValue"),
                      QStringLiteral("EnterValue_1"), QStringLiteral("Cant"), QStringLiteral("CurrentValue"),
                      QStringLiteral("IdCategorieProduse")},
                     {QStringLiteral("IdGestiune"), QStringLiteral("IdGestiune"), QStringLiteral("IdLocatie"),
                      QStringLiteral("IdLocatie"), QStringLiteral("IdPersoanaResponsabil"), QStringLiteral("IdDepartament"),
                      QStringLiteral("IdCentruCost"), QStringLiteral("IdCentruCost"), QStringLiteral("IdCentruCost2"),
                      QStringLiteral("IdCentruCost2"), QStringLiteral("CentruCost1"), QStringLiteral("CentruCost1"),
                      QStringLiteral("CentruCost2"), QStringLiteral("CentruCost2"), QStringLiteral("EnterValue"),
                      QStringLiteral("EnterValue"), QStringLiteral("Cant"), QStringLiteral("CurrentValue"),
                      QStringLiteral("IdCategorieProduse")});
    ds::DataSet* m = Master();
    // Unless the card's centres are to be kept, the new ones are emptied, so a head without a
    // destination leaves them null instead of repeating the old centre. This must come before the
    // head's values are written below.
    if (!KeepCardCostCentres)
        for (const char* name : {"IdCentruCost_1", "IdCentruCost2_1", "CentruCostNew", "CentruCostNew2"})
            mvf(d, QString::fromLatin1(name))->setValue(QVariant());
    if (!mvf(m, QStringLiteral("IdCentruCostDest"))->isNull()) {
        mvf(d, QStringLiteral("IdCentruCost_1"))->setValue(mvf(m, QStringLiteral("IdCentruCostDest"))->value());
        mvf(d, QStringLiteral("CentruCostNew"))->setValue(mvf(m, QStringLiteral("CentruCostDest"))->value());
    }
    if (!mvf(m, QStringLiteral("IdCentruCostDest2"))->isNull()) {
        mvf(d, QStringLiteral("IdCentruCost2_1"))->setValue(mvf(m, QStringLiteral("IdCentruCostDest2"))->value());
        mvf(d, QStringLiteral("CentruCostNew2"))->setValue(mvf(m, QStringLiteral("CentruCostDest2"))->value());
    }
    if (!mvf(m, QStringLiteral("IdPersoanaDest"))->isNull())
        mvf(d, QStringLiteral("IdPersoanaResponsabil_1"))->setValue(mvf(m, QStringLiteral("IdPersoanaDest"))->value());
}

void TFBOBonMiscareMF::PrepareSave()
{
    TFBODocumentMasterMF::PrepareSave();
    // A cancelled document can be saved whatever state its split is in.
    if (HasSplit && !documents::FlagSet(Master(), "IsAnulat"))
        assets::split::Check(Split(), qTipCentruCost());
}

void TFBOBonMiscareMF::WriteOwnRowsInTran()
{
    // The deductibility rows are not updated one by one: the document's rows are deleted and then
    // inserted again from the lines, so saving twice does not duplicate them.
    TFBODocumentMasterMF::WriteOwnRowsInTran();
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    db::Connection& con = RequireProgramConnection();
    db::Params head;
    head.set(QStringLiteral("s"), mvf(m, QStringLiteral("IdSpatiu"))->value());
    head.set(QStringLiteral("m"), mvf(m, QStringLiteral("IdDocumentMFMaster"))->value());
    // The rows of lines no longer on the document go with them.
    con.execute(QStringLiteral("delete from _MF_DocumentEx where IdSpatiu = :s and IdDocumentMF in "
                               "(select X.IdDocumentMF from _MF_DocumentMasterXDocument X where X.IdSpatiu = :s "
                               "and X.IdDocumentMFMaster = :m)"),
                head);
    // The delete above finds rows only through the head's links. This one removes rows in the same
    // IdSpatiu whose document no longer exists, whichever head they belonged to.
    con.execute(QStringLiteral("delete from _MF_DocumentEx where IdSpatiu = :s and not exists (select 1 from _MF_Document D "
                               "where D.IdSpatiu = _MF_DocumentEx.IdSpatiu and D.IdDocumentMF = _MF_DocumentEx.IdDocumentMF)"),
                head);
    if (!mvHasRow(d))
        return;
    const auto here = d->bookmark();
    for (d->first(); !d->eof(); d->next()) {
        // A line without a type gets no row: of three lines with one left empty, two rows are
        // written.
        if (mvf(d, QStringLiteral("IdTipDeductibilitate"))->isNull())
            continue;
        db::Params p;
        p.set(QStringLiteral("s"), mvf(d, QStringLiteral("IdSpatiu"))->value());
        p.set(QStringLiteral("d"), mvf(d, QStringLiteral("IdDocumentMF"))->value());
        p.set(QStringLiteral("t"), mvf(d, QStringLiteral("IdTipDeductibilitate"))->value());
        con.execute(QStringLiteral("insert into _MF_DocumentEx (IdSpatiu, IdDocumentMF, IdTipDeductibilitate) values (:s, :d, :t)"), p);
    }
    // The loop moved the current line, so the user's position is restored.
    d->gotoBookmark(here);
}

} // namespace pv

#include "moc_BOBonMiscareMF.cpp"
