/*
 * Sends a model view to the attached automation client: first its active plot items, one by one,
 * then a header with the program's identity, the view's extent, the camera and the process id.
 * SendView ends by calling SendHeader, which can also be called alone. Both share one busy flag,
 * which turns a call made during a send into a no-op.
 */
#include "apps/ComPlotSender.h"

#include "graph/devices/GraphicsDevice.h"
#include "graph/items/PlotItem.h"
#include "graph/items/PlotItemList.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/views/ModelView.h"
#include "graph/window3d/Window3D.h"
#include "kernel/app/PlotClient.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"

#include <unistd.h>

namespace {

const GeneralMessage FailedToSendText("failed to send ");

// Clears the busy flag however the send ends.
class BusyScope {
public:
    // The flag is set to 1 and later cleared to 0, not counted or restored, so a nested scope
    // would clear it too early; callers test the flag before making one.
    explicit BusyScope(std::uint8_t &busy) : busy_(busy) { busy_ = 1; }
    ~BusyScope() { busy_ = 0; }
    // A copy would clear the flag when it died, while the original send was still running.
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    std::uint8_t &busy_;
};

} // namespace

void ComPlotSender::SendView(ModelView &view, Console *console) {
    // A call that arrives while a send is under way is dropped, not queued.
    if (busy_)
        return;
    {
        BusyScope busy(busy_);
        const std::int32_t viewNumber = view.Key().Number();
        std::int32_t count = 0;
        for (PlotItem *item = view.Items().First(); item; item = view.Items().NextOf(item)) {
            // Inactive items are counted too, so a number is the item's place in the view: with
            // the second of three items inactive, the client receives numbers 1 and 3.
            ++count;
            // The order of the tests matters: an inactive item is never sent, and the console is
            // looked at only after a send, so a null console suppresses the warning but not the
            // sending. A nonzero answer counts as failure.
            if (item->IsActive() && item->SendToClient(client_, viewNumber, count) != 0 && console)
                console->WriteWarningLine((String(FailedToSendText) + item->Name()).Text());
        }
    }
    // Stands outside the block above so that the busy flag is already cleared; inside it,
    // SendHeader would return at once and the client would get no header.
    SendHeader(view);
}

void ComPlotSender::SendHeader(ModelView &view) {
    if (busy_)
        return;
    BusyScope busy(busy_);
    ViewHeaderRecord header;
    header.programName = ProgramName();
    header.makerName = MakerName();
    header.makerAddress = MakerAddress();
    header.jobTitle = JobTitle();
    Box3f extent;
    view.ComputeExtent(extent);
    for (int i = 0; i < 6; ++i)
        header.view[i] = extent.v[i];
    // Where the camera stands: with the extent's centre, the client can look as the view does.
    if (const Window3D *window = view.PlotWindow3D()) {
        header.camera[0] = window->eyePosition.x;
        header.camera[1] = window->eyePosition.y;
        header.camera[2] = window->eyePosition.z;
    }
    header.processId = std::int32_t(getpid());
    header.viewNumber = view.Key().Number();
    GraphicsWindow *window = view.PlotSurface();
    GraphicsDevice *device = window ? window->Device() : nullptr;
    // A view without a surface, or a surface without a device, sends 0.
    header.deviceValue = device ? device->ReservedQuery() : 0;
    client_.SendViewHeader(header);
}
