#pragma once

#include "kernel/console/Console.h"
#include "kernel/core/StreamFormat.h"
#include "kernel/core/String.h"
#include "model/bodies/ModelKind.h"

#include <cstdint>
#include <iomanip>

class Command;
class ContactModel;
class DefaultContactModel;
class ExtraArray;
class Message;
class Range;

// PRINT contacts and zcontacts, written once for both programs: the table keyword, its title and
// header, and the columns both print alike. What the dimension's contact prints its own way is found
// beside it: WriteFeature (the last column of the information table), WriteContactPoint,
// WriteShearForce, HasParallelBond and RangeContains.
class ContactListing {
public:
    enum Table { Information = 1, Properties, Position, Force, Strength, Extra, Damping };

    // Reads the table keyword (and the extra index) and prints the table's title and header; the
    // information and force headers are the dimension's.
    ContactListing(Command &command, Console &console, const Message &informationHeader,
                   const Message &forceHeader);
    ContactListing(const ContactListing &) = delete;
    ContactListing &operator=(const ContactListing &) = delete;

    template <class C> void WriteRow(const C &contact);

private:
    // Raises "Extra array index too large" before the row starts, so that no half line is left.
    void CheckExtraIndex(const ExtraArray &extras) const;
    // " id1 id2", the tag of the second body and the model name: 37 characters.
    void WritePrefix(int32_t id1, int32_t id2, uint8_t kind, const char *modelName);
    void WriteBonds(bool contactBond, bool parallelBond, int32_t jointSet);
    void WriteProperties(const ContactModel *userModel, const DefaultContactModel *defaultModel);
    void WriteStrengths(double normal, double shear);
    void WriteExtra(const ExtraArray &extras);
    void WriteDamping(double normalRatio, double shearRatio, bool noTension, int32_t mode);

    Command &command_;
    Console &console_;
    PaginationScope pagination_;
    StreamFormat format_;
    int table_ = Information;
    int32_t extra_ = 0;
    // The properties table matches its property name once, at the first row.
    bool matched_ = false;
    int code_ = 0;
    int index_ = 0;
    String name_;
};

template <class C> void ContactListing::WriteRow(const C &contact) {
    if (table_ == Extra)
        CheckExtraIndex(contact.Rare().extras);
    const auto *end1 = contact.End1();
    const auto *end2 = contact.End2();
    WritePrefix(end1 != nullptr ? end1->id : 0, end2 != nullptr ? end2->id : 0,
                end2 != nullptr ? end2->Kind() : contact.End2Kind(), contact.ModelName());
    switch (table_) {
    case Information:
        WriteBonds(contact.Bonded() && end2 != nullptr && end2->Kind() == BallKind, HasParallelBond(contact),
                   contact.Rare().jointSet);
        WriteFeature(console_, contact);
        break;
    case Properties:
        WriteProperties(contact.GetUserModel(), contact.DefaultModel());
        return;
    case Position:
        WriteContactPoint(console_, contact);
        break;
    case Force:
        console_ << std::setw(11) << contact.NormalForce() << ' ';
        WriteShearForce(console_, contact);
        break;
    case Strength:
        WriteStrengths(contact.Rare().n_bond, contact.Rare().s_bond);
        break;
    case Extra:
        WriteExtra(contact.Rare().extras);
        break;
    case Damping:
        WriteDamping(contact.NormalDampingRatio(), contact.ShearDampingRatio(), contact.NormalNoTension(),
                     contact.DampingMode());
        break;
    }
    console_ << '\n';
}

// The listing of the contacts of list (the dimension's contact list) in list order: a contact with
// neither model gets its built-in one, one with a user model drops its record.
template <class List>
void PrintContactsOf(List &list, Command &command, Console &console, const Range *range, bool includeInactive,
                     const Message &informationHeader, const Message &forceHeader) {
    ContactListing listing(command, console, informationHeader, forceHeader);
    for (auto *contact = list.First(); contact != nullptr; contact = List::Next(contact)) {
        if (!contact->GetUserModel() == !contact->DefaultModel())
            contact->InstallDefaultModel();
        if ((includeInactive || contact->IsActive()) && RangeContains(range, *contact))
            listing.WriteRow(*contact);
    }
}
