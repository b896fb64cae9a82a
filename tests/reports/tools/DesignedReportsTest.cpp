// "Rapoarte configurabile" from the report chooser: a saved report
// definition runs with its saved filter; the filter's text runs only for
// users with the designer's right.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "framework/data/MessageHook.h"
#include "reports/catalogue/FAlegereRaport.h"
#include "reports/catalogue/FRapoarteProc.h"
#include "reports/tools/FReport.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

namespace {

class DesignedReportsTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        for (const char* sql : {
                 "create table rep_sume (IdPersoana integer, Suma numeric(18,4))",
                 "insert into _Persoana (IdPersoana, Nume) values (951, 'Pers A'), (952, 'Pers B')",
                 "insert into rep_sume values (951, 10), (951, 5), (952, 7)",
                 "insert into Rep_View (IdView, Name, DBName) values (51, 'Persoane', '_Persoana'), (52, 'Sume', 'rep_sume')",
                 "insert into Rep_ViewField (IdField, IdView, DBName, Caption, Type) values "
                 "(51, 51, 'Nume', 'Nume', 'varchar'), (52, 52, 'Suma', 'Suma', 'money')",
                 "insert into Rep_ViewLink (IdViewLink, IdView, IdViewLinkParent, LinkSQL, ParentHistory, Alias, IdMasterLink) "
                 "values (61, 51, null, null, ';61', 'P', 61), (62, 52, 61, '[p].IdPersoana = [c].IdPersoana', ';61;62', 'S', 61)",
                 "insert into Rep_Report (IdReport, Name) values (71, 'Sume pe persoane')",
                 "insert into Rep_ReportField (IdRepField, IdReport, IdField, IdViewLink, Caption, Aggregate) "
                 "values (81, 71, 51, 61, 'Nume', ''), (82, 71, 52, 62, 'Total', 'SUM')",
                 "insert into Rep_Filter (IdFilter, IdReport, Name, Value) values (91, 71, 'Peste 8', null)",
                 "insert into Rep_FilterField (IdFilterField, IdField, IdViewLink, IdFilter, IdOperator, FieldValue) "
                 "values (92, 52, 62, 91, 3, '6')"})
            con.execute(QString::fromLatin1(sql));
    }
    pv::reports::TFFReport* open()
    {
        QAction* a = mainForm().CatalogueAction(QStringLiteral("acRaport"));
        a->trigger();
        pv::TFFAlegereRaport* chooser = nullptr;
        for (QWidget* w : mainForm().ChildWindows())
            if (auto* f = qobject_cast<pv::TFFAlegereRaport*>(w))
                chooser = f;
        if (!chooser || !pv::test::Click(chooser, "btnRapoarteConfigurabile"))
            return nullptr;
        return qobject_cast<pv::reports::TFFReport*>(chooser->LastDesignedReports());
    }
    static QStringList rows(QTableWidget* g)
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->item(r, 0)->text() + QLatin1Char('|') + g->item(r, 1)->text();
        out.sort();
        return out;
    }
};

TEST_P(DesignedReportsTest, RunsWithItsFilterAndTheFilterTextIsTheDesigners)
{
    QStringList messages;
    pv::ScopedMessageHook hook([&](const pv::MessageRequest& m) {
        messages << m.text;
        return pv::MessageButton::Ok;
    });
    auto* f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(pv::test::Pick(f, "cbRapoarte", QStringLiteral("Sume pe persoane")));
    // The saved condition: each payment above 6.
    ASSERT_TRUE(pv::test::Click(f, "btnExecuta"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(f->grdRezultat), (QStringList{QStringLiteral("Pers A|10"), QStringLiteral("Pers B|7")}));

    // The computed text, edited by the designer, runs as the filter.
    ASSERT_TRUE(pv::test::Click(f, "btnCalculeazaFiltru"));
    EXPECT_EQ(f->memoFiltru->toPlainText(), QStringLiteral("where S.Suma > 6"));
    programConnection().execute(QStringLiteral("update Rep_Filter set Value = 'where S.Suma < 8' where IdFilter = 91"));
    f->close();
    f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(pv::test::Pick(f, "cbRapoarte", QStringLiteral("Sume pe persoane")));
    f->chkFiltruCalculat->setChecked(true);
    ASSERT_TRUE(pv::test::Click(f, "btnExecuta"));
    EXPECT_EQ(rows(f->grdRezultat), (QStringList{QStringLiteral("Pers A|5"), QStringLiteral("Pers B|7")}));

    // Another user without the designer's right: the saved conditions run,
    // the text does not.
    addUser(2, QStringLiteral("Ion"));
    startProgram(2);
    f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(pv::test::Pick(f, "cbRapoarte", QStringLiteral("Sume pe persoane")));
    f->chkFiltruCalculat->setChecked(true);
    EXPECT_FALSE(f->Execute());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Filtrul scris ca text"))) << messages[0].toStdString();
    f->chkFiltruCalculat->setChecked(false);
    EXPECT_TRUE(f->Execute());
    EXPECT_EQ(f->grdRezultat->rowCount(), 2);
}

} // namespace

PV_INSTANTIATE_DB_TEST(DesignedReportsTest);
