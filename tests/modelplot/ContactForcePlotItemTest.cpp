#include "modelplot/forces/ContactForcePlotItem.h"

#include "graph/camera/ScreenRect.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
#include "modelplot/clients/PlotFilter.h"
#include "tests/kernel/LoopbackChannel.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/FixtureWall.h"
#include "tests/modelplot/ModelPlotFixture.h"

#include <gtest/gtest.h>

namespace {

class ContactForcePlotItemTest : public ModelPlotFixture {
protected:
    ContactForcePlotItemTest() { view.TwoD(); }

    // A ball of radius 1 at the centre pressed against the wall at `point` by the normal force.
    Contact *OnWall(const Vector3D &centre, const Vector3D &point, double normal) {
        Contact *contact = Contact::Link(*LoneBall(centre, 1, std::uint32_t(++ids)), wall);
        contact->Point() = point;
        contact->NormalForce() = normal;
        return contact;
    }
    std::vector<std::string> Fills() {
        view.device.log.clear();
        item.Draw();
        return view.Drawn({"Polygon"});
    }

    ContactForcePlotItem &item = Add<ContactForcePlotItem>();
    FixtureWall wall;
    int ids = 0;
};

void ExpectNear(const Vector3D &actual, const Vector3D &expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
    EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

} // namespace

// C1 at the origin, P = (1, 0, 0), both radii 1: the bar runs along the admitted force through P.
TEST(ContactForceBarTest, TheBarRunsAlongTheAdmittedForceThroughTheContact) {
    struct Case {
        double normal;
        Vector3D shear;
        bool withNormal, withShear;
        float magnitude;
        Vector3D from, to;
    };
    const Case cases[] = {
        {-3, Vector3D(0, 4, 0), true, true, -5.0f, Vector3D(1.6, -0.8, 0), Vector3D(0.4, 0.8, 0)},
        {-3, Vector3D(0, 4, 0), false, true, 4.0f, Vector3D(1, -1, 0), Vector3D(1, 1, 0)},
        {0, Vector3D(0, 4, 0), true, false, 0.0f, Vector3D(1, 0, 0), Vector3D(1, 0, 0)},
    };
    for (const Case &c : cases) {
        const ForceRecord record{Vector3D(), Vector3D(2, 0, 0), c.normal, c.shear, 1, 1};
        const ForceBar bar = ContactForcePlotItem::Bar(Vector3D(1, 0, 0), Vector3D(1, 0, 0), record,
                                                       c.withNormal, c.withShear);
        EXPECT_EQ(bar.magnitude, c.magnitude);
        ExpectNear(bar.from, c.from);
        ExpectNear(bar.to, c.to);
    }
}

// A wall contact's bar is centred on the contact point with the ball's radius on both sides; a
// contact wholly outside the window is drawn (and counted as drawn) but does not set the maximum.
TEST_F(ContactForcePlotItemTest, AWallContactsBarIsCentredOnItsPointAndUnseenBarsSetNoMaximum) {
    OnWall(Vector3D(2, 2.5, 0), Vector3D(3, 2.5, 0), 2);
    OnWall(Vector3D(20, 2.5, 0), Vector3D(21, 2.5, 0), 10);
    // The largest seen is 2: half-widths of 10 / 2 x 0.01 per unit of force, 0.1 here.
    EXPECT_EQ(Fills(), std::vector<std::string>{"Polygon 200,260 200,240 400,240 400,260"});
    EXPECT_EQ(item.FindMaximum(), 2.0f);
    EXPECT_EQ(item.Largest(), 10.0f);
    EXPECT_NE(std::find(view.Lines().lines.begin(), view.Lines().lines.end(), "colour Compression Black"),
              view.Lines().lines.end());
}

// Shear and normal are read as a keyword list, listed, saved after the display-list fields.
TEST_F(ContactForcePlotItemTest, ShearAndNormalAreListedAndSaved) {
    ParseAll(item, "normal off");
    EXPECT_NE(Listing(item).find("       Shear : On\n      Normal : Off\n"), std::string::npos);
    MemoryStream stream;
    item.Save(stream);
    EXPECT_EQ(std::vector<std::uint8_t>(stream.bytes.end() - 2, stream.bytes.end()),
              (std::vector<std::uint8_t>{1, 0}));
    RestoredFile file(3.1f, 236);
    ContactForcePlotItem restored(&view);
    restored.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_TRUE(restored.Shear());
    EXPECT_FALSE(restored.Normal());
}

// Asked to draw, a client sends a 96-byte record of each loaded contact (both forces whatever the
// master's flags); asked with another mode, it sends nothing.
TEST_F(ContactForcePlotItemTest, AClientSendsItsLoadedContactsAndIgnoresOtherModes) {
    OnWall(Vector3D(2, 2.5, 0), Vector3D(3, 2.5, 0), -2)->ShearForce() = Vector3D(0, 1, 0);
    OnWall(Vector3D(5, 2.5, 0), Vector3D(6, 2.5, 0), 0);
    LoopbackChannel group(2, 1);
    const std::uint8_t other = 3;
    CommSend(0, &other, 1, PacketType::Data, 0);
    ContactForcePlotItem::SendSlaveData(0);
    EXPECT_TRUE(group.Packets(0).empty());

    const std::uint8_t draw = 2;
    CommSend(0, &draw, 1, PacketType::Data, 0);
    PlotFilter::Send(0, item);
    ContactForcePlotItem::SendSlaveData(0);
    const std::vector<LoopbackChannel::Packet> packets = group.Packets(0);
    ASSERT_EQ(packets.size(), 3u);
    ASSERT_EQ(packets[1].data.size(), 96u);
    FieldReader record(packets[1].data.data(), int(packets[1].data.size()));
    for (double expected : {2.0, 2.5, 0.0, 4.0, 2.5, 0.0, -2.0, 0.0, 1.0, 0.0, 1.0, 1.0})
        EXPECT_EQ(record.GetF64(), expected);
    EXPECT_EQ(packets[2].data, std::vector<std::uint8_t>{0});
}

// The intersection of (0, 0, 2, 2) and (1, 1, 3, 3) is (1, 1, 2, 2); (0, 0, 1, 1) and (1, 0, 2, 1)
// meet at an edge, (0, 0, 1, 1) and (1.5, 0, 2, 1) not at all. A flat rectangle (a contact seen
// along a window axis) touches the window it lies in.
TEST(ScreenRectTest, RectanglesTouchWhenTheirIntersectionIsNotInverted) {
    EXPECT_EQ((ScreenRect{0, 0, 2, 2}.Intersect({1, 1, 3, 3})), (ScreenRect{1, 1, 2, 2}));
    EXPECT_EQ((ScreenRect{0, 0, 1, 1}.Intersect({1, 0, 2, 1})), (ScreenRect{1, 0, 1, 1}));
    EXPECT_TRUE((ScreenRect{0, 0, 1, 1}.Touches({1, 0, 2, 1})));
    EXPECT_FALSE((ScreenRect{0, 0, 1, 1}.Touches({1.5f, 0, 2, 1})));
    EXPECT_TRUE((ScreenRect{2, 0.5f, 3, 0.5f}.Touches({0, 0, 10, 5})));
}
