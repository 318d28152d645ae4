#pragma once

#include "graph/style/Font.h"
#include "graph/subwindows/ViewWindow.h"

// The title strip of a view, at its top or bottom: the job title and the view's own title.
class TitleWindow : public ViewWindow {
public:
    explicit TitleWindow(ViewWindowHost *view);

    DeviceSize WantedSize(DeviceSize viewSize) override;
    // Visible only while it has a title to show.
    bool IsVisible() override;
    void List(Console &console) override;
    // The title goes on a line of its own after the settings line, for the bare "text" to read.
    void WriteCommands(const String &prefix, const String &setWord, File &stream) override;
    void CopyFrom(ViewWindow &other) override;
    void Save(File &stream) override;
    void Restore(File &stream) override;

    // The options after "title".
    virtual void Parse(Command &command);

    void Draw(std::uint32_t foreground, std::uint32_t background);

    const String &Title() const { return title_; }
    bool Top() const { return top_ != 0; }
    // A changed value marks the view changed.
    void SetTitle(const String &title);
    void SetTop(bool top);

private:
    String ReadTitle(Command &command);

    String title_;
    std::uint8_t top_ = 1;
    FontSpec font_;
};
