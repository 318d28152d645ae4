#pragma once

#include "kernel/core/Notifier.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>

class BrickModel;
class BrickWire;
class File;
class FluidModel;
class HistoryHandler;
class String;

// The one record of the mechanical model's settings and running quantities.
class ModelState {
public:
    explicit ModelState(HistoryHandler *histories);
    ~ModelState();
    ModelState(const ModelState &) = delete;
    ModelState &operator=(const ModelState &) = delete;

    static ModelState &Instance();

    // The brick model's part of the record, by the program's dimension (BrickSectionOf): whether
    // the program has a brick model, its record, a new model read from the stream in place of the
    // one there is (none when the read fails), and its re-link once every section is read.
    struct BrickSection {
        bool (*exists)();
        void (*save)(File &stream);
        void (*restore)(File &stream);
        void (*relink)();
    };

    void Reset();
    void Save(File &stream, const BrickSection &bricks) const;
    void Restore(File &stream, const BrickSection &bricks);
    void Relink(const BrickSection &bricks);

    double MechanicalRatio() const;
    double MeanForceRatio() const;
    double MaxForceRatio() const;

    // The status-line display value; sets *name to its label when given.
    double DisplayValue(String *name) const;

    // The settings that go to every rank of a brick model's job before the brick, in a fixed order of
    // messages.
    void Broadcast(BrickWire &wire) const;
    void Receive(BrickWire &wire);

    double localDamping = 0.7;
    int32_t maxBalls = 0;
    double diskThickness = -1.0;
    uint8_t genError = 1;
    double tolerance = 0.0;
    double toleranceFactor = 0.25;
    int32_t contactCount = 0;
    int32_t stepCount = 0;
    int32_t solveRatioMode = 2;
    double meanBodyUnbalanced = 0.0;
    double maxBodyUnbalanced = 0.0;
    double meanForceScale = 0.0;
    double maxLocalRatio = 0.0;
    double meanUnbalanced = 0.0;
    double maxUnbalanced = 0.0;
    double meanContactForce = 0.0;
    double maxContactForce = 0.0;
    // The counts behind the means of the last sub-step: the law of motion's free axes, the bodies of
    // the ratio terms and the contacts with a normal force. Not saved.
    int32_t unbalancedCount = 0;
    int32_t bodyCount = 0;
    int32_t loadedContacts = 0;
    uint8_t staticMode = 0;
    uint8_t timestepMode = 0;
    double timestepScale = 1.0;
    int32_t dtInterval = 1;
    uint8_t dtDue = 1;
    // Set by the cycle for each sub-step: the force pass sums the contacts' stiffnesses per ball, for
    // the time step that the next sub-step computes from them. Not saved.
    uint8_t stiffnessDue = 1;
    // Set by the cycle for each sub-step: nothing reads or writes a ball's force sums between this
    // sub-step's force pass and the next one's law of motion, or the run ends first. Not saved.
    bool forcesWaitForMotion = false;
    double time = 0.0;
    double timestep = 0.0;
    double givenTimestep = 0.0;
    Vector3D gravity;
    double defaultTimestep = 1e-6;
    double maxTimestep = 0.0;
    double safetyFactor = 0.8;
    Notifier cycleNotifier;
    int32_t plotInterval = 20;
    HistoryHandler *histories = nullptr;
    uint8_t displayKind = 0;
    // A history (kind 1) or a DURV symbol (kind 2).
    void *displayTarget = nullptr;
    double kineticEnergy = 0.0;
    double bodyWork = 0.0;
    double boundaryWork = 0.0;
    uint8_t energyOn = 0;
    double frictionEnergy = 0.0;
    double strainEnergy = 0.0;
    double bondEnergy = 0.0;
    uint8_t wallsMapped = 0;
    double viscousNormal = 0.0;
    double viscousShear = 0.0;
    uint8_t viscousNoTension = 0;
    double viscousTimestepFactor = 1.0;
    int32_t viscousMode = 0;
    uint8_t mechanicalOn = 1;
    uint8_t periodicOn = 0;
    uint8_t brickOn = 0;
    Vector3D periodicLow;
    Vector3D periodicHigh;
    Vector3D periodicExtra;
    BrickModel *brickModel = nullptr;
    FluidModel *fluidModel = nullptr;
    double pipeResistance = -1.0;

private:
    class HistoryListListener;
    HistoryListListener *historyListener;
    // The display target's saved index, between Restore and Relink.
    int32_t displayIndex = 0;
};

// The brick section of the dimension D's program (model/brick/BrickSaveOf.h).
template <class D> const ModelState::BrickSection &BrickSectionOf();

// The strain energy stored in the contacts' springs; kept in the model state's strainEnergy.
double ContactStrainEnergy();
// Adds a contact's spring energy, F²/2k of each spring with stiffness, when it carries a normal force.
void AddSpringEnergy(double &energy, double normalForce, double shearSquared, double kn, double ks);
