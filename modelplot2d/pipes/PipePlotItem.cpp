/*
 * Turns the thermal pipes of contacts into lines of the plane's display list. ForEachPipe makes
 * the choice of contacts for both the local build and a client's answer, each of which supplies
 * its own range test. On a partition master the build goes on to request the clients' lines and
 * adds them through the same lambda as its own. The request is the call, the filter and the
 * inactive byte, and SendSlaveData must read them in that order.
 */
#include "modelplot2d/pipes/PipePlotItem.h"

#include "durv/ranges/Range.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/core/Message.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/RemoteCall.h"
#include "model/thermal/ThermalOf.h"
#include "model/thermal/ThermalPipe.h"
#include "model2d/Dim2.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/partition/PartitionRecords.h"
#include "model2d/walls/Wall.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot2d/PlotFilter2D.h"
#include "modelplot2d/clients/PlanePoint.h"
#include "modelplot2d/contacts/ContactEnds2D.h"

#include <vector>

namespace plot2d {

namespace {

const GeneralMessage ScanningText("<< Scanning Pipes >>");
const GeneralMessage ReceivingText("<< Receiving Pipes >>");

// Four coordinates of 8 bytes each; it must change together with the fields SendSlaveData writes.
constexpr std::uint32_t LineBytes = 32;

struct PipeLine {
    Vector2D first;
    Vector2D second;
};

// A contact made before the thermal model has no pipe, and nothing to show.
bool Drawn(const model2d::Contact &contact, bool inactive) {
    // The null test comes first, so with inactive pipes shown a contact without a pipe is still
    // left out.
    const ThermalPipe *pipe = contact.Rare().thermalPipe;
    return pipe && (inactive || pipe->active);
}

PipeLine LineOf(const model2d::Contact &contact) {
    const Vector2D &first = FirstDisk(contact).position;
    // The second end is computed, not read from the other body: a centre at (1, 2), a normal of
    // (1, 0) and a distance of 0.5 give the line (1, 2) to (1.5, 2).
    return PipeLine{first, first + contact.Normal() * ThermalOf<Dim2>::CentreDistance(contact)};
}

// Calls visit(line) for each contact the range and the option pass; a contact two processes hold
// is drawn by the lower-numbered one.
template <class Passes, class Visit, class Interrupt>
void ForEachPipe(bool inactive, Passes &&passes, Visit &&visit, Interrupt &&interrupt) {
    for (model2d::Contact *contact = model2d::ContactList::Instance().First(); contact;
         contact = model2d::ContactList::Next(contact)) {
        interrupt();
        // The ownership test keeps a pipe from being drawn twice once the master joins its
        // clients' lines to its own.
        if (Drawn(*contact, inactive) && passes(*contact) && ContactCountedHere<Dim2>(*contact))
            visit(LineOf(*contact));
    }
}

} // namespace

std::unique_ptr<PlotItem> PipePlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<PipePlotItem>(view);
}

void PipePlotItem::BuildDisplayList() {
    PlaneList().Clear();
    // Shared by local and received pipes, so both get the same conversion to the plane, colour and
    // last argument.
    const auto add = [this](const PipeLine &line) {
        PlaneList().AddLine(ToPlane(line.first), ToPlane(line.second), Color(0), 0);
    };
    {
        CaptionNotice notice(Caption(), String(ScanningText.Text()));
        ForEachPipe(
            ShowInactive(),
            [this](const model2d::Contact &contact) { return PassesPlotFilter2D(*this, contact); }, add,
            [this] { CheckInterrupt(); });
    }
    if (!ClientRecords::PartitionMaster())
        return;
    CaptionNotice notice(Caption(), String(ReceivingText.Text()));
    DataCall().Send(AllClients);
    SendPlotFilter2D(AllClients, *this);
    ClientRecords::SendByte(AllClients, ShowInactive() ? 1 : 0);
    CommFlush(AllClients);
    ClientRecords::ReadClients([&](std::int32_t client) {
        const std::vector<std::uint8_t> bytes = ClientRecords::ReceiveRecord(client, LineBytes);
        FieldReader in(bytes.data(), int(bytes.size()));
        PipeLine line;
        // The order of the fields is the one SendSlaveData writes: x and y of the first end, then
        // x and y of the second.
        for (double *c : {&line.first.x, &line.first.y, &line.second.x, &line.second.y})
            *c = in.GetF64();
        add(line);
    });
}

void PipePlotItem::SendSlaveData(std::int32_t requester) {
    Range range;
    ReceivePlotFilter2D(requester, range);
    const bool inactive = ClientRecords::ReceiveByte(requester) != 0;
    FieldBuffer record;
    ForEachPipe(
        inactive, [&](const model2d::Contact &contact) { return model2d::RangeContains(&range, contact); },
        [&](const PipeLine &line) {
            // The buffer is reused for all lines; without the clear the second record would hold
            // 64 bytes instead of 32.
            record.Clear();
            for (double c : {line.first.x, line.first.y, line.second.x, line.second.y})
                record.PutF64(c);
            ClientRecords::SendRecord(requester, record);
        },
        [] {});
    // Sent even when no pipe passed, since the master reads each client up to its end.
    ClientRecords::SendEnd(requester);
}

RemoteFunctionCall &PipePlotItem::DataCall() {
    static RemoteFunctionCall call(&PipePlotItem::SendSlaveData);
    return call;
}

} // namespace plot2d
