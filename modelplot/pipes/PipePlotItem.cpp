/*
 * Draws one straight line for each selected contact that carries a thermal pipe. ForEachPipe does
 * the selection and is shared by the local build and by SendSlaveData, which answers a master's
 * request on a client. BuildDisplayList adds the local lines first; a partition master then passes
 * on its filter and the inactive option and adds the lines that come back. Both kinds go through
 * the same add step, so received lines look like local ones.
 */
#include "modelplot/pipes/PipePlotItem.h"

#include "graph/modelitems/VectorDrawing.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/RemoteCall.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/partition/PartitionRecords3D.h"
#include "model/thermal/ThermalModel.h"
#include "model/thermal/ThermalPipe.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot/clients/PlotFilter.h"

namespace {

const Keyword KwPipe("pipe", ModelItemCategory);
const Keyword KwInactive("inactive", ModelItemCategory);
const GeneralMessage PipeName("Thermal Pipe");
const GeneralMessage InactiveLabel("     Inactive: ");
const GeneralMessage ScanningText("<< Scanning Pipes >>");
const GeneralMessage ReceivingText("<< Receiving Pipes >>");

// Two points of three coordinates at 8 bytes each: 2 x 3 x 8 = 48. The size must change together
// with the fields written in SendSlaveData and read in BuildDisplayList.
constexpr std::uint32_t LineBytes = 48;

struct PipeLine {
    Vector3D first;
    Vector3D second;
};

// A contact made before the thermal model has no pipe, and nothing to show.
bool Drawn(const Contact &contact, bool inactive) {
    const ThermalPipe *pipe = contact.Rare().thermalPipe;
    return pipe && (inactive || pipe->active);
}

PipeLine LineOf(const Contact &contact) {
    // End 1 is taken to be a ball without a test. The far end is stepped from it along the normal,
    // not read from end 2: with end 1 at (0, 0, 0), normal (1, 0, 0) and centre distance 2, the
    // line ends at (2, 0, 0).
    const Vector3D &first = static_cast<const Ball *>(contact.End1())->Position();
    return PipeLine{first, first + CentreDistance(contact) * contact.Normal()};
}

// Calls visit(line) for each contact the filter and the option pass; a contact two processes hold
// is drawn by the lower-numbered one.
template <class Visit, class Interrupt>
void ForEachPipe(const PlotFilter &filter, bool inactive, Visit &&visit, Interrupt &&interrupt) {
    for (Contact *contact = ContactList::Instance().First(); contact; contact = ContactList::Next(contact)) {
        // Runs before the tests, so a long scan that draws nothing can still be interrupted.
        interrupt();
        if (Drawn(*contact, inactive) && filter.PassesContact(*contact) && ContactCountedHere<Dim3>(*contact))
            visit(LineOf(*contact));
    }
}

} // namespace

PipePlotItem::PipePlotItem(ModelView *view, bool prototype) : PlotItemWithFlag(view, prototype) {
    if (prototype)
        return;
    SetChanged();
    SubscribeContactsDeleted(ChangeListener(), 2);
    // The lines hold computed end points, not references to the balls, so they go stale when balls
    // change.
    SubscribeBallsChanged(ChangeListener(), 2);
}

String PipePlotItem::Name() { return String(PipeName.Text()); }

std::unique_ptr<PlotItem> PipePlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    // With no thermal model the test stops before the keyword is tried, so the position is not
    // touched.
    return CurrentThermalModel() && MatchesKeyword(KwPipe, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> PipePlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<PipePlotItem>(view);
}

int PipePlotItem::Parse(Command &command, int *position) {
    const int code = Item3D::Parse(command, position);
    // The flag is tried only when the base does not recognise the word, so the base's own options
    // and errors come first.
    return code != ReadUnrecognized ? code : ParseFlag(KwInactive, command, position);
}

void PipePlotItem::List(Console &console) {
    PaginationScope scope(console);
    Item3D::List(console);
    ListFlag(console, InactiveLabel);
}

void PipePlotItem::BuildDisplayList() {
    OwnList().Clear();
    const auto add = [this](const PipeLine &line) {
        OwnList().AddLine(VectorDrawing::ToWindow(line.first), VectorDrawing::ToWindow(line.second), Color(0),
                          0);
    };
    {
        CaptionNotice notice(Caption(), String(ScanningText.Text()));
        const PlotFilter filter(*this);
        ForEachPipe(filter, ShowInactive(), add, [this] { CheckInterrupt(); });
    }
    if (!ClientRecords::PartitionMaster())
        return;
    CaptionNotice notice(Caption(), String(ReceivingText.Text()));
    ClientRecords::Request(DataCall(), *this);
    // Sent after the request, as SendSlaveData reads the filter first and this byte second.
    ClientRecords::SendByte(AllClients, ShowInactive() ? 1 : 0);
    CommFlush(AllClients);
    ClientRecords::ReadClients([&](std::int32_t client) {
        const std::vector<std::uint8_t> bytes = ClientRecords::ReceiveRecord(client, LineBytes);
        FieldReader in(bytes.data(), int(bytes.size()));
        PipeLine line;
        // The coordinates come in the order SendSlaveData writes them; a swap on one side alone
        // would misplace the lines without an error.
        for (double *c :
             {&line.first.x, &line.first.y, &line.first.z, &line.second.x, &line.second.y, &line.second.z})
            *c = in.GetF64();
        add(line);
    });
}

void PipePlotItem::SendSlaveData(std::int32_t requester) {
    PlotFilter filter;
    filter.Receive(requester);
    const bool inactive = ClientRecords::ReceiveByte(requester) != 0;
    FieldBuffer record;
    // The interrupt step passed here is empty, so the scan goes through the whole contact list
    // before the end mark is sent.
    ForEachPipe(
        filter, inactive,
        [&](const PipeLine &line) {
            record.Clear();
            for (double c :
                 {line.first.x, line.first.y, line.first.z, line.second.x, line.second.y, line.second.z})
                record.PutF64(c);
            ClientRecords::SendRecord(requester, record);
        },
        [] {});
    ClientRecords::SendEnd(requester);
}

RemoteFunctionCall &PipePlotItem::DataCall() {
    static RemoteFunctionCall call(&PipePlotItem::SendSlaveData);
    return call;
}
