#pragma once
// Statement files written the way the banks write them, for the tests:
// message blocks, the account, the opening balance, the transactions with
// their information lines and the closing balance the bank computed.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <string>

#include "platform/db/Money.h"

#include <QDate>

namespace pv::test {

struct BankTransaction {
    QString date;    // YYMMDD
    QString mark;    // C, D, RC, RD
    QString amount;  // "1500,00"
    QString type;    // NTRF
    QString reference;
    QString information;
};

inline pv::Money bankAmount(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return *pv::Money::parse(t);
}

inline QString bankAmountText(pv::Money m)
{
    QString t = (m < pv::Money() ? -m : m).toString(2);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

// One message: the closing balance is the opening plus the movements.
inline QByteArray statementMessage(const QString& account, const QString& day, pv::Money opening,
                                   const QList<BankTransaction>& txs, const QString& reference = QStringLiteral("EXT1"))
{
    QString s = QStringLiteral("{1:F01RNCBROBUAXXX0000000000}{2:I940RNCBROBUXXXXN}{4:\r\n:20:%1\r\n:25:%2\r\n:28C:1/1\r\n")
                    .arg(reference, account);
    s += QStringLiteral(":60F:%1%2RON%3\r\n").arg(opening < pv::Money() ? QStringLiteral("D") : QStringLiteral("C"), day,
                                                   bankAmountText(opening));
    pv::Money closing = opening;
    for (const BankTransaction& t : txs) {
        s += QStringLiteral(":61:%1%2%3%4%5\r\n").arg(t.date, t.mark, t.amount, t.type, t.reference);
        if (!t.information.isEmpty())
            s += QStringLiteral(":86:%1\r\n").arg(t.information);
        const bool in = t.mark == QLatin1String("C") || t.mark == QLatin1String("RD");
        closing += in ? bankAmount(t.amount) : -bankAmount(t.amount);
    }
    s += QStringLiteral(":62F:%1%2RON%3\r\n-}\r\n")
             .arg(closing < pv::Money() ? QStringLiteral("D") : QStringLiteral("C"), txs.isEmpty() ? day : txs.last().date,
                  bankAmountText(closing));
    return s.toUtf8();
}

// A money column read back, whichever type the engine answers with.
inline pv::Money storedMoney(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<pv::Money>())
        return v.value<pv::Money>();
    if (v.isNull())
        return pv::Money();
    return pv::Money::parse(v.toString()).value_or(pv::Money::fromDouble(v.toDouble()));
}

// A list of texts as one readable text, for comparisons.
inline std::string text(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

// The demo company's own account at the bank.
inline QString demoOwnAccount() { return QStringLiteral("RO49RNCB0082000000000101"); }

// The demo statement is of 15 March of last year (inside the demo's open
// periods); the tests' statements follow it in the same month.
inline QDate marchDay(int day) { return QDate(QDate::currentDate().year() - 1, 3, day); }
// The day as the bank's file writes it (yyMMdd) and as the tests print it.
inline QString bankDay(int day) { return marchDay(day).toString(QStringLiteral("yyMMdd")); }
inline QString isoDay(int day) { return marchDay(day).toString(Qt::ISODate); }

} // namespace pv::test
