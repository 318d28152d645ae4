/*
 * Lists the command files, runs grn3d on them in child processes and compares what comes out with
 * stored files. Cases gives a sorted list, and RunCase turns an entry into a GoldenRun whose
 * time-dependent parts are already masked, so the stored files hold masked text too. Differences
 * returns messages instead of failing, and the test reports them after the last run. In update
 * mode a case's one-thread run is written before it is compared, and its three-thread run comes
 * later in the list, so that one is checked against the fresh files.
 */
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// grn3d must not change by one byte while code it shares with grn2d is reworked. Every command file
// of tests/golden and every example runs on 1 and on 3 threads; its transcript and each save file it
// leaves must equal the ones kept in tests/golden/expected, but for the clock readings and the save
// header's time stamp. Run with GRN_GOLDEN_UPDATE=1 to write the expected files from the one-thread
// runs (only when a change of grn3d's output is meant).

namespace fs = std::filesystem;

namespace {

const fs::path GoldenDir = GOLDEN_DIR;
// Lies inside GoldenDir, but Cases lists that folder without descending, so nothing kept here is
// taken for a command file.
const fs::path ExpectedDir = GoldenDir / "expected";

// The save header's time stamp: bytes 46 to 49.
constexpr std::size_t SaveTimeOffset = 46;
constexpr std::size_t SaveTimeBytes = 4;

struct GoldenCase {
    std::string name;     // the name of its expected files
    fs::path file;        // the command file
    bool example = false; // run as "grn3d <file> quit", else read as standard input
};

// What is left of a run for comparison. The transcript also carries the error output and the exit
// code, so a change in either shows up as a transcript difference.
struct GoldenRun {
    std::string transcript;
    std::vector<std::pair<std::string, std::string>> saveFiles; // name, masked bytes
};

// Binary mode keeps line ends as they are, so comparisons see the real bytes. A file that cannot
// be opened gives an empty string, which is why Differences asks fs::exists first.
std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces an existing file. The temporary stream is closed at the end of the statement, so in
// update mode Differences can read the whole file back at once.
void WriteFile(const fs::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<GoldenCase> Cases() {
    std::vector<GoldenCase> cases;
    for (const fs::path &dir : {GoldenDir, fs::path(EXAMPLES_DIR)})
        for (const auto &entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".dat") {
                const bool example = dir != GoldenDir;
                // The prefix keeps an example apart from a golden file of the same stem: box.dat
                // gives "box" in one folder and "example-box" in the other, with separate expected
                // files.
                const std::string stem = entry.path().stem().string();
                cases.push_back({example ? "example-" + stem : stem, entry.path(), example});
            }
    // A directory listing has no fixed order; sorting makes the order of runs and of reported
    // differences repeatable.
    std::sort(cases.begin(), cases.end(),
              [](const GoldenCase &a, const GoldenCase &b) { return a.name < b.name; });
    return cases;
}

// The clock readings of the cycle's start and end lines and a restored file's creation time.
std::string MaskTranscript(const std::string &out) {
    // RunCase runs on several threads at once. The static is initialized once, under the
    // language's own locking, and is then only read.
    static const std::regex clock("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
    std::istringstream lines(out);
    std::string masked;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("File Created on ", 0) == 0)
            line = "File Created on <time>";
        else if (line.find(" time: ") != std::string::npos)
            line = std::regex_replace(line, clock, "hh:mm:ss");
        // getline drops the line end and this puts one back, even if the last line had none. So
        // "<stderr>" starts on its own line whenever RunCase appends it.
        masked += line + "\n";
    }
    return masked;
}

// Overwrites the stamp with zeros without changing the size. A file of fewer than 46 + 4 = 50
// bytes has no complete stamp and is compared as it is.
std::string MaskSaveFile(std::string bytes) {
    if (bytes.size() >= SaveTimeOffset + SaveTimeBytes)
        bytes.replace(SaveTimeOffset, SaveTimeBytes, SaveTimeBytes, '\0');
    return bytes;
}

GoldenRun RunCase(const GoldenCase &c, const char *threads) {
    const std::string name = c.file.filename().string();
    ProgramRun run{.program = GRN3D_PATH,
                   .environment = {{"OMP_NUM_THREADS", threads}},
                   .timeout = std::chrono::seconds(120)};
    if (c.example) {
        // The program gets the bare file name, the same one under which the content is placed in
        // its files, so no path of the source tree is passed to it.
        run.arguments = {name, "quit"};
        run.files[name] = ReadFile(c.file);
    } else {
        run.input = ReadFile(c.file);
    }
    const ProgramResult result = RunProgram(run);
    GoldenRun golden;
    // Error output is not masked. A quiet, successful run ends with the lines "<stderr>" and
    // "<exit code 0>".
    golden.transcript = MaskTranscript(result.out) + "<stderr>\n" + result.err + "<exit code " +
                        std::to_string(result.exitCode) + ">\n";
    std::vector<fs::path> saved;
    for (const auto &entry : fs::directory_iterator(result.directory))
        if (entry.path().extension() == ".sav")
            saved.push_back(entry.path());
    std::sort(saved.begin(), saved.end());
    for (const fs::path &path : saved)
        golden.saveFiles.emplace_back(path.filename().string(), MaskSaveFile(ReadFile(path)));
    return golden;
}

fs::path TranscriptPath(const GoldenCase &c) { return ExpectedDir / (c.name + ".out"); }

// Case "beam" with save file a.sav gives beam.a.sav. Differences takes the name apart by the same
// pattern, so both places must change together.
fs::path SaveFilePath(const GoldenCase &c, const std::string &saveName) {
    return ExpectedDir / (c.name + "." + saveName);
}

// "" when equal, else where the transcripts part.
std::string TranscriptDifference(const std::string &expected, const std::string &actual) {
    std::istringstream e(expected);
    std::istringstream a(actual);
    std::string el;
    std::string al;
    for (int line = 1;; ++line) {
        const bool haveE = static_cast<bool>(std::getline(e, el));
        const bool haveA = static_cast<bool>(std::getline(a, al));
        if (!haveE && !haveA)
            return "";
        if (!haveE || !haveA || el != al)
            return "line " + std::to_string(line) + "\n    expected: " + (haveE ? el : "<end>") +
                   "\n    actual:   " + (haveA ? al : "<end>");
    }
}

std::string BytesDifference(const std::string &expected, const std::string &actual) {
    // The four-iterator form stops at the end of the shorter string. If one is a prefix of the
    // other, the position is the shorter length, as in "byte 100 (expected 100 bytes, actual
    // 104)".
    const auto parted = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    if (parted.first == expected.end() && parted.second == actual.end())
        return "";
    return "byte " + std::to_string(parted.first - expected.begin()) + " (expected " +
           std::to_string(expected.size()) + " bytes, actual " + std::to_string(actual.size()) + ")";
}

// Every way the run differs from the expected files, one line each.
std::vector<std::string> Differences(const GoldenCase &c, const char *threads, const GoldenRun &run) {
    std::vector<std::string> found;
    const std::string where = c.file.filename().string() + " on " + threads + " thread(s)";
    const fs::path transcript = TranscriptPath(c);
    if (!fs::exists(transcript))
        found.push_back(where + ": no expected transcript " + transcript.string());
    else if (const std::string d = TranscriptDifference(ReadFile(transcript), run.transcript); !d.empty())
        found.push_back(where + ": transcript differs from " + transcript.string() + " at " + d);
    std::vector<std::string> expectedSaves;
    for (const auto &entry : fs::directory_iterator(ExpectedDir)) {
        const std::string file = entry.path().filename().string();
        // The dot closes the case name, so "beam" does not pick up beam2.a.sav. The extension test
        // leaves out the transcript beam.out.
        if (file.rfind(c.name + ".", 0) == 0 && entry.path().extension() == ".sav")
            expectedSaves.push_back(file.substr(c.name.size() + 1));
    }
    for (const auto &[name, bytes] : run.saveFiles) {
        const fs::path path = SaveFilePath(c, name);
        if (!fs::exists(path))
            found.push_back(where + ": wrote " + name + ", which has no expected file " + path.string());
        else if (const std::string d = BytesDifference(ReadFile(path), bytes); !d.empty())
            found.push_back(where + ": save file " + name + " differs from " + path.string() + " at " + d);
    }
    // The loop above finds changed and surplus save files; this one finds those that are expected
    // but were not written.
    for (const std::string &name : expectedSaves)
        if (std::none_of(run.saveFiles.begin(), run.saveFiles.end(),
                         [&](const auto &s) { return s.first == name; }))
            found.push_back(where + ": did not write " + name + " (" + SaveFilePath(c, name).string() + ")");
    return found;
}

void WriteExpected(const GoldenCase &c, const GoldenRun &run) {
    // Differences lists this folder right afterwards, and the listing throws if the folder does
    // not exist.
    fs::create_directories(ExpectedDir);
    WriteFile(TranscriptPath(c), run.transcript);
    for (const auto &[name, bytes] : run.saveFiles)
        WriteFile(SaveFilePath(c, name), bytes);
}

} // namespace

TEST(Grn3dGoldenTest, TranscriptsAndSaveFilesAreUnchanged) {
    const bool update = std::getenv("GRN_GOLDEN_UPDATE") != nullptr;
    const std::vector<GoldenCase> cases = Cases();
    // With no command files the loops below would do nothing and the test would pass without a
    // single run.
    ASSERT_FALSE(cases.empty());
    // The runs are separate processes in separate folders: a few at a time.
    struct Pending {
        // Points into cases, which must therefore stay unchanged until the last run has been
        // collected.
        const GoldenCase *c;
        const char *threads;
        std::future<GoldenRun> run;
    };
    std::vector<Pending> pending;
    for (const GoldenCase &c : cases)
        for (const char *threads : {"1", "3"})
            pending.push_back({&c, threads, {}});
    constexpr std::size_t AtOnce = 4;
    std::vector<std::string> differences;
    // A batch is collected completely before the next one starts: ten runs go as 0 to 3, 4 to 7
    // and 8 to 9.
    for (std::size_t start = 0; start < pending.size(); start += AtOnce) {
        const std::size_t end = std::min(pending.size(), start + AtOnce);
        // std::async copies its arguments unless they are wrapped, hence std::cref. The thread
        // count points to a string literal, which outlives the task.
        for (std::size_t i = start; i < end; ++i)
            pending[i].run =
                std::async(std::launch::async, RunCase, std::cref(*pending[i].c), pending[i].threads);
        // Writing and comparing happen on this thread, in list order, so neither the expected
        // files nor the list of differences needs a lock. get() also rethrows what RunCase threw.
        for (std::size_t i = start; i < end; ++i) {
            const GoldenRun run = pending[i].run.get();
            if (update && std::string(pending[i].threads) == "1")
                WriteExpected(*pending[i].c, run);
            for (const std::string &d : Differences(*pending[i].c, pending[i].threads, run))
                differences.push_back(d);
        }
    }
    for (const std::string &d : differences)
        ADD_FAILURE() << d;
    EXPECT_TRUE(differences.empty()) << differences.size() << " difference(s); the expected files are in "
                                     << ExpectedDir.string();
}
