/*
 * Acts as the single front of the global dictionary: callers talk to this object, and it passes
 * most calls on to six section objects it creates and owns. The sections keep a reference back to
 * it and share results through its public members, such as UserId. Creation has two stages: the
 * constructor only builds the sections, then Construct, or ConstructWithoutLogin where no login is
 * wanted, creates the lookups and registers the service. Construct also runs the start-up. The
 * destructor withdraws the service and clears the global pointer if it points here.
 */
#include "framework/data/FBODictionary.h"

#include <QCoreApplication>
#include <QDateTime>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryAnswers.h"
#include "framework/data/DictionaryDocumentServices.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/DictionaryRights.h"
#include "framework/data/DictionarySection.h"
#include "framework/data/DictionarySession.h"
#include "framework/data/DictionarySettings.h"
#include "framework/data/DictionaryStartup.h"
#include "platform/dataset/DataSet.h"

namespace pv {

namespace {

// Returns a reference to the one stored pointer, so the getter and the setter below work on the
// same slot. Being local to the function, it is ready even for calls made while other statics are
// being set up.
TFBODictionary*& instanceRef()
{
    static TFBODictionary* instance = nullptr;
    return instance;
}

} // namespace

// Null until a dictionary has been constructed or set, and null again once that instance is
// destroyed.
TFBODictionary* FBODictionary() { return instanceRef(); }
// Stores the pointer only: the previous instance is not deleted, and the new one stays with its
// owner.
void setFBODictionary(TFBODictionary* instance) { instanceRef() = instance; }

// The sections receive a dictionary that is still being built. Their constructors may store the
// reference but must not call back through it, since sections created later do not exist yet.
TFBODictionary::TFBODictionary(QObject* owner)
    : QObject(owner),
      m_startup(std::make_unique<DictionaryStartup>(*this)),
      m_session(std::make_unique<DictionarySession>(*this)),
      m_settings(std::make_unique<DictionarySettings>(*this)),
      m_answers(std::make_unique<DictionaryAnswers>(*this)),
      m_rights(std::make_unique<DictionaryRights>(*this)),
      m_documents(std::make_unique<DictionaryDocumentServices>(*this))
{
    setObjectName(QStringLiteral("FBODictionary"));
}

TFBODictionary::~TFBODictionary()
{
    // Must run in the destructor's body, while m_settings is still alive.
    DataModuleDestroy();
    // The registered functions capture this object, so they have to be withdrawn before it is
    // gone.
    UnregisterDictionaryService(this);
    // Destroying a second dictionary leaves the global pointer to the first one untouched.
    if (instanceRef() == this)
        instanceRef() = nullptr;
}

// Creates the lookups first, because the dataset accessors and the start-up find them by name
// afterwards. No user is logged in by this method, so UserId keeps its initial value.
void TFBODictionary::ConstructWithoutLogin()
{
    // The shared lookup lists, the login's own datasets among them
    // (Locatii, ExercitiuFinanciar, AlegeLuna, Fake), children by name.
    CreateDictionaryLookups(this);
    m_answers->LinkCostCentreTemplateLines();
    m_settings->forgetHostSettings();
    // The first dictionary keeps the global place; a later one works beside it unless
    // setFBODictionary names it.
    if (!instanceRef())
        instanceRef() = this;
    // The functions read the dictionary when they are called, not now. The service can therefore
    // be registered before the login and still give the right UserId after it.
    DictionaryService service;
    service.getInitDef = [this](const QString& name, const QString& def) { return GetInitDef(name, def); };
    service.headOfficeSetting = [this] { return HeadOfficeSetting(); };
    service.getUserActionRight = [this](int tag) { return GetUserActionRight(tag); };
    service.userId = [this] { return UserId; };
    // The object's address is the key under which the destructor unregisters the service.
    RegisterDictionaryService(this, std::move(service));
}

void TFBODictionary::Construct()
{
    // The order matters: LoadFixedIds and OpenCommonLookups open lists made by the first call. A
    // refused login ends the second call without an exception, so a normal return does not prove
    // that a user is logged in.
    ConstructWithoutLogin();
    DataModuleCreate();
}

// May run more than once, since clearing an empty cache changes nothing.
void TFBODictionary::DataModuleDestroy() { m_settings->resetConfigurationCache(false); }

QString TFBODictionary::programDir() const
{
    // An empty m_programDir means the folder of the executable, which Qt can tell only once the
    // application object exists. The start-up looks for its marker files here.
    return m_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_programDir;
}

// This accessor and the three after it search by name at each call and keep nothing. They need the
// lists that ConstructWithoutLogin creates.
ds::DataSet* TFBODictionary::Fake() const { return requiredDictionaryDataSet(*this, "Fake"); }
ds::DataSet* TFBODictionary::Locatii() const { return requiredDictionaryDataSet(*this, "Locatii"); }
ds::DataSet* TFBODictionary::ExercitiuFinanciar() const
{
    return requiredDictionaryDataSet(*this, "ExercitiuFinanciar");
}
ds::DataSet* TFBODictionary::AlegeLuna() const { return requiredDictionaryDataSet(*this, "AlegeLuna"); }

// ---------------------------------------------------------------- creation

void TFBODictionary::DataModuleCreate() { m_startup->DataModuleCreate(); }
// Queries the periods afresh, so calling it after a month is opened or closed brings the status
// panel up to date.
void TFBODictionary::ShowFirstOpenMonth() { m_startup->ShowFirstOpenMonth(); }
// Lists already open are left alone, but each call also empties the configuration cache.
void TFBODictionary::OpenCommonLookups() { m_startup->OpenCommonLookups(); }
void TFBODictionary::RefreshCurrentRates() { m_startup->RefreshCurrentRates(); }
// Stops at the first missing row with the earlier ids already stored: if "MarfaDeteriorata" is
// missing, IdGestiuneMateriale and IdMarfaOK have been set when the error is raised.
void TFBODictionary::LoadFixedIds() { m_startup->LoadFixedIds(); }
void TFBODictionary::OpenUserToolBar() { m_startup->OpenUserToolBar(); }
void TFBODictionary::CheckDatabaseLock() { m_startup->CheckDatabaseLock(); }
void TFBODictionary::CheckDatabaseVersion() { m_startup->CheckDatabaseVersion(); }

// ---------------------------------------------------------------- session and location

bool TFBODictionary::Login() { return m_session->Login(); }
void TFBODictionary::ChooseLocation(bool FromMenu) { m_session->ChooseLocation(FromMenu); }
void TFBODictionary::Reconnect() { m_session->Reconnect(); }
void TFBODictionary::RegisterConnection() { m_session->RegisterConnection(); }
void TFBODictionary::SetCurrentLocation(int IdSpatiu) { m_session->SetCurrentLocation(IdSpatiu); }
void TFBODictionary::SetCurrentPeriod(int IdPeriod) { m_session->SetCurrentPeriod(IdPeriod); }
void TFBODictionary::SetCurrentMonth(int Month) { m_session->SetCurrentMonth(Month); }
// The month starts as 0, which means none has been chosen yet.
int TFBODictionary::GetCurrentMonth() const { return m_session->GetCurrentMonth(); }
void TFBODictionary::RegisterUserLocation(int IdLocation) { m_session->RegisterUserLocation(IdLocation); }
void TFBODictionary::SelectCurrentYearPeriod() { m_session->SelectCurrentYearPeriod(); }
void TFBODictionary::SetUserDisplayName(const QString& Name) { m_session->SetUserDisplayName(Name); }
void TFBODictionary::ShowStatusMessage(const QString& Text) { m_session->ShowStatusMessage(Text); }
void TFBODictionary::LoadUserLanguage() { m_session->LoadUserLanguage(); }
int TFBODictionary::CheckLoginCredentials(const QString& UserName, const QString& Password)
{
    return m_session->CheckLoginCredentials(UserName, Password);
}
void TFBODictionary::ChangeUserPassword(int IdPersoana, const QString& NewPassword, bool MustChange)
{
    m_session->ChangeUserPassword(IdPersoana, NewPassword, MustChange);
}
int TFBODictionary::IdConnection() const { return m_session->IdConnection(); }
// Not const, unlike the period and month getters, so it cannot be called through a const
// dictionary.
int TFBODictionary::GetCurrentLocation() { return m_session->GetCurrentLocation(); }
int TFBODictionary::GetCurrentPeriod() const { return m_session->GetCurrentPeriod(); }
// The column name is lower-cased before the search, so "Nume" and "NUME" give the same value. An
// unknown column gives an invalid QVariant, not an error.
QVariant TFBODictionary::UserValue(const QString& column) const { return m_session->UserValue(column); }

// ---------------------------------------------------------------- settings

QString TFBODictionary::GetInit(const QString& Name) { return m_settings->GetInit(Name); }
// Value is overwritten in both cases, with the stored text or with Default.
void TFBODictionary::GetInitDef(const QString& Name, const QString& Default, QString& Value)
{
    m_settings->GetInitDef(Name, Default, Value);
}
QString TFBODictionary::GetInitDef(const QString& Name, const QString& Default)
{
    return m_settings->GetInitDef(Name, Default);
}
int TFBODictionary::GetInitInt(const QString& Name) { return m_settings->GetInitInt(Name); }
// The setting has more than two states: 1 makes this true, 2 makes IgnoresHeadOfficeFlag true, and
// 0 makes both false.
bool TFBODictionary::IsHeadOffice() { return m_settings->IsHeadOffice(); }
bool TFBODictionary::IgnoresHeadOfficeFlag() { return m_settings->IgnoresHeadOfficeFlag(); }
// Read once and kept. A change in the table is seen only after forgetHostSettings, which runs in
// ConstructWithoutLogin and again at the start of DataModuleCreate.
int TFBODictionary::HeadOfficeSetting() { return m_settings->HeadOfficeSetting(); }
bool TFBODictionary::IsMainWarehouse() { return m_settings->IsMainWarehouse(); }
int TFBODictionary::GetHostLocation() { return m_settings->GetHostLocation(); }
QString TFBODictionary::GetPickingListType() { return m_settings->GetPickingListType(); }
bool TFBODictionary::IsPickingListEnabled() { return m_settings->IsPickingListEnabled(); }
bool TFBODictionary::IsCentruCost2In1() { return m_settings->IsCentruCost2In1(); }
// A value read once is served from memory until OpenCommonLookups or DataModuleDestroy clears the
// cache.
QVariant TFBODictionary::GetConfigurationParam(const QString& Name) { return m_settings->GetConfigurationParam(Name); }
QVariant TFBODictionary::GetAppParam(const QString& Code, const QString& Column, const QVariant& Default)
{
    // Column takes VAL, VALMIN or VALMAX in any case. For a known code, "ValMin" returns its
    // ValoareMin as text, while "Min" matches none of them and returns Default.
    return m_settings->GetAppParam(Code, Column, Default);
}
void TFBODictionary::GetPersonalParam(const QString& Name, const QString& Default, QString& Value)
{
    // The value belongs to the person in UserId at the moment of the call, so call it after the
    // login.
    m_settings->GetPersonalParam(Name, Default, Value);
}
QString TFBODictionary::GetPersonalParam(const QString& Name, const QString& Default)
{
    return m_settings->GetPersonalParam(Name, Default);
}
void TFBODictionary::SetPersonalParam(const QString& Name, const QString& Value)
{
    // Written straight to the database; as personal parameters are not cached, the next read asks
    // the database again.
    m_settings->SetPersonalParam(Name, Value);
}

// ---------------------------------------------------------------- answers

double TFBODictionary::GetExchangeRate(int IdValuta, const QDateTime& Date, bool DefaultToOne)
{
    return m_answers->GetExchangeRate(IdValuta, Date, DefaultToOne);
}
void TFBODictionary::CheckPeriodNotClosed(const QDateTime& Date) { m_answers->CheckPeriodNotClosed(Date); }
bool TFBODictionary::IsPeriodOpen(const QDateTime& Date) { return m_answers->IsPeriodOpen(Date); }
void TFBODictionary::CheckPeriodOpen(const QDateTime& Date) { m_answers->CheckPeriodOpen(Date); }
bool TFBODictionary::IsHostFirmVatPayer(const QDateTime& Date) { return m_answers->IsHostFirmVatPayer(Date); }
QString TFBODictionary::GetFirmName(int IdFirma) { return m_answers->GetFirmName(IdFirma); }
QString TFBODictionary::GetCurrencyName(int IdValuta) { return m_answers->GetCurrencyName(IdValuta); }
int TFBODictionary::GetRonCurrencyId() { return m_answers->GetRonCurrencyId(); }
int TFBODictionary::GetPersonAccessLevel(int IdPersoana) { return m_answers->GetPersonAccessLevel(IdPersoana); }
// The caller's own dataset is passed on, not a copy, so a move of its current row is seen by
// whatever else uses it.
void TFBODictionary::LocateBySymbol(const QString& Symbol, ds::DataSet* DataSet)
{
    m_answers->LocateBySymbol(Symbol, DataSet);
}
void TFBODictionary::LocateByName(const QString& Name, ds::DataSet* DataSet) { m_answers->LocateByName(Name, DataSet); }
void TFBODictionary::CheckAccountHasNoAnalytics(int IdAccount, const QString& Plan, const QDateTime& Date)
{
    m_answers->CheckAccountHasNoAnalytics(IdAccount, Plan, Date);
}
// Name and Message are the caller's own strings, handed on by reference for the section to fill.
void TFBODictionary::CheckSplitAccounts(int IdFirma, const QDateTime& Date, QString& Name, QString& Message)
{
    m_answers->CheckSplitAccounts(IdFirma, Date, Name, Message);
}
void TFBODictionary::SetupCostCentreColumns() { m_answers->SetupCostCentreColumns(); }
void TFBODictionary::RefreshCostCentreTemplateLines() { m_answers->RefreshCostCentreTemplateLines(); }
TLookupQuery* TFBODictionary::FindLookupQuery(const QString& Key) { return m_answers->FindLookupQuery(Key); }
void TFBODictionary::GetAttributeValueText(const QVariant& Value, const QString& IdAttributeParam, ds::Field* Field,
                                           QString& Text)
{
    m_answers->GetAttributeValueText(Value, IdAttributeParam, Field, Text);
}

// ---------------------------------------------------------------- rights and menus

int TFBODictionary::GetUserActionRight(int Tag) { return m_rights->GetUserActionRight(Tag); }
void TFBODictionary::ApplyActionRights() { m_rights->ApplyActionRights(); }
void TFBODictionary::HideEmptyMenus() { m_rights->HideEmptyMenus(); }
void TFBODictionary::ApplySiteMenus() { m_rights->ApplySiteMenus(); }
void TFBODictionary::LookUpMenuTranslations() { m_rights->LookUpMenuTranslations(); }
void TFBODictionary::HideDisabledModules() { m_rights->HideDisabledModules(); }
// The start-up calls this only after a successful login.
void TFBODictionary::BuildRecentMenus() { m_rights->BuildRecentMenus(); }
void TFBODictionary::BuildCustomDocumentMenus() { m_rights->BuildCustomDocumentMenus(); }
void TFBODictionary::AddRecentMenu(QAction* Action) { m_rights->AddRecentMenu(Action); }
QAction* TFBODictionary::FindAction(const QString& Name) const { return m_rights->FindAction(Name); }
QObject* TFBODictionary::FindMenuItem(const QString& Name) const { return m_rights->FindMenuItem(Name); }

// ---------------------------------------------------------------- document services

void TFBODictionary::OpenDocumentForm(int IdSpatiu, int IdDocument, const QString& TipDoc)
{
    m_documents->OpenDocumentForm(IdSpatiu, IdDocument, TipDoc);
}
void TFBODictionary::ShowDocumentAccountingNote(int IdSpatiu, int IdDocument, const QString& TipDoc, int Repost)
{
    m_documents->ShowDocumentAccountingNote(IdSpatiu, IdDocument, TipDoc, Repost);
}
// The note's id comes first and IdSpatiu second, the reverse of the document methods around it.
// Both are int, so swapped arguments would compile without a warning.
int TFBODictionary::ShowAccountingNote(int IdAccountingNote, int IdSpatiu)
{
    return m_documents->ShowAccountingNote(IdAccountingNote, IdSpatiu);
}
void TFBODictionary::ShowPaymentAllocation(int IdSpatiu, int IdDocument)
{
    m_documents->ShowPaymentAllocation(IdSpatiu, IdDocument);
}
// Text comes before Subject. All seven parameters are strings, so a wrong order compiles and shows
// only in the message.
void TFBODictionary::QueueEmail(const QString& Email, const QString& Text, const QString& Subject,
                                const QString& Attachment, const QString& ProfileName, const QString& CC,
                                const QString& BCC)
{
    m_documents->QueueEmail(Email, Text, Subject, Attachment, ProfileName, CC, BCC);
}
void TFBODictionary::OpenSqlRun(const QString& Text) { m_documents->OpenSqlRun(Text); }
// Top comes before Left, unlike the x, y order usual in Qt.
void TFBODictionary::ShowDocumentMap(int IdSpatiu, int IdDocument, const QString& TipDoc, int Top, int Left)
{
    m_documents->ShowDocumentMap(IdSpatiu, IdDocument, TipDoc, Top, Left);
}
QList<DocumentMapBox> TFBODictionary::BuildDocumentMap(int IdSpatiu, int IdDocument, const QString& TipDoc)
{
    return m_documents->BuildDocumentMap(IdSpatiu, IdDocument, TipDoc);
}

} // namespace pv

#include "moc_FBODictionary.cpp"
