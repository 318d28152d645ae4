#pragma once

#include "modelplot/contacts/ContactPlotItem.h"

namespace model2d {
class Contact;
}

namespace plot2d {

struct ContactEnds2D;

// The plot item "contact" of the plane: a line from each contact's first disk to its second end or,
// coloured by model, a disk at the contact point of the two radii's mean times the scale, in the
// colour of its model. An automation client gets the item's header alone: the plane sends no
// geometry.
class ContactPlotItem : public ::ContactPlotItem {
public:
    using ::ContactPlotItem::ContactPlotItem;

    std::uint8_t Dimension() override { return 2; }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool HasTransparency() override { return false; }
    bool HasCuttingPlane() override { return false; }
    void BuildDisplayList() override;
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

    // A client's answer to the master's call: the contacts its range passes, with "virtual" read after it.
    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();

private:
    bool Shows(const model2d::Contact &contact) const;
    void AddContact(const ContactEnds2D &ends, const Vector2D &point, std::int32_t colourIndex);
    // On the master of a partition: a client's contact at the middle of its ends, in colour 0.
    void AddClientContacts();
};

} // namespace plot2d
