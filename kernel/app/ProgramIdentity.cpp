/*
 * Holds the program's identity and job title in one record that is built on first use and shared
 * by the free functions here. SetProgramIdentity fills the numbers and composes the texts, which
 * the getters then hand out as pointers into the record. Such a pointer is good only until its
 * text is set again or freed. The job title takes a separate path, where listeners may refuse a
 * change before it is stored.
 */
#include "kernel/app/ProgramIdentity.h"

#include "kernel/core/Notifier.h"
#include "kernel/core/String.h"

#include <cstdio>

namespace {

struct Identity {
    std::int32_t dimension = 3;
    std::int32_t buildNumber = 0;
    std::int32_t buildNumber2 = 0;
    std::int32_t buildNumber3 = 0;
    std::int32_t releaseKind = 1;
    std::uint8_t userBuild = 0;
    std::int32_t userVersion = 0;
    float versionNumber = 0;
    std::uint32_t saveFileMagic = 0;
    std::int32_t identityCode = 0;
    String key;
    String name;
    String title;
    String prompt;
    String stem;
    String jobTitle;
    Notifier jobTitleNotifier{0};
};

// A function-local static, so that code running during static initialisation can already use the
// record.
Identity &Record() {
    static Identity identity;
    return identity;
}

// An empty text counts as not set, so the fallbacks also return after FreeProgramTexts.
const char *TextOr(const String &text, const char *fallback) {
    return text.IsEmpty() ? fallback : text.Text();
}

} // namespace

std::int32_t Dimension() { return Record().dimension; }
std::int32_t FormatRevision() { return 121; }
std::int32_t FormatMajor() { return 1; }
std::int32_t BuildNumber() { return Record().buildNumber; }
std::int32_t BuildNumber2() { return Record().buildNumber2; }
std::int32_t BuildNumber3() { return Record().buildNumber3; }
std::int32_t ReleaseKind() { return Record().releaseKind; }
std::uint8_t UserBuild() { return Record().userBuild; }
std::int32_t UserVersion() { return Record().userVersion; }
float VersionNumber() { return Record().versionNumber; }
std::uint32_t SaveFileMagic() { return Record().saveFileMagic; }
std::int32_t IdentityCode() { return Record().identityCode; }
const char *ProgramKey() { return TextOr(Record().key, "Default"); }
const char *ProgramName() { return TextOr(Record().name, "Default"); }
const char *ProgramTitle() { return TextOr(Record().title, "Default"); }
const char *ProgramPrompt() { return TextOr(Record().prompt, "Default>"); }
const char *ProgramStem() { return TextOr(Record().stem, "default"); }

void SetProgramKey(const char *text) { Record().key = text; }
void SetProgramName(const char *text) { Record().name = text; }
void SetProgramTitle(const char *text) { Record().title = text; }
void SetProgramPrompt(const char *text) { Record().prompt = text; }
void SetProgramStem(const char *text) { Record().stem = text; }

// For dimension 3 the name becomes "GRN3D", the prompt "Grn3D>" and the stem "grn3d". All three
// build numbers get ProgramBuild, and release kind 0 replaces the initial 1, which makes
// ReleaseKindText empty.
void SetProgramIdentity(std::int32_t dimension, std::uint32_t saveFileMagic, const char *dimensionWord) {
    Identity &identity = Record();
    identity.buildNumber = identity.buildNumber2 = identity.buildNumber3 = ProgramBuild;
    identity.saveFileMagic = saveFileMagic;
    identity.dimension = dimension;
    identity.versionNumber = 3.1f;
    identity.releaseKind = 0;
    const String digit = IntToString(dimension);
    SetProgramKey((FormatText("GRN", 0) + digit + "D310").Text());
    identity.identityCode = 1;
    SetProgramName(("GRN" + digit + "D").Text());
    identity.userBuild = 0;
    SetProgramTitle((String("Granulon in ") + dimensionWord + " Dimensions").Text());
    SetProgramPrompt(("Grn" + digit + "D>").Text());
    SetProgramStem(("grn" + digit + "d").Text());
}

const char *MakerName() { return "Tavrin"; }

const char *MakerAddress() { return "Granulon development"; }

// The answer lives in one static buffer that the next call overwrites, so a caller that keeps it
// must copy it. Before SetProgramIdentity runs, kind 1 and build 0 give "Alpha 0".
const char *ReleaseKindText() {
    static char text[32];
    const Identity &identity = Record();
    switch (identity.releaseKind) {
    case 0:
        text[0] = 0;
        break;
    case 1:
        std::snprintf(text, sizeof text, "Alpha %d", identity.buildNumber3);
        break;
    case 2:
        std::snprintf(text, sizeof text, "Beta %d", identity.buildNumber2);
        break;
    case 3:
        std::snprintf(text, sizeof text, "Gamma %d", 0);
        break;
    default:
        std::snprintf(text, sizeof text, " %d", 0);
        break;
    }
    return text;
}

const char *JobTitle() { return Record().jobTitle.Text(); }

// A refusal returns false and leaves the old title in place.
bool SetJobTitle(const char *text) {
    Identity &identity = Record();
    // Copied first, because text may point into the current title, as JobTitle() returns it, and
    // the assignment below could invalidate it.
    const String copy(text);
    if (!identity.jobTitleNotifier.Query(const_cast<char *>(copy.Text()), 0))
        return false;
    identity.jobTitle = copy;
    // Told only after the assignment, so a listener that calls JobTitle() already gets the new
    // text.
    identity.jobTitleNotifier.Fire(0, const_cast<char *>(identity.jobTitle.Text()));
    return true;
}

void SubscribeJobTitle(Listener &listener, std::int32_t data) {
    Record().jobTitleNotifier.Subscribe(listener, data);
}

// Clears the job title without asking or telling its listeners; the numbers and subscriptions
// stay.
void FreeProgramTexts() {
    Identity &identity = Record();
    identity.key = identity.name = identity.title = identity.prompt = identity.stem = identity.jobTitle =
        String();
}
