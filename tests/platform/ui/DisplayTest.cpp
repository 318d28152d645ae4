/*
 * Checks that StartDisplay gives up quickly, and leaves neither a program desktop nor a current
 * one, when DISPLAY is unset or names a display that does not answer. Each case swaps the variable
 * for one pass of the loop, times the call and then looks at what is left behind.
 */
#include "platform/ui/Display.h"
#include "platform/gdi/FontConfigSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

namespace {
// Sets $DISPLAY (none: unsets it) for one test and puts the old value back.
class DisplayVariable {
public:
    explicit DisplayVariable(const char *value) {
        if (const char *old = std::getenv("DISPLAY"))
            old_ = old;
        if (value)
            setenv("DISPLAY", value, 1);
        else
            unsetenv("DISPLAY");
    }
    ~DisplayVariable() {
        if (old_)
            setenv("DISPLAY", old_->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

private:
    // Empty when the variable was unset, which the destructor keeps apart from a variable set to
    // an empty text.
    std::optional<std::string> old_;
};

double SecondsToStart(gdi::FontSystem &fonts, bool &started) {
    const auto begin = std::chrono::steady_clock::now();
    started = ui::StartDisplay(fonts);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}
} // namespace

TEST(Display, WithoutADisplayNothingStarts) {
    gdi::FontConfigSystem fonts;
    struct Case {
        const char *display;
        double limit;
    };
    for (const Case &c : {Case{nullptr, 0.1}, Case{":987", 2.0}}) {
        DisplayVariable variable(c.display);
        // Starts as true, so the check below passes only if the call's own result was stored.
        bool started = true;
        EXPECT_LT(SecondsToStart(fonts, started), c.limit) << (c.display ? c.display : "unset");
        EXPECT_FALSE(started);
        EXPECT_EQ(ui::ProgramDesktop(), nullptr);
        EXPECT_EQ(ui::Desktop::Current(), nullptr);
    }
}
