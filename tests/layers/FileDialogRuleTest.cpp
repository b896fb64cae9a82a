// One road to a file dialog: the program's own (platform/widgets/
// FileDialogs). Qt's dialog used directly, its file system model or its
// icon provider read the head of every file in the folder they list, the
// company file too, and that drops the process's SQLite locks on it. Only
// the program's dialog may name them; the Romanian texts of Qt's dialog
// (platform/widgets/Romanian.cpp) translate it and open none.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "SourceScan.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> Owners = {"platform/widgets/FileDialogs.", "platform/widgets/Romanian.cpp"};

std::vector<pv::test::scan::Finding> scanDialogs(const fs::path& root)
{
    static const std::regex direct(R"(\b(QFileDialog|QFileSystemModel|QFileIconProvider|QFileInfoGatherer)\b)");
    std::vector<pv::test::scan::Finding> out;
    for (const fs::path& file : pv::test::scan::sourceFiles(root, pv::test::scan::isProgramFolder)) {
        const std::string relative = file.lexically_relative(root).generic_string();
        if (std::any_of(Owners.begin(), Owners.end(),
                        [&](const std::string& owner) { return relative.rfind(owner, 0) == 0; }))
            continue;
        std::ifstream in(file);
        std::string line;
        int number = 0;
        bool inBlockComment = false;
        while (std::getline(in, line)) {
            ++number;
            if (std::regex_search(pv::test::scan::codeOf(line, inBlockComment), direct))
                out.push_back({relative + ":" + std::to_string(number), line});
        }
    }
    return out;
}

TEST(FileDialogRule, EveryFileDialogOfTheProgramGoesThroughItsOwn)
{
    const fs::path root = PV_SOURCE_DIR;
    ASSERT_TRUE(fs::exists(root / "platform" / "widgets" / "FileDialogs.h")) << root;
    const auto found = scanDialogs(root);
    EXPECT_TRUE(found.empty()) << "Qt's file dialog or file system model used directly (use "
                                  "platform/widgets/FileDialogs.h):\n"
                               << pv::test::scan::describe(found);
}

// A small tree: each direct use is named with its line; the owners, tests
// and what comments say pass.
TEST(FileDialogRule, ReportsEveryDirectUseWithItsFileAndLine)
{
    const auto [found, expected] = pv::test::scan::scanTree("pv_file_dialog_rule",
        {
            {"ledger/A.cpp", "    return QFileDialog::getSaveFileName(this);", true},
            {"sales/B.cpp", "#include <QFileDialog>", true},
            {"shell/C.cpp", "    auto* model = new QFileSystemModel(this);", true},
            {"framework/forms/D.cpp", "    QFileIconProvider icons;", true},
            {"payroll/E.cpp", "    // QFileDialog would read the company file", false},
            {"d112/F.cpp", "    return pv::wdg::saveFileName(this, caption);", false},
            {"platform/widgets/FileDialogs.cpp", "class SafeFileDialog : public QFileDialog {", false},
            {"platform/widgets/Romanian.cpp", "    } else if (auto* d = qobject_cast<QFileDialog*>(watched)) {", false},
            {"tests/user/T.cpp", "    auto* dialog = qobject_cast<QFileDialog*>(w);", false},
        },
        scanDialogs);
    EXPECT_EQ(found, expected);
}

} // namespace
