// Payments and deductions of employees and voucher entitlements, both
// engines: the gross-at-advance refusal, rows applied in a month, voucher
// values from their type and periods in a finished month.
#include "tests/payroll/hr/EmployeeFileFixture.h"

#include "payroll/hr/BORetineri.h"
#include "payroll/hr/HrCommon.h"

using namespace pv;
using namespace pv::test;

namespace {

class PaymentsTest : public EmployeeFileTest {
protected:
    template <class T>
    std::unique_ptr<T> open()
    {
        std::unique_ptr<T> b(CreateBO<T>());
        b->Master()->open();
        return b;
    }
};

} // namespace

TEST_P(PaymentsTest, AGrossDeductionIsTakenOnlyAtTheSettlement)
{
    auto b = open<TFBORetineri>();
    ds::DataSet* m = b->Master();
    m->append();
    EXPECT_EQ(postError(m), QStringLiteral("Introduceti angajatul!"));
    ds::DataSet* employees = hr::DS(b.get(), "qAngajati");
    ASSERT_TRUE(employees->locate(QStringLiteral("NumeFamilie"), QStringLiteral("Stan")));
    b->ChooseEmployee();
    EXPECT_EQ(m->fieldByName(QStringLiteral("Persoana"))->asString(), QStringLiteral("Stan Elena"));
    m->fieldByName(QStringLiteral("DataInceput"))->setValue(dt(2025, 1, 1));
    m->fieldByName(QStringLiteral("Valoare"))->setValue(100);
    m->fieldByName(QStringLiteral("IdTipRetinere"))->setValue(-541001);
    m->fieldByName(QStringLiteral("dinBrutOrNet"))->setValue(1);
    m->fieldByName(QStringLiteral("laAvansOrLichidare"))->setValue(1);
    EXPECT_EQ(postError(m), QStringLiteral("Retinere bruta cu retinere la avans nesuportata!"));
    m->fieldByName(QStringLiteral("laAvansOrLichidare"))->setValue(2);
    EXPECT_EQ(postError(m), QString());
    b->Save();
    EXPECT_EQ(scalar("select count(*) from _HR_AngajatRetinere where dinBrutOrNet = 1").toInt(), 1);
}

TEST_P(PaymentsTest, ARowAppliedInAMonthCanOnlyBeEnded)
{
    // The demo loan of Andrei Dumitrescu, applied in a month.
    const int id = scalar("select min(IdRetinere) from _HR_AngajatRetinere").toInt();
    programConnection().execute(
        QStringLiteral("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (1, 2, 2025, 1)"));
    programConnection().execute(
        QStringLiteral("insert into _HR_Retinere (IdRetinere, IdLunaSalariu, Valoare) values (%1, 1, 200)").arg(id));
    auto b = open<TFBORetineri>();
    ds::DataSet* m = b->Master();
    ASSERT_TRUE(m->locate(QStringLiteral("IdRetinere"), id));
    EXPECT_FALSE(b->IsRowEditable());
    b->RefreshAppliedMonths();
    EXPECT_EQ(b->LuniEfectuate()->recordCount(), 1);
    EXPECT_THROW(m->edit(), EQivException); // scheduled, but it has an end
    b->EndScheduled(); // "X"
    EXPECT_EQ(m->state(), ds::DataSetState::Edit);
    EXPECT_TRUE(m->fieldByName(QStringLiteral("DataSfarsit"))->isNull());
    m->fieldByName(QStringLiteral("Valoare"))->setValue(300);
    EXPECT_EQ(postError(m),
        QStringLiteral("Retinerea a fost efectuata intr-o luna salariala si nu mai poate fi modificata!"));
    m->fieldByName(QStringLiteral("Valoare"))->setValue(200);
    m->fieldByName(QStringLiteral("DataSfarsit"))->setValue(dt(2025, 2, 28));
    EXPECT_EQ(postError(m), QString());
    b->Save();
    EXPECT_EQ(
        scalar(QStringLiteral("select DataSfarsit from _HR_AngajatRetinere where IdRetinere = %1").arg(id)).toDate(),
        QDate(2025, 2, 28));
}

TEST_P(PaymentsTest, VouchersAreValuedFromTheirTypeAndRefusedInAFinishedMonth)
{
    programConnection().execute(QStringLiteral(
        "insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna, StareLichidare) values (1, 2, 2025, 1, 2)"));
    auto b = open<TFBOTichete>();
    ds::DataSet* m = b->Master();
    m->append();
    m->fieldByName(QStringLiteral("IdTipTichet"))->setValue(-526001); // code 15
    m->fieldByName(QStringLiteral("Cant"))->setValue(10);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromInt(150));
    try {
        m->fieldByName(QStringLiteral("DeLa"))->setValue(dt(2025, 1, 20));
        ADD_FAILURE() << "a date of a finished settlement was taken";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Data aleasa are lichidarea terminata!"));
    }
    m->fieldByName(QStringLiteral("DeLa"))->setValue(dt(2025, 3, 1));
    m->fieldByName(QStringLiteral("PanaLa"))->setValue(dt(2025, 2, 15));
    m->fieldByName(QStringLiteral("IdPersoana"))->setValue(scalar("select min(IdPersoana) from _HR_Angajat"));
    EXPECT_EQ(postError(m), QStringLiteral("Data de inceput trebuie sa fie mai mica decat data de sfarsit!"));
}

PV_INSTANTIATE_DB_TEST(PaymentsTest);
