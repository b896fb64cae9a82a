/*
 * Runs the client contract from entry to invoicing. A change in a line's fields leads through the
 * valuation of that line to the head's totals, so the figures in the head always derive from the
 * lines. Moving to another contract rereads the sets that depend on it, then narrows the cost
 * centre rows to the current line. The valuation writes into the fields it reacts to, so a flag
 * shared with the line copy keeps it from running inside itself. Opening a contract by its number
 * borrows the list's query and puts it back afterwards. Documents, attachments and invoices start
 * from the current row of their set.
 */
#include "sales/contracts/BOContractClient.h"

#include "ledger/accounts/CostCentrePicker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "framework/data/BOMaster.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/ContractFiles.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/FLookupForm.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Connection.h"
#include "platform/system/ShellOpen.h"
#include "sales/contracts/ContractDocument.h"
#include "sales/database/ServiceContractIds.h"
#include "sales/invoices/ClientInvoiceSteps.h"

namespace pv {

namespace contractbo {
// A missing field and a null one both count as zero, so sums and comparisons need no null test of
// their own. Where empty and zero must differ, the caller tests isNull first, as the valuation
// does for the price.
Money contractMoney(const ds::Field* f) { return f && !f->isNull() ? f->asMoney() : Money(); }
Money contractMoney(const QVariant& v)
{
    // Null is tested first so that an empty cell adds zero to a sum.
    if (v.isNull())
        return Money();
    // A value already held as Money is taken as it is; only other types pass through double, which
    // cannot hold each decimal fraction exactly.
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    return Money::fromDouble(v.toDouble());
}
ds::Field* CF(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }
} // namespace contractbo

using contractbo::CF;
using contractbo::contractMoney;

TFBOContractClient::TFBOContractClient(QObject* owner) : TFBOMasterDetail(owner) {}

ds::DataSet* TFBOContractClient::AtasamenteLocal() const { return Component<ds::DataSet>(QStringLiteral("AtasamenteLocal")); }
ds::DataSet* TFBOContractClient::qFacturi() const { return Component<ds::DataSet>(QStringLiteral("qFacturi")); }
ds::DataSet* TFBOContractClient::qRapoarte() const { return Component<ds::DataSet>(QStringLiteral("qRapoarte")); }
ds::DataSet* TFBOContractClient::Servici() const { return Component<ds::DataSet>(QStringLiteral("Servici")); }
ds::DataSet* TFBOContractClient::PunctLucru() const { return Component<ds::DataSet>(QStringLiteral("PunctLucru")); }
ds::DataSet* TFBOContractClient::DetailXCentruCost() const { return Component<ds::DataSet>(QStringLiteral("DetailXCentruCost")); }
ds::DataSet* TFBOContractClient::FakeCentru() const { return Component<ds::DataSet>(QStringLiteral("FakeCentru")); }

void TFBOContractClient::DataModuleCreate()
{
    // The base runs first; the lines below already look up components by name.
    TFBOMasterDetail::DataModuleCreate();
    // The list query takes the tick value as a parameter, so it gets 0 here and the list starts
    // unticked until SetAllSelected gives another value.
    Master()->paramByName(QStringLiteral("Selectat")).value = 0;
    // FakeCentru is created in memory rather than opened from a query: it only holds the allocated
    // and remaining amounts that FollowLineCostCentres writes.
    FakeCentru()->createDataSet();
}

void TFBOContractClient::BOManager__OnInitializeDictionaryContract()
{
    // These lookups do not depend on the current contract, so closing and opening them is enough
    // to reread them. The sets that need the contract's identifiers are reopened in FollowContract
    // instead. A name without a component is skipped.
    for (const char* name : {"Servici", "qRapoarte", "Delegati", "Valute", "Client", "CentruCostLocate"})
        if (auto* d = Component<ds::DataSet>(QLatin1String(name))) {
            d->close();
            d->open();
        }
}

// ------------------------------------------------------------------ head

void TFBOContractClient::BOManager_M_OnPutMasterIdContract()
{
    ds::DataSet* m = Master();
    CF(m, "IdSpatiu")->setAsInteger(documents::InstallationLocation());
    // The identifier comes from the counter when the head is begun, not when it is saved, because
    // new lines copy it from the head in BOManager_MD_OnPutDetailIdContract.
    CF(m, "IdContract")->setAsInteger(GetNextId(QString::fromLatin1(sales::CounterContract)));
    CF(m, "IsAnulat")->setAsInteger(0);
    // A rate of 1 and, further down, a frequency of 1 month are values the check before saving
    // accepts; a rate of 0 would be refused there.
    CF(m, "Curs")->setAsMoney(Money::fromInt(1));
    // Without a known RON currency the identifier is 0 and the field stays empty, rather than
    // pointing at a currency that does not exist.
    if (const int ron = documents::RonCurrencyId())
        CF(m, "IdValuta")->setAsInteger(ron);
    CF(m, "TermenPlata")->setAsInteger(0);
    for (const char* zero : {"ProcDiscFact", "ValDiscTot", "BazaImpozitare", "ValTVA", "ValDePlata"})
        CF(m, zero)->setAsMoney(Money());
    for (const char* zero : {"IsDiscInPret", "IsDiscFactInPret"})
        CF(m, zero)->setAsInteger(0);
    CF(m, "IsClient")->setAsInteger(1);
    CF(m, "Frecventa")->setAsInteger(1);
    CF(m, "IdTipTranFactura")->setAsInteger(sales::TipFacturaServicii);
}

void TFBOContractClient::BOManager_M_OnCheckMasterContract()
{
    ds::DataSet* m = Master();
    // The checks run in this order and the first that fails ends the save with its message. A
    // number made only of spaces counts as missing.
    if (CF(m, "Numar")->isNull() || CF(m, "Numar")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Completati numarul!"));
    if (CF(m, "StartDate")->isNull())
        RaiseError(QStringLiteral("Completati data de inceput!"));
    if (CF(m, "IdPartener")->isNull())
        RaiseError(QStringLiteral("Selectati partenerul!"));
    if (CF(m, "IdPunctLucru")->isNull())
        RaiseError(QStringLiteral("Selectati punctul de lucru"));
    if (contractMoney(CF(m, "Curs")) <= Money())
        RaiseError(QStringLiteral("Introduceti un curs valutar pozitiv!"));
    // An empty frequency is accepted; only a value that was filled in must be at least 1, so 0 and
    // -1 are refused.
    if (!CF(m, "Frecventa")->isNull() && CF(m, "Frecventa")->asInteger() <= 0)
        RaiseError(QStringLiteral("Frecventa de facturare trebuie sa fie de cel putin o luna!"));
    // The test for lines is made only when the line set is open, since a closed set cannot tell
    // whether the contract has any.
    ds::DataSet* d = Detail();
    if (d->isActive() && d->isEmpty())
        RaiseError(QStringLiteral("Nu puteti salva fara elemente!"));
}

bool TFBOContractClient::ChooseClient(const QString& Typed)
{
    ds::DataSet* m = Master();
    // A closed or empty list has no contract to receive the client, and one that may not be edited
    // must not change, so the picker is not even built.
    if (!m->isActive() || m->isEmpty() || !IsEditable())
        return false;
    ds::DataSet* clients = Component<ds::DataSet>(QStringLiteral("Client"));
    if (!clients->isActive())
        clients->open();
    // The picker is built on first use and kept for later calls. It stays bound to the same client
    // set, which is why that set is opened above but never replaced.
    if (!m_clientPicker)
        m_clientPicker = TFFLookupForm::Create2(this, true,
                                                {MakeLookupFilter(QStringLiteral("Nume"), QStringLiteral("NUME")),
                                                 MakeLookupFilter(QStringLiteral("Cod fiscal"), QStringLiteral("CodFiscal"))},
                                                QStringLiteral("Client"), clients);
    return sales::steps::ChooseClient(*this, clients, m_clientPicker, QStringLiteral("Client"), Typed);
}

void TFBOContractClient::MasterIdPartenerChange(ds::Field* Sender)
{
    ds::DataSet* places = PunctLucru();
    // The parameter is read when the set opens, so the set must be closed, given the new client
    // and opened again before its rows are counted.
    places->close();
    places->paramByName(QStringLiteral("IdFirma")).value = Sender->value();
    places->open();
    ds::DataSet* m = Master();
    // The old work point belongs to the previous client and has to go. With one work point the
    // choice is made at once; with none or with several the field stays empty, and the check
    // before saving asks for it.
    CF(m, "IdPunctLucru")->clear();
    if (places->recordCount() == 1)
        CF(m, "IdPunctLucru")->setValue(CF(places, "IdPunctLucru")->value());
    if (!Sender->isNull())
        CF(m, "Partener")->setValue(RequireProgramConnection().scalar(QStringLiteral("select Nume from _Firma where IdFirma = :f"),
                                                                     db::params({{QStringLiteral("f"), Sender->value()}})));
}

void TFBOContractClient::MasterIdPunctLucruChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    // The name is a second field of the head, so the head must be in an editing state before it is
    // written.
    EditIfBrowse(*m);
    // The name is kept beside the identifier; clearing the identifier clears the name too, without
    // asking the database.
    CF(m, "PunctLucru")->setValue(Sender->isNull() ? QVariant()
                                                  : RequireProgramConnection().scalar(
                                                        QStringLiteral("select Nume from _PunctLucru where IdPunctLucru = :p"),
                                                        db::params({{QStringLiteral("p"), Sender->value()}})));
}

// ------------------------------------------------------------------ lines

void TFBOContractClient::BOManager_MD_OnPutDetailIdContract()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    CF(d, "IdSpatiu")->setValue(CF(m, "IdSpatiu")->value());
    CF(d, "IdElemContract")->setAsInteger(GetNextId(QString::fromLatin1(sales::CounterElemContract)));
    CF(d, "IdContract")->setValue(CF(m, "IdContract")->value());
    // The discount starts at 0 and not empty because ValueLine does nothing while it is null. With
    // the quantity at 1, a new line needs only a price to be valued.
    CF(d, "ProcDisc")->setAsMoney(Money());
    CF(d, "CantDoc")->setAsMoney(Money::fromInt(1));
    CF(d, "IdValuta")->setValue(CF(m, "IdValuta")->value());
}

void TFBOContractClient::BOManager_MD_OnAddDetailContract()
{
    ds::DataSet* services = Servici();
    if (!services->isActive())
        services->open();
    if (!m_servicePicker)
        m_servicePicker = TFFLookupForm::Create1(this, true, QStringLiteral("Produs"), QStringLiteral("Servici"), services);
    // The line is appended only after a service was accepted, so giving up in the picker leaves no
    // empty line behind.
    if (RunModal(*m_servicePicker) != QDialog::Accepted || services->isEmpty())
        return;
    ds::DataSet* d = Detail();
    d->append();
    CF(d, "IdProdus")->setValue(CF(services, "IdProdus")->value());
    CF(d, "Produs")->setValue(CF(services, "Produs")->value());
    // The service gives the starting VAT rate; a VAT code entered later replaces it through
    // DetailCodTVAChange.
    CF(d, "ProcTVA")->setValue(CF(services, "ProcTVA")->value());
}

// Shared by the fields that feed the valuation; which one changed does not matter, since the line
// is valued anew as a whole.
void TFBOContractClient::DetailValueChange(ds::Field*) { ValueLine(); }

void TFBOContractClient::DetailCodTVAChange(ds::Field* Sender)
{
    if (Sender->isNull() || !ProgramConnection())
        return;
    // The code is matched without regard to case: it leads to its rate row through _TVAEx, and the
    // rate's percentage is what the line stores.
    const QVariant rate = ProgramConnection()->scalar(
        QStringLiteral("select T.Valoare from _TVAEx X inner join _TVA T on T.IdTVA = X.IdTVA where upper(X.Cod) = upper(:c)"),
        db::params({{QStringLiteral("c"), Sender->asString()}}));
    // An unknown code leaves the rate already on the line instead of emptying it.
    if (!rate.isNull())
        CF(Detail(), "ProcTVA")->setValue(rate);
}

void TFBOContractClient::ValueLine()
{
    // Writing the results below can run the change handlers again; this flag stops such a nested
    // call, and CopyLine raises it too while it fills a line.
    if (m_valuing)
        return;
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    if (CF(d, "PretDoc")->isNull() || CF(d, "ProcDisc")->isNull())
        return;
    documents::GuardScope guard(m_valuing);
    const Money q = contractMoney(CF(d, "CantDoc"));
    const Money p = contractMoney(CF(d, "PretDoc"));
    const Money disc = contractMoney(CF(d, "ProcDisc"));
    const Money discFact = contractMoney(CF(m, "ProcDiscFact"));
    const Money hundred = Money::fromInt(100);
    // The quantity is also the divisor for the unit prices below, so zero has to be refused before
    // any result is written.
    if (q <= Money())
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva!"));
    const bool inPrice = CF(m, "IsDiscInPret")->asInteger() != 0;
    const bool factInPrice = CF(m, "IsDiscFactInPret")->asInteger() != 0;
    Money v, l;
    if (inPrice) {
        // A discount of 100% inside the price would make the divisor 100 - 100 = 0.
        if (disc == hundred)
            RaiseError(QStringLiteral("Nu poate inclus in pret un discount de 100%"));
        // The typed price is already reduced, so the discount is worked back from it: 2 x 90 = 180
        // at 10% gives 180 x 10 / 90 = 20, not 18, because the 10% applies to the 200 before
        // discount.
        v = q * p;
        l = v * disc / (hundred - disc);
    } else {
        const Money gross = q * p;
        // Here the typed price is the full one: 2 x 100 = 200 at 10% gives a discount of 20 and
        // leaves 180.
        l = gross * disc / hundred;
        v = gross - l;
    }
    Money t;
    if (factInPrice) {
        if (discFact == hundred)
            RaiseError(QStringLiteral("Nu poate inclus in pret un discount de 100%"));
        t = l + v * discFact / (hundred - discFact);
    } else {
        // The total discount must be taken before v is reduced on the next line, as both use the
        // value after the line discount. With v = 180, l = 20 and a contract discount of 5%, t =
        // 20 + 9 = 29 and v becomes 171.
        t = l + v * discFact / hundred;
        v = v * (hundred - discFact) / hundred;
    }
    if (inPrice && factInPrice) {
        CF(d, "PretCuDisc")->setAsMoney(p);
        CF(d, "PretFaraDisc")->setAsMoney((v + t) / q);
    } else if (inPrice || factInPrice) {
        // One discount is inside the typed price and the other is not, so neither unit price
        // equals p and both are divided out. For 2 pieces at 90 with 10% inside and a 5% contract
        // discount on top, v = 171 and t = 29, giving 85.5 with discount and 200 / 2 = 100
        // without.
        CF(d, "PretCuDisc")->setAsMoney(v / q);
        CF(d, "PretFaraDisc")->setAsMoney((v + t) / q);
    } else {
        CF(d, "PretCuDisc")->setAsMoney(v / q);
        // Neither discount is inside the typed price, so p itself is the price without discount.
        CF(d, "PretFaraDisc")->setAsMoney(p);
    }
    CF(d, "Valoare")->setAsMoney(v);
    // VAT is taken on the value after both discounts: 171 at 19% gives 32.49.
    CF(d, "ValTVA")->setAsMoney(v * contractMoney(CF(d, "ProcTVA")) / hundred);
    CF(d, "ValDisc")->setAsMoney(t);
    // The head's totals are summed from the line fields, so they follow only once the three
    // amounts above are written.
    CalculValori();
}

void TFBOContractClient::CalculValori()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    if (!d->isActive())
        return;
    // A copy of the lines: the line being typed stays where it is.
    ds::DataSet lines;
    lines.cloneCursor(*d, false);
    Money base, vat, discount;
    for (lines.first(); !lines.eof(); lines.next()) {
        // Lines not valued yet and lines with an end date stay out of the totals; entering an end
        // date alone is enough to exclude a line.
        if (CF(&lines, "Valoare")->isNull() || !CF(&lines, "DataSfarsit")->isNull())
            continue;
        base += contractMoney(CF(&lines, "Valoare"));
        vat += contractMoney(CF(&lines, "ValTVA"));
        discount += contractMoney(CF(&lines, "ValDisc"));
    }
    // The line being typed counts with what it holds now.
    if (d->state() != ds::DataSetState::Browse && !CF(d, "Valoare")->isNull() && CF(d, "DataSfarsit")->isNull()) {
        bool stored = false;
        // The line is looked for by its identifier among the copied rows, and its amounts are
        // added only if it is not there, so it cannot be counted twice.
        for (lines.first(); !lines.eof() && !stored; lines.next())
            stored = CF(&lines, "IdElemContract")->asInteger() == CF(d, "IdElemContract")->asInteger();
        if (!stored) {
            base += contractMoney(CF(d, "Valoare"));
            vat += contractMoney(CF(d, "ValTVA"));
            discount += contractMoney(CF(d, "ValDisc"));
        }
    }
    EditIfBrowse(*m);
    CF(m, "BazaImpozitare")->setAsMoney(base);
    CF(m, "ValTVA")->setAsMoney(vat);
    // The amount to pay is the base plus VAT; the discount is not subtracted again because the
    // base is already net of it. A base of 171 with VAT of 32.49 gives 203.49.
    CF(m, "ValDePlata")->setAsMoney(base + vat);
    CF(m, "ValDiscTot")->setAsMoney(discount);
}

// Deleting a line changes no field of the others, so the totals have to be summed again
// explicitly.
void TFBOContractClient::DetailAfterDeleteContract(ds::DataSet*) { CalculValori(); }

void TFBOContractClient::CopyLine()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    // Pending typing is stored first, so that the copy takes what the user sees and the append
    // starts from a settled row.
    PostIfEditing(*d);
    // The values are read before the append, because appending makes the new line the current one.
    // The list leaves out the line's identifier, so the copy does not take over the source's, and
    // the computed amounts, which ValueLine works out again. An end date is copied, so the copy of
    // an ended line stays out of the totals as well.
    QHash<QString, QVariant> values;
    for (const char* f : {"IdProdus", "Produs", "Descriere", "CantDoc", "IdValuta", "DataInceput", "DataSfarsit", "IdTipArticol",
                          "ProcDisc", "PretDoc", "ProcTVA", "CodTVA", "TermenPlata", "Frecventa", "ZiFacturare"})
        values.insert(QLatin1String(f), CF(d, f)->value());
    d->append();
    // The hash gives the fields in no fixed order; with the flag raised, no valuation runs on a
    // half-filled line.
    documents::GuardScope guard(m_valuing);
    // Empty source fields are skipped, so the new line keeps whatever it started with there.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!it.value().isNull())
            d->fieldByName(it.key())->setValue(it.value());
    // The flag is lowered by hand because the guard still lives until the end of the method, and
    // ValueLine would return at once while it is raised.
    m_valuing = false;
    ValueLine();
    d->post();
}

// ------------------------------------------------------------------ sync, one contract, list

void TFBOContractClient::FollowContract()
{
    ds::DataSet* m = Master();
    // Without a current contract the identifiers become 0, so the dependent sets are still
    // reopened instead of keeping the previous contract's rows.
    const QVariant spatiu = m->isEmpty() ? QVariant(0) : CF(m, "IdSpatiu")->value();
    const QVariant contract = m->isEmpty() ? QVariant(0) : CF(m, "IdContract")->value();
    for (ds::DataSet* set : {AtasamenteLocal(), qFacturi(), DetailXCentruCost()}) {
        if (!set)
            continue;
        set->close();
        set->paramByName(QStringLiteral("IdSpatiu")).value = spatiu;
        set->paramByName(QStringLiteral("IdContract")).value = contract;
        set->open();
    }
    ds::DataSet* places = PunctLucru();
    places->close();
    // Only the choice list of work points is reread here. Unlike MasterIdPartenerChange, this
    // leaves the contract's stored work point alone, since merely moving to a contract must not
    // change it.
    places->paramByName(QStringLiteral("IdFirma")).value = m->isEmpty() ? QVariant(0) : CF(m, "IdPartener")->value();
    places->open();
    // This comes last because it filters and sums the cost centre rows reopened above.
    FollowLineCostCentres();
}

// Another current line means other cost centre rows and another value to allocate.
void TFBOContractClient::DetailAfterScrollContract(ds::DataSet*) { FollowLineCostCentres(); }

void TFBOContractClient::DetailXCentruCostBeforeInsertContract(ds::DataSet*)
{
    // The rows come with the contract's lines from elsewhere: here they are
    // only corrected.
    Abort();
}

void TFBOContractClient::DetailXCentruCostChangedContract(ds::DataSet*) { FollowLineCostCentres(); }

void TFBOContractClient::FollowLineCostCentres()
{
    ds::DataSet* rows = DetailXCentruCost();
    ds::DataSet* d = Detail();
    if (!rows || !rows->isActive())
        return;
    // Without a line, or with one that has no identifier yet, the filter asks for -1, so that the
    // rows of some other line do not show.
    const bool line = d->isActive() && !d->isEmpty() && !CF(d, "IdElemContract")->isNull();
    const QString filter = line ? QStringLiteral("IdElemContract = %1").arg(CF(d, "IdElemContract")->asInteger())
                                : QStringLiteral("IdElemContract = -1");
    // The filter is set only when it really changes and no row is being edited, because this
    // method also runs after changes in the very rows it filters.
    if (!(rows->filtered() && rows->filter() == filter) && rows->state() == ds::DataSetState::Browse) {
        rows->setFilter(filter);
        rows->setFiltered(true);
    }
    Money allocated;
    const ds::Field* value = rows->fieldByName(QStringLiteral("Valoare"));
    // The amounts are read by row number, which leaves the current row in the grid where it is.
    for (int row = 0, n = rows->recordCount(); row < n; ++row)
        allocated += contractMoney(rows->value(row, value));
    const Money lineValue = line ? contractMoney(CF(d, "CantDoc")) * contractMoney(CF(d, "PretCuDisc")) : Money();
    ds::DataSet* fake = FakeCentru();
    // The second amount is what is left to allocate: a line of 2 x 85.5 = 171 with rows of 100 and
    // 50 has 150 allocated and 21 left. It turns negative when the rows exceed the line.
    WriteSplitTotals(*fake, allocated, lineValue - allocated);
}

void TFBOContractClient::BOManager_MD_OnSyncMasterDetailContract()
{
    // The base aligns the lines with the head first; FollowContract then relies on the current
    // line.
    TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail();
    FollowContract();
}

// After saving, the dependent sets are reread so that they show what the database now holds.
void TFBOContractClient::BOManager__AfterUpdatesContract() { FollowContract(); }

QString TFBOContractClient::MasterSelect() const
{
    const QString sql = Component<TQivQuery>(QStringLiteral("qMaster"))->SQL().join(QLatin1Char('\n'));
    // The select is cut at this exact text, case included, and the callers add their own
    // condition. If the query of qMaster is reworded so that the text is not found, nothing is cut
    // and the callers would append a second where clause.
    return sql.left(sql.indexOf(QLatin1String("where CP.IsClient = 1"))).trimmed();
}

QString TFBOContractClient::GetMasterSQL()
{
    // The two places are filled in this order: location, then contract.
    return MasterSelect() + QStringLiteral("\nwhere CP.IsClient = 1 and CP.IdSpatiu = %d and CP.IdContract = %d");
}

void TFBOContractClient::OpenDocument(int IdSpatiu, int IdDocument)
{
    TQivQuery* q = Component<TQivQuery>(QStringLiteral("qMaster"));
    // The list's own query is kept because the one below is only borrowed to open a single
    // contract; it must come back whether the opening succeeds or fails.
    const QStringList saved = q->SQL();
    ds::DataSet* m = Master();
    // Used on both ways out, so a failed opening does not leave the list tied to one contract. The
    // rows already opened are not touched by it.
    auto restore = [&] {
        q->SetSQL(saved);
        masterlist::SetFilterProperty(this, "Active", true);
    };
    try {
        // The contract in its own location when one is given.
        const QString sql = MasterSelect() + QStringLiteral("\nwhere CP.IsClient = 1 and CP.IdContract = %1%2")
                                                 .arg(IdDocument)
                                                 .arg(IdSpatiu > 0 ? QStringLiteral(" and CP.IdSpatiu = %1").arg(IdSpatiu) : QString());
        // The arg calls apply only to the added condition, so a percent sign in the select itself
        // is left alone. Contract 12 in location 3 ends in "CP.IdContract = 12 and CP.IdSpatiu =
        // 3"; with location 0 the second condition is dropped.
        q->SetSQL(sql.split(QLatin1Char('\n')));
        m->setCommandText(QString());
        m->close();
        // The Active filter is switched off before opening, so that it does not narrow a search
        // that names its contract.
        masterlist::SetFilterProperty(this, "Active", false);
        m->open();
        SyncMasterDetail();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TFBOContractClient::SetAllSelected(int Value)
{
    ds::DataSet* m = Master();
    // The tick comes from the query's parameter, so setting it for the whole list takes a close
    // and a reopen, after which the dependent sets are aligned again.
    m->close();
    m->paramByName(QStringLiteral("Selectat")).value = Value;
    m->open();
    SyncMasterDetail();
}

QList<TFBOContractClient::Ticked> TFBOContractClient::TickedContracts() const
{
    QList<Ticked> out;
    ds::DataSet* m = Master();
    if (!m->isActive())
        return out;
    ds::DataSet rows;
    // The copy has its own cursor, so walking it does not move the list or trigger the rereading
    // tied to its current row. A closed list gives an empty result.
    rows.cloneCursor(*m, false);
    for (rows.first(); !rows.eof(); rows.next())
        if (CF(&rows, "Selectat")->asInteger() == 1)
            out.append({CF(&rows, "IdSpatiu")->asInteger(), CF(&rows, "IdContract")->asInteger(), CF(&rows, "Numar")->asString()});
    return out;
}

QStringList TFBOContractClient::GenerateInvoices(const QList<Ticked>& Contracts, const QDate& Date,
                                                 const std::function<void(int)>& Progress)
{
    QStringList failures;
    int done = 0;
    for (const Ticked& c : Contracts) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), c.IdSpatiu);
        p.set(QStringLiteral("@IdContract"), c.IdContract);
        p.set(QStringLiteral("@DataFactura"), QDateTime(Date, QTime(0, 0)));
        // Each contract is all or nothing; a failing one is said and the
        // next goes on.
        try {
            // The scope lives inside the try block, so it has ended before the failure is noted
            // and before the next contract begins.
            DataModuleTransactionScope tran;
            RequireProgramConnection().callProcedure(QStringLiteral("_C_GenereazaFacturaDinContract"), p);
            tran.commit();
        } catch (const std::exception& e) {
            failures << c.Numar + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
        // Failed contracts are counted too, so the progress reaches the number of contracts given
        // even when some make no invoice.
        ++done;
        if (Progress)
            Progress(done);
    }
    return failures;
}

// ------------------------------------------------------------------ pickers

bool TFBOContractClient::ChooseDelegate()
{
    return contractfiles::ChooseDelegate(this, m_delegatePicker, Component<ds::DataSet>(QStringLiteral("Delegati")), Master());
}

bool TFBOContractClient::ChooseContractCostCentre(int Level, QChar Key)
{
    // The level is also part of the field names below, so a value outside 1 to 4 must stop here.
    if (Level < 1 || Level > 4 || !ProgramConnection())
        return false;
    auto* centres = Component<ds::DataSet>(QStringLiteral("CentruCostNivel"));
    // One set serves the four levels, so it is reopened with the level asked for on each call. A
    // level without centres returns false without showing an empty tree.
    centres->close();
    centres->paramByName(QStringLiteral("Ordine")).value = Level;
    centres->open();
    if (centres->isEmpty())
        return false;
    if (!m_costCentrePicker) {
        // The picker is kept between calls; its two searches are bound to the set, not to its
        // rows, so they still hold after the set is reopened for another level.
        m_costCentrePicker = new TFFAlegereCentruCost(this);
        m_costCentrePicker->OnLocateName = LocateOnField(centres, QStringLiteral("CentruCost"));
        m_costCentrePicker->OnLocateCode = LocateOnField(centres, QStringLiteral("Cod"));
    }
    ds::DataSet* m = Master();
    // A typed character starts the name search; the button starts on the
    // name the contract has at that level.
    QString current;
    // The default empty key lies below '0' and so takes the other branch, as the button does. The
    // range is wider than letters and digits: it also lets in the signs between them.
    if (Key >= QLatin1Char('0') && Key <= QLatin1Char('z')) {
        m_costCentrePicker->InitialKey = Key;
    } else {
        // The key is cleared because the picker is reused and would otherwise start with the
        // character of an earlier call.
        m_costCentrePicker->InitialKey = QChar();
        if (m->isActive() && !m->isEmpty())
            current = m->fieldByName(QStringLiteral("CentruCost%1").arg(Level))->asString();
    }
    if (!PickCostCentre(*m_costCentrePicker, *centres, current, QStringLiteral("0")) || centres->isEmpty())
        return false;
    EditIfBrowse(*m);
    // The level picks the pair of fields: level 2 writes IdCentruCost2 and CentruCost2. Identifier
    // and name are written together so that they stay in step.
    m->fieldByName(QStringLiteral("IdCentruCost%1").arg(Level))->setValue(CF(centres, "IdCentruCost")->value());
    m->fieldByName(QStringLiteral("CentruCost%1").arg(Level))->setValue(CF(centres, "CentruCost")->value());
    return true;
}

// ------------------------------------------------------------------ attachments

void TFBOContractClient::AddAttachment(const QString& FileName)
{
    contractfiles::Add(Master(), FileName);
    // The file goes to the database and not through the open set, so the set is reread to show it.
    FollowContract();
}

void TFBOContractClient::ReloadAttachment(const QString& FileName)
{
    ds::DataSet* a = AtasamenteLocal();
    if (!a || a->isEmpty())
        return;
    // The identifier of the current attachment is kept and only its file is replaced.
    contractfiles::Replace(CF(a, "IdFisier")->value(), FileName);
    FollowContract();
}

QString TFBOContractClient::OpenAttachment()
{
    ds::DataSet* a = AtasamenteLocal();
    if (!a || a->isEmpty())
        return QString();
    return contractfiles::Open(CF(a, "IdFisier")->value(), CF(a, "NumeFisier")->asString());
}

// ------------------------------------------------------------------ invoices of the contract

void TFBOContractClient::OpenInvoice()
{
    ds::DataSet* inv = qFacturi();
    if (!inv || inv->isEmpty())
        return;
    // The invoice's transaction type decides which screen shows it, so the class name is looked up
    // from the document and not fixed here.
    const QString name = RequireProgramConnection()
                             .scalar(QStringLiteral("select C.DenumireClasa from _Document D inner join _TipTranDelphiClass C "
                                                    "on C.IdTipTran = D.IdTipTran where D.IdSpatiu = :s and D.IdDocument = :d"),
                                     db::params({{QStringLiteral("s"), CF(inv, "IdSpatiu")->value()},
                                                 {QStringLiteral("d"), CF(inv, "IdDocument")->value()}}))
                             .toString();
    // Both an empty result and a class this program has not registered stop here, before the host
    // is asked to create it.
    if (name.isEmpty() || !IsClassRegistered(name))
        RaiseError(QStringLiteral("Nu exista initializata forma!"));
    if (DictionaryHost* host = dictionaryHost())
        host->openModalByClass(name, this, CF(inv, "IdSpatiu")->asInteger(), CF(inv, "IdDocument")->asInteger());
}

void TFBOContractClient::ShowInvoiceMap()
{
    ds::DataSet* inv = qFacturi();
    if (!inv || inv->isEmpty())
        return;
    if (TFBODictionary* dictionary = FBODictionary())
        dictionary->ShowDocumentMap(CF(inv, "IdSpatiu")->asInteger(), CF(inv, "IdDocument")->asInteger(), QStringLiteral("D"), 0, 0);
}

// ------------------------------------------------------------------ the contract document

QString TFBOContractClient::GenerateWordDocument(const QString& Title)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return QString();
    // The template and the Temp folder are both sought under the current working directory, so the
    // result depends on where the program runs.
    const QString folder = QDir::currentPath();
    const QString templ = sales::contractdoc::TemplateFor(folder, Title);
    if (templ.isEmpty())
        RaiseError(QStringLiteral("Modelul de raport \"%1\" nu are sablon!").arg(Title));
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), CF(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdContract"), CF(m, "IdContract")->value());
    // The values first: a failing read leaves the old parameter file.
    QList<QPair<QString, QString>> params;
    try {
        const db::ResultSet values = RequireProgramConnection().callProcedure(QStringLiteral("_rpt_ContractLicentaKestravin"), p);
        params = sales::contractdoc::ParameterValues(values, GetServerDate());
    } catch (const db::DbError& e) {
        RaiseError(e.message());
    } catch (const std::runtime_error& e) {
        RaiseError(QString::fromUtf8(e.what()));
    }
    const QString temp = QDir(folder).filePath(QStringLiteral("Temp"));
    if (!QDir().mkpath(temp))
        RaiseError(QStringLiteral("Folderul %1 nu se poate crea!").arg(temp));
    // The number becomes part of a file name, so characters outside letters, digits, underscore
    // and hyphen turn into an underscore: "12/A 3" gives "12_A_3". The replacement works on a copy
    // and leaves the field as it is. Numbers that differ only in such characters lead to the same
    // file name.
    const QString number = QString(CF(m, "Numar")->asString()).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    const QString output = QDir(temp).filePath(Title + QStringLiteral(" ") + number + QStringLiteral(".docx"));
    try {
        // The parameter file is written before the template is filled, so if the filling fails the
        // new parameters are already in place.
        sales::contractdoc::WriteParameterFile(QDir(temp).filePath(QStringLiteral("DocumentParam.ini")), params);
        sales::contractdoc::FillTemplate(templ, output, params);
    } catch (const std::exception& e) {
        RaiseError(QString::fromUtf8(e.what()));
    }
    // The document is opened only after it was filled without error; a failure above leaves
    // through RaiseError.
    sys::openDocument(output);
    return output;
}

} // namespace pv

#include "moc_BOContractClient.cpp"
