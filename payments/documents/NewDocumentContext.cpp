/*
 * Keeps the contexts in force as a chain: each new one remembers its predecessor, and the
 * innermost receives the saved ids.
 */
#include "payments/documents/NewDocumentContext.h"

#include "framework/forms/FMasterDetail.h"

namespace pv::payments {

namespace {
NewDocumentContext* currentContext = nullptr;
}

NewDocumentContext::NewDocumentContext() : m_previous(currentContext), m_previousRequest(NewDocumentRequest)
{
    currentContext = this;
    // The main window's actions open their form modally on a new document.
    NewDocumentRequest = true;
}

NewDocumentContext::~NewDocumentContext()
{
    // Restores what the constructor found, so nested contexts must end in reverse order.
    currentContext = m_previous;
    NewDocumentRequest = m_previousRequest;
}

int NewDocumentContext::LastSavedDocument() const { return m_saved.isEmpty() ? 0 : m_saved.last(); }

NewDocumentContext* NewDocumentContext::Current() { return currentContext; }

void NewDocumentContext::DocumentSaved(int idDocumentFinanciar)
{
    // Without a context, or with id 0, nothing is recorded.
    if (currentContext && idDocumentFinanciar != 0)
        currentContext->m_saved << idDocumentFinanciar;
}

} // namespace pv::payments
