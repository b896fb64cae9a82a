// The exports of a report result: dBase files read back by the test's own
// reader of the dBase III layout, and the export panel of the report form
// (spreadsheet with the rows' look under the header, text, print, DBF).

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "framework/data/MessageHook.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "platform/report/ReportOutput.h"
#include "reports/catalogue/FAlegereRaport.h"
#include "reports/catalogue/FRapoarteProc.h"
#include "reports/catalogue/ReportExport.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"
#include "tests/support/XlsxReadBack.h"

using pv::db::FieldType;

namespace {

// A dBase III file as the layout defines it: a 32-byte header (record count
// at 4, header size at 8, record size at 10), 32-byte field descriptors up
// to 0x0D, then fixed-width records each led by a deletion flag.
struct DbfField {
    QString name;
    char type;
    // The layout holds each of these in one byte, so a width can be at most 255. The reader takes
    // width as the step from one field to the next.
    int width, decimals;
};
struct DbfFile {
    // Turns true only on the reader's last check. After an early return it is false, while the
    // fields and records read up to then stay in the lists, so test it before using them.
    bool ok = false;
    QList<DbfField> fields;
    QList<QStringList> records; // the fields' raw texts, trimmed
    // Taken from the header alone. The reader uses it as its loop count and then to work out the
    // size the file must have.
    int declaredRecords = 0;
};

// A strict reader: the header is checked first, then the descriptors, then each record, and the
// first thing that doesn't fit returns with ok still false. It shares nothing with the writer
// under test, so both can't be wrong in the same way unnoticed.
DbfFile readDbf(const QString& path)
{
    DbfFile out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray data = f.readAll();
    // 33 bytes are the least possible: the 32-byte header and the 0x0D that ends the descriptors.
    // 0x03 marks a dBase III file without a memo file.
    if (data.size() < 33 || data[0] != 0x03)
        return out;
    out.declaredRecords = int(qFromLittleEndian<quint32>(data.constData() + 4));
    const int headerSize = qFromLittleEndian<quint16>(data.constData() + 8);
    const int recordSize = qFromLittleEndian<quint16>(data.constData() + 10);
    // Starts at 1 for the deletion flag, which no descriptor counts. The field widths are added to
    // it and the sum must equal the record size in the header.
    int width = 1;
    // The bound leaves out the 0x0D. Four fields give a header of 32 + 4 * 32 + 1 = 161 bytes, so
    // descriptors are read at 32, 64, 96 and 128, and 160 ends the loop.
    for (int at = 32; at < headerSize - 1; at += 32) {
        const QByteArray d = data.mid(at, 32);
        // The name is padded with zero bytes, and reading it through constData() stops at the
        // first one. The left(11) copy has its own terminator, so a full name can't run on into
        // the type byte. The quint8 casts keep a width such as 254 from turning negative where
        // char is signed.
        out.fields.append({QString::fromLatin1(d.left(11).constData()), d[11], quint8(d[16]), quint8(d[17])});
        width += quint8(d[16]);
    }
    if (data[headerSize - 1] != 0x0D || width != recordSize)
        return out;
    QStringDecoder cp1250("windows-1250");
    for (int r = 0; r < out.declaredRecords; ++r) {
        const int at = headerSize + r * recordSize;
        // The size is compared first so that data[at] is never read past the end. A blank flag is
        // a live record; a deleted one, flagged '*', fails the whole read.
        if (at + recordSize > data.size() || data[at] != ' ')
            return out;
        QStringList values;
        int pos = at + 1;
        for (const auto& fd : out.fields) {
            // Trimming takes the padding off both sides, which serves left-aligned texts and
            // right-aligned numbers alike, but blanks that belong to a value's ends are lost with
            // it.
            values << QString(cp1250.decode(data.mid(pos, fd.width))).trimmed();
            pos += fd.width;
        }
        out.records << values;
    }
    // After the last record exactly one byte may follow, the end mark 0x1A. A file with surplus
    // bytes or without the mark is not ok, even if all its records were read.
    out.ok = data.size() == headerSize + out.declaredRecords * recordSize + 1 && data.endsWith('\x1A');
    return out;
}

// Rows numbered from 1: an id, an amount of id/100, a name, a day.
pv::db::ResultSet numberedRows(int count)
{
    // The raw amount has four decimals, so i * 100 is i hundredths: row 1 holds 0.01 and row 65000
    // holds 650.00. The sum of the amounts in cents therefore equals the sum of the ids. The days
    // repeat every 365 rows, with row 1 on 2 January 2024, and their 10:30 has no place in a dBase
    // date.
    pv::db::ResultSet rs;
    rs.columns = {{QStringLiteral("IdDocument"), FieldType::Integer, 0},
                  {QStringLiteral("Valori|Fara TVA"), FieldType::Money, 0},
                  {QStringLiteral("Denumire"), FieldType::String, 30},
                  {QStringLiteral("Data"), FieldType::DateTime, 0}};
    rs.rows.reserve(count);
    for (int i = 1; i <= count; ++i)
        rs.rows.append({qint64(i), QVariant::fromValue(pv::Money::fromRaw(qint64(i) * 100)),
                        QStringLiteral("Rand %1").arg(i), QDateTime(QDate(2024, 1, 1).addDays(i % 365), QTime(10, 30))});
    return rs;
}

TEST(ReportDbfExport, SplitsAt65000RowsWithoutAnEmptyExtraFileAndReadsBack)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("stoc.dbf"));
    // Answers no to replacing a file, which would stop the export. As the folder is emptied before
    // each case, a question asked here would show up as missing files.
    auto never = [](const QString&) { return false; };
    struct Case {
        int rows;
        bool split;
        QList<int> perFile;
    };
    // The cases sit on the limit: 65000 and 130000 rows fill their files exactly and must not add
    // an empty one, and 130001 puts one row in a third. Without splitting, all rows go to one
    // file. No rows still give one file, with a header and no records.
    for (const Case& c : {Case{65000, true, {65000}}, Case{130000, true, {65000, 65000}},
                          Case{130001, true, {65000, 65000, 1}}, Case{130000, false, {130000}},
                          Case{0, true, {0}}}) {
        SCOPED_TRACE(QStringLiteral("%1 rows, split %2").arg(c.rows).arg(c.split).toStdString());
        // Files of the case before would be counted by the folder check below and would raise the
        // replace question.
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(f));
        const auto rs = numberedRows(c.rows);
        const auto done = pv::reports::WriteDbfFiles(chosen, rs, c.split, never);
        EXPECT_TRUE(done.failures.isEmpty()) << done.failures.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(done.written.size(), c.perFile.size());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), c.perFile.size());
        // The id expected in the first record of the current file. It moves on by each file's
        // record count, so a row lost or repeated at a split shows in the next file.
        int first = 1;
        for (int n = 0; n < c.perFile.size(); ++n) {
            // The number is put before the chosen name even when there is only one file.
            const QString path = dir.filePath(QStringLiteral("%1_stoc.dbf").arg(n + 1));
            EXPECT_EQ(done.written[n], path);
            const DbfFile dbf = readDbf(path);
            ASSERT_TRUE(dbf.ok) << path.toStdString();
            ASSERT_EQ(dbf.records.size(), c.perFile[n]);
            ASSERT_EQ(dbf.fields.size(), 4);
            // A name is expected in capitals, with signs such as '|' as '_', cut to eight
            // characters and followed by the column's number: "Valori|Fara TVA" in column 2
            // becomes VALORI_F2. That fits the ten characters dBase allows, and the number keeps
            // names with the same start apart.
            EXPECT_EQ(dbf.fields[0].name, QStringLiteral("IDDOCUME1"));
            EXPECT_EQ(dbf.fields[1].name, QStringLiteral("VALORI_F2"));
            EXPECT_EQ(dbf.fields[1].type, 'N');
            EXPECT_EQ(dbf.fields[1].decimals, 4);
            EXPECT_EQ(dbf.fields[3].type, 'D');
            // Every row once, in order, and the amounts add up to the rows'.
            qint64 cents = 0, expectedCents = 0;
            for (int r = 0; r < dbf.records.size(); ++r) {
                const int id = first + r;
                // One shifted row would make all later ones fail too, so the loop reports the
                // first and stops. Both sums then cover just the rows before it.
                if (dbf.records[r][0].toInt() != id) {
                    ADD_FAILURE() << "row " << r << " of file " << n + 1 << " is " << dbf.records[r][0].toStdString();
                    break;
                }
                // Rounded, not truncated: 0.29 * 100 is 28.999999999999996 as a double and would
                // lose a cent.
                cents += qRound64(dbf.records[r][1].toDouble() * 100);
                expectedCents += id;
            }
            EXPECT_EQ(cents, expectedCents);
            // The file of the case without rows has no first or last record to ask for.
            if (!dbf.records.isEmpty()) {
                EXPECT_EQ(dbf.records.last()[2], QStringLiteral("Rand %1").arg(first + dbf.records.size() - 1));
                // The same day rule as in numberedRows. The second file starts at row 65001, and
                // 65001 % 365 = 31, so its first day is 20240201.
                EXPECT_EQ(dbf.records.first()[3],
                          QDate(2024, 1, 1).addDays(first % 365).toString(QStringLiteral("yyyyMMdd")));
            }
            first += dbf.records.size();
        }
        EXPECT_EQ(first - 1, c.rows);
    }
}

TEST(ReportDbfExport, ExistingFilesFailuresAndColumnsWithoutADbfKind)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("x"));
    // One row over the limit, the fewest that need a second file.
    auto rs = numberedRows(65001);
    // A column dBase has no field for is written as text and said; Romanian
    // letters reach Windows-1250 as their cedilla forms; a long text is cut and said.
    rs.columns.append({QStringLiteral("Amprenta"), FieldType::Blob, 0});
    // Size 0 declares no width, so the width has to come from the texts themselves.
    rs.columns.append({QStringLiteral("Nota"), FieldType::String, 0});
    // Declared wider than a dBase field, its texts all short: nothing is cut.
    rs.columns.append({QStringLiteral("Explicatie"), FieldType::String, 500});
    for (auto& row : rs.rows)
        row << QVariant(QByteArray("\x01\xff", 2)) << QVariant(QStringLiteral("Scăzut")) << QVariant(QStringLiteral("scurt"));
    // Index 5 is "Nota", after the four base columns and "Amprenta". Both changed rows land in the
    // first file, the one that is read back.
    rs.rows[0][5] = QStringLiteral("Ștefan și Țară");
    rs.rows[1][5] = QString(300, QLatin1Char('a'));

    // The second file's place is taken by a folder: replacing is allowed,
    // writing fails, and the first file is still there.
    QDir(dir.path()).mkdir(QStringLiteral("2_x.dbf"));
    QStringList asked;
    auto yes = [&](const QString& p) {
        asked << p;
        return true;
    };
    auto done = pv::reports::WriteDbfFiles(chosen, rs, true, yes);
    // Only the second name is taken at this point, so the first file must be written without a
    // question.
    EXPECT_EQ(asked, QStringList{dir.filePath(QStringLiteral("2_x.dbf"))});
    EXPECT_EQ(done.written, QStringList{dir.filePath(QStringLiteral("1_x.dbf"))});
    ASSERT_EQ(done.failures.size(), 1);
    EXPECT_TRUE(done.failures[0].startsWith(QStringLiteral("Eroare la generarea fisierului ")
                                            + QDir::toNativeSeparators(dir.filePath(QStringLiteral("2_x.dbf")))))
        << done.failures[0].toStdString();
    EXPECT_EQ(done.textColumns, QStringList{QStringLiteral("Amprenta")});
    EXPECT_EQ(done.cutColumns, QStringList{QStringLiteral("Nota")});
    const DbfFile first = readDbf(dir.filePath(QStringLiteral("1_x.dbf")));
    ASSERT_TRUE(first.ok);
    ASSERT_EQ(first.fields.size(), 7);
    EXPECT_EQ(first.records[0][6], QStringLiteral("scurt"));
    // The bytes 01 and FF come out as the text "01ff", two hexadecimal digits for each.
    EXPECT_EQ(first.fields[4].type, 'C');
    EXPECT_EQ(first.records[0][4], QStringLiteral("01ff"));
    EXPECT_EQ(first.records[0][5], QStringLiteral("Ştefan şi Ţară"));
    // 254 characters is the widest text field, so 46 of the 300 are dropped.
    EXPECT_EQ(first.records[1][5], QString(254, QLatin1Char('a')));

    // Refusing to replace an existing file stops the whole export.
    QDir(dir.path()).rmdir(QStringLiteral("2_x.dbf"));
    // 1_x.dbf is left from the run above and raises the question. The folder had to go first,
    // because QFile::exists is also true for a folder and the last check would fail on it.
    asked.clear();
    done = pv::reports::WriteDbfFiles(chosen, rs, true, [&](const QString& p) {
        asked << p;
        return false;
    });
    EXPECT_TRUE(done.stopped);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(done.written.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("2_x.dbf"))));
}

// Adds nothing to its base; it gives the screen tests a suite name of their own, which the
// instantiation at the end uses.
class ReportExportScreenTest : public pv::test::ScreenTest {};

// One report form is taken through all the export kinds in turn. Each step sets the file name in
// "asked", picks a radio button and clicks export, then looks at the file, the messages and the
// opened documents. The steps depend on their order, since the lists are cleared only at some
// points and the header setting is deleted halfway.
TEST_P(ReportExportScreenTest, TheExportPanelWritesWhatTheGridShows)
{
    QStringList messages;
    pv::ScopedMessageHook hook([&](const pv::MessageRequest& m) {
        messages << m.text;
        return pv::MessageButton::Yes;
    });
    QTemporaryDir dir;
    QString asked;
    // Set for the class, not for one form. The lambda holds "asked" by reference, so assigning it
    // before a click chooses the file for that export. It and the document opener refer to locals,
    // which is why both are reset at the end.
    pv::TFFBaseForm::SetSaveFileQuestion([&](QWidget*, const QString&) { return asked; });
    QStringList opened;
    pv::TFFBaseForm::SetDocumentOpener([&](const QString& f) { opened << f; });
    auto& con = programConnection();
    con.execute(QStringLiteral("delete from _Initializari where Nume = 'Antet'"));
    con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('Antet', 'SC Test SRL, Cluj')"));

    // A report of the test: one painted bold row among plain ones.
    pv::db::ProcedureDef def;
    def.name = QStringLiteral("_rpt__TestExport");
    def.params = {{QStringLiteral("@Text"), FieldType::String, pv::db::ParamDirection::Input, 0, {}},
                  {QStringLiteral("@DeLa"), FieldType::DateTime, pv::db::ParamDirection::Input, 0, {}}};
    // The first cell repeats the @Text parameter, so a text typed in the form can be followed
    // through the procedure into each export.
    def.body = [](pv::db::ProcCall& call) {
        pv::db::ResultSet rs;
        rs.columns = {{QStringLiteral("Nume"), FieldType::String, 40},
                      {QStringLiteral("Sume|Valoare"), FieldType::Money, 0},
                      {QStringLiteral("Color"), FieldType::Integer, 0},
                      {QStringLiteral("Font"), FieldType::String, 100}};
        // The plain row has null Color and Font. In the other, Font's 16711680 is 0xFF0000, which
        // with red in the lowest byte is blue. The TAB in its name tests the separators of the
        // text export.
        rs.rows = {{call.in(QStringLiteral("@Text")), QVariant::fromValue(pv::Money::fromRaw(125000)), QVariant(), QVariant()},
                   {QStringLiteral("Total\tgeneral"), QVariant::fromValue(pv::Money::fromRaw(-5000)), qint64(255),
                    QStringLiteral("Color=16711680;Style=Bold;")}};
        call.setResult(rs);
    };
    // The registry is shared by the whole process, so the definition is removed again when the
    // test ends.
    pv::db::ProcedureRegistry::instance().add(def);
    con.execute(QStringLiteral("insert into QIV_REP_REPORTCATEGORY (REPORTCATEGORYID, NAME) values (9901, 'Export test')"));
    // PROCEDURENAME must match the registered name, and the PARAMNAME values below must match the
    // procedure's parameters.
    con.execute(QStringLiteral("insert into QIV_REP_REPORT (REPORTID, REPORTCATEGORYID, NAME, PROCEDURENAME) "
                               "values (9901, 9901, 'Raport export', '_rpt__TestExport')"));
    con.execute(QStringLiteral("insert into QIV_REP_PARAM (PARAMID, REPORTID, NAME, PARAMNAME) values (9901, 9901, 'Text', '@Text')"));
    con.execute(QStringLiteral("insert into QIV_REP_PARAM (PARAMID, REPORTID, NAME, PARAMNAME, ISDATETIME) "
                               "values (9902, 9901, 'De la', '@DeLa', 1)"));

    QAction* a = mainForm().CatalogueAction(QStringLiteral("acRaport"));
    ASSERT_NE(a, nullptr);
    a->trigger();
    pv::TFFAlegereRaport* chooser = nullptr;
    for (QWidget* w : mainForm().ChildWindows())
        if (auto* f = qobject_cast<pv::TFFAlegereRaport*>(w))
            chooser = f;
    ASSERT_NE(chooser, nullptr);
    auto* cats = chooser->findChild<QListWidget*>(QStringLiteral("grdCategorii"));
    // Found by its text, since the demo's own categories may stand in the list as well. No report
    // is picked afterwards: this category has just one.
    for (int i = 0; i < cats->count(); ++i)
        if (cats->item(i)->text() == QLatin1String("Export test"))
            cats->setCurrentRow(i);
    ASSERT_TRUE(pv::test::Click(chooser, "btnExecuta"));
    auto* form = chooser->LastReportForm();
    ASSERT_NE(form, nullptr);

    // Nothing to export before a run.
    ASSERT_TRUE(pv::test::Click(form, "btnExporta"));
    EXPECT_EQ(messages.value(0), QStringLiteral("Pentru export, trebuie sa aveti date in lista!"));
    messages.clear();

    // The quotes and the colon must reach the outputs unchanged. The date filter stays empty for
    // the print check further down.
    ASSERT_TRUE(pv::test::Type(form, "prmText", QStringLiteral("Sir 'a: b'")));
    ASSERT_TRUE(pv::test::Click(form, "btnExecuta"));
    // The report runs in the background, so its rows can be counted only once the form says it has
    // finished.
    QTRY_VERIFY_WITH_TIMEOUT(!form->IsRunning(), 60000);
    ASSERT_EQ(form->ResultModel()->rowCount(), 2);

    // The formatted spreadsheet: header, titles, the rows with their look.
    asked = dir.filePath(QStringLiteral("raport"));
    ASSERT_TRUE(pv::test::Click(form, "rbExcelFormatat"));
    ASSERT_TRUE(pv::test::Click(form, "btnExporta"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // An assertion that ends the test, because opened[0] is read next. The name was given without
    // an ending and comes back with ".xlsx".
    ASSERT_EQ(opened.value(0), dir.filePath(QStringLiteral("raport.xlsx")));
    const auto sheet = pv::test::readXlsx(opened[0]);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.cells.value(QStringLiteral("A1")).value, QStringLiteral("SC Test SRL, Cluj"));
    EXPECT_EQ(sheet.cells.value(QStringLiteral("A3")).value, QStringLiteral("Nume"));
    // The '|' that parts a group from its column in the grid's caption becomes " - " in the sheet.
    EXPECT_EQ(sheet.cells.value(QStringLiteral("B3")).value, QStringLiteral("Sume - Valoare"));
    EXPECT_FALSE(sheet.cells.contains(QStringLiteral("C3"))); // Color and Font stay hidden
    EXPECT_EQ(sheet.cells.value(QStringLiteral("A4")).value, QStringLiteral("Sir 'a: b'"));
    EXPECT_EQ(sheet.cells.value(QStringLiteral("B4")).value.toDouble(), 12.5);
    EXPECT_TRUE(sheet.cells.value(QStringLiteral("B4")).fill.isEmpty());
    // Color 255 is red (red in the lowest byte).
    EXPECT_EQ(sheet.cells.value(QStringLiteral("A5")).fill.toUpper(), QStringLiteral("FF0000"));
    EXPECT_TRUE(sheet.cells.value(QStringLiteral("B5")).bold);
    EXPECT_EQ(sheet.cells.value(QStringLiteral("B5")).value.toDouble(), -0.5);

    // A missing header setting stops the formatted export with its message.
    con.execute(QStringLiteral("delete from _Initializari where Nume = 'Antet'"));
    opened.clear();
    ASSERT_TRUE(pv::test::Click(form, "btnExporta"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(messages.value(0).contains(QStringLiteral("Antet"))) << messages.value(0).toStdString();
    messages.clear();

    // Tab-separated text: every value led by a TAB, a TAB inside a value a blank.
    // A name typed without its ending gets ".csv".
    asked = dir.filePath(QStringLiteral("raport"));
    ASSERT_TRUE(pv::test::Click(form, "rbCSV"));
    ASSERT_TRUE(pv::test::Click(form, "btnExporta"));
    QFile csv(dir.filePath(QStringLiteral("raport.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Unlike the sheet, the text has the Color and Font columns and keeps '|' in the titles. Nulls
    // are empty values. The last line also ends with a line break, which gives the empty string at
    // the end of the split.
    EXPECT_EQ(QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("\tNume\tSume|Valoare\tColor\tFont"), QStringLiteral("\tSir 'a: b'\t12.5\t\t"),
                           QStringLiteral("\tTotal general\t-0.5\t255\tColor=16711680;Style=Bold;"), QString()}));

    // Print: the header lines, the filters, the rows.
    pv::report::ReportLayout printed;
    {
        // Takes the place of showing the dialog: the layout is copied out while the preview
        // exists, and Rejected closes it. The block limits the hook to this one export.
        pv::ScopedModalHook modal([&](QDialog& d) {
            if (auto* p = qobject_cast<pv::report::ReportPreviewDialog*>(&d))
                printed = p->layout();
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(pv::test::Click(form, "rbPrint"));
        ASSERT_TRUE(pv::test::Click(form, "btnExporta"));
    }
    ASSERT_EQ(printed.pages.size(), 1);
    const QStringList texts = printed.pages[0].texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Filtre:")));
    EXPECT_TRUE(texts.contains(QStringLiteral("\t\tText = Sir 'a: b'")));
    // An empty date is left out of the filters.
    for (const QString& t : texts)
        EXPECT_FALSE(t.contains(QStringLiteral("De la"))) << t.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Total\tgeneral")) || texts.contains(QStringLiteral("Total general")));
    // Print shows two decimals, where the text export wrote -0.5.
    EXPECT_TRUE(texts.contains(QStringLiteral("-0.50")));
    // The rendered page shows the rows' look: the total row on the red of its
    // Color in the blue of its Font; the plain row on white in black.
    {
        // Layout measures are in millimetres, so 8 dots turn a width of 210 mm into 1680 pixels.
        // The image is given the same density, 8000 dots per metre, so that font sizes in points
        // scale along with the rects.
        constexpr double dotsPerMm = 8;
        QImage page(int(printed.pageWidth * dotsPerMm), int(printed.pageHeight * dotsPerMm), QImage::Format_RGB32);
        page.setDotsPerMeterX(int(dotsPerMm * 1000));
        page.setDotsPerMeterY(int(dotsPerMm * 1000));
        page.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&page);
            pv::report::paintPage(painter, printed.pages[0], dotsPerMm);
        }
        // The ground is the rect's corner; the ink is counted as the pixels
        // close to a colour (the glyphs' edges are blends).
        auto pixelsOf = [&](const QString& text) {
            QRectF rect;
            for (const auto& it : printed.pages[0].items)
                if (it.kind == pv::report::LayoutItem::Text && it.text == text)
                    rect = it.rect;
            return QRect(int(rect.x() * dotsPerMm), int(rect.y() * dotsPerMm), int(rect.width() * dotsPerMm),
                         int(rect.height() * dotsPerMm));
        };
        // Adds up the differences of the three channels and counts a pixel below 120. QRect's
        // bottom() and right() are inside the rect, hence the <= in both loops.
        auto inkCount = [&](const QRect& px, const QColor& ink) {
            int n = 0;
            for (int yy = px.top(); yy <= px.bottom(); ++yy)
                for (int xx = px.left(); xx <= px.right(); ++xx) {
                    const QColor c = page.pixelColor(xx, yy);
                    if (qAbs(c.red() - ink.red()) + qAbs(c.green() - ink.green()) + qAbs(c.blue() - ink.blue()) < 120)
                        ++n;
                }
            return n;
        };
        const QRect total = pixelsOf(QStringLiteral("-0.50"));
        // One pixel in from the corner, clear of the edge where rounding to whole pixels could
        // show the neighbour's ground.
        EXPECT_EQ(page.pixelColor(total.topLeft() + QPoint(1, 1)), QColor(255, 0, 0));
        EXPECT_GT(inkCount(total, QColor(0, 0, 255)), 10);
        // Blends of blue ink on red keep red and blue adding up to about 255, too far from black
        // to be counted, so even a few black pixels would mean the font colour was missed.
        EXPECT_EQ(inkCount(total, QColor(Qt::black)), 0);
        const QRect plainRow = pixelsOf(QStringLiteral("12.50"));
        EXPECT_EQ(page.pixelColor(plainRow.topLeft() + QPoint(1, 1)), QColor(Qt::white));
        EXPECT_GT(inkCount(plainRow, QColor(Qt::black)), 10);
        // Grey edges of black glyphs differ from blue by 255 or more, so they can't count as blue.
        EXPECT_EQ(inkCount(plainRow, QColor(0, 0, 255)), 0);
    }

    // DBF: one file for two rows, said; the panel is off while a report runs.
    asked = dir.filePath(QStringLiteral("raport.dbf"));
    ASSERT_TRUE(pv::test::Click(form, "rbDBF"));
    ASSERT_TRUE(pv::test::Click(form, "btnExporta"));
    // The list was last cleared after the missing header setting, so finding this text first also
    // shows that the text and print exports gave no message.
    EXPECT_EQ(messages.value(0), QStringLiteral("Fisierul ") + QDir::toNativeSeparators(dir.filePath(QStringLiteral("1_raport.dbf")))
                                     + QStringLiteral(" generat cu succes!"));
    EXPECT_EQ(readDbf(dir.filePath(QStringLiteral("1_raport.dbf"))).records.size(), 2);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("2_raport.dbf"))));

    pv::db::ProcedureRegistry::instance().remove(def.name);
    pv::TFFBaseForm::SetSaveFileQuestion({});
    pv::TFFBaseForm::SetDocumentOpener({});
}

TEST_P(ReportExportScreenTest, EveryDemoCatalogueReportRunsAndExports)
{
    auto& con = programConnection();
    // The demo's reports are headed by the demo company itself, not by a
    // fixed partner such as the state budget.
    EXPECT_EQ(con.scalar(QStringLiteral("select Valoare from _Initializari where Nume = 'Antet'")).toString(),
              QStringLiteral("Porvento Demo SRL"));
    const auto reports = con.select(QStringLiteral("select NAME, PROCEDURENAME from QIV_REP_REPORT order by REPORTID"));
    // Without a lower limit an empty catalogue would pass, as the loop would have nothing to
    // check.
    ASSERT_GE(reports.rowCount(), 5);
    QTemporaryDir dir;
    for (const auto& r : reports.rows) {
        const QString name = r.value(0).toString();
        SCOPED_TRACE(name.toStdString());
        // The catalogue names its procedures as plain text, so a misspelt or unregistered one is
        // noticed only by looking it up.
        const pv::db::ProcedureDef* def = pv::db::ProcedureRegistry::instance().find(r.value(1).toString());
        ASSERT_NE(def, nullptr);
        // Every filter left empty, as a user who runs it at once.
        pv::db::Params p = def->makeParams();
        pv::db::ResultSet rs;
        ASSERT_NO_THROW(rs = con.callProcedure(def->name, p));
        ASSERT_GT(rs.columnCount(), 0);
        // A copy is edited, because remove() changes the string in place. "_rpt__StocGestiune"
        // gives the file name "rptStocGestiune".
        const QString base = dir.filePath(QString(def->name).remove(QLatin1Char('_')));
        // Replacing is allowed, so two reports on the same procedure can write to the same names
        // in turn.
        const auto dbf = pv::reports::WriteDbfFiles(base + QStringLiteral(".dbf"), rs, true, [](const QString&) { return true; });
        EXPECT_TRUE(dbf.failures.isEmpty()) << dbf.failures.join(QLatin1Char('\n')).toStdString();
        // Each column of the demo reports must have a dBase kind of its own; none may fall back to
        // text.
        EXPECT_TRUE(dbf.textColumns.isEmpty()) << dbf.textColumns.join(QLatin1Char(',')).toStdString();
        int written = 0;
        for (const QString& f : dbf.written)
            written += readDbf(f).records.size();
        // Summed over the files, so it holds for split results too. A file that can't be read to
        // its end brings too few records and fails here.
        EXPECT_EQ(written, rs.rowCount());
        EXPECT_NO_THROW(pv::reports::WriteTabText(base + QStringLiteral(".csv"), rs));
    }
}

} // namespace

// Runs both screen tests of the suite; the dBase tests above are plain TESTs and need no
// instantiation.
PV_INSTANTIATE_DB_TEST(ReportExportScreenTest);
