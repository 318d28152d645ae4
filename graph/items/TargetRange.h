#pragma once

#include <cstdint>

class Console;
class File;

// The two-dimensional mapping of a plot area: a world rectangle (the target) fitted into a device
// rectangle (the viewport) with equal scales on both axes. A world point (x, y) lies at the device
// point (ox + sx x, oy + sy y); sy is negative, so larger y lies higher.
class TargetRange {
public:
    TargetRange();

    // Each stores and then fits the target again.
    void Set(float x0, float y0, float x1, float y1);
    void SetResolution(std::int32_t ax, std::int32_t ay);
    void SetViewport(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
    void CopyTarget(const TargetRange &other);
    void SetAuto();
    // No target set: the owner chooses one.
    bool IsAuto() const;
    // The target becomes the world rectangle under the device rectangle; one less than 4 units wide
    // or high changes nothing.
    void ZoomToRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

    // The target only; Restore leaves the fit to the next setting.
    void Save(File &stream) const;
    void Restore(File &stream);
    // Target, effective target, scale and offset.
    void Send(std::int32_t process) const;
    void Receive(std::int32_t process);
    void List(Console &console) const;

    const float *Target() const { return target_; }
    // The target widened to the viewport's proportions.
    const float *Effective() const { return effective_; }
    float ScaleX() const { return scale_[0]; }
    float ScaleY() const { return scale_[1]; }
    float OffsetX() const { return offset_[0]; }
    float OffsetY() const { return offset_[1]; }

private:
    void Update();

    std::int32_t resolution_[2] = {1, 1};
    std::int32_t viewport_[4] = {0, 0, 10, 10};
    float target_[4] = {0, 0, 0, 0};
    float effective_[4] = {0, 0, 0, 0};
    float scale_[2] = {1, -1};
    float offset_[2] = {0, 0};
};
