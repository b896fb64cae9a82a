// "Securitate rapoarte" through its grids: rows chosen, painted by their
// kind, saved together, and what the chooser's rights then make of them.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTableWidget>

#include "framework/data/MessageHook.h"
#include "reports/catalogue/ReportCatalogue.h"
#include "reports/tools/FReportSecurity.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using pv::reports::TFFReportSecurity;

namespace {

class ReportSecurityTest : public pv::test::ScreenTest {};

TEST_P(ReportSecurityTest, RightsAreChosenPaintedAndSavedTogether)
{
    QStringList messages;
    pv::ScopedMessageHook hook([&](const pv::MessageRequest& m) {
        messages << m.text;
        return pv::MessageButton::Ok;
    });
    addUser(2, QStringLiteral("Ion"));
    programConnection().execute(QStringLiteral("insert into _Utilizator (IdPersoana, NumeUtilizator) values (2, 'ion')"));
    auto* f = openScreen<TFFReportSecurity>(QStringLiteral("acReportSecurity"));
    ASSERT_NE(f, nullptr);
    auto& con = programConnection();
    const int vat = con.scalar(QStringLiteral("select REPORTID from QIV_REP_REPORT where NAME = 'TVA pe cote'")).toInt();
    ASSERT_TRUE(pv::reports::PermittedReports(con, 2, 1).contains(vat));

    // Ion is denied the VAT report; his group may see the payroll category.
    int row = f->AddRow(TFFReportSecurity::UserReport);
    f->SetRow(TFFReportSecurity::UserReport, row, QStringLiteral("ion"), QStringLiteral("Contabilitate - TVA pe cote"),
              QStringLiteral("Deny"));
    EXPECT_EQ(f->grid(TFFReportSecurity::UserReport)->item(row, 0)->background().color(), QColor(230, 0, 0));
    // A row whose kind is never chosen is drawn as the grid draws it and stored without one.
    row = f->AddRow(TFFReportSecurity::GroupReport);
    f->SetRow(TFFReportSecurity::GroupReport, row, QStringLiteral("Grupul Ion"),
              QStringLiteral("Salarii - Totaluri salarii pe luni"));
    EXPECT_EQ(f->grid(TFFReportSecurity::GroupReport)->item(row, 0)->background().style(), Qt::NoBrush);
    row = f->AddRow(TFFReportSecurity::GroupCategory);
    f->SetRow(TFFReportSecurity::GroupCategory, row, QStringLiteral("Grupul Ion"), QStringLiteral("Salarii"));
    EXPECT_EQ(f->grid(TFFReportSecurity::GroupCategory)->item(row, 0)->background().color(), QColor(0, 230, 0));
    ASSERT_TRUE(pv::test::Click(f, "btnSalveaza"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(con.scalar(QStringLiteral("select Type from _QIV_REP_USER_REP where IdPersoana = 2")).toString().trimmed(),
              QStringLiteral("D"));
    EXPECT_TRUE(con.scalar(QStringLiteral("select Type from _Qiv_Rep_Group_REP where IdGrup = 1002")).isNull());
    EXPECT_FALSE(pv::reports::PermittedReports(con, 2, 1).contains(vat));

    // Read back: the kind shows as chosen; changing Deny to Permit paints green and stores A.
    f->Reload();
    auto* grid = f->grid(TFFReportSecurity::UserReport);
    ASSERT_EQ(grid->rowCount(), 1);
    auto* kind = qobject_cast<QComboBox*>(grid->cellWidget(0, 2));
    EXPECT_EQ(kind->currentText(), QStringLiteral("Deny"));
    ASSERT_TRUE(pv::test::PickIn(kind, QStringLiteral("Permit"), Qt::MatchExactly));
    EXPECT_EQ(grid->item(0, 0)->background().color(), QColor(0, 230, 0));
    // An unfinished row stops the save: nothing of it is stored.
    f->AddRow(TFFReportSecurity::UserCategory);
    EXPECT_FALSE(f->Save());
    EXPECT_EQ(con.scalar(QStringLiteral("select Type from _QIV_REP_USER_REP where IdPersoana = 2")).toString().trimmed(),
              QStringLiteral("D"));
    f->DeleteRow(TFFReportSecurity::UserCategory);
    EXPECT_TRUE(f->Save());
    EXPECT_EQ(con.scalar(QStringLiteral("select Type from _QIV_REP_USER_REP where IdPersoana = 2")).toString().trimmed(),
              QStringLiteral("A"));
}

} // namespace

PV_INSTANTIATE_DB_TEST(ReportSecurityTest);
