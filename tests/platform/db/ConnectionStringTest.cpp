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
    EXPECT_EQ(cs.port(), 5433);
    EXPECT_EQ(cs.initialCatalog(), QStringLiteral("Firma"));
    EXPECT_EQ(cs.userId(), QStringLiteral("ana"));
    EXPECT_EQ(cs.password(), QStringLiteral("s3cr")); // a value ends at ';'
    EXPECT_FALSE(cs.redacted().contains(QStringLiteral("s3cr")));
    EXPECT_EQ(ConnectionString(QStringLiteral("Provider=SQLite;Data Source=a.db")).engine(), Engine::SQLite);
    EXPECT_EQ(ConnectionString(QStringLiteral("Provider=PostgreSQL;Data Source=h")).port(), 5432);
}

TEST(ConnectionString, UnknownProviderIsAnError)
{
    EXPECT_THROW(ConnectionString(QStringLiteral("Provider=SQLOLEDB.1;Data Source=x")).engine(), DbError);
    EXPECT_THROW(ConnectionString(QStringLiteral("Data Source=x")).engine(), DbError);
}

TEST(DataLinkFile, LastMeaningfulLineInUtf8OrUtf16)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                                        "Provider=SQLite;Data Source=first.db\r\n"
                                        "Provider=SQLite;Data Source=ăîș.db\r\n\r\n");
    const QString utf8 = dir.filePath(QStringLiteral("a.udl"));
    QFile f8(utf8);
    ASSERT_TRUE(f8.open(QIODevice::WriteOnly));
    f8.write("\xEF\xBB\xBF" + text.toUtf8());
    f8.close();
    EXPECT_EQ(readDataLinkFile(utf8), QStringLiteral("Provider=SQLite;Data Source=ăîș.db"));

    const QString utf16 = dir.filePath(QStringLiteral("b.udl"));
    QFile f16(utf16);
    ASSERT_TRUE(f16.open(QIODevice::WriteOnly));
    QByteArray bytes("\xFF\xFE", 2);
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
    f.write("[oledb]\n; comment only\n");
    f.close();
    EXPECT_THROW(readDataLinkFile(empty), DbError);
}
