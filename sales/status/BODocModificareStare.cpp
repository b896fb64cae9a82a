/*
 * Runs a document whose lines each move one invoice from an old status to a new one. Lines come
 * from a picker over FacturiDePlata, which hides the invoices already on the document, and they
 * can change only while LinesOpen allows it. On save the handlers stamp the confirmation date,
 * refuse a document without lines and draw the number. For a confirmed document that is not
 * cancelled, two stored procedures then apply the statuses and post it. The number and the posting
 * both depend on IsConfirmat, so a draft gets neither.
 */
#include "sales/status/BODocModificareStare.h"

#include "framework/data/BOMaster.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

namespace statusdoc {

ds::Field* SF(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

} // namespace statusdoc

using statusdoc::SF;

TQivClientDataSet* TFBODocModificareStare::FacturiDePlata() const
{
    return Component<TQivClientDataSet>(QStringLiteral("FacturiDePlata"));
}

void TFBODocModificareStare::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    // Parameters are fetched only when the query has none yet. The test below leaves a list query
    // without IdTipTran alone; otherwise the list is limited to documents of this type.
    if (Master()->params().isEmpty())
        Master()->fetchParams();
    if (Master()->params().find(QStringLiteral("IdTipTran")))
        Master()->paramByName(QStringLiteral("IdTipTran")).value = TipModificareStare;
}

// Turns the list query into one for a single document by swapping its where clause. The caller
// fills the two %d, location first: 3 and 120 give "where D.IdSpatiu = 3 and D.IdDocument = 120".
// The text must match to the letter, so a change of spacing or case in the list query would leave
// its condition as it was.
QString TFBODocModificareStare::GetMasterSQL()
{
    QString sql = pv::masterlist::ListSQL(qMaster()).join(QLatin1Char('\n'));
    sql.replace(QStringLiteral("where D.IdTipTran = :IdTipTran"), QStringLiteral("where D.IdSpatiu = %d and D.IdDocument = %d"));
    return sql;
}

void TFBODocModificareStare::BOManagerInitializeDictionary()
{
    if (auto* causes = Component<ds::DataSet>(QStringLiteral("qCauzaPV"))) {
        // Closing first makes the open read the causes again instead of keeping the rows already
        // loaded.
        causes->close();
        causes->open();
    }
}

bool TFBODocModificareStare::IsEditable()
{
    return TFBOMasterDetail::IsEditable() && RightsLevel() >= 1;
}

// Fills the head of a new document, which starts neither confirmed nor cancelled. Numar is left
// out here, because BOManager__BeforeUpdatesTran draws it at confirmation.
void TFBODocModificareStare::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    SF(m, "IdDocument")->setValue(GetNextId(QStringLiteral("Document")));
    SF(m, "IdCategTran")->setValue(-350);
    SF(m, "IdTipTran")->setValue(TipModificareStare);
    SF(m, "IdSpatiu")->setValue(documents::InstallationLocation());
    SF(m, "IsAnulat")->setValue(0);
    SF(m, "IsConfirmat")->setValue(0);
    SF(m, "IdOperator")->setValue(DictionaryUserId());
    SF(m, "Descriere")->setValue(QStringLiteral("Modificare stare document"));
    // The server's date is used, with the time set to midnight, so the workstation's clock has no
    // part in it.
    SF(m, "DataIntroducere")->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
}

void TFBODocModificareStare::BOManager_M_OnCheckMaster()
{
    if (SF(Master(), "DataDocument")->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
}

void TFBODocModificareStare::BOManager_MD_OnPutDetailId()
{
    SF(Detail(), "IdSpatiu")->setValue(SF(Master(), "IdSpatiu")->value());
    SF(Detail(), "IdDocument")->setValue(SF(Master(), "IdDocument")->value());
}

// Both statuses are compared without surrounding blanks but with their case, so "OK" and "OK "
// count as the same, "ok" and "OK" as different.
void TFBODocModificareStare::BOManager_MD_OnCheckDetail()
{
    const QString fresh = SF(Detail(), "NewStatus")->asString().trimmed();
    if (fresh.isEmpty())
        RaiseError(QStringLiteral("Introduceti starea noua!"));
    if (fresh == SF(Detail(), "OldStatus")->asString().trimmed())
        RaiseError(QStringLiteral("Alegeti o stare diferita de cea veche!"));
}

// Lines come and go while the document is new, or neither confirmed nor
// cancelled.
bool TFBODocModificareStare::LinesOpen() const
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return false;
    // Covers a head still being typed and one posted locally but not yet saved. A new document
    // already ticked as confirmed therefore still takes lines until its first save.
    const bool isNew = m->state() == ds::DataSetState::Insert || m->updateStatus() == ds::UpdateStatus::Inserted;
    return isNew || (SF(m, "IsConfirmat")->asInteger() != 1 && SF(m, "IsAnulat")->asInteger() != 1);
}

bool TFBODocModificareStare::BOManager_MD_OnCanInsertDetail() { return LinesOpen(); }
bool TFBODocModificareStare::BOManager_MD_OnCanDeleteDetail() { return LinesOpen() && !Detail()->isEmpty(); }

void TFBODocModificareStare::BOManager_MD_OnAddDetail()
{
    if (!LinesOpen())
        return;
    TQivClientDataSet* invoices = FacturiDePlata();
    // The picker is built once and used again. Its add handler runs while the window is open, so
    // several invoices can be taken in one go.
    if (!m_picker) {
        m_picker = TFFLookupForm::Create1(this, false, QStringLiteral("Partener"), Translate(QStringLiteral("Facturi")),
                                          invoices);
        m_picker->OnAdd = [this](QObject*) { AddStatusLine(); };
    }
    // Reads the invoices again so that the statuses copied to the lines are current.
    invoices->close();
    invoices->open();
    ExcludeChosenInvoices();
    RunModal(*m_picker);
}

void TFBODocModificareStare::AddStatusLine()
{
    TQivClientDataSet* invoices = FacturiDePlata();
    if (!invoices->isActive() || invoices->isEmpty())
        return;
    ds::DataSet* d = Detail();
    d->append();
    // The location is the head's, not one read from the picked row.
    SF(d, "IdSpatiuChild")->setValue(SF(Master(), "IdSpatiu")->value());
    SF(d, "IdDocumentChild")->setValue(SF(invoices, "IdDocument")->value());
    const QString old = SF(invoices, "Status")->asString().trimmed();
    if (!old.isEmpty())
        SF(d, "OldStatus")->setValue(old);
    SF(d, "NumarDocument")->setValue(SF(invoices, "NumarDocument")->value());
    SF(d, "DataDocument")->setValue(SF(invoices, "DataDocument")->value());
    SF(d, "ValDocument")->setValue(SF(invoices, "Valoare")->value());
    SF(d, "Partener")->setValue(SF(invoices, "Partener")->value());
    // Proposes the opposite status: none or "OK" gives "IN", anything else, such as "IN", gives
    // "OK". The proposal always differs from the old status, so it passes
    // BOManager_MD_OnCheckDetail.
    SF(d, "NewStatus")->setValue(old.isEmpty() || old == QLatin1String("OK") ? QStringLiteral("IN") : QStringLiteral("OK"));
    d->post();
    // Has to follow the post, so that the new line counts and its invoice leaves the picker before
    // it can be added twice.
    ExcludeChosenInvoices();
}

void TFBODocModificareStare::ExcludeChosenInvoices()
{
    TQivClientDataSet* invoices = FacturiDePlata();
    const QString filter = BuildExclusionFilter(*Detail(), {QStringLiteral("IdDocumentChild")}, {QStringLiteral("IdDocument")});
    // No lines means nothing to exclude. The filter is switched off, or one left from earlier
    // lines would go on hiding invoices.
    if (filter.isEmpty()) {
        invoices->setFiltered(false);
        return;
    }
    invoices->setFilter(filter);
    invoices->setFiltered(true);
}

void TFBODocModificareStare::BOManager__BeforeUpdatesStatus()
{
    TFBOMasterDetail::BOManager__BeforeUpdates();
    ds::DataSet* m = Master();
    m->checkBrowseMode();
    // Stamped only while empty, so saving a confirmed document again keeps its first confirmation
    // time.
    if (SF(m, "IsConfirmat")->asInteger() == 1 && SF(m, "DataConfirmare")->isNull()) {
        m->edit();
        SF(m, "DataConfirmare")->setValue(GetServerDateTime());
        m->post();
    }
    Detail()->checkBrowseMode();
    if (Detail()->isEmpty())
        RaiseError(QStringLiteral("Introduceti cel putin o factura!"));
}

void TFBODocModificareStare::BOManager__BeforeUpdatesTran()
{
    ds::DataSet* m = Master();
    // A number is drawn once, at confirmation. Drafts use none up, and a later save keeps the one
    // already given.
    if (SF(m, "IsConfirmat")->asInteger() != 1 || !SF(m, "Numar")->asString().trimmed().isEmpty())
        return;
    m->edit();
    SF(m, "Numar")->setValue(QString::number(GetNextDocNumber(QStringLiteral("NumarDocumentStare"))));
    // A number typed by the user stays; a blank one takes the drawn number, so 57 from the counter
    // fills both fields.
    if (SF(m, "NumarDocument")->asString().trimmed().isEmpty())
        SF(m, "NumarDocument")->setValue(SF(m, "Numar")->value());
    m->post();
}

void TFBODocModificareStare::BOManager__AfterUpdatesTran()
{
    // Cleared first and set only after both procedures have returned, so a skipped or failed
    // posting leaves it false.
    m_posted = false;
    ds::DataSet* m = Master();
    if (SF(m, "IsConfirmat")->asInteger() != 1 || SF(m, "IsAnulat")->asInteger() == 1)
        return;
    db::Connection& con = RequireProgramConnection();
    db::Params key;
    key.set(QStringLiteral("@IdSpatiu"), SF(m, "IdSpatiu")->value());
    key.set(QStringLiteral("@IdDocument"), SF(m, "IdDocument")->value());
    // The status procedure runs before the posting one, and both get the same document key.
    con.callProcedure(QStringLiteral("_C_DoDocumentStatus"), key);
    db::Params post = key;
    post.set(QStringLiteral("@Tip"), QStringLiteral("D"));
    post.set(QStringLiteral("@External"), 0);
    con.callProcedure(QStringLiteral("_C_ContareDocInTran"), post);
    m_posted = true;
}

} // namespace pv

#include "moc_BODocModificareStare.cpp"
