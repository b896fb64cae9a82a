#pragma once
// The new-document context: what a screen hands to the financial document
// form it opens on a new document (the bank statement's add menu, an
// online payment batch, an advance settlement, an invoice opening the
// allocation of its partner). One scoped object holds the values; while it
// lives the main window opens the kind's form modally on a new document,
// the form's business object takes its defaults from it, and what the form
// saved is read from it. Its destructor clears everything, also when an
// error ends the operation.
//
//   {
//       payments::NewDocumentContext ctx;
//       ctx.values.bankAccount = account;
//       ctx.values.date = day;
//       mainWindow->runAction("acPlataBanca");
//       const int saved = ctx.LastSavedDocument();
//   }

#include <QDate>
#include <QList>

namespace pv::payments {

struct NewDocumentValues {
    int bankAccount = 0;        // the own bank account of a new bank document
    QDate date;                 // the date of the new document
    int person = 0;             // the person paid or collected from
    int onlinePaymentMode = 0;  // 1 while an online payment batch makes the document
    int allocationPartner = 0;  // the partner whose allocation screen opens
};

class NewDocumentContext {
public:
    NewDocumentContext();
    ~NewDocumentContext();
    NewDocumentContext(const NewDocumentContext&) = delete;
    NewDocumentContext& operator=(const NewDocumentContext&) = delete;

    NewDocumentValues values;

    // The financial document saved last while the context lived (0: none),
    // and every one saved, in order.
    int LastSavedDocument() const;
    QList<int> SavedDocuments() const { return m_saved; }

    // The context in force (nullptr: the form was opened from the menu).
    static NewDocumentContext* Current();
    // Whether a form is being opened on a new document (OpenAsNew).
    static bool OpenAsNew() { return Current() != nullptr; }
    // Called by the financial documents when one is saved.
    static void DocumentSaved(int idDocumentFinanciar);

private:
    NewDocumentContext* m_previous = nullptr;
    bool m_previousRequest = false;
    QList<int> m_saved;
};

} // namespace pv::payments
