/*
 * Draws a model item from a list of primitives that the derived class fills in BuildDisplayList.
 * Setters that alter primitives call Touch, and the next Draw then rebuilds; the outline and sort
 * setters only ask for a redraw. With link_ set, Draw goes through merged_, where the item gathers
 * its own primitives and those of the linked active items after it in the view's list. Partners
 * gathered this way skip their own turn through drawnByPartner_, which relies on items being drawn
 * in list order.
 */
#include "graph/modelitems/Item3D.h"

#include "graph/items/PlotItemList.h"
#include "graph/modelitems/OfferedKeywords.h"
#include "graph/style/NamedColors.h"
#include "graph/views/ModelView.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"

namespace {

const char *const ItemCategory = "Library Plot Item Command";
const Keyword KwSort("sort", ItemCategory);
const Keyword KwLink("link", ItemCategory);
const Keyword KwOutline("outline", ItemCategory);
const Keyword KwShade("shade", ItemCategory);
const Keyword KwNumShade("numshade", ItemCategory);

const GeneralMessage ShadeLabel("       Shade : ");
const GeneralMessage NumShadeLabel("   Num Shade : ");
const GeneralMessage OutlineLabel("     Outline : ");
const GeneralMessage OutlineColorLabel(" Outline Col : ");
const GeneralMessage SortLabel("        Sort : ");
const GeneralMessage LinkLabel("        Link : ");

enum Option { SortOption = 1, LinkOption, OutlineOption, ShadeOption, NumShadeOption };

} // namespace

::Color Item3D::ReadColorRecord(File &stream) {
    std::uint8_t bytes[4];
    stream.Read(bytes, 4);
    return ::Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

void Item3D::WriteColorRecord(File &stream, const ::Color &color) {
    const std::uint8_t bytes[4] = {color.red, color.green, color.blue, color.gray};
    stream.Write(bytes, 4);
}

Item3D::Item3D(ModelView *view, bool prototype, float scale) : ModelPlotItem(view, prototype, scale) {}

bool Item3D::IsDisplayListItem() { return true; }
bool Item3D::HasShade() { return false; }
bool Item3D::HasNumShade() { return false; }
bool Item3D::HasOutline() { return false; }

void Item3D::SetColor(std::int32_t index, const ::Color &color) {
    PlotItem::SetColor(index, color);
    Touch();
}

void Item3D::Invalidate() {
    own_.Clear();
    Touch();
}

// The base keeps the flag and marks the view; the list holds its own copy of the flag and must be
// rebuilt too.
void Item3D::SetShowId(bool on) {
    ModelPlotItem::SetShowId(on);
    own_.SetShowIds(on);
    SetChanged();
}

void Item3D::SetWireframe(bool on) {
    ModelPlotItem::SetWireframe(on);
    Touch();
}

void Item3D::SetTransparency(std::int32_t value) {
    ModelPlotItem::SetTransparency(value);
    Touch();
}

void Item3D::SetShade(bool on) {
    own_.SetShade(on);
    Touch();
}

void Item3D::SetNumShade(int n) {
    own_.SetNumShade(n);
    Touch();
}

// The merged lists of this item and its partners hold each other's primitives: all of them rebuild.
void Item3D::SetLink(bool on) {
    // An unchanged value returns early, which spares the partners a rebuild.
    if (Linked() == on)
        return;
    link_ = on;
    TouchLinkedPartners();
    Touch();
}

void Item3D::SetOutline(bool on) {
    own_.SetOutline(on, own_.OutlineColor());
    MarkViewChanged();
}

void Item3D::SetOutlineColor(const ::Color &color) {
    own_.SetOutline(own_.Outline(), color);
    MarkViewChanged();
}

void Item3D::SetSort(bool on) {
    own_.SetSort(on);
    MarkViewChanged();
}

// Inactive partners are touched as well, unlike in NextLinked, so they rebuild once they draw
// again.
void Item3D::TouchLinkedPartners() {
    if (!View())
        return;
    PlotItemList &items = View()->Items();
    for (PlotItem *item = items.First(); item; item = items.NextOf(item)) {
        auto *other = item->IsDisplayListItem() ? dynamic_cast<Item3D *>(item) : nullptr;
        if (other && other != this && other->Linked())
            other->Touch();
    }
}

void Item3D::Changed(int kind) {
    // Runs for every kind, because a partner's merged list may hold this item's primitives.
    TouchLinkedPartners();
    if (kind == 2 && !IsActive()) {
        own_.Clear();
        merged_.Clear();
        Touch();
    }
}

void Item3D::CopyFrom(PlotItem &other) {
    ModelPlotItem::CopyFrom(other);
    auto *source = dynamic_cast<Item3D *>(&other);
    if (!source)
        return;
    own_.SetOutline(source->own_.Outline(), source->own_.OutlineColor());
    own_.SetSort(source->own_.SortEnabled());
    SetShade(source->Shade());
    SetNumShade(source->NumShade());
    // The base copies only its own id flag, so the list's copy has to follow.
    own_.SetShowIds(source->own_.ShowIds());
    link_ = source->link_;
}

Item3D *Item3D::NextLinked(Item3D *after) {
    if (!View())
        return nullptr;
    PlotItemList &items = View()->Items();
    // The search starts behind the given item and does not wrap, so an item gathers only later
    // ones and the last linked item finds none.
    for (PlotItem *item = items.NextOf(after); item; item = items.NextOf(item)) {
        if (!item->IsDisplayListItem() || !item->IsActive())
            continue;
        auto *next = dynamic_cast<Item3D *>(item);
        if (next && next->Linked())
            return next;
    }
    return nullptr;
}

bool Item3D::DepthStale() { return View() && View()->DepthStale(); }

// The change flag is read first because the base draw clears it. The base draw also runs for an
// item a partner has drawn, so that its caption line is written and its flag cleared.
// drawnByPartner_ then returns to 1, so the skip lasts one draw.
void Item3D::Draw() {
    const bool changed = IsChanged();
    ModelPlotItem::Draw();
    if (!drawnByPartner_) {
        drawnByPartner_ = 1;
        return;
    }
    if (changed)
        BuildDisplayList();
    Window3D *window = Window();
    if (!window)
        return;
    if (link_)
        DrawMerged(*window, changed);
    else
        DrawOwn(*window);
}

void Item3D::DrawScaled() {
    own_.SetLabelSize(Scale(), Scale());
    // Named with its class so that a derived Draw can call DrawScaled without calling itself
    // again.
    Item3D::Draw();
}

void Item3D::DrawOwn(Window3D &window) {
    if (DepthStale())
        own_.MarkUnsorted();
    own_.Draw(window);
}

void Item3D::DrawMerged(Window3D &window, bool changed) {
    merged_.CopySettings(own_);
    bool later = false;
    bool laterChanged = false;
    // A change in a later partner makes the merged list out of date even when this item is
    // unchanged.
    for (Item3D *next = NextLinked(this); next; next = NextLinked(next)) {
        later = true;
        laterChanged = laterChanged || next->IsChanged();
    }
    // With shading on and a later partner present, the merged list is rebuilt at every draw.
    if (changed || laterChanged || (own_.Shade() && later))
        RebuildMerged(window, changed);
    if (DepthStale())
        merged_.MarkUnsorted();
    // The merged primitives draw with the shading of the lists that made them, prepared for this
    // window even when the partners were not rebuilt.
    own_.Prepare(window);
    for (Item3D *next = NextLinked(this); next; next = NextLinked(next))
        next->own_.Prepare(window);
    merged_.Draw(window);
}

// Say items 1, 2 and 3 are linked and item 1 changed: Draw has already built list 1, which is
// appended, then 2 and 3 are built and appended and their drawnByPartner_ becomes 0. At their
// turns they set it back to 1 and return.
void Item3D::RebuildMerged(Window3D &window, bool built) {
    merged_.Clear();
    merged_.MarkUnsorted();
    // The own primitives sit in the list just cleared unless this draw rebuilt them.
    if (!built && own_.Count() == 0)
        BuildDisplayList();
    merged_.Append(own_);
    for (Item3D *next = NextLinked(this); next; next = NextLinked(next)) {
        // Built even if unchanged, since the partner's earlier primitives went into the list
        // cleared above.
        next->BuildDisplayList();
        next->own_.Prepare(window);
        merged_.Append(next->own_);
        next->drawnByPartner_ = 0;
    }
}

// Only a word the base does not recognize is tried here. A failed match is handed back as its
// code, so a derived class can go on with its own words.
int Item3D::Parse(Command &command, int *position) {
    const int code = ModelPlotItem::Parse(command, position);
    if (code != ReadUnrecognized)
        return code;
    OfferedKeywords offered;
    offered.Add(KwSort, SortOption);
    offered.Add(KwLink, LinkOption);
    offered.Add(KwOutline, OutlineOption, HasOutline());
    offered.Add(KwShade, ShadeOption, HasShade());
    offered.Add(KwNumShade, NumShadeOption, HasNumShade());
    int which = 0;
    if (const int matched = offered.Match(command, &which, position); matched != ReadOk)
        return matched;
    switch (which) {
    case SortOption:
        SetSort(command.Bool(position));
        break;
    case LinkOption:
        SetLink(command.Bool(position));
        break;
    case OutlineOption:
        ParseOutline(command, position);
        break;
    case ShadeOption:
        SetShade(command.Bool(position));
        break;
    default:
        SetNumShade(command.Int(position));
        break;
    }
    return ReadOk;
}

void Item3D::ParseOutline(Command &command, int *position) {
    // A truth value sets the flag and keeps the colour; anything else is read as a colour and
    // leaves the flag as it was.
    bool on = false;
    if (command.GetBool(&on, position) == ReadOk) {
        SetOutline(on);
        return;
    }
    ::Color color;
    const int code = ParseColor(color, command, position);
    command.CheckParameters(code, position);
    SetOutlineColor(color);
}

void Item3D::List(Console &console) {
    ModelPlotItem::List(console);
    PaginationScope scope(console);
    ListOptions(console);
}

void Item3D::ListOptions(Console &console) {
    if (HasShade())
        console << ShadeLabel << OnOffText(Shade()) << "\n";
    if (HasNumShade())
        console << NumShadeLabel << NumShade() << "\n";
    if (HasOutline()) {
        console << OutlineLabel << OnOffText(own_.Outline()) << "\n";
        console << OutlineColorLabel << DescribeColor(own_.OutlineColor()) << "\n";
    }
    // Sort and link depend on no Has method, here or in Parse.
    console << SortLabel << OnOffText(own_.SortEnabled()) << "\n";
    console << LinkLabel << OnOffText(Linked()) << "\n";
}

// The order is the file format and Restore must follow it. After the base record come 9 bytes: the
// outline flag, four of colour, then sort, shade, number and link. The number takes one byte, so
// only 0 to 255 come back as saved.
void Item3D::Save(File &stream) {
    ModelPlotItem::Save(stream);
    stream.WriteU8(own_.Outline());
    WriteColorRecord(stream, own_.OutlineColor());
    stream.WriteU8(own_.SortEnabled());
    stream.WriteU8(own_.Shade());
    stream.WriteU8(std::uint8_t(own_.NumShade()));
    stream.WriteU8(link_);
}

void Item3D::Restore(File &stream) {
    ModelPlotItem::Restore(stream);
    // Read into a variable first: as two arguments of one call, the flag and the colour could be
    // read in either order.
    const bool outline = stream.ReadU8() != 0;
    own_.SetOutline(outline, ReadColorRecord(stream));
    Touch();
    own_.SetSort(stream.ReadU8() != 0);
    Touch();
    SetShade(stream.ReadU8() != 0);
    SetNumShade(stream.ReadU8());
    link_ = stream.ReadU8();
}
