/*
 * Keeps windows as records looked up by id and linked by parent and child ids, and works out
 * geometry and visibility from those links on demand. Sibling lists run from the top of the
 * z-order down, and clipping and hit testing rest on that. Positions are summed up the parent
 * chain into coordinates of the top-level's image. Add, Remove and the two reordering calls bump
 * the generation; code that edits a record's rectangle, style or show state itself has to call
 * Touch.
 */
#include "platform/ui/WindowTree.h"

#include <algorithm>
#include <strings.h>

namespace ui {
namespace {
constexpr std::int32_t CaptionHeight = WindowTree::CaptionHeight;
constexpr std::int32_t FrameWidth = WindowTree::FrameWidth;

bool Holds(const gdi::Rect &r, gdi::Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool Shown(const WindowRecord &record) { return record.visible && record.show != ShowMinimised; }
} // namespace

bool WindowTree::RegisterClass(const WindowClass &windowClass) {
    if (windowClass.name.empty() || FindClass(windowClass.name))
        return false;
    classes_.push_back(windowClass);
    return true;
}

// Case is ignored, so RegisterClass refuses a name that differs from a known one only in case. The
// answer points into classes_ and holds only until the next class is registered.
const WindowClass *WindowTree::FindClass(const std::string &name) const {
    for (const WindowClass &c : classes_)
        if (strcasecmp(c.name.c_str(), name.c_str()) == 0)
            return &c;
    return nullptr;
}

// The id must be new and the parent already in the tree, since SiblingsOf follows the parent
// unchecked. The window starts on top of its siblings. Records live on the heap, so the reference
// survives growth of the map.
WindowRecord &WindowTree::Add(WindowRecord record) {
    auto owned = std::make_unique<WindowRecord>(std::move(record));
    WindowRecord &added = *owned;
    windows_[added.id] = std::move(owned);
    SiblingsOf(added).insert(SiblingsOf(added).begin(), added.id);
    Touch();
    return added;
}

std::vector<WindowId> WindowTree::Remove(WindowId window) {
    const WindowRecord *record = Find(window);
    if (!record)
        return {};
    // The subtree is gathered and the window unlinked while the records still exist, as both steps
    // read them. Reversing a parents-first list such as 1, 2, 3 gives 3, 2, 1, so no child
    // outlives its parent in the answer's order.
    std::vector<WindowId> removed = Subtree(window);
    std::erase(SiblingsOf(*record), window);
    std::reverse(removed.begin(), removed.end());
    for (WindowId id : removed)
        windows_.erase(id);
    Touch();
    return removed;
}

WindowRecord *WindowTree::Find(WindowId window) {
    auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second.get();
}

const WindowRecord *WindowTree::Find(WindowId window) const {
    auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second.get();
}

std::vector<WindowId> &WindowTree::SiblingsOf(const WindowRecord &record) {
    return record.parent ? Find(record.parent)->children : topLevels_;
}

void WindowTree::BringToTop(WindowId window) {
    if (WindowRecord *record = Find(window)) {
        std::vector<WindowId> &siblings = SiblingsOf(*record);
        std::erase(siblings, window);
        siblings.insert(siblings.begin(), window);
        Touch();
    }
}

void WindowTree::SendToBack(WindowId window) {
    if (WindowRecord *record = Find(window)) {
        std::vector<WindowId> &siblings = SiblingsOf(*record);
        std::erase(siblings, window);
        siblings.push_back(window);
        Touch();
    }
}

// A window counts as its own descendant. The walk ends at a top-level, whose parent id 0 finds no
// record.
bool WindowTree::IsDescendant(WindowId window, WindowId ancestor) const {
    for (const WindowRecord *r = Find(window); r; r = Find(r->parent))
        if (r->id == ancestor)
            return true;
    return false;
}

WindowId WindowTree::TopLevelOf(WindowId window) const {
    const WindowRecord *r = Find(window);
    while (r && r->parent)
        r = Find(r->parent);
    return r ? r->id : 0;
}

std::vector<WindowId> WindowTree::Subtree(WindowId window) const {
    std::vector<WindowId> all;
    if (Find(window))
        all.push_back(window);
    // The list serves as its own queue and grows while it is read, level by level. An index stays
    // valid when push_back moves the elements; an iterator would not.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (WindowId child : Find(all[i])->children)
            all.push_back(child);
    return all;
}

// The four fields are widths of the edges, not corners. A child with WS_THICKFRAME and a full
// WS_CAPTION gives 4, 22, 4, 4.
gdi::Rect WindowTree::Insets(const WindowRecord &record) {
    if (record.IsTopLevel())
        return {0, record.menu ? MenuBarHeight : 0, 0, 0};
    std::int32_t edge = 0;
    if (record.style & WS_THICKFRAME)
        edge = FrameWidth;
    else if (record.style & WS_BORDER)
        edge = 1;
    const std::int32_t caption = (record.style & WS_CAPTION) == WS_CAPTION ? CaptionHeight : 0;
    return {edge, edge + caption, edge, edge};
}

gdi::Rect WindowTree::ClientRect(WindowId window) const {
    const WindowRecord *r = Find(window);
    if (!r)
        return {};
    const gdi::Rect in = Insets(*r);
    // A window smaller than its own frame gets an empty client area, never a negative one. With
    // insets 4, 22, 4, 4 a child of 100 by 80 has a client area of 92 by 54.
    return {0, 0, std::max(0, r->rect.right - r->rect.left - in.left - in.right),
            std::max(0, r->rect.bottom - r->rect.top - in.top - in.bottom)};
}

gdi::Point WindowTree::ImageOrigin(WindowId window) const {
    const WindowRecord *r = Find(window);
    if (!r)
        return {};
    if (r->IsTopLevel())
        return {Insets(*r).left, Insets(*r).top};
    // A child's rectangle is relative to its parent's client corner, so the recursion adds one
    // level at a time. Under a top-level with a menu bar (0, 20), a child at 10, 5 with insets 4,
    // 22 starts at 14, 47.
    const gdi::Point base = ImageOrigin(r->parent);
    const gdi::Rect in = Insets(*r);
    return {base.x + r->rect.left + in.left, base.y + r->rect.top + in.top};
}

gdi::Point WindowTree::ScreenOrigin(WindowId window) const {
    const WindowRecord *top = Find(TopLevelOf(window));
    const gdi::Point origin = ImageOrigin(window);
    return top ? gdi::Point{top->rect.left + origin.x, top->rect.top + origin.y} : origin;
}

bool WindowTree::IsDrawn(WindowId window) const {
    const WindowRecord *r = Find(window);
    if (!r)
        return false;
    for (; r; r = Find(r->parent))
        if (!Shown(*r))
            return false;
    return true;
}

Region WindowTree::VisibleRegion(WindowId window, bool outer) const {
    if (!IsDrawn(window))
        return {};
    const WindowRecord *record = Find(window);
    // For a top-level, outer makes no difference: the client area is taken either way.
    Region region(outer && record->parent ? Offset(record->rect, ImageOrigin(record->parent))
                                          : Offset(ClientRect(window), ImageOrigin(window)));
    // Each level cuts the region to the parent's client area and then takes away the siblings
    // above. The list runs top first, so stopping at the window itself spares those it covers.
    // Siblings of ancestors count too, because they hide everything inside the ancestor.
    for (const WindowRecord *a = record; a->parent; a = Find(a->parent)) {
        const WindowRecord *parent = Find(a->parent);
        const gdi::Point base = ImageOrigin(parent->id);
        region.Intersect(Offset(ClientRect(parent->id), base));
        for (WindowId sibling : parent->children) {
            if (sibling == a->id)
                break;
            if (const WindowRecord *s = Find(sibling); Shown(*s))
                region.Subtract(Offset(s->rect, base));
        }
    }
    const gdi::Point own = ImageOrigin(window);
    for (WindowId child : record->children)
        if (const WindowRecord *c = Find(child); Shown(*c))
            region.Subtract(Offset(c->rect, own));
    return region;
}

// Unlike VisibleRegion this ignores siblings, children and show states; only the ancestors' client
// areas cut it.
gdi::Rect WindowTree::ImageArea(WindowId window) const {
    const WindowRecord *r = Find(window);
    if (!r)
        return {};
    if (r->IsTopLevel())
        return Offset(ClientRect(window), ImageOrigin(window));
    const gdi::Rect parentClient = Offset(ClientRect(r->parent), ImageOrigin(r->parent));
    return Intersection(Intersection(Offset(r->rect, ImageOrigin(r->parent)), parentClient),
                        ImageArea(r->parent));
}

WindowId WindowTree::WindowAt(WindowId topLevel, gdi::Point point) const {
    const WindowRecord *r = Find(topLevel);
    if (!r || !Shown(*r))
        return 0;
    WindowId found = topLevel;
    for (bool deeper = true; deeper;) {
        deeper = false;
        const WindowRecord *parent = Find(found);
        const gdi::Point base = ImageOrigin(found);
        // A point on a child's frame is inside its outer rectangle but outside its client area, so
        // the descent stops there and answers that child. For the same reason a point outside the
        // top-level's client area answers the top-level.
        if (!Holds(Offset(ClientRect(found), base), point))
            break;
        for (WindowId child : parent->children) {
            const WindowRecord *c = Find(child);
            if (Shown(*c) && Holds(Offset(c->rect, base), point)) {
                found = child;
                deeper = true;
                break;
            }
        }
    }
    return found;
}

} // namespace ui
