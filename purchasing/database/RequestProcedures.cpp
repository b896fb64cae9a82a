// The database side of the purchase requests: the mail that tells everyone
// involved of a request's new state, queued for the program's mail layer.
#include "purchasing/database/PurchasingProcedureGroups.h"

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Money.h"

namespace pv::purchasing {

using namespace pv::database::procedures;
using pv::db::DbError;

namespace request_db {

// Formats a database number for the mail text. A null gives an empty string, so a missing quantity
// or price shows as a blank and not as a zero.
QString amount(const QVariant& v)
{
    // The fixed-point type is tested first so that an exact stored value is printed as it is,
    // without a detour through double.
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toPlainString();
    return v.isNull() ? QString() : Money::fromDouble(v.toDouble()).toPlainString();
}

// Gives the label used in both the subject and the body. A code outside -1 to 4 is shown as its
// number, so 7 gives "7". A null state reads as 0 in the caller and shows as "In lucru".
QString stateName(int state)
{
    switch (state) {
    case -1: return QStringLiteral("Anulat");
    case 0: return QStringLiteral("In lucru");
    case 1: return QStringLiteral("Spre aprobare");
    case 2: return QStringLiteral("Aprobat cerere");
    case 3: return QStringLiteral("Aprobat achizitie");
    case 4: return QStringLiteral("Achizitionat");
    }
    return QString::number(state);
}

// _CerereAchizitieEmail: one mail per person involved in the request (its
// initiator, its approving person, its approvers) who has an address: the
// request's number, date, state, value and lines.
void cerereAchizitieEmail(ProcCall& call)
{
    pv::db::Connection& con = call.connection();
    const db::Params key = params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
                                   {QStringLiteral("d"), call.in(QStringLiteral("@IdDocument"))}});
    // The inner join makes a document without its _CerereAchizitie row count as no request at all.
    // The left join keeps a request whose operator has no person row; the name is then empty in
    // the text.
    const db::ResultSet head = con.select(
        QStringLiteral("select D.NumarDocument, D.DataDocument, C.IdStare, D.ValDocument, P.Nume, C.ObservatiiAprobare "
                       "from _Document D inner join _CerereAchizitie C on C.IdSpatiu = D.IdSpatiu and C.IdDocument = D.IdDocument "
                       "left join _Persoana P on P.IdPersoana = D.IdOperator where D.IdSpatiu = :s and D.IdDocument = :d"),
        key);
    // Everything below reads the first row, so an empty result must stop here, before any mail is
    // queued.
    if (head.isEmpty())
        throw DbError(QStringLiteral("Cererea de achizitie nu exista!"));
    const auto& h = head.rows[0];
    // The union merges the three sources of people, and the distinct works on the address, so one
    // person in two roles, or two persons sharing an address, get one mail.
    const db::ResultSet people = con.select(
        QStringLiteral("select distinct P.email from _Persoana P where coalesce(trim(P.email), '') <> '' and P.IdPersoana in ("
                       "select D.IdOperator from _Document D where D.IdSpatiu = :s and D.IdDocument = :d "
                       "union select C.IdPersoanaAprobare from _CerereAchizitie C where C.IdSpatiu = :s and C.IdDocument = :d "
                       "union select A.IdPersoana from _CerereAchizitieXPersoanaAchizitie A where A.IdSpatiu = :s "
                       "and A.IdDocument = :d) order by P.email"),
        key);
    const db::ResultSet lines = con.select(
        QStringLiteral("select P.Nume, E.CantDoc, E.PretDoc from _ElemDocument E inner join _Produs P on P.IdProdus = E.IdProdus "
                       "where E.IdSpatiu = :s and E.IdDocument = :d order by E.IdElemDocument"),
        key);
    const QString number = h[0].toString().trimmed();
    // Request 15 in state 2 gives "Cerere achizitie 15: Aprobat cerere". The subject takes the
    // number unescaped, since HTML escaping is applied to the body alone.
    const QString subject = QStringLiteral("Cerere achizitie %1: %2").arg(number, stateName(h[2].toInt()));
    // The body is HTML: what users typed (the number, names, the
    // observations) is text in it, never markup or a link of theirs.
    const auto typed = [](const QVariant& v) { return v.toString().toHtmlEscaped(); };
    // The four values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls a "%2" typed inside a name would be taken for a marker.
    QString text = QStringLiteral("Cererea de achizitie %1 din %2, initiata de %3, este acum in starea \"%4\".<BR>")
                       .arg(number.toHtmlEscaped(), h[1].toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")),
                            typed(h[4]), stateName(h[2].toInt()));
    for (const auto& l : lines.rows)
        text += QStringLiteral("%1: %2 x %3<BR>").arg(typed(l[0]), amount(l[1]), amount(l[2]));
    text += QStringLiteral("Valoare estimata: %1").arg(amount(h[3]));
    // Null or blank observations leave out the whole line, label included.
    if (!h[5].toString().trimmed().isEmpty())
        text += QStringLiteral("<BR>Observatii aprobare: %1").arg(typed(h[5]));
    // The text is built once and shared by every row. With no address found nothing is queued, and
    // the procedure still ends normally.
    for (const auto& p : people.rows)
        con.execute(QStringLiteral("insert into _Alert_Mail (email, Text, Subject, DataPostare) values (:e, :t, :j, getdate())"),
                    params({{QStringLiteral("e"), p[0].toString().trimmed()}, {QStringLiteral("t"), text},
                            {QStringLiteral("j"), subject}}));
}

} // namespace request_db

void RegisterRequestProcedures()
{
    // A request deleted takes its own rows with it.
    pv::documents::registerReversalStep(
        QStringLiteral("purchase request rows"),
        [](pv::db::Connection& con, const pv::documents::DocumentRef& doc, pv::documents::Reversal what) {
            // Unconfirming keeps the request's rows, because the document itself stays.
            if (doc.kind.letter != QLatin1String("D") || what != pv::documents::Reversal::Delete)
                return;
            const db::Params key = params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("d"), doc.idDocument}});
            // These rows are found through the document's lines, so this step relies on
            // _ElemDocument still holding them when it runs. For a document that is not a request
            // the deletes match nothing.
            con.execute(QStringLiteral("delete from _ElemCerereAchizitie where IdSpatiu = :s and IdElemDocument in "
                                       "(select IdElemDocument from _ElemDocument where IdSpatiu = :s and IdDocument = :d)"),
                        key);
            // A table name cannot be a bound parameter, so it is put into the text from this fixed
            // list. The two link tables are emptied before the request row they belong to.
            for (const char* table : {"_CerereAchizitieXOferta", "_CerereAchizitieXPersoanaAchizitie", "_CerereAchizitie"})
                con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdDocument = :d").arg(QString::fromLatin1(table)),
                            key);
        });
    ProcedureRegistry::instance().add(def("_CerereAchizitieEmail", documentKeyParams(), request_db::cerereAchizitieEmail));
}

void LoadRequestDemo(pv::db::Connection&) {}

} // namespace pv::purchasing
