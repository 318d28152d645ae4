/*
 * Checks the plot items that draw the cell grid and the thermal pipes, through their display lists
 * and the calls that reach the view's device. The pipe tests build contacts with Piped and then
 * compare the lines drawn, first within one process, then for the records a client sends, and last
 * between two real processes. Cell tests depend on the cell space having been mapped, and the pipe
 * keyword on a thermal model being configured.
 */
#include "modelplot/cells/CellPlotItem.h"
#include "modelplot/pipes/PipePlotItem.h"

#include "graph/items/PlotItemPrototypes.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/process/RemoteCall.h"
#include "model/partition/Par.h"
#include "model/space/CellSpace.h"
#include "model/thermal/ThermalModel.h"
#include "model/thermal/ThermalPipe.h"
#include "modelplot/ModelPlotItems.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot/clients/PlotFilter.h"
#include "tests/kernel/ForkedGroup.h"
#include "tests/kernel/LoopbackChannel.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/FixtureWall.h"
#include "tests/modelplot/ModelPlotFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CellAndPipeItemsTest : public ModelPlotFixture {
protected:
    void SetUp() override {
        ModelPlotFixture::SetUp();
        RegisterModelPlotItemPrototypes();
    }
    // The pointer is fetched before the thermal model is cleared, as it is still needed for the
    // delete. This comes before the base class takes down the rest, and does nothing for tests
    // that configured no thermal model.
    void TearDown() override {
        if (ThermalModel *thermal = CurrentThermalModel()) {
            ClearThermalModel();
            delete thermal;
        }
        ModelPlotFixture::TearDown();
    }

    // Rebuilds the list on each call. The pointers refer to primitives of the item's own list, so
    // use them before the list is built again.
    std::vector<const DisplayLine *> Lines(Item3D &item) {
        item.BuildDisplayList();
        return Primitives<DisplayLine>(item.OwnList());
    }
    // A contact of the ball with the body along +x, with a pipe when asked.
    static Contact *Piped(Ball &ball, Body &other, bool pipe, bool active) {
        // The normal is set by hand to +x, for walls too, so that the expected line ends follow
        // from the x coordinates alone.
        Contact *contact = Contact::Link(ball, other);
        contact->Normal() = Vector3D(1, 0, 0);
        if (pipe) {
            // A contact gets its rare data only when it has a pipe, so the contacts made without
            // one also test that the drawing code copes with its absence.
            contact->MakeRare().thermalPipe = new ThermalPipe{0.5, 0};
            contact->MakeRare().thermalPipe->active = active ? 1 : 0;
        }
        return contact;
    }

    // A member, so that it outlives TearDown and the contacts linked to it in the test body.
    FixtureWall wall;
};

} // namespace

// The cell space's grid as one primitive: twelve edges a cell and, with ids, each cell's number.
TEST_F(CellAndPipeItemsTest, TheCellItemDrawsEveryCellOfTheGrid) {
    CellPlotItem &item = Add<CellPlotItem>();
    EXPECT_EQ(item.Color(0), NamedColors::At(NamedColors::Black));
    EXPECT_FALSE(item.ShowId());
    LoneBall(Vector3D(0, 0, 0), 1, 1);
    LoneBall(Vector3D(4, 2, 1), 1, 2);
    // The balls must exist before the mapping, and the grid is read after it, so that the cell
    // count belongs to these two balls.
    CellSpace::Instance().RemapAll();
    const CellGrid &grid = CellSpace::Instance().Grid();
    const int cells = grid.nx * grid.ny * grid.nz;
    // With a single cell, one text per grid could not be told from one text per cell.
    ASSERT_GT(cells, 1);
    view.device.log.clear();
    item.Draw();
    EXPECT_EQ(view.Drawn({"Text"}).size(), 0u);
    ParseAll(item, "id on");
    // Emptied again so that only the texts of the second drawing are counted.
    view.device.log.clear();
    item.Draw();
    EXPECT_EQ(view.Drawn({"Text"}).size(), std::size_t(cells));
    EXPECT_EQ(Primitives<DisplayCellGrid>(item.OwnList()).size(), 1u);

    EXPECT_FALSE(item.IsChanged());
    CellSpace::Instance().RemapAll();
    EXPECT_TRUE(item.IsChanged()) << "a re-map rebuilds";
}

// Without the thermal model "pipe" is no plot keyword.
TEST_F(CellAndPipeItemsTest, PipeIsAKeywordOfTheThermalModelOnly) {
    PlotItem *prototype = PlotItemPrototypes::Instance().Find(PipePlotItem::Type);
    ASSERT_NE(prototype, nullptr);
    CommandLine without("pipe");
    int position = 0;
    EXPECT_EQ(prototype->CreateFromKeyword(without.command, &position, &view), nullptr);
    CommandLine with("pipe");
    // Only the thermal model differs between the two attempts. TearDown removes it again.
    ConfigureThermalModel(with.console);
    EXPECT_NE(prototype->CreateFromKeyword(with.command, &position, &view), nullptr);
}

// Active pipes alone, or every pipe with "inactive on"; a ball-wall pipe runs one radius along the
// normal; a contact without a pipe is never drawn.
TEST_F(CellAndPipeItemsTest, PipesAreLinesAlongTheNormalForTheDistanceOfTheCentres) {
    PipePlotItem &item = Add<PipePlotItem>();
    Ball *a = LoneBall(Vector3D(0, 0, 0), 1, 1);
    Ball *b = LoneBall(Vector3D(1.5, 0, 0), 1, 2);
    Ball *c = LoneBall(Vector3D(10, 0, 0), 0.5, 3);
    Ball *d = LoneBall(Vector3D(20, 0, 0), 1, 4);
    Piped(*a, *b, true, true);
    Piped(*c, wall, true, true);
    Piped(*d, wall, true, false);
    Piped(*b, wall, false, false);
    // The pipe from a to b runs for the distance of the centres, 0 to 1.5. The one from c to the
    // wall runs for the radius of 0.5, from 10 to 10.5. The pipe of d is inactive and the contact
    // of b with the wall has none, which leaves two lines.
    std::vector<const DisplayLine *> lines = Lines(item);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->first, Vec3f(0, 0, 0));
    EXPECT_EQ(lines[0]->second, Vec3f(1.5f, 0, 0));
    EXPECT_EQ(lines[1]->first, Vec3f(10, 0, 0));
    EXPECT_EQ(lines[1]->second, Vec3f(10.5f, 0, 0)) << "one radius along the normal";
    ParseAll(item, "inactive on");
    // The inactive pipe of d joins the two active ones; the contact without a pipe still adds
    // nothing.
    EXPECT_EQ(Lines(item).size(), 3u);
    EXPECT_NE(Listing(item).find("     Inactive: On\n"), std::string::npos) << Listing(item);

    MemoryStream stream;
    item.Save(stream);
    // A new item, so the option read back below has to come from the stream.
    PipePlotItem other(&view);
    other.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_TRUE(other.ShowInactive());
}

// A client sends the lines its option passes; a contact without a pipe is skipped there too.
TEST_F(CellAndPipeItemsTest, AClientSendsItsPipesLinesAndSkipsContactsWithoutOne) {
    PipePlotItem &item = Add<PipePlotItem>();
    Ball *a = LoneBall(Vector3D(0, 0, 0), 1, 1);
    Ball *b = LoneBall(Vector3D(1.5, 0, 0), 1, 2);
    Piped(*a, *b, false, false);
    Piped(*b, wall, true, false);
    // Makes this process number 1 of a group of 2, with the channel handing back what is sent.
    LoopbackChannel group(2, 1);
    PlotFilter::Send(0, item);
    // The option byte follows the filter, and both must be sent before SendSlaveData, which reads
    // them in that order. The value 1 lets inactive pipes pass, and the only pipe here is
    // inactive.
    ClientRecords::SendByte(0, 1);
    PipePlotItem::SendSlaveData(0);
    const std::vector<LoopbackChannel::Packet> packets = group.Packets(0);
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0].data, std::vector<std::uint8_t>{1});
    // Room for two points of three 8-byte numbers. The record stands between a marker 1 and the
    // end marker 0.
    EXPECT_EQ(packets[1].data.size(), 48u);
    EXPECT_EQ(packets[2].data, std::vector<std::uint8_t>{0});
}

// Two processes, the face at x = 5: the client's pipe follows the master's own.
TEST_F(CellAndPipeItemsTest, AGroupsMasterDrawsItsClientsPipesAfterItsOwn) {
    // The call is registered and numbered before the fork, so that master and client know it by
    // the same number. The partition set below is likewise inherited by both.
    RemoteCallRegistry::Instance().Add(PipePlotItem::DataCall());
    RemoteCallRegistry::Instance().NumberCalls();
    Par::State().count = 1;
    Par::State().coordinates[0] = 5.0;
    ForkedGroup processes(2, [this](std::int32_t) {
        // These balls exist in the client's process only. The master makes its own after the fork,
        // so the second line can come from nowhere but the client.
        Piped(*LoneBall(Vector3D(10, 0, 0), 1, 7), *LoneBall(Vector3D(12, 0, 0), 1, 8), true, true);
        RemoteCall::ServeLoop(0);
    });
    PipePlotItem &item = Add<PipePlotItem>();
    Piped(*LoneBall(Vector3D(0, 0, 0), 1, 1), *LoneBall(Vector3D(1.5, 0, 0), 1, 2), true, true);
    const std::vector<const DisplayLine *> lines = Lines(item);
    // Ends the client's serving loop. It has to come before Wait, which would otherwise wait for a
    // process that is still serving.
    RemoteCall::SendEnd(1);
    EXPECT_EQ(processes.Wait(), std::vector<int>{0});
    // The partition is reset before the ASSERT, which may leave the test early and would pass the
    // divided state on to later tests.
    Par::Reset();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->first, Vec3f(0, 0, 0));
    EXPECT_EQ(lines[1]->first, Vec3f(10, 0, 0));
    EXPECT_EQ(lines[1]->second, Vec3f(12, 0, 0));
}
