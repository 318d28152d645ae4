/*
 * Walks this process's contacts and draws or measures one vector for each, leaving the quantity
 * itself to ContactVector in the derived item. FindMaximum and DrawVectors share the loop and the
 * filter but test visibility differently: the first takes the contact point as it lies in the
 * plane, the second passes it through the window's transform. The power item supplies the heat
 * flow along the contact normal.
 */
#include "modelplot2d/vectors/ContactVectorPlotItem.h"

#include "graph/camera/ScreenRect.h"
#include "graph/window3d/Window3D.h"
#include "kernel/core/Message.h"
#include "model/contacts/Contact.h"
#include "model/thermal/ThermalOf.h"
#include "model/thermal/ThermalPipe.h"
#include "model2d/Dim2.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/walls/Wall.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot2d/PlotFilter2D.h"
#include "modelplot2d/clients/PlanePoint.h"

#include <algorithm>

namespace plot2d {

namespace {

const Keyword KwPower("power", ModelItemCategory);
const GeneralMessage PowerName("Power");

// Calls visit(point, vector) for each contact the range passes whose point inside(point) admits.
template <class Inside, class Visit>
void ForEachValue(ContactVectorPlotItem &kind, Inside &&inside, Visit &&visit) {
    for (model2d::Contact *contact = model2d::ContactList::Instance().First(); contact;
         contact = model2d::ContactList::Next(contact)) {
        kind.CheckInterrupt();
        // The vector is computed only after both tests pass, so ContactVector isn't called for
        // hidden or filtered contacts.
        if (PassesPlotFilter2D(kind, *contact) && inside(contact->Point()))
            visit(contact->Point(), kind.ContactVector(*contact));
    }
}

} // namespace

ContactVectorPlotItem::ContactVectorPlotItem(ModelView *view, bool prototype, float scale)
    : VectorPlotItem(view, prototype, scale) {
    // A prototype doesn't listen for deleted contacts; only the items made from it do.
    if (!prototype)
        SubscribeContactsDeleted(ChangeListener(), 0);
}

float ContactVectorPlotItem::FindMaximum() {
    Window3D *window = Window();
    if (!window)
        return 0.0f;
    const ScreenRect shown = ScreenRect::From(window->targetRange.Effective());
    float largest = 0.0f;
    // Lengths are compared, so direction and sign don't matter: (3, 4) counts as 5. With no
    // visible contact the result stays 0.
    ForEachValue(
        *this, [&](const Vector2D &p) { return shown.Contains(ToPlane(p)); },
        [&](const Vector2D &, const Vector2D &value) { largest = std::max(largest, float(value.Length())); });
    return largest;
}

void ContactVectorPlotItem::DrawVectors() {
    Window3D *window = Window();
    if (!window)
        return;
    const ScreenRect shown = ScreenRect::From(window->targetRange.Effective());
    ForEachValue(
        *this,
        [&](const Vector2D &p) {
            return shown.Contains(window->Transform(Vec3f(float(p.x), float(p.y), 0.0f)));
        },
        [this](const Vector2D &point, const Vector2D &value) { DrawArrow2D(point, value); });
}

PowerPlotItem::PowerPlotItem(ModelView *view, bool prototype) : ContactVectorPlotItem(view, prototype) {}

String PowerPlotItem::Name() { return String(PowerName.Text()); }

std::unique_ptr<PlotItem> PowerPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    // The thermal variant of the keyword match is what ties the item to thermal mode; without a
    // match the caller gets null.
    return MatchesThermalKeyword(KwPower, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> PowerPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<PowerPlotItem>(view);
}

Vector2D PowerPlotItem::ContactVector(const model2d::Contact &contact) {
    const ThermalPipe *pipe = contact.Rare().thermalPipe;
    // A negative power turns the arrow against the normal: a normal of (0, 1) and a power of -2
    // give (0, -2), which still counts as 2 in the maximum. A missing or inactive pipe gives a
    // zero vector, not a skipped contact.
    return pipe && pipe->active ? contact.Normal() * ThermalOf<Dim2>::Power(*pipe, contact) : Vector2D();
}

} // namespace plot2d
