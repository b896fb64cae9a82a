/*
 * Runs the start-up in a fixed order: host settings and fixed ids, the caption, the login, then
 * the menus, the shared lists, the lock and version checks and the rates. DataModuleCreate drives
 * the other methods and stops early when the login is refused or the application has been told to
 * end. Ids and modes found on the way are stored in the dictionary, while what the user sees goes
 * through the host object.
 */
#include "framework/data/DictionaryStartup.h"

#include <QDir>
#include <QFileInfo>

#include "framework/data/DictionaryHost.h"
#include "framework/data/DictionarySettings.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

void DictionaryStartup::DataModuleCreate()
{
    m_dict.settings().forgetHostSettings();
    // The result is dropped on purpose: the call fills the cache, and a missing HostIdSpatiu stops
    // the start-up before the login.
    m_dict.GetHostLocation();
    LoadFixedIds();
    const QDir dir(m_dict.programDir());
    // Only the presence of the two marker files counts; their contents are not read.
    m_dict.DebugMode = QFileInfo::exists(dir.filePath(QStringLiteral("trace.zen")));
    m_dict.SuperMode = QFileInfo::exists(dir.filePath(QStringLiteral("ember.cfg")));
    DictionaryHost* h = host();
    if (m_dict.SuperMode)
        h->setCaption(h->caption() + QStringLiteral("  ========  SUPER MODE ========  "));
    const QVariant firm = scalar(QStringLiteral("select f.Nume from _Firma f where f.IdFirma = "
                                                "(select cast(Valoare as integer) from _Initializari "
                                                "where Nume = 'HostIdFirma')"));
    h->setCaption(h->caption() + QStringLiteral("    ===  ") + firm.toString() + QStringLiteral("  ==="));
    ShowFirstOpenMonth();

    // Closes the splash however the method is left from here on: a refused login, the lock check,
    // an exception or the normal end.
    struct SplashGuard {
        DictionaryHost* host;
        ~SplashGuard() { host->closeSplash(); }
    } guard{h};

    if (!m_dict.Login())
        return; // the program ends: nothing more to prepare
    OpenUserToolBar();
    m_dict.BuildRecentMenus();
    if (!m_dict.IsPickingListEnabled())
        h->setCommandVisible(QStringLiteral("acComandaConfirmare"), false);
    // A missing setting reads as "0", so the command stays visible; only the exact text "1" hides
    // it.
    h->setCommandVisible(QStringLiteral("acShowCN"), m_dict.GetInitDef(QStringLiteral("Fara contabilitate"),
                                                                       QStringLiteral("0")) != QLatin1String("1"));
    OpenCommonLookups();
    CheckDatabaseLock();
    // CheckDatabaseLock asks the host to end the application but then returns normally, so the
    // flag must be tested here to skip the remaining steps.
    if (h->terminated())
        return;
    if (!m_dict.SuperMode)
        CheckDatabaseVersion();
    RefreshCurrentRates();
}

// Dictionary rows have no idField because their query selects IdElemDic directly. The last column
// is a pointer to member, through which LoadFixedIds writes the id.
const FixedIdRow FixedIdRows[4] = {
    {FixedIdRow::Source::Lookup, "Gestiune", "IdGestiune", "Gestiune materiale", &TFBODictionary::IdGestiuneMateriale},
    {FixedIdRow::Source::Dictionary, "TipMarfa", nullptr, "MarfaOK", &TFBODictionary::IdMarfaOK},
    {FixedIdRow::Source::Dictionary, "TipMarfa", nullptr, "MarfaDeteriorata", &TFBODictionary::IdMarfaDeteriorata},
    {FixedIdRow::Source::Dictionary, "TipMarfa", nullptr, "MarfaExpirata", &TFBODictionary::IdMarfaExpirata},
};

void DictionaryStartup::LoadFixedIds()
{
    // Every row must be there with an id: the documents that use these ids
    // would otherwise write 0 where a management or a goods type belongs.
    for (const FixedIdRow& row : FixedIdRows) {
        const QString list = QString::fromLatin1(row.list);
        // The row is searched for under the translated name, so the translation has to match the
        // name stored in the data.
        const QString name = Translate(QString::fromLatin1(row.name));
        QVariant id;
        if (row.source == FixedIdRow::Source::Lookup) {
            ds::DataSet* lookup = requiredChild(row.list);
            if (!lookup->isActive())
                lookup->open();
            // Exact and case-sensitive, as the name is written.
            if (lookup->locate(QStringLiteral("Nume"), name))
                id = lookup->fieldByName(QString::fromLatin1(row.idField))->value();
        } else {
            id = scalar(QStringLiteral("select E.IdElemDic from _ElemDictionar E inner join _Dictionar D "
                                       "on D.IdDic = E.IdDic where D.Nume = :Dictionar and E.Nume = :Nume"),
                        {{QStringLiteral("Dictionar"), list}, {QStringLiteral("Nume"), name}});
        }
        // ok stays false for a null id, and toInt leaves it false for text that is no number, so
        // both cases raise the same error.
        bool ok = false;
        const int value = id.isNull() ? 0 : id.toInt(&ok);
        if (!ok)
            RaiseError(QStringLiteral("Lipseste randul \"%1\" din %2!").arg(name, list));
        m_dict.*row.target = value;
    }
}

void DictionaryStartup::OpenUserToolBar()
{
    // Needs UserId, so it belongs after a successful login.
    host()->openUserToolBar(m_dict.UserId);
}

void DictionaryStartup::ShowFirstOpenMonth()
{
    // Of the periods with State = 1, the one with the earliest StartDate is shown.
    const QVariant name = scalar(QStringLiteral("select Name from _C_AccountPeriod where State = 1 "
                                                "order by StartDate limit 1"));
    host()->setStatusPanel(3, name.toString());
}

void DictionaryStartup::OpenCommonLookups()
{
    for (const char* name : {"Boolean", "PersoanaText", "qTipCentruCostInit"}) {
        ds::DataSet* d = requiredChild(name);
        if (!d->isActive())
            d->open();
    }
    // Configuration values read earlier in the start-up are dropped here and queried again when
    // next asked for.
    m_dict.settings().resetConfigurationCache(true);
}

void DictionaryStartup::CheckDatabaseLock()
{
    // A missing DatabaseLock row raises in GetInit; it does not count as unlocked.
    if (m_dict.GetInit(QStringLiteral("DatabaseLock")) == QLatin1String("1")) {
        TranslatedMessageDlg(QStringLiteral("Baza de date accesata este blocata. Programul se va inchide."),
                             MessageKind::Warning);
        host()->terminateApplication();
    }
}

void DictionaryStartup::CheckDatabaseVersion()
{
    // In debug mode the setting is not even read, so its absence goes unnoticed.
    if (m_dict.DebugMode)
        return;
    // Read so that a missing setting stops the start-up; the comparison of
    // versions is not settled.
    m_dict.GetInit(QStringLiteral("DatabaseVersion"));
}

void DictionaryStartup::RefreshCurrentRates()
{
    // The start-up goes on with the old rates when the procedure throws a std::exception.
    try {
        db::Params p;
        con().callProcedure(QStringLiteral("_GetCursCurent"), p);
    } catch (const std::exception&) {
        // A refresh that fails leaves the rates as they were.
    }
}

} // namespace pv
