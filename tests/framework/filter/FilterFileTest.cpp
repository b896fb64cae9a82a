/*
 * Saves chosen filter conditions to a file and loads them back through TFilterClientDataset,
 * checking the lines, the loaded conditions and the SQL built from them. Both tests offer the same
 * fields first, because a loaded line is matched to an offered field by its display name and is
 * dropped when there is none. One test writes with one dataset and reads with a second, so that
 * the file alone links them; the other reads a file written by hand.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include "framework/data/FilterClientDataset.h"

using namespace pv;
using pv::db::FieldType;

namespace {

// A filter with the fields of a list of partners.
void offerFields(TFilterClientDataset& f)
{
    const struct { const char* name; const char* expr; FieldType type; bool noOperand; } fields[] = {
        {"Nume", "P.Nume", FieldType::String, false},
        {"Data", "P.Data", FieldType::DateTime, false},
        {"Activ", "P.Activ", FieldType::Integer, false},
        {"Fara cod", "P.Cod is null", FieldType::String, true},
    };
    for (const auto& d : fields) {
        TFilterField* fld = f.FilterFields()->Add();
        fld->SetDisplayName(d.name);
        fld->SetFilterExpression(d.expr);
        fld->SetFilterType(d.type);
        fld->SetNoOperand(d.noOperand);
    }
}

QString readAll(const QString& path)
{
    // Opened without QIODevice::Text, so the \r\n between the lines is not turned into \n and the
    // test can split on it.
    QFile file(path);
    // ASSERT_TRUE does not fit here: it returns without a value, which a function returning
    // QString does not allow.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

void writeAll(const QString& path, const QString& text)
{
    QFile file(path);
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

TEST(FilterFile, RoundTripKeepsDatesQuotesAndTags)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.flt");
    TFilterClientDataset a;
    offerFields(a);
    a.SaveFilterToFile(path);
    EXPECT_FALSE(QFile::exists(path)); // nothing chosen, nothing written

    // The text holds the file's own closing tag and an entity, and must come back as typed, not be
    // read as markup.
    a.AddConditionEntry("Nume", " = ", "Nume = O'Brien </Display>&lt; & x", "O'Brien </Display>&lt; & x");
    a.AddConditionEntry("Data", " >= ", "Data >= 05/01/2024", QDate(2024, 1, 5));
    a.AddConditionEntry("Fara cod", "", "Fara cod", QVariant());
    a.SaveFilterToFile(path);

    const QStringList lines = readAll(path).split("\r\n");
    // Three conditions give exactly three pieces, so no line break follows the last line.
    ASSERT_EQ(lines.size(), 3);
    // The date 2024-01-05 is stored as the day number 45296, while the display text keeps the form
    // 05/01/2024.
    EXPECT_EQ(lines[1], "<Display>Data >= 05/01/2024</Display><FieldDisplayName>Data</FieldDisplayName>"
                        "<Operand> >= </Operand><Value>45296</Value>");

    TFilterClientDataset b;
    offerFields(b);
    b.LoadFilterFromFile(path);
    ASSERT_EQ(b.Conditions().size(), 3);
    EXPECT_EQ(b.Conditions()[0].Text, "Nume = O'Brien </Display>&lt; & x");
    EXPECT_EQ(b.BuildWhere(), a.BuildWhere());
    EXPECT_EQ(b.BuildWhere(),
              "UPPER(CAST(P.Nume AS VARCHAR)) = 'O''BRIEN </DISPLAY>&LT; & X'"
              " AND P.Data >= '2024-01-05 00:00:00.000' AND P.Cod is null");
}

TEST(FilterFile, LinesThatTryToInjectFilterForTheirTextOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rau.flt");
    writeAll(path,
             // a value closing the quote: filters for the text
             "<Display>x</Display><FieldDisplayName>Nume</FieldDisplayName><Operand> = </Operand>"
             "<Value>a' or '1'='1</Value>\r\n"
             // an operand carrying SQL: the line is dropped
             "<Display>y</Display><FieldDisplayName>Activ</FieldDisplayName>"
             "<Operand> = 1 or 1 = 1 or P.Activ = </Operand><Value>1</Value>\r\n"
             // a field that is not offered: dropped
             "<Display>z</Display><FieldDisplayName>1=1) or (1</FieldDisplayName><Operand> = </Operand>"
             "<Value>1</Value>\r\n"
             // a number holding SQL: kept, refused when formatted
             "<Display>w</Display><FieldDisplayName>Activ</FieldDisplayName><Operand> = </Operand>"
             "<Value>1 or 1=1</Value>");
    TFilterClientDataset f;
    offerFields(f);
    f.LoadFilterFromFile(path);
    ASSERT_EQ(f.Conditions().size(), 2);
    EXPECT_EQ(f.ConditionValueText(f.Conditions()[0]), "'A'' OR ''1''=''1'");
    EXPECT_ANY_THROW(f.BuildWhere());
    // The number that cannot be formatted makes BuildWhere throw for the whole list; without it
    // the first condition can be built.
    f.RemoveCondition(1);
    EXPECT_EQ(f.BuildWhere(), "UPPER(CAST(P.Nume AS VARCHAR)) = 'A'' OR ''1''=''1'");
}

} // namespace
