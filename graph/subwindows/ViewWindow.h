#pragma once

#include "graph/area/DeviceGeometry.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/String.h"

#include <cstdint>
#include <memory>

class Command;
class Console;
class File;
class GraphicsPane;
class ViewWindowHost;

// A sub-window of a graphics view: its drawing surface (owned), its visibility and the notifier
// asked before and told after the visibility changes. Without a surface it draws nothing.
class ViewWindow {
public:
    explicit ViewWindow(ViewWindowHost *view);
    virtual ~ViewWindow();
    ViewWindow(const ViewWindow &) = delete;
    ViewWindow &operator=(const ViewWindow &) = delete;

    virtual void SetSurface(GraphicsPane *surface);
    // A surface that is being destroyed elsewhere is no longer the sub-window's.
    void ForgetSurface(GraphicsPane *surface);
    // The size the sub-window asks for inside a view window of the given size.
    virtual DeviceSize WantedSize(DeviceSize viewSize) = 0;
    virtual bool IsVisible();
    virtual void List(Console &console);
    // Command lines that set the sub-window again, each starting with the prefix and the set word.
    virtual void WriteCommands(const String &prefix, const String &setWord, File &stream);
    virtual void CopyFrom(ViewWindow &other);
    // The first step of every Draw: clears the surface in the colours, outlines it and clips later
    // drawing to the inside of the frame.
    virtual void DrawFrame(std::uint32_t foreground, std::uint32_t background);
    virtual void SetRect(const DeviceRect &rect);
    virtual void Save(File &stream);
    virtual void Restore(File &stream);

    // Asks the notifier first; nothing when the flag is the same.
    void SetVisible(bool on);
    bool VisibleFlag() const { return visible_ != 0; }
    GraphicsPane *Surface() const { return surface_.get(); }
    Notifier &VisibilityNotifier() { return notifier_; }
    ViewWindowHost *View() const { return view_; }

protected:
    void SetView(ViewWindowHost *view) { view_ = view; }
    // Raises the reader's parameter error when nothing follows the sub-window's keyword; answers
    // whether an option is left.
    static bool MoreOptions(Command &command, int optionsRead);
    // A text line into a command stream.
    static void WriteText(File &stream, const String &line);
    // "on" or "off", as the commands write the visibility.
    static const char *OnOffWord(bool on);

private:
    ViewWindowHost *view_;
    std::unique_ptr<GraphicsPane> surface_;
    Notifier notifier_;
    std::uint8_t visible_ = 0;
};
