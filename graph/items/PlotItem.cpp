/*
 * Gives plot items their shared behaviour: a list of colours, a legend alias, an active flag and
 * the handles of pictures sent to an automation client. Options come in through ParseOptions and
 * Parse, which change the settings and mark the view for redraw instead of drawing. Draw turns the
 * colours into device colours and DrawColor hands these out, so Draw has to come first. In
 * automatic mode a colour is chosen the first time its index is asked for and is kept in the same
 * list. Save and Restore share one fixed field order.
 */
#include "graph/items/PlotItem.h"

#include "graph/devices/GraphicsDevice.h"
#include "graph/items/PlotItemPrototypes.h"
#include "graph/style/NamedColors.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/views/ModelView.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"

#include <algorithm>
#include <cstring>

namespace {

const char *const ViewCategory = "Library View Command";
const Keyword KwActive("active", ViewCategory);
const Keyword KwAlias("alias", ViewCategory);
const Keyword KwNumColor("numcolor", ViewCategory);

const ErrorMessage TooManyColorsText("Maximum number of colors for plotitem %1 exceeded");
const GeneralMessage ItemHeadingText(" Plot Item %1 - %2\n%3\n");
const GeneralMessage ActiveLabel("      Active : ");
const GeneralMessage AliasLabel("       Alias : ");
const GeneralMessage ColorLabel("     Color ");

// A saved colour count outside this range is a damaged file.
constexpr std::int32_t MaxSavedColors = 65535;

// The order in which automatic colours are chosen.
constexpr NamedColors::Index AutoSequence[] = {
    NamedColors::Blue,     NamedColors::Green,        NamedColors::Cyan,       NamedColors::Red,
    NamedColors::Magenta,  NamedColors::Brown,        NamedColors::Orange,     NamedColors::LightGray,
    NamedColors::DarkGray, NamedColors::LightBlue,    NamedColors::LightGreen, NamedColors::LightCyan,
    NamedColors::LightRed, NamedColors::LightMagenta, NamedColors::Yellow,     NamedColors::LightOrange,
    NamedColors::White};

} // namespace

// The text is cut to MaxText - 1 characters to leave room for the terminator; bytes after the
// terminator are left unset.
void PlotItem::CopyClientText(char (&buffer)[PlotClient::MaxText], const String &text) {
    const std::size_t length = std::min<std::size_t>(std::size_t(text.Length()), PlotClient::MaxText - 1);
    std::memcpy(buffer, text.Text(), length);
    buffer[length] = '\0';
}

// A prototype registers itself and returns with no colour record and no handle entry, so methods
// that read colors_ or call FirstHandles must not be used on one. A real item starts with two
// colours, black and red, and one empty handle pair, which keeps FirstHandles valid.
PlotItem::PlotItem(ModelView *view, bool prototype) : view_(view) {
    if (prototype) {
        PlotItemPrototypes::Instance().Add(this);
        return;
    }
    colors_ = std::make_unique<ColorRecord>();
    colors_->colors = {NamedColors::At(NamedColors::Black), NamedColors::At(NamedColors::Red)};
    clientHandles_.emplace_back();
}

// Withdraws from the attached client each picture whose handles were set. This reads the view, so
// the view has to outlive its items.
PlotItem::~PlotItem() {
    if (!view_)
        return;
    PlotClient *client = view_->AttachedPlotClient();
    if (!client)
        return;
    for (const PlotHandles &handles : clientHandles_)
        if (handles.IsSet())
            client->RemoveItem(handles.first, handles.second, view_->Key().Number());
}

std::uint8_t PlotItem::Dimension() { return 0; }

std::int32_t PlotItem::MaxColors() { return DefaultMaxColors; }

Color PlotItem::FirstColor() { return Color(0); }

bool PlotItem::CuttingPlaneActive() { return false; }

bool PlotItem::IsDisplayListItem() { return false; }

void PlotItem::Invalidate() {}

void PlotItem::Changed(int) {}

void PlotItem::OnChangeNotice(std::int32_t) { MarkViewChanged(); }

ModelView *PlotItem::MarkViewChanged() {
    if (view_)
        view_->SetRedrawNeeded();
    return view_;
}

void PlotItem::CheckInterrupt() {
    if (view_)
        view_->CheckInterrupt();
}

GraphicsWindow *PlotItem::PlotWindow() { return view_ ? view_->PlotSurface() : nullptr; }

CaptionWindow *PlotItem::Caption() { return view_ ? view_->Caption() : nullptr; }

// Resetting the count makes the colours of each option line start again at index 0: after a line
// with two colours, a later line with one replaces only the first.
int PlotItem::ParseOptions(Command &command, int *position) {
    colors_->given = 0;
    int code;
    while ((code = Parse(command, position)) == ReadOk) {
    }
    return code;
}

// A colour is tried before the keywords. When neither matches, the answer is the colour reader's
// code, not that of the keyword match.
int PlotItem::Parse(Command &command, int *position) {
    ::Color color;
    const int colorCode = ParseColor(color, command, position);
    if (colorCode == ReadOk) {
        // Checked before SetColor, which would silently ignore an index past the limit. Colours
        // already read on the line stay set.
        if (colors_->given >= MaxColors())
            throw TVRExcept(FormatMessageArgs(TooManyColorsText.Text(), IntToString(number_).Text()));
        SetColor(colors_->given++, color);
        return ReadOk;
    }
    // The switch below numbers these from 1 in this order. A new keyword needs its own case, since
    // the default stands for numcolor.
    static const Message *const keywords[] = {&KwActive, &KwAlias, &KwNumColor, nullptr};
    int which = 0;
    if (command.MatchKeywordList(keywords, &which, position) != ReadOk)
        return colorCode;
    switch (which) {
    case 1:
        SetActive(command.Bool(position));
        break;
    case 2:
        SetAlias(command.Text(position));
        break;
    default:
        SetColorCount(command.Int(position));
        break;
    }
    return ReadOk;
}

// An index outside 0 to MaxColors() - 1 is ignored, and a colour close to the present one causes
// neither a change nor a redraw. Gaps are filled with black: setting index 4 on a list of two
// leaves entries 2 and 3 black.
void PlotItem::SetColor(std::int32_t index, const ::Color &color) {
    if (index < 0 || index >= MaxColors())
        return;
    std::vector<::Color> &list = colors_->colors;
    const auto at = std::size_t(index);
    if (at < list.size() && list[at].IsClose(color))
        return;
    if (list.size() < at + 1)
        list.resize(at + 1, NamedColors::At(NamedColors::Black));
    list[at] = color;
    MarkViewChanged();
}

// With the default limit of 16, a count of 0 becomes 1 and 40 becomes 16, so the list is not empty
// afterwards. Growing adds black entries and shrinking drops the last ones.
void PlotItem::SetColorCount(std::int32_t count) {
    count = std::clamp(count, 1, MaxColors());
    colors_->colors.resize(std::size_t(count), NamedColors::At(NamedColors::Black));
    MarkViewChanged();
}

// The limit is a virtual call whose answer may differ from the one the list was sized with, so the
// list is trimmed before it is counted.
std::int32_t PlotItem::ColorCount() {
    std::vector<::Color> &list = colors_->colors;
    if (list.size() > std::size_t(MaxColors()))
        list.resize(std::size_t(MaxColors()));
    return std::int32_t(list.size());
}

void PlotItem::SetAlias(const String &alias) {
    if (alias_.Compare(alias) == 0)
        return;
    alias_ = alias;
    MarkViewChanged();
}

// The flag is stored before Changed(2) is called, so an override already sees the new state
// through IsActive.
void PlotItem::SetActive(bool active) {
    if (IsActive() == active)
        return;
    active_ = active;
    Changed(2);
    MarkViewChanged();
}

// Both modes fold the index into range. Automatic mode keeps the low four bits, so 17 asks for
// colour 1 and may add it to the list; otherwise the index wraps over the list, so 5 with two
// colours gives entry 1.
Color PlotItem::Color(std::int32_t index) {
    const std::vector<::Color> &list = colors_->colors;
    if (autoColors_)
        return AutoColor(index & 15);
    if (list.empty())
        return NamedColors::At(NamedColors::Black);
    return list[std::uint32_t(index) % list.size()];
}

// With the starting list of black and red, Red is passed over because it is already used. When
// every candidate is ruled out, chosen is left untouched and the answer is false. Without a view,
// light gray counts as the background.
bool PlotItem::ChooseAutoColor(::Color &chosen) {
    const ::Color background = view_ ? view_->Background() : NamedColors::At(NamedColors::LightGray);
    const std::vector<::Color> &list = colors_->colors;
    for (NamedColors::Index candidate : AutoSequence) {
        const ::Color &color = NamedColors::At(candidate);
        if (color.IsClose(background))
            continue;
        if (std::none_of(list.begin(), list.end(),
                         [&color](const ::Color &used) { return used.IsClose(color); })) {
            chosen = color;
            return true;
        }
    }
    return false;
}

// The choice is stored in the list, so the same index gives the same colour next time and later
// choices avoid it. Entries skipped on the way become black: asking for index 3 with a list of two
// leaves entry 2 black.
Color PlotItem::AutoColor(std::int32_t index) {
    std::vector<::Color> &list = colors_->colors;
    const auto at = std::size_t(index);
    if (at < list.size())
        return list[at];
    ::Color chosen;
    // With no candidate left, an existing colour is reused. The remainder is inside the list, so
    // the nested call returns at once: index 12 with five colours gives entry 2.
    if (!ChooseAutoColor(chosen))
        return list.empty() ? NamedColors::At(NamedColors::Black) : AutoColor(std::int32_t(at % list.size()));
    list.resize(at + 1, NamedColors::At(NamedColors::Black));
    list[at] = chosen;
    GraphicsWindow *window = PlotWindow();
    // Draw may have filled the device colours before this entry existed, so its own is added now
    // and DrawColor finds it without another Draw.
    if (window && window->Device()) {
        std::vector<std::uint32_t> &devices = colors_->deviceColors;
        if (devices.size() < list.size())
            devices.resize(list.size(), 0);
        devices[at] = DeviceColorAt(chosen);
    }
    return chosen;
}

// Fixed colours wrap over the list as in Color and give 0 while Draw has not filled the entry.
// Automatic colours use the stored value if there is one; otherwise Color looks up or chooses the
// colour and it is converted on the spot.
std::uint32_t PlotItem::DrawColor(std::int32_t index) {
    const std::vector<std::uint32_t> &devices = colors_->deviceColors;
    if (!autoColors_) {
        if (colors_->colors.empty())
            return view_ ? view_->DeviceForeground() : 0;
        const std::size_t at = std::uint32_t(index) % colors_->colors.size();
        return at < devices.size() ? devices[at] : 0;
    }
    if (index >= 0 && std::size_t(index) < colors_->colors.size() && std::size_t(index) < devices.size())
        return devices[std::size_t(index)];
    return DeviceColorAt(Color(index));
}

std::uint32_t PlotItem::DeviceColorAt(const ::Color &color) {
    GraphicsWindow *window = PlotWindow();
    GraphicsDevice *device = window ? window->Device() : nullptr;
    return device ? device->DeviceColor(color, window->Style().colorTable) : 0;
}

std::uint32_t PlotItem::DeviceColorOf(const ::Color &color) {
    if (view_ && !view_->IsColor()) {
        ::Color grey = color;
        grey.ToGray();
        return DeviceColorAt(grey);
    }
    return DeviceColorAt(color);
}

// Device colours come first, since drawing code reads them through DrawColor. Their array only
// grows here, so it may be longer than the colour list; DrawColor bounds its index by the colour
// list and does not reach the surplus.
void PlotItem::Draw() {
    const std::vector<::Color> &list = colors_->colors;
    std::vector<std::uint32_t> &devices = colors_->deviceColors;
    if (devices.size() < list.size())
        devices.resize(list.size(), 0);
    for (std::size_t i = 0; i < list.size(); ++i)
        devices[i] = DeviceColorOf(list[i]);
    if (view_)
        view_->WriteCaptionHeading(DeviceColorOf(FirstColor()), alias_.IsEmpty() ? Name() : alias_);
    SetLineStyleForDrawing();
}

// Puts the window's style back to width 0 and predefined pattern 0, so that settings left by an
// earlier item do not carry over. The device is updated directly only when it is working with this
// very style object.
void PlotItem::SetLineStyleForDrawing() {
    GraphicsWindow *window = PlotWindow();
    if (!window)
        return;
    DrawingStyle &style = window->Style();
    style.lineWidth = 0;
    style.lineStyle = LineStyle::Predefined(0);
    if (GraphicsDevice *device = window->Device(); device && device->CurrentStyle() == &style) {
        device->SetLineWidth(style.lineWidth);
        device->SetDashPattern(style.lineStyle);
    }
}

// ColorCount trims the list first, so each index passed to DrawColor is a real entry.
PlotItem::ClientIdentity PlotItem::Identity() {
    ClientIdentity identity;
    CopyClientText(identity.name, Name());
    CopyClientText(identity.alias, alias_);
    identity.colors.resize(static_cast<std::size_t>(ColorCount()));
    for (std::size_t i = 0; i < identity.colors.size(); ++i)
        identity.colors[i] = DrawColor(std::int32_t(i));
    return identity;
}

// Draw runs first because it fills the device colour that DrawColor(0) returns. The record only
// points at the local name, alias and colour, so its pointers are good no longer than this call.
std::int32_t PlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) {
    Draw();
    char name[PlotClient::MaxText];
    char alias[PlotClient::MaxText];
    CopyClientText(name, Name());
    CopyClientText(alias, alias_);
    const std::uint32_t color = DrawColor(0);
    ItemRecord record;
    record.name = name;
    record.alias = alias;
    record.view = std::uint16_t(viewNumber);
    record.item = std::uint16_t(itemNumber);
    record.colorCount = 1;
    record.colors = &color;
    return client.SendItem(FirstHandles(), record);
}

// Number, view and client handles stay the item's own. Device colours are dropped because they
// belong to the old colours; the next Draw refills them. The active flag is set without a
// Changed(2) call.
void PlotItem::CopyFrom(PlotItem &other) {
    colors_->colors = other.colors_->colors;
    colors_->deviceColors.clear();
    alias_ = other.alias_;
    active_ = other.active_;
    autoColors_ = other.autoColors_;
    MarkViewChanged();
}

void PlotItem::List(Console &console) {
    PaginationScope scope(console);
    const String name = Name();
    // The 15 extra dashes cover the text around the name for a one-digit number: " Plot Item 3 - "
    // is 15 characters wide.
    console << FormatMessageArgs(ItemHeadingText.Text(), IntToString(number_).Text(), name.Text(),
                                 String('-', name.Length() + 15).Text());
    console << ActiveLabel << OnOffText(IsActive()) << "\n";
    console << AliasLabel << alias_ << "\n";
    for (std::int32_t i = 0; i < ColorCount(); ++i)
        console << ColorLabel << IntToString(i + 1, 2) << ": " << DescribeColor(Color(i)) << "\n";
}

// Each colour takes four bytes, in the order red, green, blue, gray. Restore reads the fields in
// the same order, so the two must change together.
void PlotItem::Save(File &stream) {
    const std::int32_t count = ColorCount();
    stream.WriteI32(count);
    for (std::int32_t i = 0; i < count; ++i) {
        const ::Color &color = colors_->colors[std::size_t(i)];
        const std::uint8_t bytes[4] = {color.red, color.green, color.blue, color.gray};
        stream.Write(bytes, 4);
    }
    WriteStringToStream(stream, alias_);
    stream.WriteU8(active_);
    stream.WriteU8(autoColors_);
}

void PlotItem::Restore(File &stream) {
    const std::int32_t count = stream.ReadI32();
    if (count < 1 || count > MaxSavedColors)
        throw File::ReadExcept(stream);
    stream.CheckCount(count, 4);
    SetColorCount(count);
    // Colours beyond this class's limit are read but not kept, so that the alias after them is
    // found at the right place: with 20 saved and a limit of 16, 80 bytes are read and 16 colours
    // stored.
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t bytes[4];
        stream.Read(bytes, 4);
        if (i < MaxColors())
            colors_->colors[std::size_t(i)] = {bytes[0], bytes[1], bytes[2], bytes[3]};
    }
    ReadStringFromStream(stream, alias_);
    active_ = stream.ReadU8();
    autoColors_ = stream.ReadU8();
    MarkViewChanged();
}
