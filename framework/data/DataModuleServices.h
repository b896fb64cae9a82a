#pragma once
// What business objects need from the program around them, reached without
// including the shell: the global data module (the one connection, its
// transactions and the server's clock) and the dictionary (settings and the
// rights of actions).
//
// One mechanism for the whole data layer: the owner of a service registers
// a set of functions on its own behalf when it is created and withdraws
// them when it goes away; tests register their own. The program's
// connection is the one the global data module registers with its counter
// service (UtilCounters.h); the transactions and the clock act on that
// connection unless a DataModuleService replaces them.
//
// The dictionary arrives later than the data module; until it registers,
// its questions are answered as an empty settings table would answer them.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "platform/db/TransactionScope.h"

namespace pv::db {
class Connection;
}

namespace pv {

struct DataModuleService {
    // Transactions with levels; default: the connection's own (a begin inside
    // a transaction is a savepoint, commit and rollback act on the innermost
    // level).
    std::function<int()> beginTrans;
    std::function<void()> commitTrans;
    std::function<void()> rollbackTrans;
    // The server's clock; default: getdate() read on the connection.
    std::function<QDateTime()> serverTime;
    // The configured key of a shortcut name ("VK_btnSalveaza") from the
    // ShortCut table; default 0 (a key of 0 never matches a key press).
    std::function<int(const QString& name)> shortcutKey;
    // Prints or previews a report file of the report folder with named
    // parameters (names, values as text, direct print, printer name);
    // default: an error saying printing is not available.
    std::function<void(const QString& reportFile, const QStringList& names, const QStringList& values,
                       bool directPrint, const QString& printerName)>
        printReport;
    // The folder of the report files; default "Rapoarte" in the program's
    // folder.
    std::function<QString()> reportFolder;
    // The program's folder (files the program keeps beside itself); default
    // the folder of the executable.
    std::function<QString()> programFolder;
};

void RegisterDataModuleService(const void* owner, DataModuleService service);
void UnregisterDataModuleService(const void* owner);
bool HasDataModuleService();

// The program's connection (the counter service's); nullptr when no data
// module is registered.
pv::db::Connection* ProgramConnection();
// The connection or an error ("Modulul de date global nu este creat").
pv::db::Connection& RequireProgramConnection();
int DataModuleBeginTrans();
void DataModuleCommitTrans();
void DataModuleRollbackTrans();

// A transaction scope over the data module's transactions (the hooks above,
// or the program's connection): begins on construction, commit() keeps the
// work, leaving the block otherwise rolls back without ever throwing (see
// platform/db/TransactionScope.h for the error policy).
class DataModuleTransactionScope : public pv::db::TransactionScope {
public:
    DataModuleTransactionScope();
};
QDateTime DataModuleServerTime();
// The key configured for a shortcut name, 0 when none.
void DataModulePrintReport(const QString& reportFile, const QStringList& names, const QStringList& values,
                           bool directPrint = false, const QString& printerName = QString());
QString DataModuleReportFolder();
QString DataModuleProgramFolder();
int DataModuleShortcutKey(const QString& name);

struct DictionaryService {
    // A setting of _Initializari by name; default: the given default.
    std::function<QString(const QString& name, const QString& def)> getInitDef;
    // The installation's head-office setting (0, 1, or 2 = ignore the flag);
    // default 0.
    std::function<int()> headOfficeSetting;
    // The user's level for an action's rights key; default -1 (no right row).
    std::function<int(int actionTag)> getUserActionRight;
    // The id of the logged-in user; default 0 (nobody logged in).
    std::function<int()> userId;
};

void RegisterDictionaryService(const void* owner, DictionaryService service);
void UnregisterDictionaryService(const void* owner);

QString DictionaryGetInitDef(const QString& name, const QString& def);
// The same for a whole-number setting; a value that is not one is an error
// that names the setting ("Setarea %s are valoarea nenumerica ...").
int DictionaryGetInitDefInt(const QString& name, const QString& def);
// The whole number a setting's text holds, or that error.
int SettingAsInteger(const QString& name, const QString& text);
int DictionaryHeadOfficeSetting();
// The dictionary's head-office flag (setting 1).
bool DictionaryIsHeadOffice();
// The head-office flag is ignored (setting 2): every form is editable.
bool DictionaryIgnoresHeadOffice();
int DictionaryUserActionRight(int actionTag);
int DictionaryUserId();
// The logged-in user's person (_Persoana), for the columns that record who
// did something: a user is keyed by his person (_Utilizator.IdPersoana, which
// the login takes as the user id), so this is that id, or null when nobody
// is logged in.
QVariant DictionaryUserPerson();

} // namespace pv
