#pragma once
// A minimal financial document kind on the financial base (TFBODocFinanciar):
// a payment whose lines are its document actions, so that its lines need a
// key of their own besides the document's.

#include "framework/data/UtilCounters.h"
#include "framework/documents/BODocFinanciar.h"

namespace pv::test {

class TFBODocTestFinanciar : public TFBODocFinanciar {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocTestFinanciar(QObject* owner = nullptr) : TFBODocFinanciar(owner) {}

    // What the document form's "Deconfirmare" and "Stergere" call on an
    // object other than the stock documents' base.
    Q_INVOKABLE void Unconfirm() override { UnconfirmDocument(); }
    Q_INVOKABLE void DeleteDocument() override { TFBODocFinanciar::DeleteDocument(); }

    Q_INVOKABLE void BOManager_MD_OnPutDetailId()
    {
        ds::DataSet* d = Detail();
        d->fieldByName(QStringLiteral("IdSpatiu"))->setValue(Master()->fieldByName(QStringLiteral("IdSpatiu"))->value());
        d->fieldByName(QStringLiteral("IdDocPrimar"))
            ->setValue(Master()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value());
        d->fieldByName(QStringLiteral("TipDoc"))->setAsString(QStringLiteral("DF"));
        d->fieldByName(QStringLiteral("IdDocumentActiune"))->setAsInteger(GetNextId(QStringLiteral("DocumentActiune")));
    }
};

} // namespace pv::test
