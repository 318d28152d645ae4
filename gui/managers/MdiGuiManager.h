#pragma once

#include "gui/managers/GuiManager.h"

// The manager of the MDI frame: menu-aware registry, button colours, the dialog and fixed fonts.
class MdiGuiManager : public GuiManager {
public:
    using GuiManager::GuiManager;

    // Five button colours: text, grey text, face, highlight, shadow.
    enum ButtonColor { ButtonText, ButtonGrayText, ButtonFace, ButtonHighlight, ButtonShadow, ButtonColors };
    // White until a manager starts; device colours 0 without a device.
    static const Color &ButtonColorOf(ButtonColor which);
    static std::uint32_t ButtonDeviceColor(ButtonColor which);
    // The `FontSpec` default until a manager starts.
    static const FontSpec &DialogFont();
    static const FontMetrics &DialogFontMetrics();
    // What the start measures; the dialogs lay out by it.
    static void SetDialogFontMetrics(const FontMetrics &metrics);
    // Selects the dialog font on the window and keeps its metrics, as the start does.
    static void MeasureDialogFont(Window &window);
    static const FontSpec &FixedFont();

    std::unique_ptr<WindowRegistry> NewRegistry() override;
    void Start() override;
    void Stop() override;
    // Its timers and its caret go first.
    void ForgetWindow(Window *window) override;
};
