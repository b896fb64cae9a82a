// The statement rows that move the firm's own money: a cash deposit into
// the account (a deposit voucher: the desk's leg on the cash day, the
// account's on the bank's), a cash withdrawal into a desk (the own
// operation, its note on the bank's day), a transfer between two own
// accounts (each leg on its own day, at the row's rate) and an advance paid
// to an employee (joined to the settlement chosen for the row). Each
// document is made confirmed and posted, as its own screen's confirming
// save makes it; its notes then join the statement like the others'.
#include "cashbank/database/StatementMakers.h"

#include <QDateTime>
#include <functional>

#include "cashbank/database/StatementImport.h"
#include "cashbank/database/StoredAmounts.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "payments/database/PaymentKinds.h"
#include "platform/db/Connection.h"

namespace pv::cashbank {

using pv::db::Connection;
using pv::db::DbError;

namespace ownmakers {

constexpr int DepositVoucher = -220001;
constexpr int VoucherCashLeg = -10005;
constexpr int BankTransfer = -120011;
constexpr int TransferOut = -120013;
constexpr int TransferIn = -120014;
constexpr int OwnBankDocument = -10003;
constexpr int WithdrawalToDesk = -400003;
constexpr int AdvanceOperation = -120140;
constexpr int Settlement = -120018;

QVariant col(const StatementRow& row, const char* name) { return row.columns.value(QLatin1String(name)); }

QDateTime dayOf(const QVariant& v) { return QDateTime(v.toDateTime().date(), QTime()); }

Money amountOf(const StatementRow& row) { return StoredAmount(col(row, "Credit")) + StoredAmount(col(row, "Debit")); }

bool isDebit(const StatementRow& row) { return StoredAmount(col(row, "Debit")) > Money(); }

QVariant leiCurrency(Connection& con)
{
    return con.scalar(QStringLiteral("select min(IdValuta) from _Valuta where upper(Nume) in ('RON', 'LEI')"));
}

QVariant accountCurrency(Connection& con, const QVariant& account)
{
    return con.scalar(QStringLiteral("select IdValuta from _ContBanca where IdContBanca = :a"),
                      db::params({{QStringLiteral("a"), account}}));
}

// The rate of the currency on the day: 1 for lei, else the published one.
Money publishedRate(Connection& con, const QVariant& currency, const QDateTime& day, const StatementRow& row)
{
    if (currency.isNull() || currency.toLongLong() == leiCurrency(con).toLongLong())
        return Money::fromInt(1);
    db::Params p;
    p.set(QStringLiteral("@IdValuta"), currency);
    p.set(QStringLiteral("@Data"), day);
    const db::ResultSet r = con.callProcedure(QStringLiteral("_getCursData"), p);
    const Money rate = r.isEmpty() ? Money() : StoredAmount(r.value(0, QStringLiteral("CursZi")));
    if (rate <= Money())
        throw DbError(QStringLiteral("Randul din %1: nu s-a gasit cursul valutei la data %2!")
                          .arg(statementmakers::rowLabel(row), day.toString(QStringLiteral("dd/MM/yyyy"))));
    return rate;
}

// What the row's money moves, checked as the processing reads it (the
// rows dialog checked the same at "Prelucreaza", but a row may be
// processed without it).
void requireDirection(const StatementRow& row, bool debit, const char* what)
{
    if (isDebit(row) != debit || amountOf(row) <= Money())
        throw DbError(QStringLiteral("Randul din %1: %2 trebuie sa fie o %3 din banca!")
                          .arg(statementmakers::rowLabel(row), QLatin1String(what),
                               debit ? QStringLiteral("iesire") : QStringLiteral("intrare")));
}

QVariant requireDesk(Connection& con, const StatementRow& row, const QVariant& currency)
{
    const QVariant desk = col(row, "IdCasa");
    if (desk.isNull() || desk.toLongLong() == 0)
        throw DbError(QStringLiteral("Randul din %1: Nu aveti completata casa!").arg(statementmakers::rowLabel(row)));
    if (col(row, "DataCasa").isNull())
        throw DbError(QStringLiteral("Randul din %1: Nu aveti completata data casa!").arg(statementmakers::rowLabel(row)));
    const db::ResultSet d = con.select(QStringLiteral("select IdValuta from _Casa where IdCasa = :c"),
                                       db::params({{QStringLiteral("c"), desk}}));
    if (d.isEmpty())
        throw DbError(QStringLiteral("Randul din %1: Nu s-a gasit casa!").arg(statementmakers::rowLabel(row)));
    if (d.rows[0][0].toLongLong() != currency.toLongLong())
        throw DbError(QStringLiteral("Randul din %1: Valutele difera!").arg(statementmakers::rowLabel(row)));
    return desk;
}

using Leg = OwnDocument;

Leg leg(int kind, const char* sens, const QDateTime& day, const QDateTime& bookDay, Money value,
    const QVariant& currency, Money rate, int posted = 0)
{
    Leg l;
    l.kind = kind;
    l.sens = sens;
    l.day = day;
    l.bookDay = bookDay;
    l.value = value;
    l.currency = currency;
    l.rate = rate;
    l.posted = posted;
    return l;
}

void insertBankRow(Connection& con, qint64 document, const QVariant& account, int bankType)
{
    InsertOwnBankRow(con, 1, document, account, bankType);
}

void insertDeskRow(Connection& con, qint64 document, const QVariant& desk)
{
    con.insertRows(QStringLiteral("_DocumentCasa"),
                   {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciar"), QStringLiteral("IdCasa")},
                   {{1, document, desk}});
}

// A finalised master document (transfer or deposit voucher) with its two
// legs, their links and side rows (`sides`, given the legs' ids), posted as
// its screen's confirming save posts it.
struct MasterDocument {
    int kind = 0;
    QString number;
    QDateTime day;
    Money total;
    QVariant currency;
    QVariant description;
    Leg out, in;
    const char* outTip = nullptr;
    const char* inTip = nullptr;
};

void writeMaster(Connection& con, MasterDocument& m, const std::function<void(const MasterDocument&)>& sides)
{
    const QVariant now = con.serverTime();
    const qint64 id = ledger::NextCounterIds(con, QStringLiteral("DocumentFinanciarMaster"), 1);
    con.insertRows(QStringLiteral("_DocumentFinanciarMaster"),
                   {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciarMaster"), QStringLiteral("IdOperator"),
                    QStringLiteral("Numar"), QStringLiteral("Data"), QStringLiteral("ValoareTotala"),
                    QStringLiteral("IsFinalizat"), QStringLiteral("IsConfirmat"), QStringLiteral("DataConfirmare"),
                    QStringLiteral("DataIntroducere"), QStringLiteral("IsAnulat"), QStringLiteral("Descriere"),
                    QStringLiteral("IdTipDocument"), QStringLiteral("IdValuta")},
                   {{1, id, 1, m.number, m.day, QVariant::fromValue(m.total), 1, 1, now, now, 0, m.description, m.kind,
                     m.currency}});
    const qint64 legs = ledger::NextCounterIds(con, QStringLiteral("DocumentFinanciar"), 2);
    m.out.id = legs;
    m.in.id = legs + 1;
    con.insertRows(QStringLiteral("_DocumentFinanciar"), OwnDocumentColumns(),
        {OwnDocumentRow(m.out, m.number, now, m.description), OwnDocumentRow(m.in, m.number, now, m.description)});
    const auto tip = [](const char* t) { return t ? QVariant(QString::fromLatin1(t)) : QVariant(); };
    con.insertRows(QStringLiteral("_DocumentFinanciarMasterXDoc"),
                   {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciarMaster"), QStringLiteral("IdDocumentFinanciar"),
                    QStringLiteral("Tip")},
                   {{1, id, m.out.id, tip(m.outTip)}, {1, id, m.in.id, tip(m.inTip)}});
    sides(m);
    ledger::postDocumentsInTran(con, documents::requireDocumentKind(QStringLiteral("DFM")), {{1, int(id), QVariant()}});
}

QString description(const StatementRow& row, const char* fallback)
{
    const QString comment = col(row, "Comentariu").toString().trimmed();
    return comment.isEmpty() ? QString::fromLatin1(fallback) : comment.left(300);
}

// Cash put into the account: the desk's leg leaves on the cash day, the
// account's leg comes in on the bank's day, confirmed on the statement.
qint64 makeDeposit(Connection& con, const StatementRow& row)
{
    requireDirection(row, false, "depunerea de numerar");
    const QVariant account = col(row, "IdContBanca");
    const QVariant currency = accountCurrency(con, account);
    const QVariant desk = requireDesk(con, row, currency);
    const QDateTime bankDay = dayOf(col(row, "Data"));
    const QDateTime cashDay = dayOf(col(row, "DataCasa"));
    const Money rate = publishedRate(con, currency, bankDay, row);
    const Money value = amountOf(row);
    MasterDocument m;
    m.kind = DepositVoucher;
    m.number = statementmakers::numberOf(row);
    m.day = bankDay;
    m.total = value;
    m.currency = currency;
    m.description = description(row, "Depunere numerar");
    m.out = leg(VoucherCashLeg, "O", cashDay, cashDay, value, currency, rate);
    m.in = leg(KindCashDepositCollected, "I", bankDay, bankDay, value, currency, rate);
    m.outTip = "O";
    m.inTip = "I";
    writeMaster(con, m, [&](const MasterDocument& d) {
        insertDeskRow(con, d.out.id, desk);
        insertBankRow(con, d.in.id, account, KindTransferOwnAccounts);
    });
    return m.in.id;
}

// Money between two own accounts: the statement's leg on the bank's day,
// the other account's on its own day ("Data banca"). The row's rate is the
// rate of the foreign currency of the two; the other leg is worth the
// statement leg's lei at its own rate. The master is dated the bank's day,
// so that its note stands in this statement.
qint64 makeTransfer(Connection& con, const StatementRow& row)
{
    const QString label = statementmakers::rowLabel(row);
    const QVariant account = col(row, "IdContBanca");
    const QVariant other = col(row, "IdContBancaTransfer");
    if (other.isNull() || other.toLongLong() == 0)
        throw DbError(QStringLiteral("Randul din %1: Nu aveti completata banca!").arg(label));
    if (col(row, "DataCasa").isNull())
        throw DbError(QStringLiteral("Randul din %1: Nu aveti completata data banca!").arg(label));
    const Money value = amountOf(row);
    if (value <= Money())
        throw DbError(QStringLiteral("Randul din %1: Introduceti valorile de transfer!").arg(label));
    const QVariant lei = leiCurrency(con);
    const QVariant mine = accountCurrency(con, account);
    const QVariant theirs = accountCurrency(con, other);
    if (theirs.isNull())
        throw DbError(QStringLiteral("Randul din %1: Nu s-a gasit contul propriu!").arg(label));
    const bool mineLei = mine.isNull() || mine.toLongLong() == lei.toLongLong();
    const bool theirsLei = theirs.toLongLong() == lei.toLongLong();
    if (!mineLei && !theirsLei && mine.toLongLong() != theirs.toLongLong())
        throw DbError(QStringLiteral("Randul din %1: un transfer intre doua valute straine cere cursul fiecarei valute!").arg(label));
    const Money typed = StoredAmount(col(row, "Curs"));
    if ((!mineLei || !theirsLei) && typed <= Money())
        throw DbError(QStringLiteral("Randul din %1: Introduceti cursurile valutelor!").arg(label));
    const Money mineRate = mineLei ? Money::fromInt(1) : typed;
    const Money theirsRate = theirsLei ? Money::fromInt(1) : typed;
    const Money otherValue = (value * mineRate / theirsRate).rounded(4);
    const QDateTime bankDay = dayOf(col(row, "Data"));
    const QDateTime otherDay = dayOf(col(row, "DataCasa"));
    const Leg statementLeg = leg(0, "", bankDay, bankDay, value, mine, mineRate);
    const Leg otherLeg = leg(0, "", otherDay, otherDay, otherValue, theirs, theirsRate);
    const bool out = isDebit(row);
    MasterDocument m;
    m.kind = BankTransfer;
    m.number = statementmakers::numberOf(row);
    m.day = bankDay;
    m.out = out ? statementLeg : otherLeg;
    m.in = out ? otherLeg : statementLeg;
    m.out.kind = TransferOut;
    m.out.sens = "O";
    m.in.kind = TransferIn;
    m.in.sens = "I";
    m.total = m.out.value;
    m.currency = m.out.currency;
    m.description = description(row, "Transfer interbancar");
    writeMaster(con, m, [&](const MasterDocument& d) {
        insertBankRow(con, d.out.id, out ? account : other, KindTransferOwnAccounts);
        insertBankRow(con, d.in.id, out ? other : account, KindTransferOwnAccounts);
    });
    return out ? m.out.id : m.in.id;
}

// The side rows of an own operation: its explanation and, for an
// employee's, the person with the operation type.
void insertOwnSides(Connection& con, qint64 id, const QVariant& explanation, const QVariant& comment, const QVariant& person,
                    const QVariant& operation)
{
    con.insertRows(QStringLiteral("_DocumentFinanciarEx"),
                   {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciar"), QStringLiteral("IdTipDocEx"),
                    QStringLiteral("Comentariu")},
                   {{1, id, explanation, comment}});
    if (!person.isNull())
        con.insertRows(QStringLiteral("_DocumentFinanciarSalariat"),
                       {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciar"), QStringLiteral("IdPersoana"),
                        QStringLiteral("IdTipOperatie"), QStringLiteral("IsNotInDecont")},
                       {{1, id, person, operation, 0}});
}

// One own operation of the row, on the statement's account: the document
// (its id taken here), its bank row of `bankType` and explanation row, and
// what `sides` adds; posted once `sides` wrote.
qint64 writeOwn(Connection& con, const StatementRow& row, Leg doc, const char* fallback, int bankType,
                const QVariant& explanation, const QVariant& person, const QVariant& operation,
                const std::function<void(qint64)>& sides)
{
    doc.id = ledger::NextCounterIds(con, QStringLiteral("DocumentFinanciar"), 1);
    const QString comment = description(row, fallback);
    con.insertRows(QStringLiteral("_DocumentFinanciar"), OwnDocumentColumns(),
        {OwnDocumentRow(doc, statementmakers::numberOf(row), con.serverTime(), comment)});
    insertBankRow(con, doc.id, col(row, "IdContBanca"), bankType);
    insertOwnSides(con, doc.id, explanation, comment, person, operation);
    sides(doc.id);
    ledger::postDocumentsInTran(con, documents::requireDocumentKind(QStringLiteral("DF")), {{1, int(doc.id), 100}});
    return doc.id;
}

// Cash taken out of the account into a desk: the own operation dated the
// day the cash enters the desk (the desk's register reads it there), its
// note on the bank's day (DataContabila), so that it stands in this
// statement.
qint64 makeWithdrawal(Connection& con, const StatementRow& row)
{
    requireDirection(row, true, "retragerea de numerar");
    const QVariant account = col(row, "IdContBanca");
    const QVariant currency = accountCurrency(con, account);
    const QVariant desk = requireDesk(con, row, currency);
    const QDateTime bankDay = dayOf(col(row, "Data"));
    const Leg doc = leg(KindCashWithdrawalRow, "O", dayOf(col(row, "DataCasa")), bankDay, amountOf(row), currency,
        publishedRate(con, currency, bankDay, row), 1);
    return writeOwn(con, row, doc, "Retragere numerar banca", OwnBankDocument, WithdrawalToDesk, QVariant(), QVariant(),
                    [&](qint64 id) { insertDeskRow(con, id, desk); });
}

// An advance paid from the account to an employee (the person of the row's
// partner), on the settlement chosen for the row when there is one; the
// settlement then splits its advances again.
qint64 makeAdvance(Connection& con, const StatementRow& row)
{
    requireDirection(row, true, "avansul spre decontare");
    const QString label = statementmakers::rowLabel(row);
    const QVariant person = con.scalar(QStringLiteral("select IdPersoana from _Firma where IdFirma = :p"),
                                       db::params({{QStringLiteral("p"), col(row, "IdPartener")}}));
    if (person.isNull() || person.toLongLong() == 0)
        throw DbError(QStringLiteral("Randul din %1: partenerul avansului nu este o persoana!").arg(label));
    const QVariant account = col(row, "IdContBanca");
    const QVariant currency = accountCurrency(con, account);
    const QVariant settlement = col(row, "IdDecont");
    if (!settlement.isNull() && settlement.toLongLong() != 0) {
        const db::ResultSet s = con.select(
            QStringLiteral("select IdPersoana, IsFinalizat, IsAnulat, IdValuta from _DocumentFinanciarMaster "
                           "where IdSpatiu = 1 and IdDocumentFinanciarMaster = :m and IdTipDocument = :k"),
            db::params({{QStringLiteral("m"), settlement}, {QStringLiteral("k"), Settlement}}));
        if (s.isEmpty() || s.rows[0][0].toLongLong() != person.toLongLong())
            throw DbError(QStringLiteral("Randul din %1: decontul nu este al persoanei partenerului!").arg(label));
        if (s.rows[0][1].toInt() != 0 || s.rows[0][2].toInt() != 0)
            throw DbError(QStringLiteral("Randul din %1: decontul este finalizat sau anulat!").arg(label));
        if (!s.rows[0][3].isNull() && s.rows[0][3].toLongLong() != currency.toLongLong())
            throw DbError(QStringLiteral("Randul din %1: Valutele difera!").arg(label));
    }
    const QDateTime bankDay = dayOf(col(row, "Data"));
    const Leg doc = leg(KindSettlementAdvance, "O", bankDay, bankDay, amountOf(row), currency,
        publishedRate(con, currency, bankDay, row), 1);
    return writeOwn(con, row, doc, "Avans spre decontare", payments::TipDocBancaOrdinPlata, QVariant(), person,
        AdvanceOperation, [&](qint64 id) {
            if (settlement.isNull() || settlement.toLongLong() == 0)
                return;
            con.insertRows(QStringLiteral("_DocumentFinanciarMasterXDoc"),
                {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciarMaster"),
                    QStringLiteral("IdDocumentFinanciar"), QStringLiteral("Tip")},
                {{1, settlement, id, QStringLiteral("A")}});
            db::Params p;
            p.set(QStringLiteral("@IdSpatiu"), 1);
            p.set(QStringLiteral("@IdDocumentFinanciarMaster"), settlement);
            con.callProcedure(QStringLiteral("_C_DecontTransfer"), p);
        });
}

// The bank's own operations on the account: its fee (to 627) and the
// interest it pays in (to 766) or takes (from 666), dated the bank's day,
// posted through their own templates.
qint64 makeBankOperation(Connection& con, const StatementRow& row, int kind, const char* fallback)
{
    if (amountOf(row) <= Money())
        throw DbError(QStringLiteral("Randul din %1 nu are valoare!").arg(statementmakers::rowLabel(row)));
    const QVariant account = col(row, "IdContBanca");
    const QVariant currency = accountCurrency(con, account);
    const QDateTime bankDay = dayOf(col(row, "Data"));
    const Leg doc = leg(kind, isDebit(row) ? "O" : "I", bankDay, bankDay, amountOf(row), currency,
        publishedRate(con, currency, bankDay, row), 1);
    return writeOwn(con, row, doc, fallback, OwnBankDocument, QVariant(), QVariant(), QVariant(), [](qint64) {});
}

qint64 makeFee(Connection& con, const StatementRow& row)
{
    requireDirection(row, true, "comisionul bancar");
    return makeBankOperation(con, row, KindBankFee, "Comision bancar");
}

qint64 makeInterest(Connection& con, const StatementRow& row)
{
    return makeBankOperation(con, row, KindBankInterest, "Dobanda bancara");
}

} // namespace ownmakers

void RegisterOwnMoneyMakers()
{
    using namespace ownmakers;
    RegisterStatementRowMaker(KindCashDepositCollected, makeDeposit);
    RegisterStatementRowMaker(KindCashWithdrawalRow, makeWithdrawal);
    RegisterStatementRowMaker(KindTransferOwnAccounts, makeTransfer);
    RegisterStatementRowMaker(KindSettlementAdvance, makeAdvance);
    RegisterStatementRowMaker(KindBankFee, makeFee);
    RegisterStatementRowMaker(KindBankInterest, makeInterest);
}

} // namespace pv::cashbank
