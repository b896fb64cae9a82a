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
    m_dict.GetHostLocation();
    LoadFixedIds();
    const QDir dir(m_dict.programDir());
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

    struct SplashGuard {
        DictionaryHost* host;
        ~SplashGuard() { host->closeSplash(); }
    } guard{h};

    if (!m_dict.Login())
        return; // the program ends: nothing more to prepare
    m_dict.BuildRecentMenus();
    if (!m_dict.IsPickingListEnabled())
        h->setCommandVisible(QStringLiteral("acComandaConfirmare"), false);
    h->setCommandVisible(QStringLiteral("acShowCN"), m_dict.GetInitDef(QStringLiteral("Fara contabilitate"),
                                                                       QStringLiteral("0")) != QLatin1String("1"));
    OpenCommonLookups();
    CheckDatabaseLock();
    if (h->terminated())
        return;
    if (!m_dict.SuperMode)
        CheckDatabaseVersion();
    RefreshCurrentRates();
}

void DictionaryStartup::LoadFixedIds()
{
    // Read from the shared lookups Gestiune and TipMarfa; until the lookup
    // set is created with the dictionary there is nothing to resolve.
    auto resolve = [&](const QString& dataSetName, const QString& rowName, const QString& idField, int& target) {
        auto* list = m_dict.findChild<ds::DataSet*>(dataSetName);
        if (!list)
            return;
        if (!list->isActive())
            list->open();
        if (!list->locate(QStringLiteral("Nume"), rowName))
            RaiseError(QStringLiteral("Lipseste randul \"%1\" din %2!").arg(rowName, dataSetName));
        ds::Field* id = idField.isEmpty() ? (list->fields().empty() ? nullptr : list->fields().front())
                                           : list->fieldByName(idField);
        target = id ? id->asInteger() : 0;
    };
    resolve(QStringLiteral("Gestiune"), Translate(QStringLiteral("Gestiune materiale")), QStringLiteral("IdGestiune"),
            m_dict.IdGestiuneMateriale);
    resolve(QStringLiteral("TipMarfa"), Translate(QStringLiteral("MarfaOK")), QString(), m_dict.IdMarfaOK);
    resolve(QStringLiteral("TipMarfa"), Translate(QStringLiteral("MarfaDeteriorata")), QString(), m_dict.IdMarfaDeteriorata);
    resolve(QStringLiteral("TipMarfa"), Translate(QStringLiteral("MarfaExpirata")), QString(), m_dict.IdMarfaExpirata);
}

void DictionaryStartup::ShowFirstOpenMonth()
{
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
    m_dict.settings().resetConfigurationCache(true);
}

void DictionaryStartup::CheckDatabaseLock()
{
    if (m_dict.GetInit(QStringLiteral("DatabaseLock")) == QLatin1String("1")) {
        TranslatedMessageDlg(QStringLiteral("Baza de date accesata este blocata. Programul se va inchide."),
                             MessageKind::Warning);
        host()->terminateApplication();
    }
}

void DictionaryStartup::CheckDatabaseVersion()
{
    if (m_dict.DebugMode)
        return;
    // Read so that a missing setting stops the start-up; the comparison of
    // versions is not settled.
    m_dict.GetInit(QStringLiteral("DatabaseVersion"));
}

void DictionaryStartup::RefreshCurrentRates()
{
    try {
        db::Params p;
        con().callProcedure(QStringLiteral("_GetCursCurent"), p);
    } catch (const std::exception&) {
        // A refresh that fails leaves the rates as they were.
    }
}

} // namespace pv
