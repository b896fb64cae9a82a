// The database side of the supplier invoices and their family: the
// posting of incoming invoices, the payments typed on an invoice, the copy
// of an invoice, the products an import creates, the delivery-note lines
// an invoice may bill, the posting templates and demo invoices.
#include "purchasing/database/PurchasingProcedureGroups.h"

#include <QDate>
#include <functional>
#include <tuple>

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/InvoiceMoneyDocuments.h"
#include "ledger/database/NoteWriter.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"

namespace pv::purchasing {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace {

db::Params invoiceKey(ProcCall& call)
{
    return params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                   {QStringLiteral("d"), call.inInt(QStringLiteral("@IdDocument"))}});
}

// _C_ContareDocInTranFacturaIntrare: an incoming invoice (and a NIR, which
// receives what an invoice billed) is posted as the documents' posting of
// its kind; the ledger's templates tell the kinds apart by their type.
void postIncomingInvoice(ProcCall& call)
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), call.in(QStringLiteral("@IdSpatiu")));
    p.set(QStringLiteral("@IdDocument"), call.in(QStringLiteral("@IdDocument")));
    p.set(QStringLiteral("@Tip"), call.isNull(QStringLiteral("@Tip")) ? QStringLiteral("D") : call.inString(QStringLiteral("@Tip")));
    p.set(QStringLiteral("@External"), call.in(QStringLiteral("@External")));
    call.connection().callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
}

const ledger::InvoiceMoneyRows& typedPayments()
{
    static const ledger::InvoiceMoneyRows rows{QStringLiteral("_FacturaXPlata"), QLatin1Char('O')};
    return rows;
}

// _DoDocFinanciarPlata: each payment typed on a confirmed invoice becomes a
// confirmed outgoing financial document of the supplier under the
// payment's own id (its type: a cash or a bank payment of an invoice),
// dated and numbered as typed, allocated to the invoice, and posted as
// financial documents are (by its type's template, or queued for a
// posting run when the type has none); a payment removed from the invoice
// takes its document and notes with it. Run at every save of the confirmed
// invoice, it leaves one document, posted once, per payment.
void doDocFinanciarPlata(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = invoiceKey(call);
    pv::database::procedures::requireConfirmedDocument(con, key.value(QStringLiteral("s")), key.value(QStringLiteral("d")));
    if (con.scalar(QStringLiteral("select count(*) from _FacturaXPlata where IdSpatiu = :s and IdDocument = :d and Valoare < 0"), key)
            .toInt()
        > 0)
        throw DbError(QStringLiteral("Introduceti o valoare pozitiva!"));
    const QVariant due = con.scalar(QStringLiteral("select ValDePlata from _Factura where IdSpatiu = :s and IdDocument = :d"), key);
    const QVariant paid = con.scalar(QStringLiteral("select coalesce(sum(Valoare), 0) from _FacturaXPlata where IdSpatiu = :s "
                                                    "and IdDocument = :d"),
                                     key);
    if (!due.isNull() && due.toDouble() > 0 && paid.toDouble() > due.toDouble() + 0.00005)
        throw DbError(QStringLiteral("Suma platilor nu poate sa fie mai mare decat valoarea de plata a facturii!"));
    ledger::writeInvoiceMoneyDocuments(con, key, typedPayments(), CashPaymentKind);
}

// _DoDocFinFurnMinus: the foreign invoice's step between its stock and its
// posting; the invoice must be there and confirmed in this transaction.
void doDocFinFurnMinus(ProcCall& call)
{
    const db::Params key = invoiceKey(call);
    pv::database::procedures::requireConfirmedDocument(call.connection(), key.value(QStringLiteral("s")), key.value(QStringLiteral("d")));
}

// _C_CloneazaFacturaFurnizor: a new, unconfirmed invoice of the same kind,
// partner and lines, dated @DataDocument, without the supplier's number,
// the reception number, the payments and the links to other documents.
// The new id is the output @IdDocumentNew and the one row returned.
// _C_CloneazaFacturaFurnizorExtern is the same copy for a foreign
// supplier's invoice alone (currency, rate and the lines' customs percents
// come along; the customs declaration it was cleared by does not).
void cloneInvoiceOf(ProcCall& call, bool foreignOnly)
{
    Connection& con = call.connection();
    const db::Params key = invoiceKey(call);
    const QVariant type = con.scalar(QStringLiteral("select IdTipTran from _Document where IdSpatiu = :s and IdDocument = :d"), key);
    if (type.isNull())
        throw DbError(QStringLiteral("Documentul nu exista!"));
    if (foreignOnly && type.toInt() != ForeignInvoiceType)
        throw DbError(QStringLiteral("Documentul nu este o factura furnizor extern!"));
    if (!PurchaseInvoiceKindByType(type.toInt()))
        throw DbError(QStringLiteral("Documentul nu este o factura de intrare!"));
    const qint64 id = ledger::NextCounterId(con, QStringLiteral("Document"));
    db::Params p = key;
    p.set(QStringLiteral("n"), id);
    p.set(QStringLiteral("day"), call.in(QStringLiteral("@DataDocument")));
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Partener, Descriere, IdOperator, ValCost, "
                               "DataIntroducere, Comentariu, ValDocument, Curs, IdGestiune) "
                               "select IdSpatiu, :n, :day, 0, 0, IdCategTran, IdTipTran, IdValuta, IdPartener, IdPunctLucru, "
                               "Partener, Descriere, IdOperator, ValCost, getdate(), Comentariu, ValDocument, Curs, IdGestiune "
                               "from _Document where IdSpatiu = :s and IdDocument = :d"),
                p);
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ProcDiscFact, ValDiscTot, ValTVA, BazaImpozitare, "
                               "ValDePlata, IsDiscInPret, IsDiscFactInPret, RestDePlata, HasCreditNote, IdTipUE) "
                               "select IdSpatiu, :n, ProcDiscFact, ValDiscTot, ValTVA, BazaImpozitare, ValDePlata, IsDiscInPret, "
                               "IsDiscFactInPret, ValDePlata, 0, IdTipUE from _Factura where IdSpatiu = :s and IdDocument = :d"),
                p);
    con.execute(QStringLiteral("insert into _FacturaIn (IdSpatiu, IdDocument, Serie, ValTransport, TermenPlata, IdTipPlataTVA, "
                               "DataNIR, IdTipFurnizorExtern, IdValutaTransport, CursTransport) "
                               "select IdSpatiu, :n, Serie, ValTransport, TermenPlata, IdTipPlataTVA, :day, IdTipFurnizorExtern, "
                               "IdValutaTransport, CursTransport from _FacturaIn where IdSpatiu = :s and IdDocument = :d"),
                p);
    con.execute(QStringLiteral("insert into _DocumentEx (IdSpatiu, IdDocument, DataContabila) values (:s, :n, :day)"), p);
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) "
                               "select :x, IdSpatiu, :n, min(IdLocatie) from _C_DocXDocument where IdSpatiu = :s "
                               "and IdDocument = :d and IdDocumentFinanciar is null group by IdSpatiu"),
                [&] {
                    db::Params q = p;
                    q.set(QStringLiteral("x"), ledger::NextCounterId(con, QStringLiteral("_C_DocXDocument")));
                    return q;
                }());
    const db::ResultSet lines = con.select(
        QStringLiteral("select IdElemDocument from _ElemDocument where IdSpatiu = :s and IdDocument = :d order by IdElemDocument"), key);
    for (const auto& row : lines.rows) {
        db::Params l = p;
        l.set(QStringLiteral("old"), row[0]);
        l.set(QStringLiteral("new"), ledger::NextCounterId(con, QStringLiteral("ElemDocument")));
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, MotivDif, "
                                   "PretDoc, BBD, Lot, Cant, ProcDisc, ProcTVA, PretFaraDisc, PretCuDisc, IdGestiune, IdCelula, "
                                   "PretVanzare, PretAmanunt, PretRidicata, IdRaft, IsNotStock, Descriere) "
                                   "select IdSpatiu, :new, :n, IdProdus, CantDoc, MotivDif, PretDoc, BBD, Lot, Cant, ProcDisc, "
                                   "ProcTVA, PretFaraDisc, PretCuDisc, IdGestiune, IdCelula, PretVanzare, PretAmanunt, PretRidicata, "
                                   "IdRaft, IsNotStock, Descriere from _ElemDocument where IdSpatiu = :s and IdElemDocument = :old"),
                    l);
        for (const char* table :
             {"_ElemDocumentMijlocFix", "_ElemDocumentEx", "_ElemDocumentFactura", "_ElemDocumentValoare", "_ElemDocumentVamal"}) {
            const QString t = QString::fromLatin1(table);
            const QString columns = t == QLatin1String("_ElemDocumentVamal") ? QStringLiteral("ProcTaxaVamala, ProcComisionVamal")
                                    : t == QLatin1String("_ElemDocumentMijlocFix") ? QStringLiteral("IsObiectInventar, IsFunctiune, IsMFMultiplu")
                                    : t == QLatin1String("_ElemDocumentEx")      ? QStringLiteral("IdTipDeductibilitate, PretValuta, Curs")
                                    : t == QLatin1String("_ElemDocumentFactura")
                                        ? QStringLiteral("CodTVA, IdTipArticol, NrPaleti, GreutateBruta, GreutateNeta")
                                        : QStringLiteral("Valoare, ValTVA, ValCost");
            con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdElemDocument, %2) select IdSpatiu, :new, %2 from %1 "
                                       "where IdSpatiu = :s and IdElemDocument = :old")
                            .arg(t, columns),
                        l);
        }
    }
    call.setOut(QStringLiteral("@IdDocumentNew"), id);
    call.resultFromQuery(QStringLiteral("select IdDocument as IdDocumentNew from _Document where IdSpatiu = :s and IdDocument = :n"), p);
}
void cloneInvoice(ProcCall& call) { cloneInvoiceOf(call, false); }
void cloneForeignInvoice(ProcCall& call) { cloneInvoiceOf(call, true); }

// _AddNewProdus: an active product of the given name, its VAT rate taken
// from a VAT code or a rate ("19", "19%"), its purchase account when given;
// returns its IdProdus. A name that already exists gives that product.
void addNewProdus(ProcCall& call)
{
    Connection& con = call.connection();
    const QString name = call.inString(QStringLiteral("@Nume")).trimmed();
    if (name.isEmpty())
        throw DbError(QStringLiteral("Introduceti numele produsului!"));
    QVariant id = con.scalar(QStringLiteral("select min(IdProdus) from _Produs where Nume = :n"), params({{QStringLiteral("n"), name}}));
    if (id.isNull()) {
        const QString vat = call.inString(QStringLiteral("@ProcTVA")).remove(QLatin1Char('%')).trimmed();
        QVariant tva = con.scalar(QStringLiteral("select min(IdTVA) from _TVAEx where Cod = :c"), params({{QStringLiteral("c"), vat}}));
        bool number = false;
        const double rate = vat.toDouble(&number);
        if (tva.isNull() && number)
            tva = con.scalar(QStringLiteral("select min(IdTVA) from _TVA where Valoare = :v"), params({{QStringLiteral("v"), rate}}));
        if (tva.isNull())
            throw DbError(QStringLiteral("Nu exista cota de TVA %1!").arg(vat));
        id = con.scalar(QStringLiteral("select coalesce(max(IdProdus), 0) + 1 from _Produs"));
        con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici) values (:id, :n, :t, 1, 0)"),
                    params({{QStringLiteral("id"), id}, {QStringLiteral("n"), name}, {QStringLiteral("t"), tva}}));
        const QString account = call.inString(QStringLiteral("@Cont")).trimmed();
        if (!account.isEmpty())
            con.execute(QStringLiteral("insert into _ProdusContare (IdProdus, IdTipContare, Cont) values (:id, -50000, :a)"),
                        params({{QStringLiteral("id"), id}, {QStringLiteral("a"), account}}));
    }
    call.resultFromQuery(QStringLiteral("select IdProdus from _Produs where IdProdus = :id"), params({{QStringLiteral("id"), id}}));
}

// _getListaAvize: the lines of the partner's confirmed supplier delivery
// notes and incoming delivery notes that no invoice line bills yet.
void listaAvize(ProcCall& call)
{
    call.resultFromQuery(
        QStringLiteral("select E.IdProdus, P.Nume, E.CantDoc as Cantitate, E.PretDoc as Pret, E.IdSpatiu, E.IdDocument, "
                       "E.IdElemDocument, E.IdSpatiu as IdElemDocumentSpatiu "
                       "from _ElemDocument E inner join _Document D on D.IdSpatiu = E.IdSpatiu and D.IdDocument = E.IdDocument "
                       "inner join _Produs P on P.IdProdus = E.IdProdus "
                       "where D.IdPartener = :p and D.IdTipTran in (-12001, 814) and D.IsConfirmat = 1 and D.IsAnulat = 0 "
                       "and not exists (select 1 from _ElemDocumentXElemDocument X where X.IdSpatiu = E.IdSpatiu "
                       "and X.IdElemDocument = E.IdElemDocument and X.Tip = 'AVIZ') "
                       "order by D.DataDocument, E.IdElemDocument"),
        params({{QStringLiteral("p"), call.in(QStringLiteral("@IdPartener"))}}));
}

} // namespace

void RegisterPurchaseInvoiceProcedures()
{
    // An invoice unconfirmed takes back the payment documents its typed
    // payments made; a deleted document's purchasing rows (invoice, request,
    // supply order, leasing and investment links) go with it.
    pv::documents::registerReversalStep(
        QStringLiteral("supplier invoice payments"),
        [](Connection& con, const pv::documents::DocumentRef& doc, pv::documents::Reversal what) {
            if (doc.kind.letter != QLatin1String("D"))
                return;
            const db::Params key = params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("d"), doc.idDocument}});
            ledger::dropInvoiceMoneyDocuments(con, key, typedPayments(), false);
            if (what != pv::documents::Reversal::Delete)
                return;
            // A deleted document's purchasing rows go with it; the document
            // delete runs this step while its lines are still there.
            const QString lines = QStringLiteral("select IdElemDocument from _ElemDocument where IdSpatiu = :s and IdDocument = :d");
            for (const char* table : {"_ElemDocumentMijlocFix", "_ElemComandaFurnizorXElemFactura", "_ElemDocumentVamal",
                                      "_ElemCerereAchizitie", "_ElemComandaAprovizionare", "_MF_InvestitieXElemDocument"})
                con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdElemDocument in (%2)")
                                .arg(QString::fromLatin1(table), lines),
                            key);
            for (const char* table : {"_FacturaXPlata", "_Factura", "_FacturaIn", "_DocumentEx", "_C_ContractLeasingScadentarXFactura",
                                      "_CerereAchizitieXOferta", "_CerereAchizitieXPersoanaAchizitie", "_CerereAchizitie"})
                con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdDocument = :d").arg(QString::fromLatin1(table)),
                            key);
        });
    auto& r = ProcedureRegistry::instance();
    r.add(def("_C_ContareDocInTranFacturaIntrare",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer), in("@Tip", FieldType::String, 16),
               in("@External", FieldType::SmallInt)},
              postIncomingInvoice));
    r.add(def("_DoDocFinanciarPlata", documentKeyParams(), doDocFinanciarPlata));
    r.add(def("_DoDocFinFurnMinus", documentKeyParams(), doDocFinFurnMinus));
    r.add(def("_C_CloneazaFacturaFurnizor",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer),
               in("@DataDocument", FieldType::DateTime),
               {QStringLiteral("@IdDocumentNew"), FieldType::Integer, ParamDirection::InputOutput, 0, {}}},
              cloneInvoice));
    r.add(def("_C_CloneazaFacturaFurnizorExtern",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer),
               in("@DataDocument", FieldType::DateTime),
               {QStringLiteral("@IdDocumentNew"), FieldType::Integer, ParamDirection::InputOutput, 0, {}}},
              cloneForeignInvoice));
    r.add(def("_AddNewProdus",
              {in("@Nume", FieldType::String, 100), in("@ProcTVA", FieldType::String, 20), in("@Cont", FieldType::String, 20)},
              addNewProdus));
    r.add(def("_getListaAvize", {in("@IdPartener", FieldType::Integer)}, listaAvize));
}

namespace {

// The account itself when it has no analytics, else its first analytic.
QString postableInvoiceAccount(Connection& con, const QString& symbol)
{
    const QVariant leaf = con.scalar(QStringLiteral("select min(Symbol) from _C_Account where coalesce(HasAnalitics, 0) = 0 "
                                                    "and (Symbol = :s or Symbol like :p)"),
                                     params({{QStringLiteral("s"), symbol}, {QStringLiteral("p"), QString(symbol + QStringLiteral(".%"))}}));
    return leaf.isNull() ? symbol : leaf.toString();
}

QString quoted(const QString& s) { return QLatin1Char('\'') + s + QLatin1Char('\''); }

int purchaseNotesType(Connection& con)
{
    const QVariant id = con.scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil "
                                                  "where Denumire = 'Achizitii'"));
    if (!id.isNull())
        return id.toInt();
    const int next = int(ledger::NextCounterId(con, QStringLiteral("TipDocumentContabil")));
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "values (:id, 'D', 'Achizitii', 1)"),
                params({{QStringLiteral("id"), next}}));
    return next;
}

} // namespace

// One confirmed demo invoice of a kind: head and invoice rows, one line,
// then what its save runs inside the transaction (stock, posting, credit).
int DemoPurchaseInvoice(Connection& con, const PurchaseInvoiceKind& kind, const QDate& day, int partner, int product,
                        double quantity, double price, double vatRate, const QString& number,
                        const std::function<void(qint64 line)>& beforePosting)
{
    const int spatiu = 1;
    const int id = int(ledger::NextCounterId(con, QStringLiteral("Document")));
    const double value = quantity * price;
    const double vat = qRound64(value * vatRate) / 100.0;
    db::Params p = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), id},
                           {QStringLiteral("day"), QDateTime(day, QTime(0, 0))}, {QStringLiteral("cat"), kind.idCategTran},
                           {QStringLiteral("t"), kind.idTipTran}, {QStringLiteral("p"), partner},
                           {QStringLiteral("descr"), QString::fromUtf8(kind.description)}, {QStringLiteral("nr"), number},
                           {QStringLiteral("v"), value}, {QStringLiteral("vat"), vat}, {QStringLiteral("total"), value + vat}});
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Descriere, IdOperator, Numar, NumarDocument, ValCost, "
                               "ValDocument, DataIntroducere, DataConfirmare, Curs) values (:s, :d, :day, 0, 1, :cat, :t, "
                               "(select min(IdValuta) from _Valuta where Nume = 'RON'), :p, "
                               "(select min(IdPunctLucru) from _PunctLucru where IdFirma = :p), :descr, 1, :nr, :nr, :v, :total, "
                               ":day, :day, 1)"),
                p);
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValTVA, BazaImpozitare, ValDePlata, RestDePlata) "
                               "values (:s, :d, :vat, :v, :total, :total)"),
                p);
    con.execute(QStringLiteral("insert into _FacturaIn (IdSpatiu, IdDocument, TermenPlata, NrPVReceptie, DataNIR) "
                               "values (:s, :d, 30, :nr, :day)"),
                p);
    con.execute(QStringLiteral("insert into _DocumentEx (IdSpatiu, IdDocument, DataContabila) values (:s, :d, :day)"), p);
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, :s, :d, :s)"),
                params({{QStringLiteral("x"), ledger::NextCounterId(con, QStringLiteral("_C_DocXDocument"))},
                        {QStringLiteral("s"), spatiu}, {QStringLiteral("d"), id}}));
    const qint64 line = ledger::NextCounterId(con, QStringLiteral("ElemDocument"));
    db::Params l = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), line}, {QStringLiteral("d"), id},
                           {QStringLiteral("p"), product}, {QStringLiteral("q"), quantity}, {QStringLiteral("c"), price},
                           {QStringLiteral("r"), vatRate}, {QStringLiteral("v"), value}, {QStringLiteral("vat"), vat},
                           {QStringLiteral("code"), QStringLiteral("TVA%1").arg(int(vatRate))}});
    con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
                               "PretFaraDisc, PretCuDisc, ProcDisc, ProcTVA, IdGestiune, Lot, BBD, IsNotStock) values "
                               "(:s, :l, :d, :p, :q, :q, :c, :c, :c, 0, :r, 1, ' - ', '2099-12-31 00:00:00', 0)"),
                l);
    con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                               "values (:s, :l, :v, :vat, :v)"),
                l);
    con.execute(QStringLiteral("insert into _ElemDocumentFactura (IdSpatiu, IdElemDocument, CodTVA) values (:s, :l, :code)"), l);
    if (beforePosting)
        beforePosting(line);
    db::Params k;
    k.set(QStringLiteral("@IdSpatiu"), spatiu);
    k.set(QStringLiteral("@IdDocument"), id);
    con.callProcedure(QStringLiteral("_DoTranDoc"), k);
    // A service invoice moves no stock.
    con.callProcedure(kind.serviceLines ? QStringLiteral("_DoDocFinFurnMinus") : QStringLiteral("_DoStocTranIn"), k);
    db::Params post = k;
    post.set(QStringLiteral("@Tip"), QStringLiteral("D"));
    con.callProcedure(QStringLiteral("_C_ContareDocInTranFacturaIntrare"), post);
    db::Params credit = k;
    credit.set(QStringLiteral("@Sens"), 1);
    credit.set(QStringLiteral("@Tip"), QStringLiteral("F"));
    con.callProcedure(QStringLiteral("_SaveCreditDocumentIntrare"), credit);
    return id;
}

QString DemoPurchaseLineAccount(Connection& con, const PurchaseInvoiceKind& k)
{
    const QString expense = quoted(postableInvoiceAccount(con, QString::fromLatin1(k.expenseAccount)));
    // A foreign invoice brings its goods into stock itself; a service bought
    // abroad is an expense like any other.
    if (k.idTipTran == ForeignInvoiceType)
        return QStringLiteral("case when IsServici = 1 then coalesce(ContCheltuiala, %1) else coalesce(ContStoc, %2) end")
            .arg(quoted(postableInvoiceAccount(con, QStringLiteral("628"))), expense);
    if (k.serviceLines || QLatin1String(k.expenseAccount) == QLatin1String("6582"))
        return expense;
    // Goods billed before they arrive wait on 327 "Marfuri in curs de
    // aprovizionare" until their NIR brings them in (408 is for goods
    // received without an invoice); 408 only in a chart without 327.
    const bool inTransit = !con.scalar(QStringLiteral("select 1 from _C_Account where Symbol = '327' or Symbol like '327.%'")).isNull();
    return QStringLiteral("case when IsStoc = 1 then coalesce(ContStoc, %1) when IsServici = 1 "
                          "then coalesce(ContCheltuiala, %2) else %3 end")
        .arg(quoted(postableInvoiceAccount(con, QStringLiteral("371"))),
             quoted(postableInvoiceAccount(con, QLatin1String(k.expenseAccount) == QLatin1String("371")
                                                     ? QStringLiteral("628")
                                                     : QString::fromLatin1(k.expenseAccount))),
             quoted(postableInvoiceAccount(con, inTransit ? QStringLiteral("327") : QStringLiteral("408"))));
}

void LoadPurchaseInvoiceTemplates(Connection& con)
{
    const int noteType = purchaseNotesType(con);
    // The service invoices post by a rule of their own (the final invoice
    // of a not-received one settles the invoices to receive).
    LoadServiceInvoiceTemplates(con, noteType);
    // The payments typed on an invoice: the supplier paid from the cash
    // desk or from the bank.
    for (const auto& [type, name, account] : {std::tuple{CashPaymentKind, "Plata numerar factura furnizor", "5311"},
                                             std::tuple{BankPaymentKind, "Plata banca factura furnizor", "5121"}}) {
        if (con.scalar(QStringLiteral("select count(*) from _C_MachetaContareXTipTran where IdTipTran = :t"),
                       params({{QStringLiteral("t"), type}}))
                .toInt()
            > 0)
            continue;
        const QString text = QString::fromLatin1(name);
        ledger::WriteDemoTemplate(con, type, text, noteType,
                                  {{QString(), quoted(postableInvoiceAccount(con, QStringLiteral("401"))),
                                    quoted(postableInvoiceAccount(con, QString::fromLatin1(account))),
                                    QStringLiteral("ValDocument"), quoted(text)}},
                                  QStringLiteral("_vw_C_Contare_DF_DocumentFinanciar"));
    }
    const QString vat = quoted(postableInvoiceAccount(con, QStringLiteral("4426")));
    const QString supplier = quoted(postableInvoiceAccount(con, QStringLiteral("401")));
    for (const PurchaseInvoiceKind& k : PurchaseInvoiceKinds()) {
        if (con.scalar(QStringLiteral("select count(*) from _C_MachetaContareXTipTran where IdTipTran = :t"),
                       params({{QStringLiteral("t"), k.idTipTran}}))
                .toInt()
            > 0)
            continue;
        const QString name = QString::fromUtf8(k.description);
        // The line's value to its account, its VAT to deductible VAT, both
        // owed to the supplier; a foreign invoice cleared by a customs
        // declaration owes its import VAT to customs (the declaration posts
        // it), and the VAT of any invoice's reverse-charge lines is the
        // buyer's own, collected and deducted at once (4426 = 4427), never
        // the supplier's.
        // An import entered on the foreign invoice itself (duty or
        // commission typed on its line, no declaration) owes the supplier
        // the goods only: the duty and commission raise the goods' cost and,
        // with the import VAT, are owed to customs (446).
        const bool foreign = k.idTipTran == ForeignInvoiceType;
        const QString account = DemoPurchaseLineAccount(con, k);
        QList<ledger::DemoTemplateLine> lines{
            {QString(), account, supplier, QStringLiteral("Valoare"), quoted(name)},
            {foreign ? QStringLiteral("InDVI = 0 and TaxareInversa = 0 and Vamal = 0") : QStringLiteral("TaxareInversa = 0"), vat,
             supplier, QStringLiteral("ValTVA"), quoted(name + QStringLiteral(" TVA"))},
            {QStringLiteral("TaxareInversa = 1"), vat, quoted(postableInvoiceAccount(con, QStringLiteral("4427"))),
             QStringLiteral("ValTVA"), quoted(name + QStringLiteral(" TVA taxare inversa"))}};
        if (foreign) {
            const QString customs = quoted(postableInvoiceAccount(con, QStringLiteral("446")));
            lines.append({QStringLiteral("Vamal = 1"), vat, customs, QStringLiteral("ValTVA"), quoted(name + QStringLiteral(" TVA import"))});
            lines.append({QStringLiteral("Vamal = 1 and TaxaVamala <> 0"), account, customs, QStringLiteral("TaxaVamala"),
                          quoted(name + QStringLiteral(" taxa vamala"))});
            lines.append({QStringLiteral("Vamal = 1 and ComisionVamal <> 0"), account, customs, QStringLiteral("ComisionVamal"),
                          quoted(name + QStringLiteral(" comision vamal"))});
        }
        ledger::WriteDemoTemplate(con, k.idTipTran, name, noteType, lines,
                                  foreign ? QStringLiteral("_vw_C_Contare_D_FacturaExtern")
                                          : QStringLiteral("_vw_C_Contare_D_FacturaIntrare"));
    }
}

void LoadPurchaseInvoiceDemo(Connection& con)
{
    LoadPurchaseInvoiceTemplates(con);
    ledger::linkDemoPrimaryTypes(con);
    const QVariant partner = con.scalar(QStringLiteral("select min(IdFirma) from _Firma where IsFurnizor = 1 and IsActiv = 1"));
    const QVariant product = con.scalar(QStringLiteral("select min(IdProdus) from _Produs where CodProdus = 'DEMO-HA4'"));
    const QVariant service = con.scalar(QStringLiteral("select min(IdProdus) from _Produs where IsServici = 1 and IsActiv = 1"));
    if (partner.isNull() || product.isNull()
        || con.scalar(QStringLiteral("select count(*) from _Gestiune where IdGestiune = 1")).toInt() == 0)
        return;
    const QDate day(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    DemoPurchaseInvoice(con, *PurchaseInvoiceKindByType(SupplierInvoiceType), day, partner.toInt(),
                service.isNull() ? product.toInt() : service.toInt(), 1, 450, 19, QStringLiteral("FF-1001"));
    DemoPurchaseInvoice(con, *PurchaseInvoiceKindByType(-12001), day, partner.toInt(), product.toInt(), 50, 18, 19,
                QStringLiteral("AV-2001"));
}

} // namespace pv::purchasing
