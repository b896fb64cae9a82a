// A report's result as the grid shows it: amounts as elsewhere in the
// program, identifiers bare, yes/no one way on both engines' values.
#include <gtest/gtest.h>

#include <QTableView>

#include "platform/db/Money.h"
#include "reports/catalogue/FRapoarteProc.h"

using namespace pv;
using pv::db::FieldType;

TEST(ReportResultModelTest, AmountsIdentifiersAndYesNoAreShownAsElsewhere)
{
    pv::db::ResultSet rs;
    rs.columns = {{QStringLiteral("IdPartener"), FieldType::Integer, 0},
                  {QStringLiteral("Valoare"), FieldType::Money, 0},
                  {QStringLiteral("Curs"), FieldType::Float, 0},
                  {QStringLiteral("Activ"), FieldType::Boolean, 0}};
    const auto money = [](const char* s) { return QVariant::fromValue(*pv::Money::parse(QLatin1String(s))); };
    rs.rows = {{1234567, money("2150.5"), 4.97465, true},
               {7, money("-1234567.891"), 1000.0, false},
               {QVariant(), money("0.004"), QVariant(), QVariant()}};
    ReportResultModel model;
    model.setResult(rs);
    QTableView view;
    view.setModel(&model);
    auto shown = [&](int r, int c) { return view.model()->index(r, c).data().toString(); };
    EXPECT_EQ(shown(0, 0), QStringLiteral("1234567"));
    EXPECT_EQ(shown(0, 1), QStringLiteral("2 150.50"));
    EXPECT_EQ(shown(0, 2), QStringLiteral("4.97"));
    EXPECT_EQ(shown(0, 3), QStringLiteral("Da"));
    EXPECT_EQ(shown(1, 0), QStringLiteral("7"));
    EXPECT_EQ(shown(1, 1), QStringLiteral("-1 234 567.89"));
    EXPECT_EQ(shown(1, 2), QStringLiteral("1 000.00"));
    EXPECT_EQ(shown(1, 3), QStringLiteral("Nu"));
    EXPECT_EQ(shown(2, 1), QStringLiteral("0.00"));
    EXPECT_TRUE(shown(2, 0).isEmpty());
    EXPECT_TRUE(shown(2, 3).isEmpty());
    // More decimals asked: the amount keeps its grouping.
    model.setDecimals(3);
    EXPECT_EQ(shown(1, 1), QStringLiteral("-1 234 567.891"));
}
