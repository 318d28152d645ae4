#pragma once

#include "graph/modelitems/VectorPlotItem.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>

class Contact;

// The base of the items that draw one arrow per contact, at its contact point, for a vector
// quantity of the contact. Only points the window shows count; the contacts are this process's.
class ContactVectorPlotItem : public VectorPlotItem {
public:
    ContactVectorPlotItem(ModelView *view, bool prototype, float scale = DefaultScale);

    bool HasCuttingPlane() override { return true; }
    float FindMaximum() override;
    void DrawVectors() override;

    virtual Vector3D ContactValue(const Contact &contact) = 0;

private:
    // Calls visit(point, value) for each contact the filter passes whose point the window shows.
    template <class Visit> void ForEachValue(Visit &&visit);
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
    Vector3D ContactValue(const Contact &contact) override;
};
