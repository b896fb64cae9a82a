#pragma once
// The program's file dialogs: every dialog that names a file or a folder
// goes through these (a rule of the tests holds the source to it).
//
// Qt's own dialog, and the desktop's, open the files of the folder they
// list to guess their type and icon from their first bytes. Opening and
// closing the company file or its -wal or -shm through a descriptor of the
// process's own drops every SQLite lock the process holds on them (see
// platform/db/FileLocks.h). These dialogs are Qt's widget dialog, never
// the desktop's, with types and icons told from the name only; they refuse
// the company file of an open connection and its companions; and when one
// closes, the connections of the thread check that they still hold their
// locks.
//
// The arguments are those of QFileDialog's static functions: `dir` is the
// folder to start in, or a file name (with or without its folder) to
// propose; empty starts in the folder of the last dialog, or the current
// one. `filter` is a list of name filters separated by ";;". The result is
// the chosen path, empty when the user cancelled.
#include <QString>

class QWidget;

namespace pv::wdg {

QString saveFileName(QWidget* parent = nullptr, const QString& caption = QString(), const QString& dir = QString(),
    const QString& filter = QString());
QString openFileName(QWidget* parent = nullptr, const QString& caption = QString(), const QString& dir = QString(),
    const QString& filter = QString());
QString existingFolder(QWidget* parent = nullptr, const QString& caption = QString(), const QString& dir = QString());

} // namespace pv::wdg
