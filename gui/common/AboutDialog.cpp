/*
 * Shows the program's identity beside a picture area that steps through metafiles. Build lays out
 * the controls, most with empty texts, and SetValues fills them, collects the picture names and
 * starts the timer. Timer events then advance index_, while a command from the picture area draws
 * the current picture again, both through ShowPicture. The dialog is one static object, so
 * SetValues has to reset what an earlier showing left behind.
 */
#include "gui/common/AboutDialog.h"

#include "gui/controls/Control.h"
#include "gui/dialogs/DialogWindow.h"
#include "gui/managers/MdiGuiManager.h"
#include "gui/windows/WindowHandle.h"
#include "gui/windows/WindowTimers.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/system/Environment.h"
#include "kernel/system/FileFinder.h"
#include "kernel/system/Paths.h"

namespace {

enum : std::int32_t { NameLine = 100, TitleLine = 101, VersionText = 103, PictureArea = 107 };
constexpr std::uint32_t SlideMilliseconds = 3000;

String Version(float version) { return RealToString(version, 0, 2, 4); }

} // namespace

String VersionLine(float version, std::int32_t build, const char *release) {
    // Pads on the left to three digits: build 7 becomes "007", while 1234 stays as it is.
    String digits = IntToString(build);
    while (digits.Length() < 3)
        digits = String("0") + digits;
    return String("Version ") + Version(version) + "-" + digits + " " + release;
}

AboutDialog::AboutDialog() : DialogPage(String()) {}

DialogBody &AboutDialog::Build() {
    SetTitle(String("About ") + ProgramName());
    AddControl(KindPushButton, 1, 260, 140, 80, 20, String("~OK"), 128);
    AddControl(KindStaticText, NameLine, 0, 0, 600, 20, String(), 64);
    AddControl(KindSeparator, 0, 0, 24, 600, 2, String(), 0);
    AddControl(KindStaticText, TitleLine, 0, 30, 600, 15, String(), 64);
    AddControl(KindSeparator, 0, 0, 64, 600, 2, String(), 0);
    AddControl(KindStaticText, VersionText, 0, 70, 600, 15, String(), 64);
    AddControl(KindSeparator, 0, 0, 134, 600, 2, String(), 0);
    AddControl(KindDrawArea, PictureArea, 605, 0, 400, 160, String(), 0);
    return DialogPage::Build();
}

void AboutDialog::SetValues() {
    pictures_.clear();
    timer_ = 0;
    index_ = 0;
    if (::Control *name = Control(NameLine)) {
        // Works on a copy, so the dialog font itself is left alone; the name is drawn half as
        // large again, a height of 12 giving 18.
        FontSpec large = MdiGuiManager::DialogFont();
        large.width = large.width * 3 / 2;
        large.height = std::int32_t(std::uint32_t(large.height) * 3 / 2);
        large.flags |= FontSpec::Bold | FontSpec::Italic;
        large.face = String("Times New Roman");
        name->SetFont(large);
    }
    SetText(NameLine, String(ProgramName()) + " " + Version(VersionNumber()));
    SetText(TitleLine, String(ProgramTitle()));
    SetText(VersionText, VersionLine(VersionNumber(), BuildNumber(), ReleaseKindText()));
    // Whatever their letter case: the hardcopy device writes "grn3d.emf".
    FileFinder finder(HomeDirectory() + PatternIgnoringCase(String("*.EMF")), 0);
    while (finder.Next())
        pictures_.push_back(finder.Name());
    // A single picture needs no timer; timer_ then stays 0, which OnEvent reads as no slideshow.
    if (pictures_.size() >= 2)
        timer_ = SetWindowTimer(Window(), SlideMilliseconds);
    // The area was painted before the pictures were found.
    if (::Control *area = Control(PictureArea))
        ShowPicture(*area);
    DialogPage::SetValues();
}

void AboutDialog::ShowPicture(::Control &area) {
    // index_ is a valid position only while pictures_ has entries, hence the check before the
    // lookup.
    if (!pictures_.empty() && area.Handle())
        area.Handle()->PlayMetafile(pictures_[std::size_t(index_)], true);
}

bool AboutDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) {
    if (id != PictureArea)
        return DialogPage::OnCommand(id, control, value2, value4);
    if (control)
        ShowPicture(*control);
    return true;
}

bool AboutDialog::OnEvent(Event event) {
    // The event must carry this dialog's own timer id in value1; other timers and other kinds of
    // event go to the base class.
    if (event.type != EventTimer || timer_ == 0 || std::uint32_t(event.value1) != timer_ ||
        pictures_.size() < 2)
        return DialogPage::OnEvent(event);
    // Wraps round at the end: with three pictures the order is 0, 1, 2, 0.
    index_ = (index_ + 1) % std::int32_t(pictures_.size());
    if (::Control *area = Control(PictureArea))
        ShowPicture(*area);
    return true;
}

AboutDialog &TheAboutDialog() {
    static AboutDialog dialog;
    return dialog;
}
