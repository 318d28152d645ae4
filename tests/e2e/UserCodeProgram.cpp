// grn3d with one user class registered through the assembly function, as a user's build would:
// "counter" counts the balls (event 4) and contacts (event 6) created and says so each time. The build
// also registers a general-ball type, "cube", with a field of its own ("side"); the BALL command tells
// what a cube holds after each line.

#include "apps/ProgramAssembly.h"
#include "kernel/app/ProgramEntry.h"
#include "kernel/app/UserClass.h"
#include "kernel/console/Console.h"
#include "kernel/file/File.h"
#include "tests/model/balls/TestCube.h"

namespace {

class Counter : public UserClass {
public:
    static constexpr std::int32_t Id = 7001;

    Counter() : UserClass(Id) {
        AddCallback(Names[0], 4);
        AddCallback(Names[1], 6);
    }
    const char *Name() const override { return "counter"; }
    std::int32_t Version() const override { return 3; }
    const char *const *FunctionNames() const override { return Names; }
    UserClass *Create() const override { return new Counter; }
    void CallFunction(int index) override {
        Console &console = *Console::Instance();
        console << "counter: " << Names[index] << ' ' << ++calls_[index] << '\n';
        console.flush();
    }
    void SaveData(File &stream) override {
        for (std::int32_t calls : calls_)
            stream.WriteI32(calls);
    }
    void RestoreData(File &stream) override {
        for (std::int32_t &calls : calls_)
            calls = stream.ReadI32();
    }

private:
    static constexpr const char *Names[] = {"on_ball", "on_contact", nullptr};
    std::int32_t calls_[2] = {};
};

// The test cube that tells what it holds after each BALL line.
class ToldCube : public TestCube {
public:
    using TestCube::TestCube;

    GeneralBall *Create(std::int32_t id) override { return new ToldCube(id, false); }
    void AfterCommand() override {
        const Vector3D &p = Position();
        Console &console = *Console::Instance();
        console << "cube " << id << " at " << p.x << ' ' << p.y << ' ' << p.z << " density " << density
                << " side " << side << '\n';
        console.flush();
    }
};

} // namespace

int main(int argc, char **argv) {
    static Counter counter;
    AssembleGrn3d({&counter});
    static ToldCube cube(0, true);
    ProgramEntry(argc, argv);
}
