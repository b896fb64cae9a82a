// The server side of the fixed-asset reception PV: confirming it makes the
// cards of its lines (received, state I), one per line or, for a line
// marked "Multiplu", one per unit, each with its share of the line's value
// (quantity x price, exactly); a line whose cards exist is not made again.
// Unconfirming or deleting the reception takes its cards back, unless a
// document already acts on one of them.
#include "assets/database/AssetsProcedureGroups.h"

#include "assets/cards/CardConstants.h"
#include "assets/database/CardRows.h"
#include "assets/database/DocumentKindsMF.h"
#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Params.h"

namespace pv::assets {

namespace reception {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;
using pv::db::ProcCall;

using cardrows::MoneyOf;

void makeCards(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 document = call.inInt(QStringLiteral("@IdDocument"));
    const auto lines = con.select(
        QStringLiteral("select E.IdElemDocument, E.CantDoc, E.PretDoc, E.Descriere, P.Nume, E.IdGestiune, "
                       "coalesce(X.IsMFMultiplu, 0), coalesce(X.IsObiectInventar, 0) from _ElemDocument E "
                       "left join _Produs P on P.IdProdus = E.IdProdus "
                       "left join _ElemDocumentMijlocFix X on X.IdSpatiu = E.IdSpatiu and X.IdElemDocument = E.IdElemDocument "
                       "where E.IdSpatiu = :s and E.IdDocument = :d order by E.IdElemDocument"),
        cardrows::Key(spatiu, "d", document));
    for (const auto& r : lines.rows) {
        const Params line = cardrows::Key(spatiu, "l", r[0]);
        if (con.scalar(QStringLiteral("select count(*) from _MF_Fisa where IdSpatiu = :s and IdElemDocumentIntrare = :l"), line).toInt() > 0)
            continue;
        const Money quantity = MoneyOf(r[1]);
        if (quantity.raw() % Money::Scale != 0 || quantity <= Money())
            throw DbError(QStringLiteral("Cantitatea receptionata a unui mijloc fix trebuie sa fie un numar intreg pozitiv!"));
        const qint64 units = quantity.raw() / Money::Scale;
        const bool multiple = r[6].toInt() == 1;
        const qint64 cards = multiple ? units : 1, each = multiple ? 1 : units;
        const Money value = MoneyOf(r[2]) * each;
        const QString name = r[3].toString().trimmed().isEmpty() ? r[4].toString() : r[3].toString().trimmed();
        for (qint64 i = 0; i < cards; ++i) {
            Params p = cardrows::Key(spatiu, "l", r[0]);
            p.set(QStringLiteral("f"), cardrows::NextId(con, QStringLiteral("_FisaMF")));
            p.set(QStringLiteral("h"), cardrows::NextId(con, QStringLiteral("_MF_FisaIstoric")));
            p.set(QStringLiteral("nr"), con.scalar(QStringLiteral("select coalesce(max(NrInventar), 0) + 1 from _MF_Fisa "
                                                                  "where IdSpatiu = :s"),
                                                   cardrows::Key(spatiu, "x", 0)));
            p.set(QStringLiteral("n"), name);
            p.set(QStringLiteral("st"), CardStateReceived);
            p.set(QStringLiteral("oi"), r[7]);
            p.set(QStringLiteral("g"), r[5]);
            p.set(QStringLiteral("v"), QVariant::fromValue(value));
            p.set(QStringLiteral("q"), each);
            for (const char* table : {"_MF_FisaIstoric", "_MF_Fisa"})
                con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdFisaMF, IdFisaIstoric, NrInventar, Denumire, IdStare, "
                                           "ProcentUzura, IsObiectInventar, IdElemDocumentIntrare, IdGestiune, EnterValue, "
                                           "InitialValue, CurrentValue, Cant) values (:s, :f, :h, :nr, :n, :st, 0, :oi, :l, :g, "
                                           ":v, :v, :v, :q)")
                                .arg(QString::fromLatin1(table)),
                            p);
        }
    }
}

// The cards a reception made go away; a card a document acts on keeps them
// all, the refusal ending with what was asked ("deconfirma", "sterge",
// "anula").
void removeCards(Connection& con, const Params& key, const QString& verb)
{
    const QString cards = QStringLiteral("select F.IdFisaMF from _MF_Fisa F join _ElemDocument E on E.IdSpatiu = F.IdSpatiu "
                                         "and E.IdElemDocument = F.IdElemDocumentIntrare where E.IdSpatiu = :s and E.IdDocument = :d");
    const QVariant used = con.scalar(QStringLiteral("select min(F.Denumire) from _MF_Fisa F join _MF_Document D on D.IdSpatiu = F.IdSpatiu "
                                                    "and D.IdFisaMF = F.IdFisaMF where F.IdSpatiu = :s and F.IdFisaMF in (%1)")
                                         .arg(cards),
                                     key);
    if (!used.isNull())
        throw DbError(QStringLiteral("Fisa %1 are documente: receptia nu se poate %2!").arg(used.toString(), verb));
    for (const char* table : {"_MF_FisaXCentruCost", "_MF_FisaEx", "_MF_AmortizareProgramata", "_MF_AmortizareReala",
                              "_MF_Amortizare_Corectie", "_MF_Amortizare_Corectie_Detail", "_MF_FisaIstoric", "_MF_Fisa"})
        con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdFisaMF in (%2)").arg(QString::fromLatin1(table), cards), key);
}

// The cards of a reception go with its confirmation.
void takeCardsBack(Connection& con, const documents::DocumentRef& doc, documents::Reversal what)
{
    if (doc.kind.letter != QLatin1String("D"))
        return;
    const Params key = cardrows::Key(doc.idSpatiu, "d", doc.idDocument);
    if (con.scalar(QStringLiteral("select IdTipTran from _Document where IdSpatiu = :s and IdDocument = :d"), key).toInt()
        == TranReceptionMF)
        removeCards(con, key, documents::reversalVerb(doc, what));
}

// The posting step of a reception's cancellation: the cancellations'
// checks (the reception confirmed, not cancelled before), then its cards
// go; the stock step then takes its goods out again.
void cancelReception(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    Params p;
    p.set(QStringLiteral("@IdSpatiu"), spatiu);
    p.set(QStringLiteral("@IdDocument"), call.in(QStringLiteral("@IdDocument")));
    con.callProcedure(QStringLiteral("_DoTranDocAnulareIesire"), p);
    const QVariant cancelled = con.scalar(QStringLiteral("select IdDocumentAnulat from _AnulareDocument where IdSpatiu = :s "
                                                         "and IdDocument = :d"),
                                          cardrows::Key(spatiu, "d", call.in(QStringLiteral("@IdDocument"))));
    removeCards(con, cardrows::Key(spatiu, "d", cancelled), QStringLiteral("anula"));
}

} // namespace reception

void RegisterReceptionProcedures()
{
    using namespace pv::database::procedures;
    ProcedureRegistry::instance().add(
        def("_DoFisaReceptie", {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer)}, reception::makeCards));
    documents::registerReversalStep(QStringLiteral("assets.reception"), reception::takeCardsBack);
    ProcedureRegistry::instance().add(
        def("_DoAnulareReceptie", {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer)}, reception::cancelReception));
}

} // namespace pv::assets
