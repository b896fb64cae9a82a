// The family's posting templates and the demo company's documents.
#include "stock/database/AdjustmentDemo.h"

#include <QDate>

#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/TaxReturnProcedures.h"
#include "platform/db/Connection.h"
#include "stock/database/AdjustmentKinds.h"
#include "stock/database/StockProcedureGroups.h"

namespace pv::stock {

using pv::db::Connection;
using pv::db::params;

namespace {

// What a kind's template books: debit = credit of a value of the posting
// view (ValCost: the goods at cost; Valoare: the plus correction's value).
// The batch change has none: its lines carry no cost, so a template would
// give no line and refuse every change the user confirms. The product
// change's template ships with the program (its source values the entries
// it takes).
struct AdjustmentTemplate {
    // Links the template to its transaction type, and also finds the kind whose description names
    // the template.
    int idTipTran;
    // Both accounts are general symbols; they are turned into postable ones when the template is
    // loaded.
    const char* debit;
    const char* credit;
    // A column of the posting view, passed on as a bare name, whereas the accounts are passed as
    // quoted SQL text.
    const char* value;
};

// Where 371 stands on both sides the goods move within the stock. Type 825 brings goods in, so 371
// is its debit and the credit, 758, is passed through as a fixed account.
const AdjustmentTemplate Templates[] = {
    {822, "6588", "371", "ValCost"},      {-202, "603", "303", "ValCost"},
    {-203, "371", "371", "ValCost"},      {-204, "371", "371", "ValCost"},     {826, "607", "371", "ValCost"},
    {-501, "371", "371", "ValCost"},     {-502, "371", "371", "ValCost"},
    {816, "623", "371", "ValCost"},       {815, "623", "371", "ValCost"},      {-110114, "371", "371", "ValCost"},
    {-110116, "602", "371", "ValCost"},   {825, "371", "758", "Valoare"},
};

// The account itself when it has no analytics, else its first analytic.
QString postableAccount(Connection& con, const char* symbol)
{
    // With 371 split into 371.1 and 371.2, the parent is skipped because it has analytics, and the
    // smallest symbol, 371.1, is returned. The order is that of text, so 371.10 comes before
    // 371.2. When nothing matches, the symbol comes back as given.
    const QString s = QString::fromLatin1(symbol);
    const QVariant leaf = con.scalar(QStringLiteral("select min(Symbol) from _C_Account where coalesce(HasAnalitics, 0) = 0 "
                                                    "and (Symbol = :s or Symbol like :p)"),
                                     params({{QStringLiteral("s"), s}, {QStringLiteral("p"), QString(s + QStringLiteral(".%"))}}));
    return leaf.isNull() ? s : leaf.toString();
}

// The credit of an adjustment: goods that leave the stock (to an expense
// or another account) leave the stock account of their store or product
// type (371 when neither has one); a move within the goods stays on 371.
QString stockSide(Connection& con, const char* debit, const char* credit)
{
    // The result is an SQL expression for the template line, hence the quotes around the symbol.
    const QString account = QLatin1Char('\'') + postableAccount(con, credit) + QLatin1Char('\'');
    // For type 826 (607 = 371) the credit becomes coalesce(ContStoc, '371'), assuming 371 has no
    // analytics. Type -203 (371 = 371) and type -202, whose credit is 303, keep the quoted
    // account.
    if (QLatin1String(credit) == QLatin1String("371") && QLatin1String(debit) != QLatin1String("371"))
        return QStringLiteral("coalesce(ContStoc, %1)").arg(account);
    return account;
}

int stockNotesType(Connection& con)
{
    // Finds the note type by its name and creates it when there is none, so later loads reuse the
    // same row. Of several rows with that name the lowest id is taken.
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

// Writes one template with one line for each transaction type in the table. It can be repeated,
// because a type that already has a template is skipped.
void LoadAdjustmentPostingTemplates(Connection& con)
{
    const int noteType = stockNotesType(con);
    for (const AdjustmentTemplate& t : Templates) {
        const db::Params type = params({{QStringLiteral("t"), t.idTipTran}});
        // Whatever template is already linked to the type is left as it stands, even if it differs
        // from the table above.
        if (con.scalar(QStringLiteral("select count(*) from _C_MachetaContareXTipTran where IdTipTran = :t"), type).toInt() > 0)
            continue;
        const AdjustmentKind* kind = AdjustmentKindByType(t.idTipTran);
        // A type without an adjustment kind still gets its template, under the name "Stoc". The
        // name is used twice: plain for the template and quoted as the text of its line.
        const QString name = QString::fromUtf8(kind ? kind->description : "Stoc");
        const QString quotedName = QString(QLatin1Char('\'') + name + QLatin1Char('\''));
        ledger::WriteDemoTemplate(con, t.idTipTran, name, noteType,
                                  {{QString(),
                                    QString(QLatin1Char('\'') + postableAccount(con, t.debit) + QLatin1Char('\'')),
                                    stockSide(con, t.debit, t.credit),
                                    QString::fromLatin1(t.value), quotedName}},
                                  QStringLiteral("_vw_C_Contare_D_Document"), false);
    }
}

namespace {

// A demo document of a kind, its lines and "new" sides written as the
// screens write them, then, when confirmed, the kind's confirmation run as
// the save runs it (posting procedure, stock check, posting).
struct DemoLine {
    int product;
    // Written as both the document quantity and the actual one.
    double quantity;
    // Cost of one unit. It also fills the three price columns, which agree because the discount is
    // 0.
    double cost;
    const char* lot;
    QDate bbd;
    QString pvColumn = QString(); // one _ElemPV column and its value
    QVariant pvValue = QVariant();
};

// Writes the head, its location link and the lines, then the total, and runs the procedures last:
// they receive just the document's key, so the rows must be in place before them. Location 0
// leaves the head without one, while the lines fall back to location 1. Returns the new document's
// id.
int demoDocument(Connection& con, const AdjustmentKind& kind, const QDate& day, int location, bool confirmed,
                 const QList<DemoLine>& lines)
{
    const int spatiu = 1;
    const int id = int(ledger::NextCounterId(con, QStringLiteral("Document")));
    // The head is inserted with value 0, as the total is known after the lines. A confirmed
    // document uses its id as its number and noon of its day as the confirmation time; a draft has
    // neither. The flag is set here, before the procedures run.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, IdPartener, Descriere, IdOperator, Numar, NumarDocument, ValCost, "
                               "DataIntroducere, DataConfirmare, IdGestiune) values (:s, :d, :day, 0, :c, :cat, :t, "
                               "(select min(IdValuta) from _Valuta where Nume = 'RON'), 1, :descr, 1, :nr, :nr, :val, :day, "
                               ":confirmedAt, :g)"),
                params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), id},
                        {QStringLiteral("day"), QDateTime(day, QTime(0, 0))}, {QStringLiteral("c"), confirmed ? 1 : 0},
                        {QStringLiteral("cat"), kind.idCategTran}, {QStringLiteral("t"), kind.idTipTran},
                        {QStringLiteral("descr"), QString::fromUtf8(kind.description)},
                        {QStringLiteral("nr"), confirmed ? QVariant(QString::number(id)) : QVariant()},
                        {QStringLiteral("val"), 0},
                        {QStringLiteral("confirmedAt"), confirmed ? QVariant(QDateTime(day, QTime(12, 0))) : QVariant()},
                        {QStringLiteral("g"), location ? QVariant(location) : QVariant()}}));
    // The link's IdLocatie takes the same value as IdSpatiu, not the location argument.
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, :s, :d, :s)"),
                params({{QStringLiteral("x"), ledger::NextCounterId(con, QStringLiteral("_C_DocXDocument"))},
                        {QStringLiteral("s"), spatiu}, {QStringLiteral("d"), id}}));
    double total = 0;
    for (const DemoLine& l : lines) {
        const qint64 line = ledger::NextCounterId(con, QStringLiteral("ElemDocument"));
        const db::Params p = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), line}, {QStringLiteral("d"), id},
                                     {QStringLiteral("p"), l.product}, {QStringLiteral("q"), l.quantity},
                                     {QStringLiteral("c"), l.cost}, {QStringLiteral("g"), location ? location : 1},
                                     {QStringLiteral("lot"), QString::fromLatin1(l.lot)},
                                     {QStringLiteral("bbd"), QDateTime(l.bbd, QTime(0, 0))},
                                     {QStringLiteral("v"), l.quantity * l.cost}});
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, "
                                   "PretDoc, PretFaraDisc, PretCuDisc, ProcDisc, IdGestiune, Lot, BBD, IsNotStock) values "
                                   "(:s, :l, :d, :p, :q, :q, :c, :c, :c, 0, :g, :lot, :bbd, 0)"),
                    p);
        // The value and the cost are given the same amount, so both the templates that book
        // ValCost and the one that books Valoare find it. For 200 pieces at 18.5 that is 3700.
        con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                                   "values (:s, :l, :v, 0, :v)"),
                    p);
        // A column name cannot be a bound parameter, so it is put into the text and must be a real
        // column of _ElemPV; the value itself is bound. Lines without a "new" side get no row.
        if (!l.pvColumn.isEmpty())
            con.execute(QStringLiteral("insert into _ElemPV (IdSpatiu, IdElemDocument, %1) values (:s, :l, :x)").arg(l.pvColumn),
                        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), line}, {QStringLiteral("x"), l.pvValue}}));
        // For the opening correction the sum is 3700 + 2400 + 3500 = 9600.
        total += l.quantity * l.cost;
    }
    con.execute(QStringLiteral("update _Document set ValCost = :v, ValDocument = :v where IdSpatiu = :s and IdDocument = :d"),
                params({{QStringLiteral("v"), total}, {QStringLiteral("s"), spatiu}, {QStringLiteral("d"), id}}));
    // A draft ends here, with its rows and total written but no procedure run.
    if (!confirmed)
        return id;
    db::Params key;
    key.set(QStringLiteral("@IdSpatiu"), spatiu);
    key.set(QStringLiteral("@IdDocument"), id);
    con.callProcedure(QString::fromLatin1(kind.posting), key);
    // The two stock procedures exclude each other: a kind that checks stock runs the first, and
    // one that does not runs the second when its category is 702. The remaining kinds go straight
    // on to the ledger posting.
    if (kind.checkStock)
        con.callProcedure(QStringLiteral("_CheckDocToTran"), key);
    else if (kind.idCategTran == 702)
        con.callProcedure(QStringLiteral("_DoStocTranIn"), key);
    // The posting takes one more parameter than the stock procedures, so it is added to a copy of
    // the key.
    db::Params post = key;
    post.set(QStringLiteral("@Tip"), QStringLiteral("D"));
    con.callProcedure(QStringLiteral("_C_ContareDocInTran"), post);
    return id;
}

// The product code identifies the product. One that already exists is returned as it is, without
// changing its name, VAT rate or stock account.
int demoProduct(Connection& con, const QString& name, const QString& code, const char* stockAccount)
{
    const QVariant found = con.scalar(QStringLiteral("select min(IdProdus) from _Produs where CodProdus = :c"),
                                      params({{QStringLiteral("c"), code}}));
    if (!found.isNull())
        return found.toInt();
    // The id follows the highest one present, starting at 1 in an empty table; it does not come
    // from the counters that number the documents and lines.
    const int id = con.scalar(QStringLiteral("select coalesce(max(IdProdus), 0) + 1 from _Produs")).toInt();
    // The product takes the lowest VAT id, so a VAT rate has to exist before this runs; the caller
    // sees to that.
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, CodProdus, IdTVA, IsActiv, IsServici) values "
                               "(:id, :n, :c, (select min(IdTVA) from _TVA), 1, 0)"),
                params({{QStringLiteral("id"), id}, {QStringLiteral("n"), name}, {QStringLiteral("c"), code}}));
    // In the sale hierarchy, as every stock product is.
    con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) "
                               "values (:id, 1, 1)"),
                params({{QStringLiteral("id"), id}}));
    // The stock account is stored as a row of the product's posting accounts, under the type
    // StockAccountPosting.
    con.execute(QStringLiteral("insert into _ProdusContare (IdProdus, IdTipContare, Cont) values (:id, :t, :a)"),
                params({{QStringLiteral("id"), id}, {QStringLiteral("t"), StockAccountPosting},
                        {QStringLiteral("a"), QString::fromLatin1(stockAccount)}}));
    return id;
}

} // namespace

// The order matters: templates and their document types come before the documents that are posted
// with them, and the VAT rate and locations before the products and moves that refer to them.
// Every kind used below must be known to AdjustmentKindByType, whose result is dereferenced
// directly.
void LoadAdjustmentDemo(Connection& con)
{
    LoadAdjustmentPostingTemplates(con);
    // Each templated transaction gets its primary document type, mapped
    // with its template, as the ledger's own demo transactions have.
    ledger::linkDemoPrimaryTypes(con);
    // Without location 1 there is nowhere to put the demo goods, so the load ends with the
    // templates alone.
    if (con.scalar(QStringLiteral("select count(*) from _Gestiune where IdGestiune = 1")).toInt() == 0)
        return;
    // An existing rate is kept; otherwise one row is added with the standard rate valid today, for
    // the products to point to.
    if (con.scalar(QStringLiteral("select count(*) from _TVA")).toInt() == 0)
        con.execute(QStringLiteral("insert into _TVA (IdTVA, Valoare) values (1, :v)"),
                    params({{QStringLiteral("v"), ledger::StandardVatRate(QDate::currentDate())}}));
    // Location 2 also receives the paper moved by the -203 document below.
    if (con.scalar(QStringLiteral("select count(*) from _Gestiune where IdGestiune = 2")).toInt() == 0)
        con.execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (2, 'Gestiune magazin')"));
    // The shop's location is the one goods are sold from.
    con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) select 'IdGestiuneVanzare', '2' "
                               "where not exists (select 1 from _Initializari where upper(Nume) = 'IDGESTIUNEVANZARE')"));
    const int paper = demoProduct(con, QStringLiteral("Hartie copiator A4"), QStringLiteral("DEMO-HA4"), "302");
    const int toner = demoProduct(con, QStringLiteral("Toner imprimanta"), QStringLiteral("DEMO-TON"), "302");
    const int chair = demoProduct(con, QStringLiteral("Scaun birou"), QStringLiteral("DEMO-SCB"), "303");
    // Documents are dated from the first of the current month; the largest offset is three days,
    // so they all stay in that month.
    const QDate day(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // What the stock holds: a plus correction of an inventory.
    demoDocument(con, *AdjustmentKindByType(825), day, 1, true,
                 {{paper, 200, 18.5, "H1", QDate(2030, 12, 31)},
                  {toner, 20, 120, "T1", QDate(2029, 6, 30)},
                  {chair, 10, 350, "S1", QDate(2035, 1, 1)}});
    // Then what the other kinds did with it.
    demoDocument(con, *AdjustmentKindByType(826), day.addDays(1), 1, true, {{paper, 5, 18.5, "H1", QDate(2030, 12, 31)}});
    // The confirmed documents after the correction ask for no more than it brought in: 5 + 40 + 10
    // = 55 of the 200 paper and 4 + 1 = 5 of the 20 toner. Here 4 toner change from batch T1 to
    // T2.
    demoDocument(con, *AdjustmentKindByType(-201), day.addDays(1), 1, true,
                 {{toner, 4, 120, "T1", QDate(2029, 6, 30), QStringLiteral("LotNou"), QStringLiteral("T2")}});
    // Location 1 is where the 40 pieces come from; the new location, 2, travels in the line's
    // _ElemPV row.
    demoDocument(con, *AdjustmentKindByType(-203), day.addDays(2), 1, true,
                 {{paper, 40, 18.5, "H1", QDate(2030, 12, 31), QStringLiteral("IdGestiuneNou"), 2}});
    // Location 0 gives a head without a location, while the line is written on location 1, where
    // the paper is.
    demoDocument(con, *AdjustmentKindByType(-110116), day.addDays(2), 0, true, {{paper, 10, 18.5, "H1", QDate(2030, 12, 31)}});
    demoDocument(con, *AdjustmentKindByType(816), day.addDays(3), 0, true, {{toner, 1, 120, "T1", QDate(2029, 6, 30)}});
    // Left unconfirmed, so the demo also has a draft without a number; its chair is not posted.
    demoDocument(con, *AdjustmentKindByType(822), day.addDays(3), 1, false, {{chair, 1, 350, "S1", QDate(2035, 1, 1)}});
}

} // namespace pv::stock
