/*
 * Supplies the keywords, titles and change subscriptions for the vector kinds. The templates in
 * the header use the keyword to match a command, the title to name an item, and the subscription
 * when an item other than a prototype is constructed. The texts are constants of static lifetime,
 * so the references returned stay valid.
 */
#include "modelplot/vectors/VectorKindOf.h"

#include "model/balls/BallList.h"
#include "model/walls/WallList.h"
#include "model/walls/old/OldWall.h"

namespace {

const Keyword KwVelocity("velocity", ModelItemCategory);
const Keyword KwDisplacement("displacement", ModelItemCategory);
const Keyword KwExtra("extra", ModelItemCategory);
const Keyword KwTemperature("temperature", ModelItemCategory);
const Keyword KwPob("pob", ModelItemCategory);
const GeneralMessage VelocityName("Velocity");
const GeneralMessage DisplacementName("Displacement");
const GeneralMessage ExtraName3("Extra Variables (%1,%2,%3)");
const GeneralMessage ExtraName2("Extra Variables (%1,%2)");
const GeneralMessage TemperatureName("Temperature");
const GeneralMessage PobName("POB");

} // namespace

const Message &VelocityKind::Keyword() { return KwVelocity; }
const Message &VelocityKind::Title() { return VelocityName; }
// Both families of walls are followed besides the balls because this kind also plots wall
// vertices. Displacement plots balls only and so follows only them.
void VelocityKind::Subscribe(Listener &listener) {
    SubscribeBallVelocities(listener, 0);
    SubscribeOldWallVelocities(listener, 0);
    SubscribeWallVelocities(listener, 0);
}

const Message &DisplacementKind::Keyword() { return KwDisplacement; }
const Message &DisplacementKind::Title() { return DisplacementName; }
void DisplacementKind::Subscribe(Listener &listener) { SubscribeBallDisplacements(listener, 0); }

const Message &TemperatureKind::Keyword() { return KwTemperature; }
const Message &TemperatureKind::Title() { return TemperatureName; }

const Message &PobKind::Keyword() { return KwPob; }
const Message &PobKind::Title() { return PobName; }

const Message &ExtraVectorKeyword() { return KwExtra; }
// A count other than 3 takes the title with two placeholders.
const Message &ExtraVectorTitle(std::size_t axes) { return axes == 3 ? ExtraName3 : ExtraName2; }
