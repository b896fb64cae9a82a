// The server functions give the same results on both engines: each case is
// an expression with the value both must give.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <limits>
#include <memory>

#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

using namespace pv::db;

namespace {

// Evaluates SQL on the engine the test parameter selects and compares the results with values
// fixed in the tests or computed there. It covers session liveness, exact money sums, bit
// aggregates, the server clock and day arithmetic. Expectations are shared by the engines, apart
// from the login role test, which needs PostgreSQL. Further sessions are opened beside the
// fixture's connection, and their ids are read while they are open, so that liveness can be asked
// again after closing. Money and date results pass through convertValue before they are compared.
class FunctionsTest : public pv::test::DbTest {};

TEST_P(FunctionsTest, SameResultsOnBothEngines)
{
    Connection& con = connection();
    // A session that was open and is gone, and one that is still open.
    QString goneId, otherId;
    {
        auto gone = database().connect();
        goneId = gone->sessionId();
        pv::test::closeSession(gone, con);
    }
    auto other = database().connect();
    otherId = other->sessionId();
    // With an empty id the :Gone case would merely repeat the case of '', and with equal ids
    // :Other would only test the connection's own session.
    ASSERT_FALSE(goneId.isEmpty());
    ASSERT_NE(otherId, con.sessionId());

    // In doubles 0.1 + 0.2 - 0.3 leaves a tiny remainder, so an expected sum of exactly 0 for the
    // first three rows shows decimal arithmetic. The null Cant in row 4 must be skipped by the
    // aggregates.
    con.executeDirect(QStringLiteral("create table N (Id integer primary key, Suma numeric(18,4), Cant integer)"));
    con.execute(QStringLiteral("insert into N values (1, 0.1, 1), (2, 0.2, 2), (3, -0.3, 3), (4, 1000000.0001, null)"));

    struct Case {
        const char* expression;
        // An invalid QVariant stands for SQL null.
        QVariant expected;
    };
    // Cant adds up to 1 + 2 + 3 = 6, and the shifted bits give 2 + 4 + 8 = 14. For Id 3 the shift
    // is 3 + 60 = 63, which sets the sign bit and gives the smallest 64-bit integer. Over no rows
    // sum is null, while total is 0.
    const Case cases[] = {
        {"case when pv_session_id() = :Own then 1 else 0 end", 1},
        {"pv_session_alive(pv_session_id())", 1},
        {"pv_session_alive(:Own)", 1},
        {"pv_session_alive(:Other)", 1},
        {"pv_session_alive(:Gone)", 0},
        {"pv_session_alive('')", 0},
        {"pv_session_alive(null)", 0},
        {"pv_session_alive('pg:1:2')", 0},
        {"pv_session_alive('sqlite:nohost:1:2:x')", 0},
        {"(select sum(Cant) from N)", 6},
        {"(select sum(Suma) from N where Id < 4)", QVariant::fromValue(pv::Money::fromRaw(0))},
        {"(select sum(Suma) from N)", QVariant::fromValue(*pv::Money::parse(QStringLiteral("1000000.0001")))},
        {"(select sum(Suma) from N where Id > 10)", QVariant()},
        {"(select total(Suma) from N where Id > 10)", QVariant::fromValue(pv::Money::fromRaw(0))},
        {"(select total(Suma) from N)", QVariant::fromValue(*pv::Money::parse(QStringLiteral("1000000.0001")))},
        {"(select bit_or(cast(1 as bigint) << Cant) from N)", 14},
        {"(select bit_or(cast(1 as bigint) << (Cant + 60)) from N where Id = 3)", std::numeric_limits<qint64>::min()},
        {"(select bit_or(Cant) from N where Id > 10)", QVariant()},
    };
    // All three values go with each expression, also with those that name none of them.
    const Params p = params({{QStringLiteral("Own"), con.sessionId()},
                             {QStringLiteral("Other"), otherId},
                             {QStringLiteral("Gone"), goneId}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const QVariant v = con.scalar(QStringLiteral("select ") + QLatin1String(c.expression) + QStringLiteral(" as V"), p);
        // Null has to be handled first: toLongLong turns both null and an invalid QVariant into 0,
        // so the last branch would accept a real 0 where null is expected.
        if (!c.expected.isValid()) {
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        } else if (c.expected.typeId() == qMetaTypeId<pv::Money>()) {
            EXPECT_EQ(convertValue(v, FieldType::Money).value<pv::Money>().toPlainString(),
                      c.expected.value<pv::Money>().toPlainString());
        } else {
            EXPECT_EQ(v.toLongLong(), c.expected.toLongLong());
        }
    }

    // getdate(): the server's local clock, read back as a date-time with
    // milliseconds, advancing between calls.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime server = con.serverTime();
    // msecsTo returns 0 when either date-time is invalid, so without this check the next line
    // would pass on an unreadable clock.
    ASSERT_TRUE(server.isValid());
    // Both values are local times, so the server and the test machine must share a time zone and
    // agree to within five seconds.
    EXPECT_LE(std::llabs(server.msecsTo(before)), 5000);
    // The value goes back as a parameter and is compared inside the database. It is >= and not >,
    // since both calls can fall in the same millisecond.
    const QVariant later = con.scalar(QStringLiteral("select case when getdate() >= :t then 1 else 0 end"),
                                      params({{QStringLiteral("t"), server}}));
    EXPECT_EQ(later.toInt(), 1);
    // One value for every row of a statement, however long it runs (an
    // upgrade's `select distinct ..., getdate()` is meant to give one row).
    EXPECT_EQ(con.scalar(QStringLiteral("with recursive N(I) as (select 1 union all select I + 1 from N where I < 50000) "
                                        "select count(distinct getdate()) from N"))
                  .toInt(),
              1);
}

// Users log in with roles of their own. A role without pg_read_all_stats
// sees no start time of another role's backend in pg_stat_activity; the
// liveness of a session must not depend on it, or a live user's document
// locks are taken over by everyone else.
TEST_P(FunctionsTest, AnotherLoginRolesLiveSessionIsSeenAlive)
{
    if (engine() != Engine::PostgreSQL)
        GTEST_SKIP() << "login roles are PostgreSQL's; SQLite sessions are held by their files";
    Connection& admin = connection();
    // PostgreSQL roles belong to the whole server and not to one database, so the process id keeps
    // test processes running side by side on one machine from creating the same names.
    const QString suffix = QString::number(QCoreApplication::applicationPid());
    const QString first = QStringLiteral("pv_user_a_") + suffix;
    const QString second = QStringLiteral("pv_user_b_") + suffix;
    for (const QString& role : {first, second}) {
        // A role name cannot be a bound parameter, so it is put into the text. It is all lower
        // case, because PostgreSQL folds unquoted names and current_user is compared with it
        // below.
        admin.executeDirect(QStringLiteral("create role %1 login nosuperuser").arg(role));
        admin.executeDirect(QStringLiteral("grant select, insert, update, delete on _DocumentLock to %1").arg(role));
    }
    // Opens a connection as the given role by replacing the User ID value up to the next
    // semicolon; the rest of the connection string stays as it is. The caller owns the connection.
    auto as = [&](const QString& role) {
        QString cs = database().connectionString();
        cs.replace(QRegularExpression(QStringLiteral("User ID=[^;]*")), QStringLiteral("User ID=") + role);
        auto con = std::make_unique<Connection>();
        con->open(cs);
        return con;
    };
    {
        auto ana = as(first);
        auto ion = as(second);
        // A connection string without a User ID would pass through the replacement unchanged; this
        // stops the test before it goes on under the wrong role.
        ASSERT_EQ(ion->scalar(QStringLiteral("select current_user")).toString(), second);
        // What pg_stat_activity shows the other role: no start time.
        EXPECT_TRUE(ion->scalar(QStringLiteral("select backend_start from pg_stat_activity where pid = :p"),
                                params({{QStringLiteral("p"), ana->sessionNumber()}}))
                        .isNull());
        // Liveness is asked both through the Connection method and through the SQL function, for a
        // session of another plain role and for the admin's.
        for (const QString& id : {ana->sessionId(), admin.sessionId()}) {
            SCOPED_TRACE(id.toStdString());
            EXPECT_TRUE(ion->isSessionAlive(id));
            EXPECT_EQ(ion->scalar(QStringLiteral("select pv_session_alive(:id)"), params({{QStringLiteral("id"), id}}))
                          .toInt(),
                      1);
        }
        EXPECT_TRUE(ana->isSessionAlive(ion->sessionId()));

        // Ana's lock of a document stands against Ion while she is connected.
        auto lock = [](Connection& con, const QString& user) {
            // Returns an empty text when the lock is granted, otherwise the message from the first
            // column of the first row.
            Params p;
            p.set(QStringLiteral("@IdSpatiu"), 1);
            p.set(QStringLiteral("@IdDocument"), 77);
            p.set(QStringLiteral("@IsLock"), 1);
            p.set(QStringLiteral("@Utilizator"), user);
            const ResultSet r = con.callProcedure(QStringLiteral("_LockDocument"), p);
            return r.isEmpty() ? QString() : r.rows[0][0].toString();
        };
        ASSERT_TRUE(lock(*ana, QStringLiteral("Ana")).isEmpty());
        EXPECT_EQ(lock(*ion, QStringLiteral("Ion")), QStringLiteral("Documentul este deschis de utilizatorul Ana"));

        // Gone, she is seen gone, and her lock is free.
        const QString anaId = ana->sessionId();
        pv::test::closeSession(ana, *ion);
        EXPECT_EQ(ion->scalar(QStringLiteral("select pv_session_alive(:id)"), params({{QStringLiteral("id"), anaId}}))
                      .toInt(),
                  0);
        // Nobody unlocked document 77; the end of Ana's session alone frees it, and the request
        // refused above now succeeds.
        EXPECT_TRUE(lock(*ion, QStringLiteral("Ion")).isEmpty());
    }
    for (const QString& role : {first, second}) {
        // PostgreSQL refuses to drop a role that still holds privileges, so the grant is taken
        // back first.
        admin.executeDirect(QStringLiteral("revoke all on _DocumentLock from %1").arg(role));
        admin.executeDirect(QStringLiteral("drop role %1").arg(role));
    }
}

TEST_P(FunctionsTest, MoneySumAsWindowFunction)
{
    Connection& con = connection();
    con.executeDirect(QStringLiteral("create table W (Id integer primary key, Suma numeric(18,4))"));
    const char* amounts[] = {"0.1", "0.2", "0.3", "-123456789.9999", "0.0001", "999999999.9999"};
    for (int i = 0; i < 6; ++i)
        con.execute(QStringLiteral("insert into W values (:Id, :Suma)"),
                    params({{QStringLiteral("Id"), i + 1},
                            {QStringLiteral("Suma"), QVariant::fromValue(*pv::Money::parse(QLatin1String(amounts[i])))}}));
    // A moving frame exercises the removal of rows that leave the frame.
    const ResultSet rs = con.select(QStringLiteral(
        "select Id, sum(Suma) over (order by Id rows between 2 preceding and current row) as S from W order by Id"));
    // The loop below indexes six rows, so a shorter result has to stop the test here.
    ASSERT_EQ(rs.rowCount(), 6);
    for (int i = 0; i < 6; ++i) {
        pv::Money expected;
        // The frame is the row and up to two before it. For i = 3 the 0.1 has left, and 0.2 + 0.3
        // - 123456789.9999 gives -123456789.4999.
        for (int k = std::max(0, i - 2); k <= i; ++k)
            expected += *pv::Money::parse(QLatin1String(amounts[k]));
        EXPECT_EQ(convertValue(rs.rows[i][1], FieldType::Money).value<pv::Money>(), expected) << "row " << i + 1;
    }
}

TEST_P(FunctionsTest, AddDaysMovesTheDateAndKeepsTheTime)
{
    Connection& con = connection();
    const QDateTime at(QDate(2028, 2, 27), QTime(13, 45, 7, 250));
    // Going back 58 days from 27 February takes 27 days to reach 31 January and 31 more to reach
    // 31 December 2027. The time, down to its 250 milliseconds, must not change.
    const struct {
        int days;
        QDateTime expected;
    } cases[] = {
        {2, QDateTime(QDate(2028, 2, 29), QTime(13, 45, 7, 250))}, // a leap day
        {3, QDateTime(QDate(2028, 3, 1), QTime(13, 45, 7, 250))},
        {-58, QDateTime(QDate(2027, 12, 31), QTime(13, 45, 7, 250))},
        {0, at},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        const QVariant v = con.scalar(QStringLiteral("select fnAddDays(:D, :N) as V"),
                                      params({{QStringLiteral("D"), at}, {QStringLiteral("N"), c.days}}));
        EXPECT_EQ(convertValue(v, FieldType::DateTime).toDateTime(), c.expected);
    }
    // A null in either argument gives null. The cast gives the null a type, by which PostgreSQL
    // can pick the function.
    EXPECT_TRUE(con.scalar(QStringLiteral("select fnAddDays(:D, cast(null as integer)) as V"),
                           params({{QStringLiteral("D"), at}})).isNull());
    EXPECT_TRUE(con.scalar(QStringLiteral("select fnAddDays(cast(null as timestamp), 3) as V")).isNull());
}

// TEST_P only defines the tests; they run once the suite is instantiated with its parameters.
PV_INSTANTIATE_DB_TEST(FunctionsTest);

} // namespace
