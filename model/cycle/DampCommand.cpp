/*
 * Parses damping settings from a command line and applies them either to the model state's
 * defaults alone or to those together with the objects in a range. The line is a chain of groups,
 * each a keyword and its values: a reader returns the keyword's position in a list, a loop
 * switches on it, and 0 ends the loop. A group takes effect as soon as it is read, so an error
 * raised later on the line leaves the earlier groups in force. Changes to existing balls and
 * contacts go through the function pointers of the walks, which keeps this code free of the
 * model's dimension, while the defaults live in ModelState. The same group loops serve the "damp"
 * and the "set" forms, with a flag for the points where the two differ.
 */
#include "model/cycle/DampCommand.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"

#include <cstdint>
#include <iomanip>
#include <ostream>

namespace {

const ModelCommandKeyword KwLocal("local");
const ModelCommandKeyword KwViscous("viscous");
const ModelCommandKeyword KwDefault("default");
const ModelCommandKeyword KwNormal("normal");
const ModelCommandKeyword KwShear("shear");
const ModelCommandKeyword KwNoTension("notension");
const ModelCommandKeyword KwDtSfac("dt_sfac");
const ModelCommandKeyword KwMode("mode");

const ModelGeneralMessage LocalSet("local damping set %1 at [%2] balls");
const ModelGeneralMessage NegativeRatio("set ZERO, negative value inputted for viscous damping %1 ");
const ModelGeneralMessage RatioSet("viscous damping for %1 set %2 at [%3] contacts");
const ModelGeneralMessage NoTensionSet("NOTENSION switch %1 for viscous damping at [%2] contacts");
const ModelGeneralMessage ModeSet("mode %1 is set for viscous damping at [%2] contacts");
const ModelGeneralMessage BadMode("mode for viscous damping should be ZERO or ONE");
const ModelGeneralMessage DefaultLocalSet("set local damping %1");
const ModelGeneralMessage DefaultRatioSet("set viscous damping %1 (%2)");
const ModelGeneralMessage DefaultNoTensionSet("set viscous damping NOTENSION switch %1");
const ModelGeneralMessage NoTensionOffByDefault("OFF : default");
const ModelGeneralMessage DefaultModeSet("set mode for viscous damping %1");
const ModelGeneralMessage SmallTimestepFactor("less than 1.0 value inputted for dt_sfac");
const ModelGeneralMessage TimestepFactorSet("set viscous damping dt_sfac %1");

const ModelGeneralMessage DefaultsTitle("Default damping properties...");
const ModelGeneralMessage LocalHeading("Local damping:");
const ModelGeneralMessage
    LocalNote("  (Default local damping coefficient will be applied to all new balls.)");
const ModelGeneralMessage LocalLine(" default local damping coefficient = %1");
const ModelGeneralMessage ViscousHeading("Viscous damping:");
const ModelGeneralMessage ViscousNote("  (Default values will be applied to all new contacts.)");
const ModelGeneralMessage RatioLine(" default critical damping ratio (%1) = %2");
const ModelGeneralMessage NoTensionLine(" default no-tension flag = %1");
const ModelGeneralMessage ModeLine(" default mode = %1");

// The values that missing optional numbers stand for: those of a reset model.
constexpr double ResetLocalDamping = 0.7;
constexpr double ResetRatio = 0.0;
constexpr double ResetTimestepFactor = 1.0;

// The values are the one-based positions of the keywords in factorGroups of NextViscousGroup, so
// the two must be reordered together. 0 stays free because it ends the group loops.
enum ViscousGroup { Normal = 1, Shear, NoTension, DtSfac, Mode };

// One direction of viscous damping: its name in notices and its default.
struct RatioTarget {
    const char *name;
    // A pointer to member, so that one StoreRatio serves both directions.
    double ModelState::*setting;
    // Handed to the ratio walk, which picks the normal or the shear side of a contact by it.
    bool normal;
};

const RatioTarget NormalRatio{"NORMAL", &ModelState::viscousNormal, true};
const RatioTarget ShearRatio{"SHEAR", &ModelState::viscousShear, false};

// Any group other than Normal gives the shear entry, so callers pass only Normal or Shear.
const RatioTarget &RatioOf(int group) { return group == Normal ? NormalRatio : ShearRatio; }

const char *OnOff(uint8_t flag) { return flag ? "ON" : "OFF"; }

// Fills %1 to %3 of the text with a1 to a3. Callers build the number strings inside the call
// itself: those temporaries live until the full expression ends, which keeps the pointers usable
// here.
void Notice(Console &console, const Message &text, const char *a1, const char *a2 = nullptr,
            const char *a3 = nullptr) {
    console.WriteNoticeLine(FormatMessageArgs(text.Text(), a1, a2, a3).Text());
}

// The next group's keyword; 0 at the end of the line, or when the keyword is wrong and another
// process reports it.
int NextGroup(Command &command, const Message *const *groups) {
    return command.HasMore() ? command.ChooseFromList(groups) : 0;
}

// The next viscous group; the lists without "dt_sfac" have "mode" in its place.
int NextViscousGroup(Command &command, bool withFactor) {
    // No length is passed with a list, so the closing nullptr has to stay last.
    static const Message *const groups[] = {&KwNormal, &KwShear, &KwNoTension, &KwMode, nullptr};
    static const Message *const factorGroups[] = {&KwNormal, &KwShear, &KwNoTension,
                                                  &KwDtSfac, &KwMode,  nullptr};
    const int group = NextGroup(command, withFactor ? factorGroups : groups);
    // Without "dt_sfac" the keyword "mode" is fourth, which is the value of DtSfac, so 4 is turned
    // into Mode (5). The first three positions are the same in both lists and need no change.
    return !withFactor && group == DtSfac ? Mode : group;
}

// A number that may be left out; a word that is no number stays for the next group's keyword.
double OptionalReal(Command &command, double absent) {
    double value = absent;
    // The result is ignored on purpose: with no number read, value keeps the absent one. In "damp
    // default viscous normal shear 0.2" the normal ratio finds the word "shear", takes 0.0, and
    // the shear group then reads 0.2.
    command.GetReal(&value);
    return value;
}

// Raises the error before anything is stored, so a mode of 2 leaves the default and the contacts
// as they were.
int32_t ReadMode(Command &command) {
    const int32_t mode = command.Int();
    if (mode != 0 && mode != 1)
        throw TVRExcept(BadMode.Text());
    return mode;
}

// Stores the direction's default ratio; a negative one becomes 0 with a notice.
double StoreRatio(Console &console, ModelState &state, const RatioTarget &target, double ratio) {
    if (ratio < 0.0) {
        Notice(console, NegativeRatio, target.name);
        ratio = 0.0;
    }
    state.*target.setting = ratio;
    return ratio;
}

// "notension" of "damp default": without an on/off word the flag is off, with a warning.
uint8_t OptionalNoTension(Command &command, Console &console) {
    bool on = false;
    if (command.GetBool(&on) != ReadOk)
        console.WriteWarningLine(NoTensionOffByDefault.Text());
    return on ? 1 : 0;
}

// The viscous groups of "damp default" and, with the time-step factor and a required no-tension
// value, of "set damp".
void DefaultViscousGroups(Command &command, Console &console, ModelState &state, bool setForm) {
    // Reads until no group is left, so words after "viscous" are matched against the viscous
    // keywords only. A "local" group therefore has to come before "viscous" on the line.
    while (const int group = NextViscousGroup(command, setForm)) {
        switch (group) {
        case Normal:
        case Shear: {
            const RatioTarget &target = RatioOf(group);
            const double ratio = StoreRatio(console, state, target, OptionalReal(command, ResetRatio));
            // This text takes the value first and the direction second, the reverse of RatioSet in
            // DampViscous.
            Notice(console, DefaultRatioSet, RealToString(ratio).Text(), target.name);
            break;
        }
        case NoTension:
            state.viscousNoTension = setForm ? command.Bool() : OptionalNoTension(command, console);
            Notice(console, DefaultNoTensionSet, OnOff(state.viscousNoTension));
            break;
        // Reached only in the "set" form, since NextViscousGroup never returns DtSfac for the
        // other list.
        case DtSfac:
            SetViscousTimestepFactor(command, console, state);
            break;
        default:
            SetViscousModeDefault(command, console, state);
            break;
        }
    }
}

void DefaultGroups(Command &command, Console &console, ModelState &state, bool setForm) {
    static const Message *const groups[] = {&KwLocal, &KwViscous, nullptr};
    while (const int group = NextGroup(command, groups)) {
        if (group == 1) {
            state.localDamping = OptionalReal(command, ResetLocalDamping);
            Notice(console, DefaultLocalSet, RealToString(state.localDamping).Text());
        } else {
            DefaultViscousGroups(command, console, state, setForm);
        }
    }
}

void PrintDefaults(Console &console, const ModelState &state) {
    // The values are text already; the stream keeps this format for what follows.
    console << std::scientific << std::setprecision(3) << std::right;
    // Headings are passed without arguments, as their texts have no places to fill.
    const auto line = [&console](const Message &text, const char *a1 = nullptr, const char *a2 = nullptr) {
        console << FormatMessageArgs(text.Text(), a1, a2).Text() << '\n';
    };
    line(DefaultsTitle);
    line(LocalHeading);
    line(LocalNote);
    line(LocalLine, RealToString(state.localDamping).Text());
    line(ViscousHeading);
    line(ViscousNote);
    line(RatioLine, NormalRatio.name, RealToString(state.viscousNormal).Text());
    line(RatioLine, ShearRatio.name, RealToString(state.viscousShear).Text());
    line(NoTensionLine, state.viscousNoTension ? "true" : "false");
    line(ModeLine, IntToString(state.viscousMode).Text());
}

// "local" c: the balls in the range and the default.
void DampLocal(Command &command, Console &console, const Range *range, const DampWalks &walks) {
    const double coefficient = command.Real();
    // The default changes whatever the range holds, even when the walk then counts no balls.
    ModelState::Instance().localDamping = coefficient;
    const int32_t count = walks.local(range, coefficient);
    Notice(console, LocalSet, RealToString(coefficient).Text(), IntToString(count).Text());
}

// Each group stores its value as the default for the model and then gives the same value to the
// contacts in the range. Unlike the "default" groups, the values here are read with the calls that
// take no substitute for a missing one.
void DampViscous(Command &command, Console &console, const Range *range, const DampWalks &walks) {
    ModelState &state = ModelState::Instance();
    while (const int group = NextViscousGroup(command, false)) {
        switch (group) {
        case Normal:
        case Shear: {
            const RatioTarget &target = RatioOf(group);
            const double ratio = StoreRatio(console, state, target, command.Real());
            // The walk gets the corrected ratio, so a negative input reaches the contacts as 0,
            // like the default.
            const int32_t count = walks.ratio(range, target.normal, ratio);
            Notice(console, RatioSet, target.name, RealToString(ratio).Text(), IntToString(count).Text());
            break;
        }
        case NoTension: {
            const uint8_t flag = command.Bool() ? 1 : 0;
            state.viscousNoTension = flag;
            const int32_t count = walks.noTension(range, flag);
            Notice(console, NoTensionSet, OnOff(flag), IntToString(count).Text());
            break;
        }
        default: {
            const int32_t mode = ReadMode(command);
            state.viscousMode = mode;
            const int32_t count = walks.mode(range, mode);
            Notice(console, ModeSet, IntToString(mode).Text(), IntToString(count).Text());
            break;
        }
        }
    }
}

} // namespace

void DampCommand(Command &command, Console &console, const Range *range, const DampWalks &walks) {
    static const Message *const groups[] = {&KwLocal, &KwViscous, &KwDefault, nullptr};
    while (const int group = NextGroup(command, groups)) {
        switch (group) {
        case 1:
            DampLocal(command, console, range, walks);
            break;
        case 2:
            DampViscous(command, console, range, walks);
            break;
        // DefaultGroups reads on to the end of the line, so a "local" or "viscous" after "default"
        // changes defaults only. In "damp local 0.5 default local 0.7" the balls in the range get
        // 0.5 and the default ends as 0.7.
        default:
            DefaultGroups(command, console, ModelState::Instance(), false);
            break;
        }
    }
}

void PrintDamping(Command &command, Console &console, const Range &range, DampListing balls,
                  DampListing contacts) {
    // The order differs from that in DampCommand: here 1 is the defaults, 2 the balls' listing and
    // 3 the contacts' listing.
    static const Message *const items[] = {&KwDefault, &KwLocal, &KwViscous, nullptr};
    int item = 1;
    const int code = command.MatchKeywordList(items, &item);
    // A missing word is the one read result that is accepted as a choice, the defaults; other
    // codes go to CheckParameters before item is used.
    if (code == ReadMissing)
        item = 1;
    else
        command.CheckParameters(code);
    switch (item) {
    case 2:
    case 3:
        // The listings read "damp" as their own column keyword; then the item word is passed.
        command.Back();
        // For "print damp local" the first step back returns to "local" and the second to "damp",
        // where the listing starts reading. Both steps are needed, and so is the Skip afterwards,
        // or "local" would be left for the next reader.
        command.Back();
        (item == 2 ? balls : contacts)(command, console, range);
        command.Skip();
        break;
    default:
        PrintDefaults(console, ModelState::Instance());
        break;
    }
}

void SetDampDefaults(Command &command, Console &console, ModelState &state) {
    DefaultGroups(command, console, state, true);
}

// Keeps the stored factor at 1.0 or more: 0.5 gives a notice and is stored as 1.0, and a missing
// number gives 1.0 without that notice. The "dt_sfac" group calls it too, so both ways in follow
// the same limit.
void SetViscousTimestepFactor(Command &command, Console &console, ModelState &state) {
    double factor = OptionalReal(command, ResetTimestepFactor);
    if (factor < 1.0) {
        console.WriteNoticeLine(SmallTimestepFactor.Text());
        factor = 1.0;
    }
    state.viscousTimestepFactor = factor;
    Notice(console, TimestepFactorSet, RealToString(factor).Text());
}

// Changes only the default, where the "mode" group of DampViscous also changes the contacts in the
// range.
void SetViscousModeDefault(Command &command, Console &console, ModelState &state) {
    state.viscousMode = ReadMode(command);
    Notice(console, DefaultModeSet, IntToString(state.viscousMode).Text());
}
