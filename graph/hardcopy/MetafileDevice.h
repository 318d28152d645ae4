#pragma once

#include "graph/hardcopy/ClipboardDevice.h"
#include "kernel/file/File.h"

// Records a picture as an enhanced metafile like the clipboard device, into an ".EMF" file named by
// the hardcopy output file.
class MetafileDevice : public ClipboardDevice {
public:
    explicit MetafileDevice(const File &hardcopyOutput);

    void Open(Console &console, bool interactive) override;
    void Close() override;
    String Name() override;
    String Keyword() override;
    String FileFilter() override;

private:
    const File &hardcopyOutput_;
    File file_;
};
