// The layer order of the source tree, held by its #include lines: a file may
// include its own folder and the layers below it, never a layer above.
//
// Layers, bottom up:
//   platform   its folders in their own order (the table below, which
//              follows the libraries each one links)
//   database
//   framework  framework/data, then framework/forms, then framework/documents
//   subsystems d112, masterdata, ledger, payments, cashbank, purchasing,
//              sales, stock, assets, payroll, reports: each may include the
//              others
//   shell      includes no subsystem: it opens their forms by class name
//   app        the program, which registers every subsystem's classes
// No production file includes tests/ or bench/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SourceScan.h"

namespace fs = std::filesystem;

namespace {

const std::set<std::string> Subsystems = {"d112",  "masterdata", "ledger", "payments", "cashbank", "purchasing",
                                          "sales", "stock",      "assets", "payroll",  "reports"};

// What each platform folder may include besides itself. A new folder gets a
// line here when it is added: its place in the order is a decision.
const std::map<std::string, std::set<std::string>> PlatformOrder = {
    {"db", {}},
    {"system", {}},
    {"net", {}},
    {"web", {}},
    {"format", {"db"}},
    {"dataset", {"db"}},
    {"xlsx", {"db"}},
    {"report", {"db", "format", "widgets"}},
    {"widgets", {"db", "dataset", "format"}},
};

enum class Rank { Platform, Database, Framework, Subsystem, Shell, App, TestsOrBench };

struct Place {
    Rank rank;
    std::string folder; // "platform/db", "framework/forms", "ledger", ...
    std::string sub;    // the platform or framework folder; empty elsewhere
};

// The layer of a path relative to the source root; nothing for a path
// outside the layers (generated files, third-party headers).
std::optional<Place> placeOf(const fs::path& relative)
{
    std::vector<std::string> parts;
    for (const auto& p : relative)
        parts.push_back(p.generic_string());
    if (parts.size() < 2)
        return std::nullopt;
    const std::string& top = parts[0];
    auto withSub = [&](Rank rank) -> std::optional<Place> {
        if (parts.size() < 3)
            return Place{rank, top, std::string()};
        return Place{rank, top + "/" + parts[1], parts[1]};
    };
    if (top == "platform")
        return withSub(Rank::Platform);
    if (top == "framework")
        return withSub(Rank::Framework);
    if (top == "database")
        return Place{Rank::Database, top, {}};
    if (Subsystems.count(top))
        return Place{Rank::Subsystem, top, {}};
    if (top == "shell")
        return Place{Rank::Shell, top, {}};
    if (top == "app")
        return Place{Rank::App, top, {}};
    if (top == "tests" || top == "bench")
        return Place{Rank::TestsOrBench, top, {}};
    return std::nullopt;
}

// Why `from` may not include `to`; empty when it may.
std::string refusal(const Place& from, const Place& to)
{
    if (to.rank == Rank::TestsOrBench)
        return "the program's code does not include tests/ or bench/";
    if (from.folder == to.folder)
        return {};
    if (from.rank == Rank::Platform && to.rank == Rank::Platform) {
        const auto order = PlatformOrder.find(from.sub);
        if (order == PlatformOrder.end())
            return from.folder + " has no place in the platform order (add it to the table of this test)";
        if (!order->second.count(to.sub))
            return to.folder + " is not below " + from.folder + " in the platform order";
        return {};
    }
    if (from.rank == Rank::Framework && to.rank == Rank::Framework) {
        // data < forms < documents
        static const std::map<std::string, int> order = {{"data", 0}, {"forms", 1}, {"documents", 2}};
        const auto f = order.find(from.sub);
        const auto t = order.find(to.sub);
        if (f == order.end() || t == order.end())
            return from.folder + " has no place in the framework order";
        if (t->second > f->second)
            return to.folder + " is above " + from.folder + " in the framework order";
        return {};
    }
    if (from.rank == Rank::Subsystem && to.rank == Rank::Subsystem)
        return {};
    if (from.rank == Rank::Shell && to.rank == Rank::Subsystem)
        return "the shell includes no subsystem (it opens their forms by class name)";
    if (to.rank >= from.rank)
        return to.folder + " is a higher layer than " + from.folder;
    return {};
}

// The include and the reason, at file:line.
using Violation = pv::test::scan::Finding;

struct ScanResult {
    int layerIncludes = 0; // includes that named a file of a layer
    std::vector<Violation> violations;
};

// The path named by an #include line (quotes or angle brackets), if any.
std::optional<std::string> includedPath(const std::string& line)
{
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#')
        return std::nullopt;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0)
        return std::nullopt;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '"' && line[i] != '<'))
        return std::nullopt;
    const char close = line[i] == '"' ? '"' : '>';
    const size_t end = line.find(close, i + 1);
    if (end == std::string::npos)
        return std::nullopt;
    return line.substr(i + 1, end - i - 1);
}

// Where an include leads: a path from the root (the include directory of
// every target) or, failing that, a file beside the includer.
std::optional<Place> includedPlace(const fs::path& root, const fs::path& includerDir, const std::string& name)
{
    const fs::path named = fs::path(name).lexically_normal();
    if (auto place = placeOf(named); place && !named.empty() && *named.begin() != "..")
        return place;
    const fs::path beside = (includerDir / name).lexically_normal();
    if (beside.empty() || *beside.begin() == ".." || !fs::exists(root / beside))
        return std::nullopt;
    return placeOf(beside);
}

ScanResult scanLayers(const fs::path& root)
{
    ScanResult result;
    const auto files = pv::test::scan::sourceFiles(root, [](const std::string& top) {
        const auto place = placeOf(fs::path(top) / "x");
        return place && place->rank != Rank::TestsOrBench;
    });
    for (const fs::path& file : files) {
        const fs::path relative = file.lexically_relative(root);
        const auto from = placeOf(relative);
        std::ifstream in(file);
        std::string line;
        int number = 0;
        bool inBlockComment = false;
        while (std::getline(in, line)) {
            ++number;
            if (inBlockComment) {
                const size_t end = line.find("*/");
                if (end == std::string::npos)
                    continue;
                inBlockComment = false;
                line = line.substr(end + 2);
            }
            const size_t open = line.find("/*");
            if (open != std::string::npos && line.find("*/", open + 2) == std::string::npos)
                inBlockComment = true;
            const auto name = includedPath(line);
            if (!name)
                continue;
            const auto to = includedPlace(root, relative.parent_path(), *name);
            if (!to)
                continue;
            ++result.layerIncludes;
            const std::string why = refusal(*from, *to);
            if (!why.empty())
                result.violations.push_back(
                    {relative.generic_string() + ":" + std::to_string(number), "includes " + *name + ": " + why});
        }
    }
    return result;
}

using pv::test::scan::describe;

TEST(LayerIncludes, TheSourceTreeKeepsTheLayerOrder)
{
    const fs::path root = PV_SOURCE_DIR;
    ASSERT_TRUE(fs::exists(root / "shell" / "MainForm.h")) << root;
    const ScanResult result = scanLayers(root);
    // A scan that found no layer include would pass on any tree.
    EXPECT_GT(result.layerIncludes, 0);
    EXPECT_TRUE(result.violations.empty()) << "Includes against the layer order:\n" << describe(result.violations);
}

// A small tree with one include per file, each on line 3: the scan reports
// exactly the files whose include goes against the order.
TEST(LayerIncludes, ReportsEveryIncludeAgainstTheOrderWithItsLine)
{
    struct Case {
        const char* file;
        const char* include;
        bool refused;
    };
    const Case cases[] = {
        // platform, in its own order
        {"platform/widgets/W.h", "#include \"platform/dataset/DataSet.h\"", false},
        {"platform/report/R.cpp", "#include \"platform/format/F.h\"", false},
        {"platform/db/Q.h", "#include \"platform/dataset/DataSet.h\"", true},
        {"platform/report/R2.cpp", "#include \"platform/net/N.h\"", true},
        {"platform/dataset/D.cpp", "#include \"platform/dataset/DataSet.h\"", false},
        {"platform/newlayer/N.h", "#include \"platform/db/Q.h\"", true},
        {"platform/db/Up.cpp", "#include \"database/Schema.h\"", true},
        // database and framework
        {"database/S.cpp", "#include \"platform/db/Q.h\"", false},
        {"database/S2.cpp", "#include \"framework/data/BO.h\"", true},
        {"framework/data/B.cpp", "#include \"framework/forms/FBaseForm.h\"", true},
        {"framework/forms/F.cpp", "#include \"framework/data/BO.h\"", false},
        {"framework/forms/F2.cpp", "#  include <ledger/BOLocatie.h>", true},
        {"framework/data/B2.cpp", "#include \"shell/MainForm.h\"", true},
        {"framework/documents/D.cpp", "#include \"framework/forms/FMaster.h\"", false},
        {"framework/documents/forms/D2.cpp", "#include \"framework/documents/BODoc.h\"", false},
        {"framework/forms/F3.cpp", "#include \"framework/documents/BODoc.h\"", true},
        {"framework/data/B3.cpp", "#include \"framework/documents/BODoc.h\"", true},
        {"framework/documents/D3.cpp", "#include \"ledger/BOLocatie.h\"", true},
        {"ledger/L4.cpp", "#include \"framework/documents/BODocOut.h\"", false},
        // subsystems
        {"ledger/L.cpp", "#include \"payroll/BOSalariu.h\"", false},
        {"ledger/L2.cpp", "#include \"framework/forms/FMaster.h\"", false},
        {"ledger/L3.cpp", "#include \"shell/MainForm.h\"", true},
        {"payroll/P.cpp", "#include \"app/Program.h\"", true},
        // shell and app
        {"shell/S.cpp", "#include \"ledger/LedgerClasses.h\"", true},
        {"shell/S2.cpp", "#include <stock/BOStoc.h>", true},
        {"shell/S3.cpp", "#include \"../ledger/L.cpp\"", true},
        {"shell/S4.cpp", "#include \"ui_S4.h\"", false},
        {"shell/S5.cpp", "#include \"framework/data/BO.h\"", false},
        {"shell/S6.cpp", "#include \"app/Program.h\"", true},
        {"shell/S7.cpp", "// #include \"ledger/LedgerClasses.h\"", false},
        {"app/A.cpp", "#include \"ledger/LedgerClasses.h\"", false},
        {"app/A2.cpp", "#include \"tests/support/TestDatabase.h\"", true},
        // tests may include anything
        {"tests/ledger/T.cpp", "#include \"app/Program.h\"", false},
    };

    const fs::path root = fs::path(testing::TempDir()) / "pv_layer_fixture";
    fs::remove_all(root);
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        fs::create_directories((root / c.file).parent_path());
        std::ofstream(root / c.file) << "// fixture\n/* a comment\n*/ " << c.include << "\n";
        if (c.refused)
            expected.push_back(std::string(c.file) + ":3");
    }
    const ScanResult result = scanLayers(root);
    fs::remove_all(root);

    std::vector<std::string> reported;
    for (const Violation& v : result.violations)
        reported.push_back(v.where);
    std::sort(expected.begin(), expected.end());
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, expected) << describe(result.violations);
}

} // namespace
