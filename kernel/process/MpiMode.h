#pragma once

class Console;
class DurvValue;
class String;

// MPI mode as the kernel's run loop calls it. The parallel subsystem replaces these; until then
// MPI never starts.

// Joins the MPI job, once per process, when the first argument is "mpi".
inline void StartMpi(int, char **) {}

// While MPI is active: the banner's notice line naming the job size.
inline void MpiBannerLine(Console &) {}

// The MPI printout of "print mpi": while MPI is not active, the warning line "MPI not activated".
void PrintMpi(Console &console);

// On the MPI root: sends a shared DURV variable's new value to every other rank.
inline void MpiShareDurv(const String &, const DurvValue &) {}
