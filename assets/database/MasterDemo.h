#pragma once
// The demo company's documents over several cards are written as their
// screen confirms them: the head, a line per card with the card's next
// history row, the card moved onto it, the kind's procedure and the posting
// (kind "MFM"), so that their notes come from the ledger's templates.

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

#include "assets/database/CardRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"

namespace pv::assets::demo {

// A procedure called with its parameters.
inline void Run(db::Connection& con, const char* procedure, std::initializer_list<std::pair<QString, QVariant>> values)
{
    db::Params p = db::params(values);
    con.callProcedure(QString::fromLatin1(procedure), p);
}

// The posting of a document over several cards.
inline void PostMaster(db::Connection& con, qint64 head)
{
    Run(con, "_C_ContareDocInTran",
        {{QStringLiteral("@IdSpatiu"), 1}, {QStringLiteral("@IdDocument"), head}, {QStringLiteral("@Tip"), QStringLiteral("MFM")},
         {QStringLiteral("@External"), 0}, {QStringLiteral("@Flag"), 0}});
}

// A line of the document: its card and its type; the rows it names are
// filled when it is written.
struct Line {
    qint64 card = 0;
    int tran = 0;
    qint64 oldRow = 0, newRow = 0;
};

// A confirmed head of `tran` on `day`, its lines (each new history row
// passed to `changeRow` before the card takes it), then `procedure` with the
// head's key and the posting. `withHead` writes the head's own side rows.
inline qint64 ConfirmedMaster(db::Connection& con, int tran, const QDate& day, const QString& number, const QString& text,
                              QList<Line>& lines, const char* procedure,
                              const std::function<void(qint64 head)>& withHead = {},
                              const std::function<void(qint64 row)>& changeRow = {})
{
    const qint64 head = cardrows::NextId(con, QStringLiteral("DocumentMFMaster"));
    const db::Params h = db::params({{QStringLiteral("m"), head}, {QStringLiteral("day"), day.startOfDay()},
                                     {QStringLiteral("t"), tran}, {QStringLiteral("n"), number},
                                     {QStringLiteral("x"), text}});
    con.execute(QStringLiteral("insert into _MF_DocumentMaster (IdSpatiu, IdDocumentMFMaster, NumarDocument, DataDocument, IdTipTran, "
                               "IsConfirmat, IsAnulat, Descriere, IdOperator, DataConfirmare) "
                               "values (1, :m, :n, :day, :t, 1, 0, :x, 1, :day)"),
                h);
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentMFMaster, IdLocatie) values (:x, 1, :m, 1)"),
                db::params({{QStringLiteral("x"), cardrows::NextId(con, QStringLiteral("_C_DocXDocument"))},
                            {QStringLiteral("m"), head}}));
    if (withHead)
        withHead(head);
    for (Line& l : lines) {
        l.oldRow = cardrows::CurrentHistory(con, 1, l.card);
        l.newRow = cardrows::NextId(con, QStringLiteral("_MF_FisaIstoric"));
        cardrows::CopyRow(con, 1, l.oldRow, l.newRow);
        if (changeRow)
            changeRow(l.newRow);
        db::Params p = h;
        p.set(QStringLiteral("l"), cardrows::NextId(con, QStringLiteral("DocumentMF")));
        p.set(QStringLiteral("f"), l.card);
        p.set(QStringLiteral("lt"), l.tran);
        p.set(QStringLiteral("o"), l.oldRow);
        p.set(QStringLiteral("h"), l.newRow);
        con.execute(QStringLiteral("insert into _MF_Document (IdSpatiu, IdDocumentMF, IdFisaMF, NumarDocument, DataDocument, "
                                   "IdOperator, IdTipTran, IsConfirmat, IsAnulat, IdFisaIstoricOld, IdFisaIstoricNew) "
                                   "values (1, :l, :f, :n, :day, 1, :lt, 1, 0, :o, :h)"),
                    p);
        con.execute(QStringLiteral("insert into _MF_DocumentMasterXDocument (IdSpatiu, IdDocumentMFMaster, IdDocumentMF) "
                                   "values (1, :m, :l)"),
                    p);
        Run(con, "_MF_SaveFisaIstoric",
            {{QStringLiteral("@IdSpatiu"), 1}, {QStringLiteral("@IdFisaMF"), l.card}, {QStringLiteral("@IdFisaIstoricOld"), l.oldRow},
             {QStringLiteral("@IdFisaIstoricNew"), l.newRow}});
    }
    Run(con, procedure, {{QStringLiteral("@IdSpatiu"), 1}, {QStringLiteral("@IdDocumentMFMaster"), head}});
    PostMaster(con, head);
    return head;
}

} // namespace pv::assets::demo
