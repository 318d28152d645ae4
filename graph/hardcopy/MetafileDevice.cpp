/*
 * Records a picture into an enhanced metafile that stays on disk, using the recording half of
 * ClipboardDevice. Open settles the file name and starts recording; Close ends it without touching
 * the clipboard.
 */
#include "graph/hardcopy/MetafileDevice.h"

#include "kernel/app/ProgramIdentity.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/OpenOutputWithPrompt.h"

namespace {

const Keyword KwEmf("emf", "Library Device Command");
const GeneralMessage DeviceName("Windows Metafile");
const GeneralMessage Filter("Enhanced Metafile,*.emf");
const GeneralMessage CreatingNotice("Creating Windows Enhanced Metafile %1");

constexpr std::int32_t CreateLine = 151;

} // namespace

MetafileDevice::MetafileDevice(const File &hardcopyOutput) : hardcopyOutput_(hardcopyOutput) {}

void MetafileDevice::Open(Console &console, bool interactive) {
    // Without an output name the file is called after the program's stem, with ".EMF" added.
    const String name =
        hardcopyOutput_.Name().IsEmpty() ? String(ProgramStem()) + ".EMF" : hardcopyOutput_.Name();
    file_.SetName(name);
    file_.SetMode(File::ModeWrite | File::ModeBinary);
    // The file is closed again at once because StartRecording opens it by name itself.
    if (interactive) {
        OpenOutputWithPrompt(file_, &console, true);
        file_.Close();
    }
    StartRecording(name.Text(), CreateLine);
    console.WriteNoticeLine(FormatMessageArgs(CreatingNotice.Text(), name.Text()).Text());
}

void MetafileDevice::Close() { FinishRecording(); }

String MetafileDevice::Name() { return String(DeviceName); }

String MetafileDevice::Keyword() { return String(KwEmf); }

String MetafileDevice::FileFilter() { return String(Filter); }
