// The demo company's posting set-up: three templates over the documents'
// posting view (a purchase invoice 371 + 4426 = 401, a sales invoice
// 4111 (411 in a chart without it) = 707 + 4427, a payment 401 = 5121), tied to the transaction types
// 1, 2 and 3: a document of one of those types confirmed in the demo
// company is posted into a note the user can open.
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "platform/db/Connection.h"

#include <QRegularExpression>

namespace pv::ledger {

using pv::db::Connection;
using pv::db::params;

namespace {

// The chart's postable account for `symbol` (the account itself when it has
// no analytics, else its first analytic); null when the chart has neither.
QVariant postableLeaf(Connection& con, const QString& symbol)
{
    // The dot in the pattern keeps 401 from matching 4011. An account without analytics sorts
    // before its own analytics, so min returns it first. When 401 has analytics it is filtered
    // out, and 401.01 wins over 401.02. With no match min still gives one row, holding null.
    return con.scalar(QStringLiteral("select min(Symbol) from _C_Account where coalesce(HasAnalitics, 0) = 0 "
                                     "and (Symbol = :s or Symbol like :p)"),
                      params({{QStringLiteral("s"), symbol}, {QStringLiteral("p"), QString(symbol + QStringLiteral(".%"))}}));
}

// Looks the type up by its exact name and creates it only when none is found, so asking again for
// the same name returns the same id. Where several rows share the name, the lowest id is used.
int ensureAccountingType(Connection& con, const QString& name)
{
    const QVariant id = con.scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil "
                                                  "where Denumire = :n"),
                                   params({{QStringLiteral("n"), name}}));
    if (!id.isNull())
        return id.toInt();
    const int next = int(NextCounterId(con, QStringLiteral("TipDocumentContabil")));
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "values (:id, 'D', :n, 1)"),
                params({{QStringLiteral("id"), next}, {QStringLiteral("n"), name}}));
    return next;
}

// Holds borrowed pointers only: whatever owns the texts has to live until demoTemplate has copied
// them.
struct DemoLine {
    const char* conditie;
    const char* debit;
    const char* credit;
    const char* value;
    const char* explicatie;
};

// Turns the borrowed texts into QStrings before anything is written. The view and the partner
// setting are not passed on, so the defaults declared for WriteDemoTemplate apply.
void demoTemplate(Connection& con, int idTipTran, const QString& name, int idTip, const QList<DemoLine>& lines)
{
    QList<DemoTemplateLine> written;
    for (const DemoLine& l : lines)
        written.append({QString::fromLatin1(l.conditie), QString::fromLatin1(l.debit), QString::fromLatin1(l.credit),
                        QString::fromLatin1(l.value), QString::fromLatin1(l.explicatie)});
    WriteDemoTemplate(con, idTipTran, name, idTip, written);
}

// The account a template names for `symbol`, as a quoted literal: the
// account itself when it has no analytics, else its first analytic (a
// note is validated only on accounts without analytics).
QByteArray postable(Connection& con, const char* symbol)
{
    // Returns an owning QByteArray, so that a caller can keep it in a local and hand its
    // constData() to a DemoLine.
    return DemoPostableAccount(con, QString::fromLatin1(symbol)).toLatin1();
}

} // namespace

QString DemoPostableAccount(Connection& con, const QString& symbol)
{
    const QVariant leaf = postableLeaf(con, symbol);
    return QLatin1Char('\'') + (leaf.isNull() ? symbol : leaf.toString()) + QLatin1Char('\'');
}

// Does the same lookup or insert as ensureAccountingType with the name fixed. The name has to stay
// equal to the one loadPostingDemo passes, otherwise the two would use different rows.
int DemoInvoiceNoteType(Connection& con)
{
    const QVariant id = con.scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil "
                                                  "where Denumire = 'Facturi'"));
    if (!id.isNull())
        return id.toInt();
    const int next = int(NextCounterId(con, QStringLiteral("TipDocumentContabil")));
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "values (:id, 'D', 'Facturi', 1)"),
                db::params({{QStringLiteral("id"), next}}));
    return next;
}

// Writes the template's header, its tie to the transaction type and then its lines, all carrying
// the new id that is returned. It does not look for an existing template, so a second call with
// the same name writes a second one.
int WriteDemoTemplate(Connection& con, int idTipTran, const QString& name, int idTipDocumentContabil,
                      const QList<DemoTemplateLine>& lines, const QString& view, bool partners)
{
    const int id = int(NextCounterId(con, QStringLiteral("MachetaContare")));
    // Either the column name IdPartener as text or null. The same value goes to the header and to
    // both the debit and the credit side of each line.
    const QVariant partner = partners ? QVariant(QStringLiteral("IdPartener")) : QVariant();
    // The template's kind is its view's ("_vw_C_Contare_DF_..." posts
    // financial documents).
    const QString marker = QStringLiteral("_C_Contare_");
    // For a view starting "_vw_C_Contare_DF_" the marker is found at 3 and is 11 long, so the
    // search for the next underscore starts at 14 and finds 16, and the two characters between are
    // DF. Without the marker, or without an underscore after it, end is -1 and the kind falls back
    // to D.
    const int at = view.indexOf(marker, 0, Qt::CaseInsensitive);
    const int end = at < 0 ? -1 : view.indexOf(QLatin1Char('_'), at + marker.size());
    const QString kind = end > at ? view.mid(at + marker.size(), end - at - marker.size()).toUpper() : QStringLiteral("D");
    con.execute(QStringLiteral("insert into _C_MachetaContare (IdMachetaContare, Denumire, Tip, ObiectMacheta, "
                               "DocumentNumber, Comment, IdPartener, Grupare) values (:id, :n, :k, :v, "
                               "'NumarDocument', :c, :p, 1)"),
                params({{QStringLiteral("id"), id},
                        {QStringLiteral("k"), kind},
                        {QStringLiteral("n"), name},
                        {QStringLiteral("v"), view},
                        {QStringLiteral("c"), QString(QLatin1Char('\'') + name + QLatin1Char('\''))},
                        {QStringLiteral("p"), partner}}));
    con.execute(QStringLiteral("insert into _C_MachetaContareXTipTran (IdTipTran, IdMachetaContare) values (:t, :id)"),
                params({{QStringLiteral("t"), idTipTran}, {QStringLiteral("id"), id}}));
    // Lines are numbered from 1 in the order of the list, so the caller's order becomes NrLinie.
    int nr = 0;
    for (const DemoTemplateLine& l : lines)
        con.execute(QStringLiteral("insert into _C_ElemMachetaContare (IdElemMachetaContare, IdMachetaContare, "
                                   "IdTipDocumentContabil, NrLinie, Conditie, DebitAccount, CreditAccount, Value, "
                                   "Explicatie, IdDebitPartener, IdCreditPartener) values (:e, :id, :tip, :nr, :c, :d, "
                                   ":cr, :v, :x, :p, :p)"),
                    params({{QStringLiteral("e"), NextCounterId(con, QStringLiteral("ElemMachetaContare"))},
                            {QStringLiteral("id"), id},
                            {QStringLiteral("tip"), idTipDocumentContabil},
                            {QStringLiteral("nr"), ++nr},
                            {QStringLiteral("c"), l.conditie},
                            {QStringLiteral("d"), l.debit},
                            {QStringLiteral("cr"), l.credit},
                            {QStringLiteral("v"), l.value},
                            {QStringLiteral("x"), l.explicatie},
                            {QStringLiteral("p"), partner}}));
    return id;
}

// The chart of accounts has to be loaded first, because the accounts are resolved against it here
// and stored as fixed literals. Each run adds three new templates, while the two accounting types
// are reused.
void loadPostingDemo(Connection& con)
{
    const int facturi = ensureAccountingType(con, QStringLiteral("Facturi"));
    const int plati = ensureAccountingType(con, QStringLiteral("Plati"));
    // These locals own the texts the lines below point into, so they have to outlive the
    // demoTemplate calls.
    const QByteArray marfuri = postable(con, "371"), tvaDeductibila = postable(con, "4426"),
                     furnizori = postable(con, "401"), venituri = postable(con, "707"),
                     tvaColectata = postable(con, "4427"), banca = postable(con, "5121");
    // For Valoare 100 and ValTVA 19 the lines credit the supplier account with 100 and 19,
    // together 119. The second line's condition reads a null ValTVA as 0, so it is false for a
    // document without that amount.
    demoTemplate(con, 1, QStringLiteral("Factura de achizitie"), facturi,
                 {{"", marfuri.constData(), furnizori.constData(), "Valoare", "'Marfuri ' + NumarDocument"},
                  {"coalesce(ValTVA, 0) <> 0", tvaDeductibila.constData(), furnizori.constData(), "ValTVA",
                   "'TVA deductibila'"}});
    // Clients: 4111 where the chart has it, else 411.
    const bool has4111 = !con.scalar(QStringLiteral("select 1 from _C_Account where Symbol = '4111'")).isNull();
    const QByteArray clienti = postable(con, has4111 ? "4111" : "411");
    // Both lines debit the client account: with 100 and 19 it receives 119, split on the credit
    // side between 707 and 4427.
    demoTemplate(con, 2, QStringLiteral("Factura de vanzare"), facturi,
                 {{"", clienti.constData(), venituri.constData(), "Valoare", "'Vanzare ' + NumarDocument"},
                  {"coalesce(ValTVA, 0) <> 0", clienti.constData(), tvaColectata.constData(), "ValTVA",
                   "'TVA colectata'"}});
    // A single line for the whole amount, 119 for 100 and 19. Each column has its own coalesce,
    // because a null ValTVA would otherwise make the sum of that row null and drop its Valoare.
    demoTemplate(con, 3, QStringLiteral("Plata furnizor"), plati,
                 {{"", furnizori.constData(), banca.constData(), "sum(coalesce(Valoare, 0) + coalesce(ValTVA, 0))",
                   "'Plata ' + NumarDocument"}});
}

// Goes through the lines of all templates, not only the demo's. A replacement is itself an account
// the chart can post to, so running this again leaves it unchanged.
void FitShippedTemplatesToChart(Connection& con)
{
    // Matches only a side that is wholly one quoted account number. Column names, longer
    // expressions and null or empty sides do not match and are left alone.
    static const QRegularExpression quoted(QStringLiteral("^'([0-9][0-9.]*)'$"));
    const auto lines = con.select(QStringLiteral("select IdElemMachetaContare, DebitAccount, CreditAccount from _C_ElemMachetaContare"));
    for (const auto& r : lines.rows) {
        // Starts from both stored values, because the update writes both columns even when only
        // one side was replaced.
        QVariantList fitted{r[1], r[2]};
        bool changed = false;
        for (QVariant& side : fitted) {
            const QRegularExpressionMatch m = quoted.match(side.toString().trimmed());
            if (!m.hasMatch() || !postableLeaf(con, m.captured(1)).isNull())
                continue;
            // The nearest parent the chart has: 4111 -> 411.
            for (QString symbol = m.captured(1).section(QLatin1Char('.'), 0, 0); symbol.size() > 1;) {
                // Shortens before looking up, since the full symbol has already failed. From 4111
                // it tries 411, 41 and 4, then stops; if none can be posted to, the side keeps its
                // text.
                symbol.chop(1);
                const QVariant leaf = postableLeaf(con, symbol);
                if (leaf.isNull())
                    continue;
                side = QString(QLatin1Char('\'') + leaf.toString() + QLatin1Char('\''));
                changed = true;
                break;
            }
        }
        if (changed)
            con.execute(QStringLiteral("update _C_ElemMachetaContare set DebitAccount = :d, CreditAccount = :c "
                                       "where IdElemMachetaContare = :id"),
                        params({{QStringLiteral("d"), fitted[0]}, {QStringLiteral("c"), fitted[1]}, {QStringLiteral("id"), r[0]}}));
    }
}

// Run it after the templates are tied to their transaction types, because it works from those
// ties. Its inserts skip what is already there, so a repeated run adds nothing for types already
// linked.
void linkDemoPrimaryTypes(Connection& con)
{
    QVariant idDic = con.scalar(QStringLiteral("select IdDic from _Dictionar where Nume = 'TipDocument'"));
    // When the dictionary is missing and 8 is taken, the id is one above the highest: with 12 as
    // the highest it becomes 13.
    if (idDic.isNull()) {
        // The stock document types are dictionary 8 where that is free.
        idDic = con.scalar(QStringLiteral("select case when exists (select 1 from _Dictionar where IdDic = 8) "
                                          "then (select max(IdDic) + 1 from _Dictionar) else 8 end"));
        con.execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) values (:d, 'TipDocument')"),
                    params({{QStringLiteral("d"), idDic}}));
    }
    // A primary type per templated transaction that has none, named and
    // coded after it.
    const auto orphans = con.select(QStringLiteral(
        "select X.IdTipTran, M.Denumire from _C_MachetaContareXTipTran X "
        "inner join _C_MachetaContare M on M.IdMachetaContare = X.IdMachetaContare "
        "where not exists (select 1 from _C_TipTranXTipDocPrimar T where T.IdTipTran = X.IdTipTran) "
        "order by X.IdTipTran"));
    // One new id per row serves as the dictionary element, the primary type and the document type
    // of the link, which is what ties the three tables together.
    for (const auto& r : orphans.rows) {
        const qint64 id = NextCounterId(con, QStringLiteral("ElemDic"));
        // One set of values is shared by the three inserts, though each names only some of them.
        // Transaction type 3 gets the code T3.
        const auto p = params({{QStringLiteral("id"), id},
                               {QStringLiteral("d"), idDic},
                               {QStringLiteral("t"), r[0]},
                               {QStringLiteral("n"), r[1].toString()},
                               {QStringLiteral("c"), QStringLiteral("T%1").arg(r[0].toInt())}});
        con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) "
                                   "values (:id, :n, :d, 1, 'D')"),
                    p);
        con.execute(QStringLiteral("insert into _C_TipDocPrimar (IdElemDic, SeContabilizeaza) values (:id, 1)"), p);
        con.execute(QStringLiteral("insert into _C_TipTranXTipDocPrimar (IdTipTran, IdTipDocument, Nume, Cod) "
                                   "values (:t, :id, :n, :c)"),
                    p);
    }
    // Transactions made by the posting runs' demo carry no name yet.
    con.execute(QStringLiteral("update _C_TipTranXTipDocPrimar set Nume = (select M.Denumire from _C_MachetaContare M "
                               "inner join _C_MachetaContareXTipTran X on X.IdMachetaContare = M.IdMachetaContare "
                               "where X.IdTipTran = _C_TipTranXTipDocPrimar.IdTipTran), "
                               "Cod = 'T' || cast(IdTipTran as varchar(10)) "
                               "where Nume is null and exists (select 1 from _C_MachetaContareXTipTran X "
                               "where X.IdTipTran = _C_TipTranXTipDocPrimar.IdTipTran)"));
    // Reads the links made above, so it has to come last. Grouping gives one row per document type
    // even when a template has several lines, and types already linked are skipped. The two
    // minimums are taken separately: with templates 5 and 7 on one type, template 5 is stored
    // beside the lowest accounting type found on the lines of both.
    con.execute(QStringLiteral(
        "insert into _C_TipDocumentContabilXTipDocument (IdTipDocumentContabil, IdElemDic, IsInTranCont, IdMachetaContare) "
        "select min(L.IdTipDocumentContabil), T.IdTipDocument, 1, min(X.IdMachetaContare) "
        "from _C_TipTranXTipDocPrimar T "
        "inner join _C_MachetaContareXTipTran X on X.IdTipTran = T.IdTipTran "
        "inner join _C_ElemMachetaContare L on L.IdMachetaContare = X.IdMachetaContare "
        "where L.IdTipDocumentContabil is not null and not exists (select 1 from _C_TipDocumentContabilXTipDocument M "
        "where M.IdElemDic = T.IdTipDocument) "
        "group by T.IdTipDocument"));
}

} // namespace pv::ledger
