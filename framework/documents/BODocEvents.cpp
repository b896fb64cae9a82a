// The document base's handlers: the business-object events (new document,
// new line, the rights of lines, entering a document, the save road) and the
// dataset events of the head, the lines and the side datasets.
#include "framework/documents/BODoc.h"

#include <QDate>
#include <algorithm>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FormControl.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace pv {


// ------------------------------------------------------------------ business-object events

void TFBODoc::BOManager__OnInitializeDictionary()
{
    // The list is closed before its parameter is set and then reopened, so a repeated call reads
    // the rows for this kind's IdTipTran instead of keeping those of an earlier opening.
    ds::DataSet* cauza = qCauzaPV();
    cauza->close();
    cauza->paramByName(QStringLiteral("IdTipTran")).value = BODocument()->IdTipTran();
    cauza->open();
    qTipCentruCost()->close();
    qTipCentruCost()->open();
    ReloadCostCentreLists();
    qAtribut()->close();
    qAtribut()->open();
}

// Fills the key and defaults of a new head. The lines and side rows copy IdDocument and IdSpatiu
// from here, so both must be set before any line is added.
void TFBODoc::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    TBODocument* kind = BODocument();
    m->fieldByName(QStringLiteral("IdDocument"))->setAsInteger(GetNextId(QStringLiteral("Document")));
    // Only the run size starts over; ids left between next and end are still handed out. After a
    // document of 6 lines (runs of 1, 2 and 4) one id remains: the new document's first line takes
    // it, and its second line asks for a run of 1.
    m_lineIds.run = 0;
    m->fieldByName(QStringLiteral("IdCategTran"))->setAsInteger(kind->IdCategTran());
    m->fieldByName(QStringLiteral("IdTipTran"))->setAsInteger(kind->IdTipTran());
    m->fieldByName(QStringLiteral("Descriere"))->setAsString(kind->Descriere());
    m->fieldByName(QStringLiteral("IdSpatiu"))->setAsInteger(documents::InstallationLocation());
    m->fieldByName(QStringLiteral("IsAnulat"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("IdOperator"))->setAsInteger(DictionaryUserId());
    // The server's date with a midnight time: the hour of entry is not kept.
    m->fieldByName(QStringLiteral("DataIntroducere"))->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    // A new head has never been stored as confirmed, so the flag of the document visited before
    // must not carry over.
    ConfirmedOnEntry = false;
}

void TFBODoc::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    d->fieldByName(QStringLiteral("IdSpatiu"))->setValue(Master()->fieldByName(QStringLiteral("IdSpatiu"))->value());
    d->fieldByName(QStringLiteral("IdDocument"))->setValue(Master()->fieldByName(QStringLiteral("IdDocument"))->value());
    d->fieldByName(QStringLiteral("IdElemDocument"))->setAsInteger(NextLineId());
}

// Hands out ids from next up to, but not including, end. With a first id of 100 and a run of 4,
// the calls return 100 to 103 and the call after them takes a new run of 8.
int TFBODoc::NextLineId()
{
    const void* counters = CounterServiceConnection();
    // Ids belong to the counter connection they were taken from. When the connection changes, what
    // is left of the run is dropped, even if next has not reached end.
    if (m_lineIds.next >= m_lineIds.end || m_lineIds.counters != counters) {
        // The inner bound turns a run of 0 into 1 for the first request; the outer one stops the
        // doubling at 64.
        int count = std::min(std::max(m_lineIds.run * 2, 1), 64);
        const int first = GetNextIds(QStringLiteral("ElemDocument"), count);
        m_lineIds = {counters, first, first + count, count};
    }
    return m_lineIds.next++;
}

// A field's ConstraintErrorMessage also marks it as required: a field with a non-blank message may
// not be null. Fields are tested in the head's order, so the first one missing gives the message.
void TFBODoc::BOManager_M_OnCheckMaster()
{
    for (ds::Field* f : Master()->fields()) {
        const QString message = f->property("ConstraintErrorMessage").toString().trimmed();
        if (!message.isEmpty() && f->isNull())
            RaiseError(message);
    }
}

void TFBODoc::BOManager_MD_OnAddDetail()
{
    {
        // The guard covers the append alone; it is down again before the two keys are written
        // below.
        documents::GuardScope guard(LineEditGuard);
        Detail()->append();
    }
    Detail()->fieldByName(QStringLiteral("IdDocument"))->setValue(Master()->fieldByName(QStringLiteral("IdDocument"))->value());
    Detail()->fieldByName(QStringLiteral("IdSpatiu"))->setValue(Master()->fieldByName(QStringLiteral("IdSpatiu"))->value());
}

void TFBODoc::BOManager_MD_OnGoToDetail()
{
    TFBOMasterDetail::BOManager_MD_OnGoToDetail();
    // Taken as the document is entered, so it keeps the stored state even if IsConfirmat is
    // changed during the edit.
    ConfirmedOnEntry = documents::FlagSet(Master(), "IsConfirmat");
}

void TFBODoc::BOManager_MD_OnSyncMasterDetail()
{
    TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail();
    // The head reference is taken after the base has synced, and every side dataset is then
    // matched to that same record.
    const RecordRef head(Master());
    for (ds::DataSet* side : SideDataSets()) {
        if (!side)
            continue;
        // Not every side statement has this parameter, so it is looked for first. It has to be set
        // before the sync that reads the rows.
        if (side->params().find(QStringLiteral("IdTipTran")))
            side->paramByName(QStringLiteral("IdTipTran")).value = BODocument()->IdTipTran();
        SyncDetailWithMaster(head, *side, true, false);
    }
    ReloadCostCentreLists();
    // Comes last because it filters the side rows to the current line, and these must already be
    // those of the new document.
    FollowCurrentLine();
}

// ------------------------------------------------------------------ the save road

void TFBODoc::PrepareSave()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    CalculValori();
    // A line still being edited is posted before the emptiness test and the recalculation, so both
    // work on posted lines.
    PostIfEditing(*d);
    // An unconfirmed document may be saved without lines; the refusal applies only when it is
    // confirmed and its kind does not set AllowEmptyDocument.
    if (d->isEmpty() && !AllowEmptyDocument && documents::FlagSet(m, "IsConfirmat"))
        RaiseError(QStringLiteral("Nu aveti nici un element in document!"));
    RecalculateDetails();
}

// ------------------------------------------------------------------ dataset events

void TFBODoc::DetailBeforeDelete(ds::DataSet* DataSet)
{
    // The shared refusal runs first: if it stops the deletion, the line is not noted as deleted.
    // The id is read here because after the deletion the dataset stands on another line.
    TFBODocLife::DetailBeforeDelete(DataSet);
    DeletedLineId = DataSet->fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
    m_deletedLines << DeletedLineId;
}

void TFBODoc::DetailAfterDeleteDoc(ds::DataSet* DataSet)
{
    TFBOMasterDetail::DetailAfterDelete(DataSet);
    // Uses the id noted before the deletion, since the current line is now a different one; the
    // filter is then moved to that line.
    DeleteSideRowsOfLine(DeletedLineId);
    FollowCurrentLine();
}

void TFBODoc::DetailAfterScroll(ds::DataSet* DataSet)
{
    // Code walking the lines with the controls off (totals, checks) does
    // not move the side rows along; it puts them on its last line at the
    // end (FollowCurrentLine).
    if (DataSet->controlsDisabled())
        return;
    FollowCurrentLine();
}

void TFBODoc::DetailCalcFields(ds::DataSet* DataSet)
{
    // Run for every line read or changed: the fields are looked up once.
    if (!m_calcFields.ValoareC) {
        // ValoareC is optional in a kind's lines, hence findField; without it there is nothing to
        // work out.
        m_calcFields.ValoareC = DataSet->findField(QStringLiteral("ValoareC"));
        m_calcFields.CantDoc = DataSet->fieldByName(QStringLiteral("CantDoc"));
        m_calcFields.PretCuDisc = DataSet->fieldByName(QStringLiteral("PretCuDisc"));
    }
    ds::Field* value = m_calcFields.ValoareC;
    if (!value)
        return;
    const ds::Field* q = m_calcFields.CantDoc;
    const ds::Field* p = m_calcFields.PretCuDisc;
    // A missing quantity or price leaves the value empty rather than zero. Otherwise 3 x 12.50
    // gives 37.50.
    if (q->isNull() || p->isNull())
        value->clear();
    else
        value->setAsMoney(q->asMoney() * p->asMoney());
}

void TFBODoc::DetailIdProdusValidate(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    CheckProductCategory(Sender->asInteger());
    CheckProductShelf(Sender->asInteger());
}

void TFBODoc::DetailIdProdusChange(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    ds::DataSet* info = ProductInfo();
    // The product read stays open between calls and is repeated only when it holds another
    // product. The first two tests also keep IdProdus from being read on a closed or empty
    // dataset.
    if (!info->isActive() || info->isEmpty()
        || info->fieldByName(QStringLiteral("IdProdus"))->asInteger() != Sender->asInteger()) {
        info->close();
        info->paramByName(QStringLiteral("IdProdus")).value = Sender->asInteger();
        info->open();
    }
    // For a product that is not found, the line keeps the prices it had.
    if (info->isEmpty())
        return;
    ds::DataSet* d = Detail();
    CopyFieldValue(*d->fieldByName(QStringLiteral("PretVanzare")), *info->fieldByName(QStringLiteral("PretVanzare")));
    // The line's PretAmanunt comes from a column with another name, PretAmanuntMax.
    CopyFieldValue(*d->fieldByName(QStringLiteral("PretAmanunt")), *info->fieldByName(QStringLiteral("PretAmanuntMax")));
    CopyFieldValue(*d->fieldByName(QStringLiteral("PretRidicata")), *info->fieldByName(QStringLiteral("PretRidicata")));
}

// The values of cost-centre rows are quantity times the line's PretDoc, so a new price makes them
// stale.
void TFBODoc::DetailPretDocChange(ds::Field*) { RecomputeCostCentreValues(); }

void TFBODoc::MasterAfterScroll(ds::DataSet*) { DocumentChanged = true; }

void TFBODoc::MasterBeforeInsertDoc(ds::DataSet* DataSet)
{
    TFBOMasterDetail::MasterBeforeInsert(DataSet);
    UnlockDocument();
}

// Both the cost-centre lists and the exchange rate are refreshed for the new date.
void TFBODoc::MasterDataDocumentChange(ds::Field*)
{
    ReloadCostCentreLists();
    UpdateExchangeRate();
}

void TFBODoc::MasterDataDocumentValidate(ds::Field*) {}

void TFBODoc::MasterIdValutaChange(ds::Field*) { UpdateExchangeRate(); }

void TFBODoc::MasterIdPunctLucruChange(ds::Field* Sender)
{
    if (Sender->isNull() || !ProgramConnection())
        return;
    const QVariant name = RequireProgramConnection().scalar(
        QStringLiteral("select Nume from _PunctLucru where IdPunctLucru = :Id"),
        db::params({{QStringLiteral("Id"), Sender->asInteger()}}));
    // The name is cut to 100 characters. When no name is found, Partener stays as it was.
    if (!name.isNull())
        Master()->fieldByName(QStringLiteral("Partener"))->setAsString(name.toString().left(100));
}

void TFBODoc::AtributeDocumentValoareGetText(ds::Field* Sender, QString& Text, bool DisplayText)
{
    // The plain value is set first, so it remains the text while editing, or when the parameter or
    // the dictionary is missing.
    Text = Sender->isNull() ? QString() : Sender->asString();
    const ds::Field* param = Sender->dataSet()->fieldByName(QStringLiteral("IdAttributeParam"));
    TFBODictionary* dictionary = FBODictionary();
    if (!DisplayText || Sender->isNull() || param->isNull() || !dictionary)
        return;
    dictionary->GetAttributeValueText(Sender->value(), param->asString(), Sender, Text);
}

void TFBODoc::AtributeDocumentValoareSetText(ds::Field* Sender, QString Text)
{
    // Empty text is stored as null, not as an empty string.
    if (Text.isEmpty())
        Sender->clear();
    else
        Sender->setAsString(Text);
}

void TFBODoc::MasterIdOperatorGetText(ds::Field* Sender, QString& Text, bool)
{
    Text.clear();
    auto* persons = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("PersoanaText")));
    if (Sender->isNull() || !persons || !persons->isActive())
        return;
    Text = persons->lookup(QStringLiteral("IdPersoana"), Sender->value(), QStringLiteral("Nume")).toString();
}

void TFBODoc::DetailXCentruCostBeforeInsert(ds::DataSet*)
{
    // Code that adds cost-centre rows must raise CostCentreEditGuard first; any other insert is
    // cancelled here.
    if (!CostCentreEditGuard)
        Abort();
}

// The new row is tied to whichever line is current, so the lines must already stand on the one it
// is meant for.
void TFBODoc::DetailXCentruCostAfterInsert(ds::DataSet* DataSet)
{
    DataSet->fieldByName(QStringLiteral("IdElemDocumentXCentruCost"))
        ->setAsInteger(GetNextId(QStringLiteral("IdElemDocumentXCentruCost")));
    DataSet->fieldByName(QStringLiteral("IdSpatiu"))->setValue(Detail()->fieldByName(QStringLiteral("IdSpatiu"))->value());
    DataSet->fieldByName(QStringLiteral("IdElemDocument"))
        ->setValue(Detail()->fieldByName(QStringLiteral("IdElemDocument"))->value());
    DataSet->fieldByName(QStringLiteral("IdTipCheltuiala"))->setAsInteger(-120026);
}

void TFBODoc::DetailXCentruCostAfterChange(ds::DataSet*)
{
    // Code that defers the totals has to call CalcCostCentreTotals itself once its rows are in.
    if (!CostCentreTotalsDeferred)
        CalcCostCentreTotals();
}

void TFBODoc::DetailXCentruCostCantChange(ds::Field* Sender)
{
    ds::DataSet* rows = Sender->dataSet();
    const ds::Field* price = Detail()->fieldByName(QStringLiteral("PretDoc"));
    if (Sender->isNull() || price->isNull())
        return;
    // The price is the current line's: a share of 2 at a PretDoc of 15.00 gets 30.00. If either is
    // null, the row's value is left unchanged.
    rows->fieldByName(QStringLiteral("Valoare"))->setAsMoney(Sender->asMoney() * price->asMoney());
}

void TFBODoc::DocumentXActiuneAfterInsert(ds::DataSet* DataSet)
{
    DataSet->fieldByName(QStringLiteral("IdSpatiu"))->setValue(Master()->fieldByName(QStringLiteral("IdSpatiu"))->value());
    DataSet->fieldByName(QStringLiteral("IdDocumentActiune"))->setAsInteger(GetNextId(QStringLiteral("DocumentActiune")));
    // The action row points to the document through IdDocPrimar, not through a column named
    // IdDocument.
    DataSet->fieldByName(QStringLiteral("IdDocPrimar"))
        ->setValue(Master()->fieldByName(QStringLiteral("IdDocument"))->value());
    DataSet->fieldByName(QStringLiteral("TipDoc"))->setAsString(QStringLiteral("D"));
}

void TFBODoc::ElemDocumentXAtributAfterInsert(ds::DataSet* DataSet)
{
    DataSet->fieldByName(QStringLiteral("IdSpatiu"))->setValue(Detail()->fieldByName(QStringLiteral("IdSpatiu"))->value());
    DataSet->fieldByName(QStringLiteral("IdElemDocument"))
        ->setValue(Detail()->fieldByName(QStringLiteral("IdElemDocument"))->value());
    DataSet->fieldByName(QStringLiteral("IdElemDocumentXAtribut"))
        ->setAsInteger(GetNextId(QStringLiteral("ElemDocumentXAtribut")));
}

// Rows cannot be added by an insert; together with the delete handler below, this keeps the list
// of attributes fixed.
void TFBODoc::AtributeDocumentBeforeInsert(ds::DataSet*) { Abort(); }

void TFBODoc::AtributeDocumentBeforeDelete(ds::DataSet* DataSet)
{
    // Deleting an attribute clears its value; the row stays in the list and
    // the stored value goes at the next save.
    DataSet->edit();
    DataSet->fieldByName(QStringLiteral("Valoare"))->clear();
    DataSet->post();
    // Cancels the deletion itself. It must follow the post, since it ends the handler and the
    // cleared value would otherwise not be kept.
    Abort();
}

} // namespace pv
