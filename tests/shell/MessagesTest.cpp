/*
 * Checks text translation, form translation and event logging first against an in-memory source,
 * then against a database. The in-memory tests seed rows, choose a language, call the free
 * functions and compare both the returned text and the requests that reached the source. The
 * installed source and the interface language are state shared outside the fixtures, so teardown
 * has to reset them or one test would influence the next. The database tests run the same
 * functions and read the resulting table rows back with SQL.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "framework/data/EventLog.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "shell/FBCommon.h"
#include "tests/support/ProgramTest.h"

using namespace pv;

namespace {

// A translation table in memory that records what reached it.
class FakeSource : public TranslationSource {
public:
    QHash<QString, QString> rows; // lower-case original -> EN
    QStringList asked, logged;
    std::optional<QString> cachedTranslation(const QString& text) override
    {
        // Only the searched text is lower-cased, so keys must be inserted in lower case; a key
        // such as "Salveaza" would never match.
        auto it = rows.constFind(text.toLower());
        // No value means there is no row, while an empty string means the row exists without a
        // translation. The tests rely on the difference: "Necunoscut" goes on to the server, "Gol"
        // does not.
        if (it == rows.constEnd())
            return std::nullopt;
        return *it;
    }
    QString serverTranslation(const QString& text) override
    {
        asked << text;
        // The prefix tells a server answer apart from both a cached translation and a text that
        // was left alone.
        return QStringLiteral("srv:") + text;
    }
    int logEvent(const QString& m) override
    {
        // Recorded before the throw, so a refused message still counts: after "a" and a failed
        // "fail", the next accepted message would return 3.
        logged << m;
        if (m == QLatin1String("fail"))
            throw std::runtime_error("log refused");
        return int(logged.size());
    }
};

class TranslateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        src.rows.insert(QStringLiteral("salveaza"), QStringLiteral("Save"));
        src.rows.insert(QStringLiteral("gol"), QString());
        // Makes the exemption visible: the lower-cased lookup would turn "OK" into "Okay" if the
        // exact spelling were not exempt.
        src.rows.insert(QStringLiteral("ok"), QStringLiteral("Okay"));
        setTranslationSource(&src);
        SetInterfaceLanguage(QString());
    }
    void TearDown() override
    {
        // The source is a member of the fixture and dies with it, so the pointer has to be
        // withdrawn first or it would dangle.
        setTranslationSource(nullptr);
        SetInterfaceLanguage(QString());
    }
    FakeSource src;
};

TEST_F(TranslateTest, RulesOfTheLanguageAndTheExemptTexts)
{
    struct Case { const char* language; const char* text; const char* expected; };
    // The exempt identifiers have no rows, so a missed exemption would show up as an "srv:" answer
    // instead of the unchanged text.
    const Case cases[] = {
        {"", "Salveaza", "Save"},            // before the login: looked up
        {"EN", "SALVEAZA", "Save"},          // the cache ignores case
        {"EN", "Gol", "Gol"},                // a row with an empty translation
        {"EN", "Necunoscut", "srv:Necunoscut"},
        {"EN", "OK", "OK"},                  // exempt, case-sensitive
        {"EN", "ok", "Okay"},
        {"EN", "BBD", "BBD"},
        {"EN", "x", "x"},
        {"EN", "FFPartener", "FFPartener"},
        {"EN", "IdSpatiu", "IdSpatiu"},
        {"EN", "ToolButton1", "ToolButton1"},
        {"EN", "btnSalveaza", "btnSalveaza"},
        {"RO", "Salveaza", "Salveaza"},
        {"ro", "Salveaza", "Save"},          // only "RO" switches translation off
    };
    for (const Case& c : cases) {
        SetInterfaceLanguage(QString::fromUtf8(c.language));
        EXPECT_EQ(Translate(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.language << " " << c.text;
    }
    // A missing text goes to the server every time it is shown.
    SetInterfaceLanguage(QStringLiteral("EN"));
    // The "Necunoscut" case above already reached the server, so the count has to start again from
    // zero.
    src.asked.clear();
    Translate(QStringLiteral("Lipsa"));
    Translate(QStringLiteral("Lipsa"));
    EXPECT_EQ(src.asked.size(), 2);
    SetInterfaceLanguage(QStringLiteral("RO"));
    Translate(QStringLiteral("Lipsa"));
    // Still two: with "RO" the server is not even asked.
    EXPECT_EQ(src.asked.size(), 2);
}

TEST_F(TranslateTest, RaiseErrorTranslatesTheFinishedTextAndFormatTranslatesThePattern)
{
    // The key is the text after "Document" has replaced %s. Looking up the pattern instead would
    // miss this row and give an "srv:" message.
    src.rows.insert(QStringLiteral("cannot generate id for document"), QStringLiteral("No id for Document"));
    src.rows.insert(QStringLiteral("%d randuri"), QStringLiteral("%d rows"));
    SetInterfaceLanguage(QStringLiteral("EN"));
    try {
        RaiseError(FormatText(QStringLiteral("Cannot generate Id for %s"), {QStringLiteral("Document")}));
        // Reached only if RaiseError returns instead of throwing.
        FAIL();
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No id for Document"));
    }
    // Here the key keeps its %d: the pattern becomes "%d rows" first and the 3 is filled in
    // afterwards.
    EXPECT_EQ(TranslatedFormat(QStringLiteral("%d randuri"), {3}), QStringLiteral("3 rows"));
    // FormatText itself does not translate; with "EN" set and no such row, a lookup would have
    // added "srv:". The doubled percent sign yields one.
    EXPECT_EQ(FormatText(QStringLiteral("%s: %.2f%% din %d"), {QStringLiteral("TVA"), 19.0, 100}),
              QStringLiteral("TVA: 19.00% din 100"));
}

TEST_F(TranslateTest, FormsAreWalkedButTabPagesAndGroupTitlesAreNot)
{
    src.rows.insert(QStringLiteral("fereastra"), QStringLiteral("Window"));
    src.rows.insert(QStringLiteral("inchide"), QStringLiteral("Close"));
    // The row exists so that the unchanged group title proves it was skipped, not merely that no
    // translation was found.
    src.rows.insert(QStringLiteral("grup"), QStringLiteral("Group"));
    src.rows.insert(QStringLiteral("activ"), QStringLiteral("Active"));
    SetInterfaceLanguage(QStringLiteral("EN"));
    QDialog form;
    form.setWindowTitle(QStringLiteral("Fereastra"));
    auto* layout = new QVBoxLayout(&form);
    auto* group = new QGroupBox(QStringLiteral("Grup"), &form);
    // Nested in the group to show that the walk goes into the box although its title stays as it
    // is.
    auto* inGroup = new QPushButton(QStringLiteral("Inchide"), group);
    auto* check = new QCheckBox(QStringLiteral("Activ"), &form);
    auto* tabs = new QTabWidget(&form);
    auto* page = new QWidget;
    // Same text as the button in the group, so the different outcome comes only from its place on
    // a tab page.
    auto* onPage = new QPushButton(QStringLiteral("Inchide"), page);
    tabs->addTab(page, QStringLiteral("Inchide"));
    layout->addWidget(group);
    layout->addWidget(check);
    layout->addWidget(tabs);
    // Belongs to the form only as a child object and is added to no menu or widget, yet it is
    // translated.
    auto* action = new QAction(QStringLiteral("Inchide"), &form);
    TranslateForm(&form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Window"));
    EXPECT_EQ(group->title(), QStringLiteral("Grup"));
    EXPECT_EQ(inGroup->text(), QStringLiteral("Close"));
    EXPECT_EQ(check->text(), QStringLiteral("Active"));
    EXPECT_EQ(onPage->text(), QStringLiteral("Inchide"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Inchide"));
    EXPECT_EQ(action->text(), QStringLiteral("Close"));
}

TEST_F(TranslateTest, GridTitlesAndDataCheckBoxValuesAreTranslated)
{
    src.rows.insert(QStringLiteral("denumire"), QStringLiteral("Name"));
    src.rows.insert(QStringLiteral("activ"), QStringLiteral("Active"));
    src.rows.insert(QStringLiteral("da"), QStringLiteral("yes"));
    src.rows.insert(QStringLiteral("nu"), QStringLiteral("no"));
    SetInterfaceLanguage(QStringLiteral("EN"));
    QDialog form;
    auto* layout = new QVBoxLayout(&form);
    auto* grid = new pv::wdg::DBGrid(&form);
    grid->columns().add(QStringLiteral("Nume"), QStringLiteral("Denumire"), 100);
    grid->columns().add(QStringLiteral("Cod"), QStringLiteral("Cod"), 50);
    auto* check = new pv::wdg::DBCheckBox(&form);
    check->setText(QStringLiteral("Activ"));
    // The lookup ignores case and the row's spelling is taken over as it stands, so "DA" becomes
    // "yes", not "YES".
    check->setValueChecked(QStringLiteral("DA"));
    check->setValueUnchecked(QStringLiteral("NU"));
    layout->addWidget(grid);
    layout->addWidget(check);
    TranslateForm(&form);
    EXPECT_EQ(grid->columns().at(0)->title(), QStringLiteral("Name"));
    EXPECT_EQ(grid->columns().at(1)->title(), QStringLiteral("srv:Cod")); // asked like any text
    EXPECT_EQ(check->text(), QStringLiteral("Active"));
    EXPECT_EQ(check->valueChecked(), QStringLiteral("yes"));
    EXPECT_EQ(check->valueUnchecked(), QStringLiteral("no"));
}

TEST_F(TranslateTest, LogEventPropagatesTryLogEventNever)
{
    EXPECT_EQ(LogEvent(QStringLiteral("a")), 1);
    EXPECT_THROW(LogEvent(QStringLiteral("fail")), std::runtime_error);
    EXPECT_NO_THROW(TryLogEvent(QStringLiteral("fail")));
    // With no source installed, logging through TryLogEvent stays quiet and Translate returns its
    // input, even though the fixture's table holds a row for "Salveaza".
    setTranslationSource(nullptr);
    EXPECT_NO_THROW(TryLogEvent(QStringLiteral("b")));
    EXPECT_EQ(Translate(QStringLiteral("Salveaza")), QStringLiteral("Salveaza"));
}

// The real module on both engines.
class MessagesDbTest : public pv::test::ProgramDbTest {
protected:
    void TearDown() override
    {
        // The language outlives the test, so it goes back to empty before the base class tears
        // down its part.
        SetInterfaceLanguage(QString());
        ProgramDbTest::TearDown();
    }
};

TEST_P(MessagesDbTest, TranslationTableAndServerAnswer)
{
    connection().execute(QStringLiteral("insert into LNG_Translation (Original, EN) values ('Salveaza', 'Save'), "
                                        "('Gol', null)"));
    SetInterfaceLanguage(QStringLiteral("EN"));
    EXPECT_EQ(Translate(QStringLiteral("salveaza")), QStringLiteral("Save"));
    // Not in the cache: the server answers with the text itself and keeps
    // it for the translators.
    EXPECT_EQ(Translate(QStringLiteral("Factura noua")), QStringLiteral("Factura noua"));
    // Exactly one row with a null EN shows that asking the server also stored the unknown text.
    EXPECT_EQ(connection().scalar(QStringLiteral("select count(*) from LNG_Translation "
                                                 "where Original = 'Factura noua' and EN is null")).toInt(),
              1);
    // A null EN counts like an empty translation: the original text comes back.
    EXPECT_EQ(Translate(QStringLiteral("Gol")), QStringLiteral("Gol"));
}

TEST_P(MessagesDbTest, EventLogRowsBelongToTheSession)
{
    const int a = LogEvent(QStringLiteral("Error: ceva"));
    // Longer than what is kept, to exercise the cut to 300 characters checked at the end.
    const int b = LogEvent(QString(400, QLatin1Char('x')));
    EXPECT_GT(b, a);
    // The value returned by LogEvent is the row's Id, which is how the entry is found again.
    const auto rs = connection().select(QStringLiteral("select TableName, SessionId, Flag from LOG_LOG where Id = :id"),
                                        pv::db::params({{QStringLiteral("id"), a}}));
    // Stops the test here if the row is missing, since the next lines index rows[0].
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("Error: ceva"));
    EXPECT_EQ(rs.rows[0][1].toString(), common().SessionId());
    EXPECT_EQ(rs.rows[0][2].toInt(), 0);
    EXPECT_EQ(connection().scalar(QStringLiteral("select TableName from LOG_LOG where Id = :id"),
                                  pv::db::params({{QStringLiteral("id"), b}})).toString().size(),
              300);
}

// Parameterized tests run only through an instantiation; without this line neither database test
// would execute.
PV_INSTANTIATE_DB_TEST(MessagesDbTest);

} // namespace
