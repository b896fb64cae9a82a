// Payments and deductions of employees (on their screen) and voucher
// entitlements, both engines: the gross-at-advance refusal, rows applied in
// a month, voucher values from their type and periods in a finished month.
#include "tests/payroll/hr/EmployeeFileFixture.h"

#include "payroll/hr/BORetineri.h"
#include "payroll/hr/FRetineri.h"
#include "payroll/hr/HrCommon.h"
#include "platform/widgets/DBRadioGroup.h"
#include "platform/widgets/DataAwareControl.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QRadioButton>

using namespace pv;
using namespace pv::test;

namespace {

// The voucher entitlements' object has no screen of its own: its rules are
// driven in code.
class PaymentsTest : public EmployeeFileTest {
protected:
    // Creates the object and opens its Master, which no screen does for it here; the caller owns
    // the result.
    template <class T>
    std::unique_ptr<T> open()
    {
        std::unique_ptr<T> b(CreateBO<T>());
        b->Master()->open();
        return b;
    }
};

// The payments and deductions screen, as the user opens it.
class PaymentsScreenTest : public ScreenTest {
protected:
    TFFRetineri* open()
    {
        auto* f = openScreen<TFFRetineri>(QStringLiteral("acRetineri"));
        if (f) {
            // The main window and the screen are both shown, because the helpers below work with
            // focus, keys and clicks. A screen that did not open comes back as null, for the
            // caller to assert on.
            mainForm().show();
            f->show();
        }
        return f;
    }
    // What "Salveaza" said.
    static QString save(TFFRetineri* f)
    {
        Said said(MessageButton::Ok);
        EXPECT_TRUE(ClickAction(f, "acSalveaza"));
        return said.lines.join(QLatin1Char('\n'));
    }
    // "Alege": the employee's name typed into the list's search box, Enter.
    static bool chooseEmployee(TFFRetineri* f, const QString& typed)
    {
        QStringList shown;
        // The hook answers the modal dialog while the click on btnAlege is still running, so it is
        // set up before that click. A dialog without a search box or a list with a dataset is
        // rejected and leaves shown empty.
        ScopedModalHook hook([&](QDialog& d) {
            auto* box = d.findChild<QLineEdit*>();
            auto* list = d.findChild<wdg::DBGrid*>();
            if (!box || !list || !list->dataSet())
                return int(QDialog::Rejected);
            TypeInto(box, typed);
            shown << list->dataSet()->fieldByName(QStringLiteral("Nume"))->asString();
            QTest::keyClick(box, Qt::Key_Return);
            return d.result();
        });
        // Click comes first, since the dialog fills shown during it. Exactly one entry means that
        // the dialog came up once, and its name must begin with what was typed: Stan finds Stan
        // Elena.
        return Click(f, "btnAlege") && shown.size() == 1 && shown[0].startsWith(typed);
    }
    // Items count from 0, while the table stores them from 1: rgBrutNet item 0 is saved as
    // dinBrutOrNet 1 and rgAvansLichidare item 1 as laAvansOrLichidare 2.
    static bool choose(TFFRetineri* f, const char* group, int item)
    {
        auto* g = Control<wdg::DBRadioGroup>(f, group);
        return g && Tick(g->button(item));
    }
    QVariant scalar(const QString& sql) { return programConnection().scalar(sql); }
    QVariant scalar(const char* sql) { return scalar(QString::fromLatin1(sql)); }
    static QString postError(ds::DataSet* d) { return PostError(d); }
};

} // namespace

TEST_P(PaymentsScreenTest, AGrossDeductionIsTakenOnlyAtTheSettlement)
{
    TFFRetineri* f = open();
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->BORetineri()->Master();
    ASSERT_TRUE(ClickAction(f, "acNewMaster"));
    EXPECT_EQ(save(f), QStringLiteral("Introduceti angajatul!"));
    ASSERT_TRUE(chooseEmployee(f, QStringLiteral("Stan")));
    EXPECT_EQ(m->fieldByName(QStringLiteral("Persoana"))->asString(), QStringLiteral("Stan Elena"));
    EXPECT_EQ(Control<QLineEdit>(f, "edtAngajat")->text(), QStringLiteral("Stan Elena"));
    ASSERT_TRUE(PickDate(f, "edtDataInceput", QDate(2025, 1, 1)));
    ASSERT_TRUE(Type(f, "edtValoare", QStringLiteral("100")));
    ASSERT_TRUE(Pick(f, "cbTip", QStringLiteral("Avans suplimentar")));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipRetinere"))->asInteger(), -541001);
    ASSERT_TRUE(choose(f, "rgBrutNet", 0));         // "Brut"
    ASSERT_TRUE(choose(f, "rgAvansLichidare", 0));  // "Avans"
    // Employee, date, value and type are all in by now, so only the pair of gross and advance is
    // left to refuse.
    EXPECT_EQ(save(f), QStringLiteral("Retinere bruta cu retinere la avans nesuportata!"));
    ASSERT_TRUE(choose(f, "rgAvansLichidare", 1));  // "Lichidare"
    EXPECT_EQ(save(f), QString());
    EXPECT_EQ(scalar("select count(*) from _HR_AngajatRetinere where dinBrutOrNet = 1 and laAvansOrLichidare = 2 "
                     "and Valoare = 100")
                  .toInt(),
              1);
}

TEST_P(PaymentsScreenTest, ARowAppliedInAMonthCanOnlyBeEnded)
{
    // The demo loan of Andrei Dumitrescu, applied in a month.
    const int id = scalar("select min(IdRetinere) from _HR_AngajatRetinere").toInt();
    // One above the highest month, or 1 when the table is empty, since coalesce turns the missing
    // maximum into 0.
    const int month = scalar("select coalesce(max(IdLunaSalariu), 0) + 1 from _HR_LunaSalariu").toInt();
    programConnection().execute(
        QStringLiteral("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (%1, 2, 2025, 1)").arg(month));
    // This row is what marks the deduction as applied; it goes in before the screen opens, so the
    // screen reads it with the rest.
    programConnection().execute(
        QStringLiteral("insert into _HR_Retinere (IdRetinere, IdLunaSalariu, Valoare) values (%1, %2, 200)")
            .arg(id)
            .arg(month));
    TFFRetineri* f = open();
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->BORetineri()->Master();
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdRetinere", id));
    ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    EXPECT_FALSE(f->BORetineri()->IsRowEditable());
    EXPECT_FALSE(f->btnAlege()->isEnabled());
    EXPECT_TRUE(wdg::DataAwareControl::of(Control<QWidget>(f, "edtValoare"))->readOnly());
    EXPECT_EQ(f->AppliedMonthsGrid()->dataSet()->recordCount(), 1);
    // The object's own guard under the read-only page: scheduled, but it has an end.
    EXPECT_THROW(m->edit(), EQivException);
    // The button clears the end date and leaves the row in Edit, although a plain edit was refused
    // just above.
    ASSERT_TRUE(Click(f, "btnX"));
    EXPECT_EQ(m->state(), ds::DataSetState::Edit);
    EXPECT_TRUE(m->fieldByName(QStringLiteral("DataSfarsit"))->isNull());
    // The value's box stays read-only; beneath it the post refuses a change.
    EXPECT_TRUE(wdg::DataAwareControl::of(Control<QWidget>(f, "edtValoare"))->readOnly());
    m->fieldByName(QStringLiteral("Valoare"))->setValue(300);
    EXPECT_EQ(postError(m),
        QStringLiteral("Retinerea a fost efectuata intr-o luna salariala si nu mai poate fi modificata!"));
    // Back to its old 200: the row can be posted only with the value unchanged, and then the new
    // end date goes through.
    m->fieldByName(QStringLiteral("Valoare"))->setValue(200);
    ASSERT_TRUE(PickDate(f, "edtDataSfarsit", QDate(2025, 2, 28)));
    EXPECT_EQ(save(f), QString());
    EXPECT_EQ(
        scalar(QStringLiteral("select DataSfarsit from _HR_AngajatRetinere where IdRetinere = %1").arg(id))
            .toDate(),
        QDate(2025, 2, 28));
}

TEST_P(PaymentsTest, VouchersAreValuedFromTheirTypeAndRefusedInAFinishedMonth)
{
    // StareLichidare 2 marks January 2025 as finished, which the refusal of 20 January below rests
    // on.
    programConnection().execute(QStringLiteral(
        "insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna, StareLichidare) values (1, 2, 2025, 1, 2)"));
    auto b = open<TFBOTichete>();
    ds::DataSet* m = b->Master();
    m->append();
    m->fieldByName(QStringLiteral("IdTipTichet"))->setValue(-526001); // code 15
    m->fieldByName(QStringLiteral("Cant"))->setValue(10);
    // 10 vouchers at 15 each; the test sets only the type and the quantity, and Valoare follows
    // from them.
    EXPECT_EQ(m->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromInt(150));
    // Caught by hand because EXPECT_THROW would not give the message to compare; ADD_FAILURE
    // covers the case where nothing is thrown. The refusal comes on setting the date, before any
    // post.
    try {
        m->fieldByName(QStringLiteral("DeLa"))->setValue(dt(2025, 1, 20));
        ADD_FAILURE() << "a date of a finished settlement was taken";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Data aleasa are lichidarea terminata!"));
    }
    m->fieldByName(QStringLiteral("DeLa"))->setValue(dt(2025, 3, 1));
    // An end before its start is taken by the field and refused only at the post. Neither date
    // lies in the finished January, so that rule stays out of it.
    m->fieldByName(QStringLiteral("PanaLa"))->setValue(dt(2025, 2, 15));
    m->fieldByName(QStringLiteral("IdPersoana"))->setValue(scalar("select min(IdPersoana) from _HR_Angajat"));
    EXPECT_EQ(postError(m), QStringLiteral("Data de inceput trebuie sa fie mai mica decat data de sfarsit!"));
}

// Each fixture needs its own instantiation, as PaymentsTest and PaymentsScreenTest are separate
// suites.
PV_INSTANTIATE_DB_TEST(PaymentsTest);
PV_INSTANTIATE_DB_TEST(PaymentsScreenTest);
