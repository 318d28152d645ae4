/*
 * Sets up a small model with two contacts and a scripted console, so that tests can run contact
 * commands and compare the printed text. SetUp gives the contacts fixed forces, bond state and
 * models. Print and Property both go through Read, which feeds one line to the command, and then
 * return what the command wrote to the terminal.
 */
#pragma once

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/contacts/bonds/ContactPropertyCommand.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "tests/kernel/RecordingTerminal.h"
#include "tests/lawbase/RecordModel.h"
#include "tests/model/FixtureWall.h"
#include "tests/model/ModelFixture.h"

#include <string>

// Two contacts: balls 1 and 2 (bonded, default model) and ball 1 with wall 3 (a user model).
class TwoContactsFixture : public ModelFixture {
protected:
    TwoContactsFixture() : console(&terminal), input(&console), command(&input) {
        console.SetPagination(false);
        input.SetEcho(false);
    }

    void SetUp() override {
        ContactList::Instance().Reset();
        ModelFixture::SetUp();
        RegisterDefaultContactModels();
        a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
        // Centres 1.5 apart with radii of 1 overlap by 0.5, but the forces below are set by hand
        // and do not follow from that overlap.
        b = LoneBall(Vector3D(1.5, 0, 0), 1.0, 2);
        for (Ball *ball : {a, b}) {
            ball->Radius() = 1.0;
            ball->Mass() = 1.0;
            ball->kn = 1e8;
            ball->ks = 1e8;
            ball->friction = 0.5;
        }
        wall.id = 3;
        ballPair = Contact::Link(*a, *b);
        ballPair->Announce();
        ballPair->Bonded() = 1;
        ballPair->NormalForce() = 1.5;
        ballPair->ShearForce() = {0, -2.5, 0};
        wallContact = Contact::Link(*a, wall);
        wallContact->Announce();
        wallContact->NormalForce() = 2.0;
        wallContact->AttachUserModel(new RecordModel(9301, false, {"alpha", "beta", nullptr}));
    }
    void TearDown() override {
        // The contacts go before the base class tears down the model, while the balls and the wall
        // they join still exist.
        ContactList::Instance().Reset();
        ModelFixture::TearDown();
    }

    std::string Print(const char *line, bool inactive = false) {
        Read(line);
        PrintContacts(command, console, nullptr, inactive);
        return terminal.output;
    }

    // Gives the printed text as the result; the command's return code goes to code when the caller
    // passes a pointer.
    std::string Property(const char *line, int *code = nullptr) {
        Read(line);
        const int result = ContactPropertyCommand(command, console, nullptr);
        if (code)
            *code = result;
        return terminal.output;
    }

    // Returns void because ASSERT_FALSE needs that. The output is cleared after the line is read,
    // so that the prompt does not end up in the text the tests compare.
    void Read(const char *line) {
        terminal.lines.emplace_back(line);
        ASSERT_FALSE(command.ReadLine(String("P>")));
        terminal.output.clear();
    }

    // The order of these four matters: members are built in order of declaration, and each of the
    // next three takes a pointer to the one before it.
    RecordingTerminal terminal;
    Console console;
    InputStack input;
    Command command;
    Ball *a = nullptr;
    Ball *b = nullptr;
    FixtureWall wall;
    Contact *ballPair = nullptr;
    Contact *wallContact = nullptr;
};
