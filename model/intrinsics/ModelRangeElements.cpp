#include "model/intrinsics/ModelRangeElements.h"

#include "durv/ranges/RangeElement.h"
#include "kernel/core/Message.h"
#include "model/balls/Ball.h"
#include "model/clumps/Clump.h"
#include "model/contacts/Contact.h"

namespace {

const ModelCommandKeyword KwRadius("radius");
const ModelCommandKeyword KwId("id");
const ModelCommandKeyword KwColor("color");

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
        return contact.end1 != nullptr && contact.end2 != nullptr && test(*contact.end1) &&
               test(*contact.end2);
    }
    return true;
}

class RadiusRangeElement : public RangeInterval {
public:
    std::unique_ptr<RangeElement> Clone() const override {
        return std::make_unique<RadiusRangeElement>(*this);
    }
    int32_t TypeId() const override { return 100; }
    const char *Name() const override { return "Radius"; }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override {
        return MatchesKeyword(KwRadius, command, position) ? std::make_unique<RadiusRangeElement>() : nullptr;
    }
    bool Contains(const Vector3D &, ListNode *object) const override {
        return object->KindId() != BallKind || Holds(static_cast<Ball *>(object)->radius);
    }
};

class IdRangeElement : public RangeIdInterval {
public:
    std::unique_ptr<RangeElement> Clone() const override { return std::make_unique<IdRangeElement>(*this); }
    int32_t TypeId() const override { return 102; }
    const char *Name() const override { return "ID"; }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override {
        return MatchesKeyword(KwId, command, position) ? std::make_unique<IdRangeElement>() : nullptr;
    }
    bool Contains(const Vector3D &, ListNode *object) const override {
        if (object->KindId() == Clump::KindCode)
            return Holds(static_cast<Clump *>(object)->id);
        return TestBodies(object, [this](const Body &body) { return Holds(body.id); });
    }
};

class ColorRangeElement : public RangeIdInterval {
public:
    std::unique_ptr<RangeElement> Clone() const override {
        return std::make_unique<ColorRangeElement>(*this);
    }
    int32_t TypeId() const override { return 104; }
    const char *Name() const override { return "Color"; }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override {
        return MatchesKeyword(KwColor, command, position) ? std::make_unique<ColorRangeElement>() : nullptr;
    }
    bool Contains(const Vector3D &, ListNode *object) const override {
        return TestBodies(object, [this](const Body &body) { return Holds(body.color); });
    }
};

} // namespace

void RegisterModelRangeElements() {
    static const RadiusRangeElement radius;
    static const IdRangeElement id;
    static const ColorRangeElement color;
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterRangeElement(radius);
    RegisterRangeElement(id);
    RegisterRangeElement(color);
}
