// Values given to a statement never change what the statement does, and
// text reaches the engines well-formed; values the program cannot hold are
// errors that say where they are.
#include <gtest/gtest.h>

#include "platform/db/Money.h"
#include "tests/support/TestDatabase.h"

using namespace pv::db;
using pv::Money;

namespace {

class ValueSafetyTest : public pv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        connection().executeDirect(QStringLiteral(
            "create table V (Id integer primary key, N integer, L bigint, F double precision, S numeric(18,4), "
            "Nume varchar(50))"));
        connection().execute(QStringLiteral("insert into V (Id, N, L, F, S, Nume) values "
                                            "(1, 10, 10, 10, 10, 'unu'), (2, 10, 10, 10, 10, 'doi'), "
                                            "(3, 10, 10, 10, 10, 'trei')"));
    }
    // The rows' values of one column, by Id.
    QList<double> column(const QString& name)
    {
        QList<double> out;
        for (const auto& row : connection().select(QStringLiteral("select %1 from V order by Id").arg(name)).rows)
            out << (row[0].typeId() == qMetaTypeId<Money>() ? row[0].value<Money>().toDouble() : row[0].toDouble());
        return out;
    }
};

// "-" or "+" written right before the parameter, with a negative value of
// every numeric kind: on PostgreSQL "N -" then "-5" was "N --5", a comment
// that took the where clause with it and changed every row.
TEST_P(ValueSafetyTest, NegativeValueAfterASignStaysOneOperand)
{
    struct Case {
        const char* column;
        const char* sign;
        QVariant value;
        double expected;
    };
    const Case cases[] = {
        {"N", "-", -5, 15},
        {"N", "+", -5, 5},
        {"L", "-", qint64(-5), 15},
        {"L", "+", qint64(-5), 5},
        {"F", "-", -2.5, 12.5},
        {"F", "+", -2.5, 7.5},
        {"S", "-", QVariant::fromValue(Money::fromDouble(-1.25)), 11.25},
        {"S", "+", QVariant::fromValue(Money::fromDouble(-1.25)), 8.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + c.sign);
        Connection& con = connection();
        con.execute(QStringLiteral("update V set %1 = 10").arg(QLatin1String(c.column)));
        const QString sql = QStringLiteral("update V set %1 = %1 %2:d where Id = :id")
                                .arg(QLatin1String(c.column), QLatin1String(c.sign));
        EXPECT_EQ(con.execute(sql, params({{"d", c.value}, {"id", 2}})), 1);
        EXPECT_EQ(column(QLatin1String(c.column)), (QList<double>{10, c.expected, 10}));
    }
    // A negative value before a cast and after a unary minus.
    EXPECT_EQ(connection().scalar(QStringLiteral("select 0 -:d from V where Id = 1"), params({{"d", -7}})).toInt(), 7);
    EXPECT_EQ(connection().scalar(QStringLiteral("select -:d from V where Id = 1"), params({{"d", -7}})).toInt(), 7);
    EXPECT_EQ(connection().scalar(QStringLiteral("select cast(:d as varchar(10)) from V where Id = 1"),
                                  params({{"d", -7}}))
                  .toString(),
              QStringLiteral("-7"));
}

// Two values side by side, or a value after a word, stay separate values.
TEST_P(ValueSafetyTest, TextValuesDoNotJoinTheirNeighbours)
{
    Connection& con = connection();
    // 'a' and 'b' written together would be the one string a'b.
    EXPECT_THROW(con.scalar(QStringLiteral("select :a:b from V where Id = 1"), params({{"a", "a"}, {"b", "b"}})),
                 DbError);
    // After an E a quoted text would read backslash escapes on PostgreSQL:
    // the value's \' would end the string and let the rest run as SQL.
    const QString hostile = QStringLiteral("\\' or Id <> 1 --");
    try {
        const auto rs = con.select(QStringLiteral("select Id from V where Id = 1 and Nume = E:v"), params({{"v", hostile}}));
        EXPECT_EQ(rs.rowCount(), 0);
    } catch (const DbError&) {
        // Refused as a syntax error: equally safe.
    }
}

// A lone surrogate in a text written into a statement or bound to it. In
// SQLite's decoder the code unit after a lone high surrogate is taken as its
// pair: a quote there vanished, the doubled-quote escape broke and the
// condition after it ran as SQL.
TEST_P(ValueSafetyTest, LoneSurrogatesAreReplacedBeforeTheEngine)
{
    Connection& con = connection();
    const QChar high(0xD800), low(0xDC00);
    QString value = QStringLiteral("x") + high + QStringLiteral("' or Id <> 1 --");
    QString escaped = value;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString sql = QStringLiteral("select count(*) from V where Id = 1 and Nume = '%1'\n").arg(escaped);
    EXPECT_EQ(con.scalar(sql).toInt(), 0);

    // Bound (SQLite) or written as a literal (PostgreSQL): stored with U+FFFD
    // in place of each lone half; a whole pair is kept.
    const QChar repl(QChar::ReplacementCharacter);
    const QString pair = QString::fromUcs4(U"\U0001F600");
    struct Case {
        QString given, stored;
    };
    const Case cases[] = {
        {QStringLiteral("a") + high + QStringLiteral("'b"), QStringLiteral("a") + repl + QStringLiteral("'b")},
        {QStringLiteral("a") + low, QStringLiteral("a") + repl},
        {low + high, QString(repl) + repl},
        {pair + high, pair + repl},
    };
    for (const Case& c : cases) {
        con.execute(QStringLiteral("update V set Nume = :n where Id = 3"), params({{"n", c.given}}));
        EXPECT_EQ(con.scalar(QStringLiteral("select Nume from V where Id = 3")).toString(), c.stored);
        EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from V where Nume = :n"), params({{"n", c.given}})).toInt(), 1);
    }
    // The same in a statement run directly.
    con.executeDirect(QStringLiteral("update V set Nume = '") + high + QStringLiteral("''' where Id = 2"));
    EXPECT_EQ(con.scalar(QStringLiteral("select Nume from V where Id = 2")).toString(), QString(repl) + QLatin1Char('\''));
}

// An amount beyond what money holds, read from a money column, is an error
// that names the column (SQLite keeps any REAL or INTEGER there).
TEST_P(ValueSafetyTest, AmountBeyondMoneyIsAnErrorNamingTheColumn)
{
    if (engine() != Engine::SQLite)
        GTEST_SKIP() << "numeric(18,4) cannot hold such an amount on PostgreSQL";
    Connection& con = connection();
    for (const char* stored : {"1e300", "-1e17", "9000000000000000000"}) {
        SCOPED_TRACE(stored);
        con.execute(QStringLiteral("update V set S = %1 where Id = 2").arg(QLatin1String(stored)));
        try {
            con.select(QStringLiteral("select Id, S from V order by Id"));
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("\"S\""))) << e.what();
        }
    }
}

PV_INSTANTIATE_DB_TEST(ValueSafetyTest);

} // namespace
