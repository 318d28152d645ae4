#pragma once

#include "kernel/app/Kernel.h"

#include <memory>

class AutomationServer;
struct ServerRegistration;

// The application object of grn3d: the kernel with the identity of the three-dimensional program.
class App3D : public Kernel {
public:
    explicit App3D(DurvCommand *command);
    ~App3D() override;

    void Initialise(int argc, char **argv) override;
    // With "-embedding": opens the automation endpoint and waits for the first client.
    void StartAutomation() override;
    void StopAutomation() override;
    int RegisterServer(Console *console) override;
    int UnregisterServer(Console *console) override;
    void NewModel() override;
    const char *UserExeName() override;

protected:
    // The program's registration records under its own class id and name (e.g. "GRN3D").
    static ServerRegistration Registration(const char *classId, const char *name);
    // A failure is shown in a message box captioned "Register Server" or "Unregister Server".
    int Register(const ServerRegistration &registration);
    int Unregister(const ServerRegistration &registration);

private:
    std::unique_ptr<AutomationServer> automation_;
};
