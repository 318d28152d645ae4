#pragma once

#include "gui/dialogs/DialogPage.h"
#include "gui/dialogs/DialogWindow.h"
#include "gui/managers/MdiGuiManager.h"
#include "tests/gui/GuiFixture.h"

#include <deque>
#include <functional>
#include <tuple>

// A page whose parts a test sets, counting its builds and fills and keeping its commands.
class TestPage : public DialogPage {
public:
    TestPage() : DialogPage(String("Test")) {}

    DialogBody &Build() override {
        ++builds;
        if (build)
            build(*this);
        return DialogPage::Build();
    }
    void SetValues() override {
        ++fills;
        if (fill)
            fill(*this);
        DialogPage::SetValues();
    }
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override {
        commands.emplace_back(id, value2, value4);
        if (command)
            command(id);
        const bool answer = DialogPage::OnCommand(id, control, value2, value4);
        answers.push_back(answer);
        return answer;
    }
    ::Control *CreateControl(NativeWindow *parent, std::uint8_t kind, std::int32_t id, const DeviceRect &rect,
                             const String &text, std::uint32_t flags) override {
        if (make)
            if (::Control *made = make(parent, kind, id, rect, text, flags))
                return made;
        return DialogPage::CreateControl(parent, kind, id, rect, text, flags);
    }

    std::function<void(TestPage &)> build;
    std::function<void(TestPage &)> fill;
    std::function<void(std::int32_t)> command;
    std::function<::Control *(NativeWindow *, std::uint8_t, std::int32_t, const DeviceRect &, const String &,
                              std::uint32_t)>
        make;
    int builds = 0;
    int fills = 0;
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> commands;
    std::vector<bool> answers;
};

// The program's manager with the dialog font measured 7 across and 16 high (so 7 and 12 pixels per
// ten units), the frame over the whole 1024 x 768 desktop, and a script of steps that run, one each
// time the modal loop waits for input.
struct DialogFixture : GuiFixture {
    std::deque<std::function<void()>> script;

    DialogFixture() {
        FontMetrics metrics = MdiGuiManager::DialogFontMetrics();
        metrics.averageCharWidth = 7;
        metrics.height = 16;
        MdiGuiManager::SetDialogFontMetrics(metrics);
        PlaceFrame({0, 0, 1024, 768});
        host->SetIdle([this] {
            if (script.empty())
                throw std::logic_error("the dialog waits for a step the test did not script");
            const std::function<void()> step = std::move(script.front());
            script.pop_front();
            step();
        });
    }
    ~DialogFixture() override { host->SetIdle(nullptr); }

    void PlaceFrame(const gdi::Rect &r) {
        desktop.MoveWindow(MainFrameWindow(), r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // A step that injects no input of its own: an empty message wakes the loop, and a pointer move
    // keeps the host from waiting for ever.
    void Then(std::function<void()> step) {
        script.push_back([this, step] {
            step();
            desktop.PostMessage(0, ui::WM_NULL, 0, 0);
            host->Move(desktop.HostOf(MainFrameWindow()), {1, 1});
        });
    }
    void Key(std::uint32_t keysym, std::uint32_t modifiers = 0) {
        script.push_back([this, keysym, modifiers] { host->Key(keysym, modifiers); });
    }
    ui::HostWindow DialogHost(DialogPage &page) { return desktop.HostOf(page.Window()->Hwnd()); }
    // A click in the middle of the control, through the dialog's host window.
    void Click(DialogPage &page, std::int32_t id) {
        script.push_back([this, &page, id] {
            gdi::Rect control;
            gdi::Rect dialog;
            desktop.GetWindowRect(page.Control(id)->Hwnd(), control);
            desktop.GetWindowRect(page.Window()->Hwnd(), dialog);
            const gdi::Point at{(control.left + control.right) / 2 - dialog.left,
                                (control.top + control.bottom) / 2 - dialog.top};
            host->Press(DialogHost(page), at);
            host->Release(DialogHost(page), at);
        });
    }
    std::vector<int> DialogRect(DialogPage &page) { return ScreenRect(page.Window()->Hwnd()); }
    // The control's rectangle in the dialog's outer coordinates.
    std::vector<int> ControlRect(DialogPage &page, std::int32_t id) {
        const std::vector<int> dialog = DialogRect(page);
        const std::vector<int> control = ScreenRect(page.Control(id)->Hwnd());
        return {control[0] - dialog[0], control[1] - dialog[1], control[2] - dialog[0],
                control[3] - dialog[1]};
    }
};
