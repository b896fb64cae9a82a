#pragma once
// The later allocation of saved payments and collections: a payment or
// collection confirmed before all its value was allocated keeps the rest
// in ValDisponibila; these screens list such documents (of every kind of
// the side) and let the user add and remove their allocation lines through
// the allocation dialog, each operation saved at once, without making the
// document again: the head keeps what it was confirmed with (number,
// dates, confirmation date); only what is left to allocate is written
// back, the lines stay open while the document is not cancelled, and the
// document is posted again with its new allocations.
//
// Four screens, rows of the family table: payments and collections, each
// over all their documents or only over those of an open accounting
// period that still have something to allocate (the "Ex" rows). Opened
// for a partner (an invoice offering its partner's advances), a screen
// lists that partner's confirmed documents with something available.

#include <QHash>
#include <algorithm>

#include "payments/documents/BODocFinanciarAlocare.h"
#include "platform/db/Money.h"

namespace pv {

class TFBODocFinanciarAlocari : public TFBODocFinanciarAlocare {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocFinanciarAlocari(QObject* owner = nullptr);

    // The partner whose documents the screen lists (0: every partner).
    int AllocationPartner() const { return m_partner; }
    void ShowPartner(int partner);
    // One document of the screen's list by its key; false (and the list
    // left as it was) when the document is not one the screen offers: a
    // document of the other side, reversed, or outside the screen's list.
    bool ShowDocument(int IdSpatiu, int IdDocumentFinanciar);

    QString GetMasterSQL() override;
    void ValidateHeader() override;
    void CheckConfirmation() override;
    void UpdatePartnerCredit() override;

    Q_INVOKABLE void BOManager__BeforeUpdatesAlocari();
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetailAlocari();
    Q_INVOKABLE bool BOManager_MD_OnCanModifyDetailAlocari();
    Q_INVOKABLE bool BOManager_MD_OnCanDeleteDetailAlocari();

protected:
    void DataModuleCreate() override;
    void BeforeUpdatesTran() override;
    // A payment's save posts its later allocations, not the payment again.
    void RunPosting() override;

private:
    QString ListText() const;
    void ReopenWith(const QString& text);
    bool IsPayment() const;
    // What a confirmed payment paid on each invoice (by its id) when the
    // save began, read in the save's transaction.
    QHash<int, Money> m_allocatedBefore;
    bool m_laterAllocation = false;
    int m_partner = 0;
};

} // namespace pv
