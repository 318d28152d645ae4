#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Every command file that README.md and the user guide (docs/) show runs as a user would paste it
// at the program's prompt, from a folder that holds the examples as the project's folder does. A
// block fenced as ```grn3d or ```grn2d is a command file; an ```output block after it lists lines
// the run must write, in that order. The run must write no error line that its output block does
// not list, and ends as a batch run does: with exit code 1 when it wrote one, else 0.
namespace {

namespace fs = std::filesystem;

struct CommandFile {
    std::string page;    // README.md or docs/<name>.md
    int line = 0;        // of the opening fence
    int number = 0;      // in the page, from 1
    std::string program; // grn3d or grn2d
    std::string text;
    Lines output;
};

std::vector<std::string> FileLines(const fs::path &path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string TrimmedEnd(std::string text) {
    text.erase(text.find_last_not_of(" \t\r") + 1);
    return text;
}

void ReadPage(const fs::path &path, const std::string &page, std::vector<CommandFile> &files) {
    const std::vector<std::string> lines = FileLines(path);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (lines[n].rfind("```", 0) != 0)
            continue;
        const std::string kind = TrimmedEnd(lines[n].substr(3));
        std::vector<std::string> body;
        const std::size_t open = n;
        for (++n; n < lines.size() && lines[n].rfind("```", 0) != 0; ++n)
            body.push_back(lines[n]);
        if (kind == "grn3d" || kind == "grn2d") {
            const int number = files.empty() || files.back().page != page ? 1 : files.back().number + 1;
            CommandFile file{page, int(open) + 1, number, kind, {}, {}};
            for (const std::string &line : body)
                file.text += line + "\n";
            files.push_back(file);
        } else if (kind == "output" && !files.empty() && files.back().page == page) {
            for (const std::string &line : body)
                if (!TrimmedEnd(line).empty())
                    files.back().output.push_back(TrimmedEnd(line));
        }
    }
}

std::vector<CommandFile> AllCommandFiles() {
    std::vector<CommandFile> files;
    ReadPage(fs::path(PROJECT_DIR) / "README.md", "README.md", files);
    std::vector<fs::path> pages;
    for (const auto &entry : fs::directory_iterator(fs::path(PROJECT_DIR) / "docs"))
        if (entry.path().extension() == ".md")
            pages.push_back(entry.path());
    std::sort(pages.begin(), pages.end());
    for (const fs::path &page : pages)
        ReadPage(page, "docs/" + page.filename().string(), files);
    return files;
}

// The examples, as the project's folder holds them.
std::map<std::string, std::string> Examples() {
    std::map<std::string, std::string> files;
    const fs::path examples = fs::path(PROJECT_DIR) / "examples";
    for (const auto &entry : fs::recursive_directory_iterator(examples)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        files["examples/" + fs::relative(entry.path(), examples).string()] = text.str();
    }
    return files;
}

// Named by its place in the page, for the test's listing.
void PrintTo(const CommandFile &file, std::ostream *out) { *out << file.page << ":" << file.line; }

class DocsTest : public ::testing::TestWithParam<CommandFile> {};

} // namespace

TEST_P(DocsTest, RunsAndWritesWhatThePageSays) {
    const CommandFile &file = GetParam();
    const ProgramResult run = RunProgram({.program = file.program == "grn3d" ? GRN3D_PATH : GRN2D_PATH,
                                          .input = file.text + "quit\n",
                                          .files = Examples(),
                                          .environment = {{"XDG_CONFIG_HOME", "config"}},
                                          .timeout = std::chrono::seconds(60)});
    SCOPED_TRACE(file.page + ":" + std::to_string(file.line));
    EXPECT_FALSE(run.timedOut);
    const bool failing = std::any_of(file.output.begin(), file.output.end(),
                                     [](const std::string &line) { return line.rfind("*** ", 0) == 0; });
    EXPECT_EQ(run.exitCode, failing ? 1 : 0) << run.out;
    Lines written;
    for (const std::string &line : run.outLines)
        written.push_back(TrimmedEnd(line));
    auto at = written.begin();
    for (const std::string &line : file.output) {
        at = std::find(at, written.end(), line);
        ASSERT_NE(at, written.end()) << "no line \"" << line << "\" (in order)\n" << run.out;
        ++at;
    }
    for (const std::string &line : written) {
        if (line.rfind("*** ", 0) == 0) {
            EXPECT_TRUE(Contains(file.output, line)) << "an error the page does not show: " << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, DocsTest, ::testing::ValuesIn(AllCommandFiles()),
                         [](const ::testing::TestParamInfo<CommandFile> &info) {
                             std::string name = info.param.page + "_" + std::to_string(info.param.number);
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
