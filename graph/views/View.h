#pragma once

#include "graph/area/DeviceGeometry.h"
#include "graph/style/Color.h"
#include "graph/views/ViewBase.h"

#include <cstdint>

class Command;
class GraphicsWindow;

// A picture with a place in the program's frame: two colours, a colour switch and the window
// rectangle, shown in a window of the screen or drawn on the hardcopy pane.
class View : public ViewBase {
public:
    // Fractions of the frame's client area: minimum x, y, then maximum x, y.
    using Rect = float[4];

    explicit View(ViewList1 *owner = nullptr);
    // A view window still showing the view goes with it.
    ~View() override;

    std::int32_t TypeId() override { return 2; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    ViewBase *Clone() override;
    void CopySettings(ViewBase &other) override;
    void List(Console &console) override;

    // One command a setting, each line the prefix (with its blank), the set word, the keyword and
    // the values.
    virtual void WriteCommands(const String &prefix, const String &setWord, File &stream);
    virtual void Show(Console &console);
    virtual void Hardcopy(Console &console, bool flag);
    // True when the drawing was interrupted.
    virtual bool Redraw();
    virtual void Close();
    // True when the key changed the picture.
    virtual bool HandleKey(int key);
    // One option; the keyword matcher's code when the token is none of this class's.
    virtual int ParseOption(Command &command);
    virtual void SetWindowRect(const Rect rect);
    // Stores the fractions (as SetWindowRect) and, when the view's window is on a window device,
    // moves it to those fractions of the area, truncated to whole pixels.
    void PlaceWindow(const Rect rect, DeviceSize area);
    // The console of the request that last showed the view; none once its window was dropped.
    Console *ShownConsole() const { return shownConsole_; }

    void SetForeground(const Color &color);
    void SetBackground(const Color &color);
    void SetColorMode(bool on);
    void MarkChanged();
    // The colour switch, off on a window whose device shows no colour.
    bool IsColor();
    const Color &Foreground() const { return foreground_; }
    const Color &Background() const { return background_; }
    std::uint32_t DeviceForeground() const { return deviceForeground_; }
    std::uint32_t DeviceBackground() const { return deviceBackground_; }
    bool Changed() const { return changed_ != 0; }
    GraphicsWindow *Window() const { return window_; }
    const float *WindowRect() const { return rect_; }
    // A rectangle whose minimum is not below its maximum on both axes: the view's window is placed
    // by the program.
    static bool IsAutomatic(const Rect rect);
    Notifier &ChangeNotifier() { return changeNotifier_; }

protected:
    void Attach(GraphicsWindow *window) { window_ = window; }
    // One command line: the prefix, the set word and the words, joined by blanks.
    static void WriteCommand(File &stream, const String &prefix, const String &setWord, const char *w1,
                             const char *w2 = nullptr, const char *w3 = nullptr, const char *w4 = nullptr,
                             const char *w5 = nullptr);
    // The view's colours on its device, given to the window's style, and the window cleared.
    void PrepareWindow();
    // Opens the window for a new picture. Its device forgets its current style and area: it keeps
    // them after the last picture closed, and the new picture must push its own again.
    void OpenWindow(Console &console, bool flag);

private:
    void ParseWindow(Command &command);

    GraphicsWindow *window_ = nullptr;
    Console *shownConsole_ = nullptr;
    Notifier changeNotifier_;
    std::uint8_t changed_ = 0;
    Color foreground_;
    Color background_;
    std::uint32_t deviceForeground_ = 0;
    std::uint32_t deviceBackground_ = 0;
    std::uint8_t colorOn_ = 1;
    Rect rect_ = {0, 0, 0, 0};
};
