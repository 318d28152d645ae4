#include "model2d/walls/LineWall.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/List.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model/cycle/ModelState.h"
#include "model2d/ModelDrawList2D.h"
#include "model2d/walls/SegmentRaster.h"
#include "model2d/walls/WallLaw.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/CommandLine.h"
#include "tests/model2d/PlaneFixture.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace model2d {

namespace {

class LineWallTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterWallTypes();
        ModelState &state = ModelState::Instance();
        state.timestep = 1e-3;
        state.tolerance = 0.01;
    }

    // A wall of the nodes (x, y pairs), checked and listed.
    static LineWall *MakeWall(std::initializer_list<double> xy, bool close = false, uint32_t id = 1) {
        auto *wall = new LineWall(id, false);
        for (auto it = xy.begin(); it != xy.end(); it += 2)
            wall->AddNode(Vector2D(it[0], it[1]));
        String message;
        if (close) {
            EXPECT_TRUE(wall->Close(message));
        }
        EXPECT_TRUE(wall->Validate(message)) << message.Text();
        return wall;
    }

    static Ball *Disk(double x, double y, double radius, double kn = 0.0) {
        auto *ball = new Ball(Vector2D(x, y), radius, static_cast<uint32_t>(BallList::Instance().Count() + 1),
                              0, 0, 1000);
        ball->kn = kn;
        return ball;
    }

    // The contacts the detection keeps between the disk and the wall, by the place of each one's node
    // in the list (from 1).
    static std::vector<int32_t> Touched(LineWall &wall, Ball &ball) {
        wall.CreateContact(ball);
        std::vector<int32_t> places;
        for (const Contact *c = ball.contacts; c != nullptr; c = c->NextAt(&ball))
            if (c->end2 == &wall)
                places.push_back(SegmentIndex(c->segment));
        std::sort(places.begin(), places.end());
        return places;
    }

    static Contact *ContactAt(LineWall &wall, Ball &ball, int32_t place) {
        for (Contact *c = ball.contacts; c != nullptr; c = c->NextAt(&ball))
            if (c->end2 == &wall && c->segment == wall.FindNode(place))
                return c;
        return nullptr;
    }

    // The contact of the disk with the wall, made as the detection makes it (the disk's constructor may
    // have made it already), with the properties the bodies have now.
    static Contact *Touch(LineWall &wall, Ball &ball) {
        wall.CreateContact(ball);
        Contact *contact = FindContact(ball, wall);
        EXPECT_NE(contact, nullptr);
        contact->UpdateProperties();
        return contact;
    }
};

} // namespace

// Disks touch a segment only from its left, walking from a node to the next; the end nodes too.
TEST_F(LineWallTest, DisksTouchFromTheLeftOnly) {
    using Places = std::vector<int32_t>;
    LineWall *forward = MakeWall({0, 0, 1, 0});
    LineWall *backward = MakeWall({1, 0, 0, 0}, false, 2);
    Ball *above = Disk(0.5, 0.2, 0.3);
    Ball *below = Disk(0.5, -0.2, 0.3);
    EXPECT_EQ(Touched(*forward, *above), Places{1});
    EXPECT_EQ(Touched(*forward, *below), Places{});
    EXPECT_EQ(Touched(*backward, *below), Places{1});
    EXPECT_EQ(Touched(*backward, *above), Places{});
    // Past the end, on the touching side: the end node.
    EXPECT_EQ(Touched(*forward, *Disk(1.2, 0.1, 0.3)), Places{2});
}

// A disk in a concave corner touches both segments and has a contact with each, each pushing it out
// of its own segment; the detection makes each once.
TEST_F(LineWallTest, ADiskInAConcaveCornerHasAContactWithEachSide) {
    // Down the left side, then along the floor: the corner at the origin holds the disk.
    LineWall *wall = MakeWall({0, 1, 0, 0, 1, 0});
    wall->kn = 2e6;
    Ball *disk = Disk(0.2, 0.2, 0.3, 2e6);
    EXPECT_EQ(Touched(*wall, *disk), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Touched(*wall, *disk), (std::vector<int32_t>{1, 2}));
    for (Contact *c = disk->contacts; c != nullptr; c = c->NextAt(disk)) {
        c->UpdateProperties();
        wall->ForceDisplacement(*c);
    }
    EXPECT_NEAR(disk->force.x, 1e5, 1e-6);
    EXPECT_NEAR(disk->force.y, 1e5, 1e-6);
    EXPECT_NEAR(ContactAt(*wall, *disk, 1)->normalForce, 1e5, 1e-6);
    EXPECT_NEAR(ContactAt(*wall, *disk, 2)->normalForce, 1e5, 1e-6);
}

// In an open valley a disk rolling up one side leaves the other: the other's contact would follow it
// onto the side that has a contact already, so it stays behind without force, and the next detection
// drops it.
TEST_F(LineWallTest, AContactLeftBehindInACornerYieldsAndGoes) {
    LineWall *wall = MakeWall({-2, 2, 0, 0, 3, 1});
    wall->kn = 2e6;
    Ball *disk = Disk(0.1, 0.4, 0.4, 2e6);
    ASSERT_EQ(Touched(*wall, *disk), (std::vector<int32_t>{1, 2}));
    Contact *left = ContactAt(*wall, *disk, 1);
    Contact *right = ContactAt(*wall, *disk, 2);
    left->UpdateProperties();
    right->UpdateProperties();
    // Up the right side, past the end of the left one.
    disk->position = Vector2D(1.2, 0.7);
    left->normalForce = 1.0;
    wall->ForceDisplacement(*left);
    EXPECT_EQ(left->segment, wall->FindNode(1));
    EXPECT_EQ(left->normalForce, 0.0);
    wall->ForceDisplacement(*right);
    EXPECT_GT(right->normalForce, 0.0);
    EXPECT_EQ(Touched(*wall, *disk), std::vector<int32_t>{2});
    EXPECT_EQ(ContactAt(*wall, *disk, 2), right);
}

// The cells of a flat segment column by column, of a steep one row by row (the same segment with
// the axes exchanged).
TEST(SegmentRasterTest, EntersTheCellsTheSegmentsLineCrosses) {
    CellGrid grid;
    grid.cellSize = 1;
    grid.nx = 4;
    grid.ny = 3;
    grid.cellCount = 12;
    std::set<int32_t> cells;
    const auto enter = [&cells](int32_t cell) { cells.insert(cell); };
    RasterSegment(grid, Vector2D(0.3, 0.4), Vector2D(3.6, 2.2), enter);
    EXPECT_EQ(cells, (std::set<int32_t>{0, 1, 5, 6, 7, 11}));

    cells.clear();
    grid.nx = 3;
    grid.ny = 4;
    RasterSegment(grid, Vector2D(2.2, 3.6), Vector2D(0.4, 0.3), enter);
    EXPECT_EQ(cells, (std::set<int32_t>{0, 3, 4, 7, 10, 11}));

    // Wholly left of the grid, and a line that passes under it.
    cells.clear();
    RasterSegment(grid, Vector2D(-3, 1), Vector2D(-1, 1.5), enter);
    RasterSegment(grid, Vector2D(0, -2), Vector2D(3, -1.5), enter);
    EXPECT_TRUE(cells.empty());
}

// A wall in the model's cell space is listed in the cells along its segments; a one-node wall in
// none, and it makes no contact.
TEST_F(LineWallTest, OneNodeWallHasNoSegment) {
    Disk(0, 0, 1);
    Disk(10, 10, 1);
    LineWall *wall = MakeWall({0, -1.5, 10, -1.5});
    LineWall *single = MakeWall({5, 5}, false, 2);
    CellSpace &space = CellSpace::Instance();
    space.RebuildAuto();
    space.RemapAll();
    int32_t listed = 0;
    int32_t singleListed = 0;
    for (int32_t cell = 0; cell < space.Grid().cellCount; ++cell) {
        listed += space.Holds(cell, wall) ? 1 : 0;
        singleListed += space.Holds(cell, single) ? 1 : 0;
    }
    EXPECT_GT(listed, 0);
    EXPECT_EQ(singleListed, 0);
    EXPECT_TRUE(Touched(*single, *Disk(5, 5.5, 1)).empty());
    EXPECT_EQ(single->BallOverlap(*Disk(5, 5.5, 1), true), 0.0);
    Vector2D low(1e20, 1e20);
    Vector2D high(-1e20, -1e20);
    single->Extent(low, high);
    EXPECT_EQ(low, Vector2D(5, 5));
    EXPECT_FALSE(single->Move());
}

// A segment of no length is refused by the check that follows the command: a new wall goes, an
// existing wall loses only the nodes added since.
TEST_F(LineWallTest, ZeroLengthSegmentIsRefused) {
    auto *fresh = new LineWall(1, false);
    for (const Vector2D &p : {Vector2D(0, 0), Vector2D(0, 0), Vector2D(1, 0)})
        fresh->AddNode(p);
    String message;
    EXPECT_FALSE(fresh->Validate(message));
    EXPECT_STREQ(message.Text(), "Zero-length wall segment");
    EXPECT_EQ(WallList::Instance().Count(), 0);
    delete fresh;

    LineWall *wall = MakeWall({0, 0, 1, 0});
    wall->AddNode(Vector2D(2, 0));
    wall->AddNode(Vector2D(2, 0));
    EXPECT_FALSE(wall->Validate(message));
    EXPECT_EQ(wall->NodeCount(), 2);
    EXPECT_EQ(WallList::Instance().First(), wall);

    auto *empty = new LineWall(2, false);
    EXPECT_FALSE(empty->Validate(message));
    EXPECT_STREQ(message.Text(), "No wall segment, for standard wall");
    EXPECT_EQ(WallList::Instance().Count(), 1);
    delete empty;

    EXPECT_TRUE(wall->Close(message));
    EXPECT_EQ(wall->AddNode(Vector2D(5, 5)), nullptr);
    auto *one = new LineWall(3, false);
    one->AddNode(Vector2D(1, 1));
    EXPECT_FALSE(one->Close(message));
    EXPECT_STREQ(message.Text(), "Cannot close - only one node");
}

// Linear law, kn 2e6 on disk and wall: a disk of radius 1 resting 0.1 deep.
TEST_F(LineWallTest, LinearLawPushesTheDiskOffTheWall) {
    LineWall *wall = MakeWall({-5, 0, 5, 0});
    wall->kn = 2e6;
    Ball *disk = Disk(0, 0.9, 1, 2e6);
    Contact *contact = Touch(*wall, *disk);
    wall->ForceDisplacement(*contact);
    EXPECT_NEAR(disk->force.x, 0.0, 1e-9);
    EXPECT_NEAR(disk->force.y, 1e5, 1e-6);
    EXPECT_NEAR(wall->force.y, -1e5, 1e-6);
    EXPECT_NEAR(contact->point.y, -0.05, 1e-12);
    EXPECT_NEAR(contact->point.x, 0.0, 1e-12);
    EXPECT_EQ(contact->normal, Vector2D(0, -1));
    // The time-step sums: kn on the normal's axis, none of the wall's.
    EXPECT_NEAR(disk->stiffnessSum.y, 1e6, 1e-6);
    EXPECT_EQ(wall->stiffnessSum, Vector2D());
}

// The Hertz law against a wall takes twice the overlap and the disk's own material.
TEST_F(LineWallTest, HertzLawTakesTwiceTheOverlap) {
    LineWall *wall = MakeWall({-5, 0, 5, 0});
    Ball *disk = Disk(0, 0.99, 1);
    disk->hertz = 1;
    disk->MakeRare().shearModulus = 1e8;
    disk->MakeRare().poisson = 0.25;
    Contact *contact = Touch(*wall, *disk);
    wall->ForceDisplacement(*contact);
    EXPECT_NEAR(contact->normalForce, 3.555556e5, 1);
    EXPECT_NEAR(contact->kn, 2.666667e7, 10);
}

// A disk that slides along the wall keeps its shear force at the friction limit.
TEST_F(LineWallTest, SlidingDiskKeepsTheFrictionLimit) {
    LineWall *wall = MakeWall({-50, 0, 50, 0});
    wall->kn = 2e4;
    wall->ks = 2e6;
    wall->friction = 0.5;
    Ball *disk = Disk(0, 0.99, 1, 2e4);
    disk->ks = 2e6;
    disk->friction = 0.5;
    disk->velocity = Vector2D(1, 0);
    Contact *contact = Touch(*wall, *disk);
    for (int step = 0; step < 20; ++step)
        wall->ForceDisplacement(*contact);
    EXPECT_NEAR(contact->normalForce, 100, 1e-9);
    EXPECT_NEAR(std::abs(contact->shearForce), 50, 1e-9);
}

// A disk that rolls off the end of an open wall becomes a node contact, then loses its forces; one
// that passes a convex corner follows to the next segment.
TEST_F(LineWallTest, ContactFollowsTheDiskAlongTheWall) {
    LineWall *wall = MakeWall({0, 0, 1, 0, 2, -0.5});
    wall->kn = 2e6;
    Ball *disk = Disk(0.5, 0.9, 1, 2e6);
    Contact *contact = Touch(*wall, *disk);
    EXPECT_EQ(contact->segment, wall->FindNode(1));
    disk->position = Vector2D(1.6, 0.5);
    wall->ForceDisplacement(*contact);
    EXPECT_EQ(contact->segment, wall->FindNode(2));
    EXPECT_GT(contact->normalForce, 0.0);
    // Beyond the last node, within reach of it: pushed away from the node.
    disk->position = Vector2D(2.5, -0.2);
    wall->ForceDisplacement(*contact);
    const double e = (Vector2D(2, -0.5) - disk->position).Length();
    EXPECT_NEAR(contact->normalForce, (1 - e) * 1e6, 1e-6);
    disk->position = Vector2D(4, 0);
    wall->ForceDisplacement(*contact);
    EXPECT_EQ(contact->normalForce, 0.0);
}

// The contact listing's seg column names the segment the disk touches by the place of its first node
// in the wall's list.
TEST_F(LineWallTest, ContactListingNamesTheSegment) {
    RegisterDefaultContactModels();
    LineWall *wall = MakeWall({0, 0, 1, 0, 2, -0.5});
    Ball *disk = Disk(0.5, 0.9, 1, 2e6);
    Contact *contact = Touch(*wall, *disk);
    const auto listedRow = [] {
        CommandLine print("");
        PrintContacts(print.command, print.console, nullptr, true);
        const std::string &text = print.terminal.output;
        return text.substr(text.rfind('\n', text.size() - 2) + 1);
    };
    EXPECT_EQ(listedRow(), "      1      1W       default:linear                0   1\n");
    disk->position = Vector2D(1.6, 0.5);
    wall->ForceDisplacement(*contact);
    EXPECT_EQ(listedRow(), "      1      1W       default:linear                0   2\n");
}

// A contact saved on a segment other than the first is restored on it.
TEST_F(LineWallTest, TheContactsSegmentIsSavedAndRestored) {
    LineWall *wall = MakeWall({0, 0, 1, 0, 2, -0.5});
    Ball *disk = Disk(0.5, 0.9, 1, 2e6);
    Contact *contact = Touch(*wall, *disk);
    disk->position = Vector2D(1.6, 0.5);
    wall->ForceDisplacement(*contact);
    ASSERT_EQ(contact->segment, wall->FindNode(2));
    MemoryStream stream;
    List::NumberAll();
    BallList::Instance().SaveSection(stream);
    WallList::Instance().SaveSection(stream);
    ContactList::Instance().Save(stream);
    Clear();
    BallList::Instance().RestoreSection(stream);
    WallList::Instance().RestoreSection(stream);
    ContactList::Instance().Restore(stream);
    for (List *list : std::initializer_list<List *>{&BallList::Instance(), &WallList::Instance(),
                                                    &ContactList::Instance()})
        list->RelinkAll();
    List::FreeIndexTables();
    EXPECT_TRUE(stream.AtEnd());
    const auto *restored = static_cast<LineWall *>(WallList::Instance().First());
    ASSERT_EQ(ContactList::Instance().Count(), 1);
    EXPECT_EQ(ContactList::Instance().First()->segment, restored->FindNode(2));
}

// The nodes follow the wall's velocity and spin; the wall asks for a re-map once a node has moved a
// tolerance.
TEST_F(LineWallTest, MoveCarriesTheNodes) {
    LineWall *wall = MakeWall({0, 0, 1, 0});
    wall->velocity = Vector2D(2, 0);
    bool remap = false;
    int steps = 0;
    while (!remap) {
        remap = wall->Move();
        ++steps;
    }
    EXPECT_EQ(steps, 5);
    EXPECT_NEAR(wall->FindNode(2)->position.x, 1.01, 1e-12);
    EXPECT_EQ(wall->FindNode(1)->velocity, Vector2D(2, 0));
    EXPECT_NEAR(wall->origin.x, 0.01, 1e-12);
    EXPECT_EQ(wall->position, wall->origin);
    EXPECT_EQ(wall->FindNode(1)->normal, Vector2D(0, -1));
}

// Save, restore and save again: the same bytes for an open, a closed and an empty wall, and the
// shapes come back.
TEST_F(LineWallTest, SaveRestoreSaveIsByteIdentical) {
    LineWall *open = MakeWall({0, 0, 1, 0, 1, 1});
    open->FindNode(2)->velocity = Vector2D(0.5, 0.25);
    open->nodesFixed = 1;
    MakeWall({0, 0, 10, 0, 10, 10, 0, 10}, true, 2);
    new LineWall(3, false);
    WallList::Instance().highestId = 3;
    const Bytes first = SavedWalls();
    RestoreWalls(first);
    EXPECT_EQ(SavedWalls(), first);
    auto *restored = static_cast<LineWall *>(WallList::Instance().First());
    ASSERT_EQ(restored->TypeId(), LineWall::LineTypeId);
    EXPECT_EQ(restored->NodeCount(), 3);
    EXPECT_FALSE(restored->Closed());
    EXPECT_EQ(restored->nodesFixed, 1);
    EXPECT_EQ(restored->FindNode(2)->velocity, Vector2D(0.5, 0.25));
    auto *box = static_cast<LineWall *>(WallList::Next(restored));
    EXPECT_TRUE(box->Closed());
    EXPECT_EQ(box->NodeCount(), 4);
    EXPECT_EQ(static_cast<LineWall *>(WallList::Next(box))->nodes, nullptr);
}

// Removing a wall tells the wall-deleted callback of a wall (not of a ball), drops its contacts and
// takes it out of the list.
TEST_F(LineWallTest, RemoveAnnouncesAWall) {
    LineWall *wall = MakeWall({-5, 0, 5, 0});
    Ball *disk = Disk(0, 0.9, 1);
    Touch(*wall, *disk);
    CallbacksRun().clear();
    wall->Remove();
    const auto deleted = std::find_if(CallbacksRun().begin(), CallbacksRun().end(),
                                      [](const CallbackRun &run) { return run.point == 5; });
    ASSERT_NE(deleted, CallbacksRun().end());
    EXPECT_EQ(deleted->ball, nullptr);
    EXPECT_EQ(disk->contacts, nullptr);
    EXPECT_EQ(WallList::Instance().Count(), 0);
    EXPECT_EQ(wall->nodes, nullptr);
    delete wall;
}

// A wall made from a closed one is closed too.
TEST_F(LineWallTest, ResetCopiesNodesAndClosure) {
    LineWall *box = MakeWall({0, 0, 1, 0, 1, 1}, true);
    box->nodesFixed = 1;
    LineWall copy(0, false);
    copy.Reset(box);
    EXPECT_TRUE(copy.Closed());
    EXPECT_EQ(copy.NodeCount(), 3);
    EXPECT_EQ(copy.nodesFixed, 1);
    EXPECT_EQ(copy.FindNode(3)->normal, box->FindNode(3)->normal);
}

// An open wall draws one line a segment, a closed one also the closing segment; one node draws none.
TEST_F(LineWallTest, DrawAddsOneLineASegment) {
    struct Lines : ModelDrawList2D {
        void AddLine(const Point2f &first, const Point2f &second, std::int32_t id) override {
            drawn.push_back({first.x, first.y, second.x, second.y, static_cast<float>(id)});
        }
        void AddCircle(const Point2f &, float, std::int32_t) override {}
        void AddArc(const Point2f &, float, float, float, std::int32_t) override {}
        void AddGrid(const Vector2D &, std::int32_t, std::int32_t, double, std::int32_t) override {}
        std::vector<std::vector<float>> drawn;
    };
    Lines open;
    MakeWall({0, 0, 2, 0, 2, 1}, false, 4)->Draw(open);
    EXPECT_EQ(open.drawn, (std::vector<std::vector<float>>{{0, 0, 2, 0, 4}, {2, 0, 2, 1, 4}}));
    Lines closed;
    MakeWall({0, 0, 1, 0, 1, 1}, true, 5)->Draw(closed);
    ASSERT_EQ(closed.drawn.size(), 3u);
    EXPECT_EQ(closed.drawn[2], (std::vector<float>{1, 1, 0, 0, 5}));
    Lines single;
    LineWall one(0, false);
    one.AddNode(Vector2D(1, 1));
    one.Draw(single);
    EXPECT_TRUE(single.drawn.empty());
}

// The type's words of the WALL command, read from the line's position.
TEST_F(LineWallTest, NodesAndCloseWords) {
    FakeTerminal terminal;
    Console console(&terminal);
    InputStack input(&console);
    input.SetEcho(false);
    Command command(&input);
    const auto line = [&](const char *text) {
        terminal.lines.emplace_back(text);
        command.ReadLine(String(">"));
    };
    LineWall *wall = new LineWall(1, false);
    int result = ReadUnrecognized;
    line("nodes 0 0 10 0 10 10 0 10 close kn 1e6");
    wall->ParseTypeKeywords(command, result);
    EXPECT_EQ(result, ReadOk);
    EXPECT_EQ(wall->NodeCount(), 4);
    EXPECT_TRUE(wall->Closed());
    EXPECT_EQ(command.Token().Text(), std::string("kn"));
    // The next word is not the type's: left for the command.
    wall->ParseTypeKeywords(command, result);
    EXPECT_NE(result, ReadOk);
    EXPECT_EQ(command.Position(), 10);

    line("nodes 20 20");
    EXPECT_THROW(wall->ParseTypeKeywords(command, result), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Closed list ... cannot add node(s)");

    LineWall *open = new LineWall(2, false);
    line("nodes 1 2 3");
    EXPECT_THROW(open->ParseTypeKeywords(command, result), TVRExcept);
    EXPECT_EQ(open->NodeCount(), 1);
    line("close");
    EXPECT_THROW(open->ParseTypeKeywords(command, result), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Cannot close - only one node");

    line("position 1 2 velocity 3 4");
    open->ParseExtraKeywords(command, result);
    open->ParseExtraKeywords(command, result);
    EXPECT_EQ(result, ReadOk);
    EXPECT_EQ(open->origin, Vector2D(1, 2));
    EXPECT_EQ(open->velocity, Vector2D(3, 4));
}

} // namespace model2d
