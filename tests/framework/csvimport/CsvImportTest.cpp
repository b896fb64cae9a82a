// The comma-separated import's reading, grouping and checking, apart from
// any window: records with quotes, documents whose rows interleave, and
// each refused line with its number and reason.
#include <gtest/gtest.h>

#include "framework/data/CsvImport.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Money.h"

using namespace pv;

namespace {

QStringList values(const QString& text)
{
    const QList<TCsvRecord> r = ReadCsvRecords(text);
    return r.size() == 1 ? r[0].Values : QStringList{QStringLiteral("<%1 records>").arg(r.size())};
}

const TImportFields Fields = {
    {QStringLiteral("NrDoc"), QStringLiteral("varchar(10)"), QStringLiteral("header")},
    {QStringLiteral("Data"), QStringLiteral("datetime"), QStringLiteral("header")},
    {QStringLiteral("Partener"), QStringLiteral("varchar(20)"), QStringLiteral("header")},
    {QStringLiteral("Articol"), QStringLiteral("varchar(10)"), QStringLiteral("detail")},
    {QStringLiteral("Cantitate"), QStringLiteral("money"), QStringLiteral("detail")},
    {QStringLiteral("IdCentruCost"), QStringLiteral("int"), QStringLiteral("detailofdetail")},
    {QStringLiteral("Procent"), QStringLiteral("money"), QStringLiteral("detailofdetail")},
};

// Fields in file order: each field's column is its position.
int columnInOrder(const QString& name)
{
    for (int i = 0; i < Fields.size(); ++i)
        if (Fields[i].Name == name)
            return i;
    return -1;
}

// Line numbers are the file's: the titles are line 1.
const char* const File = "Nr,Data,Partener,Articol,Cant,Centru,Procent\r\n"
                         "A1,31.12.2024,\"Alfa, SRL\",P1,2,1,60\r\n"
                         "B7,31-12-2024,\"Beta \"\"Grup\"\"\",P9,1,2,100\r\n"
                         "A1,31.12.2024,\"Alfa, SRL\",P1,2,2,40\r\n"
                         "\r\n"
                         "A1,31.12.2024,\"Alfa, SRL\",P2,5,1,100\r\n"
                         "C3,30/02/2024,Gama,P1,1,1,100\r\n"
                         "B7,31-12-2024,\"Beta \"\"Grup\"\"\",P8,abc,1,100\r\n"
                         "D4,01/01/2025,Delta,P1\r\n"
                         "D4,01/01/2025,Delta,P2,1,1,100\r\n"
                         "E5,2025-01-01,\"Eps,P1,1,1,100\r\n";

} // namespace

TEST(CsvImport, RecordsKeepQuotedCommasQuotesAndLineBreaks)
{
    const struct {
        const char* text;
        QStringList expected;
    } cases[] = {
        {"a,\"b,c\",d", {"a", "b,c", "d"}},
        {"\"x \"\"y\"\"\"", {"x \"y\""}},
        {"a,,", {"a", "", ""}},
        {" a , b ", {" a ", " b "}}, // blanks are the values' own
        {"\"two\nlines\",z\n", {"two\nlines", "z"}},
        {"a,b\r\n\r\n  \n", {"a", "b"}},
        {"\"a\"\rb", {"<2 records>"}}, // a lone CR ends a record, also after quotes
    };
    for (const auto& c : cases)
        EXPECT_EQ(values(QString::fromUtf8(c.text)), c.expected) << c.text;

    // A broken record says why and the next record still starts on its line.
    const QList<TCsvRecord> r = ReadCsvRecords(QStringLiteral("\"ab\"c,d\n\"multi\nline\",x\nok,\"open"));
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].Error, QStringLiteral("text dupa ghilimelele de inchidere"));
    EXPECT_TRUE(r[1].Error.isEmpty());
    EXPECT_EQ(r[1].Line, 2);
    EXPECT_EQ(r[2].Line, 4);
    EXPECT_EQ(r[2].Error, QStringLiteral("ghilimelele deschise nu sunt inchise"));
}

TEST(CsvImport, InterleavedRowsMakeDocumentsAndBadLinesAreNamed)
{
    TCsvImportData data;
    data.Prepare(Fields);
    const QList<TCsvRecord> records = ReadCsvRecords(QString::fromUtf8(File)).mid(1);
    data.Process(records, columnInOrder);

    QStringList errors;
    for (const TCsvImportError& e : data.Errors())
        errors << e.Text();
    EXPECT_EQ(errors, (QStringList{
                          "Linia 7: campul Data: valoarea \"30/02/2024\" nu este o data (zz/ll/aaaa)",
                          "Linia 8: campul Cantitate: valoarea \"abc\" nu este un numar",
                          "Linia 9: are 4 valori, maparea cere cel putin 7",
                          "Linia 11: ghilimelele deschise nu sunt inchise",
                      }));
    // A1, B7, C3, D4: the last three hold a refused line (D4's comes before its good one).
    ds::DataSet* note = data.Note();
    EXPECT_EQ(data.DocumentCount(), 4);
    EXPECT_EQ(data.BadDocuments(), (QSet<int>{2, 3, 4}));
    note->first();
    EXPECT_EQ(note->fieldByName("Partener")->asString(), QStringLiteral("Alfa, SRL"));
    EXPECT_EQ(note->fieldByName("Data")->value().toDateTime(), QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    note->next();
    EXPECT_EQ(note->fieldByName("Partener")->asString(), QStringLiteral("Beta \"Grup\""));
    note->next();
    EXPECT_TRUE(note->fieldByName("Erori")->asString().contains(QStringLiteral("30/02/2024")));

    // Only the good document is left; walking it shows its own lines and
    // each line's own sub-lines.
    data.DropBadDocuments();
    ASSERT_EQ(data.DocumentCount(), 1);
    note->first();
    EXPECT_EQ(note->fieldByName("NrDoc")->asString(), QStringLiteral("A1"));
    ds::DataSet* lines = data.ElemNote();
    ds::DataSet* sub = data.ElemXCentru();
    ASSERT_EQ(lines->recordCount(), 2); // P1 twice in the file is one line
    lines->first();
    EXPECT_EQ(lines->fieldByName("Articol")->asString(), QStringLiteral("P1"));
    EXPECT_EQ(lines->fieldByName("Cantitate")->value().value<Money>(), Money::fromInt(2));
    ASSERT_EQ(sub->recordCount(), 2);
    sub->first();
    EXPECT_EQ(sub->fieldByName("Procent")->value().value<Money>(), Money::fromInt(60));
    sub->next();
    EXPECT_EQ(sub->fieldByName("IdCentruCost")->asInteger(), 2);
    lines->next();
    EXPECT_EQ(lines->fieldByName("Articol")->asString(), QStringLiteral("P2"));
    EXPECT_EQ(sub->recordCount(), 1);
    EXPECT_TRUE(data.Errors().isEmpty());
    // Applying them is no write (they have no server behind them).
    for (ds::DataSet* d : {note, lines, sub})
        EXPECT_EQ(d->applyUpdates(), 0) << d->objectName().toStdString();
}

// A value holding a character no XML may carry (the import hands its rows
// on as XML) is a refused line with its number, not an XML parser's
// message about a line of a text the user never saw.
TEST(CsvImport, ControlCharactersAreRefusedByTheirLine)
{
    TCsvImportData data;
    data.Prepare(Fields);
    const QString file = QStringLiteral("Nr,Data,Partener,Articol,Cant,Centru,Procent\n"
                                        "A1,31.12.2024,Alfa SRL,P1,2,1,60\n"
                                        "B2,31.12.2024,Beta\x01SRL,P1,2,1,60\n"
                                        "C3,31.12.2024,Gama,P\uFFFE,2,1,60\n"
                                        "D4,31.12.2024,\"Delta\tcu\nrand nou\",P1,2,1,60\n");
    data.Process(ReadCsvRecords(file).mid(1), columnInOrder);
    QStringList errors;
    for (const TCsvImportError& e : data.Errors())
        errors << e.Text();
    EXPECT_EQ(errors, (QStringList{
                          "Linia 3: campul Partener: valoarea contine caracterul nepermis U+0001 (pozitia 5)",
                          "Linia 4: campul Articol: valoarea contine caracterul nepermis U+FFFE (pozitia 2)",
                      }));
    EXPECT_EQ(data.BadDocuments(), (QSet<int>{2, 3}));
}

TEST(CsvImport, MappingDecidesWhatIsReadAndChecked)
{
    TCsvImportData data;
    data.Prepare(Fields);
    const QList<TCsvRecord> records = ReadCsvRecords(QString::fromUtf8(File)).mid(1);

    // Nothing mapped: no row, no error.
    data.Process(records, [](const QString&) { return -1; });
    EXPECT_EQ(data.DocumentCount(), 0);
    EXPECT_TRUE(data.Errors().isEmpty());

    // Only the document number and the article: one document per number,
    // one line per article, and the faulty columns are not read at all.
    data.Process(records, [](const QString& name) {
        return name == QLatin1String("NrDoc") ? 0 : name == QLatin1String("Articol") ? 3 : -1;
    });
    EXPECT_EQ(data.DocumentCount(), 4); // E5 is refused: its quote is never closed
    QStringList errors;
    for (const TCsvImportError& e : data.Errors())
        errors << e.Text();
    EXPECT_EQ(errors, QStringList{"Linia 11: ghilimelele deschise nu sunt inchise"});
    data.SetLinked(false);
    EXPECT_EQ(data.ElemNote()->recordCount(), 7);
    EXPECT_EQ(data.ElemXCentru()->recordCount(), 0);

    // A text longer than its field is refused.
    TCsvImportData narrow;
    narrow.Prepare({{QStringLiteral("Nr"), QStringLiteral("varchar(2)"), QStringLiteral("header")}});
    narrow.Process(ReadCsvRecords(QStringLiteral("ABC\n")), [](const QString&) { return 0; });
    ASSERT_EQ(narrow.Errors().size(), 1);
    EXPECT_EQ(narrow.Errors()[0].Text(), QStringLiteral("Linia 1: campul Nr: valoarea \"ABC\" are mai mult de 2 caractere"));

    // Characters are counted, as the engines count a varchar: 100 emoji
    // (200 UTF-16 units) fit a field of 100, 101 do not.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    TCsvImportData hundred;
    hundred.Prepare({{QStringLiteral("Nr"), QStringLiteral("varchar(100)"), QStringLiteral("header")}});
    hundred.Process(ReadCsvRecords(emoji.repeated(100) + QStringLiteral("\n") + emoji.repeated(101) + QStringLiteral("\n")),
                    [](const QString&) { return 0; });
    ASSERT_EQ(hundred.Errors().size(), 1);
    EXPECT_TRUE(hundred.Errors()[0].Text().startsWith(QStringLiteral("Linia 2: "))) << hundred.Errors()[0].Text().toStdString();
}
