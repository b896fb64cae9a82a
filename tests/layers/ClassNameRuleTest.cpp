// The form and document framework tells kinds apart by what their
// resources set (properties such as MayUnconfirm, ExportKind,
// AllowEmptyDocument, DocumentKeyField), never by a class's name: a test
// of a name there would tie the framework to one subsystem's class and be
// silently wrong for a kind registered under another name.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "SourceScan.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> FrameworkFolders = {"framework/forms", "framework/documents"};

TEST(ClassNameRuleTest, TheFormAndDocumentFrameworkTestsNoClassByItsName)
{
    // InheritsClassNamed(obj, "TF..."), obj->inherits("..."), and a class
    // name compared with ==.
    static const std::regex byName(
        R"(\bInheritsClassNamed\s*\(|->inherits\s*\(\s*"|className\(\)\s*\)?\s*==|==\s*QByteArray\([^)]*className\(\))");
    const fs::path root(PV_SOURCE_DIR);
    std::vector<pv::test::scan::Finding> found;
    size_t scanned = 0;
    for (const std::string& folder : FrameworkFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            ++scanned;
            std::ifstream in(entry.path());
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                const size_t comment = line.find("//");
                const std::string code = comment == std::string::npos ? line : line.substr(0, comment);
                if (std::regex_search(code, byName))
                    found.push_back({entry.path().lexically_relative(root).generic_string() + ":" +
                                         std::to_string(number),
                                     line});
            }
        }
    }
    ASSERT_GT(scanned, 20u) << "the scan found no sources under " << root;
    EXPECT_TRUE(found.empty()) << "the framework tests classes by their names; give the kinds a property their "
                                  "resources set instead:\n"
                               << pv::test::scan::describe(found);
}

} // namespace
