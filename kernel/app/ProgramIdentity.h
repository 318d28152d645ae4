#pragma once

#include <cstdint>

class Listener;

// The build number this program carries in all three places of its identity.
constexpr std::int32_t ProgramBuild = 258;

// The program identity. Before the application sets it, the texts answer "Default", "Default>"
// and "default".
std::int32_t Dimension();
std::int32_t FormatRevision();
std::int32_t FormatMajor();
std::int32_t BuildNumber();
std::int32_t BuildNumber2();
std::int32_t BuildNumber3();
std::int32_t ReleaseKind();
std::uint8_t UserBuild();
std::int32_t UserVersion();
float VersionNumber();
std::uint32_t SaveFileMagic();
std::int32_t IdentityCode();
const char *ProgramKey();
const char *ProgramName();
const char *ProgramTitle();
const char *ProgramPrompt();
const char *ProgramStem();

void SetProgramKey(const char *text);
void SetProgramName(const char *text);
void SetProgramTitle(const char *text);
void SetProgramPrompt(const char *text);
void SetProgramStem(const char *text);

// Sets the whole identity of a build, in the order the application's Initialise gives: the
// numbers, then the texts composed from the dimension ("Three" or "Two" for the title).
void SetProgramIdentity(std::int32_t dimension, std::uint32_t saveFileMagic, const char *dimensionWord);

// The maker's name and address lines that save files and the log carry.
const char *MakerName();
const char *MakerAddress();

// "Alpha n", "Beta n", "Gamma 0" or the empty text, by the release kind.
const char *ReleaseKindText();

const char *JobTitle();
// Asks the job-title listeners; only when all agree does the title change and they are told.
bool SetJobTitle(const char *text);
void SubscribeJobTitle(Listener &listener, std::int32_t data);

// Frees the identity texts and the job title.
void FreeProgramTexts();
