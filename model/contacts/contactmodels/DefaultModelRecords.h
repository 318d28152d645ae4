#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

class DefaultContactModel;
struct DefaultModelSource;

// The default-model records the contacts hold, each distinct record once: a listing gives every
// contact a record, and the contacts of a bed of one material all copy the same few values. Records
// are told apart by type and by the bits of their values (-0.0 is not 0.0). A record in the table
// never changes: a contact that changes its record takes the shared record of the new values.
class DefaultModelRecords {
public:
    static DefaultModelRecords &Instance();

    // Takes the new record and answers the shared one of its type and values (itself when new).
    const DefaultContactModel *Share(DefaultContactModel *made);
    // One holder fewer; the record goes with its last one.
    void Release(const DefaultContactModel *record);
    std::size_t Count() const { return holders_.size(); }

private:
    struct ByValues {
        std::size_t operator()(const DefaultContactModel *record) const;
        bool operator()(const DefaultContactModel *a, const DefaultContactModel *b) const;
    };

    std::unordered_map<const DefaultContactModel *, uint32_t, ByValues, ByValues> holders_;
};

// A contact's default-model record, or none: a shared record of DefaultModelRecords. Only the main
// thread makes, changes and drops records.
class DefaultModelHandle {
public:
    DefaultModelHandle() = default;
    ~DefaultModelHandle() { Reset(nullptr); }
    DefaultModelHandle(const DefaultModelHandle &) = delete;
    DefaultModelHandle &operator=(const DefaultModelHandle &) = delete;

    const DefaultContactModel *Get() const { return record_; }
    // Holds the new record (null for none) in place of the present one.
    void Reset(DefaultContactModel *made);
    // Changes the contact's record, never another's: an index outside the list changes nothing.
    void SetProp(int index, double value);
    // The record takes its values from the contact again (Hertz records their material).
    void Refresh(const DefaultModelSource &source);

private:
    const DefaultContactModel *record_ = nullptr;
};
