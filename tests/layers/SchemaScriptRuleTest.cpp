// Rules over the numbered schema scripts of every database side (plain file
// scans: no database).
//
// A table has one owner: the side whose scripts make it. Another side that
// needs it depends on the owner, and the owner adds what that side keeps in
// it with a script of its own (docs/architecture.md, "Tables shared by
// subsystems"). So a script never makes a table "if not exists": that is how
// two sides end up each believing they make it, and the second one's columns
// silently missing from a database where the first one ran before. The
// scripts that shipped with it before this rule are the baseline; they stay
// as they ran (an applied script is never edited).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SourceScan.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> ScriptFolders = {"database",   "framework", "d112",  "masterdata", "ledger",
                                                "payments",   "cashbank",  "purchasing", "sales", "stock",
                                                "assets",     "payroll",   "reports"};

// The scripts that made a table "if not exists" before the rule, as they
// shipped. Nothing is added to this list.
const std::set<std::string> Baseline = {
    "database/schema/004_business_objects.sql", // _AppParam
    "database/schema/011_form_layouts.sql",     // the saved form layouts, made by the forms too
    "ledger/database/020_accounting_note.sql",  // _C_Doc, _C_AccountingNoteMasterDetail
    "ledger/database/080_allocation.sql",       // _DocumentFinanciar
    "ledger/database/105_financial_document_types.sql", // _TipDocumentFinanciar
    "ledger/database/117_invoice_payment_terms.sql",    // _FacturaIn
};

struct Script {
    fs::path file;
    std::string relative; // to the root, with '/'
    std::string side;     // the folder of its side (a postgres/ or sqlite/ companion is its side's)
};

std::vector<Script> numberedScripts(const fs::path& root)
{
    static const std::regex numbered(R"(^\d{3}_.+\.sql$)");
    std::vector<Script> out;
    for (const std::string& top : ScriptFolders) {
        if (!fs::is_directory(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file() || !std::regex_match(entry.path().filename().string(), numbered))
                continue;
            Script s;
            s.file = entry.path();
            s.relative = entry.path().lexically_relative(root).generic_string();
            fs::path dir = entry.path().parent_path().lexically_relative(root);
            if (dir.filename() == "postgres" || dir.filename() == "sqlite" || dir.filename() == "schema")
                dir = dir.parent_path();
            s.side = dir.generic_string();
            out.push_back(s);
        }
    }
    std::sort(out.begin(), out.end(), [](const Script& a, const Script& b) { return a.relative < b.relative; });
    return out;
}

// The text without its comments (-- to the end of the line, /* ... */) and
// the contents of its quoted texts,
// lines kept so that positions still name their line.
std::string withoutComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "--") == 0) {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (text.compare(i, 2, "/*") == 0) {
            const size_t end = text.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? text.size() : end + 2;
            for (; i < stop; ++i)
                if (text[i] == '\n')
                    out += '\n';
        } else if (text[i] == '\'') {
            // A quoted text is no code: neither a "--" inside it nor words
            // that read like a statement. It stays as an empty text.
            const size_t end = text.find('\'', i + 1);
            const size_t stop = end == std::string::npos ? text.size() : end + 1;
            out += "''";
            for (; i < stop; ++i)
                if (text[i] == '\n')
                    out += '\n';
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string readFile(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int lineAt(const std::string& text, size_t pos)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

struct MadeTable {
    std::string table; // lower case
    bool ifNotExists = false;
    int line = 0;
};

std::vector<MadeTable> tablesMade(const std::string& script)
{
    static const std::regex create(R"(\bcreate\s+(temp\s+|temporary\s+)?table\s+(if\s+not\s+exists\s+)?([A-Za-z_][A-Za-z0-9_]*))",
                                   std::regex::icase);
    const std::string code = withoutComments(script);
    std::vector<MadeTable> out;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), create); it != std::sregex_iterator(); ++it) {
        if ((*it)[1].matched)
            continue; // a temporary table belongs to the session, not to a side
        MadeTable t;
        t.table = (*it)[3].str();
        std::transform(t.table.begin(), t.table.end(), t.table.begin(), [](unsigned char c) { return std::tolower(c); });
        t.ifNotExists = (*it)[2].matched;
        t.line = lineAt(code, static_cast<size_t>(it->position(0)));
        out.push_back(t);
    }
    return out;
}

TEST(SchemaScriptRuleTest, TheScanSeesWhatItLooksFor)
{
    const auto made = tablesMade("-- create table if not exists _InComment (Id integer);\n"
                                 "/* create table _InBlock (Id integer) */\n"
                                 "insert into _T (Text) values ('-- create table _InText');\n"
                                 "CREATE TABLE\n  IF NOT EXISTS _Doi (Id integer);\n"
                                 "create temp table if not exists _Sesiune (Id integer);\n"
                                 "create table _Unu (Id integer);\n");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].table, "_doi");
    EXPECT_TRUE(made[0].ifNotExists);
    EXPECT_EQ(made[0].line, 4);
    EXPECT_EQ(made[1].table, "_unu");
    EXPECT_FALSE(made[1].ifNotExists);
    EXPECT_EQ(made[1].line, 7);
}

TEST(SchemaScriptRuleTest, NoScriptMakesATableIfNotExistsAndEveryTableHasOneOwner)
{
    const fs::path root(PV_SOURCE_DIR);
    const auto scripts = numberedScripts(root);
    ASSERT_GT(scripts.size(), 50u) << "the scan found no scripts under " << root;

    std::vector<pv::test::scan::Finding> conditional;
    std::map<std::string, std::map<std::string, std::string>> makers; // table -> side -> where
    std::set<std::string> baselineSeen;
    for (const Script& s : scripts) {
        for (const MadeTable& t : tablesMade(readFile(s.file))) {
            const std::string where = s.relative + ":" + std::to_string(t.line);
            makers[t.table].emplace(s.side, where);
            if (!t.ifNotExists)
                continue;
            if (Baseline.count(s.relative))
                baselineSeen.insert(s.relative);
            else
                conditional.push_back({where, "create table if not exists " + t.table});
        }
    }
    EXPECT_TRUE(conditional.empty())
        << "numbered scripts make these tables \"if not exists\"; the table's owner makes it, and a side that needs "
           "more of it has its owner add that (docs/architecture.md):\n"
        << pv::test::scan::describe(conditional);

    std::vector<pv::test::scan::Finding> shared;
    for (const auto& [table, sides] : makers) {
        if (sides.size() < 2)
            continue;
        for (const auto& [side, where] : sides)
            shared.push_back({where, table + " made by " + side});
    }
    EXPECT_TRUE(shared.empty()) << "tables made by the scripts of more than one side:\n"
                                << pv::test::scan::describe(shared);

    // The baseline names scripts as they are: one that no longer makes a
    // table conditionally (or is gone) leaves the list.
    for (const std::string& file : Baseline)
        EXPECT_TRUE(baselineSeen.count(file)) << file << " is in the baseline but makes no table \"if not exists\"";
}

} // namespace
