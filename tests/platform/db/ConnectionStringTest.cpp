/*
 * Checks how connection strings are parsed, changed and masked, and how they are read from
 * data-link files. The ConnectionString tests work on text alone; the DataLinkFile tests write
 * small files into a temporary folder and read them back, so no database is needed. Bad input has
 * to surface as DbError, and a missing or oversized file has to be named in its message.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/db/ConnectionString.h"

using namespace pv::db;

TEST(ConnectionString, KeysWithoutRegardToCase)
{
    ConnectionString cs(QStringLiteral(
        "provider=PostgreSQL; DATA SOURCE=db.local,5433;initial catalog=Firma;User Id=ana;password=s3cr;et"));
    EXPECT_EQ(cs.engine(), Engine::PostgreSQL);
    EXPECT_EQ(cs.host(), QStringLiteral("db.local"));
    // The port is the part of the data source after the comma.
    EXPECT_EQ(cs.port(), 5433);
    EXPECT_EQ(cs.initialCatalog(), QStringLiteral("Firma"));
    EXPECT_EQ(cs.userId(), QStringLiteral("ana"));
    // The rest behind that separator has no '=' and must not upset the parse.
    EXPECT_EQ(cs.password(), QStringLiteral("s3cr")); // a value ends at ';'
    EXPECT_FALSE(cs.redacted().contains(QStringLiteral("s3cr")));
    EXPECT_EQ(ConnectionString(QStringLiteral("Provider=SQLite;Data Source=a.db")).engine(), Engine::SQLite);
    // Without a port in the data source, PostgreSQL's usual one is assumed.
    EXPECT_EQ(ConnectionString(QStringLiteral("Provider=PostgreSQL;Data Source=h")).port(), 5432);
}

TEST(ConnectionString, UnknownProviderIsAnError)
{
    EXPECT_THROW(ConnectionString(QStringLiteral("Provider=SQLOLEDB.1;Data Source=x")).engine(), DbError);
    // A missing provider is refused like an unknown one; no engine is assumed.
    EXPECT_THROW(ConnectionString(QStringLiteral("Data Source=x")).engine(), DbError);
}

TEST(DataLinkFile, LastMeaningfulLineInUtf8OrUtf16)
{
    QTemporaryDir dir;
    // Two lines could serve as the connection string and a blank line follows them: the later one
    // has to win, and the blank one must be passed over.
    const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                                        "Provider=SQLite;Data Source=first.db\r\n"
                                        "Provider=SQLite;Data Source=ăîș.db\r\n\r\n");
    const QString utf8 = dir.filePath(QStringLiteral("a.udl"));
    QFile f8(utf8);
    ASSERT_TRUE(f8.open(QIODevice::WriteOnly));
    // The three bytes in front are the UTF-8 byte order mark.
    f8.write("\xEF\xBB\xBF" + text.toUtf8());
    // Closing flushes the buffered bytes; a read by name before that could find the file still
    // empty.
    f8.close();
    EXPECT_EQ(readDataLinkFile(utf8), QStringLiteral("Provider=SQLite;Data Source=ăîș.db"));

    const QString utf16 = dir.filePath(QStringLiteral("b.udl"));
    QFile f16(utf16);
    ASSERT_TRUE(f16.open(QIODevice::WriteOnly));
    QByteArray bytes("\xFF\xFE", 2);
    // Writes UTF-16 with the low byte first, as the FF FE mark announces: 'P' (0x0050) becomes 50
    // 00 and 'ă' (0x0103) becomes 03 01.
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    f16.write(bytes);
    f16.close();
    EXPECT_EQ(readDataLinkFile(utf16), QStringLiteral("Provider=SQLite;Data Source=ăîș.db"));

    // "FILE NAME=" is resolved against the given folder.
    EXPECT_EQ(resolveConnectionString(QStringLiteral("FILE NAME=.\\b.udl"), dir.path()),
              QStringLiteral("Provider=SQLite;Data Source=ăîș.db"));
}

TEST(DataLinkFile, MissingOrEmptyFileNamesTheFile)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.udl"));
    try {
        readDataLinkFile(missing);
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(missing));
    }
    const QString empty = dir.filePath(QStringLiteral("empty.udl"));
    QFile f(empty);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A section header and a comment are not connection lines, so nothing is left to return.
    f.write("[oledb]\n; comment only\n");
    f.close();
    EXPECT_THROW(readDataLinkFile(empty), DbError);
    // A file far longer than a data-link file is refused, naming it.
    const QString huge = dir.filePath(QStringLiteral("huge.udl"));
    QFile h(huge);
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    // The filler is one long line starting with ';', and a valid connection line follows it, so
    // only the size can be the reason for the refusal.
    h.write(QByteArray(100 * 1024, ';'));
    h.write("\nProvider=SQLite;Data Source=x.db\n");
    h.close();
    try {
        readDataLinkFile(huge);
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(huge)) << e.message().toStdString();
    }
}

TEST(ConnectionString, QuotedValuesHoldSeparatorsAndRoundTrip)
{
    // Inside quotes ';' and '=' are ordinary characters and a doubled quote stands for one. Blanks
    // around an unquoted value are dropped.
    const ConnectionString cs(QStringLiteral(
        "Provider=PostgreSQL;Password=\"a;b=\"\"c\"\"\";User ID='o''neil';Data Source= srv ;Initial Catalog=x"));
    EXPECT_EQ(cs.password(), QStringLiteral("a;b=\"c\""));
    EXPECT_EQ(cs.userId(), QStringLiteral("o'neil"));
    EXPECT_EQ(cs.dataSource(), QStringLiteral("srv"));
    EXPECT_EQ(cs.initialCatalog(), QStringLiteral("x"));

    // Every value written by withValue reads back as it was.
    for (const QString& pw : {QStringLiteral("a;b=c"), QStringLiteral("\"q\""), QStringLiteral(" edge "),
                              QStringLiteral("it's"), QStringLiteral("plain"), QString()}) {
        // withValue returns a changed copy, so each round starts from the same string. The checks
        // parse its text again, which tests the quoting as well: a value with blanks at its edges
        // comes back whole only if it was quoted.
        const ConnectionString set = cs.withValue(QStringLiteral("password"), pw);
        EXPECT_EQ(ConnectionString(set.text()).password(), pw) << set.text().toStdString();
        // The neighbouring value needs quotes of its own and must survive the rewrite.
        EXPECT_EQ(ConnectionString(set.text()).userId(), QStringLiteral("o'neil"));
    }
    // There is no password key here, so withValue has to add one instead of replacing a value.
    const ConnectionString added = ConnectionString(QStringLiteral("Provider=SQLite;Data Source=a.db"))
                                       .withValue(QStringLiteral("Password"), QStringLiteral("x;y"));
    EXPECT_EQ(added.dataSource(), QStringLiteral("a.db"));
    EXPECT_EQ(added.password(), QStringLiteral("x;y"));
}

TEST(ConnectionString, RedactionMasksThePasswordValueOnly)
{
    struct Case {
        QString text, redacted;
    };
    // In the second case the quoted password contains what looks like another key, so the mask
    // must reach to the closing quote and not stop at the first ';'. The third uses the short key
    // pwd and expects the quoted data source back exactly as written.
    const Case cases[] = {
        // A one-letter password masks its value, not every such letter.
        {QStringLiteral("Provider=PostgreSQL;Data Source=a-host;User ID=ana;Password=a"),
         QStringLiteral("Provider=PostgreSQL;Data Source=a-host;User ID=ana;Password=***")},
        {QStringLiteral("Provider=PostgreSQL;Password=\"x;Data Source=evil\";Data Source=srv"),
         QStringLiteral("Provider=PostgreSQL;Password=***;Data Source=srv")},
        {QStringLiteral("Provider=SQLite;Data Source=\"/a;b/firma.db\";pwd=s"),
         QStringLiteral("Provider=SQLite;Data Source=\"/a;b/firma.db\";pwd=***")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectionString(c.text).redacted(), c.redacted) << c.text.toStdString();
}
