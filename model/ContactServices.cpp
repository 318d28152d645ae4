/*
 * Answers what the contact code asks about walls, ranges and callbacks, taking bodies by their
 * base type. The wall questions use a checked cast, so a body that is not a Wall simply gets
 * false.
 */
#include "model/ContactServices.h"

#include "durv/DurvRunTime.h"
#include "durv/DurvValue.h"
#include "durv/Range.h"

#include "model/Contact.h"
#include "model/CycleServices.h"
#include "model/ModelServices.h"
#include "model/Wall.h"
#include "model/WallList.h"

// The slots have to be filled before the callback point runs. A negative value means there is none
// to pass, and slot 1 then keeps what it held.
void RunContactCallback(int point, Contact &contact, int32_t value) {
    Durv::DurvcallSlot(0).SetPointer(&contact, Contact::KindCode);
    if (value >= 0)
        Durv::DurvcallSlot(1).SetInt(value);
    RunCallbackPoint(point);
}

bool WallUsesLargerFriction(const Body &wall) {
    const auto *w = dynamic_cast<const Wall *>(&wall);
    return w != nullptr && w->maxFriction != 0;
}

bool WallTemperatureGiven(const Body &wall) {
    const auto *w = dynamic_cast<const Wall *>(&wall);
    return w != nullptr && w->temperatureGiven != 0;
}

void *WallElementAt(const Body &, int32_t, int32_t) { return nullptr; }

uint16_t WallElementNumber(const Body &, int32_t, const void *) { return 0; }

// A null range places no limit and accepts any contact.
bool RangeContains(const Range *range, const Contact &contact) {
    // The elements ask the contact its kind only.
    return range == nullptr || range->Contains(contact.point, const_cast<Contact *>(&contact));
}

void AddToImageRecord(Body &, const Vector3D &, const Vector3D &) {}

// The cast is unchecked, so the wall list must hold nothing but Wall objects.
Body *WallListAt(uint32_t index) { return static_cast<Wall *>(WallList::Instance().At(index)); }

Body *OldWallListAt(uint32_t) { return nullptr; }
