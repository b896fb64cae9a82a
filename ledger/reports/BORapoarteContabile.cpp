/*
 * Collects the choices for the accounting reports, turns them into a report file name with
 * parameters, and runs the report. The choices live in one in-memory record, m_fake, whose year
 * and month fields fill the start and end dates through change handlers. A Run method checks that
 * record and returns a ReportRun with parallel name and value lists, which RunReport later pairs
 * by position. The usual order is year, month, account and flags, then a Run method, then
 * RunReport.
 */
#include "ledger/reports/BORapoarteContabile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <optional>

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/database/FormulaAttributes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"
#include "platform/report/ReportDefinition.h"

namespace pv {

namespace {

// Holds the one shared module. The QPointer turns null when the module's owner deletes it, so
// Shared() then makes a new one and does not return a dangling pointer.
QPointer<TFBORapoarteContabile>& SharedModule()
{
    static QPointer<TFBORapoarteContabile> module;
    return module;
}

// Prepares a query without opening it, so that a parameter can still be set first, as the month
// list needs.
TQivQuery* List(QObject* owner, const char* name, const QString& sql)
{
    auto* q = new TQivQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->Query()->setConnection(&RequireProgramConnection());
    q->SetSQL({sql});
    return q;
}

QDate DateOf(const QVariant& v) { return v.isNull() ? QDate() : v.toDateTime().date(); }

} // namespace

TFBORapoarteContabile::TFBORapoarteContabile(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("BORapoarteContabile"));
    m_years = List(this, "ExercitiiFin", QStringLiteral("select IdPeriod, Name, Year from _C_Period order by Year"));
    m_months = List(this, "PerioadeFin",
                    QStringLiteral("select IdAccountPeriod, IdPeriod, Name, StartDate, EndDate from _C_AccountPeriod "
                                   "where IdPeriod = :IdPeriod order by StartDate"));
    // The month list is opened before a year is chosen, so its parameter needs a value.
    // YearChanged compares against this 0 and reloads for the chosen year.
    m_months->params().set(QStringLiteral("IdPeriod"), 0);
    m_journals = List(this, "Jurnale",
                      QStringLiteral("select IdJurnal, Cod, Denumire from _C_Jurnal order by Cod, Denumire"));
    m_accounts = List(this, "Conturi",
                      QStringLiteral("select A.*, coalesce(A.IdParent, 0) as IdP, A.Symbol || ' - ' || A.Name as ContTitlu "
                                     "from _C_Account A order by A.Symbol"));
    for (ds::DataSet* d : {static_cast<ds::DataSet*>(m_years), static_cast<ds::DataSet*>(m_months),
                           static_cast<ds::DataSet*>(m_journals), static_cast<ds::DataSet*>(m_accounts)})
        d->open();

    m_fake = new ds::DataSet(this);
    m_fake->setObjectName(QStringLiteral("Fake"));
    using ds::FieldType;
    // Perioada is a date because it holds the StartDate of the chosen month, which is also the key
    // its lookup field uses to find the name.
    const std::pair<const char*, FieldType> fields[] = {
        {"StartDate", FieldType::DateTime}, {"EndDate", FieldType::DateTime}, {"AnFiscal", FieldType::Integer},
        {"Perioada", FieldType::DateTime},  {"IdCont", FieldType::Integer},   {"DoarRulaj", FieldType::SmallInt},
        {"AllCont", FieldType::SmallInt},   {"Valide", FieldType::SmallInt},  {"DoarSume", FieldType::SmallInt},
        {"Grupat1", FieldType::SmallInt},   {"Grupat2", FieldType::SmallInt}, {"Nivel", FieldType::SmallInt},
        {"IdJurnal", FieldType::Integer},
    };
    for (const auto& [name, type] : fields)
        m_fake->addField(QString::fromLatin1(name), type);
    m_fake->addField(QStringLiteral("Cont"), ds::FieldType::String, 200);
    // The year and the month are chosen by their names.
    m_fake->addLookupField(QStringLiteral("ExercitiuFin"), ds::FieldType::String, 50, m_years,
                           QStringLiteral("AnFiscal"), QStringLiteral("Year"), QStringLiteral("Name"));
    m_fake->addLookupField(QStringLiteral("PerioadaFin"), ds::FieldType::String, 50, m_months,
                           QStringLiteral("Perioada"), QStringLiteral("StartDate"), QStringLiteral("Name"));
    m_fake->fieldByName(QStringLiteral("AnFiscal"))->onChange = [this](ds::Field&) { YearChanged(); };
    m_fake->fieldByName(QStringLiteral("Perioada"))->onChange = [this](ds::Field&) { MonthChanged(); };
    m_fake->createDataSet();
    // The choices are kept in this single appended record, which is not posted here; Value and
    // SetValue read and write it directly.
    m_fake->append();
    for (const char* flag : {"DoarRulaj", "AllCont", "Valide", "DoarSume", "Grupat1", "Grupat2"})
        SetValue(flag, 0);
    // -1 is also what RunTrialBalance sends when this field is null.
    SetValue("Nivel", -1);

    m_picker = new TFFAlegereCont(this);
    m_picker->setWindowTitle(QStringLiteral("Alegere cont"));
    m_picker->OnLocateSymbol = LocateAccountBySymbol;
    m_picker->OnLocateName = LocateAccountByName;
}

TFBORapoarteContabile::~TFBORapoarteContabile() = default;

// The owner counts only for the call that creates the module; later calls return the existing one
// whatever owner they pass.
TFBORapoarteContabile* TFBORapoarteContabile::Shared(QObject* owner)
{
    QPointer<TFBORapoarteContabile>& module = SharedModule();
    if (!module)
        module = new TFBORapoarteContabile(owner);
    return module;
}

ds::DataSet* TFBORapoarteContabile::ExercitiiFin() const { return m_years; }
ds::DataSet* TFBORapoarteContabile::PerioadeFin() const { return m_months; }
ds::DataSet* TFBORapoarteContabile::Jurnale() const { return m_journals; }
ds::DataSet* TFBORapoarteContabile::Conturi() const { return m_accounts; }

// A null field comes back as an invalid QVariant, whose toInt() is 0. The Run methods rely on this
// for an account, journal or flag that was not chosen.
QVariant TFBORapoarteContabile::Value(const char* field) const
{
    const ds::Field* f = m_fake->fieldByName(QString::fromLatin1(field));
    return f->isNull() ? QVariant() : f->value();
}

void TFBORapoarteContabile::SetValue(const char* field, const QVariant& value)
{
    m_fake->fieldByName(QString::fromLatin1(field))->setValue(value);
}

// Writing AnFiscal triggers YearChanged, which loads the year's months and sets the dates. An
// unknown id changes nothing.
void TFBORapoarteContabile::ChooseYear(int IdPeriod)
{
    if (m_years->locate(QStringLiteral("IdPeriod"), IdPeriod))
        SetValue("AnFiscal", m_years->fieldByName(QStringLiteral("Year"))->value());
}

// Searches only the months now loaded, so the year must be chosen first; a month of another year
// is not found and the choice stays as it was.
void TFBORapoarteContabile::ChooseMonth(int IdAccountPeriod)
{
    if (m_months->locate(QStringLiteral("IdAccountPeriod"), IdAccountPeriod))
        SetValue("Perioada", m_months->fieldByName(QStringLiteral("StartDate"))->value());
}

// Makes the chosen year's months available and sets the interval to the whole calendar year. A
// cleared or unknown year returns early and leaves the months and dates as they were.
void TFBORapoarteContabile::YearChanged()
{
    const QVariant year = Value("AnFiscal");
    if (year.isNull() || !m_years->locate(QStringLiteral("Year"), year.toInt()))
        return;
    const int IdPeriod = m_years->fieldByName(QStringLiteral("IdPeriod"))->asInteger();
    // A query's parameter takes effect on opening, hence the close, set and open; choosing the
    // same period again skips the reload.
    if (m_months->params().value(QStringLiteral("IdPeriod")).toInt() != IdPeriod) {
        m_months->close();
        m_months->params().set(QStringLiteral("IdPeriod"), IdPeriod);
        m_months->open();
    }
    // The old month belongs to the previous choice. Setting it to null may call MonthChanged,
    // which returns at its null test, so the dates set next are those of the year: for 2024, 1
    // January to 31 December.
    SetValue("Perioada", QVariant());
    SetValue("StartDate", QDateTime(QDate(year.toInt(), 1, 1), QTime()));
    SetValue("EndDate", QDateTime(QDate(year.toInt(), 12, 31), QTime()));
}

// Narrows the interval from the year to the month, with both dates taken from the month's row.
// Clearing the month does not bring the year's dates back.
void TFBORapoarteContabile::MonthChanged()
{
    const QVariant start = Value("Perioada");
    if (start.isNull() || !m_months->locate(QStringLiteral("StartDate"), start))
        return;
    SetValue("StartDate", m_months->fieldByName(QStringLiteral("StartDate"))->value());
    SetValue("EndDate", m_months->fieldByName(QStringLiteral("EndDate"))->value());
}

// Lets the user pick an account and stores its id and its "Symbol - Name" title. The record is
// written after the picker succeeds, so cancelling returns false and keeps the earlier account.
bool TFBORapoarteContabile::ChooseAccount(int Key)
{
    if (Value("StartDate").isNull())
        RaiseError(QStringLiteral("Alegeti perioada de raportare"));
    if (!PickAccount(*m_picker, *m_accounts, QString(), Key, 1000))
        return false;
    SetValue("IdCont", m_accounts->fieldByName(QStringLiteral("IdAccount"))->value());
    SetValue("Cont", m_accounts->fieldByName(QStringLiteral("ContTitlu"))->asString());
    return true;
}

// Moves to an account whose symbol starts with the text, ignoring case, so "40" can stop at "401".
// Empty text leaves the cursor where it is.
void TFBORapoarteContabile::LocateAccountBySymbol(const QString& Text, ds::DataSet* DataSet)
{
    if (!Text.isEmpty())
        DataSet->locate(QStringLiteral("Symbol"), Text, ds::LocateOption::CaseInsensitive | ds::LocateOption::PartialKey);
}

void TFBORapoarteContabile::LocateAccountByName(const QString& Text, ds::DataSet* DataSet)
{
    if (!Text.isEmpty())
        DataSet->locate(QStringLiteral("Name"), Text, ds::LocateOption::CaseInsensitive | ds::LocateOption::PartialKey);
}

// min() yields a single row in any case: the lowest id if several periods share the year, or null,
// and so 0, if none has it.
int TFBORapoarteContabile::GetPeriodIdOfDate(const QDate& Date)
{
    return RequireProgramConnection()
        .scalar(QStringLiteral("select min(IdPeriod) from _C_Period where Year = :AnFiscal"),
                db::params({{QStringLiteral("AnFiscal"), Date.year()}}))
        .toInt();
}

void TFBORapoarteContabile::CheckInterval(const QString& noStart, const QString& noEnd)
{
    if (Value("StartDate").isNull())
        RaiseError(noStart);
    if (Value("EndDate").isNull())
        RaiseError(noEnd);
}

// Returns the accounting period shared by both ends of the interval. With a period per year, 1
// March to 30 April 2024 passes, while 15 December 2023 to 15 January 2024 is refused.
// CheckInterval must run first, as the dates are taken as present.
int TFBORapoarteContabile::PeriodOfInterval()
{
    const int first = GetPeriodIdOfDate(DateOf(Value("StartDate")));
    if (first != GetPeriodIdOfDate(DateOf(Value("EndDate"))))
        RaiseError(QStringLiteral("Intervalul se afla in mai multe perioada contabile!"));
    return first;
}

// Builds the part common to the reports: the checks, the file and the period parameters. Names and
// values are matched by index later, so anything appended to one list must be appended to the
// other in the same order.
TFBORapoarteContabile::ReportRun TFBORapoarteContabile::Interval(const QString& file, bool withAccount)
{
    CheckInterval(QStringLiteral("Introduceti data de inceput!"), QStringLiteral("Introduceti data de sfarsit!"));
    if (withAccount && Value("IdCont").isNull())
        RaiseError(QStringLiteral("Introduceti contul pentru care se face raportul!"));
    const int period = PeriodOfInterval();
    const QDate start = DateOf(Value("StartDate")), end = DateOf(Value("EndDate"));
    ReportRun r;
    r.file = file;
    if (withAccount)
        r.names << QStringLiteral("@IdAccount"), r.values << Value("IdCont").toInt();
    r.names << QStringLiteral("@IdPeriod") << QStringLiteral("@StartDate") << QStringLiteral("@EndDate")
            << QStringLiteral("@EndNext");
    // The dates lose their time of day in DateOf, and @EndNext is the day after the end: an end of
    // 31 December 2024 also sends 1 January 2025.
    r.values << period << start << end << end.addDays(1);
    return r;
}

// Here the account is optional, so Interval is called without it, which avoids its refusal of an
// empty account, and the parameter is then put in front by hand, where Interval would have placed
// it.
TFBORapoarteContabile::ReportRun TFBORapoarteContabile::RunTrialBalance()
{
    ReportRun r = Interval(QStringLiteral("Cont_BalantaVerificare.rpt"), false);
    r.names.prepend(QStringLiteral("@IdAccount"));
    r.values.prepend(Value("IdCont").toInt()); // 0 without an account
    for (const char* flag : {"DoarRulaj", "AllCont", "Valide", "DoarSume", "Grupat1", "Grupat2"}) {
        r.names << QLatin1Char('@') + QString::fromLatin1(flag);
        // Only a stored 1 counts as set; null and other numbers are sent as 0.
        r.values << (Value(flag).toInt() == 1 ? 1 : 0);
    }
    r.names << QStringLiteral("@NrCifre");
    r.values << (Value("Nivel").isNull() ? -1 : Value("Nivel").toInt());
    return r;
}

TFBORapoarteContabile::ReportRun TFBORapoarteContabile::RunGeneralLedger()
{
    return Interval(QStringLiteral("Cont_CarteaMare.rpt"), true);
}

TFBORapoarteContabile::ReportRun TFBORapoarteContabile::RunAccountSheet()
{
    ReportRun r = Interval(QStringLiteral("Cont_FisaContului.rpt"), true);
    r.names << QStringLiteral("@DoarValide");
    // The Valide flag goes out under another parameter name here than in the trial balance, where
    // it is @Valide.
    r.values << (Value("Valide").toInt() == 1 ? 1 : 0);
    return r;
}

TFBORapoarteContabile::ReportRun TFBORapoarteContabile::RunJournalRegister()
{
    // An empty end names no day: refused like on the other reports.
    ReportRun r = Interval(QStringLiteral("Cont_RegistruJurnal.rpt"), false);
    r.names << QStringLiteral("@IdJurnal");
    r.values << Value("IdJurnal").toInt(); // 0: every journal
    return r;
}

QString TFBORapoarteContabile::ReportFolder()
{
    return QDir(DataModuleProgramFolder()).filePath(QStringLiteral("Rapoarte"));
}

// Loads the report file, expands attribute calls in its dataset queries, binds the parameters and
// runs it on the program connection. A bad file name or an absent file ends in RaiseError before
// anything is loaded.
report::ReportLayout TFBORapoarteContabile::RunReport(const QString& File, const QStringList& Names,
                                                      const QList<QVariant>& Values)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the cursor back on every way out, including the exceptions raised below.
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    QString path;
    try {
        path = report::reportFileInFolder(ReportFolder(), File);
    } catch (const report::ReportError& e) {
        RaiseError(e.message());
    }
    if (!QFileInfo::exists(path))
        RaiseError(QStringLiteral("Nu exista fisierul raport: ") + QDir::toNativeSeparators(path));
    report::ReportDefinition def = report::loadReport(path);
    db::Connection& con = RequireProgramConnection();
    bool callsAttributes = false;
    // The queries are changed in the loaded definition, not in the file. A text that differs after
    // expansion shows that the dataset called an attribute, and one such dataset is enough to make
    // the whole run read-only.
    for (report::ReportDataset& d : def.datasets) {
        const QString expanded = ledger::ExpandAttributeCalls(con, d.sql);
        callsAttributes = callsAttributes || expanded != d.sql;
        d.sql = expanded;
    }
    QHash<QString, QVariant> parameters;
    // Pairs names and values up to the shorter list; if a name occurs twice, the later value
    // replaces the earlier one.
    for (int i = 0; i < Names.size() && i < Values.size(); ++i)
        parameters.insert(Names[i], Values[i]);
    // Formula attributes are evaluated where nothing can be written.
    std::optional<db::ReadOnlyScope> readOnly;
    // The optional is declared outside this test so that the scope lasts until runReport has
    // returned; a scope created inside the if would end before the report ran.
    if (callsAttributes)
        readOnly.emplace(con);
    return report::runReport(def, parameters, con);
}

} // namespace pv

#include "moc_BORapoarteContabile.cpp"
