// The demo company's posting runs: two purchase invoices confirmed but not yet posted (the run
// screen offers them), a run being defined with one of them, and a few
// documents received from another location with the accounts of their type.
#include "ledger/database/NoteWriter.h"
#include "ledger/database/PostingRuns.h"
#include "platform/db/Connection.h"

#include <tuple>

namespace pv::ledger {

using pv::db::Connection;
using pv::db::params;

namespace {

int primaryType(Connection& con, int idDic, const QString& name, const QString& code)
{
    const int id = int(NextCounterId(con, QStringLiteral("ElemDic")));
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (:id, :n, :d, 1, :c)"),
                params({{QStringLiteral("id"), id},
                        {QStringLiteral("n"), name},
                        {QStringLiteral("d"), idDic},
                        {QStringLiteral("c"), code}}));
    con.execute(QStringLiteral("insert into _C_TipDocPrimar (IdElemDic, SeContabilizeaza) values (:id, 1)"),
                params({{QStringLiteral("id"), id}}));
    return id;
}

} // namespace

void loadPostingRunsDemo(Connection& con)
{
    // The automatic posting's transactions and the VAT options of the usual
    // rates (the rates made when the company has none of those values).
    con.execute(QStringLiteral("insert into _C_ContareTranzactii (IdContareTran, Denumire, Procedura) values "
                               "(:a, 'Contare documente primare', '_C_ConteazaDocPrimar'), "
                               "(:b, 'Contare documente transferate', '_C_Conteaza')"),
                params({{QStringLiteral("a"), NextCounterId(con, QStringLiteral("ContareTranzactii"))},
                        {QStringLiteral("b"), NextCounterId(con, QStringLiteral("ContareTranzactii"))}}));
    // The rates in force since August 2025 (21 and 11 %), the earlier ones
    // kept for older documents; the exempt options by the right to deduct
    // (the VAT return's rows 14 and 15 follow the code).
    for (const auto& [rate, code, name] :
         {std::tuple{21, "TVA21", "TVA 21%"}, std::tuple{11, "TVA11", "TVA 11%"}, std::tuple{19, "TVA19", "TVA 19%"},
          std::tuple{9, "TVA9", "TVA 9%"}, std::tuple{0, "SCUTIT", "Scutit de TVA"},
          std::tuple{0, "SDD", "Scutit de TVA cu drept de deducere"}}) {
        const auto p = params({{QStringLiteral("id"), 9000 + rate},
                               {QStringLiteral("v"), rate},
                               {QStringLiteral("c"), QString::fromLatin1(code)},
                               {QStringLiteral("n"), QString::fromLatin1(name)}});
        con.execute(QStringLiteral("insert into _TVA (IdTVA, IsActiv, Valoare) select :id, 1, :v "
                                   "where not exists (select 1 from _TVA where Valoare = :v)"),
                    p);
        con.execute(QStringLiteral("insert into _TVAEx (Cod, IdTVA, IsActiv, Denumire) "
                                   "select :c, T.IdTVA, 1, :n from _TVA T "
                                   "where T.IdTVA = (select min(IdTVA) from _TVA where Valoare = :v) "
                                   "and not exists (select 1 from _TVAEx where Cod = :c)"),
                    p);
    }

    // The primary-document types (the dictionary "TipDocument", made when
    // the company has none) are posted by runs; the purchase invoices'
    // transaction type is the first of them, and the documents received
    // from other locations carry it too, so that every run names its
    // documents' type.
    if (con.scalar(QStringLiteral("select IdDic from _Dictionar where Nume = 'TipDocument'")).isNull())
        con.execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) select case when exists "
                                   "(select 1 from _Dictionar where IdDic = 8) then (select max(IdDic) + 1 from "
                                   "_Dictionar) else 8 end, 'TipDocument'"));
    const QVariant idDic = con.scalar(QStringLiteral("select min(IdDic) from _Dictionar where Nume = 'TipDocument'"));
    const int facturaIntrare = primaryType(con, idDic.toInt(), QStringLiteral("Factura intrare"), QStringLiteral("D"));
    const int facturaIesire = primaryType(con, idDic.toInt(), QStringLiteral("Factura iesire"), QStringLiteral("D"));
    for (const auto& [tran, tip] : {std::pair{1, facturaIntrare}, std::pair{2, facturaIesire}})
        con.execute(QStringLiteral("insert into _C_TipTranXTipDocPrimar (IdTipTran, IdTipDocument) values (:t, :d)"),
                    params({{QStringLiteral("t"), tran}, {QStringLiteral("d"), tip}}));
    const int transferredInvoice = facturaIntrare;

    // Two purchase invoices confirmed while their type had no template:
    // waiting for a posting run.
    // Keys well above those a company starts with.
    const int firstDoc = 9101;
    const int firstLine = 9100;
    QList<qint64> links;
    for (int i = 0; i < 2; ++i) {
        const int doc = firstDoc + i;
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsConfirmat, IdTipTran, "
                                   "NumarDocument, Descriere) values (1, :d, :data, 1, 1, :nr, 'Factura intrare')"),
                    params({{QStringLiteral("d"), doc},
                            {QStringLiteral("data"), QDateTime(QDate(2025, 3, 10 + i), QTime(0, 0))},
                            {QStringLiteral("nr"), QStringLiteral("FI-%1").arg(101 + i)}}));
        const auto line = params({{QStringLiteral("e"), firstLine + 1 + i},
                                  {QStringLiteral("d"), doc},
                                  {QStringLiteral("v"), 1000.0 * (i + 1)},
                                  {QStringLiteral("t"), 190.0 * (i + 1)}});
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, CantDoc, PretDoc) "
                                   "values (1, :e, :d, 1, :v)"),
                    line);
        con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA) "
                                   "values (1, :e, :v, :t)"),
                    line);
        const qint64 x = NextCounterId(con, QStringLiteral("_C_DocXDocument"));
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) "
                                   "values (:x, 1, :d, 1)"),
                    params({{QStringLiteral("x"), x}, {QStringLiteral("d"), doc}}));
        links << x;
    }
    const qint64 run = NextCounterId(con, QString::fromLatin1(PostingRunCounter));
    con.execute(QStringLiteral("insert into _C_ContareDoc (IdContare, DataContare, IdOperator, Result) "
                               "values (:r, :d, 1, 'Definire')"),
                params({{QStringLiteral("r"), run}, {QStringLiteral("d"), con.serverTime()}}));
    con.execute(QStringLiteral("insert into _C_ElemContareDoc (IdContare, IdDocXDoc) values (:r, :x)"),
                params({{QStringLiteral("r"), run}, {QStringLiteral("x"), links.first()}}));

    // Documents received from another location and the accounts of their
    // type.
    con.execute(QStringLiteral("insert into _C_ContareTransferCont (IdTipDocument, ContDebit, ContCredit, ContTVA, "
                               "IdTipDocumentContabil) select :t, '371', '401', '4426', min(IdTipDocumentContabil) "
                               "from _C_TipDocumentContabil where Denumire = 'Facturi'"),
                params({{QStringLiteral("t"), transferredInvoice}}));
    for (int i = 0; i < 3; ++i)
        con.execute(QStringLiteral("insert into _XTransferDoc (IdSpatiuS, IdDocumentS, IdTransfer, IdTipDocument, "
                                   "NrDocument, DataDocument, DataContabila, DataExport, Descriere, Partener, "
                                   "ValDocument, ValBazaImp, ValCost) values (1, :d, 1, :t, :nr, :data, :data, :data, "
                                   "'Factura intrare', 'Furnizor demo', :v, :b, :b)"),
                    params({{QStringLiteral("d"), 9001 + i},
                            {QStringLiteral("t"), transferredInvoice},
                            {QStringLiteral("nr"), QStringLiteral("T-%1").arg(9001 + i)},
                            {QStringLiteral("data"), QDateTime(QDate(2025, 3, 12 + i), QTime(0, 0))},
                            {QStringLiteral("v"), 119.0 * (i + 1)},
                            {QStringLiteral("b"), 100.0 * (i + 1)}}));
}

} // namespace pv::ledger
