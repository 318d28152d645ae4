#include "durv/ranges/Range.h"
#include "kernel/core/Message.h"
#include "kernel/maths/Vector2D.h"
#include "model/contacts/ContactListingOf.h"
#include "model2d/bodies/Body.h"
#include "model2d/contacts/Contact.h"
#include "model2d/walls/LineWall.h"

#include <iomanip>

// PRINT contacts and zcontacts of the plane: the listing of both programs with the plane's headers
// and columns.

namespace model2d {

namespace {

const ModelGeneralMessage InformationHeader(" ball-1 ball-2     contact model     cbond pbond jset seg\n"
                                            " ------ ------  -------------------- ----- ----- ---- ---");
const ModelGeneralMessage ForceHeader(" ball-1 ball-2    contact model        Normal       Shear\n"
                                      " ------ ------  -------------------- ----------- -----------");

} // namespace

// The plane's own columns, where the listing's template finds them: the segment of a line or old wall
// (the place of its first node in the wall's list, from 1; else 0), the point and the scalar shear
// force.
static void WriteFeature(Console &console, const Contact &contact) {
    const Body *end2 = contact.End2();
    const bool nodes = end2 != nullptr && (end2->Kind() == FlatWallKind || end2->Kind() == OldWallKind);
    console << std::setw(3) << (nodes ? SegmentIndex(contact.segment) : 0);
}

static void WriteContactPoint(Console &console, const Contact &contact) {
    console << std::setw(11);
    WriteVec2(console, contact.point);
}

static void WriteShearForce(Console &console, const Contact &contact) {
    console << std::setw(11) << contact.shearForce;
}

bool RangeContains(const Range *range, const Contact &contact) {
    Vector3D point;
    contact.Position(point);
    return range == nullptr || range->Contains(point, const_cast<Contact *>(&contact));
}

void PrintContacts(Command &command, Console &console, const Range *range, bool includeInactive) {
    PrintContactsOf(ContactList::Instance(), command, console, range, includeInactive, InformationHeader,
                    ForceHeader);
}

} // namespace model2d
