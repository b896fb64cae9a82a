/*
 * Feeds short SQL texts to TSQLParser and checks the answers at two levels: single tokens with
 * their kind, text and quoted mark, and the readers that pull tables and fields out of a whole
 * statement. A new parser already stands on its first token, so reading starts without a call to
 * NextToken. Lists are compared in order, which makes the order of tables and fields part of the
 * contract.
 */
#include <gtest/gtest.h>

#include "framework/data/SQLParser.h"

using pv::SQLToken;
using pv::TSQLParser;

namespace {

TEST(SQLParser, TokenKinds)
{
    // Sign and exponent belong to the number, so -1.5E+3 is one Value. Quotes of both kinds are
    // dropped, and so is the colon of a quoted parameter name.
    TSQLParser p(QStringLiteral("t.\"Col\" = -1.5E+3, ( 'x' ) ; \":Name\"\t$a_1.b"));
    const QList<QPair<SQLToken, QString>> expected = {
        {SQLToken::Qualifier, "t."}, {SQLToken::Symbol, "Col"},  {SQLToken::Equal, "="},
        {SQLToken::Value, "-1.5E+3"}, {SQLToken::Comma, ","},    {SQLToken::LParen, "("},
        {SQLToken::Symbol, "x"},      {SQLToken::RParen, ")"},   {SQLToken::Other, ";"},
        {SQLToken::Symbol, "Name"},   {SQLToken::Symbol, "$a_1.b"}, {SQLToken::End, ""},
    };
    for (const auto& [kind, text] : expected) {
        EXPECT_EQ(p.Token(), kind) << text.toStdString();
        EXPECT_EQ(p.TokenText(), text);
        p.NextToken();
    }
    // By now the parser has passed End; Restart has to bring back the first token.
    p.Restart();
    EXPECT_EQ(p.TokenText(), QStringLiteral("t."));
}

TEST(SQLParser, QuotedNamesAreMarkedAndNeverKeywords)
{
    TSQLParser p(QStringLiteral("\"select\" Select"));
    EXPECT_TRUE(p.TokenQuoted());
    EXPECT_FALSE(p.IsKeyword(QStringLiteral("select")));
    p.NextToken();
    EXPECT_FALSE(p.TokenQuoted());
    EXPECT_TRUE(p.IsKeyword(QStringLiteral("SELECT")));
}

TEST(SQLParser, SelectTables)
{
    struct Case {
        QString sql;
        QStringList tables;
        QList<bool> quoted;
    };
    const QList<Case> cases = {
        {"select * from _Atasamente where IdAtasament = :Id", {"_Atasamente"}, {false}},
        {"SELECT a.x, b.y FROM A a, \"B c\" b, dbo.C\r\nwhere 1 = 1", {"A", "B c", "dbo.C"}, {false, true, false}},
        {"update T set x = 1", {}, {}},
        {"select 1", {}, {}},
    };
    for (const Case& c : cases) {
        TSQLParser p(c.sql);
        const auto tables = p.SelectTables();
        ASSERT_EQ(tables.size(), c.tables.size()) << c.sql.toStdString();
        for (int i = 0; i < tables.size(); ++i) {
            EXPECT_EQ(tables[i].name, c.tables[i]);
            EXPECT_EQ(tables[i].quoted, c.quoted[i]);
        }
    }
}

TEST(SQLParser, UpdateStatementReaders)
{
    TSQLParser p(QStringLiteral("update \"dbo.T\"\r\nset\r\n  \"dbo.T\".\"A\" = :\"A\",\r\n  B = :B,\r\n"
                                "  C = coalesce(:C, 0)\r\nwhere\r\n  (T.Id = :OLD_Id) and\r\n  Id2 = :OLD_Id2"));
    // One parser serves the three readers in turn, so a reader cannot depend on where the one
    // before it stopped.
    EXPECT_EQ(p.UpdateTable(), QStringLiteral("dbo.T"));
    EXPECT_EQ(p.UpdateFields(), (QStringList{"A", "B", "C"}));
    // "T.Id" is one symbol: a bare qualified name keeps its prefix.
    EXPECT_EQ(p.WhereFields(), (QStringList{"T.Id", "Id2"}));

    TSQLParser notUpdate(QStringLiteral("delete from T where Id = :OLD_Id"));
    EXPECT_TRUE(notUpdate.UpdateTable().isEmpty());
    EXPECT_TRUE(notUpdate.UpdateFields().isEmpty());
    EXPECT_TRUE(notUpdate.WhereFields().isEmpty());
}

} // namespace
