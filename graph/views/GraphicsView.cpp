#include "graph/views/GraphicsView.h"

#include "kernel/file/File.h"

namespace {

// Caption, title and plot window, each saved after a presence byte.
constexpr int SubWindowCount = 3;

} // namespace

ViewBase *GraphicsView::Clone() { return new GraphicsView(Owner()); }

void GraphicsView::CheckInterrupt() {}

bool GraphicsView::Redraw() {
    View::Redraw();
    CheckInterrupt();
    return false;
}

void GraphicsView::Save(File &stream) {
    View::Save(stream);
    for (int i = 0; i < SubWindowCount; ++i)
        stream.WriteU8(0);
}

void GraphicsView::Restore(File &stream) {
    View::Restore(stream);
    for (int i = 0; i < SubWindowCount; ++i)
        if (stream.ReadU8() != 0)
            throw File::ReadExcept(stream);
}
