#pragma once
// What a cancellation and a return of an outgoing document share: the
// document they stand on (the source) is chosen from a candidate list
// (DocumentInitial), the head's partner brings its work points, the kind's
// lookup lists open with the object, the list opens one document with its
// own columns, and the partner's credit movement follows the posting.
//
// The kinds set on their resource root:
// - RequireWorkPoint: the head's work point first; the candidates are that
//   work point's documents;
// - CreditSign: when not 0, the partner's credit movement is recorded
//   (spCredit) with that sign after the posting, under CreditTip ("C" the
//   client side, the default; "F" the supplier side);
// - OpenLists: the kind's lookup lists, opened when the object is made.

#include "framework/documents/BODocIn.h"

namespace pv {

class TFBODocSursaIesire : public TFBODocIn {
    Q_OBJECT
    Q_PROPERTY(bool RequireWorkPoint MEMBER RequireWorkPoint)
    Q_PROPERTY(int CreditSign MEMBER CreditSign)
    Q_PROPERTY(QString CreditTip MEMBER CreditTip)
    Q_PROPERTY(QString OpenLists MEMBER OpenLists)

public:
    bool RequireWorkPoint = false;
    int CreditSign = 0;
    QString CreditTip = QStringLiteral("C");
    QString OpenLists;

    // The candidate documents.
    ds::DataSet* DocumentInitial() const;

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    // A kind with a list of the partner's work points (PunctLucruList,
    // parameter IdFirma): the new partner's points, the first one chosen.
    Q_INVOKABLE void MasterIdPartenerChange(pv::ds::Field* Sender);

protected:
    explicit TFBODocSursaIesire(QObject* owner);

    void DataModuleCreate() override;
    // The list's text on one document (opened by its key): the list's
    // condition on the kind (ListCondition) becomes one on the key.
    QString GetMasterSQL() override;
    virtual QString ListCondition() const = 0;

    // Set while a chosen source's fields are copied into the head: the
    // head's own checks and reactions stand aside.
    bool Choosing = false;

private:
    QString m_listSQL;
};

} // namespace pv
