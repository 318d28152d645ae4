/*
 * Checks how range words become elements, how the verdicts of those elements combine for a
 * position, and how ranges survive being named, saved and sent over a channel. The fixture either
 * parses words into a Range of the test's own or runs a whole line through the processor, and both
 * ways give back the error text, so tests compare strings instead of catching exceptions. Named
 * ranges and the DURV state are global, so both are emptied before and after each test. In the
 * save and channel tests, whatever an element refers to must exist again before the reference is
 * resolved.
 */
#include "durv/ranges/Range.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "durv/language/DurvCompiler.h"
#include "durv/ranges/GenericRangeElements.h"
#include "durv/ranges/NamedRanges.h"
#include "durv/ranges/RangeProcessor.h"
#include "durv/runtime/DurvRunTime.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/Symbol.h"
#include "kernel/core/List.h"
#include "tests/durv/DurvTestSupport.h"

namespace {

// Gives the elements an object to be asked about. Its kind, 100, is the number the DURV element
// test expects to find in slot 0 next to the object's address.
class FakeObject : public ListNode {
public:
    std::int32_t KindId() override { return 100; }
};

class RangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The element words must be known before anything is parsed. This runs once per test in
        // the same process, so registering again has to be harmless.
        RegisterGenericRangeElements();
        NamedRanges::Clear();
        TheDurvState().Clear();
    }
    void TearDown() override {
        NamedRanges::Clear();
        TheDurvState().Clear();
    }

    // Parses the range words of "cmd <words>"; the error text, or empty.
    std::string Parse(Range &range, const std::string &words) {
        // The leading "cmd" takes parameter 0, so the range words are counted from 1, and those
        // numbers appear in the error texts.
        Command &command = TestProgram::Get().Line(("cmd " + words).c_str());
        try {
            range.Parse(command);
        } catch (const TVRExcept &) {
            return ErrorText();
        }
        return "";
    }
    // The verdicts of a range over the positions.
    std::string Verdicts(const std::string &words, const std::vector<Vector3D> &positions) {
        Range range;
        const std::string error = Parse(range, "range " + words);
        // A parse error takes the place of the digits, so a failed comparison shows why the range
        // was refused.
        if (!error.empty())
            return error;
        std::string out;
        for (const Vector3D &p : positions)
            out += range.Contains(p, &object) ? '1' : '0';
        return out;
    }
    std::string Run(const char *line) {
        TestProgram &program = TestProgram::Get();
        CapturedConsole console;
        try {
            Command &command = program.Line(line);
            // Lines that ProcessCommand does not answer with ReadOk are tried as print commands.
            // Position 1 skips the leading word, so "print rlist B" is read from rlist on.
            if (processor.ProcessCommand(command, program.input, program.console) != ReadOk) {
                command.SetPosition(1);
                processor.PrintCommand(command, program.input, program.console);
            }
        } catch (const TVRExcept &) {
            return ErrorText();
        }
        output = console.Text();
        // Drops the first line of the captured text. With no newline, find answers npos, npos + 1
        // wraps to 0 and nothing is erased.
        output.erase(0, output.find('\n') + 1);
        return "";
    }

    FakeObject object;
    RangeProcessor processor;
    // Console text of the last Run that succeeded, less its first line. A Run that raises an error
    // returns early and leaves the older text here.
    std::string output;
};

} // namespace

TEST_F(RangeTest, ContainsFollowsNotAndAny) {
    // The four points are inside both unit intervals, outside in x, outside in y, and outside in
    // both, so each verdict string reads in that order.
    const std::vector<Vector3D> p = {{0.5, 0.5, 0}, {2, 0.5, 0}, {0.5, 2, 0}, {2, 2, 0}};
    // With "x 0 1 y 0 1 any", the point (2, 0.5) passes because the any element holds although x
    // fails, while (0.5, 2) fails although x holds. The annulus takes its radii in either order:
    // the distances 0.71, 2.06, 2.06 and 2.83 against 1.5 to 2.1 give 0110. The first cylinder
    // starts at z 0.5, above all four points. The plane at y 1 has the points 0.5, 0.5, 1 and 1
    // away, so distance 0.6 takes the first two and 0.4 takes none.
    const struct {
        const char *words;
        const char *verdicts;
    } cases[] = {
        {"x 0 1 y 0 1", "1000"},
        {"x 0 1 any y 0 1 any", "1110"},
        {"x 0 1 y 0 1 any", "1100"},
        {"sphere center 0.5 0.5 0 radius 1 not", "0111"},
        {"annulus center 0 0 radius 2.1 1.5", "0110"},
        {"cylinder end1 2 0 0.5 end2 2 0 1 radius 1", "0000"},
        {"cylinder end1 2 0.5 -1 end2 2 0.5 1 radius 0.1", "0100"},
        {"plane origin 0 1 0 normal 0 1 0", "0011"},
        {"plane origin 0 1 0 normal 0 1 0 below", "1100"},
        {"plane origin 0 1 0 normal 0 1 0 distance 0.6", "1100"},
        {"plane origin 0 1 0 normal 0 1 0 distance 0.4", "0000"},
        {"", "1111"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Verdicts(c.words, p), c.verdicts) << c.words;
    Range range;
    EXPECT_EQ(Parse(range, "range x 5"), "");
    // Without an object the verdict is true, even though x 0 lies outside "x 5".
    EXPECT_TRUE(range.Contains({0, 0, 0}, nullptr));
}

TEST_F(RangeTest, IntervalsOneValueTwoValuesAndTolerance) {
    const std::vector<Vector3D> p = {{1.0000005, 0, 0}, {1.000002, 0, 0}, {1.05, 0, 0}};
    // One value stands for a narrow interval around it. The default half width is about 1e-6, so
    // 1.0000005 is in and 1.000002 is out; a tolerance of 0.1 lets 1.05 in as well.
    EXPECT_EQ(Verdicts("x 1", p), "100");
    EXPECT_EQ(Verdicts("x 1 tolerance 0.1", p), "111");
    // Both ends belong to the interval: 0 and 2 are in, 2.0001 is out.
    EXPECT_EQ(Verdicts("x 0 2", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2.0001, 0, 0}}), "1110");
    // A negative tolerance works by its size: -0.5 still reaches from 1 up to 1.5.
    EXPECT_EQ(Verdicts("z 1 tolerance -0.5", {{0, 0, 1.5}, {0, 0, 1.6}}), "10");
    Range range;
    // Values in falling order are not swapped. The half width falls back to the default and the
    // upper end stays at the second value, so "x 2 0" covers only -2e-6 to 0.
    ASSERT_EQ(Parse(range, "range x 2 0"), "");
    auto *x = static_cast<RangeInterval *>(range.ElementAt(0));
    EXPECT_DOUBLE_EQ(x->High(), 0.0);
    EXPECT_DOUBLE_EQ(x->Low(), -2 * double(1e-6f));
    // The comparison is exact, so the expected value must be the float constant widened to double,
    // which differs slightly from a plain 1e-6.
    EXPECT_EQ(x->halfWidth, double(1e-6f));
}

TEST_F(RangeTest, ParseErrorsAndTheCommandLimit) {
    Range range;
    EXPECT_EQ(Parse(range, "range x 0 1 bogus"), "Unrecognized parameter 5 (bogus)");
    // A range given as a command of its own is useless unless it is named, and the refusal must
    // leave the store empty.
    EXPECT_EQ(Run("range x 0 1"), "Must specify name to retain range");
    EXPECT_EQ(NamedRanges::Count(), 0);
    EXPECT_EQ(Run("range x 0 1 name A"), "");
    EXPECT_EQ(NamedRanges::Count(), 1);
    Command &command = TestProgram::Get().Line("cmd 1 2 range x 0 1");
    range.Parse(command);
    EXPECT_EQ(range.Count(), 1);
    // Parsing cuts the command off where the range words begin: "cmd 1 2" remains, so code reading
    // the command's own arguments afterwards does not run into "range".
    EXPECT_TRUE(command.HasMore(2));
    EXPECT_FALSE(command.HasMore(3));
}

TEST_F(RangeTest, NamedRangesRefuseSelfReferenceAndAreFoundBeforeZ) {
    EXPECT_EQ(Run("range x 0 1 name A"), "");
    // A name that reached itself would make the verdict go round without end. Both the direct case
    // and the loop through B are refused, and the A stored first keeps its single element.
    EXPECT_EQ(Run("range A name A"), "Recursive use of names in range");
    EXPECT_EQ(Run("range A name B"), "");
    EXPECT_EQ(Run("range B y 0 1 name A"), "Recursive use of names in range");
    EXPECT_EQ(NamedRanges::Find(String("A"))->Count(), 1);

    EXPECT_EQ(Run("range x 5 name z"), "");
    // The word z also starts an interval element. Once a range has that name, the name wins, so
    // "range z" parses without a number and tests x against 5.
    EXPECT_EQ(Verdicts("z", {{5, 0, 0}, {0, 0, 0}}), "10");
    // Storing again changes what the ranges that use the name see.
    EXPECT_EQ(Run("range x 0 name z"), "");
    EXPECT_EQ(Verdicts("z", {{5, 0, 0}, {0, 0, 0}}), "01");

    EXPECT_EQ(Run("print rlist"), "");
    EXPECT_EQ(output, " List of Named Ranges\n --------------------\n  A\n  B\n  z\n");
    EXPECT_EQ(Run("print rlist B"), "");
    // A named element prints as a reference by name; the interval inside A is not spelled out.
    EXPECT_EQ(output, "  Range 'A' \n");
    EXPECT_EQ(Run("print rlist C"), "Named range 'C' not found");
}

TEST_F(RangeTest, DurvElementsCallTheFunction) {
    TestProgram &program = TestProgram::Get();
    // Pushed text is read last in, first out, so the body goes in before the define line that must
    // be read first. Position 1 then skips the word "define".
    const auto define = [&program](const char *name, const char *body) {
        CapturedConsole console;
        program.input.PopAll();
        program.input.PushText(String(body));
        program.input.PushText(String((std::string("define ") + name).c_str()));
        program.command.ReadLine(String(""), &program.input);
        program.command.SetPosition(1);
        DurvCompileFunction(program.command);
    };
    define("f_flag", "range_element\nf_flag = c_flag\nend");
    // Assigns nothing to its own name, which sets up the case below where a function gives no
    // verdict.
    define("f_keep", "range_element\nc_seen = c_seen + 1\nend");
    define("f_plain", "c_x = 1\nend");
    Range range;
    EXPECT_EQ(Parse(range, "range durv f_flag"), "");
    Durv::LookupSymbol("c_flag", 6, false)->value.SetInt(0);
    EXPECT_FALSE(range.Contains({1, 2, 3}, &object));
    // The call passes its subject in the slots: slot 0 holds the object's address and kind, and
    // slot 3 the z of the position (1, 2, 3).
    EXPECT_EQ(Durv::DurvcallSlot(0).payload.pointer, static_cast<void *>(&object));
    EXPECT_EQ(Durv::DurvcallSlot(0).kind, 100);
    EXPECT_EQ(Durv::DurvcallSlot(3).payload.f, 3.0);
    Durv::LookupSymbol("c_flag", 6, false)->value.SetFloat(0.5);
    // A result of 0.5 does not count as true although it is not zero; the whole number -2 does, so
    // the sign does not matter.
    EXPECT_FALSE(range.Contains({1, 2, 3}, &object));
    Durv::LookupSymbol("c_flag", 6, false)->value.SetInt(-2);
    EXPECT_TRUE(range.Contains({1, 2, 3}, &object));
    EXPECT_EQ(Parse(range, "range durv f_keep"), "");
    // A function that leaves its verdict unset accepts the position.
    EXPECT_TRUE(range.Contains({0, 0, 0}, &object));
    EXPECT_EQ(Parse(range, "range durv f_plain"), "DURV symbol f_plain is not a range element function");
    // Compiling f_plain was enough to make c_x known, though f_plain never ran, so the complaint
    // is about its sort and not about a missing name.
    EXPECT_EQ(Parse(range, "range durv c_x"), "DURV symbol c_x is not a function");
    EXPECT_EQ(Parse(range, "range durv f_none"), "DURV symbol f_none does not exist");
}

TEST_F(RangeTest, SaveRestoreRelinkKeepsPlaneNamedAndDurvElements) {
    EXPECT_EQ(Run("range x 0 1 name inner"), "");
    EXPECT_EQ(Run("range plane origin 0 0 1 dip 90 dd 90 distance 2 inner any not name outer"), "");
    Range *outer = NamedRanges::Find(String("outer"));
    ASSERT_NE(outer, nullptr);
    // The symbol is created without any function behind it. The parser would refuse such a name,
    // so the element is built by hand.
    Symbol *symbol = Durv::LookupSymbol("f_keep", 6, true);
    auto durv = std::make_unique<RangeDurv>();
    durv->function = symbol;
    outer->Add(std::move(durv));

    MemoryStream stream;
    // Numbers must be given out before anything is written, because links between objects are
    // saved as numbers.
    List::NumberAll();
    TheDurvState().symbols.Save(stream);
    processor.Save(stream);
    std::ostringstream before;
    outer->Print(before);

    processor.Reset();
    TheDurvState().symbols.Restore(stream);
    processor.Restore(stream);
    // Links are resolved only after symbols and ranges have all been read, and the index tables
    // must last until then.
    TheDurvState().symbols.RelinkAll();
    processor.Relink();
    List::FreeIndexTables();
    EXPECT_TRUE(stream.AtEnd());

    Range *restored = NamedRanges::Find(String("outer"));
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(restored->Count(), 3);
    // The link has to lead to the restored "inner", not to the range that existed before the
    // reset.
    EXPECT_EQ(static_cast<RangeNamed *>(restored->ElementAt(1))->range, NamedRanges::Find(String("inner")));
    EXPECT_EQ(static_cast<RangeDurv *>(restored->ElementAt(2))->function,
              Durv::LookupSymbol("f_keep", 6, false));
    std::ostringstream after;
    restored->Print(after);
    EXPECT_EQ(after.str(), before.str());
    EXPECT_EQ(after.str().substr(0, 9), "  Plane \n");
    auto *plane = static_cast<RangePlane *>(restored->ElementAt(0));
    // Dip 90 with dip direction 90 is an upright plane facing along x; the angles leave a little
    // rounding, hence the margin.
    EXPECT_NEAR(plane->plane.Normal().x, 1.0, 1e-12);
    EXPECT_EQ(plane->mode, RangePlane::Within);
}

TEST_F(RangeTest, RangesTravelOverTheChannelByName) {
    TestProgram &program = TestProgram::Get();
    {
        CapturedConsole console;
        program.input.PopAll();
        program.input.PushText(String("range_element\nend"));
        program.input.PushText(String("define f_side"));
        program.command.ReadLine(String(""), &program.input);
        program.command.SetPosition(1);
        DurvCompileFunction(program.command);
    }
    EXPECT_EQ(Run("range y 1 2 name inner"), "");
    Range range;
    // One element of every sort shown here: x, sphere, cylinder, plane, annulus, the named range
    // and the DURV function, at indices 0 to 6. The reference to "inner" is therefore element 5.
    ASSERT_EQ(Parse(range,
                    "range x 0 1 tolerance 3 sphere center 1 2 3 radius 4 not cylinder end1 0 0 0 end2 1 1 1 "
                    "radius 2 plane dip 30 dd 60 distance 0.5 annulus center 1 2 radius 3 4 any inner "
                    "durv f_side name sent"),
              "");
    LoopbackChannel channel;
    range.Send(1);
    Range received;
    received.Receive(1);
    // The receiver must read exactly what was sent; anything left over would be taken for the
    // start of the next message.
    EXPECT_EQ(channel.Pending(1), 0u);
    std::ostringstream sent, arrived;
    range.Print(sent);
    received.Print(arrived);
    EXPECT_EQ(arrived.str(), sent.str());
    EXPECT_EQ(received.Name().Text(), std::string("sent"));
    EXPECT_EQ(static_cast<RangeNamed *>(received.ElementAt(5))->range, NamedRanges::Find(String("inner")));

    // Sent while f_side still exists. The state is cleared before receiving, so the name arrives
    // but finds no symbol.
    range.Send(1);
    TheDurvState().Clear();
    EXPECT_THROW(received.Receive(1), TVRExcept);
    EXPECT_EQ(ErrorText(), "DURV symbol f_side does not exist on processor 1");
}

TEST_F(RangeTest, DialogValuesSetIntervalsAndSpheres) {
    RangeX x;
    EXPECT_EQ(x.ValueCount(), 2);
    x.SetValueText(String("3"), 0);
    x.SetValueText(String(" 1.5abc"), 1);
    // The text is read as far as it makes a number, so " 1.5abc" gives 1.5. Unlike parsed words,
    // dialog values entered in falling order end up as a proper interval, 1.5 to 3.
    EXPECT_DOUBLE_EQ(x.Low(), 1.5);
    EXPECT_DOUBLE_EQ(x.High(), 3.0);
    RangeSphere sphere;
    EXPECT_EQ(sphere.ValueCount(), 4);
    // Values 0 to 2 are the centre and value 3 is the radius.
    for (int i = 0; i < 4; ++i)
        sphere.SetValueText(String(std::to_string(i + 1).c_str()), i);
    EXPECT_EQ(sphere.centre, Vector3D(1, 2, 3));
    EXPECT_EQ(sphere.radius, 4.0);
    EXPECT_EQ(RangePlane().ValueCount(), 0);
}
