// A class of the program's headers that moc reads has its moc output
// included at the end of its own source file (#include "moc_<name>.cpp").
// Left out, the build still works, but the output goes into the library's
// mocs_compilation unit, which compiles without the precompiled header and
// parses every such header again: with a few dozen classes that unit costs
// a cold build tens of seconds (docs/benchmarks.md, "Build and test cost").
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "SourceScan.h"

namespace fs = std::filesystem;
namespace scan = pv::test::scan;

namespace {

bool readByMoc(const fs::path& header)
{
    static const std::regex macro(R"(^\s*(Q_OBJECT|Q_GADGET|Q_NAMESPACE)\b)");
    std::ifstream in(header);
    std::string line;
    bool inBlockComment = false;
    while (std::getline(in, line))
        if (std::regex_search(scan::codeOf(line, inBlockComment), macro))
            return true;
    return false;
}

bool includesItsMoc(const fs::path& source, const std::string& name)
{
    const std::regex include("^\\s*#\\s*include\\s*\"moc_" + name + "\\.cpp\"");
    std::ifstream in(source);
    std::string line;
    while (std::getline(in, line))
        if (std::regex_search(line, include))
            return true;
    return false;
}

TEST(MocIncludeRuleTest, EachClassOfTheProgramIncludesItsMocOutputInItsOwnSource)
{
    const fs::path root(PV_SOURCE_DIR);
    std::vector<scan::Finding> found;
    size_t classes = 0;
    for (const fs::path& file : scan::sourceFiles(root, scan::isProgramFolder)) {
        if (file.extension() != ".h" || !readByMoc(file))
            continue;
        ++classes;
        const std::string name = file.stem().string();
        fs::path source = file;
        source.replace_extension(".cpp");
        const std::string where = file.lexically_relative(root).generic_string();
        if (!fs::exists(source))
            found.push_back({where, "no " + name + ".cpp beside it to include moc_" + name + ".cpp"});
        else if (!includesItsMoc(source, name))
            found.push_back({where, name + ".cpp does not include \"moc_" + name + ".cpp\""});
    }
    ASSERT_GT(classes, 100u) << "the scan found no classes under " << root;
    EXPECT_TRUE(found.empty()) << "add #include \"moc_<name>.cpp\" at the end of the class's source:\n"
                               << scan::describe(found);
}

} // namespace
