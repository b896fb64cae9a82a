/*
 * Keeps four levels in step: the document type (master), its transaction types (detail), the
 * template of the current transaction and that template's lines. GoToDetail loads templates and
 * lines by the type's key, and from then on moving between transactions only changes filters:
 * DetailAfterScroll narrows the templates, then FilterLines narrows the lines. New rows take their
 * key from a counter and their parent's key from the current row above, so the parent must be
 * current before a child is started.
 */
#include "ledger/models/BODocumentPrimarContare.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "ledger/models/BOMachetaContareEx.h"
#include "ledger/models/TemplateLines.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"

namespace pv {

namespace {
// Tells this editor's line records from those of "Macheta contare".
const char* PrimarRecordTag = "DocumentPrimarContare/16";
QVariant PrimarValue(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name))->value(); }
void PrimarSet(ds::DataSet* d, const char* name, const QVariant& v) { d->fieldByName(QLatin1String(name))->setValue(v); }
// Spaces alone count as blank, so a name typed as two spaces is refused by the checks.
bool PrimarBlank(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name))->asString().trimmed().isEmpty(); }
// The dictionary of the financial document types.
constexpr int FinancialDictionary = 23;
// A filter that no row meets.
const QString NoRow = QStringLiteral("-879879");
} // namespace

QStringList TFBODocumentPrimarContare::LineRecordFields()
{
    // The inherited list has 18 names; taking out these two leaves 16 in the same order, the
    // number that PrimarRecordTag ends in.
    QStringList fields = TFBOMachetaContareEx::LineRecordFields();
    fields.removeAll(QStringLiteral("DataContabila"));
    fields.removeAll(QStringLiteral("IdTipDocumentContabil"));
    return fields;
}

ds::DataSet* TFBODocumentPrimarContare::Macheta() const { return Component<ds::DataSet>(QStringLiteral("Macheta")); }

ds::DataSet* TFBODocumentPrimarContare::ElemMacheta() const
{
    return Component<ds::DataSet>(QStringLiteral("ElemMacheta"));
}

void TFBODocumentPrimarContare::GoToDetail()
{
    TFBOMasterDetail::GoToDetail();
    // With no type the key is 0, so both sets are still reopened instead of keeping the rows of
    // the previous type.
    const QVariant id = Master()->isEmpty() ? QVariant(0) : PrimarValue(Master(), "IdElemDic");
    for (ds::DataSet* d : {Macheta(), ElemMacheta()}) {
        d->close();
        d->params().set(QStringLiteral("IdElemDic"), id);
        d->open();
    }
    if (auto* q = Component<ds::DataSet>(QStringLiteral("qTipDocumentContabil")); q && !q->isActive())
        q->open();
    ReadObjectLists();
    // Both sets have just been reopened, so their filters are set again for the current
    // transaction.
    DetailAfterScroll(Detail());
}

void TFBODocumentPrimarContare::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    PrimarSet(m, "IdElemDic", GetNextId(QStringLiteral("ElemDic")));
    // DeleteMaster lets a saved row go only if it has this dictionary. TipDoc selects the object
    // lists and is copied into new templates as Tip.
    PrimarSet(m, "IdDic", FinancialDictionary);
    PrimarSet(m, "TipDoc", QStringLiteral("DF"));
    PrimarSet(m, "IsActiv", 1);
    PrimarSet(m, "SeContabilizeaza", 0);
    PrimarSet(m, "Partener", 0);
}

void TFBODocumentPrimarContare::CheckMaster()
{
    TFBOMasterDetail::CheckMaster();
    if (PrimarBlank(Master(), "Nume"))
        RaiseError(QStringLiteral("Introduceti o denumire!"));
}

void TFBODocumentPrimarContare::DeleteMaster()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    // A type not saved yet simply goes.
    if (m->state() != ds::DataSetState::Insert) {
        if (PrimarValue(m, "IdDic").toInt() != FinancialDictionary)
            RaiseError(QStringLiteral("Doar tipurile de documente financiare se pot sterge aici!"));
        // One row from either query is enough: a document linked to the type directly, or one
        // whose transaction type is linked to it. A null result means that neither found a row.
        const QVariant used = RequireProgramConnection().scalar(
            QStringLiteral("select 1 from _C_DocXDocument where IdTipDocument = :id union all "
                           "select 1 from _Document D inner join _C_TipTranXTipDocPrimar T on T.IdTipTran = D.IdTipTran "
                           "where T.IdTipDocument = :id"),
            db::params({{QStringLiteral("id"), PrimarValue(m, "IdElemDic")}}));
        if (!used.isNull())
            RaiseError(QStringLiteral("Tipul de document este folosit de documente si nu se poate sterge!"));
    }
    TFBOMasterDetail::DeleteMaster();
}

void TFBODocumentPrimarContare::ReadObjectLists(bool force)
{
    // An empty kind stands for no current type. The signal goes out only when the refresh reports
    // a change, so listeners are not woken by each call.
    const QString kind =
        Master()->isActive() && !Master()->isEmpty() ? PrimarValue(Master(), "TipDoc").toString().trimmed() : QString();
    if (RefreshTemplateObjects(RequireProgramConnection(), m_objects, kind, force))
        emit objectListsChanged();
}

void TFBODocumentPrimarContare::OpenObjectSql(const QString& field)
{
    OpenTemplateObjectSql(Macheta(), field,
                          {QStringLiteral("ObiectMacheta"), QStringLiteral("ObiectCentruCost"),
                           QStringLiteral("ProceduraValidare")});
}

void TFBODocumentPrimarContare::DetailAfterScroll(ds::DataSet* DataSet)
{
    ds::DataSet* m = Macheta();
    if (!m || !m->isActive() || !DataSet || !DataSet->isActive())
        return;
    // Without a transaction key the filter matches nothing, so no other transaction's template
    // shows. Key 12 gives "IdTipTran = 12"; an empty detail gives "IdTipTran = -879879".
    const QVariant tran = DataSet->isEmpty() ? QVariant() : PrimarValue(DataSet, "IdTipTran");
    m->setFilter(QStringLiteral("IdTipTran = ") + (tran.isNull() ? NoRow : tran.toString()));
    m->setFiltered(true);
    // Lines come second, because the new template filter decides which template is current.
    FilterLines();
}

void TFBODocumentPrimarContare::FilterLines()
{
    ds::DataSet* m = Macheta();
    ds::DataSet* l = ElemMacheta();
    if (!l || !l->isActive())
        return;
    // The key is read from the template set as filtered now, so the templates have to be filtered
    // before this runs.
    const QVariant id = m->isEmpty() ? QVariant() : PrimarValue(m, "IdMachetaContare");
    l->setFilter(QStringLiteral("IdMachetaContare = ") + (id.isNull() ? NoRow : id.toString()));
    l->setFiltered(true);
}

void TFBODocumentPrimarContare::BOManager_MD_OnPutDetailId()
{
    // The key is set before DetailAfterScroll is called below, which builds the template filter
    // from it.
    PrimarSet(Detail(), "IdTipTran", GetNextId(QStringLiteral("TipTranzactie")));
    PrimarSet(Detail(), "IdTipDocument", PrimarValue(Master(), "IdElemDic"));
    // The template shown follows the new transaction (none yet), so that
    // typing into the template's fields starts its own.
    DetailAfterScroll(Detail());
}

void TFBODocumentPrimarContare::BOManager_MD_OnAddDetail()
{
    if (!BOManager_MD_OnCanChangeDetail())
        return;
    Detail()->append();
}

bool TFBODocumentPrimarContare::BOManager_MD_OnCanChangeDetail()
{
    // The transactions of any type shown may be added and removed (saved
    // with the screen) by a user who may modify the screen.
    return Master()->isActive() && !Master()->isEmpty() && Detail()->isActive() && RightsLevel() >= 1;
}

void TFBODocumentPrimarContare::CheckDetail()
{
    ds::DataSet* DataSet = Detail();
    if (PrimarBlank(DataSet, "Nume"))
        RaiseError(QStringLiteral("Introduceti o denumire!"));
    if (PrimarBlank(DataSet, "Cod"))
        RaiseError(QStringLiteral("Introduceti un cod!"));
    ds::DataSet* l = ElemMacheta();
    // Only the current line is looked at. A transaction with no line at all is refused too,
    // because the filtered set is then empty.
    if (!l || !l->isActive() || l->isEmpty() || l->fieldByName(QStringLiteral("NrLinie"))->isNull())
        RaiseError(QStringLiteral("Introduceti nr liniei!"));
}

void TFBODocumentPrimarContare::DeleteDetail()
{
    ds::DataSet* t = Detail();
    ds::DataSet* m = Macheta();
    ds::DataSet* l = ElemMacheta();
    if (t->isActive() && !t->isEmpty() && m && l && m->isActive() && l->isActive()) {
        // Rows still being typed are cancelled first, lines before their template, so that the
        // filter change below meets no pending edit.
        for (ds::DataSet* d : {l, m})
            if (d->state() != ds::DataSetState::Browse)
                d->cancel();
        // The filters are set again so that the deletions below reach only this transaction's
        // rows.
        DetailAfterScroll(t);
        // This tests the update status, not the editing state: the row is in the data set but has
        // not been saved to the database. A template that was loaded from it is left alone here.
        if (!m->isEmpty() && m->updateStatus() == ds::UpdateStatus::Inserted) {
            // A template not saved yet has only lines not saved yet.
            while (!l->isEmpty())
                l->deleteRecord();
            // The template goes after its lines, since they are tied to it by its key.
            m->deleteRecord();
        }
    }
    // The template work is done before this call because it depends on the transaction that is
    // about to go. The filters are then set for whichever transaction becomes current.
    TFBOMasterDetail::DeleteDetail();
    DetailAfterScroll(Detail());
}

void TFBODocumentPrimarContare::MachetaBeforeInsert(ds::DataSet*)
{
    if (!Detail()->isActive() || Detail()->isEmpty() || Detail()->fieldByName(QStringLiteral("IdTipTran"))->isNull())
        RaiseError(QStringLiteral("Introduceti o tranzactie!"));
}

void TFBODocumentPrimarContare::MachetaAfterInsert(ds::DataSet* DataSet)
{
    PrimarSet(DataSet, "IdMachetaContare", GetNextId(QStringLiteral("MachetaContare")));
    PrimarSet(DataSet, "IdTipTran", PrimarValue(Detail(), "IdTipTran"));
    // The template is named after its type and transaction in the list of
    // "Macheta contare"; its kind follows the type's.
    PrimarSet(DataSet, "Denumire",
              QString(PrimarValue(Master(), "Nume").toString() + QStringLiteral(" - ")
                      + PrimarValue(Detail(), "Nume").toString())
                  .left(100));
    PrimarSet(DataSet, "Tip", PrimarValue(Master(), "TipDoc"));
    // The key has to be in place by now, as the line filter is built from it.
    FilterLines();
}

void TFBODocumentPrimarContare::AddTemplate()
{
    ds::DataSet* m = Macheta();
    // The filter follows the transaction even when it was started after the
    // last scroll, so that the new template stays the one shown.
    DetailAfterScroll(Detail());
    if (!m->isEmpty())
        return;
    m->append();
}

void TFBODocumentPrimarContare::AddLine()
{
    AddTemplate();
    // Ends the template's insert or edit state before a line is started under it.
    Macheta()->checkBrowseMode();
    ElemMacheta()->append();
}

void TFBODocumentPrimarContare::DeleteLine()
{
    ds::DataSet* l = ElemMacheta();
    if (!l || !l->isActive())
        return;
    // A line still being inserted is dropped by cancelling; deletion is for rows already in the
    // set.
    if (l->state() == ds::DataSetState::Insert) {
        l->cancel();
        return;
    }
    if (!l->isEmpty())
        l->deleteRecord();
}

void TFBODocumentPrimarContare::ElemMachetaAfterInsert(ds::DataSet* DataSet)
{
    ds::DataSet* m = Macheta();
    // The set is filtered to the current transaction, so an empty one means there is no template
    // to attach the line to.
    if (m->isEmpty())
        RaiseError(QStringLiteral("Introduceti o tranzactie!"));
    PrimarSet(DataSet, "IdElemMachetaContare", GetNextId(QStringLiteral("ElemMachetaContare")));
    PrimarSet(DataSet, "IdMachetaContare", PrimarValue(m, "IdMachetaContare"));
    PrimarSet(DataSet, "IdTipDocumentContabil", PrimarValue(m, "IdTipDocumentContabil"));
    PrimarSet(DataSet, "NrLinie", DataSet->recordCount());
}

void TFBODocumentPrimarContare::CopyLine()
{
    CopyTemplateLine(ElemMacheta(), LineRecordFields(), QString::fromLatin1(PrimarRecordTag));
}

void TFBODocumentPrimarContare::PasteLine()
{
    // The values are fetched before AddLine, so that nothing to paste does not leave an empty
    // template or line behind.
    const QVariantList values = ClipboardTemplateLine(QString::fromLatin1(PrimarRecordTag), LineRecordFields().size());
    if (values.isEmpty() || !Detail()->isActive() || Detail()->isEmpty())
        return;
    AddLine();
    PasteTemplateLine(ElemMacheta(), LineRecordFields(), values);
}

void TFBODocumentPrimarContare::InregistrareSimilara()
{
    if (!ElemMacheta()->isActive() || ElemMacheta()->isEmpty())
        return;
    // The current line leaves its edit state first, since the paste starts a new one. The copy
    // goes through the same clipboard record as separate copy and paste, so it replaces a line
    // copied earlier.
    ElemMacheta()->checkBrowseMode();
    CopyLine();
    PasteLine();
}

QStringList TFBODocumentPrimarContare::GetFieldList()
{
    ds::DataSet* m = Macheta();
    if (!m || !m->isActive() || m->isEmpty())
        return {};
    return TemplateFieldList(m->fieldByName(QStringLiteral("ObiectMacheta"))->asString());
}

} // namespace pv

#include "moc_BODocumentPrimarContare.cpp"
