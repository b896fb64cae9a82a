// The chart of accounts on the demo company, both engines: the seeded
// statutory chart and its IFRS twin, the tree the database keeps (parents,
// levels, analytics flags), and the chart screen's rules.
#include <gtest/gtest.h>

#include <QComboBox>

#include <QLineEdit>
#include <QPushButton>

#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/accounts/BOCont.h"
#include "ledger/accounts/FCont.h"
#include "ledger/accounts/TreePicker.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Drives the chart screen with simulated clicks and typing, then checks the outcome twice: in the
// datasets behind the form and by SQL in the account tables. Each screen test begins with
// openChart, which sets the m_form that enterPage and the clicks work on. The account picker is
// modal, so its answer is installed as a hook before the click that opens it. A Said object
// gathers the messages shown, and the tests clear its lines before a step whose messages they
// compare. What a test reads through field() belongs to the row on which the master dataset stands
// at that moment.
class ChartTest : public pv::test::ScreenTest {
protected:
    // "parent symbol|level|has analytics" of the account of that symbol.
    QString node(const QString& table, const QString& symbol)
    {
        // The left join keeps an account without a parent, whose parent symbol becomes an empty
        // string, so class 1 reads "|1|1". The table name is put in by arg, since a name cannot be
        // a bound parameter; the symbol is bound.
        const auto r = programConnection().select(
            QStringLiteral("select coalesce(P.Symbol, ''), A.Level, A.HasAnalitics from %1 A "
                           "left join %1 P on P.IdAccount = A.IdParent where A.Symbol = :s")
                .arg(table),
            pv::db::params({{QStringLiteral("s"), symbol}}));
        // An absent account gives a text no real node can give, so a test can compare against it
        // after a deletion.
        if (r.rows.isEmpty())
            return QStringLiteral("missing");
        // Level and flag go through toInt, so the text is the same whichever numeric or boolean
        // type the engine returns.
        return QStringLiteral("%1|%2|%3").arg(r.rows[0][0].toString()).arg(r.rows[0][1].toInt()).arg(
            r.rows[0][2].toInt());
    }
    // The chart screen as the user opens it, on the account of `symbol`.
    TFBOCont* openChart(const QString& symbol = QString())
    {
        // Kept in the fixture because enterPage and the tests' clicks need the form after this
        // method returns. If it fails to open, the caller gets null and must stop there.
        m_form = openScreen<TFFCont>(QStringLiteral("acCont"));
        if (!m_form)
            return nullptr;
        TFBOCont* bo = m_form->Chart();
        // An empty symbol leaves the row as the screen opened it. The check is an EXPECT because
        // an ASSERT cannot be used in a method that returns a value, so an unknown symbol fails
        // the test but still hands back the object.
        if (!symbol.isEmpty())
            EXPECT_TRUE(bo->Master()->locate(QStringLiteral("Symbol"), symbol)) << symbol.toStdString();
        return bo;
    }
    QVariant field(TFBOCont* bo, const char* name)
    {
        // Reads the current row, so a value needed after the cursor moves or a new account is
        // begun must be fetched before that.
        return bo->Master()->fieldByName(QLatin1String(name))->value();
    }
    QVariant idOf(const QString& symbol)
    {
        // The same symbol exists in both charts, so the system is fixed at 0 to get the statutory
        // account and not its twin.
        return programConnection().scalar(QStringLiteral("select IdAccount from _C_AccountAll where Symbol = :s "
                                                         "and IdAccountSystem = 0"),
                                          pv::db::params({{QStringLiteral("s"), symbol}}));
    }
    // Null until openChart succeeds; the fixture does not delete it.
    TFFCont* m_form = nullptr;

    // The account's page, opened from the list with "Master/Detail".
    void enterPage()
    {
        mainForm().show();
        m_form->show();
        // "acMasterDetail" switches both ways, so pressing it with the page already open would
        // lead back to the list.
        if (!m_form->InDetailView)
            EXPECT_TRUE(pv::test::ClickAction(m_form, "acMasterDetail"));
    }

    qint64 nextId(const QString& counter)
    {
        pv::db::Params p;
        p.set(QStringLiteral("@Nume"), counter);
        // The procedure returns the key through this entry, so it is read from the same Params
        // object after the call.
        p.set(QStringLiteral("@NextId"), QVariant());
        programConnection().callProcedure(QStringLiteral("_GetNextId"), p);
        return p.value(QStringLiteral("@NextId")).toLongLong();
    }
};

} // namespace

TEST_P(ChartTest, TheDemoCompanyHasTheStatutoryChartAndItsIfrsTwin)
{
    struct Case {
        const char* symbol;
        const char* node;
    };
    // The expected texts follow node(). The level counts from 1 at the class: 5, 512, 5121 and
    // 5121.01 are levels 1 to 4, so the last reads "5121|4|0", with 0 because nothing hangs below
    // it.
    const Case cases[] = {
        {"1", "|1|1"},          {"101", "1|2|1"},       {"1012", "101|3|0"},   {"121", "1|2|0"},
        {"401", "4|2|1"},       {"401.00001", "401|3|0"}, {"411", "4|2|1"},    {"4426", "442|3|0"},
        {"512", "5|2|1"},       {"5121", "512|3|1"},    {"5121.01", "5121|4|0"}, {"5311", "531|3|0"},
        {"607", "6|2|0"},       {"707", "7|2|0"},       {"8035", "803|3|0"},
    };
    // The 15 cases run on both tables, 30 checks in all. EXPECT lets the rest go on after a
    // mismatch, and the message names the table and the symbol.
    for (const char* table : {"_C_Account", "_C_AccountIFRS"})
        for (const Case& c : cases)
            EXPECT_EQ(node(QString::fromLatin1(table), QString::fromLatin1(c.symbol)), QString::fromLatin1(c.node))
                << table << " " << c.symbol;

    // Every class from 1 to 8 is a top account with a name accountants know.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Account where IdParent is null")).toInt(), 8);
    EXPECT_EQ(scalar(QStringLiteral("select Name from _C_Account where Symbol = '4427'")).toString(),
              QStringLiteral("TVA colectata"));
    // The two charts share the key space of the counter "Account", and a new
    // account's key collides with neither.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Account")).toInt(),
              scalar(QStringLiteral("select count(*) from _C_AccountIFRS")).toInt());
    // The maximum is taken over both systems, so a counter that has fallen behind either chart is
    // caught.
    const qint64 maxId = scalar(QStringLiteral("select max(IdAccount) from _C_AccountAll")).toLongLong();
    EXPECT_GT(nextId(QStringLiteral("Account")), maxId);
    // Every account is classified, and the chart list reads both systems.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Account where IdClassification is null")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct IdAccountSystem) from _C_AccountAll")).toInt(), 2);
}

// The picker answers as a user who types a symbol in "Cont" and presses
// "Adauga" (nothing happens while "Adauga" is disabled).
pv::ScopedModalHook typeInPicker(const QString& symbol, bool* addEnabled = nullptr)
{
    // The symbol is captured by copy, because callers pass a temporary that is gone before the
    // dialog opens. The flag is captured as a pointer, so the caller's bool must outlive the hook.
    // The returned hook must be held in a named local; a discarded one would be destroyed before
    // the click.
    return pv::ScopedModalHook([symbol, addEnabled](QDialog& d) {
        auto* picker = qobject_cast<TFFAlegereCont*>(&d);
        // Some other dialog is turned down at once, so the fields of the picker are not touched on
        // a wrong type.
        if (!picker)
            return int(QDialog::Rejected);
        pv::test::TypeInto(picker->Edit1, symbol);
        // Read between typing and clicking: the button's state depends on the symbol typed, and
        // the click may end the dialog.
        if (addEnabled)
            *addEnabled = picker->btnAdauga->isEnabled();
        // click() does nothing on a disabled button, so the result passed on is then the one the
        // dialog already had.
        picker->btnAdauga->click();
        return picker->result();
    });
}

TEST_P(ChartTest, AParentChangeMovesTheAccountWithItsAnalyticsAndRefusesALoop)
{
    TFBOCont* bo = openChart(QStringLiteral("5121"));
    ASSERT_NE(bo, nullptr);
    enterPage();
    pv::test::Said said;
    {
        bool enabled = false;
        // Installed before the click because a modal dialog runs inside it; the click returns only
        // once the picker has been answered and closed.
        auto hook = typeInPicker(QStringLiteral("5"), &enabled);
        ASSERT_TRUE(pv::test::Click(m_form, "edParinteButton"));
        // The parent may be any account, analytic or not.
        EXPECT_TRUE(enabled);
    }
    const QVariant class5 = idOf(QStringLiteral("5"));
    // Nothing is saved yet, so these values come from the screen's own reaction to the choice.
    // Both parent keys must follow the new symbol, and the level becomes that of class 5 plus one:
    // 1 + 1 = 2, where it was 3 under 512.
    EXPECT_EQ(field(bo, "Parinte").toString(), QStringLiteral("5"));
    EXPECT_EQ(field(bo, "IdParent"), class5);
    EXPECT_EQ(field(bo, "IdP"), class5);
    EXPECT_EQ(field(bo, "Level").toInt(), 2);
    ASSERT_TRUE(pv::test::ClickAction(m_form, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_FALSE(bo->HasChanges());

    // Saved: the account and its analytic accounts one level up, the list
    // re-read on it.
    EXPECT_EQ(node(QStringLiteral("_C_Account"), QStringLiteral("5121")), QStringLiteral("5|2|1"));
    // The analytic account keeps its parent and only its level moves, from 4 to 3, although just
    // 5121 was edited.
    EXPECT_EQ(node(QStringLiteral("_C_Account"), QStringLiteral("5121.01")), QStringLiteral("5121|3|0"));
    EXPECT_EQ(field(bo, "Symbol").toString(), QStringLiteral("5121"));
    EXPECT_EQ(field(bo, "IdP"), class5);

    // Under one of its own analytic accounts the tree would loop.
    {
        auto hook = typeInPicker(QStringLiteral("5121.01"));
        ASSERT_TRUE(pv::test::Click(m_form, "edParinteButton"));
        // An ASSERT, since the next line reads the first message and would index an empty list if
        // none had come.
        ASSERT_EQ(said.lines.size(), 1) << said.text();
        EXPECT_TRUE(said.lines[0].startsWith(QStringLiteral("Contul parinte nu poate fi"))) << said.text();
    }
    // The refusal must leave no pending edit behind, or the next save would carry the loop to the
    // database.
    EXPECT_FALSE(bo->HasChanges());
    EXPECT_EQ(node(QStringLiteral("_C_Account"), QStringLiteral("5121")), QStringLiteral("5|2|1"));
}

// The account page as the user drives it: the "..." beside the parent and
// the revaluation accounts choose them in the picker, and the revaluation
// accounts show while "Se reevalueaza" is ticked.
TEST_P(ChartTest, TheAccountPagesButtonsChooseAccountsAndItsTickShowsTheRevaluationAccounts)
{
    TFBOCont* bo = openChart(QStringLiteral("371"));
    ASSERT_NE(bo, nullptr);
    m_form->GoToDetail();
    auto* revaluation = m_form->findChild<QWidget*>(QStringLiteral("gbReevaluare"));
    ASSERT_NE(revaluation, nullptr);
    // The box is clicked, not set, so the checks below hold only if the account starts out without
    // revaluation.
    ASSERT_EQ(field(bo, "IsReev").toInt(), 0);
    // isVisibleTo tells whether the group would show once the form does, so the check does not
    // depend on the form being on screen.
    EXPECT_FALSE(revaluation->isVisibleTo(m_form));
    ASSERT_TRUE(pv::test::Click(m_form, "chkReev"));
    EXPECT_EQ(field(bo, "IsReev").toInt(), 1);
    EXPECT_TRUE(revaluation->isVisibleTo(m_form));
    {
        auto hook = typeInPicker(QStringLiteral("6588"));
        ASSERT_TRUE(pv::test::Click(m_form, "edCheltuialaButton"));
    }
    // The expense account is the debit side of the revaluation row; the choice has to reach both
    // the dataset and the edit box.
    EXPECT_EQ(bo->AccountXAccount()->fieldByName(QStringLiteral("ContDebit"))->asString(), QStringLiteral("6588"));
    EXPECT_EQ(m_form->findChild<QLineEdit*>(QStringLiteral("edCheltuiala"))->text(), QStringLiteral("6588"));
    {
        auto hook = typeInPicker(QStringLiteral("3"));
        ASSERT_TRUE(pv::test::Click(m_form, "edParinteButton"));
    }
    EXPECT_EQ(field(bo, "Parinte").toString(), QStringLiteral("3"));
    EXPECT_EQ(m_form->findChild<QLineEdit*>(QStringLiteral("edParinte"))->text(), QStringLiteral("3"));
    ASSERT_TRUE(pv::test::Click(m_form, "chkReev"));
    EXPECT_FALSE(revaluation->isVisibleTo(m_form));
}

TEST_P(ChartTest, ANewAccountStartsFromItsParentAndGoesToTheTableOfItsSystem)
{
    TFBOCont* bo = openChart(QStringLiteral("401"));
    ASSERT_NE(bo, nullptr);
    mainForm().show();
    m_form->show();
    pv::test::Said said;
    // Read from account 401 as text, because the combo is picked by the text it shows, and this
    // way the test does not fix a name from the dictionary.
    const QString classification = scalar(QStringLiteral(
        "select E.Nume from _ElemDictionar E inner join _C_Account A on A.IdClassification = E.IdElemDic "
        "where A.Symbol = '401'")).toString();
    // The same symbol is added to each chart in turn on one open form. The second round also
    // proves that the account saved in the first does not count as a duplicate in the other
    // system.
    for (int system : {0, 1}) {
        SCOPED_TRACE(system);
        const QString table = system == 0 ? QStringLiteral("_C_Account") : QStringLiteral("_C_AccountIFRS");
        if (system == 1) {
            // The system is chosen on the list.
            if (m_form->InDetailView)
                ASSERT_TRUE(pv::test::ClickAction(m_form, "acMasterDetail"));
            auto* systems = m_form->findChild<QComboBox*>(QStringLiteral("cbSistem"));
            ASSERT_NE(systems, nullptr);
            // The combo is picked by its name, so the name is looked up from key 1 first.
            ds::DataSet* list = bo->Component<ds::DataSet>(QStringLiteral("AccountSystem"));
            ASSERT_TRUE(list && list->locate(QStringLiteral("IdAccountSystem"), 1));
            ASSERT_TRUE(pv::test::PickIn(systems, list->fieldByName(QStringLiteral("Name"))->asString(), Qt::MatchExactly));
            // Symbol 401 exists in both charts, so finding it below would not reveal a switch that
            // failed; this check does.
            ASSERT_EQ(bo->Fake()->fieldByName(QStringLiteral("IdSystem"))->asInteger(), 1);
            ASSERT_TRUE(bo->Master()->locate(QStringLiteral("Symbol"), QStringLiteral("401")));
        }
        // Taken before "acNewMaster", after which the current row is the new account and field()
        // would return its key instead.
        const QVariant parent = field(bo, "IdAccount");
        ASSERT_TRUE(pv::test::ClickAction(m_form, "acNewMaster"));
        EXPECT_EQ(field(bo, "IdParent"), parent);
        EXPECT_EQ(field(bo, "Symbol").toString(), QStringLiteral("401"));
        EXPECT_EQ(field(bo, "Name").toString(), QStringLiteral("Furnizori"));
        // One more than the parent's level: 401 is at 2.
        EXPECT_EQ(field(bo, "Level").toInt(), 3);
        EXPECT_EQ(field(bo, "Type").toString(), QStringLiteral("1"));
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("Type"))->displayText(), QStringLiteral("Pasiv"));
        EXPECT_EQ(field(bo, "IdValuta").toInt(), 0);
        EXPECT_EQ(field(bo, "IdAccountSystem").toInt(), system);
        ASSERT_TRUE(pv::test::Type(m_form, "edSimbol", QStringLiteral("401.00009")));
        ASSERT_TRUE(pv::test::Type(m_form, "edDenumire", QStringLiteral("Furnizori - Nou SRL")));
        // The key is given before saving; it is compared with the stored row at the end of the
        // round, so saving must not change it.
        const QVariant id = field(bo, "IdAccount");

        // Unclassified, then with a symbol already taken: refused, nothing
        // written.
        said.lines.clear();
        ASSERT_TRUE(pv::test::ClickAction(m_form, "acSalveaza"));
        // Symbol, name and type come from the parent, the classification does not. Comparing the
        // whole list also proves that this was the only message.
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Introduceti clasificarea contului!")});
        // The refused account stays open with what was typed, so each attempt changes only the
        // field it is about. 401.00001 is taken in both charts, which makes the next refusal the
        // same in either round.
        ASSERT_TRUE(pv::test::Pick(m_form, "cbClasificare", classification));
        ASSERT_TRUE(pv::test::Type(m_form, "edSimbol", QStringLiteral("401.00001")));
        said.lines.clear();
        ASSERT_TRUE(pv::test::ClickAction(m_form, "acSalveaza"));
        EXPECT_EQ(said.lines, QStringList{QStringLiteral(
                                  "Ati introdus acelasi simbol pentru doua conturi diferite pe aceiasi perioada!")});
        ASSERT_TRUE(pv::test::Type(m_form, "edSimbol", QStringLiteral("401.00009")));
        said.lines.clear();
        ASSERT_TRUE(pv::test::ClickAction(m_form, "acSalveaza"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        EXPECT_EQ(node(table, QStringLiteral("401.00009")), QStringLiteral("401|3|0"));
        // Looked up in the system's own table, so an account written to the other chart would fail
        // here.
        EXPECT_EQ(scalar(QStringLiteral("select IdAccount from %1 where Symbol = '401.00009'").arg(table)), id);
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_AccountAll where Symbol = '401.00009'")).toInt(), 2);
}

TEST_P(ChartTest, DeletingAnAccountTakesItsSettingsAndSparesAParentWithAnalytics)
{
    // One setting for the account to be deleted and one for its parent. The counts below go from 2
    // to 1 and then stay at 1, which holds only while the table has no other rows.
    programConnection().execute(QStringLiteral(
        "insert into _C_AccountXAttribute (IdAccount, IdAttribute, IsActiv, ImplicitValue) "
        "select IdAccount, 2, 1, 'Productie' from _C_Account where Symbol in ('401', '401.00002')"));
    TFBOCont* bo = openChart(QStringLiteral("401.00002"));
    ASSERT_NE(bo, nullptr);
    enterPage();
    pv::test::Said said;
    ASSERT_TRUE(pv::test::Click(m_form, "btnStergeCont"));
    EXPECT_EQ(said.lines, (QStringList{QStringLiteral("Doriti sa stergeti contul?"),
                                       QStringLiteral("Contul s-a sters cu succes!")}));
    // The deletion is in the database without "acSalveaza" being pressed.
    EXPECT_EQ(node(QStringLiteral("_C_Account"), QStringLiteral("401.00002")), QStringLiteral("missing"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_AccountXAttribute")).toInt(), 1);

    // The test goes back to the list only if the page is still open, then chooses the parent there
    // and enters its page.
    if (m_form->InDetailView)
        ASSERT_TRUE(pv::test::ClickAction(m_form, "acMasterDetail"));
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("Symbol"), QStringLiteral("401")));
    enterPage();
    said.lines.clear();
    ASSERT_TRUE(pv::test::Click(m_form, "btnStergeCont"));
    EXPECT_GE(said.lines.size(), 2) << said.text(); // the question, then the refusal
    // The refused deletion may not linger as a pending change, or a later save would try it again.
    EXPECT_FALSE(bo->HasChanges());
    EXPECT_EQ(node(QStringLiteral("_C_Account"), QStringLiteral("401")), QStringLiteral("4|2|1"));
    // The parent's setting survives too, so a refused deletion leaves no half-done work.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_AccountXAttribute")).toInt(), 1);
}

TEST_P(ChartTest, TheBalanceTakeOverRefusesPendingEdits)
{
    TFBOCont* bo = openChart(QStringLiteral("5121.02"));
    ASSERT_NE(bo, nullptr);
    enterPage();
    // Leaves an unsaved edit on the page, which is what the button must notice.
    ASSERT_TRUE(pv::test::Type(m_form, "edDenumire", QStringLiteral("Cont BRD nou")));
    pv::test::Said said;
    ASSERT_TRUE(pv::test::Click(m_form, "btnPreluareSold"));
    // The single message shows that the question is not even asked while edits are pending. After
    // the save the same button asks it and goes through.
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Salvati modificarile inainte de preluarea soldurilor!")});
    said.lines.clear();
    ASSERT_TRUE(pv::test::ClickAction(m_form, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    ASSERT_TRUE(pv::test::Click(m_form, "btnPreluareSold"));
    EXPECT_EQ(said.lines, (QStringList{QStringLiteral("Doriti preluarea soldurilor si rulajelor contului parinte?"),
                                 QStringLiteral("S-au preluat cu succes!")}));
}

TEST_P(ChartTest, RevaluationAccountsAndTheCostCentreSplitOfAnAccount)
{
    auto& con = programConnection();
    // Two types, with centres under each, so that a split not filtered by type would show. The
    // rows are in place before the screen opens.
    con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv) values "
                               "(71, 'Sectii (test)', 1), (72, 'Lucrari (test)', 1)"));
    con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name, IsActiv, IdP, Cod) "
                               "values (711, 71, 'Productie', 1, 0, 'P'), (712, 71, 'Vanzari', 1, 0, 'V'), "
                               "(721, 72, 'Proiect Nord', 1, 0, 'PN')"));
    TFBOCont* bo = openChart(QStringLiteral("371"));
    ASSERT_NE(bo, nullptr);
    enterPage();
    pv::test::Said said;
    ASSERT_TRUE(pv::test::Click(m_form, "chkReev")); // "Se reevalueaza" shows the revaluation accounts

    // "..." of "Cheltuiala" makes the revaluation row, that of "Venit"
    // fills the same row; only accounts without analytics are offered.
    {
        // Class 6 has accounts below it, such as 607, so it cannot be added here, while the
        // parent's picker accepts class 5. Opening the picker without a choice must not create a
        // row either.
        bool enabled = false;
        auto hook = typeInPicker(QStringLiteral("6"), &enabled);
        ASSERT_TRUE(pv::test::Click(m_form, "edCheltuialaButton"));
        EXPECT_FALSE(enabled);
        EXPECT_TRUE(bo->AccountXAccount()->isEmpty());
    }
    {
        auto hook = typeInPicker(QStringLiteral("6588"));
        ASSERT_TRUE(pv::test::Click(m_form, "edCheltuialaButton"));
    }
    {
        auto hook = typeInPicker(QStringLiteral("758"));
        ASSERT_TRUE(pv::test::Click(m_form, "edVenitButton"));
    }
    ds::DataSet* x = bo->AccountXAccount();
    // Two choices, one row: the income account must complete the row made by the expense account,
    // not start its own.
    EXPECT_EQ(x->recordCount(), 1);
    EXPECT_EQ(x->fieldByName(QStringLiteral("TipRelatie"))->asString(), QStringLiteral("Reevaluare"));

    // The split shows the cost centres of the current type only; a centre
    // is picked from those of that type.
    ds::DataSet* types = bo->Detail();
    ds::DataSet* split = bo->CentruCost();
    EXPECT_TRUE(split->isEmpty()); // no type yet: nothing shows
    // Each type on a new row of "Tip centru cost" (Insert, the type picked).
    wdg::DBGrid* typeGrid = m_form->DBGrid2();
    for (const char* type : {"Sectii (test)", "Lucrari (test)"}) {
        typeGrid->setFocus();
        QTest::keyClick(typeGrid, Qt::Key_Insert);
        // The row is asked from the grid after Insert, since the new row's place is known only
        // then.
        ASSERT_TRUE(pv::test::PickInCell(typeGrid, typeGrid->currentIndex().row(), "TipCentruCost",
                                         QLatin1String(type)));
    }
    // Up off the new row stores it.
    typeGrid->commitEditor();
    typeGrid->setFocus();
    QTest::keyClick(typeGrid, Qt::Key_Up);
    // Type 71 must be current before a row of the split is added, because the split and its picker
    // follow the current type.
    ASSERT_TRUE(pv::test::ClickRow(typeGrid, "IdTipCentruCost", 71));
    EXPECT_EQ(types->recordCount(), 2);
    {
        // typeInPicker answers only the account picker, so the cost centre's tree picker needs its
        // own hook. Part of a name is enough: "Vanz" finds "Vanzari", centre 712.
        pv::ScopedModalHook hook([](QDialog& d) {
            auto* p = qobject_cast<TFFTreePicker*>(&d);
            if (!p)
                return int(QDialog::Rejected);
            pv::test::TypeInto(p->Edit1, QStringLiteral("Vanz"));
            p->btnAdauga->click();
            return p->result();
        });
        // A new row of the split (Insert), its cost centre's cell
        // double-clicked (its "...").
        auto* grid = m_form->findChild<wdg::DBGrid*>(QStringLiteral("gridCentruCost"));
        ASSERT_NE(grid, nullptr);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        const int column = grid->columns().indexOf(QStringLiteral("Name"));
        // indexOf gives -1 for a column the grid does not have, which would make the double click
        // below meaningless.
        ASSERT_GE(column, 0);
        // Row 0, because the split was empty before Insert.
        ASSERT_TRUE(pv::test::DoubleClickCell(grid, 0, column));
    }
    EXPECT_EQ(split->recordCount(), 1);
    EXPECT_EQ(split->fieldByName(QStringLiteral("IdCentruCost"))->asInteger(), 712);
    // Nobody typed a percentage; a new row starts with the full 100.
    EXPECT_EQ(split->fieldByName(QStringLiteral("Procent"))->asFloat(), 100.0);
    ASSERT_TRUE(pv::test::ClickRow(typeGrid, "IdTipCentruCost", 72));
    // Type 72 has no centres chosen, so the row of type 71 is only hidden; the last query finds it
    // saved.
    EXPECT_TRUE(split->isEmpty());
    EXPECT_TRUE(pv::test::ClickAction(m_form, "acSalveaza"));
    // On failure the messages gathered so far are printed, since a refused save explains itself
    // there.
    EXPECT_FALSE(bo->HasChanges()) << said.text();

    const QString id = idOf(QStringLiteral("371")).toString();
    // Debit comes first, then credit. The inner joins drop a row that lacks either account, so two
    // half-filled rows would give an empty list instead of "6588|758".
    EXPECT_EQ(rows(QStringLiteral("select D.Symbol, C.Symbol from _C_AccountXAccount X "
                                  "inner join _C_Account D on D.IdAccount = X.IdContDebit "
                                  "inner join _C_Account C on C.IdAccount = X.IdContCredit "
                                  "where X.TipRelatie = 'Reevaluare' and X.IdContPrincipal = %1")
                       .arg(id)),
              QStringList{QStringLiteral("6588|758")});
    // Ordered, because the lists are compared element by element.
    EXPECT_EQ(rows(QStringLiteral("select IdTipCentruCost from _C_AccountXTipCentruCost where IdAccount = %1 "
                                  "order by IdTipCentruCost")
                       .arg(id)),
              (QStringList{QStringLiteral("71"), QStringLiteral("72")}));
    // The cast makes both engines print 100 without decimals, as the comparison is on text.
    EXPECT_EQ(rows(QStringLiteral("select IdCentruCost, cast(Procent as integer) from _C_AccountXCentruCost where IdAccount = %1")
                       .arg(id)),
              QStringList{QStringLiteral("712|100")});
}

// Parameterized tests run only once they are instantiated; without this line none of the tests
// above would be executed.
PV_INSTANTIATE_DB_TEST(ChartTest);
