#pragma once

#include "kernel/process/MpiMode.h"
#include "parallel/MpiCommandEcho.h"
#include "parallel/MpiWorldTransport.h"

#include <memory>

// MPI mode over Open MPI, installed by the program assembly.
class OpenMpiMode : public MpiMode {
public:
    static constexpr int BufferSize = 33554432;

    void Start(int argc, char **argv) override;
    int Size() override;
    void Command(::Command &command, InputStack &input, Console &console) override;
    void ShareDurv(const String &name, const DurvValue &value) override;
    void Shutdown(int code) override;
    int Minimum(int value) override;
    String ErrorText(int code) override;

    // Installs the echo on the root or the client input elsewhere, once per run; sets the mark.
    void StartCommandMode(InputStack &input);

private:
    void AttachBuffer(int size);
    void RegisterRoot(::Command &command, Console &console);

    std::unique_ptr<char[]> buffer_;
    std::unique_ptr<MpiCommandEcho> echo_;
    bool clientInstalled_ = false;
    MpiWorldTransport transport_;
};
