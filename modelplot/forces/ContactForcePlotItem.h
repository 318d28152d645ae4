#pragma once

#include "graph/modelitems/SignedVectorPlotItem.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>
#include <vector>

class Camera;
class Contact;
class FieldBuffer;
class PlotFilter;
class RemoteFunctionCall;
class Window3D;
struct ScreenRect;

// What the force item draws of a contact: the first ball's centre, the far end (the second ball's
// centre, or the first mirrored through the contact point for a wall), both forces and both radii
// (the first twice for a wall). Clients send it as a 96-byte record.
struct ForceRecord {
    static constexpr std::uint32_t Bytes = 96;

    static ForceRecord Of(const Contact &contact);
    static ForceRecord Receive(std::int32_t source);
    void Write(FieldBuffer &out) const;

    Vector3D centre1;
    Vector3D end2;
    double normal = 0.0;
    Vector3D shear;
    double radius1 = 0.0;
    double radius2 = 0.0;
};

// One force bar: its ends and its signed magnitude (negative in tension).
struct ForceBar {
    Vector3D from;
    Vector3D to;
    float magnitude = 0.0f;
};

// The plot item "cforce": force chains, one bar per loaded contact along its force, from the first
// ball through the contact to the second, as wide as the force is large, in the colour of
// compression or tension. "shear off" and "normal off" leave either part out. In partition mode
// the master adds the bars of its clients' contacts.
class ContactForcePlotItem : public SignedVectorPlotItem {
public:
    static constexpr std::int32_t Type = 105;

    explicit ContactForcePlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool HasRange() override { return true; }
    bool HasWireframe() override { return true; }
    bool HasTransparency() override { return true; }
    bool HasCuttingPlane() override { return true; }
    bool HasShade() override { return true; }
    // The display-list options, then "shear" and "normal", each with on or off.
    int Parse(Command &command, int *position) override;
    void List(Console &console) override;
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void CopyFrom(PlotItem &other) override;
    float FindMaximum() override;
    String PositiveLabel() override;
    String NegativeLabel() override;
    void DrawSegments() override;
    // The bars of the loaded contacts with their magnitudes and tension flags; the header's value
    // is the item's maximum, found or fixed.
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

    bool Shear() const { return shear_ != 0; }
    bool Normal() const { return normal_ != 0; }
    // The item rebuilds and its view redraws.
    void SetShear(bool on);
    void SetNormal(bool on);
    // The magnitude of the forces the flags admit, negative in tension.
    static float Magnitude(double normal, const Vector3D &shear, bool withNormal, bool withShear);
    // The bar centred on the point along the admitted force, n the unit normal.
    static ForceBar Bar(const Vector3D &centre, const Vector3D &n, const ForceRecord &record, bool withNormal,
                        bool withShear);

    // A client's answer to the master's force call: its largest magnitude in the window, or the
    // records of its loaded contacts.
    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();

private:
    float LocalMaximum(Window3D &window);
    void RequestClients(std::uint8_t mode);
    float ClientMaximum(Window3D &window);
    void DrawClientBars();
    // In tension when the contact's normal force is negative. While the item is sent to a
    // client, the bar is kept for the picture instead.
    void DrawBar(const ForceBar &bar, double normalForce);

    struct SentBars {
        std::vector<GeometryBar> bars;
        std::vector<std::int32_t> tension;
    };

    std::uint8_t shear_ = 1;
    std::uint8_t normal_ = 1;
    SentBars *sending_ = nullptr;
};
