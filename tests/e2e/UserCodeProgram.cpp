// grn3d with one user class registered through the assembly function, as a user's build would:
// "counter" counts the balls (event 4) and contacts (event 6) created and says so each time.

#include "apps/ProgramAssembly.h"
#include "kernel/app/ProgramEntry.h"
#include "kernel/app/UserClass.h"
#include "kernel/console/Console.h"
#include "kernel/file/File.h"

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

} // namespace

int main(int argc, char **argv) {
    static Counter counter;
    AssembleGrn3d({&counter});
    ProgramEntry(argc, argv);
}
