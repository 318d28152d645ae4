// A save file restored, listed, cycled, a ball and a wall deleted, saved and restored again; the
// program is configured for the fluid model, so that a file that holds one is read. Built for both
// programs (PlaneSaveFileFuzz is grn2d's).
#include "tests/fuzz/FuzzProgram.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FreshFolder();
    WriteFile("in.sav", std::string(reinterpret_cast<const char *>(data), size));
    RunCommands("config fluid\nrestore in.sav\n");
    for (const char *line : {"print balls\n", "print contacts\n", "print walls\n", "print durv\n",
                             "print table\n", "history limits\n", "print info\n", "print entries\n",
                             "cycle 2\n", "delete balls 1\n", "delete walls 1\n", "print entries\n",
                             "cycle 1\n", "save out.sav\n", "restore out.sav\n", "cycle 1\n"})
        RunCommands(line, false);
    return 0;
}
