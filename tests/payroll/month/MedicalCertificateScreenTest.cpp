// The medical certificate typed on the employee's screen and the settlement
// of its month, both engines: the screen's rate, days and indemnities are
// those the settlement pays, for a chain of certificates and across a legal
// holiday.
#include <gtest/gtest.h>

#include <QTest>

#include "framework/data/MessageHook.h"
#include "payroll/database/MonthSalary.h"
#include "payroll/hr/BOAngajati.h"
#include "payroll/hr/FAngajati.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataAwareControl.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::database::payroll::MoneyOf;

namespace {

class MedicalCertificateScreenTest : public pv::test::ScreenTest {
protected:
    QVariant scalar(const QString& sql) { return programConnection().scalar(sql); }
    Money money(const QString& sql) { return MoneyOf(scalar(sql)); }
};

struct Certificate {
    QDate from, to;
    bool continuation;
    const char* number;
    // what the screen shows
    int percent, workDays, employerWorkDays, fundWorkDays;
    qint64 employer, fund;
};

// Ion Popescu of the demo, full time on the standard calendar, earned 6,000
// lei on 20 days in each of the six months before August 2025: his daily
// base is 36,000 / 120 = 300. His calendar frees Thursday 14 August (a day
// off of the firm); Friday 15 August is a legal holiday. An ordinary illness
// (01) from Monday 4 to Sunday 17 August, 14 days: 65 % (Legea 141/2025) =
// 195 a day; the employer the five work days of its first five calendar
// days, 975; the fund the rest, Monday 11 to Wednesday 13: 3 x 195 = 585. Its
// continuation from Monday 18 to Friday 22 makes the leave 19 days long from
// the first certificate's start: 75 %, 225 a day, all by the fund: 1,125 (55
// % if counted from its own start).
const QList<Certificate> kChain = {
    {{2025, 8, 4}, {2025, 8, 17}, false, "100001", 65, 8, 5, 3, 975, 585},
    {{2025, 8, 18}, {2025, 8, 22}, true, "100002", 75, 5, 0, 5, 0, 1125},
};

class MedicalChainScreenTest : public MedicalCertificateScreenTest {
protected:
    int popescu = 0, fg = 0;
    TFFAngajati* f = nullptr;
    QWidget* page = nullptr;
    wdg::DBGrid* grid = nullptr;
    ds::DataSet* leaves = nullptr;

    // His history, the firm's day off, the month; his medical page open.
    void openHisMedicalPage()
    {
        popescu = scalar(QStringLiteral("select A.IdAngajat from _HR_Angajat A join _Persoana P on "
                                        "P.IdPersoana = A.IdPersoana where P.NumeFamilie = 'Popescu'"))
                      .toInt();
        fg = scalar(QStringLiteral("select IdFG from _HR_Angajat where IdAngajat = %1").arg(popescu)).toInt();
        ASSERT_GT(fg, 0);
        programConnection().execute(QStringLiteral("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) "
                                                   "values (501, %1, 2025, 8)")
                                        .arg(fg));
        for (int month = 2; month <= 7; ++month)
            programConnection().execute(
                QStringLiteral("insert into _HR_AngajatIstoricVenituri (IdAngajat, An, Luna, ZileLucratoare, "
                               "ZileLucrate, ZileCM_Unitate, ZileCM_FNUASS, TotalSalariu, IndCM_Unitate, IndCM_FNUASS, "
                               "VenitBrut, VenitNet, CanEdit) values (%1, 2025, %2, 20, 20, 0, 0, 6000, 0, 0, 6000, "
                               "3510, 1)")
                    .arg(popescu)
                    .arg(month));
        const int calendar =
            scalar(QStringLiteral("select IdCalendar from _HR_AngajatContract where IdAngajat = %1").arg(popescu))
                .toInt();
        programConnection().execute(QStringLiteral("insert into _HR_CalendarExceptii (IdCalendar, Data, IsLiber, "
                                                   "Denumire) values (%1, '2025-08-14 00:00:00', 1, 'Zi libera')")
                                        .arg(calendar));

        f = openScreen<TFFAngajati>(QStringLiteral("acSalSalariati"));
        ASSERT_NE(f, nullptr);
        f->OpenDocument(3, popescu);
        f->cxPageControl1()->setCurrentIndex(4);
        page = f->cxPageControl1()->currentWidget();
        ASSERT_EQ(page->objectName(), QStringLiteral("tbConcediiMedicale"));
        grid = page->findChild<wdg::DBGrid*>(QStringLiteral("tbConcediiMedicale_ConcediiMedicale"));
        ASSERT_NE(grid, nullptr);
        leaves = grid->dataSet();
    }

    ds::Field* shown(const char* field) { return leaves->fieldByName(QString::fromLatin1(field)); }

    // A new certificate typed into the page; a continuation ticked, with
    // its initial certificate typed unless `offered` (then the screen's
    // offer stays).
    void typeCertificate(const Certificate& c, bool offered)
    {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        ASSERT_NE(leaves->state(), ds::DataSetState::Browse);
        const int row = grid->currentIndex().row();
        // The dates go into the grid's cells as its date editor commits them.
        const auto cell = [&](const char* field) {
            return grid->model()->index(row, int(grid->columns().indexOf(QString::fromLatin1(field))));
        };
        ASSERT_TRUE(grid->model()->setData(cell("DeLa"), c.from, Qt::EditRole));
        ASSERT_TRUE(grid->model()->setData(cell("PanaLa"), c.to, Qt::EditRole));
        ASSERT_EQ(shown("DeLa")->asDate(), c.from);
        ASSERT_EQ(shown("PanaLa")->asDate(), c.to);
        ASSERT_TRUE(pv::test::Pick(page, "cbCodIndemnizatie", QStringLiteral("01")));
        ASSERT_TRUE(pv::test::Type(page, "edtSerieCertificat", QStringLiteral("CCMAC")));
        ASSERT_TRUE(pv::test::Type(page, "edtNrCertificat", QString::fromLatin1(c.number)));
        auto* given = page->findChild<wdg::DBDateEdit*>(QStringLiteral("edtDataAcordarii"));
        auto* received = page->findChild<wdg::DBDateEdit*>(QStringLiteral("edtDataPrimirii"));
        ASSERT_TRUE(given && received);
        given->setValue(c.from); // as a day picked in its calendar
        received->setValue(c.to.addDays(1));
        ASSERT_TRUE(pv::test::Pick(page, "cbLocPrescriere", QStringLiteral("Medic de familie")));
        ASSERT_TRUE(pv::test::Pick(page, "cbBoala", QStringLiteral("Urgenta")));
        ASSERT_TRUE(pv::test::Pick(page, "cbBoalaLegatura", QStringLiteral("1 - Urgenta")));
        ASSERT_TRUE(pv::test::Type(page, "edtCUIEmitent", QStringLiteral("4267117")));
        ASSERT_TRUE(pv::test::Type(page, "edtParafaMedicEmitent", QStringLiteral("A12345")));
        ASSERT_TRUE(pv::test::Type(page, "edtSectia", QStringLiteral("Interne")));
        if (c.continuation) {
            ASSERT_TRUE(pv::test::Click(page, "chkContinuare"));
            if (!offered) {
                ASSERT_TRUE(pv::test::Type(page, "edtSerieInitial", QStringLiteral("CCMAC")));
                ASSERT_TRUE(pv::test::Type(page, "edtNrInitial", QString::fromLatin1(kChain.first().number)));
            }
        }
    }

    void expectShown(const Certificate& c)
    {
        EXPECT_EQ(shown("PlatitorProcentPlata")->asInteger(), c.percent);
        EXPECT_EQ(shown("ZileLucratoare")->asInteger(), c.workDays);
        EXPECT_EQ(shown("ZileLucratoareAngajator")->asInteger(), c.employerWorkDays);
        EXPECT_EQ(shown("ZileLucratoareFNUASS")->asInteger(), c.fundWorkDays);
        EXPECT_EQ(shown("PlatitorMedieZilnicaBazaCalcul")->asMoney(), Money::fromInt(300));
        EXPECT_EQ(shown("IndemnizatieAngajator")->asMoney(), Money::fromInt(c.employer));
        EXPECT_EQ(shown("IndemnizatieFNUASS")->asMoney(), Money::fromInt(c.fund));
    }

    void expectSaved(const Certificate& c)
    {
        ASSERT_EQ(scalar(QStringLiteral("select count(*) from _HR_AngajatConcediuBoala where NrCertificat = '%1'")
                             .arg(QString::fromLatin1(c.number)))
                      .toInt(),
                  1)
            << "the certificate was not saved";
    }

    // The month's timesheet and settlement pay what the screen showed.
    void expectSettlementPaysTheChain()
    {
        for (const char* proc : {"_HR_GetPontaj", "_HR_GetLichidare"}) {
            db::Params p;
            p.set(QStringLiteral("@An"), 2025);
            p.set(QStringLiteral("@Luna"), 8);
            p.set(QStringLiteral("@IdFG"), fg);
            p.set(QStringLiteral("@IdLunaSalariu"), 501);
            p.set(QStringLiteral("@IdAngajat"), popescu);
            p.set(QStringLiteral("@Diference"), QVariant());
            if (QLatin1String(proc) == QLatin1String("_HR_GetPontaj"))
                p.set(QStringLiteral("@JustConcedii"), 0);
            programConnection().callProcedure(QString::fromLatin1(proc), p);
        }
        qint64 employer = 0, fund = 0;
        int employerDays = 0, fundDays = 0;
        for (const Certificate& c : kChain) {
            employer += c.employer;
            fund += c.fund;
            employerDays += c.employerWorkDays;
            fundDays += c.fundWorkDays;
        }
        const QString row =
            QStringLiteral("select sum(%2) from _HR_LichidareG where IdLunaSalariu = 501 and IdAngajat = %1").arg(popescu);
        EXPECT_EQ(money(row.arg(QStringLiteral("CMUnitate"))), Money::fromInt(employer));
        EXPECT_EQ(money(row.arg(QStringLiteral("CMFNUASS"))), Money::fromInt(fund));
        EXPECT_EQ(scalar(row.arg(QStringLiteral("ZileCMUnitate"))).toInt(), employerDays);
        EXPECT_EQ(scalar(row.arg(QStringLiteral("ZileCMFNUASS"))).toInt(), fundDays);
    }
};

TEST_P(MedicalChainScreenTest, TheScreenShowsWhatTheSettlementPaysForAChainAcrossAHoliday)
{
    openHisMedicalPage();
    QStringList asked;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        asked << m.text;
        return MessageButton::No;
    });
    for (const Certificate& c : kChain) {
        SCOPED_TRACE(c.number);
        typeCertificate(c, false);
        expectShown(c);
        f->acSalveaza()->trigger();
        EXPECT_EQ(asked, QStringList());
        expectSaved(c);
    }
    expectSettlementPaysTheChain();
}

TEST_P(MedicalChainScreenTest, AContinuationIsOfferedItsInitialCertificateTypedAndNotYetSaved)
{
    // Both certificates typed before anything is saved: ticking Continuare
    // on the second offers the first, still unsaved, as its initial
    // certificate, and the second is counted from its start (75 %).
    openHisMedicalPage();
    QStringList asked;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        asked << m.text;
        return MessageButton::No;
    });
    typeCertificate(kChain[0], false);
    expectShown(kChain[0]);
    typeCertificate(kChain[1], true);
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from _HR_AngajatConcediuBoala where NrCertificat = '%1'")
                         .arg(QString::fromLatin1(kChain[0].number)))
                  .toInt(),
              0)
        << "the initial certificate was saved before the continuation was typed";
    auto* serie = page->findChild<wdg::DBEdit*>(QStringLiteral("edtSerieInitial"));
    auto* number = page->findChild<wdg::DBEdit*>(QStringLiteral("edtNrInitial"));
    ASSERT_TRUE(serie && number);
    EXPECT_EQ(serie->text(), QStringLiteral("CCMAC"));
    EXPECT_EQ(number->text(), QString::fromLatin1(kChain[0].number));
    expectShown(kChain[1]);
    f->acSalveaza()->trigger();
    EXPECT_EQ(asked, QStringList());
    for (const Certificate& c : kChain)
        expectSaved(c);
    EXPECT_EQ(scalar(QStringLiteral("select NrCertificatInitial from _HR_AngajatConcediuBoala where NrCertificat = '%1'")
                         .arg(QString::fromLatin1(kChain[1].number)))
                  .toString(),
              QString::fromLatin1(kChain[0].number));
    expectSettlementPaysTheChain();
}

PV_INSTANTIATE_DB_TEST(MedicalChainScreenTest);

} // namespace

namespace {

// The chain followed through certificates: a continuation names its initial
// certificate, which wins over the closest one by date; without a name (or
// with one not found) the closest earlier one, and on through the
// continuations.
TEST(MedicalChainStart, TheNamedInitialCertificateOrTheClosestEarlierOne)
{
    using pv::database::payroll::ChainCertificate;
    const QList<ChainCertificate> others = {
        {{2025, 3, 3}, {2025, 3, 7}, false, QStringLiteral("CCMAC"), QStringLiteral("1"), {}, {}},
        {{2025, 3, 10}, {2025, 3, 14}, false, QStringLiteral("CCMAC"), QStringLiteral("2"), {}, {}},
        {{2025, 3, 17}, {2025, 3, 21}, true, QStringLiteral("CCMAC"), QStringLiteral("3"), QStringLiteral("CCMAC"),
         QStringLiteral("2")},
    };
    struct Case {
        const char* what;
        QDate from;
        bool continuation;
        const char* number; // its initial certificate's
        QDate start;        // null: none, it starts its own chain
    };
    const Case cases[] = {
        {"an initial certificate", {2025, 3, 24}, false, "", {}},
        {"by date, through a continuation", {2025, 3, 24}, true, "", {2025, 3, 10}},
        {"the named initial over the closer ones", {2025, 3, 24}, true, "1", {2025, 3, 3}},
        {"a name not found: by date", {2025, 3, 24}, true, "9", {2025, 3, 10}},
        {"nothing earlier", {2025, 3, 1}, true, "1", {}},
    };
    for (const Case& c : cases) {
        const ChainCertificate* first = pv::database::payroll::ChainStartAmong(
            others, c.from, c.continuation, QStringLiteral("CCMAC"), QString::fromLatin1(c.number));
        EXPECT_EQ(first ? first->from : QDate(), c.start) << c.what;
    }
}

} // namespace
