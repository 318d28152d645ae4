#pragma once

class Command;
class Console;
class DurvValue;
class InputStack;
class String;

// MPI mode as the kernel calls it. The parallel subsystem implements it over the MPI library and
// the program assembly installs it; without an installed mode MPI never starts.
class MpiMode {
public:
    virtual ~MpiMode() = default;
    virtual void Start(int argc, char **argv) = 0;
    virtual int Size() = 0;
    virtual void Command(::Command &command, InputStack &input, Console &console) = 0;
    virtual void ShareDurv(const String &name, const DurvValue &value) = 0;
    virtual void Shutdown(int code) = 0;
    // The smallest of every rank's value: every rank of the job makes the call.
    virtual int Minimum(int value) = 0;
    // The MPI library's text for a failed call's result.
    virtual String ErrorText(int code) = 0;

    static MpiMode *&Current();
};

// Joins the MPI job, once per process, when the first argument is "mpi".
void StartMpi(int argc, char **argv);

// While MPI is active: the banner's notice line naming the job size.
void MpiBannerLine(Console &console);

// The command "mpi": raises "MPI not activated" while MPI is not active.
void MpiCommand(Command &command, InputStack &input, Console &console);

// The MPI printout of "print mpi": while MPI is not active, the warning line "MPI not activated".
void PrintMpi(Console &console);

// On the MPI root: sends a shared DURV variable's new value to every other rank.
void MpiShareDurv(const String &name, const DurvValue &value);

// At program exit, after every module: leaves the MPI job. A rank ending with a failure code
// aborts the job instead, so that the others do not wait for it.
void MpiShutdown(int code);

// While MPI is active, a step every rank of the job takes at once (as in MPI command mode, where each
// runs the root's lines): the lowest rank on which it failed, or -1 when it succeeded on every rank.
// Without MPI: -1.
int MpiLowestFailedRank(bool failed);

// A non-zero result of an MPI call raises the library's text for it.
void MpiCheck(int code);
