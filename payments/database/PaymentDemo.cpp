// The demo company's payments and collections: the posting templates of
// the family's kinds, an own bank account when the firm has none, a bank
// payment that settles a supplier invoice whole and a bank collection that
// settles half of a client invoice, each confirmed, allocated and posted as
// a confirming save does.
#include "database/Demo.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/TaxReturnProcedures.h"
#include "payments/database/PaymentKinds.h"
#include "payments/database/PaymentProcedures.h"
#include "payments/database/PaymentsProcedureGroups.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::payments {

using pv::db::Connection;
using pv::db::params;

namespace paymentdemo {

// Wraps the text in single quotes, because a template line's explanation is written as an SQL
// literal beside column names and conditions. Nothing inside is escaped, so the text must not hold
// an apostrophe itself.
QString quotedText(const QString& s) { return QLatin1Char('\'') + s + QLatin1Char('\''); }

// The common document's article kinds: a payment books each line's
// expense and deductible VAT against the bank or the cash desk it left; a
// collection books the money against other income and collected VAT.
void writeArticleTemplates(Connection& con, int noteType)
{
    // Looked up once for both kinds. These are used as plain accounts here, without the ContBanca
    // or ContCasa fallback that moneyAccountOf builds for the other templates.
    const QString bank = ledger::DemoPostableAccount(con, QStringLiteral("5121"));
    const QString cash = ledger::DemoPostableAccount(con, QStringLiteral("5311"));
    // What differs between the two kinds: `counter` takes the ValoareLei amount, `vat` the
    // ValTVALei amount, and `payment` decides whether the money account stands on the credit side
    // (true) or on the debit side (false).
    struct Side {
        int kind;
        const char* name;
        const char* counter;
        const char* vat;
        bool payment;
    };
    for (const Side& s : {Side{TipPlataCommonArticole, "Plata directa", "628", "4426", true},
                          Side{TipIncasareCommonArticole, "Incasare directa", "758", "4427", false}}) {
        // One existing template row for the kind is enough to skip it, so a second run neither
        // doubles the lines nor overwrites a template changed in the meantime.
        if (con.scalar(QStringLiteral("select count(*) from _C_MachetaContareXTipTran where IdTipTran = :t"),
                       params({{QStringLiteral("t"), s.kind}}))
                .toInt()
            > 0)
            continue;
        const QString counter = ledger::DemoPostableAccount(con, QString::fromLatin1(s.counter));
        const QString vat = ledger::DemoPostableAccount(con, QString::fromLatin1(s.vat));
        const QString text = quotedText(QString::fromLatin1(s.name));
        // Each kind ends up with four lines, two for the bank and two for the cash desk. For a
        // bank payment, 628 is debited against 5121 with ValoareLei, and 4426 against 5121 with
        // ValTVALei. A collection swaps the sides.
        QList<ledger::DemoTemplateLine> lines;
        for (const auto& [condition, money] : {std::pair{QStringLiteral("IsBanca = 1"), bank}, std::pair{QStringLiteral("IsBanca = 0"), cash}}) {
            // The VAT line carries the bank or desk condition plus its own test, so a document
            // without VAT posts only its ValoareLei line.
            const QString taxed = condition + QStringLiteral(" and ValTVALei <> 0");
            if (s.payment)
                lines << ledger::DemoTemplateLine{condition, counter, money, QStringLiteral("ValoareLei"), text}
                      << ledger::DemoTemplateLine{taxed, vat, money, QStringLiteral("ValTVALei"), text};
            else
                lines << ledger::DemoTemplateLine{condition, money, counter, QStringLiteral("ValoareLei"), text}
                      << ledger::DemoTemplateLine{taxed, money, vat, QStringLiteral("ValTVALei"), text};
        }
        ledger::WriteDemoTemplate(con, s.kind, QString::fromLatin1(s.name), noteType, lines,
                                  QStringLiteral("_vw_C_Contare_DF_ArticoleCommon"));
    }
}

} // namespace paymentdemo

// Gives the text to put into a template line, which may be an SQL expression and not an account
// number. A symbol starting with 512 yields coalesce(ContBanca, account), one starting with 531
// yields coalesce(ContCasa, account), and anything else the account alone. Callers may therefore
// compare results only with other results of this method, never with a bare account.
QString moneyAccountOf(Connection& con, const char* symbol)
{
    const QString account = ledger::DemoPostableAccount(con, QString::fromLatin1(symbol));
    // The prefix is tested on the symbol passed in, not on the account it resolved to, so the
    // choice does not depend on how the chart divides that account.
    if (QLatin1String(symbol).startsWith(QLatin1String("512")))
        return QStringLiteral("coalesce(ContBanca, %1)").arg(account);
    if (QLatin1String(symbol).startsWith(QLatin1String("531")))
        return QStringLiteral("coalesce(ContCasa, %1)").arg(account);
    return account;
}

namespace paymentdemo {

// Builds each kind's lines in three steps whose order matters: the base lines, then the split of
// the first line into settlement and advance, then the split of the money lines into bank and
// desk. The advance line has to be there before the last step, or advances paid from a desk would
// have no line of their own.
void writeTemplates(Connection& con)
{
    // The note type and the two exchange difference accounts are the same for all kinds, so they
    // are resolved once before the loop.
    const int noteType = ledger::DemoInvoiceNoteType(con);
    const QString loss = ledger::DemoPostableAccount(con, QStringLiteral("665"));
    const QString gain = ledger::DemoPostableAccount(con, QStringLiteral("765"));
    for (const PaymentKind& k : PaymentKinds()) {
        // A later-allocation screen has no documents of its own.
        if (k.allocationScreen)
            continue;
        // The same guard as in writeArticleTemplates: a kind with a template already in place is
        // left untouched, and the rest are still filled in.
        if (con.scalar(QStringLiteral("select count(*) from _C_MachetaContareXTipTran where IdTipTran = :t"),
                       params({{QStringLiteral("t"), k.idTipTran}}))
                .toInt()
            > 0)
            continue;
        const PaymentSide& side = PaymentSideOf(k.sens);
        // The money moves on the ledger account of the document's own bank
        // account or cash desk (the chart's first of the kind's account when
        // that one names none).
        const QString money = moneyAccountOf(con, k.moneyAccount);
        // The other payments and collections post against the sundry
        // creditors and debtors, the rest against the partner.
        const QString partner =
            ledger::DemoPostableAccount(con, QString::fromLatin1(k.counterAccount ? k.counterAccount : side.partnerAccount));
        const QString name = QString::fromLatin1(k.name);
        QList<ledger::DemoTemplateLine> lines;
        // The amounts are posted as positive numbers on both sides. For a debt of 100 paid with
        // 95, the lines balance when ValoareFaraDif is 95 and DifNegativa 5: the partner is
        // debited 95 and 5, the money credited 95 and the gain 5. Paid with 105, the partner takes
        // 100, the loss 5 and the money 105. The collection branch mirrors this with debit and
        // credit exchanged.
        if (k.sens == 'O')
            // The supplier's debt goes at what it was booked for; paying
            // dearer is a loss, cheaper a gain.
            lines = {{QString(), partner, money, QStringLiteral("ValoareFaraDif"), quotedText(name)},
                     {QStringLiteral("DifPozitiva <> 0"), loss, money, QStringLiteral("DifPozitiva"), quotedText(QStringLiteral("Diferente de curs"))},
                     {QStringLiteral("DifNegativa <> 0"), partner, gain, QStringLiteral("DifNegativa"), quotedText(QStringLiteral("Diferente de curs"))}};
        else
            lines = {{QString(), money, partner, QStringLiteral("ValoareFaraDif"), quotedText(name)},
                     {QStringLiteral("DifPozitiva <> 0"), money, gain, QStringLiteral("DifPozitiva"), quotedText(QStringLiteral("Diferente de curs"))},
                     {QStringLiteral("DifNegativa <> 0"), loss, partner, QStringLiteral("DifNegativa"), quotedText(QStringLiteral("Diferente de curs"))}};
        // An advance is no settlement of an invoice: paid to a supplier it
        // is a debt of the supplier's (409), collected from a client one to
        // the client (419), until its closing moves it onto the partner.
        const bool closing = k.idTipTran == TipInchidereAvansPlata || k.idTipTran == TipInchidereAvansIncasare;
        // Closings keep the partner account even though they concern advances, because they are
        // what moves the amount onto the partner. Kinds with a counter account of their own do not
        // post on the partner's account at all, so they keep a single first line too.
        if (!closing && !k.counterAccount) {
            const QString advances = ledger::DemoPostableAccount(con, k.sens == 'O' ? QStringLiteral("409") : QStringLiteral("419"));
            // A copy of the first line, so the money account and the amount column stay the same
            // and only the condition, the partner's side and the explanation are replaced.
            ledger::DemoTemplateLine advance = lines.first();
            // The first line had no condition until now, so nothing is lost by assigning one.
            // Together with the advance's condition it splits the documents: a null or 0 IsAvans
            // takes this line, a 1 takes the other, and no document matches both.
            lines.first().conditie = QStringLiteral("coalesce(IsAvans, 0) = 0");
            // The assignment below picks the field to replace: the debit for money going out, the
            // credit for money coming in, which is where the partner stands in the first line.
            advance.conditie = QStringLiteral("coalesce(IsAvans, 0) = 1");
            (k.sens == 'O' ? advance.debit : advance.credit) = advances;
            advance.explicatie = quotedText(QStringLiteral("Avans ") + name);
            lines.insert(1, advance);
        }
        if (k.deskAccount) {
            // Paid from a desk the money is the desk's: each line moving it
            // twice, by bank and by desk.
            const QString desk = moneyAccountOf(con, k.deskAccount);
            // A separate list, because the number of lines changes while the old one is being
            // walked. With an advance line there are four lines, three of which move money, so the
            // result has seven: three pairs and the one line between the partner or loss and gain
            // accounts.
            QList<ledger::DemoTemplateLine> both;
            for (const ledger::DemoTemplateLine& l : lines) {
                // A line that does not touch the money account reads the same for bank and desk,
                // so it goes over once without a PrinCasa test. The comparison is on the whole
                // text, including any coalesce, so the lines must have been built with this very
                // `money` value.
                if (l.debit != money && l.credit != money) {
                    both << l;
                    continue;
                }
                for (const bool byDesk : {false, true}) {
                    ledger::DemoTemplateLine one = l;
                    const QString how = byDesk ? QStringLiteral("PrinCasa = 1") : QStringLiteral("PrinCasa = 0");
                    // An empty condition must not leave a leading "and". "DifPozitiva <> 0"
                    // becomes "DifPozitiva <> 0 and PrinCasa = 0" for the bank and "DifPozitiva <>
                    // 0 and PrinCasa = 1" for the desk, so just one of the pair applies to a
                    // document.
                    one.conditie = l.conditie.isEmpty() ? how : l.conditie + QStringLiteral(" and ") + how;
                    if (byDesk) {
                        // Both sides are tested because the money is credited on payments and
                        // debited on collections.
                        if (one.debit == money)
                            one.debit = desk;
                        if (one.credit == money)
                            one.credit = desk;
                    }
                    both << one;
                }
            }
            lines = both;
        }
        // The conditions and amounts above are written as column names, so they have to match the
        // view named here. The article kinds use another view and other column names.
        ledger::WriteDemoTemplate(con, k.idTipTran, name, noteType, lines, QStringLiteral("_vw_C_Contare_DF_PlataIncasare"));
    }
    writeArticleTemplates(con, noteType);
}

// Returns the firm's lowest numbered bank account, or creates one when there is none. The result
// is null when the firm setting or every bank is missing, and callers must test for that before
// writing bank documents.
QVariant ownBankAccount(Connection& con)
{
    // The setting is text, so the firm's id is cast to text for the comparison instead of the
    // setting to a number. With no matching account, min still returns one row, holding null,
    // which is what the next test looks for.
    const QVariant existing = con.scalar(QStringLiteral("select min(IdContBanca) from _ContBanca where cast(IdFirma as varchar(20)) = "
                                                        "(select trim(Valoare) from _Initializari where Nume = 'HostIdFirma')"));
    if (!existing.isNull())
        return existing;
    const QVariant firm = con.scalar(QStringLiteral("select trim(Valoare) from _Initializari where Nume = 'HostIdFirma'"));
    // The account's IBAN is a Banca Transilvania one (BTRL).
    QVariant bank = con.scalar(QStringLiteral("select min(IdBanca) from _Banca where trim(CodExport) = 'BTRL' or Nume = 'Banca Transilvania'"));
    // Any bank will do when the preferred one is not in the list; the lowest id keeps the choice
    // repeatable.
    if (bank.isNull())
        bank = con.scalar(QStringLiteral("select min(IdBanca) from _Banca"));
    const QVariant lei = con.scalar(QStringLiteral("select IdValuta from _Valuta where Nume = 'RON'"));
    // Only the firm and the bank are required. The currency is not tested, so without a RON row
    // the account is written with a null currency.
    if (firm.isNull() || bank.isNull())
        return {};
    // The id is worked out before the insert so that it can be returned afterwards. An empty table
    // gives 0 + 1 = 1.
    const QVariant id = con.scalar(QStringLiteral("select coalesce(max(IdContBanca), 0) + 1 from _ContBanca"));
    con.execute(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, IdValuta, NrCont, IsImplicit) "
                               "values (:id, :f, :b, :v, 'RO49BTRL0000000000000001', 1)"),
                params({{QStringLiteral("id"), id}, {QStringLiteral("f"), firm.toInt()}, {QStringLiteral("b"), bank},
                        {QStringLiteral("v"), lei}}));
    return id;
}

// Calls one of the ledger's procedures for a document already in the tables. The caller gives only
// the document's id and the parameters particular to that procedure; what the call gives back is
// not used.
void run(Connection& con, const QString& procedure, int document, const QList<QPair<QString, QVariant>>& extra = {})
{
    db::Params p;
    // The same 1 that the inserts of the documents write into IdSpatiu; the two have to agree for
    // the procedure to find its document.
    p.set(QStringLiteral("@IdSpatiu"), 1);
    // The posting procedure names its document parameter differently from the other two called
    // here, so a further procedure must be checked against this choice.
    p.set(procedure == QLatin1String("_C_ContareDocInTran") ? QStringLiteral("@IdDocument") : QStringLiteral("@IdDocumentFinanciar"),
          document);
    for (const auto& [name, value] : extra)
        p.set(name, value);
    con.callProcedure(procedure, p);
}

// The rest of a confirming save of a document allocated whole to one
// invoice: its location row, its allocation row and date (`p` names the
// document :f, the invoice :d, the amount :v, the day :day and the location
// row :x), the invoice's rest checked, the partner's balance, the posting.
void allocateAndPost(Connection& con, const PaymentSide& side, int id, const db::Params& p)
{
    // One set of values serves every statement of a document, each using the names it needs; this
    // one takes only :x and :f. Renaming a value in a caller therefore means changing these
    // statements too.
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentFinanciar, IdLocatie) values (:x, 1, :f, 1)"),
                p);
    // The table's name comes from the side and is put in with arg, since a name cannot be a bound
    // parameter; the values stay bound. The amount is the same :v the document was written with,
    // so nothing of it is left to allocate.
    con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare, EchivalentValuta) "
                               "values (1, :f, :d, :v, null)")
                    .arg(QLatin1String(side.allocationTable)),
                p);
    con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdDocumentFinanciar, IdDocument, MomentOperare) values (1, :f, :d, :day)")
                    .arg(QLatin1String(side.momentTable)),
                p);
    // The procedures receive only the document's id and read the rest from the tables, so the
    // three rows above have to be written first.
    run(con, QStringLiteral("_VerificaAlocareFacturi"), id);
    // The side supplies the type, which lets payments and collections share this code.
    run(con, QStringLiteral("_SaveCreditDocumentIesire"), id,
        {{QStringLiteral("@Sens"), 1}, {QStringLiteral("@Tip"), QString::fromLatin1(side.balanceTip)}});
    // Documents allocated to an invoice are posted with flag 101; the ones written here without an
    // allocation use 100.
    run(con, QStringLiteral("_C_ContareDocInTran"), id,
        {{QStringLiteral("@Tip"), QStringLiteral("DF")}, {QStringLiteral("@External"), 0}, {QStringLiteral("@Flag"), 101}});
}

// One bank document of the kind, confirmed, allocated to the invoice for
// `amount` and posted.
void settle(Connection& con, const PaymentKind& kind, const QVariant& account, int invoice, double amount, const QString& number)
{
    // Partner, work point, currency and date are taken from the invoice, so the payment agrees
    // with what it settles. The payment is thus dated on the invoice's day and not today. An
    // unknown invoice ends the method before any counter is advanced or row written.
    const db::ResultSet inv = con.select(QStringLiteral("select IdPartener, IdPunctLucru, IdValuta, DataDocument from _Document "
                                                        "where IdSpatiu = 1 and IdDocument = :d"),
                                         params({{QStringLiteral("d"), invoice}}));
    if (inv.isEmpty())
        return;
    const PaymentSide& side = PaymentSideOf(kind.sens);
    const int id = int(ledger::NextCounterId(con, QStringLiteral("DocumentFinanciar")));
    const db::Params p = params({{QStringLiteral("f"), id},
                                 {QStringLiteral("n"), number},
                                 {QStringLiteral("t"), kind.idTipTran},
                                 {QStringLiteral("sens"), QString(QLatin1Char(kind.sens))},
                                 {QStringLiteral("v"), amount},
                                 {QStringLiteral("p"), inv.rows[0][0]},
                                 {QStringLiteral("pl"), inv.rows[0][1]},
                                 {QStringLiteral("val"), inv.rows[0][2]},
                                 {QStringLiteral("day"), inv.rows[0][3]},
                                 {QStringLiteral("acc"), account},
                                 {QStringLiteral("tb"), TipDocBancaOrdinPlata},
                                 {QStringLiteral("d"), invoice},
                                 {QStringLiteral("x"), ledger::NextCounterId(con, QStringLiteral("_C_DocXDocument"))}});
    // Written as already confirmed and allocated, with ValDisponibila 0 because the whole amount
    // goes to the invoice. Both rates are 1, so ValoareValutaFacturi is the same :v as the
    // document's value.
    con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, DataContabila, "
                               "ValDocument, ValDisponibila, MomentOperare, IdOperator, IdTipDocument, IsStornat, IdValuta, Curs, "
                               "DataConfirmare, SeContabilizeaza, IsConfirmat, Sens, IsAlocat, IdPartener, IdPunctLucru, IsAvans, "
                               "IdValutaAlocare, CursValutarAlocare, ValoareValutaFacturi) values (1, :f, 0, :n, :day, :day, :v, 0, "
                               "getdate(), 1, :t, 0, :val, 1, getdate(), 1, 1, :sens, 1, :p, :pl, 0, :val, 1, :v)"),
                p);
    // Shares the id of the row above, which must exist first. Only the firm's own account is
    // recorded.
    con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdContBanca, IdContBancaProprie, "
                               "IdTipDocBanca) values (1, :f, null, :acc, :tb)"),
                p);
    allocateAndPost(con, side, id, p);
}

// The first confirmed invoice of the side with a rest, and that rest.
std::pair<int, double> openInvoice(Connection& con, const PaymentSide& side)
{
    // The left join with coalesce counts an invoice without allocations as 0 allocated: 1190 to
    // pay and nothing allocated leaves 1190. The rest must exceed 1, so an invoice with 0.50 left
    // is passed over. Ordering by date and then id gives the same invoice each time for the same
    // data. Both names go into one arg call, so text inserted for %1 is not searched again for %2.
    const db::ResultSet rs = con.select(
        QStringLiteral("select D.IdDocument, F.ValDePlata - coalesce(V.Alocate, 0) from _Document D inner join _Factura F "
                       "on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument left join %1 V on V.IdSpatiu = D.IdSpatiu "
                       "and V.IdDocument = D.IdDocument where D.IdSpatiu = 1 and D.IsConfirmat = 1 and D.IsAnulat = 0 "
                       "and D.IdTipTran in (%2) and D.IdPartener is not null and F.ValDePlata - coalesce(V.Alocate, 0) > 1 "
                       "order by D.DataDocument, D.IdDocument")
            .arg(QLatin1String(side.allocatedView), QLatin1String(side.invoiceTypes)));
    // An invoice id of 0 stands for "none found"; callers test the id before using the rest.
    if (rs.isEmpty())
        return {0, 0};
    return {rs.rows[0][0].toInt(), db::convertValue(rs.rows[0][1], db::FieldType::Float).toDouble()};
}

// The explanations of the other financial documents, and one other bank
// payment (a supplier's rent, say) confirmed and posted against the sundry
// creditors.
void otherPayment(Connection& con, const QVariant& account)
{
    // The explanations are added only to an empty list; a single existing entry keeps the list as
    // it is.
    if (con.scalar(QStringLiteral("select count(*) from _ElemDictionar where IdDic = :d"),
                   params({{QStringLiteral("d"), DicExplicatieDocFin}}))
            .toInt()
        == 0)
        for (const auto& [name, code] : {std::pair{"Chirie", "612"}, std::pair{"Alte cheltuieli", "628"}})
            con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (:id, :n, :d, 1, :c)"),
                        params({{QStringLiteral("id"), ledger::NextCounterId(con, QStringLiteral("ElemDic"))},
                                {QStringLiteral("n"), QString::fromLatin1(name)},
                                {QStringLiteral("d"), DicExplicatieDocFin},
                                {QStringLiteral("c"), QString::fromLatin1(code)}}));
    const db::ResultSet supplier = con.select(QStringLiteral("select min(IdFirma) from _Firma where IsFurnizor = 1 and IsActiv = 1"));
    // An aggregate over no rows still returns one row, with null in it, so the empty test alone
    // would not catch a missing supplier.
    if (supplier.isEmpty() || supplier.rows[0][0].isNull())
        return;
    const int id = int(ledger::NextCounterId(con, QStringLiteral("DocumentFinanciar")));
    const db::Params p = params({{QStringLiteral("f"), id},
                                 {QStringLiteral("t"), TipAltePlatiBanca},
                                 {QStringLiteral("day"), QDateTime(QDate::currentDate(), QTime(0, 0))},
                                 {QStringLiteral("p"), supplier.rows[0][0]},
                                 {QStringLiteral("acc"), account},
                                 {QStringLiteral("tb"), TipDocBancaOrdinPlata},
                                 {QStringLiteral("x"), ledger::NextCounterId(con, QStringLiteral("_C_DocXDocument"))}});
    // The currency's id is read within the insert itself, so the document row is written only if a
    // RON row exists. No invoice stands behind this payment, hence IsAlocat 0 and no work point.
    con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, DataContabila, "
                               "ValDocument, ValDisponibila, MomentOperare, IdOperator, IdTipDocument, IsStornat, IdValuta, Curs, "
                               "DataConfirmare, SeContabilizeaza, IsConfirmat, Sens, IsAlocat, IdPartener, IsAvans, IdValutaAlocare, "
                               "CursValutarAlocare, ValoareValutaFacturi) select 1, :f, 0, 'APB1', :day, :day, 250, 0, "
                               "getdate(), 1, :t, 0, IdValuta, 1, getdate(), 1, 1, 'O', 0, :p, 0, IdValuta, 1, 250 from _Valuta "
                               "where Nume = 'RON'"),
                p);
    con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdContBanca, IdContBancaProprie, "
                               "IdTipDocBanca) values (1, :f, null, :acc, :tb)"),
                p);
    // With min and no group by, the select gives exactly one row even if the dictionary has no
    // entries; the explanation's id is then null.
    con.execute(QStringLiteral("insert into _DocumentFinanciarEx (IdSpatiu, IdDocumentFinanciar, IdTipDocEx, Comentariu) "
                               "select 1, :f, min(IdElemDic), 'Chirie' from _ElemDictionar where IdDic = -23"),
                p);
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentFinanciar, IdLocatie) values (:x, 1, :f, 1)"),
                p);
    // The posting is called directly and not through allocateAndPost, because without an invoice
    // there is no allocation to write or check.
    run(con, QStringLiteral("_C_ContareDocInTran"), id,
        {{QStringLiteral("@Tip"), QStringLiteral("DF")}, {QStringLiteral("@External"), 0}, {QStringLiteral("@Flag"), 100}});
}

// The common document's two article kinds, paid and collected through the
// firm's bank account, confirmed and posted: a direct payment of a
// supplier's service with VAT, and a direct collection of other income.
void articleDocuments(Connection& con, const QVariant& account)
{
    // One row of the table below, holding all that differs between the two documents.
    // `transaction` goes into IdTipTranzactie, and `partnerFilter` is a piece of SQL pasted into
    // the query, so it must stay fixed text and not come from input.
    struct Article {
        int kind, transaction;
        const char* sens;
        const char* number;
        const char* partnerFilter;
        const char* text;
        double net, vatRate;
    };
    // Dated today: the service at the standard rate in force today.
    const double rate = ledger::StandardVatRate(QDate::currentDate());
    for (const Article& a : {Article{TipPlataCommonArticole, -309201, "O", "PD1", "IsFurnizor = 1", "Servicii protocol", 100, rate},
                             Article{TipIncasareCommonArticole, -309401, "I", "ID1", "IsClient = 1", "Venituri diverse", 200, 0}}) {
        // The lowest id among the active firms of the right sort, so both documents get a partner
        // without naming one.
        const QVariant partner =
            con.scalar(QStringLiteral("select min(IdFirma) from _Firma where IsActiv = 1 and %1").arg(QLatin1String(a.partnerFilter)));
        // The total is built from net and rate, so the three amounts on the line agree. The
        // collection has 200 at rate 0: VAT 0, paid 200, and only its ValoareLei template line
        // applies. At a rate of 20, the payment's 100 would give VAT 20 and 120 paid.
        const double vat = a.net * a.vatRate / 100, paid = a.net + vat;
        const int id = int(ledger::NextCounterId(con, QStringLiteral("DocumentFinanciar")));
        const db::Params p = params({{QStringLiteral("f"), id},
                                     {QStringLiteral("t"), a.kind},
                                     {QStringLiteral("tt"), a.transaction},
                                     {QStringLiteral("m"), ModalitateBanca},
                                     {QStringLiteral("sens"), QString::fromLatin1(a.sens)},
                                     {QStringLiteral("n"), QString::fromLatin1(a.number)},
                                     {QStringLiteral("day"), QDateTime(QDate::currentDate(), QTime(0, 0))},
                                     {QStringLiteral("p"), partner},
                                     {QStringLiteral("acc"), account},
                                     {QStringLiteral("tb"), TipDocBancaOrdinPlata},
                                     {QStringLiteral("x"), ledger::NextCounterId(con, QStringLiteral("_C_DocXDocument"))},
                                     {QStringLiteral("l"), ledger::NextCounterId(con, QStringLiteral("ElemDocumentFinanciar"))},
                                     {QStringLiteral("den"), QString::fromLatin1(a.text)},
                                     {QStringLiteral("net"), a.net},
                                     {QStringLiteral("vat"), vat},
                                     {QStringLiteral("rate"), a.vatRate},
                                     {QStringLiteral("paid"), paid}});
        // The document carries the total with VAT; the split into net and VAT is kept on its line.
        // As in otherPayment, the row depends on RON being among the currencies.
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, DataContabila, "
                                   "ValDocument, ValDisponibila, MomentOperare, IdOperator, IdTipDocument, IsStornat, IdValuta, Curs, "
                                   "DataConfirmare, SeContabilizeaza, IsConfirmat, Sens, IsAlocat, IdPartener, IsAvans, IdValutaAlocare, "
                                   "CursValutarAlocare, IdModalitatePlata, IdTipTranzactie) select 1, :f, 0, :n, :day, :day, :paid, 0, "
                                   "getdate(), 1, :t, 0, IdValuta, 1, getdate(), 1, 1, :sens, 0, :p, 0, IdValuta, 1, :m, :tt "
                                   "from _Valuta where Nume = 'RON'"),
                    p);
        con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdContBanca, IdContBancaProprie, "
                                   "IdTipDocBanca) values (1, :f, null, :acc, :tb)"),
                    p);
        // A single line stands for the whole document: quantity 1 at a price equal to :paid, so
        // the price includes VAT, while Valoare and ValTVA hold the two parts that add up to it.
        con.execute(QStringLiteral("insert into _ElemDocumentFinanciar (IdSpatiu, IdElemDocumentFinanciar, IdDocumentFinanciar, Denumire, "
                                   "Valoare, ValTVA, ValPlata, ProcTVA, Pret, Cant) values (1, :l, :f, :den, :net, :vat, :paid, :rate, "
                                   ":paid, 1)"),
                    p);
        // Extends the line just written and repeats its key, :l and :f, so the two must be written
        // as a pair.
        con.execute(QStringLiteral("insert into _ElemDocumentFinanciarEx (IdSpatiu, IdElemDocumentFinanciar, IdDocumentFinanciar, "
                                   "IsStocabil, IsObInv, IsInFolosinta) values (1, :l, :f, 0, 0, 0)"),
                    p);
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentFinanciar, IdLocatie) values (:x, 1, :f, 1)"),
                    p);
        run(con, QStringLiteral("_C_ContareDocInTran"), id,
            {{QStringLiteral("@Tip"), QStringLiteral("DF")}, {QStringLiteral("@External"), 0}, {QStringLiteral("@Flag"), 100}});
    }
}

// A cash receipt of each of the first two sales agents (today, into the
// head office's cash desk, collecting a part of the first open client
// invoice), confirmed and posted, and an open border of the first agent's
// receipt, of the border type paid into the bank.
void cashReceipts(Connection& con)
{
    const db::ResultSet agents =
        con.select(QStringLiteral("select IdPersoana from _Persoana where IsAgentVanzari = 1 order by IdPersoana limit 2"));
    // The search is made afresh, so it sees what earlier settlements left. In LoadDocumentsDemo a
    // client invoice of 1000 has 500 collected first; if it is found again here, the rest is 500.
    const auto [invoice, rest] = openInvoice(con, PaymentSideOf('I'));
    // Everything is checked before the first insert: the loop reads two agents' rows, and the
    // invoice found is read again below without another test.
    if (agents.rows.size() < 2 || invoice == 0 || rest < 1)
        return;
    const db::ResultSet inv = con.select(QStringLiteral("select IdPartener, IdPunctLucru, IdValuta from _Document where IdSpatiu = 1 "
                                                        "and IdDocument = :d"),
                                         params({{QStringLiteral("d"), invoice}}));
    const PaymentSide& side = PaymentSideOf('I');
    const QDateTime day(QDate::currentDate(), QTime(0, 0));
    // Written both as the explanation of each receipt and as that of the border, so that the
    // receipts and the border they can go on agree.
    constexpr int BorderBankType = -2031002;
    QList<int> receipts;
    // The rest is not read again between the two receipts, so both shares are of the same amount:
    // a rest of 500 gives 100 and then 50, leaving 350 on the invoice.
    for (int a = 0; a < 2; ++a) {
        const int id = int(ledger::NextCounterId(con, QStringLiteral("DocumentFinanciar")));
        // A new register for each receipt, since the register belongs to one agent.
        const int reg = int(ledger::NextCounterId(con, QStringLiteral("CentralizatorCasa")));
        // A fifth and a tenth of what is left of the invoice.
        const double value = Money::fromDouble(rest / (a == 0 ? 5 : 10)).rounded(2).toDouble();
        const db::Params p = params({{QStringLiteral("f"), id},
                                     {QStringLiteral("n"), QStringLiteral("CHD-%1").arg(a + 1)},
                                     {QStringLiteral("t"), TipChitantaCasa},
                                     {QStringLiteral("v"), value},
                                     {QStringLiteral("p"), inv.rows[0][0]},
                                     {QStringLiteral("pl"), inv.rows[0][1]},
                                     {QStringLiteral("val"), inv.rows[0][2]},
                                     {QStringLiteral("day"), day},
                                     {QStringLiteral("e"), BorderBankType},
                                     {QStringLiteral("reg"), reg},
                                     {QStringLiteral("ag"), agents.rows[a][0]},
                                     {QStringLiteral("desk"), pv::database::DemoCashDesk},
                                     {QStringLiteral("d"), invoice},
                                     {QStringLiteral("x"), ledger::NextCounterId(con, QStringLiteral("_C_DocXDocument"))}});
        // The values follow the pattern of a bank settlement, confirmed and allocated whole at
        // rate 1, but the date is today's and not the invoice's.
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, DataContabila, "
                                   "ValDocument, ValDisponibila, MomentOperare, IdOperator, IdTipDocument, IsStornat, IdValuta, Curs, "
                                   "DataConfirmare, SeContabilizeaza, IsConfirmat, Sens, IsAlocat, IdPartener, IdPunctLucru, IsAvans, "
                                   "IdValutaAlocare, CursValutarAlocare, ValoareValutaFacturi, IdExpl, Comment) values (1, :f, 0, :n, "
                                   ":day, :day, :v, 0, getdate(), 1, :t, 0, :val, 1, getdate(), 1, 1, 'I', 1, :p, :pl, 0, :val, 1, "
                                   ":v, :e, 'Incasare agent')"),
                    p);
        // The register comes before the _ChitantaFiscala row, which refers to it through :reg.
        con.execute(QStringLiteral("insert into _CentralizatorCasa (IdSpatiu, IdCentralizatorCasa, IdAgent, IsFinalizat) values "
                                   "(1, :reg, :ag, 0)"),
                    p);
        con.execute(QStringLiteral("insert into _ChitantaFiscala (IdSpatiu, IdDocumentFinanciar, IdCentralizatorCasa) values (1, :f, :reg)"),
                    p);
        // The desk's row takes the place that _DocumentBanca has for documents going through the
        // bank.
        con.execute(QStringLiteral("insert into _DocumentCasa (IdSpatiu, IdDocumentFinanciar, IdCasa) values (1, :f, :desk)"), p);
        allocateAndPost(con, side, id, p);
        // Kept for the border, which takes the first one only. The loop always adds two, so
        // first() below has an element.
        receipts << id;
    }
    const int border = int(ledger::NextCounterId(con, QStringLiteral("DocumentFinanciarMaster")));
    const db::Params b = params({{QStringLiteral("b"), border},
                                 {QStringLiteral("day"), day},
                                 {QStringLiteral("ag"), agents.rows[0][0]},
                                 {QStringLiteral("val"), inv.rows[0][2]},
                                 {QStringLiteral("e"), BorderBankType},
                                 {QStringLiteral("f"), receipts.first()}});
    // The total is copied from the receipt's own row, so the receipt has to be saved before the
    // border. The border is written under IdSpatiu -1 while the receipt it reads is under 1.
    // IsFinalizat 0 and no number leave it open.
    con.execute(QStringLiteral("insert into _DocumentFinanciarMaster (IdSpatiu, IdDocumentFinanciarMaster, IdOperator, Numar, Data, "
                               "ValoareTotala, IsFinalizat, DataIntroducere, IsAnulat, Descriere, IdTipDocument, IdPersoana, IdValuta) "
                               "select -1, :b, 1, null, :day, ValDocument, 0, :day, 0, 'Borderou demo', -2026711, :ag, :val "
                               "from _DocumentFinanciar where IdSpatiu = 1 and IdDocumentFinanciar = :f"),
                b);
    // Carries the same -1 and :b as the border's main row, being its second half.
    con.execute(QStringLiteral("insert into _BorderouChitante (IdSpatiu, IdDocumentFinanciarMaster, IdExplicatie) values (-1, :b, :e)"), b);
    // Joins border and receipt by their ids; IdSpatiu here is the receipt's 1, not the border's
    // -1.
    con.execute(QStringLiteral("insert into _DocumentFinanciarMasterXDoc (IdSpatiu, IdDocumentFinanciarMaster, IdDocumentFinanciar, Tip, "
                               "Stare) values (1, :b, :f, 'C', 0)"),
                b);
}

} // namespace paymentdemo

// Opens settle to code outside the inner namespace. The amount is neither rounded nor compared
// with the invoice's rest here, so the caller should pass a value of two decimals that the invoice
// can still take. An unknown invoice writes nothing.
void DemoSettleInvoice(Connection& con, const PaymentKind& kind, int account, int invoice, double amount, const QString& number)
{
    paymentdemo::settle(con, kind, account, invoice, amount, number);
}

// The templates come first because the documents are posted as they are written. A second call
// reuses existing templates and the bank account, but adds further documents, settling whatever
// invoices are still open.
void LoadDocumentsDemo(Connection& con)
{
    using namespace paymentdemo;
    writeTemplates(con);
    // The templates' transactions get their primary document types, as the
    // screens keep the two in step.
    ledger::linkDemoPrimaryTypes(con);
    const QVariant account = ownBankAccount(con);
    // Without a bank account the templates stay in place and no document is written, not even the
    // cash receipts, which do not use the account.
    if (account.isNull())
        return;
    // Both pointers are used below without a test, so these two types must remain among the
    // payment kinds.
    const PaymentKind* payment = PaymentKindByType(TipPlataBanca);
    const PaymentKind* collection = PaymentKindByType(TipIncasareBanca);
    // A supplier invoice paid whole, a client invoice collected by half.
    if (const auto [invoice, rest] = openInvoice(con, PaymentSideOf('O')); invoice != 0)
        settle(con, *payment, account, invoice, Money::fromDouble(rest).rounded(2).toDouble(), QStringLiteral("OP1"));
    // Halving can leave a third decimal, as 100.25 / 2 = 50.125, hence the rounding to two. Since
    // openInvoice returns only rests above 1, the half cannot round to zero.
    if (const auto [invoice, rest] = openInvoice(con, PaymentSideOf('I')); invoice != 0)
        settle(con, *collection, account, invoice, Money::fromDouble(rest / 2).rounded(2).toDouble(), QStringLiteral("IB1"));
    otherPayment(con, account);
    articleDocuments(con, account);
    // Runs after the half collection, so the receipts take their shares of what that one left.
    cashReceipts(con);
}

} // namespace pv::payments
