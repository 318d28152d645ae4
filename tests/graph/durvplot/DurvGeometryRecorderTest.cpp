/*
 * Passes graphics calls by id to a geometry recorder, then sends what was recorded to a client
 * that keeps every list for inspection. The recorder gathers calls into one list for each kind of
 * geometry and marks changes of colour, width or dash pattern as runs inside a list. Arguments
 * live in one shared block that keeps its contents between calls, so a test replaces only those
 * that differ. Reset starts a new recording, and Send delivers the lists under the header's name
 * and flags.
 */
#include "graph/durvplot/DurvGeometryRecorder.h"

#include "tests/graph/durvplot/DurvPlotTestKit.h"

namespace {

using Values = std::vector<double>;

class DurvGeometryRecorderTest : public ::testing::Test {
protected:
    DurvGeometryRecorderTest() {
        recorder.Reset();
        header.name = "DURV function f";
        header.flags = 0x19;
    }

    std::string Call(std::int32_t id) {
        return RaisedText([&] { recorder.Call(id, call.request); });
    }
    std::string Line(ArrayArgument &a, ArrayArgument &b) {
        a.Into(call.arguments[0]);
        b.Into(call.arguments[1]);
        return Call(203);
    }
    // Sets a style through argument 0, which overwrites an array placed there. A figure drawn
    // afterwards needs its array placed again.
    void SetInt(std::int32_t id, std::int32_t value) {
        call.arguments[0].SetInt(value);
        Call(id);
    }
    std::int32_t Send() { return recorder.Send(client, header, slots); }

    DurvGeometryRecorder recorder;
    DurvGeometryRecorder::Slots slots{};
    GeometryHeader header;
    GeometryClient client;
    GraphicsCall call;
    ArrayArgument a{{3}, {1, 2, 3}};
    ArrayArgument b{{3}, {4, 5, 6}};
};

} // namespace

TEST_F(DurvGeometryRecorderTest, LinesOfOneStyleFormOneRunAndAChangeOpensAnother) {
    EXPECT_EQ(Line(a, b), "");
    EXPECT_EQ(Line(b, a), "");
    EXPECT_EQ(Send(), 0);
    ASSERT_EQ(client.lists.size(), 1u);
    EXPECT_EQ(client.lists[0].kind, "lines");
    EXPECT_EQ(client.lists[0].count, 4);
    EXPECT_EQ(client.lists[0].ends, (std::vector<std::int32_t>{4}));
    // One run, since both lines were recorded under the same style; 1 is the style word before any
    // width or pattern has been set.
    EXPECT_EQ(client.lists[0].styles, (std::vector<std::uint16_t>{1}));
    EXPECT_EQ(client.lists[0].values, (Values{1, 2, 3, 4, 5, 6, 4, 5, 6, 1, 2, 3}));

    recorder.Reset();
    client.lists.clear();
    Line(a, b);
    SetInt(200, 5);
    SetInt(201, 2);
    SetInt(202, 3);
    Line(a, b);
    EXPECT_EQ(Send(), 0);
    // Run ends are running vertex counts: the first line closes its run at 2 and the second at 2 +
    // 2 = 4.
    EXPECT_EQ(client.lists[0].ends, (std::vector<std::int32_t>{2, 4}));
    EXPECT_EQ(client.lists[0].colors, (std::vector<std::int32_t>{0, 5}));
    // The width 2 sits in the low byte and the dash pattern 3 in the high byte, giving 0x0302.
    EXPECT_EQ(client.lists[0].styles, (std::vector<std::uint16_t>{1, 0x0302}));
}

TEST_F(DurvGeometryRecorderTest, PointsNeedThreeComponents) {
    ArrayArgument plane({2}, {1, 2}), list({2, 2}, {1, 2, 3, 4});
    EXPECT_EQ(Line(a, plane), "Array not large enough for operation");
    list.Into(call.arguments[0]);
    call.arguments[1].SetInt(2);
    EXPECT_EQ(Call(208), "Array not large enough for operation");
    // The refused calls have recorded nothing, and sending an empty recording succeeds without
    // reaching the client.
    EXPECT_EQ(Send(), 0);
    EXPECT_TRUE(client.lists.empty());
}

TEST_F(DurvGeometryRecorderTest, SpheresConesAndOrientedCirclesAreRecords) {
    a.Into(call.arguments[0]);
    call.arguments[1].SetFloat(0.5);
    EXPECT_EQ(Call(215), "");
    // Only argument 1 changes from a radius to a point. The cone then reads all four arguments,
    // and the oriented circle reuses the first three.
    b.Into(call.arguments[1]);
    call.arguments[2].SetFloat(2);
    call.arguments[3].SetFloat(3);
    EXPECT_EQ(Call(214), "");
    EXPECT_EQ(Call(216), "");
    EXPECT_EQ(Send(), 0);
    ASSERT_EQ(client.lists.size(), 3u);
    // The cone comes first although the sphere was recorded before it, so lists are ordered by
    // kind and not by call.
    EXPECT_EQ(client.lists[0].kind, "cones");
    EXPECT_EQ(client.lists[0].values, (Values{1, 2, 3, 4, 5, 6, 2, 3}));
    EXPECT_EQ(client.lists[1].kind, "spheres");
    EXPECT_EQ(client.lists[1].values, (Values{1, 2, 3, 0.5}));
    EXPECT_EQ(client.lists[1].ends, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(client.lists[2].kind, "oriented circles");
    EXPECT_EQ(client.lists[2].values, (Values{1, 2, 3, 4, 5, 6, 2}));
}

TEST_F(DurvGeometryRecorderTest, FiguresKeepTheirEndsStylesAndColoursAndTheFlagMarksFilledLists) {
    ArrayArgument list({3, 3}, {0, 0, 0, 1, 0, 0, 1, 1, 0});
    list.Into(call.arguments[0]);
    // A polyline of one point records nothing. The later one with 3 points and the closing flag
    // gives the 3 + 1 = 4 vertices checked below.
    call.arguments[1].SetInt(1);
    call.arguments[2].SetInt(1);
    EXPECT_EQ(Call(205), "");
    call.arguments[1].SetInt(3);
    EXPECT_EQ(Call(205), "");
    SetInt(200, 2);
    list.Into(call.arguments[0]);
    call.arguments[1].SetInt(2);
    EXPECT_EQ(Call(208), "");
    // The polyline leaves the position at its last point.
    b.Into(call.arguments[0]);
    // The position is the last listed point (1,1,0), not the closing point (0,0,0), and the filled
    // polygon in between has not moved it.
    EXPECT_EQ(Call(212), "");
    a.Into(call.arguments[0]);
    call.arguments[1].SetFloat(1);
    EXPECT_EQ(Call(209), "");
    // Neither rectangle call leaves any geometry, nor does it complain that argument 1 is now a
    // number and not a point.
    EXPECT_EQ(Call(204), "");
    EXPECT_EQ(Call(207), "");
    EXPECT_EQ(Send(), 0);
    ASSERT_EQ(client.lists.size(), 4u);
    EXPECT_EQ(client.lists[0].kind, "lines");
    EXPECT_EQ(client.lists[0].values, (Values{1, 1, 0, 4, 5, 6}));
    EXPECT_EQ(client.lists[0].flags, 0x19u);
    EXPECT_EQ(client.lists[1].kind, "polylines");
    EXPECT_EQ(client.lists[1].count, 4);
    EXPECT_EQ(client.lists[1].ends, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(client.lists[1].flags, 0x19u);
    EXPECT_EQ(client.lists[2].kind, "filled polygons");
    EXPECT_EQ(client.lists[2].ends, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(client.lists[2].colors, (std::vector<std::int32_t>{2}));
    // 0x59 is the header's 0x19 with the filled mark 0x40 added.
    EXPECT_EQ(client.lists[2].flags, 0x59u);
    EXPECT_EQ(client.lists[3].kind, "filled circles");
    EXPECT_EQ(client.lists[3].flags, 0x59u);
}

TEST_F(DurvGeometryRecorderTest, StringsGoAsUtf16CutTo1023Units) {
    a.Into(call.arguments[0]);
    // The two-byte and four-byte sequences become one unit and a surrogate pair. The last byte is
    // not valid UTF-8 and is passed on as the unit 0xFF.
    call.arguments[0 + 1].SetText("x\xc3\xa9\xf0\x9f\x98\x80\xff");
    call.arguments[2].SetFloat(0);
    EXPECT_EQ(Call(210), "");
    call.arguments[0].SetFloat(2.5);
    Call(213);
    a.Into(call.arguments[0]);
    // 1022 letters and a surrogate pair would need 1024 units. The limit of 1023 would split the
    // pair, so it is dropped whole and 1022 units remain.
    call.arguments[1].SetString(String(std::string(1022, 'a').c_str()) + String("\xf0\x9f\x98\x80"));
    EXPECT_EQ(Call(210), "");
    call.arguments[1].SetString(String(std::string(2000, 'b').c_str()));
    EXPECT_EQ(Call(210), "");
    EXPECT_EQ(Send(), 0);
    const GeometryClient::Sent *strings = client.Find("strings");
    ASSERT_NE(strings, nullptr);
    ASSERT_EQ(strings->texts.size(), 3u);
    EXPECT_EQ(strings->texts[0], (std::u16string{u'x', 0xE9, 0xD83D, 0xDE00, 0xFF}));
    EXPECT_EQ(strings->texts[1], std::u16string(1022, u'a'));
    EXPECT_EQ(strings->texts[2], std::u16string(1023, u'b'));
    // Each string gives five values: position, colour and font size. The size is 1 until the call
    // with 2.5, which then holds for both later strings.
    EXPECT_EQ(strings->values, (Values{1, 2, 3, 0, 1, 1, 2, 3, 0, 2.5, 1, 2, 3, 0, 2.5}));
}

TEST_F(DurvGeometryRecorderTest, AFailingClientCallEndsTheSend) {
    Line(a, b);
    a.Into(call.arguments[0]);
    call.arguments[1].SetFloat(1);
    Call(206);
    client.status = 3;
    EXPECT_EQ(Send(), PlotClient::Failed);
    // The line list was kept before the client answered with its error. The circle list is never
    // offered.
    EXPECT_EQ(client.lists.size(), 1u);
}
