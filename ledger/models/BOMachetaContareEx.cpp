/*
 * Edits a posting template (master), its lines (detail) and the cost-centre rows of each line.
 * GoToDetail and AddMaster call ReopenSideData, which loads the cost-centre rows by the template's
 * key; DetailAfterScroll then filters them to the current line without reopening the set. New rows
 * take a counter key and copy the keys of their parents. The object lists follow the template's
 * Tip, and ValidateTemplate gathers the header and lines from the data sets for the ledger's
 * check.
 */
#include "ledger/models/BOMachetaContareEx.h"


#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/LedgerCatalogue.h"
#include "ledger/models/TemplateLines.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {
QVariant MachetaValue(ds::DataSet* d, const QString& name) { return d->fieldByName(name)->value(); }
void MachetaSet(ds::DataSet* d, const QString& name, const QVariant& v) { d->fieldByName(name)->setValue(v); }
// Tells this editor's line records from those of the primary-document
// editor, whose lines have other columns.
const char* RecordTag = "MachetaContareEx/18";
} // namespace

QString TFBOMachetaContareEx::ClipboardFormat() { return TemplateLineClipboardFormat(); }

QStringList TFBOMachetaContareEx::LineRecordFields()
{
    // Values are matched to these names by position, so copying and pasting must use the same
    // list. There are 18, the number that RecordTag ends in, and TFBODocumentPrimarContare derives
    // its own list from this one.
    return {QStringLiteral("Conditie"),       QStringLiteral("DataContabila"),     QStringLiteral("IdTipDocumentContabil"),
            QStringLiteral("Jurnal"),         QStringLiteral("CodTVA"),            QStringLiteral("Value"),
            QStringLiteral("Baza"),           QStringLiteral("Explicatie"),        QStringLiteral("IdDebitValuta"),
            QStringLiteral("DebitExchangeRate"), QStringLiteral("DebitAccount"),   QStringLiteral("IdDebitPartener"),
            QStringLiteral("DebitValoareValuta"), QStringLiteral("IdCreditValuta"), QStringLiteral("CreditExchangeRate"),
            QStringLiteral("CreditAccount"),  QStringLiteral("IdCreditPartener"),  QStringLiteral("CreditValoareValuta")};
}

ds::DataSet* TFBOMachetaContareEx::ElementCentruCost() const
{
    return Component<ds::DataSet>(QStringLiteral("ElementCentruCost"));
}

void TFBOMachetaContareEx::ReopenSideData()
{
    ds::DataSet* cc = ElementCentruCost();
    if (!cc)
        return;
    const QVariant id = Master()->isEmpty() ? QVariant() : MachetaValue(Master(), QStringLiteral("IdMachetaContare"));
    cc->close();
    // Without a template key the parameter is 0 instead of null, and the set is still reopened, so
    // the earlier template's rows do not stay on screen.
    cc->params().set(QStringLiteral("IdMachetaContare"), id.isNull() ? QVariant(0) : id);
    cc->open();
    // The filter can be set only now, because DetailAfterScroll returns early while the set is
    // closed.
    DetailAfterScroll(Detail());
}

void TFBOMachetaContareEx::GoToDetail()
{
    TFBOMasterDetail::GoToDetail();
    ReopenSideData();
}

void TFBOMachetaContareEx::AddMaster()
{
    TFBOMasterDetail::AddMaster();
    // The new template has its own key, so the rows loaded for the one before it must be replaced.
    ReopenSideData();
}

void TFBOMachetaContareEx::BOManager_M_OnPutMasterId()
{
    MachetaSet(Master(), QStringLiteral("IdMachetaContare"), GetNextId(QStringLiteral("MachetaContare")));
    // This default also decides which objects are offered, until a change of Tip reads the lists
    // again through MasterTipChange.
    MachetaSet(Master(), QStringLiteral("Tip"), QStringLiteral("D"));
    MachetaSet(Master(), QStringLiteral("Grupare"), 0);
}

void TFBOMachetaContareEx::BOManager_MD_OnPutDetailId()
{
    MachetaSet(Detail(), QStringLiteral("IdElemMachetaContare"), GetNextId(QStringLiteral("ElemMachetaContare")));
    MachetaSet(Detail(), QStringLiteral("IdMachetaContare"), MachetaValue(Master(), QStringLiteral("IdMachetaContare")));
    MachetaSet(Detail(), QStringLiteral("NrLinie"), Detail()->recordCount());
}

void TFBOMachetaContareEx::BOManagerInitializeDictionary()
{
    if (auto* q = Component<ds::DataSet>(QStringLiteral("qTipDocumentContabil"))) {
        q->close();
        q->open();
    }
    // Forced, so that the lists are read again even when Tip is the same as last time.
    ReadObjectLists(true);
}

void TFBOMachetaContareEx::ReadObjectLists(bool force)
{
    ds::DataSet* m = Master();
    const QString kind = m->isActive() && !m->isEmpty() ? MachetaValue(m, QStringLiteral("Tip")).toString() : QString();
    if (RefreshTemplateObjects(RequireProgramConnection(), m_objects, kind, force))
        emit objectListsChanged();
}

// Moving to another template and changing Tip can both alter the kind, so both events lead to the
// same unforced check.
void TFBOMachetaContareEx::MasterAfterScroll(ds::DataSet*) { ReadObjectLists(); }
void TFBOMachetaContareEx::MasterTipChange(ds::Field*) { ReadObjectLists(); }

void TFBOMachetaContareEx::OpenObjectSql(const QString& field)
{
    OpenTemplateObjectSql(Master(), field,
                          {QStringLiteral("ObiectMacheta"), QStringLiteral("ObiectCentruCost"),
                           QStringLiteral("ProceduraGrupare"), QStringLiteral("ProceduraValidare")});
}

void TFBOMachetaContareEx::DetailAfterScroll(ds::DataSet* DataSet)
{
    ds::DataSet* cc = ElementCentruCost();
    if (!cc || !cc->isActive() || !DataSet || !DataSet->isActive())
        return;
    const QVariant id = DataSet->isEmpty() ? QVariant() : MachetaValue(DataSet, QStringLiteral("IdElemMachetaContare"));
    cc->setFilter(QStringLiteral("IdElemMachetaContare = ") + (id.isNull() ? QStringLiteral("-879879") : id.toString()));
    cc->setFiltered(true);
}

void TFBOMachetaContareEx::ElementCentruCostBeforeInsert(ds::DataSet*)
{
    // A cost-centre line belongs to a line: none is started without one.
    if (!Detail()->isActive() || Detail()->isEmpty()
        || Detail()->fieldByName(QStringLiteral("IdElemMachetaContare"))->isNull())
        Abort();
}

void TFBOMachetaContareEx::ElementCentruCostAfterInsert(ds::DataSet* DataSet)
{
    MachetaSet(DataSet, QStringLiteral("IdElemMachetaContareXCentruCost"),
             GetNextId(QStringLiteral("ElemMachetaContareXCentruCost")));
    // Both parent keys are stored: ReopenSideData loads by the template's key, and
    // DetailAfterScroll filters by the line's.
    MachetaSet(DataSet, QStringLiteral("IdMachetaContare"), MachetaValue(Master(), QStringLiteral("IdMachetaContare")));
    MachetaSet(DataSet, QStringLiteral("IdElemMachetaContare"), MachetaValue(Detail(), QStringLiteral("IdElemMachetaContare")));
    MachetaSet(DataSet, QStringLiteral("Procent"), QStringLiteral("100"));
}

void TFBOMachetaContareEx::CopyLine()
{
    CopyTemplateLine(Detail(), LineRecordFields(), QString::fromLatin1(RecordTag));
}

void TFBOMachetaContareEx::PasteLine()
{
    // No line is started here, unlike in TFBODocumentPrimarContare::PasteLine, which calls AddLine
    // first, so a current line must exist.
    if (!Detail()->isActive() || Detail()->isEmpty())
        return;
    const QVariantList values = ClipboardTemplateLine(QString::fromLatin1(RecordTag), LineRecordFields().size());
    if (!values.isEmpty())
        PasteTemplateLine(Detail(), LineRecordFields(), values, {QStringLiteral("IdTipDocumentContabil")});
}

QStringList TFBOMachetaContareEx::GetFieldList()
{
    if (!Master()->isActive() || Master()->isEmpty())
        return {};
    return TemplateFieldList(Master()->fieldByName(QStringLiteral("ObiectMacheta"))->asString());
}

void TFBOMachetaContareEx::ValidateTemplate()
{
    // Both sets leave their edit state first, so that no half-typed row is read below.
    for (ds::DataSet* d : {Master(), Detail()})
        if (d->isActive())
            d->checkBrowseMode();
    if (Master()->isEmpty())
        RaiseError(QStringLiteral("Nu exista macheta de validat!"));
    ledger::TemplateTexts t;
    // Keys are lower-cased, so "ObiectMacheta" is stored under "obiectmacheta" and has to be
    // looked up that way. The values come from the data sets, not from the tables, so changes not
    // saved yet take part in the check.
    for (ds::Field* f : Master()->fields())
        t.header.insert(f->fieldName().toLower(), f->value());
    // The loop moves the detail's own cursor, so the last line is current afterwards.
    Detail()->first();
    while (!Detail()->eof()) {
        QHash<QString, QVariant> line;
        for (ds::Field* f : Detail()->fields())
            line.insert(f->fieldName().toLower(), f->value());
        t.lines << line;
        Detail()->next();
    }
    // Only database errors become a message for the user; other exceptions pass through unchanged.
    try {
        ledger::ValidateTemplate(RequireProgramConnection(), t);
    } catch (const db::DbError& e) {
        RaiseError(e.message());
    }
}

} // namespace pv

#include "moc_BOMachetaContareEx.cpp"
