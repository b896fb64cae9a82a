// The database side of the fiscal papers: the stock step of the payments
// of fiscal receipts, the posting templates of the debts to the state
// budget, of those payments and of employees' expense documents, and their
// demo rows: a debt to the state budget partly paid from the bank, and
// fiscal receipts paid by the employee of the demo settlement.
#include "cashbank/database/CashBankProcedureGroups.h"

#include <QDateTime>

#include "cashbank/database/CashIds.h"
#include "cashbank/database/DemoTemplates.h"
#include "database/Demo.h"
#include "database/procedures/Procedures.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "payments/database/PaymentKinds.h"
#include "payments/database/PaymentProcedures.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::cashbank {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace fiscaldb {

// _DoStocDocumentFinanciar: an allocated payment of fiscal papers is paid
// to its own lines; a document whose lines do not add up to its value was
// changed around the screen and is refused rather than posted half.
void doStocDocumentFinanciar(ProcCall& call)
{
    Connection& con = call.connection();
    // The space and document id are bound once under the short names the query uses, so header and
    // lines are read for the same document.
    const db::Params key = db::params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
                                       {QStringLiteral("d"), call.in(QStringLiteral("@IdDocumentFinanciar"))}});
    // The sum is a subquery beside the header's value, so a document without lines still gives one
    // row, with null as its sum. That null counts as zero below, and such a document passes only
    // when its own value is zero to within the tolerance.
    const db::ResultSet rs = con.select(
        QStringLiteral("select F.ValDocument, (select sum(L.ValPlata) from _ElemDocumentFinanciar L "
                       "where L.IdSpatiu = F.IdSpatiu and L.IdDocumentFinanciar = F.IdDocumentFinanciar) "
                       "from _DocumentFinanciar F where F.IdSpatiu = :s and F.IdDocumentFinanciar = :d"),
        key);
    // An empty result means the header itself is missing. This has to be settled before rows[0] is
    // read.
    if (rs.isEmpty())
        throw DbError(QStringLiteral("Documentul nu exista!"));
    // A value may arrive as Money, as null or as some other type such as text or a number. Null
    // becomes zero; the rest is parsed from its text first, which avoids binary rounding, and goes
    // through a double only when the text does not parse.
    const auto money = [](const QVariant& v) {
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>();
        return v.isNull() ? Money() : Money::parse(v.toString()).value_or(Money::fromDouble(v.toDouble()));
    };
    // The comparison is done on whole raw units, so no floating point takes part. A value of
    // 100.00 against lines of 99.995 differs by 50 and passes; against 99.99 it differs by 100 and
    // is refused. The sign does not matter, as lines above the value are refused just the same.
    const qint64 difference = (money(rs.rows[0][0]) - money(rs.rows[0][1])).raw();
    // Half a cent of tolerance, in the ten-thousandths Money keeps.
    if (difference > 50 || difference < -50)
        throw DbError(QStringLiteral("Valoarea documentului nu este egala cu suma elementelor lui!"));
}

// The employee's payment of an expense document (the financial document
// tied to it by _DocPlataXFactIn).
const char* const PaymentOfDocument = "select P.IdDocumentFinanciar from _DocPlataXFactIn P inner join _DocumentFinanciar F "
                                      "on F.IdSpatiu = P.IdSpatiu and F.IdDocumentFinanciar = P.IdDocumentFinanciar "
                                      "where P.IdSpatiu = :s and P.IdDocument = :d and F.IdTipDocument = :t";

// Binds the three placeholders of PaymentOfDocument. The kind in :t keeps the lookup to the
// employee's own payment, so a payment of another kind tied to the same document is not matched.
db::Params documentKey(ProcCall& call)
{
    return db::params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
                       {QStringLiteral("d"), call.in(QStringLiteral("@IdDocument"))},
                       {QStringLiteral("t"), KindEmployeeExpensePayment}});
}

// Hands the caller's two keys on to a general document procedure, under the parameter names with
// the @ sign instead of the short names of the queries. It uses the caller's connection, so the
// nested call works on the same session as the statements around it.
void callWithDocumentKey(ProcCall& call, const QString& procedure)
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), call.in(QStringLiteral("@IdSpatiu")));
    p.set(QStringLiteral("@IdDocument"), call.in(QStringLiteral("@IdDocument")));
    call.connection().callProcedure(procedure, p);
}

// _DeconfirmareDocumentAngajat: the expense document is opened again and
// the employee's payment with it (they are confirmed together).
void deconfirmareDocumentAngajat(ProcCall& call)
{
    // The document goes first: if this call throws, the payment's flags below are left as they
    // were.
    callWithDocumentKey(call, QStringLiteral("_DeconfirmareDocument"));
    // The payment query is pasted in as text, so its placeholders become part of this update and
    // one set of parameters serves both. When no payment is tied to the document, the subquery is
    // empty and no row changes.
    call.connection().execute(QStringLiteral("update _DocumentFinanciar set IsConfirmat = 0, IsAlocat = 0 "
                                             "where IdSpatiu = :s and IdDocumentFinanciar in (%1)")
                                  .arg(QLatin1String(PaymentOfDocument)),
                              documentKey(call));
}

// _DeleteDocumentAngajat: the payment, its employee, its settlement link
// and its tie go with the document.
void deleteDocumentAngajat(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = documentKey(call);
    // The id has to be read before anything is deleted, because the query reaches the payment
    // through _DocPlataXFactIn, one of the tables emptied of it below.
    const QVariant payment = con.scalar(QLatin1String(PaymentOfDocument), key);
    // A document with no payment skips straight to its own deletion.
    if (!payment.isNull()) {
        const db::Params p = db::params({{QStringLiteral("s"), key.byName(QStringLiteral("s")).value}, {QStringLiteral("f"), payment}});
        // The rows that point to the payment go before the payment's own row, which is last in the
        // list. Table names cannot be bound as parameters, so they are put into the text from this
        // fixed list, while the keys stay bound.
        for (const char* table : {"_DocumentFinanciarMasterXDoc", "_DocPlataXFactIn", "_DocumentFinanciarSalariat", "_DocumentFinanciar"})
            con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdDocumentFinanciar = :f").arg(QLatin1String(table)), p);
    }
    callWithDocumentKey(call, QStringLiteral("_DeleteDocument"));
}

// Puts the text between single quotes, which sets a fixed description apart from the bare column
// names, such as ValoareLei, used in the same template lines. The text is taken as it is, so it
// must not contain an apostrophe.
QString quoted(const char* s) { return QLatin1Char('\'') + QString::fromLatin1(s) + QLatin1Char('\''); }

// The debt goes to the budget's account against the expense; a payment of
// fiscal papers takes its lines' expense and VAT from the money account it
// left (or the employee's advance, when the settlement carries it); an
// employee's expense document is owed to him through his advance.
void writeTemplates(Connection& con)
{
    const int noteType = ledger::DemoInvoiceNoteType(con);
    const QString expense = ledger::DemoPostableAccount(con, QStringLiteral("628"));
    const QString tax = ledger::DemoPostableAccount(con, QStringLiteral("635"));
    const QString budget = ledger::DemoPostableAccount(con, QStringLiteral("446"));
    const QString vat = ledger::DemoPostableAccount(con, QStringLiteral("4426"));
    const QString advances = ledger::DemoPostableAccount(con, QStringLiteral("542"));
    // A template line gives, in order, its condition, the debit account, the credit account, the
    // column that supplies the amount, and the description. The debt has one line with no
    // condition.
    WriteDemoTemplateOnce(con, KindStateBudgetDebt, QStringLiteral("Plati buget"), noteType,
                          {{QString(), tax, budget, QStringLiteral("ValoareLei"), quoted("Datorie buget de stat")}},
                          QStringLiteral("_vw_C_Contare_D_PlataBuget"));
    // The cash and bank kinds share the same view and the same four lines; only the type, the name
    // and the description differ.
    for (const auto& [type, name] : {std::pair{KindFiscalReceiptCash, "Alte plati bon fiscal"},
                                    std::pair{KindFiscalReceiptBank, "Plati banca documente fiscale"}}) {
        const QString text = quoted(name);
        // The lines form two pairs, split by whether ContBani is null, so a payment never matches
        // both. Within a pair the VAT line needs a non-zero VAT: with ContBani null and a VAT of
        // 38, the third and fourth lines apply; with a VAT of 0, only the third.
        WriteDemoTemplateOnce(
            con, type, QString::fromLatin1(name), noteType,
            {{QStringLiteral("ContBani is not null"), expense, QStringLiteral("ContBani"), QStringLiteral("ValoareLei"), text},
             {QStringLiteral("ContBani is not null and ValTVALei <> 0"), vat, QStringLiteral("ContBani"), QStringLiteral("ValTVALei"), text},
             {QStringLiteral("ContBani is null"), expense, advances, QStringLiteral("ValoareLei"), text},
             {QStringLiteral("ContBani is null and ValTVALei <> 0"), vat, advances, QStringLiteral("ValTVALei"), text}},
            QStringLiteral("_vw_C_Contare_DF_AlteDocFiscale"));
    }
    // The coalesce makes a missing VAT count as zero, so such a document gets the expense line
    // alone.
    WriteDemoTemplateOnce(con, KindEmployeeExpense, QStringLiteral("Alte servicii"), noteType,
                          {{QString(), expense, advances, QStringLiteral("Valoare"), quoted("Document angajat")},
                           {QStringLiteral("coalesce(ValTVA, 0) <> 0"), vat, advances, QStringLiteral("ValTVA"),
                            quoted("Document angajat")}},
                          QStringLiteral("_vw_C_Contare_D_Document"));
    ledger::linkDemoPrimaryTypes(con);
}

// The parse result is dereferenced unchecked, so this is for literal amounts known to be valid.
// Starting from text keeps them exact.
QVariant money(const char* text) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(text))); }

// The id goes into @IdDocument for both sorts of paper, and tip tells them apart: "D" is passed
// with an id from _Document, "DF" with one from _DocumentFinanciar. A wrong pairing would point at
// another paper that happens to have the same number.
void post(Connection& con, const char* tip, int id, int flag)
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), id);
    p.set(QStringLiteral("@Tip"), QString::fromLatin1(tip));
    p.set(QStringLiteral("@External"), 0);
    p.set(QStringLiteral("@Flag"), flag);
    con.callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
}

// The column name chooses which sort of paper the row stands for, IdDocument or
// IdDocumentFinanciar. Both callers insert this row before they post the paper.
void primaryRow(Connection& con, const char* column, qint64 id)
{
    pv::database::insertDemoRow(con, "_C_DocXDocument",
                                {{"IdDocXDoc", ledger::NextCounterId(con, QStringLiteral("_C_DocXDocument"))}, {"IdSpatiu", 1},
                                 {column, id}, {"IdLocatie", 1}});
}

// The VAT of 1,500.00 lei owed for February, due in fifteen days, of which
// 1,000.00 lei were paid from the bank.
void stateBudgetDebt(Connection& con, const QVariant& lei)
{
    // Qt turns the invalid time into midnight, so this is the start of 10 March; fifteen days on,
    // the debt is due on 25 March.
    const QDateTime day(QDate(2025, 3, 10), QTime());
    const qint64 id = ledger::NextCounterId(con, QStringLiteral("Document"));
    pv::database::insertDemoRow(
        con, "_Document",
        {{"IdSpatiu", 1}, {"IdDocument", id}, {"DataDocument", day}, {"IsAnulat", 0}, {"IsConfirmat", 1}, {"IdCategTran", -350},
         {"IdTipTran", KindStateBudgetDebt}, {"IdValuta", lei}, {"IdPartener", payments::FirmaBugetStat}, {"IdPunctLucru", -100001},
         {"Partener", QStringLiteral("Trezorerie - buget de stat")}, {"Descriere", QStringLiteral("Plati buget")}, {"IdOperator", 1},
         {"Numar", QStringLiteral("PB-1")}, {"NumarDocument", QStringLiteral("PB-1")}, {"ValDocument", money("1500")},
         {"Curs", money("1")}, {"IdCauzaPV", -11011502}, {"DataIntroducere", day}, {"DataConfirmare", day},
         {"Comentariu", QStringLiteral("TVA februarie")}});
    // The rest to pay starts at the full value, since nothing is settled yet at this point. This
    // row, the one in _Document and the one in _FacturaIn share the same key and together make up
    // one debt.
    pv::database::insertDemoRow(con, "_Factura",
                                {{"IdSpatiu", 1}, {"IdDocument", id}, {"ValDePlata", money("1500")}, {"RestDePlata", money("1500")}});
    pv::database::insertDemoRow(con, "_FacturaIn", {{"IdSpatiu", 1}, {"IdDocument", id}, {"TermenPlata", 15}});
    primaryRow(con, "IdDocument", id);
    post(con, "D", int(id), 100);
    // The credit is saved before the payment below is settled against the debt.
    db::Params credit;
    credit.set(QStringLiteral("@IdSpatiu"), 1);
    credit.set(QStringLiteral("@IdDocument"), id);
    credit.set(QStringLiteral("@Sens"), 1);
    credit.set(QStringLiteral("@Tip"), QStringLiteral("F"));
    con.callProcedure(QStringLiteral("_SaveCreditDocumentIntrare"), credit);
    // If the bank payment kind is not found, the debt simply stays unpaid and the rest of the demo
    // goes on.
    if (const payments::PaymentKind* payment = payments::PaymentKindByType(payments::TipPlataBanca))
        payments::DemoSettleInvoice(con, *payment, 101, int(id), 1000, QStringLiteral("OPB-1"));
}

// Two fiscal receipts the employee of the open demo settlement paid: fuel
// (19 % VAT) and a parking ticket without VAT, settled on it.
void settlementReceipts(Connection& con, const QVariant& lei)
{
    // Only settlements neither finalised nor cancelled qualify, and the ordering makes rows[0] the
    // one with the lowest id, so the choice is repeatable.
    const db::ResultSet settlement = con.select(
        QStringLiteral("select IdDocumentFinanciarMaster, IdPersoana from _DocumentFinanciarMaster "
                       "where IdSpatiu = 1 and IdTipDocument = -120018 and IsFinalizat = 0 and IsAnulat = 0 "
                       "order by IdDocumentFinanciarMaster"));
    // An aggregate without matches still returns a row, holding null, which is what the test below
    // relies on.
    const QVariant article = con.scalar(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1"));
    const QVariant supplier = con.scalar(QStringLiteral("select min(IdFirma) from _Firma where IsFurnizor = 1 and IsActiv = 1 "
                                                        "and IdFirma > 0"));
    // Without an open settlement or an active article no receipt is written. A missing supplier
    // does not stop the work: the fuel receipt then has a null partner, as the parking one has
    // anyway.
    if (settlement.isEmpty() || article.isNull())
        return;
    // Amounts are kept as text for money(). In each receipt paid must equal net plus vat: 200 + 38
    // = 238, where 38 is 19 % of 200, and 15 + 0 = 15.
    struct Receipt {
        const char* number;
        const char* name;
        const char* paid;
        const char* net;
        const char* vat;
        const char* percent;
        bool withSupplier;
    };
    const QDateTime day(QDate(2025, 3, 22), QTime());
    for (const Receipt& r : {Receipt{"BF-101", "Combustibil", "238", "200", "38", "19", true},
                             Receipt{"BF-102", "Parcare", "15", "15", "0", "0", false}}) {
        const qint64 id = ledger::NextCounterId(con, QStringLiteral("DocumentFinanciar"));
        pv::database::insertDemoRow(
            con, "_DocumentFinanciar",
            {{"IdSpatiu", 1}, {"IdDocumentFinanciar", id}, {"IsAnulat", 0}, {"Numar", QString::fromLatin1(r.number)}, {"Data", day},
             {"ValDocument", money(r.paid)}, {"ValDisponibila", money(r.paid)}, {"MomentOperare", day}, {"IdOperator", 1},
             {"IdTipDocument", KindFiscalReceiptCash}, {"IsStornat", 0}, {"DataContabila", day}, {"IdValuta", lei}, {"Curs", money("1")},
             {"DataConfirmare", day}, {"SeContabilizeaza", 1}, {"IsConfirmat", 1}, {"Sens", QStringLiteral("O")}, {"IsAlocat", 1},
             {"IsAvans", 0}, {"IdPartener", r.withSupplier ? supplier : QVariant()}});
        const qint64 line = ledger::NextCounterId(con, QStringLiteral("ElemDocumentFinanciar"));
        // The single line carries the whole receipt, so its ValPlata equals the header's
        // ValDocument, the equality _DoStocDocumentFinanciar demands. The price includes VAT,
        // while Valoare is the net amount: 238 against 200 for the fuel.
        pv::database::insertDemoRow(con, "_ElemDocumentFinanciar",
                                    {{"IdSpatiu", 1}, {"IdElemDocumentFinanciar", line}, {"IdDocumentFinanciar", id},
                                     {"IdTipElement", article}, {"Denumire", QString::fromLatin1(r.name)}, {"Cant", money("1")},
                                     {"Pret", money(r.paid)}, {"Valoare", money(r.net)}, {"ValTVA", money(r.vat)},
                                     {"ValPlata", money(r.paid)}, {"ProcTVA", money(r.percent)}});
        pv::database::insertDemoRow(con, "_ElemDocumentFinanciarEx",
                                    {{"IdSpatiu", 1}, {"IdElemDocumentFinanciar", line}, {"IdDocumentFinanciar", id},
                                     {"IdTipDeductibilitate", -54201}, {"IsStocabil", 0}, {"IsObInv", 0}, {"IsInFolosinta", 0}});
        // The tie to the settlement is written before the receipt is posted, because a receipt
        // carried by a settlement is booked against the employee's advance and not a money
        // account.
        pv::database::insertDemoRow(con, "_DocumentFinanciarMasterXDoc",
                                    {{"IdSpatiu", 1}, {"IdDocumentFinanciarMaster", settlement.rows[0][0]},
                                     {"IdDocumentFinanciar", id}, {"Tip", QStringLiteral("D")}});
        primaryRow(con, "IdDocumentFinanciar", id);
        post(con, "DF", int(id), 101);
    }
}

} // namespace fiscaldb

// The test looks only at the transaction type, whatever the name or lines of the template found.
// Running it again therefore adds no duplicate, but neither does it bring changed lines to a type
// that already has a template.
void WriteDemoTemplateOnce(Connection& con, int idTipTran, const QString& name, int noteType,
                           const QList<ledger::DemoTemplateLine>& lines, const QString& view)
{
    if (con.scalar(QStringLiteral("select count(*) from _C_MachetaContareXTipTran where IdTipTran = :t"),
                   db::params({{QStringLiteral("t"), idTipTran}}))
            .toInt()
        > 0)
        return;
    ledger::WriteDemoTemplate(con, idTipTran, name, noteType, lines, view, false);
}

// Makes the three procedures callable by name. The parameter names declared here must match those
// the handlers read through call.in.
void RegisterFiscalProcedures()
{
    auto& r = ProcedureRegistry::instance();
    r.add(def("_DeconfirmareDocumentAngajat", {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer)},
              fiscaldb::deconfirmareDocumentAngajat));
    r.add(def("_DeleteDocumentAngajat", {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer)},
              fiscaldb::deleteDocumentAngajat));
    r.add(def("_DoStocDocumentFinanciar", {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentFinanciar", FieldType::Integer)},
              fiscaldb::doStocDocumentFinanciar));
}

void LoadFiscalDemo(Connection& con)
{
    // The currency is found by name in any letter case, under either of two names; the lowest id
    // wins if several match.
    const QVariant lei = con.scalar(QStringLiteral("select min(IdValuta) from _Valuta where upper(Nume) in ('RON', 'LEI')"));
    // With no such currency nothing is written, not even the templates.
    if (lei.isNull())
        return;
    // The templates come first, since both loaders after it post their papers as soon as they
    // insert them.
    fiscaldb::writeTemplates(con);
    fiscaldb::stateBudgetDebt(con, lei);
    fiscaldb::settlementReceipts(con, lei);
}

} // namespace pv::cashbank
