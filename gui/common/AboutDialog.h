#pragma once

#include "gui/dialogs/DialogPage.h"

#include <vector>

// "About <program>": the program's name, title and version, and a slideshow of the enhanced
// metafiles ("*.EMF", in any letter case) of the home directory, one every 3 s.
class AboutDialog : public DialogPage {
public:
    AboutDialog();

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;
    bool OnEvent(Event event) override;

    const std::vector<String> &Pictures() const { return pictures_; }
    std::int32_t Shown() const { return index_; }
    std::uint32_t Timer() const { return timer_; }

private:
    void ShowPicture(::Control &area);

    std::vector<String> pictures_;
    std::uint32_t timer_ = 0;
    std::int32_t index_ = 0;
};

// The program's one about box.
AboutDialog &TheAboutDialog();
// "Version 3.10-007 Beta 2": the version, the build number of at least three digits and the release.
String VersionLine(float version, std::int32_t build, const char *release);
