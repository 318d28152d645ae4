#pragma once

#include "gui/dialogs/DialogPage.h"
#include "kernel/maths/Vector3D.h"

class ModelState;

// "Model Settings": ball limit, gravity, time-step settings and the history interval; in the plane
// two gravity components and the disk mode with its thickness. It changes nothing itself: on OK it
// queues the lines that make the changes, so that the model's commands check them as if typed.
class ModelSettingsDialog : public DialogPage {
public:
    // axes: 3 for space, 2 for the plane.
    explicit ModelSettingsDialog(ModelState &state, int axes = 3);

    DialogBody &Build() override;
    void AddOkCancel() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;
    // The lines that make the changes, each ended by "\n", in a fixed order.
    String CommandText() const;

    // True for OK, with the lines queued.
    bool Run(::Window *owner);

private:
    // The copy taken from the model.
    void Fill();
    std::int32_t ShownMaxBalls() const;
    void ReadAtLeastOne(std::int32_t id, std::int32_t &value);
    // Single precision, never negative.
    void ReadNonNegative(std::int32_t id, double &value);
    void ChooseMode(std::int32_t id);
    void ChooseScaling(bool automatic);
    void ShowModes();
    void ToggleDisk();
    void AppendGravity(String &text) const;
    void AppendDisk(String &text) const;

    ModelState &state_;
    int axes_;
    std::int32_t maxBalls_ = 0;
    Vector3D gravity_;
    double safetyFactor_ = 0.0;
    bool diskMode_ = false;
    double diskThickness_ = 1.0;
    std::int32_t historyInterval_ = 1;
    std::int32_t dtInterval_ = 1;
    double time_ = 0.0;
    bool automatic_ = true;
    double maxTimestep_ = 0.0;
    bool static_ = false;
    bool densityScaling_ = false;
    bool automaticScaling_ = true;
    double timestep_ = 0.0;
};
