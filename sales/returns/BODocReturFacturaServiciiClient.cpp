#include "sales/returns/BODocReturFacturaServiciiClient.h"

#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "stock/cancellations/SourceDocument.h"

namespace pv {

TFBODocReturFacturaServiciiClient::TFBODocReturFacturaServiciiClient(QObject* owner) : TFBODocReturFacturaClient(owner) {}

void TFBODocReturFacturaServiciiClient::FillLineFromStock(double Quantity)
{
    const ds::DataSet* e = spElemente();
    ds::DataSet* d = Detail();
    const Money q = Money::fromDouble(Quantity);
    for (const char* name : {"IdProdus", "BBD", "Lot", "Produs", "ProcTVA", "Descriere"})
        d->fieldByName(QLatin1String(name))->setValue(e->fieldByName(QLatin1String(name))->value());
    // A service has no batch: the incoming head asks for one all the same.
    if (d->fieldByName(QStringLiteral("BBD"))->isNull())
        d->fieldByName(QStringLiteral("BBD"))->setValue(QDateTime(GetServerDate().addDays(36500), QTime(0, 0)));
    if (d->fieldByName(QStringLiteral("Lot"))->asString().trimmed().isEmpty())
        d->fieldByName(QStringLiteral("Lot"))->setAsString(QStringLiteral(" - "));
    d->fieldByName(QStringLiteral("CantDoc"))->setAsMoney(q);
    d->fieldByName(QStringLiteral("Cant"))->setAsMoney(q);
    // The service at the price the client paid for it.
    const QVariant price = e->fieldByName(QStringLiteral("PretCuDisc"))->value();
    for (const char* name : {"PretDoc", "PretCuDisc", "PretFaraDisc"})
        d->fieldByName(QLatin1String(name))->setValue(price);
    d->fieldByName(QStringLiteral("IdSpatiuParent"))->setValue(e->fieldByName(QStringLiteral("IdSpatiu"))->value());
    d->fieldByName(QStringLiteral("IdElemDocumentParent"))->setValue(e->fieldByName(QStringLiteral("IdElemDocument"))->value());
}

void TFBODocReturFacturaServiciiClient::BeforeChooseInitialDocument()
{
    const int client = Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger();
    if (client == 0)
        RaiseError(QStringLiteral("Alegeti un client!"));
    if (Detail()->isActive() && !Detail()->isEmpty())
        RaiseError(QStringLiteral("Nu puteti alage un document daca aveti produse in detailiu!"));
    // Any of the client's invoices, whichever of its work points it went to.
    stock::SetCandidateParams(*this, *DocumentInitial(), GetReturnedTipTran(), false, QDate(1900, 1, 1));
    DocumentInitial()->paramByName(QStringLiteral("IdPartener")).value = client;
}

void TFBODocReturFacturaServiciiClient::AfterInitialDocumentChosen()
{
    // The return credits the invoice at its own discount.
    Master()->fieldByName(QStringLiteral("ProcDiscFact"))->setValue(DocumentInitial()->fieldByName(QStringLiteral("ProcDiscFact"))->value());
}

void TFBODocReturFacturaServiciiClient::BOManager__AfterUpdatesTranServ()
{
    TFBODocReturFacturaClient::BOManager__AfterUpdatesTran();
    // Inside the save: a line returned beyond what is left of it refuses
    // the whole save, whoever saved the other returns.
    RunDocumentProcedure(QStringLiteral("spCheckRetur"));
}

} // namespace pv

#include "moc_BODocReturFacturaServiciiClient.cpp"
