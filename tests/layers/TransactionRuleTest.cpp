// One transaction rule for the whole program: levels are begun only by the
// database layer (platform/db) and by the data module (its services in
// framework/data/DataModuleServices and the data module itself,
// shell/FBCommon). Everything else opens a TransactionScope (or the data
// module's DataModuleTransactionScope), which always ends its own level and
// every level begun inside it, however the block is left. A raw begin
// elsewhere is how a session ends up inside a transaction nobody commits.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "SourceScan.h"

namespace fs = std::filesystem;

namespace {

// Where a raw begin belongs: path prefixes relative to the root.
const std::vector<std::string> Owners = {"platform/db/", "framework/data/DataModuleServices.",
                                         "shell/FBCommon."};

bool isOwner(const std::string& relative)
{
    return std::any_of(Owners.begin(), Owners.end(),
                       [&](const std::string& owner) { return relative.rfind(owner, 0) == 0; });
}

// The line, at file:line.
using Offence = pv::test::scan::Finding;
using pv::test::scan::describe;

// A call of the connection's or the data module's begin, or an SQL text
// that begins a transaction by hand.
const std::regex& rawBegin()
{
    static const std::regex re(
        R"(\b(beginTrans|BeginTrans|DataModuleBeginTrans)\b|"\s*(begin\s+(transaction|immediate|deferred|exclusive|work)|start\s+transaction)\b)",
        std::regex::icase);
    return re;
}

std::vector<Offence> scanTransactions(const fs::path& root)
{
    const auto files = pv::test::scan::sourceFiles(root, pv::test::scan::isProgramFolder);
    std::vector<Offence> out;
    for (const fs::path& file : files) {
        const std::string relative = file.lexically_relative(root).generic_string();
        if (isOwner(relative))
            continue;
        std::ifstream in(file);
        std::string line;
        int number = 0;
        bool inBlockComment = false;
        while (std::getline(in, line)) {
            ++number;
            const std::string code = pv::test::scan::codeOf(line, inBlockComment);
            if (std::regex_search(code, rawBegin()))
                out.push_back({relative + ":" + std::to_string(number), line});
        }
    }
    return out;
}

TEST(TransactionRule, NoCodeBeginsATransactionOutsideTheDatabaseLayerAndTheDataModule)
{
    const fs::path root = PV_SOURCE_DIR;
    ASSERT_TRUE(fs::exists(root / "platform" / "db" / "TransactionScope.h")) << root;
    const std::vector<Offence> offences = scanTransactions(root);
    EXPECT_TRUE(offences.empty()) << "Transactions begun outside platform/db and the data module (use a "
                                     "TransactionScope or DataModuleTransactionScope):\n"
                                  << describe(offences);
}

// A small tree: the scan names exactly the files that begin by hand, with
// the line, and passes the owners and what is only mentioned in comments.
TEST(TransactionRule, ReportsEveryRawBeginWithItsFileAndLine)
{
    const auto [found, expected] = pv::test::scan::scanTree("pv_transaction_rule",
        {
            {"ledger/A.cpp", "    con.beginTrans();", true},
            {"payroll/B.cpp", "    DataModuleBeginTrans();", true},
            {"shell/tools/C.cpp", "    common->BeginTrans();", true},
            {"d112/D.cpp", "    con.executeDirect(QStringLiteral(\"BEGIN TRANSACTION\"));", true},
            {"masterdata/E.cpp", "    con.execute(\"start transaction\");", true},
            {"framework/documents/F.cpp", "    pv::db::TransactionScope tran(con);", false},
            {"framework/data/G.cpp", "    // a level begun with con.beginTrans() goes with the scope", false},
            {"ledger/H.cpp", "    /* DataModuleBeginTrans() */ x();", false},
            {"platform/db/Connection.cpp", "int Connection::beginTrans()", false},
            {"framework/data/DataModuleServices.cpp", "int DataModuleBeginTrans()", false},
            {"shell/FBCommon.cpp", "    return m_con->beginTrans();", false},
            {"shell/tools/FFSQLRun.cpp", "    \"begin\", \"commit\", \"rollback\",", false},
            {"tests/ledger/T.cpp", "    con.beginTrans();", false},
        },
        scanTransactions);
    EXPECT_EQ(found, expected);
}

} // namespace
