// A DURV function body compiled and run, then attached to the callbacks of a short cycle. A body
// with a loop is left out; a cycle in its command block runs with a bounded count (RunCommands).
#include "tests/fuzz/FuzzProgram.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string body(reinterpret_cast<const char *>(data), size);
    if (UnfitForAHarness(body))
        return -1;
    FreshFolder();
    RunCommands("ball id 1 x 0 y 0 z 0 rad 1\nball id 2 x 1.5 y 0 z 0 rad 1\n"
                "property density 1000 kn 1e6 ks 1e6\ndefine f\n" +
                body + "\nend\n");
    RunCommands("f\n", false);
    RunCommands("history f\nhistory nstep 1\n", false);
    for (const char *point : {"0", "3", "6", "7", "8"})
        RunCommands(std::string("set durvcall ") + point + " f\n", false);
    RunCommands("ball id 3 x 3 y 0 z 0 rad 1\n", false);
    RunCommands("cycle 3\n", false);
    RunCommands("save f.sav\n", false);
    RunCommands("restore f.sav\n", false);
    RunCommands("cycle 1\n", false);
    return 0;
}
