#include "model/intrinsics/ModelRangeElements.h"

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/file/RangeFields.h"
#include "model/balls/Ball.h"
#include "model/clumps/Clump.h"
#include "model/contacts/Contact.h"
#include "model/dimension/Dim3.h"
#include "model/intrinsics/ModelRangeElementsOf.h"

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

} // namespace

const char *RadiusRangeElement::Name() const { return RadiusLabel.Text(); }
bool RadiusRangeElement::Matches(Command &command, int &position) {
    return MatchesKeyword(KwRadius, command, position);
}

const char *GroupRangeElement::Name() const {
    name_ = FormatMessageArgs(GroupLabel.Text(), GroupName(Group()));
    return name_.Text();
}

bool GroupRangeElement::Matches(Command &command, int &position) {
    return MatchesKeyword(KwGroup, command, position);
}

int GroupRangeElement::ParseModifier(Command &command, int &position) {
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

void GroupRangeElement::Print(std::ostream &out, int indent) const {
    RangeElement::Print(out, indent);
    out << std::endl;
}

void GroupRangeElement::Write(RangeFieldWriter &out) const {
    RangeElement::Write(out);
    if (out.ToChannel())
        out.Text(String(GroupName(Group())));
    else
        out.I32(GroupIndex(Group()));
}

void GroupRangeElement::Read(RangeFieldReader &in) {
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

void GroupRangeElement::Relink() { group_ = GroupAt(static_cast<uint32_t>(savedIndex_)); }

const char *IdRangeElement::Name() const { return IdLabel.Text(); }
bool IdRangeElement::Matches(Command &command, int &position) {
    return MatchesKeyword(KwId, command, position);
}

const char *JsetRangeElement::Name() const { return JsetLabel.Text(); }
bool JsetRangeElement::Matches(Command &command, int &position) {
    return MatchesKeyword(KwJset, command, position);
}

const char *ColorRangeElement::Name() const { return ColorLabel.Text(); }
bool ColorRangeElement::Matches(Command &command, int &position) {
    return MatchesKeyword(KwColor, command, position);
}

template <> bool ClumpIdOf<Dim3>(ListNode *object, int32_t &id) {
    if (object->KindId() != Clump::KindCode)
        return false;
    id = static_cast<Clump *>(object)->id;
    return true;
}

BallGroup *RangeElementGroup(const RangeElement &element) {
    return element.TypeId() == GroupRangeElement::GroupTypeId
               ? static_cast<const GroupRangeElement &>(element).Group()
               : nullptr;
}

void SetRangeElementGroup(RangeElement &element, BallGroup *group) {
    if (element.TypeId() == GroupRangeElement::GroupTypeId)
        static_cast<GroupRangeElement &>(element).SetGroup(group);
}

void RegisterModelRangeElements() { RegisterModelRangeElementsOf<Dim3>(); }
