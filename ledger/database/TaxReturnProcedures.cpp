#include "ledger/database/TaxReturnProcedures.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "database/SubsystemDatabase.h"
#include "ledger/database/BudgetProcedures.h"
#include "database/procedures/Procedures.h"
#include "ledger/database/FinancialStatements.h"
#include "ledger/database/ProfitTax.h"
#include "ledger/database/Rounding.h"
#include "ledger/database/CustomDocuments.h"
#include "ledger/database/LedgerControls.h"
#include "ledger/database/TaxReturnForms.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope. The scripts are compiled in with the ledger's.
static void initTaxReturnResources() { Q_INIT_RESOURCE(ledger_database); }

namespace pv::ledger {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;
using pv::db::ResultSet;

namespace taxreturns {

// The invoice kinds a return counts.
constexpr int ClientInvoice = -1005;
constexpr int ClientDeliveryNote = -12002;
const QList<int> SupplierInvoices = {819, -120001, -300004};
// A foreign supplier's invoice in its currency, and the customs
// declaration that may clear it.
constexpr int ForeignSupplierInvoice = -354;
constexpr int CustomsDeclaration = -353;

Money moneyOf(const QVariant& v)
{
    if (v.isNull())
        return Money();
    switch (v.userType()) {
    case QMetaType::Double:
        return Money::fromDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return Money::fromInt(v.toLongLong());
    default:
        break;
    }
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    if (const auto m = Money::parse(v.toString()))
        return *m;
    return Money::fromDouble(v.toDouble());
}

// Whole lei by the fiscal rule (50 bani and above go up).
qint64 lei(Money m) { return m.wholeLei().raw() / Money::Scale; }

QString num(qint64 v) { return QString::number(v); }

// An amount as insertRows stores it (its text, read by both engines as a number).
QVariant dbMoney(Money m) { return m.toString(4); }

struct Header {
    QHash<QString, QVariant> v;
    QVariant operator[](const char* name) const { return v.value(QString::fromLatin1(name).toLower()); }
    QString text(const char* name) const { return (*this)[name].toString().trimmed(); }
    QDate start() const { return (*this)["StartDate"].toDate(); }
    QDate end() const { return (*this)["EndDate"].toDate(); }
    int flag(const char* name) const { return (*this)[name].toInt() != 0 ? 1 : 0; }
};

Header readHeader(Connection& con, const QVariant& id)
{
    const ResultSet rs = con.select(QStringLiteral("select * from _C_Declaratie where IdDeclaratie = :id"),
                                    params({{QStringLiteral("id"), id}}));
    if (rs.rows.isEmpty())
        throw DbError(QStringLiteral("Declaratia %1 nu exista").arg(id.toString()));
    Header h;
    for (int c = 0; c < rs.columnCount(); ++c)
        h.v.insert(rs.columns[c].name.toLower(), rs.rows[0][c]);
    if (!h.start().isValid() || !h.end().isValid())
        throw DbError(QStringLiteral("Completati data de inceput si sfarsit pentru realizarea declaratiei!"));
    return h;
}

// A fiscal code as the files want it: the digits without "RO" and blanks.
QString cuiDigits(const QString& code)
{
    QString out;
    for (const QChar c : code)
        if (c.isDigit())
            out += c;
    return out;
}

bool validCui(const QString& digits)
{
    static const QRegularExpression re(QStringLiteral("^[1-9]\\d{1,9}$"));
    return re.match(digits).hasMatch();
}

// One invoice line of the period, its values at four decimals.
struct InvoiceLine {
    qint64 spatiu = 0, document = 0;
    int type = 0;
    QString number;
    QVariant partner;
    QString partnerName, partnerCode;
    bool foreign = false;
    QString country;
    int rate = 0;
    Money base, vat;
    bool reverse = false;
    bool sale = false;
    // A service: the product's kind, or any line of a supplier's services
    // invoice.
    bool service = false;
};

QString typeList()
{
    QStringList t{QString::number(ClientInvoice)};
    for (int s : SupplierInvoices)
        t << QString::number(s);
    return t.join(QLatin1Char(','));
}

QList<InvoiceLine> periodLines(Connection& con, const QDate& start, const QDate& end)
{
    const ResultSet rs = con.select(
        QStringLiteral(
            "select D.IdSpatiu, D.IdDocument, D.IdTipTran, coalesce(D.NumarDocument, D.Numar), D.IdPartener, F.Nume, "
            "F.CodFiscal, coalesce(F.IsExtern, 0), T.Cod, ED.ProcTVA, EV.Valoare, EV.ValTVA, EF.CodTVA, ED.CantDoc, "
            "ED.PretCuDisc, coalesce(P.IsServici, 0) "
            "from _Document D "
            "inner join _ElemDocument ED on ED.IdSpatiu = D.IdSpatiu and ED.IdDocument = D.IdDocument "
            "left join _ElemDocumentValoare EV on EV.IdSpatiu = ED.IdSpatiu and EV.IdElemDocument = ED.IdElemDocument "
            "left join _ElemDocumentFactura EF on EF.IdSpatiu = ED.IdSpatiu and EF.IdElemDocument = ED.IdElemDocument "
            "left join _Produs P on P.IdProdus = ED.IdProdus "
            "left join _Firma F on F.IdFirma = D.IdPartener "
            "left join _Adresa A on A.IdAdresa = F.IdAdresa "
            "left join _Tara T on T.IdTara = A.IdTara "
            "where D.IdTipTran in (%1) and D.IsConfirmat = 1 and D.IsAnulat = 0 "
            "and D.DataDocument >= :s and D.DataDocument < :e "
            "order by D.IdSpatiu, D.IdDocument")
            .arg(typeList()),
        params({{QStringLiteral("s"), start.startOfDay()}, {QStringLiteral("e"), end.addDays(1).startOfDay()}}));
    QList<InvoiceLine> out;
    out.reserve(rs.rowCount());
    for (const auto& r : rs.rows) {
        InvoiceLine l;
        l.spatiu = r[0].toLongLong();
        l.document = r[1].toLongLong();
        l.type = r[2].toInt();
        l.number = r[3].toString().trimmed();
        l.partner = r[4];
        l.partnerName = r[5].toString();
        l.partnerCode = r[6].toString().trimmed();
        l.foreign = r[7].toInt() != 0;
        l.country = r[8].toString().trimmed().toUpper();
        l.rate = int(lei(moneyOf(r[9])));
        if (!r[10].isNull()) {
            l.base = moneyOf(r[10]);
            l.vat = moneyOf(r[11]);
        } else {
            // A line without its kept values: quantity x price to the cent.
            l.base = (moneyOf(r[13]) * moneyOf(r[14])).rounded(2);
            l.vat = (l.base * Money::fromInt(l.rate) / Money::fromInt(100)).rounded(2);
        }
        l.reverse = r[12].toString().trimmed().startsWith(QLatin1String("TI"), Qt::CaseInsensitive);
        l.sale = l.type == ClientInvoice;
        l.service = r[15].toInt() != 0 || l.type == -120001;
        out << l;
    }
    return out;
}

// Partner kinds of the files: 1 registered in Romania (a fiscal code),
// 2 without a fiscal code (persons), 3 foreign.
int partnerKind(const InvoiceLine& l)
{
    if (l.foreign)
        return 3;
    return l.partnerCode.isEmpty() ? 2 : 1;
}

// --- the month's invoice lines, as the returns read them

// A line's tax base and VAT: its kept values, or, for a line without them,
// quantity x price to the cent and its VAT at `rate` (an expression).
QString lineBaseSql()
{
    return QStringLiteral("case when EV.IdElemDocument is null then round(ED.CantDoc * ED.PretCuDisc, 2) "
                          "else coalesce(EV.Valoare, 0) end");
}
QString lineVatSql(const QString& rate)
{
    return QStringLiteral("case when EV.IdElemDocument is null then round(round(ED.CantDoc * ED.PretCuDisc, 2) * %1 / 100, 2) "
                          "else coalesce(EV.ValTVA, 0) end")
        .arg(rate);
}
// 1 for a line under reverse charge (its VAT code "TI..."), else 0.
QString lineReverseSql()
{
    return QStringLiteral("case when upper(substr(trim(coalesce(EF.CodTVA, '')), 1, 2)) = 'TI' then 1 else 0 end");
}
// The line with its kept values and its VAT code (ED, EV, EF) after D;
// with `documentsWithoutLines` a document that has no line is kept as one
// row whose line columns are null.
// The code is read from the index that carries it: SQLite, without the
// planner's statistics, takes the key index (one row) and then visits the
// row for every line of the month; PostgreSQL chooses by itself.
QString lineJoinsSql(const Connection& con, bool documentsWithoutLines = false)
{
    const QString codeIndex =
        con.engine() == pv::db::Engine::SQLite ? QStringLiteral("indexed by IX_ElemDocumentFactura_CodTVA ") : QString();
    return QStringLiteral(
               "%1 join _ElemDocument ED on ED.IdSpatiu = D.IdSpatiu and ED.IdDocument = D.IdDocument "
               "left join _ElemDocumentValoare EV on EV.IdSpatiu = ED.IdSpatiu and EV.IdElemDocument = ED.IdElemDocument "
               "left join _ElemDocumentFactura EF %2on EF.IdSpatiu = ED.IdSpatiu and EF.IdElemDocument = ED.IdElemDocument ")
        .arg(documentsWithoutLines ? QStringLiteral("left") : QStringLiteral("inner"), codeIndex);
}

// The D394's file groups a row per document and rate (200,000 in a busy
// month) and the D300 joins every invoice line of the month: with
// PostgreSQL's default memory for a sort or a hash (4 MB) they went to disk
// (the D394's grouping of its lines took twice as long). The session's
// setting is raised for the call and put back after it (a failed call's
// transaction puts it back by itself).
class ReturnSortMemory
{
public:
    explicit ReturnSortMemory(Connection& con) : m_con(con)
    {
        if (con.engine() != pv::db::Engine::PostgreSQL)
            return;
        m_previous = con.scalar(QStringLiteral("select current_setting('work_mem')")).toString();
        set(QStringLiteral("64MB"));
    }
    ~ReturnSortMemory()
    {
        if (m_previous.isEmpty())
            return;
        try {
            set(m_previous);
        } catch (...) {
        }
    }
    ReturnSortMemory(const ReturnSortMemory&) = delete;
    ReturnSortMemory& operator=(const ReturnSortMemory&) = delete;

private:
    void set(const QString& value)
    {
        m_con.scalar(QStringLiteral("select set_config('work_mem', :v, false)"), params({{QStringLiteral("v"), value}}));
    }
    Connection& m_con;
    QString m_previous;
};

// The member states of the European Union other than Romania, by the codes
// of their VAT prefixes and their ISO codes (Greece EL and GR, Northern
// Ireland XI).
const QSet<QString>& memberStateCodes()
{
    static const QSet<QString> members = {
        QStringLiteral("AT"), QStringLiteral("BE"), QStringLiteral("BG"), QStringLiteral("CZ"), QStringLiteral("CY"),
        QStringLiteral("DK"), QStringLiteral("EE"), QStringLiteral("DE"), QStringLiteral("EL"), QStringLiteral("GR"),
        QStringLiteral("FI"), QStringLiteral("FR"), QStringLiteral("IE"), QStringLiteral("IT"), QStringLiteral("LV"),
        QStringLiteral("LU"), QStringLiteral("LT"), QStringLiteral("MT"), QStringLiteral("XI"), QStringLiteral("NL"),
        QStringLiteral("PL"), QStringLiteral("PT"), QStringLiteral("SI"), QStringLiteral("SK"), QStringLiteral("ES"),
        QStringLiteral("SE"), QStringLiteral("HU"), QStringLiteral("HR")};
    return members;
}

bool isMemberState(const QString& code) { return memberStateCodes().contains(code.trimmed().toUpper()); }

// The same list as an SQL list of texts, for `in (...)`.
QString memberStatesSql()
{
    QStringList codes(memberStateCodes().cbegin(), memberStateCodes().cend());
    codes.sort();
    return QLatin1Char('\'') + codes.join(QStringLiteral("', '")) + QLatin1Char('\'');
}

// --- D394: the lines

void rebuildD394Lines(ProcCall& call, const Header& h, const QVariant& id)
{
    Connection& con = call.connection();
    const Params p = params({{QStringLiteral("id"), id},
                             {QStringLiteral("s"), h.start().startOfDay()},
                             {QStringLiteral("e"), h.end().addDays(1).startOfDay()}});
    con.execute(QStringLiteral("delete from _C_Declaratia394_Facturi where IdDeclaratie = :id"), p);
    // One line per document and rate, made in the database from the month's
    // invoice lines: the kept values (or, for a line without them, quantity
    // x price to the cent and its VAT), a reverse charge when any line of
    // the rate has one. The lines are summed on their integer keys first
    // (document and rate, as a plain aggregate of the month would), and
    // only then joined to their document, its partner (its kind: 3 foreign,
    // 2 without a fiscal code, 1 registered) and its first note.
    const QString rate = QStringLiteral("cast(round(coalesce(ED.ProcTVA, 0)) as integer)");
    const QString period = QStringLiteral("D.IdTipTran in (%1) and D.IsConfirmat = 1 and D.IsAnulat = 0 "
                                          "and D.DataDocument >= :s and D.DataDocument < :e")
                               .arg(typeList());
    // The return declares the operations on the national territory only: a
    // foreign partner's line counts when it bears Romanian VAT (a rate, no
    // reverse charge); its supplies and acquisitions within the Union,
    // exports and the services bought from abroad under reverse charge are
    // the D390's and the D300's.
    const QString national = QStringLiteral("(D.IdPartener is null or D.IdPartener not in (select X.IdFirma from _Firma X "
                                            "where coalesce(X.IsExtern, 0) <> 0) or (%1 > 0 and %2 = 0))")
                                 .arg(rate, lineReverseSql());
    const QString sums = QStringLiteral("select ED.IdSpatiu, ED.IdDocument, %1 as Cota, sum(%2) as B, sum(%3) as V, max(%4) as Rev "
                                        "from _Document D %5where %6 and %7 group by ED.IdSpatiu, ED.IdDocument, %1")
                             .arg(rate, lineBaseSql(), lineVatSql(rate), lineReverseSql(), lineJoinsSql(con), period, national);
    // The first note of each document of the month that has one, through
    // the document's posting link (its notes carry the link's IdDoc).
    const QString notes = QStringLiteral(
        "select X.IdSpatiu, X.IdDocument, min(N.IdAccountingNote) as IdNota from _C_DocXDocument X "
        "inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
        "inner join _Document D on D.IdSpatiu = X.IdSpatiu and D.IdDocument = X.IdDocument "
        "where X.IdAlocare is null and %1 group by X.IdSpatiu, X.IdDocument")
                              .arg(period);
    // Partner kinds of the form: 1 registered in Romania, 2 without a
    // fiscal code, 3 established in another member state, 4 outside the
    // Union (the country of the partner's address).
    const QString kind = QStringLiteral(
        "case when coalesce(F.IsExtern, 0) <> 0 then case when upper(trim(coalesce(T.Cod, ''))) in (%1) then 3 else 4 end "
        "when trim(coalesce(F.CodFiscal, '')) = '' then 2 else 1 end").arg(memberStatesSql());
    // The registered partners of the month whose fiscal code is not valid,
    // checked once each before the lines are made.
    QStringList invalid{QStringLiteral("-1")};
    for (const auto& r : con.select(QStringLiteral("select distinct D.IdPartener, F.CodFiscal from _Document D "
                                                   "inner join _Firma F on F.IdFirma = D.IdPartener "
                                                   "where %1 and coalesce(F.IsExtern, 0) = 0 and trim(coalesce(F.CodFiscal, '')) <> ''")
                                        .arg(period),
                                    p)
                             .rows)
        if (!validCui(cuiDigits(r[1].toString().trimmed())))
            invalid << QString::number(r[0].toLongLong());
    // What the file cannot declare as it stands, said on the line: no
    // partner; a registered partner whose fiscal code is not valid; a
    // reverse charge with a partner without one.
    const QString comment =
        QStringLiteral("case when D.IdPartener is null then 'Documentul nu are partener' "
                       "when %1 = 1 and D.IdPartener in (%2) then 'Codul fiscal al partenerului nu este valid' "
                       "when L.Rev = 1 and %1 <> 1 then 'Taxare inversa cu un partener fara cod fiscal' end")
            .arg(kind, invalid.join(QLatin1Char(',')));
    con.execute(
        QStringLiteral(
            "insert into _C_Declaratia394_Facturi (IdDeclaratie, TipTranzactie, IdSpatiu, IdDocument, IdTipTran, TipDoc, "
            "Partener, RO, ValTot, BazaImp, ValTVA, IdAccountingNote, ProcTVA, TipPartener, IdFirma, CodTVA, Comment, Nr) "
            "select :id, case when D.IdTipTran = %1 then case when L.Rev = 1 then 'V' else 'L' end "
            "else case when L.Rev = 1 then 'C' when coalesce(FI.IsFacturaSimplificata, 0) = 1 then 'AS' "
            "when exists (select 1 from _FirmaXPerioada CP where CP.IdFirma = D.IdPartener and CP.Tip = 'TVA' "
            "and coalesce(CP.Valoare, 0) = 1 and CP.DeLa <= D.DataDocument and (CP.PanaLa is null or CP.PanaLa >= D.DataDocument)) "
            "then 'AI' else 'A' end end, "
            "L.IdSpatiu, L.IdDocument, D.IdTipTran, "
            "case D.IdTipTran when %1 then 'Factura client' when 819 then 'Factura furnizor' "
            "when -120001 then 'Factura servicii furnizor' when -300004 then 'Factura achizitie marfa' else 'Factura' end, "
            "substr(F.Nume, 1, 200), substr(trim(F.CodFiscal), 1, 100), L.B + L.V, L.B, L.V, NT.IdNota, "
            "L.Cota, %2, D.IdPartener, case when L.Rev = 1 then 'TI' else 'TVA' end || cast(L.Cota as varchar(10)), %4, "
            "substr(trim(coalesce(D.NumarDocument, D.Numar)), 1, 100) "
            "from (%3) L "
            "inner join _Document D on D.IdSpatiu = L.IdSpatiu and D.IdDocument = L.IdDocument "
            "left join _Firma F on F.IdFirma = D.IdPartener "
            "left join _Adresa AD on AD.IdAdresa = F.IdAdresa left join _Tara T on T.IdTara = AD.IdTara "
            "left join _FacturaIn FI on FI.IdSpatiu = L.IdSpatiu and FI.IdDocument = L.IdDocument "
            "left join (%5) NT on NT.IdSpatiu = L.IdSpatiu and NT.IdDocument = L.IdDocument")
            .arg(QString::number(ClientInvoice), kind, sums, comment, notes),
        p);
    // One remark is enough to say so: the lines are not counted.
    const bool warnings =
        !con.scalar(QStringLiteral("select 1 from _C_Declaratia394_Facturi where IdDeclaratie = :id and Comment is not null limit 1"), p)
             .isNull();
    call.setReturnValue(warnings ? -1 : 0);
}

// VAT at collection. A cash-basis invoice's VAT becomes due (sales) or
// deductible (purchases) as it is settled: a sale the company issued while
// on VAT at collection (its own firm, IdFirma 1, with a period 'TVA' of
// "La plata", Valoare 1, covering the invoice's day), a purchase from a
// supplier on VAT at collection on the invoice's day or made while the
// company was. Domestic partners only, lines with VAT that are not under
// reverse charge. The settlements are those entered on the invoices
// (collections and payments, and the allocations that write them), by
// their day. The part of each invoice and rate settled by a day is its
// base and VAT x settled / the invoice's total, to the ban (half up); an
// invoice settled in full has its whole amounts, so the last share takes
// the remainder and the shares add up to the invoice.
struct RateAmounts {
    Money base, vat;
    void add(Money b, Money v)
    {
        base += b;
        vat += v;
    }
};
struct CashBasis {
    // The cash-basis invoices issued in the period, and their parts settled
    // in it, per rate; for purchases, also those of suppliers on VAT at
    // collection alone (the D394's "AI").
    QMap<int, RateAmounts> issued, settled, settledFromSuppliers;
};

CashBasis cashBasis(Connection& con, const Header& h, bool sales)
{
    const Params p = params({{QStringLiteral("s"), h.start().startOfDay()}, {QStringLiteral("e"), h.end().addDays(1).startOfDay()}});
    const QString settlements = sales ? QStringLiteral("_FacturaXIncasare") : QStringLiteral("_FacturaXPlata");
    const auto onCollection = [](const QString& firm) {
        return QStringLiteral("exists (select 1 from _FirmaXPerioada CP where CP.IdFirma = %1 and CP.Tip = 'TVA' "
                              "and coalesce(CP.Valoare, 0) = 1 and CP.DeLa <= D.DataDocument "
                              "and (CP.PanaLa is null or CP.PanaLa >= D.DataDocument))")
            .arg(firm);
    };
    QStringList kinds;
    if (sales)
        kinds << QString::number(ClientInvoice);
    else
        for (int k : SupplierInvoices)
            kinds << QString::number(k);
    // The invoices: issued in the period or settled in it.
    const QString invoices =
        QStringLiteral("D.IdTipTran in (%1) and D.IsConfirmat = 1 and D.IsAnulat = 0 and D.DataDocument < :e "
                       "and (D.IdPartener is null or D.IdPartener not in (select X.IdFirma from _Firma X where coalesce(X.IsExtern, 0) <> 0)) "
                       "and (%2) and (D.DataDocument >= :s or exists (select 1 from %3 S where S.IdSpatiu = D.IdSpatiu "
                       "and S.IdDocument = D.IdDocument and S.DataDocument >= :s and S.DataDocument < :e))")
            .arg(kinds.join(QLatin1Char(',')),
                 sales ? onCollection(QStringLiteral("1"))
                       : onCollection(QStringLiteral("1")) + QStringLiteral(" or ") + onCollection(QStringLiteral("D.IdPartener")),
                 settlements);
    struct Invoice {
        bool inPeriod = false, supplierOnCollection = false;
        Money total, before, upTo;
        QMap<int, RateAmounts> byRate;
    };
    QHash<QPair<qint64, qint64>, Invoice> all;
    const QString rate = QStringLiteral("cast(round(coalesce(ED.ProcTVA, 0)) as integer)");
    for (const auto& r : con.select(QStringLiteral("select D.IdSpatiu, D.IdDocument, case when D.DataDocument >= :s then 1 else 0 end, "
                                                   "%1, %2, %3, %4, sum(%5), sum(%6) from _Document D %7where %8 "
                                                   "group by D.IdSpatiu, D.IdDocument, D.DataDocument, D.IdPartener, %2, %3")
                                        .arg(sales ? QStringLiteral("0") : QStringLiteral("case when %1 then 1 else 0 end")
                                                                                 .arg(onCollection(QStringLiteral("D.IdPartener"))),
                                             rate, lineReverseSql(), QStringLiteral("1"), lineBaseSql(), lineVatSql(rate),
                                             lineJoinsSql(con), invoices),
                                    p)
                             .rows) {
        Invoice& inv = all[{r[0].toLongLong(), r[1].toLongLong()}];
        inv.inPeriod = r[2].toInt() != 0;
        inv.supplierOnCollection = r[3].toInt() != 0;
        const Money base = moneyOf(r[7]), vat = moneyOf(r[8]);
        inv.total += base + vat;
        // Reverse charge and lines without VAT are declared when invoiced.
        if (r[5].toInt() == 0 && r[4].toInt() > 0)
            inv.byRate[r[4].toInt()].add(base, vat);
    }
    if (all.isEmpty())
        return {};
    for (const auto& r : con.select(QStringLiteral("select S.IdSpatiu, S.IdDocument, S.Valoare, case when S.DataDocument < :s then 1 else 0 end "
                                                   "from %1 S inner join _Document D on D.IdSpatiu = S.IdSpatiu and D.IdDocument = S.IdDocument "
                                                   "where S.DataDocument < :e and %2")
                                        .arg(settlements, invoices),
                                    p)
                             .rows) {
        const auto it = all.find({r[0].toLongLong(), r[1].toLongLong()});
        if (it == all.end())
            continue;
        const Money v = moneyOf(r[2]);
        if (r[3].toInt() != 0)
            it->before += v;
        it->upTo += v;
    }
    CashBasis out;
    for (const Invoice& inv : std::as_const(all)) {
        // The part of an amount settled by a day: whole when settled in
        // full, else in proportion to the ban.
        const auto part = [&inv](Money amount, Money settled) {
            if (inv.total.isZero() || settled >= inv.total)
                return amount;
            return (amount * settled / inv.total).rounded(2);
        };
        for (auto it = inv.byRate.cbegin(); it != inv.byRate.cend(); ++it) {
            if (inv.inPeriod)
                out.issued[it.key()].add(it->base, it->vat);
            const Money base = part(it->base, inv.upTo) - part(it->base, inv.before);
            const Money vat = part(it->vat, inv.upTo) - part(it->vat, inv.before);
            if (base.isZero() && vat.isZero())
                continue;
            out.settled[it.key()].add(base, vat);
            if (inv.supplierOnCollection)
                out.settledFromSuppliers[it.key()].add(base, vat);
        }
    }
    return out;
}

// --- D394: the file

// The XDP package the authority's PDF forms read their data from.
QStringList inXdpPackage(const QStringList& xml)
{
    QStringList out{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                    QStringLiteral("<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\">"),
                    QStringLiteral("<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\">"),
                    QStringLiteral("<xfa:data>")};
    out << xml.mid(1); // without the XML declaration
    out << QStringLiteral("</xfa:data>") << QStringLiteral("</xfa:datasets>") << QStringLiteral("</xdp:xdp>");
    return out;
}

void resultLines(ProcCall& call, const QStringList& lines)
{
    ResultSet rs;
    rs.columns << pv::db::ResultColumn{QStringLiteral("COLUMN1"), pv::db::FieldType::String, 8000};
    rs.rows.reserve(lines.size());
    for (const QString& l : lines)
        rs.rows << QVector<QVariant>{l};
    call.setResult(std::move(rs));
}

QString rateText(const QVariant& v) { return num(lei(moneyOf(v))); }

// Identification attributes every return's root shares.
void identification(FormValues& v, const Header& h)
{
    v[QStringLiteral("luna")] = num(h.end().month());
    v[QStringLiteral("an")] = num(h.end().year());
    v[QStringLiteral("cui")] = cuiDigits(h.text("CodFiscal"));
    v[QStringLiteral("den")] = h.text("Societate");
    v[QStringLiteral("adresa")] = h.text("DomiciliuFiscal");
    v[QStringLiteral("telefon")] = h.text("Telefon");
    if (!h.text("Fax").isEmpty())
        v[QStringLiteral("fax")] = h.text("Fax");
    if (!h.text("Email").isEmpty())
        v[QStringLiteral("mail")] = h.text("Email");
    v[QStringLiteral("nume_declar")] = h.text("Nume");
    v[QStringLiteral("prenume_declar")] = h.text("Prenume");
    v[QStringLiteral("functie_declar")] = h.text("Functie");
}

// The company keeps VAT on collection in the period: a period of kind
// 'TVA' of the company's own firm (IdFirma 1) with "La plata" (Valoare 1)
// that covers the period's last day.
bool vatOnCollection(Connection& con, const Header& h)
{
    return con.scalar(QStringLiteral("select count(*) from _FirmaXPerioada where IdFirma = 1 and Tip = 'TVA' "
                                     "and coalesce(Valoare, 0) = 1 and DeLa < :e and (PanaLa is null or PanaLa >= :d)"),
                      params({{QStringLiteral("e"), h.end().addDays(1).startOfDay()}, {QStringLiteral("d"), h.end().startOfDay()}}))
               .toLongLong() > 0;
}

// A country code as the D394's list has it (Greece is GR there, EL in the
// D390's); empty when it is no two-letter code.
QString isoCountry(const QVariant& code)
{
    const QString c = code.toString().trimmed().toUpper();
    if (c == QLatin1String("EL"))
        return QStringLiteral("GR");
    static const QRegularExpression two(QStringLiteral("^[A-Z]{2}$"));
    return two.match(c).hasMatch() ? c : QString();
}

QStringList d394File(Connection& con, const Header& h, const QVariant& id, bool pdf)
{
    const auto p = params({{QStringLiteral("id"), id}});
    // The lines summed in the database per operation (kind, partner kind,
    // rate, partner): a few rows per partner read, not one per document and
    // rate. A document has one line per rate (the lines' key), so the lines
    // of an operation, whose rate is one, count its documents.
    const QString group = QStringLiteral("TipTranzactie, TipPartener, ProcTVA, RO, Partener");
    const ResultSet lines = con.select(
        QStringLiteral("select %1, sum(BazaImp), sum(ValTVA), count(*) from _C_Declaratia394_Facturi where IdDeclaratie = :id "
                       "group by %1 order by %1").arg(group),
        p);
    const qint64 salesDocs =
        con.scalar(QStringLiteral("select count(*) from (select IdSpatiu, IdDocument from _C_Declaratia394_Facturi "
                                  "where IdDeclaratie = :id and TipTranzactie in ('L', 'V') group by IdSpatiu, IdDocument) X"),
                   p)
            .toLongLong();
    // The countries of the foreign partners (few), by their code and name.
    QHash<QPair<QString, QString>, QString> countries;
    for (const auto& r : con.select(QStringLiteral("select distinct L.RO, L.Partener, T.Cod from _C_Declaratia394_Facturi L "
                                                   "inner join _Firma F on F.IdFirma = L.IdFirma "
                                                   "inner join _Adresa A on A.IdAdresa = F.IdAdresa "
                                                   "inner join _Tara T on T.IdTara = A.IdTara "
                                                   "where L.IdDeclaratie = :id and L.TipPartener in (3, 4)"),
                                    p)
                             .rows)
        countries.insert({r[0].toString().trimmed(), r[1].toString().trimmed()}, isoCountry(r[2]));
    // An operation of the file, its amounts in whole lei: every sum of the
    // file (summaries, control sum) adds these, so they agree exactly.
    struct Op {
        QString tip, cui, den, country;
        int kind = 0, rate = 0;
        qint64 docs = 0;
        Money base, vat;
        qint64 baseLei() const { return lei(base); }
        qint64 vatLei() const { return lei(vat); }
        bool hasVat() const { return tip != QLatin1String("V"); }
    };
    QMap<QString, Op> ops;
    // An operation is known by its kind, partner kind, rate and partner: a
    // partner registered in Romania by the digits of its code, a foreign
    // one by its own code, letters and all, a person by name.
    const auto opKey = [](const QString& tip, int kind, int rate, const QString& code, const QString& den) {
        const QString cui = kind == 1 ? cuiDigits(code) : kind >= 3 ? code : QString();
        return QStringLiteral("%1|%2|%3|%4").arg(tip).arg(kind).arg(rate, 3, 10, QLatin1Char('0')).arg(cui.isEmpty() ? den : cui);
    };
    QHash<int, QSet<QString>> partnersByKind;
    for (const auto& r : lines.rows) {
        const QString tip = r[0].toString().trimmed();
        const int kind = r[1].toInt();
        const int rate = r[2].toInt();
        const QString code = r[3].toString().trimmed();
        const QString den = r[4].toString().trimmed();
        const QString cui = kind == 1 ? cuiDigits(code) : kind >= 3 ? code : QString();
        const QString partnerKey = cui.isEmpty() ? den : cui;
        Op& op = ops[opKey(tip, kind, rate, code, den)];
        op.tip = tip;
        op.kind = kind;
        op.rate = rate;
        op.cui = cui;
        op.den = den;
        if (kind >= 3)
            op.country = countries.value({code, den});
        op.docs += r[7].toLongLong();
        op.base += moneyOf(r[5]);
        op.vat += moneyOf(r[6]);
        partnersByKind[kind].insert(partnerKey);
    }
    // The goods and services under the domestic reverse charge by the
    // category their product carries (the form's code), per operation of
    // kind V or C: the op11 of the op1, and per partner kind and rate the
    // detaliu of the summary, by its goods code (a cereal's tariff code is
    // goods code 21).
    struct Category {
        qint64 docs = 0;
        Money base, vat;
    };
    QMap<QString, QMap<QString, Category>> categories;
    for (const auto& r : con.select(
             QStringLiteral("select L.TipTranzactie, L.TipPartener, L.ProcTVA, L.RO, L.Partener, trim(P.CodTaxareInversa), "
                            "count(distinct L.IdDocument), sum(%1), sum(%2) from _C_Declaratia394_Facturi L "
                            "inner join _Document D on D.IdSpatiu = L.IdSpatiu and D.IdDocument = L.IdDocument %3"
                            "inner join _Produs P on P.IdProdus = ED.IdProdus "
                            "where L.IdDeclaratie = :id and L.TipTranzactie in ('V', 'C') and trim(coalesce(P.CodTaxareInversa, '')) <> '' "
                            "and cast(round(coalesce(ED.ProcTVA, 0)) as integer) = L.ProcTVA "
                            "group by L.TipTranzactie, L.TipPartener, L.ProcTVA, L.RO, L.Partener, trim(P.CodTaxareInversa)")
                 .arg(lineBaseSql(), lineVatSql(QStringLiteral("L.ProcTVA")), lineJoinsSql(con)),
             p)
             .rows) {
        Category& cat = categories[opKey(r[0].toString().trimmed(), r[1].toInt(), r[2].toInt(), r[3].toString().trimmed(),
                                         r[4].toString().trimmed())][r[5].toString()];
        cat.docs += r[6].toLongLong();
        cat.base += moneyOf(r[7]);
        cat.vat += moneyOf(r[8]);
    }
    const auto goodsCode = [](const QString& code) {
        const int n = code.toInt();
        return n >= 21 && n <= 36 ? n : 21;
    };
    QMap<QPair<int, int>, QMap<int, QHash<QString, qint64>>> details;
    for (auto it = categories.cbegin(); it != categories.cend(); ++it) {
        const Op& op = ops.value(it.key());
        for (auto c = it->cbegin(); c != it->cend(); ++c) {
            QHash<QString, qint64>& d = details[{op.kind, op.rate}][goodsCode(c.key())];
            if (op.tip == QLatin1String("V")) {
                d[QStringLiteral("nrLivV")] += c->docs;
                d[QStringLiteral("bazaLivV")] += lei(c->base);
            } else {
                d[QStringLiteral("nrAchizC")] += c->docs;
                d[QStringLiteral("bazaAchizC")] += lei(c->base);
                d[QStringLiteral("tvaAchizC")] += lei(c->vat);
            }
        }
    }

    // The summaries: sums of the operations' whole lei.
    struct Summary {
        QHash<QString, qint64> docs, base, vat;
        void add(const Op& op)
        {
            docs[op.tip] += op.docs;
            base[op.tip] += op.baseLei();
            vat[op.tip] += op.vatLei();
        }
    };
    QMap<QPair<int, int>, Summary> summaries;
    QMap<int, Summary> byRate;
    for (const Op& op : ops) {
        summaries[{op.kind, op.rate}].add(op);
        byRate[op.rate].add(op);
    }
    // Side tables.
    const ResultSet other = con.select(
        QStringLiteral("select NrFacturiL_PF, NrFacturiL_LS_PF, NrFacturi_Terti, NrFacturi_Benef, Val_LS_PF "
                       "from _C_Declaratia394AlteValori where IdDeclaratie = :id"),
        p);
    const ResultSet registers = con.select(
        QStringLiteral("select SeriaAMEF, NrAmefuri, NrBonuri from _C_Declaratia394VanzariAMEF where IdDeclaratie = :id "
                       "order by SeriaAMEF"),
        p);
    const ResultSet registerRates = con.select(
        QStringLiteral("select SeriaAMEF, CotaTVA, Baza, ValTVA from _C_Declaratia394VanzariAMEFDetail "
                       "where IdDeclaratie = :id order by SeriaAMEF, CotaTVA"),
        p);
    // The cash-register sales by kind: "I1" through registers, "I2" the
    // sales exempt from them (the serial "fara" or "-").
    struct CashSales {
        qint64 registers = 0, receipts = 0;
        QMap<int, Money> base, vat;
        qint64 baseLei(int rate) const { return lei(base.value(rate)); }
        qint64 vatLei(int rate) const { return lei(vat.value(rate)); }
        // The total: the sum of the values per rate as the file states them.
        qint64 total() const
        {
            qint64 t = 0;
            for (auto it = base.cbegin(); it != base.cend(); ++it)
                t += baseLei(it.key()) + vatLei(it.key());
            return t;
        }
    };
    QMap<QString, CashSales> cashSales;
    const auto cashKind = [](const QVariant& serial) {
        const QString s = serial.toString().trimmed().toLower();
        return s == QLatin1String("fara") || s == QLatin1String("-") ? QStringLiteral("I2") : QStringLiteral("I1");
    };
    for (const auto& r : registers.rows) {
        CashSales& c = cashSales[cashKind(r[0])];
        c.registers += r[1].toLongLong();
        c.receipts += r[2].toLongLong();
    }
    for (const auto& r : registerRates.rows) {
        CashSales& c = cashSales[cashKind(r[0])];
        const int rate = int(lei(moneyOf(r[1])));
        c.base[rate] += moneyOf(r[2]);
        c.vat[rate] += moneyOf(r[3]);
    }
    const bool onCollection = vatOnCollection(con, h);
    const ResultSet rateValues = con.select(
        QStringLiteral("select Tip, CotaTVA, BazaImpozitare, ValTVA from _C_Declaratia394ValoriCoteTVA "
                       "where IdDeclaratie = :id order by CotaTVA, Tip"),
        p);

    // The form that can state every rate of the period (refused, naming the
    // rate, before anything is written when none can).
    QList<int> periodRates;
    for (const Op& op : ops)
        periodRates << op.rate;
    for (const CashSales& c : cashSales)
        periodRates << c.base.keys();
    for (const auto& r : rateValues.rows)
        periodRates << int(lei(moneyOf(r[1])));
    const TaxReturnForm& form = D394FormFor(h.start(), h.end(), periodRates);

    const QString headerRecord = QStringLiteral("Declaratia %1 (antetul)").arg(id.toString());
    FormXmlWriter w(form);
    FormValues root;
    identification(root, h);
    root[QStringLiteral("tip_D394")] = h.text("Perioada").isEmpty() ? QStringLiteral("L") : h.text("Perioada");
    root[QStringLiteral("sistemTVA")] = onCollection ? QStringLiteral("1") : QStringLiteral("0");
    root[QStringLiteral("op_efectuate")] = lines.rows.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
    root[QStringLiteral("caen")] = h.text("CodCAEN");
    const QString cifR = h.text("CifR");
    static const QRegularExpression cifPattern(QStringLiteral("^[1-9]\\d{12}/[1-9]\\d{1,9}$"));
    if (cifPattern.match(cifR).hasMatch())
        root[QStringLiteral("cifR")] = cifR;
    root[QStringLiteral("denR")] = QString(h.text("Nume") + QLatin1Char(' ') + h.text("Prenume")).trimmed();
    root[QStringLiteral("functie_reprez")] = h.text("Functie");
    root[QStringLiteral("adresaR")] = h.text("AdresaR").isEmpty() ? h.text("DomiciliuFiscal") : h.text("AdresaR");
    root[QStringLiteral("tip_intocmit")] = h.text("TipIntocmit") == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    root[QStringLiteral("den_intocmit")] = (h.text("DenIntocmit").isEmpty() ? h.text("Societate") : h.text("DenIntocmit")).left(75);
    const QString cifIntocmit = cuiDigits(h.text("CifIntocmit"));
    root[QStringLiteral("cif_intocmit")] = cifIntocmit.isEmpty() ? cuiDigits(h.text("CodFiscal")) : cifIntocmit;
    if (!h.text("CalitateIntocmit").isEmpty())
        root[QStringLiteral("calitate_intocmit")] = h.text("CalitateIntocmit").left(75);
    if (!h.text("FunctieIntocmit").isEmpty())
        root[QStringLiteral("functie_intocmit")] = h.text("FunctieIntocmit").left(75);
    root[QStringLiteral("optiune")] = num(h.flag("Optiune"));
    if (h.flag("SchimbOptiune"))
        root[QStringLiteral("schimb_optiune")] = QStringLiteral("1");
    root[QStringLiteral("prsAfiliat")] = QStringLiteral("0");
    // The control sum: the bases of the op1 lines (in whole lei, as
    // written) plus the number of partners (nrCui1 to nrCui4).
    qint64 control = 0;
    for (const Op& op : ops)
        control += op.baseLei();
    for (const auto& partners : partnersByKind)
        control += partners.size();
    root[QStringLiteral("totalPlata_A")] = num(control);
    w.open(root, headerRecord);

    FormValues info;
    for (int k = 1; k <= 4; ++k)
        info[QStringLiteral("nrCui%1").arg(k)] = num(partnersByKind.value(k).size());
    info[QStringLiteral("nr_BF_i1")] = num(cashSales.value(QStringLiteral("I1")).receipts);
    info[QStringLiteral("incasari_i1")] = num(cashSales.value(QStringLiteral("I1")).total());
    info[QStringLiteral("incasari_i2")] = num(cashSales.value(QStringLiteral("I2")).total());
    const auto otherValue = [&](int c) { return other.rows.isEmpty() ? QVariant() : other.rows[0][c]; };
    info[QStringLiteral("nrFacturiL_PF")] = num(otherValue(0).toLongLong());
    info[QStringLiteral("nrFacturiLS_PF")] = num(otherValue(1).toLongLong());
    info[QStringLiteral("nrFacturi_terti")] = num(otherValue(2).toLongLong());
    info[QStringLiteral("nrFacturi_benef")] = num(otherValue(3).toLongLong());
    info[QStringLiteral("val_LS_PF")] = num(lei(moneyOf(otherValue(4))));
    info[QStringLiteral("nrFacturi")] = num(salesDocs);
    // The VAT collected and deducted on what was cashed and paid is the
    // return of a company on VAT at collection only.
    if (onCollection) {
        for (const auto& r : con.select(QStringLiteral("select CotaTVA, ValTVA from _C_Declaratia394TVAColectata where IdDeclaratie = :id"), p).rows)
            info[QStringLiteral("tvaCol") + rateText(r[0])] = num(lei(moneyOf(r[1])));
        for (const auto& r : con.select(QStringLiteral("select CotaTVA, ValTVA from _C_Declaratia394TVADeductibila where IdDeclaratie = :id"), p).rows)
            info[QStringLiteral("tvaDed") + rateText(r[0])] = num(lei(moneyOf(r[1])));
    }
    // The VAT deducted on what was paid to suppliers on VAT at collection,
    // whatever the company's own system (the D300's row 22 share of them).
    {
        const CashBasis bought = cashBasis(con, h, false);
        for (auto it = bought.settledFromSuppliers.cbegin(); it != bought.settledFromSuppliers.cend(); ++it)
            info[QStringLiteral("tvaDedAI%1").arg(it.key())] = num(lei(it->vat));
    }
    info[QStringLiteral("solicit")] = QStringLiteral("0");
    w.element("informatii", info, headerRecord);

    for (auto it = summaries.cbegin(); it != summaries.cend(); ++it) {
        FormValues s;
        s[QStringLiteral("tip_partener")] = num(it.key().first);
        s[QStringLiteral("cota")] = num(it.key().second);
        for (const QString& tip : it->docs.keys()) {
            s[QStringLiteral("facturi") + tip] = num(it->docs.value(tip));
            s[QStringLiteral("baza") + tip] = num(it->base.value(tip));
            if (tip != QLatin1String("V"))
                s[QStringLiteral("tva") + tip] = num(it->vat.value(tip));
        }
        const auto detail = details.constFind(it.key());
        if (detail == details.cend()) {
            w.element("rezumat1", s);
            continue;
        }
        w.begin("rezumat1", s);
        for (auto d = detail->cbegin(); d != detail->cend(); ++d) {
            FormValues v;
            v[QStringLiteral("bun")] = num(d.key());
            for (auto a = d->cbegin(); a != d->cend(); ++a)
                v[a.key()] = num(a.value());
            w.element("detaliu", v);
        }
        w.end("rezumat1");
    }

    // By rate (at most five): the invoices, the values typed per rate and
    // the cash-register sales, for every rate that has any of them.
    QMap<int, FormValues> rates;
    for (auto it = byRate.cbegin(); it != byRate.cend(); ++it) {
        if (it.key() == 0)
            continue;
        FormValues& s = rates[it.key()];
        for (const char* tip : {"L", "A", "AI"}) {
            const QString t = QLatin1String(tip);
            s[QStringLiteral("nrFacturi") + t] = num(it->docs.value(t));
            s[QStringLiteral("baza") + t] = num(it->base.value(t));
            s[QStringLiteral("tva") + t] = num(it->vat.value(t));
        }
    }
    for (const auto& r : rateValues.rows) {
        const int rate = int(lei(moneyOf(r[1])));
        if (rate == 0)
            continue;
        FormValues& s = rates[rate];
        const QString tip = r[0].toString().trimmed();
        if (tip == QLatin1String("L_PF")) {
            s[QStringLiteral("bazaL_PF")] = num(r[2].toLongLong());
            s[QStringLiteral("tvaL_PF")] = num(r[3].toLongLong());
        } else {
            s[QStringLiteral("baza") + tip] = num(r[2].toLongLong());
            s[QStringLiteral("TVA") + tip] = num(r[3].toLongLong());
        }
    }
    for (auto kind = cashSales.cbegin(); kind != cashSales.cend(); ++kind)
        for (auto it = kind->base.cbegin(); it != kind->base.cend(); ++it) {
            if (it.key() == 0)
                continue;
            FormValues& s = rates[it.key()];
            const QString k = kind.key().toLower();
            s[QStringLiteral("baza_incasari_") + k] = num(kind->baseLei(it.key()));
            s[QStringLiteral("tva_incasari_") + k] = num(kind->vatLei(it.key()));
        }
    if (rates.size() > 5) {
        QStringList all;
        for (int r : rates.keys())
            all << QString::number(r);
        throw DbError(QStringLiteral("Declaratia 394 cuprinde cel mult cinci cote de TVA; perioada are %1 (%2)")
                          .arg(rates.size())
                          .arg(all.join(QStringLiteral(", "))));
    }
    for (auto it = rates.begin(); it != rates.end(); ++it) {
        it.value()[QStringLiteral("cota")] = num(it.key());
        w.element("rezumat2", it.value(), QStringLiteral("cota %1").arg(it.key()));
    }

    const auto series = [&](const char* table, int tip) {
        const ResultSet rs = con.select(
            QStringLiteral("select Seria, Dela, Panala from %1 where IdDeclaratie = :id order by Seria, Dela").arg(QLatin1String(table)), p);
        for (const auto& r : rs.rows) {
            FormValues s;
            s[QStringLiteral("tip")] = num(tip);
            s[QStringLiteral("serieI")] = r[0].toString().trimmed().left(20);
            s[QStringLiteral("nrI")] = r[1].toString();
            if (!r[2].isNull())
                s[QStringLiteral("nrF")] = r[2].toString();
            w.element("serieFacturi", s, QStringLiteral("Seria de facturi %1").arg(r[0].toString().trimmed()));
        }
    };
    series("_C_Declaratia394PlajaSeriiFacturi", 1);
    series("_C_Declaratia394AlocariSeriiFacturi", 2);

    const ResultSet cancelled = con.select(
        QStringLiteral("select Seria, Numar, Tip from _C_Declaratia394ASeriiFacturiAnulate where IdDeclaratie = :id "
                       "order by Seria, Numar"),
        p);
    for (const auto& r : cancelled.rows) {
        FormValues f;
        // 1 reversed, 2 cancelled.
        f[QStringLiteral("tip_factura")] = r[2].toString() == QLatin1String("S") ? QStringLiteral("1") : QStringLiteral("2");
        f[QStringLiteral("serie")] = r[0].toString().trimmed().left(20);
        f[QStringLiteral("nr")] = r[1].toString();
        w.element("facturi", f, QStringLiteral("Factura anulata %1 %2").arg(r[0].toString().trimmed(), r[1].toString()));
    }

    for (auto opIt = ops.cbegin(); opIt != ops.cend(); ++opIt) {
        const Op& op = *opIt;
        const QString record = QStringLiteral("Partenerul %1%2").arg(op.den, op.cui.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(op.cui));
        if (op.cui.size() > 50)
            throw DbError(QStringLiteral("%1: codul are %2 caractere, formularul primeste cel mult 50").arg(record).arg(op.cui.size()));
        FormValues o;
        o[QStringLiteral("tip")] = op.tip;
        o[QStringLiteral("tip_partener")] = num(op.kind);
        o[QStringLiteral("cota")] = num(op.rate);
        if (!op.cui.isEmpty())
            o[QStringLiteral("cuiP")] = op.cui;
        o[QStringLiteral("denP")] = op.den.left(200);
        if (!op.country.isEmpty())
            o[QStringLiteral("taraP")] = op.country;
        o[QStringLiteral("nrFact")] = num(op.docs);
        o[QStringLiteral("baza")] = num(op.baseLei());
        if (op.hasVat())
            o[QStringLiteral("tva")] = num(op.vatLei());
        const auto cats = categories.constFind(opIt.key());
        if (cats == categories.cend()) {
            w.element("op1", o, record);
            continue;
        }
        w.begin("op1", o, record);
        for (auto c = cats->cbegin(); c != cats->cend(); ++c) {
            FormValues v;
            v[QStringLiteral("nrFactPR")] = num(c->docs);
            v[QStringLiteral("codPR")] = c.key();
            v[QStringLiteral("bazaPR")] = num(lei(c->base));
            if (op.hasVat())
                v[QStringLiteral("tvaPR")] = num(lei(c->vat));
            w.element("op11", v, record);
        }
        w.end("op1");
    }

    // One op2 per kind of the period's month: registers and receipts only
    // for the sales through registers.
    for (auto kind = cashSales.cbegin(); kind != cashSales.cend(); ++kind) {
        FormValues o;
        o[QStringLiteral("tip_op2")] = kind.key();
        o[QStringLiteral("luna")] = num(h.end().month());
        if (kind.key() == QLatin1String("I1")) {
            o[QStringLiteral("nrAMEF")] = num(kind->registers);
            o[QStringLiteral("nrBF")] = num(kind->receipts);
        }
        for (int rate : {5, 9, 11, 19, 20, 21}) {
            o[QStringLiteral("baza%1").arg(rate)] = num(kind->baseLei(rate));
            o[QStringLiteral("TVA%1").arg(rate)] = num(kind->vatLei(rate));
        }
        o[QStringLiteral("total")] = num(kind->total());
        w.element("op2", o);
    }
    const QStringList xml = w.finish();
    return pdf ? inXdpPackage(xml) : xml;
}

void doDeclaratie394(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant id = call.in(QStringLiteral("@IdDeclaratie"));
    const Header h = readHeader(con, id);
    if (call.inInt(QStringLiteral("@GetFacturi")) == 1) {
        // Not raised for the rebuild: its grouping of a row per document
        // and rate ran no faster with the memory to hash them all.
        rebuildD394Lines(call, h, id);
        return;
    }
    const ReturnSortMemory memory(con);
    // The file is written from the lines as they stand; warnings are those
    // of the lines kept.
    const bool warnings =
        !con.scalar(QStringLiteral("select 1 from _C_Declaratia394_Facturi where IdDeclaratie = :id "
                                   "and Comment is not null and Comment <> '' limit 1"),
                    params({{QStringLiteral("id"), id}}))
             .isNull();
    resultLines(call, d394File(con, h, id, call.inInt(QStringLiteral("@Tip")) == 1));
    call.setReturnValue(warnings ? -1 : 0);
}

void declaratie394Export(ProcCall& call)
{
    const ReturnSortMemory memory(call.connection());
    call.resultFromQuery(
        QStringLiteral("select TipTranzactie as Tip, Partener, RO as CUI, ProcTVA, sum(BazaImp) as Baza, sum(ValTVA) as TVA, "
                       "count(*) as NrFacturi from _C_Declaratia394_Facturi where IdDeclaratie = :id "
                       "group by TipTranzactie, Partener, RO, ProcTVA order by TipTranzactie, Partener, ProcTVA"),
        params({{QStringLiteral("id"), call.in(QStringLiteral("@IdDeclaratie"))}}));
}

// --- D394: the side tables

Params headerParams(const QVariant& id, const Header& h)
{
    return params({{QStringLiteral("id"), id},
                   {QStringLiteral("s"), h.start().startOfDay()},
                   {QStringLiteral("e"), h.end().addDays(1).startOfDay()}});
}

// The digits at the end of a document number (0 when none).
qint64 trailingNumber(const QString& number)
{
    int i = number.size();
    while (i > 0 && number.at(i - 1).isDigit())
        --i;
    return number.mid(i).left(9).toLongLong();
}

void getSeriiFolosite(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant id = call.in(QStringLiteral("@IdDeclaratie"));
    const Header h = readHeader(con, id);
    const Params p = headerParams(id, h);
    con.execute(QStringLiteral("delete from _C_Declaratia394AlocariSeriiFacturi where IdDeclaratie = :id"), p);
    con.execute(QStringLiteral("delete from _C_Declaratia394PlajaSeriiFacturi where IdDeclaratie = :id"), p);
    // Used: per series, the lowest and highest number of the period's
    // client invoices.
    const ResultSet used = con.select(
        QStringLiteral("select S.Seria, coalesce(D.NumarDocument, D.Numar) from _Document D "
                       "inner join _FacturaOut FO on FO.IdSpatiu = D.IdSpatiu and FO.IdDocument = D.IdDocument "
                       "inner join _SerieDocument S on S.IdSerieDocument = FO.IdSerieFactura "
                       "where D.IdTipTran = %1 and D.IsConfirmat = 1 and D.DataDocument >= :s and D.DataDocument < :e")
            .arg(ClientInvoice),
        p);
    QMap<QString, QPair<qint64, qint64>> ranges;
    for (const auto& r : used.rows) {
        const QString serie = r[0].toString().trimmed();
        const qint64 n = trailingNumber(r[1].toString().trimmed());
        if (serie.isEmpty() || n <= 0)
            continue;
        auto it = ranges.find(serie);
        if (it == ranges.end())
            ranges.insert(serie, {n, n});
        else
            *it = {std::min(it->first, n), std::max(it->second, n)};
    }
    QList<QVariantList> rows;
    for (auto it = ranges.cbegin(); it != ranges.cend(); ++it)
        rows << QVariantList{id, it.key(), it->first, it->second};
    con.insertRows(QStringLiteral("_C_Declaratia394AlocariSeriiFacturi"),
                   {QStringLiteral("IdDeclaratie"), QStringLiteral("Seria"), QStringLiteral("Dela"), QStringLiteral("Panala")}, rows);
    // Allocated: the ranges of the series valid in the period.
    con.execute(QStringLiteral("insert into _C_Declaratia394PlajaSeriiFacturi (IdDeclaratie, Seria, Dela, Panala) "
                               "select :id, Seria, min(NumarMinim), max(NumarMaxim) from _SerieDocument "
                               "where Seria is not null and Seria <> '' and NumarMinim > 0 and NumarMaxim >= NumarMinim "
                               "and (DataInceput is null or DataInceput < :e) and (DataSfarsit is null or DataSfarsit >= :s) "
                               "group by Seria"),
                p);
}

void getSeriiAnulate(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant id = call.in(QStringLiteral("@IdDeclaratie"));
    const Header h = readHeader(con, id);
    const Params p = headerParams(id, h);
    con.execute(QStringLiteral("delete from _C_Declaratia394ASeriiFacturiAnulate where IdDeclaratie = :id"), p);
    // Cancelled invoices ("A") and reversals, invoices of a negative value ("S").
    const ResultSet rs = con.select(
        QStringLiteral("select S.Seria, coalesce(D.NumarDocument, D.Numar), D.IsAnulat, D.ValDocument from _Document D "
                       "inner join _FacturaOut FO on FO.IdSpatiu = D.IdSpatiu and FO.IdDocument = D.IdDocument "
                       "inner join _SerieDocument S on S.IdSerieDocument = FO.IdSerieFactura "
                       "where D.IdTipTran = %1 and D.DataDocument >= :s and D.DataDocument < :e "
                       "and (D.IsAnulat = 1 or (D.IsConfirmat = 1 and D.ValDocument < 0))")
            .arg(ClientInvoice),
        p);
    QMap<QPair<QString, qint64>, QString> rows;
    for (const auto& r : rs.rows) {
        const qint64 n = trailingNumber(r[1].toString().trimmed());
        const QString serie = r[0].toString().trimmed();
        if (n > 0 && !serie.isEmpty())
            rows.insert({serie, n}, r[2].toInt() == 1 ? QStringLiteral("A") : QStringLiteral("S"));
    }
    QList<QVariantList> out;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        out << QVariantList{id, it.key().first, it.key().second, *it};
    con.insertRows(QStringLiteral("_C_Declaratia394ASeriiFacturiAnulate"),
                   {QStringLiteral("IdDeclaratie"), QStringLiteral("Seria"), QStringLiteral("Numar"), QStringLiteral("Tip")}, out);
}

QMutex sourcesMutex;
QList<QPair<QString, QString>>& cashSources()
{
    static QList<QPair<QString, QString>> sources;
    return sources;
}

// The cash-register sales of a period from every registered source: the
// receipts per register serial, and the base and VAT per serial and rate.
struct CashRegisterSales {
    QMap<QString, QSet<QString>> receipts;
    QMap<QPair<QString, qint64>, QPair<Money, Money>> rates;
};

CashRegisterSales readCashRegisterSales(Connection& con, const QDate& start, const QDate& end)
{
    const auto p = params({{QStringLiteral("StartDate"), start.startOfDay()}, {QStringLiteral("NextDay"), end.addDays(1).startOfDay()}});
    QList<QPair<QString, QString>> sources;
    {
        QMutexLocker lock(&sourcesMutex);
        sources = cashSources();
    }
    CashRegisterSales out;
    for (const auto& s : sources) {
        const ResultSet rs = con.select(s.second, p);
        const int cSerial = rs.columnIndex(QStringLiteral("SeriaAMEF")), cBon = rs.columnIndex(QStringLiteral("IdBon")),
                  cRate = rs.columnIndex(QStringLiteral("CotaTVA")), cBase = rs.columnIndex(QStringLiteral("Baza")),
                  cVat = rs.columnIndex(QStringLiteral("ValTVA")), cGross = rs.columnIndex(QStringLiteral("Brut"));
        for (const auto& r : rs.rows) {
            const QString serial = r[cSerial].toString().trimmed().isEmpty() ? QStringLiteral("fara") : r[cSerial].toString().trimmed();
            out.receipts[serial].insert(s.first + QLatin1Char('/') + r[cBon].toString());
            const Money rate = moneyOf(r[cRate]);
            auto& v = out.rates[{serial, rate.raw()}];
            if (cBase < 0 && cGross >= 0) {
                // A gross amount: the base to the cent (a half to the even
                // cent), the VAT what is left.
                const Money gross = moneyOf(r[cGross]);
                const Money base = RoundAmount(
                    QuotientHalfEven(__int128(gross.raw()) * 100 * Money::Scale, __int128(rate.raw()) + 100 * Money::Scale), 2);
                v.first += base;
                v.second += gross - base;
                continue;
            }
            v.first += moneyOf(r[cBase]);
            v.second += moneyOf(r[cVat]);
        }
    }
    return out;
}

void getAMEF(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant id = call.in(QStringLiteral("@IdDeclaratie"));
    const Header h = readHeader(con, id);
    con.execute(QStringLiteral("delete from _C_Declaratia394VanzariAMEFDetail where IdDeclaratie = :id"),
                params({{QStringLiteral("id"), id}}));
    con.execute(QStringLiteral("delete from _C_Declaratia394VanzariAMEF where IdDeclaratie = :id"),
                params({{QStringLiteral("id"), id}}));
    const CashRegisterSales sales = readCashRegisterSales(con, h.start(), h.end());
    QList<QVariantList> heads, details;
    for (auto it = sales.receipts.cbegin(); it != sales.receipts.cend(); ++it)
        heads << QVariantList{id, it.key(), 1, int(it->size())};
    for (auto it = sales.rates.cbegin(); it != sales.rates.cend(); ++it)
        details << QVariantList{id, it.key().first, dbMoney(Money::fromRaw(it.key().second)), dbMoney(it->first),
                                dbMoney(it->second)};
    con.insertRows(QStringLiteral("_C_Declaratia394VanzariAMEF"),
                   {QStringLiteral("IdDeclaratie"), QStringLiteral("SeriaAMEF"), QStringLiteral("NrAmefuri"), QStringLiteral("NrBonuri")},
                   heads);
    con.insertRows(QStringLiteral("_C_Declaratia394VanzariAMEFDetail"),
                   {QStringLiteral("IdDeclaratie"), QStringLiteral("SeriaAMEF"), QStringLiteral("CotaTVA"), QStringLiteral("Baza"),
                    QStringLiteral("ValTVA")},
                   details);
}

// The D394's VAT on collections and payments per rate: the cash-basis
// invoices' VAT settled in the period, as the D300 of the month takes it.
void vatOnSettlements(Connection& con, const QVariant& id, const Header& h, bool sales)
{
    const QString table = sales ? QStringLiteral("_C_Declaratia394TVAColectata") : QStringLiteral("_C_Declaratia394TVADeductibila");
    con.execute(QStringLiteral("delete from %1 where IdDeclaratie = :id").arg(table), params({{QStringLiteral("id"), id}}));
    QList<QVariantList> rows;
    const CashBasis cb = cashBasis(con, h, sales);
    for (auto it = cb.settled.cbegin(); it != cb.settled.cend(); ++it)
        rows << QVariantList{id, dbMoney(Money::fromInt(it.key())), dbMoney(it->vat)};
    con.insertRows(table, {QStringLiteral("IdDeclaratie"), QStringLiteral("CotaTVA"), QStringLiteral("ValTVA")}, rows);
}

void getTVA(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant id = call.in(QStringLiteral("@IdDeclaratie"));
    const Header h = readHeader(con, id);
    vatOnSettlements(con, id, h, true);
    vatOnSettlements(con, id, h, false);
}

// Supplies to persons without a fiscal code are declared apart, in the
// number of invoices and the values per rate, by one rule: an invoice to a
// person counts there when its whole value (bases and VAT of all its
// rates) is at most 10,000 lei. Its lines, per rate.
const Money SmallInvoiceLimit = Money::fromInt(10000);

struct SmallPersonInvoices {
    qint64 count = 0;
    QMap<int, QPair<Money, Money>> byRate;
};

SmallPersonInvoices smallPersonInvoices(Connection& con, const Header& h)
{
    QHash<QPair<qint64, qint64>, QList<InvoiceLine>> invoices;
    for (const InvoiceLine& l : periodLines(con, h.start(), h.end()))
        if (l.sale && partnerKind(l) == 2)
            invoices[{l.spatiu, l.document}] << l;
    SmallPersonInvoices out;
    for (const QList<InvoiceLine>& lines : invoices) {
        Money total;
        for (const InvoiceLine& l : lines)
            total += l.base + l.vat;
        if (total > SmallInvoiceLimit)
            continue;
        ++out.count;
        for (const InvoiceLine& l : lines)
            if (l.rate > 0) {
                out.byRate[l.rate].first += l.base;
                out.byRate[l.rate].second += l.vat;
            }
    }
    return out;
}

void getAlteValori(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant id = call.in(QStringLiteral("@IdDeclaratie"));
    const Header h = readHeader(con, id);
    const qint64 count = smallPersonInvoices(con, h).count;
    con.execute(QStringLiteral("delete from _C_Declaratia394AlteValori where IdDeclaratie = :id"),
                params({{QStringLiteral("id"), id}}));
    con.execute(QStringLiteral("insert into _C_Declaratia394AlteValori (IdDeclaratie, NrFacturiL_PF, NrFacturiL_LS_PF, "
                               "NrFacturi_Terti, NrFacturi_Benef, Val_LS_PF) values (:id, :n, 0, 0, 0, 0)"),
                params({{QStringLiteral("id"), id}, {QStringLiteral("n"), count}}));
}

void getValoriCoteTVA(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant id = call.in(QStringLiteral("@IdDeclaratie"));
    const Header h = readHeader(con, id);
    const auto byRate = smallPersonInvoices(con, h).byRate;
    con.execute(QStringLiteral("delete from _C_Declaratia394ValoriCoteTVA where IdDeclaratie = :id"),
                params({{QStringLiteral("id"), id}}));
    QList<QVariantList> rows;
    for (auto it = byRate.cbegin(); it != byRate.cend(); ++it)
        rows << QVariantList{id, QStringLiteral("L_PF"), dbMoney(Money::fromInt(it.key())), lei(it->first),
                             lei(it->second)};
    con.insertRows(QStringLiteral("_C_Declaratia394ValoriCoteTVA"),
                   {QStringLiteral("IdDeclaratie"), QStringLiteral("Tip"), QStringLiteral("CotaTVA"),
                    QStringLiteral("BazaImpozitare"), QStringLiteral("ValTVA")},
                   rows);
}

// --- D300

// The cells the documents give (the rest are typed or derived).
const QStringList ComputedCells = {
    QStringLiteral("R1_1"),     QStringLiteral("R3_1"),     QStringLiteral("R3_1_1"),   QStringLiteral("R5_1"),
    QStringLiteral("R5_2"),     QStringLiteral("R5_1_1"),   QStringLiteral("R5_1_2"),   QStringLiteral("R7_1"),
    QStringLiteral("R7_2"),     QStringLiteral("R7_1_1"),   QStringLiteral("R7_1_2"),   QStringLiteral("R9_1"),
    QStringLiteral("R9_2"),     QStringLiteral("R10_1"),    QStringLiteral("R10_2"),    QStringLiteral("R11_1"),
    QStringLiteral("R11_2"),    QStringLiteral("R12_1"),    QStringLiteral("R12_2"),    QStringLiteral("R12_1_1"),
    QStringLiteral("R12_1_2"),  QStringLiteral("R12_2_1"),  QStringLiteral("R12_2_2"),  QStringLiteral("R12_3_1"),
    QStringLiteral("R12_3_2"),  QStringLiteral("R13_1"),    QStringLiteral("R14_1"),    QStringLiteral("R15_1"),    QStringLiteral("R22_1"),
    QStringLiteral("R22_2"),    QStringLiteral("R23_1"),    QStringLiteral("R23_2"),    QStringLiteral("R24_1"),
    QStringLiteral("R24_2"),    QStringLiteral("R26_1"),    QStringLiteral("nr_facturi"), QStringLiteral("baza"),
    QStringLiteral("tva"),      QStringLiteral("nr_facturi_primite"), QStringLiteral("baza_primite"),
    QStringLiteral("tva_primite"), QStringLiteral("valoare_a"), QStringLiteral("tva_a"), QStringLiteral("valoare_a1"),
    QStringLiteral("tva_a1"), QStringLiteral("valoare_b"), QStringLiteral("tva_b"), QStringLiteral("valoare_b1"),
    QStringLiteral("tva_b1")};

// Which band of rates a rate falls in: 0 standard (19, 21 and the older
// 20, 24), 1 reduced (9, 11), 2 the 5 % rate, -1 none (0 %).
int rateBand(int rate)
{
    if (rate >= 19)
        return 0;
    if (rate == 9 || rate == 11)
        return 1;
    if (rate == 5)
        return 2;
    return -1;
}

void ensureD300Row(Connection& con, const QVariant& id)
{
    if (con.scalar(QStringLiteral("select count(*) from _C_Declaratia300_Detail where IdDeclaratie = :id"),
                   params({{QStringLiteral("id"), id}}))
            .toLongLong() == 0)
        con.execute(QStringLiteral("insert into _C_Declaratia300_Detail (IdDeclaratie) values (:id)"),
                    params({{QStringLiteral("id"), id}}));
}

int StandardRateOn(const QDate& d) { return d >= QDate(2025, 8, 1) ? 21 : 19; }
int ReducedRateOn(const QDate& d) { return d >= QDate(2025, 8, 1) ? 11 : 9; }

void calculD300(Connection& con, const QVariant& id, bool deductionFromDocuments = false);

// The rows of a rate, collected and deductible: base, VAT and the band of
// rates (0 standard, 1 reduced, 2 the 5 % rate).
struct RateRow {
    const char* base;
    const char* vat;
    int band;
};
const RateRow RateRows[] = {{"R9_1", "R9_2", 0},   {"R10_1", "R10_2", 1}, {"R11_1", "R11_2", 2},
                            {"R22_1", "R22_2", 0}, {"R23_1", "R23_2", 1}, {"R24_1", "R24_2", 2}};

// A line exempt with the right to deduct (row 14 of the D300), by its VAT
// option's code: "SDD" / "SCDD" (scutit cu drept de deducere) or "EXP"
// (export). Every other line without VAT that is not under reverse charge
// is exempt without the right (row 15), whatever its rate says.
bool exemptWithDeduction(const QVariant& code)
{
    const QString c = code.toString().trimmed().toUpper();
    return c.startsWith(QLatin1String("SDD")) || c.startsWith(QLatin1String("SCDD")) || c.startsWith(QLatin1String("EXP"));
}

// Where a partner stands for the VAT return.
enum class PartnerPlace { Domestic, MemberState, Outside };

// The month's lines with foreign partners, summed per partner, side, VAT
// code, rate and goods or services (the product's kind, or a supplier's
// services invoice): the invoices of every screen and the foreign supplier
// invoices kept in their currency, each line's value and VAT in lei at the
// invoice's rate, to the ban, as their notes post them. Those of a customs
// declaration are an import the declaration answers for, and are left out.
// The D300 and the D390 read the same groups, so that they agree.
struct ForeignGroup {
    qint64 partner = 0;
    // Where the partner is; a line bearing Romanian VAT (a rate and its
    // VAT, no reverse charge) is a supply or acquisition on the national
    // territory whatever the partner's country: Domestic.
    PartnerPlace place = PartnerPlace::Outside;
    bool sale = false, reverse = false, service = false;
    QVariant code;
    int rate = 0;
    Money base, vat;
};

QList<ForeignGroup> foreignGroups(Connection& con, const Header& h)
{
    QHash<qint64, PartnerPlace> places;
    for (const auto& r : con.select(QStringLiteral("select F.IdFirma, T.Cod from _Firma F left join _Adresa A on A.IdAdresa = F.IdAdresa "
                                                   "left join _Tara T on T.IdTara = A.IdTara where coalesce(F.IsExtern, 0) <> 0"))
                             .rows)
        places.insert(r[0].toLongLong(), isMemberState(r[1].toString()) ? PartnerPlace::MemberState : PartnerPlace::Outside);
    QList<ForeignGroup> out;
    if (places.isEmpty())
        return out;
    const QString foreignIds = QStringLiteral("select X.IdFirma from _Firma X where coalesce(X.IsExtern, 0) <> 0");
    const QString rate = QStringLiteral("cast(round(coalesce(ED.ProcTVA, 0)) as integer)");
    const Params periodParams =
        params({{QStringLiteral("s"), h.start().startOfDay()}, {QStringLiteral("e"), h.end().addDays(1).startOfDay()}});
    const QString service = QStringLiteral("case when D.IdTipTran = -120001 or coalesce(P.IsServici, 0) <> 0 then 1 else 0 end");
    const QString inLei = QStringLiteral("round(cast((%1) * coalesce(D.Curs, 1) as numeric(18, 4)), 2)");
    const QString kinds = typeList() + QLatin1Char(',') + QString::number(ForeignSupplierInvoice);
    const ResultSet rs = con.select(
        QStringLiteral("select D.IdPartener, D.IdTipTran, EF.CodTVA, %1, %2, "
                       "sum(case when D.IdTipTran = %7 then %3 else %4 end), sum(case when D.IdTipTran = %7 then %5 else %6 end) "
                       "from _Document D %8left join _Produs P on P.IdProdus = ED.IdProdus "
                       "where D.IdTipTran in (%9) and D.IsConfirmat = 1 and D.IsAnulat = 0 and D.DataDocument >= :s "
                       "and D.DataDocument < :e and D.IdPartener in (%10) "
                       "and (D.IdTipTran <> %7 or not exists (select 1 from _DocumentXDocument X inner join _Document N "
                       "on N.IdSpatiu = X.IdSpatiu and N.IdDocument = X.IdDocument where X.IdSpatiuChild = D.IdSpatiu "
                       "and X.IdDocumentChild = D.IdDocument and N.IdTipTran = %11)) "
                       "group by D.IdPartener, D.IdTipTran, EF.CodTVA, %1, %2")
            .arg(rate, service, inLei.arg(lineBaseSql()), lineBaseSql(), inLei.arg(lineVatSql(rate)), lineVatSql(rate))
            .arg(ForeignSupplierInvoice)
            .arg(lineJoinsSql(con), kinds, foreignIds)
            .arg(CustomsDeclaration),
        periodParams);
    for (const auto& r : rs.rows) {
        ForeignGroup g;
        g.partner = r[0].toLongLong();
        g.place = places.value(g.partner, PartnerPlace::Outside);
        g.sale = r[1].toInt() == ClientInvoice;
        g.code = r[2];
        g.reverse = r[2].toString().trimmed().left(2).compare(QLatin1String("TI"), Qt::CaseInsensitive) == 0;
        g.rate = r[3].toInt();
        g.service = r[4].toInt() != 0;
        g.base = moneyOf(r[5]);
        g.vat = moneyOf(r[6]);
        if (!g.reverse && g.rate > 0 && !g.vat.isZero())
            g.place = PartnerPlace::Domestic;
        out << g;
    }
    return out;
}

void computeD300(Connection& con, const QVariant& id, const Header& h)
{
    ensureD300Row(con, id);
    QHash<QString, Money> c;
    const auto cell = [&c](const char* name) -> Money& { return c[QLatin1String(name)]; };
    static const char* const salesBase[] = {"R9_1", "R10_1", "R11_1"};
    static const char* const salesVat[] = {"R9_2", "R10_2", "R11_2"};
    static const char* const boughtBase[] = {"R22_1", "R23_1", "R24_1"};
    static const char* const boughtVat[] = {"R22_2", "R23_2", "R24_2"};
    static const char* const reverseBase[] = {"R12_1_1", "R12_2_1", "R12_3_1"};
    static const char* const reverseVat[] = {"R12_1_2", "R12_2_2", "R12_3_2"};
    // The VAT the buyer owes on an acquisition under reverse charge: the
    // VAT its invoice states at its rate, or, on an invoice without VAT (a
    // foreign supplier's), the standard rate of the period on its base.
    const int standard = StandardRateOn(h.start());
    const auto selfAssessed = [standard](int rate, Money base, Money vat) {
        if (rate > 0 && !vat.isZero())
            return vat;
        return (base * Money::fromInt(standard) / Money::fromInt(100)).rounded(2);
    };
    // One group of lines' amounts into its cells.
    const auto add = [&](bool sale, bool reverse, int rate, Money base, Money vat, PartnerPlace place, bool service,
                         const QVariant& code) {
        const int band = rateBand(rate);
        if (place != PartnerPlace::Domestic) {
            if (sale) {
                // Supplies abroad: goods to another member state (exempt,
                // row 1); goods and services whose place is outside Romania
                // (row 3), the services to another member state also in 3.1.
                if (place == PartnerPlace::MemberState && !service) {
                    cell("R1_1") += base;
                } else if (!service) {
                    cell("R14_1") += base; // exports of goods: exempt with the right to deduct
                } else {
                    cell("R3_1") += base;
                    if (place == PartnerPlace::MemberState)
                        cell("R3_1_1") += base;
                }
                return;
            }
            // Acquisitions from abroad under reverse charge: goods from
            // another member state (row 5, its supplier registered there:
            // 5.1), services from there (row 7 and 7.1), and what comes
            // from outside the Union (row 7).
            const Money due = selfAssessed(rate, base, vat);
            if (place == PartnerPlace::MemberState && !service) {
                cell("R5_1") += base;
                cell("R5_2") += due;
                cell("R5_1_1") += base;
                cell("R5_1_2") += due;
            } else {
                cell("R7_1") += base;
                cell("R7_2") += due;
                if (place == PartnerPlace::MemberState) {
                    cell("R7_1_1") += base;
                    cell("R7_1_2") += due;
                }
            }
            return;
        }
        if (sale) {
            cell("baza") += base;
            cell("tva") += vat;
            if (reverse)
                cell("R13_1") += base; // supplies under the domestic reverse charge
            else if (band < 0)
                cell(exemptWithDeduction(code) ? "R14_1" : "R15_1") += base;
            else {
                c[QLatin1String(salesBase[band])] += base;
                c[QLatin1String(salesVat[band])] += vat;
            }
            return;
        }
        cell("baza_primite") += base;
        cell("tva_primite") += vat;
        if (reverse) {
            cell("R12_1") += base;
            cell("R12_2") += vat;
            if (band >= 0) {
                c[QLatin1String(reverseBase[band])] += base;
                c[QLatin1String(reverseVat[band])] += vat;
            }
        } else if (band < 0) {
            cell("R26_1") += base;
        } else {
            c[QLatin1String(boughtBase[band])] += base;
            c[QLatin1String(boughtVat[band])] += vat;
        }
    };
    // The month's domestic lines summed in the database by kind, rate and
    // reverse charge in one pass (a few rows read, not one per line); a
    // line without its kept values is priced as quantity x price to the
    // cent and its VAT. The foreign partners are left out through their few
    // ids, not by reading each line's partner, and summed apart.
    const QString foreignIds = QStringLiteral("select X.IdFirma from _Firma X where coalesce(X.IsExtern, 0) <> 0");
    const QString period = QStringLiteral("D.IdTipTran in (%1) and D.IsConfirmat = 1 and D.IsAnulat = 0 "
                                          "and D.DataDocument >= :s and D.DataDocument < :e")
                               .arg(typeList());
    const QString where =
        QStringLiteral("where %1 and (D.IdPartener is null or D.IdPartener not in (%2))").arg(period, foreignIds);
    const QString rate = QStringLiteral("cast(round(coalesce(ED.ProcTVA, 0)) as integer)");
    const Params periodParams =
        params({{QStringLiteral("s"), h.start().startOfDay()}, {QStringLiteral("e"), h.end().addDays(1).startOfDay()}});
    const auto isReverse = [](const QVariant& code) {
        return code.toString().trimmed().left(2).compare(QLatin1String("TI"), Qt::CaseInsensitive) == 0;
    };
    // The rate as the database rounds it (half away from zero).
    const auto wholeRate = [](const QVariant& v) { return int(std::llround(moneyOf(v).toDouble())); };
    // Grouped on the stored columns (invoice kind, VAT code, rate) rather
    // than on the side, reverse charge and whole rate made from them: the
    // groups are as few, and SQLite sorts 200,000 lines on plain values a
    // good deal faster than on expressions. Their kinds are read here.
    // With the rate first in the key SQLite's sort of the month's lines
    // measured about 5 % faster (the groups are the same).
    // On SQLite the month's invoices are first listed in the order of
    // their key and their lines read in that order: read in the order of
    // the index that finds them (kind, day, partner) each invoice's lines,
    // kept values and VAT code were sought all over their tables, which
    // measured half as slow again as the same lines read in key order.
    // PostgreSQL joins the lines by hashing and needs no such order.
    const bool keyOrder = con.engine() == pv::db::Engine::SQLite;
    const QString invoices =
        keyOrder ? QStringLiteral("(select D.IdSpatiu, D.IdDocument, D.IdTipTran from _Document D %1 order by D.IdSpatiu, D.IdDocument) D ")
                       .arg(where)
                 : QStringLiteral("_Document D ");
    const QString invoicesWhere = keyOrder ? QString() : where;
    // On SQLite the documents without lines come along (one row each, its
    // line columns null) and are counted per group, so that the invoices
    // of each side are their documents of the month less those, without a
    // second look-up of each document's lines. PostgreSQL, made to keep
    // them, hashed the lines against the documents the slow way round
    // (measured half as slow again as the joins and a count of the
    // documents that have lines); there the rows without lines are none.
    // SQLite groups by sorting all the month's lines, for a handful of
    // groups (measured a third of the statement's time); its group_sums
    // keeps the groups in a list as the lines come. PostgreSQL hashes them.
    const QString from = invoices + lineJoinsSql(con, keyOrder) + invoicesWhere;
    const QString noLine = QStringLiteral("case when ED.IdElemDocument is null then 1 else 0 end");
    QList<QVariantList> groups;
    if (keyOrder) {
        const QByteArray json =
            con.scalar(QStringLiteral("select group_sums(3, D.IdTipTran, EF.CodTVA, ED.ProcTVA, %1, %2, %3) from %4")
                           .arg(lineBaseSql(), lineVatSql(rate), noLine, from),
                       periodParams)
                .toString()
                .toUtf8();
        for (const QJsonValue& g : QJsonDocument::fromJson(json).array())
            groups << g.toArray().toVariantList();
    } else {
        groups = con.select(QStringLiteral("select D.IdTipTran, EF.CodTVA, ED.ProcTVA, sum(%1), sum(%2), sum(%3) from %4"
                                           "group by ED.ProcTVA, D.IdTipTran, EF.CodTVA")
                                .arg(lineBaseSql(), lineVatSql(rate), noLine, from),
                            periodParams)
                     .rows;
    }
    qint64 soldCount = 0, boughtCount = 0;
    for (const QVariantList& r : std::as_const(groups)) {
        const bool sale = r[0].toInt() == ClientInvoice;
        (sale ? soldCount : boughtCount) -= r[5].toLongLong();
        add(sale, isReverse(r[1]), wholeRate(r[2]), moneyOf(r[3]), moneyOf(r[4]), PartnerPlace::Domestic, false, r[1]);
    }
    // The foreign partners' lines, per partner, goods or services.
    for (const ForeignGroup& g : foreignGroups(con, h))
        add(g.sale, g.reverse, g.rate, g.base, g.vat, g.place, g.service, g.code);
    // VAT at collection: a cash-basis invoice's base and VAT leave the rate
    // rows of the month it was issued in and come back as it is collected
    // or paid; the informative cells A / A1 (sales) and B / B1 (purchases)
    // state the invoices issued and the parts settled.
    for (const bool sale : {true, false}) {
        const CashBasis cb = cashBasis(con, h, sale);
        const char* const* baseRows = sale ? salesBase : boughtBase;
        const char* const* vatRows = sale ? salesVat : boughtVat;
        for (auto it = cb.issued.cbegin(); it != cb.issued.cend(); ++it) {
            const int band = rateBand(it.key());
            if (band < 0)
                continue;
            c[QLatin1String(baseRows[band])] -= it->base;
            c[QLatin1String(vatRows[band])] -= it->vat;
            cell(sale ? "valoare_a" : "valoare_b") += it->base;
            cell(sale ? "tva_a" : "tva_b") += it->vat;
        }
        for (auto it = cb.settled.cbegin(); it != cb.settled.cend(); ++it) {
            const int band = rateBand(it.key());
            if (band < 0)
                continue;
            c[QLatin1String(baseRows[band])] += it->base;
            c[QLatin1String(vatRows[band])] += it->vat;
            cell(sale ? "valoare_a1" : "valoare_b1") += it->base;
            cell(sale ? "tva_a1" : "tva_b1") += it->vat;
        }
    }
    // Imports: the customs declarations of the period (confirmed, not
    // cancelled), each line's customs value (the goods in lei at the
    // declaration's rate, with the duty and commission) and its import VAT,
    // to the ban, as the declaration posts them. VAT paid at customs is
    // deductible with the purchases of its rate (rows 22 to 24); VAT
    // postponed at customs (a deferment certificate) is declared under
    // reverse charge, collected in row 7 and deducted in row 20.
    for (const auto& r : con.select(QStringLiteral("select coalesce(DV.IsTVAAmanat, 0), cast(round(coalesce(V.ProcTVA, 0)) as integer), "
                                                   "sum(round(cast(V.Valoare + V.TaxaVamala + V.ComisionVamal as numeric(19, 4)), 2)), "
                                                   "sum(round(cast(V.TVAVamal as numeric(19, 4)), 2)) from _vw_C_Contare_D_DVI V "
                                                   "inner join _Document D on D.IdSpatiu = V.IdSpatiu and D.IdDocument = V.IdDocument "
                                                   "left join _DocumentVamal DV on DV.IdSpatiu = V.IdSpatiu and DV.IdDocument = V.IdDocument "
                                                   "where D.IsConfirmat = 1 and D.IsAnulat = 0 and D.DataDocument >= :s and D.DataDocument < :e "
                                                   "group by coalesce(DV.IsTVAAmanat, 0), cast(round(coalesce(V.ProcTVA, 0)) as integer)"),
                                    periodParams)
                             .rows) {
        const Money base = moneyOf(r[2]), vat = moneyOf(r[3]);
        if (r[0].toInt() != 0) {
            cell("R7_1") += base;
            cell("R7_2") += vat;
            continue;
        }
        const int band = rateBand(r[1].toInt());
        if (band < 0) {
            cell("R26_1") += base;
            continue;
        }
        c[QLatin1String(boughtBase[band])] += base;
        c[QLatin1String(boughtVat[band])] += vat;
    }
    // The cash-register sales of the period, at their rates.
    const CashRegisterSales cash = readCashRegisterSales(con, h.start(), h.end());
    for (auto it = cash.rates.cbegin(); it != cash.rates.cend(); ++it) {
        const int band = rateBand(int(lei(Money::fromRaw(it.key().second))));
        if (band < 0) {
            cell("R15_1") += it->first;
            continue;
        }
        c[QLatin1String(salesBase[band])] += it->first;
        c[QLatin1String(salesVat[band])] += it->second;
    }
    // The month's domestic documents, counted per invoice kind from the
    // index that finds them; on SQLite those without lines are taken off
    // above, on PostgreSQL they are left out here.
    const QString withLines =
        keyOrder ? QString()
                 : QStringLiteral(" and exists (select 1 from _ElemDocument ED where ED.IdSpatiu = D.IdSpatiu and ED.IdDocument = D.IdDocument)");
    for (const auto& r :
         con.select(QStringLiteral("select D.IdTipTran, count(*) from _Document D %1%2 group by D.IdTipTran").arg(where, withLines),
                    periodParams)
             .rows)
        (r[0].toInt() == ClientInvoice ? soldCount : boughtCount) += r[1].toLongLong();
    QStringList sets;
    Params p = params({{QStringLiteral("id"), id}});
    for (const QString& name : ComputedCells) {
        sets << QStringLiteral("%1 = :%1").arg(name);
        if (name == QLatin1String("nr_facturi"))
            p.set(name, soldCount);
        else if (name == QLatin1String("nr_facturi_primite"))
            p.set(name, boughtCount);
        else
            p.set(name, lei(c.value(name)));
    }
    con.execute(QStringLiteral("update _C_Declaratia300_Detail set %1 where IdDeclaratie = :id").arg(sets.join(QStringLiteral(", "))), p);
    // What the documents give in the rate rows, for the VAT of a base typed
    // over later.
    con.execute(QStringLiteral("delete from _C_Declaratia300_Documente where IdDeclaratie = :id"), params({{QStringLiteral("id"), id}}));
    QList<QVariantList> documents;
    for (const RateRow& row : RateRows)
        documents << QVariantList{id, QLatin1String(row.base), lei(c.value(QLatin1String(row.base))), lei(c.value(QLatin1String(row.vat)))};
    con.insertRows(QStringLiteral("_C_Declaratia300_Documente"),
                   {QStringLiteral("IdDeclaratie"), QStringLiteral("Celula"), QStringLiteral("Baza"), QStringLiteral("ValTVA")}, documents);
    calculD300(con, id, true);
}

// The cells derived from others. With `deductionFromDocuments` (the
// documents just read) the VAT deducted (row 28) is the deductible VAT
// (row 27) at the return's pro-rata; otherwise row 28 stays as typed.
void calculD300(Connection& con, const QVariant& id, bool deductionFromDocuments)
{
    const Header h = readHeader(con, id);
    ensureD300Row(con, id);
    const ResultSet rs = con.select(QStringLiteral("select * from _C_Declaratia300_Detail where IdDeclaratie = :id"),
                                    params({{QStringLiteral("id"), id}}));
    QHash<QString, qint64> v;
    for (int i = 0; i < rs.columnCount(); ++i)
        v.insert(rs.columns[i].name.toLower(), rs.rows[0][i].toLongLong());
    const auto g = [&v](const char* name) { return v.value(QString::fromLatin1(name).toLower()); };
    const auto sum = [&g](std::initializer_list<const char*> names) {
        qint64 s = 0;
        for (const char* n : names)
            s += g(n);
        return s;
    };
    QHash<QString, qint64> d;
    const auto set = [&](const char* name, qint64 value) {
        d.insert(QString::fromLatin1(name), value);
        v.insert(QString::fromLatin1(name).toLower(), value);
    };
    // The VAT of a rate row: the documents' own, moved by a base typed over
    // at the rate of its band in the period.
    QHash<QString, QPair<qint64, qint64>> documents;
    for (const auto& r : con.select(QStringLiteral("select Celula, Baza, ValTVA from _C_Declaratia300_Documente where IdDeclaratie = :id"),
                                    params({{QStringLiteral("id"), id}}))
                             .rows)
        documents.insert(r[0].toString().trimmed(), {r[1].toLongLong(), r[2].toLongLong()});
    const int bandRates[] = {StandardRateOn(h.start()), ReducedRateOn(h.start()), 5};
    for (const RateRow& row : RateRows) {
        const auto doc = documents.value(QLatin1String(row.base));
        const qint64 typed = g(row.base) - doc.first;
        set(row.vat, doc.second + lei(Money::fromInt(typed) * Money::fromInt(bandRates[row.band]) / Money::fromInt(100)));
    }
    // Collected: every row but the "of which" rows (3.1, 5.1, 7.1).
    set("R17_1", sum({"R1_1", "R2_1", "R3_1", "R4_1", "R5_1", "R6_1", "R7_1", "R8_1", "R9_1", "R10_1", "R11_1", "R12_1",
                      "R13_1", "R14_1", "R15_1", "R16_1"}));
    set("R17_2", sum({"R5_2", "R6_2", "R7_2", "R8_2", "R9_2", "R10_2", "R11_2", "R12_2", "R16_2"}));
    // Deductible: the reverse-charge rows mirror the collected ones.
    set("R18_1", g("R5_1"));
    set("R18_2", g("R5_2"));
    set("R18_1_1", g("R5_1_1"));
    set("R18_1_2", g("R5_1_2"));
    set("R19_1", g("R6_1"));
    set("R19_2", g("R6_2"));
    set("R20_1", g("R7_1"));
    set("R20_2", g("R7_2"));
    set("R20_1_1", g("R7_1_1"));
    set("R20_1_2", g("R7_1_2"));
    set("R21_1", g("R8_1"));
    set("R21_2", g("R8_2"));
    set("R25_1", g("R12_1"));
    set("R25_2", g("R12_2"));
    set("R25_1_1", g("R12_1_1"));
    set("R25_1_2", g("R12_1_2"));
    set("R25_2_1", g("R12_2_1"));
    set("R25_2_2", g("R12_2_2"));
    set("R25_3_1", g("R12_3_1"));
    set("R25_3_2", g("R12_3_2"));
    set("R27_1", sum({"R18_1", "R19_1", "R20_1", "R21_1", "R22_1", "R23_1", "R24_1", "R25_1", "R26_1"}));
    set("R27_2", sum({"R18_2", "R19_2", "R20_2", "R21_2", "R22_2", "R23_2", "R24_2", "R25_2", "R43_2", "R44_2"}));
    if (deductionFromDocuments) {
        const Money proRata = h["ProRataDeducere"].isNull() ? Money::fromInt(100) : moneyOf(h["ProRataDeducere"]);
        set("R28_2", lei(Money::fromInt(g("R27_2")) * proRata / Money::fromInt(100)));
    }
    set("R32_2", sum({"R28_2", "R29_2", "R30_2", "R31_2"}));
    set("R33_2", std::max<qint64>(g("R32_2") - g("R17_2"), 0));
    set("R34_2", std::max<qint64>(g("R17_2") - g("R32_2"), 0));
    set("R37_2", sum({"R34_2", "R35_2", "R36_2"}));
    set("R40_2", sum({"R33_2", "R38_2", "R39_2"}));
    set("R41_2", std::max<qint64>(g("R37_2") - g("R40_2"), 0));
    set("R42_2", std::max<qint64>(g("R40_2") - g("R37_2"), 0));
    QStringList sets;
    Params p = params({{QStringLiteral("id"), id}});
    for (auto it = d.cbegin(); it != d.cend(); ++it) {
        sets << QStringLiteral("%1 = :%1").arg(it.key());
        p.set(it.key(), it.value());
    }
    con.execute(QStringLiteral("update _C_Declaratia300_Detail set %1 where IdDeclaratie = :id").arg(sets.join(QStringLiteral(", "))), p);
}

// The payment's registration number (nr_evid), 23 digits: "10", the VAT's
// obligation code 301, "01", the month and year of the period (MMYY), the
// due day (the 25th of the month after the period, DDMMYY), "0000", and two
// check digits: the sum of the 21 digits before them, its last two.
QString D300RegistrationNumber(const QDate& periodEnd)
{
    const QDate next = periodEnd.addMonths(1);
    const QDate due(next.year(), next.month(), 25);
    const QString head = QStringLiteral("1030101") + periodEnd.toString(QStringLiteral("MMyy")) + due.toString(QStringLiteral("ddMMyy")) +
                         QStringLiteral("0000");
    int sum = 0;
    for (const QChar c : head)
        sum += c.digitValue();
    return head + QStringLiteral("%1").arg(sum % 100, 2, 10, QLatin1Char('0'));
}

QString daNu(int flag) { return flag ? QStringLiteral("D") : QStringLiteral("N"); }

QStringList d300File(Connection& con, const Header& h, const QVariant& id)
{
    const TaxReturnForm& form = D300FormFor(h.start());
    const ResultSet rs = con.select(QStringLiteral("select * from _C_Declaratia300_Detail where IdDeclaratie = :id"),
                                    params({{QStringLiteral("id"), id}}));
    FormValues root;
    identification(root, h);
    root[QStringLiteral("depusReprezentant")] = QStringLiteral("0");
    root[QStringLiteral("bifa_interne")] = num(h.flag("BifaOpInterne"));
    root[QStringLiteral("temei")] = h.flag("BifaRectificativa") ? QStringLiteral("2") : QStringLiteral("0");
    root[QStringLiteral("banca")] = h.text("Banca").left(50);
    root[QStringLiteral("cont")] = h.text("ContBanca").left(50);
    root[QStringLiteral("caen")] = h.text("CodCAEN");
    root[QStringLiteral("tip_decont")] = h.text("Perioada").isEmpty() ? QStringLiteral("L") : h.text("Perioada");
    root[QStringLiteral("pro_rata")] = moneyOf(h["ProRataDeducere"]).toString(2);
    root[QStringLiteral("bifa_cereale")] = daNu(h.flag("BifaCereale"));
    root[QStringLiteral("bifa_mob")] = daNu(0);
    root[QStringLiteral("bifa_disp")] = daNu(0);
    root[QStringLiteral("bifa_cons")] = daNu(0);
    root[QStringLiteral("solicit_ramb")] = daNu(h.flag("BifaRambursTVA"));
    root[QStringLiteral("nr_evid")] = D300RegistrationNumber(h.end());
    qint64 control = 0;
    if (!rs.rows.isEmpty())
        for (int i = 0; i < rs.columnCount(); ++i) {
            const QString name = rs.columns[i].name;
            if (name.compare(QLatin1String("IdDeclaratie"), Qt::CaseInsensitive) == 0 || rs.rows[0][i].isNull())
                continue;
            // The form's own spelling of the cell's name.
            const FormElement* e = form.element(form.root);
            bool stated = false;
            for (int a = 0; a < e->count; ++a)
                if (name.compare(QLatin1String(e->attributes[a].name), Qt::CaseInsensitive) == 0) {
                    root[QLatin1String(e->attributes[a].name)] = num(rs.rows[0][i].toLongLong());
                    control += rs.rows[0][i].toLongLong();
                    stated = true;
                }
            // A figure the form of the period has no cell for (the 5 % rows
            // from 2026) is refused rather than left out of the file.
            if (!stated && rs.rows[0][i].toLongLong() != 0)
                throw DbError(QStringLiteral("Declaratia 300 a perioadei %1 - %2 nu poate fi scrisa: celula %3 (%4) nu exista in "
                                             "formularul perioadei")
                                  .arg(h.start().toString(QStringLiteral("dd/MM/yyyy")), h.end().toString(QStringLiteral("dd/MM/yyyy")),
                                       name.startsWith(QLatin1Char('r'), Qt::CaseInsensitive) ? name.toUpper() : name,
                                       QString::number(rs.rows[0][i].toLongLong())));
        }
    root[QStringLiteral("totalPlata_A")] = num(control);
    FormXmlWriter w(form);
    w.open(root, QStringLiteral("Declaratia %1 (antetul)").arg(id.toString()));
    return inXdpPackage(w.finish());
}

void doDeclaratie300(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant id = call.in(QStringLiteral("@IdDeclaratie"));
    const Header h = readHeader(con, id);
    if (!call.in(QStringLiteral("@ExportXML")).toBool()) {
        const ReturnSortMemory memory(con);
        computeD300(con, id, h);
        return;
    }
    resultLines(call, d300File(con, h, id));
}

void doDeclaratie300Calcul(ProcCall& call) { calculD300(call.connection(), call.in(QStringLiteral("@IdDeclaratie"))); }

// --- D390

QString memberState(const QVariant& code);
QString bareVatCode(const QVariant& code, const QString& state);
QString d390VatCode(const QVariant& code, const QString& state, const QString& record);

// Section A of the call-off stock from the period's client delivery notes:
// goods sent without an invoice to a consignment client of another member
// state stay the seller's in that client's stock until the client takes
// them (then the invoice is a supply, "L"). One row per acquirer, however
// many notes; the rows filled before are rewritten, the typed ones stay.
void callOffTransfers(Connection& con, const QVariant& id, const Header& h)
{
    const Params p = params({{QStringLiteral("id"), id},
                             {QStringLiteral("s"), h.start().startOfDay()},
                             {QStringLiteral("e"), h.end().addDays(1).startOfDay()}});
    con.execute(QStringLiteral("delete from _C_Declaratia390_Cos where IdDeclaratie = :id and IsDinDocumente = 1"), p);
    const ResultSet notes = con.select(
        QStringLiteral("select distinct A.IdTara, T.Cod, F.CodFiscal, F.IdFirma, F.Nume from _Document D "
                       "inner join _Firma F on F.IdFirma = D.IdPartener "
                       "inner join _Adresa A on A.IdAdresa = F.IdAdresa "
                       "inner join _Tara T on T.IdTara = A.IdTara "
                       "where D.IdTipTran = %1 and D.IsConfirmat = 1 and D.IsAnulat = 0 "
                       "and D.DataDocument >= :s and D.DataDocument < :e "
                       "and coalesce(F.IsConsignatie, 0) = 1 and coalesce(F.IsExtern, 0) <> 0 "
                       "order by F.IdFirma")
            .arg(ClientDeliveryNote),
        p);
    // The acquirers typed in section A, their codes as the file writes them.
    QSet<QPair<qint64, QString>> typed;
    for (const auto& r : con.select(QStringLiteral("select C.IdTaraM1, C.CodM1, T.Cod from _C_Declaratia390_Cos C "
                                                   "left join _Tara T on T.IdTara = C.IdTaraM1 "
                                                   "where C.IdDeclaratie = :id and C.Tip = 'A'"),
                                    p)
                             .rows)
        typed.insert({r[0].toLongLong(), bareVatCode(r[1], memberState(r[2]))});
    qint64 next = con.scalar(QStringLiteral("select coalesce(max(IdCos), 0) from _C_Declaratia390_Cos where IdDeclaratie = :id"), p)
                      .toLongLong();
    for (const auto& r : notes.rows) {
        const QString state = memberState(r[1]);
        if (!isMemberState(state))
            continue;
        const QString code = d390VatCode(r[2], state, QStringLiteral("Avizele catre %1").arg(r[4].toString().trimmed()));
        // The same acquirer typed on the return already: declared once.
        if (typed.contains({r[0].toLongLong(), code}))
            continue;
        typed.insert({r[0].toLongLong(), code});
        con.execute(QStringLiteral("insert into _C_Declaratia390_Cos (IdDeclaratie, IdCos, Tip, IdTaraM1, CodM1, IsDinDocumente) "
                                   "values (:id, :c, 'A', :t, :m, 1)"),
                    params({{QStringLiteral("id"), id}, {QStringLiteral("c"), ++next}, {QStringLiteral("t"), r[0]},
                            {QStringLiteral("m"), code}}));
    }
}

void computeD390(Connection& con, const QVariant& id, const Header& h)
{
    // Supplies to and acquisitions from partners of the other member
    // states, per operation and partner: goods supplied (L) and acquired
    // (A), services supplied (P) and acquired (S); lines typed by hand for
    // another operation kind (T, R) stay.
    struct Op {
        QVariant country;
        QString code, name;
        Money base;
    };
    QMap<QPair<QString, QString>, Op> ops;
    // The partners of the other member states: their country, code and name.
    QHash<qint64, Op> partners;
    for (const auto& r : con.select(QStringLiteral("select F.IdFirma, A.IdTara, T.Cod, F.CodFiscal, F.Nume from _Firma F "
                                                   "inner join _Adresa A on A.IdAdresa = F.IdAdresa "
                                                   "inner join _Tara T on T.IdTara = A.IdTara where coalesce(F.IsExtern, 0) <> 0"))
                             .rows)
        if (isMemberState(r[2].toString()))
            partners.insert(r[0].toLongLong(), Op{r[1], r[3].toString().trimmed().left(20), r[4].toString().left(200), Money()});
    // The same groups as the D300's rows 1, 3.1, 5 and 7.1, whatever screen
    // entered the invoice (in lei or in a currency at its rate).
    for (const ForeignGroup& g : foreignGroups(con, h)) {
        if (g.place != PartnerPlace::MemberState || !partners.contains(g.partner))
            continue;
        const QString tip = g.sale ? (g.service ? QStringLiteral("P") : QStringLiteral("L"))
                                   : (g.service ? QStringLiteral("S") : QStringLiteral("A"));
        Op& op = ops[{tip, QString::number(g.partner)}];
        if (op.name.isEmpty())
            op = partners.value(g.partner);
        op.base += g.base;
    }
    callOffTransfers(con, id, h);
    con.execute(QStringLiteral("delete from _C_Declaratia390_Detail where IdDeclaratie = :id and TipOperatiune in ('L', 'A', 'P', 'S')"),
                params({{QStringLiteral("id"), id}}));
    for (auto it = ops.cbegin(); it != ops.cend(); ++it)
        con.execute(QStringLiteral("insert into _C_Declaratia390_Detail (IdDetaliu, IdDeclaratie, TipOperatiune, IdTara, "
                                   "CodOperator, DenumireOperator, BazaImpozitare) select coalesce(max(IdDetaliu), 0) + 1, "
                                   ":id, :t, :c, :o, :n, :b from _C_Declaratia390_Detail"),
                    params({{QStringLiteral("id"), id},
                            {QStringLiteral("t"), it.key().first},
                            {QStringLiteral("c"), it->country},
                            {QStringLiteral("o"), it->code},
                            {QStringLiteral("n"), it->name},
                            {QStringLiteral("b"), lei(it->base)}}));
}

// The member state codes as the D390's list has them (Greece is EL).
QString memberState(const QVariant& code)
{
    const QString c = code.toString().trimmed().toUpper();
    return c == QLatin1String("GR") ? QStringLiteral("EL") : c;
}

// A partner's VAT code as the D390 states it: without the prefix of its
// member state (the state is an attribute of its own; "NL123456789B01" of
// the Netherlands is "123456789B01"), blanks and dots out, whole. A code
// longer than the form's twelve characters is refused, naming `record`,
// rather than cut into another partner's code.
QString bareVatCode(const QVariant& code, const QString& state)
{
    QString c = code.toString().toUpper();
    c.remove(QRegularExpression(QStringLiteral("[\\s.]")));
    if (c.size() > 2 && (c.left(2) == state || (state == QLatin1String("EL") && c.left(2) == QLatin1String("GR"))))
        c = c.mid(2);
    return c;
}

QString d390VatCode(const QVariant& code, const QString& state, const QString& record)
{
    const QString c = bareVatCode(code, state);
    if (c.size() > 12)
        throw DbError(QStringLiteral("%1: codul de TVA %2 are %3 caractere fara prefixul tarii; declaratia 390 primeste cel mult 12")
                          .arg(record, code.toString().trimmed())
                          .arg(c.size()));
    return c;
}

// The D390 of the period. The control sum is the number of operations
// plus their bases. The call-off stock (the form's "cos", sections A and
// B) is written as the return holds it (section A filled from the delivery
// notes, the rest typed), before the operations, as the form
// orders them; a return without call-off operations has no "cos" element:
// nothing is declared that did not happen.
QStringList d390File(Connection& con, const Header& h, const QVariant& id)
{
    const TaxReturnForm& form = D390FormFor(h.start());
    const ResultSet rs = con.select(
        QStringLiteral("select L.TipOperatiune, T.Cod, L.CodOperator, L.DenumireOperator, L.BazaImpozitare "
                       "from _C_Declaratia390_Detail L left join _Tara T on T.IdTara = L.IdTara "
                       "where L.IdDeclaratie = :id order by L.TipOperatiune, L.DenumireOperator, L.IdDetaliu"),
        params({{QStringLiteral("id"), id}}));
    QHash<QString, qint64> byKind;
    qint64 total = 0;
    for (const auto& r : rs.rows) {
        byKind[r[0].toString().trimmed()] += r[4].toLongLong();
        total += r[4].toLongLong();
    }
    const QString headerRecord = QStringLiteral("Declaratia %1 (antetul)").arg(id.toString());
    FormValues root;
    identification(root, h);
    root[QStringLiteral("d_rec")] = num(h.flag("BifaRectificativa"));
    root[QStringLiteral("totalPlata_A")] = num(rs.rowCount() + total);
    FormXmlWriter w(form);
    w.open(root, headerRecord);
    FormValues sum;
    sum[QStringLiteral("nr_pag")] = QStringLiteral("1");
    sum[QStringLiteral("nrOPI")] = num(rs.rowCount());
    for (const char* k : {"L", "T", "A", "P", "S", "R"})
        sum[QStringLiteral("baza") + QLatin1String(k)] = num(byKind.value(QLatin1String(k)));
    sum[QStringLiteral("total_baza")] = num(total);
    w.element("rezumat", sum, headerRecord);
    const ResultSet callOff = con.select(
        QStringLiteral("select C.Tip, T1.Cod, C.CodM1, C.Motiv, T2.Cod, C.CodM2, C.IdCos from _C_Declaratia390_Cos C "
                       "left join _Tara T1 on T1.IdTara = C.IdTaraM1 left join _Tara T2 on T2.IdTara = C.IdTaraM2 "
                       "where C.IdDeclaratie = :id order by C.Tip, C.IdCos"),
        params({{QStringLiteral("id"), id}}));
    for (const auto& r : callOff.rows) {
        const QString record = QStringLiteral("Stocul la dispozitia clientului, sectiunea %1, randul %2")
                                   .arg(r[0].toString().trimmed(), r[6].toString());
        FormValues c;
        c[QStringLiteral("tip")] = r[0].toString().trimmed();
        c[QStringLiteral("tara_m1")] = memberState(r[1]);
        c[QStringLiteral("cod_m1")] = d390VatCode(r[2], memberState(r[1]), record);
        if (!r[3].isNull())
            c[QStringLiteral("motiv")] = num(r[3].toLongLong());
        if (!r[4].isNull())
            c[QStringLiteral("tara_m2")] = memberState(r[4]);
        if (!r[5].toString().trimmed().isEmpty())
            c[QStringLiteral("cod_m2")] = d390VatCode(r[5], memberState(r[4]), record);
        w.element("cos", c, record);
    }
    for (const auto& r : rs.rows) {
        const QString record = QStringLiteral("Operatia %1 cu %2").arg(r[0].toString().trimmed(), r[3].toString().trimmed());
        FormValues o;
        o[QStringLiteral("tip")] = r[0].toString().trimmed();
        o[QStringLiteral("tara")] = memberState(r[1]);
        if (!r[2].toString().trimmed().isEmpty())
            o[QStringLiteral("codO")] = d390VatCode(r[2], memberState(r[1]), record);
        o[QStringLiteral("denO")] = r[3].toString().trimmed();
        o[QStringLiteral("baza")] = num(r[4].toLongLong());
        w.element("operatie", o, record);
    }
    return inXdpPackage(w.finish());
}

void doDeclaratie390(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant id = call.in(QStringLiteral("@IdDeclaratie"));
    const Header h = readHeader(con, id);
    if (!call.in(QStringLiteral("@ExportXML")).toBool()) {
        computeD390(con, id, h);
        return;
    }
    // The return is filed for a month with intra-community operations: one
    // without any (no operation, no call-off stock) is not written as an
    // empty file, the user is told there is nothing to declare.
    const auto p = params({{QStringLiteral("id"), id}});
    if (con.scalar(QStringLiteral("select count(*) from _C_Declaratia390_Detail where IdDeclaratie = :id"), p).toLongLong() == 0
        && con.scalar(QStringLiteral("select count(*) from _C_Declaratia390_Cos where IdDeclaratie = :id"), p).toLongLong() == 0)
        throw DbError(QStringLiteral("Perioada %1 - %2 nu are operatiuni intracomunitare: declaratia 390 nu are nimic de declarat "
                                     "si nu se scrie")
                          .arg(h.start().toString(QStringLiteral("dd/MM/yyyy")), h.end().toString(QStringLiteral("dd/MM/yyyy"))));
    resultLines(call, d390File(con, h, id));
}

// --- D100

void doDeclaratie100(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant id = call.in(QStringLiteral("@IdDeclaratie"));
    const Header h = readHeader(con, id);
    const auto p = params({{QStringLiteral("id"), id}});
    if (!call.in(QStringLiteral("@ExportXML")).toBool()) {
        // What is owed less what is deducted: to pay when positive, to be
        // refunded when negative; due on the 25th of the next month.
        const QDate due(h.end().addMonths(1).year(), h.end().addMonths(1).month(), 25);
        const ResultSet rs = con.select(
            QStringLiteral("select Tip_oblig, Suma_dat, Suma_ded, Scadenta from _C_Declaratia100_Detail where IdDeclaratie = :id"), p);
        for (const auto& r : rs.rows) {
            const Money rest = moneyOf(r[1]) - moneyOf(r[2]);
            con.execute(QStringLiteral("update _C_Declaratia100_Detail set Suma_plata = :p, Suma_rest = :r, "
                                       "Scadenta = coalesce(Scadenta, :d) where IdDeclaratie = :id and Tip_oblig = :t"),
                        params({{QStringLiteral("p"), QVariant::fromValue(rest > Money() ? rest : Money())},
                                {QStringLiteral("r"), QVariant::fromValue(rest < Money() ? -rest : Money())},
                                {QStringLiteral("d"), due.startOfDay()},
                                {QStringLiteral("id"), id},
                                {QStringLiteral("t"), r[0]}}));
        }
        return;
    }
    const ResultSet rs = con.select(
        QStringLiteral("select Tip_oblig, Cod_oblig, Cod_bugetar, Scadenta, Nr_evid, Suma_dat, Suma_ded, Suma_plata, Suma_rest "
                       "from _C_Declaratia100_Detail where IdDeclaratie = :id order by Tip_oblig"),
        p);
    QStringList out{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")};
    qint64 total = 0;
    for (const auto& r : rs.rows)
        total += lei(moneyOf(r[7]));
    const QString header = QStringLiteral("Declaratia %1 (antetul)").arg(id.toString());
    const auto attr = [&header](const QString& value, const char* name) {
        return XmlAttributeText(value, header, QLatin1String(name));
    };
    out << QStringLiteral("<declaratie100 luna=\"%1\" an=\"%2\" cui=\"%3\" den=\"%4\" adresa=\"%5\" nume_declar=\"%6\" "
                          "prenume_declar=\"%7\" functie_declar=\"%8\" totalPlata_A=\"%9\">")
               .arg(num(h.end().month()), num(h.end().year()), cuiDigits(h.text("CodFiscal")), attr(h.text("Societate"), "den"),
                    attr(h.text("DomiciliuFiscal"), "adresa"), attr(h.text("Nume"), "nume_declar"),
                    attr(h.text("Prenume"), "prenume_declar"), attr(h.text("Functie"), "functie_declar"), num(total));
    for (const auto& r : rs.rows) {
        const QString record = QStringLiteral("Obligatia %1").arg(r[0].toString());
        out << QStringLiteral("<obligatie tip_oblig=\"%1\" cod_oblig=\"%2\" cod_bugetar=\"%3\" scadenta=\"%4\" nr_evid=\"%5\" "
                              "suma_dat=\"%6\" suma_ded=\"%7\" suma_plata=\"%8\" suma_rest=\"%9\"/>")
                   .arg(r[0].toString(), XmlAttributeText(r[1].toString(), record, QStringLiteral("cod_oblig")),
                        XmlAttributeText(r[2].toString(), record, QStringLiteral("cod_bugetar")),
                        r[3].toDate().toString(QStringLiteral("dd.MM.yyyy")),
                        XmlAttributeText(r[4].toString(), record, QStringLiteral("nr_evid")), num(lei(moneyOf(r[5]))),
                        num(lei(moneyOf(r[6]))), num(lei(moneyOf(r[7]))), num(lei(moneyOf(r[8]))));
    }
    out << QStringLiteral("</declaratie100>");
    resultLines(call, inXdpPackage(out));
}

// --- D392

void doDeclaratie392(ProcCall& call)
{
    // The year's invoices: the turnover (sales bases), supplies to partners
    // with and without a fiscal code, acquisitions from either.
    const int year = int(call.inInt(QStringLiteral("@AnRaportare")));
    const QDate start(year, 1, 1), end(year, 12, 31);
    Money turnover, supply1, supply1Vat, supply2, supply2Vat, bought1, bought1Vat, bought2;
    for (const InvoiceLine& l : periodLines(call.connection(), start, end)) {
        const bool registered = !l.partnerCode.isEmpty() && !l.foreign;
        if (l.sale) {
            turnover += l.base;
            (registered ? supply1 : supply2) += l.base;
            (registered ? supply1Vat : supply2Vat) += l.vat;
        } else {
            (registered ? bought1 : bought2) += l.base;
            if (registered)
                bought1Vat += l.vat;
        }
    }
    ResultSet rs;
    for (const char* c : {"CifraAfaceri", "Livrari1Val", "Livrari1TVA", "Livrari2Val", "Livrari2TVA", "Achizitii1Val",
                          "Achizitii1TVA", "Achizitii2Val"})
        rs.columns << pv::db::ResultColumn{QLatin1String(c), pv::db::FieldType::LargeInt, 0};
    rs.rows << QVector<QVariant>{lei(turnover), lei(supply1), lei(supply1Vat), lei(supply2),
                                 lei(supply2Vat), lei(bought1), lei(bought1Vat), lei(bought2)};
    call.setResult(std::move(rs));
}

} // namespace taxreturns

int StandardVatRate(const QDate& day) { return taxreturns::StandardRateOn(day); }
int ReducedVatRate(const QDate& day) { return taxreturns::ReducedRateOn(day); }

void RegisterCashRegisterSalesSource(const QString& Name, const QString& Select)
{
    QMutexLocker lock(&taxreturns::sourcesMutex);
    auto& s = taxreturns::cashSources();
    for (auto& e : s)
        if (e.first == Name) {
            e.second = Select;
            return;
        }
    s.append({Name, Select});
}

void UnregisterCashRegisterSalesSource(const QString& Name)
{
    QMutexLocker lock(&taxreturns::sourcesMutex);
    auto& s = taxreturns::cashSources();
    s.erase(std::remove_if(s.begin(), s.end(), [&](const auto& e) { return e.first == Name; }), s.end());
}

void LoadTaxReturnsDemo(Connection& con)
{
    // The company as the returns identify it.
    const ResultSet firm = con.select(QStringLiteral(
        "select F.Nume, F.CodFiscal, A.Adresa, A.Telefon, A.Fax, A.Email from _Firma F "
        "left join _Adresa A on A.IdAdresa = F.IdAdresa where F.IdFirma = 1"));
    if (firm.rows.isEmpty())
        return;
    const QDate today = con.serverTime().date();
    const QDate start(today.year(), today.month(), 1);
    const QDate end = start.addMonths(1).addDays(-1);
    const auto& f = firm.rows[0];
    for (const char* tip : {"394", "300"}) {
        Params n;
        n.set(QStringLiteral("@Nume"), QStringLiteral("DeclaratieFiscala"));
        con.callProcedure(QStringLiteral("_GetNextId"), n);
        const QVariant id = n.value(QStringLiteral("@NextId"));
        con.execute(QStringLiteral("insert into _C_Declaratie (IdDeclaratie, Tip, Perioada, StartDate, EndDate, CodFiscal, "
                                   "Societate, DomiciliuFiscal, Telefon, Fax, Email, Nume, Prenume, Functie, Banca, ContBanca, "
                                   "ProRataDeducere, CodCAEN, TipIntocmit, Optiune) values (:id, :t, 'L', :s, :e, :cf, :so, "
                                   ":ad, :te, :fx, :em, 'Popescu', 'Ana', 'Administrator', 'Banca Transilvania', "
                                   "'RO49AAAA1B31007593840000', 100, '4690', '0', 0)"),
                    params({{QStringLiteral("id"), id},
                            {QStringLiteral("t"), QString::fromLatin1(tip)},
                            {QStringLiteral("s"), start.startOfDay()},
                            {QStringLiteral("e"), end.startOfDay()},
                            {QStringLiteral("cf"), f[1].toString().isEmpty() ? QStringLiteral("RO14399840") : f[1].toString()},
                            {QStringLiteral("so"), f[0].toString().left(100)},
                            {QStringLiteral("ad"), f[2].toString().isEmpty() ? QStringLiteral("Str. Principala 1, Cluj-Napoca")
                                                                             : f[2].toString().left(100)},
                            {QStringLiteral("te"), f[3].toString().isEmpty() ? QStringLiteral("0264000000") : f[3].toString().left(15)},
                            {QStringLiteral("fx"), f[4]},
                            {QStringLiteral("em"), f[5]}}));
        Params run;
        run.set(QStringLiteral("@IdDeclaratie"), id);
        if (QLatin1String(tip) == QLatin1String("394")) {
            run.set(QStringLiteral("@GetFacturi"), 1);
            run.set(QStringLiteral("@Tip"), 0);
            con.callProcedure(QStringLiteral("_C_DoDeclariatie394"), run);
            for (const char* reload : {"_D394_GetSeriiFolosite", "_D394_GetSeriiAnulate", "_D394_GetAMEF",
                                       "_D394_GetAlteValori", "_D394_GetTVA", "_D394_GetValoriCoteTVA"}) {
                Params r;
                r.set(QStringLiteral("@IdDeclaratie"), id);
                con.callProcedure(QString::fromLatin1(reload), r);
            }
        } else {
            run.set(QStringLiteral("@ExportXML"), false);
            con.callProcedure(QStringLiteral("_C_DoDeclaratie300"), run);
        }
    }
    LoadFinancialStatementsDemo(con);
    LoadProfitTaxDemo(con);
    LoadCustomDocumentsDemo(con);
}

void RefreshDemoReturnsCashSales(Connection& con)
{
    for (const auto& r : con.select(QStringLiteral("select IdDeclaratie, Tip from _C_Declaratie where Tip in ('394', '300') "
                                                   "order by IdDeclaratie"))
                             .rows) {
        Params run;
        run.set(QStringLiteral("@IdDeclaratie"), r[0]);
        if (r[1].toString().trimmed() == QLatin1String("394")) {
            con.callProcedure(QStringLiteral("_D394_GetAMEF"), run);
        } else {
            run.set(QStringLiteral("@ExportXML"), false);
            con.callProcedure(QStringLiteral("_C_DoDeclaratie300"), run);
        }
    }
}

bool IsTaxReturnScript(int version) { return version >= 200 && version <= 249; }

void RegisterTaxReturnsDatabase()
{
    pv::database::SubsystemDatabase side;
    side.name = QStringLiteral("taxreturns");
    side.dependsOn = {QStringLiteral("ledger"), QStringLiteral("purchasing"), QStringLiteral("sales")};
    side.scripts = [] {
        initTaxReturnResources();
        QList<pv::database::SchemaScript> scripts;
        for (const auto& script : pv::database::scriptsFromResources(QStringLiteral(":/database/ledger")))
            if (IsTaxReturnScript(script.version) && !IsLedgerControlScript(script.version))
                scripts << script;
        return scripts;
    };
    // The budgets' tables are scripts of this range too (240-249).
    side.loadLinkedDemo = [](Connection& con) {
        LoadTaxReturnsDemo(con);
        LoadBudgetsDemo(con);
    };
    pv::database::registerSubsystemDatabase(side);
}

void RegisterTaxReturnProcedures()
{
    using namespace taxreturns;
    auto& r = ProcedureRegistry::instance();
    const auto id = [] { return in("@IdDeclaratie", FieldType::Integer); };
    r.add(def("_C_DoDeclariatie394", {id(), in("@GetFacturi", FieldType::Integer), in("@Tip", FieldType::Integer)},
              doDeclaratie394));
    r.add(def("_C_Declariatie394Export", {id()}, declaratie394Export));
    r.add(def("_D394_GetSeriiFolosite", {id()}, getSeriiFolosite));
    r.add(def("_D394_GetSeriiAnulate", {id()}, getSeriiAnulate));
    r.add(def("_D394_GetAMEF", {id()}, getAMEF));
    // The pharmacies' sales acts (a pharmacy a register, an act a receipt),
    // by VAT rate, from the collection documents not cancelled.
    QString pharmacy;
    for (int rate : {9, 19, 20, 24})
        pharmacy += (pharmacy.isEmpty() ? QString() : QStringLiteral(" union all "))
                    + QStringLiteral("select coalesce(P.Nume, 'Farmacie') as SeriaAMEF, E.IdElemDocFarm as IdBon, %1 as CotaTVA, "
                                     "E.Valoare%1 as Brut from _C_ElemDocIncasareFarmacii E "
                                     "inner join _C_DocIncasareFarmacii D on D.IdDocFarm = E.IdDocFarm "
                                     "left join _PunctLucru P on P.IdPunctLucru = E.IdPunctLucru "
                                     "where D.IsFinalizat >= 0 and E.DataStart >= :StartDate and E.DataStart < :NextDay "
                                     "and coalesce(E.Valoare%1, 0) <> 0")
                          .arg(rate);
    RegisterCashRegisterSalesSource(QStringLiteral("Farmacii"), pharmacy);
    r.add(def("_D394_GetTVA", {id()}, getTVA));
    r.add(def("_D394_GetAlteValori", {id()}, getAlteValori));
    r.add(def("_D394_GetValoriCoteTVA", {id()}, getValoriCoteTVA));
    r.add(def("_C_DoDeclaratie300", {id(), in("@ExportXML", FieldType::Boolean)}, doDeclaratie300));
    r.add(def("_C_DoDeclaratie300_Calcul", {id()}, doDeclaratie300Calcul));
    r.add(def("_C_DoDeclaratie390", {id(), in("@ExportXML", FieldType::Boolean)}, doDeclaratie390));
    r.add(def("_C_DoDeclaratie100", {id(), in("@ExportXML", FieldType::Boolean)}, doDeclaratie100));
    r.add(def("_C_DoDeclaratie392", {in("@AnRaportare", FieldType::Integer), in("@IsTipA", FieldType::Boolean)},
              doDeclaratie392));
    RegisterFinancialStatementProcedures();
    RegisterProfitTaxProcedures();
    RegisterCustomDocumentProcedures();
}

} // namespace pv::ledger
