/*
 * Writes, reads, compares and describes the head of a save file, and remembers the header restored
 * last. Reading goes in two steps, ReadIdentity and then ReadRest, on the same stream, and fields
 * missing from older files are skipped according to values read just before them.
 * SetRestoredHeader then stores the result with two gates derived from it, version and third build
 * number. Later readers query these through the free functions at the end.
 */
#include "kernel/app/SaveHeader.h"

#include "kernel/app/ProgramIdentity.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/system/Clock.h"

#include <cstdint>

namespace {

const ErrorMessage NotParallelText("Save file not made in parallel mode");
const ErrorMessage MadeInParallelText("Save file made in parallel mode with %1 processors on processor %2");
const ErrorMessage OtherProcessText("Save file was made as process %1");
const GeneralMessage CreatedText("File Created on %1");
const GeneralMessage MadeByText(" By %1 version ");
const GeneralMessage AlphaText("Alpha ");
const GeneralMessage BetaText("Beta ");
const GeneralMessage GammaText("Gamma ");
const GeneralMessage CompilerText(" Compiler ");
const GeneralMessage MakerLabel(" Maker: ");
const GeneralMessage AddressLabel(" Address: ");
const GeneralMessage JobTitleText(" Job Title: %1");

// The gates are kept beside the header rather than computed from it on demand, so that
// SetRestoredGates can change them alone.
struct Restored {
    SaveHeader header;
    std::int32_t version = 0;
    std::int32_t build = 0;
};

// The lambda runs once, on first use. Build and version come from constants here, not from the
// identity record, so both gates hold this program's values (309 and 258) even before
// SetProgramIdentity has run.
Restored &RestoredRecord() {
    static Restored restored = [] {
        Restored r;
        r.header.magic = SaveFileMagic();
        r.header.revision = FormatRevision();
        r.header.major = FormatMajor();
        r.header.build = r.header.build2 = r.header.build3 = ProgramBuild;
        r.header.version = 3.1f;
        r.version = r.header.VersionTimes100();
        r.build = r.header.build3;
        return r;
    }();
    return restored;
}

} // namespace

SaveHeader SaveHeader::OfProgram() {
    SaveHeader h;
    h.magic = SaveFileMagic();
    h.revision = FormatRevision();
    h.major = FormatMajor();
    h.build = BuildNumber();
    h.build2 = BuildNumber2();
    h.build3 = BuildNumber3();
    h.releaseKind = ReleaseKind();
    h.userBuild = UserBuild();
    h.userVersion = UserVersion();
    h.version = VersionNumber();
    h.parallel = ParallelActive() ? 1 : 0;
    h.processCount = ProcessCount();
    h.processNumber = ProcessId();
    h.time = CurrentTime();
    h.title = JobTitle();
    h.maker = MakerName();
    h.address = MakerAddress();
    return h;
}

// The order and widths are the file format: ReadIdentity and ReadRest must take the fields in the
// same sequence, or every later field is misread.
void SaveHeader::Write(File &stream) const {
    stream.WriteU32(magic);
    stream.WriteI32(revision);
    stream.WriteI32(major);
    stream.WriteI32(build);
    stream.WriteI32(build2);
    stream.WriteI32(build3);
    stream.WriteI32(releaseKind);
    stream.WriteU8(userBuild);
    stream.WriteI32(userVersion);
    stream.WriteF32(version);
    stream.WriteU8(parallel);
    stream.WriteI32(processCount);
    stream.WriteI32(processNumber);
    stream.WriteU32(time);
    WriteStringToStream(stream, title);
    WriteStringToStream(stream, maker);
    WriteStringToStream(stream, address);
}

// Each condition decides whether bytes are consumed, so it may use only fields already read. A
// file with revision 80, major 1 and build3 140 has the major and user build fields but no user
// version, since that needs a revision above 86.
void SaveHeader::ReadIdentity(File &stream) {
    revision = stream.ReadI32();
    major = revision >= 78 ? stream.ReadI32() : 0;
    build = stream.ReadI32();
    build2 = stream.ReadI32();
    build3 = stream.ReadI32();
    releaseKind = stream.ReadI32();
    userBuild = build3 > 139 ? stream.ReadU8() : 0;
    userVersion = major == 1 && revision > 86 ? stream.ReadI32() : 0;
}

// The range test is written as a negation so that NaN fails it too. It also keeps the product
// within what VersionTimes100 can convert to an integer. The exception leaves the fields after the
// version unread.
void SaveHeader::ReadRest(File &stream) {
    version = stream.ReadF32();
    // The gates take the version times 100 as an integer: a damaged one must not reach them.
    if (!(version >= 0.0f && static_cast<double>(version) * 100.0 <= INT32_MAX))
        throw File::ReadExcept(stream);
    parallel = revision > 27 ? stream.ReadU8() : 0;
    processCount = stream.ReadI32();
    processNumber = stream.ReadI32();
    time = stream.ReadU32();
    ReadStringFromStream(stream, title);
    ReadStringFromStream(stream, maker);
    ReadStringFromStream(stream, address);
}

// Equal numbers do not count as later: a file of build 258 passes in a program of build 258.
bool SaveHeader::IsLaterThanProgram() const {
    return revision > FormatRevision() || build > BuildNumber() || build2 > BuildNumber2() ||
           build3 > BuildNumber3() || (userBuild == 1 && UserBuild() == 0);
}

// Throws on the first mismatch and returns silently when the file fits. When both sides are
// serial, count and number are ignored.
void SaveHeader::CheckParallelMode(bool active, std::int32_t count, std::int32_t number) const {
    const bool fileParallel = parallel != 0;
    if (active && !fileParallel)
        throw TVRExcept(NotParallelText.Text());
    if (fileParallel && (!active || count != processCount))
        throw TVRExcept(FormatMessageArgs(MadeInParallelText.Text(), IntToString(processCount).Text(),
                                          IntToString(processNumber).Text()));
    // An active program gets here only with a parallel file of the same process count. A file from
    // process 2 of 4 is refused by process 1 of 4.
    if (active && number != processNumber)
        throw TVRExcept(FormatMessageArgs(OtherProcessText.Text(), IntToString(processNumber).Text()));
}

void SaveHeader::Describe(std::ostream &stream) const {
    stream << FormatMessageArgs(CreatedText.Text(), TimeStampText(time).Text()) << '\n';
    // The name is the running program's, as the header stores none; version and build are the
    // file's.
    stream << FormatMessageArgs(MadeByText.Text(), ProgramName()) << RealToString(version, 0, 2) << '-'
           << IntToString(build, 3, '0') << ' ';
    switch (releaseKind) {
    case 1:
        stream << String(AlphaText) << IntToString(build3);
        break;
    case 2:
        stream << String(BetaText) << IntToString(build2);
        break;
    case 3:
        stream << String(GammaText) << IntToString(build3);
        break;
    // Other kinds, such as the 0 of SetProgramIdentity, add no release text.
    default:
        break;
    }
    // Zero also stands for a file too old to have the field, so nothing is printed for it.
    if (userVersion != 0)
        stream << String(CompilerText) << IntToString(userVersion);
    stream << '\n';
    stream << String(MakerLabel) << maker << '\n';
    stream << String(AddressLabel) << address << '\n';
    stream << FormatMessageArgs(JobTitleText.Text(), title.Text()) << '\n';
}

std::int32_t SaveHeader::VersionTimes100() const {
    return static_cast<std::int32_t>(static_cast<double>(version) * 100.0);
}

const SaveHeader &RestoredHeader() { return RestoredRecord().header; }

// Replaces header and gates together, which also discards values set by SetRestoredGates.
void SetRestoredHeader(const SaveHeader &header) {
    Restored &r = RestoredRecord();
    r.header = header;
    r.version = header.VersionTimes100();
    r.build = header.build3;
}

std::int32_t SaveFileRevision() { return RestoredRecord().header.revision; }

std::int32_t RestoredBuild() { return RestoredRecord().build; }

std::int32_t RestoredVersion() { return RestoredRecord().version; }

// Leaves the header alone, so SaveFileRevision and RestoredHeader still answer the earlier values.
void SetRestoredGates(std::int32_t version, std::int32_t build) {
    RestoredRecord().version = version;
    RestoredRecord().build = build;
}
