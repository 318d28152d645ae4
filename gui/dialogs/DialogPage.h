#pragma once

#include "gui/controls/Control.h"
#include "gui/dialogs/ControlDescriptor.h"
#include "gui/dialogs/TemplateUnit.h"

#include <memory>
#include <optional>
#include <vector>

class DialogPage;
class DialogWindow;

// The state of one page: its descriptors in order of addition, its title, and while the dialog is
// open its window and layout.
class DialogBody {
public:
    DialogBody(DialogPage &page, const String &title) : page(page), title(title) {}
    ~DialogBody();
    DialogBody(const DialogBody &) = delete;
    DialogBody &operator=(const DialogBody &) = delete;

    // The native dialog opened: its window, its layout, its controls, then the page's values.
    void OnInitDialog(ui::WindowId hwnd);
    void CreateControlWindow(const ControlDescriptor &descriptor);

    std::vector<std::unique_ptr<ControlDescriptor>> descriptors;
    DialogPage &page;
    String title;
    DialogWindow *window = nullptr;
    Window *owner = nullptr;
    bool built = false;
    TemplateUnit unit;
};

// A modal dialog described by control descriptors: a page adds its controls in `Build`, fills them
// in `SetValues` and reacts to the user in `OnCommand`. The same page may run again; its controls
// are made anew each time. Controls are found by id; 1 is OK and 2 Cancel.
class DialogPage {
public:
    explicit DialogPage(const String &title);
    // An open dialog goes first.
    virtual ~DialogPage();
    DialogPage(const DialogPage &) = delete;
    DialogPage &operator=(const DialogPage &) = delete;

    // Pages add their descriptors and end by calling the base, which marks the body built.
    virtual DialogBody &Build();
    virtual void AddOkCancel() {}
    virtual ::Control *CreateControl(NativeWindow *parent, std::uint8_t kind, std::int32_t id,
                                     const DeviceRect &rect, const String &text, std::uint32_t flags);
    virtual DialogWindow *NewDialogWindow();
    // Pages end by calling the base, which focuses the default control.
    virtual void SetValues() { FocusDefault(); }
    // OK (1) and Cancel (2) end the dialog with 1 and 0 unless disabled; other ids are not taken.
    virtual bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4);
    // Control events to OnCommand, but: a field's report only when the user changed its text since
    // it was set or last reported; a button's event while an edit field has the focus becomes its
    // Enter or Escape key; before any other button acts, every field whose change is unreported
    // reports it. The close box ends with 0.
    virtual bool OnEvent(Event event);

    // Width and height in template units. Added to an open dialog the control is made at once.
    void AddControl(std::uint8_t kind, std::int32_t id, std::int32_t left, std::int32_t top,
                    std::int32_t width, std::int32_t height, const String &text, std::uint32_t flags);
    // Last 0: only first.
    void RemoveControls(std::int32_t first, std::int32_t last);
    // Whether a descriptor of the id is among the page's, open or not.
    bool HasDescriptor(std::int32_t id) const;
    // Over all descriptors, spacers included; (0, 0, 100, 100) without any.
    DeviceRect ControlBounds() const;
    // Owner none: the MDI client. Answers the code given to End. An error while the dialog opens
    // (in Build or SetValues) or runs ends it unanswered: the error goes on to the caller, so nothing
    // is taken as confirmed, and the owner is enabled again.
    std::int32_t RunModal(::Window *owner);
    void End(std::int32_t code);
    void SetTitle(const String &text);
    DialogWindow *Window() const { return body_->window; }
    // The control of the id while the dialog is open; none otherwise.
    ::Control *Control(std::int32_t id) const;

    // By id; without an open dialog or such a control they do nothing and answer 0 or nothing.
    std::int32_t GetInt(std::int32_t id) const;
    double GetFloat(std::int32_t id) const;
    String GetText(std::int32_t id) const;
    std::optional<Color> GetColor(std::int32_t id) const;
    void SetInt(std::int32_t id, std::int32_t value);
    void SetFloat(std::int32_t id, double value);
    void SetText(std::int32_t id, const String &text);
    void SetColor(std::int32_t id, const Color &color);
    void Enable(std::int32_t id, bool on);
    void SetIntRange(std::int32_t first, std::int32_t last, std::int32_t value);
    void EnableRange(std::int32_t first, std::int32_t last, bool on);
    // Focuses the control when it can take the focus and answers the window that had it; otherwise
    // answers the window that has the focus.
    NativeWindow *FocusControl(std::int32_t id);
    // OK when it can take the focus, else the first control that can, else nothing.
    void FocusDefault();

    DialogBody &Body() const { return *body_; }

private:
    void BuildOnce();
    void ReportTypedChanges();

    std::unique_ptr<DialogBody> body_;
};
