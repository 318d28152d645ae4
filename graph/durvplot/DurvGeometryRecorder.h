#pragma once

#include "kernel/app/PlotClient.h"
#include "kernel/maths/Vec3f.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct IntrinsicRequest;

// The DURV graphics functions recorded as three-dimensional geometry for an automation client, and
// the lists sent to it. Points are read with three components, so a point of two raises "Array not
// large enough for operation". Lines, circles, filled circles, cones, spheres and oriented circles
// keep runs: stretches of records with one colour index, line width and dash pattern.
class DurvGeometryRecorder {
public:
    // The lists in the order they are sent; each has its own client slot.
    enum Kind {
        Lines,
        Polylines,
        Circles,
        FilledPolygons,
        FilledCircles,
        Strings,
        Cones,
        Spheres,
        OrientedCircles,
        KindCount
    };
    using Slots = std::array<PlotHandles, KindCount>;

    // The flag bit set for the filled polygons and every list after them.
    static constexpr std::uint32_t FilledFlag = 0x40;

    // Empties every list; width 1, dash 0, colour index 0, font size 1.
    void Reset();
    // One call of the function with that id.
    void Call(std::int32_t id, IntrinsicRequest &request);
    // Closes the last runs and sends each list that holds a record, with the header completed by the
    // list's runs or figures. Answers 0, or PlotClient::Failed when a client call failed.
    std::int32_t Send(PlotClient &client, const GeometryHeader &header, Slots &slots);

private:
    template <class Record> struct RunList {
        std::vector<Record> records;
        std::vector<std::int32_t> ends;
        std::vector<std::int32_t> colors;
        std::vector<std::uint16_t> styles;

        // A style or colour other than the last run's closes it and opens another.
        void Open(std::int32_t color, std::uint16_t style);
        void Add(const Record &record, std::int32_t color, std::uint16_t style);
        void Close();
        void Clear();
    };
    // Polylines and filled polygons: the vertices, and each figure's end, style and colour.
    struct FigureList {
        std::vector<GeometryVertex> vertices;
        std::vector<std::int32_t> ends;
        std::vector<std::int32_t> colors;
        std::vector<std::uint16_t> styles;

        void Clear();
    };

    std::uint16_t Style() const { return std::uint16_t(width_ | (dash_ << 8)); }
    void AddSegment(const Vec3f &a, const Vec3f &b);
    void AddFigure(FigureList &list, IntrinsicRequest &request, bool mayClose);
    void AddCircle(RunList<GeometryCircle> &list, IntrinsicRequest &request);
    void AddString(IntrinsicRequest &request);

    RunList<GeometryVertex> lines_;
    FigureList polylines_;
    RunList<GeometryCircle> circles_;
    FigureList filledPolygons_;
    RunList<GeometryCircle> filledCircles_;
    std::vector<GeometryString> strings_;
    // The strings' texts, terminated; the records point at them when they are sent.
    std::vector<std::u16string> texts_;
    RunList<GeometryCone> cones_;
    RunList<GeometryCircle> spheres_;
    RunList<GeometryOrientedCircle> orientedCircles_;

    std::uint8_t width_ = 1;
    std::uint8_t dash_ = 0;
    std::int32_t color_ = 0;
    float fontSize_ = 1.0f;
    Vec3f position_;
};
