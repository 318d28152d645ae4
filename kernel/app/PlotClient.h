#pragma once

#include "kernel/core/String.h"

#include <cstdint>

// The two handles a client gives one picture it holds for a plot item; {0, 0} before it gave any.
struct PlotHandles {
    std::uint32_t first = 0;
    std::uint32_t second = 0;

    bool IsSet() const { return first != 0 || second != 0; }
};
static_assert(sizeof(PlotHandles) == 8);

// One plot item as sent to the client. The texts and colours stay the caller's.
struct ItemRecord {
    static constexpr std::uint16_t PlainItem = 25;

    const char *name = nullptr;
    const char *alias = nullptr;
    double scale = 1.0;
    std::uint16_t view = 0;
    std::uint16_t item = 0;
    std::uint16_t kind = PlainItem;
    std::uint16_t transparency = 0;
    std::int32_t colorCount = 0;
    const std::uint32_t *colors = nullptr;
    std::uint8_t reserved[32] = {};
};

// One series of a chart as sent to the client: only the series' valid values, in sample order.
struct ChartSeriesRecord {
    static constexpr std::uint8_t Marks = 1;
    static constexpr std::uint8_t Line = 2;
    static constexpr std::uint8_t Both = 3;

    const char *label = nullptr;
    std::uint8_t style = Line;
    std::uint8_t padding[3] = {};
    std::int32_t valueCount = 0;
    const double *values = nullptr;
};

// An x-y chart as sent to the client, after its ItemRecord. The texts and arrays stay the caller's.
struct ChartRecord {
    const char *xLabel = nullptr;
    const char *yLabel = nullptr;
    double xMin = 0.0;
    double yMin = 0.0;
    double xMax = 0.0;
    double yMax = 0.0;
    std::int32_t sampleCount = 0;
    const double *xValues = nullptr;
    std::int32_t seriesCount = 0;
    const ChartSeriesRecord *series = nullptr;
};

// The header that follows a view's plot items to the client. The texts stay the caller's.
struct ViewHeaderRecord {
    const char *programName = nullptr;
    const char *makerName = nullptr;
    const char *makerAddress = nullptr;
    const char *jobTitle = nullptr;
    double camera[3] = {};
    double view[6] = {};
    std::int32_t processId = 0;
    std::int32_t viewNumber = 0;
    std::int32_t deviceValue = 0;
    std::int32_t reserved = 0;
};

// The header of one list of recorded geometry: the item, its colours and flags, and the runs of the
// list (stretches drawn with one colour and style; each run's end is the index just past its last
// record) or, for polylines and filled polygons, each figure's end, style and colour. A style holds
// the line width in its low byte and the dash pattern in its high byte. Everything stays the caller's.
struct GeometryHeader {
    const char *name = nullptr;
    const char *alias = nullptr;
    double scale = 1.0;
    std::int32_t view = 0;
    std::int32_t item = 0;
    std::int32_t colorCount = 0;
    const std::uint32_t *colors = nullptr;
    std::uint32_t settings = 0;
    std::uint32_t flags = 0;
    std::int32_t runCount = 0;
    const std::int32_t *runEnds = nullptr;
    const std::int32_t *runColors = nullptr;
    const std::uint16_t *runStyles = nullptr;
};

// The recorded geometry, in the layouts the client reads.
struct GeometryVertex {
    double p[3];
};
struct GeometryCircle {
    double centre[3];
    double radius;
};
// The text is UTF-16 with its terminator, at most MaxText units in all.
struct GeometryString {
    double position[3];
    std::int32_t color;
    float fontSize;
    const char16_t *text;
};
struct GeometryCone {
    double first[3];
    double second[3];
    double firstRadius;
    double secondRadius;
};
struct GeometryOrientedCircle {
    double centre[3];
    double normal[3];
    double radius;
};
// A spiral wall: its two end points, then its inner and outer radius, pitch and start angle.
struct GeometrySpiral {
    double first[3];
    double second[3];
    double shape[4];
};
// A bond or a force bar: its two ends and its radius or magnitude.
struct GeometryBar {
    double first[3];
    double second[3];
    double value;
};
static_assert(sizeof(GeometryVertex) == 24 && sizeof(GeometryCircle) == 32 && sizeof(GeometryString) == 40 &&
              sizeof(GeometryCone) == 64 && sizeof(GeometryOrientedCircle) == 56 &&
              sizeof(GeometrySpiral) == 80 && sizeof(GeometryBar) == 56);

// The header of one picture of a model plot item: the item, its colours and flags, the value (1, the
// largest arrow of a vector item or -1 when it sent none, the maximum of a force item) and the
// arrays that go with the primitives: the face ends of flat walls (after each face, the vertices sent
// so far), one id and one colour index per ball or wall shape, or one tension flag per force bar.
// Everything stays the caller's.
struct ModelItemHeader {
    static constexpr std::uint16_t BaseFlags = 0x01 | 0x08 | 0x10;
    static constexpr std::uint16_t IdFlag = 0x02;
    static constexpr std::uint16_t WireframeFlag = 0x04;
    static constexpr std::uint16_t ShadedFlag = 0x40;
    static constexpr std::uint16_t SliceFlag = 0x200;

    const char *name = nullptr;
    const char *alias = nullptr;
    double value = 1.0;
    std::uint16_t view = 0;
    std::uint16_t item = 0;
    std::uint16_t flags = BaseFlags;
    std::uint16_t transparency = 0;
    std::int32_t colorCount = 0;
    const std::uint32_t *colors = nullptr;
    std::int32_t faceEndCount = 0;
    const std::int32_t *faceEnds = nullptr;
    std::int32_t idCount = 0;
    const std::int32_t *ids = nullptr;
    std::int32_t indexCount = 0;
    const std::int32_t *indices = nullptr;
};

// The plot operations of the automation client attached to the program's automation server:
// pictures of plot items, images and videos. Texts are UTF-8; each is cut to the client's limit.
// The base answers as when no client is attached.
class PlotClient {
public:
    static constexpr int MaxText = 1024;
    static constexpr int MaxFormat = 4;

    struct ImageRequest {
        String fileName;
        String format;
        std::int32_t a1, a4, a5;
        std::int16_t a6, a7;
    };
    struct VideoRequest {
        String fileName;
        std::int32_t a3, a4, a5;
        std::int16_t a1, a6;
    };

    // A status the sends answer when nothing took the picture.
    static constexpr std::int32_t NotSent = -1;
    // The automation failure code an item's send answers when a client call failed.
    static constexpr std::int32_t Failed = static_cast<std::int32_t>(0x80004005u);

    virtual ~PlotClient() = default;
    // True while the client takes pictures.
    virtual bool Connected() const { return false; }
    // Each answers the client's status, 0 for success. The client may fill the handles.
    virtual std::int32_t SendItem(PlotHandles *, const ItemRecord &) { return NotSent; }
    // A coordinate triad: its ItemRecord only; the client draws the axes itself.
    virtual std::int32_t SendAxes(PlotHandles *, const ItemRecord &) { return NotSent; }
    virtual std::int32_t SendChart(PlotHandles *, const ItemRecord &, const ChartRecord &) { return NotSent; }
    // The typed lists of a DURV function's geometry, one operation a kind; the slot is the list's own
    // pair of handles. Lines are vertex pairs; polylines and filled polygons run to their ends.
    virtual std::int32_t SendLines(PlotHandles *, const GeometryHeader &, const GeometryVertex *,
                                   std::int32_t) {
        return NotSent;
    }
    virtual std::int32_t SendPolylines(PlotHandles *, const GeometryHeader &, const GeometryVertex *,
                                       std::int32_t) {
        return NotSent;
    }
    virtual std::int32_t SendCircles(PlotHandles *, const GeometryHeader &, const GeometryCircle *,
                                     std::int32_t) {
        return NotSent;
    }
    virtual std::int32_t SendFilledPolygons(PlotHandles *, const GeometryHeader &, const GeometryVertex *,
                                            std::int32_t) {
        return NotSent;
    }
    virtual std::int32_t SendFilledCircles(PlotHandles *, const GeometryHeader &, const GeometryCircle *,
                                           std::int32_t) {
        return NotSent;
    }
    virtual std::int32_t SendStrings(PlotHandles *, const GeometryHeader &, const GeometryString *,
                                     std::int32_t) {
        return NotSent;
    }
    virtual std::int32_t SendCones(PlotHandles *, const GeometryHeader &, const GeometryCone *,
                                   std::int32_t) {
        return NotSent;
    }
    virtual std::int32_t SendSpheres(PlotHandles *, const GeometryHeader &, const GeometryCircle *,
                                     std::int32_t) {
        return NotSent;
    }
    virtual std::int32_t SendOrientedCircles(PlotHandles *, const GeometryHeader &,
                                             const GeometryOrientedCircle *, std::int32_t) {
        return NotSent;
    }
    // The pictures of the model's plot items, one operation a kind of primitive. A contact line and
    // an arrow are two points each; a flat wall's faces run to the header's face ends. With no
    // primitive the count is 0 and the array holds one zeroed primitive.
    virtual std::int32_t SendBalls(PlotHandles *, const ModelItemHeader &, const GeometryCircle *,
                                   std::int32_t) {
        return NotSent;
    }
    virtual std::int32_t SendBars(PlotHandles *, const ModelItemHeader &, const GeometryBar *, std::int32_t) {
        return NotSent;
    }
    virtual std::int32_t SendCylinderWalls(PlotHandles *, const ModelItemHeader &, const GeometryCone *,
                                           std::int32_t) {
        return NotSent;
    }
    virtual std::int32_t SendSpiralWalls(PlotHandles *, const ModelItemHeader &, const GeometrySpiral *,
                                         std::int32_t) {
        return NotSent;
    }
    virtual std::int32_t SendContactPoints(PlotHandles *, const ModelItemHeader &, const GeometryVertex *,
                                           std::int32_t) {
        return NotSent;
    }
    virtual std::int32_t SendArrows(PlotHandles *, const ModelItemHeader &, const GeometryVertex *,
                                    std::int32_t) {
        return NotSent;
    }
    virtual std::int32_t SendContactLines(PlotHandles *, const ModelItemHeader &, const GeometryVertex *,
                                          std::int32_t) {
        return NotSent;
    }
    virtual std::int32_t SendFlatWalls(PlotHandles *, const ModelItemHeader &, const GeometryVertex *,
                                       std::int32_t) {
        return NotSent;
    }
    // The client drops the picture of those handles in that view.
    virtual void RemoveItem(std::uint32_t, std::uint32_t, std::int32_t) {}
    virtual std::int32_t SendViewHeader(const ViewHeaderRecord &) { return NotSent; }
    // True when the client's operation succeeded.
    virtual bool SaveImage(const ImageRequest &) { return false; }
    virtual bool OpenVideo(const VideoRequest &) { return false; }
    virtual bool CloseVideo(std::int32_t) { return false; }
    virtual bool AddVideoFrame(std::int32_t) { return false; }

    // The attached client; without one, a client that answers the defaults.
    static PlotClient &Attached();
    // Null while no client is attached.
    static PlotClient *Current();
    // Attaches a client (null: none) and answers the one it replaces.
    static PlotClient *Attach(PlotClient *client);
};
