#pragma once

#include "gui/ranges/RangeElementGui.h"

// The editor of a real interval (X, Y, Z, Radius): a single value with an optional tolerance, or a
// range from a minimum to a maximum.
class ValueRangeGui : public RangeElementGui {
public:
    explicit ValueRangeGui(std::int32_t typeId) : typeId_(typeId) {}

    std::int32_t TypeId() const override { return typeId_; }
    DeviceSize ControlSize() const override { return {210, 150}; }
    void Build() override;
    void Remove() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

private:
    void Refresh();

    std::int32_t typeId_;
};

// The editor of an integer interval (ID, Jset, Color): low and high, taken when the editor goes.
class IdRangeGui : public RangeElementGui {
public:
    explicit IdRangeGui(std::int32_t typeId) : typeId_(typeId) {}

    std::int32_t TypeId() const override { return typeId_; }
    DeviceSize ControlSize() const override { return {130, 55}; }
    void Build() override;
    void Remove() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

private:
    std::int32_t typeId_;
};
