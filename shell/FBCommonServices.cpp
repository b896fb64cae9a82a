// The global data module's shared services: report printing and PDF export,
// the shortcut keys of the business forms, the user's custom menu and the
// business objects that several forms share.

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include "framework/data/BO.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivClientDataSet.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "shell/FBCommon.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"

namespace pv {

namespace {

// The hourglass while a report runs; the previous cursor comes back however
// the run ends.
struct WaitCursor {
    // Records whether the constructor pushed a cursor, so that the destructor pops only what this
    // object pushed.
    bool active = false;
    WaitCursor()
    {
        // Override cursors exist only under a QApplication. With a plain QCoreApplication, or with
        // no application object, the cast gives null and active stays false. Qt keeps these
        // cursors on a stack, so each push must be paired with exactly one restore.
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            active = true;
        }
    }
    ~WaitCursor()
    {
        if (active)
            QApplication::restoreOverrideCursor();
    }
};

// exec() blocks until the user closes the window, so the caller's layout outlives the dialog that
// shows it.
void defaultPreview(const report::ReportLayout& layout, const QString& title)
{
    report::ReportPreviewDialog dlg(layout);
    dlg.setWindowTitle(title);
    dlg.exec();
}

// Holds the current previewer in a function-local static, created on first use. It is returned by
// reference so that setReportPreviewer can replace it in place.
TFBCommon::ReportPreviewer& previewer()
{
    static TFBCommon::ReportPreviewer p = defaultPreview;
    return p;
}

// The text-printer twin of a report file: its first ".rpt" made ".xml"; a
// name without ".rpt" has none.
QString twinName(const QString& reportFile)
{
    // The search ignores case and only the first hit counts: "Stoc.RPT" gives "Stoc.xml", and
    // "a.rpt.rpt" gives "a.xml.rpt". An empty result tells prepareReport that there is no twin to
    // look for.
    const int at = reportFile.indexOf(QLatin1String(".rpt"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    QString twin = reportFile;
    twin.replace(at, 4, QStringLiteral(".xml"));
    return twin;
}

// The preview title: the name with its first ".rpt" removed.
QString previewTitle(const QString& reportFile)
{
    QString title = reportFile;
    const int at = title.indexOf(QLatin1String(".rpt"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        title.remove(at, 4);
    return title;
}

// Reads one parameter value as an int. A position past the end is treated as empty text, which
// toInt rejects, so a missing value raises the same error as a malformed one. Surrounding blanks
// are accepted: " 12 " gives 12.
int integerValue(const QStringList& values, int index)
{
    const QString text = index < values.size() ? values.at(index) : QString();
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        RaiseError(FormatText(QStringLiteral("'%s' is not a valid integer value"), {text}));
    return v;
}

// The order is a contract: position i here must match position i of the arrays in LoadShortcuts
// and ShortcutKey. A key added or moved in one of them has to be changed in all three.
const char* const kShortcutNames[] = {"VK_btnStergeDetaliu", "VK_btnVeziDetaliu", "VK_btnFiltreaza",
                                      "VK_btnSalveaza",      "VK_btnInsert",      "VK_btnAnuleaza",
                                      "VK_btnInchide"};

} // namespace

// ------------------------------------------------------------------ reports

QString TFBCommon::ReportFolder() const
{
    return QDir(programDir()).filePath(QStringLiteral("Rapoarte"));
}

// Installs p, or puts the default window back when p is empty, and returns the previous previewer
// so that a caller can restore it later. The handler given to the report engine captures nothing
// and asks previewer() at each call, so it follows later replacements too.
TFBCommon::ReportPreviewer TFBCommon::setReportPreviewer(ReportPreviewer p)
{
    ReportPreviewer old = previewer();
    previewer() = p ? std::move(p) : ReportPreviewer(defaultPreview);
    // A report a screen ran itself (the ledger's) shows in the same preview.
    report::setPreviewHandler([](const report::ReportLayout& layout, const QString& title) { previewer()(layout, title); });
    return old;
}

namespace {

// The steps printing and exporting share: the twin goes to the text
// printer (true is returned: nothing more to do); otherwise the report is
// read, given its parameters and laid out. A connection that does not
// answer shows the connection's message and gives no layout.
struct PreparedReport {
    // True when the caller must stop without a layout: either the twin went to the text printer or
    // the connection failure has already been shown.
    bool done = false;
    std::optional<report::ReportLayout> layout;
};

} // namespace

static PreparedReport prepareReport(TFBCommon& common, const QString& reportFile, const QStringList& names,
                                    const QStringList& values)
{
    PreparedReport out;
    QString path, twinPath;
    // Errors in resolving either file name are turned into the program's own error, so callers
    // have one kind to handle.
    try {
        path = report::reportFileInFolder(common.ReportFolder(), reportFile);
        const QString twin = twinName(reportFile);
        if (!twin.isEmpty())
            twinPath = report::reportFileInFolder(common.ReportFolder(), twin);
    } catch (const report::ReportError& e) {
        RaiseError(e.message());
    }
    // The twin is tested before the report file itself, so a folder that holds only the ".xml"
    // still prints. This path needs two integer values: {"3", "120"} prints document 120 of
    // location 3, while a missing or non-numeric value raises an error before anything is printed.
    if (!twinPath.isEmpty() && QFileInfo::exists(twinPath)) {
        common.PrintTextReport(twinPath, integerValue(values, 0), integerValue(values, 1));
        out.done = true;
        return out;
    }
    if (!QFileInfo::exists(path))
        RaiseError(Translate(QStringLiteral("Nu exista fisierul raport: ")) + QDir::toNativeSeparators(path));

    report::ReportDefinition def;
    try {
        def = report::loadReport(path);
    } catch (const report::ReportError& e) {
        RaiseError(QString::fromUtf8(e.what()));
    }
    // Names and values are paired up to the shorter list: three names with two values give two
    // parameters, and the third name is not passed at all. A repeated name keeps its last value,
    // because the insert replaces the earlier one.
    QHash<QString, QVariant> params;
    for (int i = 0; i < names.size() && i < values.size(); ++i)
        params.insert(names.at(i), values.at(i));

    // The connectivity test: the connection answers a trivial query.
    db::Connection* con = common.Con();
    // An open connection object does not prove that the server still answers, hence the real query
    // below. A null con also ends up as not connected, and the later use of *con depends on the
    // return in that branch.
    bool connected = con && con->isOpen();
    if (connected) {
        try {
            db::Query probe(con);
            probe.setSql(QStringLiteral("select 1 as Ok"));
            probe.open();
            probe.close();
        } catch (const std::exception&) {
            connected = false;
        }
    }
    if (!connected) {
        // The translation itself may need the server that is not answering.
        const QString text = QStringLiteral("Probleme de conectare la server!");
        try {
            TranslatedMessageDlg(text, MessageKind::Error);
        } catch (const std::exception&) {
            ShowMessage(text, MessageKind::Error);
        }
        out.done = true;
        return out;
    }
    try {
        // The report runs only after the probe has succeeded. Report errors are converted as
        // above; other exceptions pass through to the caller unchanged.
        out.layout = report::runReport(def, params, *con);
    } catch (const report::ReportError& e) {
        RaiseError(QString::fromUtf8(e.what()));
    }
    return out;
}

void TFBCommon::PrintReport(const QString& ReportFile, const QStringList& ParamNames,
                            const QStringList& ParamValues, bool DirectPrint, const QString& PrinterName)
{
    WaitCursor wait;
    PreparedReport r = prepareReport(*this, ReportFile, ParamNames, ParamValues);
    if (r.done || !r.layout)
        return;
    // Direct printing returns before the preview, so a report is either printed or shown, never
    // both in one call.
    if (DirectPrint) {
        try {
            report::printReport(*r.layout, PrinterName);
        } catch (const report::ReportError& e) {
            RaiseError(QString::fromUtf8(e.what()));
        }
        return;
    }
    // Goes through the replaceable previewer, so an installed one receives the layout instead of
    // the window. The title of "Stoc.rpt" is "Stoc".
    previewer()(*r.layout, previewTitle(ReportFile));
}

void TFBCommon::ExportReportToPdf(const QString& ReportFile, const QStringList& ParamNames,
                                  const QStringList& ParamValues, const QString& FileName, const QString& Folder)
{
    WaitCursor wait;
    PreparedReport r = prepareReport(*this, ReportFile, ParamNames, ParamValues);
    if (r.done || !r.layout)
        return;
    try {
        // No separator is added between the two parts: "C:/Out" and "a.pdf" would give
        // "C:/Outa.pdf", so Folder has to end with its slash.
        report::writePdf(*r.layout, Folder + FileName);
    } catch (const report::ReportError& e) {
        RaiseError(QString::fromUtf8(e.what()));
    }
}

void TFBCommon::PrintTextReport(const QString& XmlFile, int IdSpatiu, int IdDocument)
{
    // The class is looked up by name at run time, so this module does not depend on its header.
    // The unique_ptr deletes the object at the end of the call although it also gets this module
    // as owner; a deleted QObject removes itself from its parent.
    std::unique_ptr<QObject> form(CreateByClassName(
        QStringLiteral("TFPGeneral"), this,
        QStringLiteral("Rapoartele pentru imprimanta text nu sunt disponibile: nu exista clasa TFPGeneral!")));
    // The method is also found by name, so it must be invokable and take exactly these argument
    // types; otherwise invokeMethod returns false and the error is raised. The direct connection
    // runs it before this call returns, while the form still exists.
    if (!QMetaObject::invokeMethod(form.get(), "PrintXmlReport", Qt::DirectConnection, Q_ARG(QString, XmlFile),
                                   Q_ARG(int, IdSpatiu), Q_ARG(int, IdDocument)))
        RaiseError(QStringLiteral("Clasa TFPGeneral nu are metoda PrintXmlReport"));
}

// ------------------------------------------------------------------ shortcut keys

void TFBCommon::LoadShortcuts()
{
    db::Query q(m_con.get());
    q.setObjectName(QStringLiteral("qShortCut"));
    q.setSql(QStringLiteral("select ShortCutKey, ShortCutName from ShortCut"));
    q.open();
    QHash<QString, int> keys;
    while (!q.eof()) {
        // When a name occurs in several rows, the last row read wins.
        keys.insert(q.value(QStringLiteral("ShortCutName")).toString(), q.value(QStringLiteral("ShortCutKey")).toInt());
        q.next();
    }
    // Pointers to the members in the order of kShortcutNames, so that one loop can fill them all.
    int* targets[] = {&VK_btnStergeDetaliu, &VK_btnVeziDetaliu, &VK_btnFiltreaza, &VK_btnSalveaza,
                      &VK_btnInsert,        &VK_btnAnuleaza,    &VK_btnInchide};
    // A name without a row is set to 0. Calling this again therefore also clears keys that have
    // since been removed from the table.
    for (size_t i = 0; i < std::size(kShortcutNames); ++i)
        *targets[i] = keys.value(QString::fromLatin1(kShortcutNames[i]), 0);
}

int TFBCommon::ShortcutKey(const QString& name) const
{
    // Built anew at each call, so it reflects the latest LoadShortcuts. The name comparison below
    // is case-sensitive.
    const int values[] = {VK_btnStergeDetaliu, VK_btnVeziDetaliu, VK_btnFiltreaza, VK_btnSalveaza,
                          VK_btnInsert,        VK_btnAnuleaza,    VK_btnInchide};
    for (size_t i = 0; i < std::size(kShortcutNames); ++i)
        if (name == QLatin1String(kShortcutNames[i]))
            return values[i];
    return 0;
}

// ------------------------------------------------------------------ custom menu

void TFBCommon::createCustomMenu()
{
    // OpenCustomMenu and SaveCustomMenu use m_toolBar without a null test, so this must have run
    // before either of them.
    m_toolBar = new TQivClientDataSet(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->Set_Connection(m_con.get());
    m_toolBar->Set_SQL({QStringLiteral("select IdPersoana, Menu, Caption"), QStringLiteral("from _CustomMenu"),
                        QStringLiteral("where IdPersoana = :IdPersoana"), QStringLiteral("order by Menu")});
    m_toolBar->Update()->SetSeparator(QStringLiteral("!"));
    m_toolBar->Update()->SetInsertSQL({QStringLiteral("insert into _CustomMenu"),
                                       QStringLiteral("  (IdPersoana, Menu, Caption)"), QStringLiteral("values"),
                                       QStringLiteral("  (:IdPersoana, :Menu, :Caption)")});
    // The row is located by its old key values because Menu itself can be edited: renaming "A" to
    // "B" has to update the row still stored as "A".
    m_toolBar->Update()->SetModifySQL({QStringLiteral("update _CustomMenu"),
                                       QStringLiteral("set IdPersoana = :IdPersoana, Menu = :Menu, Caption = :Caption"),
                                       QStringLiteral("where IdPersoana = :OLD_IdPersoana and Menu = :OLD_Menu")});
    m_toolBar->Update()->SetDeleteSQL({QStringLiteral("delete from _CustomMenu"),
                                       QStringLiteral("where IdPersoana = :OLD_IdPersoana and Menu = :OLD_Menu")});
    m_toolBar->params().set(QStringLiteral("IdPersoana"), 0);
    // Takes the user from the query's own parameter at the moment of the insert, so it follows
    // each OpenCustomMenu. Without it a new row would lack the IdPersoana by which the select
    // finds it again.
    m_toolBar->onNewRecord = [this](ds::DataSet& d) {
        d.fieldByName(QStringLiteral("IdPersoana"))->setValue(m_toolBar->params().byName(QStringLiteral("IdPersoana")).value);
    };
}

void TFBCommon::OpenCustomMenu(int IdPersoana)
{
    // Closed first so that the open runs the query again with the new user instead of keeping the
    // previous user's rows.
    m_toolBar->close();
    m_toolBar->params().set(QStringLiteral("IdPersoana"), IdPersoana);
    m_toolBar->open();
}

void TFBCommon::SaveCustomMenu()
{
    // A menu that was never opened has nothing to save and is skipped silently. A positive result
    // from applyUpdates counts as failure.
    if (m_toolBar->isActive() && m_toolBar->applyUpdates(0) > 0)
        RaiseError(QStringLiteral("Meniul personal nu a putut fi salvat"));
}

// ------------------------------------------------------------------ shared business objects
// This module is the owner the forms give their shared objects to (it
// registers itself as such), so its shared objects are its children.

QList<TFBO*> TFBCommon::SharedBusinessObjects() const
{
    QList<TFBO*> out;
    // Only direct children are examined, and the cast leaves out those of other kinds, such as the
    // custom menu's dataset.
    for (QObject* c : children())
        if (auto* bo = qobject_cast<TFBO*>(c))
            out.append(bo);
    return out;
}

TFBO* TFBCommon::FindSharedBusinessObject(const QString& className) const
{
    // With several objects of the same class, the one that comes first among the children is
    // returned.
    for (TFBO* bo : SharedBusinessObjects())
        if (ClassOrKindName(bo).compare(className, Qt::CaseInsensitive) == 0)
            return bo;
    return nullptr;
}

void TFBCommon::AddSharedBusinessObject(TFBO* bo)
{
    // Changing the parent is the whole registration: it takes the object from any previous owner,
    // makes the lookups above find it and has it deleted with this module. A null is ignored.
    if (bo)
        bo->setParent(this);
}

} // namespace pv
