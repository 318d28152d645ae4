// A command script offered to a fresh program. A cycle, a solve or a generation runs with bounded
// counts (RunCommands); a script with a DURV loop or a line that ends or leaves the program is left
// out.
#include "tests/fuzz/FuzzProgram.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string script(reinterpret_cast<const char *>(data), size);
    if (UnfitForAHarness(script))
        return -1;
    FreshFolder();
    RunCommands(script + "\n");
    return 0;
}
