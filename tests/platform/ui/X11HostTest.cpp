// Runs under Xvfb (see tests/platform/CMakeLists.txt); skips without a display.
#include "platform/ui/X11Host.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/ui/Display.h"
#include "platform/win/Clipboard.h"
#include "tests/Installed.h"
#include "tests/platform/ui/InputScenarios.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace ui;

namespace {
// Sends its fakes over the desktop's own connection, so the sync in Settle covers both the
// requests and the events they cause. The desktop's host must be an X11Host, as the cast is
// unchecked.
class XTestInjector : public uitest::Injector {
public:
    explicit XTestInjector(Desktop &desktop)
        : desktop_(desktop), display_(static_cast<X11Host &>(desktop.HostDevice()).Connection()) {}

    void Key(std::uint32_t keysym, std::uint32_t modifiers) override {
        const KeySym held[] = {(modifiers & ModShift) ? KeySym(XK_Shift_L) : NoSymbol,
                               (modifiers & ModControl) ? KeySym(XK_Control_L) : NoSymbol,
                               (modifiers & ModAlt) ? KeySym(XK_Alt_L) : NoSymbol};
        // Modifiers go down before the key and up after it, so the server reports the key with
        // them held. Only a key code is sent, which is why a capital needs ModShift and not just
        // another keysym.
        for (KeySym k : held)
            if (k != NoSymbol)
                XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, k), True, CurrentTime);
        const KeyCode code = XKeysymToKeycode(display_, keysym);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        for (KeySym k : held)
            if (k != NoSymbol)
                XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, k), False, CurrentTime);
    }
    void Press(WindowId top, gdi::Point point) override {
        // A faked button acts wherever the pointer stands, so the pointer has to be moved there
        // first.
        Move(top, point);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    }
    void Release(WindowId top, gdi::Point point) override {
        Move(top, point);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    }
    void Move(WindowId top, gdi::Point point) override {
        // Rewrites the local copy of the point into screen coordinates, which the faked motion
        // takes.
        desktop_.ClientToScreen(top, point);
        XTestFakeMotionEvent(display_, DefaultScreen(display_), point.x, point.y, CurrentTime);
    }
    // The server has handled everything sent before a sync's answer, and its events arrive ahead of
    // that answer: dispatch, and sync again until a round brings nothing.
    void Settle() override {
        for (bool busy = true; busy;) {
            XSync(display_, False);
            busy = false;
            Message message;
            while (desktop_.PeekMessage(message, 0, 0, 0, PM_REMOVE)) {
                // Turns key-downs into WM_CHAR messages, which CheckKeyTable counts; without it no
                // character would be logged.
                desktop_.TranslateMessage(message);
                desktop_.DispatchMessage(message);
                busy = true;
            }
        }
    }

private:
    Desktop &desktop_;
    // Borrowed from the host, so it is valid only until StopDisplay.
    Display *display_;
};

struct X11Fixture : ::testing::Test {
    gdi::FontConfigSystem fonts;
    Desktop *desktop = nullptr;
    std::unique_ptr<XTestInjector> inject;
    WindowId t = 0;

    void SetUp() override {
        if (!std::getenv("DISPLAY") || !StartDisplay(fonts))
            GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
        desktop = ProgramDesktop();
        inject = std::make_unique<XTestInjector>(*desktop);
        desktop->RegisterClass({"Recorder", 0, uitest::RecordingProc, 0xFFFFFF});
        // Differs from Recorder only in CS_DBLCLKS, without which a second quick press comes as a
        // plain button-down.
        desktop->RegisterClass({"Clicks", CS_DBLCLKS, uitest::RecordingProc, 0xFFFFFF});
        t = desktop->CreateWindow("Recorder", "T", WS_VISIBLE, 0, 0, 200, 100);
        inject->Settle();
    }
    void TearDown() override {
        // The injector refers to the desktop and its connection, so it goes before the display is
        // stopped.
        inject.reset();
        StopDisplay();
    }
    WindowId Child(const char *cls, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
        const WindowId child = desktop->CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, x, y, width, height, t);
        // Settling delivers the messages of the creation, the first paint among them. Clearing the
        // log afterwards lets the test start with an empty one.
        inject->Settle();
        uitest::Log().clear();
        return child;
    }
};
} // namespace

TEST_F(X11Fixture, PaintCoalescing) {
    uitest::CheckPaintCoalescing(*desktop, t, Child("Recorder", 10, 10, 50, 50));
}

TEST_F(X11Fixture, KeysThroughTheServer) {
    uitest::CheckKeyTable(*desktop, *inject, Child("Recorder", 0, 0, 50, 50));
}

TEST_F(X11Fixture, CaptureAndDoubleClicks) {
    // This is the layout CheckCapture needs: b begins at the corner of t and a 60 to its right, so
    // (40, 30) in t is (-20, 30) for a.
    const WindowId b = Child("Clicks", 0, 0, 50, 60);
    const WindowId a = Child("Recorder", 60, 0, 50, 60);
    uitest::CheckCapture(*desktop, *inject, t, a, b, true);
    uitest::CheckCapture(*desktop, *inject, t, a, b, false);
    // The point lies in b, whose class takes double clicks, so the second press arrives as
    // WM_LBUTTONDBLCLK instead of another WM_LBUTTONDOWN.
    EXPECT_EQ(uitest::DoubleClickMessages(*inject, t, {10, 10}),
              (std::vector<std::uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

TEST_F(X11Fixture, MaximisedTopLevelCoversTheScreen) {
    desktop->ShowWindow(t, SW_SHOWMAXIMIZED);
    inject->Settle();
    gdi::Rect rect;
    desktop->GetWindowRect(t, rect);
    // Holds only on a server whose screen is 1024 x 768.
    EXPECT_TRUE(uitest::SameRect(rect, {0, 0, 1024, 768}));
    Placement placement;
    desktop->GetPlacement(t, placement);
    EXPECT_EQ(placement.show, ShowMaximised);
    EXPECT_EQ(desktop->LastError(), 0);
}

namespace {
// The best of three rounds, so that a busy machine does not decide; timing means nothing under the
// sanitizers.
template <typename Round> double BestSeconds(Round round) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        round();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    return best;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Timed = false;
#else
constexpr bool Timed = true;
#endif
} // namespace

TEST_F(X11Fixture, PeekingAnEmptyQueueMakesNoRoundTrip) {
    if (!Timed)
        GTEST_SKIP() << "timing under the sanitizers";
    inject->Settle();
    // A million calls in under a second leave less than a microsecond for each, too little for
    // asking the server every time. The Settle above matters because only an empty queue is to be
    // measured.
    const double seconds = BestSeconds([&] {
        Message message;
        for (int i = 0; i < 1000000; ++i)
            desktop->PeekMessage(message, 0, 0, 0, PM_REMOVE);
    });
    RecordProperty("seconds", std::to_string(seconds));
    EXPECT_LT(seconds, 1.0);
}

TEST_F(X11Fixture, WindowContextsAreCheap) {
    if (!Timed)
        GTEST_SKIP() << "timing under the sanitizers";
    // The fixture's 200 x 100 window would clip the child, so it is enlarged to hold 800 x 200 at
    // (10, 10).
    desktop->MoveWindow(t, 0, 0, 820, 220);
    const WindowId child = Child("Recorder", 10, 10, 800, 200);
    const std::string text(80, 'x');
    const double seconds = BestSeconds([&] {
        // The limit of 2 seconds allows 200 microseconds for each round of getting a context,
        // drawing 80 characters and releasing it. The text cycles through ten rows, at y 0 to 162.
        for (int i = 0; i < 10000; ++i) {
            gdi::DeviceContext *dc = desktop->GetDC(child);
            dc->TextOut({0, (i % 10) * 18}, text);
            desktop->ReleaseDC(child, dc);
        }
    });
    RecordProperty("seconds", std::to_string(seconds));
    EXPECT_LT(seconds, 2.0);
}

TEST_F(X11Fixture, ProtocolErrorsBecomeTheLayersErrorCode) {
    Display *display = static_cast<X11Host &>(desktop->HostDevice()).Connection();
    // An id that is expected to belong to no window, so the server answers with BadWindow.
    XMapWindow(display, 0x7FFFFF);
    // Xlib buffers requests and errors come back later; the sync sends the request and waits until
    // its error has arrived.
    XSync(display, False);
    Message message;
    desktop->PeekMessage(message, 0, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(desktop->LastError(), ErrorHostBit | BadWindow);
}

TEST_F(X11Fixture, TheCloseButtonClosesTheWindow) {
    Display *display = static_cast<X11Host &>(desktop->HostDevice()).Connection();
    XEvent close{};
    // Builds the message a window manager sends for its close button: type WM_PROTOCOLS, format
    // 32, with WM_DELETE_WINDOW as the first value.
    close.xclient.type = ClientMessage;
    close.xclient.window = Window(desktop->HostOf(t));
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever events that client selected.
    XSendEvent(display, close.xclient.window, False, NoEventMask, &close);
    // Nothing is lost by clearing here: the event is dispatched only in Settle. The recorder then
    // logs one WM_CLOSE and passes it on to the default processing, which destroys the window.
    uitest::Log().clear();
    inject->Settle();
    EXPECT_EQ(uitest::Seen({WM_CLOSE}).size(), 1u);
    EXPECT_FALSE(desktop->IsWindow(t));
}

namespace {
// _Exit skips the exit handlers and static destructors that the forked child inherited from the
// test program. The 3 differs from the child's other exit codes, so it proves that this handler
// ran.
void LeaveWithThree() { std::_Exit(3); }
} // namespace

// The child process makes its own connection: nothing of the parent's may be shared across fork.
namespace {
// The standard output of the shell command, while the desktop's messages are dispatched (the program
// must answer the selection requests of the command).
std::string ReadWhilePumping(Desktop &desktop, const std::string &command) {
    std::atomic<bool> done{false};
    std::string output;
    // Reading blocks until the command ends, and the command may be waiting for this program's
    // answer, so the two need separate threads. Only the reader touches the output until it is
    // joined.
    std::thread reader([&] {
        if (FILE *pipe = popen(command.c_str(), "r")) {
            char buffer[65536];
            for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                output.append(buffer, n);
            pclose(pipe);
        }
        // Set even if the command could not be started; the loop below then ends and the result is
        // empty.
        done = true;
    });
    while (!done) {
        Message message;
        while (desktop.PeekMessage(message, 0, 0, 0, PM_REMOVE))
            desktop.DispatchMessage(message);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    reader.join();
    return output;
}

std::vector<std::uint8_t> Picture(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    // The pattern repeats every 251 bytes, which is no power of two, so a block of such a size
    // that is lost, doubled or swapped shows up in the comparison.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(i * 7 % 251);
    return bytes;
}

// Gives the picture to the clipboard in the order open, empty, set, close. A failed ASSERT leaves
// only this helper, and the calling test goes on.
void HandOver(const std::vector<std::uint8_t> &bytes) {
    ASSERT_EQ(win::Clipboard::Open(), 0);
    ASSERT_EQ(win::Clipboard::Empty(), 0);
    ASSERT_EQ(win::Clipboard::SetEnhMetafile(bytes), 0);
    ASSERT_EQ(win::Clipboard::Close(), 0);
}
} // namespace

// The program's picture reaches other clients through the CLIPBOARD selection as "image/emf" (one
// larger than the server's request limit in pieces) until another client takes the selection.
TEST_F(X11Fixture, TheClipboardOffersThePictureUntilAnotherClientTakesIt) {
    if (ReadWhilePumping(*desktop, "command -v xclip").empty())
        GRN_NEEDS_INSTALLED("xclip");
    X11Clipboard &clipboard = static_cast<X11Host &>(desktop->HostDevice()).Clipboard();
    // The program's clipboard is the host's own, so what HandOver sets is offered to other X
    // clients.
    ASSERT_EQ(win::Clipboard::Installed(), &clipboard);
    // The time limit ends the command if the program never answers the request, so the test cannot
    // hang on it.
    const std::string read = "timeout 30 xclip -selection clipboard -o -t ";
    for (std::size_t size : {std::size_t(1000), std::size_t(3000000)}) {
        const std::vector<std::uint8_t> picture = Picture(size);
        HandOver(picture);
        EXPECT_TRUE(clipboard.Holds());
        EXPECT_NE(ReadWhilePumping(*desktop, read + "TARGETS").find("image/emf"), std::string::npos);
        // Compared inside EXPECT_TRUE so that a mismatch prints the size and not up to three
        // million bytes.
        EXPECT_TRUE(ReadWhilePumping(*desktop, read + "image/emf") ==
                    std::string(picture.begin(), picture.end()))
            << size;
    }
    // With -i, xclip stays in the background to serve the selection. Its output is redirected
    // because it would otherwise keep the pipe open, and the reader would never see the end.
    ReadWhilePumping(*desktop, "printf other | xclip -selection clipboard -i >/dev/null 2>&1");
    // The loss of the selection arrives as an event, possibly after the command has ended. Each
    // round runs a trivial command just to dispatch messages, and the count bounds the wait.
    for (int i = 0; i < 2000 && clipboard.Holds(); ++i)
        ReadWhilePumping(*desktop, "true");
    EXPECT_FALSE(clipboard.Holds());
    EXPECT_EQ(ReadWhilePumping(*desktop, read + "UTF8_STRING"), "other");
    // After losing the selection, the program must be able to take it back.
    const std::vector<std::uint8_t> again = Picture(500);
    HandOver(again);
    EXPECT_TRUE(ReadWhilePumping(*desktop, read + "image/emf") == std::string(again.begin(), again.end()));
}

TEST(X11Host, ALostConnectionCallsTheProgramsHandler) {
    if (!std::getenv("DISPLAY"))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    // Carries the id of the child's window to the parent, which needs it to name the connection to
    // be cut.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // The exit code tells how the child ended: 3 from the handler, 10 without a display, 11 if
        // the id could not be written, 12 if the message loop ended by itself.
        SetConnectionLostHandler(LeaveWithThree);
        gdi::FontConfigSystem fonts;
        if (!StartDisplay(fonts))
            std::_Exit(10);
        Desktop &own = *ProgramDesktop();
        own.RegisterClass({"Plain", 0, nullptr, std::nullopt});
        const WindowId window = own.CreateWindow("Plain", "", 0, 0, 0, 10, 10);
        const unsigned long xid = own.HostOf(window);
        // The window has to exist on the server before the parent hears its id, or the kill below
        // could name an unknown resource.
        XSync(static_cast<X11Host &>(own.HostDevice()).Connection(), False);
        if (write(pipeEnds[1], &xid, sizeof xid) != sizeof xid)
            std::_Exit(11);
        // Gives the loop a message about every 10 milliseconds, so it keeps turning while the
        // child waits to be cut off.
        own.SetTimer(window, 1, 10);
        for (Message message; own.GetMessage(message);) {
        }
        std::_Exit(12);
    }
    // As long as the parent held the write end too, a child that exits early would leave the read
    // waiting instead of giving it an end of file.
    close(pipeEnds[1]);
    unsigned long xid = 0;
    const bool told = read(pipeEnds[0], &xid, sizeof xid) == ssize_t(sizeof xid);
    close(pipeEnds[0]);
    if (!told) {
        waitpid(child, nullptr, 0);
        FAIL() << "the child made no window";
    }
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // Makes the server close the connection of the client that created this window. It is sent
    // over a separate connection, and the sync makes sure it was carried out before that one
    // closes.
    XKillClient(display, xid);
    XSync(display, False);
    XCloseDisplay(display);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
}
