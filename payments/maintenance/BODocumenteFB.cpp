/*
 * Maintains documents whose cost lines (DocumentCC) each carry payments (Plati). Scrolling to a
 * document loads its lines and payments together, and a filter then narrows the payments to the
 * current line. On a line, value, VAT, rate and currency value follow one another through
 * RecomputeLine, whose m_inLineChange flag stops the field handlers from answering each other.
 * BeforeUpdates checks the lines, then stores the line's rest and the document's totals, so these
 * go out in the same save.
 */
#include "payments/maintenance/BODocumenteFB.h"

#include <QScopedValueRollback>
#include <functional>

#include <cmath>

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/data/DataSetUtils.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace docfb {

ds::Field* FbF(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

// Rounds to four decimals, halves away from zero: 33.33333 becomes 33.3333 and 0.00005 becomes
// 0.0001.
double Round4(double v) { return std::round(v * 10000.0) / 10000.0; }

void SetMoney(ds::Field* f, double v) { f->setAsMoney(Money::fromDouble(Round4(v))); }

// Null reads as 0 here, so a caller that must tell an empty field from a zero asks Has first.
double Num(const ds::DataSet* d, const char* name)
{
    ds::Field* f = FbF(d, name);
    return f->isNull() ? 0.0 : f->asFloat();
}

bool Has(const ds::DataSet* d, const char* name) { return !FbF(d, name)->isNull(); }

double Aggregate(const ds::DataSet* d, const char* name)
{
    if (!d->isActive())
        return 0.0;
    const QVariant v = d->aggregateValue(QLatin1String(name));
    // The sum may arrive as Money or as a plain number, and both become double; a null sum counts
    // as 0.
    return v.isNull() ? 0.0 : (v.canConvert<Money>() ? v.value<Money>().toDouble() : v.toDouble());
}

} // namespace docfb

using namespace docfb;

ds::DataSet* TFBODocumenteFB::DocumentCC() const { return Component<ds::DataSet>(QStringLiteral("DocumentCC")); }
ds::DataSet* TFBODocumenteFB::Plati() const { return Component<ds::DataSet>(QStringLiteral("Plati")); }

void TFBODocumenteFB::DataModuleCreate()
{
    TFBOMaster::DataModuleCreate();
    // The Total methods and RecalcDocumentTotals ask for these sums by name, so a name changed
    // here must change there too.
    DocumentCC()->addAggregate(QStringLiteral("TotalTva"), ds::AggregateKind::Sum, QStringLiteral("ValoareCuTva"));
    DocumentCC()->addAggregate(QStringLiteral("TotalValuta"), ds::AggregateKind::Sum, QStringLiteral("ValoareValuta"));
    DocumentCC()->addAggregate(QStringLiteral("TotalValoare"), ds::AggregateKind::Sum, QStringLiteral("Valoare"));
    DocumentCC()->addAggregate(QStringLiteral("TotalRestPlata"), ds::AggregateKind::Sum, QStringLiteral("RestPlata"));
    Plati()->addAggregate(QStringLiteral("TotalPlati"), ds::AggregateKind::Sum, QStringLiteral("Valoare"));
}

double TFBODocumenteFB::TotalCuTva() const { return Aggregate(DocumentCC(), "TotalTva"); }
double TFBODocumenteFB::TotalValuta() const { return Aggregate(DocumentCC(), "TotalValuta"); }
double TFBODocumenteFB::TotalRestPlata() const { return Aggregate(DocumentCC(), "TotalRestPlata"); }
double TFBODocumenteFB::TotalPlati() const { return Aggregate(Plati(), "TotalPlati"); }

bool TFBODocumenteFB::SeesAllTypes()
{
    // User 1 sees everything without a lookup. Others need a right of at least 1, and without a
    // dictionary the answer is no.
    if (DictionaryUserId() == 1)
        return true;
    TFBODictionary* dict = FBODictionary();
    return dict && dict->GetUserActionRight(RightSeeAllTag) >= 1;
}

void TFBODocumenteFB::BOManager__OnInitializeDictionary()
{
    // The work categories are the detailed register's.
    for (const char* name : {"qFirma", "qTipDocument", "qTipPlata", "qCentruCost", "qCategorieLucrari"})
        if (auto* d = Component<ds::DataSet>(QLatin1String(name))) {
            d->close();
            d->open();
        }
}

void TFBODocumenteFB::MasterBeforeOpen(ds::DataSet* DataSet)
{
    // The right is read at every opening: a changed right counts at the
    // next re-read.
    DataSet->params().set(QStringLiteral("VedeToate"), SeesAllTypes() ? 1 : 0);
}

void TFBODocumenteFB::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    FbF(m, "IdDocument")->setValue(GetNextId(QStringLiteral("Document")));
    FbF(m, "IdSpatiu")->setValue(-1);
    FbF(m, "IdOperator")->setValue(DictionaryUserId());
    FbF(m, "IdCategTran")->setValue(CategoryRegister);
    FbF(m, "DataIntroducere")->setValue(GetServerDateTime());
    FbF(m, "IsAnulat")->setValue(0);
    FbF(m, "IsConfirmat")->setValue(0);
    FbF(m, "IsAvans")->setValue(0);
    FbF(m, "IsStorno")->setValue(0);
}

void TFBODocumenteFB::BOManager_M_OnCheckMaster()
{
    // Has tests for null only, so a percent or rate of 0 counts as entered. The currency
    // calculations therefore test the rate for 0 themselves.
    ds::DataSet* m = Master();
    if (!Has(m, "IdTipTran"))
        RaiseError(QStringLiteral("Selectati tipul documentului !"));
    if (!Has(m, "DataDocument"))
        RaiseError(QStringLiteral("Introduceti data documentului !"));
    if (!Has(m, "IdPartener"))
        RaiseError(QStringLiteral("Selectati partenerul pe document !"));
    if (!Has(m, "ProcTVA"))
        RaiseError(QStringLiteral("Introduceti procentul TVA pe document !"));
    if (!Has(m, "Curs"))
        RaiseError(QStringLiteral("Introduceti cursul valutar pe document !"));
}

void TFBODocumenteFB::MasterIdPartenerChange(ds::Field*)
{
    // The partner's name is kept on the document as the list shows it.
    ds::DataSet* m = Master();
    ds::DataSet* firms = Component<ds::DataSet>(QStringLiteral("qFirma"));
    // findRow tells whether the partner is in the list without moving it; -1 stands for no list,
    // no partner or no match, and each of these clears the stored name.
    const int row = firms && !FbF(m, "IdPartener")->isNull()
                        ? firms->findRow({FbF(firms, "IdPartener")}, {FbF(m, "IdPartener")->value()})
                        : -1;
    if (row < 0) {
        FbF(m, "Partener")->setValue(QVariant());
        return;
    }
    // The firm list is moved only to read the name and then put back, so whatever else shows that
    // list keeps its place. The name is cut to 100 characters.
    const ds::Bookmark at = firms->bookmark();
    firms->locate(QStringLiteral("IdPartener"), FbF(m, "IdPartener")->value());
    const QString name = FbF(firms, "Nume")->asString().left(100);
    firms->gotoBookmark(at);
    FbF(m, "Partener")->setValue(name);
}

void TFBODocumenteFB::MasterAfterScroll(ds::DataSet*) { OpenLines(); }

void TFBODocumenteFB::OpenLines()
{
    ds::DataSet* m = Master();
    ds::DataSet* lines = DocumentCC();
    ds::DataSet* pays = Plati();
    const QVariant id = m->isActive() && !m->isEmpty() ? FbF(m, "IdDocument")->value() : QVariant(0);
    // Scroll events and AddLine both come through here, so a document already loaded is left
    // alone; reading it again would lose the current line.
    if (lines->isActive() && lines->params().find(QStringLiteral("IdDocument"))->value == id)
        return;
    // Pending lines or payments of the document left (a row still being
    // typed included) are saved first: a re-read would lose them.
    if (lines->isActive())
        lines->checkBrowseMode();
    if (pays->isActive())
        pays->checkBrowseMode();
    if ((lines->isActive() && lines->changeCount() > 0) || (pays->isActive() && pays->changeCount() > 0))
        Save();
    lines->close();
    lines->params().set(QStringLiteral("IdDocument"), id.isNull() ? QVariant(0) : id);
    pays->close();
    pays->params().set(QStringLiteral("IdDocument"), id.isNull() ? QVariant(0) : id);
    lines->open();
    pays->open();
    FilterPayments();
}

void TFBODocumenteFB::FilterPayments()
{
    ds::DataSet* lines = DocumentCC();
    ds::DataSet* pays = Plati();
    if (!pays->isActive())
        return;
    const qint64 line = lines->isActive() && !lines->isEmpty() && Has(lines, "IdDocumentXCentruCostFB")
                            ? FbF(lines, "IdDocumentXCentruCostFB")->asLargeInt()
                            : 0;
    pays->setFilter(QStringLiteral("IdDocumentXCentruCostFB = %1").arg(line));
    pays->setFiltered(true);
}

void TFBODocumenteFB::DocumentCCAfterScroll(ds::DataSet*)
{
    // CheckLines walks over every line with m_walking set and filters once at its end, which
    // spares a new filter at each step.
    if (!m_walking)
        FilterPayments();
}

void TFBODocumenteFB::AddLine()
{
    ds::DataSet* m = Master();
    // The document is posted first because the new line copies its key, currency, VAT percent and
    // rate in DocumentCCAfterInsert.
    if ((m->state() == ds::DataSetState::Edit || m->state() == ds::DataSetState::Insert))
        m->post();
    if (!m->isActive() || m->isEmpty())
        return;
    OpenLines();
    DocumentCC()->append();
}

void TFBODocumenteFB::DeleteLine()
{
    ds::DataSet* lines = DocumentCC();
    if (!lines->isActive() || lines->isEmpty())
        return;
    // Its payments go with it (in the save the database deletes them too).
    const qint64 line = FbF(lines, "IdDocumentXCentruCostFB")->asLargeInt();
    ds::DataSet* pays = Plati();
    pays->checkBrowseMode();
    // The loop below deletes whatever the filter lets through, so the filter must name this line
    // before the first deletion. The call at the end moves the filter on to the line that is then
    // current.
    pays->setFilter(QStringLiteral("IdDocumentXCentruCostFB = %1").arg(line));
    pays->setFiltered(true);
    while (!pays->isEmpty())
        pays->deleteRecord();
    lines->deleteRecord();
    FilterPayments();
}

void TFBODocumenteFB::DocumentCCAfterInsert(ds::DataSet* DataSet)
{
    ds::DataSet* m = Master();
    FbF(DataSet, "IdDocumentXCentruCostFB")->setValue(GetNextId(QStringLiteral("DocumentXCentruCostFB")));
    FbF(DataSet, "IdDocument")->setValue(FbF(m, "IdDocument")->value());
    FbF(DataSet, "IdSpatiu")->setValue(FbF(m, "IdSpatiu")->value());
    FbF(DataSet, "IdValuta")->setValue(FbF(m, "IdValuta")->value());
    {
        // Both values are copied with the flag up, so their change handlers do not start a
        // calculation on a line that is still being filled.
        const QScopedValueRollback<bool> quiet(m_inLineChange, true);
        FbF(DataSet, "TVA")->setValue(FbF(m, "ProcTVA")->value());
        FbF(DataSet, "Curs")->setValue(FbF(m, "Curs")->value());
    }
    FbF(DataSet, "DataIntroducere")->setValue(GetServerDateTime());
    FilterPayments();
}

namespace docfb {

// Value with VAT from the value and the VAT percent.
void LineWithVat(ds::DataSet* l)
{
    // Example: value 100 with 19 percent gives 19 + 100 = 119. If either is missing, the earlier
    // result stays as it is.
    if (Has(l, "TVA") && Has(l, "Valoare"))
        SetMoney(FbF(l, "ValoareCuTva"), Num(l, "Valoare") * Num(l, "TVA") / 100.0 + Num(l, "Valoare"));
}

void LineInCurrency(ds::DataSet* l)
{
    // Example: value 100 at rate 5 gives 20 in currency. A rate of 0 is left out because it would
    // be a division by zero.
    if (Has(l, "Curs") && Has(l, "Valoare") && Num(l, "Curs") != 0)
        SetMoney(FbF(l, "ValoareValuta"), Num(l, "Valoare") / Num(l, "Curs"));
}

} // namespace docfb

void TFBODocumenteFB::FollowLineValue(ds::DataSet* l)
{
    LineWithVat(l);
    LineInCurrency(l);
}

void TFBODocumenteFB::RecomputeLine(const std::function<void(ds::DataSet*)>& step)
{
    // A step writes fields whose own handlers lead back here. Without this return, 100 at rate 3
    // would give 33.3333 in currency, and that change would write 99.9999 back over the 100 the
    // user typed.
    if (m_inLineChange)
        return;
    const QScopedValueRollback<bool> quiet(m_inLineChange, true);
    step(DocumentCC());
}

void TFBODocumenteFB::DocumentCCValoareChange(ds::Field*) { RecomputeLine(FollowLineValue); }

void TFBODocumenteFB::DocumentCCValoareValutaChange(ds::Field*)
{
    RecomputeLine([&](ds::DataSet* l) {
        // The reverse direction: 20 in currency at rate 5 gives a value of 100, from which the
        // amount with VAT follows. The currency amount the user typed is not recalculated.
        if (Has(l, "Curs") && Has(l, "ValoareValuta"))
            SetMoney(FbF(l, "Valoare"), Num(l, "ValoareValuta") * Num(l, "Curs"));
        LineWithVat(l);
    });
}

void TFBODocumenteFB::DocumentCCTVAChange(ds::Field*) { RecomputeLine(FollowLineValue); }

void TFBODocumenteFB::DocumentCCCursChange(ds::Field*)
{
    RecomputeLine([&](ds::DataSet* l) {
        // With a new rate the value in lei is kept and the currency amount follows: 100 goes from
        // 20 at rate 5 to 25 at rate 4. Only a line without a value is worked out from its
        // currency amount.
        if (Has(l, "Curs") && Has(l, "Valoare")) {
            LineInCurrency(l);
        } else if (Has(l, "ValoareValuta") && Has(l, "Curs") && Has(l, "TVA")) {
            SetMoney(FbF(l, "Valoare"), Num(l, "ValoareValuta") * Num(l, "Curs"));
            LineWithVat(l);
        }
    });
}

void TFBODocumenteFB::AddPayment()
{
    ds::DataSet* lines = DocumentCC();
    // The line is posted before the payment is added, since PlatiAfterInsert copies the line's
    // key, document, currency and rate.
    if ((lines->state() == ds::DataSetState::Edit || lines->state() == ds::DataSetState::Insert))
        lines->post();
    if (!lines->isActive() || lines->isEmpty())
        return;
    Plati()->append();
}

void TFBODocumenteFB::DeletePayment()
{
    ds::DataSet* pays = Plati();
    if (pays->isActive() && !pays->isEmpty())
        pays->deleteRecord();
}

void TFBODocumenteFB::PlatiAfterInsert(ds::DataSet* DataSet)
{
    ds::DataSet* lines = DocumentCC();
    FbF(DataSet, "IdPlata")->setValue(GetNextId(QStringLiteral("CentruCostXPlataFB")));
    FbF(DataSet, "IdDocumentXCentruCostFB")->setValue(FbF(lines, "IdDocumentXCentruCostFB")->value());
    FbF(DataSet, "IdDocument")->setValue(FbF(lines, "IdDocument")->value());
    FbF(DataSet, "IdValuta")->setValue(FbF(lines, "IdValuta")->value());
    FbF(DataSet, "Curs")->setValue(FbF(lines, "Curs")->value());
    FbF(DataSet, "DataIntroducere")->setValue(GetServerDateTime());
    FbF(DataSet, "InSold")->setValue(0);
}

void TFBODocumenteFB::PlatiBeforePost(ds::DataSet* DataSet)
{
    if (!Has(DataSet, "IdTipDocument"))
        RaiseError(QStringLiteral("Selectati tipul platii !"));
    if (!Has(DataSet, "DataDocument"))
        RaiseError(QStringLiteral("Introduceti data platii !"));
    if (!Has(DataSet, "Valoare"))
        RaiseError(QStringLiteral("Introduceti valoarea platii !"));
}

void TFBODocumenteFB::PlatiCalcFields(ds::DataSet* DataSet)
{
    // A payment is made with VAT; its value in currency is the net of VAT
    // (value / (1 + VAT%)) at the line's rate, as the line's own value in
    // currency is without VAT.
    ds::DataSet* lines = DocumentCC();
    ds::Field* out = FbF(DataSet, "ValoareValuta");
    const qint64 line = FbF(DataSet, "IdDocumentXCentruCostFB")->asLargeInt();
    // VAT and rate are read from the current line only, so a payment that belongs to another line
    // gets an empty currency value instead of one worked out at the wrong rate.
    if (!lines->isActive() || lines->isEmpty() || FbF(lines, "IdDocumentXCentruCostFB")->asLargeInt() != line ||
        !Has(DataSet, "Valoare") || !Has(lines, "Curs") || Num(lines, "Curs") == 0) {
        out->setValue(QVariant());
        return;
    }
    // Example: a payment of 119 on a line with 19 percent and rate 5 is 119 / 1.19 = 100 net, so
    // 20 in currency. An empty VAT percent counts as 0.
    const double net = Num(DataSet, "Valoare") / (1.0 + Num(lines, "TVA") / 100.0);
    out->setAsFloat(Round4(net / Num(lines, "Curs")));
}

void TFBODocumenteFB::RecalcLineRest()
{
    ds::DataSet* lines = DocumentCC();
    ds::DataSet* pays = Plati();
    pays->checkBrowseMode();
    lines->checkBrowseMode();
    if (!lines->isActive() || lines->isEmpty())
        return;
    // TotalPlati has to cover this line's payments alone, so the filter is set anew before the sum
    // is read. A line of 119 with 50 paid keeps a rest of 69.
    FilterPayments();
    const double rest = Num(lines, "ValoareCuTva") - TotalPlati();
    lines->edit();
    SetMoney(FbF(lines, "RestPlata"), rest);
    lines->post();
}

void TFBODocumenteFB::RecalcDocumentTotals()
{
    ds::DataSet* m = Master();
    ds::DataSet* lines = DocumentCC();
    lines->checkBrowseMode();
    if (!m->isActive() || m->isEmpty() || !lines->isActive() || lines->isEmpty())
        return;
    // The three sums are taken before the document goes into edit. ValDocument gets the sum with
    // VAT, ValCost the one without, and ValoareValuta the one in currency.
    const double withVat = TotalCuTva();
    const double value = Aggregate(lines, "TotalValoare");
    const double currency = TotalValuta();
    if (!(m->state() == ds::DataSetState::Edit || m->state() == ds::DataSetState::Insert))
        m->edit();
    SetMoney(FbF(m, "ValDocument"), withVat);
    SetMoney(FbF(m, "ValCost"), value);
    SetMoney(FbF(m, "ValoareValuta"), currency);
    m->post();
}

void TFBODocumenteFB::CheckLines()
{
    ds::DataSet* m = Master();
    ds::DataSet* lines = DocumentCC();
    if (!lines->isActive() || lines->isEmpty())
        return;
    if (!Has(m, "ProcTVA"))
        RaiseError(QStringLiteral("Introduceti procentul TVA !"));
    if (!Has(m, "Curs"))
        RaiseError(QStringLiteral("Introduceti cursul valutar !"));
    // Every line of the document is checked (a delete does not switch the
    // checks off); the first faulty line becomes the current one.
    m_walking = true;
    const ds::Bookmark at = lines->bookmark();
    QString fault;
    for (lines->first(); !lines->eof() && fault.isEmpty(); lines->next()) {
        if (!Has(lines, "TVA"))
            fault = QStringLiteral("Introduceti procentul TVA pe alocare !");
        else if (!Has(lines, "Curs"))
            fault = QStringLiteral("Introduceti cursul valutar pe alocare !");
        else if (!Has(lines, "Valoare"))
            fault = QStringLiteral("Introduceti valoarea in lei fara TVA pe alocare !");
        else if (!Has(lines, "ValoareValuta"))
            fault = QStringLiteral("Introduceti valoarea in valuta pe alocare !");
        // Leaves before the loop's next() can run, so the faulty line stays current for the user
        // to correct.
        if (!fault.isEmpty())
            break;
    }
    // The old position comes back only when no fault was found. The error is raised last, after
    // m_walking is down and the payments again match the current line.
    if (fault.isEmpty())
        lines->gotoBookmark(at);
    m_walking = false;
    FilterPayments();
    if (!fault.isEmpty())
        RaiseError(fault);
}

void TFBODocumenteFB::BeforeUpdates()
{
    // Rows still being typed are posted first, so that the checks and sums below include them.
    PostPendingEdits();
    TFBOMaster::BeforeUpdates();
    // The recalculation posts lines and the document itself. Should that lead back here, the inner
    // call stops at this point instead of checking and calculating again.
    if (m_recalculating)
        return;
    CheckLines();
    // The rest of the current line and the document's values are written
    // before the rows are applied, so one save stores them.
    m_recalculating = true;
    try {
        if (Plati()->isActive() && !Plati()->isEmpty())
            RecalcLineRest();
        RecalcDocumentTotals();
    } catch (...) {
        m_recalculating = false;
        throw;
    }
    m_recalculating = false;
}

bool TFBODocumenteFB::ChooseCostCentre(int level)
{
    ds::DataSet* l = DocumentCC();
    // The level picks one of the fields IdCentruCost1 to IdCentruCost4 on the current line, so
    // other levels are refused before a field name is built.
    if (level < 1 || level > 4 || !l->isActive() || l->isEmpty())
        return false;
    auto* centres = Component<ds::DataSet>(QStringLiteral("CentreCost"));
    // The level's type narrows the tree; without one the last list stays.
    const QVariant type = RequireProgramConnection().scalar(
        QStringLiteral("select min(IdTipCentruCost) from _C_TipCentruCost where IsActiv = 1 and Ordine = :Ordine"),
        db::params({{QStringLiteral("Ordine"), level}}));
    if (!type.isNull() || !centres->isActive()) {
        centres->close();
        centres->params().set(QStringLiteral("IdTipCentruCost"), type);
        centres->open();
    }
    // The picker is created once and kept for later calls; its InitialKey is cleared each time so
    // that nothing carries over from the last use.
    if (!m_costCentrePicker) {
        m_costCentrePicker = CreateForm<TFFAlegereCentruCost>(this);
        m_costCentrePicker->OnLocateName = LocateOnField(centres, QStringLiteral("CentruCost"));
        m_costCentrePicker->OnLocateCode = LocateOnField(centres, QStringLiteral("Cod"));
    }
    m_costCentrePicker->InitialKey = QChar();
    const QString own = QStringLiteral("IdCentruCost%1").arg(level);
    const QVariant current = l->fieldByName(own)->value();
    QString name;
    // Moves the list to the centre already on the line and passes its name on. An empty field or
    // an unknown centre leaves the name empty.
    if (!current.isNull() && centres->locate(QStringLiteral("IdCentruCost"), current))
        name = centres->fieldByName(QStringLiteral("CentruCost"))->asString();
    if (!PickCostCentre(*m_costCentrePicker, *centres, name, QStringLiteral("0")) || centres->isEmpty())
        return false;
    // The line is put into edit only after a choice was made, so a refused pick leaves it
    // unchanged. The centre taken is the row the list now stands on.
    EditIfBrowse(*l);
    l->fieldByName(own)->setValue(centres->fieldByName(QStringLiteral("IdCentruCost"))->value());
    return true;
}

} // namespace pv

#include "moc_BODocumenteFB.cpp"
