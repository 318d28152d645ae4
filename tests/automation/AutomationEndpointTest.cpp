#include "platform/automation/AutomationEndpoint.h"
#include "tests/automation/AutomationTestClient.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace automation_test;

namespace {

// Answers every request with Ok and the operation.
class AnsweringHandler : public AutomationEndpoint::Handler {
public:
    bool Request(const std::shared_ptr<AutomationConnection> &connection, std::uint32_t op,
                 WireReader &) override {
        connection->Answer(WireResult::Ok, op);
        return true;
    }
    void Closed(const std::shared_ptr<AutomationConnection> &) override {}
};

// The process's address space in kB: a thread nobody joined keeps its stack of 8 MB there (the
// allocator's arenas for threads take some more, however many threads come and go).
long AddressSpace() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmSize:" && status >> value)
            return value;
        status.ignore(1 << 10, '\n');
    }
    return value;
}

class AutomationEndpointTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(endpoint.Open(name)); }

    bool Answers(Requester &requester) {
        return requester.Request(WireOp::QueryInterface).hresult == WireResult::Ok;
    }

    const std::string name = "endpoint-test-" + std::to_string(getpid());
    const std::string path = AutomationEndpoint::SocketPath(name);
    AnsweringHandler handler;
    AutomationEndpoint endpoint{handler};
};

} // namespace

// Every thread ever started was kept: after about 32,000 connections the program aborted.
TEST_F(AutomationEndpointTest, FinishedConnectionsGiveBackTheirThreads) {
    const long before = AddressSpace();
    for (int i = 0; i < 500; ++i) {
        Requester requester(path);
        ASSERT_TRUE(Answers(requester)) << i;
    }
    EXPECT_LT(AddressSpace() - before, 1024 * 1024) << "kB kept by 500 finished connections";
}

TEST_F(AutomationEndpointTest, AConnectionBeyondTheLimitIsClosedAndTheEndpointGoesOn) {
    std::vector<std::unique_ptr<Requester>> held;
    for (std::size_t i = 0; i < AutomationEndpoint::MaxConnections; ++i) {
        held.push_back(std::make_unique<Requester>(path));
        ASSERT_TRUE(Answers(*held.back())) << i;
    }
    Requester refused(path);
    EXPECT_FALSE(Answers(refused));
    held.front()->Close();
    // The closed connection's reader ends in its own time; then there is room again.
    bool admitted = false;
    for (int attempt = 0; attempt < 100 && !admitted; ++attempt) {
        Requester next(path);
        admitted = Answers(next);
        if (!admitted)
            usleep(20000);
    }
    EXPECT_TRUE(admitted);
}
