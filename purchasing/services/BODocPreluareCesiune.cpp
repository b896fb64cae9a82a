/*
 * Keeps a supplier service invoice and a second document of type -120002 in step, the second one's
 * fields being held on the invoice's master under names ending in D2. A new invoice gets the
 * second document's keys at once, and saving writes that document and its link. Posting a
 * confirmed invoice then hands both pairs of keys to a database procedure. The list condition and
 * the list columns find the second document through the same link.
 */
#include "purchasing/services/BODocPreluareCesiune.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "platform/db/Connection.h"

namespace pv {

namespace cession_detail {

ds::Field* F(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }

} // namespace cession_detail

using namespace cession_detail;

TFBODocPreluareCesiune::TFBODocPreluareCesiune(QObject* owner) : TFBODocServFurn(owner) {}

QString TFBODocPreluareCesiune::ListCondition() const
{
    // The text begins with "and" because it is added to the where part of the list query, where D
    // is the listed document. It is the opposite of the base class's "not exists", so the two
    // lists do not overlap.
    return QStringLiteral("and exists (select 1 from _DocumentXDocument CX inner join _Document CD on CD.IdSpatiu = "
                          "CX.IdSpatiuChild and CD.IdDocument = CX.IdDocumentChild and CD.IdTipTran = -120002 "
                          "where CX.IdSpatiu = D.IdSpatiu and CX.IdDocument = D.IdDocument)");
}

void TFBODocPreluareCesiune::BOManager_M_OnPutMasterIdCession()
{
    if (auto* clients = Component<ds::DataSet>(QStringLiteral("qClient")); clients && !clients->isActive() && ProgramConnection())
        clients->open();
    BOManager_M_OnPutMasterIdInvoice();
    ds::DataSet* m = Master();
    // Read after the base handler has run, so the second document shares the IdSpatiu the invoice
    // holds by then.
    F(m, "IdSpatiuD2")->setValue(F(m, "IdSpatiu")->value());
    // The key is taken before anything is saved and stays on the master, so WriteOwnRowsInTran can
    // use it for the first insert and for later updates of the same row.
    F(m, "IdDocumentD2")->setAsInteger(GetNextId(QStringLiteral("Document")));
    F(m, "NumarDocumentD2")->setAsString(QString::number(GetNextDocNumber(QStringLiteral("Document"))));
}

bool TFBODocPreluareCesiune::UsesPostingDate() const
{
    // The value is trimmed before it is compared, so " 1 " counts as 1; any other value, or no
    // connection, gives false.
    return ProgramConnection() && GetAppParam(QStringLiteral("FACTIN_DATACONT"), QStringLiteral("VAL"), QString()).toString().trimmed()
                                      == QLatin1String("1");
}

QString TFBODocPreluareCesiune::ListColumns() const
{
    // The debtor document under the take-over.
    QStringList columns;
    // Each name is used twice: ValDocument gives min(CD.ValDocument) as ValDocumentD2, the same
    // name the master field has. The min keeps each subquery to a single value, null where nothing
    // is linked.
    for (const char* c : {"IdSpatiu", "IdDocument", "IdPartener", "NumarDocument", "ValDocument"})
        columns << QStringLiteral("(select min(CD.%1) from _DocumentXDocument CX inner join _Document CD on CD.IdSpatiu = "
                                  "CX.IdSpatiuChild and CD.IdDocument = CX.IdDocumentChild and CD.IdTipTran = -120002 "
                                  "where CX.IdSpatiu = D.IdSpatiu and CX.IdDocument = D.IdDocument) as %1D2")
                       .arg(QString::fromLatin1(c));
    return columns.join(QStringLiteral(", "));
}

void TFBODocPreluareCesiune::WriteOwnRowsInTran()
{
    TFBODocServFurn::WriteOwnRowsInTran();
    ds::DataSet* m = Master();
    // Checked before the statements below, so no second document is written without its client.
    if (F(m, "IdPartenerD2")->isNull())
        RaiseError(QStringLiteral("Alegeti clientul de pe document!"));
    db::Params p = db::params({{QStringLiteral("s"), F(m, "IdSpatiu")->value()},
                               {QStringLiteral("d"), F(m, "IdDocument")->value()},
                               {QStringLiteral("s2"), F(m, "IdSpatiuD2")->value()},
                               {QStringLiteral("d2"), F(m, "IdDocumentD2")->value()},
                               {QStringLiteral("day"), F(m, "DataDocument")->value()},
                               {QStringLiteral("p2"), F(m, "IdPartenerD2")->value()},
                               {QStringLiteral("nr2"), F(m, "NumarDocumentD2")->value()},
                               {QStringLiteral("v2"), F(m, "ValDocumentD2")->value()},
                               {QStringLiteral("cur"), F(m, "IdValuta")->value()}});
    db::Connection& con = RequireProgramConnection();
    // The first save inserts the row; a later one meets the same key and updates only the date,
    // client, number and sum, so the confirmed and cancelled flags of an existing row are not
    // reset.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, IdPartener, NumarDocument, ValDocument, DataIntroducere) "
                               "values (:s2, :d2, :day, 0, 0, -350, -120002, :cur, :p2, :nr2, :v2, getdate()) "
                               "on conflict (IdSpatiu, IdDocument) do update set DataDocument = excluded.DataDocument, "
                               "IdPartener = excluded.IdPartener, NumarDocument = excluded.NumarDocument, "
                               "ValDocument = excluded.ValDocument"),
                p);
    // The "not exists" test lets the invoice be saved again without a second copy of the link.
    con.execute(QStringLiteral("insert into _DocumentXDocument (IdSpatiu, IdDocument, IdSpatiuChild, IdDocumentChild) "
                               "select :s, :d, :s2, :d2 where not exists (select 1 from _DocumentXDocument where IdSpatiu = :s "
                               "and IdDocument = :d and IdSpatiuChild = :s2 and IdDocumentChild = :d2)"),
                p);
}

int TFBODocPreluareCesiune::CloneTakeOver()
{
    const int spatiu = CurrentIdSpatiu();
    const int document = CurrentIdDocument();
    if (!document)
        return 0;
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa creati o factura similara?"), MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return 0;
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), spatiu);
    p.set(QStringLiteral("@IdDocument"), document);
    p.set(QStringLiteral("@IdDocumentNew"), QVariant());
    int created = 0;
    {
        // The inner block ends the transaction before OpenDocument runs, so the list is read after
        // the commit.
        DataModuleTransactionScope tran;
        const db::ResultSet r = RequireProgramConnection().callProcedure(QStringLiteral("_C_CloneazaFacturaClientServicii"), p);
        created = r.rows.value(0).value(0).toInt();
        tran.commit();
    }
    OpenDocument(spatiu, created);
    return created;
}

void TFBODocPreluareCesiune::RunPostingChain()
{
    TFBODocServFurn::RunPostingChain();
    ds::DataSet* m = Master();
    // An unconfirmed or cancelled invoice stops here, after the base chain has run.
    if (!documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return;
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu1"), F(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdDocument1"), F(m, "IdDocument")->value());
    p.set(QStringLiteral("@IdSpatiu2"), F(m, "IdSpatiuD2")->value());
    p.set(QStringLiteral("@IdDocument2"), F(m, "IdDocumentD2")->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_C_PreluareCesiuneAfterUpdates"), p);
}

// Names TFBODocIn directly to pass over the version in TFBODocServFurn, which would ask about a
// zero price.
void TFBODocPreluareCesiune::RecalculateDetailRow() { TFBODocIn::RecalculateDetailRow(); }

} // namespace pv

#include "moc_BODocPreluareCesiune.cpp"
