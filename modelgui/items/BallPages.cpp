/*
 * Gives the balls' page a check box for colouring by processor that comes and goes with what the
 * plot item offers. Build and SetValues both call MatchProcessorControl to bring the controls into
 * line, and a click changes the item directly. One template serves the ball items of space and of
 * the plane.
 */
#include "modelgui/items/BallPages.h"

#include "modelplot/balls/BallPlotItem.h"
#include "modelplot2d/balls/BallPlotItem.h"

namespace {
constexpr std::int32_t ProcessorBox = 202;
} // namespace

template <class BallItem> DialogBody &BallPageOf<BallItem>::Build() {
    DialogBody &body = OutlinedEntryPage::Build();
    // Noted before the box exists, so a box that is removed and added again returns to the same
    // place.
    processorTop_ = Bottom() + 5;
    MatchProcessorControl();
    return body;
}

template <class BallItem> void BallPageOf<BallItem>::MatchProcessorControl() {
    const bool offered = Balls().OffersProcessor();
    // Returns when the box's presence already matches, so repeated calls never add a second one.
    if (offered == HasDescriptor(ProcessorBox))
        return;
    if (offered)
        AddControl(KindCheckBox, ProcessorBox, 0, processorTop_, 210, 15, String("Color by processor"), 3);
    else
        RemoveControls(ProcessorBox, 0);
}

template <class BallItem> void BallPageOf<BallItem>::SetValues() {
    // Goes before the value is set, since the box may only now have appeared or gone.
    MatchProcessorControl();
    if (HasDescriptor(ProcessorBox))
        SetInt(ProcessorBox, Balls().ColorByProcessor());
    OutlinedEntryPage::SetValues();
}

template <class BallItem>
bool BallPageOf<BallItem>::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                     std::int32_t value4) {
    if (id != ProcessorBox)
        return OutlinedEntryPage::OnCommand(id, control, value2, value4);
    Balls().SetColorByProcessor(!Balls().ColorByProcessor());
    SetInt(id, Balls().ColorByProcessor());
    return true;
}

// The member definitions are in this source file, so each item type whose page is used elsewhere
// must be instantiated here, or linking fails.
template class BallPageOf<BallPlotItem>;
template class BallPageOf<plot2d::BallPlotItem>;
