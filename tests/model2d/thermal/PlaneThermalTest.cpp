#include "model2d/thermal/PlaneThermal.h"

#include "model/thermal/ThermalModel.h"
#include "model2d/contacts/ParallelBond.h"
#include "tests/model2d/PlaneFixture.h"

namespace model2d {

namespace {

// The thermal model of the plane, as "config thermal" makes it in grn2d.
class PlaneThermalTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        SetThermalDimension(PlaneThermal());
    }
    void TearDown() override {
        if (ThermalModel *model = CurrentThermalModel()) {
            ClearThermalModel();
            delete model;
        }
        SetThermalDimension(SpaceThermal());
        PlaneFixture::TearDown();
    }

    static ThermalModel &Configure() {
        auto *model = new ThermalModel;
        model->CreateReservoirs();
        model->CreatePipes();
        return *model;
    }

    static Ball *Disk(double x, double y, int32_t id) {
        return new Ball(Vector2D(x, y), 1.0, id, 0, 0, 1000);
    }
};

// A disk of mass 1000 and specific heat 2 under the power 1e4 for 0.1 warms by 0.5 and grows by
// (1 + 1e-3 x 0.5); its power field then holds the change. With its temperature fixed it keeps its
// temperature and radius, and the field becomes 0.
TEST_F(PlaneThermalTest, AStepWarmsAndExpandsTheDisk) {
    for (const uint8_t fixed : {0, 1}) {
        Clear();
        Ball *disk = Disk(0, 0, 1);
        disk->mass = 1000;
        ThermalModel &model = Configure();
        BallThermal &reservoir = *disk->thermal;
        reservoir.specificHeat = 2;
        reservoir.source = 1e4;
        reservoir.expansion = 1e-3;
        reservoir.fixed = fixed;
        model.timestep = 0.1;
        model.Step();
        EXPECT_DOUBLE_EQ(reservoir.temperature, fixed ? 0.0 : 0.5);
        EXPECT_DOUBLE_EQ(disk->radius, fixed ? 1.0 : 1.0005);
        EXPECT_DOUBLE_EQ(reservoir.flow, fixed ? 0.0 : 0.5);
        EXPECT_DOUBLE_EQ(model.time, 0.1);
        ClearThermalModel();
        delete &model;
    }
}

// Bonded disks of thickness 1 (radius multiplier 0.25: bond area 0.5, kn 1e9) 2 apart with an active
// pipe: the first warms by 10 with expansion 1e-3, the second not at all; the bond takes the
// displacement 2 x 10 x 1e-3 / 4 = 5e-3, a normal force of 2.5e6.
TEST_F(PlaneThermalTest, ABondedPairTakesTheExpansion) {
    ModelState::Instance().diskThickness = 1;
    Ball *first = Disk(0, 0, 1);
    Ball *second = Disk(2, 0, 2);
    first->mass = second->mass = 1;
    Contact *contact = FindContact(*first, *second);
    ASSERT_NE(contact, nullptr);
    ASSERT_TRUE(contact->SetParallelBond(1));
    contact->GetParallelBond()->kn = 1e9;
    ThermalModel &model = Configure();
    ThermalPipe &pipe = *contact->Rare().thermalPipe;
    pipe.resistance = 1;
    pipe.active = 1;
    for (Ball *disk : {first, second})
        disk->thermal->specificHeat = 1;
    first->thermal->source = 10;
    first->thermal->expansion = 1e-3;
    model.timestep = 1;
    model.Step();
    EXPECT_DOUBLE_EQ(first->thermal->temperature, 10);
    EXPECT_DOUBLE_EQ(second->thermal->temperature, 0);
    EXPECT_NEAR(contact->GetParallelBond()->normalForce, 2.5e6, 1e-3);
}

} // namespace

} // namespace model2d
