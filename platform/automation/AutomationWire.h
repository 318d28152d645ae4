#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The automation endpoint's wire format. Every message is one frame, all fields little-endian:
//
//   u32 length     bytes that follow (operation + payload), at most MaxFrame
//   u32 operation  one of WireOp
//   payload        fixed-width fields in the order listed below; a text is a u32 byte count
//                  followed by that many UTF-8 bytes
//
// A client sends requests on its connection and gets exactly one Result frame for each, in order:
// Result = i32 HRESULT (the numeric COM value), u32 value. Requests:
//   OpenCallback                           this connection becomes a callback object; value: its id
//   CreateInstance  u32 aggregate, text interface id   value: the server's id
//   QueryInterface  text interface id
//   SubmitCommand   text
//   AttachTerminal / DetachTerminal / AttachPlot / DetachPlot   u32 callback id
//   PostKey         u16 key
// The server calls a callback object on the callback's own connection; a call marked (reply) is
// answered by the client with Reply = i32 HRESULT, i32 value, text, u32 second value. Calls:
//   WriteText, NoticeLine, WarningLine, ErrorLine, CommandPrompt     text
//   MessageBox (reply)     u32 flags, text, text caption; value: the result
//   Progress               u8, u8, text
//   Choice (reply)         u16 answer, u32 buttons, u32 flags, text; value: the answer
//   Dialog (reply)         i16 preselected, i32, text, i32; value: the choice
//   Notify (reply)         i16 cell, i32, text; value: the cell
//   InputBox (reply)       text; HRESULT 0 and the reply's text when answered
//   SaveImage (reply)      text file, text format, i32 a1, i32 a4, i32 a5, i16 a6, i16 a7
//   OpenVideo (reply)      text file, i32 a3, i32 a4, i32 a5, i16 a1, i16 a6
//   CloseVideo, AddVideoFrame (reply)   i32
// and on the plot callback the pictures of a view (f64: an IEEE double, little-endian):
//   PlotItem (reply)       u32 handle, u32 handle, item; value and second value: the handles the
//                          client gives the picture, both 0 to keep the ones sent
//   PlotAxes (reply)       u32 handle, u32 handle, item; a coordinate triad the client draws
//                          itself; the handles as for PlotItem
//   PlotChart (reply)      u32 handle, u32 handle, item, chart; the handles as for PlotItem
//   RemoveItem (reply)     u32 handle, u32 handle, i32 view
//   ViewHeader (reply)     text program, text maker's name, text maker's address, text job title,
//                          3 f64 camera values (the eye's position), 6 f64 view values (the
//                          model's extent: minimum x, y, z, maximum x, y, z), i32 process id, i32 view,
//                          i32 device value, i32 0
//   Lines, Polylines, Circles, FilledPolygons, FilledCircles, Strings, Cones, Spheres,
//   OrientedCircles (reply)   u32 handle, u32 handle, geometry, u32 record count, the records;
//                          the handles as for PlotItem
//   Balls, Bars, CylinderWalls, SpiralWalls, ContactPoints, Arrows, ContactLines,
//   FlatWalls (reply)      u32 handle, u32 handle, model, u32 record count, the records; the
//                          pictures of the model's plot items, the handles as for PlotItem
// where item = text name, text alias, f64 scale, u16 view, u16 item, u16 kind, u16 transparency,
//              u32 colour count, that many u32 colours
//       chart = text x label, text y label, f64 x min, y min, x max, y max, u32 sample count,
//               that many f64 x values, u32 series count, per series: text label, u8 style,
//               u32 value count, that many f64 values
//       geometry = text name, text alias, f64 scale, i32 view, i32 item, u32 colour count, that
//               many u32 colours, u32 settings, u32 flags, u32 run count, per run: i32 end,
//               i32 colour, u16 style
//       records = per record its f64 values (a vertex 3, a circle or sphere 4, a cone 8, an
//               oriented circle 7), a string: 3 f64, i32 colour, f64 font size, text; of the
//               model's items: a ball 4 (centre, radius), a bar 7 (two ends, radius or
//               magnitude), a cylinder wall 8 (two ends, two radii), a spiral wall 10 (two ends,
//               inner and outer radius, pitch, start angle), a point 3
//       model = text name, text alias, f64 value, u16 view, u16 item, u16 flags, u16
//               transparency, u32 colour count, that many u32 colours, then three arrays, each a
//               u32 count and that many i32: the flat walls' face ends, the ids, the colour
//               indices (or a force item's tension flags); then u32 0, u32 0
// A frame the server receives longer than MaxFrame, or one that does not parse, closes the
// connection; the server's calls may be up to MaxCallFrame long.
enum class WireOp : std::uint32_t {
    OpenCallback = 1,
    CreateInstance = 2,
    QueryInterface = 3,
    SubmitCommand = 4,
    AttachTerminal = 5,
    DetachTerminal = 6,
    AttachPlot = 7,
    DetachPlot = 8,
    PostKey = 9,
    Result = 64,
    Reply = 65,
    // The client callback's operations: 100 + their slot.
    WriteText = 104,
    NoticeLine = 105,
    WarningLine = 106,
    ErrorLine = 107,
    MessageBox = 108,
    Progress = 110,
    Choice = 111,
    CommandPrompt = 112,
    // The client's console and plot operations: 200 + their slot.
    PlotItem = 203,
    PlotAxes = 204,
    PlotChart = 205,
    Dialog = 210,
    Notify = 212,
    InputBox = 213,
    RemoveItem = 217,
    ViewHeader = 218,
    SaveImage = 219,
    OpenVideo = 220,
    CloseVideo = 221,
    AddVideoFrame = 222,
    // A DURV function's geometry, one list a kind.
    Lines = 230,
    Polylines = 231,
    Circles = 232,
    FilledPolygons = 233,
    FilledCircles = 234,
    Strings = 235,
    Cones = 236,
    Spheres = 237,
    OrientedCircles = 238,
    // The model's plot items, in the order of their slots 7 and 9 to 15.
    Balls = 240,
    Bars = 241,
    CylinderWalls = 242,
    SpiralWalls = 243,
    ContactPoints = 244,
    Arrows = 245,
    ContactLines = 246,
    FlatWalls = 247,
};

namespace WireResult {
constexpr std::int32_t Ok = 0;
constexpr std::int32_t Fail = static_cast<std::int32_t>(0x80004005u);
constexpr std::int32_t InvalidArg = static_cast<std::int32_t>(0x80070057u);
constexpr std::int32_t Unexpected = static_cast<std::int32_t>(0x8000FFFFu);
constexpr std::int32_t NoInterface = static_cast<std::int32_t>(0x80004002u);
constexpr std::int32_t NoAggregation = static_cast<std::int32_t>(0x80040110u);
constexpr std::int32_t OutOfMemory = static_cast<std::int32_t>(0x8007000Eu);
} // namespace WireResult

constexpr std::uint32_t WireMaxFrame = 65536;
// A chart of long histories makes a long call.
constexpr std::uint32_t WireMaxCallFrame = 64u << 20;

class WireWriter {
public:
    WireWriter &U8(std::uint8_t value);
    WireWriter &U16(std::uint16_t value);
    WireWriter &U32(std::uint32_t value);
    WireWriter &I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
    WireWriter &F64(double value);
    WireWriter &Text(const std::string &text);
    const std::vector<std::uint8_t> &Bytes() const { return bytes; }

private:
    std::vector<std::uint8_t> bytes;
};

// Reads a payload; once a field is missing every later read answers zero and Ok() is false.
class WireReader {
public:
    explicit WireReader(const std::vector<std::uint8_t> &bytes) : bytes(bytes) {}
    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    double F64();
    std::string Text();
    // False once a read found its field missing.
    bool Ok() const { return ok; }
    // True when every read found its field and the payload was read to its end.
    bool Complete() const { return ok && position == bytes.size(); }

private:
    bool Take(size_t count);

    const std::vector<std::uint8_t> &bytes;
    size_t position = 0;
    bool ok = true;
};

// Both answer false when the connection failed or closed; a frame over WireMaxCallFrame, or over
// the receiver's limit, fails too.
bool WireSend(int socket, WireOp op, const std::vector<std::uint8_t> &payload);
bool WireReceive(int socket, std::uint32_t &op, std::vector<std::uint8_t> &payload,
                 std::uint32_t maxFrame = WireMaxFrame);
