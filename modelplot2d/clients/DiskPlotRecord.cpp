/*
 * Packs disks into fixed-size records on a client process and unpacks them on the process that
 * asked. SendClientDisks walks the local disk list and sends a record per shown disk, then an end
 * marker; Receive reads one such record back. Write and Receive must agree on field order, widths
 * and the withAngle flag.
 */
#include "modelplot2d/clients/DiskPlotRecord.h"

#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/partition/BallImage.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot2d/PlotFilter2D.h"

#include <vector>

namespace plot2d {

DiskPlotRecord DiskPlotRecord::Of(const model2d::Ball &ball) {
    return DiskPlotRecord{ball.position, ball.radius, ball.color, ball.id, ball.angle};
}

void DiskPlotRecord::Write(FieldBuffer &out, bool withAngle) const {
    for (double v : {centre.x, centre.y, radius})
        out.PutF64(v);
    out.PutU8(colour);
    // With the colour byte these three make 4 bytes, so the sizes add up: 3 * 8 + 4 + 4 = 32, and
    // 40 with the angle.
    for (int i = 0; i < 3; ++i)
        out.PutU8(0);
    out.PutI32(id);
    if (withAngle)
        out.PutF64(angle);
}

DiskPlotRecord DiskPlotRecord::Receive(std::int32_t source, bool withAngle) {
    const std::vector<std::uint8_t> bytes =
        ClientRecords::ReceiveRecord(source, withAngle ? BytesWithAngle : Bytes);
    FieldReader in(bytes.data(), int(bytes.size()));
    DiskPlotRecord record;
    for (double *v : {&record.centre.x, &record.centre.y, &record.radius})
        *v = in.GetF64();
    record.colour = in.GetU8();
    // Steps over the padding; without this the id would be read from the wrong bytes.
    in.Skip(3);
    record.id = in.GetI32();
    if (withAngle)
        record.angle = in.GetF64();
    return record;
}

void SendClientDisks(std::int32_t requester, const Range &range, bool withAngle,
                     const std::function<void(const model2d::Ball &)> &more) {
    FieldBuffer record;
    const std::int32_t process = ProcessId();
    for (model2d::Ball *ball = model2d::BallList::Instance().First(); ball;
         ball = model2d::BallList::Next(ball)) {
        // On process 2 a disk whose image has neighbour 1 is skipped, while process 1 sends its
        // own copy, so the disk is not drawn twice.
        if (!PassesPlotFilter2D(range, *ball) || (ball->image && ball->image->neighbour < process))
            continue;
        record.Clear();
        DiskPlotRecord::Of(*ball).Write(record, withAngle);
        ClientRecords::SendRecord(requester, record);
        more(*ball);
    }
    ClientRecords::SendEnd(requester);
}

} // namespace plot2d
