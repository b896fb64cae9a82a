// Formula attributes: what a formula may hold, the attribute saved from its
// screen (its expression kept by _C_DoAttrFunction inside the save), the
// same values from both engines when a statement names it, a formula that
// does not run refusing the save, and the test of a formula on the screen.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/database/FormulaAttributes.h"
#include "ledger/journals/BOAttribute.h"
#include "ledger/journals/FAttribute.h"
#include "shell/ExceptionHook.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Money.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/Said.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {
// An amount as either engine gives it (money on PostgreSQL, a double on
// SQLite).
double amount(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
}
} // namespace

TEST(FormulaText, OnlyOneReadOnlyExpressionOverDeclaredParametersPasses)
{
    const QString separators = QStringLiteral("Formula nu poate contine separatori, comentarii sau alte comenzi!");
    const QString oneSelect = QStringLiteral("Formula poate contine un singur select, la inceput!");
    const struct {
        const char* formula;
        QString error; // empty: passes
        const char* body;
    } cases[] = {
        {"select @Result = Valoare from _TVA where IdTVA = @Id", {}, "select Valoare from _TVA where IdTVA = @Id"},
        {"set @Result = round(@Valoare * 0.19, 2)", {}, "round(@Valoare * 0.19, 2)"},
        {"'a; -- delete' || @id", {}, "'a; -- delete' || @id"}, // literals are text, names match without case
        {"select 1; drop table _TVA", separators, ""},
        {"@Id -- comentariu", separators, ""},
        {"(select 1) /* x */", separators, ""},
        {"select Valoare from _TVA where IdTVA = :Id", separators, ""},
        {"delete from _TVA", separators, ""},
        {"select Valoare from _TVA union select 1", separators, ""},
        {"'*/ E''x'' $$ \"' || \"Cod\" || @Id", {}, "'*/ E''x'' $$ \"' || \"Cod\" || @Id"}, // quote signs in a literal
        {"select (select max(IdTVA) from _TVA)", oneSelect, ""},
        {"1 + (select 2)", oneSelect, ""},
        {"@Id + @Altul", QStringLiteral("Parametrul @Altul nu este declarat!"), ""},
        {"'neinchis", QStringLiteral("Formula are un text neinchis!"), ""},
        {"   ", QStringLiteral("Introduceti o formula!"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const auto f = ledger::ParseFormula(QString::fromLatin1(c.formula),
                                            {QStringLiteral("Id"), QStringLiteral("Valoare")});
        EXPECT_EQ(f.error, c.error);
        if (c.error.isEmpty())
            EXPECT_EQ(f.body, QString::fromLatin1(c.body));
    }
}

namespace {

// Formulas that hide statements behind quoting the old check read one way
// and an engine another (a name in double quotes holding an apostrophe, an
// E'...' string, a dollar quote, a backslash, [..] and `..` names, a
// comment), behind parentheses that close the subquery, or in functions
// that run SQL text or reach the server. Put inside "select cast((...) as
// integer) as Rezultat", the first ones make a list of statements that
// PostgreSQL runs whole.
const char* const attacks[] = {
    R"(1) as integer) as "'"; drop table _Canar; select cast((1) as integer) as "'", cast((1)",
    R"(length(E'\'')) as integer) as x; drop table _Canar; select cast((length(E'\''))",
    R"(length($$'$$)) as integer) as x; drop table _Canar; select cast((length($$'$$))",
    R"(length($q$'$q$)) as integer) as x; drop table _Canar; select cast((length($q$'$q$))",
    R"(length('\'')) as integer) as x; drop table _Canar; select cast((length('\''))",
    R"(1 /* ' */) as integer) as x; drop table _Canar; select cast((1 /* ' */)",
    R"(1 -- ')",
    R"(1 as [']; drop table _Canar; select [']))",
    R"(1 as `'`; drop table _Canar; select `'`)",
    R"(1) as integer) as x, (1)",
    R"(length(query_to_xml('drop table _Canar', true, false, '')))",
    R"(length(pg_catalog.set_config('standard_conforming_strings', 'off', false)))",
    R"(length(pg_read_file('/etc/passwd')))",
    R"(length("query_to_xml"('drop table _Canar', true, false, '')))",
    R"(1 + $1)",
    R"(1 + ?)",
    // Names PostgreSQL reads with their Unicode escapes: query_to_xml,
    // spelled so that no check of the written text finds it.
    R"(length(U&"query\005fto\005fxml"('drop table _Canar', true, false, '')))",
    R"(length(u&"query!005fto!005fxml" UESCAPE '!'('drop table _Canar', true, false, '')))",
    R"(length(U&"\+000071uery_to_xml"('drop table _Canar', true, false, '')))",
};

} // namespace

// A formula calls only what the list allows (aggregates, the scalar
// functions of values, the program's own readers); names are read as
// PostgreSQL reads them, Unicode escapes and quotes included.
TEST(FormulaText, OnlyTheFunctionsAFormulaNeedsMayBeCalled)
{
    const QStringList declared{QStringLiteral("Id"), QStringLiteral("Valoare")};
    for (const char* allowed : {
             "case when @Id in (1, 2) then round(abs(@Valoare), 2) else coalesce(nullif(@Valoare, 0), 1) end",
             "select max(Valoare) from _TVA where IdTVA in (@Id, 2) and not (Valoare < 0)",
             "upper(substr(trim('  ab '), 1, 1)) || lower(replace('X', 'X', 'y'))",
             "\"round\"(@Valoare, 2)",
             "cast(@Valoare as numeric(18, 4)) + length(cast(@Id as varchar(20)))",
         }) {
        SCOPED_TRACE(allowed);
        EXPECT_EQ(ledger::ParseFormula(QString::fromUtf8(allowed), declared).error, QString());
    }
    const struct {
        const char* formula;
        const char* refused; // the name the message gives
    } cases[] = {
        {"pg_sleep(10)", "pg_sleep"},
        {"coalesce(pg_catalog.pg_sleep(10), 1)", "pg_sleep"},
        {"\"pg_sleep\"(10)", "pg_sleep"},
        {"U&\"pg\\005fsleep\"(10)", "pg_sleep"},
        {"U&\"pg!005fsleep\" UESCAPE '!' (10)", "pg_sleep"},
        {"u&\"pg\\005Fterminate\\005Fbackend\"(1)", "pg_terminate_backend"},
        {"U&\"pg_advisory_unlock_all\"()", "pg_advisory_unlock_all"},
        {"length(U&\"pg\\+00005fread\\+00005ffile\"('/etc/passwd'))", "pg_read_file"},
        {"random()", "random"},
        {"nextval('s')", "nextval"},
        {"upper(version())", "version"},
        {"current_setting('x')", "current_setting"},
        {"lo_import('/etc/passwd')", "lo_import"},
        {"dblink('x', 'y')", "dblink"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(ledger::ParseFormula(QString::fromUtf8(c.formula), declared).error,
                  QStringLiteral("Formula nu poate apela functia %1!").arg(QLatin1String(c.refused)));
    }
    // What cannot be read as one name is refused as quoting.
    for (const char* unreadable : {"U&\"pg\\00\"(1)", "U&\"x\" UESCAPE 'a'", "U&'text'", "1 UESCAPE '!'",
                                   "U&\"x!\" UESCAPE '!!'"}) {
        SCOPED_TRACE(unreadable);
        EXPECT_TRUE(ledger::ParseFormula(QString::fromUtf8(unreadable), declared).error.startsWith(
            QStringLiteral("Formula poate scrie un text doar intre apostrofuri")));
    }
}

TEST(FormulaText, QuotingThatEnginesReadOtherwiseAndEscapesFromTheSubqueryAreRefused)
{
    for (const char* a : attacks) {
        SCOPED_TRACE(a);
        EXPECT_FALSE(ledger::ParseFormula(QString::fromUtf8(a), {}).error.isEmpty());
    }
}

namespace {

class FormulaAttributesTest : public pv::test::ScreenTest {
protected:
    TFBOAttribute* open()
    {
        m_form = openScreen<TFFAttribute>(QStringLiteral("acAttribute"));
        if (!m_form)
            return nullptr;
        mainForm().show();
        m_form->show();
        return qobject_cast<TFBOAttribute*>(m_form->BO);
    }
    // A memo's text typed over, as the user leaves it.
    static void typeMemo(wdg::DBMemo* editor, const QString& text)
    {
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        editor->updateRecord();
    }
    // "Adauga", the head typed and picked (the document family "D"), the
    // parameters ("Name type") added on the lines.
    void fill(const QString& cod, const QString& formula, const QString& type, const QStringList& params)
    {
        EXPECT_TRUE(pv::test::ClickAction(m_form, m_form->InDetailView ? "acAddMasterFromDetail" : "acNewMaster"));
        EXPECT_TRUE(pv::test::Type(m_form, "edCod", cod));
        typeMemo(m_form->findChild<wdg::DBMemo*>(QStringLiteral("mDenumire")), QString(QStringLiteral("Atribut ") + cod));
        auto* tabela = m_form->findChild<wdg::DBComboBox*>(QStringLiteral("cbTabela"));
        ASSERT_NE(tabela, nullptr);
        EXPECT_TRUE(pv::test::PickIn(tabela, QStringLiteral("D - Document"), Qt::MatchExactly));
        auto* tip = m_form->findChild<wdg::DBComboBox*>(QStringLiteral("cbTip"));
        ASSERT_NE(tip, nullptr);
        if (tip->findText(type, Qt::MatchExactly) >= 0) {
            EXPECT_TRUE(pv::test::PickIn(tip, type, Qt::MatchExactly));
        } else { // a type the list does not offer, typed
            ASSERT_NE(tip->lineEdit(), nullptr) << "cbTip takes no typing";
            pv::test::TypeOver(tip->lineEdit(), type);
        }
        typeMemo(m_form->findChild<wdg::DBMemo*>(QStringLiteral("SynEdit1")), formula);
        wdg::DBGrid* lines = m_form->DBGrid2();
        for (const QString& p : params) {
            EXPECT_TRUE(pv::test::ClickAction(m_form, "acAddDetail"));
            const int row = m_form->BOMD()->Detail()->recNo() - 1;
            EXPECT_TRUE(pv::test::TypeInCell(lines, row, "ParamName", p.section(QLatin1Char(' '), 0, 0)));
            EXPECT_TRUE(pv::test::PickInCell(lines, row, "ParamType", p.section(QLatin1Char(' '), 1)));
            lines->commitEditor();
        }
    }
    // A new attribute filled as above and saved; what the save said (empty
    // when saved).
    QString add(TFBOAttribute*, const QString& cod, const QString& formula, const QString& type,
                const QStringList& params)
    {
        pv::test::Said said;
        fill(cod, formula, type, params);
        EXPECT_TRUE(pv::test::ClickAction(m_form, "acSalveaza"));
        return said.lines.join(QLatin1Char('\n'));
    }

    TFFAttribute* m_form = nullptr;
};

} // namespace

TEST_P(FormulaAttributesTest, ASavedAttributeGivesTheSameValuesInAStatementOnBothEngines)
{
    TFBOAttribute* bo = open();
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(add(bo, QStringLiteral("NumeCont"),
                  QStringLiteral("select @Result = Name from _C_Account where Symbol = @Simbol"), QStringLiteral("varchar"),
                  {QStringLiteral("Simbol varchar")}),
              QString());
    EXPECT_EQ(add(bo, QStringLiteral("TVA19"), QStringLiteral("set @Result = round(@Valoare * 0.19, 2) + @Spor"),
                  QStringLiteral("money"), {QStringLiteral("valoare money"), QStringLiteral("Spor int")}),
              QString());

    db::Connection& con = programConnection();
    // In a statement over the chart, the argument a column.
    const auto rs = con.select(ledger::ExpandAttributeCalls(
        con, QStringLiteral("select Symbol, A[NumeCont(Symbol)] as Nume, A[TVA19(100, 1)] as Tva from _C_Account "
                            "where Symbol in ('401', '5121') order by Symbol")));
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.value(0, QStringLiteral("Nume")).toString(), QStringLiteral("Furnizori"));
    EXPECT_EQ(rs.value(1, QStringLiteral("Nume")).toString(), QStringLiteral("Conturi la banci in lei"));
    EXPECT_DOUBLE_EQ(amount(rs.value(0, QStringLiteral("Tva"))), 20.0);
    // Bound values, the parameters in their order in the formula.
    EXPECT_DOUBLE_EQ(amount(ledger::EvaluateAttribute(con, QStringLiteral("tva19"), {QVariant(250.5), QVariant(0)})),
                     47.60);
    EXPECT_TRUE(ledger::EvaluateAttribute(con, QStringLiteral("NumeCont"), {QStringLiteral("x' or '1' = '1")}).isNull());
    EXPECT_THROW(ledger::EvaluateAttribute(con, QStringLiteral("NumeCont"), {}), db::DbError);
    EXPECT_THROW(ledger::EvaluateAttribute(con, QStringLiteral("Lipsa"), {}), db::DbError);

    // Deleting one takes its parameters and expression along.
    bo->GoToMaster();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("Cod"), QStringLiteral("NumeCont")));
    {
        ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
        bo->DeleteMaster();
    }
    bo->Save();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_AttributeFunction")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_AttributeParam")).toInt(), 2);
}

TEST_P(FormulaAttributesTest, AFormulaThatDoesNotPassOrRunRollsTheSaveBack)
{
    TFBOAttribute* bo = open();
    ASSERT_NE(bo, nullptr);
    // Checked in order before anything is written.
    {
        pv::test::Said said;
        ASSERT_TRUE(pv::test::ClickAction(m_form, "acNewMaster"));
        ASSERT_TRUE(pv::test::ClickAction(m_form, "acSalveaza"));
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Introduceti un cod!")});
        ASSERT_TRUE(pv::test::ClickAction(m_form, "acAnuleaza")); // its question answered Yes
    }

    const QStringList refused[] = {
        {QStringLiteral("select Nimic from _TabelaLipsa"), QStringLiteral("int")},          // does not compile
        {QStringLiteral("@Id; delete from _C_Account"), QStringLiteral("int")},              // not one expression
        {QStringLiteral("@Id + 1"), QStringLiteral("geometry")},                             // unknown type
    };
    for (const QStringList& r : refused) {
        SCOPED_TRACE(r[0].toStdString());
        EXPECT_FALSE(add(bo, QStringLiteral("Rau"), r[0], r[1], {QStringLiteral("Id int")}).isEmpty());
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Attribute")).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_AttributeParam")).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_AttributeFunction")).toInt(), 0);
        pv::test::Said yes;
        ASSERT_TRUE(pv::test::ClickAction(m_form, "acAnuleaza"));
    }
}

TEST_P(FormulaAttributesTest, TheScreenTestAsksTheParametersAndShowsTheResultWithoutSaving)
{
    TFBOAttribute* bo = open();
    ASSERT_NE(bo, nullptr);
    // A literal keeps its case; the parameter is bound.
    fill(QStringLiteral("Eticheta"), QStringLiteral("'Cont ' || @Simbol"), QStringLiteral("varchar"),
         {QStringLiteral("SIMBOL varchar")});

    QStringList titles;
    QVariant shown;
    ScopedModalHook hook([&](QDialog& d) {
        titles << d.windowTitle();
        if (auto* fields = d.findChild<QTableWidget*>(QStringLiteral("Fields"))) {
            EXPECT_EQ(fields->horizontalHeaderItem(0)->text(), QStringLiteral("SIMBOL"));
            pv::test::TypeInTable(fields, 0, 0, QStringLiteral("401"));
            d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        } else if (auto* q = bo->findChild<ds::DataSet*>(QStringLiteral("qTestare"))) {
            shown = q->fieldByName(QStringLiteral("Rezultat"))->value();
        }
        return d.result();
    });
    pv::test::Said said;
    ASSERT_TRUE(pv::test::Click(m_form, "btnValideaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Introducere parametrii"), QStringLiteral("Rezultat")}));
    EXPECT_EQ(shown.toString(), QStringLiteral("Cont 401"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Attribute")).toInt(), 0);
}

TEST_P(FormulaAttributesTest, TheDocumentFamilyIsShownByItsDescriptionAndStoredByItsKey)
{
    auto* f = openScreen<TFFAttribute>(QStringLiteral("acAttribute"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOAttribute*>(f->BO);
    ASSERT_NE(bo, nullptr);
    bo->AddMaster();
    auto* tabela = f->findChild<wdg::DBComboBox*>(QStringLiteral("cbTabela"));
    ASSERT_NE(tabela, nullptr);
    EXPECT_EQ(tabela->items(), (QStringList{QStringLiteral("D - Document"), QStringLiteral("DF - Document financiar"),
                                            QStringLiteral("DM - Document mijloc fix"),
                                            QStringLiteral("DG - Document general")}));
    // The fixed-asset documents are stored as "MF".
    pv::test::PickIn(tabela, tabela->itemText(2), Qt::MatchExactly);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("Tabela"))->asString(), QStringLiteral("MF"));
    // A key read with a stored row shows its description.
    bo->Master()->fieldByName(QStringLiteral("Tabela"))->setValue(QStringLiteral("DF"));
    EXPECT_EQ(tabela->currentText(), QStringLiteral("DF - Document financiar"));
}

TEST_P(FormulaAttributesTest, OnlyTheRightOfTheCommandChangesThem)
{
    for (const auto& [right, level] : {std::pair{pv::test::Right::View, 0}, std::pair{pv::test::Right::Full, 2}}) {
        SCOPED_TRACE(level);
        setRight(QStringLiteral("acAttribute"), right);
        startProgram();
        auto* f = openScreen<TFFAttribute>(QStringLiteral("acAttribute"));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->RightsLevel, level);
        f->ActionList1Update();
        EXPECT_EQ(f->acNewMaster()->isVisible(), level > 0);
        stopProgram();
    }
}

// Neither the save nor any evaluation runs what an attack hides: each is
// refused at its save from the screen; rows as an older save kept them
// (the formula with its expression) are refused by every evaluation; the
// canary table is there after all of it, on both engines.
TEST_P(FormulaAttributesTest, HiddenStatementsAreRefusedAtTheSaveAndNeverRunAtAnEvaluation)
{
    db::Connection& con = programConnection();
    con.execute(QStringLiteral("create table _Canar (Id integer)"));
    con.execute(QStringLiteral("insert into _Canar (Id) values (7)"));
    TFBOAttribute* bo = open();
    ASSERT_NE(bo, nullptr);
    int id = 900;
    for (const char* a : attacks) {
        SCOPED_TRACE(a);
        const QString formula = QString::fromUtf8(a);
        EXPECT_FALSE(add(bo, QStringLiteral("Atac"), formula, QStringLiteral("int"), {}).isEmpty());
        {
            pv::test::Said yes;
            EXPECT_TRUE(pv::test::ClickAction(m_form, "acAnuleaza"));
        }
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Attribute where Cod = 'Atac'")).toInt(), 0);

        const QString cod = QStringLiteral("Atac%1").arg(++id);
        con.execute(QStringLiteral("insert into _C_Attribute (IdAttribute, Denumire, Formula, Cod, Tabela, AttributeType) "
                                   "values (:Id, 'Atac', :Formula, :Cod, 'D', 'int')"),
                    db::params({{QStringLiteral("Id"), id}, {QStringLiteral("Formula"), formula}, {QStringLiteral("Cod"), cod}}));
        con.execute(QStringLiteral("insert into _C_AttributeFunction (IdAttribute, Cod, Expression, ParamNames) "
                                   "values (:Id, :Cod, :Expression, '')"),
                    db::params({{QStringLiteral("Id"), id},
                                {QStringLiteral("Cod"), cod},
                                {QStringLiteral("Expression"), QStringLiteral("cast((%1) as integer)").arg(formula)}}));
        EXPECT_THROW(ledger::EvaluateAttribute(con, cod, {}), db::DbError);
        EXPECT_THROW(ledger::ExpandAttributeCalls(con, QStringLiteral("select A[%1] as Rezultat").arg(cod)), db::DbError);
        {
            ledger::AttributeCallScope scope(con);
            EXPECT_THROW(ledger::FormulaAttributeScope::current()->call()(cod, {}), db::DbError);
        }
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Canar")).toInt(), 1);
    }
    // A formula that passes still reads, and what it could reach to write
    // stays refused while it runs: the evaluation is read-only.
    EXPECT_EQ(add(bo, QStringLiteral("Canar"), QStringLiteral("select count(*) from _Canar"), QStringLiteral("int"), {}),
              QString());
    EXPECT_EQ(ledger::EvaluateAttribute(con, QStringLiteral("Canar"), {}).toInt(), 1);
    if (con.engine() == db::Engine::PostgreSQL) {
        con.execute(QStringLiteral("create sequence _CanarSeq"));
        EXPECT_FALSE(add(bo, QStringLiteral("Pas"), QStringLiteral("nextval('_CanarSeq')"), QStringLiteral("int"), {}).isEmpty());
        pv::test::Said yes;
        EXPECT_TRUE(pv::test::ClickAction(m_form, "acAnuleaza"));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Attribute where Cod = 'Pas'")).toInt(), 0);
    }
}

// The same attacks typed into the screen's editors: "Salveaza" shows why
// the formula is refused, nothing is kept and the canary is still there.
TEST_P(FormulaAttributesTest, AHiddenStatementTypedOnTheScreenIsRefusedByItsSave)
{
    db::Connection& con = programConnection();
    con.execute(QStringLiteral("create table _Canar (Id integer)"));
    con.execute(QStringLiteral("insert into _Canar (Id) values (7)"));
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        messages << r.text;
        return r.buttons == MessageButtons::Ok ? MessageButton::Ok : MessageButton::Yes;
    });
    auto* f = openScreen<TFFAttribute>(QStringLiteral("acAttribute"));
    ASSERT_NE(f, nullptr);
    // The program shows a command's error through its exception hook.
    ApplicationExceptionHandler previous =
        SetApplicationExceptionHandler([&](const ApplicationError& e) { messages << e.message; });
    struct Restore {
        ApplicationExceptionHandler handler;
        ~Restore() { SetApplicationExceptionHandler(std::move(handler)); }
    } restore{std::move(previous)};
    const auto type = [f](auto* editor, const QString& text) {
        ASSERT_NE(editor, nullptr);
        editor->clear();
        QTest::keyClicks(editor, text);
        editor->updateRecord();
    };
    for (const char* a : {attacks[0], attacks[1], attacks[2]}) {
        SCOPED_TRACE(a);
        EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
        type(f->findChild<wdg::DBEdit*>(QStringLiteral("edCod")), QStringLiteral("Atac"));
        type(f->findChild<wdg::DBMemo*>(QStringLiteral("mDenumire")), QStringLiteral("Atac"));
        auto* tip = f->findChild<wdg::DBComboBox*>(QStringLiteral("cbTip"));
        ASSERT_NE(tip, nullptr);
        const int integer = tip->findText(QStringLiteral("int"));
        ASSERT_GE(integer, 0);
        pv::test::PickIn(tip, tip->itemText(integer), Qt::MatchExactly);
        type(f->findChild<wdg::DBMemo*>(QStringLiteral("SynEdit1")), QString::fromUtf8(a));
        messages.clear();
        f->ActionList1Update();
        ASSERT_TRUE(f->acSalveaza()->isEnabled());
        EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QLatin1String("Formula "))) << messages[0].toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Attribute")).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Canar")).toInt(), 1);
        f->ActionList1Update();
        EXPECT_TRUE(pv::test::ClickAction(f, "acAnuleaza"));
    }
}

PV_INSTANTIATE_DB_TEST(FormulaAttributesTest);
