/*
 * Draws a chart of the histories in a HistoryPlotSet, or packs the chart into records for a plot
 * client. Parse offers a word to the chart base class, then to the set, then to the style words.
 * Draw needs the data range first for the frame and axes, then one series for each entry, and only
 * then the points. Each drawing pass rewinds the one sample cursor of the set, so two passes
 * cannot be interleaved. After Restore, Relink must run before the histories can be used.
 */
#include "graph/charts/HistoryPlotItem.h"

#include "durv/histories/HistoryHandler.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/views/ModelView.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"

#include <vector>

namespace {

const char *const ViewCategory = "Library View Command";
const Keyword KwHistory("history", ViewCategory);
const Keyword KwLine("line", ViewCategory);
const Keyword KwMark("mark", ViewCategory);
const Keyword KwBoth("both", ViewCategory);

const GeneralMessage HistoryName("History");
const GeneralMessage VersusHeading(" Vs.");
const GeneralMessage StylesLabel("      Styles : ");
const GeneralMessage DefaultText("default");

ChartPlotItem::Range ChartRange(const HistoryPlotSet::Range &range) {
    return {range.xMin, range.yMin, range.xMax, range.yMax};
}

// The client's style codes: 1 marks, 2 line, 3 both.
std::uint8_t ClientStyle(std::int32_t style) {
    if (style == ChartPlotItem::StyleMark)
        return ChartSeriesRecord::Marks;
    return style == ChartPlotItem::StyleBoth ? ChartSeriesRecord::Both : ChartSeriesRecord::Line;
}

} // namespace

HistoryPlotItem::HistoryPlotItem(HistoryHandler &histories, ModelView *view, bool prototype)
    : ChartPlotItem(view, prototype), set_(histories) {
    if (!prototype)
        histories.AddListener(ChangeListener(), 0);
}

String HistoryPlotItem::Name() { return String(HistoryName.Text()); }

std::unique_ptr<PlotItem> HistoryPlotItem::CreateFromKeyword(Command &command, int *position,
                                                             ModelView *view) {
    static const Message *const words[] = {&KwHistory, nullptr};
    int which = 0;
    if (command.MatchKeywordList(words, &which, position) != ReadOk)
        return nullptr;
    return CreateDefault(view);
}

std::unique_ptr<PlotItem> HistoryPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<HistoryPlotItem>(set_.Histories(), view);
}

int HistoryPlotItem::Parse(Command &command, int *position) {
    int code = ChartPlotItem::Parse(command, position);
    if (code != ReadUnrecognized)
        return code;
    code = set_.Parse(command, position);
    if (code == ReadOk)
        MarkViewChanged();
    // Only an unknown word goes on to the style words; an error or the end of the line is returned
    // as it is.
    if (code != ReadUnrecognized)
        return code;
    static const Message *const styles[] = {&KwLine, &KwMark, &KwBoth, nullptr};
    int which = 0;
    if (command.MatchKeywordList(styles, &which, position) != ReadOk)
        return code;
    // In "3 4 mark" the style goes to history 4 and history 3 keeps its own. Before the first
    // history a style word is accepted and changes nothing.
    if (set_.Count() > 0) {
        set_.SetEntryStyle(set_.Count() - 1, which);
        MarkViewChanged();
    }
    return ReadOk;
}

// A sample whose x value is not valid has no place on the chart.
void HistoryPlotItem::DrawInColor() {
    // One pass over the samples serves all entries, so the points of the different series are
    // drawn in turn, sample by sample.
    for (bool more = set_.Rewind(); more; more = set_.Next()) {
        for (std::int32_t n = 0; n < set_.Count(); ++n) {
            CheckInterrupt();
            if (set_.Valid(n) && set_.XValid())
                DrawPoint(n, set_.XValue(), set_.Value(n), DrawLine | DrawMark);
        }
    }
}

void HistoryPlotItem::DrawPass(std::int32_t n, int flags) {
    for (bool more = set_.Rewind(); more; more = set_.Next()) {
        CheckInterrupt();
        if (set_.Valid(n) && set_.XValid())
            DrawPoint(n, set_.XValue(), set_.Value(n), flags);
    }
}

// Each DrawPass reads the samples again from the start: four entries with both lines and marks
// take eight passes, where DrawInColor takes one.
void HistoryPlotItem::DrawMonochrome() {
    for (std::int32_t n = 0; n < set_.Count(); ++n) {
        if (Series(n).style & DrawLine) {
            DrawPass(n, DrawLine);
            // The series is broken here because the mark pass starts again at the first sample.
            BreakSeries(n);
        }
    }
    for (std::int32_t n = 0; n < set_.Count(); ++n)
        if (Series(n).style & DrawMark)
            DrawPass(n, DrawMark);
}

void HistoryPlotItem::Draw() {
    ChartPlotItem::Draw();
    if (set_.Count() == 0 || !PlotWindow())
        return;
    SetupFrame(WithFixedLimits(ChartRange(set_.DataRange())));
    DrawAxes(View()->DeviceForeground());
    ClipToAxes();
    // Entry n becomes series n, and the drawing calls below use that number, so the series are
    // added in entry order and before the first point.
    for (std::int32_t n = 0; n < set_.Count(); ++n)
        AddEntrySeries(n, set_.EntryLabel(n), std::uint8_t(set_.EntryStyle(n)));
    if (View()->IsColor())
        DrawInColor();
    else
        DrawMonochrome();
    DrawLegend();
    if (CaptionWindow *caption = Caption()) {
        caption->WriteLine(String(VersusHeading.Text()), true);
        caption->WriteLine(String("   ") + set_.VersusLabel());
    }
    WriteXRange();
    RemoveClip();
}

std::int32_t HistoryPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                           std::int32_t itemNumber) {
    ChartPlotItem::Draw();
    // The records sent below hold plain pointers into the colours, the label buffers and the
    // vectors, so these must live until SendChart returns.
    const ClientIdentity identity = Identity();
    ItemRecord item;
    item.name = identity.name;
    item.alias = identity.alias;
    item.view = std::uint16_t(viewNumber);
    item.item = std::uint16_t(itemNumber);
    // The log flags are added to the chart kind: 29 with two linear axes, 157 with a log x axis,
    // 285 with a log y axis and 413 with both.
    item.kind = std::uint16_t(ChartKind + (XLog() ? XLogKind : 0) + (YLog() ? YLogKind : 0));
    item.colorCount = std::int32_t(identity.colors.size());
    item.colors = identity.colors.data();

    char xLabel[PlotClient::MaxText];
    char yLabel[PlotClient::MaxText];
    CopyClientText(xLabel, XLabel());
    CopyClientText(yLabel, YLabel());
    const Range range = WithFixedLimits(ChartRange(set_.DataRange()));
    std::vector<double> xValues;
    std::vector<std::vector<double>> values(std::size_t(set_.Count()));
    // An empty set is not rewound; the chart then goes out with null sample and series arrays and
    // counts of 0.
    for (bool more = set_.Count() > 0 && set_.Rewind(); more; more = set_.Next()) {
        xValues.push_back(set_.XValue());
        for (std::int32_t n = 0; n < set_.Count(); ++n)
            if (set_.Valid(n))
                values[std::size_t(n)].push_back(set_.Value(n));
    }
    struct Label {
        char text[PlotClient::MaxText];
    };
    // Sized once, before addresses are taken: growing this vector later would move the texts that
    // the series records point at.
    std::vector<Label> labels(values.size());
    std::vector<ChartSeriesRecord> series(values.size());
    for (std::size_t n = 0; n < values.size(); ++n) {
        CopyClientText(labels[n].text, set_.EntryLabel(std::int32_t(n)));
        series[n].label = labels[n].text;
        series[n].style = ClientStyle(set_.EntryStyle(std::int32_t(n)));
        series[n].valueCount = std::int32_t(values[n].size());
        series[n].values = values[n].data();
    }
    ChartRecord chart;
    chart.xLabel = xLabel;
    chart.yLabel = yLabel;
    chart.xMin = range.xMin;
    chart.yMin = range.yMin;
    chart.xMax = range.xMax;
    chart.yMax = range.yMax;
    chart.sampleCount = std::int32_t(xValues.size());
    chart.xValues = xValues.empty() ? nullptr : xValues.data();
    chart.seriesCount = std::int32_t(series.size());
    chart.series = series.empty() ? nullptr : series.data();
    return client.SendChart(FirstHandles(), item, chart);
}

void HistoryPlotItem::List(Console &console) {
    static const Message *const styleNames[] = {&DefaultText, &KwLine, &KwMark, &KwBoth};
    ChartPlotItem::List(console);
    set_.List(console);
    console << StylesLabel;
    for (std::int32_t n = 0; n < set_.Count(); ++n) {
        // As an unsigned number a negative style becomes very large, so one comparison sends it to
        // the default text and keeps the index inside the array.
        const std::uint32_t style = std::uint32_t(set_.EntryStyle(n));
        console << (style <= StyleBoth ? *styleNames[style] : DefaultText) << " ";
    }
    console << "\n";
}

void HistoryPlotItem::Save(File &stream) {
    ChartPlotItem::Save(stream);
    set_.Save(stream);
}

void HistoryPlotItem::Restore(File &stream) {
    ChartPlotItem::Restore(stream);
    set_.Restore(stream);
}

// Restored entries carry only saved indices. This looks up their histories and must run before the
// item is drawn, listed or saved.
void HistoryPlotItem::Relink() { set_.Resolve(); }

void HistoryPlotItem::CopyFrom(PlotItem &other) {
    ChartPlotItem::CopyFrom(other);
    if (auto *history = dynamic_cast<HistoryPlotItem *>(&other))
        set_.CopyFrom(history->set_);
}
