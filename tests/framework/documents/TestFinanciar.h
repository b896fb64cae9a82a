#pragma once
// A minimal financial document kind standing on the shared document life
// (TFBODocLife with the letter "DF"): head _DocumentFinanciar keyed by
// IdDocumentFinanciar, its document actions as lines. It stands for the
// payments subsystem, which registers the financial documents' kind.

#include "framework/data/DataModuleServices.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/BODocLife.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/data/FormControl.h"

namespace pv::test {

class TFBODocTestFinanciar : public TFBODocLife {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocTestFinanciar(QObject* owner = nullptr) : TFBODocLife(owner, QStringLiteral("DF")) {}

    Q_INVOKABLE void BOManager_M_OnPutMasterId()
    {
        ds::DataSet* m = Master();
        m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->setAsInteger(GetNextId(QStringLiteral("DocumentFinanciar")));
        m->fieldByName(QStringLiteral("IdSpatiu"))->setAsInteger(documents::InstallationLocation());
        m->fieldByName(QStringLiteral("IdTipDocument"))->setAsInteger(BODocument()->IdTipTran());
        m->fieldByName(QStringLiteral("IsAnulat"))->setAsInteger(0);
        m->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(0);
        ConfirmedOnEntry = false;
    }
    Q_INVOKABLE void BOManager_MD_OnAddDetail()
    {
        Detail()->append();
        BOManager_MD_OnPutDetailId();
    }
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
