/*
 * Keeps the registry of contact model prototypes and fills it from plug-in libraries. A prototype
 * enters in its constructor and leaves in its destructor, so opening a library registers its
 * models as its static objects are built. Load measures the registry before and after to see what
 * came, then drops types that were there already. The lookups by index, type and property name all
 * read this one registry.
 */
#include "lawbase/ContactModel.h"

#include "lawbase/PluginSearch.h"

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Built on first use and never destroyed: prototypes in plug-ins leave it from their destructors
// at exit, in whatever order the libraries go.
std::vector<ContactModel *> &Registry() {
    static auto *registry = new std::vector<ContactModel *>;
    return *registry;
}

// Libraries that registered a prototype. They are never closed: clones carry their code.
std::vector<void *> &Libraries() {
    static auto *libraries = new std::vector<void *>;
    return *libraries;
}

std::string &HomeFolder() {
    static auto *home = new std::string;
    return *home;
}

// Kept apart from the text, so that an empty folder set by the host still overrides the
// environment variable.
bool homeFolderSet = false;

std::string SearchHome() {
    if (homeFolderSet)
        return HomeFolder();
    const char *variable = std::getenv("TAVRIN");
    return variable ? variable : "";
}

const char *Answer(const std::string &message, bool fatal, bool &nonFatal) {
    // The text outlives the call, but the next answer overwrites it. nonFatal is only ever set to
    // false, so a caller must set it to true beforehand to tell the two kinds apart.
    static std::string text;
    text = message;
    if (fatal)
        nonFatal = false;
    return text.c_str();
}

// Drops from the registry every prototype from first on whose type an earlier one has already;
// answers the first such type, or 0.
uint32_t DropDuplicateTypes(size_t first) {
    auto &registry = Registry();
    uint32_t duplicate = 0;
    for (size_t i = first; i < registry.size();) {
        const uint32_t type = registry[i]->Type();
        // The search covers new prototypes already kept, so of two with the same type in one
        // library the first stays. With types 2, 3, 4 present and 3, 7 added, the second 3 goes, 7
        // stays and the answer is 3.
        const bool seen = std::any_of(registry.begin(), registry.begin() + i,
                                      [type](ContactModel *model) { return model->Type() == type; });
        if (!seen) {
            ++i;
            continue;
        }
        if (!duplicate)
            duplicate = type;
        // The next prototype moves into place i, so i must not advance here.
        registry.erase(registry.begin() + i);
    }
    return duplicate;
}

} // namespace

ContactModel::ContactModel(uint32_t typeCode, bool prototype) : type(typeCode) {
    // Clones pass false and stay out of the registry, which would otherwise list every contact's
    // model.
    if (prototype)
        Registry().push_back(this);
}

ContactModel::~ContactModel() {
    auto &registry = Registry();
    // For a clone or a dropped duplicate nothing matches and the registry stays as it is.
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
}

// The reference leads to one static copy shared by all models: the next call overwrites it, and a
// write through it does not reach the model.
double &ContactModel::Property(int index) {
    static double value;
    value = ReturnProp(index);
    return value;
}

const char *ContactModel::SaveRestore(ModelSaveObject *save) {
    if (!save)
        return "Contact model save record missing";
    if (save->saving) {
        save->type = type;
        save->secondWord = Version();
        return nullptr;
    }
    if (save->type != type)
        return "Contact model type does not match the saved model";
    return nullptr;
}

void ContactModel::remap(const PropBlock &) {}

int ContactModel::NumModels() { return static_cast<int>(Registry().size()); }

ContactModel *ContactModel::GetModel(int index) {
    if (index < 0 || index >= NumModels())
        return nullptr;
    return Registry()[index];
}

ContactModel *ContactModel::FindByType(uint32_t typeCode) {
    for (ContactModel *model : Registry())
        if (model->Type() == typeCode)
            return model;
    return nullptr;
}

bool ContactModel::IsCprop(const char *name) {
    return std::any_of(Registry().begin(), Registry().end(),
                       [name](ContactModel *model) { return model->NameToIndex(name) >= 0; });
}

void ContactModel::SetHomeFolder(const char *folder) {
    HomeFolder() = folder ? folder : "";
    homeFolderSet = true;
}

int ContactModel::NameToIndex(const char *name) const {
    const char *const *names = PropNames();
    if (!name || !names)
        return -1;
    for (int i = 0; names[i]; ++i)
        if (strcasecmp(names[i], name) == 0)
            return i;
    return -1;
}

const char *ContactModel::GetPropName(int index) const {
    const char *const *names = PropNames();
    if (index < 0 || !names)
        return nullptr;
    // Walks the list because only its closing null tells the length; an index past the end gives
    // null.
    for (int i = 0; names[i]; ++i)
        if (i == index)
            return names[i];
    return nullptr;
}

const char *ContactModel::Load(const char *path, bool &nonFatal) {
    const std::string name = path ? path : "";
    const std::string home = SearchHome();
    const std::string file = PluginSearch::Find(name, home);
    if (file.empty())
        return Answer("Contact model library " + name + " not found (tried " +
                          PluginSearch::Tried(name, home) + ")",
                      true, nonFatal);

    const size_t before = Registry().size();
    // Clears an older error, so that the reason read below belongs to this dlopen.
    dlerror();
    // The library's static constructors run inside this call, so the registry size had to be taken
    // before it. RTLD_NOW makes an unresolved function fail here instead of during a calculation.
    void *library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *reason = dlerror();
        return Answer("Cannot load contact model library " + file + ": " +
                          (reason ? reason : "unknown error"),
                      true, nonFatal);
    }
    auto &libraries = Libraries();
    // Opening a loaded library again returns the same handle and builds no prototypes, so this
    // test must precede the size test, which would report that the library holds no model.
    if (std::find(libraries.begin(), libraries.end(), library) != libraries.end()) {
        dlclose(library); // drops the reference this call added
        return Answer("Contact model library " + file + " already loaded", false, nonFatal);
    }
    if (Registry().size() == before) {
        dlclose(library);
        return Answer("Library " + file + " holds no contact model", true, nonFatal);
    }
    // The handle is kept even when duplicates are then dropped, because those prototypes still
    // need the library's code for their destructors. Its models of new types stay registered
    // although the answer is fatal.
    libraries.push_back(library);
    if (const uint32_t duplicate = DropDuplicateTypes(before))
        return Answer("Contact model type " + std::to_string(duplicate) + " of library " + file +
                          " is already registered",
                      true, nonFatal);
    return nullptr;
}
