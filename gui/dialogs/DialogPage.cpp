/*
 * Runs a page of controls as a modal dialog and carries values and commands between the two.
 * RunModal builds the descriptors on the first run and opens the dialog; OnInitDialog then turns
 * them into controls and calls SetValues, so values are written once the controls exist. Events
 * come in through OnEvent, which deals with typed text first and hands the rest to OnCommand,
 * where ids 1 and 2 end the dialog. Getters and setters share one lookup by id; it yields null
 * while no window is open, so getters then give zero or empty and setters do nothing.
 */
#include "gui/dialogs/DialogPage.h"

#include "gui/controls/CreateControl.h"
#include "gui/controls/EditField.h"
#include "gui/controls/LabelledEdit.h"
#include "gui/dialogs/DialogClass.h"
#include "gui/dialogs/DialogWindow.h"
#include "gui/managers/GuiManager.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/app/AppWindows.h"
#include "kernel/core/TVRExcept.h"

#include <algorithm>

namespace {

constexpr std::int32_t IdOk = 1;
constexpr std::int32_t IdCancel = 2;
constexpr std::int32_t KeyEscape = 27;
constexpr std::int32_t KeyEnter = 13;

// While the dialog opens nothing is shown yet, so visibility is no condition.
bool CanTakeFocus(const Control *control) {
    return control && control->IsFocusable() && control->IsEnabled();
}

bool IsEditField(const Window *window) {
    const auto *control = dynamic_cast<const Control *>(window);
    return control && (control->ControlKind() == KindEditField || control->ControlKind() == KindLabelledEdit);
}

// The field where the user types, of an edit or a labelled edit; none for other controls.
EditField *TypedField(Window *window) {
    if (auto *labelled = dynamic_cast<LabelledEdit *>(window))
        return &labelled->Field();
    return dynamic_cast<EditField *>(window);
}

} // namespace

DialogBody::~DialogBody() = default;

void DialogBody::OnInitDialog(ui::WindowId hwnd) {
    // The returned pointer is not used: the next line relies on the new object being reachable
    // through the window member.
    page.NewDialogWindow();
    window->Attach(owner, title, hwnd);
    for (const auto &descriptor : descriptors)
        CreateControlWindow(*descriptor);
    if (GuiManager *manager = GuiManager::Current())
        manager->PumpPaint();
    // Comes after the controls are created, because a setter whose control is not found does
    // nothing.
    page.SetValues();
}

void DialogBody::CreateControlWindow(const ControlDescriptor &d) {
    // A spacer gets no window; it counts through its descriptor in ControlBounds.
    if (d.kind == KindSpacer || !window)
        return;
    Control *control = page.CreateControl(window, d.kind, d.id, unit.Pixels(d.left, d.top, d.right, d.bottom),
                                          d.text, d.flags);
    if (!control)
        return;
    // A label gives the focus away: as a tab stop it would send Tab back to the first control.
    if ((d.flags & FlagTabStop) && control->IsFocusable())
        control->SetTabStop(true);
    if (d.flags & FlagGroup)
        control->SetGroup(true);
    // Each new control goes behind the earlier ones, so the stacking order, which Tab follows,
    // matches the order of the descriptors.
    control->SendToBack();
    control->Show();
}

DialogPage::DialogPage(const String &title) : body_(std::make_unique<DialogBody>(*this, title)) {}

// Runs while body_ is still alive, since members are destroyed after this body. Without a window
// the pointer is null and the delete does nothing.
DialogPage::~DialogPage() { delete body_->window; }

// Derived pages add their controls and then return this call's result.
DialogBody &DialogPage::Build() {
    body_->built = true;
    return *body_;
}

::Control *DialogPage::CreateControl(NativeWindow *parent, std::uint8_t kind, std::int32_t id,
                                     const DeviceRect &rect, const String &text, std::uint32_t flags) {
    // The leading colons pick the global function; without them the method would call itself.
    return ::CreateControl(parent, kind, id, rect, text, flags);
}

DialogWindow *DialogPage::NewDialogWindow() { return new DialogWindow(*this); }

bool DialogPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t, std::int32_t) {
    if (id != IdOk && id != IdCancel)
        return false;
    // A disabled button does not end the dialog, yet its command still counts as handled. A
    // command without a control is accepted.
    if (!control || control->IsEnabled())
        End(id == IdOk ? 1 : 0);
    return true;
}

bool DialogPage::OnEvent(Event event) {
    if (event.type == EventCloseRequest) {
        End(0);
        return true;
    }
    if (event.type != EventControl)
        return false;
    auto *control = dynamic_cast<::Control *>(event.control);
    // An edit's event becomes a command if its text has changed; otherwise it is reported as
    // handled and goes no further.
    if (EditField *field = TypedField(control))
        return !field->TakeChange() || OnCommand(event.value1, control, event.value2, event.value4);
    const bool button = control && control->ControlKind() == KindPushButton;
    GuiManager *manager = GuiManager::Current();
    ::Window *focus = manager ? manager->FocusWindow() : nullptr;
    // The button was pressed while an edit still has the focus. The focus moves to the next tab
    // item, and the edit gets a key in place of the button's command: Escape for Cancel, Enter for
    // other buttons. The manager needs no null test here, because a focus window can come from
    // nowhere else.
    if (button && IsEditField(focus) && Window()) {
        if (const ui::WindowId next = ui::GetNextDlgTabItem(*Layer(), Window()->Hwnd(), focus->Hwnd(), false))
            Layer()->SetFocus(next);
        manager->PostEvent(
            focus, Event(EventKeyDown, control->Id() == IdCancel ? KeyEscape : KeyEnter, 0, nullptr, 0));
        return true;
    }
    // Typed text must reach the page before the button acts, or OK would copy back old values.
    if (button)
        ReportTypedChanges();
    return OnCommand(event.value1, control, event.value2, event.value4);
}

// A field reports the loss of the focus through the queue, and a quick click's press and release
// may both be queued before it: the button would act without the text just typed.
void DialogPage::ReportTypedChanges() {
    // The ids are collected first because OnCommand may add or remove controls, which would
    // invalidate a loop over the descriptors. A control that has gone by its turn is skipped.
    std::vector<std::int32_t> ids;
    for (const auto &d : body_->descriptors)
        if (d->kind == KindEditField || d->kind == KindLabelledEdit)
            ids.push_back(d->id);
    for (const std::int32_t id : ids) {
        ::Control *control = Control(id);
        EditField *field = TypedField(control);
        if (field && field->TakeChange())
            OnCommand(id, control, 0, 0);
    }
}

void DialogPage::AddControl(std::uint8_t kind, std::int32_t id, std::int32_t left, std::int32_t top,
                            std::int32_t width, std::int32_t height, const String &text,
                            std::uint32_t flags) {
    // Sizes are stored as edges: left 10 and width 140 give right 150.
    auto descriptor = std::make_unique<ControlDescriptor>();
    *descriptor = {kind, id, left, top, left + width, top + height, text, flags};
    body_->descriptors.push_back(std::move(descriptor));
    // With the dialog open the control appears at once; otherwise OnInitDialog creates it from the
    // descriptor.
    if (Window())
        body_->CreateControlWindow(*body_->descriptors.back());
}

void DialogPage::RemoveControls(std::int32_t first, std::int32_t last) {
    // A last id of 0 means the single control first.
    if (last == 0)
        last = first;
    auto &list = body_->descriptors;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto &d) { return d->id >= first && d->id <= last; }),
               list.end());
    if (!Window())
        return;
    // Ids without a control give null, which delete accepts, so gaps in the range do no harm.
    for (std::int32_t id = first; id <= last; ++id)
        delete Control(id);
}

bool DialogPage::HasDescriptor(std::int32_t id) const {
    const auto &list = body_->descriptors;
    return std::any_of(list.begin(), list.end(), [id](const auto &d) { return d->id == id; });
}

DeviceRect DialogPage::ControlBounds() const {
    const auto &list = body_->descriptors;
    if (list.empty())
        return {0, 0, 100, 100};
    // Starts from the first descriptor and not from zero, so a page that begins further in keeps
    // its true left and top. Among the print set-up page's own controls the preview reaches
    // furthest right, 320 + 320 = 640, and the buttons lowest, 230 + 20 = 250.
    DeviceRect bounds{list.front()->left, list.front()->top, list.front()->right, list.front()->bottom};
    for (const auto &d : list)
        bounds = {std::min(bounds.left, d->left), std::min(bounds.top, d->top),
                  std::max(bounds.right, d->right), std::max(bounds.bottom, d->bottom)};
    return bounds;
}

// A build that fails part way leaves no descriptors behind, so the next run builds afresh rather
// than adding the controls a second time.
void DialogPage::BuildOnce() {
    try {
        Build();
        AddOkCancel();
    } catch (...) {
        body_->descriptors.clear();
        // The base Build sets this flag before AddOkCancel runs, so a failure there has to clear
        // it again.
        body_->built = false;
        throw;
    }
    // Set here as well, so an override of Build that does not call the base still counts as built.
    body_->built = true;
}

// Blocks until the dialog ends and returns the code given to End, or 0 if there is no layer to
// open it on.
std::int32_t DialogPage::RunModal(::Window *owner) {
    if (!body_->built)
        BuildOnce();
    GuiManager *manager = GuiManager::Current();
    if (!owner && manager)
        owner = manager->ClientWindow();
    body_->owner = owner;
    ui::Desktop *desktop = Layer();
    if (!desktop)
        return 0;
    RegisterDialogClass();
    ui::WindowId native = owner ? owner->Hwnd() : 0;
    // The MDI client is a child inside the main frame; a dialog is owned by a top-level window, so
    // the frame takes its place.
    if (native && native == ui::WindowId(MdiClientWindow()))
        native = ui::WindowId(MainFrameWindow());
    ui::LResult result = 0;
    try {
        // The page travels as the creation parameter, and DialogProc gets it back with the opening
        // message.
        result = ui::DialogBoxIndirectParam(*desktop, DialogBaseTemplate(), native, DialogProc,
                                            reinterpret_cast<ui::LParam>(this));
    } catch (...) {
        // An exception leaves the modal call before the owner is enabled again; without this line
        // the program's window would stay dead to input.
        desktop->EnableWindow(native, true);
        throw;
    }
    // The value -1 is reserved for a failed opening, so a page must not pass it to End.
    if (result == -1)
        throw WinExcept(desktop->LastError(), __LINE__, "gui/Dialog");
    return std::int32_t(result);
}

void DialogPage::End(std::int32_t code) {
    if (Window())
        ui::EndDialog(Window()->Hwnd(), code);
}

void DialogPage::SetTitle(const String &text) {
    // Kept for OnInitDialog, so a title set before the run appears when the window opens.
    body_->title = text;
    if (Window())
        Window()->SetTitle(text);
}

::Control *DialogPage::Control(std::int32_t id) const {
    if (!Window() || !Window()->Hwnd())
        return nullptr;
    const ui::WindowId item = ui::GetDlgItem(*Layer(), Window()->Hwnd(), std::uintptr_t(id));
    GuiManager *manager = GuiManager::Current();
    ::Window *found = item && manager ? manager->Registry()->Lookup(item) : nullptr;
    // The registry holds other windows too, so the kind is checked before the cast; a window that
    // is no control counts as not found.
    return found && found->Kind() == KindControl ? dynamic_cast<::Control *>(found) : nullptr;
}

std::int32_t DialogPage::GetInt(std::int32_t id) const {
    ::Control *control = Control(id);
    // A missing control reads as 0, which the caller cannot tell from a real 0.
    return control ? control->GetInt() : 0;
}

double DialogPage::GetFloat(std::int32_t id) const {
    ::Control *control = Control(id);
    return control ? control->GetFloat() : 0.0;
}

String DialogPage::GetText(std::int32_t id) const {
    ::Control *control = Control(id);
    return control ? control->GetText() : String();
}

std::optional<Color> DialogPage::GetColor(std::int32_t id) const {
    ::Control *control = Control(id);
    return control ? control->GetColor() : std::nullopt;
}

void DialogPage::SetInt(std::int32_t id, std::int32_t value) {
    if (::Control *control = Control(id))
        control->SetInt(value);
}

void DialogPage::SetFloat(std::int32_t id, double value) {
    // The value is narrowed to float, so digits beyond float precision are lost on the way to the
    // control.
    if (::Control *control = Control(id))
        control->SetFloat(float(value));
}

void DialogPage::SetText(std::int32_t id, const String &text) {
    if (::Control *control = Control(id))
        control->SetText(text);
}

void DialogPage::SetColor(std::int32_t id, const Color &color) {
    if (::Control *control = Control(id))
        control->SetColor(color);
}

void DialogPage::Enable(std::int32_t id, bool on) {
    if (::Control *control = Control(id))
        control->Enable(on);
}

// Both ends are included, and ids without a control are passed over.
void DialogPage::SetIntRange(std::int32_t first, std::int32_t last, std::int32_t value) {
    for (std::int32_t id = first; id <= last; ++id)
        SetInt(id, value);
}

void DialogPage::EnableRange(std::int32_t first, std::int32_t last, bool on) {
    for (std::int32_t id = first; id <= last; ++id)
        Enable(id, on);
}

NativeWindow *DialogPage::FocusControl(std::int32_t id) {
    ::Control *control = Control(id);
    // If the control is missing, disabled or not focusable, the focus stays where it is and the
    // window that has it is returned.
    if (CanTakeFocus(control))
        return control->SetFocus();
    GuiManager *manager = GuiManager::Current();
    return manager ? dynamic_cast<NativeWindow *>(manager->FocusWindow()) : nullptr;
}

void DialogPage::FocusDefault() {
    if (!Window())
        return;
    // OK is preferred. If it cannot take the focus, the first child in the layer's order that can
    // is used; if there is none, the focus does not move.
    if (::Control *ok = Control(IdOk); CanTakeFocus(ok)) {
        ok->SetFocus();
        return;
    }
    GuiManager *manager = GuiManager::Current();
    for (const ui::WindowId child : Layer()->Children(Window()->Hwnd())) {
        auto *control = manager ? dynamic_cast<::Control *>(manager->Registry()->Lookup(child)) : nullptr;
        if (CanTakeFocus(control)) {
            control->SetFocus();
            return;
        }
    }
}
