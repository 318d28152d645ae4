#pragma once

#include "gui/dialogs/DialogPage.h"

// The question before a file that exists is written: 2 overwrite, 1 append, 0 cancel. Without
// appending allowed the Append button is disabled and Enter overwrites; otherwise Enter appends.
class FileExistsDialog : public DialogPage {
public:
    FileExistsDialog();

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    // Runs the question over the MDI client.
    std::int32_t Ask(const String &fileName, bool noAppend);

private:
    String fileName_;
    bool noAppend_ = false;
};

// The one question of the program, made on first use.
FileExistsDialog &TheFileExistsDialog();
