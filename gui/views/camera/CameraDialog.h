#pragma once

#include "graph/camera/Camera.h"
#include "gui/dialogs/DialogPage.h"

class ModelView;

// "Camera Settings for View <key>" of a three-dimensional view: the mode with a page of its own
// quantities, perspective, magnification, view angle, increments and size, edited on a copy of the
// plot window's camera and given back on OK. Angles are shown in degrees and kept in radians.
class CameraDialog : public DialogPage {
public:
    CameraDialog();

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    // True for OK, with the camera and the move increment given to the view's plot window.
    bool Run(::Window *owner, ModelView &view);

private:
    // Page 10 model, 11 first person, 12 plane, 0 none: the page shown is stored and removed, the
    // requested one added and filled.
    void SwitchPage(std::int32_t page);
    std::int32_t ShownPage() const;
    void StorePage(std::int32_t page);
    void AddModelPage();
    void AddEyePage();
    void AddPlanePage();
    void FillModelPage();
    void FillEyePage();
    void FillPlanePage();
    bool OnModelPage(std::int32_t id);
    bool OnEyePage(std::int32_t id);
    bool OnPlanePage(std::int32_t id);

    // Three edits from the first id.
    Vec3f ReadVector(std::int32_t first) const;
    void ShowVector(std::int32_t first, const Vec3f &v, float scale = 1.0f);
    // The check box of an automatic flag, and the controls it governs enabled only when it is off.
    void ShowAutomatic(std::int32_t box, std::uint8_t flag, std::int32_t last);
    void ChooseMode(std::int32_t radio);
    void EnablePerspectiveControls();
    void ShowPlaneAngles();
    void ChoosePlaneByNormal(bool normal);

    Camera camera_;
    float moveIncrement_ = 0.0f;
    float rotateIncrement_ = 0.0f;
    // Whether the page among the descriptors was filled in this run: one left by a cancelled run
    // holds no values to store.
    bool pageFilled_ = false;
};

// The program's one camera dialog, reused for every run.
CameraDialog &TheCameraDialog();
