#include "kernel/automation/ComPlotClient.h"

#include "kernel/automation/AutomationServer.h"
#include "kernel/automation/AutomationText.h"

#include <algorithm>

namespace {

std::string ClientText(const char *text) {
    return text ? Utf8Prefix(text, PlotClient::MaxText - 1, 4 * PlotClient::MaxText) : std::string();
}

std::string ClientText(const String &text) { return ClientText(text.Text()); }

void WriteItem(WireWriter &payload, const ItemRecord &item) {
    payload.Text(ClientText(item.name))
        .Text(ClientText(item.alias))
        .F64(item.scale)
        .U16(item.view)
        .U16(item.item)
        .U16(item.kind)
        .U16(item.transparency);
    const std::int32_t count = item.colors ? std::max(item.colorCount, 0) : 0;
    payload.U32(static_cast<std::uint32_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        payload.U32(item.colors[i]);
}

void WriteValues(WireWriter &payload, const double *values, std::int32_t count) {
    count = values ? std::max(count, 0) : 0;
    payload.U32(static_cast<std::uint32_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        payload.F64(values[i]);
}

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

} // namespace

bool ComPlotClient::Connected() const {
    return callback && callback->Open() && server.PlotCallback() == callback;
}

std::int32_t ComPlotClient::Call(WireOp op, const WireWriter &payload, AutomationConnection::Reply &reply) {
    if (!Connected() || !callback->Call(op, payload, reply))
        return NotSent;
    return reply.result;
}

std::int32_t ComPlotClient::SendPicture(WireOp op, PlotHandles *handles, WireWriter &payload) {
    AutomationConnection::Reply reply;
    const std::int32_t status = Call(op, payload, reply);
    const PlotHandles given{static_cast<std::uint32_t>(reply.value), reply.second};
    if (status == WireResult::Ok && handles && given.IsSet())
        *handles = given;
    return status;
}

std::int32_t ComPlotClient::SendItem(PlotHandles *handles, const ItemRecord &item) {
    WireWriter payload;
    payload.U32(handles ? handles->first : 0).U32(handles ? handles->second : 0);
    WriteItem(payload, item);
    return SendPicture(WireOp::PlotItem, handles, payload);
}

std::int32_t ComPlotClient::SendChart(PlotHandles *handles, const ItemRecord &item,
                                      const ChartRecord &chart) {
    WireWriter payload;
    payload.U32(handles ? handles->first : 0).U32(handles ? handles->second : 0);
    WriteItem(payload, item);
    WriteChart(payload, chart);
    return SendPicture(WireOp::PlotChart, handles, payload);
}

void ComPlotClient::RemoveItem(std::uint32_t first, std::uint32_t second, std::int32_t view) {
    AutomationConnection::Reply reply;
    Call(WireOp::RemoveItem, WireWriter().U32(first).U32(second).I32(view), reply);
}

std::int32_t ComPlotClient::SendViewHeader(const ViewHeaderRecord &header) {
    WireWriter payload;
    payload.Text(ClientText(header.programName))
        .Text(ClientText(header.makerName))
        .Text(ClientText(header.makerAddress))
        .Text(ClientText(header.jobTitle));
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
    return Call(WireOp::CloseVideo, WireWriter().I32(video), reply) == WireResult::Ok;
}

bool ComPlotClient::AddVideoFrame(std::int32_t video) {
    AutomationConnection::Reply reply;
    return Call(WireOp::AddVideoFrame, WireWriter().I32(video), reply) == WireResult::Ok;
}
