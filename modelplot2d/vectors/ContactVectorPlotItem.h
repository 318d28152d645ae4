#pragma once

#include "graph/modelitems/VectorPlotItem.h"
#include "kernel/maths/Vector2D.h"

#include <cstdint>

namespace model2d {
class Contact;
}

namespace plot2d {

// The base of the plane's items that draw one arrow per contact, at its contact point, for a vector
// quantity of the contact. Only points inside the visible rectangle count (projected for drawing in
// camera mode); the contacts are this process's.
class ContactVectorPlotItem : public VectorPlotItem {
public:
    ContactVectorPlotItem(ModelView *view, bool prototype, float scale = DefaultScale);

    std::uint8_t Dimension() override { return 2; }
    bool HasCuttingPlane() override { return true; }
    float FindMaximum() override;
    void DrawVectors() override;

    virtual Vector2D ContactVector(const model2d::Contact &contact) = 0;
};

// "power", offered only while the model runs in thermal mode: the heat flow through each contact's
// active pipe along the contact's normal; 0 for a contact without one.
class PowerPlotItem : public ContactVectorPlotItem {
public:
    static constexpr std::int32_t Type = 119;

    explicit PowerPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    Vector2D ContactVector(const model2d::Contact &contact) override;
};

} // namespace plot2d
