#pragma once

#include "durv/ranges/RangeElement.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/maths/Vector3D.h"
#include "model/bodies/ModelKind.h"
#include "model/groups/BallGroup.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

class Command;

// The model's range elements "radius", "group", "id", "jset" and "color", written once for both
// programs: each reads the bodies, contacts and clumps of its dimension (D::Ball, D::Body, D::Contact,
// D::Clump). Their keywords, labels and the group element's reading and saving are in
// ModelRangeElements.cpp.
namespace modelranges {

extern const Message &RadiusKeyword;
extern const Message &GroupKeyword;
extern const Message &IdKeyword;
extern const Message &JsetKeyword;
extern const Message &ColorKeyword;
extern const Message &RadiusLabel;
extern const Message &IdLabel;
extern const Message &JsetLabel;
extern const Message &ColorLabel;

constexpr int32_t GroupTypeId = 101;

inline bool IsBodyKind(int32_t kind) {
    return kind == BallKind || kind == WallKind || kind == OldWallKind || kind == FlatWallKind;
}

// The test of a body property: bodies by their own value, contacts by both ends'; other objects pass.
template <class D, class Test> bool TestBodies(ListItem *object, Test test) {
    using Body = typename D::Body;
    using Contact = typename D::Contact;
    const int32_t kind = object->KindId();
    if (IsBodyKind(kind))
        return test(*static_cast<Body *>(object));
    if (kind == Contact::KindCode) {
        const Contact &contact = *static_cast<Contact *>(object);
        return contact.End1() != nullptr && contact.End2() != nullptr && test(*contact.End1()) &&
               test(*contact.End2());
    }
    return true;
}

template <class D> class RadiusRangeElement : public RangeInterval {
public:
    std::unique_ptr<RangeElement> Clone() const override {
        return std::make_unique<RadiusRangeElement>(*this);
    }
    int32_t TypeId() const override { return 100; }
    const char *Name() const override { return RadiusLabel.Text(); }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override {
        return MatchesKeyword(RadiusKeyword, command, position) ? std::make_unique<RadiusRangeElement>()
                                                                : nullptr;
    }
    bool Contains(const Vector3D &, ListItem *object) const override {
        return object->KindId() != BallKind || Holds(static_cast<typename D::Ball *>(object)->Radius());
    }
};

// Balls of the group or of the groups below it; a contact when both its bodies are such balls. The
// group, its reading, listing and saving are the same in both programs.
class GroupRangeElementBase : public RangeElement {
public:
    int32_t TypeId() const override { return GroupTypeId; }
    const char *Name() const override;
    // "not", "any", or a group's name; a later name replaces an earlier one.
    int ParseModifier(Command &command, int &position) override;
    bool LacksValue() const override { return group_ == nullptr; }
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
    // Whether a body is a ball of the group.
    template <class Body> bool InGroup(const Body *body) const {
        const BallGroup *group = Group();
        return body != nullptr && body->Kind() == BallKind && group != nullptr &&
               OwnerChainIndex(body->Rare().group, group) != 0;
    }

private:
    BallGroup *group_ = nullptr;
    int32_t savedIndex_ = 0;
    mutable String name_;
};

template <class D> class GroupRangeElement : public GroupRangeElementBase {
public:
    std::unique_ptr<RangeElement> Clone() const override {
        return std::make_unique<GroupRangeElement>(*this);
    }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override {
        return MatchesKeyword(GroupKeyword, command, position) ? std::make_unique<GroupRangeElement>()
                                                               : nullptr;
    }
    bool Contains(const Vector3D &, ListItem *object) const override {
        using Contact = typename D::Contact;
        const int32_t kind = object->KindId();
        if (kind != BallKind && kind != Contact::KindCode)
            return true;
        if (kind == BallKind)
            return InGroup(static_cast<typename D::Body *>(object));
        const Contact &contact = *static_cast<Contact *>(object);
        return InGroup(contact.End1()) && InGroup(contact.End2());
    }
};

template <class D> class IdRangeElement : public RangeIdInterval {
public:
    std::unique_ptr<RangeElement> Clone() const override { return std::make_unique<IdRangeElement>(*this); }
    int32_t TypeId() const override { return 102; }
    const char *Name() const override { return IdLabel.Text(); }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override {
        return MatchesKeyword(IdKeyword, command, position) ? std::make_unique<IdRangeElement>() : nullptr;
    }
    bool Contains(const Vector3D &, ListItem *object) const override {
        if (object->KindId() == D::Clump::KindCode)
            return Holds(static_cast<typename D::Clump *>(object)->id);
        return TestBodies<D>(object, [this](const typename D::Body &body) { return Holds(body.id); });
    }
};

// A ball with a contact of the joint set, or a contact of it.
template <class D> class JsetRangeElement : public RangeIdInterval {
public:
    std::unique_ptr<RangeElement> Clone() const override { return std::make_unique<JsetRangeElement>(*this); }
    int32_t TypeId() const override { return 103; }
    const char *Name() const override { return JsetLabel.Text(); }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override {
        return MatchesKeyword(JsetKeyword, command, position) ? std::make_unique<JsetRangeElement>()
                                                              : nullptr;
    }
    bool Contains(const Vector3D &, ListItem *object) const override {
        using Contact = typename D::Contact;
        const int32_t kind = object->KindId();
        if (kind == Contact::KindCode)
            return Holds(static_cast<Contact *>(object)->Rare().jointSet);
        if (kind != BallKind)
            return true;
        const typename D::Ball *ball = static_cast<typename D::Ball *>(object);
        for (const Contact *c = ball->contacts; c != nullptr; c = c->NextAt(ball))
            if (Holds(c->Rare().jointSet))
                return true;
        return false;
    }
};

template <class D> class ColorRangeElement : public RangeIdInterval {
public:
    std::unique_ptr<RangeElement> Clone() const override {
        return std::make_unique<ColorRangeElement>(*this);
    }
    int32_t TypeId() const override { return 104; }
    const char *Name() const override { return ColorLabel.Text(); }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override {
        return MatchesKeyword(ColorKeyword, command, position) ? std::make_unique<ColorRangeElement>()
                                                               : nullptr;
    }
    bool Contains(const Vector3D &, ListItem *object) const override {
        return TestBodies<D>(object, [this](const typename D::Body &body) { return Holds(body.color); });
    }
};

} // namespace modelranges

// The model's range elements of the dimension, after the generic ones; once.
template <class D> void RegisterModelRangeElementsOf() {
    using namespace modelranges;
    static const RadiusRangeElement<D> radius;
    static const GroupRangeElement<D> group;
    static const IdRangeElement<D> id;
    static const JsetRangeElement<D> jset;
    static const ColorRangeElement<D> color;
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const RangeElement *prototype :
         std::initializer_list<const RangeElement *>{&radius, &group, &id, &jset, &color})
        RegisterRangeElement(*prototype);
}
