#include "cashbank/cash/BORegistruCasa.h"

#include "cashbank/CashBankRows.h"
#include "cashbank/database/CashIds.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/Connection.h"

namespace pv {

using namespace pv::cashbank;

TQivClientDataSet* TFBORegistruCasa::qSerieChitanta() const
{
    return Component<TQivClientDataSet>(QStringLiteral("qSerieChitanta"));
}

void TFBORegistruCasa::BOManager__OnInitializeDictionary()
{
    for (const char* name : {"qAgent", "qClient"}) {
        ds::DataSet* list = Component<ds::DataSet>(QLatin1String(name));
        list->close();
        list->open();
    }
    RefreshReceiptSeries();
}

void TFBORegistruCasa::RefreshReceiptSeries()
{
    setParam(qSerieChitanta(), "IdSpatiu", FBODictionary() ? FBODictionary()->GetHostLocation() : 1);
    qSerieChitanta()->close();
    qSerieChitanta()->open();
}

void TFBORegistruCasa::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    F(m, "IdCentralizatorCasa")->setValue(GetNextId(QStringLiteral("CentralizatorCasa")));
    F(m, "IdSpatiu")->setValue(FBODictionary() ? FBODictionary()->GetHostLocation() : 1);
    F(m, "IdAgent")->setValue(AllAgents);
    F(m, "IsFinalizat")->setValue(0);
    F(m, "Data")->setValue(QDateTime(GetServerDate(), QTime()));
    F(m, "DataIntroducere")->setValue(GetServerDateTime());
    F(m, "ValoareTotala")->setAsMoney(Money());
}

void TFBORegistruCasa::BOManager_M_OnCheckMaster()
{
    if (F(Master(), "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data registrului!"));
    if (F(Master(), "Data")->asDateTime().date() > GetServerDate())
        RaiseError(QStringLiteral("Data trebuie sa fie mai mica decat data curenta!"));
}

bool TFBORegistruCasa::open() const
{
    ds::DataSet* m = Master();
    return hasRow(m) && F(m, "IsFinalizat")->oldValue().toInt() != 1;
}

bool TFBORegistruCasa::CanInsertDetail() { return open(); }

bool TFBORegistruCasa::CanDeleteDetail() { return open() && hasRow(Detail()); }

bool TFBORegistruCasa::CanModifyDetail() { return open() && hasRow(Detail()); }

void TFBORegistruCasa::MasterIdAgentValidate(ds::Field*)
{
    if (hasRow(Detail()))
        RaiseError(QStringLiteral("Nu puteti schimba agentul daca aveti chitante introduse!"));
}

void TFBORegistruCasa::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    F(d, "IdSpatiu")->setValue(F(m, "IdSpatiu")->value());
    F(d, "IdDocumentFinanciar")->setValue(GetNextId(QStringLiteral("DocumentFinanciar")));
    F(d, "IdCentralizatorCasa")->setValue(F(m, "IdCentralizatorCasa")->value());
    F(d, "Sens")->setValue(QStringLiteral("I"));
    for (const char* flag : {"IsConfirmat", "IsStornat", "IsAnulat", "IsAlocat"})
        F(d, flag)->setValue(0);
    F(d, "SeContabilizeaza")->setValue(1);
    F(d, "IdTipDocument")->setValue(KindCashReceipt);
    F(d, "IdOperator")->setValue(DictionaryUserId());
    F(d, "MomentOperare")->setValue(GetServerDateTime());
    F(d, "Data")->setValue(F(m, "Data")->value());
    F(d, "DataContabila")->setValue(F(m, "Data")->value());
}

void TFBORegistruCasa::BOManager_MD_OnAddDetail()
{
    ds::DataSet* m = Master();
    if (!CanInsertDetail())
        return;
    if (F(m, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data registrului!"));
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    if (!Detail()->isActive())
        SyncMasterDetail();
    Detail()->append();
}

void TFBORegistruCasa::DetailIdSerieChitantaChange(ds::Field* Sender)
{
    // The receipt's number is the pre-printed one.
    ds::DataSet* series = qSerieChitanta();
    if (!Sender->isNull() && series->isActive() && series->locate(QStringLiteral("IdSerieChitanta"), Sender->value()))
        F(Detail(), "Numar")->setValue(F(series, "Serie")->value());
}

void TFBORegistruCasa::BOManager_MD_OnCheckDetail()
{
    ds::DataSet* d = Detail();
    if (F(d, "IdPartener")->isNull())
        RaiseError(QStringLiteral("Alegeti clientul!"));
    if (F(d, "IdSerieChitanta")->isNull())
        RaiseError(QStringLiteral("Alegeti numarul chitantei!"));
    if (moneyOf(F(d, "ValDocument")->value()) <= Money())
        RaiseError(QStringLiteral("Introduceti valoarea chitantei!"));
    if (F(d, "ValDisponibila")->isNull())
        F(d, "ValDisponibila")->setValue(F(d, "ValDocument")->value());
}

void TFBORegistruCasa::CalculValori()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (!hasRow(m))
        return;
    Money total;
    if (d->isActive())
        for (int row = 0; row < d->recordCount(); ++row)
            total += moneyOf(d->value(row, F(d, "ValDocument")));
    if (moneyOf(F(m, "ValoareTotala")->value()) != total) {
        if (m->state() == ds::DataSetState::Browse)
            m->edit();
        F(m, "ValoareTotala")->setAsMoney(total);
    }
}

void TFBORegistruCasa::BOManager__BeforeUpdatesRegister()
{
    TFBOMasterDetail::BOManager__BeforeUpdates();
    CalculValori();
    if (Master()->state() != ds::DataSetState::Browse)
        Master()->post();
}

void TFBORegistruCasa::BOManager__AfterUpdatesTran()
{
    ds::DataSet* m = Master();
    if (!hasRow(m) || F(m, "IsFinalizat")->asInteger() != 1)
        return;
    db::Connection& con = RequireProgramConnection();
    const db::Params key = db::params({{QStringLiteral("s"), F(m, "IdSpatiu")->value()},
                                       {QStringLiteral("c"), F(m, "IdCentralizatorCasa")->value()}});
    // Numbered once, when first finalised; its receipts confirmed with it.
    if (con.scalar(QStringLiteral("select Numar from _CentralizatorCasa where IdSpatiu = :s and IdCentralizatorCasa = :c"), key)
            .isNull()) {
        db::Params p;
        p.set(QStringLiteral("@Nume"), QStringLiteral("NumarCentralizatorCasa"));
        p.set(QStringLiteral("@NextId"), QVariant());
        con.callProcedure(QStringLiteral("_GetNextNrDoc"), p);
        db::Params q = key;
        q.set(QStringLiteral("n"), p.byName(QStringLiteral("@NextId")).value);
        con.execute(QStringLiteral("update _CentralizatorCasa set Numar = :n where IdSpatiu = :s and IdCentralizatorCasa = :c"), q);
    }
    con.execute(QStringLiteral("update _DocumentFinanciar set IsConfirmat = 1, DataConfirmare = "
                               "(select Data from _CentralizatorCasa where IdSpatiu = :s and IdCentralizatorCasa = :c) "
                               "where IsConfirmat = 0 and exists (select 1 from _ChitantaFiscala CF "
                               "where CF.IdSpatiu = _DocumentFinanciar.IdSpatiu "
                               "and CF.IdDocumentFinanciar = _DocumentFinanciar.IdDocumentFinanciar "
                               "and CF.IdSpatiu = :s and CF.IdCentralizatorCasa = :c)"),
                key);
}

} // namespace pv
