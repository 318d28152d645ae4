#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

class DurvArray;
class DurvStatement;
class File;
class String;
class Symbol;

// The one value record of DURV: symbol values, constants and operand cells of compiled code, intrinsic
// request values, registers, array elements and the extra values of model objects.
//
// The record is wider than the saved form (pointers need 8 bytes): `link` carries what the saved form
// keeps as list indices only - the memory block of a memory pointer (kind 21), the target of a jump cell
// (slot kind 12) and the table of a table jump (slot kind 14). `generation` is the model object's
// generation when an object pointer was taken, never saved: a later object made at the same address
// has another, so a stale pointer is told from a pointer to it.
class DurvValue {
public:
    enum Type : int32_t {
        TypeInt = 0,
        TypeFloat = 1,
        TypeString = 2,
        TypePointer = 3,
        TypeArray = 4,
        TypeOperator = 4,
        TypeResult = 6,
        TypeSymbol = 7,
        TypeKeyword = 8,
        TypeIntrinsic = 9,
        TypeRegister = 11,
    };
    enum Kind : int32_t {
        KindPlain = 0,
        KindUserPointer1 = 19,
        KindUserPointer2 = 20,
        KindMemory = 21,
        KindUserObject = 105,
    };

    union Payload {
        int32_t i;
        double f;
        String *string;
        void *pointer;
        DurvArray *array;
        Symbol *symbol;
        DurvStatement *statement;
        int64_t bits;
    };

    int32_t kind = 0;
    int32_t type = TypeInt;
    Payload payload{};
    void *link = nullptr;
    int32_t extra = 0;
    uint32_t generation = 0;

    DurvValue() { payload.bits = 0; }
    ~DurvValue();
    DurvValue(const DurvValue &) = delete;
    DurvValue &operator=(const DurvValue &) = delete;

    void SetInt(int32_t v);
    void SetFloat(double x);
    // Null takes kind 0; extra stays as it was. A listed object that is a list's end marker is
    // stored as null. The generation is the object's as the model tells it (0 for none).
    void SetPointer(void *object, int32_t pointerKind);
    template <class Node>
    requires requires(Node *node) { node->IsNode(); }
    void SetPointer(Node *object, int32_t pointerKind) {
        SetPointer(object != nullptr && object->IsNode() ? static_cast<void *>(object) : nullptr,
                   pointerKind);
    }
    void SetString(const String &text);
    void SetText(const char *text);
    void Assign(const DurvValue &other);
    // Takes the other's value and what it owns, leaving the other as constructed; allocates nothing.
    void Take(DurvValue &other);

    int32_t GetIntInRange(int32_t low, int32_t high) const;
    double GetFloat() const;
    void *GetPointer(int32_t pointerKind) const;
    String ToString() const;
    String ToFormattedString(int precision, int width) const;
    void Print(std::ostream &out) const;

    void Save(File &stream) const;
    // A saved value; an array in it is a read error (only a variable holds an array).
    void Restore(File &stream);
    // A variable's saved value, which may hold its array: the variable owns it.
    void RestoreVariable(File &stream);
    void Remap();
    void Send(int process) const;
    void Receive(int process);

    bool HoldsString() const { return type == TypeString && IsValueKind(kind); }
    // Every field as a new value has it: the integer 0.
    bool AsConstructed() const {
        return kind == 0 && type == TypeInt && payload.bits == 0 && link == nullptr && extra == 0 &&
               generation == 0;
    }
    const String &Text() const { return *payload.string; }
    // Kinds whose cell holds a plain value rather than an operand-slot or pointer kind.
    static bool IsValueKind(int32_t k) { return k == 0 || k == 10 || k == 11 || k == 13; }
    static bool IsSlotKind(int32_t k) { return k >= 1 && k <= 18 && !IsValueKind(k); }
    static bool IsObjectKind(int32_t k) {
        return k == KindUserPointer1 || k == KindUserPointer2 || k > KindMemory;
    }

private:
    void Release();
    // Every field as the other has it, the payload as bits (no string copied, nothing released).
    void CopyFields(const DurvValue &other);
    void SavePayload(File &stream) const;
    void RestoreHolding(File &stream, bool arrayOwned);
    void RestorePayload(File &stream);
};

// A model object's block of extra DURV values.
class ExtraArray {
public:
    // The most extra values an object carries: far more than any model asks for, and small enough
    // that every object's block fits in a machine's memory many times over.
    static constexpr int32_t MaxCount = 1 << 24;

    explicit ExtraArray(int32_t n = 0);
    ~ExtraArray();
    ExtraArray(const ExtraArray &) = delete;
    ExtraArray &operator=(const ExtraArray &) = delete;

    int32_t Count() const { return count; }
    DurvValue &At(int32_t i);
    // Keeps the first values. A larger block that cannot be had leaves the array as it was; a smaller
    // one is not needed, the values beyond n are cleared in place: shrinking never fails.
    void Resize(int32_t n);
    void Save(File &stream) const;
    void Restore(File &stream);
    void RemapAll();
    // A list's count of extra values per object from a save file: a read error beyond MaxCount or
    // below 0.
    static int32_t ReadCount(File &stream);
    // Whether that many objects may each carry n values: n within MaxCount, and all their values
    // within the machine's memory.
    static bool Holds(std::size_t objects, int32_t n);

private:
    int32_t count = 0;
    DurvValue *block = nullptr;
};

// Gives every object of a list n extra values, all or nothing: `list.ForEach` walks the objects in list
// order and `resize(object, count)` resizes one object's values (through ExtraArray::Resize). When
// memory runs out part way, the objects done so far shrink back to their `from` values, which cannot
// fail, and the error goes on.
template <class List, class Resize>
void ResizeListExtras(const List &list, int32_t from, int32_t n, const Resize &resize) {
    std::size_t done = 0;
    try {
        list.ForEach([&](auto &object) {
            resize(object, n);
            ++done;
        });
    } catch (...) {
        list.ForEach([&](auto &object) {
            if (done == 0)
                return;
            resize(object, from);
            --done;
        });
        throw;
    }
}
