#include "kernel/process/MpiMode.h"

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"

namespace {
const GeneralMessage MpiNotActivatedText("MPI not activated");
}

void PrintMpi(Console &console) { console.WriteWarningLine(MpiNotActivatedText.Text()); }
