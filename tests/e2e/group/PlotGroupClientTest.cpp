#include "tests/automation/AutomationTestClient.h"
#include "tests/e2e/group/GroupRun.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

// A group's master with an automation client attached: its pictures hold the clients' objects too.
using namespace automation_test;

// Three slabs, faces at x = 0 and 10, a ball in each and one across the face at 0, which the master
// and client 1 both hold: the master's ball picture holds each ball once, its colour index the number
// of the process that sent it.
TEST(PlotGroupClientTest, TheMastersBallPictureHoldsEveryBallOnceWithItsProcess) {
    ServerProcess master(GRN3D_PATH, {"-embedding"});
    std::vector<ProgramResult> clients(2);
    std::vector<std::thread> runs;
    for (int k = 1; k <= 2; ++k)
        runs.emplace_back([&clients, k] { clients[std::size_t(k - 1)] = RunClient(k); });
    Callback callback(master.SocketPath());
    Requester requester(master.SocketPath());
    ASSERT_TRUE(callback.Open());
    ASSERT_EQ(requester.CreateInstance().hresult, WireResult::Ok);
    ASSERT_EQ(requester.Call(WireOp::AttachPlot, callback.Id()).hresult, WireResult::Ok);
    ASSERT_EQ(requester.Call(WireOp::AttachTerminal, callback.Id()).hresult, WireResult::Ok);
    for (const char *line :
         {"parallel numprocess 3", "parallel process 0", "parallel start", "set partitions 0 10",
          "ball id 1 x -5 y 0 z 0 rad 1", "ball id 2 x 5 y 0 z 0 rad 1", "ball id 3 x 15 y 0 z 0 rad 1",
          "ball id 4 x 0 y 0 z 3 rad 1", "plot add ball processor on", "set plot bmp size 300 100",
          "set output b.bmp", "plot hardcopy", "print balls"})
        requester.Submit(line);
    const bool printed = callback.WaitForText(WireOp::WriteText, "Grn3D>print balls", 60s);
    requester.Submit("quit");
    for (std::thread &run : runs)
        run.join();
    ASSERT_TRUE(printed) << callback.Texts(WireOp::WriteText);
    std::vector<std::uint8_t> payload;
    for (const CallbackEvent &event : callback.Events())
        if (event.op == WireOp::Balls)
            payload = event.payload;
    ASSERT_FALSE(payload.empty()) << callback.Texts(WireOp::WriteText);
    WireReader call(payload);
    call.U32(), call.U32(), call.Text(), call.Text(), call.F64();
    call.U16(), call.U16(), call.U16(), call.U16();
    const std::uint32_t colours = call.U32();
    for (std::uint32_t i = 0; i < colours; ++i)
        call.U32();
    const auto array = [&call] {
        std::vector<std::int32_t> values(call.U32());
        for (std::int32_t &value : values)
            value = call.I32();
        return values;
    };
    EXPECT_TRUE(array().empty());
    // The master's own balls, newest first, then client 1's and client 2's.
    EXPECT_EQ(array(), (std::vector<std::int32_t>{4, 1, 2, 3})) << "ids";
    EXPECT_EQ(array(), (std::vector<std::int32_t>{0, 0, 1, 2})) << "process numbers";
    call.U32(), call.U32();
    EXPECT_EQ(call.U32(), 4u);
    EXPECT_EQ(master.WaitForExit(60s), 0);
}
