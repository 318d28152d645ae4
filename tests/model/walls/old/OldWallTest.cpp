/*
 * Checks what becomes of old walls after a restore: a file of build 150 gets them turned into flat
 * walls, one of build 155 keeps them. The conversion runs in steps: BuildWallConversion makes the
 * flat walls, RepointOldWallContacts and RepointOldWallCells move contacts and cell entries over,
 * and AfterRestore completes the work and empties the old list. Other tests cover the old wall
 * itself, its forces, motion and saved form. The last test runs one saved model both ways and
 * expects identical numbers. Everything works on shared lists and on the restored gates, so both
 * are put back around each test.
 */
#include "model/walls/old/OldWall.h"

#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvValue.h"
#include "kernel/app/SaveHeader.h"
#include "kernel/console/Console.h"
#include "kernel/file/File.h"
#include "lawbase/FdBlock.h"
#include "model/balls/Ball.h"
#include "model/bodies/ModelObjectPointers.h"
#include "model/contacts/Contact.h"
#include "model/cycle/Cycle.h"
#include "model/module/ModelModule.h"
#include "model/module/ModelServices.h"
#include "model/space/CellSpace.h"
#include "model/walls/WallList.h"
#include "model/walls/faceted/FlatWall.h"
#include "model/walls/old/WallConversion.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/lawbase/RecordModel.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TempSaveFile.h"
#include "tests/model/WallLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A contact model that leaves the contact pulling with the force given.
class PullingModel : public RecordModel {
public:
    explicit PullingModel(double fn) : RecordModel(9302, false), force(fn) {}
    // Ignores the overlap and sets the force outright, so a test can make a touching contact pull.
    void FDlaw(FdBlock &block, char) override {
        block.normalForce = force;
        block.kn = 1e6;
    }
    // Negative values pull; the clamping test passes -40.
    double force;
};

// Old walls exist only as restored from early files: the tests build them as a restore leaves them,
// each with a copy of a flat wall's surface.
class OldWallTest : public ModelFixture {
protected:
    // Files are read with the current layout unless a test names an older build.
    void SetUp() override {
        RegisterWallTypes();
        ClearAll();
        // ClearAll leaves the gates alone, so they are set here and again in TearDown;
        // AfterRestore leaves them at the build it was given.
        SetRestoredGates(310, 258);
    }
    void TearDown() override {
        ClearAll();
        SetRestoredGates(310, 258);
    }

    static void ClearAll() {
        ModelFixture::Clear();
        ModelState::Instance().timestep = 1e-4;
    }

    // The unit square face at z = 0, its normal up.
    static constexpr const char *Square = "face 0 0 0 1 0 0 1 1 0 0 1 0";

    // Gets a surface by building a throwaway flat wall from a wall line and copying it. The new
    // wall goes into the old list, not the wall list.
    static OldWall &AddOldWall(int32_t id, const std::string &shape = Square) {
        // Read before the throwaway wall 999 is made and put back after it is gone. Otherwise the
        // next free id could come out as 1000, where a test expects 3.
        const uint32_t highest = WallList::Instance().highestId;
        FlatWall &source = WallLine("id 999 " + shape, 999);
        auto *wall = new OldWall;
        wall->id = id;
        // The copy has its own records with the same ids, so it outlives the source deleted below.
        wall->surface.Copy(source.surface);
        source.Remove();
        delete &source;
        WallList::Instance().highestId = highest;
        OldWallList::Instance().Append(wall);
        return *wall;
    }

    static Ball &MakeBall(const Vector3D &centre) {
        Ball *ball = LoneBall(centre, 0.5, 1);
        // A fixed mass keeps the motion independent of how the ball's mass would be worked out.
        ball->Mass() = 1.0;
        return *ball;
    }

    // Keeps the list order, since some tests check the order in which walls were added and not
    // just their ids.
    static std::vector<int32_t> WallIds() {
        std::vector<int32_t> ids;
        for (Wall *w = WallList::Instance().First(); w != nullptr; w = WallList::Next(w))
            ids.push_back(w->id);
        return ids;
    }

    // The after-restore step of a file of the build, with what it printed.
    static std::string AfterRestore(int32_t build) {
        SetRestoredGates(310, build);
        FakeTerminal terminal;
        Console console(&terminal);
        // A temporary module is enough, because the walls and contacts it works on sit in shared
        // lists.
        ModelModule().AfterRestore(console);
        return terminal.output;
    }
};

TEST_F(OldWallTest, OldWallsBecomeFlatWallsFromTheLastToTheFirstWithTheirState) {
    // Every value except marks depends on the id, so state handed to the wrong flat wall would
    // show. The positions are set on the bodies only; the three surfaces stay the same square.
    for (int32_t id : {1, 2, 3}) {
        OldWall &old = AddOldWall(id);
        old.Position() = Vector3D(id, 0, 0);
        old.Velocity() = Vector3D(0, 0, 0.1 * id);
        old.kn = 100.0 * id;
        old.marks = 5;
    }
    // The two lists start with different counts; the wall list must end with the old list's 2, and
    // each flat wall with as many extra values.
    OldWallList::Instance().extraCount = 2;
    WallList::Instance().SetExtraCount(1);
    BuildWallConversion();
    // The conversion goes through the old list from its end, so wall 3 is added first.
    EXPECT_EQ(WallIds(), (std::vector<int32_t>{3, 2, 1}));
    for (int32_t id : {1, 2, 3}) {
        // The cast proves the type of the new wall, not just that something has the id.
        auto *flat = dynamic_cast<FlatWall *>(FindWall(id));
        ASSERT_NE(flat, nullptr);
        EXPECT_EQ(flat->KindField(), FlatWallKind);
        EXPECT_EQ(flat->Position(), Vector3D(id, 0, 0));
        Vector3D centre;
        flat->RotationCentre(centre);
        EXPECT_EQ(centre, flat->Position());
        EXPECT_EQ(flat->Velocity(), Vector3D(0, 0, 0.1 * id));
        EXPECT_EQ(flat->kn, 100.0 * id);
        EXPECT_EQ(flat->marks, 5);
        EXPECT_EQ(flat->ExtraValues().Count(), 2);
        EXPECT_EQ(flat->surface.FaceCount(), 1);
        EXPECT_EQ(flat->surface.EdgeCount(), 4);
    }
    EXPECT_EQ(WallList::Instance().extraCount, 2);
    EXPECT_EQ(WallList::Instance().highestId, 3u);
    // Built once: a second request changes nothing.
    BuildWallConversion();
    EXPECT_EQ(WallList::Instance().Count(), 3);
    // The walls are already built, so the full step must neither make them again nor print a
    // warning; it then empties the old list.
    EXPECT_EQ(AfterRestore(150), "");
    EXPECT_EQ(OldWallList::Instance().Count(), 0);
}

TEST_F(OldWallTest, AnOldWallWhoseIdIsTakenGetsTheNextIdAndTheWarning) {
    WallLine("id 2 normal 0 0 1 origin 0 0 -5", 2);
    // Fixes the highest id in use at 2, so the next one handed out is 3.
    WallList::Instance().highestId = 2;
    OldWall &old = AddOldWall(2);
    BuildWallConversion();
    // Looked up through the old wall, because FindWall(2) would give the plane that already has
    // this id.
    Wall *made = ConvertedWall(&old);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->id, 3);
    EXPECT_EQ(WallIds(), (std::vector<int32_t>{2, 3}));
    // The clash arose in BuildWallConversion, but the warning with its count is printed by the
    // after-restore step.
    EXPECT_EQ(AfterRestore(150), "+++ Warning ! different ID number specified for 1 walls\n");
}

TEST_F(OldWallTest, ALaterBuildKeepsItsOldWalls) {
    AddOldWall(1);
    EXPECT_EQ(AfterRestore(155), "");
    EXPECT_EQ(OldWallList::Instance().Count(), 1);
    EXPECT_EQ(WallList::Instance().Count(), 0);
}

// A contact with the old wall touches the same element of the flat wall, forces unchanged; the
// cells list the flat wall where they listed the old one.
TEST_F(OldWallTest, ContactsAndCellsFollowTheOldWallToItsFlatWall) {
    // Distances to the square are 0.45 for the face, sqrt(0.18) = 0.424 for the edge and
    // sqrt(0.22) = 0.469 for the corner, all less than the radius 0.5.
    const struct {
        Vector3D centre;
        int32_t kind;
    } cases[] = {
        {{0.5, 0.5, 0.45}, FaceElement}, {{0.5, -0.3, 0.3}, EdgeElement}, {{-0.3, -0.3, 0.2}, VertexElement}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        ClearAll();
        Ball &ball = MakeBall(c.centre);
        OldWall &old = AddOldWall(1);
        // Fills the cells while the old wall is still in place, so that the repointing has entries
        // to change.
        CellSpace::Instance().RemapAll();
        old.CreateContact(ball);
        Contact *contact = FindContact(ball, old);
        ASSERT_NE(contact, nullptr);
        ASSERT_EQ(contact->Rare().wallElementKind, c.kind);
        contact->End2Kind() = WallKind;
        // Made-up values that the contact would not arrive at by itself. Finding them again
        // afterwards shows that they were carried over and not worked out anew.
        contact->NormalForce() = 12.5;
        contact->ShearForce() = Vector3D(1, 2, 0);
        contact->Point() = Vector3D(0.25, 0.5, 0.0);
        // Taken before the conversion, while the element still belongs to the old wall. The flat
        // wall's records are different objects, but they keep the ids, so the id finds the
        // matching one.
        const int32_t elementId =
            c.kind == FaceElement   ? static_cast<WallFace *>(contact->Rare().wallElement)->id
            : c.kind == EdgeElement ? static_cast<WallEdge *>(contact->Rare().wallElement)->id
                                    : static_cast<WallVertex *>(contact->Rare().wallElement)->id;
        // The flat walls have to exist before contacts and cells can be pointed at them.
        BuildWallConversion();
        RepointOldWallContacts();
        RepointOldWallCells();
        auto &flat = static_cast<FlatWall &>(*FindWall(1));
        EXPECT_EQ(contact->End2(), &flat);
        // The contact must also hang in the flat wall's own chain, not merely name it as its
        // second end.
        EXPECT_EQ(flat.contacts, contact);
        const void *expected =
            c.kind == FaceElement   ? static_cast<void *>(flat.surface.FindFaceById(elementId))
            : c.kind == EdgeElement ? static_cast<void *>(flat.surface.FindEdgeById(elementId))
                                    : static_cast<void *>(flat.surface.FindVertexById(elementId));
        EXPECT_NE(expected, nullptr);
        EXPECT_EQ(contact->Rare().wallElement, expected);
        EXPECT_EQ(contact->NormalForce(), 12.5);
        EXPECT_EQ(contact->ShearForce(), Vector3D(1, 2, 0));
        EXPECT_EQ(contact->Point(), Vector3D(0.25, 0.5, 0.0));
        const CellSpace &space = CellSpace::Instance();
        bool listed = false;
        // No cell may keep the old wall, which is about to go, and at least one must list its
        // successor.
        for (int32_t cell = 0; cell < space.Grid().cellCount; ++cell) {
            EXPECT_FALSE(space.Holds(cell, &old));
            listed = listed || space.Holds(cell, &flat);
        }
        EXPECT_TRUE(listed);
        // Running the whole step after its parts must leave the contact where it already is.
        EXPECT_EQ(AfterRestore(150), "");
        EXPECT_EQ(contact->End2(), &flat);
    }
}

// With no damping coefficient a flat wall lets a no-tension contact pull; an old wall never does.
TEST_F(OldWallTest, AnOldWallClampsANoTensionContactAlsoWithoutDamping) {
    for (bool old : {true, false}) {
        SCOPED_TRACE(old ? "old wall" : "flat wall");
        ClearAll();
        Ball &ball = MakeBall({0.5, 0.5, 0.45});
        // The branches give pointers to two different classes, so one is cast to Body to let the
        // conditional pick a common type.
        Body *wall = old ? static_cast<Body *>(&AddOldWall(1)) : &WallLine(std::string("id 1 ") + Square);
        wall->MapToCells();
        wall->CreateContact(ball);
        Contact *c = FindContact(ball, *wall);
        ASSERT_NE(c, nullptr);
        PullingModel model(-40.0);
        c->AttachUserModel(&model);
        // No damping mode, no tension allowed and a zero coefficient: the combination in which the
        // two kinds of wall differ.
        c->SetDampingMode(0);
        c->SetNormalNoTension(1);
        c->SetNormalDampingCoeff(0.0);
        wall->ForceDisplacement(*c);
        // The model leaves -40 on the contact. The old wall raises it to 0, while the flat wall
        // lets it stand.
        EXPECT_EQ(c->NormalForce(), old ? 0.0 : -40.0);
        // The model is local to this pass but the contact lives on until the next ClearAll, so it
        // must not keep a pointer to it.
        c->AttachUserModel(nullptr);
    }
}

TEST_F(OldWallTest, AnOldWallTouchesAndMovesTheBallLikeAFlatWall) {
    Ball &ball = MakeBall({0.5, 0.5, 0.45});
    OldWall &old = AddOldWall(1);
    old.MapToCells();
    old.DetectContacts();
    Contact *c = FindContact(ball, old);
    ASSERT_NE(c, nullptr);
    c->SetKn(1e6);
    old.ForceDisplacement(*c);
    // The overlap is 0.5 - 0.45 = 0.05, giving a force of 50000; the wall gets the same force
    // downwards.
    EXPECT_NEAR(c->NormalForce(), 1e6 * 0.05, 1e-6);
    EXPECT_NEAR(old.Force().z, -1e6 * 0.05, 1e-6);

    // One step up at 2 per second: the wall and its surface move, its force sums are cleared.
    old.Velocity() = Vector3D(0, 0, 2.0);
    MoveOldWalls();
    // The step is 1e-4 long, so at speed 2 the wall rises 2e-4. Body, surface and the shift since
    // mapping must all agree on it.
    EXPECT_NEAR(old.Position().z, 2e-4, 1e-18);
    EXPECT_NEAR(old.surface.FindVertexById(1)->position.z, 2e-4, 1e-18);
    EXPECT_EQ(old.Force(), Vector3D());
    EXPECT_NEAR(old.MapShift().z, 2e-4, 1e-18);
}

TEST_F(OldWallTest, AnOldWallKeepsTheSecondCopyOfItsExtraValuesAndItsKind) {
    AddOldWall(4);
    OldWall &old = *OldWallList::Instance().First();
    old.kn = 7.0;
    // A damaged kind byte: the body stays an old wall.
    old.SetKind(BallKind);
    TempSaveFile file("oldwall.bin");
    {
        // The body with one extra value, the extra values once more, then the surface.
        auto out = file.Writer();
        old.ResizeExtras(1);
        old.ExtraValues().At(0).SetInt(1);
        // The qualified call writes the body part alone, so the test can lay out the rest itself
        // and give the two copies of the extra value different contents, 1 and 2.
        old.Body::Save(*out);
        old.ExtraValues().At(0).SetInt(2);
        old.ExtraValues().Save(*out);
        old.surface.Save(*out);
    }
    auto in = file.Reader();
    OldWall restored;
    restored.Restore(*in);
    restored.Relink();
    EXPECT_EQ(restored.id, 4);
    // The byte in the file says ball, but the restored object keeps the kind of its own class.
    EXPECT_EQ(restored.KindField(), OldWallKind);
    EXPECT_EQ(restored.kn, 7.0);
    ASSERT_EQ(restored.ExtraValues().Count(), 1);
    // The second copy is read after the first and wins.
    EXPECT_EQ(restored.ExtraValues().At(0).GetIntInRange(-100, 100), 2);
    EXPECT_EQ(restored.surface.FaceCount(), 1);
    EXPECT_EQ(restored.surface.EdgeCount(), 4);
}

// The section's header is read whatever the build; its factory makes an empty old wall.
TEST_F(OldWallTest, TheListSectionRoundTripsInEveryBuild) {
    for (int32_t build : {150, 155, 258}) {
        SCOPED_TRACE(build);
        ClearAll();
        TempSaveFile file("oldwalls.bin");
        {
            auto out = file.Writer();
            OldWallList::Instance().SaveSection(*out);
        }
        // An empty list writes just its header, 12 bytes.
        EXPECT_EQ(file.Size(), 12u);
        AddOldWall(6).Velocity() = Vector3D(1, 0, 0);
        OldWallList::Instance().highestId = 6;
        OldWallList::Instance().extraCount = 1;
        // Gives the wall as many extra values as the list's count says.
        OldWallList::Instance().First()->ResizeExtras(1);
        {
            auto out = file.Writer();
            OldWallList::Instance().SaveSection(*out);
        }
        OldWallList::Instance().Reset();
        // Set after writing, so that the build affects the reading alone.
        SetRestoredGates(310, build);
        auto in = file.Reader();
        OldWallList::Instance().RestoreSection(*in);
        OldWallList::Instance().RelinkAll();
        EXPECT_EQ(OldWallList::Instance().highestId, 6u);
        EXPECT_EQ(OldWallList::Instance().extraCount, 1);
        ASSERT_EQ(OldWallList::Instance().Count(), 1);
        EXPECT_EQ(OldWallList::Instance().First()->Velocity(), Vector3D(1, 0, 0));
        EXPECT_EQ(OldWallList::Instance().First()->surface.FaceCount(), 1);
        SetRestoredGates(310, 258);
    }
}

// A ball falling on an old wall, saved after its first steps and restored as a file of a later
// build keeps its old wall, as an early build's file gets a flat wall: both go on alike.
class OldWallRestoreTest : public OldWallTest {
protected:
    // What the two ways of restoring are compared on. It holds plain values, so it stays usable
    // after the model it came from is cleared.
    struct Outcome {
        double normalForce;
        Vector3D shearForce;
        Vector3D ballPosition;
    };

    // The model has one ball and one wall, so the first contact is the one between them.
    static Contact *TheContact() { return ContactList::Instance().First(); }

    // The ball starts 0.02 into the wall, moving down and slightly sideways, so the saved contact
    // has a shear force to carry over as well as a normal one.
    static void SaveModel(const TempSaveFile &file) {
        Ball &ball = MakeBall({0.5, 0.5, 0.48});
        ball.Velocity() = Vector3D(0.02, 0.01, -0.2);
        ball.kn = ball.ks = 1e4;
        ball.friction = 0.5;
        OldWall &old = AddOldWall(1);
        old.kn = old.ks = 1e4;
        old.friction = 0.5;
        CellSpace::Instance().RemapAll();
        Run(20);
        // A failed assertion leaves this helper before anything is written, but the calling test
        // goes on.
        ASSERT_NE(TheContact(), nullptr);
        List::NumberAll();
        auto out = file.Writer();
        ModelModule().Save(*out);
    }

    // Reads this program's section, then links and finishes it as a file of the build. A DURV
    // reference to the first wall of the file, read before the finish, lands in the value given.
    static void RestoreAs(const TempSaveFile &file, int32_t build, DurvValue *wallReference = nullptr) {
        ClearAll();
        ModelModule model;
        auto in = file.Reader();
        // Read before the build is set, because the file was written in the current layout. The
        // build then governs just the linking and the finish.
        model.Restore(*in);
        SetRestoredGates(310, build);
        model.Relink();
        if (wallReference != nullptr) {
            InstallModelObjectHooks();
            wallReference->type = DurvValue::TypePointer;
            // The reference asks for wall number 1 while the old wall has not yet been replaced.
            // The finish then has to leave the flat wall in the value.
            wallReference->kind = WallKind;
            wallReference->payload.i = 1;
            EXPECT_TRUE(TheDurvHooks().modelResolveObject(*wallReference));
        }
        FakeTerminal terminal;
        Console console(&terminal);
        model.AfterRestore(console);
        // No output means that the wall kept its id.
        EXPECT_EQ(terminal.output, "");
        SetRestoredGates(310, 258);
    }

    static void Run(uint32_t steps) {
        FakeTerminal terminal;
        Console console(&terminal);
        RunCycles(steps, console, nullptr);
    }

    // Needs a contact and a ball in the lists; neither is checked for null.
    static Outcome Now() {
        const Contact *c = TheContact();
        return {c->NormalForce(), c->ShearForce(), BallList::Instance().First()->Position()};
    }
};

TEST_F(OldWallRestoreTest, AConvertedWallGoesOnAsTheOldWallWould) {
    TempSaveFile file("oldwallmodel.bin");
    SaveModel(file);
    const Outcome saved = Now();
    ASSERT_GT(saved.normalForce, 0.0);

    // First continuation: the same file taken as build 155 keeps its old wall and sets the
    // reference result.
    RestoreAs(file, 155);
    ASSERT_EQ(OldWallList::Instance().Count(), 1);
    EXPECT_EQ(TheContact()->End2(), OldWallList::Instance().First());
    Run(100);
    const Outcome kept = Now();

    DurvValue reference;
    RestoreAs(file, 150, &reference);
    EXPECT_EQ(OldWallList::Instance().Count(), 0);
    auto *flat = dynamic_cast<FlatWall *>(FindWall(1));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(reference.GetPointer(WallKind), flat);
    EXPECT_EQ(TheContact()->End2(), flat);
    EXPECT_EQ(TheContact()->Rare().wallElementKind, FaceElement);
    EXPECT_EQ(TheContact()->Rare().wallElement, flat->surface.FindFaceById(1));
    // The conversion itself must not touch the forces, so they are compared before any further
    // step is run.
    EXPECT_EQ(TheContact()->NormalForce(), saved.normalForce);
    EXPECT_EQ(TheContact()->ShearForce(), saved.shearForce);
    Run(100);
    const Outcome converted = Now();

    // Compared exactly, without a tolerance: the flat wall has to go through the same arithmetic
    // as the old one, as any difference in rounding would show after 100 steps.
    EXPECT_EQ(converted.normalForce, kept.normalForce);
    EXPECT_EQ(converted.shearForce, kept.shearForce);
    EXPECT_EQ(converted.ballPosition, kept.ballPosition);
    // Makes sure the ball moved at all; otherwise the comparisons above would hold without proving
    // anything.
    EXPECT_NE(kept.ballPosition, saved.ballPosition);
}

} // namespace
