#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace ui {

// The text of a single-line edit with its caret, its selection (from the anchor to the caret) and
// its horizontal scroll. Typing stops at TypedLimit characters; a text set as a whole may be longer.
class EditLine {
public:
    static constexpr std::size_t TypedLimit = 1023;

    const std::string &Text() const { return text_; }
    // The caret goes to the start, nothing selected, nothing scrolled.
    void SetText(const std::string &text);

    std::size_t Caret() const { return caret_; }
    std::size_t Anchor() const { return anchor_; }
    bool HasSelection() const { return caret_ != anchor_; }
    std::size_t SelectionStart() const { return std::min(caret_, anchor_); }
    std::size_t SelectionEnd() const { return std::max(caret_, anchor_); }
    // As the edit's selection message takes it: a start of -1 drops the selection and keeps the
    // caret; otherwise the selection runs from start to end (-1: the end of the text), the caret at
    // the end.
    void Select(long start, long end);

    // Replaces the selection by the character; false when the text would pass the limit.
    bool Type(char character);
    // Deletes the selection, else the character before (Backspace) or after (Delete) the caret.
    void Backspace();
    void Delete();
    // Caret moves; extending keeps the anchor (Shift held), else the selection is dropped.
    void Home(bool extend);
    void End(bool extend);
    void Left(bool extend);
    void Right(bool extend);
    void PlaceCaret(std::size_t position, bool extend);

    // The first character shown; Scroll moves it so that the caret lies inside the width, given
    // the width of a piece of text.
    std::size_t FirstVisible() const { return first_; }
    void Scroll(const std::function<int(const std::string &)> &widthOf, int width);

private:
    void EraseSelection();

    std::string text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    std::size_t first_ = 0;
};

} // namespace ui
