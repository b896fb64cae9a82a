/*
 * Carries a client order from its head to its invoice: chooses client, work point and warehouse,
 * adds lines from stock or sales offers, and keeps prices and totals in step. A line with a
 * confirmed quantity is posted and then reserved in a transaction of its own, so later failures
 * must delete the line to give the stock back. m_deletingAll holds back the totals, m_priceGuard
 * keeps the two discount fields from triggering each other, and LineEditGuard marks lines written
 * by code. OwnUnits turns off client checks and discounts and prices lines after reservation.
 * Saving checks the discount limit first and the credit afterwards.
 */
#include "sales/orders/BOComandaClient.h"
#include "platform/db/RowAmount.h"

#include <cmath>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "sales/database/OrderIds.h"
#include "sales/orders/NoticeQueue.h"

namespace pv {

namespace orderbo {

ds::Field* CF(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }
// An empty amount reads as zero, so sums need no tests of their own. Checks that must tell empty
// from 0 look at the field itself.
Money CM(const ds::DataSet* d, const char* name) { return CF(d, name)->isNull() ? Money() : CF(d, name)->asMoney(); }
const Money Hundred = Money::fromInt(100);

// A number as the engines give it (the money type, or text).
Money MoneyOf(const QVariant& v) { return pv::db::AmountOf(v); }

// A setting the order cannot be made without.
int RequiredSetting(const QString& name)
{
    // Read from the company's settings themselves: the order is made with
    // or without a logged-in dictionary.
    const db::ResultSet r = RequireProgramConnection().select(
        QStringLiteral("select Valoare from _Initializari where upper(Nume) = upper(:n)"), db::params({{QStringLiteral("n"), name}}));
    const QString text = r.isEmpty() ? QString() : r.rows[0][0].toString();
    // A setting that is absent and one that is null end in the same error; any other text goes on
    // to be read as a number.
    if (r.isEmpty() || r.rows[0][0].isNull())
        RaiseError(QStringLiteral("Nu s-a putut lua valoarea pentru ") + name + QStringLiteral(" !"));
    return SettingAsInteger(name, text);
}

void Reopen(ds::DataSet* d)
{
    d->close();
    d->open();
}

bool AskYes(const QString& text)
{
    // Any answer other than Yes counts as no.
    return TranslatedMessageDlg(text, MessageKind::Confirmation, MessageButtons::YesNo) == MessageButton::Yes;
}

} // namespace orderbo

using namespace orderbo;

// The entry for one offer element. bonus is a percent for "DCP" and a quantity for "RNP"; for
// other types it is a percent, of discount or of free goods. freeQuantity is worked out in
// AddOfferElement and stays zero when no free line is due.
struct TFBOComandaClient::OfferEntry {
    QString type;
    Money bought, bonus, freeQuantity;
};

// One row joins the document with its order part; the inner join gives no row for a document that
// is not an order. ProcDiscMax and ProcAdaos are zeros cast to an amount type, so the head has
// these fields without storing them; WriteTotals fills ProcDiscMax. The two %d take IdSpatiu and
// IdDocument, in that order.
QString TFBOComandaClient::GetMasterSQL()
{
    return QStringLiteral(
        "select D.*, C.ProcDisc as ProcDiscComanda, C.IdRezolutie, C.TermenPlata, C.TiparireExpl, C.BazaImpozitare, "
        "C.IdAgentLivrari, C.IdAgentVanzari, C.IsPickingList, C.PickingListDate, C.IsRabatSeparat, "
        "PL.Nume as PCTLUCRU, PP.Nume as PersPicking, "
        "cast(0 as numeric(19,4)) as ProcDiscMax, cast(0 as numeric(19,4)) as ProcAdaos "
        "from _Document D "
        "inner join _ComandaClient C on C.IdSpatiu = D.IdSpatiu and C.IdDocument = D.IdDocument "
        "left join _PunctLucru PL on PL.IdPunctLucru = D.IdPunctLucru "
        "left join _Persoana PP on PP.IdPersoana = C.IdPersoanaPicking "
        "where D.IdSpatiu = %d and D.IdDocument = %d");
}

TFBOComandaClient::TFBOComandaClient(QObject* owner) : TFBODocOut(owner) {}

ds::DataSet* TFBOComandaClient::Client() const { return Component<ds::DataSet>(QStringLiteral("Client")); }
ds::DataSet* TFBOComandaClient::PunctLucru() const { return Component<ds::DataSet>(QStringLiteral("PunctLucru")); }
ds::DataSet* TFBOComandaClient::spOferteVanzare() const { return Component<ds::DataSet>(QStringLiteral("spOferteVanzare")); }
ds::DataSet* TFBOComandaClient::spStocOferta() const { return Component<ds::DataSet>(QStringLiteral("spStocOferta")); }
ds::DataSet* TFBOComandaClient::Fake() const { return Component<ds::DataSet>(QStringLiteral("Fake")); }
ds::DataSet* TFBOComandaClient::Facturi() const { return Component<ds::DataSet>(QStringLiteral("Facturi")); }
ds::DataSet* TFBOComandaClient::ElemFacturi() const { return Component<ds::DataSet>(QStringLiteral("ElemFacturi")); }
ds::DataSet* TFBOComandaClient::FacturiScadente() const
{
    return Component<ds::DataSet>(QStringLiteral("qFacturiScadente"));
}
ds::DataSet* TFBOComandaClient::spStocDetaliu() const { return Component<ds::DataSet>(QStringLiteral("spStocDetaliu")); }
ds::DataSet* TFBOComandaClient::spStocDCI() const { return Component<ds::DataSet>(QStringLiteral("spStocDCI")); }
ds::DataSet* TFBOComandaClient::MedexList() const { return Component<ds::DataSet>(QStringLiteral("Medex")); }
ds::DataSet* TFBOComandaClient::StocDepozite() const { return Component<ds::DataSet>(QStringLiteral("StocDepozite")); }

void TFBOComandaClient::DataModuleCreate()
{
    // The settings are read before the base sets anything up, so a missing one stops the creation
    // at once.
    m_mainWorkPointType = RequiredSetting(QStringLiteral("IdTipPLGestiunePrincipala"));
    // Orders for own units don't need the sales warehouse setting; m_warehouse is then 0 until
    // SelectWarehouse finds one.
    m_salesWarehouse = OwnUnits ? 0 : RequiredSetting(QStringLiteral("IdGestiuneVanzare"));
    m_warehouse = m_salesWarehouse;
    TFBODocOut::DataModuleCreate();
    // The manager's new-document event is this order's (after the base's).
    ds::DataSet* m = Master();
    Q_UNUSED(m);
    // Fake holds what the user types for an offer, Cantitate and Bonus, and is created in memory
    // instead of being opened from a query.
    Fake()->createDataSet();
    if (RequireProgramConnection().isOpen()) {
        // The client list may be defined without this parameter, so it is looked up before it is
        // set.
        if (Client()->params().find(QStringLiteral("IdSpatiu")))
            Client()->paramByName(QStringLiteral("IdSpatiu")).value = documents::InstallationLocation();
        Client()->open();
        Component<ds::DataSet>(QStringLiteral("MotivDiferenta"))->open();
    }
}

bool TFBOComandaClient::PickingListsInUse()
{
    // A missing setting reads as empty text and gives false.
    const QString type = DictionaryGetInitDef(QStringLiteral("TipPickingList"), QString()).trimmed();
    return type.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0
           || type.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0;
}

// The parameter counts when the head is next opened. The flag also keeps a save from dating the
// picking list and requesting its print again.
void TFBOComandaClient::SetConfirmationMode(bool On)
{
    m_confirmationMode = On;
    Master()->paramByName(QStringLiteral("IsConfirmare")).value = On ? 1 : 0;
}

// A closed detail counts as having no lines, and isEmpty is asked only of an open one.
bool TFBOComandaClient::HasLines() const { return Detail()->isActive() && !Detail()->isEmpty(); }

// ------------------------------------------------------------------ head

void TFBOComandaClient::BOManager_M_OnPutMasterIdComanda()
{
    TFBODocOut::BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    // The guard covers the discount set below: its change event would otherwise recompute totals
    // from a head that is only half filled.
    documents::GuardScope totals(m_deletingAll);
    // The base step has run by now, so a date it may have set is kept. The default is the server's
    // day at midnight.
    if (CF(m, "DataDocument")->isNull())
        CF(m, "DataDocument")->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    CF(m, "ProcDiscComanda")->setAsMoney(Money());
    CF(m, "IdRezolutie")->setAsInteger(1);
    CF(m, "TiparireExpl")->setAsInteger(1);
    CF(m, "IsPickingList")->setAsInteger(0);
    CF(m, "IsRabatSeparat")->setAsInteger(0);
    if (OwnUnits) {
        // An order for own units is addressed to the installation's own firm. If the setting is
        // absent the partner stays empty, and the head check asks for it.
        const QVariant own = RequireProgramConnection().scalar(
            QStringLiteral("select cast(Valoare as integer) from _Initializari where upper(Nume) = 'HOSTIDFIRMA'"));
        if (!own.isNull())
            CF(m, "IdPartener")->setValue(own);
    }
}

void TFBOComandaClient::MasterIdPartenerValidate(ds::Field* Sender)
{
    if (Sender->isNull() || OwnUnits) {
        if (OwnUnits && HasLines())
            RaiseError(QStringLiteral("Nu puteti modifica partenerul daca aveti produse in comanda!"));
        return;
    }
    // The client is checked before anything of the order goes: a refused
    // client leaves the order as it was.
    ds::DataSet* c = Client();
    if (!c->isActive())
        c->open();
    if (!c->locate(QStringLiteral("IDFIRMA"), Sender->asInteger()))
        RaiseError(QStringLiteral("Clientul nu poate fi ales!"));
    // The checks go from the client itself to its contract, and the question about the lines comes
    // last, so nobody is asked to give up lines for a client that would be refused anyway.
    if (CF(c, "IsBlocatVanzare")->asInteger() == 1)
        RaiseError(QStringLiteral("Acest client este blocat din cauza limitei de credit maxim!"));
    // The contract must be active and cover the server's day, with both ends included: one that
    // ends today at midnight still counts.
    const QVariant contract = RequireProgramConnection().scalar(
        QStringLiteral("select count(*) from _Contract where IdFirma = :f and IsActiv = 1 and DataInceput <= :azi "
                       "and DataSfarsit >= :azi"),
        db::params({{QStringLiteral("f"), Sender->asInteger()},
                    {QStringLiteral("azi"), QDateTime(GetServerDate(), QTime(0, 0))}}));
    if (contract.toInt() == 0)
        RaiseError(QStringLiteral("Clientul nu are un contract valid!"));
    if (HasLines()) {
        if (!AskYes(QStringLiteral("Daca modificati clientul se vor sterge toate elementele.\r\n Doriti acest lucru?")))
            Abort();
        DeleteAllLines();
    }
}

void TFBOComandaClient::MasterIdPartenerChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    // The old work point belongs to the previous client, so it goes first. With no client the
    // method ends here, leaving the work point list closed.
    CF(m, "IdPunctLucru")->clear();
    ds::DataSet* pl = PunctLucru();
    pl->close();
    if (Sender->isNull())
        return;
    if (!OwnUnits && Client()->locate(QStringLiteral("IDFIRMA"), Sender->asInteger()))
        CF(m, "IsRabatSeparat")->setValue(CF(Client(), "IsRabatSeparat")->value());
    pl->paramByName(QStringLiteral("IDFIRMA")).value = Sender->asInteger();
    pl->paramByName(QStringLiteral("IDSPATIU")).value = documents::InstallationLocation();
    pl->open();
    // The first work point in the list is preselected. With none the field stays empty, and the
    // head check asks for it before saving.
    if (!pl->isEmpty())
        CF(m, "IdPunctLucru")->setValue(CF(pl, "IDPUNCTLUCRU")->value());
    if (OwnUnits)
        return;
    // The client's own payment term, none when it is the installation's.
    db::Connection& con = RequireProgramConnection();
    const QVariant own = con.scalar(QStringLiteral("select TermenPlataImplicit from _Client where IdFirma = :f"),
                                    db::params({{QStringLiteral("f"), Sender->asInteger()}}));
    const QString fallback = DictionaryGetInitDef(QStringLiteral("TermenPlata"), QStringLiteral("0"));
    // With an installation term of 30, a client's own 30 leaves the field empty, while 45 is
    // written to the order. A missing installation setting counts as 0.
    if (own.isNull() || own.toInt() == fallback.toInt())
        CF(m, "TermenPlata")->clear();
    else
        CF(m, "TermenPlata")->setValue(own.toInt());
}

void TFBOComandaClient::MasterIdPunctLucruValidate(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    // A work point without a row here gives null, which reads as 0, so it is not blocked.
    const QVariant blocked = RequireProgramConnection().scalar(
        QStringLiteral("select IsBlocat from _PunctLucruClient where IdPunctLucru = :p"),
        db::params({{QStringLiteral("p"), Sender->asInteger()}}));
    if (blocked.toInt() == 1)
        throw EQivException(QStringLiteral("Acest punct de lucru este blocat!"));
    // The lines go only once the new work point is accepted.
    if (HasLines() && !m_deletingAll) {
        // For own units the lines have to be deleted by hand first; for a client the user is
        // asked, and a No ends the change with the lines kept.
        if (OwnUnits)
            RaiseError(QStringLiteral("Nu puteti modifica punctul de lucru daca aveti produse in comanda!"));
        if (!AskYes(QStringLiteral("Daca modificati Punctul de Lucru se vor sterge toate elementele.\r\n Doriti acest lucru?")))
            Abort();
        DeleteAllLines();
    }
}

void TFBOComandaClient::MasterIdPunctLucruChangeComanda(ds::Field* Sender)
{
    TFBODoc::MasterIdPunctLucruChange(Sender);
    ds::DataSet* m = Master();
    {
        // With the guard set, resetting the discount neither runs its range check nor recomputes
        // the totals.
        documents::GuardScope totals(m_deletingAll);
        CF(m, "ProcDiscComanda")->setAsMoney(Money());
    }
    // The stock list was read for the previous work point, which is one of its parameters, so it
    // is closed until the next search.
    spStock()->close();
    CF(m, "PCTLUCRU")->setValue(Sender->isNull() ? QVariant() : QVariant(CF(m, "Partener")->asString()));
    RefreshWorkPointData();
    SelectWarehouse();
}

// Several agents may be linked to one work point, and min picks one: of 7 and 12 it takes 7. With
// none linked the result is null and clears the field, so no agent of the previous work point
// remains.
void TFBOComandaClient::RefreshWorkPointData()
{
    ds::DataSet* m = Master();
    if (CF(m, "IdPunctLucru")->isNull() || OwnUnits)
        return;
    db::Connection& con = RequireProgramConnection();
    const int point = CF(m, "IdPunctLucru")->asInteger();
    const QVariant agent = con.scalar(QStringLiteral("select min(IdPersoana) from _AgentVanzariXPunctLucru where IdPunctLucru = :p"),
                                      db::params({{QStringLiteral("p"), point}}));
    CF(m, "IdAgentVanzari")->setValue(agent);
    const QVariant delivery = con.scalar(
        QStringLiteral("select min(R.IdAgentLivrare) from _RutaLivrare R inner join _RutaLivrarexPunctLucru X "
                       "on X.IdRutaLivrare = R.IdRutaLivrare where X.IdPunctLucru = :p"),
        db::params({{QStringLiteral("p"), point}}));
    CF(m, "IdAgentLivrari")->setValue(delivery);
}

// Chooses m_warehouse, which later searches and reservations use. A work point of the main type
// takes the warehouse named 'Gestiune materiale', and so do orders for own units; in other cases,
// or when that warehouse doesn't exist, the sales warehouse is used.
void TFBOComandaClient::SelectWarehouse()
{
    ds::DataSet* m = Master();
    // 0 stands for no work point or no type found, and is kept from matching the main type below.
    int type = 0;
    if (!CF(m, "IdPunctLucru")->isNull())
        type = RequireProgramConnection()
                   .scalar(QStringLiteral("select IdTipPunctLucru from _PunctLucruClient where IdPunctLucru = :p"),
                           db::params({{QStringLiteral("p"), CF(m, "IdPunctLucru")->asInteger()}}))
                   .toInt();
    const QVariant materials = RequireProgramConnection().scalar(
        QStringLiteral("select min(IdGestiune) from _Gestiune where Nume = 'Gestiune materiale'"));
    if (type != 0 && type == m_mainWorkPointType && !materials.isNull())
        m_warehouse = materials.toInt();
    else
        m_warehouse = OwnUnits ? (materials.isNull() ? m_salesWarehouse : materials.toInt()) : m_salesWarehouse;
    // Rows already shown may come from another warehouse.
    spStock()->close();
}

void TFBOComandaClient::MasterProcDiscValidate(ds::Field* Sender)
{
    // Resets made by the code itself pass unchecked.
    if (m_deletingAll)
        return;
    const Money value = Sender->isNull() ? Money() : Sender->asMoney();
    if (value < Money() || value > Hundred)
        RaiseError(QStringLiteral("Valoarea trebuie sa fie intre 0 si 100!"));
    // An order discount and offer lines exclude each other; AddOfferElement refuses the opposite
    // order of events. A discount of 0 is accepted even with offer lines present. The walk is over
    // a clone, so the current line doesn't move.
    if (value > Money() && Detail()->isActive()) {
        ds::DataSet lines;
        lines.cloneCursor(*Detail(), false, false);
        for (lines.first(); !lines.eof(); lines.next())
            if (!CF(&lines, "IdElemOfertaVanzare")->isNull())
                RaiseError(QStringLiteral("Nu puteti acorda discount pe factura deoarece aveti oferte de vanzare!\n"
                                          "Puteti face o comanda separata pentru oferte."));
    }
}

void TFBOComandaClient::MasterProcDiscChange(ds::Field*)
{
    // While lines are deleted in bulk the totals wait for the single computation at the end.
    if (!m_deletingAll)
        CalculValori();
}

void TFBOComandaClient::MasterTermenPlataValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asInteger() < 0)
        RaiseError(QStringLiteral("Introduceti un termen de plata pozitiv!"));
}

void TFBOComandaClient::BOManager_MD_OnGoToDetailComanda()
{
    TFBODoc::BOManager_MD_OnGoToDetail();
    ds::DataSet* m = Master();
    // MasterIdPartenerChange fills this list only when the client changes, so an order that is
    // merely opened needs its client's work points read here.
    if (!CF(m, "IdPartener")->isNull()) {
        ds::DataSet* pl = PunctLucru();
        pl->close();
        pl->paramByName(QStringLiteral("IDFIRMA")).value = CF(m, "IdPartener")->asInteger();
        pl->paramByName(QStringLiteral("IDSPATIU")).value = documents::InstallationLocation();
        pl->open();
    }
    // The chosen warehouse is kept in memory and not in the order, so it is worked out again for
    // each order opened.
    SelectWarehouse();
}

// ------------------------------------------------------------------ checks

void TFBOComandaClient::BOManager_M_OnCheckMasterComanda()
{
    TFBODoc::BOManager_M_OnCheckMaster();
    ds::DataSet* m = Master();
    // Throws on the first empty field, so the order of the calls is the order in which the user
    // meets the messages.
    auto need = [m](const char* field, const char* message) {
        if (CF(m, field)->isNull())
            throw EQivException(QString::fromLatin1(message));
    };
    need("IdPartener", "Introduceti clientul!");
    need("IdPunctLucru", "Introduceti punctul de lucru!");
    need("DataDocument", "Introduceti data!");
    need("IdOperator", "Introduceti operatorul!");
    need("IsConfirmat", "Introduceti starea de confirmare!");
    need("IsAnulat", "Introduceti starea de anulare!");
    // An empty or zero value passes, as an order without lines has one; only a negative value is
    // refused.
    if (!CF(m, "ValDocument")->isNull() && CF(m, "ValDocument")->asMoney() < Money())
        throw EQivException(QStringLiteral("Valoarea comenzii este gresita"));
    need("ProcDiscComanda", "Nu aveti introdus nici o valoare de discount pe comanda!");
    if (!OwnUnits)
        need("IdRezolutie", "Introduceti rezolutia comenzii!");
    if (!CF(m, "TermenPlata")->isNull() && CF(m, "TermenPlata")->asInteger() < 0)
        throw EQivException(QStringLiteral("Introduceti un termen de plata mai mare sau egal cu 0!"));
    // An order is not confirmed in a closed month, as no document that posts
    // is (its reservations and the invoice it makes belong to that month).
    if (documents::FlagSet(m, "IsConfirmat") && CF(m, "IsConfirmat")->oldValue().toInt() != 1) {
        // Reached only when this edit turns the confirmation on. An order already confirmed can be
        // saved again after its month was closed.
        const QDate day = CF(m, "DataDocument")->asDateTime().date();
        // The period must contain the day: for 31 March it starts before 1 April 00:00 and ends on
        // or after 31 March. State 0 counts as closed. When no period is found the result is null,
        // which reads as 0, and the order passes; of several, the earliest start decides.
        const QVariant closed = RequireProgramConnection().scalar(
            QStringLiteral("select case when State = 0 then 1 else 0 end from _C_AccountPeriod "
                           "where StartDate < :next and EndDate >= :day order by StartDate limit 1"),
            db::params({{QStringLiteral("next"), QDateTime(day.addDays(1), QTime(0, 0))},
                        {QStringLiteral("day"), QDateTime(day, QTime(0, 0))}}));
        if (closed.toInt() == 1)
            throw EQivException(QStringLiteral("Perioada financiara a datei introduse nu este deschisa!"));
    }
}

void TFBOComandaClient::BOManager_MD_OnCheckDetailComanda()
{
    ds::DataSet* d = Detail();
    if (CF(d, "IdProdus")->isNull())
        throw EQivException(QStringLiteral("Introduceti produsul!"));
    if (CF(d, "CantDoc")->isNull() || CF(d, "CantDoc")->asMoney() <= Money())
        throw EQivException(QStringLiteral("Introduceti cantitatea comandata!"));
    // The confirmed quantity lies between 0 and the requested one. With 10 requested, 12 is
    // refused here, while 7 passes but needs a reason in the check on MotivDif below.
    if (CF(d, "CantCeruta")->isNull() || CM(d, "Cant") < Money() || CM(d, "Cant") > CM(d, "CantCeruta"))
        throw EQivException(QStringLiteral("Introduceti cantitatea confirmata!"));
    if (CF(d, "PretDoc")->isNull() || CF(d, "PretDoc")->asMoney() < Money())
        throw EQivException(QStringLiteral("Introduceti un pret pozitiv!"));
    if (CM(d, "Cant") != CM(d, "CantCeruta") && CF(d, "MotivDif")->asString().isEmpty())
        throw EQivException(QStringLiteral("Introduceti motivul diferentei de cantitate!"));
    // 0 is a valid VAT percent, but an empty one is refused: CM would read it as zero, and the
    // totals would be made without VAT. The same holds for the discount percent.
    if (CF(d, "ProcTVA")->isNull())
        throw EQivException(QStringLiteral("Nu aveti introdus un procent TVA!"));
    if (CF(d, "ProcDisc")->isNull())
        throw EQivException(QStringLiteral("Nu aveti introdus un procent de discount pe elementul de comanda!"));
}

void TFBOComandaClient::CheckPaymentTermExceeded()
{
    if (OwnUnits || CF(Master(), "IdPartener")->isNull())
        return;
    // The query returns a row only for a client over its term, and that row also gives the number
    // of days for the message.
    auto* q = Component<ds::DataSet>(QStringLiteral("DepasireTermen"));
    q->close();
    q->paramByName(QStringLiteral("IdClient")).value = CF(Master(), "IdPartener")->asInteger();
    q->open();
    if (!q->isEmpty())
        RaiseError(QStringLiteral("Clientul a depasit termenul de plata maxim de ")
                   + CF(q, "TermenPlataMax")->asString() + QStringLiteral(" zile!"));
}

// Confirming, cancelling or sending to a picking list each lock the order.
bool TFBOComandaClient::IsEditable()
{
    ds::DataSet* m = Master();
    return m->isActive() && !m->isEmpty() && !documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat")
           && !documents::FlagSet(m, "IsPickingList");
}

bool TFBOComandaClient::BOManager_MD_OnCanInsertDetailComanda()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return false;
    // A new order takes lines whatever its flags say. Two tests are needed: Insert is a head still
    // being typed, Inserted one that is posted but not yet saved.
    return m->state() == ds::DataSetState::Insert || m->updateStatus() == ds::UpdateStatus::Inserted || IsEditable();
}

bool TFBOComandaClient::BOManager_MD_OnCanModifyDetailComanda()
{
    // Changing needs the same permission as adding, plus a line to change; deleting follows the
    // same rule.
    return BOManager_MD_OnCanInsertDetailComanda() && HasLines();
}

bool TFBOComandaClient::BOManager_MD_OnCanDeleteDetailComanda() { return BOManager_MD_OnCanModifyDetailComanda(); }

// ------------------------------------------------------------------ line prices

void TFBOComandaClient::DetailProcDiscChangeComanda(ds::Field*)
{
    // Set when DetailValDiscChangeComanda is writing the percent, or when a saved line is put back
    // with its prices already known.
    if (m_priceGuard)
        return;
    documents::GuardScope guard(m_priceGuard);
    ds::DataSet* d = Detail();
    // A price of 50 with a 10 percent discount gives 45. With a CantDoc of 4, ValDisc below
    // becomes 4 x (50 - 45) = 20. Writing ValDisc sets off the other handler, which the guard
    // stops.
    const Money price = (CM(d, "PretFaraDisc") * (Hundred - CM(d, "ProcDisc")) / Hundred).rounded(4);
    CF(d, "PretDoc")->setAsMoney(price);
    CF(d, "PretCuDisc")->setAsMoney(price);
    CF(d, "ValDisc")->setAsMoney((CM(d, "CantDoc") * (CM(d, "PretFaraDisc") - price)).rounded(4));
}

void TFBOComandaClient::DetailValDiscChangeComanda(ds::Field*)
{
    if (m_priceGuard)
        return;
    documents::GuardScope guard(m_priceGuard);
    ds::DataSet* d = Detail();
    // The way back from a discount value to a percent: 4 pieces at 50 make 200, and a ValDisc of
    // 20 gives 20 x 100 / 200 = 10 percent and a price of 45. A gross value of zero leaves the
    // line as it is, since it can't be divided by.
    const Money gross = CM(d, "PretFaraDisc") * CM(d, "Cant");
    if (gross == Money())
        return;
    const Money percent = (CM(d, "ValDisc") * Hundred / gross).rounded(4);
    CF(d, "ProcDisc")->setAsMoney(percent);
    // The price is made from the percent already rounded to 4 decimals, so the two stored fields
    // agree with each other.
    const Money price = (CM(d, "PretFaraDisc") * (Hundred - percent) / Hundred).rounded(4);
    CF(d, "PretDoc")->setAsMoney(price);
    CF(d, "PretCuDisc")->setAsMoney(price);
}

void TFBOComandaClient::DetailProcDiscValidateComanda(ds::Field* Sender)
{
    if (OwnUnits)
        return;
    ds::DataSet* d = Detail();
    const Money value = Sender->isNull() ? Money() : Sender->asMoney();
    // A full discount marks free goods. It passes when the line is written by code; typed by hand
    // it is held to the limits below.
    if (value == Hundred && LineEditGuard)
        return;
    // The discount of an offer line can be changed by hand only if the offer has
    // IsCumulabilDiscCat set, and even then not to 100. While AddOfferLine writes the line the
    // guard is on and this rule is skipped.
    if (!CF(d, "IdElemOfertaVanzare")->isNull() && !LineEditGuard) {
        const QVariant cumulable = RequireProgramConnection().scalar(
            QStringLiteral("select O.IsCumulabilDiscCat from _ElemOfertaVanzare E inner join _OfertaVanzare O "
                           "on O.IdOfertaVanzare = E.IdOfertaVanzare where E.IdElemOfertaVanzare = :e"),
            db::params({{QStringLiteral("e"), CF(d, "IdElemOfertaVanzare")->asInteger()}}));
        if (cumulable.toInt() != 1 || value == Hundred)
            Abort();
    }
    const db::ResultSet cat = RequireProgramConnection().select(
        QStringLiteral("select PC.ProcDiscountMaxim, PC.IsDiscNeg from _ProdusXCategorie X inner join _ProdusCategorie PC "
                       "on PC.IdProdusCategorie = X.IdProdusCategorie where X.IdProdus = :p"),
        db::params({{QStringLiteral("p"), CF(d, "IdProdus")->asInteger()}}));
    // No limit applies here when the product has no category, the category has no maximum, or
    // IsDiscNeg is set; in the last case AddLineToTotals measures the allowance against cost.
    if (cat.isEmpty() || cat.rows[0][1].toInt() != 0 || cat.rows[0][0].isNull())
        return;
    const Money max = MoneyOf(cat.rows[0][0]);
    // A discount equal to the maximum is accepted.
    if (value > max)
        RaiseError(QStringLiteral("Nu puteti depasi valoarea maxima a disocountului de ") + max.toPlainString()
                   + QStringLiteral(" %"));
}

void TFBOComandaClient::DetailCalcFieldsComanda(ds::DataSet* DataSet)
{
    TFBODoc::DetailCalcFields(DataSet);
    // The shown value follows the confirmed quantity: 2 pieces at 45 with 19 percent VAT give
    // 107.10, or 90 for own units, which carry no VAT.
    const Money value = CM(DataSet, "Cant") * CM(DataSet, "PretCuDisc");
    CF(DataSet, "Valoare")->setAsMoney(
        (OwnUnits ? value : value * (Hundred + CM(DataSet, "ProcTVA")) / Hundred).rounded(4));
}

// ------------------------------------------------------------------ totals and the discount limit

void TFBOComandaClient::CalculValori()
{
    // The totals can't be made while lines are being removed in bulk or while the detail is
    // closed; whoever set the guard asks for them afterwards.
    if (m_deletingAll || !Detail()->isActive())
        return;
    // Over a clone of the lines: the current line and the head's editing
    // stay as they are (a head field's change recomputes from inside its
    // own edit).
    ds::DataSet* m = Master();
    // Remembered so that the head is posted at the end only if the edit was begun here. Posting an
    // edit the user has open would end it too early.
    const bool editing = m->state() != ds::DataSetState::Browse;
    ResetTotals();
    ds::DataSet lines;
    lines.cloneCursor(*Detail(), false, false);
    for (lines.first(); !lines.eof(); lines.next())
        AddLineToTotals(&lines);
    EditIfBrowse(*m);
    WriteTotals();
    if (!editing)
        m->post();
}

void TFBOComandaClient::ResetTotals()
{
    m_sumVal = m_sumNet = m_sumGross = m_sumDisc = m_sumAllow = Money();
}

void TFBOComandaClient::AddRowToTotals() { AddLineToTotals(Detail()); }

void TFBOComandaClient::AddLineToTotals(const ds::DataSet* d)
{
    // Take 10 pieces at 50 with a 10 percent discount and 19 percent VAT. Gross is 500, net 450
    // and the value with VAT 535.50. Each amount is rounded to 4 decimals per line, before it is
    // added.
    const Money cant = CM(d, "Cant"), gross = (cant * CM(d, "PretFaraDisc")).rounded(4);
    const Money net = (cant * CM(d, "PretCuDisc")).rounded(4);
    const Money vat = CM(d, "ProcTVA");
    m_sumVal += OwnUnits ? net : (net * (Hundred + vat) / Hundred).rounded(4);
    m_sumNet += net;
    m_sumGross += gross;
    if (OwnUnits)
        return;
    // An ordinary line counts toward the discount limit. An offer line counts only if its offer
    // has IsCumulabilDiscCat set and the line isn't free; if not, its value is in the sums above
    // but it adds neither discount nor allowance.
    bool counted = CF(d, "IdElemOfertaVanzare")->isNull();
    if (!counted) {
        const QVariant cumulable = RequireProgramConnection().scalar(
            QStringLiteral("select O.IsCumulabilDiscCat from _ElemOfertaVanzare E inner join _OfertaVanzare O "
                           "on O.IdOfertaVanzare = E.IdOfertaVanzare where E.IdElemOfertaVanzare = :e"),
            db::params({{QStringLiteral("e"), CF(d, "IdElemOfertaVanzare")->asInteger()}}));
        counted = cumulable.toInt() == 1 && CM(d, "ProcDisc") != Hundred;
    }
    if (!counted)
        return;
    // In the example 10 percent of 500 adds 50 to the discounts given.
    m_sumDisc += (gross * CM(d, "ProcDisc") / Hundred).rounded(4);
    const QVariant discNeg = RequireProgramConnection().scalar(
        QStringLiteral("select PC.IsDiscNeg from _ProdusXCategorie X inner join _ProdusCategorie PC "
                       "on PC.IdProdusCategorie = X.IdProdusCategorie where X.IdProdus = :p"),
        db::params({{QStringLiteral("p"), CF(d, "IdProdus")->asInteger()}}));
    const Money allowance = CM(d, "ProcAdaos");
    // The test for below 100 also keeps the division further down from having a zero divisor.
    if (discNeg.toInt() == 1 && allowance < Hundred) {
        // Counted over cost: the price may come down to the cost plus the
        // category's markup.
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), CF(d, "IdSpatiu")->asInteger());
        p.set(QStringLiteral("@IdElemDocument"), CF(d, "IdElemDocument")->asInteger());
        const db::ResultSet cost = RequireProgramConnection().callProcedure(QStringLiteral("_GetProcAdaosDetaliu"), p);
        const Money costMediu = cost.isEmpty() ? Money() : MoneyOf(cost.rows[0][0]);
        // A cost of 80 with an allowance of 20 gives 80 x 100 / 80 = 100 as the lowest price. At a
        // price of 130, 10 pieces then add 10 x 30 = 300 to the allowance.
        const Money floor = (costMediu * Hundred / (Hundred - allowance)).rounded(4);
        m_sumAllow += (cant * (CM(d, "PretFaraDisc") - floor)).rounded(4);
    } else {
        // For other categories the allowance is a percent of the gross value: 15 percent of 500
        // adds 75. An empty ProcAdaos reads as 0 and adds nothing.
        m_sumAllow += (gross * allowance / Hundred).rounded(4);
    }
}

void TFBOComandaClient::WriteTotals()
{
    // Turns the sums into head fields. With no gross value the available percent is 0, which
    // avoids dividing by zero.
    ds::DataSet* m = Master();
    // The discounts and allowances are parts of the value before discount:
    // what is left of the allowance is a percent of that value.
    const Money available = m_sumGross == Money() ? Money() : ((m_sumAllow - m_sumDisc) * Hundred / m_sumGross).rounded(4);
    // With an allowance of 75 and discounts of 50 on 500, 25 is left, which is 5 percent. The
    // figure goes below zero when the lines give more than they are allowed, and the check before
    // saving then refuses the order.
    CF(m, "ProcDiscMax")->setAsMoney(OwnUnits ? Money() : available);
    const Money orderDisc = OwnUnits ? Money() : CM(m, "ProcDiscComanda");
    // The order discount is taken off both sums: at 2 percent, 535.50 becomes 524.79 as the
    // document's value, and a net 450 becomes 441 as the taxable base.
    CF(m, "ValDocument")->setAsMoney((m_sumVal * (Hundred - orderDisc) / Hundred).rounded(4));
    CF(m, "BazaImpozitare")->setAsMoney((m_sumNet * (Hundred - orderDisc) / Hundred).rounded(4));
}

// ------------------------------------------------------------------ stock

void TFBOComandaClient::SearchStock(const QString& Text, int Criterion, bool AllProducts, int IdDci, int ExpiryIndex)
{
    ds::DataSet* stock = spStock();
    // Closed before the check below, so that a search refused for lack of a work point leaves no
    // rows of an earlier one on screen.
    stock->close();
    ds::DataSet* m = Master();
    if (CF(m, "IdPunctLucru")->isNull())
        throw EQivException(QStringLiteral("Alegeti un punct de lucru a clientului"));
    auto param = [stock](const char* name, const QVariant& v) { stock->paramByName(QLatin1String(name)).value = v; };
    // ModifyDetail opens this same dataset with other values, such as IsModif 1, so the values for
    // a search are written again each time.
    param("IdGestiune", m_warehouse);
    param("IdPunctLucru", CF(m, "IdPunctLucru")->asInteger());
    param("IdSpatiu", documents::InstallationLocation());
    param("IsModif", 0);
    param("IdDCI", IdDci);
    param("Nume", Text);
    param("AllPrices", 0);
    param("IdDocument", CF(m, "IdDocument")->asInteger());
    param("AllProd", AllProducts ? 1 : 0);
    param("IndexFiltrare", Criterion);
    param("IndexBBD", ExpiryIndex);
    stock->open();
}

// ------------------------------------------------------------------ the stock dialog's lists

namespace orderbo {

// The current stock row's product; "Alegeti un produs!" when there is none.
int CurrentStockProduct(ds::DataSet* stock)
{
    if (!stock->isActive() || stock->isEmpty())
        throw EQivException(QStringLiteral("Alegeti un produs!"));
    return CF(stock, "IdProdus")->asInteger();
}

void SetParams(ds::DataSet* d, const QList<QPair<const char*, QVariant>>& values)
{
    for (const auto& [name, v] : values)
        d->paramByName(QLatin1String(name)).value = v;
}

} // namespace orderbo

void TFBOComandaClient::OpenStockDetail()
{
    // Raises when no stock row is chosen, before the detail list is closed.
    const int product = CurrentStockProduct(spStock());
    ds::DataSet* d = spStocDetaliu();
    d->close();
    // A stock row may name its own warehouse; only a row without one falls back to the order's.
    SetParams(d, {{"IdProdus", product},
                  {"IdGestiune", CF(spStock(), "IdGestiune")->isNull() ? m_warehouse : CF(spStock(), "IdGestiune")->asInteger()},
                  {"IdSpatiu", documents::InstallationLocation()},
                  {"IdDocument", CF(Master(), "IdDocument")->asInteger()},
                  {"IdPunctLucru", CF(Master(), "IdPunctLucru")->asInteger()}});
    d->open();
}

int TFBOComandaClient::GetCriticalInterval(int IdProdus)
{
    auto* q = Component<ds::DataSet>(QStringLiteral("qDCI"));
    // The query is run again only for another product, so repeated questions about the same one
    // cost nothing. A product without a row has an interval of 0 days.
    if (!q->isActive() || q->paramByName(QStringLiteral("IDPRODUS")).value.toInt() != IdProdus) {
        q->close();
        q->paramByName(QStringLiteral("IDPRODUS")).value = IdProdus;
        q->open();
    }
    return q->isEmpty() ? 0 : CF(q, "NrZileIntervalCritic")->asInteger();
}

QString TFBOComandaClient::OpenDciEquivalents()
{
    const int product = CurrentStockProduct(spStock());
    auto* q = Component<ds::DataSet>(QStringLiteral("qDCI"));
    q->close();
    q->paramByName(QStringLiteral("IDPRODUS")).value = product;
    q->open();
    // A product that isn't found and one without an IDDCI both end here, with the previous
    // equivalents still open.
    if (q->isEmpty() || CF(q, "IDDCI")->isNull())
        throw EQivException(QStringLiteral("Produsul nu are asociat un DCI!"));
    ds::DataSet* d = spStocDCI();
    d->close();
    // The rows are chosen by IdDCI and not by name, so the name pattern is "%", which matches any
    // text.
    SetParams(d, {{"IdGestiune", m_warehouse},
                  {"IdPunctLucru", CF(Master(), "IdPunctLucru")->asInteger()},
                  {"IdSpatiu", documents::InstallationLocation()},
                  {"Nume", QStringLiteral("%")},
                  {"IdDCI", CF(q, "IDDCI")->asInteger()},
                  {"IsModif", 0},
                  {"IdProdus", QVariant()},
                  {"AllPrices", 0},
                  {"IdDocument", CF(Master(), "IdDocument")->asInteger()},
                  {"AllProd", 0}});
    d->open();
    // The name belonging to the IDDCI goes back to the caller, as spStocDCI is opened by number
    // only.
    return CF(q, "NUME")->asString();
}

void TFBOComandaClient::RefreshDciEquivalents()
{
    ds::DataSet* stock = spStock();
    ds::DataSet* dci = spStocDCI();
    if (!stock->isActive() || stock->isEmpty())
        return;
    // If a row is chosen among the equivalents, the stock list moves to the same product first, so
    // the equivalents are then reopened for that product.
    if (dci->isActive() && !dci->isEmpty()) {
        const int chosen = CF(dci, "IdProdus")->asInteger();
        // The search moves the cursor, so the position is kept and restored when the product is
        // not in the stock list.
        const int at = stock->recNo();
        bool found = false;
        for (stock->first(); !stock->eof(); stock->next())
            if (CF(stock, "IdProdus")->asInteger() == chosen) {
                found = true;
                break;
            }
        if (!found)
            stock->setRecNo(at);
    }
    OpenDciEquivalents();
}

void TFBOComandaClient::OpenMedex()
{
    const int product = CurrentStockProduct(spStock());
    auto* q = Component<ds::DataSet>(QStringLiteral("qDCI"));
    q->close();
    q->paramByName(QStringLiteral("IDPRODUS")).value = product;
    q->open();
    ds::DataSet* medex = MedexList();
    medex->close();
    // A product without a row passes an empty code, and the list is still opened.
    medex->paramByName(QStringLiteral("CodComerc")).value = q->isEmpty() ? QVariant() : CF(q, "CodComerc")->value();
    medex->open();
}

void TFBOComandaClient::OpenOrderInvoices()
{
    ds::DataSet* f = Facturi();
    f->close();
    // The lines on show belong to an invoice of the earlier list. ShowInvoiceLines opens them
    // again for the current invoice.
    ElemFacturi()->close();
    SetParams(f, {{"IdSpatiu", CF(Master(), "IdSpatiu")->asInteger()}, {"IdDocument", CF(Master(), "IdDocument")->asInteger()}});
    f->open();
}

void TFBOComandaClient::ShowInvoiceLines()
{
    ds::DataSet* f = Facturi();
    ds::DataSet* lines = ElemFacturi();
    // Closed before the test, so that with no invoice the previous one's lines don't stay on
    // screen.
    lines->close();
    if (!f->isActive() || f->isEmpty())
        return;
    SetParams(lines, {{"IdSpatiu", CF(f, "IdSpatiu")->asInteger()}, {"IdDocument", CF(f, "IdDocument")->asInteger()}});
    lines->open();
}

void TFBOComandaClient::OpenOverdueInvoices()
{
    ds::DataSet* q = FacturiScadente();
    q->close();
    q->paramByName(QStringLiteral("IdClient")).value = CF(Master(), "IdPartener")->asInteger();
    q->open();
}

void TFBOComandaClient::OpenStocDepozite() { Reopen(StocDepozite()); }

bool TFBOComandaClient::LacksAuthorisations(int IdProdus)
{
    auto* q = Component<ds::DataSet>(QStringLiteral("qCheckAut"));
    q->close();
    // The product is passed twice because the query names it in two places.
    SetParams(q, {{"IDPRODUS", IdProdus}, {"IDPRODUS2", IdProdus}, {"IDFIRMA", CF(Master(), "IdPartener")->asInteger()}});
    q->open();
    // No row means that nothing is lacking.
    return !q->isEmpty() && CF(q, "AUTNEC")->asInteger() > 0;
}

bool TFBOComandaClient::IsCritical(int IdProdus, int IdGestiune)
{
    auto* q = Component<ds::DataSet>(QStringLiteral("qIsCritic"));
    q->close();
    SetParams(q, {{"IdProdus", IdProdus}, {"IdGestiune", IdGestiune}});
    q->open();
    // The answer is only whether the query finds a row; its fields aren't read.
    return !q->isEmpty();
}

// For own units a product may stand on the order once. For a client it is refused when an existing
// line has the same price before discount and neither line is free: with 50 at 10 percent present,
// 50 at 5 percent is refused, while 50 at 100 percent is accepted as free goods.
bool TFBOComandaClient::SameProductRefused(double DiscountPercent)
{
    ds::DataSet* stock = spStock();
    ds::DataSet lines;
    lines.cloneCursor(*Detail(), false, false);
    const int product = CF(stock, "IdProdus")->asInteger();
    const Money price = CM(stock, "PretVanzare");
    for (lines.first(); !lines.eof(); lines.next()) {
        if (CF(&lines, "IdProdus")->asInteger() != product)
            continue;
        if (OwnUnits)
            return true;
        if (CM(&lines, "PretFaraDisc") == price && CM(&lines, "ProcDisc") != Hundred && DiscountPercent != 100)
            return true;
    }
    return false;
}

void TFBOComandaClient::AddOrderLine(double Requested, double Confirmed, double DiscountPercent, double DiscountValue,
                                     const QString& Reason, bool FromShelf)
{
    // Marks the line as written by code for the whole method, which lets a free line with a 100
    // percent discount through DetailProcDiscValidateComanda.
    documents::GuardScope guard(LineEditGuard);
    ds::DataSet* stock = spStock();
    if (!stock->isActive() || stock->isEmpty())
        throw EQivException(QStringLiteral("Alegeti un produs!"));
    // A zero or negative requested quantity is refused before anything is
    // written, whatever the dialog let through.
    if (!(Requested > 0))
        RaiseError(QStringLiteral("Introduceti o cantitate comandata mai mare decat 0!"));
    // A quantity confirmed below the requested one is allowed; the reason for it goes into
    // MotivDif.
    if (Confirmed < 0 || Confirmed > Requested)
        RaiseError(QStringLiteral("Introduceti o cantitate confirmata mai mica sau egala cu cea comandata!"));
    if (SameProductRefused(DiscountPercent))
        throw EQivException(OwnUnits ? QStringLiteral("Acest produs este deja in comanda")
                                     : QStringLiteral("Nu puteti introduce acelasi produs decat daca este cu rabat natural!"));
    db::Connection& con = RequireProgramConnection();
    ds::DataSet* m = Master();
    const int product = CF(stock, "IdProdus")->asInteger();
    // The questions come before the line exists, so a No has nothing to undo.
    if (LacksAuthorisations(product)
        && !AskYes(QStringLiteral("Clientul nu are toate autorizatiile necesare pentru acest produs! \r\n"
                                  "Doriti sa introduceti produsul?")))
        Abort();
    if (IsCritical(product, CF(stock, "IdGestiune")->isNull() ? m_warehouse : CF(stock, "IdGestiune")->asInteger())
        && !AskYes(QStringLiteral("Produsul este in intervalul critic! Doriti sa-l introduceti in comanda?")))
        Abort();
    // Here the answers are turned round compared with the two questions above: Yes stops, so that
    // the user can look at the offer first, and No goes on with the ordinary line.
    if (!OwnUnits) {
        db::Params p;
        p.set(QStringLiteral("@IdFirma"), CF(m, "IdPartener")->asInteger());
        p.set(QStringLiteral("@IdGestiune"), CF(stock, "IdGestiune")->value());
        p.set(QStringLiteral("@IdSpatiu"), documents::InstallationLocation());
        p.set(QStringLiteral("@IdProdus"), product);
        if (!con.callProcedure(QStringLiteral("_ExistaStocOfertaVanzare"), p).isEmpty()
            && AskYes(QStringLiteral("Produsul exista in oferte! Daca doriti sa verificati mai intai oferta apasati pe "
                                     "\"Yes\".\nDaca doriti sa continuati cu introducerea produsului apasati pe \"No\"")))
            Abort();
        // The client's own limit applies on top of the category's. An empty limit means none, and
        // a percent equal to it is accepted.
        if (Client()->locate(QStringLiteral("IDFIRMA"), CF(m, "IdPartener")->asInteger())
            && !CF(Client(), "ProcDiscMax")->isNull() && DiscountPercent > CF(Client(), "ProcDiscMax")->asFloat())
            RaiseError(QStringLiteral("Nu puteti depasi valoarea maxima a discountului de ")
                       + CF(Client(), "ProcDiscMax")->asMoney().toPlainString() + QStringLiteral(" %"));
    }
    ds::DataSet* d = Detail();
    // A line still in edit is posted first, so its changes are kept apart from the new one.
    PostIfEditing(*d);
    // A replacement goes in at the cursor, near where the old line stood; a new line goes to the
    // end.
    if (ModifyMode)
        d->insert();
    else
        d->append();
    // Stays 0 until the line has its key. The catch block uses it to find a line that was already
    // posted.
    int line = 0;
    try {
        CF(d, "IdProdus")->setAsInteger(product);
        CF(d, "Produs")->setValue(CF(stock, "Produs")->value());
        CF(d, "ProcTVA")->setValue(CF(stock, "ProcTVA")->value());
        CF(d, "IdGestiune")->setValue(CF(stock, "IdGestiune")->value());
        CF(d, "CantCeruta")->setAsMoney(Money::fromDouble(Requested));
        CF(d, "Cant")->setAsMoney(Money::fromDouble(Confirmed));
        CF(d, "CantDoc")->setAsMoney(Money::fromDouble(Confirmed));
        // The reason is cut to 40 characters, and an empty one is stored as null.
        CF(d, "MotivDif")->setValue(Reason.isEmpty() ? QVariant() : QVariant(Reason.left(40)));
        CF(d, "ProcDisc")->setAsMoney(Money());
        if (!OwnUnits) {
            CF(d, "CatVanz")->setValue(CF(stock, "CategorieVanzare")->value());
            // A missing category or term gives 0 through coalesce, so a null result means that the
            // product itself was not found.
            const QVariant term = con.scalar(
                QStringLiteral("select coalesce(PC.TermenPlata, 0) from _Produs P left join _ProdusXCategorie X "
                               "on X.IdProdus = P.IdProdus left join _ProdusCategorie PC "
                               "on PC.IdProdusCategorie = X.IdProdusCategorie where P.IdProdus = :p"),
                db::params({{QStringLiteral("p"), product}}));
            if (term.isNull())
                RaiseError(QStringLiteral("Nu s-a gasit termenul de plata!"));
            CF(d, "TermenPlataProdus")->setValue(term);
            CF(d, "PretFaraDisc")->setValue(CF(stock, "PretVanzare")->value());
            CF(d, "PretDoc")->setValue(CF(stock, "PretVanzare")->value());
            // Set after PretFaraDisc, because the change handler computes the discounted prices
            // from it.
            CF(d, "ProcDisc")->setAsMoney(Money::fromDouble(DiscountPercent));
            if (DiscountValue > 0) {
                // Overrides the percent: DetailValDiscChangeComanda turns the value into one and
                // prices the line from it.
                CF(d, "ValDisc")->setAsMoney(Money::fromDouble(DiscountValue));
                // A discount typed as a value is held to the client's limit
                // as the percent it makes.
                if (Client()->locate(QStringLiteral("IDFIRMA"), CF(m, "IdPartener")->asInteger())
                    && !CF(Client(), "ProcDiscMax")->isNull() && CM(d, "ProcDisc") > CF(Client(), "ProcDiscMax")->asMoney())
                    RaiseError(QStringLiteral("Nu puteti depasi valoarea maxima a discountului de ")
                               + CF(Client(), "ProcDiscMax")->asMoney().toPlainString() + QStringLiteral(" %"));
            }
            // With no discount typed, the discounted price may still be empty, and is then the
            // full price.
            if (CM(d, "PretCuDisc") == Money() && DiscountPercent == 0)
                CF(d, "PretCuDisc")->setValue(CF(stock, "PretVanzare")->value());
        } else {
            // Priced after the reservation (its cost); until then nothing.
            CF(d, "PretFaraDisc")->setAsMoney(Money());
            CF(d, "PretDoc")->setAsMoney(Money());
            CF(d, "PretCuDisc")->setAsMoney(Money());
        }
        line = CF(d, "IdElemDocument")->asInteger();
        // Posted before reserving, since the reservation is made under the line's key and reads
        // its quantity from the current row.
        d->post();
        // A line confirmed with 0 takes nothing from stock.
        if (CM(d, "Cant") > Money())
            ReserveLine(FromShelf, 0, 0);
        if (OwnUnits && CM(d, "Cant") > Money()) {
            db::Params p;
            p.set(QStringLiteral("@IdSpatiu"), CF(d, "IdSpatiu")->asInteger());
            p.set(QStringLiteral("@IdElemDocument"), line);
            // The cost comes from the stock just reserved for this line, so it can't be asked for
            // any earlier.
            const db::ResultSet cost = con.callProcedure(QStringLiteral("_GetProcAdaosDetaliu"), p);
            const QVariant pharmacy = con.scalar(
                QStringLiteral("select count(*) from _PunctLucruPropriu PP inner join _PunctLucru P "
                               "on P.IdSpatiu = PP.IdSpatiu where P.IdPunctLucru = :p"),
                db::params({{QStringLiteral("p"), CF(m, "IdPunctLucru")->asInteger()}}));
            // When the work point is not among the own ones and the stock row has a
            // PretAmanuntMax, that is the price; in other cases it is the cost, or empty if none
            // was returned.
            const QVariant price = pharmacy.toInt() == 0 && !CF(stock, "PretAmanuntMax")->isNull()
                                       ? CF(stock, "PretAmanuntMax")->value()
                                       : (cost.isEmpty() ? QVariant() : cost.rows[0][0]);
            EditIfBrowse(*d);
            // All three get the same price, as lines for own units carry no discount.
            for (const char* name : {"PretFaraDisc", "PretDoc", "PretCuDisc"})
                CF(d, name)->setValue(price);
            d->post();
        }
        // Refreshing the stock loses the current row, so the product's name is kept. The loop
        // stops at the first name equal to or after it, which relies on the list being sorted by
        // name; if the product has run out, its successor becomes current.
        const QString current = CF(stock, "Produs")->asString();
        RefreshStock();
        for (stock->first(); !stock->eof(); stock->next())
            if (QString::compare(CF(stock, "Produs")->asString(), current, Qt::CaseInsensitive) >= 0)
                break;
    } catch (...) {
        // A line still in edit is only cancelled. One that was posted may already hold stock, so
        // it is deleted through the base, which gives the reservation back as well.
        if (d->state() != ds::DataSetState::Browse)
            d->cancel();
        else if (line != 0 && d->locate(QStringLiteral("IdElemDocument"), line))
            TFBODocOut::BOManager_MD_OnDeleteDetail();
        throw;
    }
    // The line changed is replaced: nothing to bring back.
    m_modifiedLine.clear();
    ModifyMode = false;
    // Must come before CalculValori: it writes ProcAdaos, from which the discount allowance of the
    // line is computed.
    SetCategoryValues();
    CalculValori();
}

// Puts back the line that ModifyDetail took off the order, when the change is not carried through.
// Returns false when there is nothing to put back, for instance after AddOrderLine has replaced
// the line.
bool TFBOComandaClient::RestoreModifiedLine()
{
    ModifyMode = false;
    if (m_modifiedLine.isEmpty())
        return false;
    const QVariantMap saved = m_modifiedLine;
    // Cleared before the work starts, so a second call can't add the same line twice.
    m_modifiedLine.clear();
    documents::GuardScope guard(LineEditGuard);
    // The saved prices and discounts are written back as they were. The map gives the fields in
    // order of name, and without the guard each discount field would recompute prices from a
    // half-filled line.
    documents::GuardScope prices(m_priceGuard);
    ds::DataSet* d = Detail();
    PostIfEditing(*d);
    d->append();
    int line = 0;
    try {
        for (auto it = saved.begin(); it != saved.end(); ++it) {
            // The new row keeps the keys it got when it was appended; the old ones belong to the
            // line that was deleted.
            if (it.key().compare(QLatin1String("IdElemDocument"), Qt::CaseInsensitive) == 0
                || it.key().compare(QLatin1String("IdSpatiu"), Qt::CaseInsensitive) == 0
                || it.key().compare(QLatin1String("IdDocument"), Qt::CaseInsensitive) == 0)
                continue;
            // Fields that no longer exist or can't be written are skipped.
            if (ds::Field* f = d->findField(it.key()); f && !f->readOnly())
                f->setValue(it.value());
        }
        line = CF(d, "IdElemDocument")->asInteger();
        d->post();
        // What it held was given up (or marked) a moment ago: it is free
        // for this order again.
        if (CM(d, "Cant") > Money())
            ReserveLine(false, 0, 0);
    } catch (...) {
        // The same undo as in AddOrderLine: cancel an open edit, or delete the posted line
        // together with its reservation.
        if (d->state() != ds::DataSetState::Browse)
            d->cancel();
        else if (line != 0 && d->locate(QStringLiteral("IdElemDocument"), line))
            TFBODocOut::BOManager_MD_OnDeleteDetail();
        CalculValori();
        throw;
    }
    CalculValori();
    return true;
}

void TFBOComandaClient::ReserveLine(bool FromShelf, int MinDays, int MaxDays)
{
    ds::DataSet* d = Detail();
    db::Params p;
    // A line without a warehouse is reserved from the one chosen for the order. The line must be
    // current and posted, since everything but the three arguments is read from it.
    p.set(QStringLiteral("@IdGestiune"), CF(d, "IdGestiune")->isNull() ? QVariant(m_warehouse) : CF(d, "IdGestiune")->value());
    p.set(QStringLiteral("@IdTipPunctLucru"), 0);
    p.set(QStringLiteral("@IdProdus"), CF(d, "IdProdus")->asInteger());
    p.set(QStringLiteral("@IdSpatiu"), CF(d, "IdSpatiu")->asInteger());
    p.set(QStringLiteral("@Cant"), CM(d, "Cant").toDouble());
    p.set(QStringLiteral("@IdElemDocument"), CF(d, "IdElemDocument")->asInteger());
    p.set(QStringLiteral("@IdDocument"), CF(d, "IdDocument")->asInteger());
    p.set(QStringLiteral("@DinRaft"), FromShelf ? 1 : 0);
    // Ordinary lines pass 0 for both limits; offer lines pass the expiry days of their offer.
    p.set(QStringLiteral("@ZileExpirareMin"), MinDays);
    p.set(QStringLiteral("@ZileExpirareMax"), MaxDays);
    // Its own transaction: the reservation stands (for this session) while
    // the order's changes stay pending.
    DataModuleTransactionScope tran;
    RequireProgramConnection().callProcedure(Procedure(QStringLiteral("spStocOut"))->procedureName(), p);
    tran.commit();
}

void TFBOComandaClient::SetCategoryValues()
{
    ds::DataSet* d = Detail();
    if (d->isEmpty() || OwnUnits)
        return;
    // The maximum discount and the name of the product's category are copied onto the line. A
    // product without a category gets both empty, so it adds no allowance to the totals.
    const db::ResultSet cat = RequireProgramConnection().select(
        QStringLiteral("select PC.ProcDiscountMaxim, PC.Denumire from _ProdusXCategorie X inner join _ProdusCategorie PC "
                       "on PC.IdProdusCategorie = X.IdProdusCategorie where X.IdProdus = :p"),
        db::params({{QStringLiteral("p"), CF(d, "IdProdus")->asInteger()}}));
    documents::GuardScope guard(LineEditGuard);
    EditIfBrowse(*d);
    CF(d, "ProcAdaos")->setValue(cat.isEmpty() ? QVariant() : cat.rows[0][0]);
    CF(d, "CatVanz")->setValue(cat.isEmpty() ? QVariant() : cat.rows[0][1]);
    d->post();
}

void TFBOComandaClient::ModifyDetail()
{
    ds::DataSet* d = Detail();
    // Set even when there is no line to change; AddOrderLine then inserts instead of appending.
    ModifyMode = true;
    if (!HasLines())
        return;
    // Read before the deletion, after which another line is current.
    const int product = CF(d, "IdProdus")->asInteger();
    m_modifiedLine.clear();
    // Only stored fields are kept: calculated ones follow from them and can't be written back.
    for (ds::Field* f : d->fields())
        if (f->kind() == ds::FieldKind::Data)
            m_modifiedLine.insert(f->fieldName(), f->value());
    // The old line and its reservation go before the stock is opened, so that the list is read
    // with that quantity given up.
    BOManager_MD_OnDeleteDetailComanda();
    ds::DataSet* m = Master();
    if (CF(m, "IdPunctLucru")->isNull())
        throw EQivException(QStringLiteral("Alegeti un punct de lucru a clientului"));
    ds::DataSet* stock = spStock();
    stock->close();
    auto param = [stock](const char* name, const QVariant& v) { stock->paramByName(QLatin1String(name)).value = v; };
    param("IdGestiune", m_warehouse);
    param("IdPunctLucru", CF(m, "IdPunctLucru")->asInteger());
    param("IdSpatiu", documents::InstallationLocation());
    // Tells the stock query that a line is being changed; SearchStock passes 0 here.
    param("IsModif", 1);
    param("AllPrices", 0);
    param("IdProdus", product);
    param("IdDocument", CF(m, "IdDocument")->asInteger());
    stock->open();
}

// ------------------------------------------------------------------ deleting lines

void TFBOComandaClient::BOManager_MD_OnDeleteDetailComanda()
{
    documents::GuardScope guard(LineEditGuard);
    DeleteLineWithGroup();
    CalculValori();
}

void TFBOComandaClient::DeleteLineWithGroup()
{
    ds::DataSet* d = Detail();
    if (!HasLines())
        return;
    // Remembered because the deletions below move the cursor.
    const int position = d->recNo();
    // Only an offer line has a group. The id is read now, as the row is gone after the deletion.
    const QVariant related = CF(d, "IdElemOfertaVanzare")->isNull() ? QVariant() : CF(d, "IdRelated")->value();
    // The base removes the line and its reservation: at once for a line
    // never saved, marked until the save otherwise.
    TFBODocOut::BOManager_MD_OnDeleteDetail();
    if (!related.isNull()) {
        // Each deletion disturbs the walk, so it starts again from the first line until a full
        // pass finds nothing. A group of three lines takes one deletion above, two here, and a
        // last pass that finds none.
        for (bool again = true; again;) {
            again = false;
            for (d->first(); !d->eof(); d->next())
                if (CF(d, "IdRelated")->value() == related) {
                    TFBODocOut::BOManager_MD_OnDeleteDetail();
                    again = true;
                    break;
                }
        }
    }
    const int count = d->recordCount();
    // The cursor returns to the same position, or to the last line if the list became shorter:
    // from position 5, with 3 lines left, it goes to 3.
    if (count > 0)
        d->setRecNo(position >= 1 && position <= count ? position : count);
}

void TFBOComandaClient::DeleteAllLines()
{
    {
        documents::GuardScope totals(m_deletingAll);
        documents::GuardScope guard(LineEditGuard);
        ds::DataSet* d = Detail();
        try {
            // One call can remove a whole offer group, so the loop asks whether lines are left and
            // doesn't count them.
            while (HasLines()) {
                d->first();
                DeleteLineWithGroup();
            }
        } catch (...) {
            // CalculValori does nothing while this flag is set, and the guard is still alive here,
            // so it is cleared by hand to bring the totals in line with what remains.
            m_deletingAll = false;
            CalculValori();
            throw;
        }
    }
    // Outside the block, after both guards have ended, so the totals are computed once for the
    // empty order.
    CalculValori();
}

// ------------------------------------------------------------------ offers

void TFBOComandaClient::OpenSalesOffers()
{
    ds::DataSet* offers = spOferteVanzare();
    offers->close();
    offers->paramByName(QStringLiteral("IdFirma")).value = CF(Master(), "IdPartener")->asInteger();
    offers->paramByName(QStringLiteral("IdSpatiu")).value = documents::InstallationLocation();
    offers->open();
    ds::DataSet* fake = Fake();
    // Fake keeps a single row, which is reused each time the offers are opened.
    if (!fake->isActive())
        fake->createDataSet();
    if (fake->isEmpty())
        fake->append();
    else
        EditIfBrowse(*fake);
    // These values last only if there are no offers; otherwise PresetOfferEntry replaces them at
    // once.
    CF(fake, "Cantitate")->setAsMoney(Money::fromInt(1));
    CF(fake, "Bonus")->setAsMoney(Money::fromInt(1));
    fake->post();
    if (!offers->isEmpty())
        PresetOfferEntry();
}

void TFBOComandaClient::PresetOfferEntry()
{
    ds::DataSet* o = spOferteVanzare();
    ds::DataSet* fake = Fake();
    EditIfBrowse(*fake);
    CF(fake, "Cantitate")->setValue(CF(o, "CantCumparata")->value());
    // Bonus means different things by type: a percent for "DCP", a quantity for "RNP". For other
    // types a CantRabat of at least 1 is used, and below 1 the discount percent; AddOfferElement
    // draws the line at the same place.
    const QString type = CF(o, "TipOferta")->asString();
    if (type == QLatin1String("DCP"))
        CF(fake, "Bonus")->setValue(CF(o, "ProcDisc")->value());
    else if (type == QLatin1String("RNP"))
        CF(fake, "Bonus")->setValue(CF(o, "CantRabat")->value());
    else
        CF(fake, "Bonus")->setValue(CM(o, "CantRabat") < Money::fromInt(1) ? CF(o, "ProcDisc")->value() : CF(o, "CantRabat")->value());
    fake->post();
    // The rows were filtered for another offer element, so a product chosen there can't be carried
    // over to this one.
    spStocOferta()->close();
}

void TFBOComandaClient::FilterOfferStock()
{
    ds::DataSet* o = spOferteVanzare();
    if (!o->isActive() || o->isEmpty())
        return;
    ds::DataSet* s = spStocOferta();
    s->close();
    s->paramByName(QStringLiteral("IdGestiune")).value = m_salesWarehouse;
    s->paramByName(QStringLiteral("IdSpatiu")).value = documents::InstallationLocation();
    // The bought and the free product are both passed, together with the offer's expiry limits, so
    // that the list matches what the element can use.
    s->paramByName(QStringLiteral("IdProdus")).value = CF(o, "IdProdus")->value();
    s->paramByName(QStringLiteral("IdProdusBonus")).value = CF(o, "IdProdusRabat")->value();
    s->paramByName(QStringLiteral("ZileExpirareMin")).value = CF(o, "ZileExpirareMin")->value();
    s->paramByName(QStringLiteral("ZileExpirareMax")).value = CF(o, "ZileExpirareMax")->value();
    s->open();
}

void TFBOComandaClient::AddOfferToOrder()
{
    ds::DataSet* o = spOferteVanzare();
    if (!o->isActive() || o->isEmpty())
        RaiseError(QStringLiteral("Alegeti o oferta!"));
    // Every line added below carries this id, which is how DeleteLineWithGroup later finds the
    // lines that go together.
    const qint64 related = GetNextId(QStringLiteral("Related"));
    if (CF(o, "IsAllProd")->asInteger() != 1) {
        AddOfferElement(related);
        return;
    }
    ds::DataSet* fake = Fake();
    // Refused when zero or negative, before it serves as the divisor below.
    const Money perPackage = CM(o, "CantCumparata");
    if (perPackage <= Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
    // Only whole packages count: 25 bought with 10 to a package makes 2, and the preset amounts of
    // the offer's other elements are then taken twice.
    const qint64 packages = qint64(std::floor(CM(fake, "Cantitate").toDouble() / perPackage.toDouble()));
    const int offer = CF(o, "IdOfertaVanzare")->asInteger();
    const int current = CF(o, "IdElemOfertaVanzare")->asInteger();
    // The chosen element goes first, with the values the user typed. It stands outside the try
    // block because AddOfferLine removes its own lines when it fails.
    AddOfferElement(related);
    try {
        for (o->first(); !o->eof(); o->next()) {
            // Passes over other offers, and the element that was already added.
            if (CF(o, "IdOfertaVanzare")->asInteger() != offer || CF(o, "IdElemOfertaVanzare")->asInteger() == current)
                continue;
            // Each element starts again from the offer's own values, so the multiplication below
            // doesn't build on the previous element's.
            PresetOfferEntry();
            EditIfBrowse(*fake);
            CF(fake, "Cantitate")->setAsMoney(CM(fake, "Cantitate") * packages);
            CF(fake, "Bonus")->setAsMoney(CM(fake, "Bonus") * packages);
            fake->post();
            AddOfferElement(related);
        }
    } catch (...) {
        // The group goes whole: no part of an offer stays on the order.
        ds::DataSet* d = Detail();
        // Finding one line of the group is enough, since DeleteLineWithGroup takes the rest with
        // it.
        for (d->first(); !d->eof(); d->next())
            if (CF(d, "IdRelated")->value().toLongLong() == related) {
                documents::GuardScope guard(LineEditGuard);
                DeleteLineWithGroup();
                break;
            }
        CalculValori();
        throw;
    }
}

void TFBOComandaClient::AddOfferElement(qint64 Related)
{
    ds::DataSet* o = spOferteVanzare();
    ds::DataSet* fake = Fake();
    ds::DataSet* m = Master();
    // The counterpart of the rule in MasterProcDiscValidate: whichever comes first, discount or
    // offer, shuts the other out.
    if (CM(m, "ProcDiscComanda") > Money())
        RaiseError(QStringLiteral("Nu puteti introduce oferte pe o comanda care are procent de discount pe comanda!\n"
                                  "In acest caz ofertele se pot introduce pe alta comanda."));
    if (CF(m, "IdPunctLucru")->isNull())
        RaiseError(QStringLiteral("Introduceti un punct de lucru!"));
    OfferEntry e;
    e.type = CF(o, "TipOferta")->asString();
    e.bought = CM(fake, "Cantitate");
    e.bonus = CM(fake, "Bonus");
    if (e.bought <= Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
    const Money perPackage = CM(o, "CantCumparata"), rebate = CM(o, "CantRabat"), maxDisc = CM(o, "ProcDisc");
    if (e.type == QLatin1String("DCP") || e.type == QLatin1String("RNP")) {
        // At least one whole package has to be bought.
        if (e.bought < perPackage)
            RaiseError(QStringLiteral("Cantitatea cumparata tb sa fie cel putin cantitatea din oferta!"));
        if (e.type == QLatin1String("DCP")) {
            if (e.bonus > maxDisc)
                RaiseError(QStringLiteral("Procentul de discount tb sa fie mai mica sau egal cu cel din oferta!"));
        } else {
            // The whole entitlement of the packages bought is given.
            const qint64 packages = perPackage > Money() ? qint64(std::floor(e.bought.toDouble() / perPackage.toDouble())) : 0;
            const Money entitled = rebate * packages;
            if (e.bonus > entitled)
                RaiseError(QStringLiteral("Cantitatea gratuita tb sa fie mai mica sau egala cu cea din oferta!"));
            e.freeQuantity = entitled;
        }
    } else {
        // For these types the product isn't fixed by the offer, so it must have been chosen in the
        // stock list.
        ds::DataSet* s = spStocOferta();
        if (!s->isActive() || s->isEmpty())
            RaiseError(QStringLiteral("Alegeti un produs din stoc!"));
        if (rebate < Money::fromInt(1)) {
            if (e.bonus > maxDisc)
                RaiseError(QStringLiteral("Procentul de discount tb sa fie mai mica sau egal cu cel din oferta!"));
        } else {
            // Here the bonus is a percent of the bought quantity, rounded down to whole pieces: 10
            // percent of 25 is 2.5 and gives 2. With 9 bought it gives 0, which is refused below.
            e.freeQuantity = Money::fromInt(qint64(std::floor(e.bonus.toDouble() * e.bought.toDouble() / 100.0)));
            if (e.freeQuantity == Money())
                RaiseError(QStringLiteral("Cantitatea cumparata nu este suficienta pentru a acorda acest rabat!"));
            if (e.bonus > rebate)
                RaiseError(QStringLiteral("Procentul de gratuitate tb sa fie mai mic sau egal cu cel din oferta!"));
        }
    }
    documents::GuardScope guard(LineEditGuard);
    // The paid line goes first, then the free one under the same group id. If the free line fails,
    // AddOfferLine removes the paid line too.
    AddOfferLine(e, false, Related);
    if (e.freeQuantity > Money())
        AddOfferLine(e, true, Related);
    CalculValori();
}

void TFBOComandaClient::AddOfferLine(const OfferEntry& e, bool Free, qint64 Related)
{
    ds::DataSet* o = spOferteVanzare();
    ds::DataSet* d = Detail();
    db::Connection& con = RequireProgramConnection();
    const bool drgte = e.type == QLatin1String("DRGTE");
    // "DRGTE" takes the product chosen in stock for both lines, so the free goods are the same
    // product. Other types take it from the offer, which may name a different one for the free
    // line.
    const QVariant product = drgte ? CF(spStocOferta(), "IdProdus")->value()
                                   : (Free ? CF(o, "IdProdusRabat")->value() : CF(o, "IdProdus")->value());
    const db::ResultSet info = con.select(
        QStringLiteral("select P.Nume, coalesce(T.Valoare, 0), coalesce(P.PretVanzare, 0), coalesce(PC.TermenPlata, 0) "
                       "from _Produs P left join _TVA T on T.IdTVA = P.IdTVA left join _ProdusXCategorie X "
                       "on X.IdProdus = P.IdProdus left join _ProdusCategorie PC on PC.IdProdusCategorie = X.IdProdusCategorie "
                       "where P.IdProdus = :p"),
        db::params({{QStringLiteral("p"), product}}));
    // The joins are outer and the numbers default to 0, so no row means that the product doesn't
    // exist.
    if (info.isEmpty())
        RaiseError(QStringLiteral("Nu s-a gasit termenul de plata!"));
    PostIfEditing(*d);
    d->append();
    int line = 0;
    try {
        CF(d, "IdElemOfertaVanzare")->setValue(CF(o, "IdElemOfertaVanzare")->value());
        CF(d, "CodOferta")->setValue(CF(o, "Cod")->value());
        // Written before anything else can fail after the post, so the catch block can find the
        // group by it.
        CF(d, "IdRelated")->setValue(Related);
        CF(d, "IdProdus")->setValue(product);
        CF(d, "Produs")->setValue(info.rows[0][0]);
        const Money quantity = Free ? e.freeQuantity : e.bought;
        CF(d, "CantCeruta")->setAsMoney(quantity);
        CF(d, "Cant")->setAsMoney(quantity);
        CF(d, "CantDoc")->setAsMoney(quantity);
        CF(d, "TermenPlataProdus")->setValue(info.rows[0][3]);
        CF(d, "ProcTVA")->setValue(info.rows[0][1]);
        CF(d, "PretFaraDisc")->setValue(info.rows[0][2]);
        CF(d, "PretDoc")->setValue(info.rows[0][2]);
        CF(d, "PretCuDisc")->setValue(info.rows[0][2]);
        CF(d, "IdGestiune")->setValue(m_warehouse);
        // A free line gets 100 percent. A paid line gets the typed percent for "DCP", and for
        // "DRGTE" when no free goods are given; with free goods it stays at the full price.
        Money discount;
        if (Free)
            discount = Hundred;
        else if (e.type == QLatin1String("DCP") || (drgte && e.freeQuantity == Money()))
            discount = e.bonus;
        // Follows PretFaraDisc, from which the change handler computes the prices. AddOfferElement
        // holds LineEditGuard at this point, so 100 is accepted.
        CF(d, "ProcDisc")->setAsMoney(discount);
        line = CF(d, "IdElemDocument")->asInteger();
        d->post();
        // Offer goods are reserved with the shelf flag set and within the expiry days the offer
        // allows.
        if (quantity > Money())
            ReserveLine(true, CF(o, "ZileExpirareMin")->asInteger(), CF(o, "ZileExpirareMax")->asInteger());
    } catch (...) {
        if (d->state() != ds::DataSetState::Browse)
            d->cancel();
        // Looks for any posted line of the group, not only this one, and removes them all with
        // their reservations.
        if (d->locate(QStringLiteral("IdRelated"), Related))
            DeleteLineWithGroup();
        Q_UNUSED(line);
        CalculValori();
        throw;
    }
    SetCategoryValues();
}

// ------------------------------------------------------------------ save

void TFBOComandaClient::BOManager__BeforeUpdatesComanda()
{
    TFBODocLife::BOManager__BeforeUpdates();
    ds::DataSet* m = Master();
    if (!OwnUnits) {
        // The margin is rounded to one decimal before the test, so small rounding differences
        // pass: with 5 percent available, 5.04 leaves -0.04, which rounds to 0, while 5.06 rounds
        // to -0.1 and is refused.
        const double left = std::round((CM(m, "ProcDiscMax") - CM(m, "ProcDiscComanda")).toDouble() * 10.0) / 10.0;
        if (left < 0)
            RaiseError(QStringLiteral("Ati depasit procentul maxim acordat!"));
    }
    // An empty or negative operator is replaced by the logged-in user.
    if (CF(m, "IdOperator")->isNull() || CF(m, "IdOperator")->asInteger() < 0) {
        EditIfBrowse(*m);
        CF(m, "IdOperator")->setAsInteger(DictionaryUserId());
        m->post();
    }
    // The picking list is dated when it is sent; saving in confirmation mode keeps that date.
    if (documents::FlagSet(m, "IsPickingList") && !m_confirmationMode) {
        EditIfBrowse(*m);
        CF(m, "PickingListDate")->setValue(GetServerDateTime());
        m->post();
    }
}

void TFBOComandaClient::BOManager__AfterUpdatesTranComanda()
{
    TFBODocLife::BOManager__AfterUpdatesTran();
    ds::DataSet* m = Master();
    // The request is written together with the order's own changes, so a refusal here or in the
    // credit check takes back both.
    if (documents::FlagSet(m, "IsPickingList") && !m_confirmationMode)
        RequestPickingListPrint();
    if (OwnUnits || CF(m, "IdPartener")->isNull() || documents::FlagSet(m, "IsAnulat"))
        return;
    // A confirmed order is counted by the invoices it made; a picking list
    // waiting for its confirmation by its own value.
    if (documents::FlagSet(m, "IsConfirmat"))
        CheckClientCredit(CF(m, "IdPartener")->asInteger(), 0);
    else if (documents::FlagSet(m, "IsPickingList"))
        CheckClientCredit(CF(m, "IdPartener")->asInteger(), CF(m, "IdDocument")->asInteger());
}

void TFBOComandaClient::CheckClientCredit(int IdClient, int IdDocument)
{
    db::Params p;
    p.set(QStringLiteral("@IdClient"), IdClient);
    p.set(QStringLiteral("@IdDocument"), IdDocument);
    p.set(QStringLiteral("@Data"), GetServerDateTime());
    // No result is read, so a refusal reaches the save only as an error raised by the call.
    RequireProgramConnection().callProcedure(QStringLiteral("_VerificaCreditClient"), p);
}

void TFBOComandaClient::RequestPickingListPrint()
{
    db::Connection& con = RequireProgramConnection();
    ds::DataSet* m = Master();
    const int spatiu = CF(m, "IdSpatiu")->asInteger(), document = CF(m, "IdDocument")->asInteger();
    // Taken once, so that both rows inserted below carry the same moment.
    const QDateTime now = GetServerDateTime();
    // The same three keys serve both counts: the order and the type of document to print.
    const db::Params key = db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document},
                                       {QStringLiteral("t"), sales::order::TipPickingList}});
    // Rows with Stare 'A' don't count, so a picking list can be requested again after such a one.
    if (con.scalar(QStringLiteral("select count(*) from _DocumentTiparire where IdSpatiu = :s and IdDocument = :d "
                                  "and IdTipTran = :t and Stare <> 'A'"),
                   key)
            .toInt()
        > 0)
        RaiseError(QStringLiteral("Exista un picking valid sau deja confirmat"));
    const bool requested = con.scalar(QStringLiteral("select count(*) from _CererePrintare where IdSpatiu = :s "
                                                     "and IdDocument = :d and IdTipTran = :t"),
                                      key)
                               .toInt()
                           > 0;
    if (requested) {
        // The whole save goes back: the request stands as it was.
        NoticeQueue::Instance().AddMessage(QStringLiteral("Exista deja aceasta cerere la tiparire!"));
        // Ends the save without an error message of its own, which is why the notice is queued
        // just before.
        Abort();
    }
    // Two rows are written: one records the document to be printed with the person who issued it,
    // the other is the print request with the user's id as text.
    con.execute(QStringLiteral("insert into _DocumentTiparire (IdDocumentTiparire, IdSpatiu, IdDocument, IdTipTran, "
                               "IdPersoanaEmitere, DataEmitere) values (:id, :s, :d, :t, :p, :now)"),
                db::params({{QStringLiteral("id"), GetNextId(QStringLiteral("DocumentTiparire"))},
                            {QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document},
                            {QStringLiteral("t"), sales::order::TipPickingList},
                            {QStringLiteral("p"), DictionaryUserPerson()}, {QStringLiteral("now"), now}}));
    con.execute(QStringLiteral("insert into _CererePrintare (IdCererePrintare, IdSpatiu, IdDocument, IdTipTran, Utilizator, "
                               "Data) values (:id, :s, :d, :t, :u, :now)"),
                db::params({{QStringLiteral("id"), GetNextId(QStringLiteral("CererePrintare"))},
                            {QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document},
                            {QStringLiteral("t"), sales::order::TipPickingList},
                            {QStringLiteral("u"), QString::number(DictionaryUserId())}, {QStringLiteral("now"), now}}));
    NoticeQueue::Instance().AddMessage(QStringLiteral("S-a trimis spre tiparire ordinul de culegere!"));
}

int TFBOComandaClient::GenerateInvoice(const QDate& Date)
{
    ds::DataSet* m = Master();
    // The procedure gets only the order's keys and works on what the database holds, so an order
    // not yet saved is refused. As for adding lines, both a head being typed and one posted but
    // unsaved count as new.
    if (!m->isActive() || m->isEmpty() || m->updateStatus() == ds::UpdateStatus::Inserted
        || m->state() == ds::DataSetState::Insert)
        RaiseError(QStringLiteral("Salvati comanda inainte de a genera factura!"));
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), CF(m, "IdSpatiu")->asInteger());
    p.set(QStringLiteral("@IdComanda"), CF(m, "IdDocument")->asInteger());
    p.set(QStringLiteral("@DataFactura"), QDateTime(Date, QTime(0, 0)));
    DataModuleTransactionScope tran;
    RequireProgramConnection().callProcedure(QStringLiteral("_C_GenereazaFacturaDinComanda"), p);
    tran.commit();
    // The new invoice's id comes back in the same parameter set, under a name that wasn't filled
    // before the call.
    return p.value(QStringLiteral("@IdFactura")).toInt();
}

} // namespace pv

#include "moc_BOComandaClient.cpp"
