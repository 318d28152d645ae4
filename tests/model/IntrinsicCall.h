/*
 * Makes the model's intrinsics callable by name in a test. The groups are built once into a
 * registry of their own, and each test swaps that registry in after the base fixture has emptied
 * the model, then puts the former one back before the model is cleared again. Tests thus share the
 * groups but not the model's contents.
 */
#pragma once

#include "durv/runtime/DurvIntrinsic.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallIntrinsic.h"
#include "model/bodies/ModelObjectPointers.h"
#include "model/clumps/ClumpIntrinsic.h"
#include "model/contacts/ContactIntrinsic.h"
#include "model/contacts/bonds/BondIntrinsic.h"
#include "model/intrinsics/GeneralIntrinsic.h"
#include "model/measures/MeasureIntrinsic.h"
#include "model/space/CellIntrinsic.h"
#include "model/walls/WallIntrinsic.h"
#include "tests/model/IntrinsicRequestCall.h"
#include "tests/model/ModelFixture.h"

#include <functional>
#include <string>

// An empty model with the model's intrinsic groups current (the fluid-cell group lives with the fluid
// coupling). The groups, like the program's, live for
// the whole run, in a registry of their own built on first use.
class IntrinsicFixture : public ModelFixture {
protected:
    // The registry is declared first, so it is constructed before the groups.
    struct ModelGroups {
        IntrinsicRegistry registry;
        IntrinsicGroup general;
        IntrinsicGroup balls;
        IntrinsicGroup contacts;
        IntrinsicGroup bonds;
        IntrinsicGroup measures;
        IntrinsicGroup clumps;
        IntrinsicGroup walls;
        IntrinsicGroup wallSegments;
        IntrinsicGroup wallFaces;
        IntrinsicGroup cells;
    };

    static ModelGroups &Groups() {
        // The static pointer is set on the first call and the object is not deleted, so it
        // outlasts every test.
        static ModelGroups *groups = [] {
            auto *built = new ModelGroups;
            // The Make functions take no registry argument, so the new one has to be current while
            // they run.
            IntrinsicRegistry *previous = IntrinsicRegistry::Use(&built->registry);
            built->general = MakeGeneralIntrinsics();
            built->balls = MakeBallIntrinsics();
            built->contacts = MakeContactIntrinsics();
            built->bonds = MakeBondIntrinsics();
            built->measures = MakeMeasureIntrinsics();
            built->clumps = MakeClumpIntrinsics();
            built->walls = MakeWallIntrinsics();
            built->wallSegments = MakeWallsegIntrinsics();
            built->wallFaces = MakeWallfaceIntrinsics();
            built->cells = MakeCellIntrinsics();
            // Building leaves the current registry as it was; SetUp does the switch for a test.
            IntrinsicRegistry::Use(previous);
            return built;
        }();
        return *groups;
    }

    // Pointers carry their objects' generations as the program's do.
    void SetUp() override {
        ModelFixture::SetUp();
        InstallModelObjectHooks();
        // Use returns the registry it replaces, which TearDown needs.
        previous = IntrinsicRegistry::Use(&Groups().registry);
    }
    void TearDown() override {
        IntrinsicRegistry::Use(previous);
        ModelFixture::TearDown();
    }

    // Unlike LoneBall, this keeps whatever contacts the ball's creation finds, so the placing of
    // balls matters.
    static Ball *MakeBall(double x, double y, double z, uint32_t id, double radius = 0.5) {
        return new Ball(Vector3D(x, y, z), radius, id, 0, 0, 1000.0);
    }

private:
    IntrinsicRegistry *previous = nullptr;
};
