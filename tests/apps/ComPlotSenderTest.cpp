/*
 * Checks how ComPlotSender walks a view, using a client that logs each call and a terminal that
 * captures the warnings. The fixture's view has key 7 and three items, a, b and c, so a log entry
 * such as "item 7.3 c" shows view, place and alias together.
 */
#include "apps/ComPlotSender.h"

#include "kernel/app/PlotClient.h"
#include "kernel/console/Console.h"
#include "tests/graph/items/TestPlotItems.h"
#include "tests/kernel/RecordingTerminal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Takes every picture but those of one alias, and writes down what came, in order.
class RecordingPlotClient : public PlotClient {
public:
    std::int32_t SendItem(PlotHandles *, const ItemRecord &item) override {
        log.push_back("item " + std::to_string(item.view) + "." + std::to_string(item.item) + " " +
                      item.alias);
        // Runs after the entry is logged and before the answer is given, so a test can act in the
        // middle of a send.
        if (during)
            during();
        return std::string(item.alias) == refused ? 5 : 0;
    }
    std::int32_t SendViewHeader(const ViewHeaderRecord &header) override {
        log.push_back("header " + std::to_string(header.viewNumber) + " " + header.programName);
        return 0;
    }

    std::string refused;
    std::function<void()> during;
    std::vector<std::string> log;
};

class ComPlotSenderTest : public ::testing::Test {
protected:
    ComPlotSenderTest() : console(&terminal) {
        view.SetKey(ViewKey(7));
        for (const char *alias : {"a", "b", "c"}) {
            auto *item = new TestPlotItem(&view, 102, "grid");
            item->SetAlias(String(alias));
            view.Items().Add(item);
        }
    }

    RecordingTerminal terminal;
    Console console;
    TestView view;
    RecordingPlotClient client;
    ComPlotSender sender{client};
};

} // namespace

// Switching off b leaves a gap: c is still sent as 3, not 2. Refusing c produces a warning but
// does not hold back the header.
TEST_F(ComPlotSenderTest, ActiveItemsByTheirPlaceThenTheHeader) {
    view.Items().NextOf(view.Items().First())->SetActive(false);
    client.refused = "c";
    sender.SendView(view, &console);
    EXPECT_EQ(client.log, (std::vector<std::string>{"item 7.1 a", "item 7.3 c", "header 7 Default"}));
    EXPECT_EQ(terminal.output, "+++ failed to send grid item\n");
    sender.SendView(view, nullptr);
    EXPECT_EQ(terminal.output, "+++ failed to send grid item\n") << "no console, no warning";
}

TEST_F(ComPlotSenderTest, ASendUnderWayIgnoresAnotherOne) {
    // The hook calls SendView again from inside each item's send. Four log entries, the same as
    // for a single send, show that the nested calls added nothing.
    client.during = [this] { sender.SendView(view, &console); };
    sender.SendView(view, &console);
    EXPECT_EQ(client.log,
              (std::vector<std::string>{"item 7.1 a", "item 7.2 b", "item 7.3 c", "header 7 Default"}));
}
