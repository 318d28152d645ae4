/*
 * Keeps a view's plot items in drawing order, numbered from 1, and carries out the commands that
 * add, change and print them. The list owns its items: new ones are handed over to it and Destroy
 * deletes them. Removing, moving and renumbering raise revision_, which lets DrawAll notice that
 * the list changed during its walk. Two flags shared by all lists link the reading of an old wall
 * item in Factory with the next DrawAll.
 */
#include "graph/items/PlotItemList.h"

#include "graph/items/PlotItem.h"
#include "graph/items/PlotItemPrototypes.h"
#include "graph/views/ModelView.h"
#include "kernel/app/SaveHeader.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"

#include <algorithm>
#include <memory>

namespace {

const ErrorMessage NotExistText("Plotitem %1 does not exist");
const ErrorMessage InvalidNumberText("Invalid plotitem id number");
const GeneralMessage ListHeaderText(" Number  Name\n ------  --------------------\n");

// Files before this revision saved the wall item under its old type id.
constexpr std::int32_t WallTypeRevision = 72;

// A wall item was made since the program started; never cleared.
bool wallItemMade = false;
// An old wall item was read as a new one; the next DrawAll drops the duplicate.
bool wallItemConverted = false;

} // namespace

PINotExistExcept::PINotExistExcept(std::uint32_t number)
    : TVRExcept(FormatMessageArgs(NotExistText.Text(), UnsignedToString(number).Text())) {}

PlotItemList::PlotItemList(ModelView *view) : ::List("PlotItemList"), view_(view) {}

ListNode *PlotItemList::CreateNode(std::int32_t typeId) { return Factory(typeId); }

// A file of revision 71 or lower gets a new wall item for the old id. The id is replaced before
// the lookup, so the prototype search and wallItemMade both go by the new one. The caller takes
// over the item; an id without a prototype gives null.
PlotItem *PlotItemList::Factory(std::int32_t typeId) {
    if (typeId == OldWallType && SaveFileRevision() < WallTypeRevision) {
        typeId = WallType;
        wallItemConverted = true;
    }
    PlotItem *prototype = PlotItemPrototypes::Instance().Find(typeId);
    if (!prototype)
        return nullptr;
    if (typeId == WallType)
        wallItemMade = true;
    return prototype->CreateDefault(view_).release();
}

// Inactive items count too, and an empty list gives 0.
std::uint8_t PlotItemList::MaxDimension() {
    std::uint8_t dimension = 0;
    for (PlotItem *item = First(); item; item = NextOf(item))
        dimension = std::max(dimension, item->Dimension());
    return dimension;
}

bool PlotItemList::AnyCuttingPlane() {
    for (PlotItem *item = First(); item; item = NextOf(item))
        if (item->CuttingPlaneActive())
            return true;
    return false;
}

// The list ends in a link that is not a node, so IsNode rather than a null pointer tells an empty
// list or the last item.
PlotItem *PlotItemList::First() const { return Head()->IsNode() ? static_cast<PlotItem *>(Head()) : nullptr; }

PlotItem *PlotItemList::NextOf(const PlotItem *item) const {
    ListNode *next = item->Next();
    return next->IsNode() ? static_cast<PlotItem *>(next) : nullptr;
}

PlotItem *PlotItemList::FindByNumber(std::uint32_t number) const {
    for (PlotItem *item = First(); item; item = NextOf(item))
        if (std::uint32_t(item->Number()) == number)
            return item;
    return nullptr;
}

// Numbers start at 1, so 0 gets its own message. The lookup is unsigned: a negative number turns
// into a very large one and is reported as not existing.
PlotItem *PlotItemList::Existing(std::int32_t number) const {
    if (number == 0)
        throw TVRExcept(InvalidNumberText.Text());
    PlotItem *item = FindByNumber(std::uint32_t(number));
    if (!item)
        throw PINotExistExcept(std::uint32_t(number));
    return item;
}

void PlotItemList::Renumber() {
    ++revision_;
    std::int32_t number = 0;
    for (PlotItem *item = First(); item; item = NextOf(item))
        item->SetNumber(++number);
}

void PlotItemList::MarkRedrawNeeded() {
    if (view_)
        view_->SetRedrawNeeded();
}

// After the append Count() is the new item's place, which keeps the numbers consecutive. revision_
// stays as it is, since an append breaks no link that DrawAll follows.
void PlotItemList::Add(PlotItem *item) {
    Append(item);
    item->SetNumber(Count());
    MarkRedrawNeeded();
}

int PlotItemList::AddFromCommand(Command &command) {
    if (!command.HasMore())
        return ReadMissing;
    PlotItemPrototypes &prototypes = PlotItemPrototypes::Instance();
    for (std::uint32_t i = 0; i < prototypes.Count(); ++i) {
        // Each prototype gets its own copy of the position, so one that declines leaves the
        // command where it was.
        int position = command.Position();
        std::unique_ptr<PlotItem> item = prototypes.At(i)->CreateFromKeyword(command, &position, view_);
        if (!item)
            continue;
        command.SetPosition(position);
        // The item is still owned here while its options are read, so an exception from them
        // deletes it and leaves the list as it was.
        item->ParseOptions(command);
        Add(item.release());
        return ReadOk;
    }
    return ReadUnrecognized;
}

// Options take effect as they are read, so those before an unrecognized token stay applied.
void PlotItemList::Modify(Command &command) {
    const std::int32_t number = command.Int();
    PlotItem *item = FindByNumber(std::uint32_t(number));
    if (!item)
        throw PINotExistExcept(std::uint32_t(number));
    item->ParseOptions(command);
    if (command.HasMore())
        command.CheckParameters(ReadUnrecognized);
}

// Changed(0) comes while the item is still linked and numbered. Renumbering and the redraw mark
// are left to the caller.
void PlotItemList::Destroy(PlotItem *item) {
    ++revision_;
    item->Changed(0);
    delete ::List::Remove(item);
}

void PlotItemList::Remove(std::int32_t number) {
    Destroy(Existing(number));
    MarkRedrawNeeded();
    Renumber();
}

// The item lands in front of the one that held number to, or last if there is none. Of five items,
// moving 2 to 4 leaves 1, 3, 4, 5 and inserts before 4, giving 1, 3, 2, 4, 5. The first Renumber
// makes the numbers match the places that this search relies on.
void PlotItemList::Move(std::int32_t from, std::int32_t to) {
    PlotItem *item = Existing(from);
    Renumber();
    item->Changed(1);
    ::List::Remove(item);
    PlotItem *before = First();
    while (before && std::uint32_t(before->Number()) < std::uint32_t(to))
        before = NextOf(before);
    if (before)
        InsertBefore(before, item);
    else
        Append(item);
    Renumber();
    MarkRedrawNeeded();
}

void PlotItemList::Clear() {
    while (PlotItem *item = First())
        Destroy(item);
    MarkRedrawNeeded();
}

// The other list must not be this one, as Clear would empty it first. Copies are made for this
// list's view, not the source's.
void PlotItemList::CopyFrom(PlotItemList &other) {
    Clear();
    for (PlotItem *source = other.First(); source; source = other.NextOf(source)) {
        std::unique_ptr<PlotItem> copy = source->CreateDefault(view_);
        copy->CopyFrom(*source);
        Add(copy.release());
    }
}

void PlotItemList::CloseAll() {
    for (PlotItem *item = First(); item; item = NextOf(item))
        item->Invalidate();
}

void PlotItemList::DrawAll() {
    if (wallItemConverted && wallItemMade) {
        for (PlotItem *item = First(); item; item = NextOf(item))
            if (item->TypeId() == WallType) {
                // Remove deletes the item, so this walk has to end here; the drawing walk starts
                // afresh.
                Remove(item->Number());
                break;
            }
    }
    wallItemConverted = false;
    for (PlotItem *item = First(); item; item = NextOf(item)) {
        if (!item->IsActive())
            continue;
        const std::uint32_t revision = revision_;
        item->Draw();
        // An item's DURV function may have removed or moved items, this one included; the change
        // marked the view for another redraw, so the walk stops rather than follow a stale link.
        if (revision_ != revision)
            break;
    }
}

void PlotItemList::List(Console &console) {
    console << ListHeaderText;
    for (PlotItem *item = First(); item; item = NextOf(item))
        console << IntToString(item->Number(), 7) << "  " << item->Name() << "\n";
}

// Without a number the whole list is printed; any other reader code is checked before the number
// is used.
void PlotItemList::PrintItem(Command &command, Console &console) {
    std::int32_t number = 0;
    const int code = command.GetInt(&number);
    if (code == ReadMissing) {
        List(console);
        return;
    }
    command.CheckParameters(code);
    PlotItem *item = FindByNumber(std::uint32_t(number));
    if (!item)
        throw PINotExistExcept(std::uint32_t(number));
    item->List(console);
}

void PlotItemList::Restore(File &stream) {
    ::List::Restore(stream);
    // PlotItem::Save does not write the number, so it is given again from the list order.
    Renumber();
}

void PlotItemList::ResetOldFileFlags() {
    wallItemMade = false;
    wallItemConverted = false;
}
