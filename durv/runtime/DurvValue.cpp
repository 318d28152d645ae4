/*
 * Implements the tagged value that DURV code works with: setting, copying, converting, printing,
 * saving and sending it. The kind separates plain values from object, memory and slot values, and
 * the type tells which payload member of a plain value is in use. A value owns its string, so its
 * setters release the old content, while arrays are not freed here. Restore leaves saved indices
 * in the payload, and Remap later turns them into pointers. ExtraArray is a resizable block of
 * such values.
 */
#include "durv/runtime/DurvValue.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvIntrinsic.h"
#include "kernel/core/String.h"
#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"
#include "platform/sys/SysAddressRange.h"

namespace {

// An address as unsigned digits in `base` (2 to 36), unpadded.
String AddressText(const void *address, int base) {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    if (base < 2 || base > 36)
        base = 16;
    uint64_t v = reinterpret_cast<uintptr_t>(address);
    // Base 2 is the longest case: 64 digits and the terminator fit.
    char buffer[72];
    char *p = buffer + sizeof buffer - 1;
    *p = 0;
    // Digits are made from the last to the first: 255 in base 16 gives f, leaves 15, and gives f
    // again. The loop runs at least once, so a null address reads 0.
    do {
        *--p = digits[v % uint64_t(base)];
        v /= uint64_t(base);
    } while (v != 0);
    return String(p);
}

String Formatted(const char *format, int width, int precision, double x) {
    // The first call only measures; the buffer takes one more byte for the terminator.
    const int length = std::snprintf(nullptr, 0, format, width, precision, x);
    std::vector<char> buffer(std::size_t(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, width, precision, x);
    return String(buffer.data());
}

} // namespace

DurvValue::~DurvValue() { Release(); }

// Drops what the value owns. A string value turns into integer 0, so that a second call cannot
// delete the string again. An array pointer is left as it is, so whoever holds the array must free
// it.
void DurvValue::Release() {
    if (HoldsString()) {
        delete payload.string;
        payload.bits = 0;
        type = TypeInt;
    } else if ((kind == 14 || kind == 16) && TheDurvHooks().destroySlot) {
        TheDurvHooks().destroySlot(*this);
    }
}

void DurvValue::SetInt(int32_t v) {
    Release();
    type = TypeInt;
    // The integer fills only part of the payload; clearing all bits first removes the remains of a
    // pointer or double.
    payload.bits = 0;
    payload.i = v;
    kind = 0;
    extra = 0;
    link = nullptr;
    generation = 0;
}

void DurvValue::SetFloat(double x) {
    Release();
    type = TypeFloat;
    payload.f = x;
    kind = 0;
    extra = 0;
    link = nullptr;
    generation = 0;
}

void DurvValue::SetPointer(void *object, int32_t pointerKind) {
    Release();
    type = TypePointer;
    payload.bits = 0;
    payload.pointer = object;
    // A null object gets kind 0 whatever kind was asked for, so GetPointer later refuses it when
    // called with a particular kind.
    kind = object ? pointerKind : 0;
    generation =
        object && TheDurvHooks().objectGeneration ? TheDurvHooks().objectGeneration(kind, object) : 0;
}

void DurvValue::SetString(const String &text) {
    // Copied before the release, because the text may be the very string this value holds.
    String *copy = new String(text);
    Release();
    type = TypeString;
    payload.string = copy;
    kind = 0;
    extra = 0;
    link = nullptr;
    generation = 0;
}

void DurvValue::SetText(const char *text) { SetString(String(text)); }

void DurvValue::Assign(const DurvValue &other) {
    if (&other == this)
        return;
    // The copy is made first: if the allocation throws, this value is still unchanged.
    String *copy = other.HoldsString() ? new String(other.Text()) : nullptr;
    Release();
    // This brings in the other value's string pointer too. It is replaced by the copy at once, or
    // both values would delete the same string.
    CopyFields(other);
    if (copy)
        payload.string = copy;
}

void DurvValue::Take(DurvValue &other) {
    if (&other == this)
        return;
    Release();
    CopyFields(other);
    // The other value is overwritten without a release, because its string now belongs to this
    // one.
    other.CopyFields(DurvValue());
}

// A raw copy that neither releases nor duplicates anything. The caller must settle who owns the
// string afterwards.
void DurvValue::CopyFields(const DurvValue &other) {
    kind = other.kind;
    type = other.type;
    payload = other.payload;
    link = other.link;
    extra = other.extra;
    generation = other.generation;
}

int32_t DurvValue::GetIntInRange(int32_t low, int32_t high) const {
    double v;
    if (type == TypeInt)
        v = payload.i;
    else if (type == TypeFloat)
        v = std::trunc(payload.f);
    else
        throw DurvExcept(DurvTexts::BadIntConversion);
    // Written as a negated test so that NaN fails it as well.
    if (!(v >= low && v <= high))
        throw DurvExcept(DurvTexts::IntOutOfRange);
    return int32_t(v);
}

double DurvValue::GetFloat() const {
    if (type == TypeInt)
        return payload.i;
    if (type == TypeFloat)
        return payload.f;
    throw DurvExcept(DurvTexts::BadFloatConversion);
}

void *DurvValue::GetPointer(int32_t pointerKind) const {
    // A pointerKind of 0 accepts a pointer of whatever kind.
    if (type != TypePointer || (pointerKind != 0 && kind != pointerKind))
        throw DurvExcept(DurvTexts::BadPointerConversion);
    return payload.pointer;
}

String DurvValue::ToString() const {
    switch (type) {
    case TypeInt:
        return IntToString(payload.i, 0, ' ', 10);
    case TypeFloat:
        // With eleven decimals 1.5 reads 1.50000000000e+00. That is 17 characters, so the width of
        // 16 adds no padding.
        return Formatted("%*.*e", 16, 11, payload.f);
    case TypeString:
        if (HoldsString())
            return Text();
        break;
    case TypePointer:
        return AddressText(payload.pointer, 16);
    }
    throw DurvExcept(DurvTexts::BadStringConversion);
}

String DurvValue::ToFormattedString(int precision, int width) const {
    // No text longer than a string can hold is ever formatted: a huge field would take minutes.
    constexpr int longest = int(String::MaxLength);
    // A negative width aligns a formatted float to the left, so the limit holds for both signs.
    width = std::clamp(width, -longest, longest);
    precision = std::min(precision, longest);
    switch (type) {
    case TypeInt:
        return IntToString(payload.i, width, ' ', 10);
    case TypeFloat:
        // A precision of 0 or less means 6 decimals.
        return Formatted("%*.*e", width, precision > 0 ? precision : 6, payload.f);
    case TypeString:
        if (HoldsString())
            return Text();
        break;
    case TypePointer:
        return AddressText(payload.pointer, width);
    }
    throw DurvExcept(DurvTexts::BadStringConversion);
}

// Where ToString throws, this prints Unknown instead. A symbol prints the value that the hook
// finds for it.
void DurvValue::Print(std::ostream &out) const {
    switch (type) {
    case TypeInt:
        out << payload.i;
        return;
    case TypeFloat:
        out << payload.f;
        return;
    case TypeString:
        if (HoldsString()) {
            out << Text().Text();
            return;
        }
        break;
    case TypePointer: {
        const char *name = TheDurvHooks().objectTypeName ? TheDurvHooks().objectTypeName(kind) : "";
        out << AddressText(payload.pointer, 16).Text()
            << FormatMessageArgs(DurvTexts::PointerSuffix.Text(), name).Text() << std::endl;
        return;
    }
    case TypeArray:
        if (IsValueKind(kind)) {
            out << " Array Dim (";
            for (int32_t d = 0; d < payload.array->Dimensions(); ++d)
                out << (d ? "," : "") << payload.array->DimSize(d);
            out << ")";
            return;
        }
        break;
    case TypeSymbol:
        if (TheDurvHooks().symbolValue) {
            TheDurvHooks().symbolValue(payload.symbol)->Print(out);
            return;
        }
        break;
    }
    out << "Unknown";
}

void DurvValue::Save(File &stream) const {
    // A pointer whose object is gone reads as null: it is saved as the null pointer its restore makes,
    // so that a restored model saves the bytes it was restored from.
    if (IsObjectKind(kind) && (!TheDurvHooks().objectIndex || TheDurvHooks().objectIndex(*this) == 0)) {
        // Kind 0, the extra word and the pointer type, without a payload. RestorePayload reads
        // nothing for that type, so the payload keeps the zero that SetInt gave it.
        stream.WriteI32(0);
        stream.WriteI32(extra);
        stream.WriteI32(TypePointer);
        return;
    }
    stream.WriteI32(kind);
    if (kind == KindMemory) {
        // The block pointer is not saved: the reader finds the block again by its index.
        int32_t block = 0, position = 0;
        if (TheDurvHooks().memoryPointerIndex)
            TheDurvHooks().memoryPointerIndex(*this, block, position);
        // The extra word is written as 0, because Restore needs that field for the position.
        stream.WriteI32(0);
        stream.WriteI32(block);
        stream.WriteI32(position);
        return;
    }
    stream.WriteI32(extra);
    if (IsValueKind(kind)) {
        stream.WriteI32(type);
        SavePayload(stream);
    } else if (IsObjectKind(kind)) {
        // The hook exists and the index is not 0 here; the other cases were written as null above.
        stream.WriteI32(TheDurvHooks().objectIndex(*this));
    } else if (TheDurvHooks().saveSlot) {
        // The remaining kinds are left to the hooks, so restoreSlot must read exactly what
        // saveSlot wrote.
        TheDurvHooks().saveSlot(*this, stream);
    }
}

void DurvValue::SavePayload(File &stream) const {
    const DurvHooks &hooks = TheDurvHooks();
    switch (type) {
    case TypeInt:
    case TypeRegister:
        stream.WriteI32(payload.i);
        break;
    case TypeFloat:
        stream.WriteF64(payload.f);
        break;
    case TypeString:
        WriteStringToStream(stream, Text());
        break;
    case TypeArray:
        payload.array->Save(stream);
        break;
    case TypeResult:
        stream.WriteI32(hooks.statementIndex ? hooks.statementIndex(payload.statement) : 0);
        break;
    case TypeSymbol:
        stream.WriteI32(hooks.symbolIndex ? hooks.symbolIndex(payload.symbol) : 0);
        break;
    case TypeIntrinsic:
        // Saved by id, since the index is only the position in registration order and changes when
        // intrinsics are registered differently. RestorePayload turns the id back into an index.
        stream.WriteI32(IntrinsicIdAt(payload.i));
        break;
    }
}

void DurvValue::Restore(File &stream) { RestoreHolding(stream, false); }

void DurvValue::RestoreVariable(File &stream) { RestoreHolding(stream, true); }

// Reads the words in the order in which Save writes them.
void DurvValue::RestoreHolding(File &stream, bool arrayOwned) {
    SetInt(0);
    kind = stream.ReadI32();
    extra = stream.ReadI32();
    if (kind == KindMemory) {
        // Block index and position wait in payload and extra until Remap.
        type = TypePointer;
        payload.i = stream.ReadI32();
        extra = stream.ReadI32();
    } else if (IsValueKind(kind)) {
        type = stream.ReadI32();
        // Nothing would free an array anywhere else: the program never writes one there.
        if (type == TypeArray && !(arrayOwned && kind == 0)) {
            // The type already says array while the payload holds none, so the value is reset
            // before the exception leaves.
            SetInt(0);
            throw File::ReadExcept(stream);
        }
        RestorePayload(stream);
    } else if (IsObjectKind(kind)) {
        type = TypePointer;
        // The object's index waits here until Remap resolves it.
        payload.i = stream.ReadI32();
    } else if (TheDurvHooks().restoreSlot) {
        TheDurvHooks().restoreSlot(*this, stream);
    }
}

void DurvValue::RestorePayload(File &stream) {
    switch (type) {
    case TypeInt:
    case TypeRegister:
    case TypeResult:
    case TypeSymbol:
        // For a statement result or a symbol this is an index, and the payload must not be used as
        // a pointer before Remap.
        payload.i = stream.ReadI32();
        break;
    case TypeFloat:
        payload.f = stream.ReadF64();
        break;
    case TypeString: {
        // Attached before it is filled, so that the value frees the string if reading fails.
        payload.string = new String;
        ReadStringFromStream(stream, *payload.string);
        break;
    }
    case TypeArray:
        payload.array = DurvArray::Restored(stream);
        break;
    case TypeIntrinsic:
        payload.i = IntrinsicIndexOf(stream.ReadI32());
        break;
    }
}

// Meant to run once after Restore: it replaces the indices by pointers, and a second run would
// take the bytes of a pointer for an index.
void DurvValue::Remap() {
    const DurvHooks &hooks = TheDurvHooks();
    if (IsValueKind(kind)) {
        if (type == TypeArray)
            payload.array->RemapAll();
        else if (type == TypeResult)
            payload.statement = hooks.statementAt ? hooks.statementAt(payload.i) : nullptr;
        else if (type == TypeSymbol)
            payload.symbol = hooks.symbolAt ? hooks.symbolAt(payload.i) : nullptr;
    } else if (kind == KindMemory) {
        // Index and position are passed by value, so the hook can overwrite this value while it
        // works. If the block or position is not found, the value becomes a null pointer.
        if (!hooks.memoryPointerAt || !hooks.memoryPointerAt(payload.i, extra, *this)) {
            kind = 0;
            type = TypePointer;
            payload.bits = 0;
            extra = 0;
            link = nullptr;
            generation = 0;
        }
    } else if (IsObjectKind(kind)) {
        // Unlike a memory pointer, an object that cannot be found stops the remapping with an
        // exception.
        if (!hooks.resolveObject || !hooks.resolveObject(*this))
            throw DurvExcept(DurvTexts::RemapFailed);
    } else if (hooks.remapSlot) {
        hooks.remapSlot(*this);
    }
}

void DurvValue::Send(int process) const {
    // Checked before the first word goes out, so a refused value leaves nothing half sent. Receive
    // expects the same order: kind, extra, type, payload.
    if (kind != 0 || !(type == TypeInt || type == TypeFloat || type == TypeString || type == TypeArray))
        throw DurvExcept(DurvTexts::CannotSend);
    ProcessComm::SendInt(process, &kind);
    ProcessComm::SendInt(process, &extra);
    ProcessComm::SendInt(process, &type);
    switch (type) {
    case TypeInt:
        ProcessComm::SendInt(process, &payload.i);
        break;
    case TypeFloat:
        ProcessComm::SendDouble(process, payload.f);
        break;
    case TypeString:
        CommSendString(process, Text());
        break;
    case TypeArray:
        payload.array->Send(process);
        break;
    }
}

void DurvValue::Receive(int process) {
    // Nothing changes until the header words are known to fit this value.
    if (CommReceiveInt(process) != 0)
        throw DurvExcept(DurvTexts::IllegalReceive);
    const int32_t newExtra = CommReceiveInt(process);
    const int32_t newType = CommReceiveInt(process);
    const bool holdsArray = type == TypeArray && kind == 0;
    // An array is received only into a value that already holds one, and such a value accepts
    // nothing else.
    if ((newType == TypeArray) != holdsArray ||
        !(newType == TypeInt || newType == TypeFloat || newType == TypeString || newType == TypeArray))
        throw DurvExcept(DurvTexts::IllegalReceive);
    if (newType == TypeArray) {
        payload.array->Receive(process);
        extra = newExtra;
        return;
    }
    // From here a failure leaves integer 0.
    SetInt(0);
    switch (newType) {
    case TypeInt:
        payload.i = CommReceiveInt(process);
        break;
    case TypeFloat:
        payload.f = CommReceiveDouble(process);
        break;
    case TypeString: {
        String text;
        CommReceiveStringInto(process, text);
        payload.string = new String(text);
        break;
    }
    }
    // Set last: until then the value counts as an integer, and a failed receive leaves no string
    // type without a string.
    type = newType;
    extra = newExtra;
}

ExtraArray::ExtraArray(int32_t n) : count(n), block(n > 0 ? new DurvValue[n] : nullptr) {}

ExtraArray::~ExtraArray() { delete[] block; }

DurvValue &ExtraArray::At(int32_t i) {
    // As an unsigned number -1 becomes 4294967295, so one comparison rejects both negative and too
    // large indices.
    if (uint32_t(i) >= uint32_t(count))
        throw TVRExcept(DurvTexts::ExtraIndexTooLarge);
    return block[i];
}

// Keeps the values that fit the new size; a negative size counts as 0.
void ExtraArray::Resize(int32_t n) {
    n = std::max(n, 0);
    if (n == count)
        return;
    // Shrinking must work even when memory is short, so it asks without throwing. Growing may
    // throw, and then the array is still as it was.
    DurvValue *fresh = n == 0 ? nullptr : n < count ? new (std::nothrow) DurvValue[n] : new DurvValue[n];
    if (n != 0 && fresh == nullptr) {
        // The old block stays in use with a smaller count. Going from 8 to 5 sets values 5 to 7 to
        // 0, which frees their strings now.
        for (int32_t i = n; i < count; ++i)
            block[i].SetInt(0);
        count = n;
        return;
    }
    // Take moves the strings over, so deleting the old block does not free them.
    for (int32_t i = 0; i < n && i < count; ++i)
        fresh[i].Take(block[i]);
    delete[] block;
    block = fresh;
    count = n;
}

// Tells whether n values for each of the given number of objects fit the machine: 100 objects with
// 50 each need room for 5000. A machine size of 0 sets no limit beyond MaxCount.
bool ExtraArray::Holds(std::size_t objects, int32_t n) {
    if (n > MaxCount)
        return false;
    const std::size_t machine = SysAddressRange::MachineBytes();
    return machine == 0 || objects * static_cast<std::size_t>(std::max(n, 0)) <= machine / sizeof(DurvValue);
}

void ExtraArray::Save(File &stream) const {
    stream.WriteI32(count);
    for (int32_t i = 0; i < count; ++i)
        block[i].Save(stream);
}

void ExtraArray::Restore(File &stream) {
    // The array is emptied before the count is read, so a failed read leaves a valid empty array
    // and the destructor does not delete the block twice.
    delete[] block;
    block = nullptr;
    count = 0;
    const int32_t n = stream.ReadI32();
    // Every saved value takes its kind and extra word at least.
    stream.CheckCount(n, 8);
    if (n > 0) {
        block = new DurvValue[n];
        count = n;
    }
    for (int32_t i = 0; i < count; ++i)
        block[i].Restore(stream);
}

int32_t ExtraArray::ReadCount(File &stream) {
    const int32_t n = stream.ReadI32();
    // Zero is a valid count; a negative one or one above MaxCount counts as a read error.
    if (n < 0 || n > MaxCount)
        throw File::ReadExcept(stream);
    return n;
}

void ExtraArray::RemapAll() {
    for (int32_t i = 0; i < count; ++i)
        block[i].Remap();
}
