#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// grn3d started with its standard input a pipe the test writes lines into, with its own user store.
class Grn3d {
public:
    explicit Grn3d(const std::filesystem::path &config) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            close(in[1]);
            close(out[0]);
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            execl(GRN3D_PATH, GRN3D_PATH, static_cast<char *>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~Grn3d() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    void Type(const std::string &lines) { (void)!write(input_, lines.data(), lines.size()); }
    // The exit code once the input is closed; the output is kept.
    int Finish() {
        close(input_);
        char buffer[4096];
        for (ssize_t n; (n = read(output_, buffer, sizeof buffer)) > 0;)
            output.append(buffer, std::size_t(n));
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string output;

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    bool waited_ = false;
};

std::string Shell(const std::string &command) {
    std::string text;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        std::array<char, 256> buffer;
        while (fgets(buffer.data(), int(buffer.size()), pipe))
            text += buffer.data();
        pclose(pipe);
    }
    return text;
}

// x, y, width and height of the window titled exactly "GRN3D 3.10 ", once it is mapped.
std::string FrameGeometry() {
    const std::string found = Shell(
        "timeout 30 xdotool search --sync --onlyvisible --name '^GRN3D 3\\.10 $' getwindowgeometry --shell");
    std::istringstream lines(found);
    std::string line, geometry;
    while (std::getline(lines, line))
        if (line.rfind("X=", 0) == 0 || line.rfind("Y=", 0) == 0 || line.rfind("WIDTH=", 0) == 0 ||
            line.rfind("HEIGHT=", 0) == 0)
            geometry += line + " ";
    return geometry;
}

struct FrameProgramX11 : ::testing::Test {
    std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("grn3d-frame-" + std::to_string(getpid()));
    std::filesystem::path key = config / "tavrin" / "Software" / "Tavrin" / "GRN3D310";

    void SetUp() override {
        if (!std::getenv("DISPLAY") || Shell("command -v xdotool").empty())
            GTEST_SKIP() << "no X display or no xdotool";
        std::filesystem::remove_all(config);
        std::filesystem::create_directories(config);
    }
    void TearDown() override { std::filesystem::remove_all(config); }

    std::string KeyText() const {
        std::ifstream in(key);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void StoreKey(const std::string &text) {
        std::filesystem::create_directories(key.parent_path());
        std::ofstream(key) << text;
    }
    // The frame's geometry at start, then the lines typed.
    std::string StartAndType(const std::string &lines, int *exitCode = nullptr,
                             std::string *output = nullptr) {
        Grn3d program(config);
        const std::string geometry = FrameGeometry();
        program.Type(lines);
        const int code = program.Finish();
        if (exitCode)
            *exitCode = code;
        if (output)
            *output = program.output;
        return geometry;
    }
};

constexpr const char *Maximised = "X=0 Y=0 WIDTH=1024 HEIGHT=768 ";

} // namespace

TEST_F(FrameProgramX11, TheFramePlacementIsKeptFromOneRunToTheNext) {
    int code = -1;
    EXPECT_EQ(StartAndType("set framewin size 0.5 0.5 position 0.1 0.1\nquit\n", &code), Maximised);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(KeyText(), "X1=102\nY1=76\nX2=614\nY2=460\nMax=1\n");
    EXPECT_EQ(StartAndType("quit\n", &code), "X=102 Y=76 WIDTH=512 HEIGHT=384 ");
    EXPECT_EQ(code, 0);
}

TEST_F(FrameProgramX11, AMaximisedOrReversedStoredFrameStartsMaximised) {
    for (const char *stored :
         {"X1=102\nY1=76\nX2=614\nY2=460\nMax=3\n", "X1=700\nY1=76\nX2=600\nY2=460\nMax=1\n"}) {
        StoreKey(stored);
        EXPECT_EQ(StartAndType("quit\n"), Maximised) << stored;
    }
}

TEST_F(FrameProgramX11, AStoreThatCannotBeWrittenGivesAWarningAndTheProgramEndsWithZero) {
    std::filesystem::create_directories(key / ".values");
    int code = -1;
    std::string output;
    EXPECT_EQ(StartAndType("quit\n", &code, &output), Maximised);
    EXPECT_EQ(code, 0);
    EXPECT_NE(output.find("\n+++ "), std::string::npos) << output;
}
