// The family's posting templates and the demo company's documents.
#include "stock/database/AdjustmentDemo.h"

#include <QDate>

#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/NoteWriter.h"
#include "platform/db/Connection.h"
#include "stock/database/AdjustmentKinds.h"
#include "stock/database/StockProcedureGroups.h"

namespace pv::stock {

using pv::db::Connection;
using pv::db::params;

namespace {

// What a kind's template books: debit = credit of a value of the posting
// view (ValCost: the goods at cost; Valoare: the plus correction's value).
struct AdjustmentTemplate {
    int idTipTran;
    const char* debit;
    const char* credit;
    const char* value;
};

const AdjustmentTemplate Templates[] = {
    {-201, "371", "371", "ValCost"},      {822, "658", "371", "ValCost"},      {-202, "603", "303", "ValCost"},
    {-203, "371", "371", "ValCost"},      {-204, "371", "371", "ValCost"},     {826, "607", "371", "ValCost"},
    {-4000, "371", "371", "ValCost"},     {-501, "371", "371", "ValCost"},     {-502, "371", "371", "ValCost"},
    {816, "623", "371", "ValCost"},       {815, "623", "371", "ValCost"},      {-110114, "371", "371", "ValCost"},
    {-110116, "602", "371", "ValCost"},   {825, "371", "758", "Valoare"},
};

// The account itself when it has no analytics, else its first analytic.
QString postableAccount(Connection& con, const char* symbol)
{
    const QString s = QString::fromLatin1(symbol);
    const QVariant leaf = con.scalar(QStringLiteral("select min(Symbol) from _C_Account where coalesce(HasAnalitics, 0) = 0 "
                                                    "and (Symbol = :s or Symbol like :p)"),
                                     params({{QStringLiteral("s"), s}, {QStringLiteral("p"), QString(s + QStringLiteral(".%"))}}));
    return leaf.isNull() ? s : leaf.toString();
}

int stockNotesType(Connection& con)
{
    const QVariant id = con.scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil "
                                                  "where Denumire = 'Gestiune'"));
    if (!id.isNull())
        return id.toInt();
    const int next = int(ledger::NextCounterId(con, QStringLiteral("TipDocumentContabil")));
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "values (:id, 'D', 'Gestiune', 1)"),
                params({{QStringLiteral("id"), next}}));
    return next;
}

} // namespace

void LoadAdjustmentPostingTemplates(Connection& con)
{
    const int noteType = stockNotesType(con);
    for (const AdjustmentTemplate& t : Templates) {
        const db::Params type = params({{QStringLiteral("t"), t.idTipTran}});
        if (con.scalar(QStringLiteral("select count(*) from _C_MachetaContareXTipTran where IdTipTran = :t"), type).toInt() > 0)
            continue;
        const AdjustmentKind* kind = AdjustmentKindByType(t.idTipTran);
        const QString name = QString::fromUtf8(kind ? kind->description : "Stoc");
        const qint64 id = ledger::NextCounterId(con, QStringLiteral("MachetaContare"));
        con.execute(QStringLiteral("insert into _C_MachetaContare (IdMachetaContare, Denumire, Tip, ObiectMacheta, "
                                   "DocumentNumber, Comment, Grupare) values (:id, :n, 'D', '_vw_C_Contare_D_Document', "
                                   "'NumarDocument', :c, 1)"),
                    params({{QStringLiteral("id"), id}, {QStringLiteral("n"), name},
                            {QStringLiteral("c"), QString(QLatin1Char('\'') + name + QLatin1Char('\''))}}));
        con.execute(QStringLiteral("insert into _C_MachetaContareXTipTran (IdTipTran, IdMachetaContare) values (:t, :id)"),
                    params({{QStringLiteral("t"), t.idTipTran}, {QStringLiteral("id"), id}}));
        con.execute(QStringLiteral("insert into _C_ElemMachetaContare (IdElemMachetaContare, IdMachetaContare, "
                                   "IdTipDocumentContabil, NrLinie, Conditie, DebitAccount, CreditAccount, Value, Explicatie) "
                                   "values (:e, :id, :tip, 1, '', :d, :c, :v, :x)"),
                    params({{QStringLiteral("e"), ledger::NextCounterId(con, QStringLiteral("ElemMachetaContare"))},
                            {QStringLiteral("id"), id},
                            {QStringLiteral("tip"), noteType},
                            {QStringLiteral("d"), QString(QLatin1Char('\'') + postableAccount(con, t.debit) + QLatin1Char('\''))},
                            {QStringLiteral("c"), QString(QLatin1Char('\'') + postableAccount(con, t.credit) + QLatin1Char('\''))},
                            {QStringLiteral("v"), QString::fromLatin1(t.value)},
                            {QStringLiteral("x"), QString(QLatin1Char('\'') + name + QLatin1Char('\''))}}));
    }
}

void LoadAdjustmentDemo(Connection& con)
{
    LoadAdjustmentPostingTemplates(con);
}

} // namespace pv::stock
