/*
 * Defines the words and labels of the model's range elements, and the parts of the group element
 * that do not depend on the dimension. When an element is read back, its group comes by name from
 * the process channel or by list index from a file, and Relink turns that index into a group. The
 * two plain functions at the end give access to the group of an element known only by its base
 * type.
 */
#include "model/intrinsics/ModelRangeElements.h"

#include "durv/ranges/RangeElement.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/file/RangeFields.h"
#include "model/balls/Ball.h"
#include "model/clumps/Clump.h"
#include "model/contacts/Contact.h"
#include "model/groups/BallGroup.h"
#include "model/intrinsics/ModelRangeElementsOf.h"

#include <ostream>

namespace {

const ModelCommandKeyword KwRadius("radius");
const ModelCommandKeyword KwGroup("group");
const ModelCommandKeyword KwId("id");
const ModelCommandKeyword KwJset("jset");
const ModelCommandKeyword KwColor("color");
const ModelGeneralMessage RadiusText("Radius");
const ModelGeneralMessage GroupText("Group %1");
const ModelGeneralMessage IdText("ID");
const ModelGeneralMessage JsetText("Jset");
const ModelGeneralMessage ColorText("Color");

} // namespace

namespace modelranges {

// The objects stay private to this unit, and the element templates reach them through these
// references. GroupText needs none, as only Name below uses it.
const Message &RadiusKeyword = KwRadius;
const Message &GroupKeyword = KwGroup;
const Message &IdKeyword = KwId;
const Message &JsetKeyword = KwJset;
const Message &ColorKeyword = KwColor;
const Message &RadiusLabel = RadiusText;
const Message &IdLabel = IdText;
const Message &JsetLabel = JsetText;
const Message &ColorLabel = ColorText;

const char *GroupRangeElementBase::Name() const {
    // Kept in name_ because the caller gets a bare pointer into the text; the next Name call on
    // this element replaces it.
    name_ = FormatMessageArgs(GroupText.Text(), GroupName(Group()));
    return name_.Text();
}

int GroupRangeElementBase::ParseModifier(Command &command, int &position) {
    if (RangeElement::ParseModifier(command, position) == ReadOk)
        return ReadOk;
    // Reading advances a copy, so a failed read or an unknown group leaves both position and
    // group_ as they were.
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

void GroupRangeElementBase::Print(std::ostream &out, int indent) const {
    RangeElement::Print(out, indent);
    out << std::endl;
}

void GroupRangeElementBase::Write(RangeFieldWriter &out) const {
    RangeElement::Write(out);
    if (out.ToChannel())
        out.Text(String(GroupName(Group())));
    else
        out.I32(GroupIndex(Group()));
}

void GroupRangeElementBase::Read(RangeFieldReader &in) {
    RangeElement::Read(in);
    group_ = nullptr;
    if (!in.FromChannel()) {
        // Only the index is stored here; group_ stays null until Relink resolves it.
        savedIndex_ = in.I32();
        return;
    }
    const String name = in.Text();
    // A group missing on the receiving side is created; an empty name leaves group_ null.
    if (!name.IsEmpty())
        group_ = &FindOrCreateGroup(name, nullptr);
}

void GroupRangeElementBase::Relink() { group_ = GroupAt(static_cast<uint32_t>(savedIndex_)); }

} // namespace modelranges

BallGroup *RangeElementGroup(const RangeElement &element) {
    using modelranges::GroupRangeElementBase;
    // The cast checks nothing, so the type id has to settle it first.
    return element.TypeId() == modelranges::GroupTypeId
               ? static_cast<const GroupRangeElementBase &>(element).Group()
               : nullptr;
}

void SetRangeElementGroup(RangeElement &element, BallGroup *group) {
    if (element.TypeId() == modelranges::GroupTypeId)
        static_cast<modelranges::GroupRangeElementBase &>(element).SetGroup(group);
}

void RegisterModelRangeElements() { RegisterModelRangeElementsOf<Dim3>(); }
