#pragma once

#include "graph/style/Color.h"
#include "modelplot/balls/PlotItemWithFlag.h"

#include <cstdint>

class RemoteFunctionCall;

namespace plot2d {

struct DiskPlotRecord;

// The plot item "ball" of the plane: every disk the item's range passes, labelled with its id, in
// the item's colour for the disk's colour attribute or, with "processor" on, for the number of the
// process that holds it. With "angle" on, a radius line from the centre at the disk's rotation
// shows how far it has turned. In partition mode the master adds the disks its clients send. An
// automation client gets the item's header alone: the plane sends no geometry.
class BallPlotItem : public PlotItemWithFlag {
public:
    static constexpr std::int32_t Type = 100;

    explicit BallPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::uint8_t Dimension() override { return 2; }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool HasScale() override { return true; }
    bool HasRange() override { return true; }
    bool HasId() override { return true; }
    bool HasShade() override { return true; }
    bool HasNumShade() override { return true; }
    bool HasOutline() override { return true; }
    // The display-list options, "processor" while it is offered, then "angle".
    int Parse(Command &command, int *position) override;
    void List(Console &console) override;
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void CopyFrom(PlotItem &other) override;
    void BuildDisplayList() override;
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

    // Every item of the disks offers both; the group item draws neither.
    virtual bool HasProcessorOption() { return true; }
    virtual bool HasAngleOption() { return true; }
    // "processor" is taken while process communication is connected.
    bool OffersProcessor();

    bool ColorByProcessor() const { return Flag(); }
    void SetColorByProcessor(bool on) { SetFlag(on); }
    bool AngleMark() const { return angleMark_ != 0; }
    const ::Color &AngleColor() const { return angleColor_; }
    // Each marks the view changed when the setting changes.
    void SetAngle(bool on);
    void SetAngleColor(const ::Color &color);

    // A client's answer to the master's ball call: the disks its range passes, with their angles.
    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();

protected:
    // The disk in the item's colour of the index, labelled with the id.
    void AddPlainDisk(const DiskPlotRecord &disk, std::int32_t colourIndex);
    // On the master of a partition: the disks of every client, read to each one's end.
    virtual void AddClientDisks();
    // On the master of a partition, while the views redraw after a command and no run is in
    // progress: the clients are not asked for their disks.
    static bool KeepsClientDisks();

private:
    int ParseAngle(Command &command, int *position);
    // The plain disk, then its angle mark when on.
    void AddDisk(const DiskPlotRecord &disk, std::int32_t colourIndex);

    std::uint8_t angleMark_ = 0;
    ::Color angleColor_;
};

} // namespace plot2d
