/*
 * Builds exception and message objects and checks the state they leave behind. Constructing an
 * exception is enough to set the text LastErrorText() returns, so the tests can read it without a
 * throw. The message objects enter a shared registry in the order they are constructed.
 */
#include "kernel/core/TVRExcept.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>

TEST(TVRExceptTest, TextIsCutAt1023Characters) {
    const std::string text(1500, 'x');
    // The 477 characters past the limit are dropped without an error: 1500 go in, 1023 come out.
    TVRExcept e(text.c_str());
    EXPECT_EQ(std::string(LastErrorText()), std::string(1023, 'x'));
}

TEST(TVRExceptTest, NoTextGivesUnknownException) {
    TVRExcept e;
    EXPECT_STREQ(LastErrorText(), "Unknown exception");
}

// The constructors share one last error text, so a check has to come before the next object is
// built. Position and report flag stay in the object.
TEST(TVRExceptTest, FamilyTextsAndCarriedValues) {
    const MissingExcept missing(2);
    EXPECT_STREQ(LastErrorText(), "Missing parameter 2");
    EXPECT_EQ(missing.Position(), 2);
    const ConvertExcept convert(2, String("abc"));
    EXPECT_STREQ(LastErrorText(), "Bad conversion parameter 2 (abc)");
    EXPECT_EQ(convert.Position(), 2);
    const UnrecognizedExcept unrecognized(3, String("zz"));
    EXPECT_STREQ(LastErrorText(), "Unrecognized parameter 3 (zz)");
    EXPECT_EQ(unrecognized.Position(), 3);
    BadCommandExcept bad(String("xyz"));
    EXPECT_STREQ(LastErrorText(), "Bad command (xyz)");
    RecursionExcept recursion;
    EXPECT_STREQ(LastErrorText(), "Macro recursion error");
    const ESCInterrupt silent(false);
    EXPECT_STREQ(LastErrorText(), "ESC key pressed to halt");
    EXPECT_FALSE(silent.Report());
    EXPECT_TRUE(ESCInterrupt().Report());
    MemExcept memory;
    EXPECT_STREQ(LastErrorText(), "Memory allocation error");
}

TEST(TVRExceptTest, WinExceptNamesTheSystemTextModuleAndLine) {
    const WinExcept e(ENOENT, 223, "kernel/system");
    // The wording for ENOENT depends on the platform, so it is taken from SystemErrorText and only
    // the suffix is spelled out.
    EXPECT_EQ(std::string(LastErrorText()),
              std::string(SystemErrorText(ENOENT).Text()) + " File kernel/system Line 223");
    EXPECT_EQ(e.Error(), ENOENT);
    EXPECT_EQ(e.Line(), 223);
}

TEST(TVRExceptTest, FamilyIsCaughtByBase) {
    try {
        throw ConvertExcept(1, String("a"));
    } catch (const CommandExcept &) {
        SUCCEED();
        // Without this return a successful catch would run on into FAIL().
        return;
    }
    FAIL();
}

TEST(MessageTest, OnOffAndYesNo) {
    EXPECT_STREQ(OnOffText(false).Text(), "Off");
    EXPECT_STREQ(OnOffText(true).Text(), "On");
    EXPECT_STREQ(YesNoText(true).Text(), "Yes");
    EXPECT_STREQ(YesNoText(false).Text(), "No");
}

TEST(MessageTest, RegistrarsFixTheirCategories) {
    const Message plain("plain", "Mine");
    const GeneralMessage general("general");
    const ErrorMessage error("error");
    const KeywordPlain keyword("kw");
    const ModelCommandKeyword model("mkw");
    const ModelErrorMessage modelError("me");
    const ModelGeneralMessage modelGeneral("mg");
    const DurvErrorMessage durvError("de");
    const DurvGeneralMessage durvGeneral("dg");
    EXPECT_STREQ(plain.Category(), "Mine");
    EXPECT_STREQ(general.Category(), "Library General");
    EXPECT_STREQ(error.Category(), "Library Error");
    EXPECT_STREQ(keyword.Category(), "Library Commands");
    EXPECT_STREQ(model.Category(), "GRN Commands");
    EXPECT_STREQ(modelError.Category(), "GRN Errors");
    EXPECT_STREQ(modelGeneral.Category(), "GRN General");
    EXPECT_STREQ(durvError.Category(), "DURV Errors");
    EXPECT_STREQ(durvGeneral.Category(), "DURV General");
    const TextRegistry &registry = TextRegistry::Instance();
    // Nine objects were declared above, so plain is the ninth entry from the end. Counting from
    // the end leaves out whatever was registered earlier.
    EXPECT_EQ(registry.At(registry.Count() - 1), &durvGeneral);
    EXPECT_EQ(registry.At(registry.Count() - 9), &plain);
}
