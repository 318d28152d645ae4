#pragma once

#include "kernel/app/ProgramIdentity.h"
#include "kernel/core/List.h"
#include "model/cycle/ModelState.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/clumps/ClumpList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/intrinsics/PlaneIntrinsics.h"
#include "model2d/space/CellSpace.h"
#include "model2d/walls/WallList.h"
#include "tests/kernel/MemoryStream.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

// The callback points that ran, with the object each was given, in place of the DURV and user-code
// callbacks (tests/model2d/CallbackRecorder.cpp).
struct CallbackRun {
    int point;
    void *ball;
    // Ball-list count and the ball's id at the time of the call.
    int32_t listed;
    int32_t id;
    // The contact of a contact callback, and the mode of a broken bond (callbacks 9 and 11).
    void *contact;
    int32_t value;
};
std::vector<CallbackRun> &CallbacksRun();
// The next callback point raises (a DURV function that fails).
void FailNextCallback();

// Every test of the plane runs as grn2d, with its DURV object pointers, and starts from an empty model:
// no disks, no walls, the settings reset.
class PlaneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramIdentity(2, 0x04526DCA, "Two");
        model2d::InstallPlaneObjectHooks();
        Clear();
    }
    void TearDown() override { Clear(); }

    static void Clear() {
        model2d::ClumpList::Instance().Reset();
        model2d::CellSpace::Instance().Clear();
        model2d::ContactList::Instance().Reset();
        model2d::BallList::Instance().Reset();
        model2d::GeneralBallList::Instance().Reset();
        model2d::WallList &walls = model2d::WallList::Instance();
        walls.Clear();
        walls.highestId = 0;
        walls.extraCount = 0;
        ModelState::Instance().Reset();
        CallbacksRun().clear();
    }

    using Bytes = std::vector<uint8_t>;

    // The wall list's section of a save file, and the list read back from one.
    static Bytes SavedWalls() {
        MemoryStream stream;
        List::NumberAll();
        model2d::WallList::Instance().SaveSection(stream);
        return stream.bytes;
    }

    static void RestoreWalls(const Bytes &bytes) {
        MemoryStream stream;
        stream.Load(bytes);
        model2d::WallList &walls = model2d::WallList::Instance();
        walls.RestoreSection(stream);
        walls.RelinkAll();
        List::FreeIndexTables();
        EXPECT_TRUE(stream.AtEnd());
    }

    // The ball and contact lists' sections of a save file, and the lists read back from one.
    static Bytes SavedBallsAndContacts() {
        MemoryStream stream;
        List::NumberAll();
        model2d::BallList::Instance().SaveSection(stream);
        model2d::ContactList::Instance().Save(stream);
        return stream.bytes;
    }

    static void RestoreBallsAndContacts(const Bytes &bytes) {
        MemoryStream stream;
        stream.Load(bytes);
        model2d::ContactList &contacts = model2d::ContactList::Instance();
        model2d::BallList &balls = model2d::BallList::Instance();
        contacts.Reset();
        balls.Reset();
        balls.RestoreSection(stream);
        contacts.Restore(stream);
        balls.RelinkAll();
        contacts.RelinkAll();
        List::FreeIndexTables();
        EXPECT_TRUE(stream.AtEnd());
    }

    // The disks in list order.
    static std::vector<model2d::Ball *> Disks() {
        std::vector<model2d::Ball *> disks;
        model2d::BallList::Instance().ForEach([&](model2d::Ball &ball) { disks.push_back(&ball); });
        return disks;
    }
};
