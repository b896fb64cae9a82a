#pragma once
// The settings section of the global dictionary: the company's settings
// (_Initializari) and the answers read from them once (head office, host
// location), the typed configuration parameters (_ConfigurationParams, read
// once for the run), the application parameters (_AppParam) and the
// personal parameters of the logged-in user. It owns those caches.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <utility>

#include "framework/data/DictionarySection.h"

namespace pv {

// One typed configuration value.
class TParamValue {
public:
    explicit TParamValue(const QVariant& value = QVariant()) : Value(value) {}
    QVariant Value;
};

class DictionarySettings : public DictionarySection {
public:
    explicit DictionarySettings(TFBODictionary& dictionary);
    ~DictionarySettings();

    QString GetInit(const QString& Name);
    void GetInitDef(const QString& Name, const QString& Default, QString& Value);
    QString GetInitDef(const QString& Name, const QString& Default);
    int GetInitInt(const QString& Name);
    int HeadOfficeSetting();
    bool IsHeadOffice() { return HeadOfficeSetting() == 1; }
    bool IgnoresHeadOfficeFlag() { return HeadOfficeSetting() == 2; }
    bool IsMainWarehouse();
    int GetHostLocation();
    QString GetPickingListType();
    bool IsPickingListEnabled();
    bool IsCentruCost2In1();

    QVariant GetConfigurationParam(const QString& Name);
    QVariant GetAppParam(const QString& Code, const QString& Column, const QVariant& Default);
    void GetPersonalParam(const QString& Name, const QString& Default, QString& Value);
    QString GetPersonalParam(const QString& Name, const QString& Default);
    void SetPersonalParam(const QString& Name, const QString& Value);

    // The head-office flag and the host location are read again at their
    // next use.
    void forgetHostSettings();
    // Empties the configuration cache; `ready` tells whether the shared
    // lookups it serves are open.
    void resetConfigurationCache(bool ready);

private:
    int m_headOffice = -1;
    int m_hostLocation = -1;
    bool m_configCacheReady = false;
    QList<std::pair<QString, TParamValue>> m_configCache;
    bool m_appParamsRead = false;
    QHash<QString, std::array<QString, 3>> m_appParams; // upper Cod -> Valoare, ValoareMin, ValoareMax
};

} // namespace pv
