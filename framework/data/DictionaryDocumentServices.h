#pragma once
// The document services of the global dictionary: what every document type
// shares. It opens a document's own window (through the main window's modal
// opening, DictionaryHost::openModalByClass), its accounting note (posting
// the document when it has none, or first when asked), its payment
// allocation, the SQL window and the map of linked documents, and queues
// e-mails. The pickers and the grid viewer are the host's. It keeps the
// note viewer from its first use on.

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include "framework/data/DictionarySection.h"

namespace pv {

struct DocumentMapBox;

class DictionaryDocumentServices : public DictionarySection {
public:
    explicit DictionaryDocumentServices(TFBODictionary& dictionary) : DictionarySection(dictionary) {}

    void OpenDocumentForm(int IdSpatiu, int IdDocument, const QString& TipDoc);
    void ShowDocumentAccountingNote(int IdSpatiu, int IdDocument, const QString& TipDoc, int Repost);
    int ShowAccountingNote(int IdAccountingNote, int IdSpatiu = -1);
    void ShowPaymentAllocation(int IdSpatiu, int IdDocument);
    void QueueEmail(const QString& Email, const QString& Text, const QString& Subject, const QString& Attachment,
                    const QString& ProfileName, const QString& CC, const QString& BCC);
    void OpenSqlRun(const QString& Text);
    void ShowDocumentMap(int IdSpatiu, int IdDocument, const QString& TipDoc, int Top, int Left);
    QList<DocumentMapBox> BuildDocumentMap(int IdSpatiu, int IdDocument, const QString& TipDoc);

private:
    // Posts the document again in a transaction of its own; a failure is
    // rolled back and reported, and the result is false.
    bool postDocument(int IdSpatiu, int IdDocument, const QString& TipDoc);
    int openRegisteredWindow(const QString& className, const char* method, const QVariantList& args);
    // Calls `method` with `args` on the window, then runs it modally when
    // it is a dialog; returns the modal result (0 for other windows).
    int runWindow(QObject* window, const char* method, const QVariantList& args);

    QPointer<QObject> m_noteViewer;
};

} // namespace pv
