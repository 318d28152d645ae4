#pragma once

#include "durv/runtime/DurvValue.h"
#include "kernel/core/List.h"
#include "kernel/file/File.h"
#include "model/contacts/DampingRatioTable.h"

#include <cstdint>

// The contact list of a dimension, in creation order, with the number of extra DURV values every
// contact carries.
template <class D> class ContactListOf : public List {
public:
    using ContactType = typename D::Contact;

    ContactListOf() : List("Contact List") {}
    static ContactListOf &Instance();

    ListNode *CreateNode(int32_t) override { return new ContactType; }
    // The extra count, then the list.
    void Save(File &stream);
    void Restore(File &stream);

    // Takes the contact out of the list and deletes it, without callbacks.
    void Destroy(ContactType *contact) {
        Remove(contact);
        delete contact;
    }
    // Deletes every contact and sets the extra count to 0 (a new model).
    void Reset();
    int32_t ExtraCount() const { return extraCount; }
    void SetExtraCount(int32_t n);

    ContactType *First() const {
        ListNode *node = Head();
        return node->IsNode() ? static_cast<ContactType *>(node) : nullptr;
    }
    static ContactType *Next(const ContactType *contact) {
        ListNode *node = contact->ListNode::Next();
        return node->IsNode() ? static_cast<ContactType *>(node) : nullptr;
    }
    // Calls action on every contact in list order; the action must not delete contacts.
    template <class Action> void ForEach(const Action &action) const {
        for (ListNode *node = Head(); !IsEnd(node); node = node->Next())
            action(*static_cast<ContactType *>(node));
    }

private:
    int32_t extraCount = 0;
};

template <class D> ContactListOf<D> &ContactListOf<D>::Instance() {
    static ContactListOf list;
    return list;
}

template <class D> void ContactListOf<D>::Save(File &stream) {
    stream.WriteI32(extraCount);
    List::Save(stream);
}

template <class D> void ContactListOf<D>::Restore(File &stream) {
    const int32_t extras = ExtraArray::ReadCount(stream);
    // Each contact reads its own extra values (see BallListOf::RestoreSection).
    extraCount = 0;
    List::Restore(stream);
    extraCount = extras;
}

template <class D> void ContactListOf<D>::Reset() {
    Clear();
    extraCount = 0;
    DampingRatioTable::Instance().Clear();
}

template <class D> void ContactListOf<D>::SetExtraCount(int32_t n) {
    ResizeListExtras(*this, extraCount, n,
                     [](ContactType &contact, int32_t count) { contact.ResizeExtras(count); });
    extraCount = n;
}
