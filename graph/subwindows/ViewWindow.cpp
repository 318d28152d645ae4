/*
 * Keeps what the sub-windows of a view share: ownership of the surface, the visibility flag with
 * its notifications, the framed background and small helpers for command input and output.
 * DrawFrame prepares the surface for a derived class's drawing and leaves the clip inside the
 * frame. List and WriteCommands do nothing here, so a derived class overrides them when it has
 * settings.
 */
#include "graph/subwindows/ViewWindow.h"

#include "graph/devices/GraphicsDevice.h"
#include "graph/subwindows/SurfaceStyle.h"
#include "graph/surface/GraphicsPane.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"

namespace {
constexpr std::int32_t FineDotsPerInch = 200;
const Keyword OnWord("on", "Library View Command");
const Keyword OffWord("off", "Library View Command");
} // namespace

ViewWindow::ViewWindow(ViewWindowHost *view) : view_(view) {}

ViewWindow::~ViewWindow() = default;

void ViewWindow::SetSurface(GraphicsPane *surface) { surface_.reset(surface); }

// Gives up ownership without deleting, so a surface destroyed by someone else is not deleted
// again; another surface's pointer changes nothing.
void ViewWindow::ForgetSurface(GraphicsPane *surface) {
    if (surface_.get() == surface)
        static_cast<void>(surface_.release());
}

bool ViewWindow::IsVisible() { return visible_ != 0; }

void ViewWindow::List(Console &) {}

void ViewWindow::WriteCommands(const String &, const String &, File &) {}

void ViewWindow::CopyFrom(ViewWindow &other) { SetVisible(other.VisibleFlag()); }

void ViewWindow::SetVisible(bool on) {
    if (std::uint8_t(on) == visible_)
        return;
    // The query runs while the flag still holds the old value, and Fire runs once it holds the new
    // one.
    notifier_.Query(this, on);
    visible_ = on;
    notifier_.Fire(on, this);
}

void ViewWindow::SetRect(const DeviceRect &rect) {
    if (surface_)
        surface_->SetRect(rect);
}

void ViewWindow::DrawFrame(std::uint32_t foreground, std::uint32_t background) {
    GraphicsPane *surface = surface_.get();
    if (!surface || !surface->Device())
        return;
    GraphicsDevice &device = *surface->Device();
    const std::int32_t border = device.Resolution().width > FineDotsPerInch ? 1 : 0;
    const std::int32_t h = device.LineWidthToDevice(border) / 2;
    SurfaceStyle::SetColor(*surface, foreground);
    SurfaceStyle::SetBackground(*surface, background);
    // Drops the clip left by the previous DrawFrame; otherwise the clearing and the outline would
    // be confined to the old inside.
    surface->SetClip(nullptr);
    surface->ClearBackground();
    const DeviceRect client = surface->GetClientRect();
    // With h = 1 a client area of {0, 0, 100, 50} gives the frame {1, 1, 98, 48} and the inside
    // {3, 3, 96, 46}. Half the line width keeps the outline within the surface.
    const DeviceRect frame{client.left + h, client.top + h, client.right - h - 1, client.bottom - h - 1};
    SurfaceStyle::SetDashPattern(*surface, LineStyle::Predefined(0));
    SurfaceStyle::SetLineWidth(*surface, border);
    surface->Rectangle(frame);
    const DeviceRect inside{frame.left + h + 1, frame.top + h + 1, frame.right - h - 1, frame.bottom - h - 1};
    surface->SetClip(&inside);
}

void ViewWindow::Save(File &stream) { stream.WriteU8(visible_); }

// Sets the flag without asking or telling the notifier. Nonzero bytes become 1, as SetVisible
// compares the stored byte with 0 or 1.
void ViewWindow::Restore(File &stream) { visible_ = stream.ReadU8() != 0; }

bool ViewWindow::MoreOptions(Command &command, int optionsRead) {
    if (command.HasMore())
        return true;
    // An empty command is an error only before the first option; after that it just ends the
    // caller's loop.
    if (optionsRead == 0)
        command.CheckParameters(ReadMissing);
    return false;
}

void ViewWindow::WriteText(File &stream, const String &line) {
    const String text = line + "\n";
    stream.Write(text.Text(), text.Length());
}

const char *ViewWindow::OnOffWord(bool on) { return on ? OnWord.Text() : OffWord.Text(); }
