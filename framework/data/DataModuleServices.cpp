/*
 * Answers the data layer's questions about the running program through free functions, each backed
 * by a replaceable hook. Two process-wide slots, one for the data module and one for the
 * dictionary, hold the registered hooks with the owner that registered them. A question copies the
 * whole service out of its slot, calls the hook if it is filled and otherwise uses a fallback: the
 * program's connection, a folder, a fixed value or an error. Registration can therefore come late
 * or be partial.
 */
#include "framework/data/DataModuleServices.h"

#include <QCoreApplication>
#include <QDir>
#include <mutex>

#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv {

namespace {

template <class Service>
struct Slot {
    std::mutex mutex;
    // Only compared and tested for null, so any stable address will do as the tag. A service set
    // with a null owner would count as not present.
    const void* owner = nullptr;
    Service service;

    void set(const void* o, Service s)
    {
        std::lock_guard lock(mutex);
        owner = o;
        service = std::move(s);
    }
    void reset(const void* o)
    {
        std::lock_guard lock(mutex);
        // An owner that has already been replaced must not withdraw its successor: after A
        // registers and then B registers, a late reset by A leaves B's hooks in place.
        if (owner != o)
            return;
        owner = nullptr;
        service = Service();
    }
    // Hands out a copy so that the hook runs after the lock is released. The mutex is not
    // recursive, and a hook that asks another of these questions would otherwise deadlock.
    Service get()
    {
        std::lock_guard lock(mutex);
        return service;
    }
    bool present()
    {
        std::lock_guard lock(mutex);
        return owner != nullptr;
    }
};

Slot<DataModuleService>& dataModule()
{
    // Built on first use, so a registration made during static initialisation elsewhere still
    // finds a constructed slot.
    static Slot<DataModuleService> s;
    return s;
}

Slot<DictionaryService>& dictionary()
{
    static Slot<DictionaryService> s;
    return s;
}

} // namespace

void RegisterDataModuleService(const void* owner, DataModuleService service)
{
    dataModule().set(owner, std::move(service));
}

void UnregisterDataModuleService(const void* owner)
{
    dataModule().reset(owner);
}

bool HasDataModuleService()
{
    return dataModule().present();
}

pv::db::Connection* ProgramConnection()
{
    return CounterServiceConnection();
}

pv::db::Connection& RequireProgramConnection()
{
    pv::db::Connection* con = ProgramConnection();
    if (!con)
        RaiseError(QStringLiteral("Modulul de date global nu este creat"));
    // Relies on RaiseError throwing; a null connection must not get this far.
    return *con;
}

int DataModuleBeginTrans()
{
    // Each hook falls back separately. A service that replaces beginTrans needs commitTrans and
    // rollbackTrans too, or the begin goes to the hook and the end to the connection.
    const DataModuleService s = dataModule().get();
    return s.beginTrans ? s.beginTrans() : RequireProgramConnection().beginTrans();
}

void DataModuleCommitTrans()
{
    const DataModuleService s = dataModule().get();
    s.commitTrans ? s.commitTrans() : RequireProgramConnection().commitTrans();
}

void DataModuleRollbackTrans()
{
    const DataModuleService s = dataModule().get();
    s.rollbackTrans ? s.rollbackTrans() : RequireProgramConnection().rollbackTrans();
}

// The level is read from the program's connection even when hooks replace the other three actions.
DataModuleTransactionScope::DataModuleTransactionScope()
    : TransactionScope(Actions{DataModuleBeginTrans, DataModuleCommitTrans, DataModuleRollbackTrans,
                               [] { return RequireProgramConnection().transLevel(); }})
{
}

QDateTime DataModuleServerTime()
{
    const DataModuleService s = dataModule().get();
    if (s.serverTime)
        return s.serverTime();
    const QVariant v = RequireProgramConnection().scalar(QStringLiteral("select getdate() as sysdate"));
    return pv::db::convertValue(v, pv::db::FieldType::DateTime).toDateTime();
}

void DataModulePrintReport(const QString& reportFile, const QStringList& names, const QStringList& values,
                           bool directPrint, const QString& printerName)
{
    const DataModuleService s = dataModule().get();
    if (!s.printReport)
        RaiseError(QStringLiteral("Tiparirea rapoartelor nu este disponibila: modulul de date global nu este creat"));
    s.printReport(reportFile, names, values, directPrint, printerName);
}

QString DataModuleReportFolder()
{
    const DataModuleService s = dataModule().get();
    if (s.reportFolder)
        return s.reportFolder();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Rapoarte"));
}

QString DataModuleProgramFolder()
{
    const DataModuleService s = dataModule().get();
    if (s.programFolder)
        return s.programFolder();
    return QCoreApplication::applicationDirPath();
}

int DataModuleShortcutKey(const QString& name)
{
    const DataModuleService s = dataModule().get();
    return s.shortcutKey ? s.shortcutKey(name) : 0;
}

void RegisterDictionaryService(const void* owner, DictionaryService service)
{
    dictionary().set(owner, std::move(service));
}

void UnregisterDictionaryService(const void* owner)
{
    dictionary().reset(owner);
}

QString DictionaryGetInitDef(const QString& name, const QString& def)
{
    const DictionaryService s = dictionary().get();
    return s.getInitDef ? s.getInitDef(name, def) : def;
}

int SettingAsInteger(const QString& name, const QString& text)
{
    bool ok = false;
    // Surrounding spaces are accepted, so " 12 " gives 12, while "1.5" and empty text raise the
    // error, which quotes the text untrimmed.
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw EQivException(TranslatedFormat(QStringLiteral("Setarea %s are valoarea nenumerica \"%s\"!"), {name, text}));
    return v;
}

int DictionaryGetInitDefInt(const QString& name, const QString& def)
{
    // The default goes through the same check, so it must itself be the text of a whole number.
    return SettingAsInteger(name, DictionaryGetInitDef(name, def));
}

int DictionaryHeadOfficeSetting()
{
    const DictionaryService s = dictionary().get();
    return s.headOfficeSetting ? s.headOfficeSetting() : 0;
}

bool DictionaryIsHeadOffice()
{
    return DictionaryHeadOfficeSetting() == 1;
}

bool DictionaryIgnoresHeadOffice()
{
    return DictionaryHeadOfficeSetting() == 2;
}

int DictionaryUserActionRight(int actionTag)
{
    const DictionaryService s = dictionary().get();
    return s.getUserActionRight ? s.getUserActionRight(actionTag) : -1;
}

int DictionaryUserId()
{
    const DictionaryService s = dictionary().get();
    return s.userId ? s.userId() : 0;
}

QVariant DictionaryUserPerson()
{
    const int id = DictionaryUserId();
    return id > 0 ? QVariant(id) : QVariant();
}

} // namespace pv
