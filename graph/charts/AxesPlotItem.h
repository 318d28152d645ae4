#pragma once

#include "graph/modelitems/ModelPlotItem.h"
#include "kernel/maths/Vec3f.h"

// A coordinate triad, X, Y and in three dimensions Z, at a point of the model or at a fixed place
// of the plot window: the plot item "axes". Its scale sets the axis length as a fraction of the
// shown width.
class AxesPlotItem : public ModelPlotItem {
public:
    static constexpr std::int32_t Type = 4;
    static constexpr std::uint16_t ClientKind = 29;

    explicit AxesPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::uint8_t Dimension() override;
    std::int32_t MaxColors() override { return 1; }
    bool HasScale() override { return true; }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    void Restore(File &stream) override;
    void Save(File &stream) override;
    void List(Console &console) override;
    void CopyFrom(PlotItem &other) override;
    void Draw() override;
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;
    // The model-space options, then "position" x y [z] and "fix" x y.
    int Parse(Command &command, int *position) override;

    void SetFixed(bool fixed);
    void SetPosition(float x, float y, float z);
    // Fractions of the shown range of the plot window.
    void SetFixedAt(float x, float y);
    bool Fixed() const { return fixed_ != 0; }
    const Vec3f &Position() const { return position_; }
    const Point2f &FixedAt() const { return fixedAt_; }

private:
    void WriteCaption(bool threeD);
    // The label font, sized from the drawing area of the plot window.
    void SelectFont(Window3D &window);
    void Draw3D(Window3D &window, float width, float height);
    void Draw2D(Window3D &window, float width, float height);

    std::uint8_t fixed_ = 0;
    Vec3f position_;
    Point2f fixedAt_{0.0f, 0.0f};
};
