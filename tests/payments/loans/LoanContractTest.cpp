// Loan contracts through their screen, both engines: the instalments'
// invariants (NumarRate = their number, Valoare = the sum of their
// interest) through adding, editing and deleting in the grid, and through
// imports that replace the list (.xlsx and .csv), refuse a bad file or are
// cancelled without a change; the save checks; the template copied and
// opened; a contract out of work is read-only but for its state.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "framework/data/MessageHook.h"
#include "payments/loans/BOContracteImprumut.h"
#include "payments/loans/FContracteImprumut.h"
#include "platform/dataset/DataSet.h"
#include "platform/system/ShellOpen.h"
#include "platform/widgets/DBGrid.h"
#include "platform/xlsx/XlsxWriter.h"
#include "tests/payments/support/AnsweredScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::test::ClickAction;
using pv::test::ClickNew;
using pv::test::ClickCell;
using pv::test::Pick;
using pv::test::Type;
using pv::test::TypeInCell;

namespace {

// Drives the loan contract screen through clicks and typing, then compares what the grid shows and
// what the database holds. The fixture swaps the import's file dialog for a function that answers
// with `chosen` and notes the starting folder in `chosenFrom`, so a test sets `chosen` before it
// clicks import. Tests build a contract with openNew and addInstalment, read the screen's state
// with shown, and read the messages in `said` after save.
class LoanContractTest : public pv::test::AnsweredScreenTest {
protected:
    QTemporaryDir dir;
    QString chosen;
    QString chosenFrom;
    // Stays empty when SetUp stops early, which tells TearDown that there is no dialog function to
    // put back.
    std::function<QString(const QString&)> previousChooser;

    void SetUp() override
    {
        AnsweredScreenTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before the screen's dialog is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        previousChooser = TFBOContracteImprumut::ChooseImportFile();
        // Reads `chosen` at the moment of the call, so one installation serves several imports. It
        // holds `this`, so it must be taken out before the fixture is destroyed.
        TFBOContracteImprumut::ChooseImportFile() = [this](const QString& folder) {
            chosenFrom = folder;
            return chosen;
        };
    }
    void TearDown() override
    {
        if (previousChooser)
            TFBOContracteImprumut::ChooseImportFile() = previousChooser;
        AnsweredScreenTest::TearDown();
    }

    // Fills number, bank account and currency, the three values a save insists on, so the contract
    // can be saved straight away; nothing is saved here. Returns null when the screen does not
    // open, which each caller checks.
    TFFContracteImprumut* openNew(const QString& number)
    {
        auto* f = openScreen<TFFContracteImprumut>(QStringLiteral("acContractImprumut"));
        if (!f)
            return nullptr;
        mainForm().show();
        f->show();
        EXPECT_TRUE(ClickNew(f));
        Type(f, "edNumar", number);
        Pick(f, "cbContBanca", account());
        Pick(f, "cbValuta", QStringLiteral("EUR"));
        return f;
    }
    QString account()
    {
        // The firm's id is kept as text in the settings table, hence the cast and the trim; min
        // picks the same account on every call.
        return scalar(QStringLiteral("select min(NrCont) from _ContBanca where cast(IdFirma as varchar(20)) = "
                                     "(select trim(Valoare) from _Initializari where Nume = 'HostIdFirma')"))
            .toString();
    }
    ds::DataSet* master(TFFContracteImprumut* f) { return f->dsMaster()->dataSet(); }
    ds::DataSet* lines(TFFContracteImprumut* f) { return f->dsDetail()->dataSet(); }
    // An empty amount leaves its cell untouched instead of typing into it. The ASSERT needs a void
    // function and on failure leaves only this helper, not the calling test.
    void addInstalment(TFFContracteImprumut* f, const QString& capital, const QString& interest)
    {
        ASSERT_TRUE(ClickAction(f, "acAddDetail"));
        // Read after the add because the new row is then the current one; -1 would mean the grid
        // has no current row.
        const int row = f->DBGrid2()->currentIndex().row();
        EXPECT_GE(row, 0);
        if (!capital.isEmpty())
            TypeInCell(f->DBGrid2(), row, "Capital", capital);
        if (!interest.isEmpty())
            TypeInCell(f->DBGrid2(), row, "Dobanda", interest);
        lines(f)->checkBrowseMode(); // the row written, as leaving it does
    }
    // NrCrt of every row in list order, then NumarRate and Valoare.
    QString shown(TFFContracteImprumut* f)
    {
        ds::DataSet rows;
        // The walk uses a cursor of its own, so the grid's current row stays where the next click
        // or edit expects it.
        rows.cloneCursor(*lines(f), true);
        QStringList out;
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.fieldByName(QStringLiteral("NrCrt"))->asString();
        return out.join(QLatin1Char(',')) + QStringLiteral(" | ")
               + master(f)->fieldByName(QStringLiteral("NumarRate"))->asString() + QStringLiteral(" | ")
               + master(f)->fieldByName(QStringLiteral("Valoare"))->asMoney().toString();
    }
    // A null result turns into 0 here, like a stored zero.
    double stored(const char* sql) { return scalar(QString::fromLatin1(sql)).toDouble(); }
    void save(TFFContracteImprumut* f)
    {
        // Cleared first so that `said` afterwards holds the messages of this save alone.
        said.clear();
        ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    }
};

} // namespace

TEST_P(LoanContractTest, TheCountAndTheInterestFollowEveryChangeOfTheInstalments)
{
    TFFContracteImprumut* f = openNew(QStringLiteral("CI-1"));
    ASSERT_NE(f, nullptr);
    addInstalment(f, QStringLiteral("100"), QStringLiteral("10"));
    addInstalment(f, QStringLiteral("100"), QStringLiteral("20"));
    addInstalment(f, QStringLiteral("100"), QStringLiteral("30"));
    EXPECT_EQ(shown(f), QStringLiteral("1,2,3 | 3 | 60.0000"));

    // Editing an instalment's interest changes the contract's value.
    TypeInCell(f->DBGrid2(), 1, "Dobanda", QStringLiteral("25"));
    lines(f)->checkBrowseMode(); // the row written, as leaving it does
    // Row index 1 is the second instalment: its interest goes from 20 to 25, so 10 + 25 + 30 = 65.
    EXPECT_EQ(shown(f), QStringLiteral("1,2,3 | 3 | 65.0000"));

    ASSERT_TRUE(ClickCell(f->DBGrid2(), 1, 0)); // the second instalment
    ASSERT_TRUE(ClickAction(f, "acDeleteDetail"));
    // The total loses the deleted 25, and the instalment that was number 3 becomes number 2,
    // leaving no gap in the numbering.
    EXPECT_EQ(shown(f), QStringLiteral("1,2 | 2 | 40.0000"));
    // Rata: an empty part counts 0.
    addInstalment(f, QStringLiteral("100"), QString());
    EXPECT_EQ(shown(f), QStringLiteral("1,2,3 | 3 | 40.0000"));
    // The last row has capital 100 and no interest typed, so its Rata is 100; the first has 100 +
    // 10 = 110.
    lines(f)->last();
    EXPECT_EQ(lines(f)->fieldByName(QStringLiteral("Rata"))->asMoney(), Money::fromInt(100));
    lines(f)->first();
    EXPECT_EQ(lines(f)->fieldByName(QStringLiteral("Rata"))->asMoney(), Money::fromInt(110));
    save(f);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stored("select NumarRate from _ContracteImprumut where Numar = 'CI-1'"), 3);
    EXPECT_EQ(stored("select cast(Valoare as double precision) from _ContracteImprumut where Numar = 'CI-1'"), 40);
    // Counts the whole table without a filter by contract, so it relies on no other instalments
    // being stored.
    EXPECT_EQ(stored("select count(*) from _ContracteImprumut_Rate"), 3);
    EXPECT_EQ(stored("select max(NrCrt) from _ContracteImprumut_Rate"), 3);
}

// Each save reports just the first value missing, in the order currency, number, account. The test
// fills one gap at a time, so every refusal names the next.
TEST_P(LoanContractTest, ASaveNeedsCurrencyNumberAndAccount)
{
    auto* f = openScreen<TFFContracteImprumut>(QStringLiteral("acContractImprumut"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    ASSERT_TRUE(ClickNew(f));
    save(f);
    EXPECT_EQ(said, QStringList{QStringLiteral("Introduceti o valuta!")});
    Pick(f, "cbValuta", QStringLiteral("EUR"));
    save(f);
    EXPECT_EQ(said, QStringList{QStringLiteral("Introduceti un numar!")});
    Type(f, "edNumar", QStringLiteral("CI-2"));
    save(f);
    EXPECT_EQ(said, QStringList{QStringLiteral("Selectati un cont de banca!")});
    Pick(f, "cbContBanca", account());
    save(f);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    // A contract without instalments may be saved; its state and its count are written as 0.
    EXPECT_EQ(stored("select count(*) from _ContracteImprumut where Numar = 'CI-2' and Stare = 0 and NumarRate = 0"), 1);
}

// The order of the cases matters. The cancelled and refused imports come first and must leave the
// two saved instalments, whose interest is 2 + 4 = 6; then the workbook replaces those two, and
// the .csv replaces the workbook's twelve.
TEST_P(LoanContractTest, AnImportReplacesTheInstalmentsOrChangesNothing)
{
    TFFContracteImprumut* f = openNew(QStringLiteral("CI-3"));
    ASSERT_NE(f, nullptr);
    addInstalment(f, QStringLiteral("1"), QStringLiteral("2"));
    addInstalment(f, QStringLiteral("3"), QStringLiteral("4"));
    save(f);
    ASSERT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();

    // A schedule of twelve instalments as a spreadsheet program saves it.
    QList<QVariantList> schedule;
    double interest = 0;
    // The interest runs from 49.5 down to 38.5: 12 x 50.5 less 78, the sum of 1 to 12, is 528.
    // Halves are exact in binary, so the sum can be compared for equality.
    for (int i = 1; i <= 12; ++i) {
        schedule << QVariantList{i, 1000, 50.5 - i, QDate(2026, i, 15)};
        interest += 50.5 - i;
    }
    const QString xlsxFile = dir.filePath(QStringLiteral("rate.xlsx"));
    xlsx::WriteWorkbook(xlsxFile, {xlsx::Sheet{QStringLiteral("Rate"),
                                               {QStringLiteral("Nr"), QStringLiteral("Capital"), QStringLiteral("Dobanda"),
                                                QStringLiteral("Scadenta")},
                                               schedule}});
    // The file is flushed and closed when `file` goes out of scope, so it is complete before an
    // import reads it.
    const auto write = [this](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // The same capital is written once quoted with a thousands point and once plain, both with a
    // decimal comma. The row of bare separators must not count as an instalment; the interest is
    // 12.5 + 11.75 = 24.25.
    const QString csv = write("rate.csv", "Nr;Capital;Dobanda;Scadenta\r\n1;\"1.500,25\";12,5;15.01.2027\r\n"
                                          "2;1500,25;11,75;15.02.2027\r\n;;;\r\n");
    // The bad date follows a good row, so the case also shows that the rows before an error are
    // not kept. The heading counts as row 1, which makes this row 3.
    const QString badDate = write("rau.csv", "Nr;Capital;Dobanda;Scadenta\r\n1;10;1;15.01.2027\r\n2;10;1;30.02.2027\r\n");
    // Commas, bare line feeds and an ISO date: the error must name column 2, which means the line
    // was split at its commas.
    const QString badMoney = write("suma.csv", "Nr,Capital,Dobanda,Scadenta\n1,zece,1,2027-01-15\n");
    const QString headingOnly = write("gol.csv", "Nr;Capital;Dobanda;Scadenta\r\n");
    // Starts with the ZIP signature that .xlsx files carry too. The space after \x04 ends the
    // escape, which would otherwise take in the letter a.
    const QString ods = write("rate.ods", "PK\x03\x04 a spreadsheet of another kind");

    struct Case {
        QString file; // empty: the dialog is cancelled
        const char* says; // "" imported
        // The text shown() must give after the import: numbers, count, interest total.
        const char* after;
    } const cases[] = {
        {QString(), "", "1,2 | 2 | 6.0000"},
        {badDate, "randul 3, coloana 4: valoarea '30.02.2027' nu este o data", "1,2 | 2 | 6.0000"},
        {badMoney, "randul 2, coloana 2: valoarea 'zece' nu este un numar", "1,2 | 2 | 6.0000"},
        {ods, "registrele .ods nu se pot citi", "1,2 | 2 | 6.0000"},
        {xlsxFile, "", "1,2,3,4,5,6,7,8,9,10,11,12 | 12 | 528.0000"},
        {csv, "", "1,2 | 2 | 24.2500"},
    };
    ASSERT_EQ(interest, 528);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        chosen = c.file;
        said.clear();
        EXPECT_TRUE(pv::test::Click(f, "btnImport"));
        EXPECT_EQ(chosenFrom, QDir(programDir()).filePath(QStringLiteral("Temp")));
        // An empty `says` begins with the terminating zero, so the case expects no message at all.
        if (*c.says) {
            ASSERT_EQ(said.size(), 1) << said.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(said[0].contains(QLatin1String(c.says))) << said[0].toStdString();
        } else
            EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(shown(f), QLatin1String(c.after));
        // Saving between the two imports puts twelve rows in the database, so the count of 2 after
        // the loop proves that the .csv import removed stored rows.
        if (c.file == xlsxFile) {
            save(f);
            EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(stored("select count(*) from _ContracteImprumut_Rate"), 12);
            EXPECT_EQ(stored("select count(*) from _ContracteImprumut_Rate where Capital = 1000 and DataScadenta is not null"), 12);
        }
    }
    // The quoted 1.500,25 must have been read as 1500.25, and 15.01.2027 with the day first.
    lines(f)->first();
    EXPECT_EQ(lines(f)->fieldByName(QStringLiteral("Capital"))->asMoney(), Money::fromDouble(1500.25));
    EXPECT_EQ(lines(f)->fieldByName(QStringLiteral("DataScadenta"))->asDateTime().date(), QDate(2027, 1, 15));
    save(f);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    // The instalments replaced are gone from the database, not only from the list.
    EXPECT_EQ(stored("select count(*) from _ContracteImprumut_Rate"), 2);
    EXPECT_EQ(stored("select cast(sum(Dobanda) as double precision) from _ContracteImprumut_Rate"), 24.25);

    // Only a heading: no instalment, and a contract that says so.
    chosen = headingOnly;
    EXPECT_TRUE(pv::test::Click(f, "btnImport"));
    EXPECT_EQ(shown(f), QStringLiteral(" | 0 | 0.0000"));
    save(f);
    EXPECT_EQ(stored("select count(*) from _ContracteImprumut_Rate"), 0);
}

TEST_P(LoanContractTest, TheTemplateIsCopiedFreshAndOpenedPreferringXlsx)
{
    TFFContracteImprumut* f = openNew(QStringLiteral("CI-4"));
    ASSERT_NE(f, nullptr);
    QStringList opened;
    // Records the file instead of starting a program, and answers true as if it had opened.
    const sys::DocumentOpener previous = sys::setDocumentOpener([&](const QString& file) {
        opened << file;
        return true;
    });
    // Puts the opener back even when an ASSERT leaves the test early. Declared after `opened`, it
    // is destroyed first, so the lambda is gone before the list it refers to.
    struct Restore {
        sys::DocumentOpener f;
        ~Restore() { sys::setDocumentOpener(f); }
    } restore{previous};

    said.clear();
    // No template has been put in the program folder yet, so the click must name the missing .xlsx
    // and open nothing.
    EXPECT_TRUE(pv::test::Click(f, "btnTemplate"));
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QStringLiteral("ContractImprumut_Template.xlsx nu exista"))) << said[0].toStdString();
    EXPECT_TRUE(opened.isEmpty());

    const QDir program(programDir());
    ASSERT_TRUE(program.mkpath(QStringLiteral("Excel")));
    ASSERT_TRUE(program.mkpath(QStringLiteral("Temp")));
    // QFile::copy does not overwrite, so this also requires that no template stands there yet.
    ASSERT_TRUE(QFile::copy(QStringLiteral(PV_SOURCE_DIR "/app/Excel/ContractImprumut_Template.xlsx"),
                            program.filePath(QStringLiteral("Excel/ContractImprumut_Template.xlsx"))));
    // An .xls template stands beside the .xlsx with other content, so choosing it would show in
    // the comparison at the end.
    QFile xls(program.filePath(QStringLiteral("Excel/ContractImprumut_Template.xls")));
    ASSERT_TRUE(xls.open(QIODevice::WriteOnly));
    xls.write("vechi");
    xls.close();
    // A copy left from before is replaced.
    QFile old(program.filePath(QStringLiteral("Temp/Template_ContractImprumut.xlsx")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("umplut de utilizator");
    old.close();

    said.clear();
    EXPECT_TRUE(pv::test::Click(f, "btnTemplate"));
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    const QString copy = program.filePath(QStringLiteral("Temp/Template_ContractImprumut.xlsx"));
    EXPECT_EQ(opened, QStringList{copy});
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    QFile source(QStringLiteral(PV_SOURCE_DIR "/app/Excel/ContractImprumut_Template.xlsx"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Equal bytes rule out both the old copy's text and the .xls content.
    EXPECT_EQ(copied.readAll(), source.readAll());
}

TEST_P(LoanContractTest, AContractOutOfWorkIsReadOnlyButForItsState)
{
    TFFContracteImprumut* f = openNew(QStringLiteral("CI-5"));
    ASSERT_NE(f, nullptr);
    addInstalment(f, QStringLiteral("10"), QStringLiteral("1"));
    save(f);
    ASSERT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    auto* number = pv::test::Control<QLineEdit>(f, "edNumar");
    ASSERT_NE(number, nullptr);
    EXPECT_FALSE(number->isReadOnly());
    EXPECT_TRUE(f->acImportDate()->isVisible());

    Pick(f, "cbStare", QStringLiteral("Activ"));
    // Run by hand so that the checks below see the controls as the new state leaves them. The
    // contract is not saved yet: the pick alone locks it.
    f->ActionList1Update();
    EXPECT_TRUE(number->isReadOnly());
    EXPECT_FALSE(f->acImportDate()->isVisible());
    EXPECT_FALSE(f->acTemplate()->isVisible());
    auto* state = pv::test::Control<QComboBox>(f, "cbStare");
    ASSERT_NE(state, nullptr);
    // The state has to stay editable, as it is the way back to a contract in work.
    EXPECT_TRUE(state->isEnabled());
    save(f);
    EXPECT_EQ(stored("select Stare from _ContracteImprumut where Numar = 'CI-5'"), 1);
    // The list shows the state's text.
    EXPECT_EQ(master(f)->fieldByName(QStringLiteral("Stare"))->displayText(), QStringLiteral("Activ"));

    // Going back to this state unlocks the number and brings the import back, again before any
    // save.
    Pick(f, "cbStare", QStringLiteral("In lucru"));
    f->ActionList1Update();
    EXPECT_FALSE(number->isReadOnly());
    EXPECT_TRUE(f->acImportDate()->isVisible());
}

PV_INSTANTIATE_DB_TEST(LoanContractTest);
