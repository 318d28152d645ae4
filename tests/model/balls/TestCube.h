/*
 * Gives the general-ball tests a concrete type with one extra keyword, one extra saved field and a
 * bounding box. A registered instance acts as prototype and Create makes the unregistered working
 * objects.
 */
#pragma once

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"
#include "model/balls/Ball.h"

#include <cstdint>

// A cube of a given side: a general-ball type, as a user's build would add one, with a keyword and a
// saved field of its own.
class TestCube : public GeneralBall {
public:
    static constexpr int32_t CubeTypeId = 7001;

    TestCube(int32_t id, bool registered) : GeneralBall(id, registered) {}

    int32_t TypeId() override { return CubeTypeId; }
    GeneralBall *Create(int32_t id) override { return new TestCube(id, false); }
    const char *TypeName() const override { return "cube"; }
    void ParseKeyword(Command &command, int &code) override {
        // Static because the null-terminated word list keeps the keyword's address between calls.
        static const ModelCommandKeyword keyword("side");
        static const Message *const words[] = {&keyword, nullptr};
        int which = 0;
        // Leaves code as it was when the word is not "side", so the caller can tell that the
        // keyword was not taken.
        if (command.MatchKeywordList(words, &which) != ReadOk)
            return;
        side = command.Real();
        code = ReadOk;
    }
    bool Extent(Vector3D &low, Vector3D &high) const override {
        const Vector3D half(side / 2, side / 2, side / 2);
        low = Position() - half;
        high = Position() + half;
        return true;
    }
    void AfterCommand() override { ++commands; }
    void Save(File &stream) override {
        // The base part goes first and the side after it; Restore must read them in the same
        // order.
        GeneralBall::Save(stream);
        stream.WriteF64(side);
    }
    void Restore(File &stream) override {
        GeneralBall::Restore(stream);
        side = stream.ReadF64();
    }

    double side = 1.0;
    int commands = 0;
};
