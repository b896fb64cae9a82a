// The grid exporter, read back from the workbook it writes: the title,
// header and footer blocks, merged multi-level titles, typed values, the
// row events' colours, and a failed export that leaves nothing behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "framework/data/QivError.h"
#include "framework/forms/GridEhExcelExporter.h"
#include "platform/dataset/DataSet.h"
#include "platform/system/ShellOpen.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/XlsxReadBack.h"

using namespace pv;

namespace {

QVariant money(double v) { return QVariant::fromValue(Money::fromDouble(v)); }

// A ledger-like list: account, a "Sume" group over debit and credit, a
// date and a note; a sum under the debit.
struct Fixture {
    ds::DataSet d;
    wdg::DataSource source{&d};
    wdg::DBGrid grid;
    QStringList opened;
    sys::DocumentOpener previous;
    Fixture()
    {
        d.addField(QStringLiteral("Cont"), ds::FieldType::String, 20);
        d.addField(QStringLiteral("Debit"), ds::FieldType::Money);
        d.addField(QStringLiteral("Credit"), ds::FieldType::Money);
        d.addField(QStringLiteral("Data"), ds::FieldType::Date);
        d.addField(QStringLiteral("Nota"), ds::FieldType::String, 40);
        d.createDataSet();
        d.appendRecord({QStringLiteral("4111"), money(100.5), QVariant(), QDate(2024, 3, 5), QStringLiteral("=SUM(A1)")});
        d.appendRecord({QStringLiteral("401"), money(20), money(120.5), QDate(2024, 12, 31), QVariant()});
        grid.setObjectName(QStringLiteral("DBGridEh1"));
        grid.setDataSource(&source);
        grid.columns().add(QStringLiteral("Cont"), QStringLiteral("Cont"));
        grid.columns().add(QStringLiteral("Debit"), QStringLiteral("Sume|Debit"))->setFooter(wdg::FooterKind::Sum);
        grid.columns().add(QStringLiteral("Credit"), QStringLiteral("Sume|Credit"));
        grid.columns().add(QStringLiteral("Data"), QStringLiteral("Data"));
        grid.columns().add(QStringLiteral("Nota"), QStringLiteral("Nota"));
        d.first();
        d.next(); // the export must leave the cursor here
        previous = sys::setDocumentOpener([this](const QString& f) {
            opened << f;
            return true;
        });
    }
    ~Fixture() { sys::setDocumentOpener(previous); }
};

} // namespace

TEST(GridEhExcelExporter, WritesTheFormattedGridAndOpensIt)
{
    Fixture fx;
    QTemporaryDir dir;
    TGridEhExcelExporter e;
    e.SetDBGridEh(&fx.grid);
    e.FileName = dir.filePath(QStringLiteral("fisa.xlsx"));
    e.Title.Text = QStringList{QStringLiteral("Fisa de cont"), QStringLiteral("Martie 2024")};
    e.Header.LeftText = QStringList{QStringLiteral("SC Exemplu SRL")};
    e.Header.RightText = QStringList{QStringLiteral("Pagina 1")};
    e.Footer.CenterText = QStringList{QStringLiteral("Intocmit")};
    e.FixedColor = QColor(0x87, 0xCE, 0xEB);
    e.Title.Font = QFont(QStringLiteral("Tahoma"));
    e.Title.Font.setBold(true);
    int asked = 0;
    e.OnGetDataColor = [&](QColor& c) {
        // Asked with the dataset on each record in turn.
        c = fx.d.fieldByName(QStringLiteral("Cont"))->asString() == QLatin1String("401") ? QColor(0xFF, 0, 0)
                                                                                          : QColor(0, 0xFF, 0);
        ++asked;
    };
    ASSERT_TRUE(e.Export());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(fx.opened, QStringList{e.FileName});
    EXPECT_EQ(fx.d.recNo(), 2);

    const test::XlsxSheet s = test::readXlsx(e.FileName);
    ASSERT_TRUE(s.ok);
    // Rows: 1-2 title, 3 empty, 4 header, 5 empty, 6-7 titles, 8-9 data,
    // 10 footer values, 11 empty, 12 footer block.
    EXPECT_EQ(s.cells["A1"].value, QStringLiteral("Fisa de cont"));
    EXPECT_EQ(s.cells["A2"].value, QStringLiteral("Martie 2024"));
    EXPECT_EQ(s.cells["A1"].fontName, QStringLiteral("Tahoma"));
    EXPECT_TRUE(s.cells["A1"].bold);
    // A font nobody set keeps the sheet's own.
    EXPECT_EQ(s.cells["A8"].fontName, QStringLiteral("Calibri"));
    EXPECT_EQ(s.cells["A4"].value, QStringLiteral("SC Exemplu SRL"));
    EXPECT_EQ(s.cells["E4"].value, QStringLiteral("Pagina 1"));
    EXPECT_EQ(s.cells["E4"].align, QStringLiteral("right"));
    QStringList merges = s.merges;
    merges.sort();
    // Each title line across the five columns; "Sume" over debit and
    // credit; the one-level titles reach down through both title rows.
    EXPECT_EQ(merges, (QStringList{"A1:E1", "A2:E2", "A6:A7", "B6:C6", "D6:D7", "E6:E7"}));
    EXPECT_EQ(s.cells["B6"].value, QStringLiteral("Sume"));
    EXPECT_EQ(s.cells["B6"].align, QStringLiteral("center"));
    EXPECT_EQ(s.cells["B7"].value, QStringLiteral("Debit"));
    EXPECT_EQ(s.cells["C7"].value, QStringLiteral("Credit"));
    EXPECT_EQ(s.cells["A6"].fill, QStringLiteral("87CEEB"));
    EXPECT_TRUE(s.cells["C7"].border);

    // Numbers as numbers, dates as dates, text as text (a leading "=" included).
    EXPECT_EQ(s.cells["A8"].type, QStringLiteral("s"));
    EXPECT_EQ(s.cells["A8"].value, QStringLiteral("4111"));
    EXPECT_EQ(s.cells["B8"].type, QString());
    EXPECT_EQ(s.cells["B8"].value.toDouble(), 100.5);
    EXPECT_EQ(s.cells["D8"].value.toDouble(), 45356.0); // 5 March 2024
    EXPECT_EQ(s.cells["D8"].numberFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(s.cells["E8"].type, QStringLiteral("s"));
    EXPECT_EQ(s.cells["E8"].value, QStringLiteral("=SUM(A1)"));
    // The row colour comes from the event; an empty cell still has it and its border.
    EXPECT_EQ(s.cells["A8"].fill, QStringLiteral("00FF00"));
    EXPECT_EQ(s.cells["A9"].fill, QStringLiteral("FF0000"));
    ASSERT_TRUE(s.cells.contains(QStringLiteral("C8")));
    EXPECT_EQ(s.cells["C8"].fill, QStringLiteral("00FF00"));
    EXPECT_TRUE(s.cells["C8"].border);
    EXPECT_EQ(s.cells["D9"].value.toDouble(), 45657.0); // 31 December 2024

    EXPECT_EQ(s.cells["B10"].value.toDouble(), 120.5);
    EXPECT_EQ(s.cells["B10"].fill, QStringLiteral("FFFFE1"));
    EXPECT_EQ(s.cells["C12"].value, QStringLiteral("Intocmit"));
    EXPECT_EQ(s.cells["C12"].align, QStringLiteral("center"));
    // Widths fitted to the texts.
    EXPECT_GE(s.widths.value(5), 8.0);
    EXPECT_GE(s.widths.value(1), 6.0);
}

TEST(GridEhExcelExporter, WithoutEventsTheDataColourCoversTheArea)
{
    Fixture fx;
    QTemporaryDir dir;
    TGridEhExcelExporter e;
    e.SetDBGridEh(&fx.grid);
    e.FileName = dir.filePath(QStringLiteral("plain.xlsx"));
    e.Color = QColor(0xEE, 0xEE, 0xEE);
    ASSERT_TRUE(e.Export());
    const test::XlsxSheet s = test::readXlsx(e.FileName);
    ASSERT_TRUE(s.ok);
    // No title or header: the titles start at row 1.
    EXPECT_EQ(s.cells["B1"].value, QStringLiteral("Sume"));
    EXPECT_EQ(s.cells["A3"].fill, QStringLiteral("EEEEEE"));
    EXPECT_EQ(s.cells["C3"].fill, QStringLiteral("EEEEEE"));
}

TEST(GridEhExcelExporter, AFailedExportSaysWhyAndLeavesNothing)
{
    Fixture fx;
    QTemporaryDir dir;
    TGridEhExcelExporter e;
    e.SetDBGridEh(&fx.grid);
    e.FileName = dir.filePath(QStringLiteral("missing/fisa.xlsx"));
    try {
        e.Export();
        ADD_FAILURE() << "an export into a missing folder was reported done";
    } catch (const EQivException& x) {
        EXPECT_TRUE(x.message().startsWith(QStringLiteral("Exportul in Excel nu a reusit (")));
        EXPECT_TRUE(x.message().contains(QStringLiteral("No such file or directory"))) << x.message().toStdString();
    }
    EXPECT_TRUE(fx.opened.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(fx.d.recNo(), 2);

    // A closed dataset: nothing to export, nothing opened.
    fx.d.close();
    EXPECT_FALSE(e.Export());
    EXPECT_TRUE(fx.opened.isEmpty());
}
