#pragma once

#include "graph/style/Color.h"
#include "gui/dialogs/DialogPage.h"

class View;

// "Options for View <key>": the caption, the title, the colours and the display flags of a view,
// edited as copies and applied on OK.
class CaptionDialog : public DialogPage {
public:
    CaptionDialog();

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    // True for OK, which applies the options to the view.
    bool Run(::Window *owner, View &view);

private:
    void CopyIn(View &view);
    void Apply(View &view);
    // The radio of the pair that is chosen is on, the other off.
    void ChooseRadio(std::int32_t first, bool firstChosen);

    std::uint8_t captionVisible_ = 0;
    std::uint8_t captionLeft_ = 0;
    std::uint8_t captionSize_ = 0;
    std::uint8_t titleVisible_ = 0;
    std::uint8_t titleTop_ = 0;
    String titleText_;
    Color foreground_{255, 255, 255, 0};
    Color background_{255, 255, 255, 0};
    std::uint8_t threeD_ = 0;
    std::uint8_t animate_ = 0;
    std::uint8_t color_ = 0;
};

// The program's one options dialog, reused for every run.
CaptionDialog &TheCaptionDialog();
