/*
 * Handles supplier service invoices, both ordinary and not yet received, told apart by the type of
 * their kind. On creation it rewrites the list query and picks the posting procedures. While lines
 * are entered it converts prices between lei and currency, and once a line is posted it fills in
 * cost centres from the supplier's settings, which a separate check compares with the line's
 * value. Leasing rates and templates can also supply lines. Guard flags stop field writes made
 * here from starting the same handlers again, and the supplier's settings and the cost centre sums
 * are cached between calls.
 */
#include "purchasing/services/BODocServFurn.h"

#include <QDialog>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/Resource.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/TemplatesDialog.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"

namespace pv {

namespace service_invoice {

using ds::moneyOf;

// Answers false also when the field is missing. ConvertLineCurrency relies on this answer before
// it divides by the rate, so a zero must never pass.
bool lineRateConverts(const ds::DataSet* d)
{
    // A rate of 0 or 1 (or none) converts nothing.
    const ds::Field* rate = d->findField(QStringLiteral("Curs"));
    if (!rate || rate->isNull())
        return false;
    const Money r = rate->asMoney();
    return !r.isZero() && r != Money::fromInt(1);
}

} // namespace service_invoice

using namespace service_invoice;

TFBODocServFurn::TFBODocServFurn(QObject* owner) : TFBOFacturaIntrareAlte(owner) {}

QString TFBODocServFurn::NumberingCounter() const { return QStringLiteral("NIRFactFurnServicii"); }

bool TFBODocServFurn::IsNotReceived() const { return Kind().idTipTran == purchasing::NotReceivedInvoiceType; }

ds::DataSet* TFBODocServFurn::qScadentar() const { return Component<ds::DataSet>(QStringLiteral("qScadentar")); }

QString TFBODocServFurn::ListCondition() const
{
    // A cession take-over is a service invoice too: each list shows its own.
    // Asked before the kind's row is taken: read it by name.
    const purchasing::PurchaseInvoiceKind* kind = purchasing::PurchaseInvoiceKindByName(ClassOrKindName(this));
    // An empty text tells DataModuleCreate to leave the list query as it is; this covers an
    // unknown kind as well as every type but the service invoice.
    if (!kind || kind->idTipTran != purchasing::ServiceInvoiceType)
        return QString();
    return QStringLiteral("and not exists (select 1 from _DocumentXDocument CX inner join _Document CD on CD.IdSpatiu = "
                          "CX.IdSpatiuChild and CD.IdDocument = CX.IdDocumentChild and CD.IdTipTran = -120002 "
                          "where CX.IdSpatiu = D.IdSpatiu and CX.IdDocument = D.IdDocument)");
}

QString TFBODocServFurn::ListColumns() const
{
    // A not-yet-received invoice shows the final invoice that settled it.
    const purchasing::PurchaseInvoiceKind* kind = purchasing::PurchaseInvoiceKindByName(ClassOrKindName(this));
    if (!kind || kind->idTipTran != purchasing::NotReceivedInvoiceType)
        return QString();
    QStringList columns;
    // Each pair is the source column and the name it gets in the list, so Numar of the final
    // invoice appears as NumarFactura. The min reduces several links to one value and gives null
    // while no final invoice is linked.
    for (const auto& [column, name] : {std::pair{"IdSpatiu", "IdSpatiuFact"}, std::pair{"IdDocument", "IdDocumentFact"},
                                       std::pair{"Numar", "NumarFactura"}, std::pair{"DataDocument", "DataFactura"}})
        columns << QStringLiteral("(select min(FD.%1) from _DocumentXDocument FX inner join _Document FD on FD.IdSpatiu = "
                                  "FX.IdSpatiuChild and FD.IdDocument = FX.IdDocumentChild and FD.IdTipTran = %3 "
                                  "where FX.IdSpatiu = D.IdSpatiu and FX.IdDocument = D.IdDocument) as %2")
                       .arg(QString::fromLatin1(column), QString::fromLatin1(name))
                       .arg(purchasing::ServiceInvoiceType);
    return columns.join(QStringLiteral(", "));
}

void TFBODocServFurn::DataModuleCreate()
{
    // The list's own documents (before the list filter takes its text).
    if (TQivQuery* list = qMaster()) {
        QStringList sql = list->SQL();
        const QString condition = ListCondition();
        const QString columns = ListColumns();
        // Only the first matching line is changed: "select D.*, X" becomes "select D.*, <columns>,
        // X". The trailing comma is put back because the rest of the select list follows it.
        for (QString& line : sql)
            if (!columns.isEmpty() && line.contains(QLatin1String("select D.*,"))) {
                line.replace(QLatin1String("select D.*,"), QStringLiteral("select D.*, ") + columns + QLatin1Char(','));
                break;
            }
        // The condition goes in front of the marker line and the marker itself stays, so it can
        // still be found afterwards. The whole trimmed line must equal the marker, in upper or
        // lower case.
        for (QString& line : sql)
            if (!condition.isEmpty() && line.trimmed().compare(QLatin1String("--FILTRU--"), Qt::CaseInsensitive) == 0) {
                line = QStringLiteral("      ") + condition + QLatin1Char('\n') + line;
                break;
            }
        list->SetSQL(sql);
    }
    // Runs after the query text is rewritten and before the procedure names are set, so the names
    // given below replace any the base chose.
    TFBOFacturaIntrareAlte::DataModuleCreate();
    // Posted as the documents are, by the kind's template (letter D).
    Procedure(QStringLiteral("spAfterUpdatesTran"))->setProcedureName(QStringLiteral("_C_ContareDocInTran"));
    if (IsNotReceived())
        Procedure(QStringLiteral("spTran"))->setProcedureName(QStringLiteral("_DoTranServ"));
}

// ------------------------------------------------------------------ line currency

void TFBODocServFurn::BOManager_MD_OnPutDetailIdServ()
{
    BOManager_MD_OnPutDetailIdInvoice();
    // A new line is priced at the invoice's rate until its own is typed.
    ds::DataSet* d = Detail();
    const ds::Field* rate = Master()->fieldByName(QStringLiteral("Curs"));
    // The guard is held while the rate is written, so a change handler started by this write
    // converts nothing. An invoice without a rate leaves the line's rate untouched.
    if (!rate->isNull()) {
        documents::GuardScope guard(m_currencyGuard);
        d->fieldByName(QStringLiteral("Curs"))->setValue(rate->value());
    }
    d->fieldByName(QStringLiteral("CantDoc"))->setAsMoney(Money::fromInt(1));
}

// Recomputes one price from the other in the direction last chosen by typing. At a rate of 4.95,
// 100 lei gives 20.2020 in currency, rounded to four decimals. An empty source price leaves the
// other price alone.
void TFBODocServFurn::ConvertLineCurrency()
{
    ds::DataSet* d = Detail();
    if (m_currencyGuard || !lineRateConverts(d))
        return;
    // Writing one price fires its change handler, which would convert back without this guard.
    // With the 4.95 rate, 20.2020 would return as 99.9999 and replace the 100 that was typed.
    documents::GuardScope guard(m_currencyGuard);
    const Money rate = moneyOf(d, "Curs");
    EditIfBrowse(*d);
    if (m_direction == Direction::CurrencyToLei) {
        if (!d->fieldByName(QStringLiteral("PretValuta"))->isNull())
            d->fieldByName(QStringLiteral("PretDoc"))->setAsMoney((moneyOf(d, "PretValuta") * rate).rounded(4));
    } else if (!d->fieldByName(QStringLiteral("PretDoc"))->isNull()) {
        d->fieldByName(QStringLiteral("PretValuta"))->setAsMoney((moneyOf(d, "PretDoc") / rate).rounded(4));
    }
}

void TFBODocServFurn::DetailPretDocChangeServ(ds::Field* Sender)
{
    // Called before the guard is tested, so a lei price written by the conversion still gets the
    // base handling; only the conversion back is skipped.
    DetailPretDocChangeInvoice(Sender);
    if (m_currencyGuard)
        return;
    // The direction is a member and outlives this call, so a later ConvertLineCurrency keeps the
    // price typed last and recomputes the other.
    m_direction = Direction::LeiToCurrency;
    ConvertLineCurrency();
}

void TFBODocServFurn::DetailPretValutaChange(ds::Field*)
{
    if (m_currencyGuard)
        return;
    m_direction = Direction::CurrencyToLei;
    ConvertLineCurrency();
}

// ------------------------------------------------------------------ default cost centres

void TFBODocServFurn::DetailAfterPostServ(ds::DataSet* DataSet)
{
    // The cost centre rows are added first, so they are already there when the base handler runs.
    FillLineCostCentres();
    DetailAfterPostInvoice(DataSet);
}

// Proposes cost centre rows for the current line. The supplier's own codes come first and give one
// row with the whole value; the supplier's template is used only when there are no codes, and
// splits the value by percent. A supplier with neither gets no rows.
void TFBODocServFurn::FillLineCostCentres()
{
    ds::DataSet* d = Detail();
    TQivClientDataSet* rows = DetailXCentruCost();
    // The m_fillingCentres test stops a second entry while this method is posting its own rows.
    // Not-received invoices get no proposal at all.
    if (m_fillingCentres || !rows || !rows->isActive() || d->isEmpty() || IsNotReceived())
        return;
    const Money value = (moneyOf(d, "CantDoc") * moneyOf(d, "PretCuDisc")).rounded(4);
    if (value.isZero())
        return;
    const QVariant line = d->fieldByName(QStringLiteral("IdElemDocument"))->value();
    {
        // The search uses a cloned cursor so that the position in the real set does not move. One
        // row found for the line is enough to stop: an allocation already there is kept, even if
        // the line's value has changed since.
        ds::DataSet all;
        all.cloneCursor(*rows, true, false);
        for (all.first(); !all.eof(); all.next())
            if (all.fieldByName(QStringLiteral("IdElemDocument"))->value() == line)
                return; // the line has its cost centres already
    }
    const QVariant partner = Master()->fieldByName(QStringLiteral("IdPartener"))->value();
    if (partner.isNull() || !ProgramConnection())
        return;
    if (!SameValue(m_centresPartner, partner)) {
        // Read once per supplier: a 500-line invoice asks once, not 500 times.
        db::Connection& con = RequireProgramConnection();
        const db::Params p = db::params({{QStringLiteral("f"), partner}});
        m_partnerCodes = con.select(QStringLiteral("select E.Cod, X.Valoare from _FirmaXElemDictionar X "
                                                   "inner join _ElemDictionar E on E.IdElemDic = X.IdElemDic "
                                                   "where X.IdFirma = :f and E.IdDic = -611 "
                                                   "and E.Cod in ('CC1', 'CC2', 'CC3', 'CC4') order by E.Cod"),
                                    p)
                             .rows;
        m_partnerTemplate = con.select(QStringLiteral("select T.Procent, T.IdCentruCost1, T.IdCentruCost2, T.IdCentruCost3, "
                                                      "T.IdCentruCost4 from _C_ElemMachetaCentruCost T "
                                                      "inner join _Furnizor F on F.IdMachetaCentruCost = T.IdMachetaCentruCost "
                                                      "where F.IdFirma = :f order by T.IdElemMachetaCentruCost"),
                                       p)
                                .rows;
        // Set only after both reads have succeeded; if one of them throws, the next line asks
        // again instead of using half-read settings.
        m_centresPartner = partner;
    }
    if (m_partnerCodes.isEmpty() && m_partnerTemplate.isEmpty())
        return;
    documents::GuardScope filling(m_fillingCentres);
    // Held together with m_fillingCentres until the method ends, on the early return of the
    // single-row case too.
    documents::GuardScope guard(CostCentreEditGuard);
    if (!m_partnerCodes.isEmpty()) {
        rows->append();
        for (const QVariantList& code : m_partnerCodes) {
            // The digit after "CC" picks the field: "CC3" gives "3" and so IdCentruCost3.
            const QString level = code[0].toString().trimmed().mid(2);
            bool ok = false;
            const int id = code[1].toString().trimmed().toInt(&ok);
            // A code whose value is not a whole number is skipped, leaving that level empty on the
            // row.
            if (ok)
                rows->fieldByName(QStringLiteral("IdCentruCost") + level)->setAsInteger(id);
        }
        rows->fieldByName(QStringLiteral("Valoare"))->setAsMoney(value);
        rows->post();
        return;
    }
    // The template's rows by percent; the last takes what the others leave.
    Money others;
    // Shares are rounded to two decimals, so the last row takes the remainder and the rows always
    // add up to the line's value. For 100.01 split 33/33/34 the first two get 33.00 each and the
    // last 34.01; by its own percent it would get 34.00 and 0.01 would be lost. The last row's
    // percent is never read.
    for (int k = 0; k < m_partnerTemplate.size(); ++k) {
        const QVariantList& t = m_partnerTemplate[k];
        rows->append();
        // Column 0 of the template row is the percent, so columns 1 to 4 match the level numbers
        // directly. Empty levels are not written.
        for (int level = 1; level <= 4; ++level)
            if (!t[level].isNull())
                rows->fieldByName(QStringLiteral("IdCentruCost%1").arg(level))->setValue(t[level]);
        Money part;
        if (k + 1 == m_partnerTemplate.size())
            part = value - others;
        else {
            // The percent may arrive as Money or as another numeric type; only the latter goes
            // through a double.
            const Money percent = t[0].metaType() == QMetaType::fromType<Money>() ? t[0].value<Money>()
                                                                                 : Money::fromDouble(t[0].toDouble());
            part = (value * percent / Money::fromInt(100)).rounded(2);
            others += part;
        }
        rows->fieldByName(QStringLiteral("Valoare"))->setAsMoney(part);
        rows->post();
    }
}

void TFBODocServFurn::ResetTotals()
{
    TFBOFacturaIntrareAlte::ResetTotals();
    // Makes the next CheckLineCostCentres gather its sums again; otherwise it would go on
    // comparing lines with the rows as they stood at the earlier reading.
    m_lineCentresRead = false;
}

// Checks the current line's cost centres against the line's value. The first call after
// ResetTotals walks all rows once and sums them up per line; later calls only look their line up,
// so checking many lines does not mean walking the rows again for each.
void TFBODocServFurn::CheckLineCostCentres()
{
    TQivClientDataSet* rows = DetailXCentruCost();
    ds::DataSet* d = Detail();
    if (!rows || !rows->isActive() || d->isEmpty())
        return;
    const QHash<int, QPair<QString, bool>> types = ActiveCostCentreTypes();
    if (!m_lineCentresRead) {
        m_lineCentres.clear();
        ds::DataSet all;
        all.cloneCursor(*rows, true, false);
        for (all.first(); !all.eof(); all.next()) {
            // The lookup creates an empty summary when it meets the first row of a line, so a line
            // without rows has no entry.
            LineCentres& c = m_lineCentres[all.fieldByName(QStringLiteral("IdElemDocument"))->asInteger()];
            ++c.count;
            for (int order = 1; order <= 4; ++order) {
                const auto type = types.find(order);
                // Only levels whose type is present and flagged true must be filled. Each missing
                // level is noted once per line, however many rows lack it.
                if (type != types.end() && type->second && all.fieldByName(QStringLiteral("IdCentruCost%1").arg(order))->isNull()
                    && !c.missingLevels.contains(order))
                    c.missingLevels << order;
            }
            if (all.fieldByName(QStringLiteral("Valoare"))->isNull())
                c.missingValue = true;
            else
                c.sum += all.fieldByName(QStringLiteral("Valoare"))->asMoney();
        }
        m_lineCentresRead = true;
    }
    const auto it = m_lineCentres.constFind(d->fieldByName(QStringLiteral("IdElemDocument"))->asInteger());
    // A line with no cost centre rows passes here; the checks below concern only lines that have
    // some.
    if (it == m_lineCentres.constEnd() || it->count == 0)
        return;
    // Missing levels come before missing values, and both before the sum, so the user is told of
    // an empty field rather than of a difference it may have caused. Only the first level noted is
    // named.
    if (!it->missingLevels.isEmpty())
        RaiseError(QStringLiteral("Introduceti ") + types.value(it->missingLevels.first()).first + QStringLiteral("!"));
    if (it->missingValue)
        RaiseError(QStringLiteral("Introduceti valoare pe centrul de cost!"));
    // A difference of exactly 100 raw Money units either way is still accepted; 101 raises the
    // error.
    const Money diff = it->sum - LineValue();
    if (diff > Money::fromRaw(100) || diff < Money::fromRaw(-100))
        RaiseError(QStringLiteral("Valoarea alocata pe centrele de cost difera de valoarea de alocat!"));
}

// ------------------------------------------------------------------ sources, save road

void TFBODocServFurn::AfterSourceLineCopied(const QVariant& SourceSpatiu, const QVariant& SourceLine)
{
    // The source line's own period rows, and only those: a line of a
    // not-received invoice carries the allocation of that line.
    TQivClientDataSet* rows = ElemDocXActiune();
    if (!rows || !rows->isActive())
        return;
    // Read from the database, not from an open set, in date order with the id deciding between
    // equal dates; the rows are appended in that same order.
    const db::ResultSet source = RequireProgramConnection().select(
        QStringLiteral("select DataActiune, Val1 from _DocumentXActiune where IdSpatiu = :s and IdElemDocument = :l "
                       "and TipDoc = 'D' order by DataActiune, IdDocumentActiune"),
        db::params({{QStringLiteral("s"), SourceSpatiu}, {QStringLiteral("l"), SourceLine}}));
    // The new rows belong to the copied line, not to its source, so the copy must still be the
    // current detail line when this runs.
    const QVariant line = Detail()->fieldByName(QStringLiteral("IdElemDocument"))->value();
    for (const auto& r : source.rows) {
        rows->append();
        rows->fieldByName(QStringLiteral("IdElemDocument"))->setValue(line);
        rows->fieldByName(QStringLiteral("IdActiuneDocument"))->setAsInteger(-2);
        rows->fieldByName(QStringLiteral("DataActiune"))->setValue(r[0]);
        rows->fieldByName(QStringLiteral("Val1"))->setValue(r[1]);
        rows->post();
    }
}

void TFBODocServFurn::RunPostingChain()
{
    TFBOFacturaIntrareAlte::RunPostingChain();
    ds::DataSet* m = Master();
    // The base chain has run for every invoice by now; the extra procedure is kept for confirmed,
    // uncancelled ones that are not of the not-received type.
    if (IsNotReceived() || !documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return;
    RunDocumentProcedure(QStringLiteral("spAfterUpdatesTranFirst"), {});
}

void TFBODocServFurn::BOManager__AfterUpdatesServ()
{
    BOManager__AfterUpdates();
    // After the commit: the supplier's advances may be allocated now.
    OfferAdvanceAllocation(true);
}

QPair<int, int> TFBODocServFurn::FinalInvoice() const
{
    const int document = CurrentIdDocument();
    if (!document || !ProgramConnection())
        return {0, 0};
    // The type filter is needed because the same link table also joins invoices to other kinds of
    // documents, such as the one under a cession take-over.
    const db::ResultSet r = RequireProgramConnection().select(
        QStringLiteral("select X.IdSpatiuChild, X.IdDocumentChild from _DocumentXDocument X inner join _Document D "
                       "on D.IdSpatiu = X.IdSpatiuChild and D.IdDocument = X.IdDocumentChild "
                       "where X.IdSpatiu = :s and X.IdDocument = :d and D.IdTipTran = :t"),
        db::params({{QStringLiteral("s"), CurrentIdSpatiu()}, {QStringLiteral("d"), document},
                    {QStringLiteral("t"), purchasing::ServiceInvoiceType}}));
    if (r.isEmpty())
        return {0, 0};
    return {r.rows[0][0].toInt(), r.rows[0][1].toInt()};
}

bool TFBODocServFurn::OpenFinalInvoice()
{
    const QPair<int, int> final = FinalInvoice();
    // A document id of 0 is how FinalInvoice says there is none, also when no document is current
    // or there is no connection.
    if (!final.second)
        return false;
    DictionaryHost* host = dictionaryHost();
    if (!host)
        return false;
    host->openModalByClass(QStringLiteral("TFFFacturaIntrareServ"), this, final.first, final.second);
    return true;
}

bool TFBODocServFurn::OpenNotReceivedInvoice()
{
    ds::DataSet* m = Master();
    if (IsNotReceived() || !m->isActive() || m->isEmpty() || m->fieldByName(QStringLiteral("IdDocumentNesosit"))->isNull()
        || !ProgramConnection())
        return false;
    const QVariant spatiu = m->fieldByName(QStringLiteral("IdSpatiuNesosit"))->value();
    const QVariant document = m->fieldByName(QStringLiteral("IdDocumentNesosit"))->value();
    // The type of the referenced document is asked first, because the form opened below is the one
    // for not-received invoices; a reference to any other type opens nothing.
    if (RequireProgramConnection()
            .scalar(QStringLiteral("select IdTipTran from _Document where IdSpatiu = :s and IdDocument = :d"),
                    db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}}))
            .toInt()
        != purchasing::NotReceivedInvoiceType)
        return false;
    DictionaryHost* host = dictionaryHost();
    if (!host)
        return false;
    host->openModalByClass(QStringLiteral("TFFFacturaIntrareServNesosite2"), this, spatiu.toInt(), document.toInt());
    return true;
}

// ------------------------------------------------------------------ leasing rates and templates

void TFBODocServFurn::RecalculateDetailRow()
{
    // Calls the TFBODocIn version by name, so any version in the classes between is not run.
    TFBODocIn::RecalculateDetailRow();
    CheckLineVatAndQuantity();
    const ds::DataSet* d = Detail();
    // The question appears only for a zero price, and any answer but Yes aborts.
    if (moneyOf(d, "PretDoc").isZero()
        && TranslatedMessageDlg(QStringLiteral("Pretul produsului este 0!\r\nDoriti sa continuati?"), MessageKind::Confirmation,
                                MessageButtons::YesNo)
               != MessageButton::Yes)
        Abort();
}

// Links a leasing rate of the supplier to the invoice and then offers a template for the lines. It
// returns true once the rate is linked, even if no template is picked afterwards.
bool TFBODocServFurn::PickLeasingRate()
{
    ds::DataSet* m = Master();
    if (documents::FlagSet(m, "IsConfirmat"))
        return false;
    if (m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        RaiseError(QStringLiteral("Introduceti furnizorul!"));
    ds::DataSet* rates = qScadentar();
    // Closed first so that the set opens again with the current supplier, not with the rows of an
    // earlier call.
    rates->close();
    rates->paramByName(QStringLiteral("IdPartener")).value = m->fieldByName(QStringLiteral("IdPartener"))->value();
    rates->open();
    if (rates->isEmpty()) {
        TranslatedMessageDlg(QStringLiteral("Furnizorul nu are rate de leasing nefacturate!"), MessageKind::Information);
        return false;
    }
    // Made once and kept: the open rates, filtered by the contract's number.
    if (!m_ratePicker)
        m_ratePicker = TFFLookupForm::Create1(this, true, QStringLiteral("NumarContract"), QStringLiteral("Alege scadentar"), rates);
    // Emptiness is tested again because the filter can leave no rate to read even when the dialog
    // is accepted.
    if (RunModal(*m_ratePicker) != QDialog::Accepted || rates->isEmpty())
        return false;
    TQivClientDataSet* links = ScadentaLeasing();
    // A link row already being inserted or edited is filled as it is; only from browse state is a
    // new one appended.
    if (links->state() == ds::DataSetState::Browse)
        links->append();
    links->fieldByName(QStringLiteral("IdContractLeasing"))->setValue(rates->fieldByName(QStringLiteral("IdContractLeasing"))->value());
    // The rate's number goes into both Numar and NumarRata; AddTemplateLines takes it from Numar.
    links->fieldByName(QStringLiteral("Numar"))->setValue(rates->fieldByName(QStringLiteral("NumarRata"))->value());
    links->fieldByName(QStringLiteral("NumarRata"))->setValue(rates->fieldByName(QStringLiteral("NumarRata"))->value());
    links->fieldByName(QStringLiteral("NumarContract"))->setValue(rates->fieldByName(QStringLiteral("NumarContract"))->value());
    links->fieldByName(QStringLiteral("Tip"))->setAsString(QStringLiteral("R"));
    links->fieldByName(QStringLiteral("Valoare"))->setAsMoney(moneyOf(rates, "Rata"));
    // Posted before AddTemplateLines runs, which reads the contract and the rate from the current
    // link row.
    links->post();
    // The invoice's subtype follows the contract's deductibility.
    FollowLeasingDeductibility(rates->fieldByName(QStringLiteral("ProcDeduc"))->value(), true);
    AddTemplateLines();
    return true;
}

void TFBODocServFurn::AddTemplateLines()
{
    ds::DataSet* m = Master();
    if (documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return;
    const int id = documents::PickTemplate(*this, Kind().templateType, m_templatePicker);
    if (id == 0)
        return;
    // The current leasing link, when it bills a rate, fills the descriptions.
    TQivClientDataSet* links = ScadentaLeasing();
    // This state is for one run only: it is set here, read by FillLineFromTemplate while the lines
    // are appended, and cleared afterwards.
    m_templateLink = {};
    m_templateLink.on = links->isActive() && !links->isEmpty() && !links->fieldByName(QStringLiteral("IdContractLeasing"))->isNull();
    if (m_templateLink.on) {
        m_templateLink.contract = links->fieldByName(QStringLiteral("NumarContract"))->asString();
        m_templateLink.rate = links->fieldByName(QStringLiteral("Numar"))->asString();
    }
    try {
        AppendTemplateLines(id, Kind().templateType);
    } catch (...) {
        // Cleared on failure too, or the next template would put this contract and rate into its
        // descriptions.
        m_templateLink = {};
        throw;
    }
    // Copied out before the reset, which would wipe the first line's id along with the rest.
    const QVariant first = m_templateLink.firstLine;
    const bool on = m_templateLink.on;
    m_templateLink = {};
    // The link is tied to the first line made from the template, and only if it has no line yet,
    // so a second template does not move it.
    if (on && !first.isNull() && links->fieldByName(QStringLiteral("IdElemDocument"))->isNull()) {
        links->edit();
        links->fieldByName(QStringLiteral("IdElemDocument"))->setValue(first);
        links->post();
    }
}

void TFBODocServFurn::FillLineFromTemplate(const TemplateLine& Line)
{
    TFBOFacturaIntrareAlte::FillLineFromTemplate(Line);
    if (!m_templateLink.on)
        return;
    ds::DataSet* d = Detail();
    // Written after the base has filled the line, so the description with contract and rate is the
    // one that stays.
    d->fieldByName(QStringLiteral("Descriere"))
        ->setAsString(FormatTemplateDescription(Line.Descriere.toString(), m_templateLink.contract, m_templateLink.rate));
    // Only the first line of the run is remembered; later lines find the id already set.
    if (m_templateLink.firstLine.isNull())
        m_templateLink.firstLine = d->fieldByName(QStringLiteral("IdElemDocument"))->value();
}

} // namespace pv

#include "moc_BODocServFurn.cpp"
