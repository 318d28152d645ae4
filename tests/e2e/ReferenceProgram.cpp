// grn3d or grn2d ("grnreference grn3d" or "grnreference grn2d") that first writes the program's DURV
// intrinsic registry, one line an intrinsic in registration order, and then runs as the program on
// its standard input. scripts/reference.py reads the registry and walks the command tables through
// the program's own help lists ("?" after a keyword) to write docs/commands.md and docs/intrinsics.md.

#include "apps/ProgramAssembly.h"
#include "durv/runtime/DurvIntrinsic.h"
#include "kernel/app/ProgramEntry.h"

#include <cstdio>
#include <cstring>

namespace {

// intrinsic <name> <id> <arguments> <read-only> <argument kinds> <category> <dimension>, by tabs.
void WriteRegistry() {
    const IntrinsicRegistry &registry = IntrinsicRegistry::Current();
    for (int32_t i = 0; i < registry.Count(); ++i) {
        const DurvIntrinsic &intrinsic = *registry.At(i);
        std::printf("intrinsic\t%s\t%d\t%d\t%d\t%s\t%s\t%d\n", intrinsic.name.Text(), intrinsic.id,
                    int(intrinsic.argumentCount), int(intrinsic.readOnly), intrinsic.argumentKinds.Text(),
                    intrinsic.name.Category(), int(intrinsic.dimension));
    }
    std::printf("end of registry\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    const bool plane = argc > 1 && std::strcmp(argv[1], "grn2d") == 0;
    if (plane)
        AssembleGrn2d();
    else
        AssembleGrn3d();
    WriteRegistry();
    char *arguments[] = {argv[0], nullptr};
    ProgramEntry(1, arguments);
}
