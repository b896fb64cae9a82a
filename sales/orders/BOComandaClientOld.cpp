/*
 * Fills in, checks, totals and numbers an order between its creation and its save. The put-id
 * handlers give a new head and its lines their keys and defaults, and the check handlers stop an
 * incomplete row by throwing. Before a save the lines are totalled into the head, and a new head
 * then gets its number in a handler of its own. Lines carry the head's two key fields, so the head
 * must have its keys before a line is added.
 */
#include "sales/orders/BOComandaClientOld.h"

#include <stdexcept>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "platform/db/Money.h"

namespace pv {

namespace oldorder {

ds::Field* OF(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

// The earlier order raised its checks as the platform's plain error.
void Refuse(const char* text) { throw std::runtime_error(text); }

} // namespace oldorder

using namespace oldorder;

TFBOComandaClientOld::TFBOComandaClientOld(QObject* owner) : TFBOMasterDetail(owner) {}

void TFBOComandaClientOld::BOManager_M_OnPutMasterIdOld()
{
    ds::DataSet* m = Master();
    const QDateTime now = GetServerDateTime();
    OF(m, "IdSpatiu")->setAsInteger(documents::InstallationLocation());
    OF(m, "IdComandaClient")->setAsInteger(GetNextId(QStringLiteral("ComandaClient")));
    // Data keeps only the day and MomentOperare the full time; both come from one server reading,
    // so they cannot fall on different days.
    OF(m, "Data")->setValue(QDateTime(now.date(), QTime(0, 0)));
    OF(m, "MomentOperare")->setValue(now);
    OF(m, "IdOperator")->setAsInteger(DictionaryUserId());
    OF(m, "IdPersoanaInitiere")->setAsInteger(DictionaryUserId());
    for (const char* zero : {"IsConfirmata", "IsAnulata", "IsExpres", "TiparireExpl", "IsPalm"})
        OF(m, zero)->setAsInteger(0);
    OF(m, "IsLansata")->setAsInteger(1);
    OF(m, "ProcDisc")->setAsMoney(Money());
    OF(m, "IdRezolutie")->setAsInteger(1);
    OF(m, "Valoare")->setAsMoney(Money());
    // Without a TermenPlata setting the term is 0 days; text that is not a number also gives 0.
    OF(m, "TermenPlata")->setAsInteger(DictionaryGetInitDef(QStringLiteral("TermenPlata"), QStringLiteral("0")).toInt());
}

void TFBOComandaClientOld::BOManager_MD_OnPutDetailIdOld()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    OF(d, "IDSPATIU")->setValue(OF(m, "IdSpatiu")->value());
    OF(d, "IDCOMANDACLIENT")->setValue(OF(m, "IdComandaClient")->value());
    OF(d, "IDELEMCOMANDACLIENT")->setAsInteger(GetNextId(QStringLiteral("ElemComandaClient")));
    OF(d, "ISGRATUITATE")->setAsInteger(0);
}

void TFBOComandaClientOld::BOManager_M_OnCheckMasterOld()
{
    ds::DataSet* m = Master();
    if (OF(m, "IdClient")->isNull())
        Refuse("Introduceti clientul!");
    if (OF(m, "IdPLClient")->isNull())
        Refuse("Introduceti punctul de lucru!");
    if (OF(m, "Data")->isNull())
        Refuse("Introduceti data!");
    if (OF(m, "MomentOperare")->isNull())
        Refuse("Introduceti momentul de operare!");
    if (OF(m, "IsLansata")->isNull())
        Refuse("Introduceti starea de lansare");
}

void TFBOComandaClientOld::BOManager_MD_OnCheckDetailOld()
{
    ds::DataSet* d = Detail();
    if (OF(d, "IDPRODUS")->isNull())
        Refuse("Introduceti produsul!");
    if (OF(d, "CANTUV")->isNull() || OF(d, "CANTUV")->asMoney() <= Money())
        Refuse("Introduceti cantitatea comandata!");
    // The confirmed quantity may be zero but not above the ordered one: with 10 ordered, 0 to 10
    // pass and 11 is refused.
    if (OF(d, "CANTUVCONFIRM")->isNull() || OF(d, "CANTUVCONFIRM")->asMoney() < Money()
        || OF(d, "CANTUVCONFIRM")->asMoney() > OF(d, "CANTUV")->asMoney())
        Refuse("Introduceti cantitatea confirmata!");
    if (OF(d, "PRET")->isNull() || OF(d, "PRET")->asMoney() < Money())
        Refuse("Introduceti un pret pozitiv!");
    if (OF(d, "ISGRATUITATE")->isNull())
        Refuse("Introduceti starea de gratuitate!");
    // A reason is needed as soon as the two quantities differ, for example 10 ordered and 8
    // confirmed.
    if (OF(d, "CANTUVCONFIRM")->asMoney() != OF(d, "CANTUV")->asMoney() && OF(d, "IDMOTIVDIFERENTA")->isNull())
        Refuse("Introduceti motivul diferentei de cantitate!");
    if (OF(d, "VALOARE")->isNull() || OF(d, "VALOARE")->asMoney() < Money())
        Refuse("Valoarea elementului de comanda nu este introdusa!");
}

// Lines of 100 with 19% VAT and 50 with 9% give a value of 119 + 54.5 = 173.5 and a base of 150; a
// head discount of 10% makes them 156.15 and 135.
void TFBOComandaClientOld::CalculValori()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    if (!d->isActive())
        return;
    const Money hundred = Money::fromInt(100);
    Money value, base;
    ds::DataSet lines;
    // The loop walks a clone, so the current line of Detail stays where the user left it.
    lines.cloneCursor(*d, false, false);
    for (lines.first(); !lines.eof(); lines.next()) {
        const Money line = OF(&lines, "VALOARE")->isNull() ? Money() : OF(&lines, "VALOARE")->asMoney();
        const Money vat = OF(&lines, "PROCTVA")->isNull() ? Money() : OF(&lines, "PROCTVA")->asMoney();
        // VAT is rounded to 4 decimals on each line before summing, so the total is a sum of
        // rounded values.
        value += (line * (hundred + vat) / hundred).rounded(4);
        base += line;
    }
    const Money disc = OF(m, "ProcDisc")->isNull() ? Money() : OF(m, "ProcDisc")->asMoney();
    // The head is left in edit state here; the save handler posts it afterwards.
    EditIfBrowse(*m);
    OF(m, "Valoare")->setAsMoney((value * (hundred - disc) / hundred).rounded(4));
    OF(m, "BazaImpozitare")->setAsMoney((base * (hundred - disc) / hundred).rounded(4));
}

void TFBOComandaClientOld::BOManager__BeforeUpdatesOld()
{
    TFBOMasterDetail::BOManager__BeforeUpdates();
    ds::DataSet* d = Detail();
    // A line still being typed is posted first, so that it counts in the empty check and in the
    // totals.
    PostIfEditing(*d);
    if (d->isEmpty())
        Refuse("Nu aveti nici un element in comanda!");
    CalculValori();
    PostIfEditing(*Master());
}

void TFBOComandaClientOld::BOManager__BeforeUpdatesTranOld()
{
    ds::DataSet* m = Master();
    // Only a new head without a number draws one, so saving an order again keeps its number.
    if (m->updateStatus() == ds::UpdateStatus::Inserted && OF(m, "Numar")->isNull()) {
        EditIfBrowse(*m);
        OF(m, "Numar")->setValue(GetNextDocNumber(QStringLiteral("NextComandaClient")));
        m->post();
    }
}

} // namespace pv

#include "moc_BOComandaClientOld.cpp"
