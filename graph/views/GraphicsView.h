#pragma once

#include "graph/views/View.h"

// A view drawn in sub-windows: caption, title and plot window. The sub-windows arrive with their
// own classes; until then a graphics view has none, and a saved view that holds one is refused.
class GraphicsView : public View {
public:
    using View::View;

    std::int32_t TypeId() override { return 3; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    ViewBase *Clone() override;
    bool Redraw() override;
    // Raises when the drawing under way is to restart or stop; nothing here.
    virtual void CheckInterrupt();
};
