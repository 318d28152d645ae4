#pragma once

#include "kernel/maths/Vector2D.h"
#include "modelplot/bonds/BondPlotItem.h"

#include <cstdint>

class FieldBuffer;
class RemoteFunctionCall;

namespace model2d {
class Contact;
}

namespace plot2d {

// What the plane's bond items draw of a parallel bond: the contact point, both disk centres, the
// bond's radius multiplier and both radii. Clients send it as a 72-byte record.
struct BondPlotRecord2D {
    static constexpr std::uint32_t Bytes = 72;

    // The contact holds a bond and joins two disks.
    static bool Drawn(const model2d::Contact &contact);
    static BondPlotRecord2D Of(const model2d::Contact &contact);
    static BondPlotRecord2D Receive(std::int32_t source);
    void Write(FieldBuffer &out) const;

    // The unit vector from the first centre to the second (0 for coincident centres), the bond's radius
    // min(r1, r2) lambda, and how far each edge reaches into either disk: the radius or, short, the
    // depth of the cap the bond's edge cuts off it.
    Vector2D Normal() const;
    double Radius() const;
    double Reach(double diskRadius, bool shortBars) const;

    Vector2D point;
    Vector2D centre1;
    Vector2D centre2;
    double multiplier = 0.0;
    double radius1 = 0.0;
    double radius2 = 0.0;
};

// The plot item "pbond" of the plane: each parallel bond between two disks as its two edges, lines
// parallel to the line of centres at the bond's radius on either side of the contact point, from the
// first disk's depth to the second's or, "short on", across the caps the bond cuts off the disks. The
// plane has no ring of segments: "numseg" is no option and no count is saved.
class BondPlotItem : public ::BondPlotItem {
public:
    using ::BondPlotItem::BondPlotItem;

    std::uint8_t Dimension() override { return 2; }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool HasWireframe() override { return false; }
    bool HasTransparency() override { return false; }
    bool HasShade() override { return false; }
    // The display-list options, then "short" with on or off.
    int Parse(Command &command, int *position) override;
    void List(Console &console) override;
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void BuildDisplayList() override;
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();

private:
    void AddBond(const BondPlotRecord2D &bond);
    void AddClientBonds();
};

} // namespace plot2d
