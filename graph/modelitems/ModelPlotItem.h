#pragma once

#include "durv/ranges/Range.h"
#include "graph/items/PlotItem.h"

#include <cstdint>
#include <vector>

class Window3D;

// A plot item drawn in model space. It may offer a scale, a maximum (fixed or automatic), a range of
// the objects shown, number labels, a wireframe, a transparency and a selection by the camera's
// cutting plane; each option exists only when the item answers its capability question with true.
class ModelPlotItem : public PlotItem {
public:
    // Cutting-plane flags: "on" sets both bits of PlaneOn; slice alone counts as no plane.
    static constexpr std::int32_t PlaneOn = 9;
    static constexpr std::int32_t PlaneFront = 2;
    static constexpr std::int32_t PlaneBehind = 4;
    static constexpr std::int32_t PlaneSlice = 16;

    static constexpr float DefaultScale = 0.05f;

    // An item with a view listens to the view's cutting plane. The scale is the one it starts with.
    explicit ModelPlotItem(ModelView *view, bool prototype = false, float scale = DefaultScale);

    void Restore(File &stream) override;
    void Save(File &stream) override;
    void Relink() override;
    bool CuttingPlaneActive() override;
    void List(Console &console) override;
    void CopyFrom(PlotItem &other) override;
    void Draw() override;
    void Invalidate() override;
    int Parse(Command &command, int *position) override;

    virtual bool HasScale();
    virtual bool HasMaximum();
    virtual bool HasRange();
    virtual bool HasId();
    virtual bool HasWireframe();
    virtual bool HasTransparency();
    virtual bool HasCuttingPlane();
    virtual void SetShowId(bool on);
    virtual void SetWireframe(bool on);
    virtual void SetTransparency(std::int32_t value);

    void SetScale(float scale);
    // A fixed maximum; the automatic one is 0.
    void SetMaximum(float maximum);
    void SetAutoMaximum();
    // A copy of the range; the item rebuilds.
    void SetRange(const Range &range);
    void SetPlaneOn(bool on);
    void SetPlaneFront(bool on);
    void SetPlaneBehind(bool on);

    float Scale() const { return scale_; }
    float Maximum() const { return maximum_; }
    bool AutoMaximum() const { return autoMaximum_ != 0; }
    const Range &Objects() const { return range_; }
    bool ShowId() const { return showId_ != 0; }
    std::int32_t PlaneFlags() const { return planeFlags_; }
    bool Wireframe() const { return wireframe_ != 0; }
    std::int32_t Transparency() const { return transparency_; }
    // The item must rebuild what it draws; every draw clears it.
    bool IsChanged() const { return changed_ != 0; }
    void SetChanged() { changed_ = 1; }

protected:
    // Subscription values: 0 redraw only, 1 the cutting plane moved (a rebuild when the item uses
    // it), 2 a rebuild.
    void OnChangeNotice(std::int32_t value) override;
    // The save file read is of a version above 3.00 and a build of 236 or later: its records carry
    // the wireframe, the transparency and the display-list settings.
    static bool RecordIsRecent();
    // The view's three-dimensional plot window; null without one.
    Window3D *Window();
    // Changed set and the view marked changed.
    void Touch();

    // One picture for an automation client: the item's texts and drawing colours, its numbers,
    // flags and value, and the arrays that go with the primitives.
    struct ClientPicture {
        ClientIdentity identity;
        std::uint16_t view = 0;
        std::uint16_t item = 0;
        std::uint16_t flags = ModelItemHeader::BaseFlags;
        std::uint16_t transparency = 0;
        double value = 1.0;
        std::vector<std::int32_t> faceEnds;
        std::vector<std::int32_t> ids;
        std::vector<std::int32_t> indices;

        // Points into the picture.
        ModelItemHeader Header() const;
    };
    template <class Primitive>
    using ClientOperation = std::int32_t (PlotClient::*)(PlotHandles *, const ModelItemHeader &,
                                                         const Primitive *, std::int32_t);

    // The legend step of the draw, then the picture's fields. What the item had to rebuild it still
    // rebuilds at its next draw.
    ClientPicture StartPicture(std::int32_t view, std::int32_t item, std::uint16_t flags);
    // The base flags with those of the item's ids, wireframe, shading as given, and a slice plane.
    std::uint16_t ClientFlags(bool shaded);
    // What the contact and vector items send whatever their options: wireframe, and a slice plane.
    std::uint16_t FixedClientFlags();
    // One call of the operation with the handle entry; with no primitive, the count 0 and one zeroed
    // primitive.
    template <class Primitive>
    std::int32_t SendPicture(PlotClient &client, ClientOperation<Primitive> operation, std::size_t entry,
                             const ClientPicture &picture, const std::vector<Primitive> &primitives) {
        static const Primitive zero{};
        return (client.*operation)(ClientHandles(entry), picture.Header(),
                                   primitives.empty() ? &zero : primitives.data(),
                                   std::int32_t(primitives.size()));
    }

private:
    // The cutting-plane words after their prefix: "On ", "Front ", "Behind " as the flags say.
    String PlaneText() const;
    void SetPlaneBits(std::int32_t bits, bool on);
    void ParseMaximum(Command &command, int *position);
    void ListOptions(Console &console);

    float scale_;
    float maximum_ = 0.0f;
    std::uint8_t autoMaximum_ = 1;
    Range range_;
    std::uint8_t showId_ = 0;
    std::int32_t planeFlags_ = 0;
    std::uint8_t changed_ = 1;
    std::uint8_t wireframe_ = 0;
    std::int32_t transparency_ = 0;
};
