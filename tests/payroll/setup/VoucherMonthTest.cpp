// The meal-voucher month on the demo company, both engines: the document's
// defaults and month value, the one-document-per-month rule, the stage
// lock, the generated lines and the line arithmetic, and the month's
// voucher state written by the save.
#include <gtest/gtest.h>

#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "payroll/setup/BOTicheteMaster.h"
#include "payroll/setup/FTicheteMaster.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Procedures.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataAwareControl.h"

#include <QPushButton>
#include "tests/payroll/setup/SetupFixture.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

// Fixture that opens real screens over a test database and watches the salary month's lock. SetUp
// registers a recording `_LockHR` only when the registry has none, and the checks on `locks` run
// only then, because a procedure that was already registered writes nothing to the list. Every
// TEST_P body gets a fresh fixture object, so `locks` and `m_standIn` start empty and false each
// time.
class VoucherMonthTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The salary months' lock procedure belongs to the month stages; where
        // this build lacks it, a stand-in records the calls.
        auto& reg = db::ProcedureRegistry::instance();
        if (!reg.find(QStringLiteral("_LockHR"))) {
            db::ProcedureDef d;
            d.name = QStringLiteral("_LockHR");
            for (const char* n : {"@IdAngajat", "@IdLunaSalariu", "@IsLock", "@LockComment"})
                d.params.append({QLatin1String(n), db::FieldType::Unknown, db::ParamDirection::Input, 0, {}});
            // Each call is kept as "IsLock:IdLunaSalariu:LockComment", so taking the lock for
            // month 11 reads "1:11:Evidenta Tichete" and releasing it starts with "0:". The lambda
            // holds this fixture's address, so the definition must leave the registry before the
            // fixture is destroyed.
            d.body = [this](db::ProcCall& c) {
                locks << QStringLiteral("%1:%2:%3")
                             .arg(c.inInt(QStringLiteral("@IsLock")))
                             .arg(c.inInt(QStringLiteral("@IdLunaSalariu")))
                             .arg(c.inString(QStringLiteral("@LockComment")));
            };
            reg.add(d);
            m_standIn = true;
        }
    }
    void TearDown() override
    {
        // Only a definition added by this fixture is taken out. Removing one that was there before
        // would leave later tests in the process without it, and keeping ours would leave a body
        // pointing at a dead fixture.
        if (m_standIn)
            db::ProcedureRegistry::instance().remove(QStringLiteral("_LockHR"));
        ScreenTest::TearDown();
    }
    QVariant scalar(const QString& sql) { return programConnection().scalar(sql); }
    // Runs the action and returns the message of the EQivException it raises, or an empty string
    // when nothing is raised. Callers compare the start of the text, so a refusal that does not
    // come fails the check too. An exception of another type passes through and fails the test.
    static QString refusal(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const EQivException& e) {
            return e.message();
        }
        return QString();
    }
    QStringList locks;
    bool m_standIn = false;
};

// One document is carried through its whole life, and the steps build on each other: `id` from the
// first save is used to the end, the last row of the arithmetic table is the starting point for
// the refusal check, and finalising month 11 is what later hides it from the drop-down. Moving a
// step changes the numbers expected after it.
TEST_P(VoucherMonthTest, ADocumentPerMonthWithItsLinesAndTheStageState)
{
    auto& con = programConnection();
    test::EnsurePayrollTables(con);
    test::RemoveEmployees(con);
    const int fg = con.scalar(QStringLiteral("select min(idFG) from _HR_Firme")).toInt();
    const int year = QDate::currentDate().year();
    test::AddMonth(con, 11, fg, year, 5);
    // Month 12 belongs to a firm id 1000 above the smallest one, so it does not share month 11's
    // firm. Further down it serves as the month without a voucher value.
    test::AddMonth(con, 12, fg + 1000, year, 5);
    test::AddEmployee(con, 501, fg, "2020-01-01", 1, QStringLiteral("Popa Ion"));
    QStringList messages;
    // The hook answers Yes to every question and keeps its text. Steps that compare the whole list
    // clear it first, so that only their own messages count.
    ScopedMessageHook hook([&](const MessageRequest& r) {
        messages << r.text;
        return MessageButton::Yes;
    });
    auto* f = openScreen<TFFTicheteMaster>(QStringLiteral("acTicheteAngajati"));
    ASSERT_NE(f, nullptr) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Evidenta tichete masa"));
    auto* bo = qobject_cast<TFBOTicheteMaster*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    if (!m->isActive())
        m->open();

    // A new document: its defaults, and the month's voucher value (the demo
    // firm's VAL_TM).
    bo->AddMaster();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipTichet"))->asInteger(), 11136);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsFinalizat"))->asInteger(), 0);
    EXPECT_EQ(m->fieldByName(QStringLiteral("StareTichete"))->asInteger(), 0);
    // Setting the month is enough to fill the nominal value and the month's caption: both are
    // checked while the row is still being edited, before the post.
    m->fieldByName(QStringLiteral("IdLunaSalariu"))->setValue(11);
    EXPECT_EQ(test::money(m->fieldByName(QStringLiteral("ValoareNominala"))->value()), Money::fromInt(40));
    EXPECT_TRUE(m->fieldByName(QStringLiteral("LunaC"))->asString().startsWith(QStringLiteral("%1 05 -").arg(year)));
    m->post();
    bo->Save();
    // The key is read after the save and kept, because the cursor moves to other documents before
    // this one is needed again.
    const int id = m->fieldByName(QStringLiteral("IdTichetMaster"))->asInteger();
    EXPECT_EQ(
        scalar(QStringLiteral("select IdLunaSalariu from _HR_TichetMaster where IdTichetMaster = %1").arg(id)).toInt(),
        11);

    // A second document for the same month: told, and nothing written.
    bo->AddMaster();
    m->fieldByName(QStringLiteral("IdLunaSalariu"))->setValue(11);
    m->post();
    messages.clear();
    // The save reports the clash through a message and then throws EAbort, so both the text and
    // the exception are checked. The count of 1 shows that the second document never reached the
    // table.
    EXPECT_THROW(bo->Save(), EAbort);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Luna este deja operata in cadrul altui document!")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _HR_TichetMaster")).toInt(), 1);
    // The refused document is still pending in the master, so it has to be dropped before the test
    // can go on. Clearing `locks` after the return to the list makes the first entry below the one
    // written by GoToDetail.
    bo->CancelWithoutQuestion = true;
    bo->CancelChanges();
    bo->GoToMaster();
    locks.clear();

    // Entering takes the stage lock; the lines come from the server.
    ASSERT_TRUE(m->locate(QStringLiteral("IdTichetMaster"), id));
    bo->GoToDetail();
    // value(0) gives an empty string on an empty list, so a lock that was not taken shows as a
    // failed comparison and not as an index error.
    if (m_standIn)
        EXPECT_EQ(locks.value(0), QStringLiteral("1:11:Evidenta Tichete"));
    bo->RegenerateAll();
    ds::DataSet* d = bo->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_EQ(d->fieldByName(QStringLiteral("Angajat"))->asString(), QStringLiteral("Popa Ion"));
    // The year is the current one, so the number of working days in May differs from run to run.
    // The test therefore asks only for more than 15.
    const int worked = d->fieldByName(QStringLiteral("ZileLucrate"))->asInteger();
    EXPECT_GT(worked, 15);

    // The line arithmetic, as a table: worked days, vouchers for them, leave,
    // carried in, travel days -> to deduct, deducted, granted, carried on.
    struct Case {
        // To deduct is leave + carried in + travel, deducted is that sum capped by the vouchers
        // for worked days, granted is what is left, and the excess is carried on. First row: 3 + 1
        // + 2 = 6, all deducted, 20 - 6 = 14 granted, 0 carried. Second row: 6 + 0 + 2 = 8 against
        // 5 vouchers, so 5 are deducted, 0 granted and 3 carried on.
        int zl, tpz, leave, carry, travel, toDeduct, deducted, granted, carryOn;
    };
    const Case cases[] = {{20, 20, 3, 1, 2, 6, 6, 14, 0}, {5, 5, 6, 0, 2, 8, 5, 0, 3}, {21, 21, 0, 0, 0, 0, 0, 21, 0}};
    for (const Case& c : cases) {
        d->edit();
        d->fieldByName(QStringLiteral("ZileLucrate"))->setValue(c.zl);
        d->fieldByName(QStringLiteral("TichetePtZileLucrate"))->setValue(c.tpz);
        d->fieldByName(QStringLiteral("ZileConcediu"))->setValue(c.leave);
        d->fieldByName(QStringLiteral("ReportLunaAnterioara"))->setValue(c.carry);
        d->fieldByName(QStringLiteral("Diurne"))->setValue(c.travel);
        // The four results are read before the post, so they must follow the field changes
        // themselves. Joined into one text, a failure shows the whole line at once.
        const QString row = QStringLiteral("%1 %2 %3 %4")
                                .arg(d->fieldByName(QStringLiteral("TicheteDeScazut"))->asInteger())
                                .arg(d->fieldByName(QStringLiteral("TicheteScazute"))->asInteger())
                                .arg(d->fieldByName(QStringLiteral("Acordate"))->asInteger())
                                .arg(d->fieldByName(QStringLiteral("ReportLunaCurenta"))->asInteger());
        EXPECT_EQ(row, QStringLiteral("%1 %2 %3 %4").arg(c.toDeduct).arg(c.deducted).arg(c.granted).arg(c.carryOn));
        d->post();
    }
    // More deducted vouchers than working days are refused.
    d->edit();
    // The last table row left 21 worked days, 21 vouchers and 0 deducted. Typing 22 is refused and
    // the field keeps its 0; typing 1 is accepted and the granted count follows at once, 21 - 1 =
    // 20.
    EXPECT_TRUE(refusal([&] {
        d->fieldByName(QStringLiteral("TicheteScazute"))->setValue(22);
    }).startsWith(QStringLiteral("Nu puteti scade mai mult decat numarul de zile lucratoare!")));
    EXPECT_EQ(d->fieldByName(QStringLiteral("TicheteScazute"))->asInteger(), 0);
    d->fieldByName(QStringLiteral("TicheteScazute"))->setValue(1);
    EXPECT_EQ(d->fieldByName(QStringLiteral("Acordate"))->asInteger(), 20);
    d->post();

    // Finalising: the month's voucher stage is written with the document.
    m->edit();
    // The state is set on the document, yet the check after the save reads it from the month's own
    // row in _HR_LunaSalariu. The same save also writes the line edited above, with its 20 granted
    // vouchers.
    m->fieldByName(QStringLiteral("StareTichete"))->setValue(1);
    m->fieldByName(QStringLiteral("StareTicheteComment"))->setValue(QStringLiteral("gata"));
    m->post();
    bo->Save();
    EXPECT_EQ(scalar(QStringLiteral("select StareTichete from _HR_LunaSalariu where IdLunaSalariu = 11")).toInt(), 1);
    EXPECT_EQ(
        scalar(QStringLiteral("select Acordate from _HR_TichetPeLuna where IdTichetMaster = %1").arg(id)).toInt(), 20);
    // A finalised month is not fetched again.
    EXPECT_THROW(bo->RegenerateAll(), std::exception);
    bo->GoToMaster();
    if (m_standIn)
        EXPECT_EQ(locks.last(), QStringLiteral("0:11:Evidenta Tichete"));

    // The month drop-down offers only months whose voucher stage is open,
    // until the view changes.
    f->FilterOpenMonths();
    ds::DataSet* luni = bo->findChild<ds::DataSet*>(QStringLiteral("qLuni"));
    // Month 11 was finalised above, so it is the one that drops out of the list while month 12
    // stays. After ShowListView it can be found again.
    EXPECT_FALSE(luni->locate(QStringLiteral("IdLunaSalariu"), 11));
    EXPECT_TRUE(luni->locate(QStringLiteral("IdLunaSalariu"), 12));
    f->ShowListView();
    EXPECT_TRUE(luni->locate(QStringLiteral("IdLunaSalariu"), 11));

    // A month without a voucher value: no nominal value, and each new line
    // says so.
    bo->AddMaster();
    m->fieldByName(QStringLiteral("IdLunaSalariu"))->setValue(12);
    EXPECT_TRUE(m->fieldByName(QStringLiteral("ValoareNominala"))->isNull());
    m->post();
    bo->Save();
    messages.clear();
    bo->Detail()->append();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Valoarea nominala a tichetelor e 0!")});
    bo->Detail()->cancel();

    // Deleting the document removes it with its lines, after the question.
    const int second = m->fieldByName(QStringLiteral("IdTichetMaster"))->asInteger();
    bo->DeleteDocument();
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from _HR_TichetMaster where IdTichetMaster = %1").arg(second)).toInt(),
        0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _HR_TichetMaster")).toInt(), 1);
}

// Drives the month's two stage flags straight in the table and checks which controls of the
// document page can still be changed under each combination.
TEST_P(VoucherMonthTest, TheDocumentPageFollowsItsMonthsVoucherStage)
{
    auto& con = programConnection();
    test::EnsurePayrollTables(con);
    const int fg = con.scalar(QStringLiteral("select min(idFG) from _HR_Firme")).toInt();
    test::AddMonth(con, 11, fg, QDate::currentDate().year(), 5);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto* f = openScreen<TFFTicheteMaster>(QStringLiteral("acTicheteAngajati"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOTicheteMaster*>(f->BO);
    ds::DataSet* m = bo->Master();
    if (!m->isActive())
        m->open();
    bo->AddMaster();
    m->fieldByName(QStringLiteral("IdLunaSalariu"))->setValue(11);
    m->post();
    bo->Save();
    const int id = m->fieldByName(QStringLiteral("IdTichetMaster"))->asInteger();
    bo->GoToMaster();

    const auto readOnly = [f](const char* name) {
        return wdg::DataAwareControl::of(f->findChild<QWidget*>(QLatin1String(name)))->readOnly();
    };
    const auto enabled = [f](const char* name) { return f->findChild<QPushButton*>(QLatin1String(name))->isEnabled(); };
    struct Case {
        // An open month leaves everything editable. StareTichete 1 locks the document but not the
        // finalised box, while Stare 1 locks the box as well. Each case writes both flags, so no
        // case depends on the one before.
        int stare, stareTichete;
        bool editable, boxEditable;
    };
    for (const Case& c : {Case{0, 0, true, true}, Case{0, 1, false, true}, Case{1, 0, false, false}}) {
        // The update goes past the open datasets, so the master must be closed and opened again to
        // see the new flags. Reopening does not promise the old position, hence the locate on `id`
        // before the detail page is entered.
        con.execute(QStringLiteral("update _HR_LunaSalariu set Stare = %1, StareTichete = %2 where IdLunaSalariu = 11")
                        .arg(c.stare)
                        .arg(c.stareTichete));
        bo->GoToMaster();
        // The whole list, read again with the month's flags as they are now.
        bo->findChild<TFilterClientDataset*>(QStringLiteral("Filter"))->SetNoRecords(false);
        m->close();
        m->open();
        ASSERT_TRUE(m->locate(QStringLiteral("IdTichetMaster"), id));
        bo->GoToDetail();
        // The control states are read in the very next lines with no event loop running in
        // between, so the action update is called by hand.
        f->ActionList1Update();
        const QString at = QStringLiteral("Stare %1, StareTichete %2").arg(c.stare).arg(c.stareTichete);
        EXPECT_EQ(readOnly("edtValoareNominala"), !c.editable) << at.toStdString();
        EXPECT_EQ(readOnly("cbLuna"), !c.editable) << at.toStdString();
        EXPECT_EQ(enabled("btnToti"), c.editable) << at.toStdString();
        EXPECT_EQ(enabled("btnStergeDocument"), c.editable) << at.toStdString();
        EXPECT_EQ(f->DBGrid2()->readOnly(), !c.editable) << at.toStdString();
        EXPECT_EQ(readOnly("chkFinalizat"), !c.boxEditable) << at.toStdString();
    }
}

// A TEST_P body runs only for the parameters it is instantiated with; this line supplies them for
// both tests above.
PV_INSTANTIATE_DB_TEST(VoucherMonthTest);

} // namespace
