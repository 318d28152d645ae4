#include "model/ContactServices.h"

#include "model/Contact.h"
#include "model/ModelServices.h"

// Callbacks with a second argument (bond breaks) wait for the DURV callback slots, which can set it.
void RunContactCallback(int point, Contact &contact, int32_t value) {
    if (value < 0)
        RunObjectCallback(point, &contact, Contact::KindCode);
}

bool WallUsesLargerFriction(const Body &) { return false; }

bool WallTemperatureGiven(const Body &) { return false; }

void *WallElementAt(const Body &, int32_t, int32_t) { return nullptr; }

uint16_t WallElementNumber(const Body &, int32_t, const void *) { return 0; }

bool RangeContains(const Range *, const Vector3D &) { return true; }

void AddToImageRecord(Body &, const Vector3D &, const Vector3D &) {}

Body *WallListAt(uint32_t) { return nullptr; }

Body *OldWallListAt(uint32_t) { return nullptr; }
