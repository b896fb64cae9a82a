#include "framework/data/FBODictionary.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QSet>
#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QLocale>
#include <QMenu>
#include <QNetworkInterface>
#include <QWidget>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/Resource.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/system/PasswordHash.h"

namespace pv {

namespace {

TFBODictionary*& instanceRef()
{
    static TFBODictionary* instance = nullptr;
    return instance;
}

// The host of tests and of a program without a main window yet.
DictionaryHost& fallbackHost()
{
    static DictionaryHost host;
    return host;
}

db::Params toParams(const QList<std::pair<QString, QVariant>>& values)
{
    db::Params p;
    for (const auto& v : values)
        p.set(v.first, v.second);
    return p;
}

QString withoutAmpersands(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The user row of the login: the person must be active and belong to a
// group at some location; the lowest group row decides the location.
const char* const UserColumns =
    "select P.IdPersoana, P.Nume as Persoana, P.NivAccesConta, x.AlegereLocatie, x.IdSpatiu, "
    "U.NumeUtilizator, U.Parola, U.WindowsUsers "
    "from _Utilizator U inner join _Persoana P on P.IdPersoana = U.IdPersoana and P.IsActiv = 1 "
    "inner join _GrupXUtilizator x on x.IdPersoana = U.IdPersoana ";

const char* const ActionsWithoutRecent[] = {
    "acLogin", "FileExit1", "WindowCascade1", "WindowTileHorizontal1", "WindowTileVertical1",
    "WindowMinimizeAll1", "WindowArrangeAll1", "HelpAbout1", "acShowCN", "acQuick", "acNavigate",
    "acAtasamente", "acImportCSV"};

const char* const MissingFormMessage = "Nu exista initializata forma!";

} // namespace

TFBODictionary* FBODictionary() { return instanceRef(); }
void setFBODictionary(TFBODictionary* instance) { instanceRef() = instance; }

TFBODictionary::TFBODictionary(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("FBODictionary"));
}

TFBODictionary::~TFBODictionary()
{
    DataModuleDestroy();
    UnregisterDictionaryService(this);
    if (instanceRef() == this)
        instanceRef() = nullptr;
}

void TFBODictionary::ConstructWithoutLogin()
{
    // The shared lookup lists, the login's own datasets among them
    // (Locatii, ExercitiuFinanciar, AlegeLuna, Fake), children by name.
    CreateDictionaryLookups(this);
    m_headOffice = -1;
    m_hostLocation = -1;
    if (!instanceRef())
        instanceRef() = this;
    DictionaryService service;
    service.getInitDef = [this](const QString& name, const QString& def) { return GetInitDef(name, def); };
    service.headOfficeSetting = [this] { return HeadOfficeSetting(); };
    service.getUserActionRight = [this](int tag) { return GetUserActionRight(tag); };
    service.userId = [this] { return UserId; };
    RegisterDictionaryService(this, std::move(service));
}

void TFBODictionary::Construct()
{
    ConstructWithoutLogin();
    DataModuleCreate();
}

db::Connection& TFBODictionary::con() const { return RequireProgramConnection(); }

DictionaryHost* TFBODictionary::host() const
{
    DictionaryHost* h = dictionaryHost();
    return h ? h : &fallbackHost();
}

QVariant TFBODictionary::scalar(const QString& sql, const QList<std::pair<QString, QVariant>>& values) const
{
    return con().scalar(sql, toParams(values));
}

QString TFBODictionary::programDir() const
{
    return m_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_programDir;
}

namespace {
ds::DataSet* requiredChild(const QObject* owner, const char* name)
{
    auto* d = owner->findChild<ds::DataSet*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!d)
        throw std::logic_error(std::string("The dictionary has no dataset ") + name);
    return d;
}
} // namespace

ds::DataSet* TFBODictionary::Fake() const { return requiredChild(this, "Fake"); }
ds::DataSet* TFBODictionary::Locatii() const { return requiredChild(this, "Locatii"); }
ds::DataSet* TFBODictionary::ExercitiuFinanciar() const { return requiredChild(this, "ExercitiuFinanciar"); }
ds::DataSet* TFBODictionary::AlegeLuna() const { return requiredChild(this, "AlegeLuna"); }

// ---------------------------------------------------------------- creation

void TFBODictionary::DataModuleCreate()
{
    m_headOffice = -1;
    m_hostLocation = -1;
    GetHostLocation();
    LoadFixedIds();
    const QDir dir(programDir());
    DebugMode = QFileInfo::exists(dir.filePath(QStringLiteral("trace.zen")));
    SuperMode = QFileInfo::exists(dir.filePath(QStringLiteral("ember.cfg")));
    DictionaryHost* h = host();
    if (SuperMode)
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

    if (!Login())
        return; // the program ends: nothing more to prepare
    BuildRecentMenus();
    if (!IsPickingListEnabled())
        if (QAction* a = FindAction(QStringLiteral("acComandaConfirmare")))
            a->setVisible(false);
    if (QAction* a = FindAction(QStringLiteral("acShowCN")))
        a->setVisible(GetInitDef(QStringLiteral("Fara contabilitate"), QStringLiteral("0")) != QLatin1String("1"));
    OpenCommonLookups();
    CheckDatabaseLock();
    if (h->terminated())
        return;
    if (!SuperMode)
        CheckDatabaseVersion();
    RefreshCurrentRates();
}

void TFBODictionary::DataModuleDestroy()
{
    m_configCache.clear();
    m_configCacheReady = false;
}

void TFBODictionary::LoadFixedIds()
{
    // Read from the shared lookups Gestiune and TipMarfa; until the lookup
    // set is created with the dictionary there is nothing to resolve.
    auto resolve = [&](const QString& dataSetName, const QString& rowName, const QString& idField, int& target) {
        auto* list = findChild<ds::DataSet*>(dataSetName);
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
            IdGestiuneMateriale);
    resolve(QStringLiteral("TipMarfa"), Translate(QStringLiteral("MarfaOK")), QString(), IdMarfaOK);
    resolve(QStringLiteral("TipMarfa"), Translate(QStringLiteral("MarfaDeteriorata")), QString(), IdMarfaDeteriorata);
    resolve(QStringLiteral("TipMarfa"), Translate(QStringLiteral("MarfaExpirata")), QString(), IdMarfaExpirata);
}

void TFBODictionary::ShowFirstOpenMonth()
{
    const QVariant name = scalar(QStringLiteral("select Name from _C_AccountPeriod where State = 1 "
                                                "order by StartDate limit 1"));
    host()->setStatusPanel(3, name.toString());
}

void TFBODictionary::OpenCommonLookups()
{
    for (const char* name : {"Boolean", "PersoanaText", "qTipCentruCostInit"}) {
        ds::DataSet* d = requiredChild(this, name);
        if (!d->isActive())
            d->open();
    }
    m_configCache.clear();
    m_configCacheReady = true;
}

void TFBODictionary::CheckDatabaseLock()
{
    if (GetInit(QStringLiteral("DatabaseLock")) == QLatin1String("1")) {
        TranslatedMessageDlg(QStringLiteral("Baza de date accesata este blocata. Programul se va inchide."),
                             MessageKind::Warning);
        host()->terminateApplication();
    }
}

void TFBODictionary::CheckDatabaseVersion()
{
    if (DebugMode)
        return;
    // Read so that a missing setting stops the start-up; the comparison of
    // versions is not settled.
    GetInit(QStringLiteral("DatabaseVersion"));
}

void TFBODictionary::RefreshCurrentRates()
{
    try {
        db::Params p;
        con().callProcedure(QStringLiteral("_GetCursCurent"), p);
    } catch (const std::exception&) {
        // A refresh that fails leaves the rates as they were.
    }
}

// ---------------------------------------------------------------- login

std::optional<QHash<QString, QVariant>> TFBODictionary::userRow(const QString& where, const QString& value) const
{
    const auto rows = con().select(QString::fromLatin1(UserColumns) + where +
                                       QStringLiteral(" order by x.IdGrup, x.IdSpatiu"),
                                   toParams({{QStringLiteral("Value"), value}}));
    if (rows.isEmpty())
        return std::nullopt;
    QHash<QString, QVariant> row;
    for (int i = 0; i < rows.columnCount(); ++i)
        row.insert(rows.columns[i].name.toLower(), rows.rows[0][i]);
    return row;
}

std::optional<QHash<QString, QVariant>> TFBODictionary::operatingSystemAccountUser()
{
    const QString account = OperatingSystemAccount();
    if (account.trimmed().isEmpty())
        return std::nullopt;
    // Accounts are listed in WindowsUsers separated by ';' or ','; one entry
    // must equal the account exactly (a part of a name is not a match).
    const auto rows = con().select(QString::fromLatin1(UserColumns) +
                                       QStringLiteral("where U.WindowsUsers is not null order by U.IdPersoana, "
                                                      "x.IdGrup, x.IdSpatiu"));
    const int col = rows.columnIndex(QStringLiteral("WindowsUsers"));
    for (const auto& r : rows.rows) {
        const QStringList names = r[col].toString().split(QRegularExpression(QStringLiteral("[;,]")));
        for (const QString& n : names) {
            if (n.trimmed() == account) {
                QHash<QString, QVariant> row;
                for (int i = 0; i < rows.columnCount(); ++i)
                    row.insert(rows.columns[i].name.toLower(), r[i]);
                return row;
            }
        }
    }
    return std::nullopt;
}

void TFBODictionary::takeUser(const QHash<QString, QVariant>& row)
{
    m_user = row;
    m_user.remove(QStringLiteral("parola"));
    m_hasUser = true;
    SetUserDisplayName(row.value(QStringLiteral("persoana")).toString());
    NivAccesConta = row.value(QStringLiteral("nivaccesconta")).toInt();
    UserId = row.value(QStringLiteral("idpersoana")).toInt();
}

int TFBODictionary::CheckLoginCredentials(const QString& UserName, const QString& Password)
{
    const auto row = userRow(QStringLiteral("where U.NumeUtilizator = :Value"), UserName);
    if (!row)
        return 0;
    const QString stored = row->value(QStringLiteral("parola")).toString();
    if (stored.isEmpty()) {
        // No password yet: the user must choose one before getting in.
        const LoginPrompt& prompt = loginPrompt();
        const QString chosen = prompt.chooseNewPassword ? prompt.chooseNewPassword(UserName) : QString();
        if (chosen.isEmpty())
            return 0;
        ChangeUserPassword(row->value(QStringLiteral("idpersoana")).toInt(), chosen);
    } else if (!system::verifyPassword(Password, stored)) {
        return 0;
    }
    takeUser(*row);
    return UserId;
}

void TFBODictionary::ChangeUserPassword(int IdPersoana, const QString& NewPassword)
{
    if (NewPassword.isEmpty())
        RaiseError(QStringLiteral("Parola nu poate fi goala!"));
    con().execute(QStringLiteral("update _Utilizator set Parola = :Parola where IdPersoana = :Id"),
                  toParams({{QStringLiteral("Parola"), system::hashPassword(NewPassword)},
                            {QStringLiteral("Id"), IdPersoana}}));
}

bool TFBODictionary::attemptLogin()
{
    UserId = 0;
    if (const auto row = operatingSystemAccountUser()) {
        const QString name = row->value(QStringLiteral("numeutilizator")).toString();
        if (TranslatedMessageDlg(Translate(QStringLiteral("Doriti sa va logati cu userul ")) + name + QStringLiteral("?"),
                                 MessageKind::Confirmation, MessageButtons::YesNo) == MessageButton::Yes)
            takeUser(*row);
    }
    if (UserId == 0) {
        const LoginPrompt& prompt = loginPrompt();
        QString user, password;
        if (!prompt.ask || !prompt.ask(user, password))
            throw EAbort();
        SetUserDisplayName(QString());
        UserId = CheckLoginCredentials(user, password);
    }
    return UserId != 0;
}

bool TFBODictionary::Login()
{
    UserId = 0;
    m_hasUser = false;
    m_user.clear();
    int failures = 0;
    bool ok = false;
    try {
        while (failures < 3) {
            if (attemptLogin()) {
                ok = true;
                break;
            }
            ++failures;
            if (loginPrompt().clearPassword)
                loginPrompt().clearPassword();
            TranslatedMessageDlg(QStringLiteral("Utilizatorul sau parola incorecta!"), MessageKind::Error);
        }
    } catch (const EAbort&) {
        // The login window was closed: the program ends at once.
        UserId = 0;
        lockDownAfterFailedLogin();
        return false;
    }
    if (!ok) {
        lockDownAfterFailedLogin();
        return false;
    }
    registerConnection(0);
    openUserRow();
    afterLogin();
    return true;
}

void TFBODictionary::openUserRow()
{
    // The shared User dataset describes the logged-in user whichever way he
    // came in: it is read with the stored form of his password.
    auto* user = findChild<ds::DataSet*>(QStringLiteral("User"), Qt::FindDirectChildrenOnly);
    if (!user)
        return;
    const auto rows = con().select(QStringLiteral("select NumeUtilizator, Parola from _Utilizator where IdPersoana = :Id"),
                                   toParams({{QStringLiteral("Id"), UserId}}));
    if (rows.isEmpty())
        return;
    user->close();
    user->params().set(QStringLiteral("NumeUtilizator"), rows.rows[0][0]);
    user->params().set(QStringLiteral("Parola"), rows.rows[0][1]);
    user->open();
}

void TFBODictionary::lockDownAfterFailedLogin()
{
    // Nobody is logged in: no command of the main window stays reachable
    // while the program ends.
    DictionaryHost* h = host();
    if (QWidget* w = h->window())
        for (QAction* a : w->findChildren<QAction*>()) {
            a->setVisible(false);
            a->setEnabled(false);
        }
    for (QAction* a : h->actions()) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    h->terminateApplication();
}

void TFBODictionary::afterLogin()
{
    LoadUserLanguage();
    ApplyActionRights();
    HideEmptyMenus();
    ApplySiteMenus();
    LookUpMenuTranslations();
    ChooseLocation(false);
    HideDisabledModules();
    if (QWidget* w = host()->window())
        TranslateForm(w);
}

void TFBODictionary::LoadUserLanguage()
{
    const QString lang = scalar(QStringLiteral("select U.Limba from _Persoana P inner join _Utilizator U on "
                                               "P.IdPersoana = U.IdPersoana where P.IdPersoana = :IdUser"),
                                {{QStringLiteral("IdUser"), UserId}})
                             .toString()
                             .trimmed();
    SetInterfaceLanguage(lang.isEmpty() ? QStringLiteral("RO") : lang);
}

void GetHostNameAndIP(QString& HostName, QString& IP, QString& Error)
{
    IP.clear();
    Error.clear();
    HostName = QHostInfo::localHostName();
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
            IP = a.toString();
            return;
        }
    Error = QStringLiteral("No network address");
}

void TFBODictionary::registerConnection(int oldIdConnection)
{
    QString hostName, ip, error;
    GetHostNameAndIP(hostName, ip, error); // the login goes on with an empty address
    db::Params p;
    p.set(QStringLiteral("@IdConnection"), oldIdConnection);
    p.set(QStringLiteral("@IP"), ip);
    p.set(QStringLiteral("@HostName"), hostName);
    p.set(QStringLiteral("@IdUser"), UserId);
    p.set(QStringLiteral("@Versiune"), host()->versionText());
    p.set(QStringLiteral("@NewIdConnection"), QVariant());
    con().callProcedure(QStringLiteral("_RegisterConnection"), p);
    m_idConnection = p.value(QStringLiteral("@NewIdConnection")).toInt();
    const QStringList parts = con().sessionId().split(QLatin1Char(':'));
    const qint64 spid =
        parts.size() >= 3 ? parts[con().engine() == db::Engine::PostgreSQL ? 1 : 2].toLongLong() : 0;
    host()->sessionRegistered(spid, m_idConnection);
}

void TFBODictionary::RegisterConnection()
{
    registerConnection(0);
}

void TFBODictionary::Reconnect()
{
    const int old = m_idConnection;
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            host()->reopenConnection();
            registerConnection(old);
            DictionaryHost* h = host();
            const QStringList parts = con().sessionId().split(QLatin1Char(':'));
            const QString spid =
                parts.size() >= 3 ? parts[con().engine() == db::Engine::PostgreSQL ? 1 : 2] : QString();
            h->setStatusPanel(1, h->statusPanel(1) + QStringLiteral(" - ") + spid);
            return;
        } catch (const std::exception&) {
        }
    }
    ShowMessage(QStringLiteral("Nu se poate conecta la baza de date"), MessageKind::Error);
    host()->terminateApplication();
}

void TFBODictionary::SetUserDisplayName(const QString& Name)
{
    UserDisplayName = Name;
    host()->setStatusPanel(2, Name);
}

void TFBODictionary::ShowStatusMessage(const QString& Text)
{
    host()->setStatusPanel(5, Text);
    host()->startStatusClearTimer();
}

// ---------------------------------------------------------------- location

void TFBODictionary::SelectCurrentYearPeriod()
{
    ds::DataSet* years = ExercitiuFinanciar();
    years->close();
    years->open();
    if (years->locate(QStringLiteral("Year"), con().serverTime().date().year()))
        SetCurrentPeriod(years->fieldByName(QStringLiteral("IdPeriod"))->asInteger());
}

void TFBODictionary::SetCurrentLocation(int IdSpatiu)
{
    m_currentLocation = IdSpatiu;
    // The name of that location, also when the chooser was not shown.
    ds::DataSet* list = Locatii();
    if (!list->isActive())
        list->open();
    LocationName = list->locate(QStringLiteral("IdSpatiu"), IdSpatiu)
                       ? list->fieldByName(QStringLiteral("Nume"))->asString()
                       : QString();
    host()->setStatusPanel(0, LocationName);
    host()->setApplicationTitle(LocationName);
}

void TFBODictionary::SetCurrentPeriod(int IdPeriod)
{
    m_currentPeriod = IdPeriod;
    ds::DataSet* years = ExercitiuFinanciar();
    if (years->isActive())
        years->locate(QStringLiteral("IdPeriod"), IdPeriod);
}

void TFBODictionary::RegisterUserLocation(int IdLocation)
{
    db::Params p;
    p.set(QStringLiteral("@IdLocation"), IdLocation == 0 ? -1 : IdLocation);
    con().callProcedure(QStringLiteral("_RegisterUserLocation"), p);
}

void TFBODictionary::ChooseLocation(bool FromMenu)
{
    ds::DataSet* fake = Fake();
    if (!fake->isActive() || fake->fieldByName(QStringLiteral("IdPeriod"))->isNull())
        SelectCurrentYearPeriod();
    if (host()->hasChildWindows())
        RaiseError(QStringLiteral("Nu puteti schimba locatia deoarece aveti deschise ferestre!"));
    Locatii()->close();
    Locatii()->open();
    if (!fake->isActive())
        fake->open();
    fake->edit();
    if (!ExercitiuFinanciar()->isActive())
        ExercitiuFinanciar()->open();
    if (!AlegeLuna()->isActive())
        AlegeLuna()->open();

    auto field = [&](const char* name) { return fake->fieldByName(QString::fromLatin1(name)); };
    auto personalInt = [&](const char* name, int def) {
        const QString text = GetPersonalParam(QString::fromLatin1(name), QString::number(def));
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (!ok)
            RaiseError(QStringLiteral("Parametrul personal %1 are valoarea nenumerica \"%2\"!")
                           .arg(QString::fromLatin1(name), text));
        return v;
    };

    if (!FromMenu) {
        field("IdSpatiu")->setValue(personalInt("C_IdSpatiuLucru", GetCurrentLocation()));
        field("IdPeriod")->setValue(personalInt("C_IdPeriodLucru", m_currentPeriod));
        field("AllPeriod")->setValue(personalInt("C_AllSpatiuLucru", 1));
        field("PromptLogin")->setValue(personalInt("C_PromptLogin", 0));
        field("Luna")->setValue(personalInt("C_Luna", m_currentMonth));
        if (m_hasUser && m_user.value(QStringLiteral("alegerelocatie")).toInt() == 0) {
            field("IdSpatiu")->setValue(m_user.value(QStringLiteral("idspatiu")).toInt());
            if (QAction* a = FindAction(QStringLiteral("acAlegereLocatie")))
                a->setVisible(false);
        }
        field("SaveInformation")->setValue(0);
        AllPeriod = field("AllPeriod")->asInteger();
        SetCurrentLocation(field("IdSpatiu")->asInteger());
        SetCurrentPeriod(field("IdPeriod")->asInteger());
        SetCurrentMonth(field("Luna")->asInteger());
        fake->post();
        if (personalInt("C_PromptLogin", 0) == 0)
            return;
    }
    if (fake->state() == ds::DataSetState::Browse)
        fake->edit();

    const LoginPrompt& prompt = loginPrompt();
    if (!prompt.chooseLocation || !prompt.chooseLocation(*this))
        return;
    if (fake->state() != ds::DataSetState::Browse)
        fake->post();
    SetPersonalParam(QStringLiteral("C_PromptLogin"), field("PromptLogin")->asString());
    AllPeriod = field("AllPeriod")->asInteger();
    SetCurrentLocation(field("IdSpatiu")->asInteger());
    SetCurrentPeriod(field("IdPeriod")->asInteger());
    SetCurrentMonth(field("Luna")->asInteger());
    if (field("SaveInformation")->asInteger() == 1) {
        SetPersonalParam(QStringLiteral("C_IdSpatiuLucru"), QString::number(GetCurrentLocation()));
        SetPersonalParam(QStringLiteral("C_IdPeriodLucru"), QString::number(m_currentPeriod));
        SetPersonalParam(QStringLiteral("C_AllSpatiuLucru"), QString::number(AllPeriod));
        SetPersonalParam(QStringLiteral("C_Luna"), QString::number(m_currentMonth));
    }
    RegisterUserLocation(GetCurrentLocation());
}

// ---------------------------------------------------------------- settings

QString TFBODictionary::GetInit(const QString& Name)
{
    const auto rows = con().select(QStringLiteral("select Valoare from _Initializari where Nume = :Nume"),
                                   toParams({{QStringLiteral("Nume"), Name}}));
    if (rows.isEmpty())
        RaiseError(QStringLiteral("Nu s-a putut lua valoarea pentru ") + Name + QStringLiteral(" !"));
    return rows.rows[0][0].toString();
}

void TFBODictionary::GetInitDef(const QString& Name, const QString& Default, QString& Value)
{
    const auto rows = con().select(QStringLiteral("select Valoare from _Initializari where Nume = :Nume"),
                                   toParams({{QStringLiteral("Nume"), Name}}));
    Value = rows.isEmpty() ? Default : rows.rows[0][0].toString();
}

QString TFBODictionary::GetInitDef(const QString& Name, const QString& Default)
{
    QString v;
    GetInitDef(Name, Default, v);
    return v;
}

int TFBODictionary::GetInitInt(const QString& Name)
{
    const QString text = GetInit(Name);
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw EQivException(TranslatedFormat(QStringLiteral("Setarea %s are valoarea nenumerica \"%s\"!"), {Name, text}));
    return v;
}

int TFBODictionary::HeadOfficeSetting()
{
    if (m_headOffice == -1)
        m_headOffice = GetInitInt(QStringLiteral("IsHeadOffice"));
    return m_headOffice;
}

bool TFBODictionary::IsHeadOffice() { return HeadOfficeSetting() == 1; }
bool TFBODictionary::IgnoresHeadOfficeFlag() { return HeadOfficeSetting() == 2; }
bool TFBODictionary::IsMainWarehouse() { return GetInitInt(QStringLiteral("IsDepozitPrincipal")) == 1; }

int TFBODictionary::GetHostLocation()
{
    if (m_hostLocation == -1)
        m_hostLocation = GetInitInt(QStringLiteral("HostIdSpatiu"));
    return m_hostLocation;
}

int TFBODictionary::GetCurrentLocation()
{
    if (m_currentLocation == -1)
        m_currentLocation = GetInitInt(QStringLiteral("HostIdSpatiu"));
    HostIdFirma = GetInitInt(QStringLiteral("HostIdFirma"));
    return m_currentLocation;
}

QString TFBODictionary::GetPickingListType() { return GetInit(QStringLiteral("TipPickingList")); }

bool TFBODictionary::IsPickingListEnabled()
{
    const QString t = GetPickingListType();
    return t.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0;
}

bool TFBODictionary::IsCentruCost2In1()
{
    return GetInitDef(QStringLiteral("CentruCost2In1"), QStringLiteral("1")) == QLatin1String("1");
}

QVariant TFBODictionary::GetConfigurationParam(const QString& Name)
{
    for (const auto& e : m_configCache)
        if (e.first == Name)
            return e.second.Value;
    const auto rows = con().select(QStringLiteral("select Valoare, Tip from _ConfigurationParams where Name = :Nume"),
                                   toParams({{QStringLiteral("Nume"), Name}}));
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
        value = text.trimmed().toInt(&ok);
    } else if (tip == QLatin1String("ptString")) {
        value = text;
    } else if (tip == QLatin1String("ptReal")) {
        // Written with '.' whatever the machine's own separator.
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    } else if (tip == QLatin1String("ptBoolean")) {
        value = !text.isEmpty() && QStringLiteral("TtYy").contains(text.at(0));
    } else if (tip == QLatin1String("ptDate")) {
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
        ok = d.isValid();
        value = d;
    }
    if (!ok)
        corrupt();
    m_configCache.append({Name, TParamValue(value)});
    return value;
}

QVariant TFBODictionary::GetAppParam(const QString& Code, const QString& Column, const QVariant& Default)
{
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

void TFBODictionary::GetPersonalParam(const QString& Name, const QString& Default, QString& Value)
{
    db::Params p;
    p.set(QStringLiteral("@Name"), Name);
    p.set(QStringLiteral("@IdPersoana"), UserId);
    p.set(QStringLiteral("@Value"), QVariant());
    con().callProcedure(QStringLiteral("_GetPersonalParam"), p);
    const QVariant v = p.value(QStringLiteral("@Value"));
    Value = v.isNull() ? Default : v.toString();
}

QString TFBODictionary::GetPersonalParam(const QString& Name, const QString& Default)
{
    QString v;
    GetPersonalParam(Name, Default, v);
    return v;
}

void TFBODictionary::SetPersonalParam(const QString& Name, const QString& Value)
{
    db::Params p;
    p.set(QStringLiteral("@Name"), Name);
    p.set(QStringLiteral("@IdPersoana"), UserId);
    p.set(QStringLiteral("@Value"), Value);
    con().callProcedure(QStringLiteral("_SetPersonalParam"), p);
}

// ---------------------------------------------------------------- answers

double TFBODictionary::GetExchangeRate(int IdValuta, const QDateTime& Date, bool DefaultToOne)
{
    db::Params p;
    p.set(QStringLiteral("@IdValuta"), IdValuta);
    p.set(QStringLiteral("@Data"), Date.date());
    const db::ResultSet rows = con().callProcedure(QStringLiteral("_getCursData"), p);
    const QVariant rate = rows.isEmpty() ? QVariant() : rows.value(0, QStringLiteral("CursZi"));
    if (rate.isNull() || !rate.isValid()) {
        ShowStatusMessage(Translate(QStringLiteral("Nu s-a gasit cursul!")));
        if (DefaultToOne)
            return 1.0;
        throw EQivException(TranslatedFormat(QStringLiteral("Nu s-a gasit cursul valutei %s la data %s!"),
                                    {GetCurrencyName(IdValuta), Date.date().toString(QStringLiteral("dd/MM/yyyy"))}));
    }
    const QVariant when = rows.value(0, QStringLiteral("DataCurs"));
    const QDateTime dt = db::convertValue(when, db::FieldType::DateTime).toDateTime();
    ShowStatusMessage(QStringLiteral("Data curs: ") + dt.date().toString(QStringLiteral("dd/MM/yyyy")));
    return db::convertValue(rate, db::FieldType::Float).toDouble();
}

void TFBODictionary::periodRow(const QDateTime& Date, int& State, int& OperationalClosed, bool& found)
{
    db::Params p;
    p.set(QStringLiteral("@Date"), Date.date());
    const db::ResultSet rows = con().callProcedure(QStringLiteral("_C_GetPeriodsByDate"), p);
    found = !rows.isEmpty();
    State = found ? rows.value(0, QStringLiteral("State")).toInt() : 0;
    OperationalClosed = found ? rows.value(0, QStringLiteral("IsOperationalClosed")).toInt() : 0;
}

void TFBODictionary::CheckPeriodNotClosed(const QDateTime& Date)
{
    int state = 0, closed = 0;
    bool found = false;
    periodRow(Date, state, closed, found);
    if (closed == 1)
        throw EQivException(Translate(QStringLiteral("Perioada financiara a datei introduse este inchisa operational!")));
}

bool TFBODictionary::IsPeriodOpen(const QDateTime& Date)
{
    int state = 0, closed = 0;
    bool found = false;
    periodRow(Date, state, closed, found);
    return found && state == 1;
}

void TFBODictionary::CheckPeriodOpen(const QDateTime& Date)
{
    if (!IsPeriodOpen(Date))
        throw EQivException(Translate(QStringLiteral("Perioada financiara a datei introduse nu este deschisa!")));
}

bool TFBODictionary::IsHostFirmVatPayer(const QDateTime& Date)
{
    // The host firm's VAT period valid at the date; none means a payer.
    const QDate day = Date.date();
    const QVariant notPayer = scalar(
        QStringLiteral("select x.IsNeplatitorTVA from _FirmaXPerioada x where x.Tip = 'TVA' "
                       "and x.IdFirma = (select cast(Valoare as integer) from _Initializari where Nume = 'HostIdFirma') "
                       "and x.DeLa < :NextDay and (x.PanaLa is null or x.PanaLa >= :Day) order by x.DeLa desc limit 1"),
        {{QStringLiteral("Day"), day}, {QStringLiteral("NextDay"), day.addDays(1)}});
    return notPayer.isNull() || notPayer.toInt() == 0;
}

QString TFBODictionary::GetFirmName(int IdFirma)
{
    return scalar(QStringLiteral("select Nume from _Firma where IdFirma = :Id"), {{QStringLiteral("Id"), IdFirma}})
        .toString();
}

QString TFBODictionary::GetCurrencyName(int IdValuta)
{
    return scalar(QStringLiteral("select Nume from _Valuta where IdValuta = :Id"), {{QStringLiteral("Id"), IdValuta}})
        .toString();
}

int TFBODictionary::GetRonCurrencyId()
{
    const QVariant id = scalar(QStringLiteral("select IdValuta from _Valuta where Nume = 'RON'"));
    if (id.isNull())
        throw EQivException(Translate(QStringLiteral("Lista de valute nu contine RON!")));
    return id.toInt();
}

int TFBODictionary::GetPersonAccessLevel(int IdPersoana)
{
    if (m_personInfoId != IdPersoana) {
        m_personInfoLevel = scalar(QStringLiteral("select NivAccesConta from _Persoana where IdPersoana = :IdPersoana"),
                                   {{QStringLiteral("IdPersoana"), IdPersoana}})
                                .toInt();
        m_personInfoId = IdPersoana;
    }
    return m_personInfoLevel;
}

void TFBODictionary::LocateBySymbol(const QString& Symbol, ds::DataSet* DataSet)
{
    if (!Symbol.isEmpty())
        DataSet->locate(QStringLiteral("Symbol"), Symbol, ds::LocateOption::CaseInsensitive | ds::LocateOption::PartialKey);
}

void TFBODictionary::LocateByName(const QString& Name, ds::DataSet* DataSet)
{
    if (!Name.isEmpty())
        DataSet->locate(QStringLiteral("Name"), Name, ds::LocateOption::CaseInsensitive | ds::LocateOption::PartialKey);
}

void TFBODictionary::CheckAccountHasNoAnalytics(int IdAccount, const QString& Plan, const QDateTime& Date)
{
    ds::DataSet* accounts = requiredChild(this, Plan == QLatin1String("RAS") ? "Cont" : "ContIFRS");
    ReopenIfParamsChanged(*accounts, {QStringLiteral("Data")}, {Date}, false);
    if (!accounts->locate(QStringLiteral("IdAccount"), IdAccount))
        RaiseError(QStringLiteral("Nu s-a gasit contul la validare de analitice!"));
    if (accounts->fieldByName(QStringLiteral("HasAnalitics"))->asInteger() > 0)
        throw EQivException(TranslatedFormat(QStringLiteral("Contul %s are analitice!"),
                                             {accounts->fieldByName(QStringLiteral("Symbol"))->asString()}));
}

void TFBODictionary::CheckSplitAccounts(int IdFirma, const QDateTime& Date, QString& Name, QString& Message)
{
    db::Params p;
    p.set(QStringLiteral("@IdFirma"), IdFirma);
    p.set(QStringLiteral("@Data"), Date);
    const db::ResultSet rows = con().callProcedure(QStringLiteral("_VerificaConturiSplit"), p);
    Name = rows.isEmpty() ? QString() : rows.value(0, QStringLiteral("Nume")).toString();
    Message = rows.isEmpty() ? QString() : rows.value(0, QStringLiteral("Mesaj")).toString();
}

void TFBODictionary::SetupCostCentreColumns()
{
    ds::DataSet* types = requiredChild(this, "qTipCentruCostInit");
    ds::DataSet* lines = requiredChild(this, "ElemMachetaCentruCost");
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
        f->setVisible(GetInitDef(QStringLiteral("Vizibil tip cheltuiala"), QStringLiteral("0")) == QLatin1String("1"));
}

void TFBODictionary::RefreshCostCentreTemplateLines()
{
    ds::DataSet* templates = requiredChild(this, "MachetaCentruCost");
    ds::DataSet* lines = requiredChild(this, "ElemMachetaCentruCost");
    ReopenIfParamsChanged(*lines, {QStringLiteral("IdMachetaCentruCost")},
                          {templates->isActive() && !templates->isEmpty()
                               ? templates->fieldByName(QStringLiteral("IdMachetaCentruCost"))->value()
                               : QVariant()},
                          true);
}

TLookupQuery* TFBODictionary::FindLookupQuery(const QString& Key)
{
    for (auto& e : m_lookups)
        if (e->Key == Key)
            return e.get();
    return nullptr;
}

void TFBODictionary::buildLookup(TLookupQuery& entry)
{
    bool numeric = false;
    const int id = entry.Key.trimmed().toInt(&numeric);
    if (!numeric)
        return;
    const auto rows = con().select(QStringLiteral("select * from _AttributeParam where IdAttributeParam = :Id"),
                                   toParams({{QStringLiteral("Id"), id}}));
    if (rows.isEmpty())
        return;
    auto col = [&](const char* name) { return rows.value(0, QString::fromLatin1(name)); };
    const QString table = col("LookupTable").toString();
    entry.Name = col("Name").toString();
    if (col("IsDateTime").toInt() != 0) {
        entry.IsDateTime = true;
        return;
    }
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
    // The definition is administrators' SQL and is used as written; no value
    // typed by a user goes into it.
    QString sql = QStringLiteral("select ") + entry.KeyField + QStringLiteral(" , ");
    if (!col("TreeKey").isNull())
        sql += entry.TreeKey + QStringLiteral(" , ");
    sql += entry.LookupField;
    if (!entry.ParentId.trimmed().isEmpty())
        sql += QStringLiteral(" , coalesce(") + entry.ParentId + QStringLiteral(" , 0) as ") + entry.ParentId;
    sql += QStringLiteral(" from ") + table;
    const QString where = col("WhereClause").toString();
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" where ") + where;
    const QString order = col("OrderField").toString();
    if (!order.trimmed().isEmpty())
        sql += QStringLiteral(" order by  ") + order;
    entry.Query = std::make_unique<db::Query>(&con());
    entry.Query->setObjectName(QStringLiteral("TAQ") + entry.Name);
    entry.Query->setSql(sql);
    entry.Query->open();
    entry.Provider = std::make_unique<ds::Provider>();
    entry.Provider->setQuery(entry.Query.get());
    entry.DataSet = std::make_unique<ds::DataSet>();
    entry.DataSet->setProvider(entry.Provider.get());
    entry.Query->close();
    entry.DataSet->open(); // the rows now live in memory
}

void TFBODictionary::GetAttributeValueText(const QVariant& Value, const QString& IdAttributeParam, ds::Field* Field,
                                           QString& Text)
{
    Text.clear();
    TLookupQuery* entry = FindLookupQuery(IdAttributeParam);
    if (!entry) {
        auto made = std::make_unique<TLookupQuery>(IdAttributeParam);
        entry = made.get();
        m_lookups.push_back(std::move(made));
        buildLookup(*entry);
    }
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

// ---------------------------------------------------------------- rights and menus

int TFBODictionary::GetUserActionRight(int Tag)
{
    const QVariant r = scalar(
        QStringLiteral("select max(D.Rang) as RangMaxim from _Drept D "
                       "inner join _GrupXActiuneXDrept GAD on GAD.IdDrept = D.IdDrept "
                       "inner join _Actiune A on GAD.IdActiune = A.IdActiune "
                       "where A.DelphiTag = :DelphiTAG and GAD.IdGrup in (select GU.IdGrup from _GrupXUtilizator GU "
                       "where GU.IdPersoana = :IdPersoana and GU.IdSpatiu = :IdSpatiu)"),
        {{QStringLiteral("DelphiTAG"), Tag}, {QStringLiteral("IdPersoana"), UserId},
         {QStringLiteral("IdSpatiu"), GetHostLocation()}});
    return r.isNull() ? -1 : r.toInt();
}

void TFBODictionary::ApplyActionRights()
{
    const bool admin = UserId == 1;
    for (const char* name : {"SQLMonitor1", "SQLRun", "DSToolBar1"})
        if (QObject* o = FindMenuItem(QString::fromLatin1(name))) {
            if (auto* a = qobject_cast<QAction*>(o))
                a->setVisible(admin);
            else if (auto* w = qobject_cast<QWidget*>(o))
                w->setVisible(admin);
        }
    for (QAction* a : host()->actions()) {
        const QString category = ActionCategory(a);
        if (category == QLatin1String("Window") || category == QLatin1String("Help") ||
            category == QLatin1String("File") || ActionTag(a) == -1)
            continue;
        const int level = GetUserActionRight(ActionTag(a));
        if (level == 0 || level == 1 || level == 2)
            a->setVisible(true);
        else if (level == -1 || level == -100)
            a->setVisible(false);
    }
}

namespace {
// True when the menu shows anything: at least one visible child that is not
// a separator. A menu without children is left as it is.
void hideEmpty(QMenu* menu)
{
    QAction* self = menu->menuAction();
    if (!self->isVisible() || menu->actions().isEmpty())
        return;
    bool any = false;
    for (QAction* a : menu->actions()) {
        if (a->menu())
            hideEmpty(a->menu());
        if (a->isVisible() && !a->isSeparator() && a->text() != QLatin1String("-"))
            any = true;
    }
    self->setVisible(any);
}
} // namespace

void TFBODictionary::HideEmptyMenus()
{
    for (QMenu* m : host()->mainMenus())
        hideEmpty(m);
}

void TFBODictionary::ApplySiteMenus()
{
    QWidget* w = host()->window();
    QList<QAction*> items = w ? w->findChildren<QAction*>() : QList<QAction*>();
    for (QMenu* m : host()->mainMenus()) {
        if (!items.contains(m->menuAction()))
            items << m->menuAction();
        for (QMenu* sub : m->findChildren<QMenu*>())
            if (!items.contains(sub->menuAction()))
                items << sub->menuAction();
    }
    for (QAction* a : host()->actions())
        if (!items.contains(a))
            items << a;

    if (IsHeadOffice()) {
        static const char* const siteMenus[] = {"Achizitii", "Financiar", "Gestiune stoc", "Transferuri interne",
                                                "Vanzari", "Dictionare locale"};
        for (QAction* a : items) {
            const QString caption = withoutAmpersands(a->text());
            for (const char* name : siteMenus)
                if (caption.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    a->setVisible(false);
        }
    } else if (!IsMainWarehouse()) {
        for (QAction* a : items)
            if (a->text() == QLatin1String("Aprobare forecast"))
                a->setVisible(false);
    }
    const QString allocation = GetInitDef(QStringLiteral("AlocarePlataNota"), QStringLiteral("0"));
    if (QAction* a = FindAction(QStringLiteral("acAlocareNote")))
        a->setVisible(a->isVisible() && allocation == QLatin1String("1"));
    if (QAction* a = FindAction(QStringLiteral("acAlocarePlati")))
        a->setVisible(a->isVisible() && allocation == QLatin1String("0"));
}

void TFBODictionary::LookUpMenuTranslations()
{
    QWidget* w = host()->window();
    if (!w)
        return;
    for (QAction* a : w->findChildren<QAction*>()) {
        if (!a->isVisible() || !a->isEnabled() || a->menu() || a->isSeparator())
            continue;
        const QString caption = a->text();
        if (caption == QLatin1String("-") || caption.trimmed().isEmpty())
            continue;
        Translate(caption); // fills the translation cache
    }
}

void TFBODictionary::HideDisabledModules()
{
    const auto rows = con().select(QStringLiteral("select Name from CONF_Modules where IsDisabled = 1"));
    if (rows.isEmpty())
        return;
    QStringList names;
    for (const auto& r : rows.rows)
        names << r[0].toString();
    QList<QAction*> items;
    for (QMenu* m : host()->mainMenus()) {
        items << m->menuAction();
        for (QMenu* sub : m->findChildren<QMenu*>())
            items << sub->menuAction();
    }
    if (QWidget* w = host()->window())
        items << w->findChildren<QAction*>();
    for (QAction* a : items)
        if (ActionTag(a) == 10 && names.contains(withoutAmpersands(a->text())))
            a->setVisible(false);
}

QAction* TFBODictionary::FindAction(const QString& Name) const
{
    QWidget* w = host()->window();
    if (w)
        if (auto* a = w->findChild<QAction*>(Name))
            return a;
    for (QAction* a : host()->actions())
        if (a->objectName() == Name)
            return a;
    return nullptr;
}

QObject* TFBODictionary::FindMenuItem(const QString& Name) const
{
    QWidget* w = host()->window();
    if (w)
        if (QObject* o = w->findChild<QObject*>(Name))
            return o;
    return FindAction(Name);
}

void TFBODictionary::BuildRecentMenus()
{
    QMenu* file = host()->fileMenu();
    const auto rows = con().select(
        QStringLiteral("select Meniu, Caption from (select Meniu, Caption, Data from _LatestMenus "
                       "where IdPersoana = :IdPersoana order by Data desc limit 10) T order by Data"),
        toParams({{QStringLiteral("IdPersoana"), UserId}}));
    for (const auto& r : rows.rows) {
        QAction* target = FindAction(r[0].toString());
        if (!file || !target)
            continue;
        auto* item = new QAction(Translate(target->text()), file);
        item->setObjectName(QStringLiteral("v_") + target->objectName());
        connect(item, &QAction::triggered, target, &QAction::trigger);
        file->addAction(item);
    }
    BuildCustomDocumentMenus();
    // Every command of the main window records itself as recently used.
    QList<QAction*> hooked = host()->actions();
    if (QWidget* w = host()->window())
        for (QAction* a : w->findChildren<QAction*>())
            if (!hooked.contains(a))
                hooked << a;
    for (QAction* a : hooked) {
        if (a->menu() || a->isSeparator() || a->objectName().isEmpty() ||
            a->objectName().startsWith(QLatin1String("v_")))
            continue;
        bool excluded = false;
        for (const char* name : ActionsWithoutRecent)
            excluded = excluded || a->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        if (excluded)
            continue;
        connect(a, &QAction::triggered, this, [this, a] {
            try {
                AddRecentMenu(a);
            } catch (const std::exception&) {
                // The command runs all the same.
            }
        });
    }
}

void TFBODictionary::BuildCustomDocumentMenus()
{
    // Made after the rights were applied: rights do not govern them.
    QWidget* w = host()->window();
    if (!w)
        return;
    ds::DataSet* kinds = requiredChild(this, "qTipDocumentCustom");
    kinds->close();
    kinds->open();
    for (kinds->first(); !kinds->eof(); kinds->next()) {
        const int id = kinds->fieldByName(QStringLiteral("IdTipDocumentCustom"))->asInteger();
        auto* a = new QAction(kinds->fieldByName(QStringLiteral("Nume"))->asString(), w);
        a->setProperty("HelpContext", id);
        SetActionTagAndCategory(a, -500, QString());
        connect(a, &QAction::triggered, this, [this, id] { host()->openCustomDocument(id); });
    }
}

void TFBODictionary::AddRecentMenu(QAction* Action)
{
    con().execute(QStringLiteral("insert into _LatestMenus (IdPersoana, Meniu, Data, Caption) "
                                 "values (:IdPersoana, :Meniu, getdate(), :Caption) "
                                 "on conflict (IdPersoana, Meniu) do update set Data = excluded.Data"),
                  toParams({{QStringLiteral("IdPersoana"), UserId},
                            {QStringLiteral("Meniu"), Action->objectName()},
                            {QStringLiteral("Caption"), Action->text()}}));
    QMenu* file = host()->fileMenu();
    const QString name = QStringLiteral("v_") + Action->objectName();
    if (file && !FindMenuItem(name) && !file->findChild<QAction*>(name)) {
        auto* item = new QAction(Action->text(), file);
        item->setObjectName(name);
        connect(item, &QAction::triggered, Action, &QAction::trigger);
        file->addAction(item);
    }
}

// ---------------------------------------------------------------- document services

int TFBODictionary::openRegisteredWindow(const QString& className, const char* method, const QVariantList& args)
{
    // The window classes of the documents, the ledger and the tools are
    // registered by their libraries; one that is not registered cannot open.
    QObject* window = CreateByClassName(className, this, QString::fromLatin1(MissingFormMessage));
    std::unique_ptr<QObject> owned(window);
    if (method) {
        const QMetaObject* meta = window->metaObject();
        int index = -1;
        for (int i = 0; i < meta->methodCount() && index < 0; ++i)
            if (meta->method(i).name() == method && meta->method(i).parameterCount() == args.size())
                index = i;
        if (index < 0)
            throw EQivException(Translate(QString::fromLatin1(MissingFormMessage)));
        QGenericArgument a[3];
        QVariantList values = args;
        for (int i = 0; i < values.size() && i < 3; ++i)
            a[i] = QGenericArgument(values[i].typeName(), values[i].constData());
        meta->method(index).invoke(window, Qt::DirectConnection, a[0], a[1], a[2]);
    }
    if (auto* dialog = qobject_cast<QDialog*>(window))
        return dialog->exec();
    return 0;
}

void TFBODictionary::OpenDocumentForm(int IdSpatiu, int IdDocument, const QString& TipDoc)
{
    const auto rows = con().select(
        QStringLiteral("exec _getClasaDocument @IdSpatiu = :IdSpatiu, @IdDocument = :IdDocument, @TipDoc = :TipDoc"),
        toParams({{QStringLiteral("IdSpatiu"), IdSpatiu}, {QStringLiteral("IdDocument"), IdDocument},
                  {QStringLiteral("TipDoc"), TipDoc}}));
    if (rows.isEmpty())
        return;
    // Several primary documents are offered by the picker window; until it
    // exists the first one opens.
    const QString cls = rows.value(0, QStringLiteral("DenumireClasa")).toString();
    openRegisteredWindow(cls, "OpenDocument", {IdSpatiu, IdDocument});
}

void TFBODictionary::ShowDocumentAccountingNote(int IdSpatiu, int IdDocument, const QString& TipDoc, int Repost)
{
    if (GetInitDef(QStringLiteral("Fara contabilitate"), QStringLiteral("0")) == QLatin1String("1"))
        return;
    if (Repost == 1) {
        con().beginTrans();
        try {
            db::Params p;
            p.set(QStringLiteral("@IdSpatiu"), IdSpatiu);
            p.set(QStringLiteral("@IdDocument"), IdDocument);
            p.set(QStringLiteral("@Tip"), TipDoc);
            p.set(QStringLiteral("@External"), 0);
            con().callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
            con().commitTrans();
        } catch (const std::exception& e) {
            con().rollbackTrans();
            const auto* q = dynamic_cast<const EQivException*>(&e);
            TranslatedMessageDlg(Translate(QStringLiteral("Contarea a dat eroarea :")) +
                                     (q ? q->message() : QString::fromUtf8(e.what())),
                                 MessageKind::Error);
            return;
        }
    }
    // The note viewer of the general ledger shows the document's note.
    openRegisteredWindow(QStringLiteral("TFFNotaContabilaModal"), nullptr, {});
}

int TFBODictionary::ShowAccountingNote(int IdAccountingNote)
{
    return openRegisteredWindow(QStringLiteral("TFFNotaContabilaModal"), "LoadNote", {IdAccountingNote});
}

void TFBODictionary::ShowPaymentAllocation(int IdSpatiu, int IdDocument)
{
    const auto rows = con().select(QStringLiteral("select IdSpatiu, IdDocumentFinanciar from _DocumentFinanciar "
                                                  "where IdSpatiu = :IdSpatiu and IdDocument = :IdDocument"),
                                   toParams({{QStringLiteral("IdSpatiu"), IdSpatiu},
                                             {QStringLiteral("IdDocument"), IdDocument}}));
    if (rows.isEmpty())
        return;
    openRegisteredWindow(QStringLiteral("TFFDocFinanciarPlataAlocare"), "ShowDocument",
                         {rows.rows[0][0].toInt(), rows.rows[0][1].toInt()});
}

void TFBODictionary::QueueEmail(const QString& Email, const QString& Text, const QString& Subject,
                                const QString& Attachment, const QString& ProfileName, const QString& CC,
                                const QString& BCC)
{
    con().execute(QStringLiteral("insert into _Alert_Mail (email, Text, Subject, DataPostare, Attachment, "
                                 "profilename, copy_recipients, blind_copy_recipients) values (:email, :Text, "
                                 ":Subject, :DataPostare, :Attachment, :profilename, :copy_recipients, "
                                 ":blind_copy_recipients)"),
                  toParams({{QStringLiteral("email"), Email},
                            {QStringLiteral("Text"), Text},
                            {QStringLiteral("Subject"), Subject},
                            {QStringLiteral("DataPostare"), QDateTime::currentDateTime()},
                            {QStringLiteral("Attachment"), Attachment},
                            {QStringLiteral("profilename"), ProfileName},
                            {QStringLiteral("copy_recipients"), CC},
                            {QStringLiteral("blind_copy_recipients"), BCC}}));
}

void TFBODictionary::OpenSqlRun(const QString& Text)
{
    openRegisteredWindow(QStringLiteral("TFSQLRun"), "SetSQLText", {Text});
}

namespace {
QString boxKey(int idSpatiu, int idDocument, const QString& tipDoc)
{
    return QStringLiteral("%1|%2|%3").arg(idSpatiu).arg(idDocument).arg(tipDoc.trimmed().toUpper());
}

DocumentMapBox boxFromRow(const db::ResultSet& rows, int row, int column)
{
    DocumentMapBox b;
    b.IdSpatiu = rows.value(row, QStringLiteral("IdSpatiu")).toInt();
    b.IdDocument = rows.value(row, QStringLiteral("IdDocument")).toInt();
    b.TipDoc = rows.value(row, QStringLiteral("TipDoc")).toString();
    b.Denumire = rows.value(row, QStringLiteral("Denumire")).toString();
    b.Numar = rows.value(row, QStringLiteral("Numar")).toString();
    b.DataDocument = rows.value(row, QStringLiteral("DataDocument")).toString();
    b.Column = column;
    return b;
}
} // namespace

QList<DocumentMapBox> TFBODictionary::BuildDocumentMap(int IdSpatiu, int IdDocument, const QString& TipDoc)
{
    auto call = [&](const char* proc, int s, int d, const QString& t) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), s);
        p.set(QStringLiteral("@IdDocument"), d);
        p.set(QStringLiteral("@TipDoc"), t);
        return con().callProcedure(QString::fromLatin1(proc), p);
    };
    QList<DocumentMapBox> boxes;
    QSet<QString> shown;
    try {
        const db::ResultSet own = call("_getDocument", IdSpatiu, IdDocument, TipDoc);
        if (own.isEmpty())
            return boxes;
        boxes << boxFromRow(own, 0, 0);
    } catch (const std::exception&) {
        return boxes; // the document's own row cannot be read: no map
    }
    shown.insert(boxKey(boxes[0].IdSpatiu, boxes[0].IdDocument, boxes[0].TipDoc));

    // Children, depth first; a document already shown is not expanded again.
    std::function<void(const DocumentMapBox&)> addChildren = [&](const DocumentMapBox& parent) {
        const db::ResultSet rows = call("_getChildDocuments", parent.IdSpatiu, parent.IdDocument, parent.TipDoc);
        QList<DocumentMapBox> added;
        for (int r = 0; r < rows.rowCount(); ++r) {
            DocumentMapBox b = boxFromRow(rows, r, parent.Column + 1);
            if (shown.contains(boxKey(b.IdSpatiu, b.IdDocument, b.TipDoc)))
                continue;
            shown.insert(boxKey(b.IdSpatiu, b.IdDocument, b.TipDoc));
            boxes << b;
            added << b;
        }
        for (const DocumentMapBox& b : added)
            addChildren(b);
    };
    addChildren(boxes[0]);

    const DocumentMapBox root = boxes[0];
    const db::ResultSet parents = call("_getParentDocuments", root.IdSpatiu, root.IdDocument, root.TipDoc);
    for (int r = 0; r < parents.rowCount(); ++r) {
        DocumentMapBox b = boxFromRow(parents, r, -1);
        if (shown.contains(boxKey(b.IdSpatiu, b.IdDocument, b.TipDoc)))
            continue;
        shown.insert(boxKey(b.IdSpatiu, b.IdDocument, b.TipDoc));
        boxes << b;
    }
    return boxes;
}

void TFBODictionary::ShowDocumentMap(int IdSpatiu, int IdDocument, const QString& TipDoc, int Top, int Left)
{
    const QList<DocumentMapBox> boxes = BuildDocumentMap(IdSpatiu, IdDocument, TipDoc);
    if (boxes.isEmpty())
        return;
    QVariantList list;
    for (const DocumentMapBox& b : boxes)
        list << QVariantMap{{QStringLiteral("IdSpatiu"), b.IdSpatiu},     {QStringLiteral("IdDocument"), b.IdDocument},
                            {QStringLiteral("TipDoc"), b.TipDoc},         {QStringLiteral("Denumire"), b.Denumire},
                            {QStringLiteral("Numar"), b.Numar},           {QStringLiteral("DataDocument"), b.DataDocument},
                            {QStringLiteral("Column"), b.Column}};
    openRegisteredWindow(QStringLiteral("TFDocumentMap"), "ShowMap", {QVariant(list), Top, Left});
}

} // namespace pv
