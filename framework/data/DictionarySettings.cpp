/*
 * Looks settings up by name in the database and hands the stored text back as a string, an integer
 * or a typed variant. The head-office value, the host location, the configuration parameters and
 * the application parameters are kept after their first read; the other settings are queried at
 * each call. A required setting without a row raises an error, while the methods that take a
 * default return it instead. forgetHostSettings and resetConfigurationCache drop part of what is
 * kept.
 */
#include "framework/data/DictionarySettings.h"

#include <QDate>
#include <QLocale>

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/db/Connection.h"

namespace pv {

DictionarySettings::DictionarySettings(TFBODictionary& dictionary) : DictionarySection(dictionary) {}
DictionarySettings::~DictionarySettings() = default;

void DictionarySettings::forgetHostSettings()
{
    // -1 means "not read yet" for both values; HeadOfficeSetting and GetHostLocation query only
    // when they find it.
    m_headOffice = -1;
    m_hostLocation = -1;
}

void DictionarySettings::resetConfigurationCache(bool ready)
{
    // Only the typed configuration values go. The application parameters stay as first read for
    // the life of this object.
    m_configCache.clear();
    m_configCacheReady = ready;
}

namespace {
// The setting's row (none when the setting is not there).
db::ResultSet initializationRow(db::Connection& con, const QString& Name)
{
    return con.select(QStringLiteral("select Valoare from _Initializari where Nume = :Nume"),
                      db::params({{QStringLiteral("Nume"), Name}}));
}
} // namespace

QString DictionarySettings::GetInit(const QString& Name)
{
    const auto rows = initializationRow(con(), Name);
    // RaiseError has to leave by throwing, because the line after it reads row 0, which an empty
    // result does not have.
    if (rows.isEmpty())
        RaiseError(QStringLiteral("Nu s-a putut lua valoarea pentru ") + Name + QStringLiteral(" !"));
    return rows.rows[0][0].toString();
}

void DictionarySettings::GetInitDef(const QString& Name, const QString& Default, QString& Value)
{
    const auto rows = initializationRow(con(), Name);
    // The default stands in for a missing row only: a row whose Valoare is NULL or empty gives an
    // empty string.
    Value = rows.isEmpty() ? Default : rows.rows[0][0].toString();
}

QString DictionarySettings::GetInitDef(const QString& Name, const QString& Default)
{
    QString v;
    GetInitDef(Name, Default, v);
    return v;
}

int DictionarySettings::GetInitInt(const QString& Name)
{
    // There is no default here: a missing row raises in GetInit before a conversion is tried.
    return SettingAsInteger(Name, GetInit(Name));
}

int DictionarySettings::HeadOfficeSetting()
{
    // If the read throws, the member stays -1 and the next call tries again.
    if (m_headOffice == -1)
        m_headOffice = GetInitInt(QStringLiteral("IsHeadOffice"));
    return m_headOffice;
}

bool DictionarySettings::IsMainWarehouse() { return GetInitInt(QStringLiteral("IsDepozitPrincipal")) == 1; }

int DictionarySettings::GetHostLocation()
{
    if (m_hostLocation == -1)
        m_hostLocation = GetInitInt(QStringLiteral("HostIdSpatiu"));
    return m_hostLocation;
}

QString DictionarySettings::GetPickingListType() { return GetInit(QStringLiteral("TipPickingList")); }

bool DictionarySettings::IsPickingListEnabled()
{
    const QString t = GetPickingListType();
    return t.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0;
}

bool DictionarySettings::IsCentruCost2In1()
{
    // A missing row counts as on. The text is compared exactly, so "01" counts as off.
    return GetInitDef(QStringLiteral("CentruCost2In1"), QStringLiteral("1")) == QLatin1String("1");
}

QVariant DictionarySettings::GetConfigurationParam(const QString& Name)
{
    // The match is case-sensitive, so a name spelled in another case misses the cache and goes to
    // the query.
    for (const auto& e : m_configCache)
        if (e.first == Name)
            return e.second.Value;
    const auto rows = con().select(QStringLiteral("select Valoare, Tip from _ConfigurationParams where Name = :Nume"),
                                   db::params({{QStringLiteral("Nume"), Name}}));
    if (rows.isEmpty())
        throw EQivException(TranslatedFormat(QStringLiteral("Nu exista configurarea: %s"), {Name}));
    const QString text = rows.rows[0][0].toString();
    const QString tip = rows.rows[0][1].toString();
    auto corrupt = [&]() {
        throw EQivException(TranslatedFormat(QStringLiteral("Configurarea %s are valoarea incorecta \"%s\"!"), {Name, text}));
    };
    QVariant value;
    bool ok = true;
    if (tip == QLatin1String("ptInteger")) {
        // " 42 " gives 42, while "4.5" clears ok and ends in the error below.
        value = text.trimmed().toInt(&ok);
    } else if (tip == QLatin1String("ptString")) {
        value = text;
    } else if (tip == QLatin1String("ptReal")) {
        // Written with '.' whatever the machine's own separator.
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    } else if (tip == QLatin1String("ptBoolean")) {
        // Only the first character counts: "True" and "yes" give true; "False", "1" and an empty
        // text give false.
        value = !text.isEmpty() && QStringLiteral("TtYy").contains(text.at(0));
    } else if (tip == QLatin1String("ptDate")) {
        // The day comes before the month. Another layout, or a day the month lacks, gives an
        // invalid date and so the error.
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
        ok = d.isValid();
        value = d;
    }
    if (!ok)
        corrupt();
    // Kept only after a good conversion, so a corrupt value is read and refused again at the next
    // call.
    m_configCache.append({Name, TParamValue(value)});
    return value;
}

QVariant DictionarySettings::GetAppParam(const QString& Code, const QString& Column, const QVariant& Default)
{
    // The whole table is read at the first use. Codes are upper-cased here and in the search, so
    // case does not matter, and of two codes differing only in case the last one read wins.
    if (!m_appParamsRead) {
        const auto rows = con().select(QStringLiteral("select Cod, Valoare, ValoareMin, ValoareMax from _AppParam"));
        for (const auto& r : rows.rows)
            m_appParams.insert(r[0].toString().toUpper(), {r[1].toString(), r[2].toString(), r[3].toString()});
        m_appParamsRead = true;
    }
    const auto it = m_appParams.constFind(Code.toUpper());
    if (it == m_appParams.constEnd())
        return Default;
    const QString col = Column.toUpper();
    if (col == QLatin1String("VAL"))
        return it.value()[0];
    if (col == QLatin1String("VALMIN"))
        return it.value()[1];
    if (col == QLatin1String("VALMAX"))
        return it.value()[2];
    return Default;
}

void DictionarySettings::GetPersonalParam(const QString& Name, const QString& Default, QString& Value)
{
    db::Params p;
    p.set(QStringLiteral("@Name"), Name);
    p.set(QStringLiteral("@IdPersoana"), m_dict.UserId);
    p.set(QStringLiteral("@Value"), QVariant());
    con().callProcedure(QStringLiteral("_GetPersonalParam"), p);
    // The procedure's answer is read back from the same parameter. Null selects the default; an
    // empty string is a real value and is kept.
    const QVariant v = p.value(QStringLiteral("@Value"));
    Value = v.isNull() ? Default : v.toString();
}

QString DictionarySettings::GetPersonalParam(const QString& Name, const QString& Default)
{
    QString v;
    GetPersonalParam(Name, Default, v);
    return v;
}

void DictionarySettings::SetPersonalParam(const QString& Name, const QString& Value)
{
    db::Params p;
    p.set(QStringLiteral("@Name"), Name);
    p.set(QStringLiteral("@IdPersoana"), m_dict.UserId);
    p.set(QStringLiteral("@Value"), Value);
    con().callProcedure(QStringLiteral("_SetPersonalParam"), p);
}

} // namespace pv
