/*
 * Keeps contact values in small records whose classes differ only in names, type id and the array
 * behind Value(index). The base class walks that array until Value answers null, so copying,
 * counting, saving and restoring need no code per class. Create makes a record and fills it
 * through the class's Copy; a Hertz record gets its material separately through Refresh.
 * Prototypes register themselves and serve for lookup by position, type or name. In each class the
 * order of PropNames must match the order of the stored values, as both are reached by the same
 * index.
 */
#include "model/contacts/contactmodels/DefaultContactModel.h"

#include "kernel/core/RecordPool.h"
#include "kernel/file/File.h"

#include <algorithm>
#include <cstring>

namespace {

// Word index of a blank-separated list; empty beyond the last.
String Word(const char *list, int index) {
    if (index < 0)
        return String();
    for (const char *word = list; *word;) {
        const char *end = std::strchr(word, ' ');
        // The last word has no blank after it, so its length runs to the terminator.
        const int length = end ? static_cast<int>(end - word) : static_cast<int>(std::strlen(word));
        // Counts down once per word: in "kn ks fric" index 1 becomes 0 at "kn" and matches at
        // "ks".
        if (index-- == 0)
            return String(word, length);
        if (!end)
            break;
        word = end + 1;
    }
    return String();
}

// Passes false so that the record stays out of the registry. Copy is not virtual: the call picks
// the right version because record has the concrete type. The caller owns the result.
template <class Record> DefaultContactModel *MakeRecord(const DefaultModelSource *source) {
    auto *record = new Record(false);
    if (source)
        record->Copy(*source);
    return record;
}

} // namespace

// The registry stores the bare address, so a prototype must live as long as the registry is used.
DefaultContactModel::DefaultContactModel(bool prototype) {
    if (prototype)
        DefaultModelRegistry::Instance().Add(this);
}

void *DefaultContactModel::operator new(std::size_t size) { return RecordPool::Allocate(size); }

// The virtual destructors make size that of the complete record even when it is deleted through a
// base pointer, so it matches the size given to Allocate.
void DefaultContactModel::operator delete(void *record, std::size_t size) { RecordPool::Free(record, size); }

DefaultContactModel *DefaultContactModel::Duplicate() const {
    // Create(nullptr) gives the right class with zeros; the loop then carries over every value,
    // including a Hertz record's material, which Create would not fill.
    DefaultContactModel *copy = Create(nullptr);
    for (int index = 0; const double *value = Value(index); ++index)
        copy->SetProp(index, *value);
    return copy;
}

int DefaultContactModel::NumProps() const {
    int count = 0;
    // The first null ends the count, so a class's Value must answer without gaps from 0 upwards.
    while (Value(count))
        ++count;
    return count;
}

int DefaultContactModel::NameToIndex(const String &name) const {
    const int count = NumProps();
    for (int index = 0; index < count; ++index)
        if (GetPropName(index).CompareAbbrev(name) == 0)
            return index;
    return -1;
}

String DefaultContactModel::GetPropName(int index) const { return Word(PropNames(), index); }

double DefaultContactModel::GetProp(int index) const {
    const double *value = Value(index);
    return value ? *value : 0.0;
}

double &DefaultContactModel::PropRef(int index) {
    // A write through the returned reference reaches only scratch, never the record, and the next
    // call overwrites it whatever its index. Use SetProp to change a value.
    scratch = GetProp(index);
    return scratch;
}

void DefaultContactModel::SetProp(int index, double value) {
    if (double *slot = Value(index))
        *slot = value;
}

// Writes the bare values with no type or count, so Restore must run on a record of the same class
// to read the same number back.
void DefaultContactModel::Save(File &stream) const {
    for (int index = 0; const double *value = Value(index); ++index)
        stream.WriteF64(*value);
}

void DefaultContactModel::Restore(File &stream) {
    for (int index = 0; double *value = Value(index); ++index)
        *value = stream.ReadF64();
}

void BondPropertySet::CopyBond(const DefaultModelSource &source) {
    std::copy(std::begin(source.bond), std::end(source.bond), bond);
}

void DefaultLinearModel::Copy(const DefaultModelSource &source) {
    values[0] = source.kn;
    values[1] = source.ks;
    values[2] = source.friction;
}

DefaultContactModel *DefaultLinearModel::Create(const DefaultModelSource *source) const {
    return MakeRecord<DefaultLinearModel>(source);
}

void DefaultLinearPbModel::Copy(const DefaultModelSource &source) {
    DefaultLinearModel::Copy(source);
    // The bond values follow the base ones: index 3 of this class is bond[0], index 7 is bond[4].
    CopyBond(source);
}

DefaultContactModel *DefaultLinearPbModel::Create(const DefaultModelSource *source) const {
    return MakeRecord<DefaultLinearPbModel>(source);
}

// Leaves slots 0 and 1, the material, as they are: 0 in a new record until Refresh runs.
void DefaultHertzModel::Copy(const DefaultModelSource &source) { values[2] = source.friction; }

void DefaultHertzModel::Refresh(const DefaultModelSource &source) {
    // A source that is not Hertz keeps the present material instead of overwriting it with its
    // zeros. Friction and bond values are not refreshed in either case.
    if (!source.hertz)
        return;
    values[0] = source.shearModulus;
    values[1] = source.poisson;
}

DefaultContactModel *DefaultHertzModel::Create(const DefaultModelSource *source) const {
    return MakeRecord<DefaultHertzModel>(source);
}

void DefaultHertzPbModel::Copy(const DefaultModelSource &source) {
    DefaultHertzModel::Copy(source);
    CopyBond(source);
}

DefaultContactModel *DefaultHertzPbModel::Create(const DefaultModelSource *source) const {
    return MakeRecord<DefaultHertzPbModel>(source);
}

void DefaultCbondModel::Copy(const DefaultModelSource &source) {
    values[0] = source.kn;
    values[1] = source.ks;
    values[2] = source.friction;
    values[3] = source.normalStrength;
    values[4] = source.shearStrength;
}

DefaultContactModel *DefaultCbondModel::Create(const DefaultModelSource *source) const {
    return MakeRecord<DefaultCbondModel>(source);
}

void DefaultCbondPbModel::Copy(const DefaultModelSource &source) {
    DefaultCbondModel::Copy(source);
    CopyBond(source);
}

DefaultContactModel *DefaultCbondPbModel::Create(const DefaultModelSource *source) const {
    return MakeRecord<DefaultCbondPbModel>(source);
}

DefaultModelRegistry &DefaultModelRegistry::Instance() {
    // Built on first use, so it exists before the first prototype adds itself.
    static DefaultModelRegistry registry;
    return registry;
}

DefaultContactModel *DefaultModelRegistry::At(int index) const {
    return index >= 0 && index < Count() ? models[index] : nullptr;
}

DefaultContactModel *DefaultModelRegistry::FindByType(int32_t typeId) const {
    for (DefaultContactModel *model : models)
        if (model->TypeId() == typeId)
            return model;
    return nullptr;
}

const DefaultContactModel *DefaultModelRegistry::LastNamed(const char *name) const {
    const DefaultContactModel *found = nullptr;
    // Runs through the whole list without stopping at a match, so that a later prototype replaces
    // an earlier one.
    for (const DefaultContactModel *model : models)
        if (String(name).Compare(model->Name()) == 0)
            found = model;
    return found;
}

const char *DefaultModelNameOf(bool hertz, bool bondStrengths, bool parallelBond) {
    // Hertz is decided first, so bondStrengths has no effect on it. The strings must equal the
    // classes' Name() for LastNamed to find them.
    if (hertz)
        return parallelBond ? "default:Hertz+pbond" : "default:Hertz";
    if (bondStrengths)
        return parallelBond ? "default:cbond+pbond" : "default:cbond";
    return parallelBond ? "default:linear+pb" : "default:linear";
}

void RegisterDefaultContactModels() {
    // Function statics: a second call constructs nothing and adds no duplicates. Their order fixes
    // the positions At answers, from linear at 0 to cbond+pbond at 5.
    static DefaultLinearModel linear(true);
    static DefaultHertzModel hertz(true);
    static DefaultCbondModel cbond(true);
    static DefaultLinearPbModel linearPb(true);
    static DefaultHertzPbModel hertzPb(true);
    static DefaultCbondPbModel cbondPb(true);
}
