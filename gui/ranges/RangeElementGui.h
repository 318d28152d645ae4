#pragma once

#include "graph/area/DeviceGeometry.h"
#include "kernel/core/String.h"
#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>
#include <type_traits>
#include <vector>

class Control;
class RangeDialog;
class RangeElement;

// The editor of one kind of range element: while attached to the range dialog it shows the
// element's parameters in controls right of the element list, from the dialog's editor origin, and
// takes what the user types. The base shows the "not" and "any" flags every element has.
class RangeElementGui {
public:
    virtual ~RangeElementGui() = default;

    // The element type edited; 0 for none.
    virtual std::int32_t TypeId() const { return 0; }
    // Width and height of the editor's controls.
    virtual DeviceSize ControlSize() const { return {130, 15}; }
    // Adds the controls to the open dialog.
    virtual void Build() { AddNotAny(); }
    // Applies what the controls still hold, then removes them.
    virtual void Remove() { RemoveNotAny(); }
    // True when the id is the editor's.
    virtual bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4);

    // Edits the element in the dialog: builds the controls.
    void Attach(RangeDialog &dialog, RangeElement &element);

protected:
    void AddNotAny();
    void RemoveNotAny();
    bool OnNotAny(std::int32_t id);

    // The editor's controls, 15 high, at the offsets from the editor origin.
    void Add(std::uint8_t kind, std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t width,
             const char *text, std::uint32_t flags, std::int32_t height = 15);
    // Three "X: ", "Y: " and "Z: " edits from the id, 20 apart, showing the vector; in a
    // two-dimensional program the third only when asked.
    void AddVector(std::int32_t first, std::int32_t x, std::int32_t y, std::int32_t width,
                   std::int32_t count = 3);
    template <class V> void ShowVector(std::int32_t first, const V &v) {
        for (int i = 0; i < Components<V>; ++i)
            Show(first + i, v.Component(i));
    }
    // The control's number into one component of the vector when the id is among its edits.
    template <class V> bool TakeComponent(std::int32_t id, std::int32_t first, V &v) {
        if (id < first || id >= first + Components<V>)
            return false;
        v.Component(id - first) = Read(id);
        Show(id, v.Component(id - first));
        return true;
    }
    void Show(std::int32_t id, double value);
    double Read(std::int32_t id) const;

    // The number of a vector's edits.
    template <class V> static constexpr int Components = std::is_same_v<V, Vector2D> ? 2 : 3;

    RangeDialog *dialog_ = nullptr;
    RangeElement *element_ = nullptr;
};

// The editors, in registration order.
std::vector<RangeElementGui *> &RangeElementGuiList();
// The first editor of the type, or none.
RangeElementGui *FindRangeElementGui(std::int32_t typeId);
// The fourteen editors of the generic and the model's range elements, in their table's order; in the
// plane those of the circle, segment and line take the places of the sphere's, cylinder's and plane's.
void RegisterRangeElementGuis();
void RegisterRangeElementGuis2D();
