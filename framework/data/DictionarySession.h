#pragma once
// The session and location section of the global dictionary: the login
// (the operating-system account, the login window's three attempts, a
// first password), the user's row and language, this connection's row
// among the connected users and its reconnection, the status panels of the
// user and of messages, and the working location, financial year and month
// chosen at login or from the menu. It owns the logged-in user's row, the
// connection's id and the current location, period and month; the login
// figures callers read (UserId, UserDisplayName, ...) stay public members
// of the dictionary.

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

#include "framework/data/DictionarySection.h"

namespace pv {

class DictionarySession : public DictionarySection {
public:
    explicit DictionarySession(TFBODictionary& dictionary) : DictionarySection(dictionary) {}

    bool Login();
    int CheckLoginCredentials(const QString& UserName, const QString& Password);
    void ChangeUserPassword(int IdPersoana, const QString& NewPassword, bool MustChange = false);
    void LoadUserLanguage();
    void SetUserDisplayName(const QString& Name);
    void ShowStatusMessage(const QString& Text);

    void RegisterConnection();
    void Reconnect();
    int IdConnection() const { return m_idConnection; }

    void ChooseLocation(bool FromMenu);
    void SelectCurrentYearPeriod();
    void SetCurrentLocation(int IdSpatiu);
    int GetCurrentLocation();
    void SetCurrentPeriod(int IdPeriod);
    int GetCurrentPeriod() const { return m_currentPeriod; }
    void SetCurrentMonth(int Month) { m_currentMonth = Month; }
    int GetCurrentMonth() const { return m_currentMonth; }
    void RegisterUserLocation(int IdLocation);

    QVariant UserValue(const QString& column) const { return m_user.value(column.toLower()); }

private:
    bool attemptLogin();
    void lockDownAfterFailedLogin();
    void afterLogin();
    void openUserRow();
    std::optional<QHash<QString, QVariant>> userRow(const QString& where, const QString& value) const;
    std::optional<QHash<QString, QVariant>> operatingSystemAccountUser();
    void takeUser(const QHash<QString, QVariant>& row);
    void registerConnection(int oldIdConnection);

    QHash<QString, QVariant> m_user; // lower-cased column -> value
    bool m_hasUser = false;
    int m_idConnection = 0;
    int m_currentLocation = 0;
    int m_currentMonth = 0;
    int m_currentPeriod = 0;
};

} // namespace pv
