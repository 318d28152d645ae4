/*
 * Reduces a contact to two end points and two radii, the form in which the plane draws it and
 * clients send it. Of builds this from the contact's disks, so the drawing code need not know
 * whether a wall is involved; Write and Receive carry it between processes in one fixed field
 * order.
 */
#include "modelplot2d/contacts/ContactEnds2D.h"

#include "kernel/file/FieldBuffer.h"
#include "model/bodies/ModelKind.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "modelplot/clients/ClientRecords.h"

#include <vector>

namespace plot2d {

bool JoinsTwoDisks(const model2d::Contact &contact) { return contact.End2Kind() == BallKind; }

const model2d::Ball &FirstDisk(const model2d::Contact &contact) {
    return *static_cast<const model2d::Ball *>(contact.End1());
}

const model2d::Ball &SecondDisk(const model2d::Contact &contact) {
    return *static_cast<const model2d::Ball *>(contact.End2());
}

ContactEnds2D ContactEnds2D::Of(const model2d::Contact &contact) {
    const model2d::Ball &first = FirstDisk(contact);
    // The kind is tested before SecondDisk, whose cast is valid only when the second end is a
    // disk.
    if (JoinsTwoDisks(contact)) {
        const model2d::Ball &second = SecondDisk(contact);
        return ContactEnds2D{first.position, second.position, first.radius, second.radius};
    }
    // A centre at (0, 2) with the contact point at (0, 0.5) gives a far end at (0, -1), so the
    // contact point is the line's middle.
    return ContactEnds2D{first.position, contact.Point() * 2.0 - first.position, first.radius, first.radius};
}

void ContactEnds2D::Write(FieldBuffer &out) const {
    for (double v : {end1.x, end1.y, end2.x, end2.y, radius1, radius2})
        out.PutF64(v);
}

ContactEnds2D ContactEnds2D::Receive(std::int32_t source) {
    const std::vector<std::uint8_t> bytes = ClientRecords::ReceiveRecord(source, Bytes);
    FieldReader in(bytes.data(), int(bytes.size()));
    ContactEnds2D ends;
    // The same order as in Write: six doubles of 8 bytes fill the 48.
    for (double *v : {&ends.end1.x, &ends.end1.y, &ends.end2.x, &ends.end2.y, &ends.radius1, &ends.radius2})
        *v = in.GetF64();
    return ends;
}

} // namespace plot2d
