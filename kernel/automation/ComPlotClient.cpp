/*
 * Serializes pictures, view headers and image or video requests into wire payloads and sends them
 * to the plot callback being served. Each picture method writes the caller's handles, a header and
 * counted records, then passes through SendPicture, which stores the handles the client answers.
 * Fields carry no tags, so their order and width are the format, and the receiver must read them
 * exactly as written here. Missing arrays and negative counts go out as a count of zero, and a
 * call without a connected client answers NotSent.
 */
#include "kernel/automation/ComPlotClient.h"

#include "kernel/automation/AutomationServer.h"
#include "kernel/automation/AutomationText.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

std::string ClientText(const char *text) {
    // A null text becomes an empty one, so the field is still present on the wire. Longer texts
    // are cut at a character border.
    return text ? Utf8Prefix(text, PlotClient::MaxText - 1, 4 * PlotClient::MaxText) : std::string();
}

std::string ClientText(const String &text) { return ClientText(text.Text()); }

// Shared by the plain item, axes and chart calls; a field added here changes the payload of all
// three.
void WriteItem(WireWriter &payload, const ItemRecord &item) {
    payload.Text(ClientText(item.name))
        .Text(ClientText(item.alias))
        .F64(item.scale)
        .U16(item.view)
        .U16(item.item)
        .U16(item.kind)
        .U16(item.transparency);
    // The count sent must match the colours that follow: a count of 3 with a null array is written
    // as 0 and no colours.
    const std::int32_t count = item.colors ? std::max(item.colorCount, 0) : 0;
    payload.U32(static_cast<std::uint32_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        payload.U32(item.colors[i]);
}

// Writes the count and then the values; null or negative input gives just the count 0, so the
// reader stays in step.
void WriteValues(WireWriter &payload, const double *values, std::int32_t count) {
    count = values ? std::max(count, 0) : 0;
    payload.U32(static_cast<std::uint32_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        payload.F64(values[i]);
}

// The sample positions are written once for the whole chart. Each series then brings its own
// label, style and counted values, so its value count may differ from the sample count.
void WriteChart(WireWriter &payload, const ChartRecord &chart) {
    payload.Text(ClientText(chart.xLabel))
        .Text(ClientText(chart.yLabel))
        .F64(chart.xMin)
        .F64(chart.yMin)
        .F64(chart.xMax)
        .F64(chart.yMax);
    WriteValues(payload, chart.xValues, chart.sampleCount);
    const std::int32_t series = chart.series ? std::max(chart.seriesCount, 0) : 0;
    payload.U32(static_cast<std::uint32_t>(series));
    for (std::int32_t i = 0; i < series; ++i) {
        payload.Text(ClientText(chart.series[i].label)).U8(chart.series[i].style);
        WriteValues(payload, chart.series[i].values, chart.series[i].valueCount);
    }
}

// View and item go out as 32-bit values here, but as 16-bit values in WriteItem and
// WriteModelHeader, so the headers are not interchangeable on the wire.
void WriteGeometryHeader(WireWriter &payload, const GeometryHeader &header) {
    payload.Text(ClientText(header.name))
        .Text(ClientText(header.alias))
        .F64(header.scale)
        .I32(header.view)
        .I32(header.item);
    const std::int32_t colours = header.colors ? std::max(header.colorCount, 0) : 0;
    payload.U32(static_cast<std::uint32_t>(colours));
    for (std::int32_t i = 0; i < colours; ++i)
        payload.U32(header.colors[i]);
    payload.U32(header.settings).U32(header.flags);
    // The three run arrays are read in parallel by one count, so if one of them is missing no runs
    // are sent at all.
    const bool runs = header.runEnds && header.runColors && header.runStyles;
    const std::int32_t count = runs ? std::max(header.runCount, 0) : 0;
    payload.U32(static_cast<std::uint32_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        payload.I32(header.runEnds[i]).I32(header.runColors[i]).U16(header.runStyles[i]);
}

void WriteIndices(WireWriter &payload, const std::int32_t *values, std::int32_t count) {
    count = values ? std::max(count, 0) : 0;
    payload.U32(static_cast<std::uint32_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        payload.I32(values[i]);
}

// Three counted index lists follow the colours: face ends, ids and indices. Each has its own
// count, so an empty list still takes four bytes.
void WriteModelHeader(WireWriter &payload, const ModelItemHeader &header) {
    payload.Text(ClientText(header.name))
        .Text(ClientText(header.alias))
        .F64(header.value)
        .U16(header.view)
        .U16(header.item)
        .U16(header.flags)
        .U16(header.transparency);
    const std::int32_t colours = header.colors ? std::max(header.colorCount, 0) : 0;
    payload.U32(static_cast<std::uint32_t>(colours));
    for (std::int32_t i = 0; i < colours; ++i)
        payload.U32(header.colors[i]);
    WriteIndices(payload, header.faceEnds, header.faceEndCount);
    WriteIndices(payload, header.ids, header.idCount);
    WriteIndices(payload, header.indices, header.indexCount);
    // Two zero words close each model header; SendModel writes the record count directly after
    // them.
    payload.U32(0).U32(0);
}

// Writes no count and tests no pointer: it serves arrays whose length both sides know, such as the
// three coordinates of a point.
void WriteDoubles(WireWriter &payload, const double *values, int count) {
    for (int i = 0; i < count; ++i)
        payload.F64(values[i]);
}

void WriteVertex(WireWriter &payload, const GeometryVertex &vertex) { WriteDoubles(payload, vertex.p, 3); }

void WriteCircle(WireWriter &payload, const GeometryCircle &circle) {
    WriteDoubles(payload, circle.centre, 3);
    payload.F64(circle.radius);
}

// The terminated UTF-16 text as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(const char16_t *text) {
    std::string out;
    for (std::size_t i = 0; text && text[i] && i < std::size_t(PlotClient::MaxText); ++i) {
        char32_t c = text[i];
        // Looking one unit ahead stays within the text, because the current unit is not the
        // terminator. For D83D DE00 the sum is 0x10000 + 0xF400 + 0x200 = 0x1F600, and the
        // increment steps over the second half.
        if (c >= 0xD800 && c < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        // The value's size picks one to four bytes: U+00E9 becomes C3 A9, and U+1F600 becomes F0
        // 9F 98 80.
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A model item's primitive: its doubles, in order.
template <typename Record> void WritePrimitive(WireWriter &payload, const Record &record) {
    // Record types used here must consist of doubles alone, in wire order. The assertion checks
    // only that the size is a multiple of a double, so a pair of 32-bit members would pass it and
    // be sent as one meaningless double.
    static_assert(sizeof(Record) % sizeof(double) == 0);
    double values[sizeof(Record) / sizeof(double)];
    std::memcpy(values, &record, sizeof(Record));
    WriteDoubles(payload, values, int(std::size(values)));
}

} // namespace

// The callback must also still be the one attached at the server: a client may detach its plot
// callback while its connection stays open.
bool ComPlotClient::Connected() const {
    return callback && callback->Open() && server.PlotCallback() == callback;
}

// NotSent means that no reply came back; any other result is the client's own answer.
std::int32_t ComPlotClient::Call(WireOp op, const WireWriter &payload, AutomationConnection::Reply &reply) {
    if (!Connected() || !callback->Call(op, payload, reply))
        return NotSent;
    return reply.result;
}

// Common end of the picture calls. The reply's value and second field form the handle pair that
// the client gave the picture.
std::int32_t ComPlotClient::SendPicture(WireOp op, PlotHandles *handles, WireWriter &payload) {
    AutomationConnection::Reply reply;
    const std::int32_t status = Call(op, payload, reply);
    const PlotHandles given{static_cast<std::uint32_t>(reply.value), reply.second};
    // The caller's handles change only on success and with a set pair, so a failed update leaves
    // the earlier picture's handles in place.
    if (status == WireResult::Ok && handles && given.IsSet())
        *handles = given;
    return status;
}

std::int32_t ComPlotClient::SendRecord(WireOp op, PlotHandles *handles, const ItemRecord &item) {
    WireWriter payload;
    // The handles come first in each picture payload, with 0 and 0 when the caller has none.
    payload.U32(handles ? handles->first : 0).U32(handles ? handles->second : 0);
    WriteItem(payload, item);
    return SendPicture(op, handles, payload);
}

std::int32_t ComPlotClient::SendItem(PlotHandles *handles, const ItemRecord &item) {
    return SendRecord(WireOp::PlotItem, handles, item);
}

std::int32_t ComPlotClient::SendAxes(PlotHandles *handles, const ItemRecord &item) {
    return SendRecord(WireOp::PlotAxes, handles, item);
}

std::int32_t ComPlotClient::SendChart(PlotHandles *handles, const ItemRecord &item,
                                      const ChartRecord &chart) {
    WireWriter payload;
    payload.U32(handles ? handles->first : 0).U32(handles ? handles->second : 0);
    // The item part is the same as in SendItem; the chart data follows it.
    WriteItem(payload, item);
    WriteChart(payload, chart);
    return SendPicture(WireOp::PlotChart, handles, payload);
}

// Builds the payload shared by the geometry calls: handles, header, record count, records. `write`
// puts one record on the wire and alone decides its layout, so records may have any members,
// including texts of varying length.
template <typename Record, typename Write>
std::int32_t ComPlotClient::SendGeometry(WireOp op, PlotHandles *handles, const GeometryHeader &header,
                                         const Record *records, std::int32_t count, Write &&write) {
    WireWriter payload;
    payload.U32(handles ? handles->first : 0).U32(handles ? handles->second : 0);
    WriteGeometryHeader(payload, header);
    // A null array still sends the picture, with its header and no records.
    count = records ? std::max(count, 0) : 0;
    payload.U32(static_cast<std::uint32_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        write(payload, records[i]);
    return SendPicture(op, handles, payload);
}

// Lines and polylines carry identical payloads of three doubles per vertex; the operation alone
// tells the client how to join them.
std::int32_t ComPlotClient::SendLines(PlotHandles *handles, const GeometryHeader &header,
                                      const GeometryVertex *vertices, std::int32_t count) {
    return SendGeometry(WireOp::Lines, handles, header, vertices, count, WriteVertex);
}

std::int32_t ComPlotClient::SendPolylines(PlotHandles *handles, const GeometryHeader &header,
                                          const GeometryVertex *vertices, std::int32_t count) {
    return SendGeometry(WireOp::Polylines, handles, header, vertices, count, WriteVertex);
}

// Each circle is four doubles, the centre and then the radius; filled circles and spheres use the
// same layout.
std::int32_t ComPlotClient::SendCircles(PlotHandles *handles, const GeometryHeader &header,
                                        const GeometryCircle *circles, std::int32_t count) {
    return SendGeometry(WireOp::Circles, handles, header, circles, count, WriteCircle);
}

std::int32_t ComPlotClient::SendFilledPolygons(PlotHandles *handles, const GeometryHeader &header,
                                               const GeometryVertex *vertices, std::int32_t count) {
    return SendGeometry(WireOp::FilledPolygons, handles, header, vertices, count, WriteVertex);
}

std::int32_t ComPlotClient::SendFilledCircles(PlotHandles *handles, const GeometryHeader &header,
                                              const GeometryCircle *circles, std::int32_t count) {
    return SendGeometry(WireOp::FilledCircles, handles, header, circles, count, WriteCircle);
}

std::int32_t ComPlotClient::SendStrings(PlotHandles *handles, const GeometryHeader &header,
                                        const GeometryString *strings, std::int32_t count) {
    return SendGeometry(WireOp::Strings, handles, header, strings, count,
                        [](WireWriter &payload, const GeometryString &string) {
                            WriteDoubles(payload, string.position, 3);
                            // The text comes last and is converted from UTF-16, because texts
                            // travel as UTF-8 on the wire.
                            payload.I32(string.color).F64(string.fontSize).Text(Utf8FromUtf16(string.text));
                        });
}

std::int32_t ComPlotClient::SendCones(PlotHandles *handles, const GeometryHeader &header,
                                      const GeometryCone *cones, std::int32_t count) {
    return SendGeometry(WireOp::Cones, handles, header, cones, count,
                        [](WireWriter &payload, const GeometryCone &cone) {
                            // Both end points come before both radii, eight doubles in all.
                            WriteDoubles(payload, cone.first, 3);
                            WriteDoubles(payload, cone.second, 3);
                            payload.F64(cone.firstRadius).F64(cone.secondRadius);
                        });
}

std::int32_t ComPlotClient::SendSpheres(PlotHandles *handles, const GeometryHeader &header,
                                        const GeometryCircle *spheres, std::int32_t count) {
    return SendGeometry(WireOp::Spheres, handles, header, spheres, count, WriteCircle);
}

std::int32_t ComPlotClient::SendOrientedCircles(PlotHandles *handles, const GeometryHeader &header,
                                                const GeometryOrientedCircle *circles, std::int32_t count) {
    return SendGeometry(WireOp::OrientedCircles, handles, header, circles, count,
                        [](WireWriter &payload, const GeometryOrientedCircle &circle) {
                            // Centre, normal and radius make seven doubles, three more than a
                            // plain circle because of the normal.
                            WriteDoubles(payload, circle.centre, 3);
                            WriteDoubles(payload, circle.normal, 3);
                            payload.F64(circle.radius);
                        });
}

// A picture whose frame would pass the wire's limit for a call is not sent.
template <typename Record>
std::int32_t ComPlotClient::SendModel(WireOp op, PlotHandles *handles, const ModelItemHeader &header,
                                      const Record *records, std::int32_t count) {
    // Checked before the payload is built, which spares the work for a large model; Call checks
    // again because the client may leave meanwhile.
    if (!Connected())
        return NotSent;
    WireWriter payload;
    payload.U32(handles ? handles->first : 0).U32(handles ? handles->second : 0);
    WriteModelHeader(payload, header);
    count = records ? std::max(count, 0) : 0;
    // The second 4 is the record count written below, and sizeof(Record) is exactly what
    // WritePrimitive sends for a record. The 64-bit product matters: 200,000,000 records of 32
    // bytes make 6,400,000,000, more than 32 bits hold.
    const std::uint64_t frame = 4 + payload.Bytes().size() + 4 + std::uint64_t(count) * sizeof(Record);
    if (frame > WireMaxCallFrame)
        return Failed;
    payload.U32(static_cast<std::uint32_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        WritePrimitive(payload, records[i]);
    return SendPicture(op, handles, payload);
}

std::int32_t ComPlotClient::SendBalls(PlotHandles *handles, const ModelItemHeader &header,
                                      const GeometryCircle *spheres, std::int32_t count) {
    // Uses the same record type as SendSpheres, but with the model header and the size limit of
    // SendModel.
    return SendModel(WireOp::Balls, handles, header, spheres, count);
}

std::int32_t ComPlotClient::SendBars(PlotHandles *handles, const ModelItemHeader &header,
                                     const GeometryBar *bars, std::int32_t count) {
    return SendModel(WireOp::Bars, handles, header, bars, count);
}

std::int32_t ComPlotClient::SendCylinderWalls(PlotHandles *handles, const ModelItemHeader &header,
                                              const GeometryCone *walls, std::int32_t count) {
    // Wall records are the cone type of SendCones, copied here in memory order instead of being
    // written member by member.
    return SendModel(WireOp::CylinderWalls, handles, header, walls, count);
}

std::int32_t ComPlotClient::SendSpiralWalls(PlotHandles *handles, const ModelItemHeader &header,
                                            const GeometrySpiral *walls, std::int32_t count) {
    return SendModel(WireOp::SpiralWalls, handles, header, walls, count);
}

std::int32_t ComPlotClient::SendContactPoints(PlotHandles *handles, const ModelItemHeader &header,
                                              const GeometryVertex *points, std::int32_t count) {
    // Contact points, arrows, contact lines and flat walls all send plain vertices; the operation
    // is what separates them for the client.
    return SendModel(WireOp::ContactPoints, handles, header, points, count);
}

std::int32_t ComPlotClient::SendArrows(PlotHandles *handles, const ModelItemHeader &header,
                                       const GeometryVertex *points, std::int32_t count) {
    return SendModel(WireOp::Arrows, handles, header, points, count);
}

std::int32_t ComPlotClient::SendContactLines(PlotHandles *handles, const ModelItemHeader &header,
                                             const GeometryVertex *points, std::int32_t count) {
    return SendModel(WireOp::ContactLines, handles, header, points, count);
}

std::int32_t ComPlotClient::SendFlatWalls(PlotHandles *handles, const ModelItemHeader &header,
                                          const GeometryVertex *vertices, std::int32_t count) {
    return SendModel(WireOp::FlatWalls, handles, header, vertices, count);
}

void ComPlotClient::RemoveItem(std::uint32_t first, std::uint32_t second, std::int32_t view) {
    AutomationConnection::Reply reply;
    // The result is dropped, so the caller does not learn whether the client removed the picture;
    // without a client nothing is sent.
    Call(WireOp::RemoveItem, WireWriter().U32(first).U32(second).I32(view), reply);
}

std::int32_t ComPlotClient::SendViewHeader(const ViewHeaderRecord &header) {
    WireWriter payload;
    payload.Text(ClientText(header.programName))
        .Text(ClientText(header.makerName))
        .Text(ClientText(header.makerAddress))
        .Text(ClientText(header.jobTitle));
    // Camera and view go out whole and without a count, so changing the length of either array
    // changes the wire format.
    for (double value : header.camera)
        payload.F64(value);
    for (double value : header.view)
        payload.F64(value);
    payload.I32(header.processId).I32(header.viewNumber).I32(header.deviceValue).I32(header.reserved);
    AutomationConnection::Reply reply;
    return Call(WireOp::ViewHeader, payload, reply);
}

bool ComPlotClient::SaveImage(const ImageRequest &request) {
    AutomationConnection::Reply reply;
    // False covers both a missing client and a client that refused; the caller cannot tell them
    // apart.
    return Call(WireOp::SaveImage,
                WireWriter()
                    .Text(ClientText(request.fileName))
                    .Text(ClientText(request.format))
                    .I32(request.a1)
                    .I32(request.a4)
                    .I32(request.a5)
                    .U16(static_cast<std::uint16_t>(request.a6))
                    .U16(static_cast<std::uint16_t>(request.a7)),
                reply) == WireResult::Ok;
}

bool ComPlotClient::OpenVideo(const VideoRequest &request) {
    AutomationConnection::Reply reply;
    // The wire order is a3, a4, a5, a1, a6, not the numeric order of the members. The reply's
    // value is not passed on, so the caller learns only success or failure.
    return Call(WireOp::OpenVideo,
                WireWriter()
                    .Text(ClientText(request.fileName))
                    .I32(request.a3)
                    .I32(request.a4)
                    .I32(request.a5)
                    .U16(static_cast<std::uint16_t>(request.a1))
                    .U16(static_cast<std::uint16_t>(request.a6)),
                reply) == WireResult::Ok;
}

bool ComPlotClient::CloseVideo(std::int32_t video) {
    AutomationConnection::Reply reply;
    // The video number is sent as the caller gives it, unchecked here; an unknown one is left for
    // the client to answer.
    return Call(WireOp::CloseVideo, WireWriter().I32(video), reply) == WireResult::Ok;
}

bool ComPlotClient::AddVideoFrame(std::int32_t video) {
    AutomationConnection::Reply reply;
    // Carries no image data, just the video number.
    return Call(WireOp::AddVideoFrame, WireWriter().I32(video), reply) == WireResult::Ok;
}
