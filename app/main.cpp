// The program: connects to the company database chosen at start-up and
// shows the main window.
#include <QApplication>
#include <QMessageBox>

#include "app/StartWindow.h"
#include "database/DatabaseSide.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/QivError.h"
#include "platform/db/DbTypes.h"
#include "shell/FBCommon.h"

using namespace pv;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Porvento"));
    pv::database::install();
    // Every class that is found by name is registered before the first window.
    RegisterFrameworkDataClasses();

    StartWindow mainForm;
    setMainWindowHost(&mainForm);

    auto* common = new TFBCommon(&app);
    setFBCommon(common);
    common->setArguments(app.arguments().mid(1));
    try {
        if (!common->DataModuleCreate())
            return 0; // the choice of database was cancelled
        mainForm.setMessage(QStringLiteral("Conectat la %1%2")
                                .arg(common->GetDataSource(), common->GetCatalogCaption()));
    } catch (const EQivException& e) {
        QMessageBox::warning(&mainForm, mainForm.applicationTitle(), e.message());
        mainForm.setMessage(e.message());
    } catch (const pv::db::DbError& e) {
        QMessageBox::critical(&mainForm, mainForm.applicationTitle(), e.message());
        mainForm.setMessage(e.message());
    }
    // The connection caption follows the title in the window's caption.
    const QString connection = common->Con()->isOpen()
        ? common->GetDataSource() + common->GetCatalogCaption()
        : QStringLiteral("neconectat");
    mainForm.setCaption(mainForm.caption().trimmed() + QStringLiteral(" - ") + connection);
    mainForm.show();
    const int rc = app.exec();
    setMainWindowHost(nullptr);
    return rc;
}
