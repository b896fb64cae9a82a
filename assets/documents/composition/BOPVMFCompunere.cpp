/*
 * Applies the rules of merging several assets into one on top of the base document over several
 * cards. AddAsset opens the way for a line insert and remembers how many lines stood before, and
 * AfterAssetAdded turns that count into the line's type. PrepareSave checks the document as a
 * whole before it is written, and the after-updates handler rereads the lines and leads the user
 * on to the modernised card.
 */
#include "assets/documents/composition/BOPVMFCompunere.h"

#include "assets/cards/FFisaMF.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {

constexpr int Modernised = -216681, Absorbed = -216682;

ds::Field* cmpf(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }

} // namespace

TFBOPVMFCompunere::TFBOPVMFCompunere(QObject* owner) : TFBODocumentMasterMF(owner) {}

void TFBOPVMFCompunere::DataModuleCreate()
{
    TFBODocumentMasterMF::DataModuleCreate();
    if (RequireProgramConnection().isOpen())
        Component<ds::DataSet>(QStringLiteral("TipDocument"))->open();
}

void TFBOPVMFCompunere::RefreshData()
{
    TFBODocumentMasterMF::RefreshData();
    ds::DataSet* types = Component<ds::DataSet>(QStringLiteral("TipDocument"));
    types->close();
    types->open();
}

// Lines come only from "Adauga" (the grid inserts none).
void TFBOPVMFCompunere::DetailBeforeInsertCompunere(ds::DataSet* DataSet)
{
    if (!m_adding)
        Abort();
    DetailBeforeInsert(DataSet);
}

void TFBOPVMFCompunere::AddAsset()
{
    // The guard is what lets DetailBeforeInsertCompunere accept the insert. The count is taken
    // before the base adds anything: 0 lines gives the new one type -216681, 1 or more gives
    // -216682.
    documents::GuardScope guard(m_adding);
    m_linesBefore = Detail()->isActive() ? Detail()->recordCount() : 0;
    TFBODocumentMasterMF::AddAsset();
}

// The first card is the one modernised, the others are absorbed into it.
void TFBOPVMFCompunere::AfterAssetAdded()
{
    cmpf(Detail(), "IdTipTran")->setValue(m_linesBefore == 0 ? Modernised : Absorbed);
}

void TFBOPVMFCompunere::BOManager_MD_OnCheckDetailCompunere()
{
    ds::DataSet* d = Detail();
    if (cmpf(d, "IdFisaMF")->isNull())
        RaiseError(QStringLiteral("Introduceti mijlocul fix!"));
    if (cmpf(d, "IdTipTran")->asInteger() == 0)
        RaiseError(QStringLiteral("Introduceti tipul documentului"));
}

void TFBOPVMFCompunere::PrepareSave()
{
    TFBODocumentMasterMF::PrepareSave();
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (documents::FlagSet(m, "IsConfirmat") && cmpf(m, "NumarDocument")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul documentului!"));
    // A line still being edited is posted first, so the count and the types below include it.
    PostIfEditing(*d);
    if (!d->isActive() || d->recordCount() < 2)
        RaiseError(QStringLiteral("Introduceti cel putin doua mijloace fixe!"));
    // Types -216681, -216682, -216682 count 1 and pass. Deleting the modernised line leaves 0,
    // which is refused even with two absorbed lines left.
    int modernised = 0;
    const auto here = d->bookmark();
    for (d->first(); !d->eof(); d->next())
        modernised += cmpf(d, "IdTipTran")->asInteger() == Modernised ? 1 : 0;
    d->gotoBookmark(here);
    if (modernised != 1)
        RaiseError(QStringLiteral("Trebuie sa introduceti un singur mijloc fix de modernizat!"));
}

// After a confirming save: the lines show the value changes, the user is
// reminded to recompute the modernised asset's depreciation, whose card
// opens with its schedule.
void TFBOPVMFCompunere::BOManager__AfterUpdatesCompunere()
{
    BOManager__AfterUpdates();
    ds::DataSet* m = Master();
    SyncMasterDetail();
    ds::DataSet* d = Detail();
    // Closing and opening the lines fetches the values written on the server during the save.
    if (d->isActive()) {
        d->close();
        d->open();
    }
    if (!documents::FlagSet(m, "IsConfirmat"))
        return;
    TranslatedMessageDlg(QStringLiteral("Trebuie sa recalculati amortizarea mijlocului fix modernizat!"));
    // ShowAssetCard works on the current line, so the modernised one has to be made current first.
    if (d->locate(QStringLiteral("IdTipTran"), Modernised))
        ShowAssetCard(true);
}

void TFBOPVMFCompunere::ShowAssetCard(bool OpenSchedule)
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty() || cmpf(d, "IdFisaMF")->isNull())
        return;
    // The window is made once and reused; the QPointer turns null if the form is destroyed, and
    // the next call then makes a new one.
    if (!m_card)
        m_card = CreateFormStyled<TFFFisaMFModal>(this, TFormStyle::fsNormal, true);
    m_card->ShowCard(cmpf(d, "IdFisaMF")->asInteger(), OpenSchedule);
}

} // namespace pv

#include "moc_BOPVMFCompunere.cpp"
