#include "cashbank/database/StatementImport.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QStringMatcher>

#include <algorithm>

#include "cashbank/database/Mt940Reader.h"
#include "database/procedures/Procedures.h"
#include "platform/db/Money.h"

namespace pv::cashbank {

using pv::db::Connection;
using pv::db::DbError;

namespace statementimport {

QHash<int, StatementRowMaker>& makers()
{
    static QHash<int, StatementRowMaker> all;
    return all;
}

QVariant moneyValue(Money m) { return QVariant::fromValue(m); }

// A name as compared with the partners' names: letters and digits only,
// without diacritics, in capitals ("Farmexim Distributie S.R.L." and the
// bank's "FARMEXIM DISTRIBUTIE SRL" are one name).
QString plainName(const QString& name)
{
    QString out;
    for (QChar c : name.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber())
            out.append(c.toUpper());
    return out;
}

// The words of a text as names are compared in a free text: capitals
// without diacritics, a dot inside a word dropped ("S.R.L." is "SRL"), any
// other sign or blank between words.
QStringList wordsOf(const QString& text)
{
    QStringList words;
    QString word;
    for (QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.isLetterOrNumber())
            word.append(c.toUpper());
        else if (c.category() == QChar::Mark_NonSpacing || c == QLatin1Char('.'))
            continue;
        else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// A fiscal code as compared: its digits, without "RO" and blanks.
QString plainFiscalCode(const QString& code)
{
    QString out;
    for (QChar c : code)
        if (c.isDigit())
            out.append(c);
    while (out.startsWith(QLatin1Char('0')))
        out.remove(0, 1);
    return out;
}

// The fiscal codes a free text names: after "C.I.F.", "CIF", "CUI", "CF"
// or "COD FISCAL" (a colon or "RO" between allowed), "RO" glued to its
// digits, or digits alone between slashes ("/NEXTERP ROMANIA SRL/39187746 /").
QStringList fiscalCodesIn(const QString& text)
{
    static const QRegularExpression named(
        QStringLiteral("(?:\\bC\\.?\\s?I\\.?\\s?F\\.?|\\bC\\.?\\s?U\\.?\\s?I\\.?|\\bC\\.?F\\.?|\\bCOD\\s+FISCAL)"
                       "\\s*[:.]?\\s*(?:RO)?\\s*(\\d{2,10})\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression glued(QStringLiteral("\\bRO(\\d{2,10})\\b"));
    static const QRegularExpression slashed(QStringLiteral("/\\s*(?:RO)?(\\d{2,10})\\s*(?=/|$)"));
    QStringList out;
    for (const QRegularExpression* re : {&named, &glued, &slashed})
        for (auto it = re->globalMatch(text); it.hasNext();) {
            const QString code = plainFiscalCode(it.next().captured(1));
            if (!code.isEmpty() && !out.contains(code))
                out.append(code);
        }
    return out;
}

// The partner of a transaction: by the other party's account the bank
// names (its own field, or an IBAN anywhere in a free text), then by a
// fiscal code the text names, then by the other party's name (its own
// field, or written whole in the text) when exactly one partner bears it.
// The company's own accounts are nobody's. A payment to an account of the
// state treasury is the state budget's.
class PartnerFinder {
public:
    PartnerFinder(Connection& con, qint64 ownAccount, const QString& ownNumber) : m_own(ownNumber)
    {
        const db::ResultSet accounts = con.select(
            QStringLiteral("select NrCont, IdFirma from _ContBanca where IdContBanca <> :Own and IdFirma is not null and "
                           "cast(IdFirma as varchar(20)) <> coalesce((select trim(Valoare) from _Initializari "
                           "where Nume = 'HostIdFirma'), '')"),
            db::params({{QStringLiteral("Own"), ownAccount}}));
        for (const auto& r : accounts.rows)
            m_byAccount.insert(NormalisedAccount(r[0].toString()).remove(QLatin1Char('.')).remove(QLatin1Char('-')),
                               r[1].toLongLong());
        const db::ResultSet names = con.select(QStringLiteral(
            "select IdFirma, Nume, CodFiscal from _Firma where IsActiv = 1 and cast(IdFirma as varchar(20)) <> "
            "coalesce((select trim(Valoare) from _Initializari where Nume = 'HostIdFirma'), '')"));
        // Two partners of one name or code name nobody.
        const auto add = [](QHash<QString, qint64>& map, const QString& key, qint64 id) {
            if (!key.isEmpty())
                map.insert(key, map.contains(key) && map.value(key) != id ? 0 : id);
        };
        for (const auto& r : names.rows) {
            const qint64 id = r[0].toLongLong();
            add(m_byName, plainName(r[1].toString()), id);
            const QStringList words = wordsOf(r[1].toString());
            // A name of one word is too common a word to be found in a text.
            if (words.size() >= 2) {
                add(m_byWords, words.join(QLatin1Char(' ')), id);
                m_longestName = std::max(m_longestName, int(words.size()));
            }
            add(m_byCode, plainFiscalCode(r[2].toString()), id);
            if (id == StateBudgetPartner)
                m_stateBudget = true;
        }
    }

    struct Found {
        QVariant partner;
        QString by; // "IBAN", "CIF", "Nume"
    };

    Found find(const Mt940Transaction& t) const
    {
        const auto known = [](qint64 id) { return id != 0; };
        const QString field = NormalisedAccount(t.counterpartAccount());
        if (!field.isEmpty() && field != m_own && known(m_byAccount.value(field)))
            return {m_byAccount.value(field), QStringLiteral("IBAN")};
        // The IBAN may stand in the account field with more around it, or
        // anywhere in a free text.
        for (const QString& iban : IbansIn(t.counterpartAccount() + QLatin1Char(' ') + t.information, false))
            if (iban != m_own && known(m_byAccount.value(iban)))
                return {m_byAccount.value(iban), QStringLiteral("IBAN")};
        // A sub-field of its own (the Polish layout's "~38"), glued to its
        // marker in the whole text.
        for (const QString& field : t.subfields)
            for (const QString& iban : IbansIn(field, false))
                if (iban != m_own && known(m_byAccount.value(iban)))
                    return {m_byAccount.value(iban), QStringLiteral("IBAN")};
        for (const QString& code : fiscalCodesIn(t.information))
            if (known(m_byCode.value(code)))
                return {m_byCode.value(code), QStringLiteral("CIF")};
        if (const qint64 byName = m_byName.value(plainName(t.counterpartName()), 0); byName != 0)
            return {byName, QStringLiteral("Nume")};
        // The longest partner's name written whole in the text.
        const QStringList words = wordsOf(t.information);
        for (int length = std::min(m_longestName, int(words.size())); length >= 2; --length)
            for (int at = 0; at + length <= words.size(); ++at)
                if (const qint64 id = m_byWords.value(words.mid(at, length).join(QLatin1Char(' ')), 0); id != 0)
                    return {id, QStringLiteral("Nume")};
        return {};
    }

    // A payment to an account of the state treasury (bank code TREZ).
    bool toTreasury(const Mt940Transaction& t) const
    {
        if (!m_stateBudget)
            return false;
        for (const QString& iban : IbansIn(t.counterpartAccount() + QLatin1Char(' ') + t.information, false))
            if (iban.startsWith(QLatin1String("RO")) && iban.mid(4, 4) == QLatin1String("TREZ"))
                return true;
        return false;
    }

private:
    QString m_own;
    QHash<QString, qint64> m_byAccount;
    QHash<QString, qint64> m_byName;
    QHash<QString, qint64> m_byWords;
    QHash<QString, qint64> m_byCode;
    int m_longestName = 0;
    bool m_stateBudget = false;
};

// The company's own accounts but the statement's, by number, and whether a
// text names one of them (a transfer between own accounts).
class OwnAccounts {
public:
    OwnAccounts(Connection& con, qint64 statementAccount)
    {
        const db::ResultSet rs = con.select(
            QStringLiteral("select IdContBanca, NrCont from _ContBanca where IdContBanca <> :a and "
                           "cast(IdFirma as varchar(20)) = (select trim(Valoare) from _Initializari where Nume = 'HostIdFirma')"),
            db::params({{QStringLiteral("a"), statementAccount}}));
        for (const auto& r : rs.rows)
            m_accounts.insert(NormalisedAccount(r[1].toString()), r[0].toLongLong());
    }
    QVariant namedIn(const Mt940Transaction& t) const
    {
        for (const QString& iban : IbansIn(t.counterpartAccount() + QLatin1Char(' ') + t.information, false))
            if (m_accounts.contains(iban))
                return m_accounts.value(iban);
        return {};
    }

private:
    QHash<QString, qint64> m_accounts;
};

// What a description says a row is when the bank's code says nothing
// more than a transfer: texts in capitals without diacritics, each for
// the direction it names.
int kindByText(const QString& description, bool moneyIn, int kind)
{
    const QString text = wordsOf(description).join(QLatin1Char(' '));
    const auto has = [&](std::initializer_list<const char*> any) {
        for (const char* t : any)
            if (text.contains(QLatin1String(t)))
                return true;
        return false;
    };
    if (!moneyIn && has({"COMISION", "TAXA SERVICIU", "TAXA ADMINISTRARE"}))
        kind = KindBankFee;
    if (has({"DOBANDA", "DOBANZI"}))
        kind = KindBankInterest;
    if (!moneyIn && has({"RETRAGERE NUMERAR", "RETRAGERE ATM", "RETRAGERE DE NUMERAR"}))
        kind = KindCashWithdrawalRow;
    if (moneyIn && has({"DEPUNERE NUMERAR", "DEPUNERE ATM", "DEPUNERE LA ATM", "DEPUNERE DE NUMERAR", "CASH DEPOSIT"}))
        kind = KindCashDepositCollected;
    if (moneyIn && has({"DECONTARE POS", "DECONTARE CARD", "DECONTARE TRANZACTII CARD", "TRANZACTII CU CARD",
                        "INCASARI POS", "TRANZACTII POS"}))
        kind = KindCardCollections;
    return kind;
}

} // namespace statementimport

using namespace statementimport;

KindDirection DirectionOfKind(int kind)
{
    switch (kind) {
    case KindBankCollection:
    case KindCardCollections:
    case KindCashDepositCollected:
        return KindDirection::In;
    case KindBankPayment:
    case KindBankFee:
    case KindCashWithdrawalRow:
    case KindSettlementAdvance:
    case KindSalaryTaxPayment:
    case KindFiscalPaperBankPayment:
        return KindDirection::Out;
    default:
        return KindDirection::Both;
    }
}

bool KindFitsRow(int kind, bool moneyIn)
{
    const KindDirection d = DirectionOfKind(kind);
    return d == KindDirection::Both || (d == KindDirection::In) == moneyIn;
}

QString RowLabel(const QDate& day, const QString& code, const QString& reference, bool moneyIn, Money amount)
{
    const QString written = amount.toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
    return QStringLiteral("Randul din %1 (%2, %3, %4 %5)")
        .arg(day.toString(QStringLiteral("dd/MM/yyyy")), code, reference, written,
             moneyIn ? QStringLiteral("intrare") : QStringLiteral("iesire"));
}

QString KindAgainstRow(int kind, const QString& kindName, bool moneyIn, const QString& rowLabel)
{
    if (KindFitsRow(kind, moneyIn))
        return {};
    return QStringLiteral("%1: tipul \"%2\" este pentru bani %3, iar randul este o %4 din cont!")
        .arg(rowLabel, kindName, moneyIn ? QStringLiteral("iesiti") : QStringLiteral("intrati"),
             moneyIn ? QStringLiteral("intrare") : QStringLiteral("iesire"));
}

int ProposedKind(const QString& description, int codeKind, bool moneyIn)
{
    // Matchers made once: every row of a file is searched for all three.
    static const QStringMatcher deposit(u"colectare RTC");
    static const QStringMatcher cards(u"Contravaloare incasari tranzactii cu card");
    static const QStringMatcher settlement(u"DECONT");
    int kind = codeKind;
    // In this order: a later text found wins over an earlier one; a text
    // names a kind only for money of its direction ("DECONTARE POS" is
    // money in, no advance for a settlement).
    const auto take = [&](const QStringMatcher& m, int k) {
        if (m.indexIn(description) >= 0 && KindFitsRow(k, moneyIn))
            kind = k;
    };
    take(deposit, KindCashDepositCollected);
    take(cards, KindCardCollections);
    take(settlement, KindSettlementAdvance);
    return kind;
}

QList<const Mt940Statement*> StatementsOfAccount(Connection& con, qint64 account, const Mt940File& file)
{
    // The accounts of the company with their currencies (an account
    // without one is in lei).
    const db::ResultSet own = con.select(
        QStringLiteral("select CB.IdContBanca, CB.NrCont, upper(coalesce(V.Nume, 'RON')) from _ContBanca CB "
                       "left join _Valuta V on V.IdValuta = CB.IdValuta where CB.IdContBanca = :a or "
                       "cast(CB.IdFirma as varchar(20)) = (select trim(Valoare) from _Initializari where Nume = 'HostIdFirma')"),
        db::params({{QStringLiteral("a"), account}}));
    QString number, currency;
    for (const auto& r : own.rows)
        if (r[0].toLongLong() == account) {
            number = NormalisedAccount(r[1].toString());
            currency = r[2].toString();
        }
    QList<const Mt940Statement*> mine;
    QStringList others, otherCurrencies;
    for (const Mt940Statement& s : file.statements) {
        if (!SameAccount(s, number)) {
            if (!others.contains(s.accountText))
                others.append(s.accountText);
            continue;
        }
        const QString written = (s.opening.currency.isEmpty() ? s.accountCurrency : s.opening.currency).toUpper();
        if (written == currency) {
            mine.append(&s);
            continue;
        }
        // Another currency of the IBAN: the rows of the own account that
        // keeps it, never of this one.
        bool kept = false;
        for (const auto& r : own.rows)
            if (r[0].toLongLong() != account && r[2].toString() == written && SameAccount(s, r[1].toString()))
                kept = true;
        if (!kept)
            throw DbError(QStringLiteral("Fisierul are extrasul %1 (linia %2) al contului %3 in %4, dar niciun cont "
                                         "propriu cu acest IBAN nu este in %4: adaugati contul in %4 si cititi fisierul "
                                         "din nou!")
                              .arg(s.reference)
                              .arg(s.line)
                              .arg(s.accountText.trimmed(), written));
        if (!otherCurrencies.contains(written))
            otherCurrencies.append(written);
    }
    if (mine.isEmpty() && !otherCurrencies.isEmpty())
        throw DbError(QStringLiteral("Fisierul nu are extras in %1 al contului extrasului, ci doar in %2: alegeti contul "
                                     "in valuta extrasului!")
                          .arg(currency, otherCurrencies.join(QStringLiteral(", "))));
    if (mine.isEmpty())
        throw DbError(QStringLiteral("Fisierul nu se refera la contul extrasului!\n\n") + others.join(QStringLiteral(", ")));
    return mine;
}

StatementFileBalances FileBalancesOf(Connection& con, qint64 statementId)
{
    const db::ResultSet rs = con.select(
        QStringLiteral("select ContFisier, ValutaFisier, SoldInitialFisier, SoldFinalFisier, DataSoldFisier, "
                       "SoldIntermediarFisier from _ExtrasCont where IdAccountingNoteMaster = :Id"),
        db::params({{QStringLiteral("Id"), statementId}}));
    StatementFileBalances b;
    if (rs.isEmpty() || rs.rows[0][2].isNull())
        return b;
    const auto& r = rs.rows[0];
    b.read = true;
    b.account = r[0].toString();
    b.currency = r[1].toString();
    b.opening = StoredAmount(r[2]);
    b.closing = StoredAmount(r[3]);
    b.openingDate = r[4].toDateTime().date();
    b.intermediate = r[5].toInt() == 1;
    return b;
}

void RegisterStatementRowMaker(int kind, StatementRowMaker maker)
{
    if (maker)
        makers().insert(kind, std::move(maker));
    else
        makers().remove(kind);
}

QHash<int, StatementRowsMaker>& rowsMakers()
{
    static QHash<int, StatementRowsMaker> all;
    return all;
}

void RegisterStatementRowsMaker(int kind, StatementRowsMaker maker)
{
    if (maker)
        rowsMakers().insert(kind, std::move(maker));
    else
        rowsMakers().remove(kind);
}

StatementRowsMaker FindStatementRowsMaker(int kind) { return rowsMakers().value(kind); }

void UnregisterStatementRowMaker(int kind) { makers().remove(kind); }

StatementRowMaker statementRowMaker(int kind) { return makers().value(kind); }

StatementRowMaker FindStatementRowMaker(int kind) { return makers().value(kind); }

StatementImportResult ImportStatementRows(Connection& con, qint64 statementId, const Mt940File& file, bool replace)
{
    const db::ResultSet head = con.select(
        QStringLiteral("select E.IdContBanca, E.DataInitial, E.Data, E.IsConfirmat, E.IsAnulat, CB.NrCont "
                       "from _ExtrasCont E left join _ContBanca CB on CB.IdContBanca = E.IdContBanca "
                       "where E.IdAccountingNoteMaster = :Id"),
        db::params({{QStringLiteral("Id"), statementId}}));
    if (head.isEmpty())
        throw DbError(QStringLiteral("Extrasul nu exista (salvati-l inainte de import)!"));
    if (head.value(0, QStringLiteral("IdContBanca")).isNull() || head.value(0, QStringLiteral("NrCont")).isNull())
        throw DbError(QStringLiteral("Alegeti contul bancar!"));
    if (head.value(0, QStringLiteral("IsConfirmat")).toInt() == 1 || head.value(0, QStringLiteral("IsAnulat")).toInt() == 1)
        throw DbError(QStringLiteral("Extrasul este finalizat sau anulat: fisierul nu se mai poate importa!"));
    const qint64 account = head.value(0, QStringLiteral("IdContBanca")).toLongLong();
    const QString accountNumber = NormalisedAccount(head.value(0, QStringLiteral("NrCont")).toString());
    const QDate start = head.value(0, QStringLiteral("DataInitial")).toDateTime().date();
    const QDate end = head.value(0, QStringLiteral("Data")).toDateTime().date();

    const QList<const Mt940Statement*> mine = StatementsOfAccount(con, account, file);
    const int existing = con.scalar(QStringLiteral("select count(*) from _ExtrasOnline where IdAccountingNoteMaster = :Id"),
                                    db::params({{QStringLiteral("Id"), statementId}}))
                             .toInt();
    if (existing > 0) {
        if (!replace)
            throw DbError(QStringLiteral("Extrasul are deja randuri citite din fisier!"));
        const int processed =
            con.scalar(QStringLiteral("select count(*) from _ExtrasOnline where IdAccountingNoteMaster = :Id "
                                      "and (Prelucrat = 1 or IdDocumentFinanciar is not null)"),
                       db::params({{QStringLiteral("Id"), statementId}}))
                .toInt();
        if (processed > 0)
            throw DbError(QStringLiteral("Extrasul are %1 randuri prelucrate in documente: fisierul nu se mai poate "
                                         "reimporta!")
                              .arg(processed));
        for (const char* sql :
             {"delete from _ExtrasOnlineDetail where IdExtrasOnline in "
              "(select IdExtrasOnline from _ExtrasOnline where IdAccountingNoteMaster = :Id)",
              "delete from _ExtrasOnlineCarduri where IdExtrasOnline in "
              "(select IdExtrasOnline from _ExtrasOnline where IdAccountingNoteMaster = :Id)",
              "delete from _ExtrasOnline where IdAccountingNoteMaster = :Id"})
            con.execute(QString::fromLatin1(sql), db::params({{QStringLiteral("Id"), statementId}}));
    }

    // The kinds of the bank's codes, and the partners by their accounts.
    QHash<QString, int> codeKinds;
    const db::ResultSet codes = con.select(QStringLiteral("select Cod, Tip, IdTipDocument from _SwiftTipDocument"));
    for (const auto& r : codes.rows)
        codeKinds.insert(r[0].toString().toUpper() + QLatin1Char('/') + r[1].toString().toUpper(), r[2].toInt());
    const PartnerFinder partners(con, account, accountNumber);
    const OwnAccounts ownAccounts(con, account);
    // The desk a cash row is proposed with: the only active desk in the
    // account's currency.
    const db::ResultSet desks = con.select(
        QStringLiteral("select IdCasa from _Casa where IsActiv = 1 and IdValuta = (select IdValuta from _ContBanca "
                       "where IdContBanca = :a)"),
        db::params({{QStringLiteral("a"), account}}));
    const QVariant onlyDesk = desks.rowCount() == 1 ? desks.rows[0][0] : QVariant();

    // What the file says of the statement's balances, kept with it; the
    // account's first statement opens with the file's balance.
    const Mt940Statement& firstOfFile = *mine.first();
    const Mt940Statement& lastOfFile = *mine.last();
    StatementImportResult result;
    result.endDate = end;
    result.first = con.scalar(QStringLiteral("select count(*) from _ExtrasCont where IdContBanca = :c and "
                                             "coalesce(IsAnulat, 0) = 0 and IdAccountingNoteMaster <> :Id and "
                                             "DataInitial <= :d"),
                              db::params({{QStringLiteral("c"), account},
                                          {QStringLiteral("Id"), statementId},
                                          {QStringLiteral("d"), QDateTime(start, QTime())}}))
                       .toInt()
                   == 0;
    con.execute(QStringLiteral("update _ExtrasCont set ContFisier = :cont, ValutaFisier = :val, SoldInitialFisier = :si, "
                               "SoldFinalFisier = :sf, DataSoldFisier = :d, SoldIntermediarFisier = :m%1 "
                               "where IdAccountingNoteMaster = :Id")
                    .arg(result.first ? QStringLiteral(", SoldInitial = :si") : QString()),
                db::params({{QStringLiteral("cont"), firstOfFile.accountText.trimmed().left(100)},
                            {QStringLiteral("val"), firstOfFile.opening.currency.left(3)},
                            {QStringLiteral("si"), moneyValue(firstOfFile.opening.amount)},
                            {QStringLiteral("sf"), moneyValue(lastOfFile.closing.amount)},
                            {QStringLiteral("d"), QDateTime(firstOfFile.opening.date, QTime())},
                            {QStringLiteral("m"), firstOfFile.opening.intermediate ? 1 : 0},
                            {QStringLiteral("Id"), statementId}}));

    int count = 0;
    for (const Mt940Statement* s : mine)
        count += int(s->transactions.size());
    if (count == 0)
        return result;
    qint64 nextId = database::procedures::takeIds(con, QStringLiteral("ExtrasOnline"), count);
    const QStringList columns{QStringLiteral("IdExtrasOnline"), QStringLiteral("IdAccountingNoteMaster"),
                              QStringLiteral("IdContBanca"), QStringLiteral("Data"), QStringLiteral("TipTran"),
                              QStringLiteral("IdTipDocument"), QStringLiteral("IdPartener"), QStringLiteral("Debit"),
                              QStringLiteral("Credit"), QStringLiteral("Referinta"), QStringLiteral("Descriere"),
                              QStringLiteral("NumeFisier"), QStringLiteral("Selectat"), QStringLiteral("Prelucrat"),
                              QStringLiteral("ValoareDisponibila"), QStringLiteral("LiniaFisier"),
                              QStringLiteral("PartenerGasit"), QStringLiteral("IdCasa"), QStringLiteral("DataCasa"),
                              QStringLiteral("IdContBancaTransfer")};
    QList<QVariantList> rows;
    rows.reserve(count);
    // A file's rows fall on a few days: each day's value is made once.
    QHash<QDate, QVariant> days;
    for (const Mt940Statement* s : mine) {
        for (const Mt940Transaction& t : s->transactions) {
            if (start.isValid() && t.valueDate < start)
                throw BankFileError(QStringLiteral("Fisierul contine inregistrari cu data mai mica decat perioada "
                                                   "extrasului! (linia %1, data %2)")
                                        .arg(t.line)
                                        .arg(t.valueDate.toString(QStringLiteral("dd/MM/yyyy"))));
            if (!result.latest.isValid() || t.valueDate > result.latest)
                result.latest = t.valueDate;
            const QString reference = t.referenceText();
            if (t.information.size() > RowDescriptionLength)
                throw BankFileError(QStringLiteral("Fisierul %1, linia %2: descrierea tranzactiei are %3 caractere, "
                                                   "mai mult decat %4; nu se taie")
                                        .arg(file.fileName)
                                        .arg(t.line)
                                        .arg(t.information.size())
                                        .arg(RowDescriptionLength));
            if (reference.size() > RowReferenceLength)
                throw BankFileError(QStringLiteral("Fisierul %1, linia %2: referinta are %3 caractere, mai mult decat "
                                                   "%4; nu se taie")
                                        .arg(file.fileName)
                                        .arg(t.line)
                                        .arg(reference.size())
                                        .arg(RowReferenceLength));
            const QString mark = t.credit ? QStringLiteral("C") : QStringLiteral("D");
            auto day = days.constFind(t.valueDate);
            if (day == days.constEnd())
                day = days.insert(t.valueDate, QDateTime(t.valueDate, QTime()));
            int kind = codeKinds.value(t.typeCode.toUpper() + QLatin1Char('/') + mark, 0);
            PartnerFinder::Found partner = partners.find(t);
            // A row without a known other party may be the bank's own
            // (a fee, interest) or the firm's own money (cash, cards).
            if (partner.partner.isNull())
                kind = kindByText(t.information, t.credit, kind);
            kind = ProposedKind(t.information, kind, t.credit);
            QVariant desk, deskDay, otherAccount;
            // Money from or to another own account is a transfer.
            if (const QVariant other = ownAccounts.namedIn(t); !other.isNull()) {
                kind = KindTransferOwnAccounts;
                otherAccount = other;
                deskDay = *day;
                partner = {};
            } else if (!t.credit && partner.partner.isNull() && partners.toTreasury(t)) {
                // Taxes paid to the treasury: a payment to the state budget.
                kind = KindBankPayment;
                partner = {StateBudgetPartner, QStringLiteral("IBAN")};
            }
            if (kind == KindCashDepositCollected || kind == KindCashWithdrawalRow) {
                desk = onlyDesk;
                deskDay = *day;
            }
            rows.append(QVariantList{nextId++, statementId, account, *day, t.typeCode, kind,
                                     partner.partner, moneyValue(t.credit ? Money() : t.amount),
                                     moneyValue(t.credit ? t.amount : Money()), reference, t.information,
                                     file.fileName, 0, 0, moneyValue(t.amount), t.line,
                                     partner.by.isEmpty() ? QVariant() : QVariant(partner.by), desk, deskDay,
                                     otherAccount});
        }
    }
    con.insertRows(QStringLiteral("_ExtrasOnline"), columns, rows);
    result.rows = count;
    return result;
}

} // namespace pv::cashbank
