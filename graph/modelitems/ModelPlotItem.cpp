/*
 * Holds the settings that model items share, from scale and maximum to transparency and cutting
 * plane. The Has methods, false here, let a derived item open each option to Parse. Settings that
 * affect built primitives call Touch, which raises changed_, while others at most mark the view;
 * Draw lowers changed_ again. StartPicture and Header form a second path, which hands the item's
 * data to an automation client instead of drawing it.
 */
#include "graph/modelitems/ModelPlotItem.h"

#include "graph/modelitems/OfferedKeywords.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/views/ModelView.h"
#include "kernel/app/SaveHeader.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"

#include <iomanip>

namespace {

const char *const ItemCategory = "Library Plot Item Command";
const Keyword KwScale("scale", ItemCategory);
const Keyword KwMaximum("maximum", ItemCategory);
const Keyword KwAutomatic("automatic", ItemCategory);
const Keyword KwId("id", ItemCategory);
const Keyword KwWireframe("wireframe", ItemCategory);
const Keyword KwTransparency("transparency", ItemCategory);
const Keyword KwPlane("plane", ItemCategory);
const Keyword KwOn("on", ItemCategory);
const Keyword KwFront("front", ItemCategory);
const Keyword KwBehind("behind", ItemCategory);
const Keyword KwOnFront("onfront", ItemCategory);
const Keyword KwOnBehind("onbehind", ItemCategory);
const Keyword KwFrontBehind("frontbehind", ItemCategory);
const Keyword KwOnFrontBehind("onfrontbehind", ItemCategory);
const Keyword KwOff("off", ItemCategory);
const Keyword KwSlice("slice", ItemCategory);
const Keyword KwRange("range", ItemCategory);

const GeneralMessage CaptionPlaneLabel("  Cutting Plane : ");
const GeneralMessage PlaneOnText("On ");
const GeneralMessage PlaneFrontText("Front ");
const GeneralMessage PlaneBehindText("Behind ");
const GeneralMessage ScaleLabel("       Scale : ");
const GeneralMessage MaximumLabel("     Maximum : ");
const GeneralMessage IdLabel("          ID : ");
const GeneralMessage PlaneLabel("       Plane : ");
const GeneralMessage RangeLabel("       Range : ");
const GeneralMessage AutoText("Auto");
const GeneralMessage NoneText("None");

// PlaneOption must stay last: Parse numbers the plane words upwards from it, so front, at index 2,
// becomes option 9.
enum Option {
    ScaleOption = 1,
    MaximumOption,
    IdOption,
    WireframeOption,
    TransparencyOption,
    RangeOption,
    PlaneOption
};

// The cutting-plane words in their matching order, with the flags each sets.
struct PlaneWordEntry {
    const Keyword *word;
    std::int32_t flags;
};
// Joined words carry the bits of their parts: onfront 11 is 9 | 2, onbehind 13 is 9 | 4 and
// frontbehind 6 is 2 | 4. The bare plane word gives 0, the same as off.
const PlaneWordEntry PlaneWords[] = {{&KwPlane, 0},       {&KwOn, 9},
                                     {&KwFront, 2},       {&KwBehind, 4},
                                     {&KwOnFront, 11},    {&KwOnBehind, 13},
                                     {&KwFrontBehind, 6}, {&KwOnFrontBehind, 15},
                                     {&KwOff, 0},         {&KwSlice, ModelPlotItem::PlaneSlice}};

} // namespace

ModelPlotItem::ModelPlotItem(ModelView *view, bool prototype, float scale)
    : PlotItem(view, prototype), scale_(scale) {
    // An item may be built without a view, and then it has no cutting plane to follow.
    if (view)
        view->SubscribeCuttingPlane(ChangeListener(), 1);
}

bool ModelPlotItem::HasScale() { return false; }
bool ModelPlotItem::HasMaximum() { return false; }
bool ModelPlotItem::HasRange() { return false; }
bool ModelPlotItem::HasId() { return false; }
bool ModelPlotItem::HasWireframe() { return false; }
bool ModelPlotItem::HasTransparency() { return false; }
bool ModelPlotItem::HasCuttingPlane() { return false; }

// Slicing alone does not count, so such an item writes no caption line and ignores notice 1.
bool ModelPlotItem::CuttingPlaneActive() { return planeFlags_ != 0 && planeFlags_ != PlaneSlice; }

// The item's flag makes a display list rebuild at the next draw, and the view's mark asks for that
// draw.
void ModelPlotItem::Touch() {
    changed_ = 1;
    MarkViewChanged();
}

void ModelPlotItem::OnChangeNotice(std::int32_t value) {
    // 0 asks for a redraw, 1 for a rebuild if the cutting plane is active for this item, 2 for a
    // rebuild in every case; other values are ignored.
    switch (value) {
    case 0:
        MarkViewChanged();
        break;
    case 1:
        if (CuttingPlaneActive())
            Touch();
        break;
    case 2:
        Touch();
        break;
    default:
        break;
    }
}

// Both tests must pass: version 301 with build 236 is recent, but version 301 with build 235 is
// not, nor is version 300 with any build.
bool ModelPlotItem::RecordIsRecent() { return RestoredVersion() > 300 && RestoredBuild() >= 236; }

// Null without a view, so callers test it before drawing, as Item3D::Draw does.
Window3D *ModelPlotItem::Window() { return View() ? View()->PlotWindow3D() : nullptr; }

void ModelPlotItem::SetShowId(bool on) {
    showId_ = on;
    MarkViewChanged();
}

// Stores the value and marks nothing; Item3D's override adds the Touch that rebuilds the
// primitives.
void ModelPlotItem::SetWireframe(bool on) { wireframe_ = on; }

void ModelPlotItem::SetTransparency(std::int32_t value) { transparency_ = value; }

void ModelPlotItem::SetPlaneBits(std::int32_t bits, bool on) {
    // Only the given bits change: clearing 4 in 6 leaves 2.
    planeFlags_ = on ? planeFlags_ | bits : planeFlags_ & ~bits;
    Touch();
}

void ModelPlotItem::SetScale(float scale) {
    scale_ = scale;
    MarkViewChanged();
}

// A given maximum and the automatic one exclude each other, so the flag changes with the value.
void ModelPlotItem::SetMaximum(float maximum) {
    maximum_ = maximum;
    autoMaximum_ = 0;
    MarkViewChanged();
}

void ModelPlotItem::SetAutoMaximum() {
    maximum_ = 0.0f;
    autoMaximum_ = 1;
    MarkViewChanged();
}

void ModelPlotItem::SetRange(const Range &range) {
    range_ = range;
    Touch();
}

void ModelPlotItem::SetPlaneOn(bool on) { SetPlaneBits(PlaneOn, on); }
void ModelPlotItem::SetPlaneFront(bool on) { SetPlaneBits(PlaneFront, on); }
void ModelPlotItem::SetPlaneBehind(bool on) { SetPlaneBits(PlaneBehind, on); }

// Each word brings its own trailing space, so they are joined without a separator. Slicing adds no
// word.
String ModelPlotItem::PlaneText() const {
    String text;
    if (planeFlags_ & PlaneOn)
        text = text + PlaneOnText.Text();
    if (planeFlags_ & PlaneFront)
        text = text + PlaneFrontText.Text();
    if (planeFlags_ & PlaneBehind)
        text = text + PlaneBehindText.Text();
    return text;
}

void ModelPlotItem::CopyFrom(PlotItem &other) {
    PlotItem::CopyFrom(other);
    // An item of another kind gives only what the base copies; changed_ is set either way, so this
    // item rebuilds.
    if (auto *source = dynamic_cast<ModelPlotItem *>(&other)) {
        scale_ = source->scale_;
        maximum_ = source->maximum_;
        autoMaximum_ = source->autoMaximum_;
        range_ = source->range_;
        showId_ = source->showId_;
        wireframe_ = source->wireframe_;
        transparency_ = source->transparency_;
        planeFlags_ = source->planeFlags_;
    }
    changed_ = 1;
}

// Clears changed_ at the end, so a derived Draw that rebuilds on change must read the flag before
// calling this.
void ModelPlotItem::Draw() {
    PlotItem::Draw();
    if (CuttingPlaneActive())
        if (CaptionWindow *caption = Caption())
            caption->WriteLine(String(CaptionPlaneLabel.Text()) + PlaneText());
    changed_ = 0;
}

void ModelPlotItem::Invalidate() { Touch(); }

// The header points into this picture's vectors for colours, face ends, ids and indices. The
// picture must outlive the header, and a vector that grows afterwards can leave a dangling pointer
// and an old count.
ModelItemHeader ModelPlotItem::ClientPicture::Header() const {
    ModelItemHeader header;
    header.name = identity.name;
    header.alias = identity.alias;
    header.value = value;
    header.view = view;
    header.item = item;
    header.flags = flags;
    header.transparency = transparency;
    header.colorCount = std::int32_t(identity.colors.size());
    header.colors = identity.colors.data();
    header.faceEndCount = std::int32_t(faceEnds.size());
    header.faceEnds = faceEnds.data();
    header.idCount = std::int32_t(ids.size());
    header.ids = ids.data();
    header.indexCount = std::int32_t(indices.size());
    header.indices = indices.data();
    return header;
}

ModelPlotItem::ClientPicture ModelPlotItem::StartPicture(std::int32_t view, std::int32_t item,
                                                         std::uint16_t flags) {
    // The base draw runs for its side effects, such as the caption line, and is named with its
    // class so that no derived drawing starts. It clears the change flag, which is therefore put
    // back, or the next real draw would keep an old display list.
    const bool changed = IsChanged();
    ModelPlotItem::Draw();
    if (changed)
        SetChanged();
    // The three lists start empty, to be filled later. View, item and transparency are cut to 16
    // bits, so only 0 to 65535 pass unchanged.
    return ClientPicture{.identity = Identity(),
                         .view = std::uint16_t(view),
                         .item = std::uint16_t(item),
                         .flags = flags,
                         .transparency = std::uint16_t(transparency_),
                         .faceEnds = {},
                         .ids = {},
                         .indices = {}};
}

std::uint16_t ModelPlotItem::ClientFlags(bool shaded) {
    std::uint16_t flags = ModelItemHeader::BaseFlags;
    if (ShowId())
        flags |= ModelItemHeader::IdFlag;
    if (Wireframe())
        flags |= ModelItemHeader::WireframeFlag;
    if (shaded)
        flags |= ModelItemHeader::ShadedFlag;
    if (planeFlags_ & PlaneSlice)
        flags |= ModelItemHeader::SliceFlag;
    return flags;
}

// The wireframe bit is set whatever the item's own setting, and the id and shaded bits are not
// added.
std::uint16_t ModelPlotItem::FixedClientFlags() {
    const std::uint16_t flags = ModelItemHeader::BaseFlags | ModelItemHeader::WireframeFlag;
    return (planeFlags_ & PlaneSlice) ? flags | ModelItemHeader::SliceFlag : flags;
}

int ModelPlotItem::Parse(Command &command, int *position) {
    // The base has the first try at each word, so a word it takes does not reach the options
    // below, even if they share its spelling.
    const int code = PlotItem::Parse(command, position);
    if (code != ReadUnrecognized)
        return code;
    OfferedKeywords offered;
    offered.Add(KwScale, ScaleOption, HasScale());
    offered.Add(KwMaximum, MaximumOption, HasMaximum());
    offered.Add(KwId, IdOption, HasId());
    offered.Add(KwWireframe, WireframeOption, HasWireframe());
    offered.Add(KwTransparency, TransparencyOption, HasTransparency());
    const bool plane = HasCuttingPlane();
    for (std::size_t i = 0; i < std::size(PlaneWords); ++i)
        offered.Add(*PlaneWords[i].word, PlaneOption + int(i), plane);
    offered.Add(KwRange, RangeOption, HasRange());
    int which = 0;
    if (const int matched = offered.Match(command, &which, position); matched != ReadOk)
        return matched;
    switch (which) {
    case ScaleOption:
        scale_ = float(command.Real(position));
        MarkViewChanged();
        break;
    case MaximumOption:
        ParseMaximum(command, position);
        break;
    case IdOption:
        SetShowId(command.Bool(position));
        break;
    case WireframeOption:
        SetWireframe(command.Bool(position));
        break;
    case TransparencyOption:
        SetTransparency(command.Int(position));
        break;
    case RangeOption:
        range_.Parse(command);
        break;
    default:
        // The word replaces all the flags instead of adding to them: front is option 9, index 2
        // and flags 2, and a later behind leaves 4, not 6.
        planeFlags_ = PlaneWords[which - PlaneOption].flags;
        if (planeFlags_ != PlaneSlice)
            Touch();
        break;
    }
    return ReadOk;
}

void ModelPlotItem::ParseMaximum(Command &command, int *position) {
    // The keyword is tried before a number: maximum automatic stores 0 and sets the flag, maximum
    // 2.5 stores 2.5 and clears it. The null ends the list.
    static const Message *const automatic[] = {&KwAutomatic, nullptr};
    int which = 0;
    if (command.MatchKeywordList(automatic, &which, position) == ReadOk) {
        autoMaximum_ = 1;
        maximum_ = 0.0f;
    } else {
        maximum_ = float(command.Real(position));
        autoMaximum_ = 0;
    }
    MarkViewChanged();
}

void ModelPlotItem::List(Console &console) {
    PlotItem::List(console);
    PaginationScope scope(console);
    // The format stays set for the options, so 2.5 prints as 2.500e+00, while a width holds for
    // one value and is set each time.
    console << std::scientific << std::setprecision(3);
    ListOptions(console);
}

void ModelPlotItem::ListOptions(Console &console) {
    if (HasScale())
        console << ScaleLabel << std::setw(10) << scale_ << "\n";
    if (HasMaximum()) {
        console << MaximumLabel;
        if (autoMaximum_)
            console << AutoText << "\n";
        else
            console << std::setw(10) << maximum_ << "\n";
    }
    if (HasId())
        console << IdLabel << OnOffText(ShowId()) << "\n";
    if (HasCuttingPlane())
        console << PlaneLabel << " " << (planeFlags_ == 0 ? String(NoneText.Text()) : PlaneText()) << "\n";
    if (HasRange()) {
        console << RangeLabel << "\n";
        range_.Print(console);
    }
}

// The order is the file format, and Restore reads in the same sequence. Wireframe and transparency
// come last, since records that are not recent end before them.
void ModelPlotItem::Save(File &stream) {
    PlotItem::Save(stream);
    stream.WriteF32(scale_);
    stream.WriteF32(maximum_);
    stream.WriteU8(autoMaximum_);
    range_.Save(stream);
    stream.WriteU8(showId_);
    stream.WriteI32(planeFlags_);
    stream.WriteU8(wireframe_);
    stream.WriteI32(transparency_);
}

void ModelPlotItem::Restore(File &stream) {
    PlotItem::Restore(stream);
    scale_ = stream.ReadF32();
    maximum_ = stream.ReadF32();
    autoMaximum_ = stream.ReadU8();
    range_.Restore(stream);
    showId_ = stream.ReadU8();
    planeFlags_ = stream.ReadI32();
    // For an older record nothing is read here, so the stream stays at the start of what follows
    // and both settings keep their present values.
    if (RecordIsRecent()) {
        wireframe_ = stream.ReadU8();
        transparency_ = stream.ReadI32();
    }
}

void ModelPlotItem::Relink() { range_.Relink(); }
