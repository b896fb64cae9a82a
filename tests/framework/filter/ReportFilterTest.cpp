/*
 * Exercises report filtering from the pure text step up to the dialog. RewriteSQL is checked as a
 * plain string function, without a database. The database tests attach a TReportClientDataset to a
 * TQivClientDataSet, whose open() then asks first, through OnExecute in one test and through the
 * dialog in the other. A refusal leaves open() as EAbort, and an acceptance runs the select with
 * the choices held by the report object. Both tests swap the answer between opens while that
 * object lives on, so the order of the opens matters.
 */
#include <gtest/gtest.h>

#include "framework/data/ClassRegistry.h"
#include "framework/data/FrameworkDataClasses.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/ReportClientDataSetForm.h"
#include "framework/data/ReportClientDataset.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include "tests/support/TestDatabase.h"

using namespace pv;
using pv::db::FieldType;

namespace {

TEST(ReportRewrite, ChosenOrderReplacesTheOwnOne)
{
    // Whitespace is compared exactly, down to the two spaces before a kept "order by". The cases
    // also fix the parsing: an "order by" inside parentheses or a quoted 'order' is not the outer
    // clause. An own condition with "or" gets parentheses, since "a = 1 or b = 2 AND x = 1" would
    // bind as a = 1 or (b = 2 AND x = 1). After a "--" comment a line break comes first, or the
    // added text would become part of the comment.
    const struct { QString base, where, order, expected; } cases[] = {
        {"select * from P order by Id", "", "", "select * from P  order by Id"},
        {"select * from P order by Id", " Activ = 1", "", "select * from P  WHERE Activ = 1 order by Id"},
        {"select * from P where a = 1 order by Id", "x = 1", "ORDER BY P.Nume",
         "select * from P where a = 1  AND x = 1 ORDER BY P.Nume"},
        {"select * from P", "x = 1", "", "select * from P WHERE x = 1 "},
        {"select (select max(D.Id) from D order by 1) as M, 'order' from P", "x = 1", "",
         "select (select max(D.Id) from D order by 1) as M, 'order' from P WHERE x = 1 "},
        {"select * from P\n--filtru--", "", "ORDER BY P.Nume", "select * from P\n--filtru--\nORDER BY P.Nume"},
        {"select * from P where a = 1 or b = 2 -- note", "x = 1", "",
         "select * from P where ( a = 1 or b = 2 -- note\n) AND x = 1 "},
        {"select * from P where a = 1 -- note\norder by Id", "x = 1", "",
         "select * from P where a = 1 -- note\n AND x = 1 order by Id"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TReportClientDataset::RewriteSQL(c.base, c.where, c.order), c.expected) << c.base.toStdString();
}

class ReportFilterDbTest : public pv::test::DbTest {};

TEST_P(ReportFilterDbTest, AsksOnEveryOpenAndFilters)
{
    connection().executeDirect("create table RP (Id integer primary key, Nume varchar(40))");
    for (int i = 1; i <= 3; ++i)
        connection().execute("insert into RP (Id, Nume) values (:Id, :Nume)",
                             db::params({{"Id", i}, {"Nume", QStringLiteral("N'%1").arg(i)}}));
    // Outlives the inner block, so the dataset can be opened again once the report object is
    // destroyed.
    QObject owner;
    auto* d = new TQivClientDataSet(&owner);
    d->Set_Connection(&connection());
    d->Set_SQL({"select Id, Nume from RP", "order by Id desc"});
    {
        TReportClientDataset r;
        r.SetClientDataSet(d);
        TFilterField* f = r.FilterFields()->Add();
        f->SetDisplayName("Nume");
        f->SetFilterExpression("Nume");
        f->SetFilterType(FieldType::String);
        int asked = 0;
        bool answer = false;
        // The comma expression counts the question and then returns the current answer; the
        // capture by reference lets the test change it later.
        r.OnExecute = [&] { return ++asked, answer; };
        EXPECT_THROW(d->open(), EAbort);
        EXPECT_FALSE(d->isActive());
        answer = true;
        // The rows hold N'1 to N'3 and the value is a lower-case n'2. The expected {3, 1} needs
        // the apostrophe to survive the SQL and the comparison to ignore case; the descending
        // order is the dataset's own.
        r.Choices().AddConditionEntry("Nume", " <> ", "Nume diferit de n'2", "n'2");
        d->open();
        EXPECT_EQ(asked, 2);
        QList<int> ids;
        for (d->first(); !d->eof(); d->next())
            ids << d->fieldByName("Id")->value().toInt();
        EXPECT_EQ(ids, (QList<int>{3, 1}));
        d->close();
    }
    // The filter is gone: no handler of it runs, the command text in force stays.
    d->open();
    EXPECT_EQ(d->recordCount(), 2);
    RegisterFrameworkDataClasses();
    EXPECT_TRUE(IsClassRegistered("TReportOrderField"));
}

TEST_P(ReportFilterDbTest, TheDialogComesBackOnEveryOpenKeepingTheChoices)
{
    connection().executeDirect("create table RD (Id integer primary key, Nume varchar(40))");
    for (int i = 1; i <= 3; ++i)
        connection().execute("insert into RD (Id, Nume) values (:Id, :Nume)",
                             db::params({{"Id", i}, {"Nume", QStringLiteral("n%1").arg(i)}}));
    QObject owner;
    auto* d = new TQivClientDataSet(&owner);
    d->Set_Connection(&connection());
    d->Set_SQL({"select Id, Nume from RD", "order by Id"});
    TReportClientDataset r;
    r.SetClientDataSet(d);
    TFilterField* f = r.FilterFields()->Add();
    f->SetDisplayName("Id");
    f->SetFilterExpression("Id");
    f->SetFilterType(FieldType::Integer);

    QList<int> shownConditions;
    std::function<int(TFilterOrderDialog&)> answer = [](TFilterOrderDialog&) { return int(QDialog::Rejected); };
    // The count is taken before the answer runs, so it shows what the dialog brought along, not
    // what this showing adds.
    TFilterOrderDialog::ShowHook = [&](TFilterOrderDialog& dialog) {
        shownConditions << dialog.SelectedFilters()->count();
        return answer(dialog);
    };
    // ShowHook is static and its lambda refers to locals of this test; the destructor clears it
    // even when an ASSERT returns early.
    struct ResetHook {
        ~ResetHook() { TFilterOrderDialog::ShowHook = nullptr; }
    } reset;

    // Cancel: the open ends and the dataset stays closed.
    EXPECT_THROW(d->open(), EAbort);
    EXPECT_FALSE(d->isActive());
    ASSERT_NE(r.Dialog(), nullptr);

    // Builds "Id greater than 1" from the editors, which keeps rows 2 and 3 of the three.
    answer = [](TFilterOrderDialog& dialog) {
        dialog.FilterFieldList()->item(0)->setSelected(true);
        dialog.OperandBox()->setCurrentText("mai mare");
        dialog.ValueEdit()->setText("1");
        dialog.AddConditionFromEditors();
        return int(QDialog::Accepted);
    };
    d->open();
    EXPECT_EQ(d->recordCount(), 2);
    d->close();

    // Accepts without touching anything, so the two records come from the condition kept since the
    // previous open.
    answer = [](TFilterOrderDialog&) { return int(QDialog::Accepted); };
    d->open();
    EXPECT_EQ(d->recordCount(), 2);
    // One entry for each open: the cancelled one, the one that adds the condition, and the one
    // that finds it already there.
    EXPECT_EQ(shownConditions, (QList<int>{0, 0, 1}));
    d->close();
}

PV_INSTANTIATE_DB_TEST(ReportFilterDbTest);

} // namespace
