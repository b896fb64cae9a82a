#pragma once
// The maintenance screens of confirmed payments and collections: each lists
// the documents of one side (every kind but the compensations, whose two
// documents are kept together by their own screen) and takes the current
// one a step back. Three kinds of screen share the class, told apart by the
// kind's name:
//   - state change ("ModStare"): the allocated or confirmed documents;
//     "Dealocare" drops the allocation, "Deconfirmare" unconfirms (the
//     family's unconfirmation, then the state change);
//   - cancellation ("Anulare"): the confirmed documents, cancelled ones with
//     their cancellation date; "Anuleaza document" cancels;
//   - reversal ("Stornare"): the confirmed, not cancelled documents and the
//     reversing documents; "Stornare" writes the reversing document on the
//     accounting date typed; a payment's reversal may be deleted again.
// No screen makes or edits a document: each operation runs its procedure in
// one transaction on the document it was started on (its key taken when the
// user answers the question), and the list is read again.

#include <QDate>

#include "payments/documents/BODocFinanciarAlocare.h"

namespace pv {

class TFBODocFinIntretinere : public TFBODocFinanciarAlocare {
    Q_OBJECT

public:
    enum class Mode { StateChange, Cancel, Reverse };

    Q_INVOKABLE explicit TFBODocFinIntretinere(QObject* owner = nullptr);

    Mode ScreenMode() const { return m_mode; }

    // The accounting date of a reversal, typed on the screen.
    QDate ReversalDate;

    // --- state change
    bool CanDeallocate() const;
    bool CanUnconfirm() const;
    void Deallocate();
    // The family's unconfirmation, then the second step on the same
    // document, even when the list read again no longer shows it.
    void UnconfirmState();

    // --- cancellation and reversal
    bool CanCancel() const;
    bool CanReverse() const;
    void CancelDocument();
    void ReverseDocument();
    // A payment's reversal: the reversing document deleted (from either of
    // the two documents).
    bool CanDeleteReversal();
    void DeleteReversal();

    QString GetMasterSQL() override;
    void UpdatePartnerCredit() override {}

protected:
    void DataModuleCreate() override;

private:
    struct Key {
        int spatiu = 0;
        int document = 0;
    };
    Key CurrentKey() const;
    bool Ask(const QString& question) const;
    // The procedure with the document's key in one transaction, then the
    // list read again (on the document when it is still listed).
    void RunOnDocument(const Key& key, const QString& procedure, const QList<QPair<QString, QVariant>>& extra);
    int Flag(const char* name) const;

    Mode m_mode = Mode::StateChange;
    // The list's text (opening one document replaces the query's).
    QStringList m_listSql;
};

} // namespace pv
