/*
 * Shows the expense-report import screen and adds one command to it, which asks for a workbook and
 * hands its name to the business object to import. The command is open only while a document is
 * shown in the detail view, since the rows that are read belong to that document.
 */
#include "payments/maintenance/FImportDeconturi.h"

#include <QAction>

#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "payments/maintenance/BOImportDeconturi.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/FileDialogs.h"

namespace pv {

std::function<QString(QWidget*)>& TFFImportDeconturi::ChooseWorkbook()
{
    static std::function<QString(QWidget*)> chooser = [](QWidget* parent) {
        return pv::wdg::openFileName(
            parent, QString(), QString(), QStringLiteral("Excel 2003 (*.xls);;Excel 2007 and older (*.xlsx)"));
    };
    return chooser;
}

TFFImportDeconturi::TFFImportDeconturi(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFImportDeconturi"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acBrowse = makeAction(list, QStringLiteral("acBrowse"), QStringLiteral("Browse"));
    connect(m_acBrowse, &QAction::triggered, this, [this] {
        try {
            Browse();
        } catch (...) {
            // An exception must not leave a slot into Qt's event loop, so an import failure is
            // reported here instead.
            FormHostHandleError(std::current_exception());
        }
    });
    LoadClassResource(this, &staticMetaObject);
}

void TFFImportDeconturi::Browse()
{
    auto* bo = qobject_cast<TFBOImportDeconturi*>(BO);
    if (!bo)
        return;
    const QString file = ChooseWorkbook()(this);
    if (file.isEmpty())
        return;
    // The name has to be set first: ImportWorkbook takes no argument, so the property is the only
    // thing that passes the choice on.
    bo->WorkbookFile = file;
    bo->ImportWorkbook();
}

void TFFImportDeconturi::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    auto* bo = qobject_cast<TFBOImportDeconturi*>(BO);
    m_acBrowse->setEnabled(bo && InDetailView && bo->Master()->isActive() && !bo->Master()->isEmpty());
}

} // namespace pv

#include "moc_FImportDeconturi.cpp"
