// The statement rows that become bank collections and bank payments: one
// confirmed bank document of the row's amount, date, own account and
// partner, allocated to the invoices the user chose for the row
// (_ExtrasOnlineDetail), checked against the invoices' rests, moving the
// partner's balance and posted, as a confirming save of the document does.
#include "cashbank/database/StoredAmounts.h"
#include "cashbank/database/StatementMakers.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>

#include "cashbank/database/StatementImport.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "payments/database/PaymentKinds.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::cashbank {

using pv::db::Connection;
using pv::db::DbError;

namespace statementmakers {


void runProcedure(Connection& con, const QString& name, qint64 document, const QList<QPair<QString, QVariant>>& extra = {})
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(name == QLatin1String("_C_ContareDocInTran") ? QStringLiteral("@IdDocument") : QStringLiteral("@IdDocumentFinanciar"),
          document);
    for (const auto& [key, value] : extra)
        p.set(key, value);
    con.callProcedure(name, p);
}

QString rowLabel(const StatementRow& row)
{
    return QStringLiteral("%1 %2")
        .arg(row.columns.value(QStringLiteral("Data")).toDateTime().toString(QStringLiteral("dd/MM/yyyy")),
             row.columns.value(QStringLiteral("Referinta")).toString());
}

// The document's number: the owner's reference of the bank line when it
// fits the number column whole, else the row's own id (never a cut text).
QString numberOf(const StatementRow& row)
{
    QString ref = row.columns.value(QStringLiteral("Referinta")).toString();
    const int split = ref.indexOf(QLatin1String("//"));
    if (split >= 0)
        ref = ref.left(split);
    ref = ref.trimmed();
    // What banks write where they have no reference is no number.
    static const QStringList placeholders{QStringLiteral("NONREF"), QStringLiteral("NOTPROVIDED"),
                                          QStringLiteral("NOREF"), QStringLiteral("NONE"), QStringLiteral("N/A")};
    const bool placeholder = std::any_of(placeholders.cbegin(), placeholders.cend(), [&](const QString& p) {
        return ref.compare(p, Qt::CaseInsensitive) == 0;
    });
    if (ref.isEmpty() || placeholder || ref.size() > 50)
        return QStringLiteral("EXT%1").arg(row.id);
    return ref;
}

struct Allocation {
    QVariant invoice;
    Money value;
};

// What the rows allocate, per row, with the invoices' work points and
// whether an invoice is of another partner than its row's.
struct RowAllocations {
    QHash<qint64, QList<Allocation>> allocations;
    QHash<qint64, QVariant> invoiceWorkPoint;
    QHash<qint64, bool> foreignInvoice;

    // One allocation row: the statement row, the invoice, the value, the
    // invoice's work point and partner, the row's partner.
    void add(const QVariantList& r)
    {
        const qint64 row = r[0].toLongLong();
        allocations[row].append({r[1], StoredAmount(r[2])});
        if (!invoiceWorkPoint.contains(row) || invoiceWorkPoint.value(row).isNull())
            invoiceWorkPoint.insert(row, r[3]);
        if (r[4].toLongLong() != r[5].toLongLong())
            foreignInvoice.insert(row, true);
    }
};

// "<target> in (...)" over the distinct ids of the rows' column (integers
// only, so written as text); every row when the rows name too many.
QString idsCondition(const QList<StatementRow>& rows, const QString& column, const QString& target)
{
    QSet<qint64> ids;
    for (const StatementRow& row : rows) {
        const QVariant v = row.columns.value(column);
        if (!v.isNull())
            ids.insert(v.toLongLong());
    }
    if (ids.isEmpty())
        return QStringLiteral("1 = 0");
    if (ids.size() > 500)
        return QStringLiteral("1 = 1");
    QStringList text;
    text.reserve(ids.size());
    for (const qint64 id : ids)
        text.append(QString::number(id));
    return QStringLiteral("%1 in (%2)").arg(target, text.join(QLatin1Char(',')));
}

// The rows of one kind, all at once: their documents' rows written in
// bulk, then each document's own checks and posting.
QList<qint64> writeBankDocuments(Connection& con, const QList<StatementRow>& rows, int kindType, const RowAllocations& given)
{
    const payments::PaymentKind* kind = payments::PaymentKindByType(kindType);
    const payments::PaymentSide& side = payments::PaymentSideOf(kind->sens);
    QList<qint64> ids;
    if (rows.isEmpty())
        return ids;
    const auto& allocations = given.allocations;
    const auto& invoiceWorkPoint = given.invoiceWorkPoint;
    const auto& foreignInvoice = given.foreignInvoice;
    // The work points and currencies of the rows' own partners and
    // accounts only (a statement names a few of the company's thousands).
    QHash<qint64, QVariant> partnerWorkPoint;
    for (const auto& r :
        con.select(QStringLiteral("select IdFirma, min(IdPunctLucru) from _PunctLucru where %1 "
                                  "group by IdFirma")
                       .arg(idsCondition(rows, QStringLiteral("IdPartener"), QStringLiteral("IdFirma"))))
            .rows)
        partnerWorkPoint.insert(r[0].toLongLong(), r[1]);
    QHash<qint64, QVariant> accountCurrency;
    for (const auto& r :
        con.select(QStringLiteral("select IdContBanca, IdValuta from _ContBanca where %1")
                       .arg(idsCondition(rows, QStringLiteral("IdContBanca"), QStringLiteral("IdContBanca"))))
            .rows)
        accountCurrency.insert(r[0].toLongLong(), r[1]);

    const qint64 firstId = ledger::NextCounterIds(con, QStringLiteral("DocumentFinanciar"), int(rows.size()));
    const QVariant now = con.serverTime();
    const QString sens(QLatin1Char(kind->sens));
    QList<QVariantList> heads, banks, lines, moments;
    QList<qint64> allocated;
    QHash<qint64, qint64> partnerDocument;
    for (int i = 0; i < rows.size(); ++i) {
        const StatementRow& row = rows[i];
        const QVariant partner = row.columns.value(QStringLiteral("IdPartener"));
        if (partner.isNull() || partner.toLongLong() == 0)
            throw DbError(QStringLiteral("Randul din %1 nu are partener!").arg(rowLabel(row)));
        if (foreignInvoice.value(row.id))
            throw DbError(QStringLiteral("Randul din %1 aloca o factura a altui partener!").arg(rowLabel(row)));
        const Money amount =
            StoredAmount(row.columns.value(QStringLiteral("Credit"))) + StoredAmount(row.columns.value(QStringLiteral("Debit")));
        Money total;
        for (const Allocation& x : allocations.value(row.id))
            total += x.value;
        // What the user allocated cannot exceed the money the bank moved.
        if (total > amount)
            throw DbError(QStringLiteral("Randul din %1 aloca %2, mai mult decat valoarea sa (%3)!")
                              .arg(rowLabel(row), total.toString(2), amount.toString(2)));
        QVariant workPoint = invoiceWorkPoint.value(row.id);
        if (workPoint.isNull())
            workPoint = partnerWorkPoint.value(partner.toLongLong());
        const qint64 id = firstId + i;
        const QVariant day = QDateTime(row.columns.value(QStringLiteral("Data")).toDateTime().date(), QTime());
        const QVariant currency = accountCurrency.value(row.columns.value(QStringLiteral("IdContBanca")).toLongLong());
        heads.append({1, id, 0, numberOf(row), day, day, QVariant::fromValue(amount), QVariant::fromValue(amount - total), now, 1,
                      kind->idTipTran, 0, currency, 1, day, 1, 1, sens, total == amount ? 1 : 0, partner, workPoint, 0, currency,
                      1, QVariant::fromValue(amount), row.columns.value(QStringLiteral("Comentariu"))});
        banks.append({1, id, QVariant(), row.columns.value(QStringLiteral("IdContBanca")), payments::TipDocBancaOrdinPlata});
        for (const Allocation& x : allocations.value(row.id)) {
            lines.append({1, id, x.invoice, QVariant::fromValue(x.value), QVariant()});
            moments.append({1, id, x.invoice, day});
        }
        if (!allocations.value(row.id).isEmpty())
            allocated.append(id);
        if (!workPoint.isNull())
            partnerDocument.insert(partner.toLongLong(), id);
        ids.append(id);
    }
    con.insertRows(QStringLiteral("_DocumentFinanciar"),
                   {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciar"), QStringLiteral("IsAnulat"),
                    QStringLiteral("Numar"), QStringLiteral("Data"), QStringLiteral("DataContabila"),
                    QStringLiteral("ValDocument"), QStringLiteral("ValDisponibila"), QStringLiteral("MomentOperare"),
                    QStringLiteral("IdOperator"), QStringLiteral("IdTipDocument"), QStringLiteral("IsStornat"),
                    QStringLiteral("IdValuta"), QStringLiteral("Curs"), QStringLiteral("DataConfirmare"),
                    QStringLiteral("SeContabilizeaza"), QStringLiteral("IsConfirmat"), QStringLiteral("Sens"),
                    QStringLiteral("IsAlocat"), QStringLiteral("IdPartener"), QStringLiteral("IdPunctLucru"),
                    QStringLiteral("IsAvans"), QStringLiteral("IdValutaAlocare"), QStringLiteral("CursValutarAlocare"),
                    QStringLiteral("ValoareValutaFacturi"), QStringLiteral("Comment")},
                   heads);
    con.insertRows(QStringLiteral("_DocumentBanca"),
                   {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciar"), QStringLiteral("IdContBanca"),
                    QStringLiteral("IdContBancaProprie"), QStringLiteral("IdTipDocBanca")},
                   banks);
    if (!lines.isEmpty()) {
        con.insertRows(QString::fromLatin1(side.allocationTable),
                       {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciar"), QStringLiteral("IdDocument"),
                        QStringLiteral("Valoare"), QStringLiteral("EchivalentValuta")},
                       lines);
        con.insertRows(QString::fromLatin1(side.momentTable),
                       {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciar"), QStringLiteral("IdDocument"),
                        QStringLiteral("MomentOperare")},
                       moments);
    }
    // Another document may have taken an invoice's rest meanwhile: refused.
    for (const qint64 id : allocated)
        runProcedure(con, QStringLiteral("_VerificaAlocareFacturi"), id);
    // A partner's balance is computed again once, whatever its documents.
    for (auto it = partnerDocument.constBegin(); it != partnerDocument.constEnd(); ++it)
        runProcedure(con, QStringLiteral("_SaveCreditDocumentIesire"), it.value(),
                     {{QStringLiteral("@Sens"), 1}, {QStringLiteral("@Tip"), QString::fromLatin1(side.balanceTip)}});
    // The documents are posted together, as each one's own posting would.
    QList<ledger::DocumentToPost> posted;
    posted.reserve(ids.size());
    for (int i = 0; i < ids.size(); ++i)
        posted.append({1, int(ids[i]), allocations.value(rows[i].id).isEmpty() ? 100 : 101});
    // The posting links each document it posts to its notes; one that it
    // did not post (its kind has no template) is linked to none yet, as a
    // document saved by its screen is.
    ledger::postDocumentsInTran(con, documents::requireDocumentKind(QStringLiteral("DF")), posted);
    // The documents' ids are one block: those the posting left without a
    // link are counted and linked on the server, by the block's range (no
    // id of the block travels back). The documents that have a link are
    // counted over the links' own index first: when all have one (every
    // kind with a template), no join of the block's heads to the links is
    // planned at all (PostgreSQL planned it blind over the rows written a
    // moment ago and took a second where the count takes milliseconds).
    const QString unlinked = QStringLiteral(
        "from _DocumentFinanciar D where D.IdSpatiu = 1 and D.IdDocumentFinanciar between :a and :b and not exists "
        "(select 1 from _C_DocXDocument L where L.IdSpatiu = 1 and L.IdDocumentFinanciar = D.IdDocumentFinanciar)");
    db::Params range = db::params({{QStringLiteral("a"), firstId}, {QStringLiteral("b"), ids.last()}});
    const int linked = con.scalar(QStringLiteral("select count(distinct IdDocumentFinanciar) from _C_DocXDocument "
                                                 "where IdSpatiu = 1 and IdDocumentFinanciar between :a and :b"),
                              range)
                           .toInt();
    const int missing =
        linked == ids.size() ? 0 : con.scalar(QStringLiteral("select count(*) ") + unlinked, range).toInt();
    if (missing > 0) {
        range.set(QStringLiteral("n"), ledger::NextCounterIds(con, QStringLiteral("_C_DocXDocument"), missing));
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentFinanciar, IdLocatie) "
                                   "select cast(:n as integer) - 1 + row_number() over (order by D.IdDocumentFinanciar), 1, "
                                   "D.IdDocumentFinanciar, 1 ")
                        + unlinked,
                    range);
    }
    return ids;
}

// The rows of one kind of a statement, with what the user allocated to
// each (_ExtrasOnlineDetail): the allocations of the kind's rows only.
QList<qint64> makeBankDocuments(Connection& con, const QList<StatementRow>& rows, int kindType)
{
    if (rows.isEmpty())
        return {};
    RowAllocations given;
    const db::ResultSet a = con.select(
        QStringLiteral("select A.IdExtrasOnline, A.IdDocument, A.Valoare, D.IdPunctLucru, D.IdPartener, E.IdPartener "
                       "from _ExtrasOnlineDetail A inner join _ExtrasOnline E on E.IdExtrasOnline = A.IdExtrasOnline "
                       "left join _Document D on D.IdSpatiu = 1 and D.IdDocument = A.IdDocument "
                       "where E.IdAccountingNoteMaster = :s and E.IdTipDocument = :k order by A.IdExtrasOnlineDetail"),
        db::params({{QStringLiteral("s"), rows.first().statementId}, {QStringLiteral("k"), kindType}}));
    for (const auto& r : a.rows)
        given.add(r);
    return writeBankDocuments(con, rows, kindType, given);
}

} // namespace statementmakers

const QStringList& OwnDocumentColumns()
{
    static const QStringList c{QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciar"),
        QStringLiteral("IsAnulat"), QStringLiteral("Numar"), QStringLiteral("Data"), QStringLiteral("DataContabila"),
        QStringLiteral("ValDocument"), QStringLiteral("ValDisponibila"), QStringLiteral("MomentOperare"),
        QStringLiteral("IdOperator"), QStringLiteral("IdTipDocument"), QStringLiteral("IsStornat"),
        QStringLiteral("IdValuta"), QStringLiteral("Curs"), QStringLiteral("DataConfirmare"),
        QStringLiteral("SeContabilizeaza"), QStringLiteral("IsConfirmat"), QStringLiteral("Sens"),
        QStringLiteral("IsAlocat"), QStringLiteral("IsAvans"), QStringLiteral("Comment")};
    return c;
}

QVariantList OwnDocumentRow(const OwnDocument& d, const QString& number, const QVariant& now, const QVariant& comment)
{
    return {d.spatiu, d.id, 0, number, d.day, d.bookDay.isNull() ? d.day : d.bookDay, QVariant::fromValue(d.value),
        QVariant::fromValue(Money()), now, d.operatorId, d.kind, 0, d.currency, QVariant::fromValue(d.rate),
        d.confirmed.isNull() ? now : d.confirmed, d.posted, 1, QString::fromLatin1(d.sens), 1, 0, comment};
}

void InsertOwnBankRow(Connection& con, qint64 spatiu, qint64 document, const QVariant& account, int bankType)
{
    con.insertRows(QStringLiteral("_DocumentBanca"),
        {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciar"), QStringLiteral("IdContBancaProprie"),
            QStringLiteral("IdTipDocBanca")},
        {{spatiu, document, account, bankType}});
}

qint64 MakeBankDocument(Connection& con, int kindType, const StatementRow& row,
                        const QList<QPair<QVariant, Money>>& allocations)
{
    using namespace statementmakers;
    RowAllocations given;
    const QVariant partner = row.columns.value(QStringLiteral("IdPartener"));
    for (const auto& [invoice, value] : allocations) {
        const db::ResultSet d = con.select(QStringLiteral("select IdPunctLucru, IdPartener from _Document "
                                                          "where IdSpatiu = 1 and IdDocument = :d"),
                                           db::params({{QStringLiteral("d"), invoice}}));
        given.add({row.id, invoice, QVariant::fromValue(value), d.isEmpty() ? QVariant() : d.rows[0][0],
                   d.isEmpty() ? QVariant() : d.rows[0][1], partner});
    }
    return writeBankDocuments(con, {row}, kindType, given).value(0);
}

void RegisterBankDocumentMakers()
{
    using namespace statementmakers;
    RegisterStatementRowsMaker(KindBankCollection, [](Connection& con, const QList<StatementRow>& rows) {
        return makeBankDocuments(con, rows, KindBankCollection);
    });
    // A payment row for which the user chose a payment saved unconfirmed
    // ("Plata confirmata") confirms that payment at the row's day; the
    // others become new payments.
    RegisterStatementRowsMaker(KindBankPayment, [](Connection& con, const QList<StatementRow>& rows) {
        QList<StatementRow> fresh;
        for (const StatementRow& r : rows)
            if (r.columns.value(QStringLiteral("IdDocumentFinanciar")).toLongLong() == 0)
                fresh.append(r);
        const QList<qint64> made = makeBankDocuments(con, fresh, KindBankPayment);
        QList<qint64> ids;
        int next = 0;
        for (const StatementRow& r : rows) {
            const qint64 chosen = r.columns.value(QStringLiteral("IdDocumentFinanciar")).toLongLong();
            if (chosen == 0) {
                ids.append(made.value(next++));
                continue;
            }
            db::Params p;
            p.set(QStringLiteral("@IdSpatiu"), 1);
            p.set(QStringLiteral("@IdDocumentFinanciar"), chosen);
            p.set(QStringLiteral("@Data"), r.columns.value(QStringLiteral("Data")));
            con.callProcedure(QStringLiteral("_ConfirmarePlata"), p);
            ids.append(chosen);
        }
        return ids;
    });
    RegisterOwnMoneyMakers();
}

} // namespace pv::cashbank
