#pragma once
// What the scans of the source tree share: the source files of chosen top
// folders, and the report of what a scan found, one "file:line: text" each.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace pv::test::scan {

struct Finding {
    std::string where; // file:line, relative to the root
    std::string text;
};

// The C++ sources (.h, .cpp, .hpp, .cc) under the top folders of `root` that
// `wanted` accepts, sorted.
inline std::vector<std::filesystem::path> sourceFiles(const std::filesystem::path& root,
                                                      const std::function<bool(const std::string& top)>& wanted)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& top : fs::directory_iterator(root)) {
        if (!top.is_directory() || !wanted(top.path().filename().string()))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".cc"))
                files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Whether a top folder holds the program's code (tests and benchmarks do
// not).
inline bool isProgramFolder(const std::string& top)
{
    static const std::vector<std::string> folders = {"platform", "database", "framework", "d112",  "masterdata",
                                                     "ledger",   "payments", "cashbank",  "purchasing", "sales",
                                                     "stock",    "assets",   "payroll",   "reports",    "shell",
                                                     "app"};
    return std::find(folders.begin(), folders.end(), top) != folders.end();
}

// The code of one line without its comments; `inBlockComment` carries a
// block comment from one line to the next.
inline std::string codeOf(const std::string& line, bool& inBlockComment)
{
    std::string code;
    for (size_t i = 0; i < line.size();) {
        if (inBlockComment) {
            const size_t end = line.find("*/", i);
            if (end == std::string::npos)
                break;
            inBlockComment = false;
            i = end + 2;
        } else if (line.compare(i, 2, "//") == 0) {
            break;
        } else if (line.compare(i, 2, "/*") == 0) {
            inBlockComment = true;
            i += 2;
        } else {
            code += line[i++];
        }
    }
    return code;
}

// One line of a rule's small tree: written as line 3 of its file, and
// whether the rule refuses it.
struct TreeLine {
    const char* file;
    const char* line;
    bool refused;
};

// Writes the lines into a fresh tree in the temporary folder, runs `scan`
// (a root in, findings out) over it, removes it, and gives back the places
// the scan reported and those the lines expect ("file:3"), both sorted.
template <typename Scan>
std::pair<std::vector<std::string>, std::vector<std::string>> scanTree(
    const std::string& name, const std::vector<TreeLine>& lines, Scan scan)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(root);
    std::vector<std::string> expected;
    for (const TreeLine& l : lines) {
        const fs::path file = root / l.file;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "// first\n\n" << l.line << "\n";
        if (l.refused)
            expected.push_back(std::string(l.file) + ":3");
    }
    std::vector<std::string> found;
    for (const Finding& f : scan(root))
        found.push_back(f.where);
    fs::remove_all(root);
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    return {found, expected};
}

inline std::string describe(const std::vector<Finding>& findings)
{
    std::ostringstream out;
    for (const Finding& f : findings)
        out << "  " << f.where << ": " << f.text << "\n";
    return out.str();
}

} // namespace pv::test::scan
