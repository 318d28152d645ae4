// One command line offered to a fresh program; lines that could run for long (a cycle, a solve, a
// generation) are left out.
#include "tests/fuzz/FuzzProgram.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string line(reinterpret_cast<const char *>(data), size);
    if (line.find_first_of("\r\n") != std::string::npos || UnfitForAHarness(line))
        return -1;
    FreshFolder();
    RunCommands(line + "\n");
    return 0;
}
