/*
 * Holds the settings and running figures of the mechanics run in one shared object, which Instance
 * builds on first use. Reset gives a new model its defaults and drops the fluid and brick models
 * it owns; Relink turns the saved display index back into a pointer once the model's objects exist
 * again. Broadcast and Receive are two halves of one exchange and must list the same fields in the
 * same order. The ratio methods compute from the stored force figures and change nothing.
 */
#include "model/ModelState.h"

#include "fluid/FluidModel.h"
#include "kernel/Message.h"
#include "kernel/String.h"
#include "kernel/TVRExcept.h"
#include "model/ModelServices.h"

namespace {

constexpr int32_t HistoryRemovedEvent = 4;

} // namespace

// Drops a display target that is a history when the history handler removes a history.
class ModelState::HistoryListListener : public Listener {
public:
    explicit HistoryListListener(ModelState &state) : state_(state) {}
    void OnNotify(Notifier &, int32_t, int32_t code, void *) override {
        // Kind and pointer are cleared together: DisplayValue then answers 0 without touching the
        // target, and Relink looks nothing up.
        if (code == HistoryRemovedEvent && state_.displayKind == 1) {
            state_.displayKind = 0;
            state_.displayTarget = nullptr;
        }
    }

private:
    ModelState &state_;
};

ModelState::ModelState(HistoryHandler *handler)
    : histories(handler), historyListener(new HistoryListListener(*this)) {}

ModelState::~ModelState() {
    delete fluidModel;
    delete historyListener;
}

ModelState &ModelState::Instance() {
    static ModelState state(ProgramHistoryHandler());
    return state;
}

void ModelState::Reset() {
    localDamping = 0.7;
    diskThickness = -1.0;
    genError = 1;
    tolerance = 0.0;
    toleranceFactor = 0.25;
    stepCount = 0;
    solveRatioMode = 2;
    meanUnbalanced = 0.0;
    maxUnbalanced = 0.0;
    meanContactForce = 0.0;
    maxContactForce = 0.0;
    staticMode = 0;
    timestepMode = 0;
    timestepScale = 1.0;
    dtInterval = 1;
    dtDue = 1;
    time = 0.0;
    timestep = 0.0;
    givenTimestep = 0.0;
    gravity = Vector3D();
    defaultTimestep = 1e-6;
    maxTimestep = 0.0;
    safetyFactor = 0.8;
    plotInterval = 20;
    displayKind = 0;
    displayTarget = nullptr;
    kineticEnergy = 0.0;
    bodyWork = 0.0;
    boundaryWork = 0.0;
    energyOn = 0;
    frictionEnergy = 0.0;
    wallsMapped = 0;
    viscousNormal = 0.0;
    viscousShear = 0.0;
    viscousNoTension = 0;
    viscousTimestepFactor = 1.0;
    viscousMode = 0;
    mechanicalOn = 1;
    periodicOn = 0;
    brickOn = 0;
    periodicLow = Vector3D();
    periodicHigh = Vector3D();
    periodicExtra = Vector3D();
    pipeResistance = -1.0;
    if (histories != nullptr)
        SubscribeHistoryList(histories, historyListener);
    // The pointer is nulled after the delete, so that neither a second Reset nor the destructor
    // frees the same fluid model again.
    if (fluidModel != nullptr) {
        fluidModel->Reset();
        delete fluidModel;
        fluidModel = nullptr;
    }
    // The brick model is owned: deleted here, not only forgotten, so that "new" does not leak it.
    DeleteBrickModel(brickModel);
    brickModel = nullptr;
}

void ModelState::Relink() {
    if (brickModel != nullptr)
        RelinkBrickModel(*brickModel);
    // Any other kind has no target to look up, so the pointer stays as it is.
    if (displayKind == 1 || displayKind == 2)
        displayTarget = DisplayTargetAt(displayKind, displayIndex);
}

// A zero force scale gives 1, so a model without forces does not read as balanced. In mode 2, the
// default, a largest unbalanced force of 5 against a mean scale of 100 gives 0.05.
double ModelState::MechanicalRatio() const {
    switch (solveRatioMode) {
    case 0:
        return meanForceScale == 0.0 ? 1.0 : meanBodyUnbalanced / meanForceScale;
    case 1:
        return maxLocalRatio;
    case 2:
        return meanForceScale == 0.0 ? 1.0 : maxBodyUnbalanced / meanForceScale;
    default:
        return 0.0;
    }
}

// Without contact forces the answer is the huge 1e20 and not a division by zero, so a test for a
// small ratio fails.
double ModelState::MeanForceRatio() const {
    return meanContactForce == 0.0 ? 1e20 : meanUnbalanced / meanContactForce;
}

double ModelState::MaxForceRatio() const {
    return maxContactForce == 0.0 ? 1e20 : maxUnbalanced / maxContactForce;
}

double ModelState::DisplayValue(String *name) const {
    if (displayKind != 1 && displayKind != 2)
        return 0.0;
    return DisplayTargetValue(displayKind, displayTarget, name);
}

// The messages carry no field names and share tag 0, so only their order says which value is
// which. A field added here needs its twin at the same place in Receive.
void ModelState::Broadcast(int process) const {
    const auto sendVector = [process](const Vector3D &v) {
        const double components[3] = {v.x, v.y, v.z};
        MpiCheck(MpiSendDoubles(process, components, 3));
    };
    MpiCheck(MpiSendInts(process, &maxBalls, 1));
    for (double value : {diskThickness, tolerance, toleranceFactor})
        MpiCheck(MpiSendDoubles(process, &value, 1));
    sendVector(gravity);
    for (double value :
         {givenTimestep, maxTimestep, time, timestep, safetyFactor, viscousNormal, viscousShear})
        MpiCheck(MpiSendDoubles(process, &value, 1));
    sendVector(periodicLow);
    sendVector(periodicHigh);
}

void ModelState::Receive() {
    const auto receiveVector = [](Vector3D &v) {
        double components[3];
        MpiReceiveDoubles(0, components, 3);
        v = Vector3D(components[0], components[1], components[2]);
    };
    // The integer comes first, as Broadcast sends it; each double then arrives as a message of its
    // own, and each vector as one message of three.
    MpiCheck(MpiReceiveInts(&maxBalls, 1));
    for (double *field : {&diskThickness, &tolerance, &toleranceFactor})
        MpiReceiveDoubles(0, field, 1);
    receiveVector(gravity);
    for (double *field :
         {&givenTimestep, &maxTimestep, &time, &timestep, &safetyFactor, &viscousNormal, &viscousShear})
        MpiReceiveDoubles(0, field, 1);
    receiveVector(periodicLow);
    receiveVector(periodicHigh);
}
