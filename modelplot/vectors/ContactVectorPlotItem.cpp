/*
 * Draws an arrow for each contact that passes the filter and shows in the window, and finds the
 * longest of those vectors. FindMaximum and DrawVectors share one walk over the contact list, so
 * the maximum is taken over the same contacts that are drawn. A subclass supplies only the vector;
 * the power item returns its pipe's power along the contact normal.
 */
#include "modelplot/vectors/ContactVectorPlotItem.h"

#include "graph/camera/ScreenRect.h"
#include "graph/modelitems/VectorDrawing.h"
#include "graph/window3d/Window3D.h"
#include "kernel/core/Message.h"
#include "model/contacts/Contact.h"
#include "model/thermal/ThermalPipe.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot/clients/PlotFilter.h"

#include <algorithm>

namespace {

const Keyword KwPower("power", ModelItemCategory);
const GeneralMessage PowerName("Power");

} // namespace

ContactVectorPlotItem::ContactVectorPlotItem(ModelView *view, bool prototype, float scale)
    : VectorPlotItem(view, prototype, scale) {
    // A prototype is not subscribed; only an item made for a view follows the deletion of
    // contacts.
    if (!prototype)
        SubscribeContactsDeleted(ChangeListener(), 0);
}

template <class Visit> void ContactVectorPlotItem::ForEachValue(Visit &&visit) {
    Window3D *window = Window();
    if (!window)
        return;
    const ScreenRect shown = ScreenRect::From(window->targetRange.Effective());
    const PlotFilter filter(*this);
    for (Contact *contact = ContactList::Instance().First(); contact; contact = ContactList::Next(contact)) {
        CheckInterrupt();
        const Point2f q = window->Transform(VectorDrawing::ToWindow(contact->Point()));
        if (filter.PassesContact(*contact) && shown.Contains(q))
            visit(contact->Point(), ContactValue(*contact));
    }
}

float ContactVectorPlotItem::FindMaximum() {
    // Stays 0 when there is no window or no contact passes, since the walk then visits nothing.
    float largest = 0.0f;
    ForEachValue(
        [&](const Vector3D &, const Vector3D &value) { largest = std::max(largest, float(value.Length())); });
    return largest;
}

void ContactVectorPlotItem::DrawVectors() {
    ForEachValue([this](const Vector3D &point, const Vector3D &value) { DrawArrow(point, value); });
}

PowerPlotItem::PowerPlotItem(ModelView *view, bool prototype) : ContactVectorPlotItem(view, prototype) {}

String PowerPlotItem::Name() { return String(PowerName.Text()); }

std::unique_ptr<PlotItem> PowerPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    return MatchesThermalKeyword(KwPower, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> PowerPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<PowerPlotItem>(view);
}

Vector3D PowerPlotItem::ContactValue(const Contact &contact) {
    const ThermalPipe *pipe = contact.Rare().thermalPipe;
    // The sign of the power sets the direction: a power of -2 with the normal (0, 0, 1) gives (0,
    // 0, -2), an arrow against the normal. An absent or inactive pipe gives the zero vector, which
    // is still visited.
    return pipe && pipe->active ? pipe->Power(contact) * contact.Normal() : Vector3D();
}
