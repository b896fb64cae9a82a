#pragma once
// The salary month's tests: a program database with one employer firm
// (idFG 1, of the company's firm) and a month of it, March 2025.

#include <gtest/gtest.h>

#include <memory>

#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/TestDatabase.h"

namespace pv::test {

class MonthTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        exec("insert into _Firma (IdFirma, Nume, IsActiv) select 1, 'Firma test SRL', 1 "
             "where not exists (select 1 from _Firma where IdFirma = 1)");
        exec("insert into _HR_Firme (idFG, IdFirma, Denumire, AreAvans, AreTicheteMasa, ZiAvans, ZiLichidare) "
             "values (1, 1, 'Firma1', 1, 0, 15, 5)");
        exec("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (1, 1, 2025, 3)");
        DictionaryService rights;
        rights.getUserActionRight = [this](int) { return m_right; };
        RegisterDictionaryService(this, rights);
    }
    void TearDown() override
    {
        UnregisterDictionaryService(this);
        ProgramDbTest::TearDown();
    }

    // The user's right on every command (2 = full, 1 = change, 0 = view).
    int m_right = 2;

    void exec(const QString& sql) { programConnection().execute(sql); }
    void exec(const char* sql) { exec(QString::fromLatin1(sql)); }
    QVariant scalar(const QString& sql) { return programConnection().scalar(sql); }
    QVariant scalar(const char* sql) { return scalar(QString::fromLatin1(sql)); }

    // A second session on the same database (another user's program).
    std::unique_ptr<db::Connection> otherSession() { return database().connect(); }

    // _LockHR on a connection: the refusal, empty when granted.
    static QString lockHR(db::Connection& con, int month, const QString& stage, int isLock = 1)
    {
        db::Params p;
        p.set(QStringLiteral("@IdAngajat"), QVariant());
        p.set(QStringLiteral("@IdLunaSalariu"), month);
        p.set(QStringLiteral("@IsLock"), isLock);
        p.set(QStringLiteral("@LockComment"), stage);
        const db::ResultSet rows = con.callProcedure(QStringLiteral("_LockHR"), p);
        return rows.isEmpty() ? QString() : rows.rows[0][0].toString();
    }
};

// Answers every question with the given button and keeps the texts.
struct Answering {
    explicit Answering(MessageButton answer)
        : hook([this, answer](const MessageRequest& m) {
              seen << m.text;
              return answer;
          })
    {
    }
    QStringList seen;
    ScopedMessageHook hook;
};

} // namespace pv::test
