/*
 * Records the graphics calls of a DURV function as typed lists and sends them to a plot client.
 * Some calls only change the drawing state, such as colour, width or position; the others append
 * records that take the state as it then stands. Neighbouring records of equal colour and style
 * share a run, whose end is filled in when the next run opens or the list is closed, so Send
 * closes these lists first. Polylines and filled polygons keep an end, colour and style for each
 * figure instead.
 */
#include "graph/durvplot/DurvGeometryRecorder.h"

#include "durv/runtime/DurvIntrinsic.h"
#include "graph/durvplot/DurvPointArgs.h"

namespace {

// Inside the 32-bit limit of 2147483647, so both bounds fit the integer type.
constexpr std::int32_t IntegerRange = 2000000000;

std::int32_t IntArgument(const IntrinsicRequest &request, int n) {
    return request.arguments[n].GetIntInRange(-IntegerRange, IntegerRange);
}

GeometryVertex VertexOf(const Vec3f &p) { return {{p.x, p.y, p.z}}; }

// The code point of the UTF-8 sequence at `at`, with the bytes it takes; a byte that starts no
// valid sequence stands for itself.
char32_t DecodeAt(const unsigned char *bytes, std::size_t length, std::size_t at, std::size_t &used) {
    const unsigned char lead = bytes[at];
    used = 1;
    const std::size_t extra = lead >= 0xF0 && lead < 0xF5   ? 3
                              : lead >= 0xE0 && lead < 0xF0 ? 2
                              : lead >= 0xC2 && lead < 0xE0 ? 1
                                                            : 0;
    // A sequence cut off by the end of the text is not read past it: with only 0xE2 0x82 left,
    // each of the two bytes stands for itself.
    if (extra == 0 || at + extra >= length)
        return lead;
    // The mask keeps the lead byte's payload, 5, 4 or 3 bits for 1, 2 or 3 further bytes. For 0xE2
    // 0x82 0xAC the code grows from 0x2 to 0x82 to 0x20AC.
    char32_t code = lead & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        if ((bytes[at + k] & 0xC0) != 0x80)
            return lead;
        code = (code << 6) | (bytes[at + k] & 0x3F);
    }
    // Rejects codes written with more bytes than they need, such as 0xE0 0x80 0x80 for 0, and
    // surrogates, which would read as halves of a pair in UTF-16.
    const char32_t smallest = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return lead;
    // Until here the count stays 1, so after a rejected sequence decoding resumes at the very next
    // byte.
    used = extra + 1;
    return code;
}

// The text in UTF-16 with its terminator, cut to the client's limit without splitting a pair.
std::u16string ClientText(const String &text) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.Text());
    const auto length = std::size_t(text.Length());
    // One unit of the client's limit is left for the terminator.
    const auto limit = std::size_t(PlotClient::MaxText - 1);
    std::u16string out;
    std::size_t used = 0;
    for (std::size_t at = 0; at < length; at += used) {
        const char32_t code = DecodeAt(bytes, length, at, used);
        if (code < 0x10000) {
            if (out.size() + 1 > limit)
                break;
            out.push_back(char16_t(code));
            continue;
        }
        if (out.size() + 2 > limit)
            break;
        // The 20 bits above 0x10000 are split into two halves of ten: 0x1F600 leaves 0xF600, which
        // gives 0xD83D and 0xDE00.
        out.push_back(char16_t(0xD800 + ((code - 0x10000) >> 10)));
        out.push_back(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
    }
    return out;
}

} // namespace

template <class Record>
void DurvGeometryRecorder::RunList<Record>::Open(std::int32_t color, std::uint16_t style) {
    if (!colors.empty() && colors.back() == color && styles.back() == style)
        return;
    // An end is the number of records up to and including its run. After three records of one
    // colour and two of another, opening the second run sets the first end to 3 and Close sets the
    // last to 5; the 0 pushed below only holds the place.
    if (!ends.empty())
        ends.back() = std::int32_t(records.size());
    ends.push_back(0);
    colors.push_back(color);
    styles.push_back(style);
}

template <class Record>
void DurvGeometryRecorder::RunList<Record>::Add(const Record &record, std::int32_t color,
                                                std::uint16_t style) {
    Open(color, style);
    records.push_back(record);
}

template <class Record> void DurvGeometryRecorder::RunList<Record>::Close() {
    if (!ends.empty())
        ends.back() = std::int32_t(records.size());
}

template <class Record> void DurvGeometryRecorder::RunList<Record>::Clear() {
    records.clear();
    ends.clear();
    colors.clear();
    styles.clear();
}

void DurvGeometryRecorder::FigureList::Clear() {
    vertices.clear();
    ends.clear();
    colors.clear();
    styles.clear();
}

// Resets the drawing state along with the lists, so a recording does not depend on what the
// previous one left behind.
void DurvGeometryRecorder::Reset() {
    lines_.Clear();
    polylines_.Clear();
    circles_.Clear();
    filledPolygons_.Clear();
    filledCircles_.Clear();
    strings_.clear();
    texts_.clear();
    cones_.Clear();
    spheres_.Clear();
    orientedCircles_.Clear();
    width_ = 1;
    dash_ = 0;
    color_ = 0;
    fontSize_ = 1.0f;
    position_ = Vec3f();
}

void DurvGeometryRecorder::Call(std::int32_t id, IntrinsicRequest &request) {
    const DurvValue *arguments = request.arguments;
    switch (id) {
    case 200:
        color_ = IntArgument(request, 0);
        break;
    case 201:
        // The cast keeps the low byte, so 257 is stored as 1; the dash is stored the same way.
        width_ = std::uint8_t(IntArgument(request, 0));
        break;
    case 202:
        dash_ = std::uint8_t(IntArgument(request, 0));
        break;
    case 203: {
        const Vec3f a = DurvPointArgs::Read3(arguments[0]);
        AddSegment(a, DurvPointArgs::Read3(arguments[1]));
        break;
    }
    case 205:
    // Both calls store a figure, but only 205 may close it and move the current position.
    case 208:
        AddFigure(id == 205 ? polylines_ : filledPolygons_, request, id == 205);
        break;
    case 206:
    case 209:
        AddCircle(id == 206 ? circles_ : filledCircles_, request);
        break;
    case 210:
        AddString(request);
        break;
    case 211:
        position_ = DurvPointArgs::Read3(arguments[0]);
        break;
    case 212:
        AddSegment(position_, DurvPointArgs::Read3(arguments[0]));
        break;
    case 213:
        fontSize_ = float(arguments[0].GetFloat());
        break;
    case 214: {
        const Vec3f a = DurvPointArgs::Read3(arguments[0]), b = DurvPointArgs::Read3(arguments[1]);
        cones_.Add({{a.x, a.y, a.z}, {b.x, b.y, b.z}, arguments[2].GetFloat(), arguments[3].GetFloat()},
                   color_, Style());
        break;
    }
    case 215:
        AddCircle(spheres_, request);
        break;
    case 216: {
        const Vec3f c = DurvPointArgs::Read3(arguments[0]), n = DurvPointArgs::Read3(arguments[1]);
        orientedCircles_.Add({{c.x, c.y, c.z}, {n.x, n.y, n.z}, arguments[2].GetFloat()}, color_, Style());
        break;
    }
    default:
        break;
    }
}

void DurvGeometryRecorder::AddSegment(const Vec3f &a, const Vec3f &b) {
    // Opens the run for both ends, so the second vertex can be pushed directly. Run ends count
    // vertices here: two segments in one run give 4.
    lines_.Add(VertexOf(a), color_, Style());
    lines_.records.push_back(VertexOf(b));
    // The next call 212 starts from this point, so a series of them draws a connected line.
    position_ = b;
}

void DurvGeometryRecorder::AddFigure(FigureList &list, IntrinsicRequest &request, bool mayClose) {
    const std::int32_t count = IntArgument(request, 1);
    // Leaves before the points are read, with the list and the position unchanged; front and back
    // below rely on there being points.
    if (count < 2)
        return;
    const std::vector<Vec3f> points = DurvPointArgs::ReadList3(request.arguments[0], count);
    for (const Vec3f &p : points)
        list.vertices.push_back(VertexOf(p));
    // Argument 2 is read only for figures that may close. Closing repeats the first vertex, so a
    // closed triangle stores four.
    if (mayClose && IntArgument(request, 2) != 0)
        list.vertices.push_back(VertexOf(points.front()));
    // Ends run on through the shared vertex array: figures of 4 and 3 vertices give 4 and 7.
    list.ends.push_back(std::int32_t(list.vertices.size()));
    list.styles.push_back(Style());
    list.colors.push_back(color_);
    // The last point given, even when the figure was closed back to its first.
    if (mayClose)
        position_ = points.back();
}

void DurvGeometryRecorder::AddCircle(RunList<GeometryCircle> &list, IntrinsicRequest &request) {
    const Vec3f c = DurvPointArgs::Read3(request.arguments[0]);
    list.Add({{c.x, c.y, c.z}, request.arguments[1].GetFloat()}, color_, Style());
}

void DurvGeometryRecorder::AddString(IntrinsicRequest &request) {
    const Vec3f p = DurvPointArgs::Read3(request.arguments[0]);
    texts_.push_back(ClientText(request.arguments[1].ToString()));
    // The text pointer stays null until Send, because texts_ may move its strings while it grows.
    // Text and record share the same index, so the two lists have to grow together.
    strings_.push_back({{p.x, p.y, p.z}, color_, fontSize_, nullptr});
}

namespace {

// Takes the header by value, so the caller's base stays free of run data. The pointers hold only
// while the list is left unchanged.
template <class List> GeometryHeader WithRuns(GeometryHeader header, const List &list) {
    header.runCount = std::int32_t(list.ends.size());
    header.runEnds = list.ends.data();
    header.runColors = list.colors.data();
    header.runStyles = list.styles.data();
    return header;
}

} // namespace

std::int32_t DurvGeometryRecorder::Send(PlotClient &client, const GeometryHeader &header, Slots &slots) {
    lines_.Close();
    circles_.Close();
    filledCircles_.Close();
    cones_.Close();
    spheres_.Close();
    orientedCircles_.Close();
    for (std::size_t n = 0; n < strings_.size(); ++n)
        strings_[n].text = texts_[n].c_str();
    GeometryHeader base = header;
    // Each list goes only when it holds a record; the first failing call ends the send.
    auto send = [&](Kind kind, const auto &list, const auto &records, auto operation) {
        // Set before the test for an empty list, so the lists sent after the filled polygons carry
        // the flag even when there are no such polygons.
        if (kind == FilledPolygons)
            base.flags |= FilledFlag;
        if (records.empty())
            return true;
        // Each kind has its own slot in the caller's array, so a later send of the same item
        // passes the same slot again.
        return (client.*operation)(&slots[kind], WithRuns(base, list), records.data(),
                                   std::int32_t(records.size())) == 0;
    };
    // Strings carry their colour and font size in the record, so they go out with a run count of
    // 0.
    struct NoRuns {
        std::vector<std::int32_t> ends, colors;
        std::vector<std::uint16_t> styles;
    } const none;
    // An empty list counts as sent and lets the chain go on, so a recording without any records
    // ends in 0, as success does.
    const bool sent =
        send(Lines, lines_, lines_.records, &PlotClient::SendLines) &&
        send(Polylines, polylines_, polylines_.vertices, &PlotClient::SendPolylines) &&
        send(Circles, circles_, circles_.records, &PlotClient::SendCircles) &&
        send(FilledPolygons, filledPolygons_, filledPolygons_.vertices, &PlotClient::SendFilledPolygons) &&
        send(FilledCircles, filledCircles_, filledCircles_.records, &PlotClient::SendFilledCircles) &&
        send(Strings, none, strings_, &PlotClient::SendStrings) &&
        send(Cones, cones_, cones_.records, &PlotClient::SendCones) &&
        send(Spheres, spheres_, spheres_.records, &PlotClient::SendSpheres) &&
        send(OrientedCircles, orientedCircles_, orientedCircles_.records, &PlotClient::SendOrientedCircles);
    return sent ? 0 : PlotClient::Failed;
}
