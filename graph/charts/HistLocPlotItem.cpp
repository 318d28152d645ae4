/*
 * Writes the ids of recorded histories as text at the places where they sample. Parse, Select and
 * Deselect edit one list of ids, and an empty list stands for every history. Shown turns that list
 * into history pointers each time it is asked, so Draw and Dimension follow the histories that
 * exist at that moment. Save, Restore and CopyFrom carry the ids, not the pointers.
 */
#include "graph/charts/HistLocPlotItem.h"

#include "durv/histories/History.h"
#include "durv/histories/HistoryHandler.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/window3d/Window3D.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"

#include <algorithm>

namespace {

const char *const ItemCategory = "Library Plot Item Command";
const Keyword KwLocation("location", ItemCategory);
const Keyword KwAll("all", ItemCategory);

const GeneralMessage LocationsName("History Locations");
const GeneralMessage HistoriesLabel("   Histories : ");
const GeneralMessage AllText("All");

constexpr float StartScale = 0.03f;

} // namespace

HistLocPlotItem::HistLocPlotItem(HistoryHandler &histories, ModelView *view, bool prototype)
    : ModelPlotItem(view, prototype, StartScale), histories_(&histories) {}

String HistLocPlotItem::Name() { return String(LocationsName.Text()); }

// Returns null when the next word is not "location"; a new item starts with an empty selection and
// so shows every history.
std::unique_ptr<PlotItem> HistLocPlotItem::CreateFromKeyword(Command &command, int *position,
                                                             ModelView *view) {
    static const Message *const words[] = {&KwLocation, nullptr};
    int which = 0;
    if (command.MatchKeywordList(words, &which, position) != ReadOk)
        return nullptr;
    return CreateDefault(view);
}

std::unique_ptr<PlotItem> HistLocPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<HistLocPlotItem>(*histories_, view);
}

void HistLocPlotItem::Select(std::int32_t id) {
    // The id is checked before the list changes, so an unknown id leaves the selection as it was.
    histories_->CheckId(id);
    // A repeated id is not added again, as Draw would write its label twice.
    if (std::find(selection_.begin(), selection_.end(), id) == selection_.end())
        selection_.push_back(id);
    MarkViewChanged();
}

void HistLocPlotItem::Deselect(std::int32_t id) {
    // Taking out the last id empties the list, and the item then shows every history.
    std::erase(selection_, id);
    MarkViewChanged();
}

void HistLocPlotItem::SelectAll() {
    selection_.clear();
    MarkViewChanged();
}

// A word that is no number is left for the next plot item of the line.
int HistLocPlotItem::Parse(Command &command, int *position) {
    const int code = ModelPlotItem::Parse(command, position);
    if (code != ReadUnrecognized)
        return code;
    static const Message *const words[] = {&KwAll, nullptr};
    int which = 0;
    if (command.MatchKeywordList(words, &which, position) == ReadOk) {
        SelectAll();
        return ReadOk;
    }
    // The position is kept before GetInt can move it, so the complaint about a negative id points
    // at the number itself.
    const int at = position ? *position : command.Position();
    std::int32_t id = 0;
    if (const int read = command.GetInt(&id, position); read != ReadOk)
        return read;
    if (id < 0)
        command.CheckParameters(ReadBadConversion, &at);
    Select(id);
    return ReadOk;
}

std::vector<History *> HistLocPlotItem::Shown() const {
    std::vector<History *> shown;
    if (selection_.empty()) {
        for (std::int32_t n = 0; n < histories_->Count(); ++n)
            shown.push_back(histories_->HistoryByPosition(n));
        return shown;
    }
    // An id without a history is passed over, so the list may hold ids that do not exist at the
    // moment.
    for (std::int32_t id : selection_)
        if (History *history = histories_->FindById(id))
            shown.push_back(history);
    return shown;
}

std::uint8_t HistLocPlotItem::Dimension() {
    std::uint8_t dimension = 0;
    for (History *history : Shown())
        dimension = std::max<std::uint8_t>(dimension, history->PositionIs2D() ? 2 : 3);
    return dimension;
}

void HistLocPlotItem::Draw() {
    ModelPlotItem::Draw();
    Window3D *window = Window();
    if (!window || !window->Graphics())
        return;
    GraphicsWindow &graphics = *window->Graphics();
    const DeviceRect area = graphics.GetClientRect();
    // Both text sizes are fractions of the area: at a scale of 0.03, an area 1010 wide and 510
    // high gives a character height near 30 and a character width near 15.
    const double width = double(area.right) - area.left;
    const double height = double(area.bottom) - area.top;
    // The character width follows the area's height and the character height its width.
    graphics.SetFont(FontSpec(std::uint32_t(std::max(0, TruncateToDevice(height * Scale()))),
                              TruncateToDevice(width * Scale()), FontSpec::AnyFamily, 0));
    // Device codes 1 and 1: the text's bottom centre sits at the place.
    window->SetStyleTextAlign(DrawingStyle::AlignCentre, DrawingStyle::AlignMiddle);
    window->SetPenColor(Color(0), true);
    for (History *history : Shown()) {
        CheckInterrupt();
        double place[3];
        // A history without a place gets no label; the array is read only after Position has
        // returned true.
        if (!history->Position(place))
            continue;
        // Merge mode holds for this one label, and copy mode is set again before the next history.
        window->SetStyleMode(DrawingStyle::ModeMerge);
        const String label = IntToString(history->id);
        if (history->PositionIs2D())
            window->Text2({float(place[0]), float(place[1])}, label);
        else
            window->Text3(Vec3f(float(place[0]), float(place[1]), float(place[2])), label);
        window->SetStyleMode(DrawingStyle::ModeCopy);
    }
}

void HistLocPlotItem::List(Console &console) {
    ModelPlotItem::List(console);
    console << HistoriesLabel;
    for (std::int32_t id : selection_)
        console << IntToString(id) << " ";
    if (selection_.empty())
        console << AllText;
    console << "\n";
}

void HistLocPlotItem::Save(File &stream) {
    ModelPlotItem::Save(stream);
    stream.WriteI32(std::int32_t(selection_.size()));
    for (std::int32_t id : selection_)
        stream.WriteI32(id);
}

void HistLocPlotItem::Restore(File &stream) {
    ModelPlotItem::Restore(stream);
    selection_.clear();
    const std::int32_t count = stream.ReadI32();
    // Each id takes 4 bytes in the file, and the count is checked before the first id is read.
    stream.CheckCount(count, 4);
    for (std::int32_t i = 0; i < count; ++i)
        selection_.push_back(stream.ReadI32());
}

void HistLocPlotItem::CopyFrom(PlotItem &other) {
    ModelPlotItem::CopyFrom(other);
    // An item of another kind passes on only what the base class copies. The history handler of
    // this item stays as it is.
    if (auto *locations = dynamic_cast<HistLocPlotItem *>(&other))
        selection_ = locations->selection_;
}
