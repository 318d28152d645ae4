#pragma once

#include "graph/style/Color.h"
#include "kernel/app/PlotClient.h"
#include "kernel/core/List.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class CaptionWindow;
class Command;
class Console;
class File;
class GraphicsWindow;
class ModelView;

// One picture in a view's plot-item list. The base keeps what every item shares: the owning view,
// the colours (with automatic choice), the legend alias, the active flag, the item's number in its
// view and the handles an automation client gave its pictures. Items are made only from
// prototypes (PlotItemPrototypes), which hold no colours or handles.
class PlotItem : public ListNode {
public:
    static constexpr std::int32_t DefaultMaxColors = 16;

    // A prototype joins PlotItemPrototypes; any other item belongs to the view.
    explicit PlotItem(ModelView *view, bool prototype = false);
    ~PlotItem() override;

    std::int32_t TypeId() override = 0;
    void Restore(File &stream) override;
    void Save(File &stream) override;

    // 0: the item draws in window coordinates; 2 or 3: in model space of that dimension.
    virtual std::uint8_t Dimension();
    virtual std::int32_t MaxColors();
    virtual ::Color FirstColor();
    virtual bool CuttingPlaneActive();
    virtual String Name() = 0;
    virtual void List(Console &console);
    // Asked of prototypes: a new item for the view when the token at the position is the item's
    // keyword (the position then moves past what it read), else null.
    virtual std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) = 0;
    // A new item of the same class with default settings.
    virtual std::unique_ptr<PlotItem> CreateDefault(ModelView *view) = 0;
    virtual bool IsDisplayListItem();
    virtual void SetColor(std::int32_t index, const ::Color &color);
    virtual void CopyFrom(PlotItem &other);
    // Every derived Draw starts with this one.
    virtual void Draw();
    // Answers the client's status; 0 when the picture was taken.
    virtual std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber);
    // The view's window closes.
    virtual void Invalidate();
    // Reads one option at the position: a colour, "active", "alias", "numcolor", then the keywords of
    // the derived classes. Answers a reader code; 3 when the token is none of them.
    virtual int Parse(Command &command, int *position);
    // 0: the item is about to leave its list; 1: it moves in the list; 2: its active flag changed.
    virtual void Changed(int kind);

    // Reads options until one is not taken; answers that reader code.
    int ParseOptions(Command &command, int *position = nullptr);
    ::Color Color(std::int32_t index);
    // The device colour of colour index, valid after Draw.
    std::uint32_t DrawColor(std::int32_t index);
    void SetColorCount(std::int32_t count);
    // Drops colours beyond MaxColors first.
    std::int32_t ColorCount();
    void SetAlias(const String &alias);
    const String &Alias() const { return alias_; }
    void SetActive(bool active);
    bool IsActive() const { return active_ != 0; }
    void SetAutoColors(bool on) { autoColors_ = on; }
    bool AutoColors() const { return autoColors_ != 0; }
    std::int32_t Number() const { return number_; }
    void SetNumber(std::int32_t number) { number_ = number; }
    ModelView *View() const { return view_; }
    // Sets the view's redraw-needed flag (nothing without a view) and answers the view.
    ModelView *MarkViewChanged();
    void CheckInterrupt();
    GraphicsWindow *PlotWindow();
    // Null without a view or caption.
    CaptionWindow *Caption();
    // The listener derived items subscribe to what they show; every notification goes to
    // OnChangeNotice.
    Listener &ChangeListener() { return listener_; }

protected:
    // Copies the text into a client buffer, cut to fit with its terminator.
    static void CopyClientText(char (&buffer)[PlotClient::MaxText], const String &text);
    // What the records of an item with several colours carry: its name, alias and drawing colours.
    struct ClientIdentity {
        char name[PlotClient::MaxText];
        char alias[PlotClient::MaxText];
        std::vector<std::uint32_t> colors;
    };
    ClientIdentity Identity();
    // The handle pair the item's first picture is sent with.
    PlotHandles *FirstHandles() { return &clientHandles_.front(); }
    // The handle pair of the item's picture with that entry number, the first being 0.
    PlotHandles *ClientHandles(std::size_t entry) { return &clientHandles_.at(entry); }
    // More entries, for an item that sends several pictures; added when the item is made, so that
    // the entries keep their places.
    void AddClientHandles(std::size_t count) { clientHandles_.resize(clientHandles_.size() + count); }
    // The view's device colour of a colour; on a view without colour the grey level's.
    std::uint32_t DeviceColorOf(const ::Color &color);
    // A notifier the listener joined fired; value is the subscription's. Marks the view changed.
    virtual void OnChangeNotice(std::int32_t value);

private:
    class ItemListener : public Listener {
    public:
        explicit ItemListener(PlotItem &item) : item_(item) {}
        bool OnQuery(Notifier &, std::int32_t, void *, std::int32_t) override { return true; }
        void OnNotify(Notifier &, std::int32_t value, std::int32_t, void *) override {
            item_.OnChangeNotice(value);
        }

    private:
        PlotItem &item_;
    };

    struct ColorRecord {
        std::vector<::Color> colors;
        // One device colour a colour, filled by Draw and by the automatic choice.
        std::vector<std::uint32_t> deviceColors;
        // Colours given on the option line being read.
        std::int32_t given = 0;
    };

    // The device colour of the colour through the plot window's device; 0 without one.
    std::uint32_t DeviceColorAt(const ::Color &color);
    // The first default colour close neither to the background nor to a colour of the list.
    bool ChooseAutoColor(::Color &chosen);
    ::Color AutoColor(std::int32_t index);
    void SetLineStyleForDrawing();

    ItemListener listener_{*this};
    ModelView *view_;
    std::unique_ptr<ColorRecord> colors_;
    std::int32_t number_ = 0;
    String alias_;
    std::uint8_t active_ = 1;
    std::uint8_t autoColors_ = 0;
    std::vector<PlotHandles> clientHandles_;
};
