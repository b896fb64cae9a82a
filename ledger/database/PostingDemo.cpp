// The demo company's posting set-up: three templates over the documents'
// posting view (a purchase invoice 371 + 4426 = 401, a sales invoice
// 4111 (411 in a chart without it) = 707 + 4427, a payment 401 = 5121), tied to the transaction types
// 1, 2 and 3: a document of one of those types confirmed in the demo
// company is posted into a note the user can open.
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "platform/db/Connection.h"

namespace pv::ledger {

using pv::db::Connection;
using pv::db::params;

namespace {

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

struct DemoLine {
    const char* conditie;
    const char* debit;
    const char* credit;
    const char* value;
    const char* explicatie;
};

void demoTemplate(Connection& con, int idTipTran, const QString& name, int idTip, const QList<DemoLine>& lines)
{
    const int id = int(NextCounterId(con, QStringLiteral("MachetaContare")));
    con.execute(QStringLiteral("insert into _C_MachetaContare (IdMachetaContare, Denumire, Tip, ObiectMacheta, "
                               "DocumentNumber, Comment, IdPartener, Grupare) values (:id, :n, 'D', "
                               "'_vw_C_Contare_D_Document', 'NumarDocument', :c, 'IdPartener', 1)"),
                params({{QStringLiteral("id"), id},
                        {QStringLiteral("n"), name},
                        {QStringLiteral("c"), QString(QLatin1Char('\'') + name + QLatin1Char('\''))}}));
    con.execute(QStringLiteral("insert into _C_MachetaContareXTipTran (IdTipTran, IdMachetaContare) values (:t, :id)"),
                params({{QStringLiteral("t"), idTipTran}, {QStringLiteral("id"), id}}));
    int nr = 0;
    for (const DemoLine& l : lines)
        con.execute(QStringLiteral("insert into _C_ElemMachetaContare (IdElemMachetaContare, IdMachetaContare, "
                                   "IdTipDocumentContabil, NrLinie, Conditie, DebitAccount, CreditAccount, Value, "
                                   "Explicatie, IdDebitPartener, IdCreditPartener) values (:e, :id, :tip, :nr, :c, :d, "
                                   ":cr, :v, :x, 'IdPartener', 'IdPartener')"),
                    params({{QStringLiteral("e"), NextCounterId(con, QStringLiteral("ElemMachetaContare"))},
                            {QStringLiteral("id"), id},
                            {QStringLiteral("tip"), idTip},
                            {QStringLiteral("nr"), ++nr},
                            {QStringLiteral("c"), QString::fromLatin1(l.conditie)},
                            {QStringLiteral("d"), QString::fromLatin1(l.debit)},
                            {QStringLiteral("cr"), QString::fromLatin1(l.credit)},
                            {QStringLiteral("v"), QString::fromLatin1(l.value)},
                            {QStringLiteral("x"), QString::fromLatin1(l.explicatie)}}));
}

} // namespace

void loadPostingDemo(Connection& con)
{
    const int facturi = ensureAccountingType(con, QStringLiteral("Facturi"));
    const int plati = ensureAccountingType(con, QStringLiteral("Plati"));
    demoTemplate(con, 1, QStringLiteral("Factura de achizitie"), facturi,
                 {{"", "'371'", "'401'", "Valoare", "'Marfuri ' + NumarDocument"},
                  {"coalesce(ValoareTVA, 0) <> 0", "'4426'", "'401'", "ValoareTVA", "'TVA deductibila'"}});
    // Clients: 4111 where the chart has it, else its synthetic 411.
    const bool has4111 = !con.scalar(QStringLiteral("select 1 from _C_Account where Symbol = '4111'")).isNull();
    const char* clienti = has4111 ? "'4111'" : "'411'";
    demoTemplate(con, 2, QStringLiteral("Factura de vanzare"), facturi,
                 {{"", clienti, "'707'", "Valoare", "'Vanzare ' + NumarDocument"},
                  {"coalesce(ValoareTVA, 0) <> 0", clienti, "'4427'", "ValoareTVA", "'TVA colectata'"}});
    demoTemplate(con, 3, QStringLiteral("Plata furnizor"), plati,
                 {{"", "'401'", "'5121'", "sum(coalesce(Valoare, 0) + coalesce(ValoareTVA, 0))", "'Plata ' + NumarDocument"}});

}

} // namespace pv::ledger
