/*
 * Keeps at most one live object for each registered user class and runs, saves, restores and
 * deletes them together. A slot's index equals its prototype's index in the registry, and files
 * identify a class by its id, so registration order may differ between the saving and the
 * restoring program. Install and Restore both create objects through Fill, after checking the
 * user-code mode and that the slot is empty. RunCallbacks then matches each object's entries
 * against the event number.
 */
#include "kernel/app/UserCode.h"

#include "kernel/app/SaveHeader.h"
#include "kernel/app/UserClass.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

const ErrorMessage ModeOffText("C++ UWC mode not available");
const ErrorMessage MissingClassText("Saved user-written cpp code does not exist");
const ErrorMessage RestoredAgainText("Saved user-written cpp code restored again");
const ErrorMessage VersionText("Restore version of user-written cpp code is different from current one");
const GeneralMessage AlreadyInstalledText("User %1 class already in there");
const GeneralMessage InstalledText("user-written cpp code [%1] installed");

// Files of this build and earlier carry no class versions.
constexpr std::int32_t LastBuildWithoutVersions = 154;

// The count equals the number of non-null slots; Fill raises it and DeleteAll zeroes it, so a
// change to a slot elsewhere must adjust it too.
struct Installed {
    std::vector<std::unique_ptr<UserClass>> slots;
    int count = 0;
};

// Made at the first call with one null slot for each class registered so far; ClassRegistered
// extends it for later ones.
Installed &Table() {
    static Installed table{std::vector<std::unique_ptr<UserClass>>(UserClassRegistry::Instance().Count())};
    return table;
}

UserClass *Prototype(int index) {
    return UserClassRegistry::Instance().At(static_cast<std::uint32_t>(index));
}

// The slot must be empty: filling an occupied one would replace its object and still raise the
// count. The slot owns what Create returns.
void Fill(int index) {
    Installed &table = Table();
    table.slots[static_cast<std::size_t>(index)].reset(Prototype(index)->Create());
    ++table.count;
}

// Record order is class id, version, capacity, entry count, then a number and event for each
// entry. Restore reads the id and version, RestoreEntries the rest, so both sides must change
// together.
void SaveObject(const UserClass &object, File &stream) {
    stream.WriteI32(object.classId);
    stream.WriteI32(object.Version());
    stream.WriteI32(object.entryCapacity);
    stream.WriteI32(static_cast<std::int32_t>(object.entries.size()));
    if (object.entryCapacity == 0)
        return;
    // The function is saved as its position among the names: a reference valid in any process.
    for (const UserCallbackEntry &entry : object.entries) {
        stream.WriteI32(object.FunctionNumber(entry.function));
        stream.WriteI32(entry.event);
    }
}

// The entries of a saved object; a count beyond the capacity or a function number that names none
// of the object's functions is a damaged file.
void RestoreEntries(UserClass &object, File &stream) {
    const std::int32_t capacity = stream.ReadI32();
    const std::int32_t count = stream.ReadI32();
    // With capacity 4, a count of 3 passes and a count of 5 is refused before the object is
    // touched.
    if (capacity < 0 || count < 0 || count > capacity)
        throw File::ReadExcept(stream);
    object.entryCapacity = capacity;
    object.entries.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t number = stream.ReadI32();
        const std::int32_t event = stream.ReadI32();
        const char *function = object.FunctionAt(number);
        // Number 0 is a legal entry without a function, as SaveObject writes for a null name; a
        // negative number or one past the names is refused.
        if (number != 0 && !function)
            throw File::ReadExcept(stream);
        object.entries.push_back({function, event});
    }
}

// The class names joined by blanks, for the keyword reader.
String ClassNames() {
    String names;
    const UserClassRegistry &registry = UserClassRegistry::Instance();
    for (std::uint32_t i = 0; i < registry.Count(); ++i) {
        if (i > 0)
            names.Append(' ');
        names.Append(registry.At(i)->Name());
    }
    return names;
}

} // namespace

void UserCode::Install(Command &command, Console &console) {
    if (!command.HasMore())
        command.CheckParameters(ReadMissing);
    if (!ModeOn())
        throw TVRExcept(ModeOffText.Text());
    const int which = command.Choose(ClassNames().Text());
    if (which == 0)
        return;
    // Choose answers a 1-based position among the joined names, in registry order, so position 1
    // is slot 0.
    const int index = which - 1;
    Installed &table = Table();
    if (const UserClass *object = table.slots[static_cast<std::size_t>(index)].get()) {
        console.WriteWarningLine(FormatMessageArgs(AlreadyInstalledText.Text(), object->Name()).Text());
        return;
    }
    Fill(index);
    console.WriteNoticeLine(FormatMessageArgs(InstalledText.Text(), Prototype(index)->Name()).Text());
}

bool UserCode::AnyInstalled() { return Table().count != 0; }

void UserCode::RunCallbacks(int event) {
    Installed &table = Table();
    if (table.count == 0)
        return;
    for (const std::unique_ptr<UserClass> &object : table.slots) {
        if (!object)
            continue;
        for (std::size_t e = 0; e < object->entries.size(); ++e) {
            // The entry is copied and the size read again each round, because a function that adds
            // callbacks while it runs may reallocate the vector.
            const UserCallbackEntry entry = object->entries[e];
            if (entry.event != event || !entry.function)
                continue;
            const char *const *names = object->FunctionNames();
            for (int i = 0; names && names[i]; ++i)
                if (std::strcmp(names[i], entry.function) == 0)
                    object->CallFunction(i);
        }
    }
}

void UserCode::Save(File &stream) {
    const Installed &table = Table();
    stream.WriteI32(table.count);
    for (const std::unique_ptr<UserClass> &object : table.slots) {
        if (!object)
            continue;
        SaveObject(*object, stream);
        object->SaveData(stream);
    }
}

void UserCode::Restore(File &stream) {
    const std::int32_t count = stream.ReadI32();
    if (count > 0 && !ModeOn())
        throw TVRExcept(ModeOffText.Text());
    Installed &table = Table();
    for (std::int32_t n = 0; n < count; ++n) {
        const int position = IndexOf(stream.ReadI32());
        if (position == 0)
            throw TVRExcept(MissingClassText.Text());
        const int index = position - 1;
        // Stops a second record of the same class as well as a record for a class that is already
        // installed.
        if (table.slots[static_cast<std::size_t>(index)])
            throw TVRExcept(RestoredAgainText.Text());
        Fill(index);
        UserClass &object = *table.slots[static_cast<std::size_t>(index)];
        // The build test comes first so that no version is read from older files: for build 154
        // the next number is already the capacity, for build 155 it is the version.
        if (RestoredBuild() > LastBuildWithoutVersions && stream.ReadI32() != object.Version())
            throw TVRExcept(VersionText.Text());
        RestoreEntries(object, stream);
        object.RestoreData(stream);
    }
}

std::int32_t UserCode::Relink() {
    for (const std::unique_ptr<UserClass> &object : Table().slots)
        if (object)
            object->Relink();
    return static_cast<std::int32_t>(UserClassRegistry::Instance().Count());
}

void UserCode::DeleteAll() {
    Installed &table = Table();
    for (std::unique_ptr<UserClass> &object : table.slots)
        object.reset();
    table.count = 0;
}

int UserCode::IndexOf(std::int32_t classId) {
    const UserClassRegistry &registry = UserClassRegistry::Instance();
    for (std::uint32_t i = 0; i < registry.Count(); ++i)
        if (registry.At(i)->classId == classId)
            return static_cast<int>(i) + 1;
    return 0;
}

void UserCode::ClassRegistered() {
    Installed &table = Table();
    // Existing objects keep their slots, since classes are appended; the added slots are null.
    table.slots.resize(UserClassRegistry::Instance().Count());
}
