/*
 * Keeps the model's settings and running quantities in one record and carries it through reset,
 * save, restore and the exchange between ranks. Save and Restore go through the same fields in the
 * same order; Restore asks the version and build of the file which of the later fields it holds. A
 * display target is saved as an index and becomes a pointer again only in Relink, which has to run
 * after Restore once the objects it points to exist. The ratios and the display value are worked
 * out on request from the stored quantities, and the strain energy is summed from the contact
 * list.
 */
#include "model/cycle/ModelState.h"

#include "durv/histories/HistoryHandler.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/brick/multi/BrickWire.h"
#include "model/contacts/Contact.h"
#include "model/cycle/FluidModel.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"

#include <algorithm>
#include <memory>

namespace {

// Each test takes a file's version v and build b and says whether the field is in it. Version 300
// and the later ones have separate build limits: 300 with build 171 has this factor, 301 with
// build 172 does not, as it needs more than 174. Versions below 300 lack it.
bool ViscousFactorSaved(int v, int b) { return (v == 300 && b > 170) || (v > 300 && b > 174); }
bool ViscousModeSaved(int v, int b) { return (v == 300 && b > 174) || (v > 300 && b > 182); }
// No file of version 300 has the periodic fields, whatever its build; the same holds for the brick
// and fluid tests.
bool PeriodicSaved(int v, int b) { return v > 300 && b > 157; }
bool BrickSaved(int v, int b) { return v > 300 && b > 168; }
bool RatioStatsSaved(int v, int b) { return (v == 300 && b > 158) || (v > 300 && b > 160); }
bool PipeResistanceSaved(int v, int b) { return (v == 300 && b > 168) || (v > 300 && b > 171); }
bool FluidSaved(int v, int b) { return v > 300 && b > 187; }

} // namespace

// Drops a display target that is a history when the history handler removes a history.
class ModelState::HistoryListListener : public Listener {
public:
    explicit HistoryListListener(ModelState &state) : state_(state) {}
    void OnNotify(Notifier &, int32_t, int32_t code, void *) override {
        // A symbol as target (kind 2) does not depend on the histories and is kept. Kind and
        // pointer are cleared together, so that DisplayValue does not follow a pointer to a
        // deleted history.
        if (code == HistoryHandler::AllDeleted && state_.displayKind == 1) {
            state_.displayKind = 0;
            state_.displayTarget = nullptr;
        }
    }

private:
    ModelState &state_;
};

// The listener only stores a reference to the state still being built. It is registered with the
// handler in Reset, so it hears nothing before the first Reset.
ModelState::ModelState(HistoryHandler *handler)
    : histories(handler), historyListener(new HistoryListListener(*this)) {}

ModelState::~ModelState() {
    delete fluidModel;
    delete historyListener;
}

ModelState &ModelState::Instance() {
    // Built at the first call, which fetches the history handler at that moment.
    static ModelState state(&TheHistoryHandler());
    return state;
}

// The values repeat the member initialisers in the header, so a default has to be changed in both
// places.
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
    stiffnessDue = 1;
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
    // A state built without a history handler has nothing to listen to.
    if (histories != nullptr)
        histories->AddListener(*historyListener, 0);
    // The pointer is set to null after the delete, because the destructor and a second Reset
    // delete whatever it still holds.
    if (fluidModel != nullptr) {
        fluidModel->ResetState();
        delete fluidModel;
        fluidModel = nullptr;
    }
    // The brick model is owned: deleted here, not only forgotten, so that "new" does not leak it.
    DeleteBrickModel(brickModel);
    brickModel = nullptr;
}

// The order and width of the writes are the file format, and Restore must mirror them. A new field
// needs a read at the same place there, behind a test of version and build, or older files are
// read out of step.
void ModelState::Save(File &stream, const BrickSection &bricks) const {
    stream.WriteU8(energyOn);
    stream.WriteI32(stepCount);
    WriteModelVector(stream, gravity);
    stream.WriteF64(time);
    stream.WriteF64(timestep);
    stream.WriteF64(safetyFactor);
    stream.WriteF64(givenTimestep);
    stream.WriteF64(defaultTimestep);
    stream.WriteF64(maxTimestep);
    stream.WriteF64(timestepScale);
    stream.WriteU8(timestepMode);
    stream.WriteI32(dtInterval);
    stream.WriteU8(dtDue);
    stream.WriteF64(localDamping);
    stream.WriteF64(maxContactForce);
    stream.WriteF64(maxUnbalanced);
    stream.WriteF64(meanUnbalanced);
    stream.WriteF64(tolerance);
    stream.WriteF64(toleranceFactor);
    stream.WriteF64(kineticEnergy);
    stream.WriteF64(frictionEnergy);
    stream.WriteF64(boundaryWork);
    stream.WriteF64(bodyWork);
    stream.WriteU8(displayKind);
    stream.WriteF64(diskThickness);
    stream.WriteU8(genError);
    stream.WriteU8(staticMode);
    stream.WriteI32(plotInterval);
    // The index takes the place of the pointer, which means nothing in another run. It is present
    // only for kinds 1 and 2, and Restore decides by the same test from the kind read earlier.
    if (displayKind == 1 || displayKind == 2)
        stream.WriteI32(DisplayTargetIndex(displayKind, displayTarget));
    stream.WriteU8(wallsMapped);
    stream.WriteF64(viscousNormal);
    stream.WriteF64(viscousShear);
    stream.WriteU8(viscousNoTension);
    stream.WriteF64(viscousTimestepFactor);
    stream.WriteI32(viscousMode);
    stream.WriteU8(mechanicalOn);
    stream.WriteU8(periodicOn);
    stream.WriteU8(brickOn);
    WriteModelVector(stream, periodicLow);
    WriteModelVector(stream, periodicHigh);
    WriteModelVector(stream, periodicExtra);
    stream.WriteF64(meanContactForce);
    stream.WriteI32(solveRatioMode);
    stream.WriteF64(meanBodyUnbalanced);
    stream.WriteF64(maxBodyUnbalanced);
    stream.WriteF64(meanForceScale);
    stream.WriteF64(maxLocalRatio);
    // A byte of 1 or 0 tells Restore whether a brick record follows; the fluid model further down
    // is written the same way.
    stream.WriteU8(bricks.exists() ? 1 : 0);
    if (bricks.exists())
        bricks.save(stream);
    stream.WriteF64(pipeResistance);
    stream.WriteU8(fluidModel != nullptr ? 1 : 0);
    if (fluidModel != nullptr)
        fluidModel->Save(stream);
}

void ModelState::Restore(File &stream, const BrickSection &bricks) {
    // Decide which fields are read. A file of version 300 and build 175, for example, has both
    // viscous fields, the ratio figures and the pipe resistance, but no periodic, brick or fluid
    // part.
    const int v = RestoredFileVersion();
    const int b = RestoredFileBuild();
    energyOn = stream.ReadU8();
    stepCount = stream.ReadI32();
    gravity = ReadModelVector(stream);
    time = stream.ReadF64();
    timestep = stream.ReadF64();
    safetyFactor = stream.ReadF64();
    givenTimestep = stream.ReadF64();
    defaultTimestep = stream.ReadF64();
    maxTimestep = stream.ReadF64();
    timestepScale = stream.ReadF64();
    timestepMode = stream.ReadU8();
    // The cycle divides by both intervals: a damaged 0 is stored as 1, as "set" stores it.
    dtInterval = std::max(stream.ReadI32(), 1);
    dtDue = stream.ReadU8();
    localDamping = stream.ReadF64();
    maxContactForce = stream.ReadF64();
    maxUnbalanced = stream.ReadF64();
    meanUnbalanced = stream.ReadF64();
    tolerance = stream.ReadF64();
    toleranceFactor = stream.ReadF64();
    kineticEnergy = stream.ReadF64();
    frictionEnergy = stream.ReadF64();
    boundaryWork = stream.ReadF64();
    bodyWork = stream.ReadF64();
    displayKind = stream.ReadU8();
    diskThickness = stream.ReadF64();
    genError = stream.ReadU8();
    staticMode = stream.ReadU8();
    plotInterval = std::max(stream.ReadI32(), 1);
    // Stays null until Relink, since the histories and symbols may not have been read yet; the
    // saved index waits in displayIndex.
    displayTarget = nullptr;
    if (displayKind == 1 || displayKind == 2)
        displayIndex = stream.ReadI32();
    wallsMapped = stream.ReadU8();
    viscousNormal = stream.ReadF64();
    viscousShear = stream.ReadF64();
    // When the file lacks this field, as with the two viscous ones below, the state keeps the
    // value it had, which is the default if Reset ran before.
    if (b > 135)
        viscousNoTension = stream.ReadU8();
    if (ViscousFactorSaved(v, b))
        viscousTimestepFactor = stream.ReadF64();
    if (ViscousModeSaved(v, b))
        viscousMode = stream.ReadI32();
    // Files too old to hold the flag get 1, the default, so the mechanical part stays on.
    mechanicalOn = b > 139 ? stream.ReadU8() : 1;
    periodicOn = PeriodicSaved(v, b) ? stream.ReadU8() : 0;
    brickOn = BrickSaved(v, b) ? stream.ReadU8() : 0;
    if (PeriodicSaved(v, b)) {
        periodicLow = ReadModelVector(stream);
        periodicHigh = ReadModelVector(stream);
        periodicExtra = ReadModelVector(stream);
    }
    if (RatioStatsSaved(v, b)) {
        meanContactForce = stream.ReadF64();
        solveRatioMode = stream.ReadI32();
        meanBodyUnbalanced = stream.ReadF64();
        maxBodyUnbalanced = stream.ReadF64();
        meanForceScale = stream.ReadF64();
        maxLocalRatio = stream.ReadF64();
    }
    // The build test must stand first: the byte is read only if the file has it, else it would be
    // taken from the next field.
    if (BrickSaved(v, b) && stream.ReadU8() == 1)
        bricks.restore(stream);
    if (PipeResistanceSaved(v, b))
        pipeResistance = stream.ReadF64();
    if (FluidSaved(v, b) && stream.ReadU8() == 1) {
        if (!FluidOptionOn())
            throw TVRExcept(FluidNotConfiguredText().Text());
        // The new model is owned here until it is read in full. If its Restore raises, it is freed
        // and the state still holds its former model.
        std::unique_ptr<FluidModel> restored(NewFluidModel());
        if (restored == nullptr)
            throw TVRExcept(FluidNotConfiguredText().Text());
        restored->Restore(stream);
        delete fluidModel;
        fluidModel = restored.release();
    }
}

// Kind 0 needs no step here, as Restore has left the target null.
void ModelState::Relink(const BrickSection &bricks) {
    bricks.relink();
    if (displayKind == 1 || displayKind == 2)
        displayTarget = DisplayTargetAt(displayKind, displayIndex);
}

// Modes are 0 average, 1 largest local and 2 maximum. In mode 2 a largest unbalanced value of 2
// over a mean scale of 100 gives 0.02. With a scale of 0 the answer is 1.0, which avoids the
// division and does not look like equilibrium.
double ModelState::MechanicalRatio() const {
    switch (solveRatioMode) {
    case 0:
        return meanForceScale == 0.0 ? 1.0 : meanBodyUnbalanced / meanForceScale;
    case 1:
        return maxLocalRatio;
    case 2:
        return meanForceScale == 0.0 ? 1.0 : maxBodyUnbalanced / meanForceScale;
    // Reached by a mode outside 0 to 2, which a file could bring in, as Restore stores the number
    // unchecked.
    default:
        return 0.0;
    }
}

double ModelState::MeanForceRatio() const {
    // With no contact force to compare with, the ratio is a huge number instead of a division by
    // zero, so it passes no convergence limit; MaxForceRatio does the same.
    return meanContactForce == 0.0 ? 1e20 : meanUnbalanced / meanContactForce;
}

double ModelState::MaxForceRatio() const {
    return maxContactForce == 0.0 ? 1e20 : maxUnbalanced / maxContactForce;
}

double ModelState::DisplayValue(String *name) const {
    // Without a target the answer is 0.0 and the name is left as it was.
    if (displayKind != 1 && displayKind != 2)
        return 0.0;
    return DisplayTargetValue(displayKind, displayTarget, name);
}

// Receive must take the same values in the same order and of the same kind, so a field added here
// goes into its lists at the same place. Vectors travel with as many components as the program has
// dimensions.
void ModelState::Broadcast(BrickWire &wire) const {
    wire.SendInt(maxBalls);
    for (double value : {diskThickness, tolerance, toleranceFactor})
        wire.SendReal(value);
    wire.SendVector(gravity, Dimension());
    for (double value :
         {givenTimestep, maxTimestep, time, timestep, safetyFactor, viscousNormal, viscousShear})
        wire.SendReal(value);
    wire.SendVector(periodicLow, Dimension());
    wire.SendVector(periodicHigh, Dimension());
}

void ModelState::Receive(BrickWire &wire) {
    maxBalls = wire.ReceiveInt();
    for (double *field : {&diskThickness, &tolerance, &toleranceFactor})
        *field = wire.ReceiveReal();
    gravity = wire.ReceiveVector(Dimension());
    for (double *field :
         {&givenTimestep, &maxTimestep, &time, &timestep, &safetyFactor, &viscousNormal, &viscousShear})
        *field = wire.ReceiveReal();
    periodicLow = wire.ReceiveVector(Dimension());
    periodicHigh = wire.ReceiveVector(Dimension());
}

void AddSpringEnergy(double &energy, double normalForce, double shearSquared, double kn, double ks) {
    // No normal force means no energy, even if a shear force is given. With normal force 10,
    // squared shear 16, kn 100 and ks 50, the terms are 16/100 = 0.16 and 100/200 = 0.5, together
    // 0.66. A spring with zero stiffness is left out, which avoids dividing by it.
    if (normalForce == 0.0)
        return;
    if (ks > 0.0)
        energy += shearSquared / (2.0 * ks);
    if (kn > 0.0)
        energy += normalForce * normalForce / (2.0 * kn);
}

// The sum starts from 0 at each call, so calling it again replaces strainEnergy and does not add
// to it.
double ContactStrainEnergy() {
    double energy = 0.0;
    for (const Contact *c = ContactList::Instance().First(); c != nullptr; c = ContactList::Next(c))
        AddSpringEnergy(energy, c->NormalForce(), c->ShearForce().Dot(c->ShearForce()), c->Kn(), c->Ks());
    ModelState::Instance().strainEnergy = energy;
    return energy;
}
