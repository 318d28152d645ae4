#pragma once

#include "kernel/maths/Vector3D.h"

#include <cstdint>

class Body;
class Contact;
class File;
class Range;

// Services of the other subsystems that contacts call: DURV callbacks, the wall lists, ranges and the
// partition's ball images.

// DURV callback point with the contact as argument 0 (a pointer of kind 102) and, when value is not
// negative, the integer value as argument 1; then the user-code callbacks of the same point.
void RunContactCallback(int point, Contact &contact, int32_t value = -1);
// The same for a contact of either dimension, given as a pointer of its kind.
void RunContactCallbackOf(int point, void *contact, int32_t kind, int32_t value = -1);
// A ball or wall deleted from a contact callback would be freed under the walk over the cells or the
// contacts that runs the callback, with the contact the callback announces: raises "Cannot delete
// balls from a contact callback" (walls: "Cannot delete walls ...") there.
void RefuseBallDeletionInContactCallback();
void RefuseWallDeletionInContactCallback();

// The body at a 1-based index of the wall and old-wall lists after a restore; null for 0 or beyond
// the list.
Body *WallListAt(uint32_t index);
Body *OldWallListAt(uint32_t index);

// A wall's larger-friction switch and its temperature-given flag.
bool WallUsesLargerFriction(const Body &wall);
bool WallTemperatureGiven(const Body &wall);

// The vertex (3), edge (4) or face (5) record of an old faceted wall or flat wall by number, and
// the number of a record; null and 0 for anything else.
void *WallElementAt(const Body &wall, int32_t elementKind, int32_t number);
// Whether a contact of the wall with an element kind must hold one of its elements: an old faceted
// or flat wall whose surface has faces with edges (the plane's law and an empty surface read none).
bool WallContactsNameElements(const Body &wall);
uint16_t WallElementNumber(const Body &wall, int32_t elementKind, const void *element);

// Whether a range accepts the contact (at its contact point); a null range accepts every contact.
bool RangeContains(const Range *range, const Contact &contact);

// Adds a force and a moment to the partition image record of a ball that has one.
void AddToImageRecord(Body &ball, const Vector3D &force, const Vector3D &moment);
// Adds translational and rotational stiffness terms to the partition image record of a ball that has
// one.
void AddStiffnessToImageRecord(Body &ball, const Vector3D &stiffness, const Vector3D &rotation);
