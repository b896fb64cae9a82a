/*
 * Supplies the ledger's control procedures: deleting a primary document by its type, running the
 * validations, and posting or unposting pharmacy takings. Registration hands these handlers, the
 * schema scripts and a demo loader to the subsystem registry, and the work happens when the
 * registry or a procedure call reaches them. The demo inserts its rows directly but posts and
 * validates through the named procedures, so these must be registered before it runs. Posting and
 * unposting share one piece of state, the IdAccountingNote of a pharmacy line: null means not yet
 * posted.
 */
#include "ledger/database/LedgerControls.h"
#include "ledger/database/LaterAllocationPosting.h"

#include <QDate>

#include "database/SubsystemDatabase.h"
#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/TaxReturnProcedures.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope. The scripts are compiled in with the ledger's.
static void initLedgerControlResources() { Q_INIT_RESOURCE(ledger_database); }

namespace pv::ledger {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;
using pv::db::params;

namespace controls {

// Turns a database value of whatever type the engine returned into Money. Null gives a default
// Money, and a value that is Money already passes through unchanged.
Money moneyOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return Money();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    // Text is tried before the floating-point route so that a decimal such as "10.10" is not first
    // bent into a binary fraction. Text that neither route can read ends as zero, not as an error.
    if (const auto m = Money::parse(v.toString()))
        return *m;
    return Money::fromDouble(v.toDouble());
}

// ------------------------------------------------------------ deleting a primary document

// The kinds the tracking list deletes, each through its own procedure (the
// procedure removes the kind's lines and side rows with its head).
struct DeleteRoute {
    // Matched against the trimmed @Tip without regard to case.
    const char* letter;
    const char* procedure;
    // The name under which this procedure expects the document's id; it is not the same for every
    // kind.
    const char* keyParam;
};
constexpr DeleteRoute DeleteRoutes[] = {
    {"D", "_DeleteDocument", "@IdDocument"},
    {"DF", "_DeleteDocumentFinanciar", "@IdDocumentFinanciar"},
    {"MF", "_MF_DeleteDocument", "@IdDocument"},
};

// Forwards the call to the procedure of the document's kind. For example @Tip "df " is trimmed,
// matches "DF", and the caller's @IdDocument is passed on to _DeleteDocumentFinanciar as
// @IdDocumentFinanciar.
void deleteDocumentGeneral(ProcCall& call)
{
    const QString tip = call.inString(QStringLiteral("@Tip")).trimmed();
    for (const DeleteRoute& r : DeleteRoutes) {
        if (tip.compare(QLatin1String(r.letter), Qt::CaseInsensitive) != 0)
            continue;
        Params p;
        p.set(QStringLiteral("@IdSpatiu"), call.in(QStringLiteral("@IdSpatiu")));
        p.set(QString::fromLatin1(r.keyParam), call.in(QStringLiteral("@IdDocument")));
        call.connection().callProcedure(QString::fromLatin1(r.procedure), p);
        return;
    }
    // Reached only when no route matched, so an empty or unlisted type raises an error instead of
    // ending as if the document had been deleted.
    throw DbError(QStringLiteral("Documentele de tip %1 nu se sterg din urmarirea documentelor primare!").arg(tip));
}

// A provision document's lines go with it.
void removeProvisionLines(Connection& con, const documents::DocumentRef& doc, documents::Reversal what)
{
    // Other reversals keep the lines, since the document itself stays. The step runs for every
    // deleted "D" document; for one that is not a provision the statement below simply matches no
    // rows.
    if (what != documents::Reversal::Delete || doc.kind.letter != QLatin1String("D"))
        return;
    con.execute(QStringLiteral("delete from _ProvizionFacturaClient where IdSpatiu = :s and IdDocumentProvizion = :d"),
                params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("d"), doc.idDocument}}));
}

// ------------------------------------------------------------ validations

struct Check {
    int group;      // _V_Group
    int status;     // 0 error, 1 warning
    // Besides being shown, this text is how validari recognises the same check in the previous
    // run. Rewording it makes documents already marked as resolved start again at 0.
    const char* description;
    const char* comment;
    const char* documents; // TipDoc, IdSpatiu, IdDocument; :limit = today - 30 days
};

// Each query must return its three columns in the order type, space, document, because validari
// reads them by position. The age check uses a strict comparison: on 31 March the limit is 1 March
// at 00:00, so a document dated 1 March is not listed but one of 28 February is. In the first
// check a note counts only when its State is 0 or more, so a document whose notes all have a
// negative State is still reported.
const Check Checks[] = {
    {1, 0, "Documente confirmate fara nota contabila",
     "Documentele confirmate a caror tranzactie are macheta de contare, dar nu au nota contabila.",
     "select 'D', D.IdSpatiu, D.IdDocument from _Document D "
     "where D.IsConfirmat = 1 and D.IsAnulat = 0 "
     "and exists (select 1 from _C_MachetaContareXTipTran X where X.IdTipTran = D.IdTipTran) "
     "and not exists (select 1 from _C_DocXDocument L inner join _C_AccountingNote_All N on N.IdDoc = L.IdDoc "
     "where L.IdSpatiu = D.IdSpatiu and L.IdDocument = D.IdDocument and N.State >= 0) "
     "union all "
     "select 'DF', F.IdSpatiu, F.IdDocumentFinanciar from _DocumentFinanciar F "
     "where F.IsConfirmat = 1 and F.IsAnulat = 0 and coalesce(F.SeContabilizeaza, 1) = 1 "
     "and exists (select 1 from _C_MachetaContareXTipTran X where X.IdTipTran = F.IdTipDocument) "
     "and not exists (select 1 from _C_DocXDocument L inner join _C_AccountingNote_All N on N.IdDoc = L.IdDoc "
     "where L.IdSpatiu = F.IdSpatiu and L.IdDocumentFinanciar = F.IdDocumentFinanciar and N.State >= 0)"},
    {2, 1, "Documente neconfirmate mai vechi de 30 de zile",
     "Documentele in lucru de peste 30 de zile: confirmati-le sau anulati-le.",
     "select 'D', D.IdSpatiu, D.IdDocument from _Document D "
     "where D.IsConfirmat = 0 and D.IsAnulat = 0 and D.DataDocument < :limit "
     "union all "
     "select 'DF', F.IdSpatiu, F.IdDocumentFinanciar from _DocumentFinanciar F "
     "where F.IsConfirmat = 0 and F.IsAnulat = 0 and F.Data < :limit"},
};

// Writes one run: a row in _V_Master, a _V_Detail row for each check that found something, and a
// _V_DetailXDocument row for each document found. The marks on documents are carried over from the
// run before.
void validari(ProcCall& call)
{
    Connection& con = call.connection();
    const QDateTime now = con.serverTime();
    // Must be read before the new master row is inserted; afterwards the maximum would be this run
    // itself and no mark would be carried over.
    const QVariant previous = con.scalar(QStringLiteral("select max(IdValidare) from _V_Master"));
    const qint64 idValidare = NextCounterId(con, QStringLiteral("_V_Master"));
    // The run starts with status 1 and is set to 0 at the end if a check of the error kind found
    // documents. A run with warnings alone keeps 1.
    con.execute(QStringLiteral("insert into _V_Master (IdValidare, MomentValidare, Status) values (:v, :m, 1)"),
                params({{QStringLiteral("v"), idValidare}, {QStringLiteral("m"), now}}));
    bool anyError = false;
    for (const Check& c : Checks) {
        const auto found = con.select(QString::fromLatin1(c.documents),
                                      params({{QStringLiteral("limit"), now.date().addDays(-30).startOfDay()}}));
        // A check that finds nothing leaves no trace in the run.
        if (found.rows.isEmpty())
            continue;
        anyError = anyError || c.status == 0;
        const qint64 idDetail = NextCounterId(con, QStringLiteral("_V_Detail"));
        con.execute(QStringLiteral("insert into _V_Detail (IdValidareDetail, IdValidare, Descriere, IdValidareGroup, Comentariu, "
                                   "Status) values (:d, :v, :n, :g, :c, :s)"),
                    params({{QStringLiteral("d"), idDetail},
                            {QStringLiteral("v"), idValidare},
                            {QStringLiteral("n"), QString::fromLatin1(c.description)},
                            {QStringLiteral("g"), c.group},
                            {QStringLiteral("c"), QString::fromLatin1(c.comment)},
                            {QStringLiteral("s"), c.status}}));
        // Only the run directly before is consulted, so a document that drops out of one run and
        // returns in a later one starts at 0 again. In the very first run -1 is passed as the
        // previous id, the lookup finds nothing and coalesce gives 0.
        for (const auto& r : found.rows)
            // Resolved under the same check in the previous run: still resolved.
            con.execute(QStringLiteral("insert into _V_DetailXDocument (IdValidareDetail, TipDoc, IdSpatiu, IdDocument, Status) "
                                       "values (:d, :t, :s, :id, coalesce((select max(X.Status) from _V_DetailXDocument X "
                                       "inner join _V_Detail P on P.IdValidareDetail = X.IdValidareDetail where P.IdValidare = :p "
                                       "and P.Descriere = :n and X.TipDoc = :t and X.IdSpatiu = :s and X.IdDocument = :id), 0))"),
                        params({{QStringLiteral("d"), idDetail},
                                {QStringLiteral("t"), r[0]},
                                {QStringLiteral("s"), r[1]},
                                {QStringLiteral("id"), r[2]},
                                {QStringLiteral("p"), previous.isNull() ? QVariant(-1) : previous},
                                {QStringLiteral("n"), QString::fromLatin1(c.description)}}));
    }
    if (anyError)
        con.execute(QStringLiteral("update _V_Master set Status = 0 where IdValidare = :v"),
                    params({{QStringLiteral("v"), idValidare}}));
}

// ------------------------------------------------------------ pharmacy collections

// The postable account of a symbol: itself, or its first analytic.
QString postableAccount(Connection& con, const QString& symbol)
{
    // An account with analytics cannot be posted to, so the lowest symbol without any is taken. If
    // 5311 is split into 5311.01 and 5311.02, the answer is 5311.01; if it is not split, 5311
    // itself sorts first. The dot in the pattern keeps an unrelated 53110 out.
    const QVariant leaf = con.scalar(QStringLiteral("select min(Symbol) from _C_Account where coalesce(HasAnalitics, 0) = 0 "
                                                    "and (Symbol = :s or Symbol like :p)"),
                                     params({{QStringLiteral("s"), symbol}, {QStringLiteral("p"), QString(symbol + QStringLiteral(".%"))}}));
    // min() over no rows gives null, which here means that the chart of accounts has neither the
    // symbol nor a postable analytic of it.
    if (leaf.isNull())
        throw DbError(QStringLiteral("Nu s-a gasit contul ") + symbol);
    return leaf.toString();
}

// Finds the note type by its name and creates it on first use, so later postings get the same id.
// Renaming the row in the database would make the next posting create another.
QVariant pharmacyNoteType(Connection& con)
{
    const QString name = QStringLiteral("Incasari farmacii");
    const QVariant id = con.scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil where Denumire = :n"),
                                   params({{QStringLiteral("n"), name}}));
    if (!id.isNull())
        return id;
    const qint64 next = NextCounterId(con, QStringLiteral("TipDocumentContabil"));
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "values (:id, 'D', :n, 1)"),
                params({{QStringLiteral("id"), next}, {QStringLiteral("n"), name}}));
    return next;
}

// Posts each unposted line of a pharmacy document as a note of its own and stores the note's id on
// the line. That id is what makes a repeated call harmless to lines already posted: it takes up
// only those still without a note.
void conteazaVanzariFarmacii(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant doc = call.in(QStringLiteral("@IdDocFarm"));
    const auto head = con.select(QStringLiteral("select DataSfarsit, IdLocatie from _C_DocIncasareFarmacii where IdDocFarm = :d"),
                                 params({{QStringLiteral("d"), doc}}));
    if (head.rows.isEmpty())
        throw DbError(QStringLiteral("Documentul de incasari farmacii %1 nu exista!").arg(doc.toString()));
    // The columns are read by position below, from l[0] for the line's id to l[9] for the work
    // point's name, so a change in this list must be followed there. The inner join leaves out
    // lines whose work point does not exist.
    const auto lines = con.select(
        QStringLiteral("select L.IdElemDocFarm, L.NrAct, L.DataStart, L.Valoare9, L.Valoare19, L.Valoare20, L.Valoare24, "
                       "L.ValPeCard, L.IdLocatie, P.Nume from _C_ElemDocIncasareFarmacii L "
                       "inner join _PunctLucru P on P.IdPunctLucru = L.IdPunctLucru "
                       "where L.IdDocFarm = :d and L.IdAccountingNote is null order by L.IdElemDocFarm"),
        params({{QStringLiteral("d"), doc}}));
    if (lines.rows.isEmpty())
        return;
    // The accounts are resolved once, ahead of the loop, so a missing one raises its error before
    // any note has been written.
    const QString cash = postableAccount(con, QStringLiteral("5311"));
    const QString sales = postableAccount(con, QStringLiteral("707"));
    const QString vat = postableAccount(con, QStringLiteral("4427"));
    const QString transit = postableAccount(con, QStringLiteral("5125"));
    const QVariant noteType = pharmacyNoteType(con);
    // The space used for lines that have no IdLocatie; when this setting is missing too, 1 is
    // used.
    const QVariant host = con.scalar(QStringLiteral("select min(cast(trim(Valoare) as integer)) from _Initializari "
                                                    "where Nume = 'HostIdSpatiu'"));
    // Runs parallel to gross[] below: Rates[i] is the rate of the amount in gross[i]. A new rate
    // needs the column in the select, an entry in both arrays and the loop's bound.
    constexpr int Rates[] = {9, 19, 20, 24};
    for (const auto& l : lines.rows) {
        PostedNote note;
        note.idSpatiu = l[8].isNull() ? (host.isNull() ? 1 : host.toInt()) : l[8].toInt();
        note.idTipDocumentContabil = noteType;
        // The line's own date wins; the end date of the document is used only when the line has
        // none.
        note.data = (l[2].isNull() ? head.rows[0][0] : l[2]).toDateTime();
        note.documentDate = note.data;
        note.documentNumber = l[1].toString();
        note.comment = QStringLiteral("Incasari farmacie ") + l[9].toString();
        note.idLocatie = head.rows[0][1];
        const Money gross[] = {moneyOf(l[3]), moneyOf(l[4]), moneyOf(l[5]), moneyOf(l[6])};
        for (int i = 0; i < 4; ++i) {
            // A rate with no sales gives no lines. A negative amount is not skipped and is posted
            // with its sign.
            if (gross[i].isZero())
                continue;
            // The amounts include VAT. For 1090 at 9% the tax is 1090 * 9 / 109 = 90.
            const Money tax = VatInGross(gross[i], Rates[i]).rounded(2);
            PostedLine net;
            net.debitSymbol = cash;
            net.creditSymbol = sales;
            // Taken as the difference, not computed from the rate, so net and tax always add up to
            // the gross amount: 1090 - 90 = 1000.
            net.value = (gross[i] - tax).toDouble();
            net.explicatie = QStringLiteral("Vanzari %1% act %2").arg(Rates[i]).arg(note.documentNumber);
            note.lines << net;
            // Small amounts can round to no tax at all: 0.05 at 9% gives about 0.004, so 0.00, and
            // only the net line is written.
            if (!tax.isZero()) {
                PostedLine t;
                t.debitSymbol = cash;
                t.creditSymbol = vat;
                t.value = tax.toDouble();
                t.codTVA = QStringLiteral("TVA%1").arg(Rates[i]);
                t.explicatie = QStringLiteral("TVA %1% act %2").arg(Rates[i]).arg(note.documentNumber);
                note.lines << t;
            }
        }
        // The gross amounts above were debited to cash in full, card payments included, so the
        // card part is moved out of cash here. With 3470 sold and 500 paid by card, cash keeps
        // 2970.
        const Money card = moneyOf(l[7]);
        if (!card.isZero()) {
            PostedLine c;
            c.debitSymbol = transit;
            c.creditSymbol = cash;
            c.value = card.toDouble();
            c.explicatie = QStringLiteral("Incasare card act %1").arg(note.documentNumber);
            note.lines << c;
        }
        // A line with all amounts zero gets no note and stays unposted, so it is looked at again
        // on each call.
        if (note.lines.isEmpty())
            continue;
        // The note is written first because its id is needed for the update that marks the line as
        // posted.
        const int idNote = writeAccountingNote(con, note, 0);
        con.execute(QStringLiteral("update _C_ElemDocIncasareFarmacii set IdAccountingNote = :n where IdDocFarm = :d "
                                   "and IdElemDocFarm = :l"),
                    params({{QStringLiteral("n"), idNote}, {QStringLiteral("d"), doc}, {QStringLiteral("l"), l[0]}}));
    }
}

// Undoes the posting of a single line: deletes its note, then clears the link. A line that does
// not exist or was never posted is left alone without an error.
void deconteazaVanzFarmLinie(ProcCall& call)
{
    Connection& con = call.connection();
    const Params key = params({{QStringLiteral("d"), call.in(QStringLiteral("@IdDocFarm"))},
                               {QStringLiteral("l"), call.in(QStringLiteral("@IdElemDocFarm"))}});
    const QVariant note = con.scalar(QStringLiteral("select IdAccountingNote from _C_ElemDocIncasareFarmacii "
                                                    "where IdDocFarm = :d and IdElemDocFarm = :l"),
                                     key);
    if (note.isNull())
        return;
    // The delete procedure wants the note's space as well as its id, and the line does not store
    // that space as the note's, so it is looked up from the note.
    const QVariant spatiu = con.scalar(QStringLiteral("select min(IdSpatiu) from _C_AccountingNote_All where IdAccountingNote = :n"),
                                       params({{QStringLiteral("n"), note}}));
    // When the note is already gone there is nothing to delete, but the link is still cleared
    // below.
    if (!spatiu.isNull()) {
        Params p;
        p.set(QStringLiteral("@IdSpatiu"), spatiu);
        p.set(QStringLiteral("@IdAccountingNote"), note);
        con.callProcedure(QStringLiteral("_C_Delete_AccountingNote"), p);
    }
    // With the link null again, the next _C_Conteaza_VanzariFarmacii on the document picks this
    // line up.
    con.execute(QStringLiteral("update _C_ElemDocIncasareFarmacii set IdAccountingNote = null where IdDocFarm = :d "
                               "and IdElemDocFarm = :l"),
                key);
}

// The parameter names declared here are the ones the handlers read with call.in, so both must
// change together. The provision step is not a procedure: it joins the reversal steps of the
// documents and gets called with each document being reversed.
void registerControlProcedures()
{
    auto& r = ProcedureRegistry::instance();
    r.add(def("_DeleteDocumentGeneral",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer), in("@Tip", FieldType::String, 16)},
              deleteDocumentGeneral));
    r.add(def("_V_Validari", {}, validari));
    r.add(def("_C_Conteaza_VanzariFarmacii", {in("@IdDocFarm", FieldType::Integer)}, conteazaVanzariFarmacii));
    r.add(def("_C_DeConteaza_VanzFarmLinie",
              {in("@IdDocFarm", FieldType::Integer), in("@IdElemDocFarm", FieldType::Integer)}, deconteazaVanzFarmLinie));
    documents::registerReversalStep(QStringLiteral("client provisions"), removeProvisionLines);
    RegisterLaterAllocationPosting();
}

// ------------------------------------------------------------ demo

QVariant nextId(Connection& con, const char* counter) { return NextCounterId(con, QString::fromLatin1(counter)); }

// Calls a procedure for a demo document. All demo documents are written in space 1, which is why
// the space is fixed here.
void runOn(Connection& con, const char* procedure, const QVariant& document, const QList<QPair<QString, QVariant>>& extra)
{
    Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), document);
    for (const auto& e : extra)
        p.set(e.first, e.second);
    con.callProcedure(QString::fromLatin1(procedure), p);
}

// A client invoice of 100.00 + VAT at the standard rate of its day, issued
// 100 days ago with 30 days to pay, nothing collected: 70 days overdue.
QVariant overdueInvoice(Connection& con, const QVariant& client, const QVariant& point, const QVariant& product)
{
    const QDate day = con.serverTime().date().addDays(-100);
    const int rate = StandardVatRate(day);
    const QVariant id = nextId(con, "Document");
    // One set of parameters serves all the inserts below, each using the names it needs. The total
    // is the 100 net plus the rate, because on 100.00 the VAT equals the rate: at 19% the VAT is
    // 19 and the total 119.
    const Params key = params({{QStringLiteral("d"), id},
                               {QStringLiteral("r"), rate},
                               {QStringLiteral("t"), 100 + rate},
                               {QStringLiteral("c"), QStringLiteral("TVA%1").arg(rate)},
                               {QStringLiteral("p"), client},
                               {QStringLiteral("w"), point},
                               {QStringLiteral("z"), day.startOfDay()},
                               {QStringLiteral("pr"), product},
                               {QStringLiteral("l"), nextId(con, "ElemDocument")}});
    // Inserted through a select on _Firma to copy the client's name; if the client did not exist,
    // no row would be written and no error raised.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Partener, Descriere, Numar, NumarDocument, "
                               "ValDocument, ValCost, DataIntroducere, DataConfirmare, Curs, Comentariu) select 1, :d, :z, 0, 1, "
                               "701, -1005, (select min(IdValuta) from _Valuta where Nume = 'RON'), :p, :w, substr(Nume, 1, 100), "
                               "'Demo', 'R' || cast(:d as varchar(20)), 'R' || cast(:d as varchar(20)), :t, 0, :z, :z, 1, "
                               "'Factura restanta' from _Firma where IdFirma = :p"),
                key);
    // RestDePlata equals ValDePlata, so the whole invoice counts as unpaid.
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, BazaImpozitare, ValTVA, ValDePlata, RestDePlata) "
                               "values (1, :d, 100, :r, :t, :t)"),
                key);
    con.execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, TermenPlata, DataLivrare) values (1, :d, 30, :z)"), key);
    con.execute(QStringLiteral("insert into _DocumentEx (IdSpatiu, IdDocument, DataContabila) values (1, :d, :z)"), key);
    con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
                               "PretCuDisc, PretFaraDisc, ProcDisc, ProcTVA, IsNotStock) values (1, :l, :d, :pr, 1, 1, 100, 100, "
                               "100, 0, :r, 1)"),
                key);
    con.execute(QStringLiteral("insert into _ElemDocumentFactura (IdSpatiu, IdElemDocument, CodTVA) values (1, :l, :c)"), key);
    con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                               "values (1, :l, 100, :r, 0)"),
                key);
    // Posting comes after all the inserts because the procedure receives just the document's id
    // and type and has to find the rest in the tables.
    runOn(con, "_C_ContareDocInTran", id, {{QStringLiteral("@Tip"), QStringLiteral("D")}});
    runOn(con, "_SaveCreditDocumentIntrare", id, {{QStringLiteral("@Sens"), 1}, {QStringLiteral("@Tip"), QStringLiteral("C")}});
    return id;
}

// A provision document of the day (confirmed and posted when `confirmed`)
// with one line for the invoice.
QVariant provisionDocument(Connection& con, const QDate& day, bool confirmed, const QVariant& invoice, int percent)
{
    // Needs the invoice in all three tables; if one of the rows is missing, the function returns
    // an invalid QVariant and writes nothing.
    const auto inv = con.select(QStringLiteral("select D.DataDocument, O.TermenPlata, F.ValDePlata from _Document D "
                                               "inner join _FacturaOut O on O.IdSpatiu = D.IdSpatiu and O.IdDocument = D.IdDocument "
                                               "inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
                                               "where D.IdSpatiu = 1 and D.IdDocument = :d"),
                                params({{QStringLiteral("d"), invoice}}));
    if (inv.rows.isEmpty())
        return {};
    // The due date is the invoice date plus the payment term in days. An invoice from 100 days ago
    // with a 30-day term was due 70 days ago, so ZileIntarziere becomes 70 for a provision dated
    // today.
    const QDate due = inv.rows[0][0].toDate().addDays(inv.rows[0][1].toInt());
    // The full ValDePlata is taken as the unpaid amount; collections are not looked at, which fits
    // the demo invoice because it has none.
    const Money rest = moneyOf(inv.rows[0][2]).rounded(2);
    // For 119.00 at 30 percent the deductible part is 35.70. The other part is the difference,
    // 83.30, so the two always make up the unpaid amount whatever the rounding did.
    const Money deductible = (rest * Money::fromInt(percent) / Money::fromInt(100)).rounded(4);
    const QVariant id = nextId(con, "Document");
    const Params p = params({{QStringLiteral("d"), id},
                             {QStringLiteral("z"), day.startOfDay()},
                             {QStringLiteral("c"), confirmed ? 1 : 0},
                             {QStringLiteral("i"), invoice},
                             {QStringLiteral("l"), nextId(con, "_ProvizionFacturaClient")},
                             {QStringLiteral("zi"), int(due.daysTo(day))},
                             {QStringLiteral("r"), QVariant::fromValue(rest)},
                             {QStringLiteral("pd"), percent},
                             {QStringLiteral("vd"), QVariant::fromValue(deductible)},
                             {QStringLiteral("pn"), 100 - percent},
                             {QStringLiteral("vn"), QVariant::fromValue(rest - deductible)}});
    // DataConfirmare is filled only for a confirmed document and stays null for one still in work.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdOperator, Descriere, NumarDocument, ValDocument, DataIntroducere, DataConfirmare) "
                               "values (1, :d, :z, 0, :c, -350, -11000132, 1, 'Provizion client', cast(:d as varchar(20)), :r, :z, "
                               "case when :c = 1 then :z end)"),
                p);
    con.execute(QStringLiteral("insert into _ProvizionFacturaClient (IdProvizionFacturaClient, IdSpatiu, IdDocumentProvizion, "
                               "IdDocument, ZileIntarziere, ValoareRestDePlata, ProcentDeductibil, ValoareDeductibil, "
                               "ProcentNedeductibil, ValoareNedeductibil) values (:l, 1, :d, :i, :zi, :r, :pd, :vd, :pn, :vn)"),
                p);
    // Links the provision as parent to the invoice as child, both in space 1.
    con.execute(QStringLiteral("insert into _DocumentXDocument (IdSpatiu, IdDocument, IdSpatiuChild, IdDocumentChild) "
                               "values (1, :d, 1, :i)"),
                p);
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, 1, :d, 1)"),
                params({{QStringLiteral("x"), nextId(con, "_C_DocXDocument")}, {QStringLiteral("d"), id}}));
    // An unconfirmed provision is only stored. A confirmed one is posted last, when its line and
    // its links are in place.
    if (confirmed)
        runOn(con, "_C_ContareDocInTran", id, {{QStringLiteral("@Tip"), QStringLiteral("D")}});
    return id;
}

// Makes sure that a posting template for provisions exists, then creates an overdue invoice and a
// provision for it. The template has to come first, since the provision is posted as soon as it is
// written.
void provisionsDemo(Connection& con)
{
    // The provision's posting: the expense of the adjustment against the
    // adjustment of the client receivables, of the unpaid amount.
    if (con.scalar(QStringLiteral("select 1 from _C_MachetaContareXTipTran where IdTipTran = -11000132")).isNull())
        WriteDemoTemplate(con, -11000132, QStringLiteral("Provizion clienti"), DemoInvoiceNoteType(con),
                          {{QString(), DemoPostableAccount(con, QStringLiteral("681")), DemoPostableAccount(con, QStringLiteral("491")),
                            QStringLiteral("ValoareRestDePlata"), QStringLiteral("'Provizion factura ' + NumarFactura")}},
                          QStringLiteral("_vw_C_Contare_D_ProvizionClient"));
    // The template's transaction among the primary types, as the screens
    // keep them.
    linkDemoPrimaryTypes(con);
    // Only the first row is used: the active client with the lowest id, with its lowest active
    // work point.
    const auto client = con.select(QStringLiteral(
        "select P.IdFirma, min(P.IdPunctLucru) from _PunctLucru P inner join _Firma F on F.IdFirma = P.IdFirma "
        "where F.IsClient = 1 and F.IsActiv = 1 and P.IsActiv = 1 group by P.IdFirma order by P.IdFirma"));
    // Prefers a service and falls back to any active product; null means there is no active
    // product at all.
    const QVariant product = con.scalar(QStringLiteral("select coalesce(min(case when IsServici = 1 then IdProdus end), "
                                                       "min(IdProdus)) from _Produs where IsActiv = 1"));
    // Without a client or a product the documents are left out, but the template made above stays.
    if (client.rows.isEmpty() || product.isNull())
        return;
    const QVariant invoice = overdueInvoice(con, client.rows[0][0], client.rows[0][1], product);
    const QDate today = con.serverTime().date();
    provisionDocument(con, today, true, invoice, 30);
}

// Creates a pharmacy work point for the host firm and a takings document for the current month
// with two lines, then posts it through the registered procedure.
void pharmacyDemo(Connection& con)
{
    // The ids are compared as text, so a setting that is not a number just matches no firm instead
    // of failing in a cast. Without a host firm this demo is skipped.
    const QVariant firm = con.scalar(QStringLiteral("select min(F.IdFirma) from _Firma F where cast(F.IdFirma as varchar(20)) in "
                                                    "(select trim(Valoare) from _Initializari where Nume = 'HostIdFirma')"));
    if (firm.isNull())
        return;
    const QVariant pharmacy = nextId(con, "PunctLucru");
    con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, IdSpatiu, Nume, IsActiv) values "
                               "(:w, :f, 1, 'Farmacia Centrala', 1)"),
                params({{QStringLiteral("w"), pharmacy}, {QStringLiteral("f"), firm}}));
    const QDate today = con.serverTime().date();
    const QDate start(today.year(), today.month(), 1);
    const QVariant doc = nextId(con, "DocFarm");
    con.execute(QStringLiteral("insert into _C_DocIncasareFarmacii (IdDocFarm, NrDocIncasareF, DataStart, DataSfarsit, Comentariu, "
                               "IsFinalizat, IdLocatie, DataOperare, IdPersoana) values (:d, 1, :s, :e, 'Incasari luna curenta', "
                               "0, 1, :e, 0)"),
                params({{QStringLiteral("d"), doc}, {QStringLiteral("s"), start.startOfDay()}, {QStringLiteral("e"), today.startOfDay()}}));
    // The amounts include VAT, as the posting procedure expects.
    struct Act {
        const char* number;
        double v9, v19, card;
    };
    // The figures are chosen to split evenly. BF-101 gives 1000 + 90 at 9% and 2000 + 380 at 19%,
    // in total 3470, of which 500 by card; BF-102 is half of that, 1735, with no card line.
    for (const Act& a : {Act{"BF-101", 1090, 2380, 500}, Act{"BF-102", 545, 1190, 0}})
        con.execute(QStringLiteral("insert into _C_ElemDocIncasareFarmacii (IdDocFarm, IdElemDocFarm, IdPunctLucru, NrAct, DataStart, "
                                   "Valoare0, Valoare9, Valoare19, Valoare20, Valoare24, ValPeCard, Total, IdLocatie, IdFirma) values "
                                   "(:d, :l, :w, :n, :z, 0, :v9, :v19, 0, 0, :c, :t, 1, :f)"),
                    params({{QStringLiteral("d"), doc},
                            {QStringLiteral("l"), nextId(con, "ElemDocFarm")},
                            {QStringLiteral("w"), pharmacy},
                            {QStringLiteral("n"), QString::fromLatin1(a.number)},
                            {QStringLiteral("z"), today.startOfDay()},
                            {QStringLiteral("v9"), a.v9},
                            {QStringLiteral("v19"), a.v19},
                            {QStringLiteral("c"), a.card},
                            {QStringLiteral("t"), a.v9 + a.v19},
                            {QStringLiteral("f"), firm}}));
    Params p;
    p.set(QStringLiteral("@IdDocFarm"), doc);
    con.callProcedure(QStringLiteral("_C_Conteaza_VanzariFarmacii"), p);
    // Marked as final only after the posting call has returned, so an error in posting leaves the
    // document open.
    con.execute(QStringLiteral("update _C_DocIncasareFarmacii set IsFinalizat = 1, DataFinalizare = :e where IdDocFarm = :d"),
                params({{QStringLiteral("d"), doc}, {QStringLiteral("e"), today.startOfDay()}}));
}

} // namespace controls

// The VAT contained in an amount that already includes it: 119 at 19% gives 119 * 19 / 119 = 19.
// The result is not rounded to two decimals here; the posting code does that itself.
Money VatInGross(Money gross, int rate)
{
    return gross * Money::fromInt(rate) / Money::fromInt(100 + rate);
}

// The order matters: the provisions and the pharmacy sales come first, what builds on them
// follows, and the validations run last so that they see all the demo documents.
void LoadLedgerControlsDemo(Connection& con)
{
    controls::provisionsDemo(con);
    controls::pharmacyDemo(con);
    // The month's demo returns declare the pharmacy's sales just made.
    RefreshDemoReturnsCashSales(con);
    LoadLaterAllocationDemo(con);
    Params none;
    con.callProcedure(QStringLiteral("_V_Validari"), none);
}

// Both ends are included. A ledger script numbered outside 230 to 239 is not loaded by this
// subsystem.
bool IsLedgerControlScript(int version) { return version >= 230 && version <= 239; }

// Only fills in a description and hands it over; scripts, procedures and demo are run later
// through the functions stored in it.
void RegisterLedgerControlsDatabase()
{
    pv::database::SubsystemDatabase side;
    side.name = QStringLiteral("ledgercontrols");
    // The tracking, the provisions and the validations read the documents
    // of every side that keeps primary documents (their scripts too).
    side.dependsOn = {QStringLiteral("taxreturns"), QStringLiteral("payments"), QStringLiteral("cashbank"),
                      QStringLiteral("assets")};
    side.scripts = [] {
        // Must come before the resource path is read: when the resources sit in a static library
        // they are not registered by themselves, and the folder would look empty.
        initLedgerControlResources();
        QList<pv::database::SchemaScript> scripts;
        // The folder holds more than this subsystem's scripts, so they are picked out by version
        // number.
        for (const auto& script : pv::database::scriptsFromResources(QStringLiteral(":/database/ledger")))
            if (IsLedgerControlScript(script.version))
                scripts << script;
        return scripts;
    };
    side.registerProcedures = controls::registerControlProcedures;
    side.loadLinkedDemo = LoadLedgerControlsDemo;
    // A pharmacy line names the firm whose work point sold.
    side.references = {{pv::database::MasterKind::Partner, QStringLiteral("_C_ElemDocIncasareFarmacii"),
                        QStringLiteral("IdFirma"), {}}};
    pv::database::registerSubsystemDatabase(side);
}

} // namespace pv::ledger
