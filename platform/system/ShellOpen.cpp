/*
 * Checks that a path names an existing file or folder, then hands its absolute path to one
 * replaceable opener, or to QDesktopServices while that opener is empty.
 */
#include "platform/system/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace pv::sys {

namespace {
DocumentOpener& opener()
{
    static DocumentOpener o;
    return o;
}
} // namespace

bool openDocument(const QString& fileName)
{
    const QFileInfo fi(fileName);
    if (!fi.exists() || !fi.isFile())
        return false;
    if (opener())
        return opener()(fi.absoluteFilePath());
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

bool openFolder(const QString& folder)
{
    const QFileInfo fi(folder);
    if (!fi.exists() || !fi.isDir())
        return false;
    if (opener())
        return opener()(fi.absoluteFilePath());
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

DocumentOpener setDocumentOpener(DocumentOpener o)
{
    // The old opener is moved out before the slot is overwritten, so the caller can give it back
    // later.
    DocumentOpener old = std::move(opener());
    opener() = std::move(o);
    return old;
}

} // namespace pv::sys
