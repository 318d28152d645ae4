/*
 * Lets the user edit copies of the model's settings and turns the differences into command lines.
 * Run takes the copies in Fill, shows the dialog and, when RunModal returns 1, posts the text
 * built by CommandText. In between, SetValues passes the copies to the controls and OnCommand
 * writes edits back to the copies, never to the model. The axis count decides which controls are
 * built, and SetValues and CommandText test it again so that they match the controls that exist.
 */
#include "modelgui/ModelSettingsDialog.h"

#include "durv/histories/HistoryHandler.h"
#include "gui/settings/SystemSettingsDialog.h"
#include "kernel/commands/Command.h"
#include "model/clumps/ClumpList.h"
#include "model/cycle/ModelState.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

// The three gravity ids must stay consecutive, as the code reaches them by GravityX plus the
// component's index; Y has no name of its own and is 102. The ids from AutoScalingRadio to
// TimestepEdit must stay together too, because they are enabled as one range.
enum : std::int32_t {
    MaxBallsEdit = 100,
    GravityX = 101,
    GravityZ = 103,
    DiskCheck = 104,
    DiskEdit = 105,
    HistoryEdit = 106,
    DtcalcEdit = 107,
    TimeEdit = 108,
    AutomaticRadio = 109,
    MaxTimestepEdit = 110,
    StaticRadio = 111,
    DensityRadio = 112,
    AutoScalingRadio = 113,
    ScaledRadio = 114,
    TimestepEdit = 115,
    SafetyEdit = 116,
};
// The model's time-step modes.
enum : std::uint8_t { ModeAutomatic = 0, ModeGiven = 1, ModeDensity = 2 };

String Real(double value) { return RealToString(value, 2); }

// A value the dialog kept from the model is written so that it reads back as the model's own, a
// typed one in the six digits its field showed.
String Real(double value, double model) {
    if (value != model)
        return Real(value);
    // Without a precision, to_chars writes the shortest text that reads back as the same double.
    // That takes at most 24 characters, so 32 are enough and the result needs no error check.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    // to_chars adds no terminating zero, so the text is first cut at the returned end pointer.
    return String(std::string(text, written.ptr).c_str());
}

// Each component is compared with its own counterpart in the model, so an unchanged one keeps its
// full digits even when another was edited. The plane gets "(x,y)", space "(x,y,z)".
String FormatVector(const Vector3D &v, const Vector3D &model, int axes) {
    String text = String("(") + Real(v.x, model.x) + "," + Real(v.y, model.y);
    if (axes == 3)
        text = text + "," + Real(v.z, model.z);
    return text + ")";
}

const char *OnOff(bool on) { return on ? "on" : "off"; }

} // namespace

ModelSettingsDialog::ModelSettingsDialog(ModelState &state, int axes)
    : DialogPage(String("Model Settings")), state_(state), axes_(axes) {}

namespace {

// One control of the layout tables below. The height is not stored, since Build gives each row 15.
struct Row {
    std::uint8_t kind;
    std::int32_t id;
    const char *label;
    std::int32_t x, y, width;
};

const Row leftRows[] = {
    {KindLabelledEdit, MaxBallsEdit, "~Maximum balls: ", 0, 0, 350},
    {KindLabelledEdit, SafetyEdit, "~Safety factor: ", 0, 20, 350},
    {KindLabelledEdit, HistoryEdit, "~History interval: ", 0, 40, 350},
    {KindLabelledEdit, DtcalcEdit, "Timestep ~calculation interval: ", 0, 60, 350},
    {KindStaticText, 0, "~Gravity:", 0, 80, 350},
    {KindLabelledEdit, GravityX, "X: ", 30, 100, 320},
    {KindLabelledEdit, GravityX + 1, "Y: ", 30, 120, 320},
};
const Row spaceRows[] = {
    {KindLabelledEdit, GravityZ, "Z: ", 30, 140, 320},
};
// These rows begin at the same height as the Z field, 140, which works because Build adds only one
// of the two tables.
const Row planeRows[] = {
    {KindCheckBox, DiskCheck, "~Disk mode", 0, 140, 350},
    {KindLabelledEdit, DiskEdit, "Disk ~thickness: ", 30, 160, 320},
};
const Row rightRows[] = {
    {KindLabelledEdit, TimeEdit, "~Accumulated time: ", 370, 0, 300},
    {KindRadioButton, AutomaticRadio, "A~uto (Dynamic)", 370, 20, 300},
    {KindLabelledEdit, MaxTimestepEdit, "Ma~ximum timestep: ", 400, 40, 270},
    {KindRadioButton, StaticRadio, "Stati~c mode", 370, 60, 300},
    {KindRadioButton, DensityRadio, "D~ensity scaling", 370, 80, 300},
    {KindRadioButton, AutoScalingRadio, "Aut~o", 400, 100, 270},
    {KindRadioButton, ScaledRadio, "Sca~led to timestep", 400, 120, 270},
    {KindLabelledEdit, TimestepEdit, "Timeste~p: ", 430, 140, 240},
};

} // namespace

DialogBody &ModelSettingsDialog::Build() {
    // The first control is the default one.
    const auto add = [this](const auto &rows) {
        for (const Row &row : rows)
            AddControl(row.kind, row.id, row.x, row.y, row.width, 15, String(row.label),
                       row.id == MaxBallsEdit ? 3 : 1);
    };
    add(leftRows);
    if (axes_ == 3)
        add(spaceRows);
    else
        add(planeRows);
    add(rightRows);
    return DialogPage::Build();
}

void ModelSettingsDialog::AddOkCancel() { AddOkCancelBelow(*this); }

// A model without a ball limit (0) shows 100.
std::int32_t ModelSettingsDialog::ShownMaxBalls() const {
    return state_.maxBalls == 0 ? 100 : state_.maxBalls;
}

void ModelSettingsDialog::Fill() {
    maxBalls_ = ShownMaxBalls();
    gravity_ = state_.gravity;
    safetyFactor_ = state_.safetyFactor;
    // A thickness above 0 is what marks disk mode as on. When it is off the field starts at 1.0,
    // so ticking the box and pressing OK sends "set disk on".
    diskMode_ = state_.diskThickness > 0.0;
    diskThickness_ = diskMode_ ? state_.diskThickness : 1.0;
    historyInterval_ = state_.histories->SampleInterval();
    dtInterval_ = state_.dtInterval;
    time_ = state_.time;
    automatic_ = state_.timestepMode == ModeAutomatic;
    maxTimestep_ = state_.maxTimestep;
    static_ = state_.staticMode != 0;
    densityScaling_ = state_.timestepMode != ModeAutomatic;
    // Only a given step selects "Scaled to timestep". A model in automatic mode therefore starts
    // with "Auto" ready for the moment density scaling is chosen.
    automaticScaling_ = state_.timestepMode != ModeGiven;
    timestep_ = state_.givenTimestep;
    // Static mode takes precedence over the stored step mode, so that just one of the three main
    // radio buttons is set.
    if (static_)
        automatic_ = densityScaling_ = false;
}

void ModelSettingsDialog::ShowModes() {
    SetInt(AutomaticRadio, automatic_);
    SetInt(StaticRadio, static_);
    SetInt(DensityRadio, densityScaling_);
    SetInt(AutoScalingRadio, automaticScaling_);
    SetInt(ScaledRadio, !automaticScaling_);
    Enable(MaxTimestepEdit, automatic_);
    // The range call has to come first, as it would undo the two exceptions that follow: the
    // scaled radio is off while the model's timestep is 0, and the timestep field is off while
    // automatic scaling is chosen.
    EnableRange(AutoScalingRadio, TimestepEdit, densityScaling_);
    if (densityScaling_) {
        if (state_.timestep == 0.0)
            Enable(ScaledRadio, false);
        if (automaticScaling_)
            Enable(TimestepEdit, false);
    }
}

void ModelSettingsDialog::SetValues() {
    SetInt(MaxBallsEdit, maxBalls_);
    SetInt(HistoryEdit, historyInterval_);
    SetInt(DtcalcEdit, dtInterval_);
    // Stops at axes_ - 1, so the plane does not address a Z field that Build never added.
    for (int i = 0; i < axes_; ++i)
        SetFloat(GravityX + i, gravity_.Component(i));
    if (axes_ == 2) {
        SetInt(DiskCheck, diskMode_);
        SetFloat(DiskEdit, diskThickness_);
        Enable(DiskEdit, diskMode_);
    }
    SetFloat(MaxTimestepEdit, maxTimestep_);
    SetFloat(SafetyEdit, safetyFactor_);
    SetFloat(TimeEdit, time_);
    SetFloat(TimestepEdit, timestep_);
    ShowModes();
    // Any clump in the list rules out choosing density scaling. ShowModes does not change whether
    // this radio is enabled, so the setting outlasts later mode changes.
    if (ClumpList::Instance().First())
        Enable(DensityRadio, false);
    DialogPage::SetValues();
}

// The clamped number goes back into the field, so what is shown is what CommandText will use: an
// entry of 0 or -5 becomes 1 in both places.
void ModelSettingsDialog::ReadAtLeastOne(std::int32_t id, std::int32_t &value) {
    value = std::max(GetInt(id), 1);
    SetInt(id, value);
}

void ModelSettingsDialog::ReadNonNegative(std::int32_t id, double &value) {
    // The cast to float rounds the entry to single precision, so a typed 0.1 is kept as about
    // 0.10000000149. Negative entries become 0, and with 0.0 as the first argument of std::max a
    // NaN does too.
    value = std::max(0.0, double(float(GetFloat(id))));
    SetFloat(id, value);
}

void ModelSettingsDialog::ToggleDisk() {
    diskMode_ = !diskMode_;
    SetInt(DiskCheck, diskMode_);
    Enable(DiskEdit, diskMode_);
}

// Sets exactly one of the three flags, as the callers pass only the ids of the three main radio
// buttons. automaticScaling_ is left alone, so leaving density scaling and coming back keeps its
// sub-choice.
void ModelSettingsDialog::ChooseMode(std::int32_t id) {
    automatic_ = id == AutomaticRadio;
    static_ = id == StaticRadio;
    densityScaling_ = id == DensityRadio;
    ShowModes();
}

// The two scaling radios are enabled only under density scaling, so the timestep field can be
// switched here directly, without a pass through ShowModes.
void ModelSettingsDialog::ChooseScaling(bool automatic) {
    automaticScaling_ = automatic;
    SetInt(AutoScalingRadio, automatic);
    SetInt(ScaledRadio, !automatic);
    Enable(TimestepEdit, !automatic);
}

bool ModelSettingsDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                    std::int32_t value4) {
    switch (id) {
    case MaxBallsEdit:
        ReadAtLeastOne(id, maxBalls_);
        return true;
    case HistoryEdit:
        ReadAtLeastOne(id, historyInterval_);
        return true;
    case DtcalcEdit:
        ReadAtLeastOne(id, dtInterval_);
        return true;
    case GravityX:
    case GravityX + 1:
    case GravityZ:
        // The id gives the component's index: 103 - 101 = 2 for Z. The value is not clamped, since
        // a component of gravity may be negative.
        gravity_.Component(id - GravityX) = GetFloat(id);
        return true;
    case SafetyEdit:
        safetyFactor_ = GetFloat(id);
        return true;
    case DiskCheck:
        ToggleDisk();
        return true;
    case DiskEdit:
        ReadNonNegative(id, diskThickness_);
        return true;
    case TimeEdit:
        ReadNonNegative(id, time_);
        return true;
    case MaxTimestepEdit:
        ReadNonNegative(id, maxTimestep_);
        return true;
    case TimestepEdit:
        ReadNonNegative(id, timestep_);
        return true;
    case AutomaticRadio:
    case StaticRadio:
    case DensityRadio:
        ChooseMode(id);
        return true;
    case AutoScalingRadio:
    case ScaledRadio:
        ChooseScaling(id == AutoScalingRadio);
        return true;
    default:
        return DialogPage::OnCommand(id, control, value2, value4);
    }
}

// The command carries the whole vector, so one edited component sends the others with it. In the
// plane z still holds the copy made by Fill, so it causes no line of its own.
void ModelSettingsDialog::AppendGravity(String &text) const {
    const Vector3D &model = state_.gravity;
    if (gravity_.x == model.x && gravity_.y == model.y && gravity_.z == model.z)
        return;
    text.Append(JoinWords("set", "gravity", FormatVector(gravity_, model, axes_).Text()));
}

// "set disk off" only ends a disk mode in force; a thickness of 1 is "on".
void ModelSettingsDialog::AppendDisk(String &text) const {
    const double model = state_.diskThickness;
    if (!diskMode_) {
        if (model > 0.0)
            text.Append(JoinWords("set", "disk", "off"));
        return;
    }
    // An equal thickness is skipped only when disk mode is already on. From a model thickness of
    // 0, ticking the box sends "on" for 1 and the number itself for 2.5.
    if (model > 0.0 && model == diskThickness_)
        return;
    if (diskThickness_ == 1.0)
        text.Append(JoinWords("set", "disk", "on"));
    else
        text.Append(JoinWords("set", "disk", Real(diskThickness_).Text()));
}

String ModelSettingsDialog::CommandText() const {
    String text;
    // The plane's dialog sets the limit only when it was changed, never for the 100 it shows in place
    // of no limit; space's sets that 100 too.
    if (maxBalls_ != (axes_ == 2 ? ShownMaxBalls() : state_.maxBalls))
        text.Append(JoinWords("set", "max_balls", IntToString(maxBalls_).Text()));
    AppendGravity(text);
    if (safetyFactor_ != state_.safetyFactor)
        text.Append(JoinWords("set", "safety_fac", Real(safetyFactor_).Text()));
    if (axes_ == 2)
        AppendDisk(text);
    if (historyInterval_ != state_.histories->SampleInterval())
        text.Append(JoinWords("history", "nstep", IntToString(historyInterval_).Text()));
    if (dtInterval_ != state_.dtInterval)
        text.Append(JoinWords("set", "dtcalc", IntToString(dtInterval_).Text()));
    if (time_ != state_.time)
        text.Append(JoinWords("set", "time", Real(time_).Text()));
    // Comes ahead of the step lines, so leaving static mode is posted before any new step setting.
    if (static_ != (state_.staticMode != 0))
        text.Append(JoinWords("set", "static", OnOff(static_)));
    // While static mode is chosen the step settings are left out, even an edited maximum timestep.
    if (static_)
        return text;
    // Only a change of mode is sent. For a static model whose step mode is already automatic,
    // choosing "Auto (Dynamic)" gives just "set static off".
    if (automatic_ && state_.timestepMode != ModeAutomatic)
        text.Append(JoinWords("set", "dt", "automatic"));
    if (maxTimestep_ != state_.maxTimestep)
        text.Append(JoinWords("set", "dt", "maximum", Real(maxTimestep_).Text()));
    // Moving from automatic mode to density scaling with "Auto" sends "set dt dscale"; a model
    // already in density mode gets no line.
    if (densityScaling_ && automaticScaling_ && state_.timestepMode != ModeDensity)
        text.Append(JoinWords("set", "dt", "dscale"));
    // A new step in the given-step mode is set too: left out, the typed step would be lost.
    if (densityScaling_ && !automaticScaling_ &&
        (state_.timestepMode != ModeGiven || timestep_ != state_.givenTimestep))
        text.Append(JoinWords("set", "dt", Real(timestep_, state_.givenTimestep).Text()));
    return text;
}

bool ModelSettingsDialog::Run(::Window *owner) {
    // Has to run before the dialog is shown, because until then the copies hold only their
    // defaults. It also makes a second Run start again from the model.
    Fill();
    if (RunModal(owner) != 1)
        return false;
    PostCommandLines(CommandText());
    return true;
}
