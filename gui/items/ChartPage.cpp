/*
 * Builds, fills and serves the axes controls that the chart pages share. A derived page calls
 * BuildAxes, SetAxesValues and OnAxesCommand from its own Build, SetValues and OnCommand, and each
 * of the three also runs the base page's counterpart. Commands write to the edited copy of the
 * chart and, apart from the labels, read the value back so that the control shows what the chart
 * kept. Much of the code works by arithmetic on control ids, so the order of the ids matters.
 */
#include "gui/items/ChartPage.h"

#include "graph/charts/ChartPlotItem.h"
#include "gui/controls/Control.h"

#include <array>

namespace {

// The id of a value field is that of its check box plus one, and the boxes run from 20 to 26 in
// steps of two. The style buttons 32 to 34 and the place fields 35 to 38 must also stay
// consecutive, including those without a name here. Ids 20 to 27 occur on the scaled page too, but
// this page derives directly from PlotItemPage, so the two sets never meet in one dialog.
enum : std::int32_t {
    XMinBox = 20,
    XMinEdit = 21,
    YMinBox = 22,
    YMinEdit = 23,
    XMaxBox = 24,
    XMaxEdit = 25,
    YMaxBox = 26,
    YMaxEdit = 27,
    XLogBox = 28,
    YLogBox = 29,
    XLabelEdit = 30,
    YLabelEdit = 31,
    LineRadio = 32,
    BothRadio = 34,
    XLowerEdit = 35,
    YUpperEdit = 38
};

// The limit of each check box and the field beside it.
ChartPlotItem::Limit LimitOf(std::int32_t id) {
    switch (id) {
    case XMinBox:
    case XMinEdit:
        return ChartPlotItem::XMin;
    case YMinBox:
    case YMinEdit:
        return ChartPlotItem::YMin;
    case XMaxBox:
    case XMaxEdit:
        return ChartPlotItem::XMax;
    // Stands for YMaxBox and YMaxEdit. Any other id would also end here, so callers pass just the
    // ids from XMinBox to YMaxEdit.
    default:
        return ChartPlotItem::YMax;
    }
}

// x lower, y lower, x upper, y upper: the order of the fields.
std::array<float, 4> Fractions(const ChartPlotItem::FrameFractions &frame) {
    // The index in this array is the field's id minus XLowerEdit, and the same order is used for
    // the arguments of SetFrame.
    return {frame.x0, frame.y0, frame.x1, frame.y1};
}

} // namespace

// The cast is unchecked, so a derived page must edit a kind of item that is a ChartPlotItem. It
// can be used only while Modify holds the edited copy.
ChartPlotItem &ChartPage::Chart() const { return static_cast<ChartPlotItem &>(Item()); }

void ChartPage::BuildAxes() {
    PlotItemPage::Build();
    // Read after the base controls are in place, so the block moves down when the item has more
    // rows of colour swatches.
    const std::int32_t b = ControlBounds().bottom;
    AddControl(KindCheckBox, XMinBox, 0, b + 5, 230, 15, String("~XMinimum"), 3);
    AddControl(KindLabelledEdit, XMinEdit, 10, b + 25, 220, 15, String("Value: "), 1);
    AddControl(KindCheckBox, YMinBox, 0, b + 45, 230, 15, String("YMinimum"), 1);
    AddControl(KindLabelledEdit, YMinEdit, 10, b + 65, 220, 15, String("Value: "), 1);
    AddControl(KindCheckBox, XMaxBox, 240, b + 5, 230, 15, String("XMaximum"), 1);
    AddControl(KindLabelledEdit, XMaxEdit, 250, b + 25, 220, 15, String("Value: "), 1);
    AddControl(KindCheckBox, YMaxBox, 240, b + 45, 230, 15, String("YMaximum"), 1);
    AddControl(KindLabelledEdit, YMaxEdit, 250, b + 65, 220, 15, String("Value: "), 1);
    AddControl(KindCheckBox, XLogBox, 480, b + 5, 230, 15, String("X~Log"), 3);
    AddControl(KindCheckBox, YLogBox, 480, b + 25, 230, 15, String("YLog"), 0);
    AddControl(KindLabelledEdit, XLabelEdit, 480, b + 45, 230, 15, String("X~Label: "), 3);
    AddControl(KindLabelledEdit, YLabelEdit, 480, b + 65, 230, 15, String("YLabel: "), 1);
    AddControl(KindStaticText, 0, 720, b + 5, 100, 15, String("Default ~Style"), 0);
    AddControl(KindRadioButton, LineRadio, 730, b + 25, 70, 15, String("Line"), 3);
    AddControl(KindRadioButton, LineRadio + 1, 730, b + 45, 70, 15, String("Mark"), 0);
    AddControl(KindRadioButton, BothRadio, 730, b + 65, 70, 15, String("Both"), 0);
    AddControl(KindStaticText, 0, 830, b + 5, 230, 15, String("~Position..."), 0);
    AddControl(KindLabelledEdit, XLowerEdit, 840, b + 25, 220, 15, String("XLower: "), 3);
    AddControl(KindLabelledEdit, XLowerEdit + 1, 840, b + 45, 220, 15, String("YLower: "), 1);
    AddControl(KindLabelledEdit, XLowerEdit + 2, 840, b + 65, 220, 15, String("Xupper: "), 1);
    AddControl(KindLabelledEdit, YUpperEdit, 840, b + 85, 220, 15, String("Yupper: "), 1);
}

void ChartPage::ShowStyle(std::uint8_t style) {
    // A style outside the range leaves the buttons as they are, since the id computed below would
    // belong to another control.
    if (style < ChartPlotItem::StyleLine || style > ChartPlotItem::StyleBoth)
        return;
    // All three buttons are cleared before one is set. Style 2 gives 32 + 2 - 1 = 33, the "Mark"
    // button.
    SetIntRange(LineRadio, BothRadio, 0);
    SetInt(LineRadio + style - 1, 1);
}

void ChartPage::SetAxesValues() {
    ChartPlotItem &chart = Chart();
    // Visits 20, 22, 24 and 26. The value field at box + 1 can be edited just while its limit is
    // fixed, but shows the limit's value either way.
    for (std::int32_t box = XMinBox; box <= YMaxBox; box += 2) {
        const ChartPlotItem::Limit limit = LimitOf(box);
        SetInt(box, chart.LimitFixed(limit));
        SetFloat(box + 1, chart.LimitValue(limit));
        Enable(box + 1, chart.LimitFixed(limit));
    }
    SetInt(XLogBox, chart.XLog());
    SetInt(YLogBox, chart.YLog());
    SetText(XLabelEdit, chart.XLabel());
    SetText(YLabelEdit, chart.YLabel());
    const std::array<float, 4> fractions = Fractions(chart.Frame());
    for (std::int32_t i = 0; i < 4; ++i)
        SetFloat(XLowerEdit + i, fractions[std::size_t(i)]);
    ShowStyle(chart.DefaultStyle());
    // Called last since it finishes by setting the default focus.
    PlotItemPage::SetValues();
}

bool ChartPage::OnAxesCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) {
    ChartPlotItem &chart = Chart();
    switch (id) {
    case XMinBox:
    case YMinBox:
    case XMaxBox:
    case YMaxBox: {
        const ChartPlotItem::Limit limit = LimitOf(id);
        // The chart's flag is what gets toggled. The box and the field beside it are then set from
        // the chart, not from the box's own state.
        chart.SetLimitFixed(limit, !chart.LimitFixed(limit));
        SetInt(id, chart.LimitFixed(limit));
        Enable(id + 1, chart.LimitFixed(limit));
        return true;
    }
    case XMinEdit:
    case YMinEdit:
    case XMaxEdit:
    case YMaxEdit: {
        const ChartPlotItem::Limit limit = LimitOf(id);
        const bool x = limit == ChartPlotItem::XMin || limit == ChartPlotItem::XMax;
        const bool min = limit == ChartPlotItem::XMin || limit == ChartPlotItem::YMin;
        const double value = GetFloat(id);
        // The setters take both ends of an axis, so the opposite end is fetched and passed along
        // unchanged. The arithmetic needs each maximum to stand two places after its minimum in
        // Limit. With x limits 0 and 10, entering 4 as the minimum calls SetXLimits(4, 10).
        const double other = chart.LimitValue(ChartPlotItem::Limit(min ? limit + 2 : limit - 2));
        if (x)
            chart.SetXLimits(min ? value : other, min ? other : value);
        else
            chart.SetYLimits(min ? value : other, min ? other : value);
        SetFloat(id, chart.LimitValue(limit));
        // The box is one id below the field. It is refreshed as well, so that it agrees with the
        // chart after the limits were set.
        SetInt(id - 1, chart.LimitFixed(limit));
        return true;
    }
    case XLogBox:
        // SetLog takes both axes at once, so the flag of the other axis is passed as it stands.
        chart.SetLog(!chart.XLog(), chart.YLog());
        SetInt(id, chart.XLog());
        return true;
    case YLogBox:
        chart.SetLog(chart.XLog(), !chart.YLog());
        SetInt(id, chart.YLog());
        return true;
    case XLabelEdit:
        chart.SetXLabel(GetText(id));
        return true;
    case YLabelEdit:
        chart.SetYLabel(GetText(id));
        return true;
    default:
        break;
    }
    if (id >= LineRadio && id <= BothRadio) {
        // Reverses the mapping in ShowStyle: button 34 gives style 3.
        chart.SetDefaultStyle(std::uint8_t(id - LineRadio + 1));
        ShowStyle(chart.DefaultStyle());
        return true;
    }
    if (id >= XLowerEdit && id <= YUpperEdit) {
        // Field 36, "YLower: ", gives index 1, which is y0 in Fractions.
        const auto i = std::size_t(id - XLowerEdit);
        // The frame is set as a whole, so the three fractions that were not edited are taken from
        // the chart first.
        std::array<float, 4> fractions = Fractions(chart.Frame());
        fractions[i] = float(GetFloat(id));
        chart.SetFrame(fractions[0], fractions[1], fractions[2], fractions[3]);
        SetFloat(id, Fractions(chart.Frame())[i]);
        return true;
    }
    return PlotItemPage::OnCommand(id, control, value2, value4);
}
