#pragma once

#include "gui/dialogs/DialogPage.h"

class Console;

// "System Settings": letter case of input, safe conversion, the random seed, the log file and the
// model memory. It changes nothing itself: on OK it queues the "set" lines of what differs from the
// kernel's settings, which the kernel then runs as typed lines.
class SystemSettingsDialog : public DialogPage {
public:
    SystemSettingsDialog();

    DialogBody &Build() override;
    void AddOkCancel() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;
    // The lines that make the changes, each ended by "\n", in a fixed order.
    virtual String CommandText();

    // True for OK, with the lines queued.
    bool Run(Console *console, ::Window *owner);

private:
    void EnableMemoryControls();
    // The check box's flag inverted and shown.
    void Toggle(std::int32_t id, bool &flag);
    bool KeepsLog() const;

    Console *console_ = nullptr;
    bool caseSensitive_ = false;
    bool safeConversion_ = false;
    bool logOn_ = false;
    String logFile_;
    bool memoryLocked_ = false;
    bool addBlock_ = false;
    bool resetSeed_ = false;
    std::int32_t seed_ = 1000;
    std::int32_t blockSize_ = 0;
    std::int32_t addSize_ = 1;
};

// OK and "Cancel" below the page's controls, at a quarter and three quarters of their width.
void AddOkCancelBelow(DialogPage &page);
// Each line of the text up to the first empty one, queued as a line of a dialog (flag 0).
void PostCommandLines(String text);
