/*
 * Runs one table of labels through three conversions: the accelerator key, the text without tildes
 * and the text with ampersands in their place.
 */
#include "gui/windows/Labels.h"

#include <gtest/gtest.h>

#include <string>

TEST(LabelsTest, TheTildeMarksTheAcceleratorCharacter) {
    struct Case {
        const char *label;
        char key;
        const char *stripped;
        const char *native;
    };
    // The key comes back in lower case, a trailing tilde gives 0, and the first of two marks wins.
    const Case cases[] = {
        {"~File", 'f', "File", "&File"},
        {"Save ~As...", 'a', "Save As...", "Save &As..."},
        {"No key", 0, "No key", "No key"},
        {"Ends~", 0, "Ends", "Ends&"},
        {"~Two ~Marks", 't', "Two Marks", "&Two &Marks"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AcceleratorKey(String(c.label)), c.key) << c.label;
        EXPECT_EQ(std::string(StripTilde(String(c.label)).Text()), c.stripped);
        EXPECT_EQ(std::string(TildeToAmpersand(String(c.label)).Text()), c.native);
    }
}
