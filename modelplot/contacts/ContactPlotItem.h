#pragma once

#include "graph/modelitems/Item3D.h"
#include "kernel/core/String.h"

#include <cstdint>
#include <vector>

class Contact;
class ContactModel;
class DefaultContactModel;
class RemoteFunctionCall;
struct ContactEnds;

// The plot item "contact": a line joining the two bodies of each contact or, coloured by contact
// model ("model on"), a small sphere at each contact point in the colour of its model, with a
// legend of the models met. Contacts that carry nothing are left out unless "virtual on". In
// partition mode the master adds the contacts its clients send.
class ContactPlotItem : public Item3D {
public:
    static constexpr std::int32_t Type = 102;

    explicit ContactPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool HasScale() override { return true; }
    bool HasRange() override { return true; }
    bool HasTransparency() override { return true; }
    bool HasCuttingPlane() override { return true; }
    // The display-list options, then "virtual" and "model", each with on or off.
    int Parse(Command &command, int *position) override;
    void List(Console &console) override;
    void Save(File &stream) override;
    // Files of build 33 and older hold no show-virtual byte.
    void Restore(File &stream) override;
    void CopyFrom(PlotItem &other) override;
    void Draw() override;
    void BuildDisplayList() override;
    // The two ends of each contact as lines in entry 0 or, coloured by model, the contact points
    // in entry 1. Answers Failed when the call failed.
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

    bool ShowVirtual() const { return showVirtual_ != 0; }
    bool ColourByModel() const { return colourByModel_ != 0; }
    void SetShowVirtual(bool on);
    void SetColourByModel(bool on);
    // A model's place in the legend of the built-in models, or of the plug-in models, appended when
    // the legend does not hold its type yet.
    std::int32_t DefaultModelIndex(const DefaultContactModel &model);
    std::int32_t UserModelIndex(const ContactModel &model);

    // A client's answer to the master's contact call: the contacts its filter passes.
    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();

protected:
    // The colour index of the contact's model: the plug-in model's, else the built-in one's, else 0.
    // No record of the built-in model is made here: the prototype that the contact's laws name
    // stands for it. Written over the dimension: both programs' contacts name their models alike.
    template <class AnyContact> std::int32_t ModelIndex(const AnyContact &contact) {
        if (const ContactModel *userModel = contact.GetUserModel())
            return std::int32_t(defaultModels_.size()) + UserModelIndex(*userModel);
        const DefaultContactModel *builtIn = contact.DefaultModelPrototype();
        return builtIn ? DefaultModelIndex(*builtIn) : 0;
    }
    // Each build lists the models it meets afresh.
    void ClearLegend();

private:
    // One model of the legend: its type and the name it shows.
    struct LegendModel {
        std::int32_t type;
        String name;
    };

    // Whether the contact is drawn: it carries something, or virtual contacts are shown.
    bool Shows(const Contact &contact) const;
    void AddContact(const ContactEnds &ends, const Vector3D &point, std::int32_t colourIndex);
    void AddClientContacts();
    static std::int32_t IndexIn(std::vector<LegendModel> &models, std::int32_t type, const char *name);

    std::uint8_t showVirtual_ = 0;
    std::uint8_t colourByModel_ = 0;
    std::vector<LegendModel> defaultModels_;
    std::vector<LegendModel> userModels_;
    // While the item is sent to a client, the points it would draw.
    std::vector<GeometryVertex> *sending_ = nullptr;
};
