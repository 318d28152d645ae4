/*
 * Adds to the kernel what the three-dimensional program needs as an automation server: its
 * identity, the entries that register or unregister it, and the endpoint a client attaches to.
 * StartAutomation opens the endpoint, waits for a client and then hands the view list a plot
 * sender bound to that client. The registration entries fill a record and pass it to shared
 * helpers, which App2D uses with its own class id.
 */
#include "apps/App3D.h"

#include "apps/ComPlotSender.h"
#include "graph/ViewList1.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/automation/AutomationServer.h"
#include "kernel/automation/ServerRegistration.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "platform/sys/SysPath.h"

namespace {

const char *const ClassId3D = "{6F1C3A52-8B0D-4E7A-9C21-3D5E7B9A1F40}";
// Goes into the identity of the running AutomationServer, while ClassId3D goes into the
// registration record.
const char *const ServerInterfaceId = "{6F1C3A52-8B0D-4E7A-9C21-3D5E7B9A1F41}";
const GeneralMessage NoEndpointText("the automation endpoint cannot be opened");

constexpr unsigned ErrorBoxFlags = 0x10;

} // namespace

App3D::App3D(DurvCommand *command) : Kernel(command) {}

// Defaulted here and not in the header, because unique_ptr can delete an AutomationServer only
// where that type is complete.
App3D::~App3D() = default;

void App3D::Initialise(int argc, char **argv) {
    SetProgramIdentity(3, 0x04E8BAC9, "Three");
    Kernel::Initialise(argc, argv);
}

void App3D::StartAutomation() {
    Console *console = Console::Instance();
    // Does nothing outside automation mode, without a console, or when a server is already held,
    // so a second call cannot open a second endpoint.
    if (!automationMode_ || automation_ || !console)
        return;
    automation_ = std::make_unique<AutomationServer>(
        *console, AutomationServer::Identity{ProgramName(), ServerInterfaceId});
    if (!automation_->Start()) {
        // Dropping the server after a failed start leaves the pointer null, so StopAutomation has
        // nothing to stop and a later StartAutomation may try again.
        automation_.reset();
        console->WriteErrorLine(NoEndpointText.Text());
        return;
    }
    // The callback client is asked for only after this wait returns; the plot sender keeps a
    // reference to it, not a copy.
    automation_->WaitForFirstAttach();
    if (ViewList1 *views = ViewList1::Instance())
        views->SetPlotSender(std::make_unique<ComPlotSender>(*automation_->PlotCallbackClient()));
}

void App3D::StopAutomation() {
    // The server is stopped but not destroyed here, as the view list's plot sender may still hold
    // the client reference obtained from it.
    if (automation_)
        automation_->Stop();
}

ServerRegistration App3D::Registration(const char *classId, const char *name) {
    ServerRegistration registration;
    // On Linux this link leads to the running executable, so the record names this program
    // whatever directory it was started from.
    registration.modulePath = SysFullPath("/proc/self/exe");
    registration.classId = classId;
    registration.description = name;
    // For the name "GRN3D" this gives "Component.GRN3D", and the versioned id below becomes
    // "Component.GRN3D.1".
    registration.progId = std::string("Component.") + name;
    registration.versionedId = registration.progId + ".1";
    return registration;
}

int App3D::Register(const ServerRegistration &registration) {
    const int result = registration.Register();
    // A negative result carries a negated error number: -13 is shown as the text of error 13. The
    // caller still receives the result unchanged.
    if (result < 0)
        MessageBox(SysErrorText(-result).c_str(), "Register Server", ErrorBoxFlags);
    return result;
}

int App3D::Unregister(const ServerRegistration &registration) {
    const int result = registration.Unregister();
    if (result < 0)
        MessageBox(SysErrorText(-result).c_str(), "Unregister Server", ErrorBoxFlags);
    return result;
}

int App3D::RegisterServer(Console *) { return Register(Registration(ClassId3D, "GRN3D")); }

int App3D::UnregisterServer(Console *) { return Unregister(Registration(ClassId3D, "GRN3D")); }

void App3D::NewModel() { Kernel::NewModel(); }

const char *App3D::UserExeName() { return "GRN3DUSER.EXE"; }
