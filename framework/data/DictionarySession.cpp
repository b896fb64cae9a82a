/*
 * Logs the user in, registers his connection and keeps the location, period and month he works in.
 * Login tries the operating system account and then the login window, up to three times; a success
 * registers the connection, opens the shared User dataset and runs afterLogin, which sets the
 * language, the rights and the location. The result is spread over this object and the
 * dictionary's public fields, with UserId 0 meaning that nobody is logged in. Reconnect later
 * registers again under the connection id kept here.
 */
#include "framework/data/DictionarySession.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QRegularExpression>

#include "framework/data/DictionaryHost.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/system/PasswordHash.h"

namespace pv {

namespace {
// The user row of the login: the person must be active and belong to a
// group at some location; the lowest group row decides the location.
const char* const UserColumns =
    "select P.IdPersoana, P.Nume as Persoana, P.NivAccesConta, x.AlegereLocatie, x.IdSpatiu, "
    "U.NumeUtilizator, U.Parola, U.WindowsUsers, U.SchimbaParola "
    "from _Utilizator U inner join _Persoana P on P.IdPersoana = U.IdPersoana and P.IsActiv = 1 "
    "inner join _GrupXUtilizator x on x.IdPersoana = U.IdPersoana ";

// One row of the user query, by lower-cased column name.
QHash<QString, QVariant> userColumnsOf(const db::ResultSet& rows, const QVector<QVariant>& row)
{
    // Lower-cased keys let the callers ask for "idpersoana" whatever case the server returns the
    // column names in.
    QHash<QString, QVariant> values;
    for (int i = 0; i < rows.columnCount(); ++i)
        values.insert(rows.columns[i].name.toLower(), row[i]);
    return values;
}
} // namespace

// A person in several groups gives several rows, and the first by group and then location is
// taken: (group 2, location 7) comes before (group 3, location 1), so location 7 is used. The
// condition is joined into the SQL text and must be fixed text naming :Value; the value itself is
// bound as a parameter.
std::optional<QHash<QString, QVariant>> DictionarySession::userRow(const QString& where, const QString& value) const
{
    const auto rows = con().select(QString::fromLatin1(UserColumns) + where +
                                       QStringLiteral(" order by x.IdGrup, x.IdSpatiu"),
                                   db::params({{QStringLiteral("Value"), value}}));
    if (rows.isEmpty())
        return std::nullopt;
    return userColumnsOf(rows, rows.rows[0]);
}

std::optional<QHash<QString, QVariant>> DictionarySession::operatingSystemAccountUser()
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
    // Rows come ordered by person, group and location, so if two persons list the same account the
    // lower person id wins. "ion; maria" splits into "ion" and " maria", which is why each entry
    // is trimmed; the comparison respects case.
    for (const auto& r : rows.rows) {
        const QStringList names = r[col].toString().split(QRegularExpression(QStringLiteral("[;,]")));
        for (const QString& n : names) {
            if (n.trimmed() == account)
                return userColumnsOf(rows, r);
        }
    }
    return std::nullopt;
}

// Makes this row the logged-in user, for both ways of logging in. The stored password is dropped
// from the kept copy, since later steps need only the group's location columns. Setting UserId is
// what attemptLogin recognises as success.
void DictionarySession::takeUser(const QHash<QString, QVariant>& row)
{
    m_user = row;
    m_user.remove(QStringLiteral("parola"));
    m_hasUser = true;
    SetUserDisplayName(row.value(QStringLiteral("persoana")).toString());
    m_dict.NivAccesConta = row.value(QStringLiteral("nivaccesconta")).toInt();
    m_dict.UserId = row.value(QStringLiteral("idpersoana")).toInt();
}

// Returns the person's id, or 0 for every refusal, so the caller cannot tell an unknown name from
// a wrong password. On success the user is already taken over through takeUser.
int DictionarySession::CheckLoginCredentials(const QString& UserName, const QString& Password)
{
    const auto row = userRow(QStringLiteral("where U.NumeUtilizator = :Value"), UserName);
    if (!row)
        return 0;
    const QString stored = row->value(QStringLiteral("parola")).toString();
    // A user without a password is disabled until an administrator sets
    // one: otherwise whoever logged in first under the name would own it.
    if (stored.isEmpty() || !system::verifyPassword(Password, stored))
        return 0;
    // A password an administrator set on the user's behalf opens this once:
    // the user must choose his own before getting in.
    const bool mustChoose = row->value(QStringLiteral("schimbaparola")).toInt() != 0;
    if (mustChoose) {
        const LoginPrompt& prompt = loginPrompt();
        // A missing prompt and an empty answer both count as a refusal, and the stored password
        // then stays as it was.
        const QString chosen = prompt.chooseNewPassword ? prompt.chooseNewPassword(UserName) : QString();
        if (chosen.isEmpty())
            return 0;
        ChangeUserPassword(row->value(QStringLiteral("idpersoana")).toInt(), chosen);
    }
    // The row was read before any password change, which does no harm because takeUser discards
    // that column.
    takeUser(*row);
    return m_dict.UserId;
}

// Stores only the hash of the new password. MustChange sets SchimbaParola, which makes
// CheckLoginCredentials ask the user for a password of his own at the next login. An empty
// password is refused before anything is written.
void DictionarySession::ChangeUserPassword(int IdPersoana, const QString& NewPassword, bool MustChange)
{
    if (NewPassword.isEmpty())
        RaiseError(QStringLiteral("Parola nu poate fi goala!"));
    con().execute(QStringLiteral("update _Utilizator set Parola = :Parola, SchimbaParola = :Schimba "
                                 "where IdPersoana = :Id"),
                  db::params({{QStringLiteral("Parola"), system::hashPassword(NewPassword)},
                            {QStringLiteral("Schimba"), MustChange ? 1 : 0},
                            {QStringLiteral("Id"), IdPersoana}}));
}

// One try, giving true once UserId is set. The operating system account is only offered: answering
// No leads to the login window, and the offer comes again on the next try. A cancelled window, or
// no window to ask with, raises EAbort instead of counting as a wrong password.
bool DictionarySession::attemptLogin()
{
    m_dict.UserId = 0;
    if (const auto row = operatingSystemAccountUser()) {
        const QString name = row->value(QStringLiteral("numeutilizator")).toString();
        if (TranslatedMessageDlg(Translate(QStringLiteral("Doriti sa va logati cu userul ")) + name + QStringLiteral("?"),
                                 MessageKind::Confirmation, MessageButtons::YesNo) == MessageButton::Yes)
            takeUser(*row);
    }
    if (m_dict.UserId == 0) {
        const LoginPrompt& prompt = loginPrompt();
        QString user, password;
        if (!prompt.ask || !prompt.ask(user, password))
            throw EAbort();
        // Clears the name in the status bar first, so that a failed try does not show a user who
        // is not logged in.
        SetUserDisplayName(QString());
        m_dict.UserId = CheckLoginCredentials(user, password);
    }
    return m_dict.UserId != 0;
}

// Returns true only with a user logged in and his session set up. Three wrong tries or a closed
// login window lock the commands, ask the program to end and return false.
bool DictionarySession::Login()
{
    // Starts from nobody, so a second login cannot inherit the previous user's id or location
    // columns.
    m_dict.UserId = 0;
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
        m_dict.UserId = 0;
        lockDownAfterFailedLogin();
        return false;
    }
    if (!ok) {
        lockDownAfterFailedLogin();
        return false;
    }
    // UserId must be set by now, because the registration sends it; 0 says that there is no
    // earlier connection id to continue.
    registerConnection(0);
    openUserRow();
    afterLogin();
    return true;
}

void DictionarySession::openUserRow()
{
    // The shared User dataset describes the logged-in user whichever way he
    // came in: it is read with the stored form of his password.
    auto* user = m_dict.findChild<ds::DataSet*>(QStringLiteral("User"), Qt::FindDirectChildrenOnly);
    // The dataset is optional here, unlike those fetched through requiredChild, and the login goes
    // on without it.
    if (!user)
        return;
    const auto rows = con().select(QStringLiteral("select NumeUtilizator, Parola from _Utilizator where IdPersoana = :Id"),
                                   db::params({{QStringLiteral("Id"), m_dict.UserId}}));
    if (rows.isEmpty())
        return;
    // Closed before its parameters change, so that opening it runs the query with the new values.
    user->close();
    user->params().set(QStringLiteral("NumeUtilizator"), rows.rows[0][0]);
    user->params().set(QStringLiteral("Parola"), rows.rows[0][1]);
    user->open();
}

void DictionarySession::lockDownAfterFailedLogin()
{
    // Nobody is logged in: no command of the main window stays reachable
    // while the program ends.
    DictionaryHost* h = host();
    h->lockDownCommands();
    h->terminateApplication();
}

// The order matters: the language comes first because the menu translations and TranslateForm
// depend on it, and empty menus are looked for after the rights have hidden commands.
void DictionarySession::afterLogin()
{
    LoadUserLanguage();
    m_dict.ApplyActionRights();
    m_dict.HideEmptyMenus();
    m_dict.ApplySiteMenus();
    m_dict.LookUpMenuTranslations();
    ChooseLocation(false);
    m_dict.HideDisabledModules();
    if (QWidget* w = host()->window())
        TranslateForm(w);
}

void DictionarySession::LoadUserLanguage()
{
    const QString lang = scalar(QStringLiteral("select U.Limba from _Persoana P inner join _Utilizator U on "
                                               "P.IdPersoana = U.IdPersoana where P.IdPersoana = :IdUser"),
                                {{QStringLiteral("IdUser"), m_dict.UserId}})
                             .toString()
                             .trimmed();
    // A missing row, a null and a blank language all arrive here as an empty text and give "RO".
    SetInterfaceLanguage(lang.isEmpty() ? QStringLiteral("RO") : lang);
}

// Takes the first IPv4 address that is not loopback, in the order the system lists them. HostName
// is filled even when none is found; IP is then empty and Error says so.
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

void DictionarySession::registerConnection(int oldIdConnection)
{
    QString hostName, ip, error;
    GetHostNameAndIP(hostName, ip, error); // the login goes on with an empty address
    db::Params p;
    p.set(QStringLiteral("@IdConnection"), oldIdConnection);
    p.set(QStringLiteral("@IP"), ip);
    p.set(QStringLiteral("@HostName"), hostName);
    p.set(QStringLiteral("@IdUser"), m_dict.UserId);
    p.set(QStringLiteral("@Versiune"), host()->versionText());
    // Present with no value so that the procedure can return the new id through it; it is read
    // back after the call and kept for Reconnect.
    p.set(QStringLiteral("@NewIdConnection"), QVariant());
    con().callProcedure(QStringLiteral("_RegisterConnection"), p);
    m_idConnection = p.value(QStringLiteral("@NewIdConnection")).toInt();
    host()->sessionRegistered(con().sessionNumber(), m_idConnection);
}

void DictionarySession::RegisterConnection()
{
    registerConnection(0);
}

// Makes up to three tries to reopen and register the connection, with no pause between them. A
// failure at either step uses up a try, and after the third the user is told and the program ends.
void DictionarySession::Reconnect()
{
    // Remembered before the loop because registerConnection overwrites m_idConnection.
    const int old = m_idConnection;
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            host()->reopenConnection();
            registerConnection(old);
            DictionaryHost* h = host();
            // The new session number is added to the text already in the panel: "X" becomes "X -
            // 57".
            h->setStatusPanel(1, h->statusPanel(1) + QStringLiteral(" - ") + QString::number(con().sessionNumber()));
            return;
        } catch (const std::exception&) {
        }
    }
    ShowMessage(QStringLiteral("Nu se poate conecta la baza de date"), MessageKind::Error);
    host()->terminateApplication();
}

void DictionarySession::SetUserDisplayName(const QString& Name)
{
    m_dict.UserDisplayName = Name;
    host()->setStatusPanel(2, Name);
}

void DictionarySession::ShowStatusMessage(const QString& Text)
{
    host()->setStatusPanel(5, Text);
    host()->startStatusClearTimer();
}

// The location and the period

void DictionarySession::SelectCurrentYearPeriod()
{
    ds::DataSet* years = m_dict.ExercitiuFinanciar();
    years->close();
    years->open();
    // The year comes from the server's clock, so a wrong date on the workstation does not matter.
    // If the list has no such year, the current period is left unchanged.
    if (years->locate(QStringLiteral("Year"), con().serverTime().date().year()))
        SetCurrentPeriod(years->fieldByName(QStringLiteral("IdPeriod"))->asInteger());
}

void DictionarySession::SetCurrentLocation(int IdSpatiu)
{
    m_currentLocation = IdSpatiu;
    // The name of that location, also when the chooser was not shown.
    ds::DataSet* list = m_dict.Locatii();
    // Only opened if closed; ChooseLocation has reopened it just before, so there the list is
    // fresh. An id that is not in it gives an empty name in the status bar and the title.
    if (!list->isActive())
        list->open();
    m_dict.LocationName = list->locate(QStringLiteral("IdSpatiu"), IdSpatiu)
                       ? list->fieldByName(QStringLiteral("Nume"))->asString()
                       : QString();
    host()->setStatusPanel(0, m_dict.LocationName);
    host()->setApplicationTitle(m_dict.LocationName);
}

// The value -1 means not yet known and is replaced once by the setting HostIdSpatiu. HostIdFirma
// is read again on every call, so this getter also changes the dictionary.
int DictionarySession::GetCurrentLocation()
{
    if (m_currentLocation == -1)
        m_currentLocation = m_dict.GetInitInt(QStringLiteral("HostIdSpatiu"));
    m_dict.HostIdFirma = m_dict.GetInitInt(QStringLiteral("HostIdFirma"));
    return m_currentLocation;
}

void DictionarySession::SetCurrentPeriod(int IdPeriod)
{
    m_currentPeriod = IdPeriod;
    ds::DataSet* years = m_dict.ExercitiuFinanciar();
    // A closed list is not opened just to move its cursor; the period is kept in the member either
    // way.
    if (years->isActive())
        years->locate(QStringLiteral("IdPeriod"), IdPeriod);
}

void DictionarySession::RegisterUserLocation(int IdLocation)
{
    db::Params p;
    // The procedure gets -1 in place of 0 for no location.
    p.set(QStringLiteral("@IdLocation"), IdLocation == 0 ? -1 : IdLocation);
    con().callProcedure(QStringLiteral("_RegisterUserLocation"), p);
}

// Works in two modes. At login it fills the buffer Fake from the personal parameters, applies the
// values and shows the chooser only if the user asked for that. From the menu it goes straight to
// the chooser with what the buffer holds. An accepted choice is applied, saved if wanted, and
// registered on the server.
void DictionarySession::ChooseLocation(bool FromMenu)
{
    ds::DataSet* fake = m_dict.Fake();
    // The first time there is no period in the buffer, so the current year's becomes the default
    // that C_IdPeriodLucru falls back on.
    if (!fake->isActive() || fake->fieldByName(QStringLiteral("IdPeriod"))->isNull())
        SelectCurrentYearPeriod();
    // Open windows may show data of the present location, so the change is refused while there are
    // any.
    if (host()->hasChildWindows())
        RaiseError(QStringLiteral("Nu puteti schimba locatia deoarece aveti deschise ferestre!"));
    m_dict.Locatii()->close();
    m_dict.Locatii()->open();
    if (!fake->isActive())
        fake->open();
    fake->edit();
    if (!m_dict.ExercitiuFinanciar()->isActive())
        m_dict.ExercitiuFinanciar()->open();
    if (!m_dict.AlegeLuna()->isActive())
        m_dict.AlegeLuna()->open();

    auto field = [&](const char* name) { return fake->fieldByName(QString::fromLatin1(name)); };
    // Reads a personal parameter as a number, with def when none is stored. Spaces around it are
    // accepted, so " 12 " gives 12, but "12a" raises an error naming the parameter instead of
    // silently becoming 0.
    auto personalInt = [&](const char* name, int def) {
        const QString text = m_dict.GetPersonalParam(QString::fromLatin1(name), QString::number(def));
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
        // A user whose group row does not allow a choice gets that row's location, whatever his
        // personal parameter says, and loses the command for changing it.
        if (m_hasUser && m_user.value(QStringLiteral("alegerelocatie")).toInt() == 0) {
            field("IdSpatiu")->setValue(m_user.value(QStringLiteral("idspatiu")).toInt());
            host()->setCommandVisible(QStringLiteral("acAlegereLocatie"), false);
        }
        field("SaveInformation")->setValue(0);
        // Applied before the chooser appears, so that cancelling it at login still leaves a
        // location, a period and a month in force.
        m_dict.AllPeriod = field("AllPeriod")->asInteger();
        SetCurrentLocation(field("IdSpatiu")->asInteger());
        SetCurrentPeriod(field("IdPeriod")->asInteger());
        SetCurrentMonth(field("Luna")->asInteger());
        fake->post();
        if (personalInt("C_PromptLogin", 0) == 0)
            return;
    }
    // The post above ended editing on the login path; the chooser needs the buffer in an edit
    // state again. From the menu it is still in one.
    if (fake->state() == ds::DataSetState::Browse)
        fake->edit();

    const LoginPrompt& prompt = loginPrompt();
    // Without a chooser, or when it is cancelled, the values applied earlier stay in force and
    // nothing is saved.
    if (!prompt.chooseLocation || !prompt.chooseLocation(m_dict))
        return;
    // The chooser may have posted the buffer itself, so it is posted only if still being edited.
    if (fake->state() != ds::DataSetState::Browse)
        fake->post();
    // Whether to ask at login is saved with every accepted choice; the location, period and month
    // only when SaveInformation is 1.
    m_dict.SetPersonalParam(QStringLiteral("C_PromptLogin"), field("PromptLogin")->asString());
    m_dict.AllPeriod = field("AllPeriod")->asInteger();
    SetCurrentLocation(field("IdSpatiu")->asInteger());
    SetCurrentPeriod(field("IdPeriod")->asInteger());
    SetCurrentMonth(field("Luna")->asInteger());
    if (field("SaveInformation")->asInteger() == 1) {
        // These read back the members set just above, so the new values must be applied before
        // they are saved.
        m_dict.SetPersonalParam(QStringLiteral("C_IdSpatiuLucru"), QString::number(GetCurrentLocation()));
        m_dict.SetPersonalParam(QStringLiteral("C_IdPeriodLucru"), QString::number(m_currentPeriod));
        m_dict.SetPersonalParam(QStringLiteral("C_AllSpatiuLucru"), QString::number(m_dict.AllPeriod));
        m_dict.SetPersonalParam(QStringLiteral("C_Luna"), QString::number(m_currentMonth));
    }
    RegisterUserLocation(GetCurrentLocation());
}

} // namespace pv
