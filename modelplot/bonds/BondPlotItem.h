#pragma once

#include "kernel/maths/Vector3D.h"
#include "modelplot/balls/PlotItemWithFlag.h"

#include <cstdint>
#include <vector>

class Contact;
class FieldBuffer;
class RemoteFunctionCall;

// What the bond item draws of a parallel bond: the contact point, both ball centres, the bond's
// radius multiplier and both radii. Clients send it as a 96-byte record.
struct BondPlotRecord {
    static constexpr std::uint32_t Bytes = 96;

    // The contact holds a bond and joins two balls.
    static BondPlotRecord Of(const Contact &contact);
    static BondPlotRecord Receive(std::int32_t source);
    void Write(FieldBuffer &out) const;

    Vector3D point;
    Vector3D centre1;
    Vector3D centre2;
    double multiplier = 0.0;
    double radius1 = 0.0;
    double radius2 = 0.0;
};

// The plot item "pbond": each parallel bond between two balls as a ring of segments parallel to
// the line of centres, on a circle of the bond's radius about the contact point. A segment reaches
// from one centre's depth to the other's or, "short on", spans only the caps the bond cuts out of
// the balls. In partition mode the master adds the bonds its clients hold.
class BondPlotItem : public PlotItemWithFlag {
public:
    static constexpr std::int32_t Type = 103;
    static constexpr std::uint8_t DefaultSegments = 3;

    explicit BondPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool HasRange() override { return true; }
    bool HasWireframe() override { return true; }
    bool HasTransparency() override { return true; }
    bool HasShade() override { return true; }
    // The display-list options, then "short" with on or off and "numseg" with a count (one byte).
    int Parse(Command &command, int *position) override;
    void List(Console &console) override;
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void CopyFrom(PlotItem &other) override;
    void BuildDisplayList() override;
    // Each bond as its two centres and its radius.
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

    bool Short() const { return Flag(); }
    void SetShort(bool on) { SetFlag(on); }
    std::uint8_t Segments() const { return segments_; }
    void SetSegments(std::uint8_t segments);

    // A client's answer to the master's bond call: the bonds between balls its filter passes.
    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();

private:
    void AddBond(const BondPlotRecord &bond);

    std::uint8_t segments_ = DefaultSegments;
    // While the item is sent to a client, the bonds it would draw.
    std::vector<GeometryBar> *sending_ = nullptr;
};
