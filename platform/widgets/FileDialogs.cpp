/*
 * Runs the three file choosers through one function, run(), which builds a Qt widget dialog that
 * judges files by name, shows it modally and returns the chosen path. The order matters: native
 * dialogs are switched off before construction, the dialog starts in an empty folder, gets its
 * name-only provider, and only then is pointed at the real folder. The last folder used is shared
 * by all three and lasts as long as the process.
 */
#include "platform/widgets/FileDialogs.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QStyle>
#include <QTemporaryDir>

#include "platform/db/FileLocks.h"

namespace pv::wdg {

namespace {

// Icons and types from the file's name alone: the default provider asks
// the MIME database, which reads a file whose name does not decide.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override
    {
        return QApplication::style()->standardIcon(info.isDir() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("Dosar");
        // Only the bare name is passed, with extension matching, so the file is not opened; an
        // unknown extension gives the default type and so "Fisier".
        const QMimeType mime = m_mime.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return mime.isDefault() || mime.comment().isEmpty() ? QStringLiteral("Fisier") : mime.comment();
    }

private:
    QMimeDatabase m_mime;
};

QAbstractFileIconProvider& nameOnlyIcons()
{
    // Static because the dialog does not take ownership of its provider.
    static NameOnlyIconProvider provider;
    return provider;
}

// A folder with nothing in it, where a dialog starts before it is told
// its folder: the dialog starts listing the folder it is made with, and it
// gets the name-only provider only after it is made.
QString emptyFolder()
{
    // One folder serves every dialog and is removed at exit; if it cannot be made, the root is
    // used.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pv-dialog-XXXXXX"));
    return dir.isValid() ? dir.path() : QDir::rootPath();
}

QString& lastFolder()
{
    static QString folder;
    return folder;
}

class SafeFileDialog : public QFileDialog {
public:
    SafeFileDialog(QWidget* parent, const QString& caption, const QString& filter)
        : QFileDialog(parent, caption, emptyFolder(), filter)
    {
        setOption(QFileDialog::DontUseNativeDialog, true);
        setIconProvider(&nameOnlyIcons());
    }

    // A refusal returns before the base class accepts, so the dialog stays open for another
    // choice.
    void accept() override
    {
        for (const QString& file : selectedFiles()) {
            const QString refusal = db::openDatabaseFileRefusal(file);
            if (!refusal.isEmpty()) {
                QMessageBox::warning(this, windowTitle(), refusal);
                return;
            }
        }
        QFileDialog::accept();
    }
};

QString run(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
    QFileDialog::AcceptMode acceptMode, QFileDialog::FileMode fileMode)
{
    // No desktop dialog may be made, even for a moment: it reads the files
    // of the folder it lists.
    const bool nativeAllowed = !QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    QString chosen, title;
    {
        // Scoped so that the dialog is gone before the lock check below; the title is copied out
        // for that.
        SafeFileDialog dialog(parent, caption, filter);
        // The attribute is application-wide, so its earlier value is put back as soon as the
        // dialog exists.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, !nativeAllowed);
        dialog.setAcceptMode(acceptMode);
        dialog.setFileMode(fileMode);
        if (fileMode == QFileDialog::Directory)
            dialog.setOption(QFileDialog::ShowDirsOnly, true);
        // At first the remembered folder is empty, and later it may have been deleted; both fall
        // back to the current one.
        QString start = QFileInfo(lastFolder()).isDir() ? lastFolder() : QDir::currentPath();
        QString proposed;
        if (!dir.isEmpty()) {
            const QFileInfo given(dir);
            if (given.isDir()) {
                start = given.absoluteFilePath();
            } else {
                // For "rapoarte/lista.pdf" this starts in rapoarte and proposes lista.pdf; a bare
                // "lista.pdf" starts in the current folder, not the last one used.
                start = given.absolutePath();
                proposed = given.fileName();
            }
        }
        dialog.setDirectory(start);
        if (!proposed.isEmpty())
            dialog.selectFile(proposed);
        title = dialog.windowTitle();
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = dialog.selectedFiles().constFirst();
            lastFolder() = fileMode == QFileDialog::Directory ? chosen : QFileInfo(chosen).absolutePath();
        }
    }
    db::checkDatabaseLocks(QStringLiteral("after the file dialog \"%1\"").arg(title));
    return chosen;
}

} // namespace

// AnyFile allows a name that does not exist yet.
QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return run(parent, caption, dir, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return run(parent, caption, dir, filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString existingFolder(QWidget* parent, const QString& caption, const QString& dir)
{
    return run(parent, caption, dir, QString(), QFileDialog::AcceptOpen, QFileDialog::Directory);
}

} // namespace pv::wdg
