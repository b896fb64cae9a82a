#pragma once
// The global dictionary: one data module, created at start-up right after
// the global data module and living until the program ends. Its creation
// runs the login; it then keeps who is logged in, where and for which
// period, reads the settings of every kind, answers the small questions of
// the business objects (exchange rates, open periods, attribute texts),
// applies the rights of the main window's actions and offers the document
// services that every document type shares.
//
// It reaches the program's connection through the data-module services and
// the windows through DictionaryHost and LoginPrompt (DictionaryHost.h). It
// registers itself as the DictionaryService, so business objects reach its
// settings and rights without including it.
//
// The class is a facade: each section lives in a collaborator that owns its
// state (DictionaryStartup, DictionarySession, DictionarySettings,
// DictionaryAnswers, DictionaryRights, DictionaryDocumentServices, all in
// framework/data), and the methods below forward to them. The figures of
// the login that callers read and set (UserId, LocationName, ...) stay
// public members here. The menus themselves are the shell's work, through
// DictionaryHost.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

namespace pv::ds {
class DataSet;
class Field;
} // namespace pv::ds

class QAction;
class QDateTime;

namespace pv {

class DictionaryAnswers;
class DictionaryDocumentServices;
class DictionaryRights;
class DictionarySession;
class DictionarySettings;
class DictionaryStartup;
class TLookupQuery;

// One document of the map of linked documents; Column 0 is the document
// the map was asked for, children to the right, parents at -1.
struct DocumentMapBox {
    int IdSpatiu = 0;
    int IdDocument = 0;
    QString TipDoc;
    QString Denumire;
    QString Numar;
    QString DataDocument;
    int Column = 0;
};

class TFBODictionary : public QObject {
    Q_OBJECT
public:
    explicit TFBODictionary(QObject* owner = nullptr);
    ~TFBODictionary() override;

    // Loads the resource, registers the dictionary service and runs the
    // creation sequence (which logs the user in). Errors propagate.
    void Construct();
    // Only the resource and the service, without the creation sequence
    // (tests that call the steps themselves).
    void ConstructWithoutLogin();

    // --- start-up and login
    void DataModuleCreate();
    void DataModuleDestroy();
    // Up to three attempts; true when a user is logged in. A login window
    // closed without OK, or the third failure, ends the program
    // (DictionaryHost::terminateApplication) and leaves no command reachable.
    bool Login();
    void ChooseLocation(bool FromMenu);
    void Reconnect();
    void RegisterConnection();
    void SetCurrentLocation(int IdSpatiu);
    void SetCurrentPeriod(int IdPeriod);
    void SetCurrentMonth(int Month);
    int GetCurrentMonth() const;
    void RegisterUserLocation(int IdLocation);
    void SelectCurrentYearPeriod();
    void SetUserDisplayName(const QString& Name);
    void ShowStatusMessage(const QString& Text);
    void ShowFirstOpenMonth();
    void OpenCommonLookups();
    void RefreshCurrentRates();
    // The materials management and the three goods types the stock
    // documents rely on (FixedIdRows); a missing one stops the creation
    // with its name.
    void LoadFixedIds();
    // The logged-in user's own toolbar rows (FBCommon's ToolBar).
    void OpenUserToolBar();
    void LoadUserLanguage();
    // The person of a typed user name and password; 0 when they do not match.
    int CheckLoginCredentials(const QString& UserName, const QString& Password);
    void CheckDatabaseLock();
    void CheckDatabaseVersion();

    // Where the marker files are looked for (the program's folder unless set).
    void setProgramDir(const QString& dir) { m_programDir = dir; }
    QString programDir() const;

    // Stores a new password of a person in the one hashed form the login
    // checks (the password-change window writes through it); an empty
    // password is refused. With MustChange the password opens the program
    // once: at that login the user must choose his own (an administrator's
    // reset).
    void ChangeUserPassword(int IdPersoana, const QString& NewPassword, bool MustChange = false);

    // --- login state
    QString UserDisplayName;
    int UserId = 0;
    int HostIdFirma = 0;
    int IdGestiuneMateriale = 0;
    int IdMarfaOK = 0, IdMarfaDeteriorata = 0, IdMarfaExpirata = 0;
    bool DebugMode = false;
    int AllPeriod = 0;
    bool SuperMode = false;
    QString LocationName;
    int NivAccesConta = 0;
    // The id of this connection's row among the connected users (0 before
    // the login registers it).
    int IdConnection() const;

    // --- settings (_Initializari)
    QString GetInit(const QString& Name);
    void GetInitDef(const QString& Name, const QString& Default, QString& Value);
    QString GetInitDef(const QString& Name, const QString& Default);
    // An integer setting; a value that is not a number names the setting
    // and the value.
    int GetInitInt(const QString& Name);
    bool IsHeadOffice();
    bool IgnoresHeadOfficeFlag();
    int HeadOfficeSetting();
    bool IsMainWarehouse();
    int GetHostLocation();
    int GetCurrentLocation();
    int GetCurrentPeriod() const;
    QString GetPickingListType();
    bool IsPickingListEnabled();
    bool IsCentruCost2In1();

    // --- typed configuration, application and personal parameters
    QVariant GetConfigurationParam(const QString& Name);
    QVariant GetAppParam(const QString& Code, const QString& Column, const QVariant& Default);
    void GetPersonalParam(const QString& Name, const QString& Default, QString& Value);
    QString GetPersonalParam(const QString& Name, const QString& Default);
    void SetPersonalParam(const QString& Name, const QString& Value);

    // --- answers
    // The rate of a currency on a day. No rate is an error naming the
    // currency and the day, unless DefaultToOne asks for 1.
    double GetExchangeRate(int IdValuta, const QDateTime& Date, bool DefaultToOne = false);
    void CheckPeriodNotClosed(const QDateTime& Date);
    bool IsPeriodOpen(const QDateTime& Date);
    void CheckPeriodOpen(const QDateTime& Date);
    bool IsHostFirmVatPayer(const QDateTime& Date);
    QString GetFirmName(int IdFirma);
    QString GetCurrencyName(int IdValuta);
    int GetRonCurrencyId();
    int GetPersonAccessLevel(int IdPersoana);
    void LocateBySymbol(const QString& Symbol, ds::DataSet* DataSet);
    void LocateByName(const QString& Name, ds::DataSet* DataSet);
    void CheckAccountHasNoAnalytics(int IdAccount, const QString& Plan, const QDateTime& Date);
    void CheckSplitAccounts(int IdFirma, const QDateTime& Date, QString& Name, QString& Message);
    void SetupCostCentreColumns();
    void RefreshCostCentreTemplateLines();
    TLookupQuery* FindLookupQuery(const QString& Key);
    void GetAttributeValueText(const QVariant& Value, const QString& IdAttributeParam, ds::Field* Field,
                               QString& Text);

    // --- rights and menus
    int GetUserActionRight(int Tag);
    void ApplyActionRights();
    void HideEmptyMenus();
    void ApplySiteMenus();
    void LookUpMenuTranslations();
    void HideDisabledModules();
    void BuildRecentMenus();
    void BuildCustomDocumentMenus();
    void AddRecentMenu(QAction* Action);
    QAction* FindAction(const QString& Name) const;
    QObject* FindMenuItem(const QString& Name) const;

    // --- document services
    void OpenDocumentForm(int IdSpatiu, int IdDocument, const QString& TipDoc);
    void ShowDocumentAccountingNote(int IdSpatiu, int IdDocument, const QString& TipDoc, int Repost);
    // A note of a location (-1: looked up as the viewer does without one).
    int ShowAccountingNote(int IdAccountingNote, int IdSpatiu = -1);
    void ShowPaymentAllocation(int IdSpatiu, int IdDocument);
    void QueueEmail(const QString& Email, const QString& Text, const QString& Subject, const QString& Attachment,
                    const QString& ProfileName, const QString& CC, const QString& BCC);
    void OpenSqlRun(const QString& Text);
    // The map window (registered as "TFFNavigareDocumente", invokable
    // ShowMap(QVariantList boxes, int Top, int Left), which shows it
    // modally) shows the boxes.
    void ShowDocumentMap(int IdSpatiu, int IdDocument, const QString& TipDoc, int Top, int Left);
    // The documents of the map: the document itself, its children and
    // theirs depth first (each child followed by its own descendants; each
    // document once, so cycles end) and its direct parents.
    // Empty when the document's own row cannot be read.
    QList<DocumentMapBox> BuildDocumentMap(int IdSpatiu, int IdDocument, const QString& TipDoc);
    // Operations the document objects call that check nothing here.
    void ShowPostingModel(int, const QString&) {}
    void CheckClientMarkUp(int, int, const QDateTime&) {}
    void CheckClientCredit(int, int, const QDateTime&, bool) {}

    // --- datasets the windows bind to
    // (Children of the dictionary found by name.)
    ds::DataSet* Fake() const;
    ds::DataSet* Locatii() const;
    ds::DataSet* ExercitiuFinanciar() const;
    ds::DataSet* AlegeLuna() const;
    // The login's user row: IdPersoana, Persoana, NivAccesConta,
    // AlegereLocatie, IdSpatiu, NumeUtilizator (empty before a login).
    QVariant UserValue(const QString& column) const;

    // --- the sections, for code that works with one of them
    DictionarySession& session() const { return *m_session; }
    DictionarySettings& settings() const { return *m_settings; }
    DictionaryAnswers& answers() const { return *m_answers; }
    DictionaryRights& rights() const { return *m_rights; }
    DictionaryDocumentServices& documentServices() const { return *m_documents; }

private:
    QString m_programDir;
    std::unique_ptr<DictionaryStartup> m_startup;
    std::unique_ptr<DictionarySession> m_session;
    std::unique_ptr<DictionarySettings> m_settings;
    std::unique_ptr<DictionaryAnswers> m_answers;
    std::unique_ptr<DictionaryRights> m_rights;
    std::unique_ptr<DictionaryDocumentServices> m_documents;
};

// This machine's name and first IPv4 address other than the loopback; an
// address that cannot be found leaves IP empty and says why in Error.
void GetHostNameAndIP(QString& HostName, QString& IP, QString& Error);

// The one instance (nullptr before the start-up creates it).
TFBODictionary* FBODictionary();
void setFBODictionary(TFBODictionary* instance);

} // namespace pv
