#include "cashbank/ops/BODocFinanciarPropriu.h"

#include "cashbank/CashBankRows.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "payments/documents/NewDocumentContext.h"
#include "platform/db/Connection.h"

namespace pv {

using namespace pv::cashbank;

namespace ownops {

constexpr int OwnBankDocument = -10003;
constexpr int WithdrawalKind = -10006;
constexpr int WithdrawalToDesk = -400003;

} // namespace ownops

TFBODocFinanciarPropriu::TFBODocFinanciarPropriu(QObject* owner) : TFBODocFinanciar(owner) {}

TQivClientDataSet* TFBODocFinanciarPropriu::qContPropriu() const
{
    return Component<TQivClientDataSet>(QStringLiteral("qContPropriu"));
}

TQivClientDataSet* TFBODocFinanciarPropriu::qCasaT() const { return Component<TQivClientDataSet>(QStringLiteral("qCasaT")); }

bool TFBODocFinanciarPropriu::IsWithdrawal() const
{
    return F(Master(), "IdTipDocument")->asInteger() == ownops::WithdrawalKind;
}

void TFBODocFinanciarPropriu::BOManager__OnInitializeDictionaryPropriu()
{
    for (TQivClientDataSet* list : {qContPropriu(), qCasaT(), Component<TQivClientDataSet>(QStringLiteral("qAvans")),
                                     Component<TQivClientDataSet>(QStringLiteral("qSalariat"))}) {
        list->close();
        list->open();
    }
}

void TFBODocFinanciarPropriu::BOManager_M_OnPutMasterIdPropriu()
{
    TFBODocFinanciar::BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    F(m, "IdTipDocBanca")->setValue(ownops::OwnBankDocument);
    F(m, "Sens")->setValue(NewSens);
    F(m, "Curs")->setAsMoney(Money::fromInt(1));
    if (IsWithdrawal()) {
        F(m, "IsNotInDecont")->setValue(0);
        F(m, "IdTipDocEx")->setValue(ownops::WithdrawalToDesk);
    }
}

void TFBODocFinanciarPropriu::BOManager_MD_OnAddMasterPropriu()
{
    TFBOMasterDetail::BOManager_MD_OnAddMaster();
    const payments::NewDocumentContext* ctx = payments::NewDocumentContext::Current();
    if (!ctx || !hasRow(Master()))
        return;
    ds::DataSet* m = Master();
    if (ctx->values.bankAccount != 0)
        F(m, "IdContBancaProprie")->setValue(ctx->values.bankAccount);
    if (ctx->values.date.isValid() && ctx->values.date.daysTo(GetServerDate()) < 3650)
        F(m, "Data")->setValue(QDateTime(ctx->values.date, QTime()));
    if (IsWithdrawal() && ctx->values.person != 0)
        F(m, "IdPersoana")->setValue(ctx->values.person);
}

void TFBODocFinanciarPropriu::MasterIdContBancaProprieChange(ds::Field* Sender)
{
    TQivClientDataSet* accounts = qContPropriu();
    if (!accounts->isActive())
        accounts->open();
    if (!Sender->isNull() && accounts->locate(QStringLiteral("IdContBanca"), Sender->value()))
        F(Master(), "IdValuta")->setValue(F(accounts, "IdValuta")->value());
}

void TFBODocFinanciarPropriu::MasterIdCasaChange(ds::Field* Sender)
{
    // A withdrawal goes into a cash desk or to a settlement, not both.
    if (!Sender->isNull() && !F(Master(), "IdDecont")->isNull())
        F(Master(), "IdDecont")->clear();
}

void TFBODocFinanciarPropriu::MasterIdDecontChange(ds::Field* Sender)
{
    if (!Sender->isNull() && Master()->findField(QStringLiteral("IdCasa")) && !F(Master(), "IdCasa")->isNull())
        F(Master(), "IdCasa")->clear();
}

void TFBODocFinanciarPropriu::MasterIdTipDocExChange(ds::Field* Sender)
{
    F(Master(), "IdTipOperatie")->setValue(Sender->value());
}

void TFBODocFinanciarPropriu::ValidateHeader()
{
    TFBODocFinanciar::ValidateHeader();
    ds::DataSet* m = Master();
    if (F(m, "IdValuta")->isNull())
        RaiseError(QStringLiteral("Introduceti valuta!"));
    if (F(m, "IdContBancaProprie")->isNull())
        RaiseError(QStringLiteral("Introduceti contul societatii!"));
    if (F(m, "ValDocument")->isNull() || F(m, "ValDocument")->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
    if (F(m, "Curs")->isNull() || F(m, "Curs")->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti un curs positiv!"));
    if (!IsWithdrawal())
        return;
    const payments::NewDocumentContext* ctx = payments::NewDocumentContext::Current();
    const bool fromSettlement = ctx && ctx->values.person != 0;
    if (F(m, "IdCasa")->isNull()) {
        if (!fromSettlement && F(m, "IdDecont")->isNull()
            && ShowMessage(QStringLiteral("Nu ati ales nici o casa nici un decont!\r\nDoriti sa salvati documentul?"),
                           MessageKind::Confirmation, MessageButtons::YesNo)
                   != MessageButton::Yes)
            Abort();
        return;
    }
    TQivClientDataSet* desks = qCasaT();
    TQivClientDataSet* accounts = qContPropriu();
    if (!desks->isActive())
        desks->open();
    if (!accounts->isActive())
        accounts->open();
    if (!desks->locate(QStringLiteral("IdCasa"), F(m, "IdCasa")->value()))
        RaiseError(QStringLiteral("Nu s-a gasit casa!"));
    if (!accounts->locate(QStringLiteral("IdContBanca"), F(m, "IdContBancaProprie")->value()))
        RaiseError(QStringLiteral("Nu s-a gasit contul propriu!"));
    if (F(accounts, "IdValuta")->value() != F(desks, "IdValuta")->value())
        RaiseError(QStringLiteral("Valutele difera!!"));
    if (F(m, "IdValuta")->value() != F(desks, "IdValuta")->value())
        RaiseError(QStringLiteral("Valutele difera!"));
}

void TFBODocFinanciarPropriu::BOManager__BeforeUpdatesPropriu()
{
    ds::DataSet* m = Master();
    if (hasRow(m) && F(m, "IdTipDocument")->asInteger() == 4400 && F(m, "Sens")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti tipul dobanzii!"));
    TFBODocLife::BOManager__BeforeUpdates();
}

void TFBODocFinanciarPropriu::WriteOwnRowsInTran()
{
    TFBODocFinanciar::WriteOwnRowsInTran();
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    db::Connection& con = RequireProgramConnection();
    db::Params key;
    key.set(QStringLiteral("s"), F(m, "IdSpatiu")->value());
    key.set(QStringLiteral("d"), F(m, "IdDocumentFinanciar")->value());
    con.execute(QStringLiteral("delete from _DocumentFinanciarMasterXDoc where IdSpatiu = :s and IdDocumentFinanciar = :d "
                               "and Tip in ('A', 'D')"),
                key);
    if (F(m, "IdDecont")->isNull())
        return;
    key.set(QStringLiteral("m"), F(m, "IdDecont")->value());
    key.set(QStringLiteral("t"), SettlementTip);
    con.execute(QStringLiteral("insert into _DocumentFinanciarMasterXDoc (IdSpatiu, IdDocumentFinanciarMaster, "
                               "IdDocumentFinanciar, Tip) values (:s, :m, :d, :t)"),
                key);
}

} // namespace pv
