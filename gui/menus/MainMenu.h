#pragma once

#include "gui/menus/WindowMenu.h"

class Console;
class ViewBase;
class ViewList1;

// The command window's menu: File (new, call, save, restore, print a view, the output device),
// Settings, Views (with a view list), Window and Help. Commands that make a kernel line post it; the
// others run their dialogs. Without a view list "~Print View" is greyed, and the base view cannot be
// removed.
class MainMenu : public WindowMenu {
public:
    MainMenu(Console *console, ViewList1 *views) : console_(console), views_(views) {}

    void Build() override;
    bool OnPopup(std::int32_t id) override;
    bool OnCommand(std::int32_t id) override;

protected:
    // "~System..." and "~Output...": the settings pages run without an owner window.
    virtual void RunSystemSettings();
    virtual void RunOutputSettings();
    Console *ConsoleOf() const { return console_; }

private:
    // "~n " before the first ten.
    static String Numbered(std::int32_t index, const String &text);
    void FillFilePopup();
    void FillViewsPopup();
    // Call, save or restore: the file question, then the line posted.
    void FileCommand(std::int32_t id);
    // The view drawn on the hardcopy device, the output file asked first for a file device.
    void PrintView(ViewBase &view);
    bool ViewCommand(std::int32_t id);
    // Into the view the copy dialog names, made when missing.
    void CopyView(ViewBase &view);
    ViewBase *ViewAt(std::int32_t index) const;

    Console *console_;
    ViewList1 *views_;
};

// The command window's menu: a program with a model offers its own, with the model's settings.
using MainMenuMaker = MainMenu *(*)(Console *console, ViewList1 *views);
void SetMainMenuMaker(MainMenuMaker maker);
MainMenu *NewMainMenu(Console *console, ViewList1 *views);
