// The supplier invoice's line sources: its line templates, the not-received
// invoices and proformas it takes over, and the delivery notes' lines.

#include "purchasing/invoices/BOFacturaIntrareAlte.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <algorithm>
#include <iterator>
#include <limits>

#include "database/procedures/Procedures.h"
#include "framework/data/BOMaster.h"
#include "framework//data/AllocationPreset.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/TemplatesDialog.h"
#include "framework/documents/forms/FFacturaIntrareAlteProdus.h"
#include "framework/data/ModalRun.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"
#include "purchasing/invoices/FListaComenziFurnizor.h"
#include "purchasing/invoices/PurchaseInvoiceDetail.h"

namespace pv {

using namespace invoice_detail;

// ------------------------------------------------------------------ templates and line sources

int TFBOFacturaIntrareAlte::CreateTemplate()
{
    // The template is kept under the type the kind lists its templates by.
    return documents::CreateTemplate(*this, m_kind->templateType, m_templatePicker);
}

// Works in three steps: collects the leasing links that have no line, lets AppendTemplateLines add
// the lines while FillLineFromTemplate pairs them with links through m_leasingTemplate, then
// writes the pairs into the links and adds the cost centres.
void TFBOFacturaIntrareAlte::ApplyTemplate()
{
    ds::DataSet* m = Master();
    if (documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return;
    // An id of 0 means no template was picked, and nothing has been changed yet.
    const int id = documents::PickTemplate(*this, m_kind->templateType, m_templatePicker);
    if (id == 0)
        return;
    db::Connection& con = RequireProgramConnection();
    // The leasing links no line carries yet, with their contract's
    // deductible share and first cost centre.
    m_leasingTemplate = {};
    TQivClientDataSet* links = ScadentaLeasing();
    if (links && links->isActive()) {
        // A link still being typed is posted first, so that the clone below sees its final values.
        PostIfEditing(*links);
        ds::DataSet all;
        all.cloneCursor(*links, true, false);
        for (all.first(); !all.eof(); all.next()) {
            // An IdElemDocument of -1 marks a link without a line; links already on a line are
            // left alone.
            if (all.fieldByName(QStringLiteral("IdElemDocument"))->asInteger() != -1)
                continue;
            PendingLeasingLink link;
            link.kind = all.fieldByName(QStringLiteral("Tip"))->asString().trimmed();
            link.contractNumber = all.fieldByName(QStringLiteral("NumarContract"))->asString();
            link.rateNumber = all.fieldByName(QStringLiteral("Numar"))->asString();
            link.idContract = all.fieldByName(QStringLiteral("IdContractLeasing"))->value();
            // The rate number is kept twice: as text for the line's description and as the raw
            // value for finding the same link again below.
            link.rate = all.fieldByName(QStringLiteral("Numar"))->value();
            const db::ResultSet c = con.select(
                QStringLiteral("select ProcDeduc, IdCentruCost1 from _C_ContractLeasing where IdSpatiu = :s and IdContractLeasing = :c"),
                db::params({{QStringLiteral("s"), all.fieldByName(QStringLiteral("IdSpatiu"))->value()}, {QStringLiteral("c"), link.idContract}}));
            // When the contract is not found, share and centre stay null: the line then takes the
            // 100 share and gets no cost centre row.
            if (!c.isEmpty()) {
                link.procDeduc = c.rows[0][0];
                link.centre = c.rows[0][1];
            }
            m_leasingTemplate.links << link;
        }
    }
    if (!m_leasingTemplate.links.isEmpty()) {
        // The template lines' codes, in the order their lines are appended.
        const db::ResultSet codes = con.select(
            QStringLiteral("select coalesce(E.Cod, '') from _ElemMachetaDocument E "
                           "inner join _MachetaDocument M on M.IdMachetaDoc = E.IdMachetaDoc "
                           "inner join _Produs P on P.IdProdus = E.IdProdus "
                           "where E.IdMachetaDoc = :m and M.IdTipDocument = :t order by E.IdElemMachetaDoc"),
            db::params({{QStringLiteral("m"), id}, {QStringLiteral("t"), m_kind->templateType}}));
        // FillLineFromTemplate takes these by position, so the query's order must stay that of the
        // appended lines. A line without a code keeps its place as an empty string; leaving it out
        // would shift the codes after it.
        for (const auto& r : codes.rows)
            m_leasingTemplate.codes << r[0].toString().trimmed();
        m_leasingTemplate.on = true;
    }
    try {
        AppendTemplateLines(id, m_kind->templateType);
    } catch (...) {
        // The pairing state is cleared before the error goes on, or lines filled later would still
        // take codes and links from the failed run.
        m_leasingTemplate = {};
        throw;
    }
    // The result is copied out and the shared state reset before any link or centre is written, so
    // the pairing is off from here on.
    const QList<PendingLeasingLink> placed = m_leasingTemplate.links;
    m_leasingTemplate = {};
    // Each placed link gets its line, and the line its contract's centre;
    // the lines stand on the template's last line again after.
    ds::DataSet* d = Detail();
    // The locate calls below move the current line, so the last line's id is kept to return to it.
    const QVariant last = d->isActive() && !d->isEmpty() ? d->fieldByName(QStringLiteral("IdElemDocument"))->value() : QVariant();
    const QString filter = links ? links->filter() : QString();
    const bool filtered = links && links->filtered();
    // The set's filter could hide links that have no line yet, so it is switched off for the
    // search and put back at the end.
    if (links)
        links->setFiltered(false);
    for (const PendingLeasingLink& link : placed) {
        // Links that matched no template line stay as they were, still without a line.
        if (link.line.isNull())
            continue;
        for (links->first(); !links->eof(); links->next())
            if (links->fieldByName(QStringLiteral("IdElemDocument"))->asInteger() == -1
                && links->fieldByName(QStringLiteral("IdContractLeasing"))->value() == link.idContract
                && links->fieldByName(QStringLiteral("Numar"))->value() == link.rate
                && links->fieldByName(QStringLiteral("Tip"))->asString().trimmed() == link.kind) {
                links->edit();
                links->fieldByName(QStringLiteral("IdElemDocument"))->setValue(link.line);
                links->post();
                // Stops at the first match, so when two links are alike, each placed one claims a
                // row of its own; the row just written no longer has -1 and is passed over next
                // time.
                break;
            }
        // The centre row below is given no line id, so the detail must already stand on the line
        // it belongs to. This also makes moneyOf read that line's value.
        if (link.centre.isNull() || !d->locate(QStringLiteral("IdElemDocument"), link.line))
            continue;
        ds::DataSet* centres = DetailXCentruCost();
        documents::GuardScope guard(CostCentreEditGuard);
        centres->append();
        centres->fieldByName(QStringLiteral("IdCentruCost1"))->setValue(link.centre);
        // The contract's first centre takes the line's whole value.
        centres->fieldByName(QStringLiteral("Valoare"))->setAsMoney(moneyOf(d, "Valoare"));
        centres->post();
    }
    if (!last.isNull())
        d->locate(QStringLiteral("IdElemDocument"), last);
    if (links) {
        links->setFilter(filter);
        links->setFiltered(filtered);
    }
}

void TFBOFacturaIntrareAlte::MachetaDocAfterScroll(ds::DataSet* DataSet) { documents::FollowTemplate(*this, DataSet); }

// Completes a line just appended from a template. When leasing links are waiting, it also pairs
// the line with the first free link of its kind and sets the description and deductibility from
// it.
void TFBOFacturaIntrareAlte::FillLineFromTemplate(const TemplateLine& Line)
{
    ds::DataSet* d = Detail();
    // The two product flags are set before the stock location is chosen, in the same order as for
    // lines copied from an earlier invoice.
    d->fieldByName(QStringLiteral("IsServici"))->setValue(Line.IsServici);
    d->fieldByName(QStringLiteral("IsMijlocFix"))->setValue(Line.IsMijlocFix);
    ChooseLineStockLocation(true);
    if (!m_leasingTemplate.on)
        return;
    // The first link not yet placed whose kind is the template line's code.
    const QString code = m_leasingTemplate.codes.value(m_leasingTemplate.next++);
    // The position has already moved on by one, so a line without a code still uses up its place.
    // Asking past the end of the list gives an empty code too and ends here.
    if (code.isEmpty())
        return;
    for (PendingLeasingLink& link : m_leasingTemplate.links) {
        // A link that has its line is skipped, so repeated codes take successive links. With two
        // template lines of one code and a single such link, the first line gets it and the second
        // stays an ordinary line.
        if (!link.line.isNull() || link.kind.compare(code, Qt::CaseInsensitive) != 0)
            continue;
        // Marks the link as taken and tells ApplyTemplate which line to write into it.
        link.line = d->fieldByName(QStringLiteral("IdElemDocument"))->value();
        d->fieldByName(QStringLiteral("Descriere"))
            ->setAsString(FormatTemplateDescription(Line.Descriere.toString(), link.contractNumber, link.rateNumber));
        // The line's deductibility is the contract's share ("LEAS_100"
        // when the contract gives none), where the company has it.
        const QString share = link.procDeduc.isNull() ? QStringLiteral("100") : QString::number(qRound(PercentOf(link.procDeduc)));
        // A share rounded to 50 looks for the code LEAS_50. The min gives null when the dictionary
        // has no such code, and the line then keeps the deductibility it had.
        const QVariant type = RequireProgramConnection().scalar(
            QStringLiteral("select min(IdElemDic) from _ElemDictionar where IdDic = -542 and Cod = :c"),
            db::params({{QStringLiteral("c"), QString(QStringLiteral("LEAS_") + share)}}));
        if (!type.isNull())
            d->fieldByName(QStringLiteral("IdTipDeductibilitate"))->setValue(type);
        return;
    }
}

// Takes over an earlier invoice or proforma of the same supplier: its keys, number and date go
// into the head, and its lines are copied with their cost centres. Returns false when nothing was
// chosen, with the head untouched.
bool TFBOFacturaIntrareAlte::ChooseNotReceivedInvoice(bool proforma)
{
    ds::DataSet* m = Master();
    if (documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat") || m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        return false;
    TQivQuery* list = Component<TQivQuery>(proforma ? QStringLiteral("qFacturiProforme") : QStringLiteral("qFacturiNesosite"));
    list->close();
    list->paramByName(QStringLiteral("IdPartener")).value = m->fieldByName(QStringLiteral("IdPartener"))->value();
    list->open();
    if (list->isEmpty())
        return false;
    // Each choice has its picker, made once and kept, its box filtering the
    // documents by their number.
    TFFLookupForm*& picker = proforma ? m_proformaPicker : m_notReceivedPicker;
    const QString caption = proforma ? QStringLiteral("Alegeti factura proforma") : QStringLiteral("Alegeti factura nesosita");
    // The picker is a reference to the member, so the form made here is stored in it and found
    // again at the next call.
    if (!picker)
        picker = TFFLookupForm::Create2(this, true, {MakeLookupFilter(caption, QStringLiteral("NumarFactura"))}, caption, list);
    // The number box can filter out all the documents, so an accepted dialog counts only if a row
    // is left.
    const bool picked = RunModal(*picker) == QDialog::Accepted && !list->isEmpty();
    // Read while the filter is still on, because lifting it may change which row is current.
    const QVariant spatiu = list->fieldByName(QStringLiteral("IdSpatiu"))->value();
    const QVariant document = list->fieldByName(QStringLiteral("IdDocument"))->value();
    const QVariant number = list->fieldByName(QStringLiteral("NumarDocument"))->value();
    const QVariant day = list->fieldByName(QStringLiteral("DataDocument"))->value();
    // Lifted after a cancel as well, so the next choice starts from the full list.
    list->setFiltered(false);
    if (!picked)
        return false;
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("IdSpatiuNesosit"))->setValue(spatiu);
    m->fieldByName(QStringLiteral("IdDocumentNesosit"))->setValue(document);
    m->fieldByName(QStringLiteral("NumarNesosit"))->setValue(number);
    m->fieldByName(QStringLiteral("DataNesosit"))->setValue(day);
    m->post();
    db::Connection& con = RequireProgramConnection();
    // The columns are read by position below, r[0] to r[11], so a change in the select must be
    // carried into those indexes. The left join leaves the columns of F null for a line without a
    // row there.
    const db::ResultSet lines = con.select(
        QStringLiteral("select E.IdElemDocument, E.IdProdus, P.Nume, E.CantDoc, E.PretDoc, E.ProcTVA, E.Descriere, F.CodTVA, "
                       "E.PretRidicata, F.IdTipArticol, coalesce(P.IsServici, 0), coalesce(P.IsMijlocFix, 0) "
                       "from _ElemDocument E inner join _Produs P on P.IdProdus = E.IdProdus "
                       "left join _ElemDocumentFactura F on F.IdSpatiu = E.IdSpatiu and F.IdElemDocument = E.IdElemDocument "
                       "where E.IdSpatiu = :s and E.IdDocument = :d order by E.IdElemDocument"),
        db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}}));
    ds::DataSet* d = Detail();
    ds::DataSet* centres = DetailXCentruCost();
    for (const auto& r : lines.rows) {
        {
            // The guard covers only the closing of the previous row and the append; the fields
            // below are set with it released.
            documents::GuardScope guard(LineEditGuard);
            PostIfEditing(*d);
            d->append();
        }
        d->fieldByName(QStringLiteral("IdProdus"))->setValue(r[1]);
        d->fieldByName(QStringLiteral("Produs"))->setValue(r[2]);
        d->fieldByName(QStringLiteral("IsServici"))->setValue(r[10]);
        d->fieldByName(QStringLiteral("IsMijlocFix"))->setValue(r[11]);
        d->fieldByName(QStringLiteral("Descriere"))->setValue(r[6]);
        d->fieldByName(QStringLiteral("CantDoc"))->setValue(r[3]);
        d->fieldByName(QStringLiteral("PretDoc"))->setValue(r[4]);
        d->fieldByName(QStringLiteral("ProcTVA"))->setValue(r[5]);
        // A null from the source leaves what the new line already holds, here and for the next two
        // fields.
        if (!r[7].isNull())
            d->fieldByName(QStringLiteral("CodTVA"))->setValue(r[7]);
        if (!r[8].isNull())
            d->fieldByName(QStringLiteral("PretRidicata"))->setValue(r[8]);
        if (!r[9].isNull())
            d->fieldByName(QStringLiteral("IdTipArticol"))->setValue(r[9]);
        ChooseLineStockLocation(true);
        d->post();
        // Called once the line is posted, with the source's own keys: spatiu and r[0] name the
        // line copied from, not the new one.
        AfterSourceLineCopied(spatiu, r[0]);
        // The source line's cost centres come with it.
        const db::ResultSet rows = con.select(
            QStringLiteral("select IdCentruCost1, IdCentruCost2, IdCentruCost3, IdCentruCost4, Valoare from _ElemDocumentXCentruCost "
                           "where IdSpatiu = :s and IdElemDocument = :l"),
            db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), r[0]}}));
        if (centres && centres->isActive())
            for (const auto& c : rows.rows) {
                documents::GuardScope guard(CostCentreEditGuard);
                centres->append();
                // Up to four centres per row; k = 0 fills IdCentruCost1 and k = 3 fills
                // IdCentruCost4. Empty ones are passed over.
                for (int k = 0; k < 4; ++k)
                    if (!c[k].isNull())
                        centres->fieldByName(QStringLiteral("IdCentruCost%1").arg(k + 1))->setValue(c[k]);
                // The amount is copied as the source has it, not worked out again from the new
                // line.
                centres->fieldByName(QStringLiteral("Valoare"))->setValue(c[4]);
                centres->post();
            }
    }
    // Also true when the source had no lines, since the head already names it.
    return true;
}

// Undoes only the head's reference to the source: lines already copied from it stay, and the head
// is left in edit for the caller or the user to post.
void TFBOFacturaIntrareAlte::ClearSourceDocument()
{
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    for (const char* f : {"IdSpatiuNesosit", "IdDocumentNesosit", "NumarNesosit", "DataNesosit"})
        m->fieldByName(QString::fromLatin1(f))->clear();
}

bool TFBOFacturaIntrareAlte::ShowDeliveryNoteLines()
{
    ds::DataSet* m = Master();
    if (documents::FlagSet(m, "IsConfirmat") || m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        return false;
    TQivClientDataSet* list = Component<TQivClientDataSet>(QStringLiteral("ListaComenziAvize"));
    // Reopened for the head's current supplier, so the list does not show the previous one's
    // notes.
    list->close();
    list->paramByName(QStringLiteral("IdPartener")).value = m->fieldByName(QStringLiteral("IdPartener"))->value();
    list->open();
    if (list->isEmpty())
        return false;
    // The supplier-order list, made once for the notes and kept; its
    // "Adauga" takes the current note line, the list staying open.
    if (!m_deliveryNotesDialog) {
        m_deliveryNotesDialog = CreateForm<TFFListaComenziFurnizor>(this);
        m_deliveryNotesDialog->SetupDeliveryNotes(this, list);
    }
    // The dialog adds lines while it is open, so the count before and after tells whether anything
    // was taken; how it was closed does not matter.
    const int before = Detail()->recordCount();
    RunModal(*m_deliveryNotesDialog);
    list->setFiltered(false);
    return Detail()->recordCount() > before;
}

// Adds the list's current note line to the invoice and returns false when there is nothing to add
// or the product is already there.
bool TFBOFacturaIntrareAlte::AddLineFromDeliveryNote()
{
    ds::DataSet* list = Component<ds::DataSet>(QStringLiteral("ListaComenziAvize"));
    if (!list->isActive() || list->isEmpty())
        return false;
    const QVariant product = list->fieldByName(QStringLiteral("IdProdus"))->value();
    if (product.isNull())
        return false;
    ds::DataSet* d = Detail();
    {
        ds::DataSet lines;
        lines.cloneCursor(*d, true, false);
        // A product may come in once this way: the first line with the same product refuses it,
        // whatever note it is from. The scan uses a clone, so the current line does not move.
        for (lines.first(); !lines.eof(); lines.next())
            if (lines.fieldByName(QStringLiteral("IdProdus"))->value() == product)
                return false;
    }
    {
        documents::GuardScope guard(LineEditGuard);
        PostIfEditing(*d);
        d->append();
    }
    ds::DataSet* products = ProdusIntrareAll();
    // The product's own data goes in first and the note's name, quantity and price are written
    // after it, so the note's values win. A product missing from the set is still added, with what
    // the note gives.
    if (products->locate(QStringLiteral("IdProdus"), product))
        TakeProduct(products);
    d->fieldByName(QStringLiteral("IdProdus"))->setValue(product);
    d->fieldByName(QStringLiteral("Produs"))->setValue(list->fieldByName(QStringLiteral("Nume"))->value());
    d->fieldByName(QStringLiteral("Tip"))->setAsString(QStringLiteral("AVIZ"));
    d->fieldByName(QStringLiteral("IsNotStock"))->setAsInteger(1);
    d->fieldByName(QStringLiteral("CantDoc"))->setValue(list->fieldByName(QStringLiteral("Cantitate"))->value());
    d->fieldByName(QStringLiteral("PretDoc"))->setValue(list->fieldByName(QStringLiteral("Pret"))->value());
    // These two fields tie the invoice line to the note line it came from. The note's space is
    // read from IdElemDocumentSpatiu, so the pair must be taken from these columns together.
    d->fieldByName(QStringLiteral("IdElemDocumentChild"))->setValue(list->fieldByName(QStringLiteral("IdElemDocument"))->value());
    d->fieldByName(QStringLiteral("IdSpatiuChild"))->setValue(list->fieldByName(QStringLiteral("IdElemDocumentSpatiu"))->value());
    d->post();
    return true;
}

} // namespace pv
