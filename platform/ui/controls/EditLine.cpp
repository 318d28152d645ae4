/*
 * Edits a line of text through three positions in it: caret, anchor and first visible character.
 * Deletions and typing end in EraseSelection, which joins caret and anchor, and caret moves go
 * through PlaceCaret, which limits them to the text. Neither adjusts the first visible position,
 * so Scroll must be called after a change and before the line is drawn.
 */
#include "platform/ui/controls/EditLine.h"

#include <algorithm>

namespace ui {

void EditLine::SetText(const std::string &text) {
    text_ = text;
    caret_ = anchor_ = first_ = 0;
}

void EditLine::Select(long start, long end) {
    if (start < 0) {
        anchor_ = caret_;
        return;
    }
    const std::size_t length = text_.size();
    anchor_ = std::min(std::size_t(start), length);
    caret_ = end < 0 ? length : std::min(std::size_t(end), length);
}

void EditLine::EraseSelection() {
    const std::size_t from = SelectionStart();
    text_.erase(from, SelectionEnd() - from);
    caret_ = anchor_ = from;
}

bool EditLine::Type(char character) {
    // Counts the length without the selection, which the character replaces: a line of 1023 with
    // one character selected still takes another.
    if (text_.size() - (SelectionEnd() - SelectionStart()) >= TypedLimit)
        return false;
    EraseSelection();
    text_.insert(caret_, 1, character);
    anchor_ = ++caret_;
    return true;
}

void EditLine::Backspace() {
    // Moving the anchor selects the one character before the caret, which EraseSelection then
    // removes; Delete does the same forwards.
    if (!HasSelection() && caret_ > 0)
        --anchor_;
    EraseSelection();
}

void EditLine::Delete() {
    if (!HasSelection() && caret_ < text_.size())
        ++anchor_;
    EraseSelection();
}

void EditLine::PlaceCaret(std::size_t position, bool extend) {
    caret_ = std::min(position, text_.size());
    if (!extend)
        anchor_ = caret_;
}

void EditLine::Home(bool extend) { PlaceCaret(0, extend); }

void EditLine::End(bool extend) { PlaceCaret(text_.size(), extend); }

void EditLine::Left(bool extend) {
    // Without Shift a selection collapses to its near edge and the caret goes no further.
    if (!extend && HasSelection())
        PlaceCaret(SelectionStart(), false);
    else
        PlaceCaret(caret_ > 0 ? caret_ - 1 : 0, extend);
}

void EditLine::Right(bool extend) {
    if (!extend && HasSelection())
        PlaceCaret(SelectionEnd(), false);
    else
        PlaceCaret(caret_ + 1, extend);
}

void EditLine::Scroll(const std::function<int(const std::string &)> &widthOf, int width) {
    first_ = std::min(first_, caret_);
    // Reaching the width counts as too wide, which leaves room for the caret. With 8-pixel
    // characters, width 40 and the caret at 7, the pieces measure 56, 48, 40 and 32, so first_
    // ends at 3.
    while (first_ < caret_ && widthOf(text_.substr(first_, caret_ - first_)) >= width)
        ++first_;
}

} // namespace ui
