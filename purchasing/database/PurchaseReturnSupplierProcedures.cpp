// The returns to the supplier: what of an incoming document may still go
// back (its entries with something free, priced as its lines), the
// reservation of exactly those entries, the checks of the confirming save
// (the returned document locked and of the return's partner, every line an
// entry of it), and the rows a deleted return leaves behind.
#include "purchasing/database/PurchaseReturnDatabase.h"
#include "purchasing/database/PurchasingTypes.h"

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "framework/documents/database/StockModel.h"
#include "platform/db/Connection.h"

namespace pv::purchasing {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace supplier_returns_db {

// The types of the returns to the supplier and the types each takes.
const QHash<int, QList<int>>& returnedTypes()
{
    static const QHash<int, QList<int>> types{{TipReturFacturaFurnizor, {SupplierInvoiceType, ForeignInvoiceType}},
                                              {TipAvizReturFurnizor, {SupplierInvoiceType}},
                                              {TipReturAvizIntrare, {IncomingNoteType}},
                                              {TipReturFacturaServiciiFurnizor, {ServiceInvoiceType}}};
    return types;
}

db::Params key(qint64 spatiu, const QVariant& document)
{
    return params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}});
}

// The entries a document brought in, as a condition on ET: its own, and
// those of the NIRs that received its lines (an invoice billed before its
// goods arrived); `document` names the document's parameter.
QString broughtInBy(const QString& document)
{
    return QStringLiteral("(ET.IdDocument = %1 or ET.IdElemDocument in (select X.IdElemDocumentChild from _ElemDocumentXElemDocument X "
                          "inner join _ElemDocument B on B.IdSpatiu = X.IdSpatiu and B.IdElemDocument = X.IdElemDocument "
                          "where B.IdSpatiu = :s and B.IdDocument = %1 and X.IdSpatiuChild = :s and X.Tip = 'NIR'))")
        .arg(document);
}

// _StocReturFurnizor / _StocReturFurnizorAviz: one row per entry the
// document brought in with something free (on hand, less what any line
// holds), with the document's line it came from and its prices; then each
// of its lines that brought nothing into stock (a non-stock line, a
// service) with what the returns not cancelled have not yet taken of it
// (IsNotStock 1, no entry). A line billed before its goods arrived is not
// one of them once a NIR received it: its goods are that NIR's entries.
void stocReturFurnizor(ProcCall& call)
{
    Connection& con = call.connection();
    documents::stock::purgeDeadReservations(con);
    db::Params p = key(call.inInt(QStringLiteral("@IdSpatiu")), call.in(QStringLiteral("@IdDocument")));
    p.set(QStringLiteral("rt"), TipReturFacturaFurnizor);
    call.resultFromQuery(
        QStringLiteral(
            "select * from (select ET.IdElemTran as IdElemTranOrig, ET.IdProdus, P.Nume as Produs, ED.Descriere, ET.IdGestiune, "
            "G.Nume as Gestiune, ET.IdCelula, ET.BBD, ET.Lot, ES.CantUV - coalesce(R.Tinut, 0) as CantUV, ET.Cost, "
            "ED.PretDoc, ED.PretFaraDisc, ED.PretCuDisc, ED.ProcTVA, ED.ProcDisc, 0 as IsNotStock, "
            "ED.IdSpatiu, ED.IdElemDocument, EDF.CodTVA "
            "from _ElemTranzactie ET "
            "inner join _ElemStoc ES on ES.IdSpatiu = ET.IdSpatiu and ES.IdElemTran = ET.IdElemTran "
            "inner join _Produs P on P.IdProdus = ET.IdProdus "
            "left join _Gestiune G on G.IdGestiune = ET.IdGestiune "
            "left join _ElemDocument ED on ED.IdSpatiu = ET.IdSpatiu and ED.IdElemDocument = ET.IdElemDocument "
            "left join _ElemDocumentFactura EDF on EDF.IdSpatiu = ED.IdSpatiu and EDF.IdElemDocument = ED.IdElemDocument "
            "left join (select IDSPATIU, IdElemTran, sum(Cant) as Tinut from _ELEMSTOCREZERVAT where MARKEDFD = 0 "
            "group by IDSPATIU, IdElemTran) R on R.IDSPATIU = ET.IdSpatiu and R.IdElemTran = ET.IdElemTran "
            "where ET.IdSpatiu = :s and %1 and ET.Sens = 1 and ET.IdElemTranOrig = ET.IdElemTran "
            "and ES.CantUV - coalesce(R.Tinut, 0) > 0 "
            "union all "
            "select null, ED.IdProdus, P.Nume, ED.Descriere, ED.IdGestiune, G.Nume, ED.IdCelula, ED.BBD, ED.Lot, "
            "ED.CantDoc - coalesce(T.Cant, 0), ED.PretDoc, ED.PretDoc, ED.PretFaraDisc, ED.PretCuDisc, ED.ProcTVA, "
            "ED.ProcDisc, 1, ED.IdSpatiu, ED.IdElemDocument, EDF.CodTVA "
            "from _ElemDocument ED "
            "inner join _Produs P on P.IdProdus = ED.IdProdus "
            "left join _Gestiune G on G.IdGestiune = ED.IdGestiune "
            "left join _ElemDocumentFactura EDF on EDF.IdSpatiu = ED.IdSpatiu and EDF.IdElemDocument = ED.IdElemDocument "
            "left join (select L.IdSpatiu, L.IdElemDocument, sum(RE.CantDoc) as Cant from _ElemDocumentXElemDocument L "
            "inner join _ElemDocument RE on RE.IdSpatiu = L.IdSpatiuChild and RE.IdElemDocument = L.IdElemDocumentChild "
            "inner join _Document RD on RD.IdSpatiu = RE.IdSpatiu and RD.IdDocument = RE.IdDocument "
            "where RD.IdTipTran = :rt and not exists (select 1 from _AnulareDocument A where A.IdSpatiu = RD.IdSpatiu "
            "and A.IdDocumentAnulat = RD.IdDocument) group by L.IdSpatiu, L.IdElemDocument) T "
            "on T.IdSpatiu = ED.IdSpatiu and T.IdElemDocument = ED.IdElemDocument "
            "where ED.IdSpatiu = :s and ED.IdDocument = :d and (coalesce(ED.IsNotStock, 0) = 1 "
            "or coalesce(P.IsServici, 0) = 1) and ED.CantDoc - coalesce(T.Cant, 0) > 0 "
            "and not exists (select 1 from _ElemDocumentXElemDocument X where X.IdSpatiu = ED.IdSpatiu "
            "and X.IdElemDocument = ED.IdElemDocument and X.Tip = 'NIR')) S "
            "order by S.Produs, S.IsNotStock, S.IdElemTranOrig, S.IdElemDocument").arg(broughtInBy(QStringLiteral(":d"))),
        p);
}

// The document a return being confirmed stands on, locked (an update that
// changes nothing: a second session returning or cancelling it waits),
// then checked: of a type the return takes, confirmed, not cancelled, of
// the return's partner; the return's work point is one of its partner's.
QVariant checkReturnedDocument(Connection& con, qint64 spatiu, const QVariant& document)
{
    const db::ResultSet head = con.select(QStringLiteral("select D.IdTipTran, D.IdPartener, D.IdPunctLucru, R.IdDocumentReturnat "
                                                         "from _Document D left join _ReturDocument R on R.IdSpatiu = D.IdSpatiu "
                                                         "and R.IdDocument = D.IdDocument where D.IdSpatiu = :s and D.IdDocument = :d"),
                                          key(spatiu, document));
    if (head.isEmpty())
        throw DbError(QStringLiteral("Documentul %1 nu exista!").arg(document.toString()));
    const int type = head.rows[0][0].toInt();
    const QVariant partner = head.rows[0][1], workPoint = head.rows[0][2], returned = head.rows[0][3];
    if (returned.isNull())
        throw DbError(QStringLiteral("Alegeti documentul returnat!"));
    if (con.execute(QStringLiteral("update _Document set IsConfirmat = IsConfirmat where IdSpatiu = :s and IdDocument = :d"),
                    key(spatiu, returned))
        == 0)
        throw DbError(QStringLiteral("Documentul returnat nu exista!"));
    const db::ResultSet source = con.select(QStringLiteral("select D.IdTipTran, D.IsConfirmat, coalesce(D.IsAnulat, 0), D.IdPartener, "
                                                           "D.NumarDocument, (select count(*) from _AnulareDocument A "
                                                           "where A.IdSpatiu = D.IdSpatiu and A.IdDocumentAnulat = D.IdDocument) "
                                                           "from _Document D where D.IdSpatiu = :s and D.IdDocument = :d"),
                                            key(spatiu, returned));
    const auto& r = source.rows[0];
    if (!returnedTypes().value(type).contains(r[0].toInt()))
        throw DbError(QStringLiteral("Documentul %1 nu este de tipul pe care il ia acest retur!").arg(r[4].toString()));
    if (r[1].toInt() != 1 || r[2].toInt() != 0)
        throw DbError(QStringLiteral("Documentul returnat %1 nu este confirmat!").arg(r[4].toString()));
    if (r[5].toInt() > 0)
        throw DbError(QStringLiteral("Documentul returnat %1 a fost anulat!").arg(r[4].toString()));
    if (r[3].toLongLong() != partner.toLongLong())
        throw DbError(QStringLiteral("Documentul returnat %1 este al altui partener!").arg(r[4].toString()));
    if (!workPoint.isNull() && workPoint.toLongLong() != 0
        && con.scalar(QStringLiteral("select count(*) from _PunctLucru where IdPunctLucru = :w and IdFirma = :p"),
                      params({{QStringLiteral("w"), workPoint}, {QStringLiteral("p"), partner}}))
                   .toInt() == 0)
        throw DbError(QStringLiteral("Punctul de lucru nu este al partenerului documentului!"));
    return returned;
}

// No line of the returned document goes back beyond what it billed: the
// returns of type `rt` not cancelled that are confirmed, or are the one
// being confirmed (`d`), summed per line of the returned document (`r`).
// Called under the returned document's lock, so of two sessions returning
// the last of a line the second counts the first. `nonStockOnly` keeps to
// the lines that brought nothing into stock (the stock lines' quantities
// are the stock model's, under their entries' locks).
void refuseReturnBeyondBilled(Connection& con, const db::Params& p, bool nonStockOnly)
{
    const db::ResultSet over = con.select(
        QStringLiteral("select P.Nume, IL.CantDoc, sum(RE.CantDoc) from _ElemDocument IL "
                       "inner join _Produs P on P.IdProdus = IL.IdProdus "
                       "inner join _ElemDocumentXElemDocument L on L.IdSpatiu = IL.IdSpatiu and L.IdElemDocument = IL.IdElemDocument "
                       "inner join _ElemDocument RE on RE.IdSpatiu = L.IdSpatiuChild and RE.IdElemDocument = L.IdElemDocumentChild "
                       "inner join _Document RD on RD.IdSpatiu = RE.IdSpatiu and RD.IdDocument = RE.IdDocument "
                       "where IL.IdSpatiu = :s and IL.IdDocument = :r and RD.IdTipTran = :rt%1 "
                       "and (RD.IsConfirmat = 1 or RD.IdDocument = :d) and not exists (select 1 from _AnulareDocument A "
                       "where A.IdSpatiu = RD.IdSpatiu and A.IdDocumentAnulat = RD.IdDocument) "
                       "group by P.Nume, IL.IdElemDocument, IL.CantDoc having sum(RE.CantDoc) > IL.CantDoc")
            .arg(nonStockOnly ? QStringLiteral(" and (coalesce(IL.IsNotStock, 0) = 1 or coalesce(P.IsServici, 0) = 1)") : QString()),
        p);
    if (!over.isEmpty())
        throw DbError(QStringLiteral("Nu puteti depasi cantitatea ramasa de returnat: %1 (facturat %2, returnat %3)!")
                          .arg(over.rows[0][0].toString(), over.rows[0][1].toString(), over.rows[0][2].toString()));
}

// _DoTranDocReturFacturaFurn: a return of goods to the supplier being
// confirmed: its returned document checked, every stock line takes its
// goods from an entry of that document (how much is the stock model's,
// under the entry's lock), and no line that brought nothing into stock goes
// back beyond what the invoice billed.
void doTranDocReturFacturaFurn(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const QVariant document = call.in(QStringLiteral("@IdDocument"));
    const QVariant returned = checkReturnedDocument(con, spatiu, document);
    // Each stock line names entries, and holds stock, of the returned
    // document only.
    const QString ofReturned = QStringLiteral("(select ET.IdElemTran from _ElemTranzactie ET where ET.IdSpatiu = :s "
                                              "and %1 and ET.Sens = 1 and ET.IdElemTranOrig = ET.IdElemTran)")
                                   .arg(broughtInBy(QStringLiteral(":r")));
    const db::ResultSet foreign = con.select(
        QStringLiteral("select P.Nume from _ElemDocument ED inner join _Produs P on P.IdProdus = ED.IdProdus "
                       "where ED.IdSpatiu = :s and ED.IdDocument = :d and coalesce(ED.IsNotStock, 0) = 0 "
                       "and coalesce(P.IsServici, 0) = 0 and ED.CantDoc <> 0 and (not exists (select 1 "
                       "from _ElemReturDocumentTranzactie X where X.IdSpatiu = ED.IdSpatiu and X.IdElemDocument = ED.IdElemDocument) "
                       "or exists (select 1 from _ElemReturDocumentTranzactie X where X.IdSpatiu = ED.IdSpatiu "
                       "and X.IdElemDocument = ED.IdElemDocument and X.IdElemTranReturnat not in %1) "
                       "or exists (select 1 from _ELEMSTOCREZERVAT H where H.IDSPATIU = ED.IdSpatiu "
                       "and H.IDELEMDocument = ED.IdElemDocument and H.IdElemTran not in %1))")
            .arg(ofReturned),
        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}, {QStringLiteral("r"), returned}}));
    if (!foreign.isEmpty())
        throw DbError(QStringLiteral("Linia %1 nu returneaza o intrare a documentului returnat!").arg(foreign.rows[0][0].toString()));
    const QVariant kind = con.scalar(QStringLiteral("select IdTipTran from _Document where IdSpatiu = :s and IdDocument = :d"),
                                     key(spatiu, document));
    refuseReturnBeyondBilled(con,
                             params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}, {QStringLiteral("r"), returned},
                                     {QStringLiteral("rt"), kind}}),
                             true);
}

// _StocReturServiciiFurnizor: the lines of a supplier service invoice with
// what was invoiced, what its returns not cancelled already take (stored,
// confirmed or not) and what is left.
void stocReturServiciiFurnizor(ProcCall& call)
{
    call.resultFromQuery(
        QStringLiteral(
            "select null as IdElemTranOrig, ED.IdProdus, P.Nume as Produs, ED.Descriere, ED.IdGestiune, "
            "null as Gestiune, ED.IdCelula, ED.BBD, ED.Lot, ED.CantDoc - coalesce(T.Cant, 0) as CantUV, ED.PretDoc as Cost, "
            "ED.PretDoc, ED.PretFaraDisc, ED.PretCuDisc, ED.ProcTVA, ED.ProcDisc, 1 as IsNotStock, ED.IdSpatiu, "
            "ED.IdElemDocument, null as CodTVA, ED.CantDoc, coalesce(T.Cant, 0) as CantRet, ED.CantDoc - coalesce(T.Cant, 0) as CantRamasa "
            "from _ElemDocument ED inner join _Produs P on P.IdProdus = ED.IdProdus "
            "left join (select L.IdSpatiu, L.IdElemDocument, sum(RE.CantDoc) as Cant from _ElemDocumentXElemDocument L "
            "inner join _ElemDocument RE on RE.IdSpatiu = L.IdSpatiuChild and RE.IdElemDocument = L.IdElemDocumentChild "
            "inner join _Document RD on RD.IdSpatiu = RE.IdSpatiu and RD.IdDocument = RE.IdDocument "
            "where RD.IdTipTran = :rt and not exists (select 1 from _AnulareDocument A where A.IdSpatiu = RD.IdSpatiu "
            "and A.IdDocumentAnulat = RD.IdDocument) group by L.IdSpatiu, L.IdElemDocument) T "
            "on T.IdSpatiu = ED.IdSpatiu and T.IdElemDocument = ED.IdElemDocument "
            "where ED.IdSpatiu = :s and ED.IdDocument = :d order by ED.IdElemDocument"),
        params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))}, {QStringLiteral("d"), call.in(QStringLiteral("@IdDocument"))},
                {QStringLiteral("rt"), TipReturFacturaServiciiFurnizor}}));
}

// _DoDocFinReturFurn: a supplier service invoice return being confirmed:
// the returned invoice checked under its lock, every line a return of one
// of its lines, and no invoice line returned beyond what it billed by the
// confirmed returns not cancelled, this one included (of two sessions the
// second waits for the invoice and counts the first).
void doDocFinReturFurn(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const QVariant document = call.in(QStringLiteral("@IdDocument"));
    const QVariant returned = checkReturnedDocument(con, spatiu, document);
    const db::Params p = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}, {QStringLiteral("r"), returned},
                                 {QStringLiteral("rt"), TipReturFacturaServiciiFurnizor}});
    const db::ResultSet unlinked = con.select(
        QStringLiteral("select P.Nume from _ElemDocument ED inner join _Produs P on P.IdProdus = ED.IdProdus "
                       "where ED.IdSpatiu = :s and ED.IdDocument = :d and not exists (select 1 "
                       "from _ElemDocumentXElemDocument L inner join _ElemDocument IL on IL.IdSpatiu = L.IdSpatiu "
                       "and IL.IdElemDocument = L.IdElemDocument where L.IdSpatiuChild = ED.IdSpatiu "
                       "and L.IdElemDocumentChild = ED.IdElemDocument and IL.IdDocument = :r)"),
        p);
    if (!unlinked.isEmpty())
        throw DbError(QStringLiteral("Linia %1 nu returneaza o linie a facturii returnate!").arg(unlinked.rows[0][0].toString()));
    refuseReturnBeyondBilled(con, p, false);
}

// _DoTranDocReturAviz: a return invoice made from a return note being
// confirmed: the note locked (a second invoice of it waits), a confirmed,
// not cancelled return note of the invoice's partner, taken by no other
// invoice; every line returns a line of the note.
void doTranDocReturAviz(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const QVariant document = call.in(QStringLiteral("@IdDocument"));
    const db::ResultSet link = con.select(QStringLiteral("select X.IdSpatiuChild, X.IdDocumentChild, D.IdPartener from _Document D "
                                                         "left join _DocumentXDocument X on X.IdSpatiu = D.IdSpatiu "
                                                         "and X.IdDocument = D.IdDocument where D.IdSpatiu = :s and D.IdDocument = :d"),
                                          key(spatiu, document));
    if (link.isEmpty() || link.rows[0][1].isNull())
        throw DbError(QStringLiteral("Alegeti avizul initial!"));
    const qint64 noteSpatiu = link.rows[0][0].toLongLong();
    const QVariant note = link.rows[0][1];
    if (con.execute(QStringLiteral("update _Document set IsConfirmat = IsConfirmat where IdSpatiu = :s and IdDocument = :d"),
                    key(noteSpatiu, note))
        == 0)
        throw DbError(QStringLiteral("Avizul initial nu exista!"));
    const db::ResultSet n = con.select(QStringLiteral("select D.IdTipTran, D.IsConfirmat, coalesce(D.IsAnulat, 0), D.IdPartener, "
                                                      "D.NumarDocument, (select count(*) from _AnulareDocument A "
                                                      "where A.IdSpatiu = D.IdSpatiu and A.IdDocumentAnulat = D.IdDocument), "
                                                      "(select min(P.NumarDocument) from _DocumentXDocument X inner join _Document P "
                                                      "on P.IdSpatiu = X.IdSpatiu and P.IdDocument = X.IdDocument "
                                                      "where X.IdSpatiuChild = D.IdSpatiu and X.IdDocumentChild = D.IdDocument "
                                                      "and not (X.IdSpatiu = :is and X.IdDocument = :id)) "
                                                      "from _Document D where D.IdSpatiu = :s and D.IdDocument = :d"),
                                       params({{QStringLiteral("s"), noteSpatiu}, {QStringLiteral("d"), note},
                                               {QStringLiteral("is"), spatiu}, {QStringLiteral("id"), document}}));
    const auto& r = n.rows[0];
    if (r[0].toInt() != TipAvizReturFurnizor)
        throw DbError(QStringLiteral("Documentul %1 nu este un aviz de retur la furnizor!").arg(r[4].toString()));
    if (r[1].toInt() != 1 || r[2].toInt() != 0 || r[5].toInt() > 0)
        throw DbError(QStringLiteral("Avizul %1 nu este confirmat sau a fost anulat!").arg(r[4].toString()));
    if (r[3].toLongLong() != link.rows[0][2].toLongLong())
        throw DbError(QStringLiteral("Avizul %1 este al altui furnizor!").arg(r[4].toString()));
    if (!r[6].isNull())
        throw DbError(QStringLiteral("Avizul %1 a fost deja facturat (factura %2)!").arg(r[4].toString(), r[6].toString()));
    const db::ResultSet foreign = con.select(
        QStringLiteral("select P.Nume from _ElemDocument ED inner join _Produs P on P.IdProdus = ED.IdProdus "
                       "where ED.IdSpatiu = :s and ED.IdDocument = :d and not exists (select 1 "
                       "from _ElemDocumentXElemDocument L inner join _ElemDocument NL on NL.IdSpatiu = L.IdSpatiuChild "
                       "and NL.IdElemDocument = L.IdElemDocumentChild where L.IdSpatiu = ED.IdSpatiu "
                       "and L.IdElemDocument = ED.IdElemDocument and NL.IdDocument = :n)"),
        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}, {QStringLiteral("n"), note}}));
    if (!foreign.isEmpty())
        throw DbError(QStringLiteral("Linia %1 nu este a avizului initial!").arg(foreign.rows[0][0].toString()));
}

// _PS_AdaugaPrintareAvizRetur: a confirmed return note is queued for
// printing once.
void adaugaPrintareAvizRetur(ProcCall& call)
{
    Connection& con = call.connection();
    con.execute(QStringLiteral("insert into _CererePrintare (IdCererePrintare, IdSpatiu, IdDocument, IdTipTran, Utilizator, Data) "
                               "values (:id, :s, :d, :t, null, getdate()) on conflict (IdSpatiu, IdDocument, IdTipTran) do nothing"),
                params({{QStringLiteral("id"), takeIds(con, QStringLiteral("_CererePrintare"), 1)},
                        {QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                        {QStringLiteral("d"), call.in(QStringLiteral("@IdDocument"))},
                        {QStringLiteral("t"), TipAvizReturFurnizor}}));
}

// _DoAvizTransferAvizRetur: the return of an own location's note stays
// inside the company: its partner is the company itself.
void doAvizTransferAvizRetur(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant partner = con.scalar(QStringLiteral("select IdPartener from _Document where IdSpatiu = :s and IdDocument = :d"),
                                        key(call.inInt(QStringLiteral("@IdSpatiu")), call.in(QStringLiteral("@IdDocument"))));
    const QVariant host = con.scalar(QStringLiteral("select cast(Valoare as integer) from _Initializari where Nume = 'HostIdFirma'"));
    if (!host.isNull() && partner.toLongLong() != host.toLongLong())
        throw DbError(QStringLiteral("Returul unui aviz de intrare intre locatii proprii este al firmei insesi!"));
}

// The invoice and note rows of a deleted return go with it.
void dropReturnRows(Connection& con, const documents::DocumentRef& doc, documents::Reversal what)
{
    if (what != documents::Reversal::Delete || doc.kind.letter.compare(QLatin1String("D"), Qt::CaseInsensitive) != 0)
        return;
    const QVariant type = con.scalar(QStringLiteral("select IdTipTran from _Document where IdSpatiu = :s and IdDocument = :d"),
                                     key(doc.idSpatiu, doc.idDocument));
    if (type.isNull() || !returnedTypes().contains(type.toInt()))
        return;
    for (const char* table : {"_FacturaIn", "_Factura", "_AvizOut", "_DocumentEx"})
        con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdDocument = :d").arg(QString::fromLatin1(table)),
                    key(doc.idSpatiu, doc.idDocument));
}

} // namespace supplier_returns_db

void RegisterSupplierReturnProcedures()
{
    auto& r = ProcedureRegistry::instance();
    r.add(def("_StocReturFurnizor", documentKeyParams(), supplier_returns_db::stocReturFurnizor));
    r.add(def("_StocReturFurnizorAviz", documentKeyParams(), supplier_returns_db::stocReturFurnizor));
    documents::stock::registerStockOut(QStringLiteral("_StocOutReturFurnizor"), documents::stock::StockRules{});
    r.add(def("_DoTranDocReturFacturaFurn", documentKeyParams(), supplier_returns_db::doTranDocReturFacturaFurn));
    r.add(def("_StocReturServiciiFurnizor", documentKeyParams(), supplier_returns_db::stocReturServiciiFurnizor));
    r.add(def("_DoDocFinReturFurn", documentKeyParams(), supplier_returns_db::doDocFinReturFurn));
    r.add(def("_DoTranDocReturAviz", documentKeyParams(), supplier_returns_db::doTranDocReturAviz));
    r.add(def("_PS_AdaugaPrintareAvizRetur", documentKeyParams(), supplier_returns_db::adaugaPrintareAvizRetur));
    r.add(def("_DoAvizTransferAvizRetur", documentKeyParams(), supplier_returns_db::doAvizTransferAvizRetur));
    documents::registerReversalStep(QStringLiteral("purchase return rows"), supplier_returns_db::dropReturnRows);
}

} // namespace pv::purchasing
