#pragma once
// Hands a file to the desktop's opener for its kind (a spreadsheet to the
// spreadsheet program, a document to the word processor), never running it
// as a program. The opener runs on its own: nothing started here is left
// waiting on this process.

#include <QString>
#include <functional>

namespace pv::sys {

// False when the file does not exist or the desktop has no opener for it.
bool openDocument(const QString& fileName);

// Shows a folder in the desktop's file browser; false when it is not a
// folder or the desktop cannot show it. Goes through the same replaceable
// opener as the files.
bool openFolder(const QString& folder);

// Replaces the desktop's opener (tests record the file instead); an empty
// function puts the desktop's back. Returns the previous replacement.
using DocumentOpener = std::function<bool(const QString& fileName)>;
DocumentOpener setDocumentOpener(DocumentOpener opener);

} // namespace pv::sys
