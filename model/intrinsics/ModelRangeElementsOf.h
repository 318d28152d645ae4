#pragma once

#include "durv/ranges/RangeElement.h"
#include "kernel/core/String.h"
#include "model/bodies/ModelKind.h"
#include "model/groups/BallGroup.h"

#include <memory>

struct Dim2;
struct Dim3;

// The model's range elements "radius", "group", "id", "jset" and "color": what each reads of a body or
// contact is the same in both programs, the records are the dimension's. Each element's name, keyword
// and fields are its base class's (ModelRangeElements.cpp); the class over the dimension D tests the
// objects.

class RadiusRangeElement : public RangeInterval {
public:
    int32_t TypeId() const override { return 100; }
    const char *Name() const override;

protected:
    static bool Matches(Command &command, int &position);
};

// Balls of the group or of the groups below it; a contact when both its bodies are such balls.
class GroupRangeElement : public RangeElement {
public:
    static constexpr int32_t GroupTypeId = 101;

    int32_t TypeId() const override { return GroupTypeId; }
    const char *Name() const override;
    // "not", "any", or a group's name; a later name replaces an earlier one.
    int ParseModifier(Command &command, int &position) override;
    // The base line alone: the name holds the group.
    void Print(std::ostream &out, int indent) const override;
    // The group's list index in the save file, its name on the process channel.
    void Write(RangeFieldWriter &out) const override;
    void Read(RangeFieldReader &in) override;
    void Relink() override;
    // Null once the group is deleted: an element can outlive its group in a named range.
    BallGroup *Group() const { return IsListedGroup(group_) ? group_ : nullptr; }
    void SetGroup(BallGroup *group) { group_ = group; }

protected:
    static bool Matches(Command &command, int &position);

private:
    BallGroup *group_ = nullptr;
    int32_t savedIndex_ = 0;
    mutable String name_;
};

class IdRangeElement : public RangeIdInterval {
public:
    int32_t TypeId() const override { return 102; }
    const char *Name() const override;

protected:
    static bool Matches(Command &command, int &position);
};

// A ball with a contact of the joint set, or a contact of it.
class JsetRangeElement : public RangeIdInterval {
public:
    int32_t TypeId() const override { return 103; }
    const char *Name() const override;

protected:
    static bool Matches(Command &command, int &position);
};

class ColorRangeElement : public RangeIdInterval {
public:
    int32_t TypeId() const override { return 104; }
    const char *Name() const override;

protected:
    static bool Matches(Command &command, int &position);
};

// The dimension's bodies and contacts as the elements read them.
template <class D> struct RangeObjects {
    using Body = typename D::Body;
    using Contact = typename D::Contact;

    static bool IsBody(int32_t kind) {
        return kind == BallKind || kind == WallKind || kind == OldWallKind || kind == FlatWallKind;
    }
    // The test of a body property: bodies by their own value, contacts by both ends'; other objects pass.
    template <class Test> static bool TestBodies(ListNode *object, Test test) {
        const int32_t kind = object->KindId();
        if (IsBody(kind))
            return test(*static_cast<Body *>(object));
        if (kind == Contact::KindCode) {
            const Contact &contact = *static_cast<Contact *>(object);
            return contact.End1() != nullptr && contact.End2() != nullptr && test(*contact.End1()) &&
                   test(*contact.End2());
        }
        return true;
    }
};

// The element of the base E that tests the objects of the dimension D with Test.
template <class E, class Test> class ModelRangeElement final : public E {
public:
    std::unique_ptr<RangeElement> Clone() const override {
        return std::make_unique<ModelRangeElement>(*this);
    }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override {
        return E::Matches(command, position) ? std::make_unique<ModelRangeElement>() : nullptr;
    }
    bool Contains(const Vector3D &, ListNode *object) const override { return Test::Contains(*this, object); }
};

template <class D> struct RadiusTest {
    static bool Contains(const RangeInterval &element, ListNode *object) {
        return object->KindId() != BallKind || element.Holds(static_cast<typename D::Ball *>(object)->radius);
    }
};

template <class D> struct GroupTest {
    static bool Contains(const GroupRangeElement &element, ListNode *object) {
        using Contact = typename D::Contact;
        const int32_t kind = object->KindId();
        if (kind != BallKind && kind != Contact::KindCode)
            return true;
        const BallGroup *group = element.Group();
        const auto inGroup = [group](const typename D::Body *body) {
            return body != nullptr && body->Kind() == BallKind && group != nullptr &&
                   OwnerChainIndex(body->Rare().group, group) != 0;
        };
        if (kind == BallKind)
            return inGroup(static_cast<typename D::Body *>(object));
        const Contact &contact = *static_cast<Contact *>(object);
        return inGroup(contact.End1()) && inGroup(contact.End2());
    }
};

// A clump's id: true with the id when the object is a clump of the dimension D.
template <class D> bool ClumpIdOf(ListNode *object, int32_t &id);
template <> bool ClumpIdOf<Dim3>(ListNode *object, int32_t &id);
template <> bool ClumpIdOf<Dim2>(ListNode *object, int32_t &id);

template <class D> struct IdTest {
    static bool Contains(const RangeIdInterval &element, ListNode *object) {
        int32_t clumpId = 0;
        if (ClumpIdOf<D>(object, clumpId))
            return element.Holds(clumpId);
        return RangeObjects<D>::TestBodies(
            object, [&element](const typename D::Body &body) { return element.Holds(body.id); });
    }
};

template <class D> struct JsetTest {
    static bool Contains(const RangeIdInterval &element, ListNode *object) {
        using Contact = typename D::Contact;
        const int32_t kind = object->KindId();
        if (kind == Contact::KindCode)
            return element.Holds(static_cast<Contact *>(object)->Rare().jointSet);
        if (kind != BallKind)
            return true;
        const typename D::Ball *ball = static_cast<typename D::Ball *>(object);
        for (const Contact *c = ball->contacts; c != nullptr; c = c->NextAt(ball))
            if (element.Holds(c->Rare().jointSet))
                return true;
        return false;
    }
};

template <class D> struct ColorTest {
    static bool Contains(const RangeIdInterval &element, ListNode *object) {
        return RangeObjects<D>::TestBodies(
            object, [&element](const typename D::Body &body) { return element.Holds(body.color); });
    }
};

// Registers the five elements of the dimension after the generic ones; only the first call registers.
template <class D> void RegisterModelRangeElementsOf() {
    static const ModelRangeElement<RadiusRangeElement, RadiusTest<D>> radius;
    static const ModelRangeElement<GroupRangeElement, GroupTest<D>> group;
    static const ModelRangeElement<IdRangeElement, IdTest<D>> id;
    static const ModelRangeElement<JsetRangeElement, JsetTest<D>> jset;
    static const ModelRangeElement<ColorRangeElement, ColorTest<D>> color;
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const RangeElement *prototype :
         {static_cast<const RangeElement *>(&radius), static_cast<const RangeElement *>(&group),
          static_cast<const RangeElement *>(&id), static_cast<const RangeElement *>(&jset),
          static_cast<const RangeElement *>(&color)})
        RegisterRangeElement(*prototype);
}
