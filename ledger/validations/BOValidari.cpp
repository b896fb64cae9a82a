/*
 * Keeps three linked datasets in step: the runs (Master), the findings of a run (Detail) and the
 * documents of a finding (DetailDocument). Moving to another run reloads its findings, while
 * moving to another finding just closes the documents, which ReloadDocuments reads on request.
 * Before either move the handlers call keepTicks, because changed ticks live in DetailDocument
 * until they are saved.
 */
#include "ledger/validations/BOValidari.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivClientDataSet.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

TQivClientDataSet* TFBOValidari::Detail() const { return Component<TQivClientDataSet>(QStringLiteral("Detail")); }
TQivClientDataSet* TFBOValidari::DetailDocument() const
{
    return Component<TQivClientDataSet>(QStringLiteral("DetailDocument"));
}

// Closing first makes open() read the list again even if it was already loaded.
void TFBOValidari::BOManagerInitializeDictionary()
{
    if (auto* list = Component<ds::DataSet>(QStringLiteral("DaNu"))) {
        list->close();
        list->open();
    }
}

// The filter is switched off before the condition is added, and RefreshData then reads the list
// again.
void TFBOValidari::ShowNewestOnly()
{
    if (TFilterClientDataset* f = Filter()) {
        f->SetActive(false);
        f->AddCondition(QStringLiteral("Toate validarile"), QStringLiteral("="), QStringLiteral("Nu"), 0);
    }
    RefreshData();
}

void TFBOValidari::RunValidation()
{
    db::Connection& con = RequireProgramConnection();
    {
        // The inner block ends the transaction before RefreshData, so the list is read after the
        // commit. If the procedure throws, neither the commit nor the refresh is reached.
        db::TransactionScope tran(con);
        db::Params none;
        con.callProcedure(QStringLiteral("_V_Validari"), none);
        tran.commit();
    }
    RefreshData();
}

void TFBOValidari::MasterAfterScroll(ds::DataSet*)
{
    if (m_reloadingChecks)
        return;
    // Must come before the sync, which replaces the findings these documents belong to.
    keepTicks();
    SyncDetailWithMaster(RecordRef(Master()), *Detail(), false, false);
}

void TFBOValidari::MasterAfterClose(ds::DataSet*)
{
    keepTicks();
    Detail()->close();
}

// The resolved ticks of the finding being left are written, not lost.
void TFBOValidari::keepTicks()
{
    TQivClientDataSet* docs = DetailDocument();
    if (!docs->isActive())
        return;
    // Ends an edit still open on the current row, so that a tick just made is included in
    // changeCount().
    docs->checkBrowseMode();
    if (docs->changeCount() > 0)
        SaveDataSets({docs});
}

// Saving has to happen before the move, since DetailAfterScroll closes the documents.
void TFBOValidari::DetailBeforeScroll(ds::DataSet*) { keepTicks(); }

void TFBOValidari::DetailAfterScroll(ds::DataSet* DataSet)
{
    TQivClientDataSet* docs = DetailDocument();
    docs->close();
    // Only a warning's documents can be marked resolved.
    const bool warning = DataSet->isActive() && !DataSet->isEmpty()
                         && DataSet->fieldByName(QStringLiteral("Status"))->asInteger() == 1;
    // With Status 1 the documents can be edited; with Status 0, or with no current finding, they
    // are read-only. The flag is set while the dataset is closed and applies when ReloadDocuments
    // fills it.
    docs->setReadOnly(!warning);
}

void TFBOValidari::DetailAfterClose(ds::DataSet*)
{
    keepTicks();
    DetailDocument()->close();
}

void TFBOValidari::ReloadDocuments()
{
    TQivClientDataSet* checks = Detail();
    if (!checks->isActive() || checks->isEmpty())
        return;
    SyncDetailWithMaster(RecordRef(checks), *DetailDocument(), false, false);
}

void TFBOValidari::OpenDocument()
{
    TQivClientDataSet* docs = DetailDocument();
    // A row without an IdDocument has nothing to open, so the command does nothing.
    if (!docs->isActive() || docs->isEmpty() || docs->fieldByName(QStringLiteral("IdDocument"))->isNull())
        return;
    if (TFBODictionary* d = FBODictionary())
        d->OpenDocumentForm(docs->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(),
                            docs->fieldByName(QStringLiteral("IdDocument"))->asInteger(),
                            docs->fieldByName(QStringLiteral("TipDoc"))->asString().trimmed());
}

void TFBOValidari::ShowMap()
{
    TQivClientDataSet* docs = DetailDocument();
    if (!docs->isActive() || docs->isEmpty() || docs->fieldByName(QStringLiteral("IdDocument"))->isNull())
        return;
    if (TFBODictionary* d = FBODictionary())
        d->ShowDocumentMap(docs->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(),
                           docs->fieldByName(QStringLiteral("IdDocument"))->asInteger(),
                           docs->fieldByName(QStringLiteral("TipDoc"))->asString().trimmed(), 100, 100);
}

} // namespace pv

#include "moc_BOValidari.cpp"
