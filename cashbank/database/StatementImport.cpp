#include "cashbank/database/StatementImport.h"

#include <QHash>
#include <QMutex>
#include <QStringMatcher>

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

// The partner of a transaction: by the other party's account the bank
// names (its own field, or an IBAN anywhere in a free text), else by the
// other party's name when exactly one partner bears it. The company's own
// accounts are nobody's.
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
            "select IdFirma, Nume from _Firma where IsActiv = 1 and cast(IdFirma as varchar(20)) <> "
            "coalesce((select trim(Valoare) from _Initializari where Nume = 'HostIdFirma'), '')"));
        for (const auto& r : names.rows) {
            const QString key = plainName(r[1].toString());
            if (key.isEmpty())
                continue;
            // Two partners of one name name nobody.
            m_byName.insert(key, m_byName.contains(key) ? 0 : r[0].toLongLong());
        }
    }

    QVariant find(const Mt940Transaction& t) const
    {
        const QString field = NormalisedAccount(t.counterpartAccount());
        if (!field.isEmpty() && field != m_own && m_byAccount.contains(field))
            return m_byAccount.value(field);
        // The IBAN may stand in the account field with more around it, or
        // anywhere in a free text.
        for (const QString& iban : IbansIn(t.counterpartAccount() + QLatin1Char(' ') + t.information, false))
            if (iban != m_own && m_byAccount.contains(iban))
                return m_byAccount.value(iban);
        // A sub-field of its own (the Polish layout's "~38"), glued to its
        // marker in the whole text.
        for (const QString& field : t.subfields)
            for (const QString& iban : IbansIn(field, false))
                if (iban != m_own && m_byAccount.contains(iban))
                    return m_byAccount.value(iban);
        const qint64 byName = m_byName.value(plainName(t.counterpartName()), 0);
        return byName > 0 ? QVariant(byName) : QVariant();
    }

private:
    QString m_own;
    QHash<QString, qint64> m_byAccount;
    QHash<QString, qint64> m_byName;
};

} // namespace statementimport

using namespace statementimport;

int ProposedKind(const QString& description, int codeKind)
{
    // Matchers made once: every row of a file is searched for all three.
    static const QStringMatcher deposit(u"colectare RTC");
    static const QStringMatcher cards(u"Contravaloare incasari tranzactii cu card");
    static const QStringMatcher settlement(u"DECONT");
    int kind = codeKind;
    // In this order: a later text found wins over an earlier one.
    if (deposit.indexIn(description) >= 0)
        kind = KindCashDepositCollected;
    if (cards.indexIn(description) >= 0)
        kind = KindCardCollections;
    if (settlement.indexIn(description) >= 0)
        kind = KindSettlementAdvance;
    return kind;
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

    QList<const Mt940Statement*> mine;
    QStringList others;
    for (const Mt940Statement& s : file.statements) {
        if (SameAccount(s, accountNumber))
            mine.append(&s);
        else if (!others.contains(s.accountText))
            others.append(s.accountText);
    }
    if (mine.isEmpty())
        throw DbError(QStringLiteral("Fisierul nu se refera la contul extrasului!\n\r\n\r") + others.join(QStringLiteral(", ")));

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

    int count = 0;
    for (const Mt940Statement* s : mine)
        count += int(s->transactions.size());
    StatementImportResult result;
    result.endDate = end;
    if (count == 0)
        return result;
    qint64 nextId = database::procedures::takeIds(con, QStringLiteral("ExtrasOnline"), count);
    const QStringList columns{QStringLiteral("IdExtrasOnline"), QStringLiteral("IdAccountingNoteMaster"),
                              QStringLiteral("IdContBanca"), QStringLiteral("Data"), QStringLiteral("TipTran"),
                              QStringLiteral("IdTipDocument"), QStringLiteral("IdPartener"), QStringLiteral("Debit"),
                              QStringLiteral("Credit"), QStringLiteral("Referinta"), QStringLiteral("Descriere"),
                              QStringLiteral("NumeFisier"), QStringLiteral("Selectat"), QStringLiteral("Prelucrat"),
                              QStringLiteral("ValoareDisponibila"), QStringLiteral("LiniaFisier")};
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
            const int kind = ProposedKind(t.information, codeKinds.value(t.typeCode.toUpper() + QLatin1Char('/') + mark, 0));
            const QVariant partner = partners.find(t);
            auto day = days.constFind(t.valueDate);
            if (day == days.constEnd())
                day = days.insert(t.valueDate, QDateTime(t.valueDate, QTime()));
            rows.append(QVariantList{nextId++, statementId, account, *day, t.typeCode, kind,
                                     partner, moneyValue(t.credit ? Money() : t.amount),
                                     moneyValue(t.credit ? t.amount : Money()), reference, t.information,
                                     file.fileName, 0, 0, moneyValue(t.amount), t.line});
        }
    }
    con.insertRows(QStringLiteral("_ExtrasOnline"), columns, rows);
    result.rows = count;
    return result;
}

} // namespace pv::cashbank
