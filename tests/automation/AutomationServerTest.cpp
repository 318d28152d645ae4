/*
 * Starts the built programs as child processes and drives them over their automation socket as a
 * client would. A Requester sends an operation and gets a numeric result back; a Callback collects
 * what the server sends on its own account, such as prompts, output, errors and pictures. Ok for a
 * submitted line means that it was accepted, not that it succeeded, so the tests wait for a text
 * produced by their last command and then examine the recorded events. Sessions end with "quit"
 * and an expected exit code of 0, which also shows that the server survived the test.
 */
#include "tests/automation/AutomationTestClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

using namespace automation_test;

namespace {

// A grn3d started with "-embedding", a callback connection and a requester holding a server; or a
// further client's of a server already running.
struct Session {
    // std::in_place builds the process inside the optional, so the reference beside it can bind to
    // it directly. The text given as standard input is there to be noticed if the server ever
    // reads it.
    explicit Session(const std::string &standardInput = {})
        : owned(std::in_place, GRN3D_PATH, std::vector<std::string>{"-embedding"}, standardInput),
          process(*owned), callback(process.SocketPath()), requester(process.SocketPath()) {}
    // Leaves the optional empty: this session borrows the process, which must outlive it, and its
    // end does not destroy the process object.
    explicit Session(ServerProcess &running)
        : process(running), callback(process.SocketPath()), requester(process.SocketPath()) {}

    // Creates the server and attaches the terminal (after the plot callback when asked).
    void Attach(bool plotFirst = false) {
        // The ASSERT macros return without a value, which is why this is a void function and not
        // part of the constructor.
        ASSERT_TRUE(callback.Open());
        ASSERT_EQ(requester.CreateInstance().hresult, WireResult::Ok);
        // The order is significant to the server: a plot callback attached after the terminal is
        // accepted too but gets no pictures.
        if (plotFirst) {
            ASSERT_EQ(requester.Call(WireOp::AttachPlot, callback.Id()).hresult, WireResult::Ok);
        }
        // The terminal of a client that vanished is held until the server reads the end of its
        // connection: the slot is refused (Unexpected) until then.
        const auto end = std::chrono::steady_clock::now() + Patience;
        // One attempt is made before the loop, so a free slot costs no waiting. Only Unexpected is
        // tried again; another result leaves the loop at once, and after the deadline the last
        // refusal fails the assertion below.
        std::int32_t attached = requester.Call(WireOp::AttachTerminal, callback.Id()).hresult;
        while (attached == WireResult::Unexpected && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(10ms);
            attached = requester.Call(WireOp::AttachTerminal, callback.Id()).hresult;
        }
        ASSERT_EQ(attached, WireResult::Ok);
        // The first prompt shows that the terminal is connected and the server is ready for
        // commands, so tests can submit as soon as Attach returns.
        ASSERT_TRUE(callback.WaitForText(WireOp::CommandPrompt, "Grn3D>"));
    }

    // The declaration order matters: members are initialised from top to bottom, so the process
    // exists before the reference and the two connections that use it, and destroyed in reverse,
    // so the connections go first.
    std::optional<ServerProcess> owned;
    ServerProcess &process;
    Callback callback;
    Requester requester;
};

} // namespace

TEST(AutomationServer, AttachedClientRunsCommandsAndReceivesTheirOutput) {
    Session session;
    session.Attach(true);
    Requester &server = session.requester;
    EXPECT_EQ(server.Submit("ball id 1 x 0 y 0 z 0 radius 1 density 1000").hresult, WireResult::Ok);
    EXPECT_EQ(server.Submit("print balls").hresult, WireResult::Ok);
    // A bad command is still accepted with Ok; its failure comes back as an error line on the
    // callback.
    EXPECT_EQ(server.Submit("xyz").hresult, WireResult::Ok);
    // The bad command is the last of the three, so its error marks the point where the listing has
    // been written and can be searched without waiting.
    ASSERT_TRUE(session.callback.WaitForText(WireOp::ErrorLine, "*** Bad command (xyz)\n"));
    const std::string written = session.callback.Texts(WireOp::WriteText);
    // The written text holds the echo of the command as well as its output.
    EXPECT_NE(written.find("print balls"), std::string::npos) << written;
    EXPECT_NE(written.find("     1  Linear"), std::string::npos) << written;
    EXPECT_EQ(server.Submit("quit").hresult, WireResult::Ok);
    EXPECT_EQ(session.process.WaitForExit(), 0);
}

TEST(AutomationServer, RequestsAnswerTheirNumericResults) {
    Session session;
    Requester &server = session.requester;
    // A second callback that does not become the terminal; its id plays the stranger in the table
    // below.
    const Callback other(session.process.SocketPath());
    // Before any server exists nothing but a new server is accepted.
    EXPECT_EQ(server.Submit("print balls").hresult, WireResult::Unexpected);
    // The two refusals have different results: asking for aggregation gives NoAggregation, an id
    // the server does not offer gives NoInterface.
    EXPECT_EQ(server.CreateInstance(true).hresult, WireResult::NoAggregation);
    EXPECT_EQ(server.CreateInstance(false, "{12345678-0000-0000-0000-000000000000}").hresult,
              WireResult::NoInterface);
    // Creates the server that the requests above lacked, so the same kind of request is accepted
    // from here on.
    session.Attach();
    EXPECT_EQ(server.Request(WireOp::QueryInterface, WireWriter().Text(DispatchInterface)).hresult,
              WireResult::Ok);
    EXPECT_EQ(server.Request(WireOp::QueryInterface, WireWriter().Text("{0}")).hresult,
              WireResult::NoInterface);
    // The rows run in order and build on each other. The session's callback holds the terminal, so
    // the stranger can neither attach nor detach it. The plot slot starts empty, so detaching is
    // refused; then the stranger takes it, the session's callback is turned away, and the stranger
    // gives it back.
    const struct {
        WireOp op;
        std::uint32_t id;
        std::int32_t expected;
    } cases[] = {
        {WireOp::AttachTerminal, other.Id(), WireResult::Unexpected},
        {WireOp::DetachTerminal, other.Id(), WireResult::Unexpected},
        {WireOp::DetachPlot, session.callback.Id(), WireResult::Unexpected},
        {WireOp::AttachPlot, other.Id(), WireResult::Ok},
        {WireOp::AttachPlot, session.callback.Id(), WireResult::Unexpected},
        {WireOp::DetachPlot, other.Id(), WireResult::Ok},
    };
    for (const auto &c : cases)
        EXPECT_EQ(server.Call(c.op, c.id).hresult, c.expected) << static_cast<int>(c.op);
    // An empty line is a valid command line and not an invalid argument.
    EXPECT_EQ(server.Submit("").hresult, WireResult::Ok);
    // The longest accepted line: 2 + 1021 = 1023 bytes. The next one, with 2 + 1022 = 1024 bytes,
    // is refused.
    EXPECT_EQ(server.Submit("; " + std::string(1021, 'a')).hresult, WireResult::Ok);
    EXPECT_EQ(server.Submit("; " + std::string(1022, 'a')).hresult, WireResult::InvalidArg);
    // The bytes FF and FE cannot occur in UTF-8, so the line is refused although it is short
    // enough.
    EXPECT_EQ(server.Submit("; \xff\xfe").hresult, WireResult::InvalidArg);
    // Serves as a marker: once its error arrives, the output of the accepted lines before it is
    // there, and the refused ones have not stopped the server.
    EXPECT_EQ(server.Submit("xyz").hresult, WireResult::Ok);
    EXPECT_TRUE(session.callback.WaitForText(WireOp::ErrorLine, "*** Bad command (xyz)\n"));
    // The line at the limit comes back whole, so it was not cut on the way.
    EXPECT_NE(session.callback.Texts(WireOp::WriteText).find(std::string(1021, 'a')), std::string::npos);
    EXPECT_EQ(server.Submit("quit").hresult, WireResult::Ok);
    EXPECT_EQ(session.process.WaitForExit(), 0);
}

TEST(AutomationServer, CommandsOfTwoThreadsAllRunOnce) {
    Session session;
    session.Attach();
    constexpr int PerThread = 50;
    // Both threads add to the count, hence the atomic; each accepted line adds 1, since the
    // comparison converts to 1 or 0.
    std::atomic<int> accepted{0};
    const auto submitter = [&](int thread) {
        // Each thread has a connection of its own, so the lines meet only inside the server and
        // may interleave there in any order.
        Requester own(session.process.SocketPath());
        own.CreateInstance();
        for (int i = 0; i < PerThread; ++i)
            accepted += own.Submit("; t" + std::to_string(thread) + "c" + std::to_string(i) + "#").hresult ==
                        WireResult::Ok;
    };
    std::thread first(submitter, 1), second(submitter, 2);
    first.join();
    second.join();
    EXPECT_EQ(accepted, 2 * PerThread);
    // Submitted after both threads have been joined, so it is behind all 100 of their lines; when
    // its echo appears, theirs must have been written.
    ASSERT_EQ(session.requester.Submit("; last").hresult, WireResult::Ok);
    ASSERT_TRUE(session.callback.WaitForText(WireOp::WriteText, "; last"));
    const std::string written = session.callback.Texts(WireOp::WriteText);
    for (int thread = 1; thread <= 2; ++thread)
        for (int i = 0; i < PerThread; ++i) {
            // The closing "#" keeps the tags distinct: without it "t1c1" would also be found
            // inside "t1c10".
            const std::string line = "; t" + std::to_string(thread) + "c" + std::to_string(i) + "#";
            const size_t at = written.find(line);
            EXPECT_NE(at, std::string::npos) << line;
            // Searching on from one character behind the first hit finds a line that ran twice. If
            // the line is missing, npos + 1 wraps to 0 and the search finds nothing again, so only
            // the check above fails.
            EXPECT_EQ(written.find(line, at + 1), std::string::npos) << line;
        }
    session.requester.Submit("quit");
    EXPECT_EQ(session.process.WaitForExit(), 0);
}

TEST(AutomationServer, OneKeyAtATimeAndEscStopsACycle) {
    Session session;
    session.Attach();
    Requester &server = session.requester;
    // The server holds one pending key and refuses another until it is taken, so the key is
    // offered again until accepted. Running out of time is not reported here; the wait for the
    // halt message then fails.
    const auto postUntilTaken = [&](std::uint16_t key) {
        const auto end = std::chrono::steady_clock::now() + Patience;
        while (server.PostKey(key).hresult != WireResult::Ok && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
    };
    // The main thread waits for a command and takes no key: "a" stays pending.
    EXPECT_EQ(server.PostKey('a').hresult, WireResult::Ok);
    // 27 is ESC. Refusing it twice shows that a refused key neither replaces the pending "a" nor
    // frees its place.
    EXPECT_EQ(server.PostKey(27).hresult, WireResult::Fail);
    EXPECT_EQ(server.PostKey(27).hresult, WireResult::Fail);
    // After the next command the loop finds a key waiting (any key answers the ESC test), reads the
    // keys there are, up to ESC or none left, and halts.
    server.Submit("ball id 1 x 0 y 0 z 0 radius 1 density 1000");
    ASSERT_TRUE(session.callback.WaitForText(WireOp::ErrorLine, "*** ESC key pressed to halt\n"));
    // The callback's texts accumulate, so the first halt message would satisfy a second wait at
    // once. Waiting for this text followed by another message demands a new halt.
    const std::string before = session.callback.Texts(WireOp::ErrorLine);
    server.Submit("ball id 2 x 5 y 0 z 0 radius 1 density 1000");
    // So many steps that the cycle cannot end by itself during the test; only the key can bring
    // the prompt back.
    server.Submit("cycle 1000000000");
    // The heading of the step table shows that the cycle is running, so the key is posted into it
    // and not ahead of it.
    ASSERT_TRUE(session.callback.WaitForText(WireOp::WriteText, "  step      of    total"));
    postUntilTaken(27);
    EXPECT_TRUE(session.callback.WaitForText(WireOp::ErrorLine, before + "*** ESC key pressed to halt\n"))
        << session.callback.Texts(WireOp::ErrorLine);
    server.Submit("quit");
    EXPECT_EQ(session.process.WaitForExit(), 0);
}

// A client that leaves, by detaching or by vanishing, ends its own session only: the server never
// reads its standard input (whose "quit" would end it), the model stays, and the next client is
// served, with the plot callback it attached before its terminal.
TEST(AutomationServer, AfterTheClientLeavesTheNextOneIsServed) {
    // The same expectations hold for both ways of leaving: first a proper detach, then a
    // connection that breaks off.
    for (const bool vanish : {false, true}) {
        // Bait on the standard input: if the server read it, it would print the ball listing and
        // quit.
        Session session("print balls\nquit\n");
        session.Attach();
        session.requester.Submit("ball id 7 x 0 y 0 z 0 radius 1 density 1000");
        // Two prompts in a row, one from attaching and one after the ball command, show that ball
        // 7 exists before the client leaves.
        ASSERT_TRUE(session.callback.WaitForText(WireOp::CommandPrompt, "Grn3D>Grn3D>"));
        if (vanish)
            session.callback.Vanish();
        else
            EXPECT_EQ(session.requester.Call(WireOp::DetachTerminal, session.callback.Id()).hresult,
                      WireResult::Ok);

        // A second client of the same process. After a vanished client its terminal may still be
        // held for a moment, which the retry in Attach bridges.
        Session next(session.process);
        next.Attach(true);
        // Defines a DURV function that draws a filled circle, adds it to the plot and makes a
        // small hardcopy, which sends the pictures; "print balls" comes last to mark the end and
        // show the model.
        for (const char *line :
             {"def pic", "plot_item", "array pt(3)", "x = fill_circle(pt, 1)", "end", "plot add durv pic",
              "set plot bmp size 20 10", "set output pic.bmp", "plot hardcopy", "print balls"})
            next.requester.Submit(line);
        // Ball 7 was created by the first client, so this row proves that the model outlived that
        // session.
        ASSERT_TRUE(next.callback.WaitForText(WireOp::WriteText, "     7  Linear")) << vanish;
        // "Grn3D>" has six characters, so the new client's prompts begin with a complete one and
        // not with the rest of something older.
        EXPECT_EQ(next.callback.Texts(WireOp::CommandPrompt).substr(0, 6), "Grn3D>");
        std::vector<WireOp> pictures;
        for (const CallbackEvent &event : next.callback.Events())
            if (event.op == WireOp::FilledCircles || event.op == WireOp::ViewHeader)
                pictures.push_back(event.op);
        // Exactly one circle event and then one header: the header closes a view, and neither is
        // repeated for the client that left.
        EXPECT_EQ(pictures, (std::vector<WireOp>{WireOp::FilledCircles, WireOp::ViewHeader})) << vanish;
        next.requester.Submit("quit");
        EXPECT_EQ(session.process.WaitForExit(), 0);
        // Checked after the exit, when the process can write no more. The listing's title on the
        // standard output would betray that the bait was read.
        EXPECT_EQ(session.process.Output().find("Ball Information"), std::string::npos)
            << "the standard input was read: " << session.process.Output();
    }
}

TEST(AutomationServer, MalformedFramesCloseOnlyTheirConnection) {
    Session session;
    session.Attach();
    // A frame begins with its length, low byte first, which counts the bytes after it; the
    // operation follows in four bytes. The first claims 0x7FFFFFFF bytes. The second holds 8, the
    // operation and a text length of 9, with no text behind it. The third holds only the operation
    // 0x77.
    const std::vector<std::vector<std::uint8_t>> frames = {
        {0xFF, 0xFF, 0xFF, 0x7F, 4, 0, 0, 0}, // longer than any frame may be
        {8, 0, 0, 0, 4, 0, 0, 0, 9, 0, 0, 0}, // a text longer than its frame
        {4, 0, 0, 0, 0x77, 0, 0, 0},          // no such operation
    };
    for (const auto &frame : frames) {
        // A new connection for each frame, because the one before is closed by the server.
        Requester bad(session.process.SocketPath());
        bad.CreateInstance();
        ASSERT_TRUE(bad.SendRaw(frame));
        // The server must end the connection itself; an error result on an open connection would
        // not do.
        EXPECT_TRUE(bad.ClosedByServer());
    }
    // The session opened before the bad frames still has its requests served and its callback
    // supplied.
    EXPECT_EQ(session.requester.Submit("xyz").hresult, WireResult::Ok);
    EXPECT_TRUE(session.callback.WaitForText(WireOp::ErrorLine, "*** Bad command (xyz)"));
    session.requester.Submit("quit");
    EXPECT_EQ(session.process.WaitForExit(), 0);
}

TEST(AutomationServer, DurvFunctionsReachTheClient) {
    Session session;
    session.Attach();
    // The answers are set before the functions run, since the server asks the client in the middle
    // of the command. The number 7 becomes the value of notify, the text "typed" that of inbox.
    session.callback.SetAnswer(WireOp::Notify, 7);
    session.callback.SetAnswer(WireOp::InputBox, 0, "typed");
    for (const char *line : {"def n", "n = notify(5, 1, 'x')", "end", "def s", "s = inbox('p', 'd')", "end",
                             "print n", "print s"})
        session.requester.Submit(line);
    // "s" is printed after "n", so once its value is there the other can be looked up without
    // waiting.
    EXPECT_TRUE(session.callback.WaitForText(WireOp::WriteText, "s = typed"));
    EXPECT_NE(session.callback.Texts(WireOp::WriteText).find("n = 7"), std::string::npos)
        << session.callback.Texts(WireOp::WriteText);
    const std::vector<CallbackEvent> events = session.callback.Events();
    // The other direction: the text argument written in the DURV function arrives in the client's
    // event.
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [](const CallbackEvent &e) { return e.op == WireOp::Notify && e.text == "x"; }));
    session.requester.Submit("quit");
    EXPECT_EQ(session.process.WaitForExit(), 0);
}

// The plot sender takes the plot callback attached when the terminal attaches: attached before, it
// receives the redrawn view's items and header instead of the device; attached after, the sender
// has none and the view is drawn.
TEST(AutomationServer, RedrawnViewsReachAPlotCallbackAttachedBeforeTheTerminal) {
    for (const bool plotFirst : {true, false}) {
        Session session;
        session.Attach(plotFirst);
        if (!plotFirst) {
            // The late attachment itself succeeds; the difference shows only in what is sent.
            ASSERT_EQ(session.requester.Call(WireOp::AttachPlot, session.callback.Id()).hresult,
                      WireResult::Ok);
        }
        for (const char *line :
             {"def pic", "plot_item", "array pt(3)", "pt(1) = 5", "pt(2) = 5", "x = fill_circle(pt, 1)",
              "end", "plot add durv pic", "set plot bmp size 20 10", "set output pic.bmp", "plot hardcopy",
              "print balls"})
            session.requester.Submit(line);
        // The echo of the command after the hardcopy. When it arrives, pictures of the hardcopy
        // would already be recorded, so an empty list really means that none were sent.
        ASSERT_TRUE(session.callback.WaitForText(WireOp::WriteText, "print balls")) << plotFirst;
        std::vector<std::string> sent;
        for (const CallbackEvent &event : session.callback.Events())
            if (event.op == WireOp::FilledCircles || event.op == WireOp::ViewHeader)
                sent.push_back(event.text);
        // With the callback in time, the item's event carries the title of the plot item and the
        // header the program's name, in this order.
        const std::vector<std::string> expected =
            plotFirst ? std::vector<std::string>{"DURV function pic", "GRN3D"} : std::vector<std::string>{};
        EXPECT_EQ(sent, expected);
        session.requester.Submit("quit");
        EXPECT_EQ(session.process.WaitForExit(), 0);
    }
}

// A ball item's picture on the wire: the handles, the header with its colours and arrays in the
// order of the fields, then the spheres' doubles.
TEST(AutomationServer, ABallPictureTravelsWithItsHeaderAndArrays) {
    Session session;
    session.Attach(true);
    // Two balls at different places and with different colours, so that swapped entries in the
    // arrays would show.
    for (const char *line : {"ball id 1 x 0 y 0 z 0 rad 1", "ball id 2 x 3 y 0 z 0 rad 1",
                             "prop color 1 range id 2", "plot add ball id on shade off",
                             "set plot bmp size 20 10", "set output pic.bmp", "plot hardcopy", "print balls"})
        session.requester.Submit(line);
    ASSERT_TRUE(session.callback.WaitForText(WireOp::WriteText, "print balls"));
    std::vector<std::uint8_t> payload;
    // Keeps the payload of the last ball event; the assertion after the loop catches the case that
    // there was none.
    for (const CallbackEvent &event : session.callback.Events())
        if (event.op == WireOp::Balls)
            payload = event.payload;
    ASSERT_FALSE(payload.empty());
    // The reader moves on with each call, so the checks below must stay in the order of the
    // fields. Leaving one out would shift the meaning of all that follow.
    WireReader call(payload);
    EXPECT_EQ(call.U32(), 0u);
    EXPECT_EQ(call.U32(), 0u);
    EXPECT_EQ(call.Text(), "Ball");
    EXPECT_EQ(call.Text(), "");
    EXPECT_EQ(call.F64(), 1.0);
    EXPECT_EQ(call.U16(), 1) << "view";
    EXPECT_EQ(call.U16(), 1) << "item";
    EXPECT_EQ(call.U16(), 27) << "flags";
    EXPECT_EQ(call.U16(), 0) << "transparency";
    // The colour table is a count and that many values. Index 1 is used below, so it needs at
    // least two entries; their values are read only to get past them.
    const std::uint32_t colours = call.U32();
    EXPECT_GE(colours, 2u);
    for (std::uint32_t i = 0; i < colours; ++i)
        call.U32();
    // An array travels as its count followed by that many signed 32-bit numbers; a count of 0
    // gives an empty vector and reads nothing more.
    const auto array = [&call] {
        std::vector<std::int32_t> values(call.U32());
        for (std::int32_t &value : values)
            value = call.I32();
        return values;
    };
    EXPECT_TRUE(array().empty()) << "face ends";
    // The ball list holds the newest ball first.
    EXPECT_EQ(array(), (std::vector<std::int32_t>{2, 1})) << "ids";
    // Runs parallel to the ids: ball 2 was given colour 1 and stands first, ball 1 kept 0.
    EXPECT_EQ(array(), (std::vector<std::int32_t>{1, 0})) << "colour indices";
    EXPECT_EQ(call.U32(), 0u);
    EXPECT_EQ(call.U32(), 0u);
    // Fatal, since the eight reads below suppose two spheres.
    ASSERT_EQ(call.U32(), 2u);
    // Four doubles for each sphere, x, y, z and radius: ball 2 gives 3, 0, 0, 1 and ball 1 gives
    // 0, 0, 0, 1, in the order of the ids.
    std::vector<double> spheres(8);
    for (double &value : spheres)
        value = call.F64();
    EXPECT_EQ(spheres, (std::vector<double>{3, 0, 0, 1, 0, 0, 0, 1}));
    // Nothing may be left over, so a field added at the end of the message is noticed too.
    EXPECT_TRUE(call.Complete());
    session.requester.Submit("quit");
    EXPECT_EQ(session.process.WaitForExit(), 0);
}

// The header after a view's pictures carries where its camera stands and the model's extent.
TEST(AutomationServer, TheViewHeaderCarriesTheCameraAndTheExtent) {
    Session session;
    session.Attach(true);
    // The centre has three different coordinates, so exchanged axes would show in the camera's
    // position.
    for (const char *line : {"ball id 1 x 0 y 0 z 0 rad 1", "ball id 2 x 4 y 0 z 0 rad 1", "plot add ball",
                             "plot set mode model center 1 2 3 rotation 0 0 0 distance 20",
                             "set plot bmp size 20 10", "set output pic.bmp", "plot hardcopy", "print balls"})
        session.requester.Submit(line);
    ASSERT_TRUE(session.callback.WaitForText(WireOp::WriteText, "print balls"));
    std::vector<std::uint8_t> payload;
    for (const CallbackEvent &event : session.callback.Events())
        if (event.op == WireOp::ViewHeader)
            payload = event.payload;
    ASSERT_FALSE(payload.empty());
    WireReader header(payload);
    EXPECT_EQ(header.Text(), "GRN3D");
    // Reads past three texts that this test does not check, to reach the numbers; the comma
    // operator keeps the reads in sequence.
    header.Text(), header.Text(), header.Text();
    std::vector<double> camera(3), extent(6);
    for (double &value : camera)
        value = header.F64();
    for (double &value : extent)
        value = header.F64();
    // Looking along +y from 20 in front of the centre, at the balls' box with a margin of 5 %.
    EXPECT_EQ(camera, (std::vector<double>{1, -18, 3}));
    // In x the balls reach from 0 - 1 to 4 + 1, a length of 6, and 5 % of it is 0.3: -1.3 to 5.3.
    // In y and z the length is 2 and the margin 0.1: -1.1 to 1.1. These fractions have no exact
    // binary form, hence the tolerance.
    const double box[6] = {-1.3, -1.1, -1.1, 5.3, 1.1, 1.1};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(extent[i], box[i], 1e-6) << i;
    session.requester.Submit("quit");
    EXPECT_EQ(session.process.WaitForExit(), 0);
}

// Images and videos are plot operations: they go to the plot callback attached before the terminal,
// and without one they answer as without a client.
TEST(AutomationServer, ImagesGoToThePlotCallback) {
    for (const bool plot : {true, false}) {
        Session session;
        session.Attach(plot);
        // "print i" would list the partition images: "i" abbreviates the model's "image".
        for (const char *line :
             {"def v_saved", "v_saved = save_image(1, 'f.bmp', 'BMP', 2, 3, 4, 5)", "end", "print v_saved"})
            session.requester.Submit(line);
        // With the plot callback the function returns the client's 0, without it -1.
        EXPECT_TRUE(session.callback.WaitForText(WireOp::WriteText, plot ? "v_saved = 0" : "v_saved = -1"))
            << plot;
        const std::vector<CallbackEvent> events = session.callback.Events();
        // Counting instead of searching also catches an image sent twice, or one sent although no
        // plot callback is attached.
        EXPECT_EQ(std::count_if(
                      events.begin(), events.end(),
                      [](const CallbackEvent &e) { return e.op == WireOp::SaveImage && e.text == "f.bmp"; }),
                  plot ? 1 : 0);
        session.requester.Submit("quit");
        EXPECT_EQ(session.process.WaitForExit(), 0);
    }
}

namespace {

// Every file under the folder with its text, by relative path (folders left out).
std::map<std::string, std::string> Tree(const std::string &folder) {
    std::map<std::string, std::string> files;
    // A missing folder counts as empty; the directory iterator would throw on it.
    if (!std::filesystem::exists(folder))
        return files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // Paths relative to the folder and the map's sorted keys make two trees comparable with
        // ==, whatever order the directory is read in.
        files[std::filesystem::relative(entry.path(), folder).string()] = text.str();
    }
    return files;
}

} // namespace

// Runs both programs with -regserver and -unregserver and compares the files that stand for the
// registry keys; each run ends by itself and needs no client.
TEST(AutomationServer, RegistrationRecordsAreWrittenAndRemoved) {
    const struct {
        const char *program, *name, *classId;
    } programs[] = {{GRN3D_PATH, "GRN3D", "{6F1C3A52-8B0D-4E7A-9C21-3D5E7B9A1F40}"},
                    {GRN2D_PATH, "GRN2D", "{6F1C3A52-8B0D-4E7A-9C21-3D5E7B9A1F20}"}};
    for (const auto &p : programs) {
        const std::string name = p.name, progId = "Component." + name, classId = p.classId;
        ServerProcess first(p.program, {"-regserver"});
        ASSERT_EQ(first.WaitForExit(), 0);
        const std::string config = first.Folder() + "/config";
        const std::string classes = config + "/tavrin/Software/Classes";
        const auto written = Tree(classes);
        const std::string classKey = "CLSID/" + classId;
        // One .values file for each key, holding its default value as "=text". The class points to
        // the program's path and to both program names, and the names point back to the class; the
        // ".1" form is the versioned one.
        const std::map<std::string, std::string> expected = {
            {classKey + "/.values", "=" + name + "\n"},
            {classKey + "/LocalServer32/.values",
             "=" + std::filesystem::canonical(p.program).string() + "\n"},
            {classKey + "/ProgID/.values", "=" + progId + ".1\n"},
            {classKey + "/VersionIndependentProgID/.values", "=" + progId + "\n"},
            {progId + "/.values", "=" + name + "\n"},
            {progId + "/CLSID/.values", "=" + classId + "\n"},
            {progId + "/CurVer/.values", "=" + progId + ".1\n"},
            {progId + ".1/.values", "=" + name + "\n"},
            {progId + ".1/CLSID/.values", "=" + classId + "\n"},
        };
        for (const auto &[file, text] : expected) {
            // Fatal, because at() would throw for a missing file.
            ASSERT_TRUE(written.count(file)) << file;
            EXPECT_EQ(written.at(file), text) << file;
        }
        // Registering ends the program before any command is read.
        EXPECT_EQ(first.Output().find("D>"), std::string::npos) << first.Output();

        // Uses the first run's configuration folder again: registering twice must leave exactly
        // the same files, without additions or duplicates.
        ServerProcess again(p.program, {"-regserver"}, {}, config);
        ASSERT_EQ(again.WaitForExit(), 0);
        EXPECT_EQ(Tree(classes), written);

        ServerProcess removal(p.program, {"-unregserver"}, {}, config);
        ASSERT_EQ(removal.WaitForExit(), 0);
        // An empty tree would also result if the whole folder were gone, so the next check adds
        // that the folder itself must remain.
        EXPECT_TRUE(Tree(classes).empty());
        EXPECT_TRUE(std::filesystem::exists(classes));
    }
}

TEST(AutomationServer, TheClientChoosesWhatHappensToAnExistingFile) {
    // The question offers two buttons. Answer 1 overwrites and 0 cancels; 3 belongs to neither and
    // must count as a cancellation, so that the file is not overwritten by accident.
    const struct {
        std::int32_t answer;
        const char *awaited;
    } cases[] = {{1, "Previous file has been erased"}, {0, "+++ File operation canceled."}, {3, "canceled"}};
    for (const auto &c : cases) {
        Session session;
        session.Attach();
        session.callback.SetAnswer(WireOp::Choice, c.answer);
        // The first save creates the file and the second one finds it there, which raises the
        // question; the answer has to be set before that.
        session.requester.Submit("save first.sav");
        session.requester.Submit("save first.sav");
        session.requester.Submit("; done");
        ASSERT_TRUE(session.callback.WaitForText(WireOp::WriteText, "; done"));
        // The outcome may be reported as text, warning or notice depending on the answer, so the
        // three streams are searched as one.
        const std::string all = session.callback.Texts(WireOp::WriteText) +
                                session.callback.Texts(WireOp::WarningLine) +
                                session.callback.Texts(WireOp::NoticeLine);
        EXPECT_NE(all.find(c.awaited), std::string::npos) << c.answer << all;
        // The question arrives as one text with "#" between its parts: title, message, then the
        // labels of the two buttons.
        EXPECT_NE(session.callback.Texts(WireOp::Choice).find("File Already Exists!#File "),
                  std::string::npos);
        EXPECT_NE(session.callback.Texts(WireOp::Choice).find("first.sav already exists!#&Overwrite#&Cancel"),
                  std::string::npos)
            << session.callback.Texts(WireOp::Choice);
        session.requester.Submit("quit");
        EXPECT_EQ(session.process.WaitForExit(), 0);
    }
}
