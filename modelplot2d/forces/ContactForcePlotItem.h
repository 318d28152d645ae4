#pragma once

#include "kernel/maths/Vector2D.h"
#include "modelplot/forces/ContactForcePlotItem.h"

#include <array>
#include <cstdint>
#include <functional>

class Range;
struct ScreenRect;

namespace model2d {
class Contact;
}

namespace plot2d {

// What the plane's force item draws of a contact: the first disk's centre, the second end (the second
// disk's centre, or the first mirrored through the contact point against a wall), the normal and the
// scalar shear force, and both radii (the first twice against a wall). Clients send it as a 64-byte
// record.
struct ForceRecord2D {
    static constexpr std::uint32_t Bytes = 64;

    static ForceRecord2D Of(const model2d::Contact &contact);
    static ForceRecord2D Receive(std::int32_t source);
    void Write(FieldBuffer &out) const;

    Vector2D centre1;
    Vector2D end2;
    double normal = 0.0;
    double shear = 0.0;
    double radius1 = 0.0;
    double radius2 = 0.0;
};

// One bar of the plane: its ends and its signed value (negative in tension).
struct ForceBar2D {
    Vector2D from;
    Vector2D to;
    float value = 0.0f;
};

// The plot item "cforce" of the plane: one bar per loaded contact along the force the flags admit,
// through the contact point from the first disk's depth to the second's. A contact counts for the
// maximum when the box of its first centre and second end meets the visible rectangle. In partition
// mode the master adds its clients' bars about the middle of their ends; an automation client gets the
// item's header alone.
class ContactForcePlotItem : public ::ContactForcePlotItem {
public:
    using ::ContactForcePlotItem::ContactForcePlotItem;

    std::uint8_t Dimension() override { return 2; }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool HasWireframe() override { return false; }
    bool HasTransparency() override { return false; }
    bool HasCuttingPlane() override { return false; }
    bool HasShade() override { return false; }
    float FindMaximum() override;
    void DrawSegments() override;
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

    // The bar at the point, n the unit normal from the first centre.
    static ForceBar2D Bar(const Vector2D &point, const Vector2D &n, const ForceRecord2D &record,
                          bool withNormal, bool withShear);

    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();

protected:
    // The item's own parts of the frame: its largest value over the local objects whose box meets the
    // rectangle, its local bars, the option bytes of a maximum query after the camera state, its
    // clients' call and the drawing of one client record.
    virtual float LocalMaximum(const ScreenRect &shown);
    virtual void DrawLocalBars();
    virtual void SendMaximumOptions();
    virtual RemoteFunctionCall &ClientCall();
    virtual void DrawClientRecord(std::int32_t client);

    // Drawn unless the item is only reading its clients for an automation client.
    void DrawBar(const ForceBar2D &bar);

private:
    void RequestClients(std::uint8_t mode);
    float ClientMaximum(Window3D &window);
    void DrawClientBars();

    bool headerOnly_ = false;
};

// The box of the two points meets the rectangle, edges and corners included.
bool BoxMeets(const ScreenRect &shown, const Vector2D &a, const Vector2D &b);

// The client's side of a force item's call: the mode byte and the range. Mode 1 reads the camera state
// and the item's option bytes (normal, shear, then the item's own, up to three) and answers
// largest(range, visible rectangle, options); mode 2 sends the record write(contact) of each contact
// that drawn(contact) admits and the range contains, then the end.
using ForceOptions = std::array<bool, 3>;
void AnswerForceCall(
    std::int32_t requester, int optionCount,
    const std::function<float(const Range &, const ScreenRect &, const ForceOptions &)> &largest,
    const std::function<bool(const model2d::Contact &)> &drawn,
    const std::function<void(const model2d::Contact &, FieldBuffer &)> &write);

} // namespace plot2d
