/*
 * Shows system-wide settings and turns the user's changes into command lines instead of applying
 * them directly. Run takes a snapshot of the current state into members, OnCommand edits those
 * members, and after OK CommandText compares them with the live state and writes lines for what
 * differs. PostCommandLines then hands the lines to the application's GUI manager. The button
 * helper near the top takes any dialog page and serves the output settings too.
 */
#include "gui/settings/SystemSettingsDialog.h"

#include "gui/common/FileDialog.h"
#include "gui/controls/Control.h"
#include "gui/dialogs/DialogWindow.h"
#include "gui/managers/AppGuiManager.h"
#include "gui/managers/MdiGuiManager.h"
#include "kernel/commands/Command.h"
#include "kernel/console/LogConsole.h"
#include "kernel/system/ModelMemory.h"

namespace {

enum : std::int32_t {
    CaseBox = 100,
    SeedBox = 101,
    SeedEdit = 102,
    LogBox = 103,
    LogButton = 104,
    StatusText = 105,
    LockBox = 106,
    SizeEdit = 107,
    AddBox = 108,
    AddEdit = 109,
    SafeBox = 110,
    MemoryTitle = 111
};
// The unit of the model memory that the dialog calls "MB".
constexpr std::uint64_t Megabyte = 1024000;

const char *OnOff(bool on) { return on ? "on" : "off"; }

LogConsole *LogOf(Console *console) {
    // The virtual-style query guards the unchecked cast; a null console or one of another kind
    // gives null.
    return console && console->IsLogConsole() ? static_cast<LogConsole *>(console) : nullptr;
}

// Counts as off while there is no current command.
bool SafeConversionOn() { return Command::Current() && Command::Current()->SafeConversion(); }

} // namespace

void AddOkCancelBelow(DialogPage &page) {
    // Measured once, before either button exists, because adding the first would change the bounds
    // and push the second lower.
    const DeviceRect bounds = page.ControlBounds();
    // A quarter of the width when the controls start at 0, which centres the 80-wide buttons on
    // the quarter points. For bounds from 0 to 560, q is 140, so OK starts at 100 and Cancel at
    // 380.
    const std::int32_t q = (bounds.left + bounds.right) / 4;
    page.AddControl(KindPushButton, 1, q - 40, bounds.bottom + 5, 80, 20, String("~OK"), 3);
    page.AddControl(KindPushButton, 2, 3 * q - 40, bounds.bottom + 5, 80, 20, String("Cancel"), 0);
}

// Takes the text by value because splitting uses it up. Posting stops at the first empty line, and
// without an AppGuiManager the lines are dropped.
void PostCommandLines(String text) {
    auto *manager = dynamic_cast<AppGuiManager *>(GuiManager::Current());
    while (!text.IsEmpty()) {
        const String line = text.SplitFirst("\n");
        if (line.IsEmpty())
            break;
        if (manager)
            manager->PostCommand(line, 0);
    }
}

SystemSettingsDialog::SystemSettingsDialog() : DialogPage(String("System Settings")) {}

DialogBody &SystemSettingsDialog::Build() {
    AddControl(KindCheckBox, CaseBox, 0, 0, 280, 15, String("~Case Sensitive Input"), 3);
    AddControl(KindCheckBox, SafeBox, 0, 20, 280, 15, String("~Safe Durv/Macro Conversion"), 1);
    AddControl(KindCheckBox, SeedBox, 0, 40, 280, 15, String("~Reset Random Seed"), 1);
    AddControl(KindLabelledEdit, SeedEdit, 30, 60, 250, 15, String("Seed Value: "), 1);
    AddControl(KindCheckBox, LogBox, 0, 80, 280, 15, String("~Log to file"), 1);
    AddControl(KindPushButton, LogButton, 10, 100, 270, 20, String("Log File Name"), 1);
    AddControl(KindStaticText, MemoryTitle, 290, 0, 260, 15, String("Model Memory:"), 0);
    AddControl(KindStaticText, StatusText, 320, 20, 230, 15, String("Current Status:"), 0);
    AddControl(KindCheckBox, LockBox, 320, 40, 230, 15, String("Lock ~Further Allocation"), 3);
    AddControl(KindLabelledEdit, SizeEdit, 320, 60, 230, 15, String("Allocation ~Size (MB): "), 1);
    AddControl(KindCheckBox, AddBox, 320, 80, 170, 15, String("~Add Block (MB): "), 1);
    AddControl(KindLabelledEdit, AddEdit, 490, 80, 60, 15, String(), 1);
    return DialogPage::Build();
}

void SystemSettingsDialog::AddOkCancel() { AddOkCancelBelow(*this); }

void SystemSettingsDialog::EnableMemoryControls() {
    Enable(SizeEdit, !memoryLocked_);
    Enable(AddBox, !memoryLocked_);
    // Needs both conditions: the size of a block matters only when one is to be added and
    // allocation is not locked. The tick itself survives locking, so unlocking brings the edit
    // back.
    Enable(AddEdit, !memoryLocked_ && addBlock_);
}

void SystemSettingsDialog::SetValues() {
    FocusDefault();
    if (::Control *title = Control(MemoryTitle)) {
        // Works on a copy of the dialog font, so only the title turns bold.
        FontSpec bold = MdiGuiManager::DialogFont();
        bold.flags |= FontSpec::Bold;
        title->SetFont(bold);
    }
    SetInt(CaseBox, caseSensitive_);
    SetInt(SafeBox, safeConversion_);
    SetInt(SeedBox, resetSeed_);
    SetInt(SeedEdit, seed_);
    Enable(SeedEdit, resetSeed_);
    SetInt(LogBox, logOn_);
    SetText(LogButton, logFile_);
    // The division drops the remainder: 25,000,000 bytes show as 24 MB.
    SetText(StatusText, IntToString(std::int32_t(ModelMemory::TotalBytes() / Megabyte)) + " MB Allocated");
    SetInt(LockBox, memoryLocked_);
    SetInt(SizeEdit, blockSize_);
    SetInt(AddBox, addBlock_);
    SetInt(AddEdit, addSize_);
    EnableMemoryControls();
}

// Flips the member and then shows it. CommandText reads the members, not the controls, so both
// have to change together.
void SystemSettingsDialog::Toggle(std::int32_t id, bool &flag) {
    flag = !flag;
    SetInt(id, flag);
}

bool SystemSettingsDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                     std::int32_t value4) {
    switch (id) {
    case CaseBox:
        Toggle(id, caseSensitive_);
        return true;
    case SafeBox:
        Toggle(id, safeConversion_);
        return true;
    case LogBox:
        Toggle(id, logOn_);
        return true;
    case SeedBox:
        Toggle(id, resetSeed_);
        Enable(SeedEdit, resetSeed_);
        return true;
    case SeedEdit:
    case SizeEdit:
    case AddEdit: {
        // One path serves the three number edits: the id selects the member, which takes the
        // number and is shown again as stored.
        std::int32_t &value = id == SeedEdit ? seed_ : id == SizeEdit ? blockSize_ : addSize_;
        value = GetInt(id);
        SetInt(id, value);
        return true;
    }
    case LogButton: {
        FileDialogRequest &request = LogFileRequest();
        request.file = logFile_;
        if (FileDialog::Run(String("Select Log File"), request, Window())) {
            logFile_ = request.file;
            SetText(LogButton, logFile_);
        }
        return true;
    }
    case LockBox:
        // Locking and ticking the block box both affect which memory controls are usable, so each
        // refreshes them.
        Toggle(id, memoryLocked_);
        EnableMemoryControls();
        return true;
    case AddBox:
        Toggle(id, addBlock_);
        EnableMemoryControls();
        return true;
    default:
        return DialogPage::OnCommand(id, control, value2, value4);
    }
}

// Goes by the console that Run stored, so its answer belongs to the latest run.
bool SystemSettingsDialog::KeepsLog() const { return LogOf(console_) != nullptr; }

// Compares with the live state at the time of the call. If the box is ticked while CaseSensitive
// is 0, the words set, case_sensitivity and on are added; if both agree, nothing is.
String SystemSettingsDialog::CommandText() {
    String text;
    if (caseSensitive_ != (CaseSensitive != 0))
        text.Append(JoinWords("set", "case_sensitivity", OnOff(caseSensitive_)));
    if (safeConversion_ != SafeConversionOn())
        text.Append(JoinWords("set", "safe_conversion", OnOff(safeConversion_)));
    // A reset is an action with no state to compare, so the tick alone decides, as it does for
    // adding a block.
    if (resetSeed_)
        text.Append(JoinWords("set", "random", IntToString(seed_).Text()));
    // The log lines need a log console, because the present file name and switch are read from it.
    if (LogConsole *log = LogOf(console_)) {
        if (logFile_.Compare(log->LogFileName()) != 0)
            text.Append(JoinWords("set", "logfile", QuoteString(logFile_).Text()));
        if (logOn_ != log->LogOn())
            text.Append(JoinWords("set", "log", OnOff(logOn_)));
    }
    if (memoryLocked_ != ModelMemory::IsLocked())
        text.Append(JoinWords("set", "memory", "lock", OnOff(memoryLocked_)));
    // Widened before multiplying, since 3000 * 1024000 = 3,072,000,000 does not fit in 32 signed
    // bits.
    if (std::uint64_t(std::int64_t(blockSize_)) * Megabyte != ModelMemory::BlockSize())
        text.Append(JoinWords("set", "memory", "size", IntToString(blockSize_).Text()));
    if (addBlock_)
        text.Append(JoinWords("set", "memory", "add", UnsignedToString(std::uint32_t(addSize_)).Text()));
    return text;
}

bool SystemSettingsDialog::Run(Console *console, ::Window *owner) {
    console_ = console;
    caseSensitive_ = CaseSensitive != 0;
    safeConversion_ = SafeConversionOn();
    LogConsole *log = LogOf(console);
    logOn_ = log && log->LogOn();
    logFile_ = log ? log->LogFileName() : String();
    memoryLocked_ = ModelMemory::IsLocked();
    // Adding a block and resetting the seed start unticked on every run, so an earlier request is
    // not repeated. The numbers 1000 and 1 below are only suggestions until their box is ticked.
    addBlock_ = false;
    resetSeed_ = false;
    seed_ = 1000;
    blockSize_ = std::int32_t(ModelMemory::BlockSize() / Megabyte);
    addSize_ = 1;
    if (RunModal(owner) != 1)
        return false;
    // True means the lines were handed on; the settings themselves change through the commands.
    PostCommandLines(CommandText());
    return true;
}
