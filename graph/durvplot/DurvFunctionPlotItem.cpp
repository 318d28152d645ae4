/*
 * Runs a DURV function as a plot item and directs the graphics calls it makes. Draw makes the item
 * the current graphics target and evaluates the function, whose calls arrive in GraphicsCall; they
 * are drawn in the window or, during SendToClient, recorded. SendToClient empties the recorder,
 * draws with the sending flag set, and then sends what was recorded. A command names the function,
 * but a file holds its symbol index, which Relink turns back into a symbol after Restore.
 */
#include "graph/durvplot/DurvFunctionPlotItem.h"

#include "durv/language/DurvStatement.h"
#include "durv/runtime/Symbol.h"
#include "graph/durvplot/DurvGraphicsDrawing.h"
#include "graph/views/ModelView.h"
#include "graph/window3d/Window3D.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"

#include <vector>

namespace {

const Keyword KwDurv("durv", "Library Plot Item Command");
const ErrorMessage RecursiveText("Recursive DURV function plotting");
const ErrorMessage NotPlotItemText("Symbol %1 is not a plot_item function");
const GeneralMessage NameText("DURV function %1");

constexpr std::uint32_t ShowIdFlag = 0x04;
constexpr std::uint32_t SliceFlag = 0x200;

// Makes the item the drawing one for the life of the scope, and none after it, also when an
// exception passes.
class CurrentScope {
public:
    explicit CurrentScope(DurvGraphicsTarget *target) { DurvGraphicsTarget::SetCurrent(target); }
    // Clears the target instead of restoring an earlier one: Draw raises when a target is already
    // current, so there is none to go back to.
    ~CurrentScope() { DurvGraphicsTarget::SetCurrent(nullptr); }
    CurrentScope(const CurrentScope &) = delete;
    CurrentScope &operator=(const CurrentScope &) = delete;
};

// Sets the flag for the life of the scope, also when an exception passes.
class FlagScope {
public:
    explicit FlagScope(std::uint8_t &flag) : flag_(flag) { flag_ = 1; }
    // Clears the flag whatever it was before, so two scopes on the same flag must not be nested.
    ~FlagScope() { flag_ = 0; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    std::uint8_t &flag_;
};

} // namespace

DurvFunctionPlotItem::DurvFunctionPlotItem(ModelView *view, bool prototype)
    : ModelPlotItem(view, prototype) {}

DurvFunctionPlotItem::~DurvFunctionPlotItem() {
    // Another item may be the one drawing; destroying this one must then leave that target in
    // place.
    if (DurvGraphicsTarget::Current() == this)
        DurvGraphicsTarget::SetCurrent(nullptr);
}

String DurvFunctionPlotItem::Name() {
    return FormatMessageArgs(NameText.Text(), symbol_ ? symbol_->name.Text() : "");
}

// Returns null when the word is not "durv". Once the keyword has matched, every failure is thrown
// instead: a missing name, an unknown symbol, a symbol without code, or a function of another
// kind.
std::unique_ptr<PlotItem> DurvFunctionPlotItem::CreateFromKeyword(Command &command, int *position,
                                                                  ModelView *view) {
    static const Message *const words[] = {&KwDurv, nullptr};
    int which = 0;
    if (command.MatchKeywordList(words, &which, position) != ReadOk)
        return nullptr;
    if (!command.HasMore(*position))
        throw MissingExcept(*position);
    const String name = command.Token(*position);
    Symbol *symbol = Durv::LookupSymbol(name.Text(), name.Length(), false);
    if (!symbol)
        throw Symbol::NotFoundExcept(name);
    if (!symbol->code)
        throw Symbol::NotFunctionExcept(*symbol);
    if (symbol->FunctionKind() != DurvStatement::PlotItem)
        throw TVRExcept(FormatMessageArgs(NotPlotItemText.Text(), name.Text()));
    // Moved past the name only after all checks, so that on an exception the position still points
    // at the name.
    ++*position;
    return ForFunction(view, symbol);
}

std::unique_ptr<DurvFunctionPlotItem> DurvFunctionPlotItem::ForFunction(ModelView *view, Symbol *symbol) {
    auto item = std::make_unique<DurvFunctionPlotItem>(view);
    item->symbol_ = symbol;
    return item;
}

std::unique_ptr<PlotItem> DurvFunctionPlotItem::CreateDefault(ModelView *view) {
    return ForFunction(view, symbol_);
}

void DurvFunctionPlotItem::CopyFrom(PlotItem &other) {
    ModelPlotItem::CopyFrom(other);
    // The cast is unchecked, so the other item has to be a DurvFunctionPlotItem.
    symbol_ = static_cast<DurvFunctionPlotItem &>(other).symbol_;
}

void DurvFunctionPlotItem::Save(File &stream) {
    ModelPlotItem::Save(stream);
    // Written after the base item's data, and Restore has to read in the same order. An item
    // without a function writes 0.
    stream.WriteI32(symbol_ ? symbol_->Index() : 0);
}

void DurvFunctionPlotItem::Restore(File &stream) {
    ModelPlotItem::Restore(stream);
    // Only the index is known here; symbol_ does not refer to the saved function until Relink has
    // run.
    savedSymbol_ = stream.ReadI32();
}

void DurvFunctionPlotItem::Relink() {
    ModelPlotItem::Relink();
    symbol_ = Durv::SymbolAt(savedSymbol_);
}

void DurvFunctionPlotItem::Draw() {
    ModelPlotItem::Draw();
    // Has to come before the scope below, whose end clears the current target and would take it
    // from the item already drawing.
    if (DurvGraphicsTarget::Current())
        throw TVRExcept(RecursiveText.Text());
    CurrentScope current(this);
    if (!symbol_ || !symbol_->code)
        return;
    // Only the preparation depends on a window; the function runs without one too, and its calls
    // can still be recorded.
    if (Window3D *window = Window())
        DurvGraphicsDrawing::Prepare(*window, DrawColor(0));
    DurvSymbol::Evaluate(symbol_);
}

void DurvFunctionPlotItem::GraphicsCall(int32_t id, IntrinsicRequest &request) {
    if (Recording())
        recorder_.Call(id, request);
    else
        DurvGraphicsDrawing::Call(id, request, Window(), *this);
}

std::uint32_t DurvFunctionPlotItem::ClientFlags() {
    const auto plane = std::uint32_t(PlaneFlags());
    // The shift down drops the bits below 20, and the shift up puts bits 20 to 26 at 25 to 31:
    // plane flags of 0x00300000 add 0x06000000.
    std::uint32_t flags = BaseFlags | ((plane >> 20) << 25);
    if (ShowId())
        flags |= ShowIdFlag;
    if (plane & std::uint32_t(PlaneSlice))
        flags |= SliceFlag;
    return flags;
}

std::int32_t DurvFunctionPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                                std::int32_t itemNumber) {
    recorder_.Reset();
    {
        // The inner block ends the recording before anything is sent. If the function throws, the
        // flag is cleared as well and the send is not reached.
        FlagScope sending(sending_);
        Draw();
    }
    const ClientIdentity identity = Identity();
    GeometryHeader header;
    header.name = identity.name;
    header.alias = identity.alias;
    header.view = viewNumber;
    header.item = itemNumber;
    header.colorCount = std::int32_t(identity.colors.size());
    // Points into identity, which therefore has to live until Send returns.
    header.colors = identity.colors.data();
    header.settings = std::uint32_t(PlaneFlags());
    header.flags = ClientFlags();
    return recorder_.Send(client, header, slots_);
}
