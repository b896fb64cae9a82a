// The expense-report import, both engines, through its screen: a workbook
// as a spreadsheet program writes it (a sheet before _IMP_Decont, the
// columns in an order of their own, dates as serials, an empty date) is
// read whole and stored whole; a missing column, a missing sheet and a bad
// date refuse the file and add nothing; confirming runs the database's
// import in the save, and its refusal rolls the save back.
#include <gtest/gtest.h>

#include <QAction>
#include <QDate>
#include <QTemporaryDir>

#include "framework/data/MessageHook.h"
#include "payments/maintenance/BOImportDeconturi.h"
#include "payments/maintenance/FImportDeconturi.h"
#include "platform/dataset/DataSet.h"
#include "platform/xlsx/XlsxWriter.h"
#include "tests/payments/support/AnsweredScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::test::ClickAction;
using pv::test::ClickNew;

namespace {

// The headings in the order the test workbooks carry them. A missing-column message is expected to
// name Contract1 before Procent_TVA, which is their order here, although the test removes them the
// other way round.
const QStringList AllColumns = {
    "NR_FACTURA", "DATA_FACTURA", "PARINTE", "CENTRU_DE_COST", "CONTRACT", "ACT_ADITIONAL", "PROCES_VERBAL", "Oras",
    "Judet", "Regiune", "REPER", "SUBCONTRACTORI", "Tip_Furnizor", "Contract1", "Act_aditional_1", "Proces_verbal_1",
    "TIP_DOCUMENT", "Generator", "Alocata", "data_curenta", "nr_zile", "Procent_TVA", "CURS_EURO",
    "VALOARE_IESIRE_RON_inclusiv_TVA", "VALOARE_IESIRE_RON_fara_TVA", "VALOARE_IESIRE_EUR_fara_TVA",
    "VALOARE_ACHITATA_RON_inclusiv_TVA", "VALOARE_ACHITATA_EURO_fara_TVA", "DIFERENTA_PLATA_RON_inclusiv_TVA",
    "DATA_PLATA_1", "VALOARE_PLATA_1", "TIP_PLATA_1"};

// One expense row by column name; the rest of the columns stay empty.
using Row = QHash<QString, QVariant>;

// Replaces the screen's file chooser with one that answers from `chosen`, so a test can press the
// real browse button without a dialog. The messages the screen gives are read from `said`, which
// browse() empties first.
class ExpenseImportTest : public pv::test::AnsweredScreenTest {
protected:
    QTemporaryDir dir;
    QString chosen;
    // Stays empty when SetUp returns early, and TearDown then leaves the chooser alone.
    std::function<QString(QWidget*)> previousChooser;

    void SetUp() override
    {
        AnsweredScreenTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so it has to be asked
        // about here before anything more is set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        previousChooser = TFFImportDeconturi::ChooseWorkbook();
        // The chooser reads `chosen` when it is called, not when it is installed, so one
        // installation serves every browse() of a test.
        TFFImportDeconturi::ChooseWorkbook() = [this](QWidget*) { return chosen; };
    }
    void TearDown() override
    {
        // The installed lambda holds this fixture's pointer. Left in place, it would outlive the
        // fixture and be called on a destroyed object.
        if (previousChooser)
            TFFImportDeconturi::ChooseWorkbook() = previousChooser;
        AnsweredScreenTest::TearDown();
    }

    // Writes a workbook into the temporary directory and returns its path. A shorter `columns`
    // leaves out both the heading and its cells, even where the rows hold a value; another `sheet`
    // name gives a file without the expected sheet.
    QString workbook(const QString& name, const QStringList& columns, const QList<Row>& rows,
                     const QString& sheet = QStringLiteral("_IMP_Decont"))
    {
        QList<QVariantList> table;
        for (const Row& r : rows) {
            QVariantList line;
            // A name the row lacks gives an invalid QVariant. It is still appended, so that the
            // later cells stay under their own headings.
            for (const QString& c : columns)
                line << r.value(c);
            table << line;
        }
        const QString file = dir.filePath(name);
        // The instructions sheet comes first and has a heading but no rows, so an import that took
        // the first sheet instead of looking for the name would fail.
        xlsx::WriteWorkbook(file, {xlsx::Sheet{QStringLiteral("Instructiuni"), {QStringLiteral("Completati foaia")}, {}},
                                   xlsx::Sheet{sheet, columns, table}});
        return file;
    }

    // Opens the screen on a new record with its comment typed, or returns null if it did not open.
    // Callers must check for null themselves: googletest's ASSERT macros cannot be used in a
    // function that returns a value.
    TFFImportDeconturi* openNew()
    {
        auto* f = openScreen<TFFImportDeconturi>(QStringLiteral("acImportDecont"));
        if (!f)
            return nullptr;
        mainForm().show();
        f->show();
        EXPECT_TRUE(ClickNew(f));
        pv::test::Type(f, "edComentariu", QStringLiteral("Deconturi martie"));
        return f;
    }
    void browse(TFFImportDeconturi* f, const QString& file)
    {
        // Set before the click, because the chooser is asked while the click is handled.
        chosen = file;
        // Whatever is in `said` afterwards then belongs to this import alone.
        said.clear();
        EXPECT_TRUE(pv::test::Click(f, "btnBrowse"));
    }
    // Counts the whole table rather than one import, so an expected 0 also relies on no other rows
    // being there.
    int storedRows() { return scalar(QStringLiteral("select count(*) from _IMP_Decont")).toInt(); }
};

// Builds a row whose text cells name their own column and invoice, such as "Contract1 F-2", so
// that a value stored in the wrong column shows up. An invalid `paid` makes an unpaid invoice.
Row fullRow(const QString& invoice, double value, const QVariant& paid)
{
    Row r;
    for (const QString& c : AllColumns)
        r.insert(c, QString(c + QStringLiteral(" ") + invoice));
    // From here the typed columns overwrite the text the loop put in them, so these lines must
    // follow it.
    r[QStringLiteral("NR_FACTURA")] = invoice;
    r[QStringLiteral("nr_zile")] = 30;
    r[QStringLiteral("DATA_FACTURA")] = QDate(2025, 3, 4);
    // The time of day is there to check that the fraction of a date serial survives the import.
    r[QStringLiteral("data_curenta")] = QDateTime(QDate(2025, 3, 31), QTime(14, 30));
    r[QStringLiteral("DATA_PLATA_1")] = paid;
    r[QStringLiteral("Procent_TVA")] = 19;
    r[QStringLiteral("CURS_EURO")] = 4.9765;
    for (const char* money : {"VALOARE_IESIRE_RON_inclusiv_TVA", "VALOARE_IESIRE_EUR_fara_TVA",
                              "VALOARE_ACHITATA_RON_inclusiv_TVA", "VALOARE_ACHITATA_EURO_fara_TVA",
                              "DIFERENTA_PLATA_RON_inclusiv_TVA", "VALOARE_PLATA_1"})
        r[QLatin1String(money)] = value;
    // Rarely a round figure: 238.5 / 1.19 is 200.420168..., which the test expects back from the
    // database as 200.4202.
    r[QStringLiteral("VALOARE_IESIRE_RON_fara_TVA")] = value / 1.19;
    // An unpaid invoice has no amount paid either, so both cells are empty; TIP_PLATA_1 keeps its
    // text.
    if (!paid.isValid())
        r.remove(QStringLiteral("VALOARE_PLATA_1"));
    return r;
}

} // namespace

// Saves twice on the same record, first unconfirmed and then confirmed with a second copy of the
// rows, to show that only the confirmed save produces the document's value.
TEST_P(ExpenseImportTest, AWorkbookIsStoredWholeAndConfirmingHandsItToTheDatabase)
{
    TFFImportDeconturi* f = openNew();
    ASSERT_NE(f, nullptr);
    const QString file = workbook(QStringLiteral("deconturi.xlsx"), AllColumns,
                                  {fullRow(QStringLiteral("F-1"), 119, QDate(2025, 3, 20)),
                                   fullRow(QStringLiteral("F-2"), 238.5, QVariant()), // not paid yet: no date
                                   fullRow(QStringLiteral("F-3"), 10.25, QDate(2025, 3, 21))});
    browse(f, file);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    ds::DataSet* d = f->dsDetail()->dataSet();
    // The rows are in the screen's data set as soon as the file is read; the save that follows
    // stores them.
    ASSERT_EQ(d->recordCount(), 3);
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();

    const auto rows = programConnection().select(QStringLiteral(
        "select No, NR_FACTURA, DATA_FACTURA, data_curenta, DATA_PLATA_1, CONTRACT1, ACT_ADITIONAL_1, PROCES_VERBAL_1, "
        "Procent_TVA, cast(VALOARE_IESIRE_RON_fara_TVA as double precision), CURS_EURO, nr_zile, TIP_PLATA_1, "
        "cast(VALOARE_PLATA_1 as double precision), IdImport "
        "from _IMP_Decont order by No"));
    ASSERT_EQ(rows.rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto& r = rows.rows[i];
        const QString invoice = QStringLiteral("F-%1").arg(i + 1);
        SCOPED_TRACE(invoice.toStdString());
        EXPECT_EQ(r[0].toInt(), i + 1);
        EXPECT_EQ(r[1].toString(), invoice);
        EXPECT_EQ(r[2].toDateTime().date(), QDate(2025, 3, 4));
        EXPECT_EQ(r[3].toDateTime(), QDateTime(QDate(2025, 3, 31), QTime(14, 30)));
        EXPECT_EQ(r[5].toString(), QStringLiteral("Contract1 ") + invoice);
        EXPECT_EQ(r[6].toString(), QStringLiteral("Act_aditional_1 ") + invoice);
        EXPECT_EQ(r[7].toString(), QStringLiteral("Proces_verbal_1 ") + invoice);
        EXPECT_DOUBLE_EQ(r[8].toDouble(), 19);
        EXPECT_NEAR(r[10].toDouble(), 4.9765, 1e-9);
        // Written as the number 30 and expected as exactly that text, so "30.0" would fail.
        EXPECT_EQ(r[11].toString(), QStringLiteral("30"));
        EXPECT_EQ(r[12].toString(), QStringLiteral("TIP_PLATA_1 ") + invoice);
        // The first IdImport is not fixed; only the step of one between neighbouring rows is
        // checked.
        if (i > 0)
            EXPECT_EQ(r[14].toLongLong(), rows.rows[i - 1][14].toLongLong() + 1);
    }
    EXPECT_TRUE(rows.rows[1][4].isNull()); // the empty date stays empty
    EXPECT_EQ(rows.rows[0][4].toDateTime().date(), QDate(2025, 3, 20));
    EXPECT_NEAR(rows.rows[1][9].toDouble(), 200.4202, 1e-9);
    EXPECT_NEAR(rows.rows[2][13].toDouble(), 10.25, 1e-9);
    // Not confirmed: the database has not taken the rows.
    EXPECT_TRUE(scalar(QStringLiteral("select ValDocument from _Document where IdTipTran = -2026672")).isNull());

    // The same workbook again: a second set, numbered from 1 again.
    browse(f, file);
    // The second import is appended: 3 rows already saved and 3 new ones.
    EXPECT_EQ(d->recordCount(), 6);
    EXPECT_TRUE(pv::test::Click(f, "chkConfirmat"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _IMP_Decont where No = 1")).toInt(), 2);
    // Both sets count, the one saved before confirming included: 2 * 367.75 = 735.5. The unpaid
    // F-2 contributes its 238.5 too.
    EXPECT_NEAR(scalar(QStringLiteral("select cast(ValDocument as double precision) from _Document where IdTipTran = -2026672"))
                    .toDouble(),
                2 * (119 + 238.5 + 10.25), 1e-9);
}

TEST_P(ExpenseImportTest, AWorkbookThatCannotBeReadWholeAddsNoRow)
{
    TFFImportDeconturi* f = openNew();
    ASSERT_NE(f, nullptr);
    QStringList withoutVat = AllColumns;
    withoutVat.removeAll(QStringLiteral("Procent_TVA"));
    withoutVat.removeAll(QStringLiteral("Contract1"));
    // 31 February has the shape of a date but is not one, so the check must go beyond the format.
    Row badDate = fullRow(QStringLiteral("F-9"), 5, QVariant());
    badDate[QStringLiteral("DATA_FACTURA")] = QStringLiteral("31.02.2025");
    Row badAmount = fullRow(QStringLiteral("F-8"), 5, QVariant());
    badAmount[QStringLiteral("VALOARE_PLATA_1")] = QStringLiteral("cinci lei");
    // A date typed as text in the Romanian way is a date.
    Row typedDate = fullRow(QStringLiteral("F-7"), 5, QVariant());
    typedDate[QStringLiteral("DATA_FACTURA")] = QStringLiteral("04.03.2025");

    // Row numbers in the messages are the sheet's, with the heading as row 1. In data.xlsx the bad
    // row is the second data row, hence "randul 3", and the good row before it must not be kept.
    struct Case {
        QString file;
        const char* says; // "" read
    } const cases[] = {
        {workbook(QStringLiteral("fara.xlsx"), withoutVat, {fullRow(QStringLiteral("F-1"), 1, QVariant())}),
         "nu are coloanele: Contract1, Procent_TVA"},
        {workbook(QStringLiteral("foaie.xlsx"), AllColumns, {fullRow(QStringLiteral("F-1"), 1, QVariant())},
                  QStringLiteral("Deconturi")),
         "nu are foaia _IMP_Decont"},
        {workbook(QStringLiteral("data.xlsx"), AllColumns, {fullRow(QStringLiteral("F-1"), 1, QVariant()), badDate}),
         "randul 3, coloana DATA_FACTURA: valoarea '31.02.2025' nu este o data"},
        {workbook(QStringLiteral("suma.xlsx"), AllColumns, {badAmount}),
         "randul 2, coloana VALOARE_PLATA_1: valoarea 'cinci lei' nu este un numar"},
        {dir.filePath(QStringLiteral("lipsa.xlsx")), "lipsa.xlsx nu poate fi citit"},
        {workbook(QStringLiteral("text.xlsx"), AllColumns, {typedDate}), ""},
    };
    ds::DataSet* d = f->dsDetail()->dataSet();
    // The readable file comes last because the screen is shared by all the cases: the refused ones
    // expect 0 records, and the last expects exactly its own 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        browse(f, c.file);
        if (*c.says) {
            ASSERT_EQ(said.size(), 1) << said.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(said[0].contains(QLatin1String(c.says))) << said[0].toStdString();
            EXPECT_EQ(d->recordCount(), 0);
        } else {
            EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
            ASSERT_EQ(d->recordCount(), 1);
            EXPECT_EQ(d->fieldByName(QStringLiteral("DATA_FACTURA"))->asDateTime().date(), QDate(2025, 3, 4));
        }
    }
}

TEST_P(ExpenseImportTest, TheDatabaseRefusingTheImportRollsTheSaveBack)
{
    TFFImportDeconturi* f = openNew();
    ASSERT_NE(f, nullptr);
    Row noInvoice = fullRow(QString(), 7, QVariant());
    // fullRow was given a null string, which is still a text value; the invalid QVariant makes the
    // cell truly empty.
    noInvoice[QStringLiteral("NR_FACTURA")] = QVariant();
    browse(f, workbook(QStringLiteral("fara-factura.xlsx"), AllColumns, {noInvoice}));
    // The import itself accepts a row without an invoice number. The refusal comes only from the
    // database during the confirmed save.
    ASSERT_EQ(f->dsDetail()->dataSet()->recordCount(), 1);
    EXPECT_TRUE(pv::test::Click(f, "chkConfirmat"));
    said.clear();
    // True although the save is refused, so the result has to be read from the message and the
    // tables.
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    ASSERT_EQ(said.size(), 1) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("Importul deconturilor nu a reusit ! (")));
    // The database counts the imported rows from 1, unlike the reader's messages, where this row
    // would be 2.
    EXPECT_TRUE(said[0].contains(QStringLiteral("Randul 1: lipseste numarul facturii"))) << said[0].toStdString();
    // Neither the document nor its rows may remain, since both were written in the save that was
    // rolled back.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdTipTran = -2026672")).toInt(), 0);
    EXPECT_EQ(storedRows(), 0);
}

// The older binary workbook, as the spreadsheet program of the time saved
// it: text with diacritics, dates in date cells, empty cells.
TEST_P(ExpenseImportTest, ABinaryXlsWorkbookIsImportedAlike)
{
    TFFImportDeconturi* f = openNew();
    ASSERT_NE(f, nullptr);
    // The macro must expand to a string literal, as it is joined to the file name at compile time.
    browse(f, QStringLiteral(PV_EXPENSE_TEST_FILES "/deconturi.xls"));
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(f->dsDetail()->dataSet()->recordCount(), 1);
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    const auto rows = programConnection().select(QStringLiteral(
        "select CENTRU_DE_COST, NR_FACTURA, DATA_FACTURA, DATA_PLATA_1, nr_zile, CONTRACT1, "
        "cast(VALOARE_IESIRE_RON_fara_TVA as double precision), Procent_TVA, CONTRACT from _IMP_Decont"));
    ASSERT_EQ(rows.rows.size(), 1);
    const auto& r = rows.rows[0];
    EXPECT_EQ(r[0].toString(), QString::fromUtf8("Șantier Iași"));
    EXPECT_EQ(r[1].toString(), QStringLiteral("XLS-7"));
    EXPECT_EQ(r[2].toDateTime().date(), QDate(2025, 2, 14));
    // Empty cells must arrive as null, for a date here and for the text column CONTRACT below.
    EXPECT_TRUE(r[3].isNull());
    EXPECT_EQ(r[4].toString(), QStringLiteral("14"));
    EXPECT_EQ(r[5].toString(), QStringLiteral("C-XLS"));
    EXPECT_DOUBLE_EQ(r[6].toDouble(), 200);
    EXPECT_DOUBLE_EQ(r[7].toDouble(), 19);
    EXPECT_TRUE(r[8].isNull());
}

// Supplies the parameters for the TEST_P cases above, which would not run without it.
PV_INSTANTIATE_DB_TEST(ExpenseImportTest);
