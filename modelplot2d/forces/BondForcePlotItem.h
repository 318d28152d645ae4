#pragma once

#include "modelplot2d/bonds/BondPlotItem.h"
#include "modelplot2d/forces/ContactForcePlotItem.h"

#include <cstdint>
#include <vector>

namespace plot2d {

// What the bond-force item draws of a parallel bond between two disks: the bond's geometry and its
// normal force, shear force and moment. Clients send it as an 80-byte record without the contact
// point; the master takes the middle of the centres for it.
struct BondForceRecord2D {
    static constexpr std::uint32_t Bytes = 80;

    static BondForceRecord2D Of(const model2d::Contact &contact);
    static BondForceRecord2D Receive(std::int32_t source);
    void Write(FieldBuffer &out) const;
    // Half the sum of the loads the flags admit, the moment over the bond's radius.
    float Load(bool withNormal, bool withShear, bool withMoment) const;

    BondPlotRecord2D bond;
    double normal = 0.0;
    double shear = 0.0;
    double moment = 0.0;
};

// The plot item "pforce" of the plane: the forces a parallel bond carries, as two bars along its two
// edges. Each edge takes half the normal force and half the shear; the moment over the bond's radius
// pulls on one edge and pushes on the other. The bars reach from the first disk's depth to the
// second's or, "short on", across the caps the bond cuts off the disks. The "shear" and "normal"
// flags are the contact-force item's; "moment" (on) and "short" (off) follow them in the listing and
// the save record.
class BondForcePlotItem : public ContactForcePlotItem {
public:
    static constexpr std::int32_t Type = 113;

    explicit BondForcePlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    // The contact-force item's options, then "moment" and "short", each with on or off.
    int Parse(Command &command, int *position) override;
    void List(Console &console) override;
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void CopyFrom(PlotItem &other) override;

    bool UseMoment() const { return useMoment_ != 0; }
    bool ShortBars() const { return shortBars_ != 0; }
    // Each marks the view changed.
    void SetUseMoment(bool on);
    void SetShortBars(bool on);

    // The bars of the two edges, at R w and -R w from the contact point (w the unit normal turned a
    // quarter left); none when both edges' forces and the half shear are 0.
    static std::vector<ForceBar2D> Bars(const BondForceRecord2D &record, bool withNormal, bool withShear,
                                        bool withMoment, bool shortBars);

    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();

protected:
    float LocalMaximum(const ScreenRect &shown) override;
    void DrawLocalBars() override;
    void SendMaximumOptions() override;
    RemoteFunctionCall &ClientCall() override { return DataCall(); }
    void DrawClientRecord(std::int32_t client) override;

private:
    void DrawBars(const BondForceRecord2D &record);

    std::uint8_t useMoment_ = 1;
    std::uint8_t shortBars_ = 0;
};

} // namespace plot2d
