// The demo company's cancellations and returns. The templates post the
// client invoice (4111 = 707 and 4427 for its value and VAT, 607 = 371 at
// cost) and reverse it for its cancellation (over the cancelled document's
// lines) and its return (over the return's own lines); the thin kinds
// reverse the goods at cost. The accounts are the chart's, its first
// analytic where an account has analytics.
#include "stock/database/CancellationDemo.h"

#include "ledger/database/NoteWriter.h"
#include "platform/db/Connection.h"

namespace pv::stock {

using pv::db::Connection;
using pv::db::params;

namespace {

struct TemplateLine {
    QString conditie, debit, credit, value, explicatie;
};

QString postable(Connection& con, const QString& symbol)
{
    const QVariant leaf = con.scalar(QStringLiteral("select min(Symbol) from _C_Account where coalesce(HasAnalitics, 0) = 0 "
                                                    "and (Symbol = :s or Symbol like :p)"),
                                     params({{QStringLiteral("s"), symbol}, {QStringLiteral("p"), QString(symbol + QStringLiteral(".%"))}}));
    return QLatin1Char('\'') + (leaf.isNull() ? symbol : leaf.toString()) + QLatin1Char('\'');
}

int accountingType(Connection& con)
{
    const QVariant id = con.scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil "
                                                  "where Denumire = 'Facturi'"));
    if (!id.isNull())
        return id.toInt();
    const int next = int(ledger::NextCounterId(con, QStringLiteral("TipDocumentContabil")));
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "values (:id, 'D', 'Facturi', 1)"),
                params({{QStringLiteral("id"), next}}));
    return next;
}

// A template of the type over the source view, unless the type has one.
void demoTemplate(Connection& con, int idTipTran, const QString& name, const QString& view, const QList<TemplateLine>& lines)
{
    if (!con.scalar(QStringLiteral("select 1 from _C_MachetaContareXTipTran where IdTipTran = :t"),
                    params({{QStringLiteral("t"), idTipTran}}))
             .isNull())
        return;
    const int tip = accountingType(con);
    const int id = int(ledger::NextCounterId(con, QStringLiteral("MachetaContare")));
    con.execute(QStringLiteral("insert into _C_MachetaContare (IdMachetaContare, Denumire, Tip, ObiectMacheta, "
                               "DocumentNumber, Comment, IdPartener, Grupare) values (:id, :n, 'D', :v, "
                               "'NumarDocument', :c, 'IdPartener', 1)"),
                params({{QStringLiteral("id"), id},
                        {QStringLiteral("n"), name},
                        {QStringLiteral("v"), view},
                        {QStringLiteral("c"), QString(QLatin1Char('\'') + name + QLatin1Char('\''))}}));
    con.execute(QStringLiteral("insert into _C_MachetaContareXTipTran (IdTipTran, IdMachetaContare) values (:t, :id)"),
                params({{QStringLiteral("t"), idTipTran}, {QStringLiteral("id"), id}}));
    int nr = 0;
    for (const TemplateLine& l : lines)
        con.execute(QStringLiteral("insert into _C_ElemMachetaContare (IdElemMachetaContare, IdMachetaContare, "
                                   "IdTipDocumentContabil, NrLinie, Conditie, DebitAccount, CreditAccount, Value, "
                                   "Explicatie, IdDebitPartener, IdCreditPartener) values (:e, :id, :tip, :nr, :c, :d, "
                                   ":cr, :v, :x, 'IdPartener', 'IdPartener')"),
                    params({{QStringLiteral("e"), ledger::NextCounterId(con, QStringLiteral("ElemMachetaContare"))},
                            {QStringLiteral("id"), id},
                            {QStringLiteral("tip"), tip},
                            {QStringLiteral("nr"), ++nr},
                            {QStringLiteral("c"), l.conditie},
                            {QStringLiteral("d"), l.debit},
                            {QStringLiteral("cr"), l.credit},
                            {QStringLiteral("v"), l.value},
                            {QStringLiteral("x"), l.explicatie}}));
}

} // namespace

void loadCancellationDemo(Connection& con)
{
    const bool has4111 = !con.scalar(QStringLiteral("select 1 from _C_Account where Symbol = '4111'")).isNull();
    const QString clienti = postable(con, has4111 ? QStringLiteral("4111") : QStringLiteral("411")),
                  venituri = postable(con, QStringLiteral("707")), tva = postable(con, QStringLiteral("4427")),
                  cheltuieli = postable(con, QStringLiteral("607")), marfuri = postable(con, QStringLiteral("371"));
    const QString document = QStringLiteral("_vw_C_Contare_D_Document");
    const QString anulare = QStringLiteral("_vw_C_Contare_D_AnulareDocument");
    const QString hasVat = QStringLiteral("coalesce(ValTVA, 0) <> 0");
    const QString hasCost = QStringLiteral("coalesce(ValCost, 0) <> 0");
    // The sale, and its reversal: the same lines with the sides exchanged.
    const QList<TemplateLine> sale{{QString(), clienti, venituri, QStringLiteral("Valoare"), QStringLiteral("'Vanzare ' + NumarDocument")},
                                   {hasVat, clienti, tva, QStringLiteral("ValTVA"), QStringLiteral("'TVA colectata'")},
                                   {hasCost, cheltuieli, marfuri, QStringLiteral("ValCost"), QStringLiteral("'Descarcare gestiune'")}};
    QList<TemplateLine> reversal;
    for (TemplateLine l : sale) {
        std::swap(l.debit, l.credit);
        l.explicatie = QStringLiteral("'Stornare ' + NumarDocument");
        reversal << l;
    }
    demoTemplate(con, -1005, QStringLiteral("Factura client"), document, sale);
    demoTemplate(con, 831, QStringLiteral("Anulare factura client"), anulare, reversal);
    demoTemplate(con, 807, QStringLiteral("Retur factura client"), document, reversal);
    // The notes, samples, protocol goods and consumption: back at cost.
    const QList<TemplateLine> atCost{{QString(), marfuri, cheltuieli, QStringLiteral("ValCost"), QStringLiteral("'Reintrare ' + NumarDocument")}};
    for (const auto& [type, name] : {std::pair{370, "Anulare aviz iesire"}, std::pair{373, "Anulare aviz retur furnizor"},
                                     std::pair{371, "Anulare aviz mostre"}, std::pair{372, "Anulare aviz protocol"},
                                     std::pair{375, "Anulare bon consum"}})
        demoTemplate(con, type, QString::fromLatin1(name), anulare, atCost);
    for (const auto& [type, name] : {std::pair{361, "Retur aviz unitati proprii"}, std::pair{810, "Retur aviz mostre"},
                                     std::pair{809, "Retur aviz protocol"}, std::pair{-110118, "Retur bon consum"}})
        demoTemplate(con, type, QString::fromLatin1(name), document, atCost);
}

} // namespace pv::stock
