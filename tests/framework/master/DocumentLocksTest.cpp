// Document locks held in the database by sessions, both engines.
#include <gtest/gtest.h>

#include <QThread>

#include "framework/data/BOMasterDetail.h"
#include "framework/data/QivError.h"
#include "platform/db/Connection.h"
#include "tests/support/ProgramTest.h"

using namespace pv;

namespace {

// Plays several users against the lock procedures, each connection being a session of its own, and
// checks who holds a document and what the others are told. The lock() helper runs _LockDocument
// on a given connection and returns the refusal text, so the tests read as a sequence of attempts
// in which an empty string is success. Ownership goes by session; the user name only serves the
// message. One test takes the lock through TFBOMasterDetail, which uses the program's own session
// and throws where the helper returns text.
class DocumentLocksTest : public pv::test::ProgramDbTest {
protected:
    // The refusal text, empty when the lock was taken or given back.
    static QString lock(db::Connection& con, int idDocument, int isLock, const QString& user = QString())
    {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdDocument"), idDocument);
        p.set(QStringLiteral("@IsLock"), isLock);
        p.set(QStringLiteral("@IdTipDocument"), 7);
        // Without a name the parameter is left out altogether, not sent empty, so that the
        // procedure falls back on the name it knows for the session.
        if (!user.isEmpty())
            p.set(QStringLiteral("@Utilizator"), user);
        const db::ResultSet rows = con.callProcedure(QStringLiteral("_LockDocument"), p);
        // The procedure returns no rows when it has nothing to object; otherwise the first column
        // of the first row is the message.
        return rows.isEmpty() ? QString() : rows.rows[0][0].toString();
    }
};

TEST_P(DocumentLocksTest, ASecondSessionIsRefusedWithTheHoldersName)
{
    auto ana = database().connect();
    auto ion = database().connect();
    EXPECT_EQ(lock(*ana, 10, 1, QStringLiteral("Ana")), QString());
    // Taking one's own lock again is fine.
    EXPECT_EQ(lock(*ana, 10, 1, QStringLiteral("Ana")), QString());

    const QString refused = lock(*ion, 10, 1, QStringLiteral("Ion"));
    EXPECT_TRUE(refused.contains(QStringLiteral("Ana"))) << refused.toStdString();
    // Another document, or the same one of another kind, is free.
    EXPECT_EQ(lock(*ion, 11, 1, QStringLiteral("Ion")), QString());

    // Giving back is only ever one's own: Ion's unlock leaves Ana's lock.
    EXPECT_EQ(lock(*ion, 10, 0), QString());
    EXPECT_FALSE(lock(*ion, 10, 1, QStringLiteral("Ion")).isEmpty());

    db::Params unlock;
    unlock.set(QStringLiteral("@IdSpatiu"), 1);
    unlock.set(QStringLiteral("@IdDocument"), 10);
    unlock.set(QStringLiteral("@IdTipDocument"), 7);
    // Has to run on Ana's connection, as the lock belongs to her session. Afterwards the roles are
    // swapped: Ion gets the document and Ana is refused with his name.
    ana->callProcedure(QStringLiteral("_UnlockDocument"), unlock);
    EXPECT_EQ(lock(*ion, 10, 1, QStringLiteral("Ion")), QString());
    EXPECT_TRUE(lock(*ana, 10, 1, QStringLiteral("Ana")).contains(QStringLiteral("Ion")));
}

TEST_P(DocumentLocksTest, TheLockOfASessionThatIsGoneIsFree)
{
    auto ion = database().connect();
    {
        auto ana = database().connect();
        EXPECT_EQ(lock(*ana, 10, 1, QStringLiteral("Ana")), QString());
        EXPECT_FALSE(lock(*ion, 10, 1, QStringLiteral("Ion")).isEmpty());
        // Closed without unlocking, as when a program ends abruptly. The lock must become free
        // because its session is gone.
        ana->close();
    }
    // PostgreSQL sees a backend gone only once it has ended.
    QString refused;
    // Tries up to 50 times, 100 ms apart, so it waits about five seconds at most. If the lock
    // never comes free, the last refusal is still in the variable and fails the check below.
    for (int i = 0; i < 50; ++i) {
        refused = lock(*ion, 10, 1, QStringLiteral("Ion"));
        if (refused.isEmpty())
            break;
        QThread::msleep(100);
    }
    EXPECT_EQ(refused, QString());
    // Being let in is not enough: the lock must now be stored under Ion's session id, or the next
    // session would not be held off by it.
    EXPECT_EQ(ion->scalar(QStringLiteral("select count(*) from _DocumentLock where IdDocument = 10 and SessionId = :s"),
                          db::params({{QStringLiteral("s"), ion->sessionId()}}))
                  .toInt(),
              1);
}

TEST_P(DocumentLocksTest, BusinessObjectsLockThroughTheProgramsSession)
{
    auto other = database().connect();
    EXPECT_EQ(lock(*other, 20, 1, QStringLiteral("Maria")), QString());
    try {
        // The arguments match those the helper sends: space 1, document 20, kind 7. Here the
        // refusal has to arrive as an exception carrying the holder's name.
        TFBOMasterDetail::LockDocumentOnServer(1, 20, 7);
        ADD_FAILURE() << "locked a document another session holds";
    } catch (const EQivException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Maria"))) << e.message().toStdString();
    }
    lock(*other, 20, 0);
    EXPECT_NO_THROW(TFBOMasterDetail::LockDocumentOnServer(1, 20, 7, QStringLiteral("Gheorghe")));
    // The other session gives no name of its own, and is still told who holds the document.
    EXPECT_TRUE(lock(*other, 20, 1).contains(QStringLiteral("Gheorghe")));
    TFBOMasterDetail::UnlockDocumentOnServer(1, 20, 7);
    EXPECT_EQ(lock(*other, 20, 1), QString());
}

TEST_P(DocumentLocksTest, ALockTakenWithoutANameCarriesTheSessionsLatestLogin)
{
    auto ana = database().connect();
    auto ion = database().connect();
    // The second name is stored with spaces around it; the lock must carry it trimmed, as
    // "ana.admin".
    ana->execute(QStringLiteral("insert into _Utilizator (IdPersoana, NumeUtilizator) values (501, 'ana.pop'), (502, ' ana.admin ')"));
    // Logged in as ana.pop, then again on the same session as ana.admin.
    ana->execute(QStringLiteral("insert into _ConnectedUsers (IdConnection, SessionId, IdUser) values (1, :s, 501), (2, :s, 502)"),
                 db::params({{QStringLiteral("s"), ana->sessionId()}}));
    // No name is passed, so it has to come from the session's logins. Of the two, the one with the
    // higher IdConnection, user 502, is the latest.
    EXPECT_EQ(lock(*ana, 30, 1), QString());
    EXPECT_EQ(ana->scalar(QStringLiteral("select Utilizator from _DocumentLock where IdDocument = 30")).toString(), QStringLiteral("ana.admin"));
    const QString refused = lock(*ion, 30, 1);
    EXPECT_EQ(refused, QStringLiteral("Documentul este deschis de utilizatorul ana.admin"));
    // A session that never logged in stores no name, and is named by nobody.
    EXPECT_EQ(lock(*ion, 31, 1), QString());
    EXPECT_EQ(ion->scalar(QStringLiteral("select Utilizator from _DocumentLock where IdDocument = 31")).toString(), QString());
    // With no name stored, the message must still be complete, so it says "necunoscut" where the
    // name would be.
    EXPECT_EQ(lock(*ana, 31, 1), QStringLiteral("Documentul este deschis de utilizatorul necunoscut"));
}

// Supplies the engines as parameters; the TEST_P bodies above do not run without it.
PV_INSTANTIATE_DB_TEST(DocumentLocksTest);

} // namespace
