/*
 * Runs the master-detail editing of supplier contracts: defaults and checks for new rows, line
 * prices, contract totals, attachments and the making of invoices. A pricing change on a line goes
 * through PriceCurrentLine() to PriceLine(), while a posted line or a changed contract discount
 * leads to CalculValori(), which prices the lines again and writes their sums to the master. The
 * flags m_pricing and m_totals stop these paths from re-entering themselves. The attachment list
 * is a separate dataset that FollowContract() reopens with the master's keys. Ticked contracts
 * gather in m_selected, which GenerateInvoices() works through.
 */
#include "purchasing/contracts/BOContractFurnizor.h"

#include <QDialog>

#include "framework/data/AllocationPreset.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/ContractFiles.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/db/Connection.h"

namespace pv {

namespace contract_detail {

ds::Field* F(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }

} // namespace contract_detail

using namespace contract_detail;
using ds::moneyOf;

TFBOContractFurnizor::TFBOContractFurnizor(QObject* owner) : TFBOMasterDetail(owner) {}

ds::DataSet* TFBOContractFurnizor::Servici() const { return Component<ds::DataSet>(QStringLiteral("Servici")); }

ds::DataSet* TFBOContractFurnizor::AtasamenteLocal() const { return Component<ds::DataSet>(QStringLiteral("AtasamenteLocal")); }

// Closes the attachment dataset, sets the current contract's keys and opens it again, so that the
// query runs with the new values. With no current contract both keys become 0; otherwise the
// previous contract's keys would stay in force.
void TFBOContractFurnizor::FollowContract()
{
    ds::DataSet* a = AtasamenteLocal();
    if (!a || !ProgramConnection())
        return;
    ds::DataSet* m = Master();
    const bool none = !m->isActive() || m->isEmpty();
    a->close();
    a->paramByName(QStringLiteral("IdSpatiu")).value = none ? QVariant(0) : m->fieldByName(QStringLiteral("IdSpatiu"))->value();
    a->paramByName(QStringLiteral("IdContract")).value = none ? QVariant(0) : m->fieldByName(QStringLiteral("IdContract"))->value();
    a->open();
}

void TFBOContractFurnizor::BOManager_MD_OnSyncMasterDetailContract()
{
    TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail();
    FollowContract();
}

void TFBOContractFurnizor::BOManager__AfterUpdatesContract() { FollowContract(); }

bool TFBOContractFurnizor::ChooseDelegate()
{
    return contractfiles::ChooseDelegate(this, m_delegatePicker, Component<ds::DataSet>(QStringLiteral("Delegati")), Master());
}

// The helper gets only the master row and the file, not the list on show, so the list is queried
// again afterwards.
void TFBOContractFurnizor::AddAttachment(const QString& FileName)
{
    contractfiles::Add(Master(), FileName);
    FollowContract();
}

void TFBOContractFurnizor::ReloadAttachment(const QString& FileName)
{
    ds::DataSet* a = AtasamenteLocal();
    // The file replaced is the one on the list's current row; with no such row nothing happens.
    if (!a || !a->isActive() || a->isEmpty())
        return;
    contractfiles::Replace(a->fieldByName(QStringLiteral("IdFisier"))->value(), FileName);
    FollowContract();
}

// Gives an empty string when the list has no current file.
QString TFBOContractFurnizor::OpenAttachment()
{
    ds::DataSet* a = AtasamenteLocal();
    if (!a || !a->isActive() || a->isEmpty())
        return QString();
    return contractfiles::Open(a->fieldByName(QStringLiteral("IdFisier"))->value(),
                               a->fieldByName(QStringLiteral("NumeFisier"))->asString());
}

void TFBOContractFurnizor::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    // Opened for one partner (from an invoice): that partner's contracts,
    // at once; otherwise all, when the user opens the list.
    const AllocationPresetState preset = AllocationPreset();
    ds::DataSet* m = Master();
    m->params().set(QStringLiteral("IsAll"), 1);
    m->params().set(QStringLiteral("IdPartener"), 0);
    if (preset.active) {
        // Kept beyond this method: a contract added later takes this partner as its default.
        m_presetPartner = preset.partnerId;
        m->paramByName(QStringLiteral("IsAll")).value = 0;
        m->paramByName(QStringLiteral("IdPartener")).value = preset.partnerId;
        if (ProgramConnection()) {
            // Must come before open(). The query is already limited to one partner, so opening
            // without a filter needs no warning.
            if (auto* filter = Component<TFilterClientDataset>(QStringLiteral("Filter")))
                filter->SetWarnIfNotFiltered(false);
            m->open();
        }
    } else {
        m->paramByName(QStringLiteral("IsAll")).value = 1;
        m->paramByName(QStringLiteral("IdPartener")).value = 0;
    }
}

// DetailCodTVAChange() looks rates up in qTVAEx and does nothing while that dataset is closed.
void TFBOContractFurnizor::BOManager__OnInitializeDictionaryContract()
{
    if (ProgramConnection())
        ReopenDataSets({Servici(), Component<ds::DataSet>(QStringLiteral("qFurnizor")), Component<ds::DataSet>(QStringLiteral("qValuta")),
                        Component<ds::DataSet>(QStringLiteral("qTVAEx"))},
                       true);
}

// ------------------------------------------------------------------ prices

TFBOContractFurnizor::LineValues TFBOContractFurnizor::PriceLine(Money cant, Money pret, Money procDisc, Money procTVA,
                                                                 Money procDiscFact, bool discInPrice, bool invoiceDiscInPrice)
{
    const Money hundred = Money::fromInt(100);
    // The quantity is also the divisor for the unit prices below, so zero cannot go through.
    if (cant <= Money())
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva!"));
    // Here v is the line at the entered price, n becomes the net value and d the total discount.
    // Example with neither discount in the price: quantity 10, price 100, line discount 10%,
    // invoice discount 5%. v = 1000, d = 100, n = 900; then d = 145 and n = 855, so the unit price
    // after discounts is 85.5.
    const Money v = (cant * pret).rounded(4);
    Money n, d;
    if (!discInPrice) {
        d = (v * procDisc / hundred).rounded(4);
        n = v - d;
    } else {
        // At 100% the divisor hundred - procDisc below would be zero.
        if (procDisc == hundred)
            RaiseError(QStringLiteral("Nu poate inclus in pret un discount de 100%"));
        n = v;
        // The entered price is already reduced, so the discount is worked back from the net: with
        // v = 1000 and 20%, d = 1000 * 20 / 80 = 250, which is 20% of the 1250 before discount.
        d = (v * procDisc / (hundred - procDisc)).rounded(4);
    }
    if (invoiceDiscInPrice) {
        if (procDiscFact == hundred)
            RaiseError(QStringLiteral("Nu poate inclus in pret un discount de 100%"));
        // n stays as it is because the price already contains this discount; only the discount
        // total grows.
        d += (n * procDiscFact / (hundred - procDiscFact)).rounded(4);
    } else {
        // Must run before n is reduced: the invoice discount is taken from the value left after
        // the line discount, 5% of 900 and not of 855.
        d += (procDiscFact * n / hundred).rounded(4);
        n = (n * (Money::fromInt(1) - procDiscFact / hundred)).rounded(4);
    }
    LineValues out;
    if (discInPrice && invoiceDiscInPrice) {
        out.PretCuDisc = pret;
        out.PretFaraDisc = ((n + d) / cant).rounded(4);
    } else if (discInPrice || invoiceDiscInPrice) {
        // With just one discount in the price, the entered price is neither the full nor the final
        // one, so both are derived. Quantity 10, price 100, line discount 20% included, invoice
        // discount 5% not included: n = 950 and d = 300, giving 95 with discounts and 125 without.
        out.PretCuDisc = (n / cant).rounded(4);
        out.PretFaraDisc = ((n + d) / cant).rounded(4);
    } else {
        out.PretCuDisc = (n / cant).rounded(4);
        out.PretFaraDisc = pret;
    }
    out.Valoare = n;
    // VAT is charged on the value after both discounts.
    out.ValTVA = (n * procTVA / hundred).rounded(4);
    out.ValDisc = d;
    return out;
}

void TFBOContractFurnizor::PriceCurrentLine()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    // A line without a price or discount is still being filled in and is left alone. The flag
    // stops the writes below from starting the calculation again through a field's change handler.
    if (m_pricing || F(d, "PretDoc")->isNull() || F(d, "ProcDisc")->isNull())
        return;
    documents::GuardScope guard(m_pricing);
    // Computed before the line is put into edit, so a quantity or discount that PriceLine()
    // refuses leaves the stored results untouched.
    const LineValues v = PriceLine(moneyOf(d, "CantDoc"), moneyOf(d, "PretDoc"), moneyOf(d, "ProcDisc"), moneyOf(d, "ProcTVA"),
                                   moneyOf(m, "ProcDiscFact"), documents::FlagSet(m, "IsDiscInPret"),
                                   documents::FlagSet(m, "IsDiscFactInPret"));
    EditIfBrowse(*d);
    F(d, "PretCuDisc")->setAsMoney(v.PretCuDisc);
    F(d, "PretFaraDisc")->setAsMoney(v.PretFaraDisc);
    F(d, "Valoare")->setAsMoney(v.Valoare);
    F(d, "ValTVA")->setAsMoney(v.ValTVA);
    F(d, "ValDisc")->setAsMoney(v.ValDisc);
}

void TFBOContractFurnizor::DetailPricingChange(ds::Field*) { PriceCurrentLine(); }

// Copies the rate of the chosen VAT code into the line. locate() moves qTVAEx to the matching row,
// which is then read; a code that is not found leaves the old rate.
void TFBOContractFurnizor::DetailCodTVAChange(ds::Field* Sender)
{
    ds::DataSet* codes = Component<ds::DataSet>(QStringLiteral("qTVAEx"));
    if (codes->isActive() && codes->locate(QStringLiteral("Cod"), Sender->asString()))
        F(Detail(), "ProcTVA")->setValue(F(codes, "Valoare")->value());
}

void TFBOContractFurnizor::CalculValori()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    // Posting a line in the loop can call this method again through DetailAfterPostContract();
    // m_totals makes that inner call return at once.
    if (m_totals || !m->isActive() || m->isEmpty() || !d->isActive())
        return;
    documents::GuardScope guard(m_totals);
    Money base, vat, disc;
    // Every line priced again (the contract's discount may have changed).
    const QVariant current = d->isEmpty() ? QVariant() : F(d, "IdElemContract")->value();
    for (d->first(); !d->eof(); d->next()) {
        PriceCurrentLine();
        // Posted before moving on, so that the new values are stored on this line and the sums
        // read them.
        PostIfEditing(*d);
        base += moneyOf(d, "Valoare");
        vat += moneyOf(d, "ValTVA");
        disc += moneyOf(d, "ValDisc");
    }
    // The loop leaves the cursor at the end; this returns it to the line that was current. The key
    // is null when there were no lines.
    if (!current.isNull())
        d->locate(QStringLiteral("IdElemContract"), current);
    EditIfBrowse(*m);
    F(m, "BazaImpozitare")->setAsMoney(base);
    F(m, "ValTVA")->setAsMoney(vat);
    // Totals are sums of the rounded line amounts, not a new calculation: lines of 855 and 145
    // with VAT of 171 and 29 give base 1000, VAT 200 and 1200 to pay.
    F(m, "ValDePlata")->setAsMoney(base + vat);
    F(m, "ValDiscTot")->setAsMoney(disc);
}

void TFBOContractFurnizor::DetailAfterPostContract(ds::DataSet*) { CalculValori(); }

void TFBOContractFurnizor::MasterDiscountChange(ds::Field*) { CalculValori(); }

// ------------------------------------------------------------------ new rows and checks

void TFBOContractFurnizor::BOManager_M_OnPutMasterIdContract()
{
    ds::DataSet* m = Master();
    F(m, "IdSpatiu")->setAsInteger(documents::InstallationLocation());
    F(m, "IdContract")->setAsInteger(GetNextId(QStringLiteral("ContractClient")));
    // The currency stays unset when no id is found for it; the rate of 1 is set either way and
    // passes the check for a positive rate.
    if (const int ron = documents::RonCurrencyId())
        F(m, "IdValuta")->setAsInteger(ron);
    F(m, "Curs")->setAsMoney(Money::fromInt(1));
    // Together with the two flags below this starts the contract with no invoice discount and
    // prices entered before discounts.
    F(m, "ProcDiscFact")->setAsMoney(Money());
    F(m, "IsDiscInPret")->setAsInteger(0);
    F(m, "IsDiscFactInPret")->setAsInteger(0);
    F(m, "IsAnulat")->setAsInteger(0);
    F(m, "IsClient")->setAsInteger(0);
    F(m, "IdTipTranFactura")->setAsInteger(-120002);
    if (m_presetPartner)
        F(m, "IdPartener")->setAsInteger(m_presetPartner);
}

// Raises at the first failure, so the user sees one message at a time, in this order. A number
// made only of spaces counts as missing.
void TFBOContractFurnizor::BOManager_M_OnCheckMasterContract()
{
    ds::DataSet* m = Master();
    if (F(m, "Numar")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Completati numarul!"));
    if (F(m, "StartDate")->isNull())
        RaiseError(QStringLiteral("Completati data de inceput!"));
    if (F(m, "EndDate")->isNull())
        RaiseError(QStringLiteral("Completati data de sfarsit!"));
    if (F(m, "IdPartener")->isNull())
        RaiseError(QStringLiteral("Selectati partenerul!"));
    if (F(m, "IdPunctLucru")->isNull())
        RaiseError(QStringLiteral("Selectati punctul de lucru"));
    if (F(m, "Curs")->isNull() || F(m, "Curs")->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti un curs valutar pozitiv!"));
}

void TFBOContractFurnizor::MasterIdPartenerChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    // The work point belongs to the previous partner, so it goes even when the new partner is
    // empty.
    F(m, "IdPunctLucru")->clear();
    if (Sender->isNull() || !ProgramConnection())
        return;
    // A work point whose IsActiv is null counts as active.
    const db::ResultSet points = RequireProgramConnection().select(
        QStringLiteral("select IdPunctLucru, Nume from _PunctLucru where IdFirma = :f and coalesce(IsActiv, 1) = 1"),
        db::params({{QStringLiteral("f"), Sender->value()}}));
    // Filled in only when there is no choice to make. With none or several the field stays empty,
    // and the master check asks for it.
    if (points.rows.size() == 1) {
        F(m, "IdPunctLucru")->setValue(points.rows[0][0]);
        F(m, "PunctLucruS")->setValue(points.rows[0][1]);
    }
}

void TFBOContractFurnizor::MasterSelectatChange(ds::Field* Sender)
{
    const int id = F(Master(), "IdContract")->asInteger();
    // Removing first keeps each id in the list at most once; a duplicate would make
    // GenerateInvoices() handle the contract twice.
    m_selected.removeAll(id);
    if (!Sender->isNull() && Sender->asInteger() == 1)
        m_selected << id;
}

void TFBOContractFurnizor::BOManager_MD_OnPutDetailIdContract()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    // A line carries the contract's two keys plus its own new id.
    F(d, "IdSpatiu")->setValue(F(m, "IdSpatiu")->value());
    F(d, "IdContract")->setValue(F(m, "IdContract")->value());
    F(d, "IdElemContract")->setAsInteger(GetNextId(QStringLiteral("ElemContractClient")));
    // Quantity 1 and discount 0 satisfy what the pricing requires; PretDoc is not set here, so the
    // line is priced only once it has a price.
    F(d, "CantDoc")->setAsMoney(Money::fromInt(1));
    F(d, "ProcDisc")->setAsMoney(Money());
    F(d, "IdValuta")->setAsInteger(0);
}

void TFBOContractFurnizor::BOManager_MD_OnAddDetailContract()
{
    ds::DataSet* services = Servici();
    if (!services->isActive())
        services->open();
    // Built on first use and kept for the next additions.
    if (!m_picker)
        m_picker = TFFLookupForm::Create1(this, true, QStringLiteral("Produs"), Translate(QStringLiteral("Servici")), services);
    if (RunModal(*m_picker) != QDialog::Accepted || services->isEmpty())
        return;
    // The contract and any line still being edited are posted before a new line is appended,
    // because the new line takes its keys from the master row.
    PostIfEditing(*Master());
    ds::DataSet* d = Detail();
    PostIfEditing(*d);
    d->append();
    F(d, "IdProdus")->setValue(F(services, "IdProdus")->value());
    F(d, "Produs")->setValue(F(services, "Produs")->value());
    F(d, "ProcTVA")->setValue(F(services, "ProcTVA")->value());
}

bool TFBOContractFurnizor::CanInsertDetail()
{
    ds::DataSet* m = Master();
    // A contract still being inserted accepts lines whatever its IsAnulat holds; an existing one
    // only while that flag is not set.
    return m->isActive() && !m->isEmpty() && (m->state() == ds::DataSetState::Insert || !documents::FlagSet(m, "IsAnulat"));
}

bool TFBOContractFurnizor::CanDeleteDetail() { return CanInsertDetail() && Detail()->isActive() && !Detail()->isEmpty(); }

// ------------------------------------------------------------------ invoices

QStringList TFBOContractFurnizor::GenerateInvoices(const QDate& date)
{
    if (m_selected.isEmpty())
        RaiseError(QStringLiteral("Nu ati selectat nici un contract!"));
    db::Connection& con = RequireProgramConnection();
    QStringList failed;
    for (int contract : m_selected) {
        // Each contract all or nothing: its invoice, lines and link in one
        // transaction; a refusal rolls back that contract alone.
        try {
            DataModuleTransactionScope tran;
            db::Params p;
            p.set(QStringLiteral("@IdSpatiu"), documents::InstallationLocation());
            p.set(QStringLiteral("@IdContract"), contract);
            // The procedure gets the invoice date with the time set to midnight.
            p.set(QStringLiteral("@DataFactura"), QDateTime(date, QTime(0, 0)));
            con.callProcedure(QStringLiteral("_C_GenereazaFacturaDinContract"), p);
            tran.commit();
        } catch (const std::exception& e) {
            // The transaction scope has already ended by the time this handler runs, so the lookup
            // is not part of it. The contract's number makes the message readable, as in "12:
            // reason".
            const QVariant number = con.scalar(QStringLiteral("select Numar from _ContractPartener where IdContract = :c"),
                                               db::params({{QStringLiteral("c"), contract}}));
            failed << QStringLiteral("%1: %2").arg(number.toString(), QString::fromUtf8(e.what()));
        }
    }
    // An empty list means the call was committed for every selected contract.
    return failed;
}

} // namespace pv

#include "moc_BOContractFurnizor.cpp"
