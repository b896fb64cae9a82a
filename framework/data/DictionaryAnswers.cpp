/*
 * Answers questions about rates, financial periods, firms, currencies, accounts and attribute
 * values from procedures, single-value selects and the dictionary's child datasets. Most checks
 * report failure by throwing EQivException with a translated text, while CheckSplitAccounts hands
 * its message back to the caller. The period checks share one reader, periodRow. Two results are
 * kept between calls: the access level of the last person asked for, and the attribute lookups,
 * which GetAttributeValueText builds on first use and then searches in memory. Methods that locate
 * in a dataset move its current record, which other users of that dataset will see.
 */
#include "framework/data/DictionaryAnswers.h"

#include <QDateTime>

#include "framework/data/AttributeLookupSQL.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace pv {

DictionaryAnswers::DictionaryAnswers(TFBODictionary& dictionary) : DictionarySection(dictionary) {}
DictionaryAnswers::~DictionaryAnswers() = default;

// A missing row and a null CursZi both count as "no rate". The status message appears in either
// case; then DefaultToOne decides between returning 1.0 and throwing with the currency's name and
// the date. The time of day in Date is dropped before the procedure is called.
double DictionaryAnswers::GetExchangeRate(int IdValuta, const QDateTime& Date, bool DefaultToOne)
{
    db::Params p;
    p.set(QStringLiteral("@IdValuta"), IdValuta);
    p.set(QStringLiteral("@Data"), Date.date());
    const db::ResultSet rows = con().callProcedure(QStringLiteral("_getCursData"), p);
    const QVariant rate = rows.isEmpty() ? QVariant() : rows.value(0, QStringLiteral("CursZi"));
    if (rate.isNull() || !rate.isValid()) {
        m_dict.ShowStatusMessage(Translate(QStringLiteral("Nu s-a gasit cursul!")));
        if (DefaultToOne)
            return 1.0;
        throw EQivException(TranslatedFormat(QStringLiteral("Nu s-a gasit cursul valutei %s la data %s!"),
                                    {GetCurrencyName(IdValuta), Date.date().toString(QStringLiteral("dd/MM/yyyy"))}));
    }
    // The message shows the date stored with the rate that was returned, not the date asked for,
    // so the user can see which day's rate is in use.
    const QVariant when = rows.value(0, QStringLiteral("DataCurs"));
    const QDateTime dt = db::convertValue(when, db::FieldType::DateTime).toDateTime();
    m_dict.ShowStatusMessage(QStringLiteral("Data curs: ") + dt.date().toString(QStringLiteral("dd/MM/yyyy")));
    return db::convertValue(rate, db::FieldType::Float).toDouble();
}

// Reads the first period row for the day. With no row, State and OperationalClosed are both set to
// 0, so callers that must tell "no period" from "state 0" have to look at found.
void DictionaryAnswers::periodRow(const QDateTime& Date, int& State, int& OperationalClosed, bool& found)
{
    db::Params p;
    p.set(QStringLiteral("@Date"), Date.date());
    const db::ResultSet rows = con().callProcedure(QStringLiteral("_C_GetPeriodsByDate"), p);
    found = !rows.isEmpty();
    State = found ? rows.value(0, QStringLiteral("State")).toInt() : 0;
    OperationalClosed = found ? rows.value(0, QStringLiteral("IsOperationalClosed")).toInt() : 0;
}

// Throws only when the flag is exactly 1. A date with no period passes, because periodRow then
// reports 0; CheckPeriodOpen is the stricter test.
void DictionaryAnswers::CheckPeriodNotClosed(const QDateTime& Date)
{
    int state = 0, closed = 0;
    bool found = false;
    periodRow(Date, state, closed, found);
    if (closed == 1)
        throw EQivException(Translate(QStringLiteral("Perioada financiara a datei introduse este inchisa operational!")));
}

// Needs both a period row and State 1, so a date outside the defined periods counts as not open.
bool DictionaryAnswers::IsPeriodOpen(const QDateTime& Date)
{
    int state = 0, closed = 0;
    bool found = false;
    periodRow(Date, state, closed, found);
    return found && state == 1;
}

void DictionaryAnswers::CheckPeriodOpen(const QDateTime& Date)
{
    if (!IsPeriodOpen(Date))
        throw EQivException(Translate(QStringLiteral("Perioada financiara a datei introduse nu este deschisa!")));
}

bool DictionaryAnswers::IsHostFirmVatPayer(const QDateTime& Date)
{
    // The host firm's VAT period valid at the date; none means a payer.
    const QDate day = Date.date();
    // The bounds work on whole days. For 15 March, NextDay is 16 March, so a period starting on 15
    // March at 14:00 is included, and so is one whose PanaLa is 15 March 00:00. Where periods
    // overlap, the one with the latest DeLa wins.
    const QVariant notPayer = scalar(
        QStringLiteral("select x.IsNeplatitorTVA from _FirmaXPerioada x where x.Tip = 'TVA' "
                       "and x.IdFirma = (select cast(Valoare as integer) from _Initializari where Nume = 'HostIdFirma') "
                       "and x.DeLa < :NextDay and (x.PanaLa is null or x.PanaLa >= :Day) order by x.DeLa desc limit 1"),
        {{QStringLiteral("Day"), day}, {QStringLiteral("NextDay"), day.addDays(1)}});
    return notPayer.isNull() || notPayer.toInt() == 0;
}

QString DictionaryAnswers::GetFirmName(int IdFirma)
{
    return scalar(QStringLiteral("select Nume from _Firma where IdFirma = :Id"), {{QStringLiteral("Id"), IdFirma}})
        .toString();
}

// A null answer becomes an empty string, so the "rate not found" error in GetExchangeRate is still
// raised for a currency without a name, with a blank in its place.
QString DictionaryAnswers::GetCurrencyName(int IdValuta)
{
    return scalar(QStringLiteral("select Nume from _Valuta where IdValuta = :Id"), {{QStringLiteral("Id"), IdValuta}})
        .toString();
}

int DictionaryAnswers::GetRonCurrencyId()
{
    const QVariant id = scalar(QStringLiteral("select IdValuta from _Valuta where Nume = 'RON'"));
    if (id.isNull())
        throw EQivException(Translate(QStringLiteral("Lista de valute nu contine RON!")));
    return id.toInt();
}

// Remembers one person only: repeated calls for the same id run no select, and asking for another
// id replaces the entry. A level changed in the database is therefore not seen until a different
// person has been asked for. A null level reads as 0.
int DictionaryAnswers::GetPersonAccessLevel(int IdPersoana)
{
    if (m_personInfoId != IdPersoana) {
        m_personInfoLevel = scalar(QStringLiteral("select NivAccesConta from _Persoana where IdPersoana = :IdPersoana"),
                                   {{QStringLiteral("IdPersoana"), IdPersoana}})
                                .toInt();
        // Set after the select, so a select that throws does not leave the new id paired with the
        // previous person's level.
        m_personInfoId = IdPersoana;
    }
    return m_personInfoLevel;
}

// Matches the start of the symbol without regard to case. Empty text leaves the record where it
// is, and the outcome of the search is not reported to the caller.
void DictionaryAnswers::LocateBySymbol(const QString& Symbol, ds::DataSet* DataSet)
{
    if (!Symbol.isEmpty())
        DataSet->locate(QStringLiteral("Symbol"), Symbol, ds::LocateOption::CaseInsensitive | ds::LocateOption::PartialKey);
}

void DictionaryAnswers::LocateByName(const QString& Name, ds::DataSet* DataSet)
{
    if (!Name.isEmpty())
        DataSet->locate(QStringLiteral("Name"), Name, ds::LocateOption::CaseInsensitive | ds::LocateOption::PartialKey);
}

// Plan must be exactly "RAS" to use the Cont dataset; any other text uses ContIFRS. The accounts
// are read again only if they are closed or Date differs from the one they were opened with, so a
// run of checks for the same date reuses the loaded rows.
void DictionaryAnswers::CheckAccountHasNoAnalytics(int IdAccount, const QString& Plan, const QDateTime& Date)
{
    ds::DataSet* accounts = requiredChild(Plan == QLatin1String("RAS") ? "Cont" : "ContIFRS");
    ReopenIfParamsChanged(*accounts, {QStringLiteral("Data")}, {Date}, false);
    if (!accounts->locate(QStringLiteral("IdAccount"), IdAccount))
        RaiseError(QStringLiteral("Nu s-a gasit contul la validare de analitice!"));
    if (accounts->fieldByName(QStringLiteral("HasAnalitics"))->asInteger() > 0)
        throw EQivException(TranslatedFormat(QStringLiteral("Contul %s are analitice!"),
                                             {accounts->fieldByName(QStringLiteral("Symbol"))->asString()}));
}

// Takes the first row the procedure returns and does not throw on it. Both outputs are
// overwritten, with empty strings when there is no row.
void DictionaryAnswers::CheckSplitAccounts(int IdFirma, const QDateTime& Date, QString& Name, QString& Message)
{
    db::Params p;
    p.set(QStringLiteral("@IdFirma"), IdFirma);
    p.set(QStringLiteral("@Data"), Date);
    const db::ResultSet rows = con().callProcedure(QStringLiteral("_VerificaConturiSplit"), p);
    Name = rows.isEmpty() ? QString() : rows.value(0, QStringLiteral("Nume")).toString();
    Message = rows.isEmpty() ? QString() : rows.value(0, QStringLiteral("Mesaj")).toString();
}

// Fits the line columns to the cost-centre types in use. With types of Ordine 1 and 2, CentruCost1
// and CentruCost2 are shown under the types' names, while CentruCost3 and CentruCost4 are hidden.
// Positions without a matching field are skipped.
void DictionaryAnswers::SetupCostCentreColumns()
{
    ds::DataSet* types = requiredChild("qTipCentruCostInit");
    ds::DataSet* lines = requiredChild("ElemMachetaCentruCost");
    if (!types->isActive())
        types->open();
    for (int order = 1; order <= 4; ++order) {
        ds::Field* f = lines->findField(QStringLiteral("CentruCost%1").arg(order));
        if (!f)
            continue;
        const bool present = types->locate(QStringLiteral("Ordine"), order);
        f->setVisible(present);
        if (present)
            f->setDisplayLabel(types->fieldByName(QStringLiteral("Name"))->asString());
    }
    if (ds::Field* f = lines->findField(QStringLiteral("TipCheltuiala")))
        f->setVisible(m_dict.GetInitDef(QStringLiteral("Vizibil tip cheltuiala"), QStringLiteral("0")) == QLatin1String("1"));
}

// A closed or empty template dataset gives a null parameter. Since null equals null in the
// comparison, lines already opened for "no template" are not read again unless force is set.
void DictionaryAnswers::syncCostCentreTemplateLines(bool force)
{
    ds::DataSet* templates = requiredChild("MachetaCentruCost");
    ds::DataSet* lines = requiredChild("ElemMachetaCentruCost");
    ReopenIfParamsChanged(*lines, {QStringLiteral("IdMachetaCentruCost")},
                          {templates->isActive() && !templates->isEmpty()
                               ? templates->fieldByName(QStringLiteral("IdMachetaCentruCost"))->value()
                               : QVariant()},
                          force);
}

// Forces the read, so lines changed in the database show up even though the template id is the
// same.
void DictionaryAnswers::RefreshCostCentreTemplateLines() { syncCostCentreTemplateLines(true); }

// Wraps the handlers already installed, which still run first. Every call adds another layer, so
// calling this once is enough. The handlers capture this object, which must outlive their use by
// the template dataset.
void DictionaryAnswers::LinkCostCentreTemplateLines()
{
    // The lines follow the current template whenever the templates open or
    // move; they are read again only when the template changed.
    ds::DataSet* templates = requiredChild("MachetaCentruCost");
    for (ds::DataSet::Event* event : {&templates->afterOpen, &templates->afterScroll}) {
        // Copied before the event is overwritten; calling through the event itself would make the
        // new handler call itself without end.
        ds::DataSet::Event previous = *event;
        *event = [this, previous](ds::DataSet& d) {
            if (previous)
                previous(d);
            syncCostCentreTemplateLines(false);
        };
    }
}

// Compares the key exactly as given. The returned pointer stays valid as the cache grows, because
// the list holds owning pointers and not the entries themselves.
TLookupQuery* DictionaryAnswers::FindLookupQuery(const QString& Key)
{
    for (auto& e : m_lookups)
        if (e->Key == Key)
            return e.get();
    return nullptr;
}

// Fills an entry from its _AttributeParam row. DataSet is created only on the last path, for tree
// and lookup-field kinds whose definition is accepted. A key that is not a number, an unknown id,
// a date-time, a plain list or a refused definition leaves it null, which GetAttributeValueText
// takes as "show the stored text".
void DictionaryAnswers::buildLookup(TLookupQuery& entry)
{
    bool numeric = false;
    const int id = entry.Key.trimmed().toInt(&numeric);
    if (!numeric)
        return;
    const auto rows = con().select(QStringLiteral("select * from _AttributeParam where IdAttributeParam = :Id"),
                                   db::params({{QStringLiteral("Id"), id}}));
    if (rows.isEmpty())
        return;
    auto col = [&](const char* name) { return rows.value(0, QString::fromLatin1(name)); };
    const QString table = col("LookupTable").toString();
    entry.Name = col("Name").toString();
    if (col("IsDateTime").toInt() != 0) {
        entry.IsDateTime = true;
        return;
    }
    // The tree flag is tested first, so a tree with an empty LookupField is still a tree and not a
    // plain list.
    if (col("IsTree").toInt() == 1)
        entry.IsTree = true;
    else if (col("LookupField").toString().isEmpty())
        entry.IsList = true;
    else
        entry.IsLookupField = true;
    if (entry.IsList) {
        // A procedure named by the administrator; run by the editors only.
        entry.Query = std::make_unique<db::Query>(&con());
        entry.Query->setObjectName(QStringLiteral("TAQ") + entry.Name);
        entry.Query->setSql(QStringLiteral("exec ") + table);
        return;
    }
    entry.KeyField = col("KeyField").toString();
    entry.LookupField = col("LookupField").toString();
    entry.Width = col("Width").toInt();
    entry.ParentId = col("ParentId").toString();
    entry.TreeKey = col("TreeKey").toString();
    // The definition is administrators' SQL: the one builder of attribute
    // lists checks it against the catalogue and binds its values. A
    // definition it refuses has no list: its values show as stored.
    TAttributeLookupSQL built;
    try {
        built = BuildAttributeLookupSQL(con(), {table, entry.KeyField, entry.LookupField,
                                                col("TreeKey").isNull() ? QString() : entry.TreeKey, entry.ParentId,
                                                col("OrderField").toString(), col("WhereClause").toString()});
    } catch (const EQivException&) {
        return;
    }
    entry.Query = std::make_unique<db::Query>(&con());
    entry.Query->setObjectName(QStringLiteral("TAQ") + entry.Name);
    entry.Query->setSql(built.SQL);
    for (auto v = built.Params.begin(); v != built.Params.end(); ++v)
        entry.Query->params().set(v.key(), v.value());
    // The dataset points to the provider and the provider to the query, all three owned by the
    // entry. Members are destroyed in reverse order of declaration, so keep them declared as
    // query, provider, dataset.
    entry.Provider = std::make_unique<ds::Provider>();
    entry.Provider->setQuery(entry.Query.get());
    entry.DataSet = std::make_unique<ds::DataSet>();
    entry.DataSet->setProvider(entry.Provider.get());
    // The provider runs the query once and leaves it closed: the rows now
    // live in memory. (Opening the query first would read the list twice.)
    entry.DataSet->open();
}

// Turns a stored attribute value into its display text. Without a loaded list the field's own text
// is used, or an empty text when Field is null. With a list, a null value or one not found in it
// gives an empty text.
void DictionaryAnswers::GetAttributeValueText(const QVariant& Value, const QString& IdAttributeParam, ds::Field* Field,
                                           QString& Text)
{
    Text.clear();
    TLookupQuery* entry = FindLookupQuery(IdAttributeParam);
    if (!entry) {
        auto made = std::make_unique<TLookupQuery>(IdAttributeParam);
        entry = made.get();
        // The entry is cached before it is built, so a definition that yields no list is
        // remembered too and its select is not repeated for every value shown. The raw pointer
        // remains good after the move, which transfers ownership without moving the entry.
        m_lookups.push_back(std::move(made));
        buildLookup(*entry);
    }
    // While the picker is open the list is left alone, since locate would move the record under
    // the user.
    if (!entry->DataSet || entry->InUse) {
        Text = Field ? Field->asString() : QString();
        return;
    }
    if (Value.isNull() || !Value.isValid())
        return;
    try {
        if (entry->DataSet->locate(entry->KeyField, Value))
            Text = entry->DataSet->fieldByName(entry->LookupField)->asString();
    } catch (const std::exception&) {
        Text.clear(); // a lookup that cannot be read shows nothing
    }
}

} // namespace pv
