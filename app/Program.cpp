#include "app/Program.h"

#include <QApplication>
#include <QToolBar>
#include <memory>

#include "d112/D112Classes.h"
#include "database/DatabaseSide.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/CommandHistory.h"
#include "framework/data/MessageThread.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FrameworkDataClasses.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/documents/FrameworkDocumentsClasses.h"
#include "framework/forms/FrameworkFormsClasses.h"
#include "ledger/LedgerClasses.h"
#include "masterdata/MasterDataClasses.h"
#include "payroll/PayrollClasses.h"
#include "reports/ReportsClasses.h"
#include "shell/ExceptionHook.h"
#include "stock/StockClasses.h"
#include "purchasing/PurchasingClasses.h"
#include "payments/PaymentsClasses.h"
#include "sales/SalesClasses.h"
#include "cashbank/CashBankClasses.h"
#include "assets/AssetsClasses.h"
#include "shell/admin/AdminClasses.h"
#include "shell/FBCommon.h"
#include "shell/FFSplash.h"
#include "shell/FLoginForm.h"
#include "shell/MainForm.h"
#include "shell/tools/ShellToolsClasses.h"
#include "shell/tools/Updater.h"
#include "platform/widgets/Romanian.h"

namespace pv {

void RegisterStartupClasses()
{
    pv::database::install();
    // Each subsystem's registration registers the layers below it first.
    RegisterFrameworkDataClasses();
    RegisterFrameworkFormsClasses();
    RegisterFrameworkDocumentsClasses();
    RegisterMasterDataClasses();
    RegisterLedgerClasses();
    RegisterD112Classes();
    RegisterPayrollClasses();
    RegisterStockClasses();
    RegisterPurchasingClasses();
    RegisterSalesClasses();
    RegisterPaymentsClasses();
    RegisterCashBankClasses();
    RegisterAssetsClasses();
    RegisterReportsClasses();
    RegisterShellToolsClasses();
    RegisterShellAdminClasses();
    // Ctrl+D on a grid shows its dataset in the viewer.
    InstallDataSetViewers();
}

void SetProgramIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("Porvento"));
    // The build's version, as the login window and the About box show it.
    QCoreApplication::setApplicationVersion(QStringLiteral(PORVENTO_VERSION));
}

int RunProgram(ProgramStartup options)
{
    auto trace = [&](const char* step) {
        if (options.trace)
            options.trace(QString::fromLatin1(step));
    };
    SetProgramIdentity();
    // Qt's own texts (buttons, file dialogs, calendars) in Romanian.
    pv::wdg::installRomanianTexts();
    RegisterStartupClasses();
    // The run's process-wide objects: the notice thread, idle until the
    // first notice, and the SQL runner's command history, its counter at 0.
    // Both end with the run, after every window that could use them.
    auto messageThread = std::make_unique<TMessageThread>();
    SetMessageThread(messageThread.get());
    auto commandHistory = std::make_unique<TCommandHistoryEvents>();
    SetCommandHistory(commandHistory.get());
    struct EndOfRun {
        std::unique_ptr<TMessageThread>& thread;
        std::unique_ptr<TCommandHistoryEvents>& history;
        ~EndOfRun()
        {
            SetMessageThread(nullptr);
            thread.reset();
            SetCommandHistory(nullptr);
            history.reset();
        }
    } endOfRun{messageThread, commandHistory};

    auto splash = std::make_unique<TFFSplash>();
    SetFFSplash(splash.get());
    splash->ShowNow();
    trace("TFFSplash");

    // Each global object is made completely before the next; an error in
    // one is shown by the exception hook (installed by the main window) and
    // ends the program: nothing goes on without a connection and a login.
    auto mainForm = std::make_unique<TMainForm>();
    mainForm->setSplash(splash.get());
    trace("TMainForm");
    auto login = std::make_unique<TFLoginForm>();
    trace("TFLoginForm");
    std::unique_ptr<TFBCommon> common;
    std::unique_ptr<TFBODictionary> dictionary;
    QList<QObject*> further;
    auto cleanUp = [&] {
        qDeleteAll(further);
        further.clear();
        dictionary.reset();
        mainForm.reset();
        login.reset();
        if (FBCommon() == common.get())
            setFBCommon(nullptr);
        common.reset();
        SetFFSplash(nullptr);
        splash.reset();
    };

    bool connected = false;
    const bool ok = GuardedCall([&] {
        common = std::make_unique<TFBCommon>();
        setFBCommon(common.get());
        common->setArguments(options.arguments);
        if (!options.programDir.isEmpty())
            common->setProgramDir(options.programDir);
        if (options.chooser)
            common->setChooser(options.chooser);
        connected = common->DataModuleCreate();
    });
    if (!ok) {
        cleanUp();
        return 1;
    }
    if (!connected) {
        trace("cancelled");
        cleanUp();
        return 0; // the choice of database was cancelled
    }
    trace("TFBCommon");
    mainForm->setCaption(common->GetDataSource() + common->GetCatalogCaption() + QStringLiteral(" - ")
                         + mainForm->caption());

    const bool loggedIn = GuardedCall([&] {
        dictionary = std::make_unique<TFBODictionary>();
        setFBODictionary(dictionary.get());
        if (!options.programDir.isEmpty())
            dictionary->setProgramDir(options.programDir);
        splash->ShowNow();
        dictionary->Construct();
    });
    trace("TFBODictionary");
    if (!loggedIn || mainForm->terminated() || dictionary->UserId == 0) {
        trace("ended");
        cleanUp();
        return loggedIn ? 0 : 1;
    }
    // The update program is brought up to date once per login; whatever
    // fails there never stops the program.
    RefreshUpdaterQuietly(common->programDir());
    // The administrator's tools.
    if (QToolBar* bar = mainForm->findChild<QToolBar*>(QStringLiteral("DSToolBar1")))
        bar->setVisible(dictionary->UserId == 1);

    for (const char* name : {"TFBOD112XMLtoCSV", "TFBOExplicatie"}) {
        if (!IsClassRegistered(QString::fromLatin1(name)))
            continue;
        if (!GuardedCall([&] { further << CreateByClassName(QString::fromLatin1(name), nullptr, QString()); })) {
            cleanUp();
            return 1;
        }
        trace(name);
    }

    splash->hide();
    SetFFSplash(nullptr);
    splash.reset();
    mainForm->setSplash(nullptr);
    mainForm->setStartCompleted(true);
    trace("MessageLoop");
    int rc = 0;
    if (options.atMessageLoop)
        options.atMessageLoop(*mainForm);
    if (options.runMessageLoop) {
        mainForm->showMaximized();
        rc = QApplication::exec();
    }
    cleanUp();
    return rc;
}

} // namespace pv
