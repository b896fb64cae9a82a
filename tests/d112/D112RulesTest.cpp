// The declaration's field rules, new rows, the insured-type filter and the
// co-insured persons while moving through the insured list, both engines.
#include "tests/d112/D112Fixture.h"

#include "framework/data/QivError.h"
#include "platform/db/Money.h"

using namespace pv;

namespace {

// Each test edits the demo declaration through its datasets and reads back what the business
// object's rules wrote into the neighbouring fields. The calculation tests open a row with edit or
// append, set the inputs in the order that triggers the rule, compare the result and cancel, so
// the next case starts from unchanged data. Later tests move through the insured list instead and
// check the rows, the state and the open datasets that a move leaves behind. m() and text() turn
// table literals into field values and fields into comparable strings.
class D112RulesTest : public pv::test::D112Test {
protected:
    // A null pointer becomes an invalid QVariant, which the tables use for a null field. The parse
    // result is dereferenced at once, so a literal has to be a valid amount.
    static QVariant m(const char* text) { return text ? QVariant::fromValue(*Money::parse(QString::fromLatin1(text))) : QVariant(); }
    // Null gets its own word so that a case can tell an untouched field from one computed as 0.00.
    // The two fixed decimals make rounding visible.
    static QString text(ds::Field* f) { return f->isNull() ? QStringLiteral("null") : f->asMoney().toString(2); }
};

TEST_P(D112RulesTest, TurnoverShareAndConstructionFlag)
{
    struct Case {
        const char* total;
        const char* construction;
        const char* previousShare; // pond1_a, set first
        const char* share;         // expected pond1 ("null" = left as it was)
        int flag;                  // expected bifa_CAM
    };
    // The header starts from pond1 = null, pond1_a as given.
    const Case cases[] = {
        {"0", "45", nullptr, "null", 0},     // a zero total leaves the share alone
        {nullptr, "45", nullptr, "null", 0}, // so does a null one
        {"50", nullptr, nullptr, "null", 0}, // and a null construction turnover
        {"50", "45", nullptr, "90.00", 1},
        {"100", "80", nullptr, "80.00", 1},  // the threshold is inclusive
        {"10000", "7999", nullptr, "79.99", 0},
        {"10000", "7999", "80", "79.99", 1}, // last year's share counts too
        {"3", "1", nullptr, "33.33", 0},
    };
    auto& b = entered();
    ds::DataSet* h = b.Master();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.total ? c.total : "null") + " / " + (c.construction ? c.construction : "null"));
        h->edit();
        // pond1 comes last in the list, so anything that clearing the turnovers did to it is wiped
        // as well.
        for (const char* n : {"cifAf1", "cifAf2", "cifAf1_a", "cifAf2_a", "pond1"})
            h->fieldByName(QString::fromLatin1(n))->clear();
        // The earlier share has to be in place before the turnovers, because setting them decides
        // the flag. With 7999 of 10000 the share is 79.99, below 80, and only the 80 set here
        // brings the flag to 1.
        f("Master", "pond1_a")->setValue(m(c.previousShare));
        f("Master", "cifAf1")->setValue(m(c.total));
        // The share needs both turnovers, so it appears with this second value: 45 of 50 gives
        // 90.00, and 1 of 3 gives 33.33.
        f("Master", "cifAf2")->setValue(m(c.construction));
        EXPECT_EQ(text(f("Master", "pond1")), QString::fromLatin1(c.share));
        EXPECT_EQ(f("Master", "bifa_CAM")->asInteger(), c.flag);
        h->cancel();
    }
    // The previous year's turnovers give the previous year's share.
    h->edit();
    // With this year's share empty, only last year's can raise the flag: 170 of 200 is 85.00,
    // above the threshold of 80.
    f("Master", "pond1")->clear();
    f("Master", "cifAf1_a")->setValue(m("200"));
    f("Master", "cifAf2_a")->setValue(m("170"));
    EXPECT_EQ(text(f("Master", "pond1_a")), QStringLiteral("85.00"));
    EXPECT_EQ(f("Master", "bifa_CAM")->asInteger(), 1);
    h->cancel();
}

TEST_P(D112RulesTest, PayableAmountsOfSectionAAndOfSecondaryOffices)
{
    // Payable is owed less deductible less exempt, with null counted as zero: 100 - 150 - 20 =
    // -70. Each amount is rounded before the subtraction: 100.5 becomes 101 and 0.4 becomes 0,
    // giving 101, whereas rounding the difference of 100.1 would give 100.
    struct Case {
        const char* owed;
        const char* deductible;
        const char* exempt;
        const char* payable;
    };
    const Case cases[] = {
        {"1000", "200", nullptr, "800.00"},
        {nullptr, nullptr, nullptr, "0.00"},
        {"100", "150", "20", "-70.00"}, // a negative result is kept
        {"100.5", "0.4", nullptr, "101.00"}, // amounts are whole lei
    };
    auto& b = entered();
    ds::DataSet* a = b.DataSet(QStringLiteral("SocSecACreante"));
    ds::DataSet* f2 = b.DataSet(QStringLiteral("SocSecF2"));
    // The same table runs through both datasets because they share one rule under different field
    // names. Setting a null is enough to trigger it, which is why the row of nulls ends at 0.00
    // and not at null.
    for (const Case& c : cases) {
        a->append();
        a->fieldByName(QStringLiteral("A_datorat"))->setValue(m(c.owed));
        a->fieldByName(QStringLiteral("A_deductibil"))->setValue(m(c.deductible));
        a->fieldByName(QStringLiteral("A_scutit"))->setValue(m(c.exempt));
        EXPECT_EQ(text(a->fieldByName(QStringLiteral("A_plata"))), QString::fromLatin1(c.payable));
        a->cancel();
        f2->append();
        f2->fieldByName(QStringLiteral("F2_suma"))->setValue(m(c.owed));
        f2->fieldByName(QStringLiteral("F2_suma_ded"))->setValue(m(c.deductible));
        f2->fieldByName(QStringLiteral("F2_suma_scut"))->setValue(m(c.exempt));
        EXPECT_EQ(text(f2->fieldByName(QStringLiteral("F2_deplata"))), QString::fromLatin1(c.payable));
        f2->cancel();
    }
    // F1 has no such rule.
    ds::DataSet* f1 = b.DataSet(QStringLiteral("SocSecF1"));
    f1->edit();
    f1->fieldByName(QStringLiteral("F1_suma"))->setValue(m("5000"));
    // 1365.00 is the amount already stored in the demo row; it has to survive the new F1_suma.
    EXPECT_EQ(text(f1->fieldByName(QStringLiteral("F1_deplata"))), QStringLiteral("1365.00"));
    f1->cancel();
}

TEST_P(D112RulesTest, ObligationCodeFillsItsBudgetCode)
{
    auto& b = entered();
    ds::DataSet* a = b.DataSet(QStringLiteral("SocSecACreante"));
    a->append();
    // Setting the code does the lookup at once, without a post, so the budget code and the
    // description can be read while the row is still being inserted.
    a->fieldByName(QStringLiteral("A_codOblig"))->setValue(480);
    EXPECT_EQ(a->fieldByName(QStringLiteral("A_codBugetar"))->asString(), QStringLiteral("5502XXXXXX"));
    EXPECT_EQ(a->fieldByName(QStringLiteral("ObligatieLK"))->asString(),
              QStringLiteral("Contributia asiguratorie pentru munca"));
    // A code the list does not know leaves the budget code as it was.
    a->fieldByName(QStringLiteral("A_codOblig"))->setValue(999);
    EXPECT_EQ(a->fieldByName(QStringLiteral("A_codBugetar"))->asString(), QStringLiteral("5502XXXXXX"));
    a->cancel();
}

TEST_P(D112RulesTest, DailyAverageOfAMedicalCertificate)
{
    auto& b = entered();
    toPerson(3);
    ds::DataSet* d = b.DataSet(QStringLiteral("AsigD"));
    ASSERT_EQ(d->recordCount(), 1);
    d->edit();
    // The average in D_19 is D_17 divided by D_18, but only a change of D_18 computes it. The
    // stored 200.00 therefore stays here, and the next step gives 1000 / 3 = 333.33.
    f("AsigD", "D_17")->setValue(1000);
    // A change of the income alone does not recompute.
    EXPECT_EQ(text(f("AsigD", "D_19")), QStringLiteral("200.00"));
    f("AsigD", "D_18")->setValue(3);
    EXPECT_EQ(text(f("AsigD", "D_19")), QStringLiteral("333.33"));
    // A zero or null divisor skips the calculation, so the last average stays and no division by
    // zero can happen.
    f("AsigD", "D_18")->setValue(0);
    EXPECT_EQ(text(f("AsigD", "D_19")), QStringLiteral("333.33"));
    f("AsigD", "D_18")->clear();
    EXPECT_EQ(text(f("AsigD", "D_19")), QStringLiteral("333.33"));
    d->cancel();
}

TEST_P(D112RulesTest, ADeceasedPersonsCodeMustHaveThirteenDigits)
{
    auto& b = entered();
    ds::DataSet* g = b.DataSet(QStringLiteral("SocSecG"));
    g->append();
    try {
        f("SocSecG", "cnp_d")->setValue(m("180051512345"));
        // FAIL returns from the test and does not throw, so the handler below sees nothing but the
        // exception of the rule itself.
        FAIL() << "a 12-digit code was taken";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Introduceti un CNP de 13 caractere (180051512345= CNP Decedat)"));
    }
    // The rule runs before the value is kept: after the refusal the field is as empty as it was.
    EXPECT_TRUE(f("SocSecG", "cnp_d")->isNull());
    f("SocSecG", "cnp_d")->setValue(m("1800515123451"));
    EXPECT_EQ(f("SocSecG", "cnp_d")->asMoney().toString(0), QStringLiteral("1800515123451"));
    // Clearing counts as a change too and null has no thirteen digits, so a code once entered can
    // be replaced but not emptied.
    EXPECT_THROW(f("SocSecG", "cnp_d")->clear(), EQivException);
    g->cancel();
}

TEST_P(D112RulesTest, NewRowsTakeTheirKeysAndSetThePersonsSection)
{
    auto& b = entered();
    toPerson(1);
    ds::DataSet* a = b.Asig();
    EXPECT_EQ(f("Asig", "eSecAB")->asInteger(), 0);
    // Remembered before the append, to show that the new row takes the key of the person the list
    // stands on.
    const int person = f("Asig", "IdAsigurat")->asInteger();

    ds::DataSet* b1 = b.DataSet(QStringLiteral("AsigB1"));
    b1->append();
    EXPECT_EQ(f("AsigB1", "IdFG")->asInteger(), 2);
    EXPECT_EQ(f("AsigB1", "IdDeclaratie")->asInteger(), 1);
    EXPECT_EQ(f("AsigB1", "IdAsigurat")->asInteger(), person);
    EXPECT_GT(f("AsigB1", "IdAsigB1")->asInteger(), 100); // from its counter, above the demo's keys
    // Before anything is saved, the person is of section B.
    EXPECT_EQ(a->state(), ds::DataSetState::Edit);
    EXPECT_EQ(f("Asig", "eSecAB")->asInteger(), 1);
    EXPECT_EQ(f("Asig", "Sectiuni")->asString(), QStringLiteral("B"));
    // The detail row is cancelled first, then the person it had put into edit, so the next part
    // begins with the person unchanged.
    b1->cancel();
    a->cancel();

    ds::DataSet* d = b.DataSet(QStringLiteral("AsigD"));
    d->append();
    EXPECT_EQ(f("AsigD", "D_1")->asString(), QString());
    // An empty QString compares equal to a null one, so the line above would pass for a null field
    // as well. This check proves that the new row really got an empty string.
    EXPECT_FALSE(f("AsigD", "D_1")->isNull());
    d->cancel();

    // A new person is posted at once with his defaults.
    const int before = a->recordCount();
    a->append();
    // The append posts by itself, so the dataset is back in browse and the person is already
    // counted, although nothing was typed.
    EXPECT_EQ(a->state(), ds::DataSetState::Browse);
    EXPECT_EQ(a->recordCount(), before + 1);
    EXPECT_EQ(f("Asig", "Sectiuni")->asString(), QStringLiteral("A"));
    EXPECT_EQ(f("Asig", "IdDeclaratie")->asInteger(), 1);
    EXPECT_GT(f("Asig", "IdAsigurat")->asInteger(), 100);
}

TEST_P(D112RulesTest, TheInsuredTypeListFollowsTheSection)
{
    auto& b = entered();
    ds::DataSet* types = b.DataSet(QStringLiteral("qTipAsigurat"));
    // Collects the distinct sections of the rows the filter lets through at this moment. The walk
    // moves the list's cursor, so call it again after each change and don't rely on the list's
    // position.
    auto sections = [&] {
        QSet<QString> s;
        for (types->first(); !types->eof(); types->next())
            s.insert(types->fieldByName(QStringLiteral("Sectiune"))->asString());
        return s;
    };
    toPerson(5); // sections A and C, with income lines
    // The income lines open last, while closed: contract types.
    EXPECT_EQ(sections(), QSet<QString>{QString()});
    b.DataSet(QStringLiteral("AsigC"))->close();
    // Opening a section's dataset sets the filter, so the one opened last decides: AsigC switches
    // the list to section C and AsigB1 below switches it back to the contract types.
    b.DataSet(QStringLiteral("AsigC"))->open();
    EXPECT_EQ(sections(), QSet<QString>{QStringLiteral("C")});
    b.DataSet(QStringLiteral("AsigB1"))->close();
    b.DataSet(QStringLiteral("AsigB1"))->open();
    EXPECT_EQ(sections(), QSet<QString>{QString()});
    // The section of an income line decides while it is edited.
    ds::DataSet* e3 = b.DataSet(QStringLiteral("AsigE3"));
    e3->edit();
    f("AsigE3", "E3_1")->setValue(QStringLiteral("C"));
    EXPECT_EQ(sections(), QSet<QString>{QStringLiteral("C")});
    f("AsigE3", "E3_1")->setValue(QStringLiteral("B"));
    EXPECT_EQ(sections(), QSet<QString>{QString()});
    e3->cancel();
}

TEST_P(D112RulesTest, AtMostThreeCoInsuredPersons)
{
    auto& b = entered();
    toPerson(1);
    ds::DataSet* co = b.DataSet(QStringLiteral("AsigCoasigurat"));
    ASSERT_EQ(co->recordCount(), 1);
    // One person is there already, so two more reach the limit of three exactly and must still be
    // accepted.
    for (int i = 0; i < 2; ++i) {
        co->append();
        f("AsigCoasigurat", "nume")->setValue(QStringLiteral("Copil"));
        co->post();
    }
    try {
        // The limit is checked on append, before a row exists, which is why the count is still
        // three afterwards.
        co->append();
        FAIL() << "a fourth co-insured person was added";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sunt acceptati maxim 3 coasigurati."));
    }
    EXPECT_EQ(co->recordCount(), 3);
    // The limit looks at the current rows, so deleting one makes room again, even before a save.
    co->deleteRecord();
    co->append();
    EXPECT_EQ(co->state(), ds::DataSetState::Insert);
    co->cancel();
}

TEST_P(D112RulesTest, MovingAwayFromUnsavedCoInsuredAsksFirst)
{
    auto& b = entered();
    toPerson(1);
    ds::DataSet* a = b.Asig();
    ds::DataSet* co = b.DataSet(QStringLiteral("AsigCoasigurat"));
    const QVariant popescu = f("Asig", "IdAsigurat")->value();
    // Counts in the database and not in the dataset, which separates rows that are merely posted
    // from rows that are stored.
    auto coInsured = [&] {
        return scalar(QStringLiteral("select count(*) from sv_AsigCoasigurati where IdDeclaratie = 1 and IdAsigurat = %1")
                          .arg(popescu.toInt()))
            .toInt();
    };

    // No: the user stays on the person and the edit is gone.
    co->append();
    f("AsigCoasigurat", "nume")->setValue(QStringLiteral("Popescu"));
    co->post();
    {
        QStringList asked;
        ScopedMessageHook hook([&](const MessageRequest& r) {
            asked << r.text;
            return MessageButton::No;
        });
        // Answering No raises EAbort, which stops the move before the list leaves the person.
        EXPECT_THROW(a->next(), EAbort);
        EXPECT_EQ(asked, QStringList{QStringLiteral("Salvati modificarile referitoare la coasigurati?")});
    }
    EXPECT_EQ(f("Asig", "IdAsigurat")->value(), popescu);
    // The dataset is closed along with its dropped rows, so it has to be reopened before the
    // second half can append again.
    EXPECT_FALSE(co->isActive());
    EXPECT_EQ(coInsured(), 1);

    // Yes: stored at once, before the move, without saving the declaration.
    b.ReopenInsuredSections(2);
    co->append();
    f("AsigCoasigurat", "nume")->setValue(QStringLiteral("Popescu"));
    co->post();
    {
        ScopedMessageHook hook([](const MessageRequest&) { return MessageButton::Yes; });
        a->next();
    }
    EXPECT_NE(f("Asig", "IdAsigurat")->value(), popescu);
    EXPECT_EQ(coInsured(), 2);
    // The rows went to the database by themselves, so the declaration has nothing left to save.
    EXPECT_FALSE(b.HasChanges());
}

TEST_P(D112RulesTest, CoInsuredAreReadOnceTheUserStopsMoving)
{
    auto& b = entered();
    ds::DataSet* a = b.Asig();
    ds::DataSet* co = b.DataSet(QStringLiteral("AsigCoasigurat"));
    // The test sets the clock in b.now and calls the timer's handler itself, so the waiting time
    // is checked without real waiting.
    QTimer* timer = b.tmrReadCoasigurati();
    a->first();
    b.now = 10'000;
    a->next();
    EXPECT_FALSE(co->isActive());
    EXPECT_TRUE(timer->isActive());
    // A tick too soon after the move does nothing.
    b.now += 500;
    b.tmrReadCoasiguratiTimer();
    EXPECT_FALSE(co->isActive());
    // Another move starts the wait again.
    a->first();
    // The clock is at 11300: 1300 after the first move but 800 after the second, made at 10500.
    // The dataset stays closed, so the wait counts from the latest move. At 11400, 900 after it,
    // the rows are read.
    b.now += 800;
    b.tmrReadCoasiguratiTimer();
    EXPECT_FALSE(co->isActive());
    EXPECT_TRUE(timer->isActive());
    b.now += 100;
    b.tmrReadCoasiguratiTimer();
    ASSERT_TRUE(co->isActive());
    // The timer stops once the rows are read; before that it has to keep running, or a tick that
    // came too soon would be the last.
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(co->paramByName(QStringLiteral("IdAsigurat")).value.toInt(), f("Asig", "IdAsigurat")->asInteger());
}

PV_INSTANTIATE_DB_TEST(D112RulesTest);

} // namespace
