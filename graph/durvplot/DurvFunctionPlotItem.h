#pragma once

#include "graph/durvplot/DurvGeometryRecorder.h"
#include "graph/durvplot/DurvGraphicsFunctions.h"
#include "graph/modelitems/ModelPlotItem.h"

class Symbol;

// The plot item "durv": a DURV function declared "plot_item" runs each time the view draws the item,
// and its graphics functions draw in the view's three-dimensional window, or, while an automation
// client is attached, are recorded and sent to the client as typed lists.
class DurvFunctionPlotItem : public ModelPlotItem, public DurvGraphicsTarget {
public:
    static constexpr std::int32_t Type = 3;
    // The flag word of every list sent to a client, before the item's own bits.
    static constexpr std::uint32_t BaseFlags = 0x01 | 0x08 | 0x10;

    explicit DurvFunctionPlotItem(ModelView *view, bool prototype = false);
    // An item of the view that runs the function.
    static std::unique_ptr<DurvFunctionPlotItem> ForFunction(ModelView *view, Symbol *symbol);
    // An item removed by its own function (through a command block) stops being the drawing one, so
    // the function's later graphics calls do nothing.
    ~DurvFunctionPlotItem() override;

    std::int32_t TypeId() override { return Type; }
    std::uint8_t Dimension() override { return 3; }
    String Name() override;
    // "durv" and the name of a plot-item function.
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    // An item of the same function.
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    void CopyFrom(PlotItem &other) override;
    // The symbol as its index in the symbol table.
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void Relink() override;
    // Runs the function with this item current; raises when another DURV-function item is drawing.
    void Draw() override;
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;
    void GraphicsCall(int32_t id, IntrinsicRequest &request) override;

    Symbol *FunctionSymbol() const { return symbol_; }
    // The flag word of the first list sent to a client: the base bits, 0x04 with number labels, bit 9
    // for a "slice" plane and, from bit 25 upward, the cutting-plane flags from bit 20 upward.
    std::uint32_t ClientFlags();

private:
    // The calls are recorded while the item is being sent to a client: the view hands its items to
    // an attached client instead of drawing them, so only a send draws the item then.
    bool Recording() const { return sending_ != 0; }

    Symbol *symbol_ = nullptr;
    std::int32_t savedSymbol_ = 0;
    DurvGeometryRecorder recorder_;
    DurvGeometryRecorder::Slots slots_{};
    std::uint8_t sending_ = 0;
};
