/*
 * Reduces a contact to two end points and two radii, and carries them from a client to the master.
 * Write and Receive walk the same eight doubles in the same order, 8 times 8 bytes making the 64
 * of Bytes, so a new field must be added to all three.
 */
#include "modelplot/contacts/ContactEnds.h"

#include "kernel/file/FieldBuffer.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "modelplot/clients/ClientRecords.h"

ContactEnds ContactEnds::Of(const Contact &contact) {
    const auto &first = *static_cast<const Ball *>(contact.End1());
    if (contact.End2Kind() == BallKind) {
        const auto &second = *static_cast<const Ball *>(contact.End2());
        return ContactEnds{first.Position(), second.Position(), first.Radius(), second.Radius()};
    }
    // With the centre at x = 1 and the contact point at x = 3, the second end is 2 * 3 - 1 = 5, so
    // the middle of the ends is the contact point again.
    return ContactEnds{first.Position(), 2.0 * contact.Point() - first.Position(), first.Radius(),
                       first.Radius()};
}

void ContactEnds::Write(FieldBuffer &out) const {
    for (double v : {end1.x, end1.y, end1.z, end2.x, end2.y, end2.z, radius1, radius2})
        out.PutF64(v);
}

ContactEnds ContactEnds::Receive(std::int32_t source) {
    const std::vector<std::uint8_t> bytes = ClientRecords::ReceiveRecord(source, Bytes);
    FieldReader in(bytes.data(), int(bytes.size()));
    ContactEnds ends;
    for (double *v : {&ends.end1.x, &ends.end1.y, &ends.end1.z, &ends.end2.x, &ends.end2.y, &ends.end2.z,
                      &ends.radius1, &ends.radius2})
        *v = in.GetF64();
    return ends;
}
