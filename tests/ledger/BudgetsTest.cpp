// The budgets of the ledger on the demo company, both engines: budgets over
// cost centres with their versions, value rows and accounts, compared with
// what the notes booked; budgets per cost centre and the cost-centre types;
// cost-centre allocation templates; report templates and their budgets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QAction>
#include <QDateEdit>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>

#include "framework/forms/DataSetViewers.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "ledger/budgets/BOBugetareCC.h"
#include "ledger/budgets/BOBugete.h"
#include "ledger/budgets/BOCentreBuget.h"
#include "ledger/budgets/FCentreBuget.h"
#include "ledger/budgets/BOMachetaCentruCost.h"
#include "ledger/budgets/FBugetareCC.h"
#include "ledger/budgets/FBugete.h"
#include "ledger/budgets/FMachetaCentruCost.h"
#include "ledger/reporttemplates/BOMachetaRaport.h"
#include "ledger/reporttemplates/FMachetaBugetare.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/BOMasterDetail.h"
#include "framework/forms/FMaster.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Money.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

// googletest finds a PrintTo overload through the namespace of the argument's type, so this one
// has to sit where QString itself is declared. The Qt macros open that namespace when Qt is built
// inside one and expand to nothing otherwise. With it a failed comparison shows the text in
// quotes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// The demo's departments (cost-centre type 9001): Productie (9101) with
// Atelier mecanic (9102) and Vopsitorie (9103), Administrativ (9104).
constexpr int Productie = 9101, Atelier = 9102, Vopsitorie = 9103, Administrativ = 9104;

// Gives the field, not a value: F(d, x)->value() reads the row d stands on at that moment, so a
// locate or a press in between changes the answer. Loops over rows pass the field to d->value(r,
// field) instead.
ds::Field* F(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

// Brings amounts from fields and from plain SQL results to one text with two decimals, so both can
// be compared with a literal. An empty amount gives "null" and a zero gives "0.00", which keeps
// the two apart in the expectations.
QString money(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("null");
    // A Money value is taken as it is; anything else, such as a number read by scalar(), goes
    // through double. That is precise enough here because the result is cut to two decimals.
    const Money m = v.userType() == qMetaTypeId<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
    return m.toString(2);
}

// What the budget tests share on top of ScreenTest: opening a screen by its command, answering the
// cost-centre picker, and running SQL straight on the program's connection. The picker's answer
// also fills the three picker fields, which a test reads after the hook has done its work.
class BudgetsTest : public pv::test::ScreenTest {
protected:
    // The screen of the main window's command, shown (typing needs it).
    template <class T>
    T* open(const char* action)
    {
        // May be nullptr when the command gives no screen of type T. Nothing is shown then and the
        // nullptr goes back to the caller, so each test that goes on to use the screen asserts on
        // it first.
        T* f = openScreen<T>(QLatin1String(action));
        if (f) {
            mainForm().show();
            f->show();
        }
        return f;
    }
    // The cost-centre picker answers with the centre named (nullptr:
    // cancel); what it started with is kept.
    ScopedModalHook pickCentre(const char* name)
    {
        // The answer holds as long as the returned hook lives, which is why callers keep it in a
        // block of its own around the press. The lambda keeps the bare pointer `name`, so the text
        // must outlive the hook; the tests pass string literals.
        return ScopedModalHook([this, name](QDialog& d) {
            auto* picker = qobject_cast<TFFAlegereCentruCost*>(&d);
            ds::DataSet* list = picker ? picker->DataSource1->dataSet() : nullptr;
            // Another dialog, a picker without a data set or a nullptr name is cancelled here,
            // before anything is recorded. The picker fields then still hold what an earlier
            // picker left, so a test that expects them empty clears them itself.
            if (!list || !name)
                return int(QDialog::Rejected);
            pickerKey = picker->InitialKey;
            pickerText = picker->Edit1->text();
            pickerRows.clear();
            // The whole offered list is copied before the answer is given, so a test can check
            // which centres a level offers even when the wanted one is not among them.
            for (int r = 0; r < list->recordCount(); ++r)
                pickerRows << list->value(r, F(list, "CentruCost")).toString();
            // locate both puts the picker on the centre and tells whether it is there. A name that
            // is not offered therefore cancels the picker rather than accepting whatever row was
            // current.
            return list->locate(QStringLiteral("CentruCost"), QLatin1String(name)) ? int(QDialog::Accepted)
                                                                                   : int(QDialog::Rejected);
        });
    }
    // Writes past the screens: rows put in this way, such as notes, rates or cost-centre types,
    // reach a screen only when it reads the database.
    void exec(const QString& sql) { programConnection().execute(sql); }
    // The budgets' screen on a new budget.
    TFFBugete* newBudget()
    {
        // Starts the program itself, so the tests that use this helper do not call startProgram().
        // A test that needs rows in place before the screen opens does these steps one by one
        // instead.
        startProgram();
        auto* f = open<TFFBugete>("acBugete");
        if (f)
            press(f, "acNewMaster");
        return f;
    }
    // The key that opened the picker, when a letter was typed in the grid; null when the cell's
    // button opened it.
    QChar pickerKey;
    // The text in the picker's search box at the time it was answered.
    QString pickerText;
    // The names of the centres offered, in list order. Emptied and filled again at each answered
    // picker, so it describes only the last one.
    QStringList pickerRows;
};

} // namespace

namespace {

// The percentages in row order, shown with two decimals: 33.3334 reads "33.33" here and an empty
// one "null". Where the third and fourth decimals matter, the test compares the field's Money
// value as well.
QStringList percents(ds::DataSet* d)
{
    QStringList out;
    for (int r = 0; r < d->recordCount(); ++r)
        out << money(d->value(r, F(d, "Procent")));
    return out;
}

} // namespace

// ------------------------------------------------------------ budgets

namespace {

// A note line of the notes' cost-centre split, as the ledger keeps it.
struct Booking {
    // Written yyyy-mm-dd, so comparing the texts also compares the dates; the test's own sums rely
    // on that.
    const char* day;
    // A negative state marks a note that is not valid, whose value must not reach the budget; 0
    // and 1 both count.
    int state;
    const char* symbol;
    // The second centre is optional: 0 stands for none and is stored as null.
    int centre1, centre2;
    // Kept as text, so that the same digits go into the SQL and into Money::parse without passing
    // through a double.
    const char* value;
};

} // namespace

// Follows one budget from an empty screen to its allocated values. The rows typed are Productie
// 100 and 50 and Administrativ 25; the first Productie row is tied to account 602. Notes are then
// inserted by SQL, the refresh is run, and what it stored is compared with sums the test makes
// from the same array of bookings.
TEST_P(BudgetsTest, ABudgetsTotalsFollowItsValueRowsAndItsAllocatedValuesAreWhatTheNotesBooked)
{
    // The new budget comes with one version already made: the initial one, with a total of zero
    // and today as its date. The value rows typed further down go into that version.
    TFFBugete* f = newBudget();
    ASSERT_NE(f, nullptr);
    pv::test::Said said;
    TFBOBugete* bo = f->Bugete();
    ds::DataSet* m = bo->Master();
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    EXPECT_EQ(F(bo->Detail(), "IsInitial")->asInteger(), 1);
    EXPECT_EQ(money(F(bo->Detail(), "ValoareBugetSupl")->value()), QStringLiteral("0.00"));
    EXPECT_EQ(F(bo->Detail(), "DataBugetare")->value().toDate(), QDate::currentDate());

    // The checks of a save, in their order.
    struct Step {
        std::function<void()> fill;
        const char* said;
    };
    // The steps build on each other: each fills in just what the previous message asked for, so
    // the next save gets one check further. The fourth enters a start of 1 March with an end of 1
    // January on purpose, and the fifth mends the end date, which leaves only the currency
    // missing.
    const Step steps[] = {
        {[] {}, "Completati denumirea bugetarii!"},
        {[&] { pv::test::Type(f, "edDenumire", QStringLiteral("Buget test")); }, "Selectati tipul centrelor de cost!"},
        {[&] { pv::test::Pick(f, "cbTipCentruCost", QStringLiteral("Departamente")); }, "Completati perioada bugetarii!"},
        {[&] {
             F(m, "DataStart")->setValue(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
             F(m, "DataEnd")->setValue(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
         },
         "Introduceti o data de inceput mai mica decat data de sfarsit!"},
        {[&] { F(m, "DataEnd")->setValue(QDateTime(QDate(2026, 3, 31), QTime(0, 0))); },
         "Introduceti valuta valorii bugetate!"},
    };
    for (const Step& s : steps) {
        s.fill();
        said.lines.clear();
        press(f, "acSalveaza");
        // Compares the whole list, not just its first line: a save that fails must say one thing
        // and stop there.
        EXPECT_EQ(said.lines, QStringList{QLatin1String(s.said)});
    }
    pv::test::Pick(f, "cbValuta", QStringLiteral("RON"));

    // Centres are added from the picker, each once per version.
    ds::DataSet* centres = bo->MasterXCentreCost();
    ds::DataSet* values = bo->ValueRows();
    {
        // One hook answers both presses with the same centre. The second press must add nothing,
        // which the count of one centre and one value row afterwards shows.
        auto hook = pickCentre("Productie");
        press(f, "acAdaugaCentru");
        press(f, "acAdaugaCentru");
    }
    ASSERT_EQ(centres->recordCount(), 1);
    ASSERT_EQ(values->recordCount(), 1);
    ASSERT_TRUE(pv::test::TypeInCell(f->grdValori, 0, "Valoare", QStringLiteral("100")));
    press(f, "acAdaugaValoare");
    // The added row is the current one, so its number is taken from the grid instead of being
    // assumed. Row 0 keeps its 100, and the centre, the version and the budget all come to 150.
    ASSERT_TRUE(pv::test::TypeInCell(f->grdValori, f->grdValori->currentIndex().row(), "Valoare", QStringLiteral("50")));
    EXPECT_EQ(money(F(centres, "ValoareLinie")->value()), QStringLiteral("150.00"));
    EXPECT_EQ(money(F(bo->Detail(), "ValoareBugetSupl")->value()), QStringLiteral("150.00"));
    EXPECT_EQ(money(F(m, "ValoareBuget")->value()), QStringLiteral("150.00"));
    {
        auto hook = pickCentre("Administrativ");
        press(f, "acAdaugaCentru");
    }
    // The value rows shown are those of the current centre. After Administrativ is added, row 0 is
    // its own first row and not Productie's 100, so the budget goes from 150 to 175.
    ASSERT_TRUE(pv::test::TypeInCell(f->grdValori, 0, "Valoare", QStringLiteral("25")));
    EXPECT_EQ(money(F(m, "ValoareBuget")->value()), QStringLiteral("175.00"));
    // The type cannot change under the rows.
    said.lines.clear();
    // The change is refused with an exception, and the field must still hold 9001 afterwards: the
    // centres already added belong to that type.
    EXPECT_ANY_THROW(F(m, "IdTipCentruCost")->setValue(-1));
    EXPECT_EQ(F(m, "IdTipCentruCost")->asInteger(), 9001);

    // A value row deleted takes its value out of the totals at once.
    ASSERT_TRUE(centres->locate(QStringLiteral("IdCentruCost"), Productie));
    ASSERT_EQ(values->recordCount(), 2);
    // The last of Productie's two rows is the 50, so the budget drops from 175 to 125. A new row
    // of 50 then brings it back to 175. Being made last, that row also comes last when the stored
    // rows are read by their id.
    values->last();
    press(f, "acStergeValoare");
    EXPECT_EQ(money(F(m, "ValoareBuget")->value()), QStringLiteral("125.00"));
    press(f, "acAdaugaValoare");
    ASSERT_TRUE(pv::test::TypeInCell(f->grdValori, f->grdValori->currentIndex().row(), "Valoare", QStringLiteral("50")));
    // The first Productie row is tied to account 602 (its analytics too); a
    // picker closed without an account leaves no row.
    values->first();
    {
        ScopedModalHook cancel([](QDialog&) { return int(QDialog::Rejected); });
        press(f, "acAdaugaCont");
    }
    // The cancelled picker must not leave a half-made row behind: no record, and the data set back
    // in browse, so that the next press starts afresh.
    EXPECT_EQ(bo->AccountRows()->recordCount(), 0);
    EXPECT_EQ(bo->AccountRows()->state(), ds::DataSetState::Browse);
    {
        // The account picker is not cast to a class of its own: the hook takes the first data
        // source found in the dialog and looks for the symbol there. If there is no list or no 602
        // in it, the dialog is cancelled and the count below fails.
        ScopedModalHook account([](QDialog& d) {
            ds::DataSet* list = nullptr;
            if (auto* p = d.findChild<wdg::DataSource*>())
                list = p->dataSet();
            return list && list->locate(QStringLiteral("Symbol"), QStringLiteral("602")) ? int(QDialog::Accepted)
                                                                                        : int(QDialog::Rejected);
        });
        press(f, "acAdaugaCont");
    }
    ASSERT_EQ(bo->AccountRows()->recordCount(), 1);
    EXPECT_EQ(F(bo->AccountRows(), "Symbol")->asString(), QStringLiteral("602"));
    said.lines.clear();
    press(f, "acSalveaza");
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    const QVariant budget = F(m, "IdBugetare")->value();
    // Read from the table and not from the screen: 100 + 25 + 50 = 175 must have been written by
    // the save.
    EXPECT_EQ(money(scalar(QStringLiteral("select ValoareBuget from _C_Bugetare where IdBugetare = %1").arg(budget.toInt()))),
              QStringLiteral("175.00"));

    // What the notes booked: an analytic of 602 and other accounts, on one or
    // two centres, some outside March or not valid.
    exec(QStringLiteral("insert into _C_Account (IdAccount, IdAccountSystem, IdParent, Name, Symbol) "
                        "select 990001, 0, IdAccount, 'Materiale auxiliare', '602.01' from _C_Account where Symbol = '602'"));
    // The first four count. Productie gets 40.10 and 9.90 on 602 and its analytic, and 70.00 on
    // 605. Administrativ gets the 9.90 it shares as second centre, and 30.00. The other four are a
    // day after March, a day before it, not valid, and on a centre the budget does not have; each
    // is 1000.00, so one wrongly taken would show at once.
    const Booking bookings[] = {
        {"2026-03-05", 0, "602", Productie, 0, "40.10"},
        {"2026-03-10", 1, "602.01", Productie, Administrativ, "9.90"},
        {"2026-03-31", 0, "605", Productie, 0, "70.00"},
        {"2026-03-15", 0, "605", Administrativ, Atelier, "30.00"},
        {"2026-04-01", 0, "602", Productie, 0, "1000.00"},
        {"2026-02-28", 0, "605", Administrativ, 0, "1000.00"},
        {"2026-03-20", -2, "602", Productie, 0, "1000.00"},
        {"2026-03-20", 0, "602", Vopsitorie, 0, "1000.00"},
    };
    // Each booking gets one number, from 990101 on, used as the id of its note, of its note line
    // and of its cost-centre row. That lets the three inserts refer to each other without reading
    // an id back.
    int id = 990100;
    for (const Booking& b : bookings) {
        ++id;
        exec(QStringLiteral("insert into _C_AccountingNote_All (IdSpatiu, IdAccountingNote, IdAccountSystem, Data, State) "
                            "values (-1, %1, 0, '%2 00:00:00.000', %3)")
                 .arg(id).arg(QLatin1String(b.day)).arg(b.state));
        // The account is looked up by its symbol within the insert, so the array needs no account
        // ids. With an unknown symbol the select gives no row, and nothing is inserted.
        exec(QStringLiteral("insert into _C_AccountingNoteDetail (IdSpatiu, IdAccountingNoteDetail, IdAccountingNote, "
                            "IdDebitAccount, DebitValue, CreditValue) select -1, %1, %1, IdAccount, %2, %2 "
                            "from _C_Account where Symbol = '%3'")
                 .arg(id).arg(QLatin1String(b.value), QLatin1String(b.symbol)));
        exec(QStringLiteral("insert into _C_AccountingNoteDetailXCentruCost (IdSpatiu, IdAccountingXCentruCost, "
                            "IdAccountingNoteDetail, IdAccount, IdCentruCost1, IdCentruCost2, Valoare) "
                            "select -1, %1, %1, IdAccount, %2, %3, %4 from _C_Account where Symbol = '%5'")
                 .arg(id).arg(b.centre1).arg(b.centre2 ? QString::number(b.centre2) : QStringLiteral("null"))
                 .arg(QLatin1String(b.value), QLatin1String(b.symbol)));
    }
    // Our own sums of the rows dated in March and valid: per centre, and for
    // Productie the part booked on 602 or its analytics.
    Money productie602, productieOther, administrativ;
    // These sums do not use the program's calculation. They come to 50.00 for Productie on 602,
    // 70.00 for Productie on other accounts and 39.90 for Administrativ.
    for (const Booking& b : bookings) {
        const QString day = QLatin1String(b.day);
        if (b.state < 0 || day < QLatin1String("2026-03-01") || day > QLatin1String("2026-03-31"))
            continue;
        const Money v = *Money::parse(QLatin1String(b.value));
        // A booking on two centres counts with its full value for each of them: the 9.90 goes into
        // Productie's part on 602 and again into Administrativ's sum. It is not split between the
        // two.
        if (b.centre1 == Productie || b.centre2 == Productie)
            (QLatin1String(b.symbol).startsWith(QLatin1String("602")) ? productie602 : productieOther) += v;
        if (b.centre1 == Administrativ || b.centre2 == Administrativ)
            administrativ += v;
    }

    // Refreshing with unsaved changes and answering No runs nothing.
    values->first();
    // An edit posted but not saved, which is what makes the refresh ask its question. The text
    // serves a second time: once the refresh has been accepted, finding it in the table shows that
    // the save ran before the calculation.
    values->edit();
    F(values, "Descriere")->setValue(QStringLiteral("Materiale"));
    values->post();
    f->dtAlocatInceput->setDate(QDate(2026, 3, 1));
    f->dtAlocatSfarsit->setDate(QDate(2026, 3, 31));
    {
        // Answers No while this object lives; outside the block the test's own Said answers again.
        // After the No, no row of the table may hold an allocated value.
        pv::test::Said no(MessageButton::No);
        press(f, "acRefreshAlocate");
        EXPECT_EQ(no.lines, QStringList{QStringLiteral("Modificarile efectuate vor fi salvate inaintea calcularii "
                                                       "valorilor alocate.\nDoriti sa continuati?")});
    }
    EXPECT_TRUE(scalar(QStringLiteral("select count(*) from _C_BugetareValoriXCentruCost where ValoareAlocata is not null"))
                    .toInt() == 0);
    said.lines.clear();
    press(f, "acRefreshAlocate");
    ASSERT_EQ(said.lines.size(), 1) << said.text();
    EXPECT_EQ(rows(QStringLiteral("select X.Descriere from _C_BugetareValoriXCentruCost X inner join _C_BugetareValori V "
                                  "on V.IdBugetareValori = X.IdBugetareValori where V.IdBugetare = %1 "
                                  "and X.Descriere is not null").arg(budget.toInt())),
              QStringList{QStringLiteral("Materiale")});

    // Ordered by the row's id: Productie 100, Administrativ 25, then the Productie row of 50 that
    // was added again. The coalesce makes a row without an allocation read as 0, so that it shows
    // up as a wrong number.
    const QStringList allocated = rows(QStringLiteral(
        "select X.IdCentruCost, cast(X.Valoare as varchar(30)), cast(coalesce(X.ValoareAlocata, 0) as varchar(30)) "
        "from _C_BugetareValoriXCentruCost X "
        "inner join _C_BugetareValori V on V.IdBugetareValori = X.IdBugetareValori "
        "where V.IdBugetare = %1 order by X.IdBugetareValoriXCentruCost").arg(budget.toInt()));
    ASSERT_EQ(allocated.size(), 3);
    auto row = [](int centre, const char* value, Money a) {
        return QStringLiteral("%1|%2|%3").arg(centre).arg(QLatin1String(value), a.toString(4));
    };
    // The text a cast to varchar gives can differ in its trailing zeros from one database to the
    // other. Each part after the centre is read as a number and written again with four decimals,
    // so "100" and "100.0000" compare equal.
    auto norm = [](QString line) {
        QStringList parts = line.split(QLatin1Char('|'));
        for (int i = 1; i < parts.size(); ++i)
            parts[i] = Money::fromDouble(parts[i].toDouble()).toString(4);
        return parts.join(QLatin1Char('|'));
    };
    QStringList got;
    for (const QString& l : allocated)
        got << norm(l);
    // The Productie row tied to 602 takes what was booked on that account and its analytics,
    // 50.00. The row without an account takes the rest of the centre's bookings, 70.00, so no
    // booking is counted in both rows.
    EXPECT_EQ(got, (QStringList{row(Productie, "100.0000", productie602), row(Administrativ, "25.0000", administrativ),
                                row(Productie, "50.0000", productieOther)}));
    // Has no filter, so it relies on this budget's account row being the one the table gives
    // first.
    EXPECT_EQ(money(scalar(QStringLiteral("select ValoareAlocata from _C_BugetareValoriXCentruCostXCont"))),
              productie602.toString(2));

    // The summary of Productie: allocated against the line value, by colour.
    ASSERT_TRUE(centres->locate(QStringLiteral("IdCentruCost"), Productie));
    EXPECT_EQ(money(F(centres, "ValoareAlocata")->value()), (productie602 + productieOther).toString(2));
    EXPECT_TRUE(f->grdCentre->columns().find(QStringLiteral("ValoareAlocata"))->visible());
    const int colour = f->grdCentre->columns().indexOf(QStringLiteral("Name"));
    // recNo() counts from 1 and the grid's rows from 0, hence the - 1. Productie's 120.00 is below
    // its line value of 150, so its name is green; Administrativ's 39.90 is above its 25, so it is
    // red.
    const QColor productieColour = f->grdCentre->cellStyle(centres->recNo() - 1, colour).foreground;
    EXPECT_EQ(productieColour, (productie602 + productieOther) < Money::fromInt(150) ? QColor(Qt::darkGreen)
                                                                                      : QColor(Qt::red));
    ASSERT_TRUE(centres->locate(QStringLiteral("IdCentruCost"), Administrativ));
    EXPECT_EQ(f->grdCentre->cellStyle(centres->recNo() - 1, colour).foreground,
              administrativ < Money::fromInt(25) ? QColor(Qt::darkGreen) : QColor(Qt::red));
}

// A budget in a foreign currency (XTS, the code kept for tests): each
// booking in lei is taken at the rate it was booked at (a note in that
// currency: its own rate) or at the currency's rate of its day (the latest
// on or before it); a booking of a day with no rate yet is said.
TEST_P(BudgetsTest, AForeignCurrencyBudgetTakesEachBookingAtItsRate)
{
    // The currency and its two rates go in before the screen is opened, so that XTS is there to be
    // picked. The rates leave 1 March without one and give 4.97 from the 2nd and 5.03 from the
    // 16th.
    startProgram();
    exec(QStringLiteral("insert into _Valuta (IdValuta, Nume) values (990002, 'XTS')"));
    exec(QStringLiteral("insert into _CursValutar (IdValuta, Data, Curs) values (990002, '2026-03-02 00:00:00.000', 4.9700), "
                        "(990002, '2026-03-16 00:00:00.000', 5.0300)"));
    auto* f = open<TFFBugete>("acBugete");
    ASSERT_NE(f, nullptr);
    press(f, "acNewMaster");
    pv::test::Said said;
    TFBOBugete* bo = f->Bugete();
    ASSERT_TRUE(pv::test::Type(f, "edDenumire", QStringLiteral("Buget in euro")));
    ASSERT_TRUE(pv::test::Pick(f, "cbTipCentruCost", QStringLiteral("Departamente")));
    ASSERT_TRUE(pv::test::PickDate(f, "edDataStart", QDate(2026, 3, 1)));
    ASSERT_TRUE(pv::test::PickDate(f, "edDataEnd", QDate(2026, 3, 31)));
    ASSERT_TRUE(pv::test::Pick(f, "cbValuta", QStringLiteral("XTS")));
    {
        auto hook = pickCentre("Productie");
        press(f, "acAdaugaCentru");
    }
    ASSERT_TRUE(pv::test::TypeInCell(f->grdValori, 0, "Valoare", QStringLiteral("300")));
    // Saved here so that the refresh further down finds nothing unsaved: it then runs without its
    // question, and the test can expect no message at all.
    press(f, "acSalveaza");
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    const int budget = F(bo->Master(), "IdBugetare")->asInteger();

    // (day, note currency, note rate, lei)
    struct Booked {
        const char* day;
        bool euroNote;
        const char* noteRate;
        const char* lei;
    };
    const Booked booked[] = {
        {"2026-03-05", false, nullptr, "497.00"},  // 4.97 of 2 March: 100.00
        {"2026-03-16", false, nullptr, "100.00"},  // 5.03 of the day: 19.8807...
        {"2026-03-20", true, "4.9850", "249.25"},  // the note's own rate: 50.00
        {"2026-03-31", false, nullptr, "0.01"},    // 0.0019880... to four decimals
    };
    int id = 990200;
    // A lambda and not just the loop's body, because one more booking is made later, for the day
    // without a rate. It takes `id` by reference, so that booking gets the next free number.
    const auto book = [&](const Booked& b) {
        ++id;
        // A note in the foreign currency stores its own rate; the others store currency 1 at rate
        // 1, which leaves the rate of the day as the one to use.
        exec(QStringLiteral("insert into _C_AccountingNote_All (IdSpatiu, IdAccountingNote, IdAccountSystem, Data, State, IdValuta, "
                            "ExchangeRate) values (-1, %1, 0, '%2 00:00:00.000', 0, %3, %4)")
                 .arg(id).arg(QLatin1String(b.day))
                 .arg(b.euroNote ? QStringLiteral("990002") : QStringLiteral("1"),
                      b.noteRate ? QLatin1String(b.noteRate) : QStringLiteral("1")));
        exec(QStringLiteral("insert into _C_AccountingNoteDetail (IdSpatiu, IdAccountingNoteDetail, IdAccountingNote, "
                            "IdDebitAccount, DebitValue, CreditValue) select -1, %1, %1, IdAccount, %2, %2 "
                            "from _C_Account where Symbol = '605'").arg(id).arg(QLatin1String(b.lei)));
        exec(QStringLiteral("insert into _C_AccountingNoteDetailXCentruCost (IdSpatiu, IdAccountingXCentruCost, "
                            "IdAccountingNoteDetail, IdAccount, IdCentruCost1, Valoare) "
                            "select -1, %1, %1, IdAccount, %2, %3 from _C_Account where Symbol = '605'")
                 .arg(id).arg(Productie).arg(QLatin1String(b.lei)));
    };
    for (const Booked& b : booked)
        book(b);
    // Our own conversion: lei / rate, to four decimals half to even.
    const auto quotient = [](const char* lei, const char* rate) {
        // Multiplied by 10000 because Money's raw value counts ten-thousandths. nearbyint rounds
        // by the current mode, by default to the nearest with halves to even: 0.01 / 5.03 gives
        // 19.88, so 20, which is 0.0020.
        const long double q = std::stold(lei) / std::stold(rate) * 10000.0L;
        return Money::fromRaw(qint64(std::nearbyint(q)));
    };
    // Each booking is rounded before the sum is made: 100.0000 + 19.8807 + 50.0000 + 0.0020 =
    // 169.8827. The literal checked further down guards this conversion as well as the program's.
    const Money want = quotient("497.00", "4.97") + quotient("100.00", "5.03") + quotient("249.25", "4.985") + quotient("0.01", "5.03");
    f->dtAlocatInceput->setDate(QDate(2026, 3, 1));
    f->dtAlocatSfarsit->setDate(QDate(2026, 3, 31));
    said.lines.clear();
    press(f, "acRefreshAlocate");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    // value(0) gives an empty text when the query finds no row. That reads as 0 and fails the
    // comparison, where an index would stop the whole run.
    const QString stored = rows(QStringLiteral("select cast(X.ValoareAlocata as varchar(30)) from _C_BugetareValoriXCentruCost X "
                                               "inner join _C_BugetareValori V on V.IdBugetareValori = X.IdBugetareValori "
                                               "where V.IdBugetare = %1").arg(budget)).value(0);
    EXPECT_EQ(Money::fromDouble(stored.toDouble()).toString(4), want.toString(4));
    EXPECT_EQ(want.toString(4), QStringLiteral("169.8827"));

    // A booking of 1 March: no euro rate yet. Said; the values stay.
    book(Booked{"2026-03-01", false, nullptr, "10.00"});
    said.lines.clear();
    press(f, "acRefreshAlocate");
    ASSERT_EQ(said.lines.size(), 1) << said.text();
    EXPECT_TRUE(said.lines[0].contains(QStringLiteral("Nu exista curs pentru XTS la data de 01/03/2026!"))) << said.text();
    const QString kept = rows(QStringLiteral("select cast(X.ValoareAlocata as varchar(30)) from _C_BugetareValoriXCentruCost X "
                                             "inner join _C_BugetareValori V on V.IdBugetareValori = X.IdBugetareValori "
                                             "where V.IdBugetare = %1").arg(budget)).value(0);
    // The failed refresh must leave the earlier 169.8827 in place, neither emptied nor partly
    // added up again with the new booking.
    EXPECT_EQ(Money::fromDouble(kept.toDouble()).toString(4), want.toString(4));
}

// Builds two versions, 100 + 40 in the first and 30 in the supplement, then deletes Productie
// while the supplement is current. Its 100 has to go from the other version too, so the budget
// falls from 170 to 40 and not to 140.
TEST_P(BudgetsTest, DeletingACostCentreTakesItsRowsOfEveryVersionOutOfTheTotals)
{
    TFFBugete* f = newBudget();
    ASSERT_NE(f, nullptr);
    pv::test::Said said;
    TFBOBugete* bo = f->Bugete();
    ds::DataSet* m = bo->Master();
    pv::test::Type(f, "edDenumire", QStringLiteral("Buget doua versiuni"));
    pv::test::Pick(f, "cbTipCentruCost", QStringLiteral("Departamente"));
    ds::DataSet* values = bo->ValueRows();
    // An assertion that fails in here leaves only the lambda and the test goes on; the totals
    // checked after the calls then fail too. The hook lives to the end of the lambda, so each call
    // answers with its own centre.
    auto addCentre = [&](const char* name, const char* value) {
        auto hook = pickCentre(name);
        press(f, "acAdaugaCentru");
        ASSERT_TRUE(pv::test::TypeInCell(f->grdValori, f->grdValori->currentIndex().row(), "Valoare",
                                         QLatin1String(value)));
    };
    addCentre("Productie", "100");
    addCentre("Administrativ", "40");
    // A supplement: a second version, not initial, with its own rows.
    press(f, "acAddDetail");
    EXPECT_EQ(F(bo->Detail(), "IsInitial")->asInteger(), 0);
    addCentre("Productie", "30");
    EXPECT_EQ(money(F(bo->Detail(), "ValoareBugetSupl")->value()), QStringLiteral("30.00"));
    EXPECT_EQ(money(F(m, "ValoareBuget")->value()), QStringLiteral("170.00"));
    ds::DataSet* centres = bo->MasterXCentreCost();
    ASSERT_TRUE(centres->locate(QStringLiteral("IdCentruCost"), Productie));
    // The centre's total runs over both versions, 100 + 30, while the version's own total, checked
    // just before, holds only the 30.
    EXPECT_EQ(money(F(centres, "ValoareTotala")->value()), QStringLiteral("130.00"));

    // Productie goes from both versions; Administrativ's 40 is what is left.
    press(f, "acStergeCentru");
    EXPECT_EQ(money(F(m, "ValoareBuget")->value()), QStringLiteral("40.00"));
    int productieRows = 0;
    for (int r = 0; r < values->recordCount(); ++r)
        productieRows += values->value(r, F(values, "IdCentruCost")).toInt() == Productie;
    EXPECT_EQ(productieRows, 0);
    said.lines.clear();
    // The dates and the currency are filled in only now because the save asks for them; the totals
    // above do not need them.
    F(m, "DataStart")->setValue(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    F(m, "DataEnd")->setValue(QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
    pv::test::Pick(f, "cbValuta", QStringLiteral("RON"));
    press(f, "acSalveaza");
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    // Cast to integer so that the amount reads "40" whatever decimals the database would print. A
    // Productie row left in either version would add a line to this list.
    EXPECT_EQ(rows(QStringLiteral("select X.IdCentruCost, cast(X.Valoare as integer) from _C_BugetareValoriXCentruCost X "
                                  "inner join _C_BugetareValori V on V.IdBugetareValori = X.IdBugetareValori "
                                  "inner join _C_Bugetare B on B.IdBugetare = V.IdBugetare "
                                  "where B.Denumire = 'Buget doua versiuni'")),
              QStringList{QStringLiteral("9104|40")});
}

TEST_P(BudgetsTest, TheDemoCompanysBudgetsAndTemplateOpenFromTheirCommands)
{
    startProgram();
    pv::test::Said said;
    auto* budgets = open<TFFBugete>("acBugete");
    ASSERT_NE(budgets, nullptr);
    // The list is read first and the budget found in it; the next command then opens the budget
    // found, so locate has to come between the two presses.
    press(budgets, "acReciteste");
    ASSERT_TRUE(budgets->Bugete()->Master()->locate(QStringLiteral("Denumire"), QStringLiteral("Buget departamente")));
    press(budgets, "acMasterDetail");
    ds::DataSet* centres = budgets->Bugete()->MasterXCentreCost();
    // Adds up the line values of the centres and compares the sum both with the known 150000 and
    // with the total kept on the budget, so a stale stored total would show.
    Money total;
    for (int r = 0; r < centres->recordCount(); ++r)
        total += centres->value(r, F(centres, "ValoareLinie")).value<Money>();
    EXPECT_EQ(centres->recordCount(), 2);
    EXPECT_EQ(total, Money::fromInt(150000));
    EXPECT_EQ(F(budgets->Bugete()->Master(), "ValoareBuget")->asMoney(), total);

    auto* templates = open<TFFMachetaCentruCost>("acMachetaCentru");
    ASSERT_NE(templates, nullptr);
    press(templates, "acReciteste");
    ASSERT_TRUE(templates->MachetaCentruCost()->Master()->locate(QStringLiteral("Denumire"), QStringLiteral("Productie 60/40")));
    press(templates, "acMasterDetail");
    EXPECT_EQ(percents(templates->MachetaCentruCost()->Detail()), (QStringList{QStringLiteral("60.00"), QStringLiteral("40.00")}));

    auto* perCentre = open<TFFBugetareCC>("acBugetareCC");
    ASSERT_NE(perCentre, nullptr);
    press(perCentre, "acReciteste");
    EXPECT_TRUE(perCentre->BugetareCC()->Master()->locate(QStringLiteral("Denumire"), QStringLiteral("Buget atelier")));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
}

// ------------------------------------------------------------ cost-centre allocation templates


TEST_P(BudgetsTest, TemplateLinesChooseTheirCentresPerLevelAndTakeWhatTheOtherLinesLeaveOfAHundred)
{
    // The departments are the first level; no type has a second.
    exec(QStringLiteral("update _C_TipCentruCost set Ordine = 1 where IdTipCentruCost = 9001"));
    // The order of the types is set before the program starts, because the grid's columns are
    // checked as soon as the screen is open: one per ordered type, titled with the type's name.
    startProgram();
    pv::test::Said said;
    auto* f = open<TFFMachetaCentruCost>("acMachetaCentru");
    ASSERT_NE(f, nullptr) << said.text();
    auto* bo = f->MachetaCentruCost();
    wdg::DBGrid* grid = f->DBGrid2();
    ASSERT_TRUE(grid->columns().find(QStringLiteral("CentruCost1"))->visible());
    EXPECT_EQ(grid->columns().find(QStringLiteral("CentruCost1"))->title(), QStringLiteral("Departamente"));
    for (const char* hidden : {"CentruCost2", "CentruCost3", "CentruCost4", "TipCheltuiala"})
        EXPECT_FALSE(grid->columns().find(QLatin1String(hidden))->visible()) << hidden;

    press(f, "acNewMaster");
    press(f, "acSalveaza");
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Introduceti denumirea machetei")});
    pv::test::Type(f, "edDenumire", QStringLiteral("Ateliere"));
    ds::DataSet* d = bo->Detail();
    // A line cannot come from moving past the last row.
    EXPECT_ANY_THROW(d->append());
    EXPECT_EQ(d->recordCount(), 0);

    struct Case {
        QStringList lines; // typed, the last one left empty when ""
        int at;            // the line "Completeaza restul  " runs on
        QStringList after;
    };
    // The rest is 100 less the other lines; the line's own value is not counted. So the second
    // case, run on the line that holds 30, gives 100 - 45 = 55. In the third case nothing is left,
    // and the line stays empty instead of getting 0. In the last one 100 - 66.6666 = 33.3334.
    const Case cases[] = {
        {{"30", "45", ""}, 2, {"30.00", "45.00", "25.00"}},
        {{"30", "45"}, 0, {"55.00", "45.00"}},
        {{"60", "40", ""}, 2, {"60.00", "40.00", "null"}},
        {{"33.3333", "33.3333", ""}, 2, {"33.33", "33.33", "33.33"}},
    };
    for (const Case& c : cases) {
        // Each case starts with no lines. The loop ends only because the delete command takes a
        // line away at every press.
        while (!d->isEmpty())
            press(f, "acDeleteDetail");
        for (const QString& v : c.lines) {
            press(f, "acAddDetail");
            const int row = grid->currentIndex().row();
            if (!v.isEmpty())
                ASSERT_TRUE(pv::test::TypeInCell(grid, row, "Procent", v));
            d->post();
        }
        // `at` counts from 0 and record numbers from 1. The command works on the current line, so
        // the line has to be chosen before the press.
        d->setRecNo(c.at + 1);
        press(f, "acModifyDetail");
        PostIfEditing(*d);
        EXPECT_EQ(percents(d), c.after) << c.lines.join(QLatin1Char(',')).toStdString();
    }
    // Four decimals: the third line takes 33.3334.
    EXPECT_EQ(F(d, "Procent")->asMoney(), Money::parse(QStringLiteral("33.3334")).value());

    // A letter typed in the first level's column starts the picker's search
    // with it; the button starts on the line's centre.
    const int column = grid->columns().indexOf(QStringLiteral("CentruCost1"));
    pv::test::ClickCell(grid, d->recNo() - 1, column);
    {
        auto hook = pickCentre("Vopsitorie");
        // Sent straight to the grid, with the letter as the event's text, so that it arrives as
        // typing in the cell just clicked. The hook has to be in place already, as the picker
        // opens while the event is handled.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier, QStringLiteral("V"));
        QApplication::sendEvent(grid, &key);
    }
    EXPECT_EQ(pickerKey, QLatin1Char('V'));
    EXPECT_EQ(F(d, "IdCentruCost1")->asInteger(), Vopsitorie);
    EXPECT_EQ(F(d, "CentruCost1")->asString(), QStringLiteral("Vopsitorie"));
    {
        auto hook = pickCentre("Atelier mecanic");
        pv::test::ClickCell(grid, d->recNo() - 1, column);
        grid->clickEllipsis();
    }
    EXPECT_TRUE(pickerKey.isNull());
    // Opened by the button, the picker has no letter to start from and shows the line's present
    // centre, the Vopsitorie chosen just before; the answer then replaces it with Atelier mecanic.
    EXPECT_EQ(pickerText, QStringLiteral("Vopsitorie"));
    EXPECT_EQ(F(d, "IdCentruCost1")->asInteger(), Atelier);
    // A level without a type offers nothing.
    pickerRows.clear();
    {
        auto hook = pickCentre("Productie");
        // Called on the business object because the column of that level is hidden and cannot be
        // clicked. The list cleared above must stay empty, whether the picker does not open or
        // opens with no centres.
        bo->ChooseCostCentre(0, 3);
    }
    EXPECT_TRUE(pickerRows.isEmpty());
    said.lines.clear();
    press(f, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(rows(QStringLiteral("select coalesce(E.IdCentruCost1, 0), cast(E.Procent as varchar(20)) "
                                  "from _C_ElemMachetaCentruCost E inner join _C_MachetaCentruCost M "
                                  "on M.IdMachetaCentruCost = E.IdMachetaCentruCost where M.Denumire = 'Ateliere' "
                                  "order by E.IdElemMachetaCentruCost"))
                  .size(),
              3);
}

// ------------------------------------------------------------ budgets per cost centre, cost-centre types

TEST_P(BudgetsTest, BudgetsPerCostCentreShowALevelPerCostCentreTypeAndSaveAsTyped)
{
    // Two ordered types give the screen two levels: Departamente first and Proiecte second, with
    // one project to choose. Both have to be in the database before the screen is opened.
    exec(QStringLiteral("update _C_TipCentruCost set Ordine = 1 where IdTipCentruCost = 9001"));
    exec(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, Ordine) values (9002, 'Proiecte', 1, 2)"));
    exec(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name, IsActiv) values (9201, 9002, 'Proiect A', 1)"));
    startProgram();
    pv::test::Said said;
    auto* f = open<TFFBugetareCC>("acBugetareCC");
    ASSERT_NE(f, nullptr) << said.text();
    TFBOBugetareCC* bo = f->BugetareCC();
    wdg::DBGrid* grid = f->DBGrid2();

    press(f, "acNewMaster");
    ds::DataSet* d = bo->Detail();
    EXPECT_EQ(d->recordCount(), 1);
    const QStringList titles{QStringLiteral("Departamente"), QStringLiteral("Proiecte")};
    for (int level = 0; level < 4; ++level) {
        // The first level's column is Name and the others are Name_1 to Name_3, so a column's
        // suffix is one less than its level counted from 1. Level 2 is therefore looked for as
        // Name_1 in the loop below.
        wdg::GridColumn* c = grid->columns().find(level == 0 ? QStringLiteral("Name") : QStringLiteral("Name_%1").arg(level));
        EXPECT_EQ(c->visible(), level < 2) << level;
        if (level < 2)
            EXPECT_EQ(c->title(), titles[level]);
    }
    // Level 2 offers the projects; level 3 has no type: no centres at all.
    for (const auto& [level, name] : {std::pair{1, "Vopsitorie"}, std::pair{2, "Proiect A"}}) {
        auto hook = pickCentre(name);
        const int column = grid->columns().indexOf(level == 1 ? QStringLiteral("Name") : QStringLiteral("Name_%1").arg(level - 1));
        pv::test::ClickCell(grid, d->recNo() - 1, column);
        grid->clickEllipsis();
        // Checked both ways: the project must be offered on level 2 and must be missing on level
        // 1, where only centres of the first type belong.
        EXPECT_EQ(pickerRows.contains(QStringLiteral("Proiect A")), level == 2) << level;
    }
    pickerRows.clear();
    {
        auto hook = pickCentre("Proiect A");
        bo->ChooseCostCentre(3);
    }
    EXPECT_TRUE(pickerRows.isEmpty());
    EXPECT_EQ(F(d, "IdCentruCost1")->asInteger(), Vopsitorie);
    EXPECT_EQ(F(d, "IdCentruCost2")->asInteger(), 9201);
    EXPECT_TRUE(F(d, "IdCentruCost3")->isNull());
    // Nothing is required: no name, dates or currency.
    press(f, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    // The budget is found by its missing name, as none was typed. The third centre is null and
    // reads as an empty text, the fourth goes through coalesce and reads 0, which gives
    // "9103|9201||0".
    EXPECT_EQ(rows(QStringLiteral("select D.IdCentruCost1, D.IdCentruCost2, D.IdCentruCost3, coalesce(D.IdCentruCost4, 0) "
                                  "from _C_BugetDetail D inner join _C_Buget B on B.IdBuget = D.IdBuget "
                                  "where B.Denumire is null")),
              QStringList{QStringLiteral("9103|9201||0")});
    // Without lines the detail delete is refused.
    press(f, "acDeleteDetail");
    // Called by hand so that the state of the actions is worked out now and not whenever the
    // application is next idle. The only line has just been deleted, so the delete must be
    // switched off.
    f->ActionList1Update();
    EXPECT_FALSE(f->acDeleteDetail()->isEnabled());

    // The types: a new one is active, not mandatory, not for fixed assets;
    // those without an order come last.
    auto* types = open<TFFMaster>("acTipCentruCost");
    ASSERT_NE(types, nullptr) << said.text();
    // The types are shown in the general master form, which has no accessor of their own here, so
    // the data set is found by its object name.
    ds::DataSet* t = types->BO->findChild<ds::DataSet*>(QStringLiteral("Master"));
    ASSERT_NE(t, nullptr);
    t->append();
    EXPECT_EQ(F(t, "IsActiv")->asInteger(), 1);
    EXPECT_EQ(F(t, "IsMandatory")->asInteger(), 0);
    EXPECT_EQ(F(t, "VizibilMF")->asInteger(), 0);
    F(t, "Name")->setValue(QStringLiteral("Zone"));
    t->post();
    press(types, "acSalveaza");
    // A type without an order sorts as 987, behind the two that have 1 and 2. The new type Zone
    // got none, so the first two names must be the same as the grid's titles.
    EXPECT_EQ(rows(QStringLiteral("select Name from _C_TipCentruCost order by coalesce(Ordine, 987), Name")).mid(0, 2),
              titles);
    auto* costTypes = open<TFFMaster>("acTipCost");
    ASSERT_NE(costTypes, nullptr) << said.text();
    EXPECT_EQ(costTypes->windowTitle(), QStringLiteral("Tip cost"));
}

// ------------------------------------------------------------ report templates

TEST_P(BudgetsTest, ReportTemplateRowsNeedANumberANameAndALevelAndOnlyLevelZeroTakesMonthlyValues)
{
    // Runs over two screens: a template with two rows is made on the first, row 1 on level 0 and
    // row 2 on level 1, and the second makes a year's budget from it. The level decides which of
    // the two rows takes monthly values.
    startProgram();
    pv::test::Said said;
    auto* f = open<TFFMasterDetail>("acRaportMacheta");
    ASSERT_NE(f, nullptr) << said.text();
    auto* bo = f->BOMD();
    press(f, "acNewMaster");
    struct Step {
        std::function<void()> fill;
        const char* said;
    };
    ds::DataSet* m = bo->Master();
    ds::DataSet* d = bo->Detail();
    const Step heads[] = {
        {[&] { pv::test::Type(f, "edDenumire", QStringLiteral("Buget venituri")); }, "Alegeti un cod de macheta!"},
        {[&] {
             pv::test::Type(f, "edCodMacheta", QStringLiteral("BUG"));
             // The name has to be cleared through the field, and that needs the record in edit;
             // EditIfBrowse starts an edit only if none is open.
             EditIfBrowse(*m);
             F(m, "Denumire")->clear();
         },
         "Elegeti o denumire"},
    };
    for (const Step& s : heads) {
        s.fill();
        said.lines.clear();
        press(f, "acSalveaza");
        EXPECT_EQ(said.lines, QStringList{QLatin1String(s.said)});
    }
    pv::test::Type(f, "edDenumire", QStringLiteral("Buget venituri"));
    press(f, "acAddDetail");
    // The row stays incomplete at every step: first the row number is missing, then still the
    // number although the level is there, then the name, and at last the level, which is cleared
    // again. Each post must be refused; only with the level back does the same row go in.
    const Step lines[] = {
        {[] {}, "Alegeti randul!"},
        {[&] { F(d, "Nivel")->setValue(0); }, "Alegeti randul!"},
        {[&] { F(d, "Rnd")->setValue(1); }, "Alegeti denunmirea!"},
        {[&] {
             F(d, "Denumire")->setValue(QStringLiteral("Venituri"));
             F(d, "Nivel")->clear();
         },
         "Alegeti nivelul"},
    };
    for (const Step& s : lines) {
        EditIfBrowse(*d);
        s.fill();
        said.lines.clear();
        EXPECT_ANY_THROW(d->post());
    }
    EditIfBrowse(*d);
    F(d, "Nivel")->setValue(0);
    d->post();
    press(f, "acAddDetail");
    F(d, "Rnd")->setValue(2);
    F(d, "Denumire")->setValue(QStringLiteral("Total"));
    F(d, "Nivel")->setValue(1);
    d->post();
    said.lines.clear();
    press(f, "acSalveaza");
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(F(m, "CodMacheta")->asString(), QStringLiteral("BUG"));

    // The budgets: the demo's pair is listed, the new template (no year) not.
    auto* b = open<TFFMachetaBugetare>("acBugetMacheta");
    ASSERT_NE(b, nullptr) << said.text();
    TFBOMachetaBugetare* bb = b->MachetaBugetare();
    ds::DataSet* pairs = bb->Master();
    press(b, "acReciteste");
    // Compared with the view's own count and not a fixed number, so the check does not depend on
    // how many pairs the demo holds.
    EXPECT_EQ(rows(QStringLiteral("select CodMacheta from QIV_REP_MACHETA_BUGETAT order by CodMacheta")).size(),
              pairs->recordCount());
    EXPECT_FALSE(pairs->locate(QStringLiteral("CodMacheta"), QStringLiteral("BUG")));

    // A pair made on the screen: the template's rows, each with twelve empty
    // months.
    press(b, "acNewMaster");
    pv::test::Pick(b, "cbCodMacheta", QStringLiteral("BUG"));
    pv::test::Type(b, "edAn", QStringLiteral("2031"));
    ds::DataSet* months = bb->Detail();
    // Two rows, one for each row of the template: choosing the code and the year was enough to
    // make them, and nothing is saved yet.
    ASSERT_EQ(months->recordCount(), 2);
    for (int r = 0; r < 2; ++r)
        for (int month = 1; month <= 12; ++month)
            EXPECT_TRUE(months->value(r, months->fieldByName(QStringLiteral("L%1").arg(month))).isNull());
    // The level-1 row cannot be edited; its cells wear the info colour.
    wdg::DBGrid* grid = b->DBGrid2();
    const int march = grid->columns().indexOf(QStringLiteral("L3"));
    ASSERT_TRUE(months->locate(QStringLiteral("Rnd"), 2));
    EXPECT_ANY_THROW(months->edit());
    // The refused edit must leave the data set in browse, or the move to the other row would carry
    // a half-begun edit with it.
    EXPECT_EQ(months->state(), ds::DataSetState::Browse);
    EXPECT_TRUE(grid->cellStyle(months->recNo() - 1, march).background.isValid());
    ASSERT_TRUE(months->locate(QStringLiteral("Rnd"), 1));
    EXPECT_FALSE(grid->cellStyle(months->recNo() - 1, march).background.isValid());
    ASSERT_TRUE(pv::test::TypeInCell(grid, months->recNo() - 1, "L3", QStringLiteral("1250.5")));
    PostIfEditing(*months);
    said.lines.clear();
    press(b, "acSalveaza");
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    // One line per month of row 1, with "-" for a month without a value. All twelve months are
    // stored, also the empty ones; only March carries 1250.5.
    const QString stored = QStringLiteral(
        "select Luna, coalesce(cast(Bugetat as varchar(30)), '-') from QIV_REP_MACHETADETAIL_BUGETAT "
        "where CodMacheta = 'BUG' and An = '2031' and Rnd = 1 order by Luna");
    QStringList expected;
    for (int month = 1; month <= 12; ++month)
        expected << QStringLiteral("%1|%2").arg(month).arg(month == 3 ? QStringLiteral("1250.5") : QStringLiteral("-"));
    // Reads the table at each call, so the same lambda serves after both saves. The amount goes
    // through a double and back, which makes "1250.5000" and "1250.5" the same text; the "-" is
    // left as it is.
    auto normalised = [this, &stored] {
        QStringList out;
        for (QString l : rows(stored)) {
            const QStringList p = l.split(QLatin1Char('|'));
            out << p[0] + QLatin1Char('|') + (p[1] == QLatin1String("-") ? p[1] : QString::number(p[1].toDouble()));
        }
        return out;
    };
    EXPECT_EQ(normalised(), expected);
    // Saving again updates the same twelve rows.
    // Back to the list, read again, and the pair opened anew.
    press(b, "acMasterDetail");
    press(b, "acReciteste");
    ASSERT_TRUE(pairs->locate(QStringLiteral("CodMacheta"), QStringLiteral("BUG")));
    press(b, "acMasterDetail");
    ASSERT_TRUE(months->locate(QStringLiteral("Rnd"), 1));
    EXPECT_EQ(money(F(months, "L3")->value()), QStringLiteral("1250.50"));
    months->edit();
    F(months, "L3")->setValue(QStringLiteral("1300"));
    months->post();
    press(b, "acSalveaza");
    // Index 2 is March, as the list starts with month 1. The other eleven entries stay "-".
    expected[2] = QStringLiteral("3|1300");
    EXPECT_EQ(normalised(), expected);
    // Counts over all rows of the template: twelve in total, the same twelve as row 1 alone, so
    // the second save added none and the level 1 row stored none.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from QIV_REP_MACHETADETAIL_BUGETAT where CodMacheta = 'BUG'")).toInt(),
              12);
}


// ------------------------------------------------------------ budget centres

TEST_P(BudgetsTest, BudgetCentresLiveInVersionsAndKeepTheirParentChanges)
{
    // Works with two versions of one tree, the current one and one that starts six months later,
    // and compares what is stored for each. A centre added in the first must reach both; a later
    // rename and move must change the first only.
    startProgram();
    pv::test::Said said;
    auto* f = open<TFFCentreBuget>("acCentreBuget");
    ASSERT_NE(f, nullptr) << said.text();
    auto* bo = qobject_cast<TFBOCentreBuget*>(f->Arbore());
    ASSERT_NE(bo, nullptr);
    ds::DataSet* d = bo->Detail();
    // Moves the tree to the centre as well as telling whether it exists. The commands pressed
    // afterwards work on that centre, so the call cannot be left out as a mere check.
    auto at = [&](const char* name) { return d->locate(QStringLiteral("Name"), QLatin1String(name)); };
    // Reads each centre of a version with its parent's name, as "child|parent". The parent is
    // looked up in the same version, since a centre may have another name or parent in another
    // one; a root gives an empty parent.
    auto tree = [this](const QVariant& version) {
        return rows(QStringLiteral("select H.Name, coalesce(P.Name, '') from _C_CentruBugetIstoric H "
                                   "left join _C_CentruBugetIstoric P on P.IdCentruBuget = H.IdParinte "
                                   "and P.IdVersiune = H.IdVersiune where H.IdVersiune = %1 order by H.Name")
                        .arg(version.toInt()));
    };

    // A new type has no centres in any version: nothing to view, and a
    // centre cannot be added before a version is chosen.
    press(f, "acNewMaster");
    EXPECT_TRUE(bo->ChosenVersion().isNull());
    EXPECT_EQ(d->recordCount(), 0);
    said.lines.clear();
    press(f, "acAddDetail");
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Alegeti o versiune sau creeati una!")});
    press(f, "acAnuleaza");

    // The demo's type: its centres in the current version.
    press(f, "acReciteste");
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("Name"), QStringLiteral("Centre de venit")));
    press(f, "acMasterDetail");
    const QVariant first = bo->ChosenVersion();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(f->cbVersiune->currentText(), bo->VersionName(first));
    EXPECT_TRUE(f->cbVersiune->currentText().endsWith(QStringLiteral(" - Versiunea curenta")));
    EXPECT_EQ(tree(first), (QStringList{QStringLiteral("Vanzari|"), QStringLiteral("Vanzari en gros|Vanzari")}));

    // A centre added while another is current becomes its child, in the
    // version and every later one.
    const QDate start = F(bo->Versiune(), "DataInceput")->value().toDate();
    const QVariant second = bo->CreateVersion(start.addMonths(6));
    // Goes back to the first version after the second is made, so that the centre is added to the
    // earlier one and has a later one to be carried into.
    bo->ChooseVersion(first);
    ASSERT_TRUE(at("Vanzari en gros"));
    press(f, "acAddDetail");
    F(d, "Name")->setValue(QStringLiteral("Distribuitori"));
    d->post();
    EXPECT_EQ(F(d, "IdP")->asInteger(), F(d, "IdParinte")->asInteger());
    said.lines.clear();
    press(f, "acSalveaza");
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    for (const QVariant& v : {first, second})
        EXPECT_TRUE(tree(v).contains(QStringLiteral("Distribuitori|Vanzari en gros"))) << v.toInt();

    // A parent with children is not deleted; a leaf is, from this version.
    ASSERT_TRUE(at("Vanzari en gros"));
    said.lines.clear();
    press(f, "acDeleteDetail");
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Nu puteti sterge deoarece centrul de Buget are copii!")});

    // Renaming leaves the parent's date alone; a new parent is stamped and
    // kept in the history; the centre itself is not offered as its parent.
    ASSERT_TRUE(at("Distribuitori"));
    d->edit();
    F(d, "Name")->setValue(QStringLiteral("Distribuitori mari"));
    EXPECT_TRUE(F(d, "DataModifParinte")->isNull());
    // The centre's own id as its parent would make a loop in the tree. The field takes the
    // assignment without throwing, but must not hold that id afterwards.
    const QVariant self = F(d, "IdCentruBuget")->value();
    F(d, "IdParinte")->setValue(self);
    EXPECT_NE(F(d, "IdParinte")->value(), self);
    const QVariant root = d->lookup(QStringLiteral("Name"), QStringLiteral("Vanzari"), QStringLiteral("IdCentruBuget"));
    F(d, "IdParinte")->setValue(root);
    EXPECT_FALSE(F(d, "DataModifParinte")->isNull());
    d->post();
    press(f, "acSalveaza");
    ASSERT_TRUE(said.lines.size() == 1) << said.text();
    EXPECT_TRUE(tree(first).contains(QStringLiteral("Distribuitori mari|Vanzari")));
    EXPECT_TRUE(tree(second).contains(QStringLiteral("Distribuitori|Vanzari en gros")));
    ASSERT_TRUE(at("Distribuitori mari"));
    {
        // Just closes the viewer: the point here is that the history is loaded, with the one
        // change made above.
        ScopedModalHook views([](QDialog&) { return 0; });
        bo->ShowParentHistory();
    }
    ASSERT_EQ(bo->Istoric()->recordCount(), 1);
    EXPECT_EQ(F(bo->Istoric(), "Parinte")->asString(), QStringLiteral("Vanzari"));

    // A change typed in the history (an earlier parent the user records):
    // it takes the centre, the moment and the user, and the tree's save
    // writes it.
    const QVariant centre = F(d, "IdCentruBuget")->value();
    {
        // Runs while the viewer is open and plays the user in it: adds a row with Insert, picks
        // the parent in the cell and leaves the row. It changes the same history data set that is
        // checked after the viewer has closed.
        ScopedModalHook typeIn([&](QDialog& v) {
            auto* grid = v.findChild<wdg::DBGrid*>(QStringLiteral("DBGrid1"));
            if (!grid)
                return 0;
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Insert);
            // The parent chosen in the cell's drop-down (Enter would close
            // the viewer), then the cell left.
            const QModelIndex cell = grid->model()->index(grid->currentIndex().row(), grid->columns().indexOf(QStringLiteral("Parinte")));
            pv::test::ClickCell(grid, cell.row(), cell.column());
            grid->edit(cell);
            QComboBox* box = nullptr;
            // The grid may keep drop-downs of other cells that are not shown, so only a visible
            // one is taken for the open editor.
            for (QComboBox* c : grid->viewport()->findChildren<QComboBox*>())
                if (c->isVisible())
                    box = c;
            // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda must
            // return an int; the check that follows leaves it by hand.
            EXPECT_NE(box, nullptr);
            if (!box)
                return 0;
            pv::test::PickIn(box, QStringLiteral("Vanzari en gros"), Qt::MatchExactly);
            grid->commitEditor();
            // The row left, as a click elsewhere leaves it.
            if (bo->Istoric()->state() != ds::DataSetState::Browse)
                bo->Istoric()->post();
            return 0;
        });
        press(f, "acIstoricParinte");
    }
    ASSERT_EQ(bo->Istoric()->recordCount(), 2) << said.text();
    said.lines.clear();
    press(f, "acSalveaza");
    EXPECT_FALSE(bo->HasChanges()) << said.text();
    const QStringList stored = rows(QStringLiteral("select P.Name, M.IdOperator from _C_CentruBugetModificare M "
                                                   "inner join _C_CentruBuget P on P.IdCentruBuget = M.IdParinteNou "
                                                   "where M.IdCentruBuget = %1 order by M.MomentOperare").arg(centre.toInt()));
    // The move to Vanzari was made first and the typed change later, so in order of their moment
    // the typed one is second, with the current user's id on it.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1], QStringLiteral("Vanzari en gros|%1").arg(FBODictionary()->UserId));
}

// The tests above are written with TEST_P and get their databases from here; without an
// instantiation their bodies would not run.
PV_INSTANTIATE_DB_TEST(BudgetsTest);
