// The salary month in the books, on the demo company and both engines: the
// settlement's "Nota contabila" posts the month's note (kind L) by its
// template, each account taking the sums of the settlement's rows stated
// here by hand; it stays as it is when asked again, goes when the
// settlement is reopened, and a closed accounting month refuses both.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "framework/data/MessageHook.h"
#include "payroll/month/BOLichidare.h"
#include "payroll/month/FLichidare.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/FinancialYearFixture.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

class SalaryNoteTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        auto& con = programConnection();
        // The demo employer's month, set in March 2025 (21 work days, no
        // legal holiday) so that its figures do not follow the calendar.
        m_month = con.scalar(QStringLiteral("select min(L.IdLunaSalariu) from _HR_LunaSalariu L where exists "
                                            "(select 1 from _HR_Angajat A where A.IdFG = L.idFG)"))
                      .toInt();
        ASSERT_GT(m_month, 0);
        if (con.scalar(QStringLiteral("select count(*) from _C_Period where Year = 2025")).toInt() == 0)
            addOpenFinancialYear(con, 2025);
        exec("update _HR_LunaSalariu set An = 2025, Luna = 3, Stare = 0, StareLichidare = 0 where IdLunaSalariu = %1");
        // Maria Ionescu's medical leave (the employer's five days) from
        // Monday 3 March; Andrei Dumitrescu's loan (200 a month) over 2025.
        exec("update _HR_AngajatConcediu set DeLa = '2025-03-03 00:00:00', PanaLa = '2025-03-07 00:00:00' "
             "where IdTipConcediu = -200063 and IdAngajat = (select A.IdAngajat from _HR_Angajat A inner join "
             "_Persoana P on P.IdPersoana = A.IdPersoana where P.CNP = '2850722400022') and %1 > 0");
        exec("update _HR_AngajatRetinere set DataInceput = '2025-01-01 00:00:00', DataSfarsit = '2025-12-31 00:00:00' "
             "where IdAngajat = (select A.IdAngajat from _HR_Angajat A inner join _Persoana P on "
             "P.IdPersoana = A.IdPersoana where P.CNP = '1991120400031') and %1 > 0");
        for (const char* stage : {"_HR_GetPontaj", "_HR_GetAvans", "_HR_GetLichidare"}) {
            db::Params p;
            p.set(QStringLiteral("@IdLunaSalariu"), m_month);
            p.set(QStringLiteral("@An"), 2025);
            p.set(QStringLiteral("@Luna"), 3);
            p.set(QStringLiteral("@IdFG"), con.scalar(QStringLiteral("select idFG from _HR_LunaSalariu "
                                                                     "where IdLunaSalariu = %1").arg(m_month)));
            if (QLatin1String(stage) == QLatin1String("_HR_GetPontaj"))
                p.set(QStringLiteral("@JustConcedii"), 0);
            con.callProcedure(QString::fromLatin1(stage), p);
        }
    }

    void exec(const char* sql) { programConnection().execute(QString::fromLatin1(sql).arg(m_month)); }
    QVariant scalar(const QString& sql) { return programConnection().scalar(sql); }

    // The settlement screen on the month's page.
    TFFLichidare* openMonth()
    {
        auto* f = openShown<TFFLichidare>("acLichidare");
        if (!f)
            return nullptr;
        EXPECT_TRUE(ClickAction(f, "acReciteste"));
        EXPECT_TRUE(DoubleClickRow(f->DBGrid1(), "IdLunaSalariu", m_month));
        return f;
    }

    // "Finalizeaza" ticked or unticked and the settlement saved (the
    // question about fetching the employee again answered No).
    void finalise(TFFLichidare* f, bool on)
    {
        Said said(MessageButton::No);
        f->ActionList1Update();
        Tick(f->chkFinalizat(), on);
        EXPECT_TRUE(ClickAction(f, "acSalveaza"));
        m_said = said.lines;
    }

    // The month's generated notes by their debit and credit accounts: each
    // account with what it was debited and credited, in bani.
    QStringList accounts()
    {
        const QString notes = QStringLiteral(
            "select D.IdDebitAccount, D.IdCreditAccount, D.DebitValue from _C_AccountingNoteDetail D "
            "inner join _C_AccountingNote_All N on N.IdSpatiu = D.IdSpatiu and N.IdAccountingNote = D.IdAccountingNote "
            "inner join _C_DocXDocument X on X.IdDoc = N.IdDoc where X.IdLunaSalariu = %1 and N.IsGenerated = 1")
                                  .arg(m_month);
        const db::ResultSet rows = programConnection().select(QStringLiteral(
            "select A.Symbol, cast(coalesce(sum(case when L.IdDebitAccount = A.IdAccount then L.DebitValue end), 0) * 100 "
            "as bigint), cast(coalesce(sum(case when L.IdCreditAccount = A.IdAccount then L.DebitValue end), 0) * 100 "
            "as bigint) from _C_Account A inner join (%1) L on A.IdAccount in (L.IdDebitAccount, L.IdCreditAccount) "
            "group by A.Symbol order by A.Symbol").arg(notes));
        QStringList out;
        for (const auto& r : rows.rows)
            out << QStringLiteral("%1 D %2 C %3").arg(r[0].toString(), lei(r[1]), lei(r[2]));
        return out;
    }
    static QString lei(const QVariant& bani)
    {
        const qint64 b = qRound64(bani.toDouble());
        return QStringLiteral("%1.%2").arg(b / 100).arg(b % 100, 2, 10, QLatin1Char('0'));
    }
    int notes()
    {
        return scalar(QStringLiteral("select count(*) from _C_AccountingNote_All N inner join _C_DocXDocument X "
                                     "on X.IdDoc = N.IdDoc where X.IdLunaSalariu = %1")
                          .arg(m_month))
            .toInt();
    }
    void closeMarch(bool closed)
    {
        programConnection().execute(QStringLiteral("update _C_AccountPeriod set State = %1 where StartDate >= "
                                                   "'2025-03-01 00:00:00' and StartDate < '2025-04-01 00:00:00'")
                                        .arg(closed ? 0 : 1));
    }

    int m_month = 0;
    QStringList m_said;
};

// The demo's month by hand (March 2025: 21 work days, 168 hours; the 2025
// law: CAS 25 %, CASS 10 %, tax 10 %, CAM 2.25 %, minimum wage 4,050):
//   Popescu Ion, 6,000: CAS 1,500, CASS 600, deduction 21 (20 % of the
//     minimum wage less 39 steps of 0.5), tax 388, CAM 135;
//   Ionescu Maria, 4,500, five days of medical leave the employer pays
//     (4,500 / 21 = 214.29 a day at 75 %: 804): pay 4,500 x 128 / 168 =
//     3,428.57, paid 3,429, gross 4,233, CAS 1,058, CASS 423, deduction 932
//     (one dependant: 25 % less 4 steps), tax 182, CAM 95;
//   Dumitrescu Andrei, 2,100 for 4 hours a day: CAS 525, CASS 210,
//     deduction 810, tax 56 (55.5 up), CAM 47, his loan 200; the employer
//     owes the CAS and CASS of the 1,950 the pay falls short of the minimum
//     wage: 488 (487.5 up) and 195;
//   Stan Elena, 4,050, the minimum wage: 300 lei out of the bases: CAS 938,
//     CASS 375, tax 163 ((4,050 - 300 - 938 - 375 - 810) x 10 %), CAM 84.
// No advance was granted.
TEST_P(SalaryNoteTest, TheSettlementsNoteIsPostedOnceAndGoesWhenTheSettlementIsReopened)
{
    auto* f = openMonth();
    ASSERT_NE(f, nullptr);
    // Not finalised: nothing to post yet.
    {
        Said said;
        EXPECT_TRUE(ClickAction(f, "acNotaMaster"));
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Documentul nu are nota contabila")});
    }
    EXPECT_EQ(notes(), 0);

    finalise(f, true);
    EXPECT_TRUE(m_said.isEmpty() || m_said == QStringList{QStringLiteral("Doriti readucerea lichidarii pentru angajatul curent?")})
        << m_said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(notes(), 0); // posted when asked for, not before
    modals.clear();
    {
        Said said;
        EXPECT_TRUE(ClickAction(f, "acNotaMaster"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    EXPECT_EQ(modals, QStringList{QStringLiteral("pv::TFFNotaContabilaModal")});
    const QStringList expected = {
        QStringLiteral("421 D 6618.00 C 16383.00"), // CAS, CASS, tax and the loan; gross and medical leave
        QStringLiteral("427 D 0.00 C 200.00"),
        QStringLiteral("4312 D 0.00 C 4509.00"),    // 4,021 withheld + 488 of the employer
        QStringLiteral("4314 D 0.00 C 1803.00"),    // 1,608 + 195
        QStringLiteral("436 D 0.00 C 361.00"),
        QStringLiteral("444 D 0.00 C 789.00"),
        QStringLiteral("641 D 16383.00 C 0.00"),    // 15,579 pay + 804 medical leave
        QStringLiteral("645 D 683.00 C 0.00"),
        QStringLiteral("646 D 361.00 C 0.00")};
    EXPECT_EQ(accounts(), expected);
    // What 421 keeps is the rest to pay of the settlement's rows.
    EXPECT_EQ(lei(scalar(QStringLiteral("select cast(sum(RestPlata) * 100 as bigint) from _HR_LichidareG where IdLunaSalariu = %1")
                             .arg(m_month))),
              QStringLiteral("9765.00"));
    // One note, of the salary notes' type, on the month's last day, with the
    // gross pay on the cost centre of the contracts.
    EXPECT_EQ(notes(), 1);
    const QDate day = scalar(QStringLiteral("select N.Data from _C_AccountingNote_All N inner join _C_DocXDocument X "
                                            "on X.IdDoc = N.IdDoc where X.IdLunaSalariu = %1").arg(m_month))
                          .toDateTime()
                          .date();
    EXPECT_EQ(day, QDate(2025, 3, 31));
    EXPECT_EQ(scalar(QStringLiteral("select N.IdTipDocumentContabil from _C_AccountingNote_All N inner join "
                                    "_C_DocXDocument X on X.IdDoc = N.IdDoc where X.IdLunaSalariu = %1").arg(m_month))
                  .toInt(),
              48);
    EXPECT_EQ(scalar(QStringLiteral("select C.Name from _C_AccountingNoteDetailXCentruCost S inner join _C_Account A "
                                    "on A.IdAccount = S.IdAccount inner join _C_CentruCost C on C.IdCentruCost = "
                                    "S.IdCentruCost1 inner join _C_AccountingNoteDetail D on D.IdSpatiu = S.IdSpatiu and "
                                    "D.IdAccountingNoteDetail = S.IdAccountingNoteDetail where A.Symbol = '641' and "
                                    "D.IdAccountingNote in (select "
                                    "N.IdAccountingNote from _C_AccountingNote_All N inner join _C_DocXDocument X on "
                                    "X.IdDoc = N.IdDoc where X.IdLunaSalariu = %1) group by C.Name").arg(m_month))
                  .toString(),
              QStringLiteral("Santier"));

    // Asked again, and through the main window's command: the same note.
    const int note = scalar(QStringLiteral("select N.IdAccountingNote from _C_AccountingNote_All N inner join "
                                           "_C_DocXDocument X on X.IdDoc = N.IdDoc where X.IdLunaSalariu = %1")
                                .arg(m_month))
                         .toInt();
    EXPECT_TRUE(ClickAction(f, "acNotaMaster"));
    mainForm().UpdateDocumentActions();
    QAction* command = mainForm().CatalogueAction(QStringLiteral("acShowCN"));
    ASSERT_TRUE(command && command->isEnabled());
    command->trigger();
    EXPECT_EQ(notes(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select N.IdAccountingNote from _C_AccountingNote_All N inner join "
                                    "_C_DocXDocument X on X.IdDoc = N.IdDoc where X.IdLunaSalariu = %1").arg(m_month))
                  .toInt(),
              note);
    EXPECT_EQ(accounts(), expected);

    // A closed accounting month keeps the note: the settlement is not
    // reopened.
    closeMarch(true);
    finalise(f, false);
    EXPECT_TRUE(m_said.contains(QStringLiteral("Luna contabila a documentului este inchisa: documentul nu se poate "
                                               "deconfirma!")))
        << m_said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(notes(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select StareLichidare from _HR_LunaSalariu where IdLunaSalariu = %1").arg(m_month))
                  .toInt(),
              1);
    closeMarch(false);

    // Reopened (the box still unticked, saved again): the note goes.
    finalise(f, false);
    EXPECT_EQ(scalar(QStringLiteral("select StareLichidare from _HR_LunaSalariu where IdLunaSalariu = %1").arg(m_month))
                  .toInt(),
              0);
    EXPECT_EQ(notes(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetail D where not exists (select 1 from "
                                    "_C_AccountingNote_All N where N.IdSpatiu = D.IdSpatiu and N.IdAccountingNote = "
                                    "D.IdAccountingNote)"))
                  .toInt(),
              0);

    // Finalised in a closed accounting month: the note is refused.
    finalise(f, true);
    closeMarch(true);
    {
        Said said;
        EXPECT_TRUE(ClickAction(f, "acNotaMaster"));
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Contarea a dat eroarea :Perioada financiara a datei introduse "
                                                         "nu este deschisa!")});
    }
    EXPECT_EQ(notes(), 0);
}

PV_INSTANTIATE_DB_TEST(SalaryNoteTest);

} // namespace
