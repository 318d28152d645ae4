#include "model/intrinsics/ModelRangeElements.h"

#include "durv/ranges/RangeElement.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/file/RangeFields.h"
#include "model/balls/Ball.h"
#include "model/clumps/Clump.h"
#include "model/contacts/Contact.h"
#include "model/groups/BallGroup.h"

#include <initializer_list>
#include <ostream>

namespace {

const ModelCommandKeyword KwRadius("radius");
const ModelCommandKeyword KwGroup("group");
const ModelCommandKeyword KwId("id");
const ModelCommandKeyword KwJset("jset");
const ModelCommandKeyword KwColor("color");
const ModelGeneralMessage RadiusLabel("Radius");
const ModelGeneralMessage GroupLabel("Group %1");
const ModelGeneralMessage IdLabel("ID");
const ModelGeneralMessage JsetLabel("Jset");
const ModelGeneralMessage ColorLabel("Color");

bool IsBodyKind(int32_t kind) {
    return kind == BallKind || kind == WallKind || kind == OldWallKind || kind == FlatWallKind;
}

// The test of a body property: bodies by their own value, contacts by both ends'; other objects pass.
template <class Test> bool TestBodies(ListNode *object, Test test) {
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

class RadiusRangeElement : public RangeInterval {
public:
    std::unique_ptr<RangeElement> Clone() const override {
        return std::make_unique<RadiusRangeElement>(*this);
    }
    int32_t TypeId() const override { return 100; }
    const char *Name() const override { return RadiusLabel.Text(); }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override {
        return MatchesKeyword(KwRadius, command, position) ? std::make_unique<RadiusRangeElement>() : nullptr;
    }
    bool Contains(const Vector3D &, ListNode *object) const override {
        return object->KindId() != BallKind || Holds(static_cast<Ball *>(object)->radius);
    }
};

constexpr int32_t GroupTypeId = 101;

// Balls of the group or of the groups below it; a contact when both its bodies are such balls.
class GroupRangeElement : public RangeElement {
public:
    std::unique_ptr<RangeElement> Clone() const override {
        return std::make_unique<GroupRangeElement>(*this);
    }
    int32_t TypeId() const override { return GroupTypeId; }
    const char *Name() const override {
        name_ = FormatMessageArgs(GroupLabel.Text(), GroupName(Group()));
        return name_.Text();
    }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override {
        return MatchesKeyword(KwGroup, command, position) ? std::make_unique<GroupRangeElement>() : nullptr;
    }
    // "not", "any", or a group's name; a later name replaces an earlier one.
    int ParseModifier(Command &command, int &position) override {
        if (RangeElement::ParseModifier(command, position) == ReadOk)
            return ReadOk;
        int next = position;
        String name;
        if (const int code = command.GetString(&name, nullptr, false, &next))
            return code;
        BallGroup *found = LookupGroup(name);
        if (found == nullptr)
            return ReadUnrecognized;
        group_ = found;
        position = next;
        return ReadOk;
    }
    bool Contains(const Vector3D &, ListNode *object) const override {
        const int32_t kind = object->KindId();
        if (kind != BallKind && kind != Contact::KindCode)
            return true;
        const BallGroup *group = Group();
        const auto inGroup = [group](const Body *body) {
            return body != nullptr && body->Kind() == BallKind && group != nullptr &&
                   OwnerChainIndex(body->Rare().group, group) != 0;
        };
        if (kind == BallKind)
            return inGroup(static_cast<Body *>(object));
        const Contact &contact = *static_cast<Contact *>(object);
        return inGroup(contact.End1()) && inGroup(contact.End2());
    }
    // The base line alone: the name holds the group.
    void Print(std::ostream &out, int indent) const override {
        RangeElement::Print(out, indent);
        out << std::endl;
    }
    // The group's list index in the save file, its name on the process channel.
    void Write(RangeFieldWriter &out) const override {
        RangeElement::Write(out);
        if (out.ToChannel())
            out.Text(String(GroupName(Group())));
        else
            out.I32(GroupIndex(Group()));
    }
    void Read(RangeFieldReader &in) override {
        RangeElement::Read(in);
        group_ = nullptr;
        if (!in.FromChannel()) {
            savedIndex_ = in.I32();
            return;
        }
        const String name = in.Text();
        if (!name.IsEmpty())
            group_ = &FindOrCreateGroup(name, nullptr);
    }
    void Relink() override { group_ = GroupAt(static_cast<uint32_t>(savedIndex_)); }
    // Null once the group is deleted: an element can outlive its group in a named range.
    BallGroup *Group() const { return IsListedGroup(group_) ? group_ : nullptr; }
    void SetGroup(BallGroup *group) { group_ = group; }

private:
    BallGroup *group_ = nullptr;
    int32_t savedIndex_ = 0;
    mutable String name_;
};

class IdRangeElement : public RangeIdInterval {
public:
    std::unique_ptr<RangeElement> Clone() const override { return std::make_unique<IdRangeElement>(*this); }
    int32_t TypeId() const override { return 102; }
    const char *Name() const override { return IdLabel.Text(); }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override {
        return MatchesKeyword(KwId, command, position) ? std::make_unique<IdRangeElement>() : nullptr;
    }
    bool Contains(const Vector3D &, ListNode *object) const override {
        if (object->KindId() == Clump::KindCode)
            return Holds(static_cast<Clump *>(object)->id);
        return TestBodies(object, [this](const Body &body) { return Holds(body.id); });
    }
};

// A ball with a contact of the joint set, or a contact of it.
class JsetRangeElement : public RangeIdInterval {
public:
    std::unique_ptr<RangeElement> Clone() const override { return std::make_unique<JsetRangeElement>(*this); }
    int32_t TypeId() const override { return 103; }
    const char *Name() const override { return JsetLabel.Text(); }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override {
        return MatchesKeyword(KwJset, command, position) ? std::make_unique<JsetRangeElement>() : nullptr;
    }
    bool Contains(const Vector3D &, ListNode *object) const override {
        const int32_t kind = object->KindId();
        if (kind == Contact::KindCode)
            return Holds(static_cast<Contact *>(object)->Rare().jointSet);
        if (kind != BallKind)
            return true;
        const Ball *ball = static_cast<Ball *>(object);
        for (const Contact *c = ball->contacts; c != nullptr; c = c->NextAt(ball))
            if (Holds(c->Rare().jointSet))
                return true;
        return false;
    }
};

class ColorRangeElement : public RangeIdInterval {
public:
    std::unique_ptr<RangeElement> Clone() const override {
        return std::make_unique<ColorRangeElement>(*this);
    }
    int32_t TypeId() const override { return 104; }
    const char *Name() const override { return ColorLabel.Text(); }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override {
        return MatchesKeyword(KwColor, command, position) ? std::make_unique<ColorRangeElement>() : nullptr;
    }
    bool Contains(const Vector3D &, ListNode *object) const override {
        return TestBodies(object, [this](const Body &body) { return Holds(body.color); });
    }
};

} // namespace

BallGroup *RangeElementGroup(const RangeElement &element) {
    return element.TypeId() == GroupTypeId ? static_cast<const GroupRangeElement &>(element).Group()
                                           : nullptr;
}

void SetRangeElementGroup(RangeElement &element, BallGroup *group) {
    if (element.TypeId() == GroupTypeId)
        static_cast<GroupRangeElement &>(element).SetGroup(group);
}

void RegisterModelRangeElements() {
    static const RadiusRangeElement radius;
    static const GroupRangeElement group;
    static const IdRangeElement id;
    static const JsetRangeElement jset;
    static const ColorRangeElement color;
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const RangeElement *prototype :
         std::initializer_list<const RangeElement *>{&radius, &group, &id, &jset, &color})
        RegisterRangeElement(*prototype);
}
