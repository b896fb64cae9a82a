#pragma once
// The salary month's tests: a program database with one employer firm
// (idFG 1, of the company's firm) and a month of it, March 2025.

#include <gtest/gtest.h>

#include <memory>

#include "framework/data/DataModuleServices.h"
#include "payroll/PayrollClasses.h"
#include "framework/data/MessageHook.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/TestDatabase.h"

// Readable texts and amounts in a failure's message.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
namespace pv {
inline void PrintTo(const Money& m, std::ostream* os) { *os << m.toString(4).toStdString(); }
} // namespace pv

namespace pv::test {

class MonthTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        // As the program's start-up: the D112 side's file layouts with it.
        RegisterPayrollClasses();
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

    // Three employees of firm 1 in March 2025 (21 work days, no legal
    // holiday), on calendar 1 (Saturday and Sunday free):
    // 1 "Pop Ana": 6300 lei, 8 h a day, advance 1000, a bank card;
    // 2 "Ionescu Dan": 2100 lei, 4 h a day, one dependant;
    // 3 "Marin Ion": the minimum wage 4050, 8 h a day, a medical leave
    //   (initial certificate) from Monday 10 to Friday 14 March.
    void addEmployees()
    {
        exec("insert into _HR_Calendar (IdCalendar, Denumire, IsSambataLiber, IsDuminicaLiber) values (1, 'Std', 1, 1)");
        const char* people[] = {"(101, 'Pop Ana', 'Pop', 'Ana', '2850101400011')",
                                "(102, 'Ionescu Dan', 'Ionescu', 'Dan', '1850101400012')",
                                "(103, 'Marin Ion', 'Marin', 'Ion', '1850101400013')",
                                "(104, 'Ionescu Maria', 'Ionescu', 'Maria', '6150101400014')"};
        for (const char* p : people)
            exec(QStringLiteral("insert into _Persoana (IdPersoana, Nume, NumeFamilie, Prenume, CNP) values %1")
                     .arg(QString::fromLatin1(p)));
        for (int i = 1; i <= 3; ++i) {
            exec(QStringLiteral("insert into _HR_Angajat (IdAngajat, IdPersoana, IdFG) values (%1, %2, 1)").arg(i).arg(100 + i));
            exec(QStringLiteral("insert into _HR_AngajatContract (IdContract, IdAngajat, DeLa, IsActiv, IdCalendar) "
                                "values (%1, %1, '2024-01-01 00:00:00', 1, 1)")
                     .arg(i));
        }
        exec("insert into _HR_AngajatContractAditional (IdContractAditional, IdAngajat, IdContract, DeLa, SalIncadrare, "
             "OreLucruZi, Avans) values (11, 1, 1, '2024-01-01 00:00:00', 6300, 8, 1000)");
        exec("insert into _HR_AngajatContractAditional (IdContractAditional, IdAngajat, IdContract, DeLa, SalIncadrare, "
             "OreLucruZi, Avans) values (21, 2, 2, '2024-01-01 00:00:00', 2100, 4, 0)");
        exec("insert into _HR_AngajatContractAditional (IdContractAditional, IdAngajat, IdContract, DeLa, SalIncadrare, "
             "OreLucruZi, Avans, IsAvansProcentual) values (31, 3, 3, '2024-01-01 00:00:00', 4050, 8, 20, 1)");
        exec("insert into _HR_AngajatCardBancar (IdCard, IdAngajat, NrCont, IsActiv) values (1, 1, 'RO00', 1)");
        exec("insert into _HR_AngajatPersoanaIntretinere (IdIntretinator, IdPersoanaIntretinere, IdPersoana) "
             "values (102, 1, 104)");
        exec("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) "
             "values (1, 3, -200063, '2025-03-10 00:00:00', '2025-03-14 00:00:00')");
        exec("insert into _HR_AngajatConcediuBoala (IdConcediu, IsContinuare) values (1, 0)");
        // Ionescu Dan: a planned deduction of 100 a month from January; an
        // ended one and an inactive one do not count.
        exec("insert into _HR_AngajatRetinere (IdRetinere, IdAngajat, DataInceput, SumaLunara, IsActiv) "
             "values (1, 2, '2025-01-01 00:00:00', 100, 1)");
        exec("insert into _HR_AngajatRetinere (IdRetinere, IdAngajat, DataInceput, DataSfarsit, SumaLunara, IsActiv) "
             "values (2, 2, '2024-01-01 00:00:00', '2025-02-28 00:00:00', 70, 1)");
        exec("insert into _HR_AngajatRetinere (IdRetinere, IdAngajat, DataInceput, SumaLunara, IsActiv) "
             "values (3, 2, '2025-01-01 00:00:00', 30, 0)");
    }

    // The month the stage procedures run on (month 1 unless a test says).
    int m_stageMonth = 1;

    // Runs a stage procedure of the month as the screens do.
    void runStage(const char* proc, QVariant idAngajat = {}, QVariant diference = {})
    {
        const db::ResultSet month = programConnection().select(
            QStringLiteral("select An, Luna, idFG from _HR_LunaSalariu where IdLunaSalariu = %1").arg(m_stageMonth));
        ASSERT_FALSE(month.isEmpty());
        db::Params p;
        p.set(QStringLiteral("@An"), month.rows[0][0]);
        p.set(QStringLiteral("@Luna"), month.rows[0][1]);
        p.set(QStringLiteral("@IdFG"), month.rows[0][2]);
        p.set(QStringLiteral("@IdLunaSalariu"), m_stageMonth);
        p.set(QStringLiteral("@IdAngajat"), idAngajat);
        p.set(QStringLiteral("@Diference"), diference);
        if (QString::fromLatin1(proc) == QLatin1String("_HR_GetPontaj"))
            p.set(QStringLiteral("@JustConcedii"), 0);
        programConnection().callProcedure(QString::fromLatin1(proc), p);
    }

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
